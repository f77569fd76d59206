// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Mix, input, output, early and late levels, and the late pre-delay tap.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "voicing/SelectedRows.h"
#include "voicing/TailLength.h"
#include "voicing/Voicing.h"

namespace qo {

namespace {

// Turns a program record's mix, levels and late pre-delay into linear gains and a delay in
// samples, stored in `set`. No method here reads what another one stores, so they can run in any
// order among themselves.
constexpr double kPi12 = 3.14159265359;
constexpr double kDbToGain = 0.115129; // slightly below ln 10 / 20, as the levels were voiced
constexpr float kMaxLatePreDelayMs = 200.0f;
constexpr float kMsToSeconds = 0.001f;

// A level offset as it is heard: held at the ceiling, widened so that sums of extremes cannot
// overflow.
std::int64_t heard(std::int32_t levelDb) { return std::min(levelDb, kLevelCeilingDb); }

double gainOfDb(std::int32_t levelDb) { return std::pow(10.0, std::min(levelDb, kGainCeilingDb) * 0.05); }

// e^(0.115129 * dB) of a level sum.
double gainOfLevelSum(std::int64_t sumDb) { return std::exp(kDbToGain * static_cast<double>(sumDb)); }

} // namespace

void Voicing::voiceMixGains(const ProgramRecord& record)
{
    const double x = record.mix * 0.01;
    // Equal-power crossfade: the squares of both gains sum to 1, so a mix of 50 gives about 0.707
    // for each.
    set.dryGain = static_cast<float>(std::cos(kPi12 * x * 0.5));
    set.wetGain = static_cast<float>(std::cos((1.0 - x) * kPi12 * 0.5));
}

void Voicing::voiceInputGain(const ProgramRecord& record)
{
    set.inputGain = static_cast<float>(gainOfDb(record.inputLevel));
}

void Voicing::voiceOutputGain(const ProgramRecord& record)
{
    set.outputGain = static_cast<float>(gainOfDb(record.outputLevel));
}

void Voicing::voiceLevels(const ProgramRecord& record)
{
    const RoomFigures& room = selectedRoom(record);
    const std::int64_t lateDb = heard(record.lateLevel) + heard(record.reverbLevel) - 5;
    const std::int64_t earlyDb = heard(record.earlyLevel) + room.earlyLevelDb + heard(record.reverbLevel) - 14;
    set.lateGain = static_cast<float>(0.25 * gainOfLevelSum(lateDb));
    set.earlyGain = static_cast<float>(gainOfLevelSum(earlyDb));
}

double latePreDelayMs(const ProgramRecord& record)
{
    const std::int64_t sumMs = std::int64_t{selectedRoom(record).latePreDelay} + record.latePreDelayOffset;
    return std::clamp(static_cast<double>(sumMs), 0.0, double{kMaxLatePreDelayMs});
}

void Voicing::voiceLatePreDelay(const ProgramRecord& record)
{
    const double delay = latePreDelayMs(record) * sampleRate * double{kMsToSeconds};
    set.lateTapDelay = static_cast<int>(delay);
}

} // namespace qo
