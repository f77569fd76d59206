// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How long a record's sound rings on after its input stops.
#pragma once

#include "program/ProgramRecord.h"

namespace qo {

// The 60 dB decay times of the late network's three bands, s, as the comb damping is voiced.
struct BandDecays {
    double low, mid, high;
};
BandDecays bandDecays(const ProgramRecord& record);

// The late network's pre-delay, ms, as it is voiced.
double latePreDelayMs(const ProgramRecord& record);

// Seconds from the last input until the output has fallen 96 dB below its peak: the late
// pre-delay, the comb lines' build-up, and the slowest band's fall of 96 dB.
double tailSeconds(const ProgramRecord& record);

} // namespace qo
