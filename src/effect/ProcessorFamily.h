// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which engine variant an effect runs.
#pragma once

namespace qo {

// The processor family from identification leaf 1 on x86, 5 where that is not available; 6 on
// every other architecture.
int processorFamily();

// The variant for newer processors runs unless the settings force the portable engine.
constexpr bool prefersP6Engine(int family, int cpuSwitch) { return family > 5 && cpuSwitch == 0; }

// The variant a new effect runs on this machine, with the settings as they are now.
bool choosesP6Engine();

} // namespace qo
