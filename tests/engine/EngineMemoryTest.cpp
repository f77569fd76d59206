// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Line lengths and positions, sample-rate changes, failures to obtain memory, the peak readers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory_resource>
#include <new>
#include <vector>

#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "support/EngineTestAccess.h"
#include "support/HandVoicing.h"
#include "support/TestSignals.h"

using namespace qo;
using namespace qo::test;

namespace {

using A = EngineTestAccess;
using Factory = std::function<std::unique_ptr<ReverbEngine>(int, int, int, std::pmr::memory_resource*)>;
// Both factories take the same arguments, memory resource included, so a test can loop over the
// two engines and hold them to the same numbers.
const Factory kFactories[] = {ReverbEngine::create, ReverbEngineP6::create};

// Expected layout at one sample rate, in samples. rightDelays says how far each comb's right tap
// trails that comb's position, counted round the line.
struct Lengths {
    int rate;
    int history;
    int diffusers[2];
    int combs[7];
    int rightDelays[7];
};

// Each history is 0.3 s plus 2048 samples: 13230 + 2048 = 15278 at 44100 and 14400 + 2048 = 16448
// at 48000. Right delays after the first are a hundredth of the rate.
const Lengths kLengths[] = {
    {44100, 15278, {1962, 1140}, {1195, 1776, 1946, 2097, 2243, 2576, 2679}, {1176, 441, 441, 441, 441, 441, 441}},
    {48000, 16448, {2136, 1241}, {1301, 1933, 2118, 2282, 2442, 2804, 2916}, {1280, 480, 480, 480, 480, 480, 480}},
};

void expectLengths(const ReverbEngine& e, const Lengths& l)
{
    EXPECT_EQ(A::historyLength(e), l.history) << l.rate;
    // The buffer holds another 2048 samples beyond the history, 17326 in all at 44100.
    EXPECT_EQ(A::preDelayBuffer(e).size(), static_cast<std::size_t>(l.history + 2048)) << l.rate;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(A::diffuserLength(e, i), l.diffusers[i]) << l.rate;
        EXPECT_EQ(A::diffuserBuffer(e, i).size(), static_cast<std::size_t>(l.diffusers[i]));
        EXPECT_EQ(A::diffuserPos(e, i), A::diffuserBuffer(e, i).data());
    }
    for (int i = 0; i < 7; ++i) {
        const int length = A::combLength(e, i);
        EXPECT_EQ(length, l.combs[i]) << l.rate << " comb " << i;
        // The line, then the repeat of its first 128 samples.
        EXPECT_EQ(A::combBuffer(e, i).size(), static_cast<std::size_t>(length + 128));
        // The right tap can lie ahead of the position in memory, and % keeps a negative sign, so
        // one length is added first. Comb 0 at 44100: the tap sits 19 samples past the start, so 0
        // - 19 + 1195 = 1176.
        const long behind = (A::combPos(e, i) - A::combTapR(e, i) + length) % length;
        EXPECT_EQ(behind, l.rightDelays[i]) << l.rate << " comb " << i;
    }
    // Comb 0's line is its left length: the left tap starts at the line's start.
    EXPECT_EQ(A::combPos(e, 0), A::combBuffer(e, 0).data());
}

TEST(EngineMemory, LineLengthsAtConstructionAndAfterARateChange)
{
    for (const Factory& create : kFactories) {
        for (const Lengths& l : kLengths) {
            auto e = create(l.rate, 1, 2, std::pmr::new_delete_resource());
            ASSERT_NE(e, nullptr);
            expectLengths(*e, l);
        }
        auto e = create(44100, 1, 2, std::pmr::new_delete_resource());
        ASSERT_NE(e, nullptr);
        // An engine moved to 48000 must end up with the same layout, start positions included, as
        // one built there.
        EXPECT_TRUE(e->setSampleRate(48000, 1, 2));
        EXPECT_EQ(e->currentSampleRate(), 48000);
        expectLengths(*e, kLengths[1]);
    }
}

