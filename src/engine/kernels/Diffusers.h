// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The late network's two all-pass diffusers.
#pragma once

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

// The late network's diffusers: the two all-passes (z^-N - g) / (1 - g z^-N) in turn over the
// buffer in place (gains g, lines, positions pos, each advanced, the next line sample flushed).
void diffuse(const double g[2], const Line lines[2], float* pos[2], float* buffer, int n);

} // namespace kernel

} // namespace qo
