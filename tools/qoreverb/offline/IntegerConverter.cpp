// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntegerConverter.h"

#include <algorithm>
#include <cmath>

namespace qoreverb {

namespace {

// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to the nearest integer (ties
// to even) in two additions, where a call to llrint would cost more than the rest together.
constexpr double kRounder = 6755399441055744.0;

// Plain loops over plain values, so the compiler vectorises them: each sample scaled, plus its
// dither, held to the depth's range and rounded, an integer that int32 holds exactly.
void quantiseRun(const float* __restrict in, const double* __restrict noise, int* __restrict out, std::size_t count,
                 double scale, double lowest, double highest, int shift)
{
    for (std::size_t i = 0; i < count; ++i) {
        double v = std::min(std::max(double(in[i]) * scale + noise[i], lowest), highest);
        out[i] = int(std::uint32_t(std::int32_t((v + kRounder) - kRounder)) << shift);
    }
}

} // namespace

std::int64_t countBeyondFullScale(const float* samples, std::size_t count)
{
    std::int64_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n += (samples[i] > 1.0f) | (samples[i] < -1.0f);
    return n;
}

IntegerConverter::IntegerConverter(int bits, Dither dither)
    : scale_(std::ldexp(1.0, bits - 1)), lowest_(-std::ldexp(1.0, bits - 1)), highest_(std::ldexp(1.0, bits - 1) - 1),
      shift_(32 - bits), dither_(dither == Dither::Triangular)
{}

void IntegerConverter::uniformPair(double& a, double& b)
{
    // One step of a 64-bit linear congruential generator; its upper bits are good enough for
    // noise one step deep, and one multiply per sample keeps the dither cheap.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    a = double(state_ >> 40) * 0x1p-24;
    b = double((state_ >> 16) & 0xFFFFFF) * 0x1p-24;
}

void IntegerConverter::convert(const float* in, int* out, std::size_t count)
{
    noise_.assign(count, 0.0);
    if (dither_)
        for (double& d : noise_) {
            // The difference of two uniform steps: triangular over (-1, 1) steps, mean 0.
            double a, b;
            uniformPair(a, b);
            d = a - b;
        }
    quantiseRun(in, noise_.data(), out, count, scale_, lowest_, highest_, shift_);
    clipped_ += countBeyondFullScale(in, count);
}

} // namespace qoreverb
