// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpulseAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace qoreverb {
namespace {

// Deterministic noise under an exponential envelope that falls 60 dB in rt seconds.
std::vector<float> decayingNoise(double rt, int sampleRate, double seconds, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::vector<float> x(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = noise(gen) * float(std::pow(10.0, -3.0 * double(i) / sampleRate / rt));
    return x;
}

// Per octave band, three partials around its centre, each falling 60 dB in that band's
// time (no partials where the time is 0): a decay whose bands have known reverberation
// times, without the statistical spread that narrow bands of noise show.
std::vector<float> decayingPartials(const std::vector<double>& rtPerBand, int sampleRate, double seconds, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    std::vector<float> x(std::size_t(seconds * sampleRate));
    for (std::size_t b = 0; b < rtPerBand.size(); ++b)
        for (double offset : {-0.2, 0.0, 0.2}) {
            if (rtPerBand[b] == 0)
                continue;
            double w = 2 * std::numbers::pi * kOctaveCentres[b] * std::exp2(offset) / sampleRate;
            double decayPerSample = std::pow(10.0, -3.0 / sampleRate / rtPerBand[b]), p = phase(gen), a = 0.1;
            for (std::size_t i = 0; i < x.size(); ++i, a *= decayPerSample)
                x[i] += float(a * std::sin(w * double(i) + p));
        }
    return x;
}

double gainAt(const std::vector<Biquad>& sections, double hz, double sampleRate)
{
    std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * hz / sampleRate), h = 1;
    for (const Biquad& s : sections)
        h *= (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi);
    return std::abs(h);
}

TEST(OctaveBandPass, UnitAtCentreHalfPowerAtEdgesStopsNeighbours)
{
    for (double fc : kOctaveCentres) {
        auto bp = octaveBandPass(fc, 48000);
        ASSERT_EQ(bp.size(), 3u);
        EXPECT_NEAR(gainAt(bp, fc, 48000), 1.0, 1e-6) << fc;
        EXPECT_NEAR(gainAt(bp, fc * std::numbers::sqrt2, 48000), std::sqrt(0.5), 1e-6) << fc;
        EXPECT_NEAR(gainAt(bp, fc / std::numbers::sqrt2, 48000), std::sqrt(0.5), 1e-6) << fc;
        if (fc * 4 < 24000) {
            EXPECT_LT(gainAt(bp, fc * 4, 48000), 0.02) << fc;
        }
        EXPECT_LT(gainAt(bp, fc / 4, 48000), 0.02) << fc;
    }
}

TEST(ImpulseAnalysis, MeasuresKnownDecayInEveryBand)
{
    const std::vector<double> falling = {2.0, 0, 1.0, 0, 0.5, 0, 0.25}; // dark room, every other band
    struct Case {
        std::vector<double> rts;
        int sampleRate;
    };
    for (const Case& c : {Case{std::vector<double>(7, 0.5), 44100}, Case{std::vector<double>(7, 1.8), 48000},
                          Case{std::vector<double>(7, 4.0), 44100}, Case{falling, 48000}}) {
        double seconds = 2.4 * *std::max_element(c.rts.begin(), c.rts.end()) + 0.3;
        auto left = decayingPartials(c.rts, c.sampleRate, seconds, 1);
        auto right = decayingPartials(c.rts, c.sampleRate, seconds, 2);
        ImpulseAnalysis a = analyseImpulse(left.data(), right.data(), left.size(), c.sampleRate);
        ASSERT_EQ(a.bands.size(), std::size(kOctaveCentres) + 1);
        for (std::size_t b = 0; b < c.rts.size(); ++b) {
            EXPECT_EQ(a.bands[b].centreHz, kOctaveCentres[b]);
            if (c.rts[b] == 0)
                continue;
            EXPECT_NEAR(a.bands[b].t20, c.rts[b], 0.05 * c.rts[b]) << kOctaveCentres[b] << " Hz, RT " << c.rts[b];
            EXPECT_NEAR(a.bands[b].t30, c.rts[b], 0.05 * c.rts[b]) << kOctaveCentres[b] << " Hz, RT " << c.rts[b];
        }
    }
}

TEST(ImpulseAnalysis, MeasuresBroadbandNoiseDecay)
{
    for (double rt : {0.3, 1.2, 5.0}) {
        auto left = decayingNoise(rt, 44100, 1.6 * rt + 0.2, 7), right = decayingNoise(rt, 44100, 1.6 * rt + 0.2, 8);
        ImpulseAnalysis a = analyseImpulse(left.data(), right.data(), left.size(), 44100);
        const BandDecay& broad = a.bands.back();
        EXPECT_EQ(broad.centreHz, 0);
        EXPECT_NEAR(broad.t20, rt, 0.05 * rt);
        EXPECT_NEAR(broad.t30, rt, 0.05 * rt);
    }
}

TEST(ImpulseAnalysis, EarlyAndLateEnergySplitAtEightyMilliseconds)
{
    // A pure exponential of known decay: early/late energies follow in closed form.
    const int sr = 48000;
    const double rt = 1.0, k = 6.0 * std::log(10.0) / rt; // energy decays as exp(-k t)
    std::vector<float> x(std::size_t(3 * sr));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::exp(-0.5 * k * double(i) / sr));
    std::vector<float> silent(x.size(), 0.0f);
    BandDecay b = analyseImpulse(x.data(), silent.data(), x.size(), sr).bands.back();
    double perSample = std::exp(-k / sr), total = 1 / (1 - perSample);
    double late = std::pow(perSample, kEarlyLateSplit * sr) * total;
    EXPECT_NEAR(b.earlyDb, 10 * std::log10(total - late), 0.01);
    EXPECT_NEAR(b.lateDb, 10 * std::log10(late), 0.01);
    EXPECT_NEAR(b.t30, rt, 0.01);
}

TEST(ImpulseAnalysis, ShortDecayCurveGivesNoFitAndTopBandsAboveNyquistAreLeftOut)
{
    std::vector<double> edc = {0, -3, -6, -9, -12};
    EXPECT_TRUE(std::isnan(decayTime(edc, 1000, -5, -25)));
    // A step through the whole range in a few samples (a band holding only a dry impulse).
    std::vector<double> step = {0, -1, -6, -12, -18, -24, -30, -36, -40, -45};
    EXPECT_TRUE(std::isnan(decayTime(step, 44100, -5, -35)));
    // A long decay cut off early: its integral plunges towards the cut, which is no decay rate.
    auto cut = decayingNoise(6.0, 16000, 0.5, 4);
    EXPECT_TRUE(std::isnan(analyseImpulse(cut.data(), cut.data(), cut.size(), 16000).bands.back().t30));
    auto x = decayingNoise(0.3, 16000, 0.6, 3);
    ImpulseAnalysis a = analyseImpulse(x.data(), x.data(), x.size(), 16000);
    ASSERT_EQ(a.bands.size(), 7u); // 125 Hz .. 4 kHz and broadband: the 8 kHz band reaches past 8 kHz
    EXPECT_EQ(a.bands[5].centreHz, 4000);
}

} // namespace
} // namespace qoreverb
