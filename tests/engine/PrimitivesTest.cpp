// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The primitives in their straightforward reference forms, which the equivalence test holds the
// engine's kernels to bit for bit, on small fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/ReferenceEngine.h"
#include "engine/ReferenceKernels.h"

using namespace qo;
using namespace qo::test;

namespace {

TEST(OnePole, FiltersInPlaceAndKeepsTheLastOutput)
{
    OnePoleRecord r{0.5, 0.5, 0.0};
    float buffer[3] = {1.0f, 1.0f, 1.0f};
    referenceKernel::onePole(r, buffer, buffer, 3);
    EXPECT_EQ(buffer[0], 0.5f);
    EXPECT_EQ(buffer[1], 0.75f);
    EXPECT_EQ(buffer[2], 0.875f);
    EXPECT_EQ(r.y1, 0.875);
}

TEST(OnePole, FromSourceLeavesTheSourceAlone)
{
    OnePoleRecord r{0.5, 0.5, 0.0};
    const float src[2] = {1.0f, 1.0f};
    float dst[2] = {9.0f, 9.0f};
    referenceKernel::onePole(r, src, dst, 2);
    EXPECT_EQ(src[0], 1.0f);
    EXPECT_EQ(dst[0], 0.5f);
    EXPECT_EQ(dst[1], 0.75f);
}

TEST(EarlyGroup, TapGainsReplaceTheInputCoefficient)
{
    OnePoleRecord r{0.2, 0.5, 0.0};
    const float x0[3] = {1.0f, 0.0f, 0.0f};
    const float other[3] = {7.0f, 7.0f, 7.0f};
    float dst[3] = {5.0f, 5.0f, 5.0f};
    referenceKernel::earlyGroup3Replace(r, x0, other, other, 1.0f, 0.0f, 0.0f, dst, 3);
    EXPECT_EQ(dst[0], 1.0f);
    EXPECT_EQ(dst[1], 0.5f);
    EXPECT_EQ(dst[2], 0.25f);
    EXPECT_EQ(r.y1, 0.25);

    // The adding form accumulates the same sum into what the destination holds.
    OnePoleRecord s{0.2, 0.5, 0.0};
    float acc[3] = {1.0f, 1.0f, 1.0f};
    referenceKernel::earlyGroup3Add(s, other, x0, other, 0.0f, 2.0f, 0.0f, acc, 3);
    EXPECT_EQ(acc[0], 3.0f);
    EXPECT_EQ(acc[1], 2.0f);
    EXPECT_EQ(acc[2], 1.5f);
}

TEST(EarlyGroup, TwoTapsOnOneSample)
{
    OnePoleRecord r{0.2, 0.5, 0.25};
    const float x0[1] = {0.5f};
    const float x1[1] = {0.25f};
    float dst[1] = {1.0f};
    referenceKernel::earlyGroup2Add(r, x0, x1, 2.0f, 4.0f, dst, 1);
    // c1*y1 + g0*x0 + g1*x1 = 0.125 + 1 + 1
    EXPECT_EQ(r.y1, 2.125);
    EXPECT_EQ(dst[0], 3.125f);
}

TEST(BiquadPair, SectionsRunInTurnWithAddedFeedback)
{
    BiquadPairRecord r{};
    r.b0A = 1.0;
    r.a1A = 0.5; // added: y = x + 0.5 y1
    r.b0B = 1.0;
    r.b1B = 1.0;
    float buffer[3] = {1.0f, 0.0f, 0.0f};
    referenceKernel::biquadPair(r, buffer, 3);
    // A gives 1, 0.5, 0.25; B sums neighbours.
    EXPECT_EQ(buffer[0], 1.0f);
    EXPECT_EQ(buffer[1], 1.5f);
    EXPECT_EQ(buffer[2], 0.75f);
    EXPECT_EQ(r.y1A, 0.25);
    EXPECT_EQ(r.y2A, 0.5);
    EXPECT_EQ(r.x1B, 0.25);
    EXPECT_EQ(r.x2B, 0.5);
}

TEST(BiquadPair, SectionAOutputIsRoundedToFloatBeforeSectionB)
{
    BiquadPairRecord r{};
    r.b0A = 1.0 / 3.0;
    r.b0B = 1.0;
    float buffer[1] = {1.0f};
    referenceKernel::biquadPair(r, buffer, 1);
    EXPECT_EQ(r.y1A, 1.0 / 3.0);
    EXPECT_EQ(r.x1B, static_cast<double>(static_cast<float>(1.0 / 3.0)));
}

// Section A's output below the threshold: the base engine silences both sections' feedback
// states, the variant leaves them.
TEST(BiquadPair, PostCheckOnlyInTheBaseEngine)
{
    auto base = ReferenceEngine::create(44100, 1, 2);
    auto p6 = ReferenceEngineP6::create(44100, 1, 2);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(p6, nullptr);
    auto fixture = [](double y1A) {
        BiquadPairRecord r{};
        r.a1A = 1.0; // section A holds its output
        r.y1A = y1A;
        r.a1B = 0.5;
        r.y1B = 0.5;
        return r;
    };
    float buffer[1] = {0.3f};

    BiquadPairRecord rb = fixture(1e-16);
    base->runBiquadPair(rb, buffer, 1);
    EXPECT_EQ(rb.y1A, 0.0);
    EXPECT_EQ(rb.y2A, 0.0);
    EXPECT_EQ(rb.y1B, 0.0);
    EXPECT_EQ(rb.y2B, 0.0);
    EXPECT_EQ(rb.x1A, static_cast<double>(0.3f)); // feed-forward states are kept
    EXPECT_EQ(rb.x1B, static_cast<double>(static_cast<float>(1e-16)));

    buffer[0] = 0.3f;
    BiquadPairRecord rp = fixture(1e-16);
    p6->runBiquadPair(rp, buffer, 1);
    EXPECT_EQ(rp.y1A, 1e-16);
    EXPECT_EQ(rp.y2A, 1e-16);
    EXPECT_EQ(rp.y1B, 0.25);
    EXPECT_EQ(rp.y2B, 0.5);

    buffer[0] = 0.3f;
    BiquadPairRecord big = fixture(1e-14);
    base->runBiquadPair(big, buffer, 1);
    EXPECT_EQ(big.y1A, 1e-14);
    EXPECT_EQ(big.y1B, 0.25);
}

TEST(AllPass, ImpulseThroughAShortLine)
{
    // The line's length is the delay: the slot written now is read again after 4 samples.
    std::vector<float> line(4, 0.0f);
    const referenceKernel::Line l{line.data(), line.data() + line.size()};
    float* pos = line.data();
    float first[1] = {1.0f};
    referenceKernel::allPass(0.5, l, pos, first, 1);
    EXPECT_EQ(first[0], -0.5f);
    EXPECT_EQ(line[0], 1.0f);
    EXPECT_EQ(pos, line.data() + 1);

    float rest[5] = {};
    referenceKernel::allPass(0.5, l, pos, rest, 5);
    EXPECT_EQ(rest[0], 0.0f);
    EXPECT_EQ(rest[2], 0.0f);
    // The delayed 1 comes out reduced by the gain squared: 1 - 0.5 * 0.5 = 0.75.
    EXPECT_EQ(rest[3], 0.75f);       // N = 4 samples after the impulse
    // Six samples in all from slot 0 of a 4-slot line: 6 mod 4 = 2.
    EXPECT_EQ(pos, line.data() + 2); // wrapped
}

// A line of 5 whose right tap sits 3 samples behind the write position.
struct CombFixture {
    // Must stay declared ahead of the line view and the two pointers, which are initialised from
    // its storage. A copied fixture would still point into the original's line.
    std::vector<float> line = std::vector<float>(5, 0.0f);
    referenceKernel::Line l{line.data(), line.data() + 5};
    float* pos = line.data();
    float* tapR = line.data() + 2;
    std::vector<float> x = std::vector<float>(16, 0.0f);
    // The outputs start at 1 to tell the kernels apart: one that replaces erases the 1s, one that
    // adds keeps them underneath.
    std::vector<float> left = std::vector<float>(16, 1.0f);
    std::vector<float> right = std::vector<float>(16, 1.0f);
    CombFixture() { x[0] = 1.0f; }
};

TEST(Comb, WithoutDampingTheLineIsAPureDelay)
{
    CombFixture f;
    CombDampingRecord r{};
    referenceKernel::combFirst(r, f.l, f.pos, f.tapR, f.x.data(), 1.0f, 0.5f, f.left.data(), f.right.data(), 16);
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(f.left[t], t == 5 ? 1.0f : 0.0f) << t;
        EXPECT_EQ(f.right[t], t == 3 ? 0.5f : 0.0f) << t;
    }
    EXPECT_EQ(f.pos, f.line.data() + 1);
    EXPECT_EQ(f.tapR, f.line.data() + 3);
}

