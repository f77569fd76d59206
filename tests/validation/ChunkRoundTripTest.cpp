// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's save and restore as a property over many random states: the chunk an instance
// hands out, loaded into a fresh instance, comes back byte for byte, and once the program is
// chosen the fresh instance sounds the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effect/ChunkBytes.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

std::string randomName(Random& random, std::size_t longest)
{
    std::string name(static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(longest))), ' ');
    for (char& c : name)
        c = static_cast<char>(random.between(1, 255));
    return name;
}

// A bank whose records and names the host never could have set through parameters: any value,
// record names up to their field.
Bytes randomBank(Random& random)
{
    std::vector<BankProgram> programs;
    for (int p = 0; p < 16; ++p) {
        const std::string hostName = randomName(random, 63);
        std::vector<std::int32_t> values(18);
        for (std::int32_t& v : values)
            v = static_cast<std::int32_t>(random.between(-300, 300));
        programs.push_back({hostName, programData(values, randomName(random, 71))});
    }
    return bankChunk(programs, 16);
}

// Drives a fresh instance to a random state without audio (the engine's call count enters the
// sound, so the instances compared must have seen the same audio calls). Every program gets its
// mix written, which a load forces as well; program 0 keeps the name a fresh instance gives it,
// since a load keeps the loading instance's name for its current program.
std::int32_t randomState(PluginInstance& plugin, Random& random)
{
    if (random.between(0, 1) == 1)
        plugin.setChunk(randomBank(random), false);
    for (int p = 0; p < 16; ++p) {
        plugin.setProgram(p);
        plugin.setParameter(0, 0.5f);
        for (int i = random.between(0, 12); i > 0; --i) {
            const float value = random.between(0, 5) == 0 ? static_cast<float>(random.uniform(-3, 3))
                                                          : static_cast<float>(random.uniform(0, 1));
            plugin.setParameter(static_cast<std::int32_t>(random.between(1, 20)), value);
        }
        if (p > 0 && random.between(0, 2) == 0)
            plugin.setProgramName(randomName(random, 100));
    }
    plugin.setProgram(0);
    plugin.setProgramName("Default");
    const auto current = static_cast<std::int32_t>(random.between(0, 15));
    plugin.setProgram(current);
    return current;
}

// An instance driven to a random state, and a fresh one made after it and restored from its
// chunk (a bank's or a preset's).
struct RoundTrip {
    RoundTrip(const PluginLibrary& library, Random& random, bool preset)
        : saved(library), current(randomState(saved, random)), chunk(saved.chunk(preset)), restored(library)
    {
        restored.setChunk(chunk, preset);
    }
    // The two instances' sound over `input`, from the start of their audio.
    std::pair<Stereo, Stereo> sounds(const std::vector<float>& input)
    {
        saved.startAudio();
        restored.startAudio();
        return {render(saved, input), render(restored, input)};
    }
    PluginInstance saved;
    const std::int32_t current;
    const Bytes chunk;
    PluginInstance restored;
};

class ChunkRoundTrip : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
    const std::vector<float> input = noiseSignal(4096, 44);
};

TEST_F(ChunkRoundTrip, BankBytesAndSoundAfterRestoringIntoAFreshInstance)
{
    Random random(40);
    for (int trial = 0; trial < 25; ++trial) {
        RoundTrip trip(library, random, false);
        ASSERT_EQ(trip.restored.chunk(false), trip.chunk) << trial;
        for (int p : {trip.current, static_cast<int>(random.between(0, 15))}) {
            trip.saved.setProgram(p);
            trip.restored.setProgram(p);
            ASSERT_EQ(trip.saved.programName(), trip.restored.programName()) << trial << " " << p;
            for (int i = 0; i < 21; ++i) {
                ASSERT_EQ(trip.saved.getParameter(i), trip.restored.getParameter(i)) << trial << " " << i;
            }
        }
        const auto [saved, restored] = trip.sounds(input);
        ASSERT_EQ(saved, restored) << trial;
    }
}

TEST_F(ChunkRoundTrip, PresetBytesAndSoundAfterRestoringIntoAFreshInstance)
{
    Random random(41);
    for (int trial = 0; trial < 25; ++trial) {
        RoundTrip trip(library, random, true);
        ASSERT_EQ(trip.restored.chunk(true), trip.chunk) << trial;
        trip.saved.setProgram(trip.current);
        trip.restored.setProgram(0);
        const auto [saved, restored] = trip.sounds(input);
        ASSERT_EQ(saved, restored) << trial;
    }
}

// Without the conditions above a first load changes the bytes (the mix is forced, the current
// name kept); from then on a save and restore is exact.
TEST_F(ChunkRoundTrip, AfterOneLoadEveryStateIsAFixedPoint)
{
    Random random(42);
    for (int trial = 0; trial < 10; ++trial) {
        PluginInstance first(library);
        first.setChunk(randomBank(random), false);
        for (int i = random.between(0, 20); i > 0; --i) {
            first.setProgram(random.between(0, 15));
            first.setParameter(static_cast<std::int32_t>(random.between(1, 18)),
                               static_cast<float>(random.uniform(-1, 2)));
        }
        for (bool preset : {false, true}) {
            PluginInstance second(library);
            second.setChunk(first.chunk(preset), preset);
            const Bytes once = second.chunk(preset);
            PluginInstance third(library);
            third.setChunk(once, preset);
            EXPECT_EQ(third.chunk(preset), once) << trial << " " << preset;
        }
    }
}

} // namespace
