// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb network's shape, which the voicing voices and the engine builds: its line times,
// its early taps, and the 2π its pole formulas use.
#pragma once

namespace qo {

// 2π to twelve significant digits, as the network's pole formulas use it.
inline constexpr double kTwoPi12 = 6.28318530718;

// The angle per sample and hertz, negated: a one-pole low-pass at f Hz has its pole at
// exp(omegaScale * f).
inline double omegaScaleAt(int sampleRate) { return -kTwoPi12 / sampleRate; }

// All-pass diffuser line times, seconds.
inline constexpr double kDiffuserTimes[2] = {0.0445017, 0.0258625};

// Comb line times, seconds: each line is as long as the larger of the two; the difference sets
// the right tap's delay.
inline constexpr int kCombCount = 7;
inline constexpr double kCombTimesT1[kCombCount] = {0.0266708, 0.0402875, 0.0441342, 0.0475592,
                                                    0.0508842, 0.0584308, 0.0607692};
inline constexpr double kCombTimesT2[kCombCount] = {0.0271108, 0.0302875, 0.0341342, 0.0375592,
                                                    0.0408842, 0.0484308, 0.0507692};

// Early reflection taps on each side, in groups of 3, 3 and 2.
inline constexpr int kEarlyTapsPerSide = 8;

} // namespace qo
