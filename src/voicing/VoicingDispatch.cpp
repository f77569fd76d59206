// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch table: which parts of the voiced network each parameter index (or whole-record
// code) recomputes.
#include "voicing/Voicing.h"

namespace qo {

namespace {

// The diffusion figure follows the decay times, so whatever recomputes the damping recomputes it.
constexpr std::uint32_t kDampingParts = kCombDampingPart | kDiffusionPart;
constexpr std::uint32_t kWholeRecordExceptLevelsParts = kDampingParts | kLevelsPart | kLatePreDelayPart |
    kEarlyTapsPart | kLateInputLowpassPart | kEarlyGainsPart | kEarlyEqPart | kCombOutputGainsPart;

} // namespace

std::uint32_t partsVoicedBy(int index)
{
    switch (index) {
    case kWholeRecord: return kMixGainsPart | kInputGainPart | kOutputGainPart | kWholeRecordExceptLevelsParts;
    case kWholeRecordExceptLevels: return kWholeRecordExceptLevelsParts;
    case kMixParameter: return kMixGainsPart;
    case kInputLevelParameter: return kInputGainPart;
    case kOutputLevelParameter: return kOutputGainPart;
    case kDecayTimeParameter:
    case kBassColorParameter:
    case kBassDecayTrimParameter: return kDampingParts;
    case kLateLevelParameter:
    case kEarlyLevelParameter:
    case kReverbLevelParameter: return kLevelsPart;
    case kTrebleColorParameter:
    case kTrebleDecayTrimParameter: return kDampingParts | kLateInputLowpassPart | kEarlyEqPart | kEarlyGainsPart;
    case kLatePreDelayOffsetParameter: return kLatePreDelayPart;
    case kDiffusionParameter: return kDiffusionPart;
    case kRoomShapeParameter: // keeps the equaliser of the previous shape until a colour change
    case kRoomSizeParameter: return kLevelsPart | kLatePreDelayPart | kEarlyTapsPart | kEarlyGainsPart;
    case kEarlyColorParameter:
    case kEarlyBrightnessParameter: return kEarlyEqPart | kEarlyGainsPart;
    case kPreDelayOffsetParameter: return kEarlyTapsPart;
    default: return 0; // 4, 19, 20 and anything else change nothing
    }
}

} // namespace qo
