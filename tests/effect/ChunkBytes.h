// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and building the plug-in's chunks byte by byte, for tests that check what a host
// stores.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Lowest byte first: 19 00 00 00 in hex reads as 25. The caller must make sure that at + 4 does
// not pass the end.
inline std::uint32_t u32At(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
        std::uint32_t{bytes[at + 3]} << 24;
}

inline void putU32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Overwrites four bytes that must already exist; unlike putU32 it does not lengthen the chunk.
inline void setU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void putText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// One entry of program data.
inline void putEntry(Bytes& bytes, std::uint32_t id, std::uint32_t type, const Bytes& payload)
{
    putU32(bytes, id);
    putU32(bytes, type);
    putU32(bytes, static_cast<std::uint32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
}

// A negative value is stored as two's complement, -1 as four bytes of FF, and readPreset casts it
// back.
inline Bytes valuePayload(std::int32_t value)
{
    Bytes payload;
    putU32(payload, static_cast<std::uint32_t>(value));
    return payload;
}

// The closing zero counts towards the length putEntry writes, so a four-letter name has length 5.
inline Bytes textPayload(const std::string& text)
{
    Bytes payload(text.begin(), text.end());
    payload.push_back(0);
    return payload;
}

// Program data as the plug-in writes it: ids 0..3, 5..18, then the name as id 20.
inline Bytes programData(const std::vector<std::int32_t>& values, const std::string& name)
{
    Bytes bytes;
    for (int field = 0; field < 18; ++field) {
        // Id 4 is skipped, so field 3 is id 3, field 4 is id 5 and field 17 is id 18. values must
        // hold at least 18 numbers.
        putEntry(bytes, static_cast<std::uint32_t>(field <= 3 ? field : field + 1), 2, valuePayload(values[field]));
    }
    putEntry(bytes, 20, 4, textPayload(name));
    return bytes;
}

// The leading zero word moves the program data to offset 4, where readPreset expects it.
inline Bytes presetChunk(const Bytes& data)
{
    Bytes bytes;
    putU32(bytes, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

struct BankProgram {
    std::string hostName;
    Bytes data;
};

// count is written as given and not taken from programs.size(), so the two may differ. Each
// program's name and data follow their own lengths, the name's including its closing zero.
inline Bytes bankChunk(const std::vector<BankProgram>& programs, std::int32_t count)
{
    Bytes bytes;
    putU32(bytes, 0);
    for (char c : std::string("veRZ"))
        bytes.push_back(static_cast<unsigned char>(c));
    putText(bytes, "5.1");
    putU32(bytes, static_cast<std::uint32_t>(count));
    for (const BankProgram& program : programs) {
        putU32(bytes, static_cast<std::uint32_t>(program.hostName.size() + 1));
        putText(bytes, program.hostName);
        putU32(bytes, static_cast<std::uint32_t>(program.data.size()));
        bytes.insert(bytes.end(), program.data.begin(), program.data.end());
    }
    return bytes;
}

// The record a well-formed preset chunk holds.
struct StoredProgram {
    std::vector<std::int32_t> values;
    std::string name;
};

inline StoredProgram readPreset(const Bytes& chunk)
{
    StoredProgram program;
    for (int field = 0; field < 18; ++field) {
        // A value entry takes 16 bytes, 12 of header and 4 of value, so field 2 is read at 4 + 32
        // + 12 = 48. Ids are not checked; the entries must be in programData's order.
        program.values.push_back(static_cast<std::int32_t>(u32At(chunk, 4 + 16 * field + 12)));
    }
    // The name's text starts at 4 + 288 + 12 = 304 and is read up to its closing zero, not by its
    // stored length.
    std::size_t nameAt = 4 + 18 * 16 + 12;
    program.name = reinterpret_cast<const char*>(&chunk[nameAt]);
    return program;
}

// Indexed by field, not by id: index 5, the value 1, is stored under id 6.
inline const std::vector<std::int32_t> kDefaultValues = {25, 0, 0, 25, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0};
