// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference engine's block kernels: the straightforward form, one structure per loop over a
// sub-block of n samples (1..kMaxBlock), states loaded into locals once and written back (and
// flushed when tiny) at the end. Each sample is the production stage's one-sample step, so the
// production loops are proven against their own formulas run one sample at a time.
#pragma once

namespace qo::test {

// The reference's filter records: coefficients and states together.
struct OnePoleRecord {
    double c0; // input coefficient
    double c1; // feedback coefficient
    double y1; // previous output
};

// Two second-order sections, A then B.
struct BiquadPairRecord {
    double b0A, b1A, b2A, a1A, a2A, x1A, x2A, y1A, y2A;
    double b0B, b1B, b2B, a1B, a2B, x1B, x2B, y1B, y2B;
};

// Feedback filter of one comb line: a direct path c9 and two one-pole branches (c0, c1 with
// state sA; c3, c4 with state sB).
struct CombDampingRecord {
    double c0, c1, sA, c3, c4, sB, c9;
};

namespace referenceKernel {

// One delay line with a read-then-write position that wraps from its end to its start.
struct Line {
    float* start;
    float* end;
};

// y = c0*x + c1*y1 from src into dst (they may be the same buffer). Flushes y1.
void onePole(OnePoleRecord& r, const float* src, float* dst, int n);

// Early tap groups: the tap gains take the place of c0; y = c1*y1 + sum(g*x). Flush y1.
void earlyGroup3Replace(OnePoleRecord& r, const float* x0, const float* x1, const float* x2, float g0, float g1,
                        float g2, float* dst, int n);
void earlyGroup3Add(OnePoleRecord& r, const float* x0, const float* x1, const float* x2, float g0, float g1, float g2,
                    float* dst, int n);
void earlyGroup2Add(OnePoleRecord& r, const float* x0, const float* x1, float g0, float g1, float* dst, int n);

// Section A over the whole buffer, then section B; flushes y1B only.
void biquadPair(BiquadPairRecord& r, float* buffer, int n);

// All-pass (z^-N - g) / (1 - g z^-N) in place; advances pos and flushes the next line sample.
void allPass(double g, Line line, float*& pos, float* buffer, int n);

// Comb line fed by x, its feedback through the damping record; the left tap reads at pos, the
// right at tapR, both before the write at pos. First: outputs replaced; further: accumulated.
void combFirst(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
               float* left, float* right, int n);
void combFurther(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
                 float* left, float* right, int n);
void combOneOutput(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float* left,
                   int n);

// High-pass K(1 - z^-1) / (1 - K z^-1) in place, with c0 = 1 - K and c1 = K. No flush.
void dcBlock(OnePoleRecord& r, float* buffer, int n);

} // namespace referenceKernel

} // namespace qo::test
