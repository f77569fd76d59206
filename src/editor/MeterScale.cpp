// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MeterScale.h"

#include <cmath>

namespace qo {

namespace {
constexpr float kSilence = 1.412537544623e-05f; // -97 dB: anything quieter reads -96 dB
constexpr float kFloorDb = -96.0f;
} // namespace

float meterPosition(float peak)
{
    if (peak == 0.0f)
        return 0.0f;
    const float db = peak <= kSilence ? kFloorDb : 20.0f * std::log10(peak);
    if (db >= -6.0f)
        return 0.6666667f + (db + 6.0f) * 0.055555556f;
    // A peak of 0.5 is about -6.02 dB and lands here: 0.5 + 5.98 × 0.0278 is about 0.666.
    if (db >= -12.0f)
        return 0.5f + (db + 12.0f) * 0.027777778f;
    if (db >= -24.0f)
        return 0.33333334f + (db + 24.0f) * 0.013888889f;
    if (db >= -48.0f)
        return 0.16666667f + (db + 48.0f) * 0.0069444445f;
    return (db + 96.0f) * 0.0034722222f;
}

} // namespace qo
