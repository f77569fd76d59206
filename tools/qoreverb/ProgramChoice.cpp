/*
 * Resolves a program given by number or name to the name to show and, for Qo Reverb, its full
 * record. That plug-in gets a factory record with the settings applied, sent as a preset chunk;
 * any other is looked up in its own program list and yields no record. A name that matches nothing
 * ends in a ToolError listing the known ones.
 */
#include "ProgramChoice.h"

#include "CommandLine.h"
#include "PresetChunk.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "effect/FactoryPrograms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qoreverb {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    // The lengths take part, so a mere prefix does not match. The casts are needed because tolower
    // is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isNumber(const std::string& s) {
    // "-1" and "3a" are not numbers here and are looked up as names.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return list;
}

ProgramChoice chooseFactory(PluginHost& plugin, const std::string& program, const std::vector<std::string>& settings) {
    // A copy, so the settings leave the factory table as it is.
    ProgramRecord record = program.empty() ? kDefaultRecord : factoryProgram(program);
    for (const std::string& s : settings) {
        applySetting(record, s);
        if (s.rfind("mix=", 0) == 0)
            std::fprintf(stderr, "note: the plug-in holds mix at 100 when a preset loads; use --dry for dry signal\n");
    }
    // A preset load runs no voicing; selecting the program then voices it.
    plugin.loadPresetChunk(presetChunk(record));
    plugin.selectProgram(0);
    return {record.name, record};
}

ProgramChoice choosePluginProgram(PluginHost& plugin, const std::string& program,
                                  const std::vector<std::string>& settings) {
    if (!settings.empty()) throw ToolError("--set names Qo Reverb's record fields; '" + plugin.path() + "' is another plug-in");
    // No program is selected here; the plug-in stays at the one it has.
    if (program.empty()) return {plugin.displayName(), std::nullopt};
    int count = plugin.programCount();
    if (isNumber(program)) {
        int n = parseInt(program, "program", 1, std::max(count, 1));
        if (count < 1) throw ToolError("'" + plugin.path() + "' has no programs");
        std::string name = plugin.programName(n - 1);
        return {name.empty() ? plugin.displayName() : name, std::nullopt};
    }
    std::vector<std::string> names;
    // All names are read first, as the error below lists them; of two equal names the first wins.
    for (int i = 0; i < count; ++i) names.push_back(plugin.programName(i));
    for (int i = 0; i < count; ++i)
        if (sameName(names[std::size_t(i)], program)) {
            plugin.selectProgram(i);
            return {names[std::size_t(i)], std::nullopt};
        }
    throw ToolError("unknown program '" + program + "'; known: " + quotedList(names));
}

}  // namespace

const ProgramRecord& factoryProgram(const std::string& numberOrName) {
    // Programs count from 1, so "1" is element 0. The reference points into the table itself.
    if (isNumber(numberOrName))
        return kFactoryPrograms[std::size_t(parseInt(numberOrName, "program", 1, kFactoryProgramCount) - 1)];
    std::vector<std::string> names;
    for (const ProgramRecord& r : kFactoryPrograms) {
        if (sameName(r.name, numberOrName)) return r;
        // Gathered during the search, so the list is complete just when nothing matched and the
        // message needs it.
        names.push_back(r.name);
    }
    throw ToolError("unknown program '" + numberOrName + "'; known: " + quotedList(names));
}

ProgramChoice chooseProgram(PluginHost& plugin, const std::string& program, const std::vector<std::string>& settings) {
    return plugin.isQoReverb() ? chooseFactory(plugin, program, settings)
                               : choosePluginProgram(plugin, program, settings);
}

}  // namespace qoreverb
