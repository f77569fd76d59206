// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicing/PeakingEq.h"

#include <cmath>
#include <numbers>

#include "voicing/VoicingTables.h"

namespace qo {

namespace {

// At the lowest rates the engine runs at, a band can lie at or above the Nyquist frequency: its
// design then has non-finite coefficients or poles outside the unit circle, and the section
// would fill the early reflections with infinities.
bool realisable(const double num[3], const double den[2])
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(num[i]))
            return false;
    }
    return std::fabs(den[1]) < 1.0 && std::fabs(den[0]) < 1.0 - den[1];
}

// Such a band leaves the signal as it is.
void passThrough(double num[3], double den[2])
{
    num[0] = 1.0;
    num[1] = 0.0;
    num[2] = 0.0;
    den[0] = 0.0;
    den[1] = 0.0;
}

} // namespace

void designPeakingEq(double num[3], double den[2], float frequency, std::int32_t bandwidthIndex,
                     std::int32_t gainTenthsDb, float omegaPerHz)
{
    const double gdb = gainTenthsDb * 0.1;
    const double a2 = gdb == -100.0 ? 0.0 : std::pow(10.0, gdb * 0.05);
    const double a = std::sqrt(a2);

    const double w0 = static_cast<double>(frequency) * static_cast<double>(omegaPerHz);
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    const double l = std::numbers::ln2 * kBandwidthOctaves[bandwidthIndex];
    double x = w0 / s;

    // Bandwidth limit at high gain; it starts where A * A passes 1.99, about +5.977 dB.
    if (a * a > 1.99) {
        const double d = 2.99 * a / ((a * a - 1.99) * s);
        const double y = (2.0 / l) * std::log(d + std::sqrt(d * d + 1.0));
        if (x > y)
            x = y;
    }

    const double alpha = s * std::sinh(0.5 * l * x);
    const double a0 = 1.0 + alpha / a;
    num[0] = (1.0 + alpha * a) / a0;
    num[1] = -2.0 * c / a0;
    num[2] = (1.0 - alpha * a) / a0;
    den[0] = 2.0 * c / a0;
    den[1] = -(1.0 - alpha / a) / a0;
    if (!realisable(num, den))
        passThrough(num, den);
}

} // namespace qo
