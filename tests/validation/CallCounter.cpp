// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts what one thread asks of the system while it is watched: memory asked for or given back,
// locks taken, and the usual system-call wrappers (files, memory maps, sleeps, polls). This file
// exports its own allocator, mutex and system-call functions; linked into a program that exports
// its symbols, or into a library loaded before all others, it is what every library binds to,
// and each function counts and passes the call on.
#include "validation/CallCounter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Set only on the thread being watched, while it is; initial-exec so that a library loaded
// before the program can keep it without asking the allocator for thread storage.
__attribute__((tls_model("initial-exec"))) thread_local bool onWatchedThread = false;
// The flag is per thread but these totals are shared, so two threads watched at once add into the
// same numbers; atomics keep such increments from being lost. Their constant initializers also
// make them ready before any constructor runs, when malloc may already be called.
std::atomic<int> allocations{0};
std::atomic<int> releases{0};
std::atomic<int> locks{0};
std::atomic<int> systemCalls{0};

// Adds one to `counter` when the call comes from the watched thread.
void tally(std::atomic<int>& counter)
{
    if (onWatchedThread)
        ++counter;
}

// A function's name as a template argument.
template <std::size_t N> struct Name {
    constexpr Name(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

// Counts a call in `counter` and makes it to the definition of `name` this file stands in front
// of, which is looked up on the first call.
template <Name name, class Function, class... Args> auto passOn(std::atomic<int>& counter, Args... args)
{
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name.text));
    tally(counter);
    return real(args...);
}

} // namespace

extern "C" {
// glibc's own entry points to its allocator, bound by the linker. The allocator wrappers use them
// instead of nextDefinition because dlsym may itself allocate, which would come back into malloc
// before the real function was known.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

// Keeps the wrappers exported even when the build hides symbols by default; a hidden wrapper would
// not be bound to by other libraries.
#define QO_EXPORT __attribute__((visibility("default")))

QO_EXPORT void* malloc(std::size_t bytes) noexcept
{
    tally(allocations);
    return __libc_malloc(bytes);
}
QO_EXPORT void* calloc(std::size_t count, std::size_t bytes) noexcept
{
    tally(allocations);
    return __libc_calloc(count, bytes);
}
QO_EXPORT void* realloc(void* old, std::size_t bytes) noexcept
{
    tally(allocations);
    return __libc_realloc(old, bytes);
}
QO_EXPORT void* memalign(std::size_t alignment, std::size_t bytes) noexcept
{
    tally(allocations);
    return __libc_memalign(alignment, bytes);
}
QO_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept
{
    tally(allocations);
    return __libc_memalign(alignment, bytes);
}
QO_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept
{
    tally(allocations);
    *out = __libc_memalign(alignment, bytes);
    return *out != nullptr || bytes == 0 ? 0 : ENOMEM;
}
QO_EXPORT void free(void* p) noexcept
{
    tally(releases);
    __libc_free(p);
}

using MutexCall = int (*)(pthread_mutex_t*);
using TimedMutexCall = int (*)(pthread_mutex_t*, const timespec*);
using RwlockCall = int (*)(pthread_rwlock_t*);
using SpinCall = int (*)(pthread_spinlock_t*);

QO_EXPORT int pthread_mutex_lock(pthread_mutex_t* m) { return passOn<"pthread_mutex_lock", MutexCall>(locks, m); }
QO_EXPORT int pthread_mutex_trylock(pthread_mutex_t* m) { return passOn<"pthread_mutex_trylock", MutexCall>(locks, m); }
QO_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t)
{
    return passOn<"pthread_mutex_timedlock", TimedMutexCall>(locks, m, t);
}
QO_EXPORT int pthread_mutex_unlock(pthread_mutex_t* m) { return passOn<"pthread_mutex_unlock", MutexCall>(locks, m); }
QO_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    return passOn<"pthread_rwlock_rdlock", RwlockCall>(locks, l);
}
QO_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    return passOn<"pthread_rwlock_wrlock", RwlockCall>(locks, l);
}
QO_EXPORT int pthread_spin_lock(pthread_spinlock_t* l) { return passOn<"pthread_spin_lock", SpinCall>(locks, l); }
using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);
using FopenCall = FILE* (*)(const char*, const char*);
using ReadCall = ssize_t (*)(int, void*, std::size_t);
using WriteCall = ssize_t (*)(int, const void*, std::size_t);
using CloseCall = int (*)(int);
using MmapCall = void* (*)(void*, std::size_t, int, int, int, off_t);
using MunmapCall = int (*)(void*, std::size_t);
using NanosleepCall = int (*)(const timespec*, timespec*);
using YieldCall = int (*)();
using PollCall = int (*)(pollfd*, nfds_t, int);

