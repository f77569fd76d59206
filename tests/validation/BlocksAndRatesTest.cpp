// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks of every size, buffers a host processes in place, block-size independence, sample rates
// good and bad, and a rate change or resume while the tail rings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr float kGuard = 12345.0f;
constexpr std::size_t kGuardFrames = 16;

// One block of n frames into outputs with guard samples behind them: nothing past the block may
// change, nothing inside it may be non-finite.
bool blockStaysInBounds(PluginInstance& plugin, Routine routine, const std::vector<float>& source, std::size_t n)
{
    std::vector<float> in(source.begin(), source.begin() + n);
    in.resize(n + kGuardFrames, kGuard);
    std::vector<float> left(n + kGuardFrames, kGuard), right(n + kGuardFrames, kGuard);
    std::fill_n(left.begin(), n, 0.0f);
    std::fill_n(right.begin(), n, 0.0f);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {left.data(), right.data()};
    routineOf(plugin.effect, routine)(plugin.effect, inputs, outputs, static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
            return false;
    }
    for (std::size_t i = n; i < n + kGuardFrames; ++i) {
        if (left[i] != kGuard || right[i] != kGuard || in[i] != kGuard)
            return false;
    }
    return true;
}

class Blocks : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
    const std::vector<float> source = noiseSignal(20000, 11);
};

// The routines share the engine's cutting into sub-blocks: odd sizes go through one, even sizes
// through the other, and the largest through both.
TEST_F(Blocks, EverySizeUpTo4096And8192InBothRoutines)
{
    plugin.startAudio(44100.0f, 4096);
    for (std::size_t n = 0; n <= 4096; ++n) {
        ASSERT_TRUE(blockStaysInBounds(plugin, n % 2 == 0 ? Routine::accumulating : Routine::replacing, source, n))
            << n;
    }
    for (Routine routine : {Routine::accumulating, Routine::replacing}) {
        ASSERT_TRUE(blockStaysInBounds(plugin, routine, source, 8192));
    }
}

TEST_F(Blocks, RandomSizesAndBlocksLargerThanAnnounced)
{
    plugin.startAudio(48000.0f, 64);
    Random random(21);
    for (int i = 0; i < 300; ++i) {
        const auto n = static_cast<std::size_t>(random.between(0, i % 50 == 0 ? 20000 : 700));
        const Routine routine = i % 3 == 0 ? Routine::replacing : Routine::accumulating;
        ASSERT_TRUE(blockStaysInBounds(plugin, routine, source, n)) << i << " " << n;
    }
}

// Hosts hand the same buffer as input and first output. The result must be what separate
// buffers holding the same samples give.
TEST_F(Blocks, InputsThatAliasTheOutputs)
{
    PluginInstance twin(library);
    for (Routine routine : {Routine::accumulating, Routine::replacing}) {
        plugin.startAudio();
        twin.startAudio();
        for (std::size_t n : {1u, 300u, 2048u, 5000u}) {
            std::vector<float> shared(source.begin(), source.begin() + n), sharedRight(n, 0.25f);
            float* inputs[1] = {shared.data()};
            float* outputs[2] = {shared.data(), sharedRight.data()};
            routineOf(plugin.effect, routine)(plugin.effect, inputs, outputs, static_cast<std::int32_t>(n));

            std::vector<float> in(source.begin(), source.begin() + n);
            std::vector<float> left = in, right(n, 0.25f);
            float* twinInputs[1] = {in.data()};
            float* twinOutputs[2] = {left.data(), right.data()};
            routineOf(twin.effect, routine)(twin.effect, twinInputs, twinOutputs, static_cast<std::int32_t>(n));
            EXPECT_EQ(shared, left) << n;
            EXPECT_EQ(sharedRight, right) << n;
        }
    }
}

TEST_F(Blocks, TheSameProgramInAnyBlockSize)
{
    const std::vector<float> input = noiseSignal(12000, 5);
    for (int program : {0, 5}) {
        std::vector<Stereo> renders;
        for (std::size_t block : {4096u, 1u, 17u, 64u, 512u}) {
            PluginInstance fresh(library);
            fresh.startAudio();
            fresh.setProgram(program);
            fresh.setParameter(3, 0.3f);
            fresh.setParameter(12, 0.01f);
            renders.push_back(renderInBlocks(fresh, input, block));
        }
        for (std::size_t r = 1; r < renders.size(); ++r) {
            for (std::size_t i = 0; i < input.size(); ++i) {
                ASSERT_NEAR(renders[r].left[i], renders[0].left[i], 1e-6) << r << " " << i;
                ASSERT_NEAR(renders[r].right[i], renders[0].right[i], 1e-6) << r << " " << i;
            }
        }
    }
}

