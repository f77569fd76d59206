// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The input stage: host samples as the network takes them in, into the history with the input
// gain, and what arrived on each input for its meter. A sub-block of n samples (1..kMaxBlock).
#pragma once

#include <cmath>
#include <limits>

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

// One sample, the formulas the loops below must equal: a history sample g*x + e from one input,
// or half*x + half*y + e from two, each at half the gain.
INLINE_PART float enteredSample(double g, float x, double e) { return static_cast<float>(g * x + e); }
INLINE_PART float enteredPair(double half, float x, float y, double e)
{
    return static_cast<float>(half * x + half * y + e);
}

// A host sample as the network takes it in: held to kInputLimit, 0 when it is not finite.
inline float admitted(float x)
{
    const float a = std::fabs(x);
    const float held = a <= std::numeric_limits<float>::max() ? std::copysign(kInputLimit, x) : 0.0f;
    return a <= kInputLimit ? x : held;
}

// The input's n new history samples, from the inputs as admitted: g*x + e, or with two inputs
// (g/2)*x + (g/2)*y + e. Into arrived (count values), what came in on each input for its meter:
// the largest magnitude, held to kInputLimit, where a sample that is not a number counts as the
// limit. Every sample was taken in unchanged exactly when each value is below the limit.
void enterInput(const float* const* inputs, int count, double g, double e, float* history, float* arrived, int n);

// enterInput while the input gain glides from g + step: every sample through the guard.
void enterInputGliding(const float* const* inputs, int count, double g, double step, double e, float* history,
                       float* arrived, int n);

} // namespace kernel

} // namespace qo
