/*
 * Builds the effect and carries parameter changes between host, editor and engine. The constructor
 * only fills the bank with default sounds; construct then makes the engine, voices program 0 and
 * joins the service and the editor. Host and editor changes both land in the current program's
 * record before the engine is voiced. A host change also leaves the editor a refresh, while a
 * single value from the editor is reported to the host.
 */
#include "effect/ReverbEffect.h"

#include <new>

#include "effect/EditorBridge.h"
#include "effect/ParameterConversion.h"
#include "effect/ProcessorFamily.h"
#include "effect/SharedSettings.h"
#include "engine/ReverbEngineP6.h"
#include "host/PluginMain.h"
#include "platform/SettingsFile.h"

namespace qo {

namespace {

constexpr std::int32_t kUniqueId = fourCharCode('Q', 'o', 'R', 'v');

} // namespace

EffectBase* createEffectInstance(HostCallback audioMaster) noexcept { return ReverbEffect::create(audioMaster); }

ReverbEffect* ReverbEffect::create(HostCallback audioMaster, std::pmr::memory_resource* memory,
                                   HostRoutine routine) noexcept
{
    ReverbEffect* effect = new (std::nothrow) ReverbEffect(audioMaster);
    if (effect == nullptr)
        return nullptr;
    bool built = false;
    try {
        built = effect->construct(memory, routine);
    } catch (...) {
    }
    if (built)
        return effect;
    // The destructor runs here on a half-built effect, after a false return or an exception, so it
    // must cope with a null engine and a service never connected.
    delete effect;
    return nullptr;
}

ReverbEffect::ReverbEffect(HostCallback audioMaster) : EffectBase(audioMaster, kBankProgramCount, kParameterCount)
{
    for (int i = 0; i < kBankProgramCount; ++i) {
        bank.programs[i] = kDefaultRecord;
        copyName(bank.programNames[i], kDefaultRecord.name, kStoredNameLength);
    }
    currentName[0] = '\0';
}

// The steps of construction that can fail or reach outside: settings, engine, host, hub,
// editor.
bool ReverbEffect::construct(std::pmr::memory_resource* memory, HostRoutine routine)
{
    cpuSwitch = readSetting(kCpuSwitchSetting, 0);
    bool announceReplacing = readSetting(kAnnounceReplacingSetting, 0) != 0;
    mixing = MixRule(routine == HostRoutine::replacing || announceReplacing);
    int family = processorFamily();
    cEffect.numInputs = kInputs;
    cEffect.numOutputs = kOutputs;
    int rate = static_cast<int>(sampleRate);
    // cpuSwitch must be read before this, since it and the processor family pick the variant. A
    // null engine ends construction before the service or the editor is joined.
    engine = prefersP6Engine(family, cpuSwitch) ? ReverbEngineP6::create(rate, kInputs, kOutputs, memory)
                                                : ReverbEngine::create(rate, kInputs, kOutputs, memory);
    if (engine == nullptr)
        return false;

    cEffect.uniqueID = kUniqueId;
    setHasVu(true);
    setHasClip(true);
    // Opt-in for hosts that list only plug-ins announcing the replacing routine.
    setCanReplacing(announceReplacing);
    curProgram = 0;
    engine->updateVoicing(kWholeRecord, bank.programs[0]);
    copyName(currentName, bank.programNames[0], kProgramNameSize - 1);

    SharedSettings::hostVersion = hostVersionQuery();
    // A host older than kFirstChunkHostVersion forces the shared switch to 1, so the next step
    // turns program chunks off; a newer host leaves the switch as it was.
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
    disconnectService();
    engine.reset();
    chunkBlock.reset();
}

bool ReverbEffect::usesP6Engine() const { return dynamic_cast<const ReverbEngineP6*>(engine.get()) != nullptr; }

void ReverbEffect::postRefresh(std::int32_t index)
{
    if (editorBridge != nullptr)
        editorBridge->postUpdateRecord(index, &currentProgram(), 4);
}

void ReverbEffect::setParameter(std::int32_t index, float value)
{
    if (index < 0 || index >= kParameterCount)
        return;
    if (index == kRefreshParameter) {
        postRefresh(index);
        return;
    }
    storeParameter(index, storedFromHost(index, value));
}

void ReverbEffect::storeParameter(std::int32_t index, std::int32_t stored)
{
    if (index == kRefreshParameter)
        return;
    ProgramRecord& record = currentProgram();
    int field = fieldOfParameter(index);
    if (field >= 0)
        recordValue(record, field) = field == 0 ? mixing.held(stored) : stored;
    // The store comes first because the engine is handed the record. Index 6 with stored 3, for
    // example, puts 3 in field 5, trebleColor, and then voices index 6.
    engine->updateVoicing(index, record);
    postRefresh(index);
}

float ReverbEffect::getParameter(std::int32_t index)
{
    int field = fieldOfParameter(index);
    // Indices without storage, such as 4, 19 and 20, convert a stored 0.
    std::int32_t stored = field >= 0 ? recordValue(currentProgram(), field) : 0;
    return hostFromStored(index, stored);
}

std::int32_t ReverbEffect::setFromEditor(std::int32_t index, const ProgramRecord* record)
{
    ProgramRecord& current = currentProgram();
    int field = fieldOfParameter(index);
    if (index == kWholeRecord || index == kWholeRecordExceptLevels) {
        copyRecord(current, *record, index);
        // A whole copy can bring in another mix, so the rule is applied again; with
        // kWholeRecordExceptLevels it meets the mix the program already had.
        current.mix = mixing.held(current.mix);
    } else if (field >= 0) {
        std::int32_t value = recordValue(*record, field);
        recordValue(current, field) = value;
        // Whole-record copies are not announced to the host, single values are. Without a host
        // callback the change is still stored and voiced.
        if (audioMaster != nullptr) {
            audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, automationFromStored(index, value));
        }
    }
    engine->updateVoicing(index, *record);
    return 1;
}

std::int32_t ReverbEffect::getProgramRecord(std::int32_t index, ProgramRecord* destination)
{
    if (index != kWholeRecord)
        return 0;
    *destination = currentProgram();
    return 1;
}

std::int32_t ReverbEffect::readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                                      std::int32_t outputCount)
{
    engine->readInputPeaks(inputPeaks, inputCount);
    engine->readOutputPeaks(outputPeaks, outputCount);
    // Kept for getVu, which takes its own reading only when there is no editor; outputPeaks must
    // hold at least one value.
    vuValue = outputPeaks[0];
    return 1;
}

void ReverbEffect::toggleOldPresetHandling()
{
    // Swaps 0 and 1. Memory changes before the file, so after a failed write the new value still
    // reaches this instance and is sent on.
    std::int32_t value = SharedSettings::oldPresetHandling ^ 1;
    SharedSettings::oldPresetHandling = value;
    // A file that cannot be written leaves the switch in memory only; the user sees nothing.
    try {
        writeSetting(kOldPresetSetting, value);
    } catch (...) {
    }
    setProgramsAreChunks(value == 0);
    sendOldPresetHandling(value);
}

std::int32_t ReverbEffect::onServiceMessage(std::int32_t, std::int32_t code, std::int32_t, std::int32_t value)
{
    // Takes over the received value without writing the file or sending it on, so a toggle is not
    // echoed between instances.
    if (code == kOldPresetMessage) {
        SharedSettings::oldPresetHandling = value;
        setProgramsAreChunks(value == 0);
    }
    return 0;
}

} // namespace qo
