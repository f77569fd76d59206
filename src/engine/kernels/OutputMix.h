// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The output stage: the network's outputs checked, then mixed into the host's buffers with the
// levels, and the peaks of what was written for the meters.
#pragma once

#include <cstdint>

namespace qo {

namespace kernel {

// The output mixes of one channel. Gains: master, early and late level, and for the replacing
// mix dry and wet. Adding: out += master*(early*E + late*L); replacing: out = master*(dry*out +
// wet*(early*E + late*L)). Each answers the largest magnitude of what it added, rounded to float,
// or of what it wrote: for the meters.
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
