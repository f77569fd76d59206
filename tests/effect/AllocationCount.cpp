// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own operator new and delete, which count each allocation while
// countingAllocations is set. A plug-in binary the program loads binds its references to the
// operators to these, so its allocations are counted too.
#include "effect/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace qo::test {

std::atomic<bool> countingAllocations{false};
std::atomic<int> allocationCount{0};

} // namespace qo::test

// The replacements pair malloc with free themselves; the compiler sees only the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

void* counted(std::size_t size) noexcept
{
    if (qo::test::countingAllocations)
        qo::test::allocationCount.fetch_add(1);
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
