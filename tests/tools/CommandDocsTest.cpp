// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The commands' table against what is written about them elsewhere: the README's command
// table and the manual page's synopsis and command list are the table's, each --help names
// only options its command takes, and the manual page lists the README's settings. A
// difference fails with the lines to paste.

#include "CliFixture.h"
#include "CommandTable.h"
#include "editor/EditorScale.h"
#include "effect/SharedSettings.h"

#include <regex>

namespace qoreverb {
namespace {

const fs::path kSources = QO_SOURCE_DIR;

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The text from the line after `start` up to the line `end`, or all to the end of the text.
std::string between(const std::string& text, const std::string& start, const std::string& end)
{
    const std::size_t from = text.find(start);
    if (from == std::string::npos)
        return "";
    const std::size_t begin = from + start.size(), to = text.find(end, begin);
    return text.substr(begin, to == std::string::npos ? std::string::npos : to - begin);
}

std::vector<std::string> forms(const Command& c) { return lines(c.synopsis[0] ? c.synopsis : "\n"); }

std::string invocation(const Command& c, const std::string& form)
{
    return "qoreverb " + std::string(c.name) + (form.empty() ? "" : " " + form);
}

// Troff text: a hyphen-minus is \-, `code` is bold.
std::string troff(const std::string& s)
{
    std::string out = replaced(s, "-", "\\-");
    for (bool open = true; out.find('`') != std::string::npos; open = !open)
        out.replace(out.find('`'), 1, open ? "\\fB" : "\\fR");
    return out;
}

std::string readmeCommandRows()
{
    std::string out;
    for (const Command& c : commandTable()) {
        std::string cell;
        for (const std::string& form : forms(c))
            cell += (cell.empty() ? "`" : ", `") + replaced(invocation(c, form), "|", "\\|") + "`";
        out += "| " + cell + " | " + replaced(c.summary, "|", "\\|") + " |\n";
    }
    return out;
}

std::string manualSynopsis()
{
    std::string out;
    for (const Command& c : commandTable())
        for (const std::string& form : forms(c))
            out += ".B qoreverb " + troff(c.name) + "\n" + (form.empty() ? "" : troff(form) + "\n") + ".br\n";
    return out + ".B qoreverb\n.I command\n.B \\-\\-help\n";
}

struct Setting {
    std::string name, byDefault, meaning;
};

// The rows of the README's settings table: | `Name` | default | meaning |.
std::vector<Setting> readmeSettings(const std::string& readme)
{
    std::vector<Setting> out;
    const std::regex row(R"(^\| `([A-Za-z]+)` \| ([^|]*) \| (.*) \|$)");
    std::smatch m;
    for (const std::string& line : lines(between(readme, "## Settings\n", "\n## ")))
        if (std::regex_match(line, m, row))
            out.push_back({m[1], m[2], m[3]});
    return out;
}

std::string manualSettings(const std::vector<Setting>& settings)
{
    std::string out;
    for (const Setting& s : settings)
        out += ".TP\n.B " + s.name + "\n(default " + troff(s.byDefault) + ") " + troff(s.meaning) + "\n";
    return out;
}

// Whichever text a test compares, it says where the difference is and what to paste there.
void expectText(const std::string& actual, const std::string& expected, const std::string& where)
{
    EXPECT_EQ(actual, expected) << where << " differs from tools/qoreverb/CommandTable.cpp's table; paste these "
                                << "lines there:\n"
                                << expected;
}

TEST(CommandDocs, TheReadmesCommandTableIsTheTools)
{
    std::string rows;
    for (const std::string& line : lines(slurp(kSources / "README.md")))
        if (line.rfind("| `qoreverb ", 0) == 0)
            rows += line + "\n";
    expectText(rows, readmeCommandRows(), "README.md's qoreverb command table");
}

TEST(CommandDocs, TheManualPagesSynopsisAndCommandsAreTheTools)
{
    const std::string manual = slurp(kSources / "tools/qoreverb/qoreverb.1");
    expectText(between(manual, ".SH SYNOPSIS\n", ".SH DESCRIPTION\n"), manualSynopsis(),
               "qoreverb.1's SYNOPSIS section");
    // Each command's paragraph: the first word of the line after each .TP, in the table's order.
    std::string heads, names;
    const std::vector<std::string> section = lines(between(manual, ".SH COMMANDS\n", "\n.SH "));
    for (std::size_t i = 0; i + 1 < section.size(); ++i)
        if (section[i] == ".TP") {
            std::smatch m;
            const std::string& head = section[i + 1];
            if (std::regex_search(head, m, std::regex(R"(^\.B[IR]? "?((\\-|[a-z])+))")))
                heads += replaced(m[1], "\\-", "-") + "\n";
        }
    for (const Command& c : commandTable())
        names += std::string(c.name) + "\n";
    EXPECT_EQ(heads, names) << "qoreverb.1's COMMANDS section should describe these commands, in this order";
}

TEST(CommandDocs, TheManualPageListsTheReadmesSettings)
{
    const std::vector<Setting> settings = readmeSettings(slurp(kSources / "README.md"));
    std::string names;
    for (const Setting& s : settings)
        names += s.name + " ";
    for (const char* known : {qo::kOldPresetSetting, qo::kCpuSwitchSetting, qo::kAnnounceReplacingSetting,
                              qo::kSmoothChangesSetting, qo::kEditorScaleSetting})
        EXPECT_NE(names.find(std::string(known) + " "), std::string::npos)
            << "the plug-in reads " << known << ", which README.md's settings table does not explain";
    const std::string manual = slurp(kSources / "tools/qoreverb/qoreverb.1");
    EXPECT_EQ(between(manual, ".\\\" The README's settings table:\n", ".\\\" End of the settings.\n"),
              manualSettings(settings))
        << "qoreverb.1's settings differ from README.md's settings table; paste these lines there:\n"
        << manualSettings(settings);
}

// Every option a synopsis names is one its command takes (an unknown one fails with code 2,
// though --help comes first), and every option --help explains is in the synopsis.
TEST_F(QoreverbCli, EachHelpNamesTheOptionsItsCommandTakes)
{
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (const Command& c : commandTable()) {
        SCOPED_TRACE(c.name);
        const std::string synopsis = c.synopsis;
        for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), option), end; it != end; ++it) {
            Result r = run(std::string(c.name) + " --help " + it->str() + " x", false);
            EXPECT_EQ(r.code, 0) << it->str() << ": " << r.err;
        }
        if (c.name == std::string("--version"))
            continue; // it has no help of its own
        Result help = run(std::string(c.name) + " --help", false);
        ASSERT_EQ(help.code, 0) << help.err;
        EXPECT_EQ(help.out.rfind(commandUsage(c.name), 0), 0u) << help.out;
        std::smatch m;
        for (const std::string& line : lines(help.out))
            if (std::regex_search(line, m, std::regex(R"(^  (--[a-z][a-z-]*))"))) {
                EXPECT_NE(synopsis.find(m[1].str()), std::string::npos) << m[1] << " is not in the synopsis";
            }
    }
}

} // namespace
} // namespace qoreverb
