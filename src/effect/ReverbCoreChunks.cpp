// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's program bytes in and out: the chunks of the current program and of the bank,
// each made from a copy of the shared bank and read into one before it is published.
#include <cstring>

#include "effect/ProgramChunk.h"
#include "effect/ReverbCore.h"
#include "effect/SharedRecord.h"

namespace qo {

namespace {

bool sameValues(const ProgramRecord& a, const ProgramRecord& b)
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (recordValue(a, field) != recordValue(b, field))
            return false;
    }
    return true;
}

} // namespace

ProgramBank ReverbCore::bankCopy() const
{
    ProgramBank copy;
    for (int i = 0; i < kBankProgramCount; ++i) {
        copy.programs[i] = readSharedRecord(bank.programs[i]);
        readSharedText(copy.programNames[i], bank.programNames[i], kProgramNameSize);
        copy.programNames[i][kProgramNameSize - 1] = '\0';
    }
    return copy;
}

std::vector<unsigned char> ReverbCore::chunk(bool isPreset) const
{
    std::vector<unsigned char> bytes;
    if (isPreset) {
        const ProgramRecord record = currentRecord();
        bytes.resize(presetChunkSize(record));
        writePresetChunk(record, bytes.data());
    } else {
        const ProgramBank copy = bankCopy();
        bytes.resize(bankChunkSize(copy));
        writeBankChunk(copy, bytes.data());
    }
    return bytes;
}

// The sound follows the record a host reads back: a chunk that changed the current program's
// values voices it whole, as a program change would.
bool ReverbCore::readChunk(const unsigned char* data, std::intptr_t size, bool isPreset)
{
    const std::int32_t program = currentProgram();
    const ProgramRecord before = currentRecord();
    if (isPreset) {
        ProgramRecord loaded = before;
        if (!readPresetChunk(data, size, loaded, mixing))
            return false;
        writeSharedRecord(bank.programs[program], loaded);
    } else {
        ProgramBank loaded = bankCopy();
        if (!readBankChunk(data, size, loaded, mixing))
            return false;
        for (int i = 0; i < kBankProgramCount; ++i) {
            writeSharedRecord(bank.programs[i], loaded.programs[i]);
            writeSharedText(bank.programNames[i], loaded.programNames[i], kProgramNameSize);
        }
    }
    const ProgramRecord after = currentRecord();
    if (!sameValues(before, after))
        voiceWhole(after);
    notify(kRefreshParameter);
    return true;
}

ProgramBytes ReverbCore::restoreProgram(const unsigned char* data, std::size_t size)
{
    // A program chunk holds all values and a name of at most the record's length.
    const std::size_t smallest = presetChunkSize(ProgramRecord{});
    if (data == nullptr || size < smallest || size > largestPresetChunkSize())
        return ProgramBytes::wrongSize;
    ProgramRecord trial = currentRecord();
    if (!readPresetChunk(data, static_cast<std::intptr_t>(size), trial, mixing))
        return ProgramBytes::runsPastEnd;
    std::vector<unsigned char> written;
    try {
        written.resize(presetChunkSize(trial));
    } catch (...) {
        return ProgramBytes::noMemory;
    }
    writePresetChunk(trial, written.data());
    if (written.size() != size || std::memcmp(written.data(), data, size) != 0)
        return ProgramBytes::notAsWritten;
    // The trial is the program the bytes hold: it is published as it was read.
    writeSharedRecord(shared(), trial);
    voiceWhole(trial);
    notify(kRefreshParameter);
    return ProgramBytes::loaded;
}

} // namespace qo
