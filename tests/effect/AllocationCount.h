// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every operator new of a test program counted while the count is on (see AllocationCount.cpp).
#pragma once

#include <atomic>

namespace qo::test {

extern std::atomic<bool> countingAllocations;
extern std::atomic<int> allocationCount;

} // namespace qo::test
