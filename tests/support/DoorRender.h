// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the door tests render to compare one door's sound with another's: the test signal, the
// block patterns, the changes between blocks, the stereo result compared bit for bit, and the
// loop that feeds a door block by block with the steps it runs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace qo::test {

constexpr int kFrames = 6000;

// Noise, then an impulse, then the tail: what every render feeds.
inline std::vector<float> testSignal(unsigned seed = 12)
{
    std::vector<float> signal(kFrames, 0.0f);
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < 2500; ++i)
        signal[i] = noise(random);
    signal[3000] = 1.0f;
    return signal;
}

// Block lengths, cycling; the last pattern changes the size from block to block.
inline const std::vector<std::vector<std::uint32_t>> kBlockPatterns = {
    {1}, {64}, {256}, {2048}, {1, 300, 64, 2048, 7, 511, 0, 2500}};

// A field's stored value, set before a block.
struct Change {
    std::size_t block;
    int field;
    std::int32_t stored;
};

// Changes between blocks, room changes among them; the decay time changes at 3 and again at 41.
inline const std::vector<Change> kChangesBetweenBlocks = {
    {3, 3, 42},   {3, 12, 6}, {5, 5, 3},   {9, 10, -10}, {9, 0, 70},  {12, 1, -6}, {15, 16, 20},
    {20, 13, 12}, {24, 7, 6}, {30, 11, 1}, {31, 2, -3},  {40, 17, 2}, {41, 3, 7}};

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo& o) const
    {
        return std::memcmp(left.data(), o.left.data(), left.size() * sizeof(float)) == 0 &&
            std::memcmp(right.data(), o.right.data(), right.size() * sizeof(float)) == 0;
    }
    bool finite() const
    {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                return false;
        }
        return true;
    }
};

// Runs `signal` through `run(in, left, right, n, block)` in blocks of the pattern.
template <class Run>
Stereo render(const std::vector<std::uint32_t>& pattern, Run run, const std::vector<float>& signal = testSignal())
{
    Stereo out{std::vector<float>(signal.size(), 3.0f), std::vector<float>(signal.size(), 3.0f)};
    std::size_t at = 0;
    for (std::size_t block = 0; at < signal.size(); ++block) {
        std::uint32_t n = std::min<std::uint32_t>(pattern[block % pattern.size()], std::uint32_t(signal.size() - at));
        run(signal.data() + at, out.left.data() + at, out.right.data() + at, n, block);
        at += n;
    }
    return out;
}

// Calls `apply(change)` for each of kChangesBetweenBlocks due before `block`.
template <class Apply> void changesBefore(std::size_t block, Apply apply)
{
    for (const Change& c : kChangesBetweenBlocks)
        if (c.block == block)
            apply(c);
}

// A render step that applies the changes due before each block through `apply(change)`, then
// runs the block.
template <class Target, class Apply> auto changingBetweenBlocks(Target& target, Apply apply)
{
    return [&target, apply](const float* in, float* l, float* r, std::uint32_t n, std::size_t block) {
        changesBefore(block, apply);
        target.run(in, l, r, n);
    };
}

// A render step that runs every block as it comes.
template <class Target> auto blockByBlock(Target& target)
{
    return [&target](const float* in, float* l, float* r, std::uint32_t n, std::size_t) { target.run(in, l, r, n); };
}

} // namespace qo::test
