// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts of what a watched thread asked of the system (see CallCounter.cpp for how).
#pragma once

namespace qo::test {

struct CallCounts {
    int allocations, releases, locks, systemCalls;
};

// Counting covers the calling thread from watchThisThread(true) to watchThisThread(false).
void watchThisThread(bool watched);
void resetCallCounts();
CallCounts callCounts();

} // namespace qo::test
