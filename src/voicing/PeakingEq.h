// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Design of one peaking equaliser section with a bandwidth limit at high gain.
#pragma once

#include <cstdint>

namespace qo {

// num = {b0, b1, b2}; den = the two feedback coefficients with the sign under which the engine
// adds them. frequency in Hz, omegaPerHz = 2pi / sampleRate, bandwidthIndex into
// kBandwidthOctaves (0..16), gain in tenths of a dB.
void designPeakingEq(double num[3], double den[2], float frequency, std::int32_t bandwidthIndex,
                     std::int32_t gainTenthsDb, float omegaPerHz);

} // namespace qo
