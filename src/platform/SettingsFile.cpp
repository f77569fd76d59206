// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Finds the settings file from the environment, then reads or rewrites it as whole lines of text.
// No contents are cached: each read or write resolves the path and loads the file again, so
// outside edits are picked up. Both directions share the same line matching, and a write goes
// through a temporary file after creating the folders on the way. An empty variable counts as
// unset.
const char* environmentPath(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string_view trimmed(std::string_view text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks has no first position, and the subtraction below would be
    // meaningless.
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool isLineFor(std::string_view line, std::string_view name)
{
    // The first equals sign ends the name, and blanks around the name are ignored: "Gain = 3"
    // matches Gain, while "# Gain=3" names "# Gain" and does not.
    std::size_t equals = line.find('=');
    return equals != std::string_view::npos && trimmed(line.substr(0, equals)) == name;
}

bool parseValue(std::string_view line, std::int32_t& value)
{
    std::string_view text = trimmed(line.substr(line.find('=') + 1));
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12x" fails, and so does 2147483648, which is out of
    // range for an int32.
    return error == std::errc() && stop == end && !text.empty();
}

// The file's lines; false when it exists but cannot be read (so a write must not replace it).
bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    struct stat status;
    // A missing file counts as read with no lines, which lets the first write create it; any other
    // stat error is a failure.
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    std::ifstream file(path);
    if (!file)
        return false;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Reaching the end sets the fail bit as well, so only the bad bit tells a real read error.
    return !file.bad();
}

bool makeFolders(const std::string& filePath)
{
    // The search starts past a leading slash so the root is never created. For "/a/b/settings" it
    // makes "/a" and then "/a/b", leaving the last component to be the file.
    std::size_t slash = filePath.find('/', 1);
    while (slash != std::string::npos) {
        std::string folder = filePath.substr(0, slash);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        slash = filePath.find('/', slash + 1);
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop resumes after the bytes done, and an
        // interrupted call is retried.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes text to a fresh file beside path and renames it over path, so a reader sees either
// the old file or the new one, never a part.
bool replaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the name in place and creates the file readable by its owner only, hence
    // the fchmod below.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The data is synced before the rename, so a crash should not leave the new name on unwritten
    // contents.
    bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // close() comes first in the expression so the descriptor is released even when writing
    // failed.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace

std::string settingsFilePath()
{
    if (const char* file = environmentPath("QOREVERB_SETTINGS"))
        return file;
    const char* config = environmentPath("XDG_CONFIG_HOME");
    // A relative path is ignored and the home folder is tried instead.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/QoReverb/settings";
    if (const char* home = environmentPath("HOME")) {
        return std::string(home) + "/.config/QoReverb/settings";
    }
    return {};
}

std::int32_t readSetting(const char* name, std::int32_t defaultValue)
{
    std::string path = settingsFilePath();
    std::vector<std::string> lines;
    if (path.empty() || !readLines(path, lines))
        return defaultValue;
    // The last line that names the setting decides.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!isLineFor(*line, name))
            continue;
        std::int32_t value = 0;
        // If the deciding line does not parse, the default is returned; earlier lines for the name
        // are not tried.
        return parseValue(*line, value) ? value : defaultValue;
    }
    return defaultValue;
}

bool writeSetting(const char* name, std::int32_t value)
{
    std::string path = settingsFilePath();
    std::vector<std::string> lines;
    if (path.empty() || !readLines(path, lines))
        return false;
    std::string entry = std::string(name) + "=" + std::to_string(value);
    std::ostringstream text;
    bool placed = false;
    for (const std::string& line : lines) {
        if (!isLineFor(line, name)) {
            text << line << '\n';
        } else if (!placed) {
            // The first matching line takes the new value and later duplicates are dropped, so
            // readSetting(), which searches from the end, finds this one.
            text << entry << '\n';
            placed = true;
        }
    }
    if (!placed)
        text << entry << '\n';
    return makeFolders(path) && replaceFile(path, text.str());
}
