// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the plug-in library reads it: the old preset switch once per load, the
// replacing opt-in at every construction.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/ChunkBytes.h"
#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

std::int32_t flagsOfAFreshLoad(const ScopedSettings& settings, const std::string& text)
{
    settings.write(text);
    PluginLibrary library;
    PluginInstance plugin(library);
    return plugin.effect != nullptr ? plugin.flags() : -1;
}

TEST(Settings, OldPresetDecidesChunkStorageAtLoad)
{
    ScopedSettings settings;
    struct Case {
        const char* text;
        std::int32_t flags;
    };
    const Case cases[] = {
        {"", 39},
        {"OldPreset=0\n", 39},
        {"OldPreset=1\n", 7},
        {"OldPreset=2\n", 7},
        {"OldPreset=-1\n", 7},
        {"OldPreset=yes\n", 39},
        {"CPUSwitch=1\n", 39},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flagsOfAFreshLoad(settings, c.text), c.flags) << c.text;
        EXPECT_FALSE(PluginLibrary::isLoaded());
    }
}

TEST(Settings, OldPresetIsReadOnlyWhenTheLibraryLoads)
{
    ScopedSettings settings;
    PluginLibrary library;
    settings.write("OldPreset=1\n");
    PluginInstance plugin(library);
    EXPECT_EQ(plugin.flags(), 39);
}

TEST(Settings, AnnounceReplacingIsReadAtEachConstruction)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plain(library);
    settings.write("AnnounceReplacing=1\n");
    PluginInstance announcing(library);
    PluginInstance old(library, 2);
    settings.write("AnnounceReplacing=0\n");
    PluginInstance again(library);
    EXPECT_EQ(plain.flags(), 39);
    EXPECT_EQ(announcing.flags(), 39 + effFlagsCanReplacing);
    EXPECT_EQ(old.flags(), 7 + effFlagsCanReplacing);
    EXPECT_EQ(again.flags(), 7); // the old host forced parameter storage for the process
}

// With the replacing routine announced the mix is a control of its own: written by automation
// as the other percent fields are, held to 0..100, and kept by chunks.
TEST(Settings, AnnouncedReplacingMakesTheMixAControl)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    PluginInstance plugin(library);
    struct Case {
        float x;
        std::int32_t stored;
    };
    const Case cases[] = {{0.2f, 20},  {0.0f, 0},  {0.355f, 35},      {1.0f, 100},
                          {1.7f, 100}, {-0.3f, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        plugin.setParameter(0, c.x);
        EXPECT_EQ(readPreset(plugin.chunk(true)).values[0], c.stored) << c.x;
    }
}

TEST(Settings, AnnouncedReplacingStateComesBackAsSaved)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    PluginInstance saved(library);
    saved.setParameter(0, 0.4f); // automation: 40
    saved.setParameter(3, 0.2f);
    saved.setProgram(5); // a program nothing has written keeps the default 25
    for (bool preset : {true, false}) {
        std::vector<unsigned char> first = saved.chunk(preset);
        PluginInstance fresh(library);
        fresh.setChunk(first, preset);
        EXPECT_EQ(fresh.chunk(preset), first) << preset;
    }
    saved.setProgram(0);
    PluginInstance fresh(library);
    fresh.setChunk(saved.chunk(false), false);
    EXPECT_EQ(readPreset(fresh.chunk(true)).values[0], 40);
    EXPECT_FLOAT_EQ(fresh.getParameter(0), 0.4f);
}

TEST(Settings, ReplacingAtMixOneHundredWritesTheReverbAloneAndAtZeroTheDry)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    PluginInstance replacing(library);
    PluginInstance adding(library);
    PluginInstance dry(library);
    replacing.setParameter(0, 1.0f);
    dry.setParameter(0, 0.0f);
    for (PluginInstance* plugin : {&replacing, &adding, &dry})
        plugin->startAudio();
    std::vector<float> input(3000, 0.0f);
    input[0] = 1.0f;
    input[100] = -0.5f;
    std::vector<float> replacedL(3000, 7.0f), replacedR(3000, 7.0f);
    std::vector<float> addedL(3000, 0.0f), addedR(3000, 0.0f);
    std::vector<float> dryL(3000, 7.0f), dryR(3000, 7.0f);
    replacing.processReplacing(input, replacedL, replacedR);
    adding.process(input, addedL, addedR);
    dry.processReplacing(input, dryL, dryR);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // The dry gain at mix 100 is cos(π/2) as computed, about 1e-13, not exactly 0; so is the
        // wet gain at mix 0.
        EXPECT_NEAR(replacedL[i], addedL[i], 1e-6f) << i;
        EXPECT_NEAR(replacedR[i], addedR[i], 1e-6f) << i;
        EXPECT_NEAR(dryL[i], input[i], 1e-6f) << i;
        EXPECT_NEAR(dryR[i], input[i], 1e-6f) << i;
    }
}

} // namespace
