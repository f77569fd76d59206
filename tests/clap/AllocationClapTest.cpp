// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calls a host makes on its audio thread allocate nothing: every operator new in this test
// program is counted while they run, the plug-in's own included, as the binary's references to
// the operators bind to the program's.
#include <gtest/gtest.h>

#include <vector>

#include "clap/ClapHost.h"
#include "effect/AllocationCount.h"
#include "host/ScopedSettings.h"

using namespace qo::test;

namespace {

TEST(ClapAudioThread, ProcessFlushResetAndTailAllocateNothing)
{
    ScopedSettings settings;
    ClapLibrary library;
    TestHost host;

    // The count is live: making an instance allocates.
    countingAllocations = true;
    auto plugin = std::make_unique<ClapPlugin>(library, host);
    countingAllocations = false;
    EXPECT_GT(allocationCount.exchange(0), 0);
    ASSERT_TRUE(plugin->portConfigs->select(plugin->plugin, 1));
    ASSERT_TRUE(plugin->activate(48000.0, 256));
    const auto* tail = plugin->extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);

    std::vector<float> left(5000, 0.25f), right(5000, -0.25f), outLeft(5000), outRight(5000);
    // Every field changes in each call, room shape and size among them.
    EventList events, again;
    for (clap_id id = 0; id < 18; ++id) {
        events.value(id, double(id % 3), id * 250);
        again.value(id, double(id % 3 + 1), id * 250);
    }
    OutputList out;
    out.sent.reserve(64);
    countingAllocations = true;
    plugin->process({left.data(), right.data()}, outLeft.data(), outRight.data(), 5000, &events, &out);
    plugin->process({left.data()}, outLeft.data(), outRight.data(), 5000, &again, &out);
    plugin->params->flush(plugin->plugin, &events.list, &out.list);
    plugin->plugin->reset(plugin->plugin);
    static_cast<void>(tail->get(plugin->plugin));
    countingAllocations = false;
    EXPECT_EQ(allocationCount.load(), 0);
}

} // namespace
