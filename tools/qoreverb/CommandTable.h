// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of qoreverb as they are written about, once: the tool's usage text and each
// command's usage line are made from this table, and the tests hold the README's command table
// and the manual page's synopsis to it. What each name runs is main.cpp's table.

#include <span>
#include <string>

namespace qoreverb {

struct Command {
    const char* name;     // as typed after qoreverb
    const char* synopsis; // what may follow the name; one form a line
    const char* summary;  // what it does, in a phrase, `code` marked as in Markdown
};

std::span<const Command> commandTable();

// qoreverb --help: each command with its first form's words and its summary.
std::string usageText();

// "usage: qoreverb NAME ..." with every form of the synopsis, wrapped between option groups.
std::string commandUsage(const std::string& name);

// A command's --help: its usage, then `details` (what it does, its options in full).
int printHelp(const std::string& name, const char* details);

} // namespace qoreverb
