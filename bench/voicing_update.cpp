// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the voicing: a whole record (program change, rate change) and single parameter
// changes, which a host may send on every automation point.
#include <benchmark/benchmark.h>

#include "engine/ReverbEngine.h"
#include "program/FactoryPrograms.h"

using namespace qo;

namespace {

constexpr int kRate = 44100;

// Alternates between two programs so that every call has new values to compute.
void updateVoicing(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    auto engine = ReverbEngine::create(kRate, 1, 2);
    const ProgramRecord* records[2] = {&kFactoryPrograms[0], &kFactoryPrograms[14]};
    engine->updateVoicing(kWholeRecord, *records[0]);
    int turn = 0;
    for (auto _ : state) {
        engine->updateVoicing(index, *records[turn]);
        turn ^= 1;
        benchmark::ClobberMemory();
    }
}

// -1: the whole record; 3 and 6: the comb damping (6 adds the early gains, the equaliser and
// the late input low-pass, the costliest single index); 13: the room; 15: the early colour.
BENCHMARK(updateVoicing)
    ->ArgName("index")
    ->Arg(kWholeRecord)
    ->Arg(3)
    ->Arg(6)
    ->Arg(13)
    ->Arg(15)
    ->Unit(benchmark::kMicrosecond);

} // namespace
