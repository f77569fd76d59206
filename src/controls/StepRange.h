// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The value range of a stepped control (dial, slider): step i of n reads min + i·(max − min)/n.
#pragma once

namespace qo {

struct StepRange {
    float span = 1.0f;   // max − min
    float offset = 0.0f; // min / span

    void set(float min, float max)
    {
        span = max - min;
        offset = min / span;
    }

    // Worked in double and rounded once: in float the sum and product land a hair below the
    // whole number at many steps (7 of 0..23 gave 6.9999995), which a truncating reader loses.
    float value(int index, int steps) const
    {
        return float((double(index) / double(steps) + double(offset)) * double(span));
    }

    // Where v lies in the range, 0 at min and 1 at max (not clamped).
    float fraction(float v) const { return v / span - offset; }
};

} // namespace qo
