// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Instances made and closed as hosts do it: one after another, many alive at once, closed in
// every state. Run under the address and leak sanitizer, a leak or a stray access fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

#include "effect/ChunkBytes.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// Each pass closes its instance before the next is made, so no two are alive together. Passes 0,
// 10, 20 and so on to 990 also start audio and render one block of 64 frames; the other 900 close
// straight after effOpen.
TEST(Lifecycle, AThousandInstancesOneAfterAnother)
{
    ScopedSettings settings;
    PluginLibrary library;
    const std::vector<float> input = noiseSignal(64, 2);
    for (int i = 0; i < 1000; ++i) {
        PluginInstance plugin(library);
        ASSERT_NE(plugin.effect, nullptr) << i;
        plugin.dispatch(effOpen);
        if (i % 10 == 0) {
            plugin.startAudio();
            ASSERT_TRUE(render(plugin, input).finite()) << i;
        }
        // Closed by hand rather than left to the end of the scope, so that the answer can be
        // checked.
        ASSERT_EQ(plugin.close(), 1) << i;
    }
}

TEST(Lifecycle, SixteenAliveAtOnceClosedInAnyOrder)
{
    ScopedSettings settings;
    PluginLibrary library;
    std::vector<std::unique_ptr<PluginInstance>> alive;
    for (int i = 0; i < 16; ++i) {
        alive.push_back(std::make_unique<PluginInstance>(library));
        ASSERT_NE(alive.back()->effect, nullptr);
        // Even instances run at 44100 and odd ones at 48000, each on its own program from 0 to 15,
        // so differing rates and programs share one loaded library.
        alive.back()->startAudio(i % 2 == 0 ? 44100.0f : 48000.0f);
        alive.back()->setProgram(i);
    }
    const std::vector<float> input = noiseSignal(1024, 3);
    for (auto& plugin : alive)
        EXPECT_TRUE(render(*plugin, input).finite());
    // A Fisher-Yates shuffle of 0 to 15: position i swaps with a place in 0..i, itself included,
    // so the order stays a permutation and each instance is closed exactly once. The fixed seed
    // gives the same order on every run.
    std::vector<int> order(16);
    std::iota(order.begin(), order.end(), 0);
    Random random(16);
    for (int i = 15; i > 0; --i)
        std::swap(order[i], order[random.between(0, i)]);
    for (int i : order) {
        EXPECT_EQ(alive[i]->close(), 1);
        // The others keep working while instances go.
        for (auto& other : alive) {
            // render calls through the effect pointer, so an instance without one has to be
            // skipped.
            if (other->effect != nullptr) {
                EXPECT_TRUE(render(*other, input).finite());
            }
        }
    }
}

// The library loaded and unloaded again, with instances in between: its load and unload hooks
// leave nothing behind.
TEST(Lifecycle, LoadedAndUnloadedAgain)
{
    ScopedSettings settings;
    for (int round = 0; round < 8; ++round) {
        // Declared before the instances because locals are destroyed in reverse: second, first,
        // then the library, in every round.
        PluginLibrary library;
        PluginInstance first(library);
        PluginInstance second(library);
        ASSERT_NE(first.effect, nullptr);
        ASSERT_NE(second.effect, nullptr);
        first.chunk(false);
        second.chunk(true);
    }
    EXPECT_FALSE(PluginLibrary::isLoaded());
}

struct CloseState {
    const char* name;
    // Brings a fresh instance into the state; the test does the closing itself.
    std::function<void(PluginInstance&)> reach;
};

TEST(Lifecycle, CloseInEveryState)
{
    const std::vector<float> loud = noiseSignal(8192, 4, 1.0f);
    const BankProgram loaded{"Loaded", programData(std::vector<std::int32_t>(18, 3), "Loaded")};
    const Bytes bank = bankChunk({loaded, loaded}, 2);
    // Some of these lambdas hold loud and bank by reference, so both must outlive the table.
    const std::vector<CloseState> states = {
        {"never opened", [](PluginInstance&) {}},
        {"opened, never resumed", [](PluginInstance& p) { p.dispatch(effOpen); }},
        {"suspended",
         [](PluginInstance& p) {
             p.startAudio();
             p.dispatch(effMainsChanged, 0, 0);
         }},
        {"mid-tail",
         [&](PluginInstance& p) {
             p.startAudio();
             // 8192 frames go through as 16 blocks of 512 with no silence after them, so the close
             // comes straight after full-scale input.
             render(p, loud);
         }},
        {"mid-tail at another rate",
         [&](PluginInstance& p) {
             p.startAudio(192000.0f);
             render(p, loud);
         }},
        {"after a bank load", [&](PluginInstance& p) { p.setChunk(bank, false); }},
        {"after a preset load and its program",
         [](PluginInstance& p) {
             p.setChunk(p.chunk(true), true);
             p.setProgram(0);
         }},
        {"after a truncated bank load",
         [&](PluginInstance& p) { p.setChunk(Bytes(bank.begin(), bank.begin() + 100), false); }},
        {"holding a chunk block",
         [](PluginInstance& p) {
             // The block's address is dropped without being freed, and the close follows while it
             // is still handed out.
             void* data = nullptr;
             p.dispatch(effGetChunk, 0, 0, &data);
         }},
        {"after the editor rectangle",
         [](PluginInstance& p) {
             // Neither request is preceded by effEditOpen.
             ERect* rect = nullptr;
             p.dispatch(effEditGetRect, 0, 0, &rect);
             p.dispatch(effEditIdle);
         }},
        {"after a refused rate", [](PluginInstance& p) { setSampleRate(p, -1.0f); }},
        {"after parameters",
         [](PluginInstance& p) {
             for (int i = 0; i < 21; ++i)
                 p.setParameter(i, 0.7f);
         }},
    };
    ScopedSettings settings;
    PluginLibrary library;
    for (const CloseState& state : states) {
        // A new instance for each state, so that no state starts from what the one before it set.
        PluginInstance plugin(library);
        ASSERT_NE(plugin.effect, nullptr) << state.name;
        state.reach(plugin);
        EXPECT_EQ(plugin.close(), 1) << state.name;
    }
}

} // namespace