TEST(EngineMemory, RefusesConfigurationsItCannotRun)
{
    // 39 is the lowest rate accepted here. Scaled from the table, the shorter diffuser would span
    // 1140 * 39 / 44100 = 1.008 samples at 39 but only 0.98 at 38, less than one whole sample.
    EXPECT_EQ(ReverbEngine::create(38, 1, 2), nullptr);
    EXPECT_EQ(ReverbEngine::create(44100, 2, 1), nullptr);
    EXPECT_EQ(ReverbEngine::create(44100, 0, 2), nullptr);
    EXPECT_EQ(ReverbEngineP6::create(44100, 1, 3), nullptr);
    auto lowest = ReverbEngine::create(39, 1, 2);
    ASSERT_NE(lowest, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(A::diffuserLength(*lowest, i), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_GE(A::combLength(*lowest, i), 1);

    // A refused rate leaves the old one in force. The return value is also false when the rate is
    // unchanged, so it alone does not tell the two cases apart.
    EXPECT_FALSE(lowest->setSampleRate(20, 1, 2));
    EXPECT_EQ(lowest->currentSampleRate(), 39);
}

bool allZero(const SampleBuffer& b)
{
    // Negative zero counts as zero, NaN does not, and an empty buffer passes.
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b.data()[i] != 0.0f)
            return false;
    }
    return true;
}

// A voiced engine that has run noise through it, so every line and state holds something.
std::unique_ptr<ReverbEngine> playedEngine(int rate)
{
    auto e = ReverbEngine::create(rate, 1, 2);
    voiceByHand(*e, rate);
    const std::vector<float> in = noise(8192, 7);
    std::vector<float> left(8192), right(8192);
    const float* ins[1] = {in.data()};
    float* outs[2] = {left.data(), right.data()};
    e->processReplace(ins, 8192, outs);
    return e;
}

// Setting the current rate again acts as a reset: audio, filter states and peaks are cleared,
// while positions, coefficients and the block counter stay.
TEST(EngineMemory, SameRateKeepsPositionsAndSilencesEverything)
{
    auto e = playedEngine(44100);
    // Without this check the silence tests below could pass on an engine that never held any
    // sound.
    ASSERT_FALSE(allZero(A::combBuffer(*e, 3)));
    // Raw pointers are kept on purpose: equality afterwards shows both that the position did not
    // move and that the line still lies in the same memory.
    float* combPos = A::combPos(*e, 2);
    float* tapR = A::combTapR(*e, 2);
    float* diffuserPos = A::diffuserPos(*e, 1);
    const double lowpassGain = A::adopted(*e).early[1].lowpass[2].gain;
    const std::uint32_t calls = A::blockCounter(*e);

    EXPECT_FALSE(e->setSampleRate(44100, 1, 2));
    EXPECT_EQ(A::combPos(*e, 2), combPos);
    EXPECT_EQ(A::combTapR(*e, 2), tapR);
    EXPECT_EQ(A::diffuserPos(*e, 1), diffuserPos);
    EXPECT_TRUE(allZero(A::preDelayBuffer(*e)));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(allZero(A::diffuserBuffer(*e, i)));
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(allZero(A::combBuffer(*e, i)));
        EXPECT_EQ(A::combDampingState(*e, i).low, 0.0);
        EXPECT_EQ(A::combDampingState(*e, i).high, 0.0);
    }
    for (int side = 0; side < 2; ++side) {
        const BiquadPairState& q = A::earlyEqState(*e, side);
        for (double s : {q.x1A, q.x2A, q.y1A, q.y2A, q.x1B, q.x2B, q.y1B, q.y2B})
            EXPECT_EQ(s, 0.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(A::earlyLowpassState(*e, side, k).y1, 0.0);
        EXPECT_EQ(A::dcBlock(*e, side).y1, 0.0);
    }
    EXPECT_EQ(A::lateInputLowpassState(*e).y1, 0.0);
    EXPECT_EQ(A::adopted(*e).early[1].lowpass[2].gain, lowpassGain);
    EXPECT_EQ(A::blockCounter(*e), calls);
    // Starting from 1 makes sure the zeros are written by the reader and not left over from the
    // array.
    float peaks[2] = {1, 1};
    e->readOutputPeaks(peaks, 2);
    EXPECT_EQ(peaks[0], 0.0f);
    EXPECT_EQ(peaks[1], 0.0f);
}

