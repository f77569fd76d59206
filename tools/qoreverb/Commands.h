// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of qoreverb not yet in a library of their own.

#include "CommandLine.h"

namespace qoreverb {

int runLive(const Arguments& args);

} // namespace qoreverb
