// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the voicing sets in the network, as one complete value: the gains, the tap delays
// and every filter's coefficients. The voicing computes it; the engine hands whole sets over to
// its audio thread and adopts the newest at the start of a call.
#pragma once

#include <cstdint>

#include "voicing/NetworkShape.h"

namespace qo {

// y = gain*x + pole*y1.
struct OnePoleCoefficients {
    double gain;
    double pole;
};

// Two second-order sections, A then B; a1 and a2 carry the sign under which the sections add
// their feedback terms.
struct BiquadPairCoefficients {
    double b0A, b1A, b2A, a1A, a2A;
    double b0B, b1B, b2B, a1B, a2B;
};

// A comb line's feedback filter: a direct path and two one-pole branches, which take the low
// and the high band's share of the decay.
struct CombDampingCoefficients {
    double lowGain, lowPole, highGain, highPole, direct;
};

struct EarlySideVoicing {
    // Delays in samples from the newest input; the engine reads no farther back than its history
    // keeps.
    int tapDelay[kEarlyTapsPerSide];
    float tapGain[kEarlyTapsPerSide];
    OnePoleCoefficients lowpass[3]; // groups of taps 0-2, 3-5, 6-7
    BiquadPairCoefficients eq;
};

struct VoicedNetwork {
    float dryGain, wetGain, inputGain, outputGain, lateGain, earlyGain;
    EarlySideVoicing early[2]; // left, right
    int lateTapDelay;
    OnePoleCoefficients lateInputLowpass;
    double diffuserGain[2];
    CombDampingCoefficients combDamping[kCombCount];
    float combGainL[kCombCount];
    float combGainR[kCombCount];
};

// The parts of a set, one bit each: the fields one voicing step computes, and nothing else
// writes (kParts, in VoicedParts.cpp, names each part's step and fields). A voicing that has to
// wait is kept as the parts it computed.
inline constexpr std::uint32_t kMixGainsPart = 1u << 0;
inline constexpr std::uint32_t kInputGainPart = 1u << 1;
inline constexpr std::uint32_t kOutputGainPart = 1u << 2;
inline constexpr std::uint32_t kCombDampingPart = 1u << 3;
inline constexpr std::uint32_t kDiffusionPart = 1u << 4;
inline constexpr std::uint32_t kLevelsPart = 1u << 5;
inline constexpr std::uint32_t kLatePreDelayPart = 1u << 6;
inline constexpr std::uint32_t kEarlyTapsPart = 1u << 7;
inline constexpr std::uint32_t kLateInputLowpassPart = 1u << 8;
inline constexpr std::uint32_t kEarlyGainsPart = 1u << 9;
inline constexpr std::uint32_t kEarlyEqPart = 1u << 10;
inline constexpr std::uint32_t kCombOutputGainsPart = 1u << 11;

// to's fields of the given parts := from's; the rest of to stays as it is.
void copyParts(VoicedNetwork& to, const VoicedNetwork& from, std::uint32_t parts) noexcept;

} // namespace qo