TEST(Comb, DirectFeedbackRecirculates)
{
    CombFixture f;
    CombDampingRecord r{};
    r.c9 = 0.5;
    referenceKernel::combFurther(r, f.l, f.pos, f.tapR, f.x.data(), 1.0f, 1.0f, f.left.data(), f.right.data(), 16);
    EXPECT_EQ(f.left[5], 2.0f); // added to the 1 already there
    EXPECT_EQ(f.left[10], 1.5f);
    EXPECT_EQ(f.left[15], 1.25f);
    EXPECT_EQ(f.right[3], 2.0f);
    EXPECT_EQ(f.right[8], 1.5f);
}

TEST(Comb, BranchesFilterTheFeedback)
{
    CombFixture f;
    CombDampingRecord r{};
    r.c0 = 0.5; // A = 0.5 d + 0.5 sA
    r.c1 = 0.5;
    referenceKernel::combOneOutput(r, f.l, f.pos, f.tapR, f.x.data(), 1.0f, f.left.data(), 11);
    // The impulse returns after 5 samples and half of it goes back in through branch A, whose
    // state then halves on every later sample and meets the second pass at t = 10.
    EXPECT_EQ(f.left[5], 2.0f);
    EXPECT_EQ(f.left[10], 1.5f);
    EXPECT_EQ(f.line[1], 0.25f);
    EXPECT_EQ(r.sA, 0.5 * 0.5 + 0.5 * 0.03125);
    EXPECT_EQ(f.tapR, f.line.data() + 3); // the right tap keeps pace
}

