// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' block loop: a signal fed through in blocks of the benchmark's argument, timed
// per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace qo::test {

// Runs `process(input, left, right, frames)` once per iteration on the next block of `input`,
// from its start again where a block would run past its end, and reports the seconds per frame
// (shown with an SI prefix, n = nanoseconds) as the counter per_frame.
template <class Process> void perFrame(benchmark::State& state, const std::vector<float>& input, Process process)
{
    const auto block = static_cast<std::uint32_t>(state.range(0));
    std::vector<float> left(block), right(block);
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + block > input.size())
            at = 0;
        process(input.data() + at, left.data(), right.data(), block);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        at += block;
    }
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace qo::test
