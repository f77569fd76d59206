// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `qoreverb live`: the plug-in played as a JACK client, with its editor, until Ctrl-C, SIGTERM
// or the window's close box.

#include "CommandLine.h"

namespace qoreverb {

int runLive(const Arguments& args);

} // namespace qoreverb
