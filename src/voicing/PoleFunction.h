// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback coefficient of a one-pole low-pass with cutoff f: a(f) = exp(omegaScale * f), with
// omegaScale = omegaScaleAt(sampleRate) (NetworkShape.h), -2pi / sampleRate.
#pragma once

#include <cmath>

namespace qo {

// A negative cutoff, which only a record from outside can produce (through a large negative
// trim), is taken as 0 Hz: its pole would lie above 1 and the filter would run away.
inline double lowpassPole(double omegaScale, double cutoffHz)
{
    if (cutoffHz < 0.0)
        cutoffHz = 0.0;
    return std::exp(omegaScale * cutoffHz);
}

} // namespace qo
