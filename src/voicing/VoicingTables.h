// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure that characterises a room, a colour or the late network's voicing, indexed by the
// record's selector fields. Engine-free, so the editor can read the room figures and size names.
#pragma once

#include <cstdint>

#include "voicing/NetworkShape.h"

namespace qo {

inline constexpr int kRoomShapeCount = 3; // round, curved, square
inline constexpr int kRoomSizeCount = 9;  // BOX .. SPRING
inline constexpr int kColorRowCount = 8;  // treble, bass and early colour rows

// timeScale and cutoffScale in percent (early tap times and cutoffs), earlyPreDelay in ms,
// earlyLevelDb in dB, latePreDelay in ms.
struct RoomFigures {
    std::int32_t timeScale;
    std::int32_t cutoffScale;
    std::int32_t earlyPreDelay;
    std::int32_t earlyLevelDb;
    std::int32_t latePreDelay;
};
extern const RoomFigures kRoomTable[kRoomShapeCount][kRoomSizeCount]; // [shape][size]

// time in tenths of a ms before scaling, gain in tenths of a dB, cutoff in Hz before scaling,
// sign +1 or -1, slot 0..7 (the engine tap the row drives; groups 0-2, 3-5, 6-7).
struct EarlyTapRow {
    std::int32_t time;
    std::int32_t gain;
    std::int32_t cutoff;
    std::int32_t sign;
    std::int32_t slot;
};
extern const EarlyTapRow kEarlyTapTable[2][kRoomShapeCount][kEarlyTapsPerSide]; // [side][shape]

// One peaking band: centre in Hz, index into kBandwidthOctaves, gain in tenths of a dB.
struct EqBand {
    double frequency;
    std::int32_t bandwidthIndex;
    std::int32_t gainTenthsDb;
};
// cutoffScale in percent of the early tap cutoffs, then the two equaliser bands.
struct EarlyColorRow {
    std::int32_t cutoffScale;
    EqBand bandA;
    EqBand bandB;
};
extern const EarlyColorRow kEarlyColorTable[kRoomShapeCount][kColorRowCount]; // [shape][row]

inline constexpr int kBandwidthCount = 17;
extern const double kBandwidthOctaves[kBandwidthCount];

// crossover in Hz, decay ratio in percent of the decay time, late input low-pass cutoff in Hz.
struct TrebleColorRow {
    std::int32_t crossover;
    std::int32_t ratio;
    std::int32_t lowPass;
};
extern const TrebleColorRow kTrebleColorTable[kColorRowCount];

// crossover in Hz, decay ratio in percent of the decay time.
struct BassColorRow {
    std::int32_t crossover;
    std::int32_t ratio;
};
extern const BassColorRow kBassColorTable[kColorRowCount];

extern const float kCombOutputSignsR[kCombCount];

extern const char* const kRoomSizeNames[kRoomSizeCount];

// A bound for records that arrive from outside the parameter caps and the editor (chunks, host
// values beyond 0..1). It lies beyond everything those roads can store, so it changes no
// reachable sound; it is where the formulas would otherwise stop decaying.
// The three decay times of a comb line, s (reachable: at most 108): keeps every loop gain at
// least 1.8e-5 below 1, well above float resolution, so the lines still decay.
inline constexpr double kMaxDecaySeconds = 1.0e4;

} // namespace qo
