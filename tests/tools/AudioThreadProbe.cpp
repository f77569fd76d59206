// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a JACK program before all other libraries (LD_PRELOAD): watches the program's
// process callback with the call counter and, as the program exits, reports on standard error
// what the callback asked of the system, as one line:
//   audio thread: C cycles, A allocations, R releases, L locks, S system calls
#include <dlfcn.h>
#include <jack/jack.h>

#include <atomic>
#include <cstdio>

#include "validation/CallCounter.h"

namespace {

JackProcessCallback programCallback = nullptr;
void* programArgument = nullptr;
std::atomic<int> cycles{0};

int watchedCallback(jack_nframes_t frames, void*)
{
    qo::test::watchThisThread(true);
    const int result = programCallback(frames, programArgument);
    qo::test::watchThisThread(false);
    ++cycles;
    return result;
}

__attribute__((destructor)) void report()
{
    const qo::test::CallCounts counts = qo::test::callCounts();
    std::fprintf(stderr, "audio thread: %d cycles, %d allocations, %d releases, %d locks, %d system calls\n",
                 cycles.load(), counts.allocations, counts.releases, counts.locks, counts.systemCalls);
}

} // namespace

// The program's callback is kept and ours registered in its place.
extern "C" __attribute__((visibility("default"))) int
jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* argument)
{
    using Setter = int (*)(jack_client_t*, JackProcessCallback, void*);
    static const auto real = reinterpret_cast<Setter>(dlsym(RTLD_NEXT, "jack_set_process_callback"));
    programCallback = callback;
    programArgument = argument;
    return real(client, watchedCallback, nullptr);
}
