// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Deterministic test signals.
#pragma once

#include <cstdint>
#include <vector>

// Uniform noise in [-amplitude, amplitude) from a fixed-seed linear congruential generator.
inline std::vector<float> noise(std::size_t n, std::uint32_t seed, float amplitude = 0.5f)
{
    std::vector<float> out(n);
    std::uint32_t state = seed;
    for (float& v : out) {
        state = state * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}
