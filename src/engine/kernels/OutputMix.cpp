// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/OutputMix.h"

#include <algorithm>
#include <bit>

namespace qo {

namespace kernel {

// Blends the early and late runs into out in place and reports the largest magnitude met on the
// way. The adding kernels sum onto what out already holds and measure just the part they add; the
// replacing ones compute a new value from the old out sample and measure that result. Steady
// kernels use one set of gains for the whole sub-block, gliding ones ask gainsAt for a fresh set
// per sample. Peaks are gathered as magnitude bits and cast back to float unclamped, so a NaN in
// what is measured comes back as a NaN.
VECTOR_LOOP float mixAdd(const MixGains& g, const float* __restrict early, const float* __restrict late,
                         float* __restrict out, int n)
{
    const double master = g.master, e = g.early, l = g.late;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double a = addedSample(master, e, l, early[j], late[j]);
        out[j] = static_cast<float>(out[j] + a);
        // Measures the added part, not the sum: with 0.5 in out and -0.75 added, out becomes -0.25
        // but the peak is 0.75.
        peak = std::max(peak, magnitudeBits(static_cast<float>(a)));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixReplace(const MixGains& g, const float* __restrict early, const float* __restrict late,
                             float* __restrict out, int n)
{
    const double master = g.master, e = g.early, l = g.late, dry = g.dry, wet = g.wet;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        // The old out[j] is an input here, so it must be read before the store, and the peak below
        // sees the new value.
        out[j] = replacedSample(master, dry, wet, e, l, out[j], early[j], late[j]);
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

namespace {

// The gains sample j hears: start + step * (j + 1).
INLINE_PART MixGains gainsAt(const MixRamp& g, int j)
{
    const MixGains a = g.start, d = g.step;
    // Taken from j afresh, not accumulated, so rounding does not build up along the ramp. With
    // start 0 and step 0.25, four samples hear 0.25, 0.5, 0.75 and 1.0.
    const double k = j + 1;
    return {a.master + d.master * k, a.early + d.early * k, a.late + d.late * k, a.dry + d.dry * k, a.wet + d.wet * k};
}

} // namespace

VECTOR_LOOP float mixAddGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                float* __restrict out, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const MixGains h = gainsAt(g, j);
        const double added = addedSample(h.master, h.early, h.late, early[j], late[j]);
        out[j] = static_cast<float>(out[j] + added);
        peak = std::max(peak, magnitudeBits(static_cast<float>(added)));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixReplaceGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                    float* __restrict out, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const MixGains h = gainsAt(g, j);
        out[j] = replacedSample(h.master, h.dry, h.wet, h.early, h.late, out[j], early[j], late[j]);
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

namespace {

// One peak across all the runs together; count is a template parameter, so the inner loop has a
// fixed length.
template <int count> INLINE_PART std::uint32_t largestOf(const float* const* runs, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < count; ++c)
            peak = std::max(peak, magnitudeBits(runs[c][j]));
    }
    return peak;
}

} // namespace

// The result stays as bits, unlike the mixes' float peaks. Any count other than 4 is handled as 2,
// so runs must hold at least two pointers.
VECTOR_LOOP std::uint32_t largestMagnitude(const float* const* runs, int count, int n)
{
    return count == 4 ? largestOf<4>(runs, n) : largestOf<2>(runs, n);
}

} // namespace kernel

} // namespace qo
