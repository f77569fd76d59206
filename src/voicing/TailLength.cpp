// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicing/TailLength.h"

#include <algorithm>
#include <iterator>

#include "voicing/NetworkShape.h"

namespace qo {

namespace {

// A 60 dB decay time carries a fall of 96 dB in 96/60 of it; the comb lines are longer than the
// delays their decay is figured on, so they fall up to a few percent slower (renders of the
// factory programs took up to 4.4 % longer): a tenth more covers them.
constexpr double kFallOf96Db = 96.0 / 60.0 * 1.1;

} // namespace

double tailSeconds(const ProgramRecord& record)
{
    const BandDecays decays = bandDecays(record);
    const double slowest = std::max({decays.low, decays.mid, decays.high});
    const double buildUp = *std::max_element(std::begin(kCombTimesT2), std::end(kCombTimesT2));
    return latePreDelayMs(record) * 0.001 + buildUp + kFallOf96Db * slowest;
}

} // namespace qo
