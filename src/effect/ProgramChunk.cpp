// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/ProgramChunk.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qo {

namespace {

// Writes programs and banks as byte chunks and reads them back. The size functions and the writers
// measure names with the same nameLength, so a buffer of the announced size is filled exactly; a
// change to one side needs the same change to the other. On reading, ChunkWalk cuts a bank into
// programs, readProgramData cuts a program into entries, and storeEntry puts each payload into its
// field. The public readers work on a copy and store it only after the last entry was accepted.
constexpr std::uint32_t kValueType = 2;
constexpr std::uint32_t kTextType = 4;
constexpr std::uint32_t kValueLength = 4;
constexpr std::size_t kEntryHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 4;
constexpr std::size_t kBankHeaderSize = 16;
constexpr unsigned char kBankMagic[4] = {'v', 'e', 'R', 'Z'};
constexpr unsigned char kBankVersion[4] = {'5', '.', '1', '\0'};

// Stops at bufferSize - 1 even when the text has no NUL, so the length plus its NUL fits the
// buffer.
std::size_t nameLength(const char* text, std::size_t bufferSize) { return strnlen(text, bufferSize - 1); }

std::size_t programDataSize(const ProgramRecord& record)
{
    // The 18 values take 16 bytes each, 288 in all, and the name entry adds 12 for its header. A
    // four-letter name with its NUL makes that 305, and a preset chunk 309.
    return kRecordValueCount * (kEntryHeaderSize + kValueLength) + kEntryHeaderSize +
        nameLength(record.name, kRecordNameSize) + 1;
}

unsigned char* putU32(unsigned char* out, std::uint32_t value)
{
    // Shifting gives the same bytes on any processor: 0x01020304 goes out as 04 03 02 01. The
    // returned position lets the writes be chained.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    return out + 4;
}

std::uint32_t getU32(const unsigned char* in)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign.
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
}

unsigned char* putText(unsigned char* out, const char* text, std::size_t bufferSize)
{
    std::size_t length = nameLength(text, bufferSize);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return out + length + 1;
}

unsigned char* putProgramData(unsigned char* out, const ProgramRecord& record)
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        // The ids in a chunk are parameter indices, which skip 4, and not the record's field
        // numbers.
        out = putU32(out, static_cast<std::uint32_t>(parameterOfField(field)));
        out = putU32(out, kValueType);
        out = putU32(out, kValueLength);
        out = putU32(out, static_cast<std::uint32_t>(recordValue(record, field)));
    }
    std::size_t length = nameLength(record.name, kRecordNameSize);
    out = putU32(out, static_cast<std::uint32_t>(kNameParameter));
    out = putU32(out, kTextType);
    // The announced length counts the NUL that putText writes after the characters.
    out = putU32(out, static_cast<std::uint32_t>(length + 1));
    return putText(out, record.name, kRecordNameSize);
}

// The text in payload up to its first NUL, cut to bufferSize - 1 characters, NUL-terminated.
void storeText(char* destination, std::size_t bufferSize, const unsigned char* payload, std::size_t length)
{
    // One byte is kept back for the NUL, so a 300-byte payload leaves 255 characters in a 256-byte
    // buffer. An empty payload gives an empty text.
    std::size_t limit = std::min(length, bufferSize - 1);
    const void* nul = std::memchr(payload, '\0', limit);
    std::size_t count = nul != nullptr ? static_cast<const unsigned char*>(nul) - payload : limit;
    std::memcpy(destination, payload, count);
    destination[count] = '\0';
}

// A value entry's payload over the field's bytes, little-endian; bytes beyond the field's four
// are dropped, and a shorter payload keeps the field's remaining bytes.
void storeValue(std::int32_t& field, const unsigned char* payload, std::size_t length)
{
    std::uint32_t value = static_cast<std::uint32_t>(field);
    for (std::size_t i = 0; i < std::min<std::size_t>(length, 4); ++i) {
        // A two-byte payload AA BB over a field of 0x11223344 gives 0x1122BBAA.
        value = (value & ~(0xFFu << (8 * i))) | std::uint32_t{payload[i]} << (8 * i);
    }
    field = static_cast<std::int32_t>(value);
}

void storeEntry(ProgramRecord& record, std::uint32_t id, const unsigned char* payload, std::size_t length)
{
    if (id == static_cast<std::uint32_t>(kNameParameter)) {
        storeText(record.name, kRecordNameSize, payload, length);
        return;
    }
    // The id is compared unsigned, before the cast, so a huge one cannot turn into a negative
    // index. An id without a field is skipped and the entry's bytes are still consumed.
    int field = id < static_cast<std::uint32_t>(kParameterCount) ? fieldOfParameter(int(id)) : -1;
    if (field >= 0)
        storeValue(recordValue(record, field), payload, length);
}

// Entries of one program within exactly `length` bytes; the type field is not looked at.
bool readProgramData(const unsigned char* data, std::int64_t length, ProgramRecord& record, MixRule mix)
{
    std::int64_t consumed = 0;
    while (consumed < length) {
        std::int64_t left = length - consumed;
        // A whole header must be there before its id and length are read.
        if (left < std::int64_t{kEntryHeaderSize})
            return false;
        const unsigned char* entry = data + consumed;
        std::uint32_t payloadLength = getU32(entry + 8);
        // With 20 bytes left the payload may take 8. The comparison is made in 64 bits, so a
        // length near the 32-bit limit does not wrap.
        if (payloadLength > left - std::int64_t{kEntryHeaderSize})
            return false;
        storeEntry(record, getU32(entry), entry + kEntryHeaderSize, payloadLength);
        // The header alone moves the walk on, so an entry with an empty payload cannot stall the
        // loop.
        consumed += std::int64_t{kEntryHeaderSize} + payloadLength;
    }
    // The mix is held even when no entry named it. A failed read returns earlier with the record
    // partly overwritten, which is why callers pass a copy.
    record.mix = mix.held(record.mix);
    return true;
}

