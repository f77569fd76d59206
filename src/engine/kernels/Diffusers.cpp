// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/Diffusers.h"

#include <algorithm>

namespace qo {

namespace kernel {

namespace {

// The all-pass over a run of the line that does not wrap, in place.
INLINE_PART void allPassSpan(double g, double h, float* __restrict line, float* __restrict buffer, int n)
{
    for (int j = 0; j < n; ++j)
        buffer[j] = allPassStep(g, h, buffer[j], line[j], line[j]);
}

// Each sample of a run is read before it is written and no run is longer than the line, so the
// samples a run reads are those the line wrote its length ago, as one sample at a time would.
INLINE_PART void allPass(double g, Line line, float*& pos, float* buffer, int n)
{
    const double h = 1.0 - g * g;
    float* p = pos;
    for (int j = 0; j < n;) {
        const int run = std::min(n - j, static_cast<int>(line.end - p));
        allPassSpan(g, h, p, buffer + j, run);
        j += run;
        p = advance(line, p, run);
    }
    *p = static_cast<float>(flushTiny(*p));
    pos = p;
}

} // namespace

VECTOR_LOOP void diffuse(const double g[2], const Line lines[2], float* pos[2], float* buffer, int n)
{
    allPass(g[0], lines[0], pos[0], buffer, n);
    allPass(g[1], lines[1], pos[1], buffer, n);
}

} // namespace kernel

} // namespace qo
