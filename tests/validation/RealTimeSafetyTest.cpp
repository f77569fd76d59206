// The audio thread never waits: while the audio routines (and the parameter calls a host may
// make between blocks on the same thread) run, the plug-in asks for no memory, gives none back,
// takes no lock and calls none of the usual system-call wrappers. This program exports its own
// allocator, mutex and file, memory-map and sleep functions, so the loaded library binds to
// them; they count what the audio thread calls and pass everything on.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "validation/HostileHost.h"

namespace {

// Set only on the thread that plays the host's audio thread, while it is inside the plug-in.
thread_local bool insidePlugin = false;
std::atomic<int> allocations{0};
std::atomic<int> releases{0};
std::atomic<int> locks{0};
std::atomic<int> systemCalls{0};

void countAllocation() {
  if (insidePlugin) ++allocations;
}
void countRelease() {
  if (insidePlugin) ++releases;
}
void countLock() {
  if (insidePlugin) ++locks;
}
void countSystemCall() {
  if (insidePlugin) ++systemCalls;
}

template <class Function>
Function nextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

#define QO_EXPORT __attribute__((visibility("default")))

QO_EXPORT void* malloc(std::size_t bytes) noexcept {
  countAllocation();
  return __libc_malloc(bytes);
}
QO_EXPORT void* calloc(std::size_t count, std::size_t bytes) noexcept {
  countAllocation();
  return __libc_calloc(count, bytes);
}
QO_EXPORT void* realloc(void* old, std::size_t bytes) noexcept {
  countAllocation();
  return __libc_realloc(old, bytes);
}
QO_EXPORT void* memalign(std::size_t alignment, std::size_t bytes) noexcept {
  countAllocation();
  return __libc_memalign(alignment, bytes);
}
QO_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept {
  countAllocation();
  return __libc_memalign(alignment, bytes);
}
QO_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept {
  countAllocation();
  *out = __libc_memalign(alignment, bytes);
  return *out != nullptr || bytes == 0 ? 0 : ENOMEM;
}
QO_EXPORT void free(void* p) noexcept {
  countRelease();
  __libc_free(p);
}

using MutexCall = int (*)(pthread_mutex_t*);
using TimedMutexCall = int (*)(pthread_mutex_t*, const timespec*);
using RwlockCall = int (*)(pthread_rwlock_t*);
using SpinCall = int (*)(pthread_spinlock_t*);

QO_EXPORT int pthread_mutex_lock(pthread_mutex_t* m) {
  static const auto real = nextDefinition<MutexCall>("pthread_mutex_lock");
  countLock();
  return real(m);
}
QO_EXPORT int pthread_mutex_trylock(pthread_mutex_t* m) {
  static const auto real = nextDefinition<MutexCall>("pthread_mutex_trylock");
  countLock();
  return real(m);
}
QO_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t) {
  static const auto real = nextDefinition<TimedMutexCall>("pthread_mutex_timedlock");
  countLock();
  return real(m, t);
}
QO_EXPORT int pthread_mutex_unlock(pthread_mutex_t* m) {
  static const auto real = nextDefinition<MutexCall>("pthread_mutex_unlock");
  countLock();
  return real(m);
}
QO_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  static const auto real = nextDefinition<RwlockCall>("pthread_rwlock_rdlock");
  countLock();
  return real(l);
}
QO_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  static const auto real = nextDefinition<RwlockCall>("pthread_rwlock_wrlock");
  countLock();
  return real(l);
}
QO_EXPORT int pthread_spin_lock(pthread_spinlock_t* l) {
  static const auto real = nextDefinition<SpinCall>("pthread_spin_lock");
  countLock();
  return real(l);
}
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
QO_EXPORT int open(const char* path, int flags, ...) {
  static const auto real = nextDefinition<OpenCall>("open");
  countSystemCall();
  va_list rest;
  va_start(rest, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
  va_end(rest);
  return real(path, flags, mode);
}
QO_EXPORT int open64(const char* path, int flags, ...) {
  static const auto real = nextDefinition<OpenCall>("open64");
  countSystemCall();
  va_list rest;
  va_start(rest, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
  va_end(rest);
  return real(path, flags, mode);
}
QO_EXPORT int openat(int dir, const char* path, int flags, ...) {
  static const auto real = nextDefinition<OpenAtCall>("openat");
  countSystemCall();
  va_list rest;
  va_start(rest, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, int) : 0;
  va_end(rest);
  return real(dir, path, flags, mode);
}
QO_EXPORT FILE* fopen(const char* path, const char* mode) {
  static const auto real = nextDefinition<FopenCall>("fopen");
  countSystemCall();
  return real(path, mode);
}
QO_EXPORT FILE* fopen64(const char* path, const char* mode) {
  static const auto real = nextDefinition<FopenCall>("fopen64");
  countSystemCall();
  return real(path, mode);
}
QO_EXPORT ssize_t read(int fd, void* buffer, std::size_t bytes) {
  static const auto real = nextDefinition<ReadCall>("read");
  countSystemCall();
  return real(fd, buffer, bytes);
}
QO_EXPORT ssize_t write(int fd, const void* buffer, std::size_t bytes) {
  static const auto real = nextDefinition<WriteCall>("write");
  countSystemCall();
  return real(fd, buffer, bytes);
}
QO_EXPORT int close(int fd) {
  static const auto real = nextDefinition<CloseCall>("close");
  countSystemCall();
  return real(fd);
}
QO_EXPORT void* mmap(void* at, std::size_t bytes, int protection, int flags, int fd,
                     off_t offset) noexcept {
  static const auto real = nextDefinition<MmapCall>("mmap");
  countSystemCall();
  return real(at, bytes, protection, flags, fd, offset);
}
QO_EXPORT int munmap(void* at, std::size_t bytes) noexcept {
  static const auto real = nextDefinition<MunmapCall>("munmap");
  countSystemCall();
  return real(at, bytes);
}
QO_EXPORT int nanosleep(const timespec* time, timespec* left) {
  static const auto real = nextDefinition<NanosleepCall>("nanosleep");
  countSystemCall();
  return real(time, left);
}
QO_EXPORT int sched_yield() noexcept {
  static const auto real = nextDefinition<YieldCall>("sched_yield");
  countSystemCall();
  return real();
}
QO_EXPORT int poll(pollfd* fds, nfds_t count, int timeout) {
  static const auto real = nextDefinition<PollCall>("poll");
  countSystemCall();
  return real(fds, count, timeout);
}
}  // extern "C"

// The C++ allocation functions, for a library that calls them directly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
QO_EXPORT void* operator new(std::size_t bytes) {
  if (void* p = malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}
QO_EXPORT void* operator new[](std::size_t bytes) { return operator new(bytes); }
QO_EXPORT void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return malloc(bytes == 0 ? 1 : bytes);
}
QO_EXPORT void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return malloc(bytes == 0 ? 1 : bytes);
}
QO_EXPORT void operator delete(void* p) noexcept { free(p); }
QO_EXPORT void operator delete[](void* p) noexcept { free(p); }
QO_EXPORT void operator delete(void* p, std::size_t) noexcept { free(p); }
QO_EXPORT void operator delete[](void* p, std::size_t) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace {

struct Counts {
  int allocations, releases, locks, systemCalls;
};

// Runs `work` on a thread of its own, as a host's audio thread, counting what it calls while
// inside the plug-in.
template <class Work>
Counts onAudioThread(Work work) {
  allocations = 0;
  releases = 0;
  locks = 0;
  systemCalls = 0;
  std::thread audio([&] {
    insidePlugin = true;
    work();
    insidePlugin = false;
  });
  audio.join();
  return {allocations, releases, locks, systemCalls};
}

class RealTimeSafety : public ::testing::Test {
 protected:
  ScopedSettings settings;
  PluginLibrary library;
};

// The counters see what the library calls: making an instance and handing out a chunk both
// allocate, registering with the message hub locks, and reading the settings file opens it.
TEST_F(RealTimeSafety, TheCountersSeeTheLibrarysCalls) {
  PluginEntry entry = library.entry();
  ASSERT_NE(entry, nullptr);
  settings.write("CPUSwitch=0\n");
  AEffect* effect = nullptr;
  HostState host;
  HostCallbacks::constructing() = &host;
  const Counts made = onAudioThread([&] {
    effect = entry(&HostCallbacks::callback);
    void* data = nullptr;
    effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
  });
  HostCallbacks::constructing() = nullptr;
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(made.allocations, 0);
  EXPECT_GT(made.locks, 0);
  EXPECT_GT(made.systemCalls, 0);
  const Counts closed = onAudioThread([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
  EXPECT_GT(closed.releases, 0);
}

TEST_F(RealTimeSafety, AudioRoutinesAndParameterCallsNeitherAllocateNorLockNorCallTheSystem) {
  for (float rate : {44100.0f, 96000.0f}) {
    PluginInstance plugin(library);
    plugin.startAudio(rate, 512);
    const std::vector<float> input = noiseSignal(8192, 60);
    std::vector<float> in = input, left(8192), right(8192);
    Random random(61);
    const Counts counts = onAudioThread([&] {
      for (int block = 0; block < 200; ++block) {
        const auto n = static_cast<std::int32_t>(random.between(0, 8192));
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        if (block % 2 == 0) {
          plugin.effect->process(plugin.effect, inputs, outputs, n);
        } else {
          plugin.effect->processReplacing(plugin.effect, inputs, outputs, n);
        }
        const auto index = static_cast<std::int32_t>(random.between(0, 20));
        plugin.effect->setParameter(plugin.effect, index, static_cast<float>(random.uniform(0, 1)));
        static_cast<void>(plugin.effect->getParameter(plugin.effect, index));
      }
    });
    EXPECT_EQ(counts.allocations, 0) << rate;
    EXPECT_EQ(counts.releases, 0) << rate;
    EXPECT_EQ(counts.locks, 0) << rate;
    EXPECT_EQ(counts.systemCalls, 0) << rate;
  }
}

}  // namespace
