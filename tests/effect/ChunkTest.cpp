// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The preset and bank chunks through effGetChunk and effSetChunk: their bytes, round trips into
// a fresh instance, and chunks a host or a damaged project could hand back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effect/ChunkBytes.h"
#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// The seed is fixed, so each call with the same length returns the same samples and two renders
// can be compared for exact equality.
std::vector<float> noise(int frames)
{
    std::vector<float> samples(frames);
    std::uint32_t state = 12345;
    for (float& s : samples) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The same overflow
        // in a signed type would be undefined.
        state = state * 1664525u + 1013904223u;
        // Read as signed, the state lies between -2^31 and 2^31 - 1. The division brings that to
        // about -1..1 and the last factor to -0.5..0.5, so a state of 0x40000000 becomes 0.25.
        s = static_cast<float>(static_cast<std::int32_t>(state)) / 2147483648.0f * 0.5f;
    }
    return samples;
}

// The stereo output of the accumulating routine for a fixed noise input, from a cleared start.
std::vector<float> render(PluginInstance& plugin)
{
    std::vector<float> input = noise(6000);
    // The routine adds to what the buffers already hold, so they have to start at zero, which this
    // constructor gives.
    std::vector<float> left(input.size()), right(input.size());
    plugin.startAudio();
    plugin.process(input, left, right);
    // Left and right are joined into one vector of 12000 samples, so a single comparison covers
    // both channels.
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

class Chunks : public ::testing::Test {
protected:
    // A bank unlike the fresh one: every program written, mix already at 100 as a load leaves
    // it, program 0 keeping the name a fresh instance has.
    void makeDistinctBank(PluginInstance& source)
    {
        // Counting down leaves program 0 current at the end, which is also the current program of
        // a fresh instance.
        for (int k = 15; k >= 0; --k) {
            source.setProgram(k);
            source.setParameter(0, 1.0f);
            // Runs from 0.05 for program 0 to 0.125 for program 15, a different value in each, so
            // a block loaded into the wrong program would show.
            source.setParameter(3, static_cast<float>(k + 10) / 200.0f);
            source.setParameter(13, static_cast<float>(k % 9) / 100.0f);
            source.setParameter(17, static_cast<float>(k) / 16.0f);
            // A bank load leaves the current program's host-facing name alone. If program 0 were
            // renamed here, a fresh instance that loads the bank would write back "Default" and
            // the byte comparison would fail.
            if (k != 0)
                source.setProgramName("Bank " + std::to_string(k));
        }
    }

    // The order of these members matters: the plug-in instance is built from the library, so it
    // must come after it and be destroyed before it, and the settings outlast both.
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

// The size adds up as 4 header bytes, 18 value entries of 16 bytes and a name entry of 20: 4 + 288
// + 20 = 312. An entry is an id, a type and a payload length, 4 bytes each, and then the payload.
TEST_F(Chunks, PresetOfTheDefaultProgram)
{
    Bytes preset = plugin.chunk(true);
    ASSERT_EQ(preset.size(), 312u);
    EXPECT_EQ(u32At(preset, 0), 0u);
    for (int field = 0; field < 18; ++field) {
        std::size_t at = 4 + 16 * field;
        // The ids skip 4, which has no storage: fields 0 to 3 have ids 0 to 3, and fields 4 to 17
        // have ids 5 to 18.
        EXPECT_EQ(u32At(preset, at), static_cast<std::uint32_t>(field <= 3 ? field : field + 1));
        EXPECT_EQ(u32At(preset, at + 4), 2u);
        EXPECT_EQ(u32At(preset, at + 8), 4u);
    }
    EXPECT_EQ(readPreset(preset).values, kDefaultValues);
    EXPECT_EQ(u32At(preset, 292), 20u);
    EXPECT_EQ(u32At(preset, 296), 4u);
    EXPECT_EQ(u32At(preset, 300), 8u);
    // The explicit length of 8 takes the terminating NUL into the string, because the stored name
    // includes it.
    EXPECT_EQ(std::string(preset.begin() + 304, preset.end()), std::string("Default", 8));
}

// Each program block takes 4 + 8 + 4 + 308 = 324 bytes here, and 16 + 16 * 324 = 5200. The 308
// bytes of data are a preset without its 4-byte header.
TEST_F(Chunks, BankOfAFreshEffect)
{
    Bytes bank = plugin.chunk(false);
    ASSERT_EQ(bank.size(), 5200u);
    // A zero word, the four magic bytes, the version text with its NUL, and the program count as a
    // little-endian 16.
    const Bytes header = {0, 0, 0, 0, 'v', 'e', 'R', 'Z', '5', '.', '1', 0, 16, 0, 0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bank.begin()));
    std::size_t at = 16;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(u32At(bank, at), 8u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bank[at + 4])), "Default");
        EXPECT_EQ(u32At(bank, at + 12), 308u);
        Bytes data(bank.begin() + at + 16, bank.begin() + at + 16 + 308);
        EXPECT_EQ(data, programData(kDefaultValues, "Default"));
        at += 16 + 308;
    }
}