// open and openat pass a mode only when they create.
QO_EXPORT int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
    va_end(rest);
    return passOn<"open", OpenCall>(systemCalls, path, flags, mode);
}
QO_EXPORT int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
    va_end(rest);
    return passOn<"open64", OpenCall>(systemCalls, path, flags, mode);
}
QO_EXPORT int openat(int dir, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
    va_end(rest);
    return passOn<"openat", OpenAtCall>(systemCalls, dir, path, flags, mode);
}
QO_EXPORT FILE* fopen(const char* path, const char* mode)
{
    return passOn<"fopen", FopenCall>(systemCalls, path, mode);
}
QO_EXPORT FILE* fopen64(const char* path, const char* mode)
{
    return passOn<"fopen64", FopenCall>(systemCalls, path, mode);
}
QO_EXPORT ssize_t read(int fd, void* buffer, std::size_t bytes)
{
    return passOn<"read", ReadCall>(systemCalls, fd, buffer, bytes);
}
QO_EXPORT ssize_t write(int fd, const void* buffer, std::size_t bytes)
{
    return passOn<"write", WriteCall>(systemCalls, fd, buffer, bytes);
}
QO_EXPORT int close(int fd) { return passOn<"close", CloseCall>(systemCalls, fd); }
QO_EXPORT void* mmap(void* at, std::size_t bytes, int protection, int flags, int fd, off_t offset) noexcept
{
    return passOn<"mmap", MmapCall>(systemCalls, at, bytes, protection, flags, fd, offset);
}
QO_EXPORT int munmap(void* at, std::size_t bytes) noexcept
{
    return passOn<"munmap", MunmapCall>(systemCalls, at, bytes);
}
QO_EXPORT int nanosleep(const timespec* time, timespec* left)
{
    return passOn<"nanosleep", NanosleepCall>(systemCalls, time, left);
}
QO_EXPORT int sched_yield() noexcept { return passOn<"sched_yield", YieldCall>(systemCalls); }
QO_EXPORT int poll(pollfd* fds, nfds_t count, int timeout)
{
    return passOn<"poll", PollCall>(systemCalls, fds, count, timeout);
}
} // extern "C"

// The C++ allocation functions, for a library that calls them directly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
QO_EXPORT void* operator new(std::size_t bytes)
{
    if (void* p = malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}
QO_EXPORT void* operator new[](std::size_t bytes) { return operator new(bytes); }
QO_EXPORT void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return malloc(bytes == 0 ? 1 : bytes);
}
QO_EXPORT void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return malloc(bytes == 0 ? 1 : bytes);
}
QO_EXPORT void operator delete(void* p) noexcept { free(p); }
QO_EXPORT void operator delete[](void* p) noexcept { free(p); }
QO_EXPORT void operator delete(void* p, std::size_t) noexcept { free(p); }
QO_EXPORT void operator delete[](void* p, std::size_t) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace qo::test {

// Changes the calling thread's flag only and leaves the totals as they are; a fresh measurement
// also needs resetCallCounts.
void watchThisThread(bool watched) { onWatchedThread = watched; }

// Four separate stores, not one step: a thread being watched meanwhile could leave some counts
// from before the reset and some from after it.
void resetCallCounts()
{
    allocations = 0;
    releases = 0;
    locks = 0;
    systemCalls = 0;
}

// Each total is loaded on its own, so the four belong together only once no watched thread is
// still counting.
CallCounts callCounts() { return {allocations, releases, locks, systemCalls}; }

} // namespace qo::test
