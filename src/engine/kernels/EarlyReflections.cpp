// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/EarlyReflections.h"

#include <algorithm>

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

namespace {

// The group sums run over chunks held in stack arrays; the recursions of both sides (three
// lowpasses and two sections each) then advance together, one sample at a time.
constexpr int kEarlyChunk = 128;

// The left side in lane 0, the right in lane 1 (Double2): each lane computes exactly what a
// scalar computation of its side would.
struct SectionLanes {
    Double2 b0, b1, b2, a1, a2, x1, x2, y1, y2;

    Double2 step(Double2 x)
    {
        const Double2 y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct EarlyLanes {
    Double2 c1[3], y[3];
    SectionLanes a, b;

    EarlyLanes(const EarlySide& l, const EarlySide& r)
    {
        for (int g = 0; g < 3; ++g) {
            c1[g] = Double2{l.lowpass[g].c1, r.lowpass[g].c1};
            y[g] = Double2{l.lowpass[g].y1, r.lowpass[g].y1};
        }
        const BiquadPairState& p = *l.eq;
        const BiquadPairState& q = *r.eq;
        auto both = [&](double BiquadPairState::*f) { return Double2{p.*f, q.*f}; };
        using B = BiquadPairState;
        a = SectionLanes{both(&B::b0A), both(&B::b1A), both(&B::b2A), both(&B::a1A), both(&B::a2A),
                         both(&B::x1A), both(&B::x2A), both(&B::y1A), both(&B::y2A)};
        b = SectionLanes{both(&B::b0B), both(&B::b1B), both(&B::b2B), both(&B::a1B), both(&B::a2B),
                         both(&B::x1B), both(&B::x2B), both(&B::y1B), both(&B::y2B)};
    }

    // The float sum of the three lowpassed groups, from the group sums u[g].
    Double2 groups(const Double2* u)
    {
        for (int g = 0; g < 3; ++g)
            y[g] = c1[g] * y[g] + u[g];
        Double2 sum = toFloatAndBack(y[0]);
        sum = toFloatAndBack(sum + y[1]);
        return toFloatAndBack(sum + y[2]);
    }

    Double2 equalise(Double2 x) { return b.step(toFloatAndBack(a.step(x))); }

    void store(const EarlySide& s, int lane) const
    {
        for (int g = 0; g < 3; ++g)
            s.lowpass[g].y1 = flushTiny(y[g][lane]);
        BiquadPairState& r = *s.eq;
        r.x1A = a.x1[lane];
        r.x2A = a.x2[lane];
        r.y1A = a.y1[lane];
        r.y2A = a.y2[lane];
        r.x1B = b.x1[lane];
        r.x2B = b.x2[lane];
        r.y1B = flushTiny(b.y1[lane]);
        r.y2B = b.y2[lane];
    }
};

// The three groups' weighted tap sums, in one pass over the runs.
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
    const double h0 = s.gains[0], h1 = s.gains[1], h2 = s.gains[2], h3 = s.gains[3];
    const double h4 = s.gains[4], h5 = s.gains[5], h6 = s.gains[6], h7 = s.gains[7];
    double* __restrict u0 = u[0];
    double* __restrict u1 = u[1];
    double* __restrict u2 = u[2];
    for (int j = 0; j < len; ++j) {
        u0[j] = h0 * x0[j] + h1 * x1[j] + h2 * x2[j];
        u1[j] = h3 * x3[j] + h4 * x4[j] + h5 * x5[j];
        u2[j] = h6 * x6[j] + h7 * x7[j];
    }
}

// With one side the right lane repeats the left and is thrown away. The late input's low-pass
// runs in the groups' pass: a recursion of the same length as theirs, which the processor
// carries out in the shadow of theirs.
template <int count> VECTOR_LOOP void runEarly(const EarlySide* sides, const OnePoleRun& late, int n)
{
    const EarlySide& left = sides[0];
    const EarlySide& right = sides[count - 1];
    EarlyLanes lanes(left, right);
    const double c0 = late.record->c0, c1 = late.record->c1;
    double y1 = late.record->y1;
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
            const double y = c0 * late.src[start + j] + c1 * y1;
            y1 = y;
            late.dst[start + j] = static_cast<float>(y);
        }
        for (int j = 0; j < len; ++j) {
            const Float2 out = __builtin_convertvector(lanes.equalise(mixed[j]), Float2);
            left.out[start + j] = out[0];
            if constexpr (count == 2)
                right.out[start + j] = out[1];
        }
    }
    lanes.store(left, 0);
    if constexpr (count == 2)
        lanes.store(right, 1);
    late.record->y1 = flushTiny(y1);
}

} // namespace

void earlyReflections(const EarlySide* sides, int count, const OnePoleRun& late, int n)
{
    if (count == 2) {
        runEarly<2>(sides, late, n);
    } else {
        runEarly<1>(sides, late, n);
    }
}

} // namespace kernel

} // namespace qo