TEST_F(Chunks, BankRoundTripGivesTheSameBytesAndSound)
{
    makeDistinctBank(plugin);
    Bytes bank = plugin.chunk(false);
    PluginInstance restored(library);
    restored.setChunk(bank, false);
    EXPECT_EQ(restored.chunk(false), bank);
    // Loading alone does not change the sound, so program 5 has to be chosen in the restored
    // instance before rendering. The source makes the same choice to end in the same state.
    plugin.setProgram(5);
    restored.setProgram(5);
    EXPECT_EQ(restored.programName(), "Bank 5");
    EXPECT_EQ(render(restored), render(plugin));
}

TEST_F(Chunks, PresetRoundTripGivesTheSameBytesAndSound)
{
    makeDistinctBank(plugin);
    plugin.setProgram(9);
    Bytes preset = plugin.chunk(true);
    PluginInstance restored(library);
    restored.setChunk(preset, true);
    EXPECT_EQ(restored.chunk(true), preset);
    // Loading runs no voicing; choosing the program does.
    restored.setProgram(0);
    EXPECT_EQ(render(restored), render(plugin));
    PluginInstance fresh(library);
    // Guards against an empty success: if the preset had no audible effect, the two renders above
    // would match anyway.
    EXPECT_NE(render(restored), render(fresh));
}

// Program blocks (name length, name, data length, data) of a well-formed bank chunk.
std::vector<Bytes> bankBlocks(const Bytes& bank)
{
    // Expects a bank of 16 programs whose lengths are right, since the walk trusts them. In a
    // fresh bank the first block starts at 16, its name ends at 28, and its data ends at 28 + 4 +
    // 308 = 340, where the next block starts.
    std::vector<Bytes> blocks;
    std::size_t at = 16;
    for (int i = 0; i < 16; ++i) {
        std::size_t end = at + 4 + u32At(bank, at);
        end += 4 + u32At(bank, end);
        blocks.emplace_back(bank.begin() + at, bank.begin() + end);
        at = end;
    }
    return blocks;
}

// The name starts after its 4-byte length and is read up to its NUL, so this suits only banks
// whose names are stored terminated.
std::string bankName(const Bytes& bank, int program)
{
    Bytes block = bankBlocks(bank)[program];
    return reinterpret_cast<const char*>(&block[4]);
}

