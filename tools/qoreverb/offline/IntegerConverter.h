// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Float samples to integer PCM: each rounded to the nearest step of the target depth,
// optionally with triangular (TPDF) dither of one step peak, so a silent tail holds no DC
// and quiet detail turns into noise instead of distortion. Values beyond full scale clip
// and are counted.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qoreverb {

enum class Dither { None, Triangular };

// How many of the samples lie beyond full scale (±1).
std::int64_t countBeyondFullScale(const float* samples, std::size_t count);

class IntegerConverter {
public:
    // bits 8..32; the dither sequence is the same on every run.
    IntegerConverter(int bits, Dither dither);

    // Left-justified 32-bit integers, as libsndfile takes them for every depth.
    void convert(const float* in, int* out, std::size_t count);
    std::int64_t clipped() const { return clipped_; }

private:
    // Two independent values in [0, 1) from one step: the triangular dither's pair.
    void uniformPair(double& a, double& b);

    double scale_, lowest_, highest_;
    int shift_;
    bool dither_;
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
    std::int64_t clipped_ = 0;
    std::vector<double> noise_; // of the piece in hand, zero without dither
};

} // namespace qoreverb
