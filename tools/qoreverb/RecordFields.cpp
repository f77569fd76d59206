/*
 * Translates between the numbers stored in a program record and the text used on the command line.
 * valueNames is the shared base: a name's position in its list is the stored value, so shownValue
 * indexes the list and applySetting searches it. Fields without names are handled as plain
 * integers.
 */
#include "RecordFields.h"

#include "CommandLine.h"
#include "ToolError.h"
#include "voicing/VoicingTables.h"

#include <algorithm>
#include <cctype>
#include <iterator>

using namespace qo;

namespace qoreverb {

namespace {

// "XTRA LARGE" is taken as xtra-large.
std::string commandLineName(const char* shown)
{
    std::string name = shown;
    for (char& c : name)
        c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

std::vector<std::string> valueNames(int field)
{
    std::vector<std::string> names;
    if (field == fieldOf(&ProgramRecord::roomShape))
        names.assign(std::begin(kRoomShapeNames), std::end(kRoomShapeNames));
    if (field == fieldOf(&ProgramRecord::roomSize))
        for (const char* n : kRoomSizeNames)
            names.push_back(commandLineName(n));
    // Still empty for a field that is neither room shape nor room size, which callers take to mean
    // numbers only.
    return names;
}

std::string shownValue(int field, std::int32_t value)
{
    std::vector<std::string> names = valueNames(field);
    // The sign is tested before the cast, since a negative value would turn into a huge index.
    // Values beyond the list are shown as digits.
    return value >= 0 && std::size_t(value) < names.size() ? names[std::size_t(value)] : std::to_string(value);
}

void applySetting(ProgramRecord& record, const std::string& setting)
{
    auto eq = setting.find('=');
    if (eq == std::string::npos)
        throw ToolError("--set needs FIELD=VALUE, not '" + setting + "'");
    std::string name = setting.substr(0, eq), text = setting.substr(eq + 1);
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordFieldInfo& info = kRecordFieldInfo[field];
        // Field names must match exactly, including case; only values are folded.
        if (name != info.name)
            continue;
        std::vector<std::string> names = valueNames(field);
        // The text is folded the way size names are, so "Xtra Large" finds xtra-large. A match
        // stores its position: the third name gives 2.
        auto named = std::find(names.begin(), names.end(), commandLineName(text.c_str()));
        if (named != names.end()) {
            recordValue(record, field) = std::int32_t(named - names.begin());
        } else if (!names.empty() && !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0]))) {
            // Reached when a named field gets text that is neither a known name nor starts with a
            // digit. "-1" lands here too, while empty text goes on to parseInt.
            std::string list;
            for (const std::string& n : names)
                list += (list.empty() ? "" : ", ") + n;
            throw ToolError(name + " takes " + list + " or " + std::to_string(info.minimum) + ".." +
                            std::to_string(info.maximum) + ", not '" + text + "'");
        } else {
            // A field with names also accepts its number here, within the same limits the message
            // above quotes.
            recordValue(record, field) = parseInt(text, name, info.minimum, info.maximum);
        }
        return;
    }
    std::string known;
    for (const RecordFieldInfo& info : kRecordFieldInfo)
        known += std::string(known.empty() ? "" : ", ") + info.name;
    throw ToolError("unknown field '" + name + "'; the fields are " + known + " (see 'qoreverb fields')");
}

} // namespace qoreverb
