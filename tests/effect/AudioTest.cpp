// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio routines, sample-rate and resume requests and the level for the host, through the
// plug-in's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/PluginHost.h"
#include "support/TestSignals.h"

using namespace qo;
using namespace qo::test;

namespace {

// The one non-zero sample is the first, so whatever sounds later is the plug-in's response to it.
// frames must be at least 1.
std::vector<float> impulse(int frames)
{
    std::vector<float> samples(frames, 0.0f);
    samples[0] = 1.0f;
    return samples;
}

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames, float fill = 0.0f) : left(frames, fill), right(frames, fill) {}
    // Exact, sample by sample, with no tolerance. A NaN on either side makes the two unequal, even
    // if both hold it at the same place.
    bool operator==(const Stereo&) const = default;
    // Silent up to the engine's denormal guard, an offset of 1e-15 on its input.
    bool silent() const
    {
        // A NaN fails this comparison, so it counts as sound and not as silence.
        auto quiet = [](float s) { return std::fabs(s) < 1e-9f; };
        return std::all_of(left.begin(), left.end(), quiet) && std::all_of(right.begin(), right.end(), quiet);
    }
};

// Uses the accumulating routine, so fill is what the outputs hold beforehand and the reverb is
// added to it; with the default of zero the result is the reverb alone. The plug-in keeps its
// state between calls, so a second run goes on with the tail of the first.
Stereo run(PluginInstance& plugin, const std::vector<float>& input, float fill = 0.0f)
{
    Stereo out(input.size(), fill);
    plugin.process(input, out.left, out.right);
    return out;
}

// The order of the members matters: the plug-in is made from the library, so it is declared after
// it and destroyed before it.
class Audio : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

TEST_F(Audio, TheAccumulatingRoutineAddsTheReverb)
{
    plugin.startAudio();
    // A second instance is needed because the first run leaves a tail in the plug-in, which would
    // add to a second run there.
    PluginInstance twin(library);
    twin.startAudio();
    std::vector<float> input = impulse(4000);
    Stereo wet = run(plugin, input);
    EXPECT_FALSE(wet.silent());
    Stereo added = run(twin, input, 0.25f);
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_NEAR(added.left[i], 0.25f + wet.left[i], 1e-6f) << i;
        EXPECT_NEAR(added.right[i], 0.25f + wet.right[i], 1e-6f) << i;
    }
}

TEST_F(Audio, TheReplacingRoutineOverwrites)
{
    plugin.startAudio();
    PluginInstance twin(library);
    twin.startAudio();
    std::vector<float> input = impulse(3000);
    // The two outputs start at 0 and 9; they can only end up equal if the routine ignores what was
    // there.
    Stereo clean(input.size()), dirty(input.size(), 9.0f);
    plugin.processReplacing(input, clean.left, clean.right);
    twin.processReplacing(input, dirty.left, dirty.right);
    EXPECT_EQ(clean, dirty);
    EXPECT_FALSE(clean.silent());
}

TEST_F(Audio, EmptyAndNegativeCountsLeaveTheOutputs)
{
    plugin.startAudio();
    // The buffers hold 8 frames and the input is not silent, so a count taken as unsigned or
    // processed at least once would show in the outputs or run past them.
    for (std::int32_t frames : {0, -1, -100000}) {
        std::vector<float> in(8, 1.0f), left(8, 0.5f), right(8, 0.5f);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        plugin.effect->process(plugin.effect, inputs, outputs, frames);
        plugin.effect->processReplacing(plugin.effect, inputs, outputs, frames);
        EXPECT_EQ(left, std::vector<float>(8, 0.5f));
        EXPECT_EQ(right, std::vector<float>(8, 0.5f));
    }
}

TEST_F(Audio, ASecondInputIsIgnored)
{
    plugin.startAudio();
    PluginInstance twin(library);
    twin.startAudio();
    std::vector<float> first = impulse(2000), second(2000, 0.75f);
    Stereo a(2000), b(2000);
    // Both arrays have two entries, so the second can be read in either case. Here it repeats the
    // first input, there it holds a constant 0.75, which would make the results differ if it were
    // mixed in.
    float* oneInput[2] = {first.data(), first.data()};
    float* twoInputs[2] = {first.data(), second.data()};
    float* outA[2] = {a.left.data(), a.right.data()};
    float* outB[2] = {b.left.data(), b.right.data()};
    plugin.effect->process(plugin.effect, oneInput, outA, 2000);
    twin.effect->process(twin.effect, twoInputs, outB, 2000);
    EXPECT_EQ(a, b);
}

