// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The 21 host parameters through the plug-in's routines: what a value stores (read back from
// the preset chunk) and what the host reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effect/ChunkBytes.h"
#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// Drives a loaded plug-in by host parameter index and checks both sides of each write: the integer
// kept in the current program and the float the host gets back. The stored side is read by taking
// the preset chunk and decoding its values, so it covers the current program only. Each test gets
// a fresh library and instance, and therefore starts from default programs.
class Parameters : public ::testing::Test {
protected:
    std::int32_t stored(int field) { return readPreset(plugin.chunk(true)).values[field]; }

    // Declaration order matters: the settings must be in place before the library loads, and the
    // instance must be destroyed before its library.
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(Parameters, ConvertHostValuesToStoredIntegers)
{
    struct Case {
        int index;
        float x;
        std::int32_t stored;
    };
    // The results fit scaling, adding a half and truncating toward zero: at index 3, -1 gives -200
    // + 0.5 = -199.5, stored as -199. Index 11 spans -25 to 25 and index 17 spans -50 to 100, so
    // 0.5 at index 17 gives 75 - 50 = 25. Their saturated results are 2^31 less that offset:
    // 2147483623 is 2^31 - 25. Index 0 stays at 100 whatever is written.
    const Case cases[] = {
        {0, 0.2f, 100},
        {0, -kInf, 100},
        {0, std::nanf(""), 100},
        {1, 0.5f, -35},
        {1, 1.0f, -70},
        {1, 0.0f, 0},
        {2, 0.25f, -17},
        {3, 0.5f, 100},
        {3, 1.0f, 200},
        {3, 0.0025f, 0},
        {3, 0.00251f, 1},
        {5, 0.015f, 1},
        {5, 0.0151f, 2},
        {6, 0.5f, 7},
        {6, 0.07f, 7},
        {6, 0.06f, 6},
        {8, 1.0f, 7},
        {9, 0.42f, 42},
        {11, 0.5f, 0},
        {11, 1.0f, 25},
        {11, 0.0f, -25},
        {12, 0.02f, 2},
        {12, 0.9f, 2},
        {13, 0.08f, 8},
        {13, 0.05f, 5},
        {14, 0.33f, 33},
        {17, 1.0f, 100},
        {17, 0.0f, -50},
        {17, 0.5f, 25},
        {18, 0.01f, 1},
        // Beyond 0..1 the uncapped indices store what the expression gives; beyond int32 they
        // saturate, and a NaN stores 0.
        {3, 2.0f, 400},
        {3, -1.0f, -199},
        {3, 1e30f, INT32_MAX},
        {3, -kInf, INT32_MIN},
        {3, std::nanf(""), 0},
        {6, 1e30f, 7},
        {6, -1.0f, -99},
        {11, 1e30f, 2147483623},
        {11, -1e30f, INT32_MIN},
        {17, kInf, 2147483598},
        {17, std::nanf(""), 0},
        {1, -kInf, INT32_MAX},
    };
    for (const Case& c : cases) {
        plugin.setParameter(c.index, c.x);
        // Index 4 has no stored field, so later indices sit one place lower in the record: index 5
        // is field 4.
        int field = c.index <= 3 ? c.index : c.index - 1;
        EXPECT_EQ(stored(field), c.stored) << "index " << c.index << " x " << c.x;
    }
}

TEST_F(Parameters, ReadBackAsTheHostSeesThem)
{
    struct Case {
        int index;
        float x;
        float answer;
    };
    // Answers come from the stored integer, not the float written: 0.5 at index 6 is capped to 7
    // and reads back as 0.07. Index 17 adds its offset first, so a stored 100 becomes 150 before
    // scaling.
    const Case cases[] = {
        {0, 0.2f, 1.0f},    {1, 1.0f, 70 * 0.014285714f},
        {3, 0.5f, 0.5f},    {6, 0.5f, 0.07f},
        {11, 0.5f, 0.5f},   {11, 1.0f, 1.0f},
        {12, 0.02f, 0.02f}, {17, 1.0f, 150 * 0.006666666f},
        {17, 0.0f, 0.0f},   {18, 0.37f, 0.37f},
    };
    for (const Case& c : cases) {
        plugin.setParameter(c.index, c.x);
        EXPECT_FLOAT_EQ(plugin.getParameter(c.index), c.answer) << c.index;
    }
    plugin.setParameter(1, 1.0f);
    plugin.setParameter(17, 1.0f);
    // The scale factors are truncated decimals, so full scale may miss 1 by a hair.
    EXPECT_NEAR(plugin.getParameter(1), 1.0f, 1e-6f);
    EXPECT_NEAR(plugin.getParameter(17), 1.0f, 1e-6f);
}

TEST_F(Parameters, IndicesWithoutStorageChangeNothing)
{
    EXPECT_FLOAT_EQ(plugin.getParameter(0), 0.25f); // the default record's mix until written
    Bytes before = plugin.chunk(true);
    for (int index : {4, 19, 20, 21, -1, 1000})
        plugin.setParameter(index, 0.7f);
    EXPECT_EQ(plugin.chunk(true), before);
    // Index 19 is left out because it answers a fixed nonzero value, checked below, despite the
    // 0.7 just written to it.
    for (int index : {4, 20, 21, -1})
        EXPECT_EQ(plugin.getParameter(index), 0.0f) << index;
    EXPECT_FLOAT_EQ(plugin.getParameter(19), 0.015f);
}

TEST_F(Parameters, TheHostReceivesNoParameterTexts)
{
    for (int opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
        for (int index = 0; index < 21; ++index) {
            // Prefilled so that a request which leaves the buffer alone fails; the plug-in has to
            // write the empty string itself.
            char text[64] = "stale";
            plugin.dispatch(opcode, index, 0, text);
            EXPECT_STREQ(text, "") << opcode << " " << index;
        }
    }
}

TEST_F(Parameters, AParameterWritesOnlyTheCurrentProgram)
{
    plugin.setProgram(2);
    plugin.setParameter(3, 1.0f);
    EXPECT_EQ(stored(3), 200);
    plugin.setProgram(3);
    // Program 3 still holds the default decay of 25, not the 200 written to program 2.
    EXPECT_EQ(stored(3), 25);
    EXPECT_FLOAT_EQ(plugin.getParameter(0), 0.25f);
}

} // namespace
