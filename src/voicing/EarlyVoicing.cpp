// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Early reflections: tap delays, tap gains with their group low-passes, and the equaliser.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "voicing/PeakingEq.h"
#include "voicing/PoleFunction.h"
#include "voicing/SelectedRows.h"
#include "voicing/Voicing.h"

namespace qo {

namespace {

constexpr std::int64_t kMaxEarlyPreDelayMs = 100;
constexpr double kTapGainPerTenthDb = 0.0115129; // slightly below ln 10 / 200

// Cutoff trim of the early taps for brightness m.
double brightnessFactor(std::int32_t m) { return m > 0 ? 1.0 + 0.02 * m : 1.0 + m * 3.0 * 0.005; }

} // namespace

// Integer arithmetic with truncating division, in 64 bits so that neither a record's pre-delay
// offset nor a high sample rate can overflow it.
void Voicing::voiceEarlyTaps(const ProgramRecord& record)
{
    const RoomFigures& room = selectedRoom(record);
    const int shape = selectedShape(record);
    const std::int64_t s = sampleRate / 100;
    const std::int64_t scale = room.timeScale;
    const std::int64_t pre =
        std::clamp<std::int64_t>(std::int64_t{room.earlyPreDelay} + record.preDelayOffset, 0, kMaxEarlyPreDelayMs);
    for (int side = 0; side < 2; ++side) {
        const EarlyTapRow* rows = kEarlyTapTable[side][shape];
        for (int i = 0; i < kEarlyTapsPerSide; ++i) {
            const std::int64_t t = rows[i].time;
            std::int64_t d;
            if (i % 2 == 1 && t - rows[i - 1].time <= 10) {
                // A pair within 1.0 ms keeps its spacing unscaled.
                const std::int64_t p = rows[i - 1].time;
                d = (p * scale * s) / 10000 + (s * (t - p)) / 100;
            } else {
                d = (scale * t * s) / 10000;
            }
            d = d + (pre * s) / 10;
            // Beyond what the history keeps (never, with these tables), the engine reads its oldest.
            set.early[side].tapDelay[rows[i].slot] =
                static_cast<int>(std::min<std::int64_t>(d, std::numeric_limits<int>::max()));
        }
    }
}

void Voicing::voiceEarlyGains(const ProgramRecord& record)
{
    const EarlyColorSelection color = selectedEarlyColor(record);
    const double cs =
        (selectedRoom(record).cutoffScale * 0.01) * (color.row.cutoffScale * 0.01) * brightnessFactor(color.brightness);
    const int shape = selectedShape(record);
    for (int side = 0; side < 2; ++side) {
        EarlySideVoicing& voiced = set.early[side];
        for (const EarlyTapRow& row : kEarlyTapTable[side][shape]) {
            const double a = lowpassPole(omegaScale(), row.cutoff * cs);
            double g = std::exp(row.gain * kTapGainPerTenthDb);
            if (row.sign < 0)
                g = -g;
            // Each group's low-pass takes its pole from the member in its first slot; the members of
            // a group share their cutoff, so every tap gain carries its group's 1 - a.
            if (row.slot % 3 == 0)
                voiced.lowpass[row.slot / 3] = {1.0 - a, a};
            voiced.tapGain[row.slot] = static_cast<float>((1.0 - a) * g);
        }
    }
}

void Voicing::voiceEarlyEq(const ProgramRecord& record)
{
    const EarlyColorRow& row = selectedEarlyColor(record).row;
    const float w = static_cast<float>(-omegaScale());
    double numA[3], denA[2], numB[3], denB[2];
    designPeakingEq(numA, denA, static_cast<float>(row.bandA.frequency), row.bandA.bandwidthIndex,
                    row.bandA.gainTenthsDb, w);
    designPeakingEq(numB, denB, static_cast<float>(row.bandB.frequency), row.bandB.bandwidthIndex,
                    row.bandB.gainTenthsDb, w);
    const BiquadPairCoefficients eq = {numA[0], numA[1], numA[2], denA[0], denA[1],
                                       numB[0], numB[1], numB[2], denB[0], denB[1]};
    set.early[0].eq = eq;
    set.early[1].eq = eq;
}

} // namespace qo
