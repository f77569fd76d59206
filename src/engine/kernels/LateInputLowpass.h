// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The late network's input low-pass, between the late tap of the history and the diffusers. Its
// loop runs fused into the early reflections' (earlyReflectionsFusedWithLateInput), whose
// recursions hide its own.
#pragma once

#include "engine/FilterRecords.h"
#include "engine/kernels/Lanes.h"
#include "voicing/VoicedNetwork.h"

namespace qo {

namespace kernel {

// One sample: y = gain*x + pole*y1.
INLINE_PART double lateInputLowpassStep(const OnePoleCoefficients& c, double& y1, double x)
{
    const double y = c.gain * x + c.pole * y1;
    y1 = y;
    return y;
}

// n samples from src into dst, y1 flushed at the end.
struct LateInputRun {
    const OnePoleCoefficients* coefficients;
    OnePoleState* state;
    const float* src;
    float* dst;
};

} // namespace kernel

} // namespace qo