// The length must not exceed the size of the bytes, or the end iterator would lie outside them.
Bytes truncated(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

TEST_F(Chunks, BankTruncatedAtEveryLength)
{
    PluginInstance source(library);
    makeDistinctBank(source);
    const Bytes loaded = source.chunk(false);
    plugin.setChunk(plugin.chunk(false), false); // a load sets every mix to 100
    const Bytes original = plugin.chunk(false);

    // Every cut is refused whole: the bank stays as it was, byte for byte.
    for (std::size_t length = 0; length < loaded.size(); ++length) {
        plugin.setChunk(truncated(loaded, length), false);
        ASSERT_EQ(plugin.chunk(false), original) << length;
    }
}

TEST_F(Chunks, PresetTruncatedAtEveryLength)
{
    std::vector<std::int32_t> values;
    for (int field = 0; field < 18; ++field)
        values.push_back(40 + field);
    const Bytes loaded = presetChunk(programData(values, "Other"));
    const Bytes original = presetChunk(programData(kDefaultValues, "Default"));
    for (std::size_t length = 0; length <= loaded.size(); ++length) {
        plugin.setChunk(original, true);
        plugin.setChunk(truncated(loaded, length), true);
        StoredProgram program = readPreset(plugin.chunk(true));
        // A cut between entries is a shorter chunk, read in full; a cut inside an entry changes
        // nothing at all.
        std::size_t data = length > 4 ? length - 4 : 0;
        bool whole = (data % 16 == 0 && data <= 18 * 16) || length == loaded.size();
        for (int field = 1; field < 18; ++field) {
            bool entryLoaded = whole && data >= 16u * (field + 1);
            EXPECT_EQ(program.values[field], entryLoaded ? values[field] : kDefaultValues[field])
                << length << " " << field;
        }
        EXPECT_EQ(program.values[0], 100) << length; // held by the load before, or by this one
        EXPECT_EQ(program.name, length == loaded.size() ? "Other" : "Default") << length;
    }
}

TEST_F(Chunks, HeaderOnlyPresetForcesTheMixAlone)
{
    unsigned char header[4] = {};
    // The call goes straight to the dispatcher because a byte vector could not carry a negative
    // size. No size here exceeds the 4 bytes that the pointer really has behind it.
    for (std::intptr_t size : {0, 3, 4, -8}) {
        plugin.dispatch(effSetChunk, 1, size, header);
        StoredProgram program = readPreset(plugin.chunk(true));
        std::vector<std::int32_t> expected = kDefaultValues;
        expected[0] = 100;
        EXPECT_EQ(program.values, expected);
        EXPECT_EQ(program.name, "Default");
    }
}

TEST_F(Chunks, ALoadedMixIsAlwaysOneHundred)
{
    plugin.setChunk(presetChunk(programData(kDefaultValues, "Default")), true);
    EXPECT_EQ(readPreset(plugin.chunk(true)).values[0], 100);
    EXPECT_FLOAT_EQ(plugin.getParameter(0), 1.0f);
}

TEST_F(Chunks, BankWithAWrongMagicIsRefused)
{
    PluginInstance source(library);
    makeDistinctBank(source);
    const Bytes loaded = source.chunk(false);
    const Bytes before = plugin.chunk(false);
    for (std::size_t at = 4; at < 8; ++at) {
        Bytes damaged = loaded;
        // Flips the case of one letter, 'v' to 'V' for instance, so each round has a magic that is
        // wrong in just one byte.
        damaged[at] ^= 0x20;
        plugin.setChunk(damaged, false);
        EXPECT_EQ(plugin.chunk(false), before) << at;
    }
    // The first word and the version bytes are not examined.
    Bytes otherVersion = loaded;
    otherVersion[0] = 7;
    otherVersion[8] = '9';
    plugin.setChunk(otherVersion, false);
    // The chunk written back has the usual header again, so the changed bytes were not kept from
    // the load.
    EXPECT_EQ(plugin.chunk(false), loaded);
}

TEST_F(Chunks, ProgramCountIsBoundedToTheBank)
{
    std::vector<BankProgram> programs;
    for (int i = 0; i < 16; ++i) {
        std::vector<std::int32_t> values = kDefaultValues;
        // Values 100 to 115 tell the loaded programs apart from each other and from the default of
        // 25.
        values[3] = 100 + i;
        programs.push_back({"Loaded " + std::to_string(i), programData(values, "Loaded")});
    }
    struct Case {
        // `count` is written into the chunk header, while the chunk itself holds 16 programs in
        // every case; `loads` is how many of them should arrive.
        std::int32_t count;
        int loads;
    };
    const Case cases[] = {{20, 16}, {INT32_MAX, 16}, {16, 16}, {3, 3}, {0, 0}, {-1, 0}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        PluginInstance target(library);
        target.setChunk(bankChunk(programs, c.count), false);
        // Taken before the loop below starts choosing programs, so the names are those the load
        // itself left.
        Bytes bank = target.chunk(false);
        for (int i = 0; i < 16; ++i) {
            target.setProgram(i);
            EXPECT_EQ(readPreset(target.chunk(true)).values[3], i < c.loads ? 100 + i : 25) << c.count << " " << i;
            // The current program keeps its host-facing name.
            std::string expected = i < c.loads && i != 0 ? "Loaded " + std::to_string(i) : "Default";
            EXPECT_EQ(bankName(bank, i), expected) << c.count << " " << i;
        }
    }
}

TEST_F(Chunks, HugeLengthsTakeTheFailurePath)
{
    Bytes good = programData(kDefaultValues, "Good");
    std::vector<Bytes> chunks;
    for (std::uint32_t huge : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 5000u}) {
        Bytes entryTooLong = good;
        setU32(entryTooLong, 16 * 5 + 8, huge);
        chunks.push_back(bankChunk({{"A", good}, {"B", entryTooLong}}, 2));
        Bytes nameTooLong = bankChunk({{"A", good}, {"B", good}}, 2);
        setU32(nameTooLong, 16 + 4 + 2 + 4 + good.size(), huge);
        chunks.push_back(nameTooLong);
        Bytes dataTooLong = bankChunk({{"A", good}, {"B", good}}, 2);
        setU32(dataTooLong, 16 + 4 + 2 + 4 + good.size() + 4 + 2, huge);
        chunks.push_back(dataTooLong);
    }
    for (const Bytes& chunk : chunks) {
        PluginInstance target(library);
        target.setChunk(chunk, false);
        Bytes bank = target.chunk(false);
        // Nothing of a chunk that breaks off comes in.
        EXPECT_EQ(bankName(bank, 0), "Default");
        EXPECT_EQ(bankName(bank, 1), "Default");
        EXPECT_EQ(bankName(bank, 2), "Default");
        EXPECT_EQ(target.programName(), "Default");
    }
    Bytes presetTooLong = presetChunk(good);
    setU32(presetTooLong, 4 + 8, 0xFFFFFFF0u);
    plugin.setChunk(presetTooLong, true);
    EXPECT_EQ(readPreset(plugin.chunk(true)).values, kDefaultValues);
}

