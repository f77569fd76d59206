// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace qoreverb {

namespace {

// Fixed storage, prepared before any signal may need it: the handler reads memory and calls
// only unlink and raise, both safe in a signal handler.
constexpr int kPendingSlots = 8;
char gPendingPaths[kPendingSlots][PATH_MAX];
volatile sig_atomic_t gPendingUsed[kPendingSlots];

// The signals whose default action ends the process; SIGKILL and SIGSTOP cannot be caught.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

extern "C" void removePendingAndRaise(int signal)
{
    for (int i = 0; i < kPendingSlots; ++i)
        if (gPendingUsed[i] != 0)
            unlink(gPendingPaths[i]);
    // SA_RESETHAND has given the signal its default action back; raised again, it is
    // delivered once the handler returns and ends the process as if never caught.
    raise(signal);
}

template <typename Each> void forEachFatalSignal(Each each)
{
    for (int s : kFatalSignals)
        each(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        each(s);
}

void catchFatalSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = removePendingAndRaise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    forEachFatalSignal([&](int s) { sigaddset(&action.sa_mask, s); });
    // A signal the caller ignores (SIGPIPE, or SIGHUP under nohup) stays ignored, and one
    // that already has a handler (a sanitizer's) keeps it.
    forEachFatalSignal([&](int s) {
        struct sigaction current {};
        if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            sigaction(s, &action, nullptr);
    });
}

} // namespace

int removeOnSignal(const std::string& path)
{
    catchFatalSignals();
    for (int i = 0; i < kPendingSlots; ++i) {
        if (gPendingUsed[i] != 0)
            continue;
        std::snprintf(gPendingPaths[i], PATH_MAX, "%s", path.c_str());
        // The path is whole before a handler can see the slot in use.
        std::atomic_signal_fence(std::memory_order_release);
        gPendingUsed[i] = 1;
        return i;
    }
    return -1;
}

void dropOnSignal(int slot)
{
    if (slot >= 0)
        gPendingUsed[slot] = 0;
}

} // namespace qoreverb
