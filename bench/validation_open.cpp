// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a host's plug-in scan pays: loading the library, the entry point and effOpen (and the
// close and unload after them). Hosts scan every plug-in they find, so this has to stay well
// under a tenth of a second. The plug-in is the one this build tree made
// (src/host/QoReverb.so beside the bench folder), or the one QO_PLUGIN names.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "host/AEffect.h"

using namespace qo;

namespace {

std::string pluginPath()
{
    if (const char* named = std::getenv("QO_PLUGIN"))
        return named;
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string("./x");
    dir = dir.substr(0, dir.find_last_of('/'));
    return dir + "/../src/host/QoReverb.so";
}

std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The library reads its settings file as it loads; the bench must not read the user's.
void keepAwayFromTheUsersSettings() { setenv("QOREVERB_SETTINGS", "/nonexistent/qoreverb-bench/settings", 1); }

void openAndClose(void* library, benchmark::State& state)
{
    auto entry = reinterpret_cast<PluginEntry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(host) : nullptr;
    if (effect == nullptr) {
        state.SkipWithError("no effect");
        return;
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A first scan: load, entry point, open, close, unload.
void BM_LoadOpenCloseUnload(benchmark::State& state)
{
    keepAwayFromTheUsersSettings();
    const std::string path = pluginPath();
    for (auto _ : state) {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            state.SkipWithError(dlerror());
            return;
        }
        openAndClose(library, state);
        dlclose(library);
    }
}
BENCHMARK(BM_LoadOpenCloseUnload)->Unit(benchmark::kMillisecond);

// An instance of a library already loaded: entry point, open, close.
void BM_OpenClose(benchmark::State& state)
{
    keepAwayFromTheUsersSettings();
    void* library = dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        state.SkipWithError(dlerror());
        return;
    }
    for (auto _ : state)
        openAndClose(library, state);
    dlclose(library);
}
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond);

} // namespace
