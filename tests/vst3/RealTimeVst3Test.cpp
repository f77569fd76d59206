// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3 door's audio path never waits: process, with automation of every parameter and of
// the program, a stereo input and blocks longer than announced, asks for no memory, gives none
// back, takes no lock and calls none of the usual system-call wrappers. This program exports
// the call counter's allocator, mutex and system functions, so the loaded library binds to them.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "host/ScopedSettings.h"
#include "program/ProgramRecord.h"
#include "validation/CallCounter.h"
#include "vst3/Vst3Host.h"

using namespace qo;
using namespace qo::test;

namespace {

template <class Work> CallCounts onAudioThread(Work work)
{
    resetCallCounts();
    std::thread audio([&] {
        watchThisThread(true);
        work();
        watchThisThread(false);
    });
    audio.join();
    return callCounts();
}

TEST(Vst3RealTimeSafety, ProcessNeitherAllocatesNorLocksNorCallsTheSystem)
{
    ScopedSettings settings;
    Vst3Module module;
    // The counters see the library: making an instance allocates.
    std::unique_ptr<Vst3Instance> plugin;
    EXPECT_GT(onAudioThread([&] { plugin = std::make_unique<Vst3Instance>(module); }).allocations, 0);
    ASSERT_TRUE(plugin->ok());
    ASSERT_EQ(plugin->setup(48000.0, 1024), V3_OK);
    std::vector<float> in(8192), right(8192), left(8192), side(8192);
    std::minstd_rand random(5);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = float(random() % 1000) / 2000.0f - 0.25f;
        side[i] = -in[i] * 0.5f;
    }
    // The host's lists are made before the audio runs, as a host keeps them.
    std::vector<ParameterChanges> changes(200);
    std::vector<ParameterChanges> outputs(200);
    for (ParameterChanges& output : outputs) {
        for (int field = 0; field < kRecordValueCount; ++field)
            output.queues.emplace_back(v3_param_id(field)).points.reserve(4);
    }
    for (std::size_t block = 0; block < changes.size(); ++block) {
        for (int k = 0; k < 4; ++k)
            changes[block].add(v3_param_id(random() % kRecordValueCount), std::int32_t(random() % 1024),
                               double(random() % 1001) / 1000.0);
        if (block % 25 == 0)
            changes[block].add(1000, 7, double(random() % 24) / 23.0);
    }
    const CallCounts counts = onAudioThread([&] {
        for (std::size_t block = 0; block < changes.size(); ++block) {
            const auto n = std::int32_t(random() % 8192);
            plugin->run(in.data(), left.data(), right.data(), n, &changes[block],
                        block % 3 == 0 ? side.data() : nullptr, &outputs[block]);
        }
    });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_EQ(counts.locks, 0);
    EXPECT_EQ(counts.systemCalls, 0);
    int announced = 0;
    for (const ParameterChanges& output : outputs)
        announced += output.queues[0].points.empty() ? 0 : 1;
    EXPECT_GT(announced, 0) << "no program load was told to the host";
}

} // namespace
