// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The late network's comb bank: kCombCount lines with damped feedback side by side, and the DC
// blockers of its outputs.
#pragma once

#include "engine/FilterRecords.h"
#include "engine/kernels/Lanes.h"
#include "voicing/VoicedNetwork.h"

namespace qo {

namespace kernel {

// One sample, the formulas the loops below must equal. V is double for one line or one output,
// or a vector of lines or outputs side by side, one in each lane.

// One comb line: with d the line's output and x the late input, the damping's branches step,
//
//     low = lowGain*d + lowPole*low      high = highGain*d + highPole*high
//
// and w = direct*d + x + low + high is the line's new input. (Through w, not returned: a vector
// of eight doubles returned would change the calling convention between the kernel's versions.)
template <class Coefficients, class V, class X>
INLINE_PART void combLineStep(const Coefficients& c, V& low, V& high, const V& d, X x, V& w)
{
    low = c.lowGain * d + c.lowPole * low;
    high = c.highGain * d + c.highPole * high;
    w = c.direct * d + x + low + high;
}

// A DC blocker, K(1 - z^-1) / (1 - K z^-1) with gain = 1 - K and pole = K: v = pole*y1 - gain*x,
// and x + v out.
template <class V> INLINE_PART V dcBlockStep(V gain, V pole, V& y1, V x)
{
    const V v = pole * y1 - gain * x;
    y1 = v;
    return x + v;
}

// The comb lines of the late network over a sub-block of n samples (1..kMaxBlock), each fed by
// the same x, its feedback through its damping (coefficients damping, states states). The left
// tap reads at pos, the right at tapR, both before the write at pos. chunk is combChunk's answer
// for the lines, which stays valid while the positions advance together. Each line's buffer goes
// on past the line's end with a repeat of its first combRepeat(length) samples, which the bank
// keeps equal to them, so every run of a chunk reads contiguously.
constexpr int kCombChunk = 128;
inline int combRepeat(int length) { return length < kCombChunk ? length : kCombChunk; }
struct CombBank {
    const CombDampingCoefficients* damping;
    CombDampingState* states;
    const Line* lines;
    float** pos;
    float** tapR;
    const float* gainL;
    const float* gainR;
    int chunk;
};

// The longest run of samples the lines can process side by side: no longer than any line, nor
// than any right tap's lag behind its left tap (when the right tap is read).
int combChunk(const Line* lines, float* const* pos, float* const* tapR, int count, bool readsRight);

// kCombCount lines side by side, each line's outputs added in line order, then the outputs
// through their DC blockers (states dc, unflushed). With two outputs the first line replaces left
// and right; with one, every line adds to left.
void combBankTwoOutputs(const CombBank& bank, const OnePoleCoefficients& dcBlocker, OnePoleState dc[2], const float* x,
                        float* left, float* right, int n);
void combBankOneOutput(const CombBank& bank, const OnePoleCoefficients& dcBlocker, OnePoleState& dc, const float* x,
                       float* left, int n);

} // namespace kernel

} // namespace qo