TEST(DcBlocker, StepResponseStartsAtThePoleAndDecays)
{
    const double k = std::exp(-62.8318530718 / 44100);
    OnePoleRecord r{1.0 - k, k, 0.0};
    std::vector<float> buffer(4096, 1.0f);
    referenceKernel::dcBlock(r, buffer.data(), 4096);
    EXPECT_FLOAT_EQ(buffer[0], static_cast<float>(k));
    for (int t = 1; t < 4096; ++t)
        ASSERT_LT(buffer[t], buffer[t - 1]) << t;
    EXPECT_LT(buffer[4095], 0.01f);
    EXPECT_GT(buffer[4095], 0.0f);
}

// Each state held by a loop that passes it through unchanged, so only the flush can alter it.
TEST(Flush, TinyStatesBecomeZeroOncePerSubBlock)
{
    struct Case {
        const char* name;
        std::function<double(double)> run;
    };
    float zeros[2] = {0.0f, 0.0f};
    // One damping branch, its feedback coefficient 1 and its state s, through a comb line of
    // silence: the branch's state after the sub-block.
    auto combBranch = [&](double CombDampingRecord::*feedback, double CombDampingRecord::*state, double s) {
        CombDampingRecord r{};
        r.*feedback = 1.0;
        r.*state = s;
        float line[3] = {}, out[2] = {};
        float* pos = line;
        float* tap = line + 1;
        referenceKernel::combOneOutput(r, {line, line + 3}, pos, tap, zeros, 0.0f, out, 2);
        return r.*state;
    };
    const Case cases[] = {
        {"one-pole y1",
         [&](double s) {
             OnePoleRecord r{0.0, 1.0, s};
             referenceKernel::onePole(r, zeros, zeros, 2);
             return r.y1;
         }},
        {"early group y1",
         [&](double s) {
             OnePoleRecord r{0.0, 1.0, s};
             float dst[2] = {};
             referenceKernel::earlyGroup2Add(r, zeros, zeros, 0.0f, 0.0f, dst, 2);
             return r.y1;
         }},
        {"biquad y1B",
         [&](double s) {
             BiquadPairRecord r{};
             r.a1B = 1.0;
             r.y1B = s;
             referenceKernel::biquadPair(r, zeros, 2);
             return r.y1B;
         }},
        {"comb sA", [&](double s) { return combBranch(&CombDampingRecord::c1, &CombDampingRecord::sA, s); }},
        {"comb sB", [&](double s) { return combBranch(&CombDampingRecord::c4, &CombDampingRecord::sB, s); }},
        {"all-pass next sample",
         [&](double s) {
             float line[4] = {0.0f, 0.0f, static_cast<float>(s), 0.0f};
             float* pos = line;
             referenceKernel::allPass(0.0, {line, line + 4}, pos, zeros, 2);
             return static_cast<double>(line[2]);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(1e-16), 0.0) << c.name;
        EXPECT_EQ(c.run(-1e-16), 0.0) << c.name;
        const double kept = c.run(1e-14);
        EXPECT_NE(kept, 0.0) << c.name;
        EXPECT_NEAR(kept, 1e-14, 1e-21) << c.name;
    }
}

} // namespace
