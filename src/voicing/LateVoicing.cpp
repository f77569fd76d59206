// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Late reverb: comb damping from the decay times, diffuser gain, input low-pass, comb outputs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "voicing/PoleFunction.h"
#include "voicing/SelectedRows.h"
#include "voicing/TailLength.h"
#include "voicing/Voicing.h"

namespace qo {

namespace {

constexpr double kMinDecaySeconds = 0.2;

// The comb damping's constants are single precision; they enter double arithmetic as they are.
constexpr double kTrimUpF = 0.02f;
constexpr double kTrimDownF = 0.01f;
constexpr double kTenthF = 0.1f;
constexpr double kPercentF = 0.01f;

// Decay ratio trim k(t), for the comb damping and, with double constants, the diffusion figure.
double decayTrim(std::int32_t t) { return t > 0 ? 1.0 + kTrimUpF * t : 1.0 + kTrimDownF * t; }
double decayTrimDouble(std::int32_t t) { return t > 0 ? 1.0 + 0.02 * t : 1.0 + 0.01 * t; }

double boundedDecay(double seconds) { return std::clamp(seconds, kMinDecaySeconds, kMaxDecaySeconds); }

// trunc(ratio * trim) as an int32, saturated where an extreme trim would leave its range.
std::int64_t truncatedPercent(std::int32_t ratio, std::int32_t trim)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    const double percent = std::trunc(ratio * decayTrimDouble(trim));
    return static_cast<std::int64_t>(std::clamp(percent, kLow, kHigh));
}

} // namespace

BandDecays bandDecays(const ProgramRecord& record)
{
    const double lowRatio = selectedBassColor(record).ratio * decayTrim(record.bassDecayTrim);
    const double highRatio = selectedTrebleColor(record).ratio * decayTrim(record.trebleDecayTrim);
    return {boundedDecay(record.decayTime * kTenthF * lowRatio * kPercentF), boundedDecay(record.decayTime * kTenthF),
            boundedDecay(record.decayTime * kTenthF * highRatio * kPercentF)};
}

void Voicing::voiceCombDamping(const ProgramRecord& record)
{
    const double aLow = lowpassPole(omegaScale(), selectedBassColor(record).crossover);
    const double aHigh = lowpassPole(omegaScale(), selectedTrebleColor(record).crossover);
    const BandDecays decays = bandDecays(record);
    const double tLow = decays.low, tMid = decays.mid, tHigh = decays.high;

    for (int i = 0; i < kCombCount; ++i) {
        // The decay is figured on the lines' left delays, whatever the lines' actual lengths.
        const double t = kCombTimesT2[i];
        // Per-pass gains for a 60 dB decay in each band's time.
        const double gLow = std::pow(10.0, -3.0 * t / tLow);
        const double gMid = std::pow(10.0, -3.0 * t / tMid);
        const double gHigh = std::pow(10.0, -3.0 * t / tHigh);
        set.combDamping[i] = {(1.0 - aLow) * (gLow - gMid), aLow, (1.0 - aHigh) * (gMid - gHigh), aHigh, gHigh};
    }
}

// The percentages and the effective decay are integers with truncating division; the product
// decayTime * percent is formed in 64 bits, where int32 would overflow at the extremes.
void Voicing::voiceDiffusion(const ProgramRecord& record)
{
    const std::int64_t lowPct = truncatedPercent(selectedBassColor(record).ratio, record.bassDecayTrim);
    const std::int64_t highPct = truncatedPercent(selectedTrebleColor(record).ratio, record.trebleDecayTrim);
    std::int64_t t = record.decayTime;
    if (lowPct > 100 || highPct > 100)
        t = t * std::max(lowPct, highPct) / 100;

    const double v = t <= 70 ? t * 6.7272 * 0.1 : t * 1.801801 * 0.1 + 35.0;
    double u = v + record.diffusion;
    if (u > 99.0)
        u = 99.0;
    if (u < 1.0)
        u = 1.0;
    const double g = std::pow(u * 0.01, 0.3333);
    set.diffuserGain[0] = g;
    set.diffuserGain[1] = g;
}

void Voicing::voiceLateInputLowpass(const ProgramRecord& record)
{
    const std::int32_t trim = record.trebleDecayTrim;
    const double fc = selectedTrebleColor(record).lowPass * (trim > 0 ? 1.0 + 0.01 * trim : 1.0 + 0.005 * trim);
    const double a = lowpassPole(omegaScale(), fc);
    set.lateInputLowpass = {1.0 - a, a};
}

void Voicing::voiceCombOutputGains(const ProgramRecord&)
{
    for (int i = 0; i < kCombCount; ++i) {
        set.combGainL[i] = -1.0f;
        set.combGainR[i] = kCombOutputSignsR[i];
    }
}

} // namespace qo
