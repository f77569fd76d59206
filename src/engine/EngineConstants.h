// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Constants of the reverb network, shared by the engine and the voicing.
#pragma once

namespace qo {

// Largest sub-block processed at once; every block buffer holds this many floats.
inline constexpr int kMaxBlock = 2048;

// Below this rate the shortest diffuser and comb lines would have no samples.
inline constexpr int kMinSampleRate = 39;

// 2π to twelve significant digits, as the network's pole formulas use it.
inline constexpr double kTwoPi12 = 6.28318530718;

// Seconds of input history kept for the pre-delay and the early taps.
inline constexpr double kHistoryTime = 0.3;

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

// States and line samples below this magnitude are flushed to zero once per sub-block.
inline constexpr double kTinyValue = 1e-15;

// Magnitude of the offset added to every history sample; its sign follows bit 3 of the call count.
inline constexpr float kDenormalOffset = 1e-15f;

// Host samples beyond this magnitude (120 dB over full scale) are held to it as they enter; a
// sample that is not finite enters as 0.
inline constexpr float kInputLimit = 1e6f;

// A sub-block's network outputs (early and late, every channel) sum in magnitude to far less than
// this: at most about 1e16 per value from held input at the largest gains the voicing sets, and
// 8192 values. Beyond it, or not finite, the network's state has gone bad; below it every value
// is, so the output mix stays finite at those gains (1e22 × 1.25e10 × 1e5 < 3.4e38).
inline constexpr float kNetworkLimit = 1e22f;

// How long the gains of a new voiced set take to glide in: the time constant of a one-pole
// glide, the same at every rate. A host's automation steps a stored level every few tens of
// milliseconds; gliding over 30 ms leaves no audible step between them (a tone under a fader's
// automation keeps its off-tone output 80 dB down, against 46 dB stepping).
inline constexpr double kGainGlideSeconds = 0.03;

} // namespace qo
