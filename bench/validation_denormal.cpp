// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one block in silence long after a loud passage against the cost of one block of
// signal, with the processor's flush modes off: a network whose state went subnormal would make
// the silent block many times dearer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ReverbEngineP6.h"
#include "program/FactoryPrograms.h"
#include "support/FlushModes.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

constexpr int kRate = 44100;
constexpr std::uint32_t kBlock = 512;

const ProgramRecord& program(const char* name)
{
    for (const ProgramRecord& record : kFactoryPrograms) {
        if (std::strcmp(record.name, name) == 0)
            return record;
    }
    return kFactoryPrograms[0];
}

void run(ReverbEngine& engine, const float* input, std::uint32_t n, std::vector<float>& left, std::vector<float>& right)
{
    const float* inputs[1] = {input};
    float* outputs[2] = {left.data(), right.data()};
    engine.processAdd(inputs, n, outputs);
}

// state.range(0): 1 for silence after 60 seconds of ringing out, 0 for signal; range(1): the
// variant (1 for P6).
void BM_Block(benchmark::State& state)
{
    test::GradualUnderflow underflow;
    const bool silent = state.range(0) != 0;
    auto engine = state.range(1) != 0 ? ReverbEngineP6::create(kRate, 1, 2) : ReverbEngine::create(kRate, 1, 2);
    engine->updateVoicing(-1, program("Cathedral"));
    const std::vector<float> loud = noise(2 * kRate, 1, 1.0f);
    const std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> left(loud.size()), right(loud.size());
    run(*engine, loud.data(), static_cast<std::uint32_t>(loud.size()), left, right);
    if (silent) {
        for (int i = 0; i < 60 * kRate / static_cast<int>(kBlock); ++i) {
            run(*engine, silence.data(), kBlock, left, right);
        }
    }
    const float* input = silent ? silence.data() : loud.data();
    std::size_t at = 0;
    for (auto _ : state) {
        run(*engine, input + (silent ? 0 : at), kBlock, left, right);
        benchmark::DoNotOptimize(left.data());
        at = (at + kBlock) % (loud.size() - kBlock);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Block)->ArgNames({"silent", "p6"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

} // namespace
