// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramChoice.h"

#include "CommandLine.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "effect/ProgramChunk.h"
#include "program/FactoryPrograms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace qo;

namespace qoreverb {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // The form of std::equal with both ends answers false for different lengths, so a prefix does
    // not match. The casts matter because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isNumber(const std::string& s)
{
    // Digits only: "-1", "1.5" and empty text are not numbers and are looked up as names by the
    // callers.
    return !s.empty() &&
        std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return list;
}

ProgramChoice chooseFactory(PluginHost& plugin, const std::string& program, const std::vector<std::string>& settings)
{
    // A copy, so the settings below change this run's record and not the factory table.
    ProgramRecord record = program.empty() ? kDefaultRecord : factoryProgram(program);
    for (const std::string& s : settings) {
        // Settings apply in the order given, so a later one for the same field works on the result
        // of the earlier.
        applySetting(record, s);
        // A mix the plug-in plays as it is needs no word.
        if (s.rfind("mix=", 0) == 0 && MixRule(plugin.replaces()).held(record.mix) != record.mix)
            std::fprintf(stderr, "note: the plug-in holds mix at 100 where the host adds the dry signal; use --dry\n");
    }
    // The size is taken after the settings, from the record that is actually written.
    std::vector<std::uint8_t> chunk(presetChunkSize(record));
    writePresetChunk(record, chunk.data());
    restorePreset(plugin, chunk);
    return {record.name, record, settings};
}

// Another plug-in's records are unknown here, so the returned choice carries no record, only a
// name. A number is tried before a name, so a program named "7" cannot be reached by that name.
ProgramChoice choosePluginProgram(PluginHost& plugin, const std::string& program,
                                  const std::vector<std::string>& settings)
{
    if (!settings.empty())
        throw ToolError("--set names Qo Reverb's record fields; '" + plugin.path() +
                        "' is another plug-in (use --param; 'qoreverb params' lists them)");
    // Returns before programName() is called, because reading a name would move the current
    // selection.
    if (program.empty())
        return {plugin.displayName(), std::nullopt, {}};
    int count = plugin.programCount();
    if (isNumber(program)) {
        // The lower bound of one keeps the range valid for a plug-in without programs: "1" then
        // passes and gets the clearer message below.
        int n = parseInt(program, "program", 1, std::max(count, 1));
        if (count < 1)
            throw ToolError("'" + plugin.path() + "' has no programs");
        // Reading the name also selects the program, so no separate selectProgram() is needed.
        // Program "3" is index 2.
        std::string name = plugin.programName(n - 1);
        return {name.empty() ? plugin.displayName() : name, std::nullopt, {}};
    }
    std::vector<std::string> names;
    // Leaves the last program selected, which is why a match has to be selected again below.
    for (int i = 0; i < count; ++i)
        names.push_back(plugin.programName(i));
    // The first of several equal names wins.
    for (int i = 0; i < count; ++i)
        if (sameName(names[std::size_t(i)], program)) {
            plugin.selectProgram(i);
            return {names[std::size_t(i)], std::nullopt, {}};
        }
    throw ToolError("unknown program '" + program + "'; known: " + quotedList(names));
}

} // namespace

void restorePreset(PluginHost& plugin, const std::vector<std::uint8_t>& chunk)
{
    plugin.loadPresetChunk(chunk);
    // Qo Reverb runs no voicing on a preset load; selecting its program then voices it.
    if (plugin.isQoReverb())
        plugin.selectProgram(0);
}

// The reference points into the factory table and stays valid after the call. "1" is the first
// entry, index 0.
const ProgramRecord& factoryProgram(const std::string& numberOrName)
{
    if (isNumber(numberOrName))
        return kFactoryPrograms[std::size_t(parseInt(numberOrName, "program", 1, kFactoryProgramCount) - 1)];
    std::vector<std::string> names;
    for (const ProgramRecord& r : kFactoryPrograms) {
        if (sameName(r.name, numberOrName))
            return r;
        names.push_back(r.name);
    }
    throw ToolError("unknown program '" + numberOrName + "'; known: " + quotedList(names));
}

