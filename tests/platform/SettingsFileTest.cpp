// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: where it lives, how lines are read, and how a write replaces it.
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/ScopedSettings.h"

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedVariable {
public:
    // A null value clears the variable, while an empty string sets it to empty; the path rules are
    // tested with both. The old value is copied, since the text getenv points at may not survive
    // the change.
    ScopedVariable(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty optional means the variable did not exist, so it is removed again and not left
    // behind as an empty one.
    ~ScopedVariable()
    {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Kept as a pointer and used again by the destructor, so the name must outlive the object; the
    // callers pass literals.
    const char* name;
    std::optional<std::string> previous;
};

TEST(SettingsFile, PathFollowsTheEnvironment)
{
    struct Case {
        const char* settings;
        const char* xdg;
        const char* home;
        std::string path;
    };
    // Null stands for an unset variable. The file's own variable wins, then an absolute
    // configuration folder, then the home folder; an empty or relative value is passed over as if
    // unset, and with nothing to go on the path is empty.
    const Case cases[] = {
        {"/tmp/x/s", "/cfg", "/home/u", "/tmp/x/s"},
        {nullptr, "/cfg", "/home/u", "/cfg/QoReverb/settings"},
        {"", "/cfg", "/home/u", "/cfg/QoReverb/settings"},
        {nullptr, "relative", "/home/u", "/home/u/.config/QoReverb/settings"},
        {nullptr, "", "/home/u", "/home/u/.config/QoReverb/settings"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/QoReverb/settings"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // These three are undone at the end of each round, so no case inherits the environment of
        // the one before.
        ScopedVariable settings("QOREVERB_SETTINGS", c.settings);
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(settingsFilePath(), c.path);
    }
}

TEST(SettingsFile, ReadsDecimalLinesAndFallsBackSilently)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The fallback of -9 is a value no line holds, so it marks a refused line. Blanks and a
    // carriage return around name and number are dropped, but names must match whole and in case,
    // and a number with trailing text or beyond 32 bits is refused. A bad last line gives the
    // fallback, not the earlier good value.
    const Case cases[] = {
        {"OldPreset=1\n", 1},
        {"OldPreset=2", 2},
        {" OldPreset = 7 \r\n", 7},
        {"OldPreset=-3\n", -3},
        {"OldPreset=2147483647\n", 2147483647},
        {"CPUSwitch=1\nOldPreset=4\nOther=x\n", 4},
        {"OldPreset=1\nOldPreset=6\n", 6}, // the last line decides
        {"OldPreset=1\nOldPreset=bad\n", -9},
        {"OldPreset=abc\n", -9},
        {"OldPreset=\n", -9},
        {"OldPreset=1x\n", -9},
        {"OldPreset=0x10\n", -9},
        {"OldPreset=99999999999\n", -9},
        {"OldPreset 1\n", -9},
        {"oldpreset=1\n", -9},
        {"OldPresetX=1\n", -9},
        {"CPUSwitch=1\n", -9},
        {"", -9},
    };
    ScopedSettings settings;
    EXPECT_EQ(readSetting("OldPreset", -9), -9); // no file at all
    for (const Case& c : cases) {
        settings.write(c.text);
        EXPECT_EQ(readSetting("OldPreset", -9), c.value) << c.text;
    }
}

TEST(SettingsFile, WritesCreateFoldersAndKeepOtherLines)
{
    ScopedSettings settings;
    std::string nested = settings.folder + "/a/b/settings";
    // Declared after settings and so undone before it, which leaves that object's own clean-up
    // undisturbed.
    ScopedVariable variable("QOREVERB_SETTINGS", nested.c_str());
    EXPECT_TRUE(writeSetting("OldPreset", 1));
    EXPECT_EQ(readSetting("OldPreset", 0), 1);
    EXPECT_TRUE(writeSetting("CPUSwitch", -2));
    EXPECT_TRUE(writeSetting("OldPreset", 0));
    // The value written between the two writes of the other name has survived the second of them.
    EXPECT_EQ(readSetting("CPUSwitch", 0), -2);
    EXPECT_EQ(readSetting("OldPreset", 9), 0);
    // Nothing but the file itself is left in its folder.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings.folder + "/a/b")) {
        // A working file left over from a write would turn up here under another name.
        EXPECT_EQ(entry.path().filename(), "settings");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SettingsFile, AWriteReplacesTheNamedLineInPlace)
{
    ScopedSettings settings;
    // A duplicate name and a last line without a newline: the write changes the first match, drops
    // the later one, keeps comment and garbage lines, and ends the file with a newline.
    settings.write("# mine\nOldPreset=0\nCPUSwitch=1\nOldPreset=9\ngarbage");
    EXPECT_TRUE(writeSetting("OldPreset", 3));
    EXPECT_EQ(settings.read(), "# mine\nOldPreset=3\nCPUSwitch=1\ngarbage\n");
    // A name the file does not have yet is added at the end.
    EXPECT_TRUE(writeSetting("AnnounceReplacing", 1));
    EXPECT_EQ(settings.read(), "# mine\nOldPreset=3\nCPUSwitch=1\ngarbage\nAnnounceReplacing=1\n");
}

TEST(SettingsFile, AFailedWriteAnswersFalseAndChangesNothing)
{
    ScopedSettings settings;
    settings.write("OldPreset=5\n");
    // A folder that cannot be made: its parent is a plain file.
    std::string blocked = settings.path + "/inner/settings";
    {
        ScopedVariable variable("QOREVERB_SETTINGS", blocked.c_str());
        EXPECT_FALSE(writeSetting("OldPreset", 1));
        // The blocked path cannot be read either, so the caller's fallback comes back.
        EXPECT_EQ(readSetting("OldPreset", 7), 7);
    }
    EXPECT_EQ(settings.read(), "OldPreset=5\n");
    // With the three variables cleared there is no path at all, so writing fails and reading falls
    // back.
    ScopedVariable nowhere("QOREVERB_SETTINGS", nullptr);
    ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
    ScopedVariable home("HOME", nullptr);
    EXPECT_FALSE(writeSetting("OldPreset", 1));
    EXPECT_EQ(readSetting("OldPreset", 7), 7);
}

} // namespace
