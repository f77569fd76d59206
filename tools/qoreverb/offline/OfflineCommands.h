// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that work on files: render a sound file through the plug-in, measure and draw its
// impulse response, write the drum pattern to try it on.

#include "CommandLine.h"

namespace qoreverb {

int runRender(const Arguments& args);
int runIr(const Arguments& args);
int runDrums(const Arguments& args);

} // namespace qoreverb
