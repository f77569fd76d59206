// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A realistic voicing set by hand (a medium room, about two seconds of decay), for tests and
// benchmarks that must not depend on the voicing calculation.
#pragma once

#include <cmath>

#include "engine/EngineConstants.h"
#include "support/EngineTestAccess.h"

namespace qo::test {

inline void voiceByHand(ReverbEngine& e, int sampleRate)
{
    using A = EngineTestAccess;
    auto pole = [&](double hz) { return std::exp(A::omegaScale(e) * hz); };
    auto samples = [&](double ms) { return static_cast<int>(ms * sampleRate * 0.001); };

    A::setGains(e, {0.7071f, 0.7071f, 1.0f, 1.0f, 0.1406f, 0.3162f});

    // Early taps: delays in ms and gains per side, three groups through lowpasses at three cutoffs.
    const double tapMs[2][8] = {{15.0, 21.3, 27.9, 34.1, 41.7, 49.2, 58.8, 66.1},
                                {16.4, 23.1, 26.2, 36.8, 43.5, 51.0, 55.7, 70.3}};
    const float tapGain[2][8] = {{0.62f, -0.48f, 0.41f, 0.35f, -0.31f, 0.27f, -0.22f, 0.18f},
                                 {-0.58f, 0.51f, 0.39f, -0.33f, 0.30f, -0.26f, 0.21f, 0.17f}};
    const double groupHz[3] = {9000.0, 6000.0, 4000.0};
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < 8; ++k) {
            A::earlyTap(e, side, k) = samples(tapMs[side][k]);
            A::earlyTapGain(e, side, k) = tapGain[side][k];
        }
        for (int g = 0; g < 3; ++g) {
            const double a = pole(groupHz[g]);
            A::earlyLowpass(e, side, g) = {1.0 - a, a};
        }
        // Two gentle, stable sections (feedback terms added, so a1, a2 carry their sign).
        A::earlyEq(e, side) = {1.05, -1.62, 0.63, 1.60, -0.66, 0.98, -1.80, 0.84, 1.82, -0.84};
    }

    A::draft(e).lateTapDelay = samples(30.0);
    const double lateA = pole(7000.0);
    A::lateInputLowpass(e) = {1.0 - lateA, lateA};
    A::diffuserGain(e, 0) = 0.6715;
    A::diffuserGain(e, 1) = 0.6;

    // Per-pass gain for a 2 s decay; a low branch at 3 kHz, a high branch at 300 Hz, a direct path.
    const double lowA = pole(3000.0), highA = pole(300.0);
    for (int i = 0; i < kCombCount; ++i) {
        const double g = std::pow(10.0, -3.0 * A::combLength(e, i) / (sampleRate * 2.0));
        A::combDamping(e, i) = {0.8 * g * (1.0 - lowA), lowA, 0.1 * g * (1.0 - highA), highA, 0.1 * g};
        A::combGainL(e, i) = (i % 2 == 0 ? 0.3f : -0.3f);
        A::combGainR(e, i) = (i % 3 == 0 ? -0.3f : 0.3f);
    }
    A::publish(e);
}

} // namespace qo::test
