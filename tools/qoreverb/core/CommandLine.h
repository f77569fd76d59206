// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Argument parsing for the subcommands: options with or without a value ("--x V" or
// "--x=V"), repeatable ones, positionals, and number parsing that names what was wrong.

#include <map>
#include <string>
#include <vector>

namespace qoreverb {

// The words after a command's name. A command takes them and answers the exit code; a ToolError
// thrown from one becomes a one-line message and code 2.
using Arguments = std::vector<std::string>;

struct OptionSpec {
    const char* name; // with the leading dashes
    bool takesValue;
    bool repeatable = false;
    const char* shortName = nullptr; // "-f" for "--force"
};

// Every command that writes files takes it: an existing output is replaced only then.
inline constexpr OptionSpec kForceOption = {"--force", false, false, "-f"};

class ParsedArgs {
public:
    std::vector<std::string> positional;
    bool help = false;

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::string value(const std::string& name, const std::string& fallback = "") const;
    std::vector<std::string> all(const std::string& name) const;
    void add(const std::string& name, const std::string& value) { values_[name].push_back(value); }

private:
    std::map<std::string, std::vector<std::string>> values_;
};

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
                     const std::string& command);

// Whole-text numbers within [minimum, maximum]; `what` names the value in the message.
int parseInt(const std::string& text, const std::string& what, int minimum, int maximum);
double parseDouble(const std::string& text, const std::string& what, double minimum, double maximum);
// A comma-separated list of integers, each within [minimum, maximum].
std::vector<int> parseIntList(const std::string& text, const std::string& what, int minimum, int maximum);

} // namespace qoreverb
