// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `qoreverb bench --render`: whole renders of files of the given lengths (mono, 24-bit,
// 48 kHz noise), each timed as a process, taking turns with `sox IN OUT reverb`, the
// command-line reverb most users already have: CPU time (user + system, from the child's
// resource usage) and peak resident memory.

#include <string>
#include <vector>

namespace qoreverb {

void benchRenders(const std::vector<int>& seconds, int runs, const std::string& pluginPath);

} // namespace qoreverb
