// The audio thread never waits: while the audio routines (and the parameter calls a host may
// make between blocks on the same thread) run, the plug-in asks for no memory, gives none back
// and takes no lock. This program exports its own allocator and mutex functions, so the loaded
// library binds to them; they count what the audio thread calls and pass everything on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>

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

void countAllocation() {
  if (insidePlugin) ++allocations;
}
void countRelease() {
  if (insidePlugin) ++releases;
}
void countLock() {
  if (insidePlugin) ++locks;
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
  int allocations, releases, locks;
};

// Runs `work` on a thread of its own, as a host's audio thread, counting what it calls while
// inside the plug-in.
template <class Work>
Counts onAudioThread(Work work) {
  allocations = 0;
  releases = 0;
  locks = 0;
  std::thread audio([&] {
    insidePlugin = true;
    work();
    insidePlugin = false;
  });
  audio.join();
  return {allocations, releases, locks};
}

class RealTimeSafety : public ::testing::Test {
 protected:
  ScopedSettings settings;
  PluginLibrary library;
};

// The counters see what the library calls: making an instance and handing out a chunk both
// allocate, and registering with the message hub locks.
TEST_F(RealTimeSafety, TheCountersSeeTheLibrarysCalls) {
  PluginEntry entry = library.entry();
  ASSERT_NE(entry, nullptr);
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
  const Counts closed = onAudioThread([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
  EXPECT_GT(closed.releases, 0);
}

TEST_F(RealTimeSafety, AudioRoutinesAndParameterCallsAllocateAndLockNothing) {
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
  }
}

}  // namespace
