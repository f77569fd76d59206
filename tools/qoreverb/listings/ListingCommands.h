// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that say what there is: the record's fields, the factory programs (or another
// plug-in's), a plug-in's parameters, and the tool's and the plug-in's versions.

#include "CommandLine.h"

namespace qoreverb {

int runFields(const Arguments& args);
int runPrograms(const Arguments& args);
int runParams(const Arguments& args);
int runVersion(const Arguments& args);

} // namespace qoreverb