TEST_F(Audio, ResumeAndTheSameRateClearTheTail)
{
    plugin.startAudio();
    std::vector<float> silence(2000, 0.0f);
    run(plugin, impulse(500));
    // Shows that 500 frames of input do leave a tail; without this the silence expected below
    // would prove nothing. Each later step feeds a new impulse for the same reason.
    EXPECT_FALSE(run(plugin, silence).silent());
    plugin.dispatch(effMainsChanged, 0, 1);
    EXPECT_TRUE(run(plugin, silence).silent());
    run(plugin, impulse(500));
    // 44100 is the rate already in use, so setting it again must clear the tail just as a resume
    // does.
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_TRUE(run(plugin, silence).silent());
    // Suspending changes nothing.
    run(plugin, impulse(500));
    plugin.dispatch(effMainsChanged, 0, 0);
    EXPECT_FALSE(run(plugin, silence).silent());
}

TEST_F(Audio, ANewRateRevoicesTheProgram)
{
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(effMainsChanged, 0, 1);
    // This instance gets its rate but no resume, so equal output also shows that the resume above
    // adds nothing to a fresh rate. The instance at 44100 is the control: it shows that the rate
    // can be heard at all.
    PluginInstance direct(library);
    direct.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.7f); // the engine runs at 48000
    PluginInstance other(library);
    other.startAudio(44100.0f);
    std::vector<float> input = impulse(6000);
    Stereo at48 = run(plugin, input);
    EXPECT_EQ(run(direct, input), at48);
    EXPECT_NE(run(other, input), at48);
}

TEST_F(Audio, RatesTheEngineCannotRunAtChangeNothing)
{
    plugin.startAudio(48000.0f);
    PluginInstance twin(library);
    twin.startAudio(48000.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> input = impulse(1500), silence(3000, 0.0f);
    run(plugin, input);
    run(twin, input);
    // The values 38.9 and 768001 lie just outside the lowest and highest rates tested below, 39
    // and 768000. Both instances run the same silence in each round, which keeps their tails in
    // step for the next comparison.
    for (float rate : {0.0f, -44100.0f, 38.9f, 768001.0f, 1e30f, nan, inf, -inf}) {
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        // Neither the rate nor the tail changed, and a later resume keeps 48000.
        EXPECT_EQ(run(plugin, silence), run(twin, silence)) << rate;
    }
    // A refused rate that had been stored for later would take effect here, and the impulse would
    // then sound different from the twin's.
    plugin.dispatch(effMainsChanged, 0, 1);
    twin.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(run(plugin, input), run(twin, input));
}

TEST_F(Audio, TheLowestAndHighestRatesWork)
{
    // The same 4096 frames last about 105 seconds at 39 Hz and about 5 milliseconds at 768000 Hz.
    for (float rate : {39.0f, 768000.0f}) {
        PluginInstance at(library);
        at.startAudio(rate);
        Stereo out = run(at, impulse(4096));
        EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float s) { return std::isfinite(s); }));
    }
}

TEST_F(Audio, TheHostLevelStaysWhileTheEditorObjectExists)
{
    EXPECT_EQ(plugin.dispatch(effGetVu), 0);
    plugin.startAudio();
    run(plugin, impulse(2000));
    EXPECT_EQ(plugin.dispatch(effGetVu), 0);
}

// Every level slid to the host's top, or beyond it, and loud noise in: the levels are heard at
// their ceiling, and what comes out stays below +30 dBFS.
TEST_F(Audio, NoLevelCanDeafen)
{
    const std::vector<float> loudNoise = noise(96000, 7, 1.0f);
    for (float top : {1.0f, 1e6f}) {
        PluginInstance loud(library);
        for (int index : {5, 14, 18})
            loud.setParameter(index, top);
        // Parameters 1 and 2 are loudest at the low end, so their top is 0 and beyond it means
        // negative: the second round sets them to -1e6 while the others get 1e6.
        loud.setParameter(1, top > 1.0f ? -top : 0.0f);
        loud.setParameter(2, top > 1.0f ? -top : 0.0f);
        loud.startAudio();
        Stereo out = run(loud, loudNoise);
        float peak = 0.0f;
        for (float s : out.left)
            peak = std::max(peak, std::fabs(s));
        for (float s : out.right)
            peak = std::max(peak, std::fabs(s));
        // +30 dBFS is a factor of 10^(30/20), about 31.6, over full scale at 1.0.
        EXPECT_LT(peak, 31.6f) << top;
        // What the host set reads back as it set it.
        EXPECT_FLOAT_EQ(loud.getParameter(18), top > 1.0f ? 1e6f : 1.0f);
    }
}

} // namespace
