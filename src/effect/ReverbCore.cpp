// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/ReverbCore.h"

#include "effect/ProcessorFamily.h"
#include "effect/SharedRecord.h"
#include "effect/SharedSettings.h"
#include "engine/ReverbEngineP6.h"
#include "platform/SettingsFile.h"

namespace qo {

// Builds the effect and carries changes of its records through to the engine. A host's change is
// stored in the shared bank, voiced from a copy of the record, and then counted and told to the
// observer by notify. An editor's edit goes through takeEdit and voiceEdit instead, which leave
// notify out. The constructor makes no engine, so create attaches and voices one before it hands
// the effect out.
std::unique_ptr<ReverbCore> ReverbCore::create(MixRule mixing, std::pmr::memory_resource* memory) noexcept
{
    try {
        // The constructor is private, which rules out make_unique.
        std::unique_ptr<ReverbCore> core(new ReverbCore(mixing));
        const int rate = static_cast<int>(core->rate);
        core->engine = choosesP6Engine() ? ReverbEngineP6::create(rate, kInputs, kOutputs, memory)
                                         : ReverbEngine::create(rate, kInputs, kOutputs, memory);
        if (core->engine == nullptr)
            return nullptr;
        // Level and mix changes glide unless the settings ask for the stepped sound.
        core->engine->setGainGlide(readSetting(kSmoothChangesSetting, 1) != 0);
        core->voiceWhole(core->currentRecord());
        return core;
    } catch (...) {
        return nullptr;
    }
}

// No other thread knows the effect yet: the bank is filled plainly.
ReverbCore::ReverbCore(MixRule mixing) : mixing(mixing)
{
    for (int i = 0; i < kBankProgramCount; ++i) {
        bank.programs[i] = kDefaultRecord;
        copyName(bank.programNames[i], kDefaultRecord.name, kStoredNameLength);
    }
}

// Defined here, where the engine's type is complete, as the unique_ptr needs in order to delete
// it.
ReverbCore::~ReverbCore() = default;

ProgramRecord ReverbCore::currentRecord() const { return readSharedRecord(shared()); }

std::int32_t ReverbCore::fieldValue(int field) const { return sharedValue(shared(), field); }

void ReverbCore::programName(std::int32_t program, char* name, int limit) const
{
    char copy[kProgramNameSize];
    readSharedText(copy, bank.programNames[program], kProgramNameSize);
    // Ends the copy whatever was read, so copyName finds a NUL inside it even when limit is larger
    // than the buffer.
    copy[kProgramNameSize - 1] = '\0';
    copyName(name, copy, limit);
}

void ReverbCore::setProgramName(std::int32_t program, const char* name, int limit)
{
    // The whole buffer is written to the bank, so the bytes after the name are zeroed first. limit
    // may be at most 255, because copyName adds a NUL.
    char copy[kProgramNameSize] = {};
    copyName(copy, name, limit);
    writeSharedText(bank.programNames[program], copy, kProgramNameSize);
}

void ReverbCore::voiceWhole(const ProgramRecord& record) { engine->updateVoicing(kWholeRecord, record); }

void ReverbCore::notify(std::int32_t index)
{
    // Callers store before they notify, so a thread that sees the new count also sees the change
    // behind it.
    changes.fetch_add(1, std::memory_order_acq_rel);
    if (observer != nullptr)
        observer->recordChanged(index);
}

void ReverbCore::storeParameter(std::int32_t index, std::int32_t stored)
{
    if (index == kRefreshParameter)
        return;
    ProgramRecord& record = shared();
    int field = fieldOfParameter(index);
    // Field 0 is the mix: where the host adds the reverb itself, a written 30 is stored as 100. An
    // index without a field stores nothing but is still voiced and told.
    if (field >= 0)
        setSharedValue(record, field, field == 0 ? mixing.held(stored) : stored);
    engine->updateVoicing(index, readSharedRecord(record));
    notify(index);
}

// A room change alone keeps the early equaliser of the previous room; designing it again as a
// colour change does makes a room set field by field sound as the program loaded whole. The
// colour itself is only read, so a colour another thread stores meanwhile stands.
void ReverbCore::storeField(int field, std::int32_t stored)
{
    storeParameter(parameterOfField(field), stored);
    if (field == fieldOf(&ProgramRecord::roomShape) || field == fieldOf(&ProgramRecord::roomSize))
        engine->updateVoicing(kEarlyColorParameter, currentRecord());
}

void ReverbCore::selectProgram(std::int32_t program)
{
    // The switch comes first, since currentRecord finds its record through current.
    current.store(program, std::memory_order_release);
    voiceWhole(currentRecord());
    notify(kWholeRecord);
}

ProgramRecord ReverbCore::storeWhole(std::int32_t code, const ProgramRecord& from)
{
    // Starting from the current record keeps what the code leaves out, such as the levels. The mix
    // is held after the copy, which may have brought in a new one.
    ProgramRecord record = currentRecord();
    copyRecord(record, from, code);
    record.mix = mixing.held(record.mix);
    writeSharedRecord(shared(), record);
    return record;
}

void ReverbCore::loadRecord(std::int32_t code, const ProgramRecord& loaded)
{
    // Voices the very record that was stored, with the mix already held, rather than the caller's.
    voiceWhole(storeWhole(code, loaded));
    notify(kWholeRecord);
}

int ReverbCore::takeEdit(std::int32_t index, const ProgramRecord& edited)
{
    if (index == kWholeRecord || index == kWholeRecordExceptLevels) {
        storeWhole(index, edited);
        // Several fields may have changed, so there is no single field to answer.
        return -1;
    }
    int field = fieldOfParameter(index);
    if (field >= 0)
        setSharedValue(shared(), field, recordValue(edited, field));
    return field;
}

void ReverbCore::voiceEdit(std::int32_t index, const ProgramRecord& edited) { engine->updateVoicing(index, edited); }

void ReverbCore::readInputPeaks(float* peaks, int count) { engine->readInputPeaks(peaks, count); }

void ReverbCore::readOutputPeaks(float* peaks, int count) { engine->readOutputPeaks(peaks, count); }

} // namespace qo
