// The plug-in's effect: the host's requests on one side, the reverb engine, its voicing, the
// program bank and the editor on the other.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>

#include "effect/EditorAccess.h"
#include "effect/MixRule.h"
#include "effect/ProgramBank.h"
#include "effect/ServiceClient.h"
#include "host/EffectBase.h"

namespace qo {

class EditorBridge;
class ReverbEngine;

// Which audio routine the host takes, as the effect learns it once at construction.
enum class HostRoutine {
    fromSettings, // the VST2 door: replacing when the settings file announces it
    replacing,    // the LV2 door: always
};

class ReverbEffect final : public EffectBase, public EditorAccess, public ServiceClient {
public:
    // Null when the engine cannot be made; nothing is left behind then. The engine takes its
    // memory from `memory`, which must outlive the effect.
    static ReverbEffect* create(HostCallback audioMaster,
                                std::pmr::memory_resource* memory = std::pmr::new_delete_resource(),
                                HostRoutine routine = HostRoutine::fromSettings) noexcept;
    ~ReverbEffect() override;

    // Host requests (parameters, programs, chunks, audio).
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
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

    // The store-and-voice path both doors share: `stored` is the record's integer for parameter
    // index 0..3 or 5..18 (the mix is held by the effect's MixRule); 4 and 20 store nothing, and
    // every index but 19 runs its voicing and leaves the editor a refresh. Allocates nothing.
    void storeParameter(std::int32_t index, std::int32_t stored);
    // The current program from a preset chunk, all or nothing, voiced at once: false, changing
    // nothing, when the chunk does not read in full.
    bool loadPresetChunk(const void* data, std::intptr_t size);
    // The rate the host runs at, as setSampleRate; false for a rate the engine refuses or cannot
    // get memory for, where the instance cannot run at the host's rate.
    bool startAt(double rate);
    const ProgramRecord& currentRecord() const { return bank.programs[curProgram]; }

    // The editor's side.
    std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* record) override;
    std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) override;
    std::int32_t readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                            std::int32_t outputCount) override;
    void toggleOldPresetHandling() override;
    MixRule mixRule() const override { return mixing; }

    // The other instances' old preset switch.
    std::int32_t onServiceMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) override;

    // Which engine variant this instance chose at construction.
    bool usesP6Engine() const;

private:
    // The engine always runs one input into two outputs.
    static constexpr std::int32_t kInputs = 1;
    static constexpr std::int32_t kOutputs = 2;

    explicit ReverbEffect(HostCallback audioMaster);
    bool construct(std::pmr::memory_resource* memory, HostRoutine routine);
    ProgramRecord& currentProgram() { return bank.programs[curProgram]; }
    void postRefresh(std::int32_t index);
    void restartEngine();

    std::unique_ptr<ReverbEngine> engine;
    ProgramBank bank;
    EditorBridge* editorBridge = nullptr; // the same object as `editor`, owned through it
    std::int32_t cpuSwitch = 0;
    MixRule mixing{false};
    char currentName[kProgramNameSize];
    float vuValue = 0.0f;
    // The last chunk handed to the host; it belongs to this instance alone.
    std::unique_ptr<unsigned char[]> chunkBlock;
};

} // namespace qo
