// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "ToolError.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qoreverb {

std::string ParsedArgs::value(const std::string& name, const std::string& fallback) const
{
    // Entries are made by add(), which appends at once, so a list that is found holds at least one
    // value and back() is valid. For a repeated option this answers the last value given; all()
    // answers the whole list.
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second.back();
}

std::vector<std::string> ParsedArgs::all(const std::string& name) const
{
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

// Walks the words once. Options are stored under their long name whatever spelling was used, so
// has() and value() must be asked for the name with its full dashes. --help does not end the walk,
// so a bad option beside it still throws.
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
                     const std::string& command)
{
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        // A lone "-" and a word such as "-6" are positionals, so negative numbers need no
        // escaping. A value that follows its option never gets here, because the option's branch
        // consumes it.
        if (arg.size() < 2 || arg[0] != '-' || std::isdigit(static_cast<unsigned char>(arg[1]))) {
            parsed.positional.push_back(arg);
            continue;
        }
        // Without '=' find() answers npos and substr() keeps the whole word, which is how
        // inlineValue is told below.
        std::string name = arg.substr(0, arg.find('='));
        const OptionSpec* known = nullptr;
        for (const OptionSpec& o : options)
            if (name == o.name || (o.shortName != nullptr && name == o.shortName))
                known = &o;
        if (known == nullptr)
            throw ToolError("unknown option '" + name + "' (see 'qoreverb " + command + " --help')");
        const bool inlineValue = name != arg;
        // Done before the duplicate test, so "-f --force" counts as the same option twice.
        name = known->name;
        if (parsed.has(name) && !known->repeatable)
            throw ToolError(name + " is given twice");
        if (!known->takesValue) {
            if (inlineValue)
                throw ToolError(name + " takes no value");
            parsed.add(name, "");
        } else if (inlineValue) {
            // Only the first '=' splits: "--set=mix=50" stores "mix=50" under "--set".
            parsed.add(name, arg.substr(arg.find('=') + 1));
        } else if (i + 1 < args.size()) {
            // The next word is taken as it stands, even when it starts with a dash, and ++i keeps
            // the loop from parsing it again.
            parsed.add(name, args[++i]);
        } else {
            throw ToolError(name + " needs a value");
        }
    }
    return parsed;
}

int parseInt(const std::string& text, const std::string& what, int minimum, int maximum)
{
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Empty text leaves end on the terminator just as a full parse does, hence its own test. "12x"
    // stops at 'x' and is refused.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw ToolError(what + " must be a whole number, not '" + text + "'");
    if (v < minimum || v > maximum)
        throw ToolError(what + " " + text + " is out of range " + std::to_string(minimum) + ".." +
                        std::to_string(maximum));
    return int(v);
}

double parseDouble(const std::string& text, const std::string& what, double minimum, double maximum)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Overflow comes back from strtod as infinity, so isfinite() refuses it together with typed
    // "inf" and "nan".
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        throw ToolError(what + " must be a number, not '" + text + "'");
    if (v < minimum || v > maximum) {
        // A stream prints the limits 0 and 1 as "0..1", where std::to_string would give
        // "0.000000..1.000000".
        std::ostringstream range;
        range << minimum << ".." << maximum;
        throw ToolError(what + " " + text + " is out of range " + range.str());
    }
    return v;
}

std::vector<int> parseIntList(const std::string& text, const std::string& what, int minimum, int maximum)
{
    std::vector<int> list;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // For "1,5" this takes "1", then start is 2 and no comma is left, so the oversized length
        // is cut to the end and gives "5". An empty item, as in "1,,5" or "1,", reaches parseInt
        // as empty text and throws.
        list.push_back(parseInt(text.substr(start, comma - start), what, minimum, maximum));
        if (comma == std::string::npos)
            return list;
        start = comma + 1;
    }
}

} // namespace qoreverb
