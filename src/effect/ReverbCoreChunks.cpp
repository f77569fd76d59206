// The effect's program bytes in and out: the chunks of the current program and of the bank.
#include <cstring>
#include <vector>

#include "effect/ProgramChunk.h"
#include "effect/ReverbCore.h"
#include "engine/ReverbEngine.h"

namespace qo {

std::size_t ReverbCore::chunkSize(bool isPreset) const
{
    return isPreset ? presetChunkSize(currentRecord()) : bankChunkSize(bank);
}

void ReverbCore::writeChunk(bool isPreset, unsigned char* out) const
{
    if (isPreset) {
        writePresetChunk(currentRecord(), out);
    } else {
        writeBankChunk(bank, out);
    }
}

bool ReverbCore::readChunk(const unsigned char* data, std::intptr_t size, bool isPreset)
{
    bool loaded = isPreset ? readPresetChunk(data, size, record(), mixing) : readBankChunk(data, size, bank, mixing);
    if (loaded)
        notify(kRefreshParameter);
    return loaded;
}

bool ReverbCore::loadPresetChunk(const unsigned char* data, std::intptr_t size)
{
    ProgramRecord loaded = currentRecord();
    if (!readPresetChunk(data, size, loaded, mixing))
        return false;
    record() = loaded;
    engine->updateVoicing(kWholeRecord, loaded);
    notify(kRefreshParameter);
    return true;
}

ProgramBytes ReverbCore::restoreProgram(const unsigned char* data, std::size_t size)
{
    // A program chunk holds all values and a name of at most the record's length.
    const std::size_t smallest = presetChunkSize(ProgramRecord{});
    if (data == nullptr || size < smallest || size > smallest + kRecordNameSize - 1)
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
    return loadPresetChunk(data, static_cast<std::intptr_t>(size)) ? ProgramBytes::loaded : ProgramBytes::runsPastEnd;
}

} // namespace qo
