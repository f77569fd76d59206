// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The early reflections: on each side eight taps of the history in three groups (taps 0-2, 3-5,
// 6-7), each group's weighted sum through its low-pass, the three summed, then the equaliser's
// two sections. Sub-blocks of n samples (1..kMaxBlock).
#pragma once

#include "engine/FilterRecords.h"
#include "engine/kernels/Lanes.h"
#include "engine/kernels/LateInputLowpass.h"
#include "voicing/VoicedNetwork.h"

namespace qo {

namespace kernel {

// One sample of one side, the formulas every loop below must equal. V is Double2 for the left
// side in lane 0 and the right in lane 1, each lane computing exactly what its side alone would,
// or double for one side (the reference runs the low-passes and sections so, one at a time).

// A group's weighted tap sum, in double.
INLINE_PART double tapSum(double h0, float x0, double h1, float x1, double h2, float x2)
{
    return h0 * x0 + h1 * x1 + h2 * x2;
}
INLINE_PART double tapSum(double h0, float x0, double h1, float x1) { return h0 * x0 + h1 * x1; }

// A group's low-pass, whose input gain the voicing has folded into the tap gains: y = pole*y1 + u.
template <class V> INLINE_PART V groupLowpassStep(V pole, V& y1, V u)
{
    y1 = pole * y1 + u;
    return y1;
}

// The three groups' outputs summed in float.
template <class V> INLINE_PART V groupMix(const V* y)
{
    V sum = toFloatAndBack(y[0]);
    sum = toFloatAndBack(sum + y[1]);
    return toFloatAndBack(sum + y[2]);
}

// One second-order section: y = b0*x + b1*x1 + b2*x2 + a1*y1 + a2*y2 (a1 and a2 carry the sign
// under which the feedback terms add).
template <class V> struct Section {
    V b0, b1, b2, a1, a2, x1, x2, y1, y2;

    INLINE_PART V step(V x)
    {
        const V y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The equaliser: section A, its output in float, then section B.
template <class V> INLINE_PART V equaliserStep(Section<V>& a, Section<V>& b, V x)
{
    return b.step(toFloatAndBack(a.step(x)));
}

// One side over a sub-block: its eight tap runs, its voicing (tap gains, group low-passes and
// equaliser), its states, and out. y1 of each low-pass and y1B are flushed at the end.
struct EarlySide {
    const float* runs[kEarlyTapsPerSide];
    const EarlySideVoicing* voiced;
    OnePoleState* lowpass;
    BiquadPairState* eq;
    float* out;
};

// The left side and, when count is 2, the right, side by side; fused into the same loop, the late
// network's input low-pass over its run, a recursion as long as the early ones, which the
// processor carries out in their shadow (apart, it added 6 to 14 % to an engine frame).
void earlyReflectionsFusedWithLateInput(const EarlySide* sides, int count, const LateInputRun& late, int n);

} // namespace kernel

} // namespace qo