// Takes the plug-in's own texts first, then fills the gaps for Qo Reverb from the record in its
// current preset chunk, so the values shown are those in force at the call. Entry i describes
// parameter i, which applyParameter() depends on.
std::vector<ParameterText> parameterTexts(PluginHost& plugin)
{
    std::vector<ParameterText> texts;
    for (int i = 0; i < plugin.parameterCount(); ++i)
        texts.push_back({plugin.parameterName(i), plugin.parameterLabel(i), plugin.parameterDisplay(i)});
    ProgramRecord record{};
    std::vector<std::uint8_t> chunk = plugin.isQoReverb() ? plugin.presetChunk() : std::vector<std::uint8_t>{};
    // Other plug-ins leave here with their own texts, since their chunk is left empty. So does Qo
    // Reverb if its chunk cannot be read.
    if (chunk.empty() ||
        !readPresetChunk(chunk.data(), std::intptr_t(chunk.size()), record, MixRule(plugin.replaces())))
        return texts;
    for (int i = 0; i < int(texts.size()); ++i) {
        if (!texts[std::size_t(i)].name.empty())
            continue;
        const int field = fieldOfParameter(i);
        const char* unnamed = i == kRefreshParameter ? "(refresh)" : i == kNameParameter ? "(name)" : "(none)";
        // A negative field means the parameter has no record field behind it, so it gets a
        // placeholder in brackets and no value.
        texts[std::size_t(i)] = field < 0 ? ParameterText{unnamed, "", ""}
                                          : ParameterText{kRecordFieldInfo[field].name, unitText(field),
                                                          settingText(field, recordValue(record, field))};
    }
    return texts;
}

ProgramOptions programOptions(const ParsedArgs& parsed)
{
    // A missing --program becomes an empty string, which chooseProgram() takes as no choice.
    return {parsed.value("--program"), parsed.all("--set"), parsed.all("--param")};
}

// The plug-in is touched only by the last line, so an assignment that fails to parse changes no
// parameter.
void applyParameter(PluginHost& plugin, const std::string& assignment)
{
    auto eq = assignment.find('=');
    if (eq == std::string::npos)
        throw ToolError("--param needs INDEX=VALUE or NAME=VALUE, not '" + assignment + "'");
    const std::string key = assignment.substr(0, eq);
    const int count = plugin.parameterCount();
    int index = -1;
    // All digits means an index counted from 0, unlike program numbers: "3=0.5" sets the fourth
    // parameter.
    if (isNumber(key)) {
        if (count < 1)
            throw ToolError("'" + plugin.path() + "' has no parameters");
        index = parseInt(key, "--param index", 0, count - 1);
    } else {
        std::vector<std::string> names;
        for (const ParameterText& t : parameterTexts(plugin)) {
            names.push_back(t.name);
            // The first match is kept while the loop goes on, so the list is complete for the
            // error message. One name is pushed per parameter, so the size less one is its index.
            if (index < 0 && sameName(t.name, key))
                index = int(names.size()) - 1;
        }
        if (index < 0)
            throw ToolError("unknown parameter '" + key + "'; known: " + quotedList(names));
    }
    plugin.setParameter(index, float(parseDouble(assignment.substr(eq + 1), "--param " + key, 0, 1)));
}

// Parameters come after the program because loading a program would overwrite them. They apply in
// order, and those before a failing one have already been set when it throws.
ProgramChoice chooseProgram(PluginHost& plugin, const ProgramOptions& options)
{
    ProgramChoice choice = plugin.isQoReverb() ? chooseFactory(plugin, options.program, options.settings)
                                               : choosePluginProgram(plugin, options.program, options.settings);
    for (const std::string& p : options.parameters) {
        applyParameter(plugin, p);
        // The prefix tells these from the --set texts already in the list: "param 3=0.5" beside
        // "mix=50".
        choice.overrides.push_back("param " + p);
    }
    return choice;
}

} // namespace qoreverb
