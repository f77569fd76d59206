// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/ReverbEffect.h"

#include <cstdio>
#include <new>

#include "effect/RecordRequest.h"
#include "effect/SharedSettings.h"
#include "host/EditorBridge.h"
#include "host/ParameterConversion.h"
#include "host/PluginMain.h"
#include "platform/SettingsFile.h"
#include "program/PluginIdentity.h"
#include "program/PluginVersion.h"

namespace qo {

namespace {

// The version as hosts compare it: 1.5 is 1500.
constexpr std::intptr_t kVendorVersion = kVersionMajor * 1000 + kVersionMinor * 100;

// Answers 1 when the text was written and 0 when the host gave no buffer. snprintf cuts the text
// to size - 1 characters and ends it with a zero, so size must not exceed the room the host keeps
// for that request.
std::intptr_t answerText(void* ptr, const char* text, std::size_t size)
{
    if (ptr == nullptr)
        return 0;
    std::snprintf(static_cast<char*>(ptr), size, "%s", text);
    return 1;
}

} // namespace

EffectBase* createEffectInstance(HostCallback audioMaster) noexcept { return ReverbEffect::create(audioMaster); }

ReverbEffect* ReverbEffect::create(HostCallback audioMaster, std::pmr::memory_resource* memory) noexcept
{
    ReverbEffect* effect = new (std::nothrow) ReverbEffect(audioMaster);
    if (effect == nullptr)
        return nullptr;
    // Stays false both when construct answers false and when it throws, so both ways end in the
    // delete below. An exception that left this noexcept function would end the process.
    bool built = false;
    try {
        built = effect->construct(memory);
    } catch (...) {
    }
    if (built)
        return effect;
    // The destructor has to cope with a half-built effect: core may still be null, and
    // disconnectService does nothing unless the hub took the connection.
    delete effect;
    return nullptr;
}

ReverbEffect::ReverbEffect(HostCallback audioMaster) : EffectBase(audioMaster, kBankProgramCount, kParameterCount)
{
    currentName[0] = '\0';
}

// The steps of construction that can fail or reach outside: settings, engine, host, hub,
// editor.
bool ReverbEffect::construct(std::pmr::memory_resource* memory)
{
    // Read once, because two things must agree on it: the mix rule the core is made with and what
    // the host is told about the replacing routine.
    bool announceReplacing = readSetting(kAnnounceReplacingSetting, 0) != 0;
    cEffect.numInputs = ReverbCore::kInputs;
    cEffect.numOutputs = ReverbCore::kOutputs;
    // A host that takes the accumulating routine adds its own dry signal: the mix is held there.
    core = ReverbCore::create(MixRule(announceReplacing), memory);
    if (core == nullptr)
        return false;
    // From here on recordChanged may be called while editorBridge is still null, which is why it
    // tests the pointer.
    core->setObserver(this);

    cEffect.uniqueID = kUniqueId;
    setHasVu(true);
    setHasClip(true);
    // Opt-in for hosts that list only plug-ins announcing the replacing routine.
    setCanReplacing(announceReplacing);
    core->programName(0, currentName, kProgramNameSize - 1);

    SharedSettings::hostVersion = hostVersionQuery();
    // A host older than the first chunk version turns the switch on for every instance in the
    // process, as the setting is shared. A newer host leaves it as it stands. Chunks are offered
    // only while it is 0.
    if (SharedSettings::hostVersion < kFirstChunkHostVersion)
        SharedSettings::oldPresetHandling = 1;
    setProgramsAreChunks(SharedSettings::oldPresetHandling == 0);

    connectService();
    // Without an editor object the effect goes on without one.
    editorBridge = new (std::nothrow) EditorBridge(this, this);
    return true;
}

ReverbEffect::~ReverbEffect()
{
    // ServiceClient's own destructor does not disconnect, so without this call the hub would keep
    // a pointer to a freed effect. It comes first, while the members that a message could touch
    // still exist.
    disconnectService();
    core.reset();
    chunkBlocks.clear();
}

std::intptr_t ReverbEffect::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt)
{
    switch (opcode) {
    case effGetPlugCategory: return kPlugCategRoomFx;
    case effGetEffectName: return answerText(ptr, kPluginName, kEffectNameSize);
    case effGetVendorString: return answerText(ptr, kVendorName, kVendorStringSize);
    case effGetProductString: return answerText(ptr, kPluginName, kVendorStringSize);
    case effGetVendorVersion: return kVendorVersion;
    case effGetTailSize: return core->tailSamples();
    default: return EffectBase::dispatcher(opcode, index, value, ptr, opt);
    }
}

