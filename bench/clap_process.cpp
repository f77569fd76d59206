// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost per frame of processing through the CLAP door, QoReverb.clap loaded as a host loads it,
// against the effect's replacing routine called directly, at 44100 Hz with the Default program.
// The door only decodes and forwards, so the two should lie within a few per cent.
#include <benchmark/benchmark.h>
#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/ReverbCore.h"
#include "support/BenchFrames.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kSignalFrames = 44100;

// Neither side reads the user's settings.
void plainSettings() { setenv("QOREVERB_SETTINGS", "/dev/null", 1); }

const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
void noRequest(const clap_host_t*) {}

const clap_host_t kHost = {CLAP_VERSION_INIT, nullptr,   "qo bench", "Qo Reverb", "", "1",
                           noExtension,       noRequest, noRequest,  noRequest};

// One instance of the binary, activated and processing; null members when it would not load.
struct ClapInstance {
    ClapInstance()
    {
        library = dlopen(QO_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
        if (entry == nullptr || !entry->init(QO_CLAP_PATH))
            return;
        const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        plugin = factory->create_plugin(factory, &kHost, factory->get_plugin_descriptor(factory, 0)->id);
        if (plugin != nullptr &&
            !(plugin->init(plugin) && plugin->activate(plugin, kRate, 1, 4096) && plugin->start_processing(plugin))) {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
    }
    ~ClapInstance()
    {
        if (plugin != nullptr) {
            plugin->stop_processing(plugin);
            plugin->deactivate(plugin);
            plugin->destroy(plugin);
        }
        if (entry != nullptr)
            entry->deinit();
        if (library != nullptr)
            dlclose(library);
    }
    void* library = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;
};

const clap_input_events_t kNoEvents = {
    nullptr, [](const clap_input_events_t*) { return 0u; },
    [](const clap_input_events_t*, std::uint32_t) { return static_cast<const clap_event_header_t*>(nullptr); }};
const clap_output_events_t kDropEvents = {nullptr,
                                          [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};

// The signal each side is fed.
std::vector<float> signal() { return noise(kSignalFrames, 12345); }

void effectAlone(benchmark::State& state)
{
    plainSettings();
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    if (!core || !core->startAt(kRate)) {
        state.SkipWithError("no effect");
        return;
    }
    test::perFrame(state, signal(),
                   [&](const float* in, float* l, float* r, std::uint32_t n) { core->processReplace(in, l, r, n); });
}

// One block through the door, as a host without events calls it.
void processThrough(const clap_plugin_t* plugin, const float* in, float* l, float* r, std::uint32_t n)
{
    float* inputs[1] = {const_cast<float*>(in)};
    float* outputs[2] = {l, r};
    clap_audio_buffer_t input{inputs, nullptr, 1, 0, 0};
    clap_audio_buffer_t output{outputs, nullptr, 2, 0, 0};
    const clap_process_t block{-1, n, nullptr, &input, &output, 1, 1, &kNoEvents, &kDropEvents};
    plugin->process(plugin, &block);
}

void throughClap(benchmark::State& state)
{
    plainSettings();
    ClapInstance instance;
    const clap_plugin_t* plugin = instance.plugin;
    if (plugin == nullptr) {
        state.SkipWithError("QoReverb.clap did not load");
        return;
    }
    test::perFrame(state, signal(),
                   [&](const float* in, float* l, float* r, std::uint32_t n) { processThrough(plugin, in, l, r, n); });
}

// The two side by side, taking turns every few blocks so that a change of clock speed or load
// falls on both alike: the door's cost over the effect's as a ratio.
void doorOverEffect(benchmark::State& state)
{
    plainSettings();
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    ClapInstance instance;
    const clap_plugin_t* plugin = instance.plugin;
    if (!core || !core->startAt(kRate) || plugin == nullptr) {
        state.SkipWithError("no effect or no plug-in");
        return;
    }
    constexpr int kTurn = 16;
    const auto block = static_cast<std::uint32_t>(state.range(0));
    const std::vector<float> input = signal();
    std::vector<float> left(block), right(block);
    double effectSeconds = 0.0, doorSeconds = 0.0;
    std::size_t at = 0;
    auto timed = [&](auto process) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTurn; ++i) {
            if (at + block > input.size())
                at = 0;
            process(input.data() + at, left.data(), right.data(), block);
            benchmark::DoNotOptimize(left.data());
            at += block;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        effectSeconds +=
            timed([&](const float* in, float* l, float* r, std::uint32_t n) { core->processReplace(in, l, r, n); });
        doorSeconds +=
            timed([&](const float* in, float* l, float* r, std::uint32_t n) { processThrough(plugin, in, l, r, n); });
    }
    const double frames = double(state.iterations()) * kTurn * block;
    state.counters["effect_ns_per_frame"] = effectSeconds / frames * 1e9;
    state.counters["door_ns_per_frame"] = doorSeconds / frames * 1e9;
    state.counters["door_over_effect"] = doorSeconds / effectSeconds;
}

} // namespace

BENCHMARK(effectAlone)->Arg(64)->Arg(256);
BENCHMARK(throughClap)->Arg(64)->Arg(256);
BENCHMARK(doorOverEffect)->Arg(64)->Arg(256);
