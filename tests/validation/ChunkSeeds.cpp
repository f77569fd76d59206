// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the chunk fuzzer's seed corpus into the folder given as the only argument: the chunks
// a fresh and a worked instance hand out, and the edge cases of the format. Each file is the
// fuzzer's input: one byte (bit 0: preset, bits 1..4: the current program), then the chunk.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect/ChunkBytes.h"
#include "host/ReverbEffect.h"

using namespace qo;

namespace {

// Stands in for the host: it answers the version query with 2400 and every other opcode with 0,
// which is all that both instances get from it.
std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Copies the block that getChunk points at into a Bytes of its own, so the result no longer
// depends on memory belonging to the effect. The size is used directly as an offset and must not
// be negative.
Bytes chunkOf(ReverbEffect& effect, bool preset)
{
    void* data = nullptr;
    const std::int32_t size = effect.getChunk(&data, preset);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

// Four fields in order: a zero word, the magic, the text 5.1 with its terminator, and the program
// count. Exactly four characters of `magic` are taken, without its terminator, and a count of -1
// is stored as 0xFFFFFFFF.
Bytes bankHeader(std::int32_t count, const char* magic = "veRZ")
{
    Bytes b;
    putU32(b, 0);
    b.insert(b.end(), magic, magic + 4);
    b.insert(b.end(), {'5', '.', '1', 0});
    putU32(b, static_cast<std::uint32_t>(count));
    return b;
}

// The stored name length is one more than the number of characters, so "Three" is written with
// length 6. The data length has no such extra.
void putProgram(Bytes& bank, const std::string& name, const Bytes& data)
{
    putU32(bank, static_cast<std::uint32_t>(name.size() + 1));
    putText(bank, name);
    putU32(bank, static_cast<std::uint32_t>(data.size()));
    bank.insert(bank.end(), data.begin(), data.end());
}

// A preset is a zero word followed by the program data; with empty data just that word remains,
// which makes the header-only seed.
Bytes presetOf(const Bytes& data)
{
    Bytes b;
    putU32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

bool write(const std::string& folder, const std::string& name, bool preset, int current, const Bytes& chunk)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    // The fuzzer unpacks this byte, so `current` must stay within 0..15. Preset with program 5
    // gives 1 | 10 = 11, and a bank with program 9 gives 18.
    const unsigned char head = static_cast<unsigned char>((preset ? 1 : 0) | (current << 1));
    bool ok = std::fwrite(&head, 1, 1, file) == 1 && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    // fclose comes first so that the file is closed even after a failed write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The instances read the settings file: never the user's.
    setenv("QOREVERB_SETTINGS", "/nonexistent/qoreverb-fuzz/settings", 1);
    ReverbEffect* fresh = ReverbEffect::create(host);
    ReverbEffect* worked = ReverbEffect::create(host);
    if (fresh == nullptr || worked == nullptr)
        return 1;
    for (int p = 0; p < 16; ++p) {
        worked->setProgram(p);
        // Name lengths grow by 7 from empty at program 0 to 105 characters at program 15.
        worked->setProgramName(std::string(static_cast<std::size_t>(p * 7), 'a' + p).c_str());
        // Values run from 0.0 to 1.0 in steps of 0.1: program 1, parameter 0 gives 21 % 11 = 10,
        // so 1.0.
        for (int i = 0; i < 21; ++i)
            worked->setParameter(i, static_cast<float>((p * 21 + i) % 11) * 0.1f);
    }
    const std::vector<std::int32_t> defaults = {25, 0, 0, 25, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0};
    const Bytes longName = textPayload(std::string(300, 'n'));
    Bytes unterminated(80, 'u');
    // Valid program data comes first and the odd entries are appended, so a reader gets through
    // the ordinary ones before it meets them.
    Bytes oversized = programData(defaults, "Default");
    putEntry(oversized, 3, 2, Bytes(64, 0x7F));
    putEntry(oversized, 20, 4, longName);
    putEntry(oversized, 20, 4, unterminated);
    putEntry(oversized, 4, 2, valuePayload(9));
    putEntry(oversized, 0xFFFFFFFFu, 2, valuePayload(9));
    Bytes huge = programData(defaults, "Huge");
    // Overwrites one word in place: it now claims 0x7FFFFFF0 while the data keeps its real, small
    // size.
    setU32(huge, 8, 0x7FFFFFF0u);
    Bytes extremes;
    for (int field = 0; field < 18; ++field) {
        // Steps over id 4: fields 0..3 keep their number and 4..17 become 5..18. Even fields get
        // the largest 32-bit integer, odd ones the smallest.
        putEntry(extremes, static_cast<std::uint32_t>(field <= 3 ? field : field + 1), 2,
                 valuePayload(field % 2 == 0 ? 0x7FFFFFFF : static_cast<std::int32_t>(0x80000000u)));
    }

    Bytes count20 = bankHeader(20), count3 = bankHeader(3), negative = bankHeader(-1);
    Bytes wrongMagic = bankHeader(16, "veRz"), hugeName = bankHeader(2), hugeData = bankHeader(2);
    for (int p = 0; p < 20; ++p)
        putProgram(count20, "P" + std::to_string(p), programData(defaults, "Twenty"));
    for (int p = 0; p < 3; ++p)
        putProgram(count3, "Three", programData(defaults, "Three"));
    putProgram(wrongMagic, "Wrong", programData(defaults, "Wrong"));
    putU32(hugeName, 0xFFFFFFFFu);
    putText(hugeName, "Huge name");
    // This name is well formed, 3 characters plus 1, so that a reader gets past it to the data
    // length that far exceeds what follows.
    putU32(hugeData, 4);
    putText(hugeData, "Big");
    putU32(hugeData, 0x7FFFFFFFu);
    hugeData.insert(hugeData.end(), oversized.begin(), oversized.end());

    const Bytes freshBank = chunkOf(*fresh, false);
    // The chain stops at the first file that fails, leaving the later seeds unwritten and the exit
    // code 1.
    bool ok = write(folder, "fresh-preset", true, 0, chunkOf(*fresh, true)) &&
        write(folder, "fresh-bank", false, 0, freshBank) &&
        write(folder, "worked-preset", true, 5, chunkOf(*worked, true)) &&
        write(folder, "worked-bank", false, 9, chunkOf(*worked, false)) &&
        write(folder, "truncated-bank", false, 0, Bytes(freshBank.begin(), freshBank.begin() + 1000)) &&
        write(folder, "header-only-preset", true, 0, presetOf({})) &&
        write(folder, "oversized-entries-preset", true, 2, presetOf(oversized)) &&
        write(folder, "huge-length-preset", true, 0, presetOf(huge)) &&
        write(folder, "extreme-values-preset", true, 0, presetOf(extremes)) &&
        write(folder, "count-20-bank", false, 0, count20) && write(folder, "count-3-bank", false, 4, count3) &&
        write(folder, "negative-count-bank", false, 0, negative) &&
        write(folder, "wrong-magic-bank", false, 0, wrongMagic) &&
        write(folder, "huge-name-bank", false, 0, hugeName) && write(folder, "huge-data-bank", false, 1, hugeData) &&
        write(folder, "empty", false, 0, {});
    delete fresh;
    delete worked;
    return ok ? 0 : 1;
}
