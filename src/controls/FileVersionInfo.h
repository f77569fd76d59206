// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The module's version record: a translation (language and code page) and named strings,
// looked up as "\StringFileInfo\<language><code page>\<name>".
//
// Record text form, one entry a line:  <query path>=<value>; the translation entry is
// "\VarFileInfo\Translation=<language> <code page>" in hexadecimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qo {

class FileVersionInfo {
public:
    explicit FileVersionInfo(std::string_view record);
    FileVersionInfo(); // the module's record

    // Points `out` at the file version text and answers 1; 0 when the record has none.
    std::int32_t fileVersion(const char** out) const;
    std::uint32_t translation() const { return translation_; } // language · 65536 + code page
    bool hasInformation() const { return !entries_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_; // the owned block
    std::uint32_t translation_ = 0;
};

} // namespace qo
