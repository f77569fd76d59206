/*
 * Builds a preset chunk in memory by appending little-endian words through putWord, with the value
 * fields in index order and the name last.
 */
#include "PresetChunk.h"

#include <cstring>

namespace qoreverb {

namespace {

constexpr std::uint32_t kIntegerEntry = 2;
constexpr std::uint32_t kTextEntry = 4;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    // Shifting fixes the byte order whatever the machine's own: 4 becomes 04 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(word >> shift));
}

}  // namespace

std::vector<std::uint8_t> presetChunk(const ProgramRecord& record) {
    std::vector<std::uint8_t> out;
    putWord(out, 0);
    for (int field = 0; field < kRecordValueCount; ++field) {
        putWord(out, std::uint32_t(parameterOfField(field)));
        putWord(out, kIntegerEntry);
        putWord(out, 4);
        putWord(out, std::uint32_t(recordValue(record, field)));
    }
    // The limit leaves room for the terminator even if the name fills its array unterminated. The
    // stored length counts that zero byte, so a seven-letter name is written with length 8.
    std::size_t length = strnlen(record.name, kRecordNameSize - 1);
    putWord(out, kNameParameter);
    putWord(out, kTextEntry);
    putWord(out, std::uint32_t(length + 1));
    out.insert(out.end(), record.name, record.name + length);
    out.push_back(0);
    return out;
}

}  // namespace qoreverb
