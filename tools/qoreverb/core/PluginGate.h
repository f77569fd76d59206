// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who may run the plug-in's audio routine: the audio thread, cycle by cycle, or the main thread
// while it suspends the plug-in to give it a new rate or block size. The audio thread never
// waits: when the gate is not open it plays silence for that cycle. The main thread waits for a
// cycle that is inside the plug-in to finish, and keeps the next ones out until it opens again.

#include <atomic>
#include <chrono>
#include <thread>

namespace qoreverb {

class PluginGate {
public:
    // Audio thread: true when this cycle may run the plug-in; it then calls leave() after it.
    bool enter() noexcept
    {
        int open = kOpen;
        return state_.compare_exchange_strong(open, kRunning, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void leave() noexcept { state_.store(kOpen, std::memory_order_release); }

    // Main thread: when this returns, no cycle is inside the plug-in and none enters until open().
    void close()
    {
        for (;;) {
            int state = kOpen;
            if (state_.compare_exchange_weak(state, kClosed, std::memory_order_acquire, std::memory_order_relaxed) ||
                state == kClosed)
                return;
            std::this_thread::sleep_for(kRetry);
        }
    }
    void open() noexcept { state_.store(kOpen, std::memory_order_release); }

private:
    static constexpr int kOpen = 0, kRunning = 1, kClosed = 2;
    static constexpr auto kRetry = std::chrono::microseconds(200); // well under one cycle
    static_assert(std::atomic<int>::is_always_lock_free);

    std::atomic<int> state_{kClosed}; // closed until the plug-in has been started
};

} // namespace qoreverb
