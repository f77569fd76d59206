// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the reverb network per frame through processAdd at 44100 Hz, with a realistic voicing
// set by hand and with the Default factory program, and the memory one instance holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "program/FactoryPrograms.h"
#include "support/BenchFrames.h"
#include "support/EngineTestAccess.h"
#include "support/HandVoicing.h"
#include "support/TestSignals.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr int kRate = 44100;

template <bool variant, bool factory = false> void processAdd(benchmark::State& state)
{
    const auto block = static_cast<std::size_t>(state.range(0));
    auto engine = variant ? ReverbEngineP6::create(kRate, 1, 2) : ReverbEngine::create(kRate, 1, 2);
    if (factory) {
        engine->updateVoicing(kWholeRecord, kFactoryPrograms[0]);
    } else {
        voiceByHand(*engine, kRate);
    }
    const std::vector<float> input = noise(kRate, 1);
    std::vector<float> left(block), right(block);
    std::size_t at = 0;
    for (auto _ : state) {
        // The noise is replayed from its start once a whole block no longer fits. With 44100
        // samples and blocks of 2048, 21 blocks reach 43008, and the next would need 45056, so it
        // starts again at 0. The outputs are zeroed at the same point, because they are reused by
        // every call and would otherwise go on collecting earlier results.
        if (at + block > input.size()) {
            at = 0;
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
        }
        const float* ins[1] = {input.data() + at};
        float* outs[2] = {left.data(), right.data()};
        engine->processAdd(ins, static_cast<std::uint32_t>(block), outs);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        at += block;
    }
    // Seconds per frame, shown with an SI prefix (n = nanoseconds).
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The replacing routine with the output level written before every block, as a host automating
// it does: held at one value, or moving a stored step every block, so that its gains glide all
// the time. The two cost the same voicing; the difference is the glide's.
template <bool moving> void automatedLevel(benchmark::State& state)
{
    auto engine = ReverbEngineP6::create(kRate, 1, 2);
    ProgramRecord record = kFactoryPrograms[0];
    engine->updateVoicing(kWholeRecord, record);
    perFrame(state, noise(kRate, 1), [&](const float* in, float* l, float* r, std::uint32_t n) {
        if (moving)
            record.outputLevel = record.outputLevel == 0 ? -1 : 0;
        engine->updateVoicing(kOutputLevelParameter, record);
        const float* ins[1] = {in};
        float* outs[2] = {l, r};
        engine->processReplace(ins, n, outs);
    });
}

void heldMemory(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    auto engine = ReverbEngine::create(rate, 1, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(EngineTestAccess::heldBytes(*engine));
    const auto bytes = static_cast<double>(EngineTestAccess::heldBytes(*engine));
    state.counters["held_bytes"] = bytes;
    state.SetLabel(std::to_string(EngineTestAccess::heldBytes(*engine)) + " bytes at " + std::to_string(rate) + " Hz");
}

} // namespace

// Each Arg becomes a separate run that reads its value back through state.range(0).
void blockSizes(benchmark::internal::Benchmark* b)
{
    for (int block : {32, 64, 256, 2048})
        b->Arg(block);
}

BENCHMARK(processAdd<false>)->Name("ReverbEngine/processAdd")->Apply(blockSizes);
BENCHMARK(processAdd<true>)->Name("ReverbEngineP6/processAdd")->Apply(blockSizes);
BENCHMARK(processAdd<true, true>)->Name("ReverbEngineP6/processAdd/Default")->Apply(blockSizes);
BENCHMARK(automatedLevel<false>)->Name("ReverbEngineP6/outputLevel/held")->Arg(64)->Arg(256);
BENCHMARK(automatedLevel<true>)->Name("ReverbEngineP6/outputLevel/moving")->Arg(64)->Arg(256);
BENCHMARK(heldMemory)->Name("ReverbEngine/heldMemory")->Arg(44100)->Arg(192000)->Iterations(1);
