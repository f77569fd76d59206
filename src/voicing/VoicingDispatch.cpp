// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch table: which parts of the voiced network each parameter index (or whole-record
// code) recomputes, and the step that computes each part.
#include <cstdint>

#include "engine/ReverbEngine.h"
#include "voicing/Voicing.h"

namespace qo {

namespace {

// The diffusion figure follows the decay times, so whatever recomputes the damping recomputes it.
constexpr std::uint32_t kDampingParts = kCombDampingPart | kDiffusionPart;
constexpr std::uint32_t kWholeRecordExceptLevelsParts = kDampingParts | kLevelsPart | kLatePreDelayPart |
    kEarlyTapsPart | kLateInputLowpassPart | kEarlyGainsPart | kEarlyEqPart | kCombOutputGainsPart;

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

// Each step writes its own part and reads only the record and the rate, so the order of the steps
// changes no value, and parts computed by several requests give what the requests one by one give.
void runSteps(Voicing v, std::uint32_t parts, const ProgramRecord& r)
{
    auto has = [parts](std::uint32_t part) { return (parts & part) != 0; };
    if (has(kMixGainsPart))
        v.voiceMixGains(r);
    if (has(kInputGainPart))
        v.voiceInputGain(r);
    if (has(kOutputGainPart))
        v.voiceOutputGain(r);
    if (has(kCombDampingPart))
        v.voiceCombDamping(r);
    if (has(kDiffusionPart))
        v.voiceDiffusion(r);
    if (has(kLevelsPart))
        v.voiceLevels(r);
    if (has(kLatePreDelayPart))
        v.voiceLatePreDelay(r);
    if (has(kEarlyTapsPart))
        v.voiceEarlyTaps(r);
    if (has(kLateInputLowpassPart))
        v.voiceLateInputLowpass(r);
    if (has(kEarlyGainsPart))
        v.voiceEarlyGains(r);
    if (has(kEarlyEqPart))
        v.voiceEarlyEq(r);
    if (has(kCombOutputGainsPart))
        v.setCombOutputGains();
}

} // namespace

bool ReverbEngine::updateVoicing(int index, const ProgramRecord& record)
{
    const std::uint32_t parts = partsVoicedBy(index);
    if (parts == 0)
        return false;
    if (voicing.onReaderThread()) {
        // The processing thread never waits for another writer: its parts join the draft as soon
        // as the writer side is free.
        runSteps({voicing.deferredDraft(parts), sampleRate, omegaScale}, parts, record);
        voicing.publishDeferred();
    } else {
        voicing.lockWriter();
        voicing.supersedeDeferred(parts);
        runSteps({voicing.draft(), sampleRate, omegaScale}, parts, record);
        voicing.publish();
        voicing.unlockWriter();
    }
    return true;
}

} // namespace qo
