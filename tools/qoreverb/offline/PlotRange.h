// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an impulse-response plot shows: how far its time axis runs and the scale it draws the
// response in, both chosen from the decay curves so that the tail is seen to its end.

#include "ImpulseAnalysis.h"

#include <cstddef>

namespace qoreverb {

inline constexpr double kDecayFloorDb = -80; // the foot of the decay panel

enum class WaveScale { Linear, Decibel };

// Seconds between the time axis' grid lines, for an axis that many seconds long.
double timeGridStep(double seconds);

// Where the last decay curve reaches the floor, plus a margin, rounded up to a grid line;
// never past the frames rendered, and all of them when a curve stays above the floor.
double plottedSeconds(const ImpulseAnalysis& analysis, std::size_t frames);

// dB when the broadband tail falls more than 30 dB within the plot, from its loudest 50 ms
// after the early/late boundary to its last, where a linear scale would flatten the rest
// of it to a line; else linear.
WaveScale readableScale(const ImpulseAnalysis& analysis, double seconds);

} // namespace qoreverb
