// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "effect/FieldText.h"
#include "program/RecordFieldInfo.h"

using namespace qo;

namespace {

// Checks the two directions between a record field's stored integer and its text. Fixed examples
// pin fieldText and fieldFromText separately, then a sweep over each field's range feeds the
// output of one into the other. Fields are addressed by the index fieldOf derives from a
// ProgramRecord member, the same index that selects an entry in kRecordFieldInfo.
constexpr int kMix = fieldOf(&ProgramRecord::mix);
constexpr int kDecay = fieldOf(&ProgramRecord::decayTime);
constexpr int kOutput = fieldOf(&ProgramRecord::outputLevel);
constexpr int kShape = fieldOf(&ProgramRecord::roomShape);
constexpr int kSize = fieldOf(&ProgramRecord::roomSize);
constexpr int kDiffusion = fieldOf(&ProgramRecord::diffusion);

std::string textOf(int field, std::int32_t stored)
{
    char text[32];
    fieldText(field, stored, text, sizeof text);
    return text;
}

TEST(FieldText, ValuesReadInTheirFieldsUnits)
{
    EXPECT_EQ(textOf(kDecay, 25), "2.5 s");
    EXPECT_EQ(textOf(kOutput, -12), "-12 dB");
    EXPECT_EQ(textOf(kMix, 40), "40 %");
    EXPECT_EQ(textOf(kDiffusion, -3), "-3");
    EXPECT_EQ(textOf(kShape, 2), "square");
    EXPECT_EQ(textOf(kSize, 5), "XTRA LARGE");
    // A stored value beyond the names still reads, as its number.
    EXPECT_EQ(textOf(kShape, 7), "7");
    // Four bytes hold three characters and the NUL, so "XTRA LARGE" is cut to "XTR" and still
    // terminated.
    char tiny[4];
    fieldText(kSize, 5, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "XTR");
}

TEST(FieldText, TypedTextBecomesTheStoredValue)
{
    struct Case {
        int field;
        const char* text;
        bool accepted;
        std::int32_t stored;
    };
    // Decay is stored in tenths of a second, so "2.5 s" gives 25, and 0.04 s is 0.4 tenths, stored
    // as 0. Numbers out of range are accepted and clamped: 99 s would be 990 but stores 200.
    const Case cases[] = {
        {kDecay, "2.5 s", true, 25},    {kDecay, "2.5", true, 25},      {kDecay, " 0.04s ", true, 0},
        {kDecay, "99", true, 200},      {kOutput, "-12 dB", true, -12}, {kOutput, "-3db", true, -3},
        {kOutput, "+3", true, 0},       {kShape, "Curved", true, 1},    {kSize, "xtra-large", true, 5},
        {kSize, "XTRA LARGE", true, 5}, {kSize, "3", true, 3},          {kMix, "40 %", true, 40},
        {kDecay, "2.5 dB", false, 7},   {kDecay, "", false, 7},         {kDecay, "fast", false, 7},
        {kDecay, "nan", false, 7},      {kDecay, "inf", false, 7},      {kDiffusion, "3 s", false, 7},
        {kShape, "oval", false, 7},
    };
    for (const Case& c : cases) {
        // No accepted case stores 7, so finding it afterwards shows that a refused text left the
        // output untouched.
        std::int32_t stored = 7;
        EXPECT_EQ(fieldFromText(c.field, c.text, &stored), c.accepted) << c.text;
        EXPECT_EQ(stored, c.stored) << c.text;
    }
    std::int32_t stored = 7;
    EXPECT_FALSE(fieldFromText(kDecay, nullptr, &stored));
}

TEST(FieldText, EveryValueReadsBackAsItself)
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordFieldInfo& info = kRecordFieldInfo[field];
        for (std::int32_t value = info.minimum; value <= info.maximum; ++value) {
            // Starts below the range, so a reader that reports success without writing fails the
            // comparison.
            std::int32_t back = info.minimum - 1;
            ASSERT_TRUE(fieldFromText(field, textOf(field, value).c_str(), &back)) << info.name << value;
            EXPECT_EQ(back, value) << info.name;
        }
    }
}

} // namespace
