#include "effect/ReverbCore.h"

#include <new>

#include "effect/ProcessorFamily.h"
#include "effect/SharedSettings.h"
#include "engine/ReverbEngineP6.h"
#include "platform/SettingsFile.h"

namespace qo {

std::unique_ptr<ReverbCore> ReverbCore::create(MixRule mixing, std::pmr::memory_resource* memory) noexcept
{
    try {
        std::unique_ptr<ReverbCore> core(new ReverbCore(mixing));
        const int rate = static_cast<int>(core->rate);
        core->engine = prefersP6Engine(processorFamily(), readSetting(kCpuSwitchSetting, 0))
            ? ReverbEngineP6::create(rate, kInputs, kOutputs, memory)
            : ReverbEngine::create(rate, kInputs, kOutputs, memory);
        if (core->engine == nullptr)
            return nullptr;
        core->engine->updateVoicing(kWholeRecord, core->record());
        return core;
    } catch (...) {
        return nullptr;
    }
}

ReverbCore::ReverbCore(MixRule mixing) : mixing(mixing)
{
    for (int i = 0; i < kBankProgramCount; ++i) {
        bank.programs[i] = kDefaultRecord;
        copyName(bank.programNames[i], kDefaultRecord.name, kStoredNameLength);
    }
}

ReverbCore::~ReverbCore() = default;

bool ReverbCore::usesP6Engine() const { return dynamic_cast<const ReverbEngineP6*>(engine.get()) != nullptr; }

void ReverbCore::notify(std::int32_t index)
{
    changes.fetch_add(1, std::memory_order_acq_rel);
    if (observer != nullptr)
        observer->recordChanged(index);
}

void ReverbCore::storeParameter(std::int32_t index, std::int32_t stored)
{
    if (index == kRefreshParameter)
        return;
    int field = fieldOfParameter(index);
    if (field >= 0)
        recordValue(record(), field) = field == 0 ? mixing.held(stored) : stored;
    engine->updateVoicing(index, record());
    notify(index);
}

// A room change alone keeps the early equaliser of the previous room; designing it again as a
// colour change does makes a room set field by field sound as the program loaded whole.
void ReverbCore::storeField(int field, std::int32_t stored)
{
    storeParameter(parameterOfField(field), stored);
    if (field == fieldOf(&ProgramRecord::roomShape) || field == fieldOf(&ProgramRecord::roomSize))
        storeParameter(kEarlyColorParameter, record().earlyColor);
}

void ReverbCore::selectProgram(std::int32_t program)
{
    current = program;
    engine->updateVoicing(kWholeRecord, record());
    notify(kWholeRecord);
}

void ReverbCore::loadRecord(std::int32_t code, const ProgramRecord& loaded)
{
    copyRecord(record(), loaded, code);
    record().mix = mixing.held(record().mix);
    engine->updateVoicing(kWholeRecord, record());
    notify(kWholeRecord);
}

int ReverbCore::takeEdit(std::int32_t index, const ProgramRecord& edited)
{
    if (index == kWholeRecord || index == kWholeRecordExceptLevels) {
        copyRecord(record(), edited, index);
        record().mix = mixing.held(record().mix);
        return -1;
    }
    int field = fieldOfParameter(index);
    if (field >= 0)
        recordValue(record(), field) = recordValue(edited, field);
    return field;
}

void ReverbCore::voiceEdit(std::int32_t index, const ProgramRecord& edited) { engine->updateVoicing(index, edited); }

void ReverbCore::readInputPeaks(float* peaks, int count) { engine->readInputPeaks(peaks, count); }

void ReverbCore::readOutputPeaks(float* peaks, int count) { engine->readOutputPeaks(peaks, count); }

} // namespace qo
