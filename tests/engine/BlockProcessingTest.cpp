// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The processing operations: dry path, the replacing and adding mixes, sub-blocks, the denormal
// offset, history taps, hostile input samples and a state gone bad, and the two engine classes
// side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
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

// Stereo output of one engine over a whole signal, fed in calls of the given lengths.
struct Stereo {
    std::vector<float> left, right;
};

enum class Mode { replace, add };

Stereo run(ReverbEngine& e, const std::vector<float>& in, const std::vector<std::size_t>& calls, Mode mode,
           float prefill = 0.0f)
{
    Stereo out{std::vector<float>(in.size(), prefill), std::vector<float>(in.size(), prefill)};
    const float* ins[1] = {in.data()};
    float* outs[2] = {out.left.data(), out.right.data()};
    std::size_t done = 0;
    for (std::size_t i = 0; done < in.size(); ++i) {
        const std::size_t n = std::min(calls[i % calls.size()], in.size() - done);
        if (mode == Mode::replace) {
            e.processReplace(ins, static_cast<std::uint32_t>(n), outs);
        } else {
            e.processAdd(ins, static_cast<std::uint32_t>(n), outs);
        }
        done += n;
        EXPECT_EQ(ins[0], in.data() + done);
        EXPECT_EQ(outs[0], out.left.data() + done);
        EXPECT_EQ(outs[1], out.right.data() + done);
    }
    return out;
}

// An engine at 44100 Hz voiced by hand, with one input and two outputs unless told.
std::unique_ptr<ReverbEngine> voiced(int inputs = 1, int outputs = 2)
{
    auto e = ReverbEngine::create(44100, inputs, outputs);
    voiceByHand(*e, 44100);
    return e;
}

// Only the left early path: tap 0 at `delay` with gain 1, no lowpass feedback, a plain
// equaliser, and every level 1 except dry and late.
void voiceOneTap(ReverbEngine& e, int delay, float inputGain)
{
    A::earlyTap(e, 0, 0) = delay;
    A::earlyTapGain(e, 0, 0) = 1.0f;
    A::earlyEq(e, 0) = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    A::setGains(e, {0.0f, 1.0f, inputGain, 1.0f, 0.0f, 1.0f});
}

TEST(BlockProcessing, DryPassThroughToBothOutputs)
{
    auto e = voiced();
    A::setGains(*e, {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f});
    const std::vector<float> in = noise(3000, 1);
    const Stereo out = run(*e, in, {3000}, Mode::replace);
    EXPECT_EQ(out.left, in);
    EXPECT_EQ(out.right, in);

    // In place: the first output is the input buffer.
    std::vector<float> buffer = in;
    std::vector<float> right(3000);
    const float* ins[1] = {buffer.data()};
    float* outs[2] = {buffer.data(), right.data()};
    e->processReplace(ins, 3000, outs);
    EXPECT_EQ(buffer, in);
    EXPECT_EQ(right, in);
}

// With no dry part, the replacing mix is the adding mix onto silence; the adding mix never
// reads dryGain or wetGain.
TEST(BlockProcessing, ReplaceAndAddAgreeOnTheWetPart)
{
    const std::vector<float> in = noise(6000, 2);
    auto replacing = voiced();
    A::setGains(*replacing, {0.0f, 1.0f, 1.0f, 0.8f, 0.1406f, 0.3162f});
    auto adding = voiced();
    A::setGains(*adding, {1000.0f, -3.0f, 1.0f, 0.8f, 0.1406f, 0.3162f});
    const Stereo r = run(*replacing, in, {1000}, Mode::replace);
    const Stereo a = run(*adding, in, {1000}, Mode::add);
    EXPECT_EQ(r.left, a.left);
    EXPECT_EQ(r.right, a.right);
    EXPECT_NE(r.left, r.right);
    EXPECT_GT(*std::max_element(r.right.begin(), r.right.end()), 0.01f);
}

TEST(BlockProcessing, AddOnSilenceAddsOnlyTheTail)
{
    auto e = voiced();
    run(*e, noise(4096, 3), {512}, Mode::add);
    float peaks[2];
    e->readOutputPeaks(peaks, 2);
    const std::vector<float> silence(4096, 0.0f);
    const Stereo out = run(*e, silence, {512}, Mode::add, 4.0f);
    float tail = 0.0f;
    for (float v : out.left)
        tail = std::max(tail, std::fabs(v - 4.0f));
    EXPECT_GT(tail, 1e-4f);
    e->readOutputPeaks(peaks, 2);
    EXPECT_NEAR(peaks[0], tail, 3e-7f);
    EXPECT_LT(peaks[0], 1.0f); // the outputs hold about 4
}

