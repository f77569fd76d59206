// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qo_engine_frames SECONDS: SECONDS of noise at 44100 Hz through the engine (the P6 variant, the
// Default factory program, processAdd in blocks of 512), a fixed amount of work for counting
// instructions. The difference between the counts of two lengths is the cost of the frames
// alone, without the start, the voicing and the exit.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/ReverbEngineP6.h"
#include "program/FactoryPrograms.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kBlock = 512;

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
    auto engine = ReverbEngineP6::create(kRate, 1, 2);
    if (seconds <= 0 || !engine) {
        std::fprintf(stderr, "usage: qo_engine_frames SECONDS\n");
        return 2;
    }
    engine->updateVoicing(kWholeRecord, kFactoryPrograms[0]);
    const std::vector<float> input = noise(kRate, 1);
    std::vector<float> left(kBlock), right(kBlock);
    for (int s = 0; s < seconds; ++s) {
        for (std::size_t at = 0; at + kBlock <= input.size(); at += kBlock) {
            const float* ins[1] = {input.data() + at};
            float* outs[2] = {left.data(), right.data()};
            engine->processAdd(ins, kBlock, outs);
        }
    }
    return 0;
}
