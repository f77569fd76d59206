// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListingCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "voicing/VoicingTables.h"

#include <cstdio>
#include <string>

using namespace qo;

namespace qoreverb {

namespace {

// Prints a reference for the record fields in three parts: a table of all fields, the names
// accepted by those that have names, and the meaning of the colour rows. Everything is read from
// the same tables and text helpers that parse a setting, so the listing follows a change to them
// without edits here. No plug-in is loaded; the defaults come from the built-in default record.
constexpr const char* kDetails =
    "Lists every field of Qo Reverb's program record that --set takes: its name, unit, range,\n"
    "the Default program's value and what it does, then the names the enumerated fields take\n"
    "(--set roomSize=grand) and what the colour rows mean. --set takes each number in the\n"
    "unit shown, the unit written or left out (decayTime=2.5 and decayTime=2.5s are 2.5 s).\n";

// Taking the array by reference with its length makes a table of any other size a compile error.
// The describe callback turns one row into text, so tables with different row types share the
// loop.
template <typename Row, typename Describe>
void printRows(const char* field, const char* what, const Row (&rows)[kColorRowCount], Describe describe)
{
    std::printf("%s rows (%s):", field, what);
    for (int i = 0; i < kColorRowCount; ++i)
        std::printf("%s %d: %s", i == 0 ? "" : ",", i, describe(rows[i]).c_str());
    std::printf("\n");
}

} // namespace

int runFields(const Arguments& args)
{
    // The empty option list means the command declares no options of its own.
    ParsedArgs parsed = parseArgs(args, {}, "fields");
    if (parsed.help)
        return printHelp("fields", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("fields takes no arguments");
    // The heading uses the same column widths as the rows below; change both together or the
    // columns drift apart.
    std::printf("%-19s %-5s %-10s %7s  %s\n", "field", "unit", "range", "default", "what it does");
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordFieldInfo& f = kRecordFieldInfo[field];
        // The default is printed as settingText gives it, so it can be pasted after --set and the
        // field's name.
        std::printf("%-19s %-5s %-10s %7s  %s\n", f.name, unitText(field).c_str(), rangeText(field).c_str(),
                    settingText(field, recordValue(kDefaultRecord, field)).c_str(), f.meaning);
    }
    std::printf("\n--set takes each number in the unit shown, the unit written or left out: decayTime=2.5\n"
                "and decayTime=2.5s are both 2.5 s, preDelayOffset=-5ms is -5 ms. 'qoreverb programs'\n"
                "lists each factory program in the same words.\n\n");
    for (int field = 0; field < kRecordValueCount; ++field) {
        std::vector<std::string> names = valueNames(field);
        // Fields that take plain numbers have no names. Skipping them also keeps names.size() - 1
        // below from wrapping around at 0.
        if (names.empty())
            continue;
        // Rows count from 0, so nine names are announced as 0..8.
        std::printf("%s names (or 0..%zu):", kRecordFieldInfo[field].name, names.size() - 1);
        for (std::size_t i = 0; i < names.size(); ++i)
            std::printf("%s %s", i == 0 ? "" : ",", names[i].c_str());
        std::printf("\n");
    }
    // The row number printed before each description is the value to give the field; the
    // description itself is the crossover in Hz and the decay ratio in percent.
    printRows(
        "trebleColor", "crossover, treble decay in % of decayTime", kTrebleColorTable,
        [](const TrebleColorRow& r) { return std::to_string(r.crossover) + " Hz " + std::to_string(r.ratio) + " %"; });
    printRows("bassColor", "crossover, bass decay in % of decayTime", kBassColorTable, [](const BassColorRow& r) {
        return std::to_string(r.crossover) + " Hz " + std::to_string(r.ratio) + " %";
    });
    return 0;
}

} // namespace qoreverb
