// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The bank of 16 programs and their host-facing names, through the dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effect/ChunkBytes.h"
#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

class Programs : public ::testing::Test {
protected:
    // Host-facing names as the bank chunk stores them.
    std::vector<std::string> bankNames()
    {
        // Walks the bank: after 16 bytes come, per program, a 32-bit name length, the name, a
        // 32-bit record length and the record. With a name length n at 16, the record length is at
        // 20 + n.
        Bytes bank = plugin.chunk(false);
        std::vector<std::string> names;
        std::size_t at = 16;
        for (int i = 0; i < 16; ++i) {
            std::uint32_t nameLength = u32At(bank, at);
            // Copies up to the first NUL, so the stored length serves only to step forward.
            names.emplace_back(reinterpret_cast<const char*>(&bank[at + 4]));
            at += 4 + nameLength;
            at += 4 + u32At(bank, at);
        }
        return names;
    }

    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

TEST_F(Programs, AFreshBankIsSixteenDefaults)
{
    EXPECT_EQ(plugin.dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin.programName(), "Default");
    plugin.setProgram(3);
    EXPECT_EQ(plugin.dispatch(effGetProgram), 3);
    EXPECT_EQ(plugin.programName(), "Default");
    EXPECT_FLOAT_EQ(plugin.getParameter(0), 0.25f);
    EXPECT_EQ(bankNames(), std::vector<std::string>(16, "Default"));
}

TEST_F(Programs, ProgramsOutsideTheBankAreIgnored)
{
    // Program 4 gets a name of its own because the others are still Default; a fall back to
    // program 0 would show in the name as well as the number.
    plugin.setProgram(4);
    plugin.setProgramName("Four");
    for (std::intptr_t program : {16, -1, 1 << 20})
        plugin.setProgram(program);
    EXPECT_EQ(plugin.dispatch(effGetProgram), 4);
    EXPECT_EQ(plugin.programName(), "Four");
}

TEST_F(Programs, NamesKeepSixtyFourAndTheHostReadsTwentyFour)
{
    std::string name;
    for (int i = 0; i < 80; ++i)
        name.push_back(static_cast<char>('A' + i % 26));
    plugin.setProgram(2);
    plugin.setProgramName(name);
    // The host's buffer size is not passed: at most the interface's 24 characters and the NUL
    // reach it, and nothing after them.
    char buffer[128];
    // 24 characters and the NUL fill bytes 0 to 24, so byte 25 is the first that must still hold
    // 0x55.
    std::memset(buffer, 0x55, sizeof buffer);
    plugin.dispatch(effGetProgramName, 0, 0, buffer);
    EXPECT_EQ(std::string(buffer), name.substr(0, 24));
    EXPECT_EQ(static_cast<unsigned char>(buffer[25]), 0x55);
    EXPECT_EQ(bankNames()[2], name.substr(0, 64));
    // Leaving and returning shows that the 64 stored characters survive, not just the 24 the host
    // reads.
    plugin.setProgram(0);
    plugin.setProgram(2);
    EXPECT_EQ(plugin.programName(), name.substr(0, 24));
    EXPECT_EQ(bankNames()[2], name.substr(0, 64));
}

TEST_F(Programs, EachProgramKeepsItsOwnNameAndRecord)
{
    for (int k = 0; k < 16; ++k) {
        plugin.setProgram(k);
        plugin.setProgramName("Program " + std::to_string(k));
        // Parameter 3 stores 200 * x + 0.5 cut to an integer, so k / 200 comes back as k.
        plugin.setParameter(3, static_cast<float>(k) / 200.0f);
    }
    // Reads only after the last write, so a write that spilled into another program would show.
    for (int k = 15; k >= 0; --k) {
        plugin.setProgram(k);
        EXPECT_EQ(plugin.programName(), "Program " + std::to_string(k));
        EXPECT_EQ(readPreset(plugin.chunk(true)).values[3], k);
    }
}

// Hosts of the later interface ask who the plug-in is and how long its tail rings, to name it
// and not to cut a reverb off when a bounce or a freeze ends; a program change changes the tail.
TEST_F(Programs, TheLaterRequestsSayWhoItIsAndHowLongItRings)
{
    char text[80];
    const struct {
        std::int32_t opcode;
        const char* answer;
    } names[] = {{45, "Qo Reverb"}, {47, "Qo Reverb"}, {48, "Qo Reverb"}};
    for (const auto& n : names) {
        std::memset(text, 0x55, sizeof text);
        EXPECT_EQ(plugin.dispatch(n.opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, n.answer);
        EXPECT_EQ(plugin.dispatch(n.opcode, 0, 0, nullptr), 0);
    }
    EXPECT_EQ(plugin.dispatch(35), 6); // a room effect
    EXPECT_EQ(plugin.dispatch(49), 1500);

    plugin.startAudio(48000.0f);
    const std::intptr_t defaultTail = plugin.dispatch(52);
    EXPECT_GT(defaultTail, 48000 * 2.5 * 1.6);
    plugin.setParameter(3, 1.0f); // 20 s
    EXPECT_GT(plugin.dispatch(52), 20 * 48000 * 1.6);
    plugin.setProgram(1);
    EXPECT_EQ(plugin.dispatch(52), defaultTail);
}

} // namespace