TEST(BlockProcessing, OneOutputRendersTheLeftChannelOfTwo)
{
    const std::vector<float> in = noise(5000, 4);
    auto stereo = voiced();
    auto mono = voiced(1, 1);
    const Stereo s = run(*stereo, in, {700}, Mode::replace);
    std::vector<float> m(in.size());
    const float* ins[1] = {in.data()};
    float* outs[1] = {m.data()};
    for (std::size_t done = 0; done < in.size(); done += 700) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(700, in.size() - done));
        mono->processReplace(ins, n, outs);
    }
    EXPECT_EQ(m, s.left);
}

TEST(BlockProcessing, TwoEqualInputsMatchOneInput)
{
    const std::vector<float> in = noise(3000, 5);
    auto one = voiced();
    auto two = voiced(2, 2);
    const Stereo s = run(*one, in, {3000}, Mode::add);
    Stereo t{std::vector<float>(3000), std::vector<float>(3000)};
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {t.left.data(), t.right.data()};
    two->processAdd(ins, 3000, outs);
    EXPECT_EQ(t.left, s.left);
    EXPECT_EQ(t.right, s.right);
}

// Calls 1 to 7 all use the same offset, so how a signal is cut into calls must not matter.
// Short taps make every stage carry signal from the first frame on.
TEST(BlockProcessing, SubBlocksGiveTheSameOutputAsOneCall)
{
    auto prepare = [] {
        auto e = voiced();
        A::earlyTap(*e, 0, 0) = 0;
        A::earlyTap(*e, 1, 4) = 3;
        A::setLateTap(*e, 0);
        return e;
    };
    const std::vector<float> in = noise(5000, 6);
    auto whole = prepare();
    const Stereo w = run(*whole, in, {5000}, Mode::replace);
    EXPECT_EQ(A::blockCounter(*whole), 1u);
    auto cut = prepare();
    const Stereo c = run(*cut, in, {2048, 2048, 904}, Mode::replace);
    EXPECT_EQ(c.left, w.left);
    EXPECT_EQ(c.right, w.right);

    const std::vector<float> shortIn(in.begin(), in.begin() + 7);
    auto frames = prepare();
    const Stereo f = run(*frames, shortIn, {1}, Mode::replace);
    EXPECT_EQ(f.left, std::vector<float>(w.left.begin(), w.left.begin() + 7));
    EXPECT_EQ(f.right, std::vector<float>(w.right.begin(), w.right.begin() + 7));
}

TEST(BlockProcessing, OffsetSignChangesEveryEightCalls)
{
    auto e = ReverbEngine::create(44100, 1, 2);
    voiceOneTap(*e, 0, 0.0f); // the output is the offset alone
    const std::vector<float> in(5000, 0.5f);
    for (int call = 1; call <= 24; ++call) {
        if (call == 10)
            e->setSampleRate(44100, 1, 2); // does not restart the count
        if (call == 5) {                   // a call without frames still counts
            const float* ins[1] = {in.data()};
            float* outs[2] = {nullptr, nullptr};
            e->processAdd(ins, 0, outs);
            continue;
        }
        const std::size_t n = call == 8 ? 5000 : 3;
        const Stereo out = run(*e, std::vector<float>(in.begin(), in.begin() + n), {n}, Mode::add);
        const float expected = (call & 8) != 0 ? 1e-15f : -1e-15f;
        for (float v : out.left)
            ASSERT_EQ(v, expected) << "call " << call;
    }
}

TEST(BlockProcessing, HistoryTapsReachFromNowToTheOldestSample)
{
    for (int delay : {0, 1, 2047, 2048, 13230}) {
        auto e = ReverbEngine::create(44100, 1, 2);
        voiceOneTap(*e, delay, 1.0f);
        std::vector<float> in(16384, 0.0f);
        in[100] = 1.0f;
        const Stereo out = run(*e, in, {2048}, Mode::add);
        for (std::size_t t = 0; t < in.size(); ++t) {
            if (t == 100u + static_cast<unsigned>(delay)) {
                ASSERT_EQ(out.left[t], 1.0f) << delay;
            } else {
                ASSERT_LT(std::fabs(out.left[t]), 1e-14f) << delay << " at " << t;
            }
        }
    }
}

TEST(BlockProcessing, SilenceAfterAResetCarriesOnlyTheOffset)
{
    for (int rate : {44100, 48000}) {
        auto e = voiced();
        run(*e, noise(10000, 8), {1024}, Mode::replace);
        if (rate != 44100) {
            ASSERT_TRUE(e->setSampleRate(rate, 1, 2));
            voiceByHand(*e, rate);
        } else {
            ASSERT_FALSE(e->setSampleRate(rate, 1, 2));
        }
        const Stereo out = run(*e, std::vector<float>(20000, 0.0f), {1024}, Mode::replace);
        for (std::size_t t = 0; t < out.left.size(); ++t) {
            ASSERT_LT(std::fabs(out.left[t]), 1e-13f) << rate << " at " << t;
            ASSERT_LT(std::fabs(out.right[t]), 1e-13f) << rate << " at " << t;
        }
    }
}

