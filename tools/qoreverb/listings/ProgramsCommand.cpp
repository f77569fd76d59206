// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListingCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "PluginHost.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "program/FactoryPrograms.h"
#include "voicing/SelectedRows.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace qo;

namespace qoreverb {

namespace {

// Lists programs from one of two sources: the built-in factory table with every field, or another
// plug-in's own list with names only. The --plugin option decides, but a plug-in recognised as Qo
// Reverb still gets the built-in listing. Fields are printed as settings that can be typed back,
// wrapped into indented lines.
constexpr const char* kDetails = "Lists Qo Reverb's 24 factory programs with their numbers (for --program N), names,\n"
                                 "pre-delays and every field, each as --set takes it back: '--set decayTime=6.0s'\n"
                                 "gives a program that field ('qoreverb fields' explains them). With --plugin,\n"
                                 "another plug-in's programs by number and name.\n";

constexpr std::size_t kLineWidth = 100;
// Five spaces, matching the three-digit number column and two spaces before a program's name.
constexpr const char* kIndent = "     ";

// The program's fields as FIELD=VALUE words, filled into lines no wider than kLineWidth.
void printSettings(const ProgramRecord& r)
{
    std::string line = kIndent;
    for (int field = 0; field < kRecordValueCount; ++field) {
        const std::string word =
            std::string(kRecordFieldInfo[field].name) + "=" + settingText(field, recordValue(r, field));
        // The 1 is the space before the word: a line of 90 characters takes a word of 9 to reach
        // exactly 100, while a word of 10 starts a new line. A line holding only the indent is
        // never broken, so an overlong word prints no blank line before it.
        if (line.size() > std::strlen(kIndent) && line.size() + 1 + word.size() > kLineWidth) {
            std::printf("%s\n", line.c_str());
            line = kIndent;
        }
        line += (line.size() > std::strlen(kIndent) ? " " : "") + word;
    }
    // The loop prints a line only when the next word does not fit, so the last one is still
    // pending here.
    std::printf("%s\n", line.c_str());
}

int listPluginPrograms(PluginHost& plugin)
{
    // Checked before the heading, so a plug-in without programs gives an error and not an empty
    // table.
    if (plugin.programCount() < 1)
        throw ToolError("'" + plugin.path() + "' has no programs");
    std::printf("%3s  %s\n", "#", "name");
    // Users count programs from 1 while programName counts from 0.
    for (int i = 0; i < plugin.programCount(); ++i)
        std::printf("%3d  %s\n", i + 1, plugin.programName(i).c_str());
    return 0;
}

} // namespace

int runPrograms(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, {{"--plugin", true}}, "programs");
    if (parsed.help)
        return printHelp("programs", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("programs takes no arguments");
    if (parsed.has("--plugin")) {
        // Loaded only to find out which plug-in it is; for Qo Reverb it is unloaded at the end of
        // this block and the table below is used.
        PluginHost plugin(parsed.value("--plugin"));
        if (!plugin.isQoReverb())
            return listPluginPrograms(plugin);
    }
    std::printf("Each program's fields as --set takes them, e.g. qoreverb render IN OUT --program 1\n"
                "--set decayTime=6.0s; preDelay is the room's early pre-delay plus preDelayOffset.\n");
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const ProgramRecord& r = kFactoryPrograms[std::size_t(i)];
        // The offset may be negative: an early pre-delay of 20 ms with an offset of -5 shows as 15
        // ms.
        std::printf("\n%3d  %s (preDelay %d ms)\n", i + 1, r.name, selectedRoom(r).earlyPreDelay + r.preDelayOffset);
        printSettings(r);
    }
    return 0;
}

} // namespace qoreverb
