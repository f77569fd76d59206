// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Constants of the engine: its block size, its history, and the bounds that keep it finite and
// out of subnormal numbers; with the network's shape, which it shares with the voicing.
#pragma once

#include "voicing/NetworkShape.h"

namespace qo {

// Largest sub-block processed at once; every block buffer holds this many floats.
inline constexpr int kMaxBlock = 2048;

// Below this rate the shortest diffuser and comb lines would have no samples.
inline constexpr int kMinSampleRate = 39;

// Seconds of input history kept for the pre-delay and the early taps.
inline constexpr double kHistoryTime = 0.3;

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
