// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one thing instances share on purpose, the old preset switch, between instances that come
// and go: the toggle and its message reach exactly the live instances, change nothing else of
// theirs, and keep the settings file's other lines.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "effect/SharedSettings.h"
#include "host/ReverbEffect.h"
#include "host/ScopedSettings.h"

using namespace qo;

namespace {

std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct EffectDeleter {
    void operator()(ReverbEffect* effect) const { delete effect; }
};
using Effect = std::unique_ptr<ReverbEffect, EffectDeleter>;

Effect makeEffect() { return Effect(ReverbEffect::create(host)); }

std::vector<unsigned char> bankOf(ReverbEffect& effect)
{
    void* data = nullptr;
    const std::int32_t size = effect.getChunk(&data, false);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

class SharedSwitch : public ::testing::Test {
protected:
    void SetUp() override { SharedSettings::oldPresetHandling = 0; }
    void TearDown() override { SharedSettings::oldPresetHandling = 0; }
    ScopedSettings settings;
};

TEST_F(SharedSwitch, TheToggleReachesOnlyLiveInstancesAndOnlyTheirFlags)
{
    settings.write("CPUSwitch=1\nAnnounceReplacing=0\nOther=x\n");
    Effect first = makeEffect(), second = makeEffect();
    ASSERT_TRUE(first && second);
    second->setProgram(3);
    second->setParameter(3, 0.8f);
    const auto secondBank = bankOf(*second);

    first->toggleOldPresetHandling();
    EXPECT_EQ(second->record()->flags, 7);
    EXPECT_EQ(bankOf(*second), secondBank);
    EXPECT_EQ(second->getProgram(), 3);
    EXPECT_EQ(settings.read(), "CPUSwitch=1\nAnnounceReplacing=0\nOther=x\nOldPreset=1\n");

    // An instance made now starts from the process's value; a closed one hears nothing more.
    first.reset();
    Effect third = makeEffect();
    EXPECT_EQ(third->record()->flags, 7);
    third->toggleOldPresetHandling();
    EXPECT_EQ(second->record()->flags, 39);
    EXPECT_EQ(third->record()->flags, 39);
    EXPECT_EQ(settings.read(), "CPUSwitch=1\nAnnounceReplacing=0\nOther=x\nOldPreset=0\n");
}

// Hosts make and close instances on several threads. Toggles sent meanwhile reach whoever is
// registered and never an instance that is gone (the address sanitizer watches for that).
TEST_F(SharedSwitch, InstancesComingAndGoingOnOtherThreadsWhileToggling)
{
    Effect toggler = makeEffect();
    ASSERT_TRUE(toggler);
    std::atomic<bool> done{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
        makers.emplace_back([&] {
            for (int i = 0; i < 60; ++i) {
                Effect effect = makeEffect();
                EXPECT_TRUE(effect);
            }
        });
    }
    std::thread toggling([&] {
        while (!done)
            toggler->toggleOldPresetHandling();
    });
    for (std::thread& maker : makers)
        maker.join();
    done = true;
    toggling.join();
    // Whatever the last toggle left, the instances alive now agree with the process.
    Effect last = makeEffect();
    const std::int32_t expected = SharedSettings::oldPresetHandling == 0 ? 39 : 7;
    EXPECT_EQ(toggler->record()->flags, expected);
    EXPECT_EQ(last->record()->flags, expected);
}

} // namespace