void ReverbEffect::recordChanged(std::int32_t index)
{
    if (editorBridge != nullptr)
        editorBridge->postUpdateRecord(index);
}

void ReverbEffect::setParameter(std::int32_t index, float value)
{
    if (index < 0 || index >= kParameterCount)
        return;
    // This index stores nothing: writing to it only asks the editor for a refresh, and the value
    // sent is ignored.
    if (index == kRefreshParameter) {
        recordChanged(index);
        return;
    }
    core->storeParameter(index, storedFromHost(index, value));
}

float ReverbEffect::getParameter(std::int32_t index)
{
    // A negative field means that the index has no storage. The 0 passed on is then a mere filler,
    // since hostFromStored answers such indices by the index alone.
    int field = fieldOfParameter(index);
    return hostFromStored(index, field >= 0 ? core->fieldValue(field) : 0);
}

std::int32_t ReverbEffect::setFromEditor(std::int32_t index, const ProgramRecord* record)
{
    // takeEdit comes first and tells which field the edit concerns; a negative answer means there
    // is nothing to automate. The host gets the value from the editor's record, not one read back
    // from the core.
    int field = core->takeEdit(index, *record);
    if (field >= 0 && audioMaster != nullptr) {
        audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr,
                    automationFromStored(index, recordValue(*record, field)));
    }
    core->voiceEdit(index, *record);
    return 1;
}

std::int32_t ReverbEffect::getProgramRecord(std::int32_t index, ProgramRecord* destination)
{
    return answerRecordRequest(index, core->currentRecord(), destination);
}

std::int32_t ReverbEffect::readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                                      std::int32_t outputCount)
{
    core->readInputPeaks(inputPeaks, inputCount);
    core->readOutputPeaks(outputPeaks, outputCount);
    // getVu answers this value as long as an editor object exists, and reads the peaks itself
    // otherwise. The caller must therefore pass room for at least one output peak.
    vuValue = outputPeaks[0];
    return 1;
}

void ReverbEffect::toggleOldPresetHandling()
{
    // 0 becomes 1 and 1 becomes 0. The local copy keeps the file, the chunk flag and the message
    // in step even if another instance changes the shared switch meanwhile.
    std::int32_t value = SharedSettings::oldPresetHandling ^ 1;
    SharedSettings::oldPresetHandling = value;
    // A file that cannot be written leaves the switch in memory only; the user sees nothing.
    try {
        writeSetting(kOldPresetSetting, value);
    } catch (...) {
    }
    setProgramsAreChunks(value == 0);
    // The other instances handle this on the calling thread, each setting its own chunk flag in
    // onServiceMessage.
    sendOldPresetHandling(value);
}

// Applies a switch change made by another instance. It neither writes the setting, which is the
// sender's task, nor sends the message on, which would set the instances answering each other
// without end. Other codes are ignored.
std::int32_t ReverbEffect::onServiceMessage(std::int32_t, std::int32_t code, std::int32_t, std::int32_t value)
{
    if (code == kOldPresetMessage) {
        SharedSettings::oldPresetHandling = value;
        setProgramsAreChunks(value == 0);
    }
    return 0;
}

} // namespace qo
