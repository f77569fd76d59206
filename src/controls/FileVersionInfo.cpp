// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FileVersionInfo.h"

#include "resources/ModuleResources.h"

#include <cstdio>
#include <cstdlib>

namespace qo {

// Splits a text record into path and value entries and answers the file version query from them.
// The constructor that takes a record does all the parsing, and the default one passes it the
// module's own record. The lookup depends on the translation found while parsing, which becomes
// part of the path it searches for.
FileVersionInfo::FileVersionInfo() : FileVersionInfo(moduleVersionRecord()) {}

FileVersionInfo::FileVersionInfo(std::string_view record)
{
    while (!record.empty()) {
        std::size_t end = record.find('\n');
        std::string_view line = record.substr(0, end);
        record = end == std::string_view::npos ? std::string_view() : record.substr(end + 1);
        std::size_t eq = line.find('=');
        // Only lines that begin with a backslash count. The cut is at the first '=', so a value
        // may itself contain '='.
        if (eq != std::string_view::npos && !line.empty() && line.front() == '\\')
            entries_.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    for (const auto& [key, value] : entries_)
        if (key == "\\VarFileInfo\\Translation") {
            unsigned language = 0, codePage = 0;
            if (std::sscanf(value.c_str(), "%x %x", &language, &codePage) == 2) {
                // "0409 04b0" gives 0x040904b0, which the query prints back as 040904b0. Returning
                // here is what keeps the entries.
                translation_ = (language << 16) | (codePage & 0xFFFFu);
                return;
            }
        }
    entries_.clear(); // without a translation there is no information
}

std::int32_t FileVersionInfo::fileVersion(const char** out) const
{
    if (entries_.empty())
        return 0;
    char query[64];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%08lx\\%s", static_cast<unsigned long>(translation_),
                  "FileVersion");
    for (const auto& [key, value] : entries_)
        if (key == query) {
            // The text belongs to entries_, so the pointer is good only as long as this object
            // lives.
            if (out)
                *out = value.c_str();
            return 1;
        }
    return 0;
}

} // namespace qo
