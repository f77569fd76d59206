// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What an impulse-response plot chooses to show, from decay curves made to order: where its
// time axis ends and whether it draws the response in dB.

#include "PlotRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qoreverb {
namespace {

constexpr int kRate = 1000;

// A curve falling dbPerSecond from 0 dB, held at `lowest` (-inf: falling for ever), `seconds` long.
BandDecay decay(double centreHz, double dbPerSecond, double seconds,
                double lowest = -std::numeric_limits<double>::infinity())
{
    BandDecay band;
    band.centreHz = centreHz;
    band.edcDb.resize(std::size_t(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < band.edcDb.size(); ++i)
        band.edcDb[i] = std::max(lowest, -dbPerSecond * double(i) / kRate);
    return band;
}

// What the analysis gives a response without a sound: no energy anywhere.
BandDecay silence(double seconds)
{
    BandDecay band;
    band.edcDb.assign(std::size_t(std::lround(seconds * kRate)), -std::numeric_limits<double>::infinity());
    return band;
}

ImpulseAnalysis analysis(std::vector<BandDecay> bands)
{
    ImpulseAnalysis a;
    a.sampleRate = kRate;
    a.bands = std::move(bands);
    return a;
}

TEST(PlotRange, TheTimeAxisEndsSoonAfterTheLastCurveReachesTheFloor)
{
    struct Case {
        const char* name;
        std::vector<BandDecay> bands;
        double rendered, seconds;
    };
    const Case cases[] = {
        // 10 s to -80 dB, 5 % more, up to the next 2 s grid line.
        {"a long tail rendered longer than it rings", {decay(125, 8, 19), decay(0, 16, 19)}, 19, 12},
        {"the slowest band sets the end", {decay(125, 80, 5), decay(1000, 40, 5), decay(0, 60, 5)}, 5, 2.25},
        {"a curve that stays above the floor keeps the whole render", {decay(0, 8, 3, -50)}, 3, 3},
        {"never past the render", {decay(0, 80 / 2.8, 2.9)}, 2.9, 2.9},
        {"a click still leaves the boundary room", {decay(0, 1600, 1)}, 1, 0.1},
        {"a silent response", {silence(1)}, 1, 0.1},
        {"no curves at all", {}, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(plottedSeconds(analysis(c.bands), std::size_t(std::lround(c.rendered * kRate))), c.seconds);
    }
}

TEST(PlotRange, DecibelsOnceTheTailFallsMoreThan30DbWithinThePlot)
{
    struct Case {
        const char* name;
        std::vector<BandDecay> bands;
        double seconds;
        WaveScale scale;
    };
    const Case cases[] = {
        {"a long tail seen to its end", {decay(0, 8, 19)}, 12, WaveScale::Decibel},
        {"the same tail cut at half a second", {decay(0, 8, 19)}, 0.5, WaveScale::Linear},
        {"24 dB of fall", {decay(0, 10, 5)}, 2.5, WaveScale::Linear},
        {"39 dB of fall", {decay(0, 10, 5)}, 4, WaveScale::Decibel},
        // The bands alone do not count: the broadband curve is the response drawn.
        {"steep bands over a level broadband", {decay(125, 80, 5), decay(0, 5, 5)}, 5, WaveScale::Linear},
        {"a silent response", {silence(2)}, 2, WaveScale::Linear},
        {"no broadband curve", {decay(125, 80, 5)}, 5, WaveScale::Linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readableScale(analysis(c.bands), c.seconds), c.scale);
    }
}

} // namespace
} // namespace qoreverb
