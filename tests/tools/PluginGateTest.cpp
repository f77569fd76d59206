// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The gate between a live host's audio thread and its main thread: the two are never inside the
// plug-in together, the audio thread never waits, and the main thread gets in between cycles.

#include "PluginGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qoreverb {
namespace {

TEST(PluginGate, ClosedUntilOpenedAndClosingTwiceReturns)
{
    PluginGate gate;
    EXPECT_FALSE(gate.enter());
    gate.open();
    ASSERT_TRUE(gate.enter());
    EXPECT_FALSE(gate.enter()) << "one cycle at a time";
    gate.leave();
    gate.close();
    gate.close();
    EXPECT_FALSE(gate.enter());
}

// What the plug-in holds is a plain integer both threads change; a gate that let them meet
// would lose updates (and the thread sanitizer would name the race).
TEST(PluginGate, TheMainThreadNeverMeetsACycleInsideThePlugin)
{
    constexpr int kRestarts = 500, kRestartStep = 1000;
    PluginGate gate;
    gate.open();
    long plugin = 0;
    std::atomic<bool> done{false};
    std::atomic<long> cycles{0}, silentCycles{0};
    std::thread audio([&] {
        while (!done.load()) {
            if (gate.enter()) {
                ++plugin;
                gate.leave();
                ++cycles;
            } else {
                ++silentCycles;
            }
        }
    });
    // Each restart comes after a cycle that ran the plug-in and lasts over one kept out of it.
    auto awaitChange = [](const std::atomic<long>& count) {
        const long seen = count.load();
        while (count.load() == seen)
            std::this_thread::yield();
    };
    for (int i = 0; i < kRestarts; ++i) {
        awaitChange(cycles);
        gate.close();
        const long before = plugin;
        awaitChange(silentCycles);
        EXPECT_EQ(plugin, before) << "a cycle ran while the gate was closed";
        plugin += kRestartStep;
        gate.open();
    }
    done = true;
    audio.join();
    EXPECT_EQ(plugin, cycles.load() + long(kRestarts) * kRestartStep);
}

} // namespace
} // namespace qoreverb
