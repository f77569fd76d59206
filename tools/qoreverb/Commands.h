// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of qoreverb; each takes the arguments after its name and answers the
// exit code (a ToolError thrown from one becomes a one-line message and code 2).

#include <string>
#include <vector>

namespace qoreverb {

using Arguments = std::vector<std::string>;

int runRender(const Arguments& args);
int runIr(const Arguments& args);
int runBench(const Arguments& args);
int runPrograms(const Arguments& args);
int runFields(const Arguments& args);
int runParams(const Arguments& args);
int runVersion(const Arguments& args);
int runDrums(const Arguments& args);
int runEditor(const Arguments& args);
int runLive(const Arguments& args);

} // namespace qoreverb