TEST_F(Chunks, EntriesAreCutToTheirFieldsAndUnknownOnesSkipped)
{
    Bytes data;
    putEntry(data, 4, 2, valuePayload(77));         // no storage: skipped
    putEntry(data, 19, 2, valuePayload(77));        // no storage: skipped
    putEntry(data, 99, 2, valuePayload(77));        // unknown: skipped
    putEntry(data, 3, 4, valuePayload(60));         // the type is not looked at
    putEntry(data, 5, 2, {1, 0, 0, 0, 9, 9, 9, 9}); // longer than a value: cut to 4 bytes
    putEntry(data, 6, 2, {3});                      // shorter: only its own byte is replaced
    putEntry(data, 7, 2, {});
    putEntry(data, 20, 4, textPayload(std::string(150, 'x')));
    plugin.setParameter(7, 0.02f); // trebleDecayTrim := 2, stays through the empty entry
    plugin.setChunk(presetChunk(data), true);
    StoredProgram program = readPreset(plugin.chunk(true));
    std::vector<std::int32_t> expected = kDefaultValues;
    // No entry for the mix was given, yet a successful load sets it. The indices below are one
    // less than the entry ids because id 4 has no field.
    expected[0] = 100;
    expected[3] = 60;
    expected[4] = 1;
    expected[5] = 3;
    expected[6] = 2;
    EXPECT_EQ(program.values, expected);
    EXPECT_EQ(program.name, std::string(71, 'x'));

    Bytes unterminated;
    // The name held 71 characters before this load, so the result also shows that none of them
    // remain behind the three new ones.
    putEntry(unterminated, 20, 4, {'a', 'b', 'c'});
    plugin.setChunk(presetChunk(unterminated), true);
    EXPECT_EQ(readPreset(plugin.chunk(true)).name, "abc");
}

