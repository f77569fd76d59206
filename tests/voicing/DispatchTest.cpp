// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What each parameter index and whole-record code recomputes, and what it leaves alone.
#include <gtest/gtest.h>

#include <set>

#include "program/FactoryPrograms.h"
#include "voicing/VoicingTestSupport.h"

using namespace qo;
using namespace qo::test;

namespace {

// Calls updateVoicing with each index in a table and checks, group by group, that exactly the
// listed coefficients change. A reference engine is voiced whole from otherRecord, while each row
// starts from a fresh engine on the default record. After the call a listed group must equal the
// reference and an unlisted one its own earlier value. That proves something only while every
// group differs between the two engines, so this is asserted first.
constexpr int kRate = 44100;
using W = Written;

// A record that differs from "Default" in every field, so that every group of coefficients
// differs between the two.
ProgramRecord otherRecord()
{
    // The values are positional, eighteen integers and then the name, so two integer fields
    // swapped in ProgramRecord would take each other's values without a compile error.
    ProgramRecord r = {100, -12, -6, 60, 3, 5, 10, 4, 20, 15, 10, 0, 7, 2, 3, 20, 10, -2, "Other"};
    return r;
}

struct Dispatch {
    int index;
    std::set<W> recomputed;
};

// W::levels, the late and early gains, does belong here. What the set leaves out is the mix, input
// and output gains, which withLevels adds to a copy.
const std::set<W> kAllExceptLevels = {W::combDamping,      W::diffusion,  W::levels,  W::latePreDelay,   W::earlyTaps,
                                      W::lateInputLowpass, W::earlyGains, W::earlyEq, W::combOutputGains};

std::set<W> withLevels(std::set<W> s)
{
    s.insert({W::mixGains, W::inputGain, W::outputGain});
    return s;
}

// An empty set also means that updateVoicing must return false, as for -3 and 21 at either end of
// the codes.
const Dispatch kDispatch[] = {
    {-1, withLevels(kAllExceptLevels)},
    {-2, kAllExceptLevels},
    {0, {W::mixGains}},
    {1, {W::inputGain}},
    {2, {W::outputGain}},
    {3, {W::combDamping, W::diffusion}},
    {4, {}},
    {5, {W::levels}},
    {6, {W::combDamping, W::diffusion, W::lateInputLowpass, W::earlyEq, W::earlyGains}},
    {7, {W::combDamping, W::diffusion, W::lateInputLowpass, W::earlyEq, W::earlyGains}},
    {8, {W::combDamping, W::diffusion}},
    {9, {W::combDamping, W::diffusion}},
    {10, {W::latePreDelay}},
    {11, {W::diffusion}},
    {12, {W::levels, W::latePreDelay, W::earlyTaps, W::earlyGains}},
    {13, {W::levels, W::latePreDelay, W::earlyTaps, W::earlyGains}},
    {14, {W::levels}},
    {15, {W::earlyEq, W::earlyGains}},
    {16, {W::earlyEq, W::earlyGains}},
    {17, {W::earlyTaps}},
    {18, {W::levels}},
    {19, {}},
    {20, {}},
    {21, {}},
    {-3, {}},
};

// Comb output gains are constant, so the engine's are cleared first to see who writes them.
std::unique_ptr<ReverbEngine> defaultEngineWithClearedCombOutputs()
{
    auto e = voicedEngine(kRate, kDefaultRecord);
    for (int i = 0; i < kCombCount; ++i)
        A::combGainL(*e, i) = A::combGainR(*e, i) = 0.0f;
    return e;
}

TEST(Dispatch, EachIndexRecomputesExactlyItsSteps)
{
    auto reference = voicedEngine(kRate, otherRecord());
    {
        auto before = defaultEngineWithClearedCombOutputs();
        for (int g = 0; g < kWrittenGroupCount; ++g) {
            ASSERT_NE(written(*before, W(g)), written(*reference, W(g))) << "group " << g;
        }
    }
    for (const Dispatch& d : kDispatch) {
        auto e = defaultEngineWithClearedCombOutputs();
        std::vector<std::vector<double>> before;
        for (int g = 0; g < kWrittenGroupCount; ++g)
            before.push_back(written(*e, W(g)));

        // The whole other record is passed even for a single index, so a step that runs without
        // being listed shows up as a changed group.
        EXPECT_EQ(e->updateVoicing(d.index, otherRecord()), !d.recomputed.empty()) << "index " << d.index;
        for (int g = 0; g < kWrittenGroupCount; ++g) {
            const bool recomputed = d.recomputed.count(W(g)) != 0;
            EXPECT_EQ(written(*e, W(g)), recomputed ? written(*reference, W(g)) : before[g])
                << "index " << d.index << ", group " << g << (recomputed ? " recomputed" : " kept");
        }
    }
}

TEST(Dispatch, ShapeChangeKeepsTheEqualiserUntilAWholeRecord)
{
    // "Default" is square; the curved shape has other bands in its colour row.
    ProgramRecord curved = kDefaultRecord;
    curved.roomShape = 1;
    auto e = voicedEngine(kRate, kDefaultRecord);
    const std::vector<double> squareEq = written(*e, W::earlyEq);
    const std::vector<double> curvedEq = written(*voicedEngine(kRate, curved), W::earlyEq);
    ASSERT_NE(squareEq, curvedEq);

    // The row for index 12 has no earlyEq, so the equaliser keeps the square room's bands although
    // the record now asks for the curved ones.
    e->updateVoicing(12, curved);
    EXPECT_EQ(written(*e, W::earlyEq), squareEq);
    e->updateVoicing(kWholeRecordExceptLevels, curved);
    EXPECT_EQ(written(*e, W::earlyEq), curvedEq);
}

} // namespace
