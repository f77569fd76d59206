// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `qoreverb editor`: the plug-in's editor in a window of this tool's own, as a host opens it.

#include "CommandLine.h"

namespace qoreverb {

int runEditor(const Arguments& args);

} // namespace qoreverb
