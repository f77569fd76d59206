/*
 * Lists programs in one of two ways. Without a plug-in path, or when the path leads to Qo Reverb,
 * the table comes from the factory records compiled into the tool; another plug-in is asked for
 * its own names. The columns of the built-in table follow kShown, which drives the heading, the
 * units and the rows alike, so a field added there appears in all three.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "PluginHost.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "effect/FactoryPrograms.h"
#include "voicing/SelectedRows.h"

#include <cstdio>
#include <string>

using namespace qo;

namespace qoreverb {

namespace {

constexpr const char* kHelp = "usage: qoreverb programs [--plugin PATH]\n"
                              "Lists Qo Reverb's 24 factory programs with their numbers (for --program N), names and\n"
                              "main fields, under the names and in the units --set takes ('qoreverb fields' explains\n"
                              "them). With --plugin, another plug-in's programs by number and name.\n";

// The fields shown, in this order.
constexpr std::int32_t ProgramRecord::*kShown[] = {
    &ProgramRecord::decayTime,   &ProgramRecord::roomShape,   &ProgramRecord::roomSize,
    &ProgramRecord::trebleColor, &ProgramRecord::bassColor,   &ProgramRecord::diffusion,
    &ProgramRecord::earlyLevel,  &ProgramRecord::reverbLevel, &ProgramRecord::preDelayOffset};

int listPluginPrograms(PluginHost& plugin)
{
    if (plugin.programCount() < 1)
        throw ToolError("'" + plugin.path() + "' has no programs");
    std::printf("%3s  %s\n", "#", "name");
    // Numbers are printed from 1, as the program option expects, while the plug-in counts from 0.
    // Each programName call also changes the current program, which matters little here because
    // the host is closed when the command ends.
    for (int i = 0; i < plugin.programCount(); ++i)
        std::printf("%3d  %s\n", i + 1, plugin.programName(i).c_str());
    return 0;
}

} // namespace

int runPrograms(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, {{"--plugin", true}}, "programs");
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!parsed.positional.empty())
        throw ToolError("programs takes no arguments");
    // The plug-in is opened only to learn which kind it is. If it is Qo Reverb, the block ends,
    // the library is unloaded and the built-in table is printed.
    if (parsed.has("--plugin")) {
        PluginHost plugin(parsed.value("--plugin"));
        if (!plugin.isQoReverb())
            return listPluginPrograms(plugin);
    }
    std::string header = "  #  name               ", units = "                         ";
    char cell[64];
    // Each column is as wide as its field's name plus one space, in heading, units and rows. A
    // nine-letter name thus gives ten characters; a longer value would push the rest of its row to
    // the right.
    for (auto member : kShown) {
        const RecordFieldInfo& f = kRecordFieldInfo[fieldOf(member)];
        std::snprintf(cell, sizeof cell, " %*s", int(std::string(f.name).size()), f.name);
        header += cell;
        std::snprintf(cell, sizeof cell, " %*s", int(std::string(f.name).size()), f.storedUnit);
        units += cell;
    }
    std::printf("%s %9s\n%s %9s\n", header.c_str(), "preDelay", units.c_str(), "ms");
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const ProgramRecord& r = kFactoryPrograms[std::size_t(i)];
        std::printf("%3d  %-18s", i + 1, r.name);
        for (auto member : kShown) {
            // fieldOf turns the member pointer into the field index that the info table,
            // recordValue and shownValue share.
            int field = fieldOf(member);
            std::printf(" %*s", int(std::string(kRecordFieldInfo[field].name).size()),
                        shownValue(field, recordValue(r, field)).c_str());
        }
        // The sum is computed per record from the room it selects: an early pre-delay of 20 with
        // an offset of -5 prints 15.
        std::printf(" %9d\n", selectedRoom(r).earlyPreDelay + r.preDelayOffset);
    }
    std::printf("\npreDelayOffset is added to the early pre-delay of the room size (so a negative\n"
                "one shortens it); preDelay is the result.\n");
    return 0;
}

} // namespace qoreverb
