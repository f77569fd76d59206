// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The tail length hosts are told, against renders: every factory program's output has fallen
// 96 dB below its peak by then, and not long before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "program/FactoryPrograms.h"
#include "voicing/TailLength.h"
#include "voicing/VoicingTestSupport.h"

using namespace qo;
using namespace qo::test;

namespace {

// Seconds from the impulse to the last sample within 96 dB of the peak.
double measuredTail(const Render& r, int rate)
{
    float peak = 0.0f;
    for (const std::vector<float>* side : {&r.left, &r.right})
        for (float s : *side)
            peak = std::max(peak, std::fabs(s));
    const float floor = peak * std::pow(10.0f, -96.0f / 20.0f);
    std::size_t last = 0;
    for (const std::vector<float>* side : {&r.left, &r.right})
        for (std::size_t i = 0; i < side->size(); ++i)
            if (std::fabs((*side)[i]) > floor)
                last = std::max(last, i);
    return double(last) / rate;
}

TEST(TailLength, EveryFactoryTailEndsWithinItsLength)
{
    const int rate = 48000;
    for (ProgramRecord record : kFactoryPrograms) {
        record.mix = 100;
        const double told = tailSeconds(record);
        auto engine = voicedEngine(rate, record);
        const Render r = renderImpulse(*engine, int((told + 2.0) * rate));
        const double heard = measuredTail(r, rate);
        EXPECT_LE(heard, told) << record.name;
        EXPECT_GE(heard, told * 0.6) << record.name;
    }
}

TEST(TailLength, TheSlowestBandSetsIt)
{
    ProgramRecord record = kFactoryPrograms[14];
    const double before = tailSeconds(record);
    record.bassDecayTrim = 100; // the lows ring three times as long
    EXPECT_GT(tailSeconds(record), before * 1.5);
    record.decayTime = 0;
    EXPECT_GT(tailSeconds(record), 0.0);
}

} // namespace
