// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotRange.h"

#include <algorithm>
#include <cmath>

namespace qoreverb {

namespace {

constexpr double kMargin = 0.05;         // of the time the last curve takes to the floor
constexpr double kShortestSeconds = 0.1; // so the early/late boundary has room beside it
constexpr double kLinearTailDb = 30;     // the most a tail may fall and still read linearly
constexpr double kLevelWindow = 0.05;    // seconds over which the tail's level is taken

// The first frame at or below the floor; frames when the curve stays above it.
std::size_t floorFrame(const std::vector<double>& edcDb, std::size_t frames)
{
    const std::size_t n = std::min(frames, edcDb.size());
    auto at =
        std::find_if(edcDb.begin(), edcDb.begin() + std::ptrdiff_t(n), [](double db) { return !(db > kDecayFloorDb); });
    return at == edcDb.begin() + std::ptrdiff_t(n) ? frames : std::size_t(at - edcDb.begin());
}

} // namespace

double timeGridStep(double seconds)
{
    return seconds <= 1 ? 0.1 : seconds <= 3 ? 0.25 : seconds <= 8 ? 0.5 : seconds <= 20 ? 2 : 5;
}

double plottedSeconds(const ImpulseAnalysis& analysis, std::size_t frames)
{
    const double rendered = double(frames) / analysis.sampleRate;
    std::size_t last = analysis.bands.empty() ? frames : 0;
    for (const BandDecay& band : analysis.bands)
        last = std::max(last, floorFrame(band.edcDb, frames));
    if (last >= frames)
        return rendered;
    double seconds = std::max(kShortestSeconds, (1 + kMargin) * double(last) / analysis.sampleRate);
    const double step = timeGridStep(seconds);
    seconds = step * std::ceil(seconds / step - 1e-9);
    return std::min(seconds, rendered);
}

WaveScale readableScale(const ImpulseAnalysis& analysis, double seconds)
{
    auto broadband =
        std::find_if(analysis.bands.begin(), analysis.bands.end(), [](const BandDecay& b) { return b.centreHz == 0; });
    if (broadband == analysis.bands.end())
        return WaveScale::Linear;
    const std::vector<double>& edc = broadband->edcDb;
    const std::size_t end = std::min(edc.size(), std::size_t(std::lround(seconds * analysis.sampleRate)));
    const std::size_t window = std::max<std::size_t>(1, std::size_t(kLevelWindow * analysis.sampleRate));
    const std::size_t split = std::size_t(std::lround(kEarlyLateSplit * analysis.sampleRate));
    // The energy still to come from frame i on, re the total: a window's energy is the
    // difference at its ends, which the curve's own steep fall at the render's end spares.
    auto toCome = [&](std::size_t i) { return i < edc.size() ? std::pow(10.0, edc[i] / 10) : 0.0; };
    double loudest = 0, last = 0;
    for (std::size_t start = split; start + window <= end; start += window) {
        last = toCome(start) - toCome(start + window);
        loudest = std::max(loudest, last);
    }
    if (!(loudest > 0))
        return WaveScale::Linear; // no tail to lose
    return !(last > 0) || 10 * std::log10(loudest / last) > kLinearTailDb ? WaveScale::Decibel : WaveScale::Linear;
}

} // namespace qoreverb
