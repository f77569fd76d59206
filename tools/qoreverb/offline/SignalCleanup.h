// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary files that a fatal signal removes before the tool dies of it. Every signal whose
// default action ends the process is caught (unless it was set to be ignored), the files are
// unlinked and the signal is raised again with its default action, so the parent sees the
// run end as it would have without the handler (a shell reports 128 + the signal, a crash
// still dumps core).

#include <string>

namespace qoreverb {

// Registers a path for removal; the answer is the slot to give back to dropOnSignal, or -1
// when every slot is taken (the path is then only removed by its owner).
int removeOnSignal(const std::string& path);
void dropOnSignal(int slot);

} // namespace qoreverb
