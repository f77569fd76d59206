// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio thread never waits: while the audio routines (and the parameter calls a host may
// make between blocks on the same thread) run, the plug-in asks for no memory, gives none back,
// takes no lock and calls none of the usual system-call wrappers. This program exports the call
// counter's allocator, mutex and file, memory-map and sleep functions, so the loaded library
// binds to them; they count what the audio thread calls and pass everything on.
#include <gtest/gtest.h>

#include <thread>

#include "validation/CallCounter.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// Runs `work` on a thread of its own, as a host's audio thread, counting what it calls while
// inside the plug-in.
template <class Work> qo::test::CallCounts onAudioThread(Work work)
{
    qo::test::resetCallCounts();
    std::thread audio([&] {
        qo::test::watchThisThread(true);
        work();
        qo::test::watchThisThread(false);
    });
    audio.join();
    return qo::test::callCounts();
}

class RealTimeSafety : public ::testing::Test {
protected:
    ScopedSettings settings;
    PluginLibrary library;
};

// The counters see what the library calls: making an instance and handing out a chunk both
// allocate, registering with the message hub locks, and reading the settings file opens it.
TEST_F(RealTimeSafety, TheCountersSeeTheLibrarysCalls)
{
    PluginEntry entry = library.entry();
    ASSERT_NE(entry, nullptr);
    settings.write("CPUSwitch=0\n");
    AEffect* effect = nullptr;
    HostState host;
    HostCallbacks::constructing() = &host;
    const qo::test::CallCounts made = onAudioThread([&] {
        effect = entry(&HostCallbacks::callback);
        void* data = nullptr;
        effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    });
    HostCallbacks::constructing() = nullptr;
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(made.allocations, 0);
    EXPECT_GT(made.locks, 0);
    EXPECT_GT(made.systemCalls, 0);
    const qo::test::CallCounts closed =
        onAudioThread([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
    EXPECT_GT(closed.releases, 0);
}

TEST_F(RealTimeSafety, AudioRoutinesAndParameterCallsNeitherAllocateNorLockNorCallTheSystem)
{
    for (float rate : {44100.0f, 96000.0f}) {
        PluginInstance plugin(library);
        plugin.startAudio(rate, 512);
        const std::vector<float> input = noiseSignal(8192, 60);
        std::vector<float> in = input, left(8192), right(8192);
        Random random(61);
        const qo::test::CallCounts counts = onAudioThread([&] {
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

} // namespace
