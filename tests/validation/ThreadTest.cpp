// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters from the host's user-interface thread while its audio thread runs the plug-in: the
// voicing hands each recomputed network over whole, so a block never hears a crash or a
// non-finite sample.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// The parameters that give the early equaliser new coefficients (treble colour, early colour),
// besides program changes, which re-voice everything. The treble trim and the early brightness
// rewrite the equaliser with the values it already has.
bool reachesTheEqualiser(std::int32_t index) { return index == 6 || index == 15; }

struct AudioRun {
    bool finite = true;
    float peak = 0.0f;
    int changes = 0;
};

// 4000 blocks of 256 frames on this thread, while a second thread sends parameter values (and,
// when `programs` is set, program changes) until the audio is done.
AudioRun audioWithChangesFromAnotherThread(PluginInstance& plugin, std::uint64_t seed, bool (*allowed)(std::int32_t),
                                           bool programs)
{
    plugin.startAudio(48000.0f, 256);
    std::atomic<bool> audioDone{false};
    std::atomic<int> changes{0};
    std::thread interface([&] {
        Random random(seed);
        while (!audioDone) {
            const auto index = static_cast<std::int32_t>(random.between(0, 20));
            if (!allowed(index))
                continue;
            plugin.setParameter(index, static_cast<float>(random.uniform(0, 1)));
            if (!std::isfinite(plugin.getParameter(index)))
                ADD_FAILURE() << index;
            if (programs && random.between(0, 30) == 0)
                plugin.setProgram(random.between(0, 15));
            if (random.between(0, 30) == 0)
                plugin.dispatch(effEditIdle);
            ++changes;
        }
    });

    const std::vector<float> input = noiseSignal(256, seed + 1);
    std::vector<float> in = input, left(256), right(256);
    AudioRun run;
    for (int block = 0; block < 4000 && run.finite; ++block) {
        // Some hosts accumulate into silence, others hand the replacing routine.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        routineOf(plugin.effect, block % 4 == 3 ? Routine::replacing : Routine::accumulating)(plugin.effect, inputs,
                                                                                              outputs, 256);
        run.finite = allFinite(left) && allFinite(right);
        run.peak = std::max({run.peak, peakOf(left), peakOf(right)});
    }
    audioDone = true;
    interface.join();
    run.changes = changes;
    return run;
}

TEST(Threads, ParameterChangesWhileAudioRuns)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    const AudioRun run = audioWithChangesFromAnotherThread(
        plugin, 80, [](std::int32_t index) { return !reachesTheEqualiser(index); }, false);
    EXPECT_TRUE(run.finite);
    EXPECT_GT(run.changes, 0);
    EXPECT_GT(run.peak, 0.0f);
}

// The changes that give the early equaliser new coefficients: a pair of feedback coefficients
// read half old and half new would run away (it did, to NaN for good, in a few runs of a hundred
// while the voicing rewrote the engine's fields in place).
TEST(Threads, ColourAndProgramChangesWhileAudioRuns)
{
    ScopedSettings settings;
    PluginLibrary library;
    for (std::uint64_t round = 0; round < 5; ++round) {
        PluginInstance plugin(library);
        const AudioRun run = audioWithChangesFromAnotherThread(plugin, 90 + round, reachesTheEqualiser, true);
        ASSERT_TRUE(run.finite) << round;
    }
}

// Hosts that spread their tracks over several audio threads run instances at the same time:
// each must sound exactly as it does alone, so nothing of the audio path may be shared.
TEST(Threads, InstancesPlayingAtOnceOnTwoAudioThreads)
{
    ScopedSettings settings;
    PluginLibrary library;
    const std::vector<float> inputs[2] = {noiseSignal(300000, 110), noiseSignal(300000, 111)};
    auto prepare = [](PluginInstance& plugin, int which) {
        plugin.startAudio(which == 0 ? 44100.0f : 96000.0f);
        plugin.setProgram(which == 0 ? 3 : 9);
        plugin.setParameter(3, which == 0 ? 0.2f : 0.7f);
    };
    PluginInstance parallel[2] = {PluginInstance(library), PluginInstance(library)};
    PluginInstance alone[2] = {PluginInstance(library), PluginInstance(library)};
    Stereo heard[2], expected[2];
    for (int which = 0; which < 2; ++which) {
        prepare(parallel[which], which);
        prepare(alone[which], which);
    }
    std::thread other([&] { heard[1] = renderInBlocks(parallel[1], inputs[1], 256); });
    heard[0] = renderInBlocks(parallel[0], inputs[0], 256, Routine::replacing);
    other.join();
    expected[0] = renderInBlocks(alone[0], inputs[0], 256, Routine::replacing);
    expected[1] = renderInBlocks(alone[1], inputs[1], 256);
    EXPECT_TRUE(heard[0] == expected[0]);
    EXPECT_TRUE(heard[1] == expected[1]);
}