TEST(EngineMemory, NewRateKeepsTheConstructionDcBlockerAndEveryTapInside)
{
    auto e = playedEngine(44100);
    // The pole is about 0.99858 at 44100. It is saved because the rate change below must leave it
    // alone, although omegaScale follows the new rate.
    const double k = A::dcBlocker(*e).pole;
    EXPECT_EQ(k, std::exp(-62.8318530718 / 44100));
    EXPECT_EQ(A::dcBlocker(*e).gain, 1.0 - k);
    // Only the left early tap 0, at the oldest sample the history keeps at 44100.
    for (int k = 0; k < 8; ++k)
        A::earlyTapGain(*e, 0, k) = k == 0 ? 1.0f : 0.0f;
    A::earlyTap(*e, 0, 0) = 13230;
    A::earlyLowpass(*e, 0, 0) = {0.0, 0.0};
    // One leading 1 per section and zeros elsewhere make the equaliser pass its input unchanged,
    // so the click keeps its height.
    A::earlyEq(*e, 0) = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    // Dry and late are 0 and the other gains 1, leaving the early path as the only one heard.
    A::setGains(*e, {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f});

    EXPECT_TRUE(e->setSampleRate(22050, 1, 2));
    EXPECT_EQ(A::dcBlocker(*e).pole, k);
    EXPECT_EQ(A::omegaScale(*e), -6.28318530718 / 22050);
    EXPECT_TRUE(allZero(A::preDelayBuffer(*e)));
    // Until the owner voices again, the tap keeps its delay, bounded by the shorter history.
    std::vector<float> in(8192, 0.0f), left(8192), right(8192);
    in[0] = 1.0f;
    const float* ins[1] = {in.data()};
    float* outs[2] = {left.data(), right.data()};
    e->processAdd(ins, 8192, outs);
    // At 22050 the 0.3 s limit is 6615 samples, so the tap's 13230 is cut to that and the click
    // from frame 0 arrives there at full height. The outputs began at zero, so adding shows the
    // engine's own signal.
    EXPECT_EQ(left[6615], 1.0f);
    EXPECT_LT(std::fabs(left[6614]), 1e-14f);
}