// Where the impulse response starts, in seconds: the first early tap, whose delay the program
// gives in milliseconds.
double onsetSeconds(PluginInstance& plugin, float rate)
{
    const Stereo response = render(plugin, impulseSignal(static_cast<std::size_t>(rate * 0.25f)));
    return static_cast<double>(firstAbove(response.left, 1e-4f)) / std::trunc(rate);
}

class Rates : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

TEST_F(Rates, HostRatesKeepTheTapDelaysInMilliseconds)
{
    plugin.startAudio(44100.0f);
    const double reference = onsetSeconds(plugin, 44100.0f);
    ASSERT_GT(reference, 0.0);
    for (float rate :
         {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 12345.678f, 8000.0f, 768000.0f}) {
        plugin.startAudio(rate);
        const Stereo noise = render(plugin, noiseSignal(static_cast<std::size_t>(rate / 10), 8));
        EXPECT_TRUE(noise.finite()) << rate;
        plugin.dispatch(effMainsChanged, 0, 1);
        // The voicing counts whole hundredths of the rate; two samples and that rounding at most.
        EXPECT_NEAR(onsetSeconds(plugin, rate), reference, 2.0 / rate + reference * 0.01) << rate;
    }
    plugin.startAudio(39.0f);
    EXPECT_TRUE(render(plugin, noiseSignal(200, 9)).finite());
}

// The lowest rates the engine runs at put the early equaliser's bands above the Nyquist
// frequency, where their designs have poles outside the unit circle.
TEST_F(Rates, TheLowestRatesStayFinite)
{
    for (float rate : {39.0f, 60.0f, 100.0f, 200.0f, 500.0f}) {
        for (int earlyColor = 0; earlyColor <= 8; ++earlyColor) {
            for (int trebleColor : {0, 3, 7}) {
                plugin.startAudio(rate);
                plugin.setParameter(15, static_cast<float>(earlyColor) * 0.01f);
                plugin.setParameter(6, static_cast<float>(trebleColor) * 0.01f);
                const Stereo out = render(plugin, noiseSignal(static_cast<std::size_t>(rate * 30), 13));
                ASSERT_TRUE(out.finite()) << rate << " " << earlyColor << " " << trebleColor;
            }
        }
    }
}

// A rate the engine cannot run at changes nothing: the sound stays the previous rate's.
TEST_F(Rates, BadRatesKeepThePreviousRate)
{
    PluginInstance twin(library);
    plugin.startAudio(48000.0f);
    twin.startAudio(48000.0f);
    const std::vector<float> input = noiseSignal(6000, 10);
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1.0f, 38.0f, 38.999f, 1e9f, 768001.0f,
                       std::numeric_limits<float>::denorm_min()}) {
        setSampleRate(plugin, rate);
        resume(plugin);
        resume(twin);
        const Stereo mine = render(plugin, input);
        EXPECT_TRUE(mine.finite()) << rate;
        EXPECT_EQ(mine, render(twin, input)) << rate;
    }
}

// A host that changes the rate or resumes without stopping the audio first: the ringing tail is
// gone, nothing turns non-finite, and the next sound follows the new rate.
TEST_F(Rates, ChangeAndResumeWhileTheTailRings)
{
    const std::vector<float> loud = noiseSignal(44100, 12, 1.0f);
    const std::vector<float> silence(8192, 0.0f);
    plugin.startAudio(44100.0f);
    plugin.setProgram(0);
    plugin.setParameter(3, 1.0f); // the longest decay
    const double reference = onsetSeconds(plugin, 44100.0f);
    struct Change {
        float rate;
        bool suspendFirst;
    };
    for (Change change :
         {Change{96000.0f, false}, Change{22050.0f, true}, Change{22050.0f, false}, Change{44100.0f, false}}) {
        render(plugin, loud);
        ASSERT_GT(render(plugin, std::vector<float>(512, 0.0f)).peak(), 1e-3f);
        if (change.suspendFirst)
            suspend(plugin);
        setSampleRate(plugin, change.rate);
        resume(plugin);
        const Stereo after = render(plugin, silence);
        EXPECT_TRUE(after.finite()) << change.rate;
        EXPECT_LT(after.peak(), 1e-9f) << change.rate;
        EXPECT_NEAR(onsetSeconds(plugin, change.rate), reference, 2.0 / change.rate + reference * 0.01) << change.rate;
    }
    // Resume alone at the same rate clears the tail too.
    render(plugin, loud);
    resume(plugin);
    EXPECT_LT(render(plugin, silence).peak(), 1e-9f);
}

} // namespace
