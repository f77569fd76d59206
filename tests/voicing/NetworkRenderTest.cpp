// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole network, voiced from factory programs and from records with extreme values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "program/FactoryPrograms.h"
#include "voicing/VoicingTestSupport.h"

using namespace qo;
using namespace qo::test;

namespace {

// Voices engines from records, renders an impulse through them and judges the result by stability,
// finiteness and decay. A record goes through voicedEngine, its comb loop gains are checked, and
// renderImpulse returns two channels for allFinite and for energy, which sums the squares of both
// over the half-open range from..to in double. The extreme records also have their tap delays
// checked against the history length. The selector test renders nothing and compares coefficients
// instead.
double energy(const Render& r, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i) {
        sum += double(r.left[i]) * r.left[i] + double(r.right[i]) * r.right[i];
    }
    return sum;
}

// Indexes both channels by the left one's size, so the two must be equally long, as renderImpulse
// makes them.
bool allFinite(const Render& r)
{
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        if (!std::isfinite(r.left[i]) || !std::isfinite(r.right[i]))
            return false;
    }
    return true;
}

// Every tap the voicing set reads whole sub-blocks inside the history.
void expectTapsInsideHistory(ReverbEngine& e, const std::string& what)
{
    // A tap is read for up to kMaxBlock samples at a time, so that much room is kept free at the
    // far end. A delay of exactly this length still passes.
    const long farthest = A::historyLength(e) - kMaxBlock;
    auto inside = [&](long d) { return d >= 0 && d <= farthest; };
    EXPECT_TRUE(inside(A::lateTap(e))) << what;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(inside(earlyDelay(e, side, k))) << what << " tap " << k;
}

// Mix 100 takes the dry gain to practically zero, so the measured energy is the reverb's and not
// the impulse passing straight through.
ProgramRecord playing(const ProgramRecord& p)
{
    ProgramRecord r = p;
    r.mix = 100;
    return r;
}

class FactoryRender : public testing::TestWithParam<int> {};

TEST_P(FactoryRender, EveryProgramRingsAndDecays)
{
    const int rate = GetParam();
    const int frames = 8 * rate; // the longest program decays by 60 dB in about 6.4 s
    const int window = rate / 5; // 200 ms
    for (const ProgramRecord& program : kFactoryPrograms) {
        auto e = voicedEngine(rate, playing(program));
        ASSERT_TRUE(e);
        // A feedback loop whose gain stays below 1 at every frequency dies away; at 1 or more it
        // could ring on or grow.
        EXPECT_LT(largestCombLoopGain(*e), 1.0) << program.name;
        const Render r = renderImpulse(*e, frames);
        ASSERT_TRUE(allFinite(r)) << program.name;
        const double first = energy(r, 0, window);
        const double last = energy(r, frames - window, frames);
        EXPECT_GT(first, 1e-6) << program.name;
        // A ratio of 1e-4 in energy is 40 dB. The last window runs from 7.8 s to 8 s.
        EXPECT_LT(last, first * 1e-4) << program.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, FactoryRender, testing::Values(44100, 48000));

TEST(ExtremeRecords, EveryFieldAtTheEndsOfInt32GivesFiniteOutput)
{
    // INT_MIN has no positive counterpart in an int, so negating it overflows; INT_MIN + 1 is the
    // lowest value that can be negated.
    const int values[] = {INT_MIN, INT_MIN + 1, -1000000, -201, -101, 101, 1000000, INT_MAX};
    const int rate = 44100;
    for (int field = 0; field < kRecordValueCount; ++field) {
        for (int v : values) {
            ProgramRecord record = playing(kDefaultRecord);
            // Set after playing, so that when the field is the mix itself the extreme value
            // replaces the 100.
            recordValue(record, field) = v;
            const std::string what = "field " + std::to_string(field) + " = " + std::to_string(v);
            auto e = voicedEngine(rate, record);
            // The single-index road as well as the whole record.
            e->updateVoicing(parameterOfField(field), record);
            EXPECT_LT(largestCombLoopGain(*e), 1.0) << what;
            expectTapsInsideHistory(*e, what);
            EXPECT_TRUE(allFinite(renderImpulse(*e, rate))) << what;
        }
    }
}

TEST(ExtremeRecords, AllFieldsAtOnce)
{
    for (int v : {INT_MIN, INT_MAX, -1000, 1000}) {
        ProgramRecord record{};
        for (int field = 0; field < kRecordValueCount; ++field)
            recordValue(record, field) = v;
        auto e = voicedEngine(48000, record);
        const std::string what = "all fields " + std::to_string(v);
        EXPECT_LT(largestCombLoopGain(*e), 1.0) << what;
        expectTapsInsideHistory(*e, what);
        EXPECT_TRUE(allFinite(renderImpulse(*e, 48000))) << what;
    }
}

// Selectors out of range read the nearest row: the same coefficients as the edge row.
TEST(ExtremeRecords, SelectorsReadTheNearestRow)
{
    struct Case {
        int ProgramRecord::*field;
        int below, lowest, highest, above;
    };
    // The lowest row of earlyColor is 1, because 0 is a choice of its own that follows
    // trebleColor. A negative value must therefore land on 1 and not on 0.
    const Case cases[] = {{&ProgramRecord::roomShape, -1, 0, 2, 3},
                          {&ProgramRecord::roomSize, INT_MIN, 0, 8, 9},
                          {&ProgramRecord::trebleColor, -5, 0, 7, INT_MAX},
                          {&ProgramRecord::bassColor, INT_MIN, 0, 7, 8},
                          {&ProgramRecord::earlyColor, INT_MIN, 1, 8, 100}};
    auto everything = [](const ProgramRecord& r) {
        auto e = voicedEngine(44100, r);
        std::vector<double> v;
        for (int g = 0; g < kWrittenGroupCount; ++g) {
            const std::vector<double> w = written(*e, Written(g));
            v.insert(v.end(), w.begin(), w.end());
        }
        return v;
    };
    for (const Case& c : cases) {
        auto with = [&](int value) {
            ProgramRecord r = kDefaultRecord;
            r.*c.field = value;
            return everything(r);
        };
        EXPECT_EQ(with(c.below), with(c.lowest)) << c.below;
        EXPECT_EQ(with(c.above), with(c.highest)) << c.above;
    }
}

} // namespace
