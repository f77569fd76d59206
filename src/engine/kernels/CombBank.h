// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The late network's comb bank: kCombCount lines with damped feedback side by side, and the DC
// blockers of its outputs.
#pragma once

#include "engine/FilterRecords.h"
#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

// The comb lines of the late network, each fed by the same x, its feedback through its damping
// record; the left tap reads at pos, the right at tapR, both before the write at pos. chunk is
// combChunk's answer for the lines, which stays valid while the positions advance together.
// Each line's buffer goes on past the line's end with a repeat of its first combRepeat(length)
// samples, which the bank keeps equal to them, so every run of a chunk reads contiguously.
constexpr int kCombChunk = 128;
inline int combRepeat(int length) { return length < kCombChunk ? length : kCombChunk; }
struct CombBank {
    CombDampingState* records;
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
// through their DC blockers, K(1 - z^-1) / (1 - K z^-1) with c0 = 1 - K and c1 = K, unflushed.
// With two outputs the first line replaces left and right; with one, every line adds to left.
void combBankTwoOutputs(const CombBank& bank, OnePoleState dc[2], const float* x, float* left, float* right, int n);
void combBankOneOutput(const CombBank& bank, OnePoleState& dc, const float* x, float* left, int n);

} // namespace kernel

} // namespace qo
