// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost per frame of the VST3 door's process call, loaded from the bundle's library as a host
// loads it and fed an empty parameter-change list as hosts send one, beside the same effect's
// replacing routine called directly: what the door adds to the effect it forwards to.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/factory.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "effect/ReverbCore.h"
#include "support/BenchFrames.h"
#include "support/Vst3ProcessBlock.h"

using namespace qo;

namespace {

constexpr double kRate = 44100.0;
constexpr v3_tuid kReverbClass = V3_ID(0xE1F29CE5, 0x6EF045BD, 0xBEFDCBAA, 0xC55A7685);

// The fixed seed gives both benchmarks the same second of noise, 44100 samples within ±0.5, on
// every run, so their figures differ by the processing and not by the input.
std::vector<float> noise()
{
    std::vector<float> signal(static_cast<std::size_t>(kRate));
    std::minstd_rand random(3);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    for (float& x : signal)
        x = value(random);
    return signal;
}

// Function tables are called by position, so the three base functions must come first and the
// parameter-change functions straight after them.
struct ChangesTable : v3_funknown {
    v3_param_changes changes;
};

// The host's list of this block's parameter changes, empty.
struct NoChanges {
    // A VST3 object pointer points at a pointer to its function table. This pointer is the first
    // member, so the address of a NoChanges can stand for such an object; a member placed before
    // it would break the cast in run().
    const ChangesTable* table = &kTable;
    static const ChangesTable kTable;
};
// The reference counts are a constant 1 because the object belongs to the door and is never freed
// through them. The change count is 0, so there is no queue to hand out.
const ChangesTable NoChanges::kTable = {
    {[](void*, const v3_tuid, void**) -> v3_result { return V3_NO_INTERFACE; },
     [](void*) -> std::uint32_t { return 1; }, [](void*) -> std::uint32_t { return 1; }},
    {[](void*) -> std::int32_t { return 0; }, [](void*, std::int32_t) -> v3_param_value_queue** { return nullptr; },
     [](void*, v3_param_id*, std::int32_t*) -> v3_param_value_queue** { return nullptr; }},
};

// One instance through the factory, set up and active at kRate.
class Vst3Door {
public:
    // Each step needs the one before it. An early return leaves the later pointers null, which
    // ok() reports and the destructor uses to release just what was obtained.
    Vst3Door()
    {
        library = dlopen(QO_VST3_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        auto get = library ? reinterpret_cast<v3_plugin_factory** (*)()>(dlsym(library, "GetPluginFactory")) : nullptr;
        factory = get ? get() : nullptr;
        void* object = nullptr;
        if (factory == nullptr ||
            v3_cpp_obj(factory)->create_instance(factory, kReverbClass, v3_component_iid, &object) != V3_OK)
            return;
        component = static_cast<v3_component**>(object);
        v3_cpp_obj_initialize(component, nullptr);
        v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor);
        // The setup comes before activation, as the format demands. The 4096 is the largest block
        // promised to the plug-in, so benchmark blocks must not exceed it.
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, 4096, kRate};
        v3_cpp_obj(processor)->setup_processing(processor, &setup);
        v3_cpp_obj(component)->set_active(component, true);
        v3_cpp_obj(processor)->set_processing(processor, true);
    }
    // The interfaces go before the factory, and the library is closed last, because the code
    // behind every unref lives in it.
    ~Vst3Door()
    {
        if (processor != nullptr)
            v3_cpp_obj_unref(processor);
        if (component != nullptr) {
            v3_cpp_obj(component)->set_active(component, false);
            v3_cpp_obj_terminate(component);
            v3_cpp_obj_unref(component);
        }
        if (factory != nullptr)
            v3_cpp_obj_unref(factory);
        if (library != nullptr)
            dlclose(library);
    }
    // The processor is the last pointer obtained, so when it is set the library, factory and
    // component are set too.
    bool ok() const { return processor != nullptr; }
    void run(const float* in, float* left, float* right, std::int32_t frames)
    {
        test::Vst3ProcessBlock block(in, left, right, frames);
        block.data.input_params = reinterpret_cast<v3_param_changes**>(&changes);
        v3_cpp_obj(processor)->process(processor, &block.data);
    }

private:
    void* library = nullptr;
    v3_plugin_factory** factory = nullptr;
    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    // Held by the door, so the list outlives every process call that points to it.
    NoChanges changes;
};

// The door is built before the measuring starts, so loading and activation stay out of the cost
// per frame.
void throughTheDoor(benchmark::State& state)
{
    Vst3Door door;
    if (!door.ok()) {
        state.SkipWithError("the VST3 library did not load");
        return;
    }
    test::perFrame(state, noise(),
                   [&](const float* in, float* l, float* r, std::uint32_t n) { door.run(in, l, r, std::int32_t(n)); });
}

void effectAlone(benchmark::State& state)
{
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    core->startAt(kRate);
    test::perFrame(state, noise(),
                   [&](const float* in, float* l, float* r, std::uint32_t n) { core->processReplace(in, l, r, n); });
}

} // namespace

// Both benchmarks take the same arguments, so each door figure has a direct counterpart to
// subtract.
BENCHMARK(throughTheDoor)->Name("Vst3Door/process")->Arg(64)->Arg(256);
BENCHMARK(effectAlone)->Name("ReverbCore/processReplace")->Arg(64)->Arg(256);
