// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The voicing's figures for known records at 44100 Hz, and its numeric edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

#include "program/FactoryPrograms.h"
#include "voicing/PeakingEq.h"
#include "voicing/VoicingTestSupport.h"

using namespace qo;
using namespace qo::test;

namespace {

// Compares the coefficients the voicing produces with known figures, and checks its limits and
// scaling laws. Most tests take the default record, change a few fields through defaultWith, voice
// a new engine and read the coefficients back through the accessor A. Printed figures are held to
// their last digit, and a few are held to the bit to catch a change of precision or of the order
// of operations. The PeakingEq tests call the filter design directly, without an engine.
constexpr int kRate = 44100;

// The tolerance is absolute and, in the tables of this file, a little over half a unit of the last
// digit given: 0.67148 is held within 6e-6 and 0.0017316 within 6e-8.
struct Figure {
    std::string what;
    double actual;
    double expected;
    double tolerance;
};

void expectFigures(const std::vector<Figure>& figures)
{
    for (const Figure& f : figures)
        EXPECT_NEAR(f.actual, f.expected, f.tolerance) << f.what;
}

// The change is applied to a copy, so kDefaultRecord stays as it is for the other tests.
ProgramRecord defaultWith(const std::function<void(ProgramRecord&)>& change)
{
    ProgramRecord r = kDefaultRecord;
    change(r);
    return r;
}

// gLow, gMid, gHigh of comb i, read back from its damping coefficients: the loop gain at DC is
// gLow, the direct path gHigh, and the treble branch at DC adds gMid - gHigh.
struct BandGains {
    double low, mid, high;
};
BandGains bandGains(ReverbEngine& e, int i)
{
    const auto& r = A::combDamping(e, i);
    // A branch gain / (1 - pole / z) has the level gain / (1 - pole) at DC. For comb 0 of the
    // default program that is 0.0076419 / 0.16908 = 0.04520, and 0.88263 + 0.04520 gives the gMid
    // of 0.92783.
    const double mid = r.direct + r.highGain / (1.0 - r.highPole);
    return {mid + r.lowGain / (1.0 - r.lowPole), mid, r.direct};
}

TEST(DefaultProgram, EarlyReflections)
{
    auto e = voicedEngine(kRate, kDefaultRecord);
    const long delays[8] = {793, 2050, 2469, 661, 1498, 1785, 1267, 2888};
    const double gains[8] = {0.15964, 0.14228, 0.12681, -0.17199, -0.14471, 0.11495, 0.11591, 0.10330};
    const double poles[3] = {0.77450, 0.71126, 0.81630};
    std::vector<Figure> figures;
    for (int k = 0; k < 8; ++k) {
        // Delays are whole samples and are compared exactly, while the gains and poles are
        // collected and compared within a tolerance.
        EXPECT_EQ(earlyDelay(*e, 0, k), delays[k]) << "slot " << k;
        figures.push_back({"tap gain " + std::to_string(k), A::earlyTapGain(*e, 0, k), gains[k], 6e-6});
    }
    for (int k = 0; k < 3; ++k) {
        const auto& p = A::earlyLowpass(*e, 0, k);
        figures.push_back({"group pole " + std::to_string(k), p.pole, poles[k], 6e-6});
        // With gain equal to 1 - pole the filter passes DC at a level of 1, so it darkens a group
        // of taps without changing its level in the lows.
        EXPECT_EQ(p.gain, 1.0 - p.pole);
    }
    const auto& q = A::earlyEq(*e, 0);
    // The a coefficients are stored with the sign of a feedback sum, hence b1A = -a1A. The sum b0A
    // + b2A - 1 = 0.980578 matches -a2A to the digits given, so numerator and denominator agree at
    // DC and the band leaves it at a gain of 1.
    figures.insert(figures.end(),
                   {{"b0A", q.b0A, 0.998944, 6e-7},
                    {"b1A", q.b1A, -1.980153, 6e-7},
                    {"b2A", q.b2A, 0.981634, 6e-7},
                    {"a1A", q.a1A, 1.980153, 6e-7},
                    {"a2A", q.a2A, -0.980577, 6e-7},
                    {"b0B", q.b0B, 1.008594, 6e-7},
                    {"b1B", q.b1B, -1.829267, 6e-7},
                    {"b2B", q.b2B, 0.850550, 6e-7},
                    {"a1B", q.a1B, 1.829267, 6e-7},
                    {"a2B", q.a2B, -0.859144, 6e-7}});
    expectFigures(figures);
    // Both sides get the same equaliser.
    const auto& right = A::earlyEq(*e, 1);
    EXPECT_EQ(right.b0A, q.b0A);
    EXPECT_EQ(right.a2B, q.a2B);
}

TEST(DefaultProgram, LateReverbAndLevels)
{
    auto e = voicedEngine(kRate, kDefaultRecord);
    const auto& comb0 = A::combDamping(*e, 0);
    // Combs 0 and 6 have the same poles but gains of their own, which is why both are listed.
    const auto& comb6 = A::combDamping(*e, 6);
    const BandGains g0 = bandGains(*e, 0);
    const A::Gains g = A::gains(*e);
    expectFigures({
        {"comb 0 gLow", g0.low, 0.95924, 6e-6},
        {"comb 0 gMid", g0.mid, 0.92783, 6e-6},
        {"comb 0 gHigh", g0.high, 0.88263, 6e-6},
        {"comb 0 lowGain", comb0.lowGain, 0.0017316, 6e-8},
        {"comb 0 lowPole", comb0.lowPole, 0.94487, 6e-6},
        {"comb 0 highGain", comb0.highGain, 0.0076419, 6e-8},
        {"comb 0 highPole", comb0.highPole, 0.83092, 6e-6},
        {"comb 0 direct", comb0.direct, 0.88263, 6e-6},
        {"comb 6 lowGain", comb6.lowGain, 0.0030823, 6e-8},
        {"comb 6 lowPole", comb6.lowPole, 0.94487, 6e-6},
        {"comb 6 highGain", comb6.highGain, 0.013120, 6e-7},
        {"comb 6 highPole", comb6.highPole, 0.83092, 6e-6},
        {"comb 6 direct", comb6.direct, 0.79152, 6e-6},
        {"diffuser", A::diffuserGain(*e, 0), 0.67148, 6e-6},
        {"late input pole", A::lateInputLowpass(*e).pole, 0.79616, 6e-6},
        {"late gain", g.late, 0.14059, 6e-6},
        {"early gain", g.early, 0.31623, 6e-6},
    });
    EXPECT_EQ(A::diffuserGain(*e, 1), A::diffuserGain(*e, 0));
    // 1323 samples are 30 ms at 44100 Hz.
    EXPECT_EQ(A::lateTap(*e), 1323);
    for (int i = 0; i < kCombCount; ++i) {
        // The left output takes every comb with the same sign. The right one takes only combs 1
        // and 2 with that sign and turns the others over, so the two sides are different sums of
        // the same combs.
        EXPECT_EQ(A::combGainL(*e, i), -1.0f);
        EXPECT_EQ(A::combGainR(*e, i), (i == 1 || i == 2) ? -1.0f : 1.0f);
    }
}

// The figures above hold to the digits given; these hold to the bit, where the precision of a
// constant or the order of operations shows: the comb damping's single-precision constants, the
// equaliser's float frequency and step, and the diffusion figure's truncated percentages.
TEST(DefaultProgram, FiguresToTheBit)
{
    auto plain = voicedEngine(kRate, kDefaultRecord);
    auto trimmed = voicedEngine(kRate, defaultWith([](ProgramRecord& r) {
                                    r.trebleDecayTrim = 30;
                                    r.bassDecayTrim = -20;
                                }));
    // The hexadecimal literals state a double exactly, so EXPECT_EQ compares down to the last bit.
    // Regrouping a product or turning a float constant into a double in the voicing can break
    // these lines while the tests with a tolerance still pass.
    EXPECT_EQ(A::combDamping(*plain, 0).direct, 0x1.c3e800df06162p-1);
    EXPECT_EQ(A::combDamping(*trimmed, 0).lowGain, 0x1.3672092484bd9p-10);
    EXPECT_EQ(A::combDamping(*trimmed, 0).direct, 0x1.d99128fc24f6dp-1);
    EXPECT_EQ(A::earlyEq(*plain, 0).b0A, 0x1.ff75937fd4989p-1);
    EXPECT_EQ(A::earlyEq(*plain, 0).a2B, -0x1.b7e1b35779c62p-1);
    // 180 % times 1 + 0.02 x 15 truncates to 234 % (233 with single-precision constants), so the
    // effective decay is 3 x 234 / 100 = 7 tenths.
    auto shortDecay = voicedEngine(kRate, defaultWith([](ProgramRecord& r) {
                                       r.decayTime = 3;
                                       r.bassDecayTrim = 15;
                                   }));
    // The factors stand in the order that gives the same rounding as the voicing. The decay of 7
    // tenths gives a diffusion figure of 4.70904, and 0.0470904 is then raised to 0.3333, which is
    // not the same as a third.
    EXPECT_EQ(A::diffuserGain(*shortDecay, 0), std::pow(7 * 6.7272 * 0.1 * 0.01, 0.3333));
}

TEST(LevelVoicing, GainsAtTheEndsOfTheirRanges)
{
    struct Case {
        const char* what;
        ProgramRecord record;
        double dry, wet, input, early;
    };
    const double quarterTurn = std::cos(1.570796326795); // about -1.03e-13, not 0
    // Dry and wet are cosines of complementary angles, so their squares add up to 1: 0.92388 and
    // 0.38268 belong to 22.5 and 67.5 degrees. An input of -70 dB is 10^(-70/20) = 0.000316228.
    const Case cases[] = {
        {"mix 100", defaultWith([](ProgramRecord& r) { r.mix = 100; }), quarterTurn, 1.0, 1.0, 0.31623},
        {"mix 0", defaultWith([](ProgramRecord& r) { r.mix = 0; }), 1.0, quarterTurn, 1.0, 0.31623},
        {"input -70 dB", defaultWith([](ProgramRecord& r) { r.inputLevel = -70; }), 0.92388, 0.38268, 0.000316228,
         0.31623},
        {"size SPRING", defaultWith([](ProgramRecord& r) { r.roomSize = 8; }), 0.92388, 0.38268, 1.0, 0.00063},
    };
    for (const Case& c : cases) {
        auto e = voicedEngine(kRate, c.record);
        const A::Gains g = A::gains(*e);
        // The tolerance is relative, because an absolute one would accept 0 in place of -1.03e-13.
        // That figure is negative, hence the std::abs.
        EXPECT_NEAR(g.dry, c.dry, std::abs(c.dry) * 1e-4) << c.what;
        EXPECT_NEAR(g.wet, c.wet, std::abs(c.wet) * 1e-4) << c.what;
        EXPECT_NEAR(g.input, c.input, c.input * 1e-5) << c.what;
        // The looser 1e-2 allows for 0.00063, which is given to two digits only.
        EXPECT_NEAR(g.early, c.early, c.early * 1e-2) << c.what;
    }
}

// The offset is added to the room's 30 ms before the hold. An offset of -31 gives -1 ms and is
// held at 0, 170 reaches 200 ms or 8820 samples exactly, and 171 is already held there.
TEST(LevelVoicing, LatePreDelayIsHeldWithin0To200Ms)
{
    struct Case {
        int offset;
        long delay;
    };
    // SMALL rooms add 30 ms.
    const Case cases[] = {{0, 1323}, {-31, 0}, {-1000, 0}, {170, 8820}, {171, 8820}, {1000, 8820}};
    for (const Case& c : cases) {
        auto e = voicedEngine(kRate, defaultWith([&](ProgramRecord& r) { r.latePreDelayOffset = c.offset; }));
        EXPECT_EQ(A::lateTap(*e), c.delay) << c.offset;
    }
}

TEST(EarlyVoicing, TapDelays)
{
    struct Case {
        const char* what;
        ProgramRecord record;
        int slot;
        long delay;
    };
    auto round = [](int size, int offset) {
        return defaultWith([=](ProgramRecord& r) {
            r.roomShape = 0;
            r.roomSize = size;
            r.preDelayOffset = offset;
        });
    };
    // Slot 6 has time 0, so its delay is the pre-delay alone: 0 at the lower hold and 4410
    // samples, or 100 ms, at the upper one, whichever the size. Slot 5 lies 6438 - 1102 = 5336
    // samples later, which is 121 ms, so its time of 1210 counts tenths of a millisecond.
    const Case cases[] = {
        {"round LARGE, time 0", round(4, 0), 6, 1102},        {"round LARGE, close pair", round(4, 0), 0, 1132},
        {"round LARGE, time 1210", round(4, 0), 5, 6438},     {"pre-delay held at 0 ms", round(4, -100), 6, 0},
        {"pre-delay held at 100 ms", round(4, 100), 6, 4410}, {"pre-delay held at 100 ms, BOX", round(0, 100), 6, 4410},
    };
    for (const Case& c : cases) {
        auto e = voicedEngine(kRate, c.record);
        EXPECT_EQ(earlyDelay(*e, 0, c.slot), c.delay) << c.what;
    }
}

TEST(EarlyVoicing, ColourRowAndBrightness)
{
    // Returns the tap gains, low-passes and equaliser of both sides in one vector, so that a
    // single comparison covers everything the colour row sets here.
    auto early = [](std::function<void(ProgramRecord&)> change) {
        auto e = voicedEngine(kRate, defaultWith(change));
        std::vector<double> v = written(*e, Written::earlyGains);
        const std::vector<double> eq = written(*e, Written::earlyEq);
        v.insert(v.end(), eq.begin(), eq.end());
        return v;
    };
    // earlyColor 0 follows trebleColor and ignores the brightness.
    EXPECT_EQ(early([](ProgramRecord& r) {
                  r.trebleColor = 7;
                  r.earlyBrightness = 50;
              }),
              early([](ProgramRecord& r) { r.earlyColor = 8; }));
    // Rows of earlyColor are numbered one higher than those of trebleColor, since 0 is taken: 3
    // here reads the row that trebleColor calls 2.
    EXPECT_EQ(early([](ProgramRecord& r) { r.earlyColor = 3; }), early([](ProgramRecord& r) { r.trebleColor = 2; }));

    // Brightness 50 doubles every cutoff and -50 quarters it: a(k f) = a(f)^k.
    auto pole = [](int brightness) {
        auto e = voicedEngine(kRate, defaultWith([=](ProgramRecord& r) {
                                  // A row is chosen outright, because with earlyColor 0 the
                                  // brightness would have no effect.
                                  r.earlyColor = 3;
                                  r.earlyBrightness = brightness;
                              }));
        return A::earlyLowpass(*e, 1, 2).pole;
    };
    EXPECT_NEAR(pole(50), std::pow(pole(0), 2.0), 1e-12);
    EXPECT_NEAR(pole(-50), std::pow(pole(0), 0.25), 1e-12);
}

TEST(PeakingEq, ZeroGainPassesTheSignal)
{
    double num[3], den[2];
    designPeakingEq(num, den, 1000.0f, 10, 0, static_cast<float>(6.28318530718 / kRate));
    EXPECT_DOUBLE_EQ(num[0], 1.0);
    // The denominator is 1 - den[0] / z - den[1] / z^2, so these signs make the numerator equal to
    // it and the filter passes its input unchanged.
    EXPECT_EQ(num[1], -den[0]);
    EXPECT_EQ(num[2], -den[1]);
}

TEST(PeakingEq, CentreGainIsTheBandGain)
{
    // Including gains from +6 dB up, where the bandwidth limit applies.
    struct Case {
        float frequency;
        int bandwidthIndex, gainTenthsDb;
    };
    const Case cases[] = {{145.4f, 11, -10}, {1260.0f, 11, 10},  {172.8f, 12, -60},
                          {3650.0f, 13, 60}, {8000.0f, 16, 120}, {12000.0f, 16, 240}};
    const float w = static_cast<float>(6.28318530718 / kRate);
    for (const Case& c : cases) {
        double num[3], den[2];
        designPeakingEq(num, den, c.frequency, c.bandwidthIndex, c.gainTenthsDb, w);
        // This is 1 / z at the centre frequency, reached with the same float step w that the
        // design was given.
        const std::complex<double> z = std::polar(1.0, -double(c.frequency) * double(w));
        const std::complex<double> h = (num[0] + num[1] * z + num[2] * z * z) / (1.0 - den[0] * z - den[1] * z * z);
        // Tenths of a decibel divided by 200 give the exponent of an amplitude: 60 is 6 dB, or
        // 10^0.3 = 1.99526.
        EXPECT_NEAR(std::abs(h), std::pow(10.0, c.gainTenthsDb / 200.0), 1e-9) << c.gainTenthsDb;
    }
}

TEST(LateVoicing, ZeroDecayIsHeldAtTwoTenthsOfASecond)
{
    auto e = voicedEngine(kRate, defaultWith([](ProgramRecord& r) { r.decayTime = 0; }));
    for (int i = 0; i < kCombCount; ++i) {
        // The hold gives all three bands the same decay time. The branches carry only the
        // differences between the bands, so their gains are exactly 0 and the loop gain equals
        // direct at every frequency, as the checks at 0 and at 2 radians show.
        EXPECT_EQ(A::combDamping(*e, i).lowGain, 0.0);
        EXPECT_EQ(A::combDamping(*e, i).highGain, 0.0);
    }
    EXPECT_NEAR(A::combDamping(*e, 0).direct, 0.39205, 6e-6);
    EXPECT_NEAR(combLoopGain(*e, 0, 0.0), 0.39205, 6e-6);
    EXPECT_NEAR(combLoopGain(*e, 0, 2.0), 0.39205, 6e-6);
}

TEST(LateVoicing, DiffuserGain)
{
    // Bass row 3 (96 %) and treble row 4 (83 %) keep the effective decay at decayTime.
    auto gain = [](int decayTime, int diffusion) {
        auto e = voicedEngine(kRate, defaultWith([=](ProgramRecord& r) {
                                  r.decayTime = decayTime;
                                  r.bassColor = 3;
                                  r.trebleColor = 4;
                                  r.diffusion = diffusion;
                              }));
        return A::diffuserGain(*e, 0);
    };
    struct Case {
        int decayTime, diffusion;
        double u; // the diffusion figure after the offset and the 1..99 hold
        double tolerance;
    };
    // Up to a decayTime of 70 the figure is proportional, 70 x 0.67272 = 47.0904; beyond that it
    // climbs more slowly, since 200 would otherwise give 134.5 and not 71.036. The diffusion is
    // then added: 71.036 + 28 is held at 99, and 9.418 - 25 at 1.
    const Case cases[] = {{70, 0, 47.0904, 1e-12}, {71, 0, 47.7928, 1e-4}, {200, 0, 71.036, 1e-3},
                          {200, 25, 96.036, 1e-3}, {200, 28, 99.0, 1e-12}, {14, -25, 1.0, 1e-12}};
    for (const Case& c : cases) {
        const double expected = std::pow(c.u * 0.01, 0.3333);
        EXPECT_NEAR(gain(c.decayTime, c.diffusion), expected, c.tolerance * 0.01) << c.decayTime;
    }
    // The hold at 1 and 99 therefore keeps the diffuser gain between 0.21548 and 0.99666, below 1.
    EXPECT_NEAR(std::pow(0.99, 0.3333), 0.99666, 6e-6);
    EXPECT_NEAR(std::pow(0.01, 0.3333), 0.21548, 6e-6);
}

TEST(LateVoicing, PositiveTrebleTrim)
{
    auto e0 = voicedEngine(kRate, kDefaultRecord);
    auto e50 = voicedEngine(kRate, defaultWith([](ProgramRecord& r) { r.trebleDecayTrim = 50; }));
    // The input low-pass cutoff rises 1.5 times: a(1.5 f) = a(f)^1.5.
    EXPECT_NEAR(A::lateInputLowpass(*e50).pole, std::pow(A::lateInputLowpass(*e0).pole, 1.5), 1e-12);
    // The treble decay time doubles: gHigh = 10^(-3 T / Thigh) becomes its square root.
    for (int i = 0; i < kCombCount; ++i) {
        // For comb 0 the root takes 0.88263 to 0.93948. The comparison is looser than the one for
        // the pole because the comb damping works with single-precision constants.
        EXPECT_NEAR(bandGains(*e50, i).high, std::sqrt(bandGains(*e0, i).high), 1e-7) << i;
    }
}

} // namespace
