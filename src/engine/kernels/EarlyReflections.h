// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The early reflections: on each side eight taps of the history in three groups, each group
// through its low-pass, then the equaliser. Alongside, the late network's input low-pass.
#pragma once

#include "engine/FilterRecords.h"

namespace qo {

namespace kernel {

// One side of the early reflections: eight source runs in three groups (taps 0-2, 3-5, 6-7),
// each group's weighted sum through its lowpass (y = c1*y1 + sum of gain * tap, flushing y1),
// the three outputs summed into out, then the equaliser's two sections over out, section A over
// the whole run before section B (y = b0*x + b1*x1 + b2*x2 + a1*y1 + a2*y2; y1B flushed).
struct EarlySide {
    const float* runs[8];
    const float* gains;
    OnePoleState* lowpass;
    BiquadPairState* eq;
    float* out;
};

// A one-pole y = c0*x + c1*y1 from src into dst, flushing y1.
struct OnePoleRun {
    OnePoleState* record;
    const float* src;
    float* dst;
};

// The left side and, when count is 2, the right, side by side; each value as the kernels one by
// one give it. Alongside, the late network's input low-pass over its run.
void earlyReflections(const EarlySide* sides, int count, const OnePoleRun& late, int n);

} // namespace kernel

} // namespace qo
