// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The library loaded and unloaded as hosts that rescan or reload plug-ins do, in the ways hosts
// open libraries: it goes each time, the drawing libraries it brought in stay, and nothing is
// lost per load. Each test runs in a child process of its own, which starts with no drawing
// library loaded (the test program links none).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr const char* kCairo = "libcairo.so.2";
constexpr const char* kPixman = "libpixman-1.so.0";

bool loaded(const char* name)
{
    void* probe = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (probe != nullptr)
        dlclose(probe);
    return probe != nullptr;
}

// In the child: a broken expectation names itself on standard error and ends the child.
void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Load in `mode`, open, process a block in each routine, close, unload. The first dlopen decides
// how the library is loaded; the test host's own handle only adds a reference.
void cycle(int mode)
{
    void* first = dlopen(QO_PLUGIN_PATH, mode);
    require(first != nullptr, dlerror());
    {
        PluginLibrary library;
        PluginInstance plugin(library);
        require(plugin.effect != nullptr, "no effect");
        plugin.dispatch(effOpen);
        plugin.startAudio();
        std::vector<float> in(256, 0.25f), left(256), right(256);
        plugin.process(in, left, right);
        plugin.processReplacing(in, left, right);
        require(std::isfinite(left[255]) && left[255] != 0.0f, "no sound");
    }
    dlclose(first);
}

long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// The sanitizer's runtime refuses RTLD_DEEPBIND, and its allocator keeps what is freed in
// quarantine, so resident size says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

void everyOpenMode()
{
    ScopedSettings settings;
    require(!loaded(kCairo) && !loaded(kPixman), "the test program holds cairo itself");
    // A host with cairo of its own: the plug-in shares it, and the host can still close it.
    void* hostCairo = dlopen(kCairo, RTLD_NOW | RTLD_GLOBAL);
    require(hostCairo != nullptr, dlerror());
    cycle(RTLD_NOW | RTLD_LOCAL);
    require(dlclose(hostCairo) == 0, "the host's cairo cannot be closed");
    std::vector<int> modes = {RTLD_NOW | RTLD_LOCAL, RTLD_LAZY | RTLD_LOCAL, RTLD_NOW | RTLD_GLOBAL};
    if (!kAddressSanitizer)
        modes.push_back(RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    for (int mode : modes) {
        cycle(mode);
        require(!PluginLibrary::isLoaded(), "the plug-in stayed loaded");
        require(loaded(kCairo) && loaded(kPixman), "the drawing libraries went");
    }
    std::exit(0);
}

// In the sanitizer build the leak checker looks at the child's exit, after the real unloads.
void twoThousandCycles()
{
    ScopedSettings settings;
    cycle(RTLD_NOW | RTLD_LOCAL);
    const long before = residentKilobytes();
    for (int i = 0; i < 2000; ++i)
        cycle(RTLD_NOW | RTLD_LOCAL);
    const long grown = residentKilobytes() - before;
    std::fprintf(stderr, "resident memory grew by %ld kB\n", grown);
    require(kAddressSanitizer || grown < 1024, "more than 1 MB lost");
    std::exit(0);
}

class Unloading : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Unloading, InEveryOpenModeTheLibraryGoesAndItsDrawingLibrariesStay)
{
    EXPECT_EXIT(everyOpenMode(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Unloading, TwoThousandCyclesKeepResidentMemory)
{
    EXPECT_EXIT(twoThousandCycles(), ::testing::ExitedWithCode(0), "resident memory grew by");
}

} // namespace
