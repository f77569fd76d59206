// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calls a host may make on its audio thread allocate nothing: every operator new in this
// test program is counted while they run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "host/ReverbEffect.h"
#include "host/ScopedSettings.h"

using namespace qo;

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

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
    counting = true;
    ReverbEffect* second = ReverbEffect::create(host);
    counting = false;
    EXPECT_GT(allocations.exchange(0), 0);
    delete second;

    counting = true;
    record->process(record, inputs, outputs, 5000);
    record->processReplacing(record, inputs, outputs, 5000);
    for (int index = 0; index < 21; ++index) {
        record->setParameter(record, index, 0.3f);
        static_cast<void>(record->getParameter(record, index));
    }
    static_cast<void>(record->dispatcher(record, effGetVu, 0, 0, nullptr, 0.0f));
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace

// The replacements pair malloc with free themselves; the compiler sees only the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

void* counted(std::size_t size) noexcept
{
    if (counting)
        allocations.fetch_add(1);
    return std::malloc(size != 0 ? size : 1);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