// What enters the network, what the dry path copies and what the input meter shows, for samples
// no real signal holds; both classes, one and two inputs.
TEST(InputGuard, AdmitsWhatTheNetworkCanTake)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        float arrived, admitted, meter;
    };
    const Case cases[] = {
        {0.25f, 0.25f, 0.25f},    {-1e6f, -1e6f, 1e6f}, {2e6f, 1e6f, 1e6f}, {-3e38f, -1e6f, 1e6f}, {kMax, 1e6f, 1e6f},
        {1e-40f, 1e-40f, 1e-40f}, {kNaN, 0.0f, 1e6f},   {kInf, 0.0f, 1e6f}, {-kInf, 0.0f, 1e6f},
    };
    for (bool variant : {false, true}) {
        for (int inputs : {1, 2}) {
            for (const Case& c : cases) {
                auto e = variant ? ReverbEngineP6::create(44100, inputs, 2) : ReverbEngine::create(44100, inputs, 2);
                voiceOneTap(*e, 0, 1.0f);
                const std::vector<float> in = {c.arrived, 0.0f, 0.0f, 0.0f, 0.0f};
                const float* ins[2] = {in.data(), in.data()};
                std::vector<float> left(in.size()), right(in.size());
                float* outs[2] = {left.data(), right.data()};
                e->processAdd(ins, static_cast<std::uint32_t>(in.size()), outs);
                auto entered = [](float x) { return static_cast<float>(double{x} - kDenormalOffset); };
                EXPECT_EQ(left[0], entered(c.admitted)) << c.arrived << " " << inputs;
                EXPECT_EQ(left[4], entered(0.0f)) << c.arrived << " " << inputs;
                float peaks[2];
                e->readInputPeaks(peaks, 2);
                EXPECT_EQ(peaks[0], c.meter) << c.arrived << " " << inputs;

                A::setGains(*e, {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f});
                ins[0] = ins[1] = in.data();
                outs[0] = left.data();
                outs[1] = right.data();
                e->processReplace(ins, static_cast<std::uint32_t>(in.size()), outs);
                EXPECT_EQ(left[0], c.admitted) << c.arrived << " " << inputs;
                EXPECT_EQ(right[0], c.admitted) << c.arrived << " " << inputs;
            }
        }
    }
}

// A value written into the network's state where it has no business: the sub-block that meets
// it adds no reverb (the dry part of the replacing mix goes on), and from the next sub-block on
// the output is that of an engine reset at that point.
TEST(SelfHeal, OneSilentSubBlockThenTheReverbOfAReset)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Poison {
        const char* site;
        std::function<void(ReverbEngine&)> write;
    };
    const Poison poisons[] = {
        {"comb line", [](ReverbEngine& e) { A::combPos(e, 3)[0] = kNaN; }},
        {"comb damping",
         [](ReverbEngine& e) { A::combDampingState(e, 5).low = std::numeric_limits<double>::infinity(); }},
        {"diffuser line", [](ReverbEngine& e) { A::diffuserPos(e, 1)[0] = kNaN; }},
        {"early equaliser", [](ReverbEngine& e) { A::earlyEqState(e, 0).y1A = kNaN; }},
        {"history",
         [](ReverbEngine& e) {
             const SampleBuffer& h = A::preDelayBuffer(e);
             std::fill(h.data(), h.end(), std::numeric_limits<float>::quiet_NaN());
         }},
        {"DC blocker, finite", [](ReverbEngine& e) { A::dcBlock(e, 1).y1 = 1e30; }},
    };
    const std::vector<float> in = noise(5 * 4096, 12);
    for (bool variant : {false, true}) {
        for (Mode mode : {Mode::add, Mode::replace}) {
            for (const Poison& p : poisons) {
                auto make = [&] {
                    auto e = variant ? ReverbEngineP6::create(44100, 1, 2) : ReverbEngine::create(44100, 1, 2);
                    voiceByHand(*e, 44100);
                    return e;
                };
                auto faulted = make();
                auto reset = make();
                const std::vector<float> before(in.begin(), in.begin() + 3 * 4096);
                run(*faulted, before, {4096}, mode);
                run(*reset, before, {4096}, mode);
                p.write(*faulted);

                const std::vector<float> fault(in.begin() + 3 * 4096, in.begin() + 4 * 4096);
                const Stereo f = run(*faulted, fault, {4096}, mode);
                const A::Gains g = A::gains(*faulted);
                for (std::size_t j = 0; j < kMaxBlock; ++j) {
                    const float dry =
                        mode == Mode::add ? 0.0f : static_cast<float>(double{g.output} * (double{g.dry} * fault[j]));
                    ASSERT_EQ(f.left[j], dry) << p.site << " at " << j;
                    ASSERT_EQ(f.right[j], dry) << p.site << " at " << j;
                }
                // The reference: the same calls, with a reset where the fault met the network.
                const std::vector<float> head(fault.begin(), fault.begin() + kMaxBlock);
                const std::vector<float> rest(fault.begin() + kMaxBlock, fault.end());
                run(*reset, head, {kMaxBlock}, mode);
                reset->setSampleRate(44100, 1, 2);
                const Stereo r = run(*reset, rest, {kMaxBlock}, mode);
                EXPECT_EQ(std::vector<float>(f.left.begin() + kMaxBlock, f.left.end()), r.left) << p.site;
                EXPECT_EQ(std::vector<float>(f.right.begin() + kMaxBlock, f.right.end()), r.right) << p.site;
                EXPECT_GT(*std::max_element(r.left.begin(), r.left.end()), 0.01f) << p.site;

                const std::vector<float> after(in.begin() + 4 * 4096, in.end());
                EXPECT_EQ(run(*faulted, after, {4096}, mode).left, run(*reset, after, {4096}, mode).left) << p.site;
            }
        }
    }
}