// Every road to the record at once, as a host with several worker threads takes them: two
// parameter threads, the audio thread setting parameters itself between blocks, a chunk thread
// and a program thread. No read is torn (the thread tests run under ThreadSanitizer), the
// output stays finite, and each chunk a thread was handed stays whole until its next request.
TEST(Threads, EveryRoadToTheRecordAtOnce)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    plugin.startAudio(48000.0f, 256);
    std::atomic<bool> audioDone{false};
    std::atomic<int> failures{0};
    std::atomic<int> started{0};
    auto parameters = [&](std::uint64_t seed) {
        Random random(seed);
        for (++started; !audioDone;) {
            const auto index = static_cast<std::int32_t>(random.between(0, 20));
            plugin.setParameter(index, static_cast<float>(random.uniform(0, 1)));
            if (!std::isfinite(plugin.getParameter(index)))
                ++failures;
        }
    };
    auto chunks = [&](std::uint64_t seed) {
        Random random(seed);
        for (++started; !audioDone;) {
            const bool preset = random.between(0, 1) == 0;
            void* data = nullptr;
            const std::intptr_t size = plugin.dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
            const auto* bytes = static_cast<const unsigned char*>(data);
            const std::vector<unsigned char> copy(bytes, bytes + size);
            std::this_thread::yield();
            if (size <= 0 || !std::equal(copy.begin(), copy.end(), bytes))
                ++failures;
            if (random.between(0, 3) == 0)
                plugin.setChunk(copy, preset);
        }
    };
    std::thread threads[] = {
        std::thread(parameters, 1),
        std::thread(parameters, 2),
        std::thread(chunks, 3),
        std::thread(chunks, 4),
        std::thread([&] {
            Random random(5);
            for (++started; !audioDone;) {
                plugin.setProgram(random.between(0, 15));
                plugin.setProgramName("Worker " + std::to_string(random.between(0, 99)));
                if (plugin.programName().empty())
                    ++failures;
                plugin.dispatch(effEditIdle);
                plugin.dispatch(effGetProgram);
            }
        }),
    };
    const std::vector<float> input = noiseSignal(256, 6);
    std::vector<float> left(256), right(256);
    Random random(7);
    while (started < int(std::size(threads)))
        std::this_thread::yield();
    for (int block = 0; block < 3000; ++block) {
        plugin.setParameter(static_cast<std::int32_t>(random.between(0, 20)), static_cast<float>(random.uniform(0, 1)));
        plugin.processReplacing(input, left, right);
        if (!allFinite(left) || !allFinite(right))
            ++failures;
    }
    audioDone = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

// A host callback any thread may call: it answers the version and keeps nothing.
std::intptr_t versionOnly(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Hosts that scan or restore a project on several threads make instances in parallel; each
// thread then plays its own and closes it.
TEST(Threads, InstancesMadeAndClosedOnSeveralThreads)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginEntry entry = library.entry();
    ASSERT_NE(entry, nullptr);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<float> in = noiseSignal(512, 100 + t), left(512), right(512);
            for (int i = 0; i < 25; ++i) {
                AEffect* effect = entry(&versionOnly);
                if (effect == nullptr) {
                    ++failures;
                    continue;
                }
                effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
                effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
                ERect* rect = nullptr;
                effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
                float* inputs[1] = {in.data()};
                float* outputs[2] = {left.data(), right.data()};
                effect->process(effect, inputs, outputs, 512);
                if (!allFinite(left) || !allFinite(right))
                    ++failures;
                effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
