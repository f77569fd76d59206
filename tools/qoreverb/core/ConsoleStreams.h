// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input, output and error as the tool relies on them. A descriptor the caller closed
// is opened on /dev/null, so no file the tool opens takes its number and receives its notes;
// SIGPIPE is ignored, so a reader that went away is an error the tool answers (removing any
// half-written output) rather than a death that leaves it behind.

namespace qoreverb {

// Once, first thing in main.
void prepareConsoleStreams();

// Flushes standard output and error; a ToolError when either could not be written (a closed
// pipe, a full disk). Checked before an output takes its place, so a run that could not
// say what it did leaves no result behind.
void checkConsoleStreams();

} // namespace qoreverb