TEST(EngineVariants, AgreeOnNoiseFromAFreshReset)
{
    auto base = ReverbEngine::create(44100, 1, 2);
    auto p6 = ReverbEngineP6::create(44100, 1, 2);
    voiceByHand(*base, 44100);
    voiceByHand(*p6, 44100);
    const std::vector<float> in = noise(3 * 44100, 9);
    const Stereo b = run(*base, in, {256}, Mode::replace);
    const Stereo p = run(*p6, in, {256}, Mode::replace);
    EXPECT_EQ(b.left, p.left);
    EXPECT_EQ(b.right, p.right);
}

// Noise, then silence carrying only the offset: from time to time the base engine's early
// equaliser comes to exact rest (section A's output went tiny), the variant's never does, and
// the outputs part by a hair.
TEST(EngineVariants, InSilenceOnlyTheBaseEqualiserRests)
{
    auto base = voiced();
    auto p6 = ReverbEngineP6::create(44100, 1, 2);
    voiceByHand(*p6, 44100);
    const std::vector<float> in = noise(44032, 3);
    EXPECT_EQ(run(*base, in, {256}, Mode::add).left, run(*p6, in, {256}, Mode::add).left);

    auto atRest = [](const BiquadPairState& q) { return q.y1A == 0.0 && q.y2A == 0.0 && q.y1B == 0.0 && q.y2B == 0.0; };
    const std::vector<float> silence(256, 0.0f);
    int baseRests = 0, variantRests = 0;
    bool parted = false;
    for (int call = 0; call < 100; ++call) {
        const Stereo b = run(*base, silence, {256}, Mode::add);
        const Stereo p = run(*p6, silence, {256}, Mode::add);
        parted = parted || b.left != p.left || b.right != p.right;
        baseRests += atRest(A::earlyEqState(*base, 0)) ? 1 : 0;
        variantRests += atRest(A::earlyEqState(*p6, 0)) ? 1 : 0;
    }
    EXPECT_GT(baseRests, 0);
    EXPECT_EQ(variantRests, 0);
    EXPECT_TRUE(parted);
}

// With section A's output held below the threshold, the base engine silences the early
// equaliser's feedback after one sub-block; the variant keeps ringing.
TEST(EngineVariants, DifferWhereThePostCheckFires)
{
    auto base = ReverbEngine::create(44100, 1, 2);
    auto p6 = ReverbEngineP6::create(44100, 1, 2);
    for (ReverbEngine* e : {base.get(), p6.get()}) {
        voiceOneTap(*e, 0, 0.0f);
        A::earlyEq(*e, 0) = {0.1, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.99, 0.0};
        A::publish(*e);
        A::earlyEqState(*e, 0).y1B = 1.0;
    }
    const std::vector<float> silence(64, 0.0f);
    const Stereo b = run(*base, silence, {32}, Mode::add);
    const Stereo p = run(*p6, silence, {32}, Mode::add);
    EXPECT_EQ(b.left[0], p.left[0]);
    EXPECT_EQ(b.left[31], p.left[31]);
    EXPECT_LT(std::fabs(b.left[40]), 1e-15f); // only the offset's share is left
    EXPECT_GT(std::fabs(p.left[40]), 1e-4f);
    EXPECT_EQ(A::earlyEqState(*base, 0).y2B, 0.0);
}

} // namespace
