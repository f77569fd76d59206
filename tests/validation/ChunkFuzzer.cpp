// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: whatever bytes a host hands to effSetChunk, as a preset or as a bank. The
// first input byte chooses the kind (bit 0) and the program current at the load (bits 1..4);
// the rest is the chunk. After the load the instance hands both chunks out again, voices and
// plays every program: the sanitizers see every read and write, and a non-finite sample stops
// the run as a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/ReverbEffect.h"

using namespace qo;

namespace {

std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::intptr_t dispatch(AEffect* e, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr)
{
    return e->dispatcher(e, opcode, index, value, ptr, 0.0f);
}

// Reads every byte of a block the plug-in handed out.
void touch(const void* data, std::intptr_t size)
{
    const auto* bytes = static_cast<const volatile unsigned char*>(data);
    unsigned sum = 0;
    for (std::intptr_t i = 0; i < size; ++i)
        sum += bytes[i];
    static_cast<void>(sum);
}

} // namespace

// Every instance reads the settings file: never the user's.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QOREVERB_SETTINGS", "/nonexistent/qoreverb-fuzz/settings", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool preset = (data[0] & 1) != 0;
    const int current = (data[0] >> 1) & 15;
    // The chunk in a block of exactly its size, so a read past it is caught.
    std::vector<std::uint8_t> chunk(data + 1, data + size);

    ReverbEffect* effect = ReverbEffect::create(host);
    if (effect == nullptr)
        std::abort();
    AEffect* e = effect->record();
    dispatch(e, effSetProgram, 0, current, nullptr);
    dispatch(e, effSetChunk, preset ? 1 : 0, static_cast<std::intptr_t>(chunk.size()),
             chunk.empty() ? nullptr : chunk.data());

    for (int kind = 0; kind < 2; ++kind) {
        void* block = nullptr;
        const std::intptr_t bytes = dispatch(e, effGetChunk, kind, 0, &block);
        if (block != nullptr)
            touch(block, bytes);
    }
    char name[256];
    float in[64], left[64], right[64];
    for (int i = 0; i < 64; ++i)
        in[i] = (i % 7 == 0) ? 1.0f : -0.25f;
    for (int program = 0; program < 16; ++program) {
        dispatch(e, effSetProgram, 0, program, nullptr);
        dispatch(e, effGetProgramName, 0, 0, name);
        for (int i = 0; i < 64; ++i)
            left[i] = right[i] = 0.0f;
        float* inputs[1] = {in};
        float* outputs[2] = {left, right};
        e->process(e, inputs, outputs, 64);
        for (int i = 0; i < 64; ++i) {
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                std::abort();
        }
        for (int p = 0; p < 21; ++p) {
            if (!std::isfinite(e->getParameter(e, p)))
                std::abort();
        }
    }
    dispatch(e, effClose, 0, 0, nullptr);
    return 0;
}
