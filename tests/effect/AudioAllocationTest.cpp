// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calls a host may make on its audio thread allocate nothing: every operator new in this
// test program is counted while they run.
#include <gtest/gtest.h>

#include <vector>

#include "effect/AllocationCount.h"
#include "host/ReverbEffect.h"
#include "host/ScopedSettings.h"

using namespace qo;
using namespace qo::test;

namespace {

// Minimal host callback: it answers the version request with 2400 and every other request with 0.
std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(AudioThread, RoutinesAndParametersAllocateNothing)
{
    ScopedSettings settings;
    ReverbEffect* effect = ReverbEffect::create(host);
    ASSERT_NE(effect, nullptr);
    AEffect* record = effect->record();
    std::vector<float> input(5000, 0.25f), left(5000), right(5000);
    float* inputs[1] = {input.data()};
    float* outputs[2] = {left.data(), right.data()};

    // The count is live: making a second effect allocates.
    countingAllocations = true;
    ReverbEffect* second = ReverbEffect::create(host);
    countingAllocations = false;
    EXPECT_GT(allocationCount.exchange(0), 0);
    delete second;

    countingAllocations = true;
    record->process(record, inputs, outputs, 5000);
    record->processReplacing(record, inputs, outputs, 5000);
    for (int index = 0; index < 21; ++index) {
        record->setParameter(record, index, 0.3f);
        static_cast<void>(record->getParameter(record, index));
    }
    static_cast<void>(record->dispatcher(record, effGetVu, 0, 0, nullptr, 0.0f));
    countingAllocations = false;

    EXPECT_EQ(allocationCount.load(), 0);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
