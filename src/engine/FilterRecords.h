// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's filter records: plain 64-bit coefficients and states, laid out field by field in
// the order the block kernels and the voicing agree on. Coefficients and states of the biquad pair
// are interleaved on purpose; the loops load them into locals once per sub-block.
#pragma once

namespace qo {

struct OnePoleState {
    double c0;    // input coefficient
    double c1;    // feedback coefficient
    double y1;    // previous output
    double spare; // never read
};

// Two second-order sections, A then B.
struct BiquadPairState {
    double b0A, b1A, x1A, b2A, x2A, a1A, y1A, a2A, y2A;
    double b0B, b1B, b2B, a1B, y1B, a2B, y2B, x1B, x2B;
};

// Feedback filter of one comb line: a direct path c9 and two one-pole branches (c0, c1 with
// state sA; c3, c4 with state sB). lastOut, sumA and sumB are scratch that nothing reads back.
struct CombDampingState {
    double c0, c1, sA, c3, c4, sB, lastOut, sumA, sumB, c9;
};

static_assert(sizeof(OnePoleState) == 32);
static_assert(sizeof(BiquadPairState) == 144);
static_assert(sizeof(CombDampingState) == 80);

} // namespace qo
