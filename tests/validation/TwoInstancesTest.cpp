// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Two instances in one process, as in any project with two reverbs: neither's sound, programs,
// chunks or settings reach the other, except the old preset switch they share on purpose.
#include <gtest/gtest.h>

#include "effect/ChunkBytes.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

class TwoInstances : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
};

// Interleaved blocks of two instances with different programs and rates sound as each alone.
TEST_F(TwoInstances, InterleavedAudioIsEachInstanceAlone)
{
    const std::vector<float> a = noiseSignal(20000, 50), b = noiseSignal(20000, 51);
    auto prepare = [](PluginInstance& p, int program, float rate) {
        p.startAudio(rate);
        p.setProgram(program);
        p.setParameter(3, 0.2f + 0.1f * static_cast<float>(program));
    };
    PluginInstance first(library), second(library), firstAlone(library), secondAlone(library);
    prepare(first, 1, 44100.0f);
    prepare(firstAlone, 1, 44100.0f);
    prepare(second, 2, 96000.0f);
    prepare(secondAlone, 2, 96000.0f);

    Stereo mixedFirst, mixedSecond;
    for (std::size_t at = 0; at < a.size(); at += 500) {
        const std::vector<float> blockA(a.begin() + at, a.begin() + at + 500);
        const std::vector<float> blockB(b.begin() + at, b.begin() + at + 500);
        if (at == 10000)
            second.setParameter(5, 0.9f);
        mixedFirst.append(render(first, blockA));
        mixedSecond.append(render(second, blockB, Routine::replacing));
    }
    Stereo aloneFirst, aloneSecond;
    for (std::size_t at = 0; at < a.size(); at += 500) {
        aloneFirst.append(render(firstAlone, std::vector<float>(a.begin() + at, a.begin() + at + 500)));
    }
    for (std::size_t at = 0; at < b.size(); at += 500) {
        if (at == 10000)
            secondAlone.setParameter(5, 0.9f);
        aloneSecond.append(
            render(secondAlone, std::vector<float>(b.begin() + at, b.begin() + at + 500), Routine::replacing));
    }
    EXPECT_EQ(mixedFirst, aloneFirst);
    EXPECT_EQ(mixedSecond, aloneSecond);
}

TEST_F(TwoInstances, ProgramsParametersAndLoadsStayWithTheirInstance)
{
    PluginInstance first(library), second(library);
    const Bytes untouched = second.chunk(false);
    first.setProgram(4);
    first.setProgramName("Only mine");
    for (int i = 0; i < 21; ++i)
        first.setParameter(i, 0.33f);
    Bytes bank = first.chunk(false);
    PluginInstance third(library);
    third.setChunk(bank, false);
    first.setChunk(Bytes(bank.begin(), bank.begin() + 700), false);
    EXPECT_EQ(second.chunk(false), untouched);
    EXPECT_EQ(second.dispatch(effGetProgram), 0);
    EXPECT_EQ(second.programName(), "Default");
}

// Each block stays valid until its own instance's next chunk request or its close, whatever
// the other instance does meanwhile.
TEST_F(TwoInstances, ChunkBlocksBelongToTheirInstance)
{
    auto first = std::make_unique<PluginInstance>(library);
    PluginInstance second(library);
    first->setProgramName("First");
    void* firstBlock = nullptr;
    void* secondBlock = nullptr;
    const auto firstSize = first->dispatch(effGetChunk, 0, 0, &firstBlock);
    const Bytes firstCopy(static_cast<unsigned char*>(firstBlock), static_cast<unsigned char*>(firstBlock) + firstSize);
    const auto secondSize = second.dispatch(effGetChunk, 1, 0, &secondBlock);
    const Bytes secondCopy(static_cast<unsigned char*>(secondBlock),
                           static_cast<unsigned char*>(secondBlock) + secondSize);
    second.dispatch(effGetChunk, 1, 0, &secondBlock);
    second.setChunk(firstCopy, false);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(firstBlock), static_cast<unsigned char*>(firstBlock) + firstSize),
              firstCopy);
    first.reset();
    // The first instance's close leaves the second's block alone.
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(secondBlock), static_cast<unsigned char*>(secondBlock) + secondSize),
              secondCopy);
}

// Values read at each construction follow the file as it is then; the old preset switch is the
// process's, read once when the library loads.
TEST_F(TwoInstances, SettingsReadAtConstructionBelongToEachInstance)
{
    PluginInstance plain(library);
    settings.write("AnnounceReplacing=1\nOldPreset=1\n");
    PluginInstance announcing(library);
    EXPECT_EQ(plain.flags(), 39);
    EXPECT_EQ(announcing.flags(), 39 | effFlagsCanReplacing);
    settings.write("");
    PluginInstance later(library);
    EXPECT_EQ(later.flags(), 39);
    EXPECT_EQ(announcing.flags(), 39 | effFlagsCanReplacing);
}

} // namespace
