// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The output stage: the network's outputs checked, then mixed into the host's buffers with the
// levels, and the peaks of what was written for the meters.
#pragma once

#include <cstdint>

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

// One sample, the formulas the loops below must equal: the reverb of early and late outputs e
// and l, at their levels and the master level, added to what the host's buffer holds; or the
// buffer's sample out replaced by the mix of it, dry, with that reverb, wet.
INLINE_PART double addedSample(double master, double early, double late, float e, float l)
{
    return master * (early * e + late * l);
}
INLINE_PART float replacedSample(double master, double dry, double wet, double early, double late, float out, float e,
                                 float l)
{
    return static_cast<float>(master * (dry * out + wet * (early * e + late * l)));
}

// The output mixes of one channel, each sample as addedSample (added to out) or replacedSample
// (written to out) gives it. Gains: master, early and late level, and for the replacing mix dry
// and wet. Each answers the largest magnitude of what it added, rounded to float, or of what it
// wrote: for the meters.
struct MixGains {
    double master, early, late, dry, wet;
};
float mixAdd(const MixGains& g, const float* early, const float* late, float* out, int n);
float mixReplace(const MixGains& g, const float* early, const float* late, float* out, int n);

// The same while gains glide: sample j hears each gain as start + step * (j + 1).
struct MixRamp {
    MixGains start, step;
};
float mixAddGliding(const MixRamp& g, const float* early, const float* late, float* out, int n);
float mixReplaceGliding(const MixRamp& g, const float* early, const float* late, float* out, int n);
// The largest magnitude among n samples of each of count runs, as the bits of a float: above the
// bits of every number when a sample is not a number.
std::uint32_t largestMagnitude(const float* const* runs, int count, int n);

} // namespace kernel

} // namespace qo
