// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of an effect as the host interface sees it: the embedded plug-in record, the state
// every effect shares, the decoding of dispatcher requests into virtual operations, and the
// flag and host-callback helpers. Nothing here knows about reverb.
#pragma once

#include <cstdint>

#include "host/AEffect.h"

namespace qo {

class EditorBase;

class EffectBase {
public:
    EffectBase(HostCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams);
    virtual ~EffectBase();

    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    AEffect* record() { return &cEffect; }
    static EffectBase* fromRecord(AEffect* effect) { return static_cast<EffectBase*>(effect->object); }

    // Decodes one host request; every request answers 0 unless it has an answer of its own.
    virtual std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt);

    virtual void process(float** inputs, float** outputs, std::int32_t sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames);
    virtual void setParameter(std::int32_t index, float value);
    virtual float getParameter(std::int32_t index);

    virtual void open() {}
    virtual void close() {}
    virtual std::int32_t getProgram() { return curProgram; }
    virtual void setProgram(std::int32_t program) { curProgram = program; }
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);
    virtual void getParamLabel(std::int32_t index, char* text);
    virtual void getParamDisplay(std::int32_t index, char* text);
    virtual void getParamName(std::int32_t index, char* text);
    virtual float getVu() { return 0.0f; }
    // Stores the block's address in *data and answers its size in bytes.
    virtual std::int32_t getChunk(void** data, bool isPreset);
    virtual std::int32_t setChunk(const void* data, std::intptr_t size, bool isPreset);
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    // The engine cuts every call into sub-blocks of its own, so the host's block size is only heard.
    virtual void setBlockSize(std::int32_t) {}
    virtual void suspend() {}
    virtual void resume() {}

    void setEditor(EditorBase* editorObject);
    void setHasVu(bool on) { setFlag(effFlagsHasVu, on); }
    void setHasClip(bool on) { setFlag(effFlagsHasClip, on); }
    void setProgramsAreChunks(bool on) { setFlag(effFlagsProgramChunks, on); }
    void setCanReplacing(bool on) { setFlag(effFlagsCanReplacing, on); }
    // The host's interface version; 1 when there is no host or it does not say.
    std::int32_t hostVersionQuery();

protected:
    float sampleRate = 44100.0f;
    EditorBase* editor = nullptr;
    HostCallback audioMaster;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t curProgram = 0;
    AEffect cEffect;

private:
    void setFlag(std::int32_t flag, bool on);
};

} // namespace qo
