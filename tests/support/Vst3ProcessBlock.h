// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One block's process data as a VST3 host fills it in for the door's process call, shared by the
// tests' host and the door's benchmark.
#pragma once

#include <travesty/audio_processor.h>

#include <cstdint>

namespace qo::test {

// 32-bit samples: one input bus of one channel (two with inRight) and one output bus of two. The
// parameter changes are the caller's to set in data. The buses point into the object itself, so
// it is used where it was made.
struct Vst3ProcessBlock {
    Vst3ProcessBlock(const float* in, float* left, float* right, std::int32_t frames, const float* inRight = nullptr)
        : inputs{const_cast<float*>(in), const_cast<float*>(inRight)}, outputs{left, right},
          inBus{inRight != nullptr ? 2 : 1, 0, {inputs}}, outBus{2, 0, {outputs}}
    {
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = frames;
        data.num_input_buses = 1;
        data.num_output_buses = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    Vst3ProcessBlock(const Vst3ProcessBlock&) = delete;
    Vst3ProcessBlock& operator=(const Vst3ProcessBlock&) = delete;

    float* inputs[2];
    float* outputs[2];
    v3_audio_bus_buffers inBus;
    v3_audio_bus_buffers outBus;
    v3_process_data data{};
};

} // namespace qo::test
