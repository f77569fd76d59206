// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 plug-in's effect: the host's requests decoded onto the format-neutral effect, with
// what only VST2 has (host automation of editor edits, the old preset switch and its hub, the
// accumulating routine, the host-facing program names and the editor bridge).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <thread>
#include <vector>

#include "effect/EditorAccess.h"
#include "effect/MixRule.h"
#include "effect/ProgramBank.h"
#include "effect/ReverbCore.h"
#include "host/EffectBase.h"
#include "host/ServiceClient.h"

namespace qo {

class EditorBridge;

class ReverbEffect final : public EffectBase, public EditorAccess, public ServiceClient, public RecordObserver {
public:
    // Null when the engine cannot be made; nothing is left behind then. The engine takes its
    // memory from `memory`, which must outlive the effect.
    static ReverbEffect* create(HostCallback audioMaster,
                                std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;
    ~ReverbEffect() override;

    // The later interface's identity and tail requests; every other request as the base decodes
    // it.
    std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                             float opt) override;

    // Host requests (parameters, programs, chunks, audio).
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    std::int32_t getProgram() override { return core->currentProgram(); }
    void setProgram(std::int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    std::int32_t getChunk(void** data, bool isPreset) override;
    std::int32_t setChunk(const void* data, std::intptr_t size, bool isPreset) override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void setSampleRate(float rate) override;
    void resume() override;
    float getVu() override;

    // The editor's side.
    std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* record) override;
    std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) override;
    std::int32_t readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                            std::int32_t outputCount) override;
    void toggleOldPresetHandling() override;
    MixRule mixRule() const override { return core->mixRule(); }

    // The other instances' old preset switch.
    std::int32_t onServiceMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) override;

private:
    explicit ReverbEffect(HostCallback audioMaster);
    bool construct(std::pmr::memory_resource* memory);
    // The editor is left a refresh of the current record.
    void recordChanged(std::int32_t index) override;

    std::unique_ptr<ReverbCore> core;
    EditorBridge* editorBridge = nullptr; // the same object as `editor`, owned through it
    std::atomic<float> vuValue{0.0f};
    // Host requests that may come from several threads at once take this for what follows; the
    // audio routines and parameters never do.
    std::mutex hostLock;
    char currentName[kProgramNameSize];
    // The last chunk handed to each thread that asked: it stays valid until that thread's next
    // request, whatever other threads ask meanwhile.
    std::map<std::thread::id, std::vector<unsigned char>> chunkBlocks;
};

} // namespace qo
