// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/EffectBase.h"

#include <cstring>

#include "host/AEffectLayout.h"
#include "host/EditorBase.h"
#include "host/HostEntryPoints.h"
#include "host/Truncate.h"

namespace qo {

namespace {

// The effect's identity until the derived class names itself.
constexpr std::int32_t kDefaultUniqueId = fourCharCode('N', 'o', 'E', 'f');

} // namespace

// Fills the embedded record with working defaults, which a derived class then adjusts through the
// flag setters or `cEffect` itself. The program count is kept twice: the record's copy is for the
// host, the member is what the dispatcher checks against.
EffectBase::EffectBase(HostCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Must come before the assignments below. It gives the fields not set here, such as `flags`
    // and `future`, the zeros they have to start with.
    std::memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatcherEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // The way back from the record to the effect: fromRecord casts this pointer to EffectBase*, so
    // it has to be stored as exactly that type.
    cEffect.object = this;
    cEffect.uniqueID = kDefaultUniqueId;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
}

// The effect owns its editor. This runs after the derived class's destructor, so an editor being
// destroyed here must not call into the derived effect.
EffectBase::~EffectBase() { delete editor; }

void EffectBase::processReplacing(float**, float**, std::int32_t) {}
void EffectBase::setParameter(std::int32_t, float) {}
float EffectBase::getParameter(std::int32_t) { return 0.0f; }
void EffectBase::setProgramName(const char*) {}
// The text defaults write just a terminator, so the host's buffer holds a valid empty string.
void EffectBase::getProgramName(char* name) { name[0] = '\0'; }
void EffectBase::getParamLabel(std::int32_t, char* text) { text[0] = '\0'; }
void EffectBase::getParamDisplay(std::int32_t, char* text) { text[0] = '\0'; }
void EffectBase::getParamName(std::int32_t, char* text) { text[0] = '\0'; }
// Answers a size of zero bytes and leaves the caller's data pointer untouched.
std::int32_t EffectBase::getChunk(void**, bool) { return 0; }
std::int32_t EffectBase::setChunk(const void*, std::intptr_t, bool) { return 0; }

// Takes ownership, and keeps the flag in step with the pointer: passing null clears it.
// EditorBridge calls this from its own constructor.
void EffectBase::setEditor(EditorBase* editorObject)
{
    editor = editorObject;
    setFlag(effFlagsHasEditor, editorObject != nullptr);
}

std::int32_t EffectBase::hostVersionQuery()
{
    if (audioMaster == nullptr)
        return 1;
    std::intptr_t version = audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f);
    return version == 0 ? 1 : static_cast<std::int32_t>(version);
}

// Changes one bit and keeps the others: with flags at 17 (editor 1, replacing 16), switching 16
// off leaves 1.
void EffectBase::setFlag(std::int32_t flag, bool on)
{
    if (on) {
        cEffect.flags |= flag;
    } else {
        cEffect.flags &= ~flag;
    }
}

// Requests whose ptr the effect writes through or reads from do nothing when the host passes
// null, rather than crash its process.
std::intptr_t EffectBase::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    // Runs the close hook only; dispatcherEntry deletes the object after this call has returned.
    case effClose: close(); return 0;
    case effSetProgram:
        // Checked at pointer width, before the narrowing cast: on a 64-bit target 4294967297 would
        // otherwise turn into program 1. An index out of range leaves the current program as it
        // is.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<std::int32_t>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (text != nullptr)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text != nullptr)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text != nullptr)
            getParamLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text != nullptr)
            getParamDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text != nullptr)
            getParamName(index, text);
        return 0;
    // Scales the meter reading to a 16-bit style integer, so 1.0 answers 32767. The product is
    // formed in double, where it is exact.
    case effGetVu: return truncateToInt32(static_cast<double>(getVu()) * 32767.0);
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<std::int32_t>(value)); return 0;
    // Zero suspends; any other value resumes.
    case effMainsChanged:
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr)
            return 0;
        return editor->getRect(static_cast<ERect**>(ptr));
    // `ptr` is the parent window and is handed on without a null check, since nothing here reads
    // through it.
    case effEditOpen: return editor != nullptr ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effIdentify: return kIdentifyCode;
    // For both chunk requests a nonzero `index` selects a single preset. Here the answer is the
    // byte count; for effSetChunk the count arrives in `value`.
    case effGetChunk: return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk: return ptr != nullptr ? setChunk(ptr, value, index != 0) : 0;
    default: return 0;
    }
}

} // namespace qo
