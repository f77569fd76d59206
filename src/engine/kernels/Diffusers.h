// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The late network's two all-pass diffusers (z^-N - g) / (1 - g z^-N), in turn over its input.
// Sub-blocks of n samples (1..kMaxBlock).
#pragma once

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

// One sample, the formula the loop below must equal.

// One all-pass: with x in and d the line's sample from its length ago, x + g*d goes into the
// line and h*d - g*x (h = 1 - g*g) comes out.
INLINE_PART float allPassStep(double g, double h, double x, double d, float& into)
{
    into = static_cast<float>(x + g * d);
    return static_cast<float>(h * d - g * x);
}

// The diffusers over the buffer in place (gains g, lines, positions pos, each advanced, the
// next line sample flushed).
void diffuse(const double g[2], const Line lines[2], float* pos[2], float* buffer, int n);

} // namespace kernel

} // namespace qo