TEST_F(Chunks, BankNamesAreCutToTheirBuffers)
{
    Bytes good = programData(kDefaultValues, "Good");
    // The long name goes to program 1, because after a successful load program 0 shows the
    // host-facing name instead of the stored one.
    Bytes chunk = bankChunk({{"zero", good}, {std::string(300, 'y'), good}}, 2);
    plugin.setChunk(chunk, false);
    EXPECT_EQ(bankName(plugin.chunk(false), 1), std::string(255, 'y'));
    // A name without its NUL ends at its stated length.
    Bytes unterminated = bankChunk({{"zero", good}, {"abcd", good}}, 2);
    setU32(unterminated, 16 + 4 + 5 + 4 + good.size(), 2);
    // Removes "cd" and the NUL, so that the data length follows directly after "ab" and the rest
    // of the chunk stays well formed.
    unterminated.erase(unterminated.begin() + 16 + 4 + 5 + 4 + good.size() + 4 + 2,
                       unterminated.begin() + 16 + 4 + 5 + 4 + good.size() + 4 + 5);
    plugin.setChunk(unterminated, false);
    EXPECT_EQ(bankName(plugin.chunk(false), 1), "ab");
}

TEST_F(Chunks, AFailedLoadDoesNotResyncTheCurrentName)
{
    Bytes good = programData(kDefaultValues, "Good");
    Bytes damaged = bankChunk({{"Renamed", good}}, 2); // says 2 programs, holds 1
    plugin.setProgramName("Mine");
    plugin.setChunk(damaged, false);
    EXPECT_EQ(bankName(plugin.chunk(false), 0), "Mine");
    EXPECT_EQ(plugin.programName(), "Mine");
    plugin.setChunk(bankChunk({{"Renamed", good}}, 1), false);
    EXPECT_EQ(bankName(plugin.chunk(false), 0), "Mine");
}

// What a host reads back is what plays: a loaded chunk, preset or bank, sounds at once as a
// fresh instance given the same program and a program change.
TEST_F(Chunks, ALoadedChunkIsWhatPlays)
{
    std::vector<std::int32_t> values = kDefaultValues;
    values[3] = 150;
    values[12] = 6;
    const Bytes hall = presetChunk(programData(values, "Hall"));
    PluginInstance fresh(library);
    fresh.setChunk(hall, true);
    fresh.setProgram(0);
    const std::vector<float> expected = render(fresh);
    plugin.setChunk(hall, true);
    EXPECT_EQ(render(plugin), expected);

    PluginInstance bank(library);
    bank.setChunk(bankChunk({{"Hall", programData(values, "Hall")}}, 1), false);
    EXPECT_EQ(render(bank), expected);
}

TEST_F(Chunks, EachInstanceOwnsTheBlockItHandsOut)
{
    void* data = nullptr;
    // Index 0 asks for the bank and 1 for the preset. The pointer returned belongs to the effect,
    // so the test copies the bytes for later comparison and does not free them.
    std::intptr_t size = plugin.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, 5200);
    Bytes copy(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    {
        PluginInstance other(library);
        void* otherData = nullptr;
        other.dispatch(effGetChunk, 1, 0, &otherData);
        EXPECT_NE(otherData, data);
    }
    // The other instance is gone; this one's block is still valid and unchanged.
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), static_cast<unsigned char*>(data)));
}

} // namespace