// Counts what it hands out and fails the allocation numbered failAt (from 0).
class FailingMemory : public std::pmr::memory_resource {
public:
    // Numbering starts at 0, so -1 matches no allocation and the resource only counts.
    int failAt = -1;
    int allocations = 0;
    std::size_t outstanding = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        // The count goes up before the throw, so a failed request is numbered too and exactly one
        // request fails; later ones succeed.
        if (allocations++ == failAt)
            throw std::bad_alloc();
        outstanding += bytes;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        outstanding -= bytes;
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    // Equal only to itself, so memory from one instance is not handed back through another, which
    // would upset both outstanding counts.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

TEST(EngineMemory, FailedConstructionAnswersNullAndLeaksNothing)
{
    FailingMemory counter;
    // The engine is destroyed when the lambda returns, so outstanding must be back at 0 by the
    // next check.
    const int needed = [&] {
        auto e = ReverbEngine::create(44100, 1, 2, &counter);
        EXPECT_NE(e, nullptr);
        return counter.allocations;
    }();
    EXPECT_EQ(counter.outstanding, 0u);
    ASSERT_GT(needed, 0);
    // The count measured on ReverbEngine drives both factories, so the test also needs
    // ReverbEngineP6 to make at least that many allocations; with fewer, the last k would build an
    // engine.
    for (const Factory& create : kFactories) {
        for (int k = 0; k < needed; ++k) {
            FailingMemory memory;
            memory.failAt = k;
            EXPECT_EQ(create(44100, 1, 2, &memory), nullptr) << k;
            EXPECT_EQ(memory.outstanding, 0u) << k;
        }
    }
}

// Measures how many allocations a rate change makes, then fails each in turn. After each failure
// the engine must report the old rate, hold the same memory and layout, and render exactly what a
// fresh engine does.
TEST(EngineMemory, FailedRateChangeKeepsAWorkingEngineAtTheOldRate)
{
    FailingMemory probe;
    auto sized = ReverbEngine::create(44100, 1, 2, &probe);
    const int atConstruction = probe.allocations;
    sized->setSampleRate(48000, 1, 2);
    const int perChange = probe.allocations - atConstruction;
    ASSERT_GT(perChange, 0);

    const std::vector<float> in = noise(4096, 11);
    auto render = [&](ReverbEngine& e) {
        voiceByHand(e, 44100);
        std::vector<float> out(2 * 4096);
        const float* ins[1] = {in.data()};
        // One vector holds left then right, so a single comparison covers both channels.
        float* outs[2] = {out.data(), out.data() + 4096};
        e.processReplace(ins, 4096, outs);
        return out;
    };
    auto fresh = ReverbEngine::create(44100, 1, 2);
    const std::vector<float> expected = render(*fresh);

    for (int k = 0; k < perChange; ++k) {
        // Declared before the engine so that it outlives it: the engine's buffers go back to this
        // resource on destruction.
        FailingMemory memory;
        auto e = ReverbEngine::create(44100, 1, 2, &memory);
        ASSERT_NE(e, nullptr);
        const std::size_t held = memory.outstanding;
        // Offset by the allocations construction already made, so k = 0 fails the first request of
        // the rate change.
        memory.failAt = memory.allocations + k;
        EXPECT_FALSE(e->setSampleRate(48000, 1, 2)) << k;
        EXPECT_EQ(e->currentSampleRate(), 44100) << k;
        // Equality means that new buffers obtained before the failure were returned and that none
        // of the old ones was given up.
        EXPECT_EQ(memory.outstanding, held) << k;
        expectLengths(*e, kLengths[0]);
        EXPECT_EQ(render(*e), expected) << k;
    }
}

TEST(PeakReaders, InputPeaksPerChannelAndReset)
{
    auto one = ReverbEngine::create(44100, 1, 2);
    voiceByHand(*one, 44100);
    A::setGains(*one, {1.0f, 1.0f, 0.5f, 1.0f, 0.1f, 0.1f});
    std::vector<float> in = noise(300, 3, 0.25f);
    in[123] = -0.8f;
    std::vector<float> l(300), r(300);
    const float* ins[1] = {in.data()};
    float* outs[2] = {l.data(), r.data()};
    one->processReplace(ins, 300, outs);
    float peaks[2] = {7, 7};
    one->readInputPeaks(peaks, 2);
    // The peak is a magnitude taken after the input gain: |-0.8| * 0.5 = 0.4. The absent second
    // channel reads 0, overwriting the 7, and reading clears the peaks, as the second read shows.
    EXPECT_EQ(peaks[0], 0.4f);
    EXPECT_EQ(peaks[1], 0.0f);
    one->readInputPeaks(peaks, 2);
    EXPECT_EQ(peaks[0], 0.0f);
    EXPECT_EQ(peaks[1], 0.0f);

    auto two = ReverbEngine::create(44100, 2, 2);
    voiceByHand(*two, 44100);
    A::setGains(*two, {1.0f, 1.0f, 2.0f, 1.0f, 0.1f, 0.1f});
    std::vector<float> inR = noise(300, 4, 0.125f);
    inR[7] = 0.3f;
    const float* ins2[2] = {in.data(), inR.data()};
    float* outs2[2] = {l.data(), r.data()};
    two->processAdd(ins2, 300, outs2);
    two->readInputPeaks(peaks, 2);
    // Each channel keeps its own peak, here with an input gain of 2: 0.8 * 2 = 1.6 and 0.3 * 2 =
    // 0.6. The outputs still hold earlier sound, which does not affect input peaks.
    EXPECT_EQ(peaks[0], 1.6f);
    EXPECT_EQ(peaks[1], 0.6f);
}

TEST(PeakReaders, OutputPeaksFollowTheWrittenValues)
{
    for (int outputs : {1, 2}) {
        auto e = ReverbEngine::create(44100, 1, outputs);
        voiceByHand(*e, 44100);
        const std::vector<float> in = noise(5000, 5);
        std::vector<float> l(5000), r(5000);
        const float* ins[1] = {in.data()};
        float* outs[2] = {l.data(), r.data()};
        e->processReplace(ins, 5000, outs);
        // The reference is taken from the samples the caller received, and the comparison is
        // exact, so the peaks must be measured on the final float values.
        float largest[2] = {0, 0};
        for (int j = 0; j < 5000; ++j) {
            largest[0] = std::max(largest[0], std::fabs(l[j]));
            largest[1] = std::max(largest[1], std::fabs(r[j]));
        }
        float peaks[2] = {7, 7};
        e->readOutputPeaks(peaks, 2);
        EXPECT_EQ(peaks[0], largest[0]) << outputs;
        // With one output the second peak must be written as 0, not left at 7.
        EXPECT_EQ(peaks[1], outputs == 2 ? largest[1] : 0.0f) << outputs;
        e->readOutputPeaks(peaks, 2);
        EXPECT_EQ(peaks[0], 0.0f);
        EXPECT_EQ(peaks[1], 0.0f);
    }
}

} // namespace
