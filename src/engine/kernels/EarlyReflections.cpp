// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/EarlyReflections.h"

#include <algorithm>

namespace qo {

namespace kernel {

namespace {

// The group sums run over chunks held in stack arrays; the recursions of both sides (three
// low-passes and two sections each) then advance together, one sample at a time.
constexpr int kEarlyChunk = 128;

// Both sides' filters, the left in lane 0 and the right in lane 1.
struct EarlyLanes {
    Double2 pole[3], y[3];
    Section<Double2> a, b;

    EarlyLanes(const EarlySide& l, const EarlySide& r)
    {
        for (int g = 0; g < 3; ++g) {
            pole[g] = Double2{l.voiced->lowpass[g].pole, r.voiced->lowpass[g].pole};
            y[g] = Double2{l.lowpass[g].y1, r.lowpass[g].y1};
        }
        const BiquadPairCoefficients& p = l.voiced->eq;
        const BiquadPairCoefficients& q = r.voiced->eq;
        const BiquadPairState& s = *l.eq;
        const BiquadPairState& t = *r.eq;
        auto both = [&](double BiquadPairCoefficients::*f) { return Double2{p.*f, q.*f}; };
        auto states = [&](double BiquadPairState::*f) { return Double2{s.*f, t.*f}; };
        using C = BiquadPairCoefficients;
        using S = BiquadPairState;
        a = {both(&C::b0A),   both(&C::b1A),   both(&C::b2A),   both(&C::a1A),  both(&C::a2A),
             states(&S::x1A), states(&S::x2A), states(&S::y1A), states(&S::y2A)};
        b = {both(&C::b0B),   both(&C::b1B),   both(&C::b2B),   both(&C::a1B),  both(&C::a2B),
             states(&S::x1B), states(&S::x2B), states(&S::y1B), states(&S::y2B)};
    }

    Double2 groups(const Double2* u)
    {
        for (int g = 0; g < 3; ++g)
            groupLowpassStep(pole[g], y[g], u[g]);
        return groupMix(y);
    }

    void store(const EarlySide& s, int lane) const
    {
        for (int g = 0; g < 3; ++g)
            s.lowpass[g].y1 = flushTiny(y[g][lane]);
        *s.eq = {a.x1[lane], a.x2[lane], a.y1[lane], a.y2[lane], b.x1[lane], b.x2[lane], flushTiny(b.y1[lane]),
                 b.y2[lane]};
    }
};

// The three groups' tap sums, in one pass over the runs.
INLINE_PART void groupSums(const EarlySide& s, int start, int len, double (*u)[kEarlyChunk])
{
    const float* __restrict x0 = s.runs[0] + start;
    const float* __restrict x1 = s.runs[1] + start;
    const float* __restrict x2 = s.runs[2] + start;
    const float* __restrict x3 = s.runs[3] + start;
    const float* __restrict x4 = s.runs[4] + start;
    const float* __restrict x5 = s.runs[5] + start;
    const float* __restrict x6 = s.runs[6] + start;
    const float* __restrict x7 = s.runs[7] + start;
    const float* gains = s.voiced->tapGain;
    const double h0 = gains[0], h1 = gains[1], h2 = gains[2], h3 = gains[3];
    const double h4 = gains[4], h5 = gains[5], h6 = gains[6], h7 = gains[7];
    double* __restrict u0 = u[0];
    double* __restrict u1 = u[1];
    double* __restrict u2 = u[2];
    for (int j = 0; j < len; ++j) {
        u0[j] = tapSum(h0, x0[j], h1, x1[j], h2, x2[j]);
        u1[j] = tapSum(h3, x3[j], h4, x4[j], h5, x5[j]);
        u2[j] = tapSum(h6, x6[j], h7, x7[j]);
    }
}

// With one side the right lane repeats the left and is thrown away.
template <int count> VECTOR_LOOP void runEarly(const EarlySide* sides, const LateInputRun& late, int n)
{
    const EarlySide& left = sides[0];
    const EarlySide& right = sides[count - 1];
    EarlyLanes lanes(left, right);
    const OnePoleCoefficients lateLowpass = *late.coefficients;
    double y1 = late.state->y1;
    for (int start = 0; start < n; start += kEarlyChunk) {
        const int len = std::min(kEarlyChunk, n - start);
        double sums[2][3][kEarlyChunk];
        groupSums(left, start, len, sums[0]);
        groupSums(right, start, len, sums[1]);
        // Two passes keep each sample's chain of dependent operations short, so the processor
        // overlaps many samples of the independent recursions.
        Double2 mixed[kEarlyChunk];
        for (int j = 0; j < len; ++j) {
            const Double2 u[3] = {
                {sums[0][0][j], sums[1][0][j]}, {sums[0][1][j], sums[1][1][j]}, {sums[0][2][j], sums[1][2][j]}};
            mixed[j] = lanes.groups(u);
            late.dst[start + j] = static_cast<float>(lateInputLowpassStep(lateLowpass, y1, late.src[start + j]));
        }
        for (int j = 0; j < len; ++j) {
            const Float2 out = __builtin_convertvector(equaliserStep(lanes.a, lanes.b, mixed[j]), Float2);
            left.out[start + j] = out[0];
            if constexpr (count == 2)
                right.out[start + j] = out[1];
        }
    }
    lanes.store(left, 0);
    if constexpr (count == 2)
        lanes.store(right, 1);
    late.state->y1 = flushTiny(y1);
}

} // namespace

void earlyReflectionsFusedWithLateInput(const EarlySide* sides, int count, const LateInputRun& late, int n)
{
    if (count == 2) {
        runEarly<2>(sides, late, n);
    } else {
        runEarly<1>(sides, late, n);
    }
}

} // namespace kernel

} // namespace qo
