#pragma once
// `--program N|NAME` and `--set FIELD=VALUE`: Qo Reverb gets a factory record (with the
// settings applied) the way a host restores a preset, through its preset chunk and a
// program selection; other plug-ins select their own program N (counted from 1) or name.

#include "PluginHost.h"
#include "effect/ProgramRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace qoreverb {

struct ProgramChoice {
    std::string name;                     // for titles and messages
    std::optional<ProgramRecord> record;  // what Qo Reverb plays
};

// The factory record for a number 1..24 or a name (case-insensitive).
const ProgramRecord& factoryProgram(const std::string& numberOrName);

// An empty `program` keeps Qo Reverb's "Default" and another plug-in's current program.
ProgramChoice chooseProgram(PluginHost& plugin, const std::string& program, const std::vector<std::string>& settings);

}  // namespace qoreverb
