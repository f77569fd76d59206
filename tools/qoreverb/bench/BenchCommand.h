// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `qoreverb bench`: the plug-in's CPU time per frame beside the peer reverbs installed, or whole
// renders of files timed against `sox IN OUT reverb`.

#include "CommandLine.h"

namespace qoreverb {

int runBench(const Arguments& args);

} // namespace qoreverb
