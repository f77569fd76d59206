// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/VoicedNetwork.h"

#include <algorithm>
#include <iterator>

namespace qo {

void copyParts(VoicedNetwork& to, const VoicedNetwork& from, std::uint32_t parts) noexcept
{
    auto has = [parts](std::uint32_t part) { return (parts & part) != 0; };
    auto copy = [](const auto& source, auto& destination) {
        std::copy(std::begin(source), std::end(source), std::begin(destination));
    };
    if (has(kMixGainsPart)) {
        to.dryGain = from.dryGain;
        to.wetGain = from.wetGain;
    }
    if (has(kInputGainPart))
        to.inputGain = from.inputGain;
    if (has(kOutputGainPart))
        to.outputGain = from.outputGain;
    if (has(kCombDampingPart))
        copy(from.combDamping, to.combDamping);
    if (has(kDiffusionPart))
        copy(from.diffuserGain, to.diffuserGain);
    if (has(kLevelsPart)) {
        to.lateGain = from.lateGain;
        to.earlyGain = from.earlyGain;
    }
    if (has(kLatePreDelayPart))
        to.lateTapDelay = from.lateTapDelay;
    if (has(kLateInputLowpassPart))
        to.lateInputLowpass = from.lateInputLowpass;
    for (int side = 0; side < 2; ++side) {
        const EarlySideVoicing& source = from.early[side];
        EarlySideVoicing& destination = to.early[side];
        if (has(kEarlyTapsPart))
            copy(source.tapDelay, destination.tapDelay);
        if (has(kEarlyGainsPart)) {
            copy(source.tapGain, destination.tapGain);
            copy(source.lowpass, destination.lowpass);
        }
        if (has(kEarlyEqPart))
            destination.eq = source.eq;
    }
    if (has(kCombOutputGainsPart)) {
        copy(from.combGainL, to.combGainL);
        copy(from.combGainR, to.combGainR);
    }
}

} // namespace qo
