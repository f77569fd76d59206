// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The live player without a server, against the plug-in of this build: cycles before the main
// thread has followed a new rate or a larger buffer play silence, and after it the plug-in sounds
// as one started at the new figures does.

#include "LivePlayer.h"
#include "ProgramChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace qoreverb {
namespace {

constexpr int kBlock = 256;

// Noise from a fixed seed, an impulse first.
std::vector<float> noise(std::size_t frames, unsigned seed)
{
    std::vector<float> s(frames);
    for (float& v : s) {
        seed = seed * 1103515245u + 12345u;
        v = 0.5f * float(double(seed >> 8) / double(1u << 23) - 1.0);
    }
    s[0] = 1.0f;
    return s;
}

struct Stereo2 {
    std::vector<float> left, right;
};

Stereo2 playCycles(LivePlayer& player, const std::vector<float>& input, int frames)
{
    Stereo2 out{std::vector<float>(input.size()), std::vector<float>(input.size())};
    for (std::size_t at = 0; at < input.size(); at += std::size_t(frames))
        player.runCycle(input.data() + at, out.left.data() + at, out.right.data() + at, frames);
    return out;
}

// A host that starts the plug-in at these figures and runs the same blocks through the same
// routine.
Stereo2 reference(int rate, int block, const std::vector<float>& input)
{
    PluginHost plugin(QOREVERB_PLUGIN);
    chooseProgram(plugin, {});
    LivePlayer player(plugin);
    player.announceRate(rate);
    player.announceBlock(block);
    player.start();
    player.play();
    return playCycles(player, input, block);
}

TEST(LivePlayer, SilentUntilTheMainThreadFollowsThenAsStartedAtTheNewFigures)
{
    PluginHost plugin(QOREVERB_PLUGIN);
    chooseProgram(plugin, {});
    LivePlayer player(plugin);
    player.announceRate(48000);
    player.announceBlock(kBlock);
    player.start();
    const std::vector<float> input = noise(std::size_t(kBlock), 3);
    EXPECT_EQ(playCycles(player, input, kBlock).left, std::vector<float>(input.size(), 0.0f)) << "heard before play()";
    player.play();
    const std::vector<float> first = noise(std::size_t(40 * kBlock), 5);
    playCycles(player, first, kBlock);

    struct Change {
        int rate, block;
    };
    for (Change c : {Change{96000, kBlock}, Change{96000, 2 * kBlock}}) {
        player.announceRate(c.rate);
        player.announceBlock(c.block);
        const Stereo2 waiting = playCycles(player, noise(std::size_t(c.block), 7), c.block);
        EXPECT_EQ(waiting.left, std::vector<float>(std::size_t(c.block), 0.0f)) << c.rate << " " << c.block;
        EXPECT_EQ(waiting.right, waiting.left);
        player.follow();
        EXPECT_EQ(player.sampleRate(), c.rate);
        EXPECT_EQ(player.blockSize(), c.block);
        // The input is never silent, so the tiny offset against denormals, whose phase a restart
        // keeps, is lost in rounding: the two agree bit for bit.
        const std::vector<float> after = noise(std::size_t(16 * c.block), 11);
        const Stereo2 heard = playCycles(player, after, c.block), expected = reference(c.rate, c.block, after);
        EXPECT_EQ(heard.left, expected.left) << c.rate << " " << c.block;
        EXPECT_EQ(heard.right, expected.right) << c.rate << " " << c.block;
        EXPECT_NE(heard.left, reference(48000, c.block, after).left) << "the rate made no difference";
    }
}

} // namespace
} // namespace qoreverb
