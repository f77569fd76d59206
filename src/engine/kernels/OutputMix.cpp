// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/OutputMix.h"

#include <algorithm>
#include <bit>

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

VECTOR_LOOP float mixAdd(const MixGains& g, const float* __restrict early, const float* __restrict late,
                         float* __restrict out, int n)
{
    const double master = g.master, e = g.early, l = g.late;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double a = master * (e * early[j] + l * late[j]);
        out[j] = static_cast<float>(out[j] + a);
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
        const double wetPart = wet * (e * early[j] + l * late[j]);
        out[j] = static_cast<float>(master * (dry * out[j] + wetPart));
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixAddGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                float* __restrict out, int n)
{
    const MixGains a = g.start, d = g.step;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double k = j + 1;
        const double sum = (a.early + d.early * k) * early[j] + (a.late + d.late * k) * late[j];
        const double added = (a.master + d.master * k) * sum;
        out[j] = static_cast<float>(out[j] + added);
        peak = std::max(peak, magnitudeBits(static_cast<float>(added)));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixReplaceGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                    float* __restrict out, int n)
{
    const MixGains a = g.start, d = g.step;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double k = j + 1;
        const double sum = (a.early + d.early * k) * early[j] + (a.late + d.late * k) * late[j];
        const double mixed = (a.dry + d.dry * k) * out[j] + (a.wet + d.wet * k) * sum;
        out[j] = static_cast<float>((a.master + d.master * k) * mixed);
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

namespace {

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

VECTOR_LOOP std::uint32_t largestMagnitude(const float* const* runs, int count, int n)
{
    return count == 4 ? largestOf<4>(runs, n) : largestOf<2>(runs, n);
}

} // namespace kernel

} // namespace qo
