// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/FactoryPrograms.h"
#include "program/ProgramRecord.h"

using namespace qo;

namespace {

// Builds records whose values reveal their own field numbers, then checks the parameter mapping,
// record copying and factory table against them and against literal values. Field f receives first
// + f through recordValue, so numberedRecord(100) holds 103 in field 3, and a shifted or swapped
// field shows up as a wrong number. Two records with different starts share no value as long as
// the starts lie at least kRecordValueCount apart, which lets the copy test tell source from
// destination.
ProgramRecord numberedRecord(int first)
{
    // The empty braces zero the record, so the name bytes after the terminator are zero too; the
    // whole-record memcmp relies on that.
    ProgramRecord r{};
    for (int f = 0; f < kRecordValueCount; ++f)
        recordValue(r, f) = first + f;
    std::strcpy(r.name, "numbered");
    return r;
}

TEST(ProgramRecord, ParameterIndicesAddressTheirFields)
{
    struct Case {
        int index;
        int field;
    };
    // Parameters 0 to 3 map to the same field number, parameter 4 has no field, and from 5 to 18
    // the field is one lower, so 13 gives 12. Indices outside that range, negative ones included,
    // give -1.
    const Case cases[] = {{0, 0},   {3, 3},   {4, -1},  {5, 4},   {13, 12}, {17, 16},
                          {18, 17}, {19, -1}, {20, -1}, {21, -1}, {-1, -1}, {-2, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(fieldOfParameter(c.index), c.field) << c.index;
    // The round trip covers the fields the table above leaves out; field 4 goes to parameter 5 and
    // back to 4.
    for (int f = 0; f < kRecordValueCount; ++f)
        EXPECT_EQ(fieldOfParameter(parameterOfField(f)), f);
}

TEST(ProgramRecord, FieldNumbersFollowTheMemberOrder)
{
    // Starting at 0 makes each value equal its field number, so a member moved within the record
    // fails here.
    const ProgramRecord r = numberedRecord(0);
    EXPECT_EQ(r.mix, 0);
    EXPECT_EQ(r.decayTime, 3);
    EXPECT_EQ(r.lateLevel, 4);
    EXPECT_EQ(r.roomShape, 11);
    EXPECT_EQ(r.roomSize, 12);
    EXPECT_EQ(r.reverbLevel, 17);
    // Parameter 13 is roomSize, parameter 5 lateLevel.
    EXPECT_EQ(recordValue(r, fieldOfParameter(13)), r.roomSize);
    EXPECT_EQ(recordValue(r, fieldOfParameter(5)), r.lateLevel);
}

TEST(ProgramRecord, WholeRecordCopies)
{
    const ProgramRecord source = numberedRecord(100);
    ProgramRecord all = numberedRecord(0);
    copyRecord(all, source, kWholeRecord);
    EXPECT_EQ(std::memcmp(&all, &source, sizeof all), 0);

    // Fields 0 to 2 keep the destination's 0, 1 and 2, while field 3 onward takes the source's
    // values, from 103 up.
    ProgramRecord partial = numberedRecord(0);
    copyRecord(partial, source, kWholeRecordExceptLevels);
    EXPECT_EQ(partial.mix, 0);
    EXPECT_EQ(partial.inputLevel, 1);
    EXPECT_EQ(partial.outputLevel, 2);
    for (int f = 3; f < kRecordValueCount; ++f)
        EXPECT_EQ(recordValue(partial, f), 100 + f);
    EXPECT_STREQ(partial.name, "numbered");
}

TEST(ProgramRecord, DefaultRecordIsFactoryProgramOne)
{
    // Values stand in field order: mix is 25, decayTime (field 3) is 25, roomShape and roomSize
    // (11 and 12) are 2.
    const int expected[kRecordValueCount] = {25, 0, 0, 25, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0};
    for (int f = 0; f < kRecordValueCount; ++f) {
        EXPECT_EQ(recordValue(kDefaultRecord, f), expected[f]);
    }
    EXPECT_STREQ(kDefaultRecord.name, "Default");
    // Comparing bytes also covers the name's tail after its terminator, which the string
    // comparison ignores.
    EXPECT_EQ(std::memcmp(&kFactoryPrograms[0], &kDefaultRecord, sizeof kDefaultRecord), 0);
}

TEST(FactoryPrograms, NamesAsStoredAndZeroPadded)
{
    const char* const names[kFactoryProgramCount] = {"Default",
                                                     "Bright Room",
                                                     "Sm Room Bright",
                                                     "Sm Room Dark",
                                                     "Med Room Bright",
                                                     "Med Room Dark",
                                                     "Lrg Room Bright",
                                                     "Lrg Room Dark",
                                                     "Small Hall",
                                                     "Sm Hall Bright",
                                                     "Sm Hall Dark",
                                                     "Grand Hall",
                                                     "Drum Booth Bght",
                                                     "Drum Booth Drk",
                                                     "Cathedral",
                                                     "Huge Cathedral",
                                                     "Large Cathedral",
                                                     "Church",
                                                     "Large Hall Bright",
                                                     "Large Hall Dark",
                                                     "Spring Reverb",
                                                     "Drum Room",
                                                     "Gate",
                                                     "Tiny box"};
    // The index is the row in the table, so reordering programs fails even if their contents stay
    // intact.
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const ProgramRecord& p = kFactoryPrograms[i];
        EXPECT_STREQ(p.name, names[i]) << i;
        for (std::size_t k = std::strlen(p.name); k < sizeof p.name; ++k)
            ASSERT_EQ(p.name[k], 0) << i;
        // The columns a factory load never uses.
        EXPECT_EQ(p.mix, 25);
        EXPECT_EQ(p.inputLevel, 0);
        EXPECT_EQ(p.outputLevel, 0);
    }
}

TEST(FactoryPrograms, RowsKeepTheirValues)
{
    // Rows count from zero, so index 14 is the fifteenth program.
    const ProgramRecord& cathedral = kFactoryPrograms[14];
    EXPECT_EQ(cathedral.decayTime, 60);
    EXPECT_EQ(cathedral.roomShape, 0);
    EXPECT_EQ(cathedral.roomSize, 7);
    EXPECT_EQ(cathedral.earlyLevel, 4);
    // Values the host's 0..100 range for these fields cannot reach are stored as they are.
    EXPECT_EQ(kFactoryPrograms[20].earlyLevel, -50);
    EXPECT_EQ(kFactoryPrograms[1].reverbLevel, -4);
    EXPECT_EQ(kFactoryPrograms[23].diffusion, -25);
    EXPECT_EQ(kFactoryPrograms[12].preDelayOffset, -15);
}

} // namespace
