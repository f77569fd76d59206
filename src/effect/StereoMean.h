// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A stereo input as the engine hears it: the engine takes one input, and a door given two hears
// their mean, (L + R) / 2.
#pragma once

#include <cstdint>

#include "effect/ReverbCore.h"

namespace qo {

// The effect's replacing routine over `frames` of the mean of `left` and `right`, summed into
// the door's own `scratch` of `scratchFrames` (at least 1) a piece at a time: each piece is
// summed just before it runs, so an input the host shares with an output is read before that
// piece's output overwrites it. Null inputs (both) are heard as silence. An empty run is one
// call of the routine all the same. Allocates nothing.
void processStereoMean(ReverbCore& effect, const float* left, const float* right, float* outLeft, float* outRight,
                       std::uint32_t frames, float* scratch, std::uint32_t scratchFrames);

} // namespace qo
