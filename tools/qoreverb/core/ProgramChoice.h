// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `--program N|NAME`, `--set FIELD=VALUE` and `--param INDEX|NAME=VALUE`: Qo Reverb gets
// a factory record (with the settings applied) the way a host restores a preset, through
// its preset chunk and a program selection; other plug-ins select their own program N
// (counted from 1) or name. Then each --param sets one host parameter (0..1), as a host's
// automation does, on any plug-in.

#include "PluginHost.h"
#include "program/ProgramRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qoreverb {

struct ProgramChoice {
    std::string name;                        // for titles and messages
    std::optional<qo::ProgramRecord> record; // what Qo Reverb plays
    std::vector<std::string> overrides;      // every --set and --param, as given
};

// The options that choose what the plug-in plays, for commands that take them.
struct ProgramOptions {
    std::string program;
    std::vector<std::string> settings, parameters;
};

// The factory record for a number 1..24 or a name (case-insensitive).
const qo::ProgramRecord& factoryProgram(const std::string& numberOrName);

// The parameters as `params` lists them and `--param NAME=` finds them: the plug-in's own
// texts, or, for Qo Reverb, which names none, its record fields' names, units and values.
struct ParameterText {
    std::string name, label, display;
};
std::vector<ParameterText> parameterTexts(PluginHost& plugin);

class ParsedArgs;
// --program, every --set and every --param of a command's arguments.
ProgramOptions programOptions(const ParsedArgs& parsed);

// The parameter "INDEX=VALUE" or "NAME=VALUE" (the plug-in's name, case-insensitive) names,
// with its value 0..1; a ToolError for an unknown parameter or a value outside 0..1.
void applyParameter(PluginHost& plugin, const std::string& assignment);

// Loads a preset chunk into the current program as a host restores one.
void restorePreset(PluginHost& plugin, const std::vector<std::uint8_t>& chunk);

// An empty `program` keeps Qo Reverb's "Default" and another plug-in's current program.
ProgramChoice chooseProgram(PluginHost& plugin, const ProgramOptions& options);

} // namespace qoreverb
