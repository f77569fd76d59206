// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Processing, the peak readers and a same-rate reset obtain no memory. This program replaces
// the global allocation functions to count what is asked for while a check is running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "support/HandVoicing.h"
#include "support/TestSignals.h"

using namespace qo;
using namespace qo::test;

namespace {
bool counting = false;
int allocations = 0;
} // namespace

// The replacements pair malloc with free; the compiler cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(RealTime, ProcessingAllocatesNothing)
{
    for (bool variant : {false, true}) {
        auto e = variant ? ReverbEngineP6::create(44100, 1, 2) : ReverbEngine::create(44100, 1, 2);
        ASSERT_NE(e, nullptr);
        voiceByHand(*e, 44100);
        const std::vector<float> in = noise(5000, 12);
        std::vector<float> left(5000), right(5000);
        float peaks[2];

        allocations = 0;
        counting = true;
        const float* ins[1] = {in.data()};
        float* outs[2] = {left.data(), right.data()};
        e->processAdd(ins, 5000, outs);
        ins[0] = in.data();
        outs[0] = left.data();
        outs[1] = right.data();
        e->processReplace(ins, 1, outs);
        e->readInputPeaks(peaks, 2);
        e->readOutputPeaks(peaks, 2);
        e->setSampleRate(44100, 1, 2);
        counting = false;
        EXPECT_EQ(allocations, 0) << variant;
    }
}

} // namespace