// A forward walk over a chunk that refuses to go past its end.
class ChunkWalk {
public:
    ChunkWalk(const unsigned char* data, std::size_t size, std::size_t at) : data(data), size(size), at(at) {}

    bool takeU32(std::uint32_t& value)
    {
        const unsigned char* bytes = nullptr;
        if (!take(4, bytes))
            return false;
        value = getU32(bytes);
        return true;
    }
    bool take(std::size_t count, const unsigned char*& bytes)
    {
        // Written as a subtraction because at + count could wrap. It relies on at never passing
        // size: the walk starts at 16 in a chunk of at least 16 bytes, and a refused take does not
        // move it.
        if (count > size - at)
            return false;
        bytes = data + at;
        at += count;
        return true;
    }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

bool readBankProgram(ChunkWalk& walk, char* name, ProgramRecord& record, MixRule mix)
{
    std::uint32_t nameSize = 0;
    std::uint32_t dataSize = 0;
    const unsigned char* nameBytes = nullptr;
    const unsigned char* programBytes = nullptr;
    if (!walk.takeU32(nameSize) || !walk.take(nameSize, nameBytes))
        return false;
    storeText(name, kProgramNameSize, nameBytes, nameSize);
    // The program gets exactly its announced bytes, so its entries cannot run on into the next
    // program's name.
    if (!walk.takeU32(dataSize) || !walk.take(dataSize, programBytes))
        return false;
    return readProgramData(programBytes, dataSize, record, mix);
}

} // namespace

std::size_t presetChunkSize(const ProgramRecord& record) { return kChunkHeaderSize + programDataSize(record); }

// The fixed part already counts the name's NUL, so only the characters of the longest name are
// added.
std::size_t largestPresetChunkSize() { return presetChunkSize(ProgramRecord{}) + kRecordNameSize - 1; }

std::size_t bankChunkSize(const ProgramBank& bank)
{
    std::size_t size = kBankHeaderSize;
    for (int i = 0; i < kBankProgramCount; ++i) {
        // The 8 bytes are the two length words, one before the name and one before the program
        // data.
        size += 8 + nameLength(bank.programNames[i], kProgramNameSize) + 1 + programDataSize(bank.programs[i]);
    }
    return size;
}

void writePresetChunk(const ProgramRecord& record, unsigned char* out) { putProgramData(putU32(out, 0), record); }

void writeBankChunk(const ProgramBank& bank, unsigned char* out)
{
    // Four words of 4 bytes make up the 16 of kBankHeaderSize, where the reader starts its walk.
    out = putU32(out, 0);
    out = std::copy(std::begin(kBankMagic), std::end(kBankMagic), out);
    out = std::copy(std::begin(kBankVersion), std::end(kBankVersion), out);
    out = putU32(out, kBankProgramCount);
    for (int i = 0; i < kBankProgramCount; ++i) {
        const char* name = bank.programNames[i];
        out = putU32(out, static_cast<std::uint32_t>(nameLength(name, kProgramNameSize) + 1));
        out = putText(out, name, kProgramNameSize);
        out = putU32(out, static_cast<std::uint32_t>(programDataSize(bank.programs[i])));
        out = putProgramData(out, bank.programs[i]);
    }
}

bool readPresetChunk(const unsigned char* data, std::intptr_t size, ProgramRecord& record, MixRule mix)
{
    // A size of the header or less, any negative one a host may pass included, holds no entry.
    const std::int64_t length =
        size > std::intptr_t{kChunkHeaderSize} ? std::int64_t{size} - std::int64_t{kChunkHeaderSize} : 0;
    // Starting from the present record lets fields the chunk does not name keep their values.
    ProgramRecord loaded = record;
    // With no entries the data pointer is not moved, since fewer than 4 bytes may be there; the
    // read then succeeds and only holds the mix.
    if (!readProgramData(length > 0 ? data + kChunkHeaderSize : data, length, loaded, mix))
        return false;
    record = loaded;
    return true;
}

bool readBankChunk(const unsigned char* data, std::intptr_t size, ProgramBank& bank, MixRule mix)
{
    // The size is tested first so that the comparison of bytes 4 to 7 stays inside the chunk; the
    // count at byte 12 needs the second test.
    if (size < 8 || std::memcmp(data + 4, kBankMagic, sizeof kBankMagic) != 0)
        return false;
    if (size < std::intptr_t{kBankHeaderSize})
        return false;
    // Read as signed, a count of 0xFFFFFFFF is -1 and the loop below does not run.
    std::int32_t count = static_cast<std::int32_t>(getU32(data + 12));
    count = std::min(count, kBankProgramCount);
    ChunkWalk walk(data, static_cast<std::size_t>(size), kBankHeaderSize);
    // Read whole into a copy first: a chunk that breaks off changes no program.
    ProgramBank loaded = bank;
    for (int i = 0; i < count; ++i) {
        if (!readBankProgram(walk, loaded.programNames[i], loaded.programs[i], mix))
            return false;
    }
    // Programs past the count were copied from the bank and so keep their contents.
    bank = loaded;
    return true;
}

} // namespace qo
