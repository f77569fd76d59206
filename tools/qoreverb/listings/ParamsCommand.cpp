// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListingCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ToolError.h"

#include <cstdio>

namespace qoreverb {

namespace {

// Loads a plug-in, applies the requested program and settings, and prints its parameters as a
// table. The choice of program comes before any reading, so the texts and values show the state
// the options lead to. Arguments are checked before loading, so help and usage errors need no
// working plug-in.
constexpr const char* kDetails =
    "Lists the plug-in's parameters as a host sees them: index, name, unit label, the\n"
    "plug-in's own display text and the 0..1 value, after the program and settings given.\n"
    "render and ir take --param INDEX=VALUE or NAME=VALUE with these indices and names.\n"
    "  --plugin PATH     any Linux VST plug-in (default: Qo Reverb, as 'qoreverb --help' says)\n";

const std::vector<OptionSpec> kOptions = {
    {"--plugin", true}, {"--program", true}, {"--set", true, true}, {"--param", true, true}};

} // namespace

int runParams(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "params");
    if (parsed.help)
        return printHelp("params", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("params takes no file arguments");
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    // This changes the plug-in's state as well as returning the name for the heading, so it has to
    // stay ahead of the calls that read parameters.
    ProgramChoice choice = chooseProgram(plugin, programOptions(parsed));
    std::printf("%s: %d parameters, program %s\n", plugin.displayName().c_str(), plugin.parameterCount(),
                choice.name.c_str());
    std::printf("%5s  %-24s %-8s %-14s %s\n", "index", "name", "label", "display", "value");
    // The texts are collected once and then indexed by parameter number, in step with the loop
    // over parameterCount().
    const std::vector<ParameterText> texts = parameterTexts(plugin);
    for (int i = 0; i < plugin.parameterCount(); ++i) {
        const ParameterText& t = texts[std::size_t(i)];
        // + 0.0: a plug-in's -0 shows as 0.
        std::printf("%5d  %-24s %-8s %-14s %.4f\n", i, t.name.c_str(), t.label.c_str(), t.display.c_str(),
                    double(plugin.parameter(i)) + 0.0);
    }
    return 0;
}

} // namespace qoreverb
