// The dispatch table: which steps each parameter index (or whole-record code) runs, in order.
#include "engine/ReverbEngine.h"
#include "voicing/Voicing.h"

namespace qo {

// Runs the steps for one changed index on the draft and returns true once the result is published.
// Fields whose step is not run are not written here.
bool ReverbEngine::updateVoicing(int index, const ProgramRecord& record)
{
    Voicing v{voicing.draft(), sampleRate, omegaScale};
    const ProgramRecord& r = record;
    switch (index) {
    case kWholeRecord:
        v.voiceMixGains(r);
        v.voiceInputGain(r);
        v.voiceOutputGain(r);
        [[fallthrough]];
    case kWholeRecordExceptLevels:
        v.voiceCombDamping(r);
        v.voiceLevels(r);
        v.voiceLatePreDelay(r);
        v.voiceEarlyTaps(r);
        v.voiceLateInputLowpass(r);
        v.voiceEarlyGains(r);
        v.voiceEarlyEq(r);
        v.setCombOutputGains();
        break;
    case kMixParameter: v.voiceMixGains(r); break;
    case kInputLevelParameter: v.voiceInputGain(r); break;
    case kOutputLevelParameter: v.voiceOutputGain(r); break;
    case kDecayTimeParameter:
    case kBassColorParameter:
    case kBassDecayTrimParameter: v.voiceCombDamping(r); break;
    // One step serves all three, since the reverb level enters both the late and the early sum.
    case kLateLevelParameter:
    case kEarlyLevelParameter:
    case kReverbLevelParameter: v.voiceLevels(r); break;
    // The early steps run too because an earlyColor of 0 takes its row from trebleColor.
    case kTrebleColorParameter:
    case kTrebleDecayTrimParameter:
        v.voiceCombDamping(r);
        v.voiceLateInputLowpass(r);
        v.voiceEarlyEq(r);
        v.voiceEarlyGains(r);
        break;
    case kLatePreDelayOffsetParameter: v.voiceLatePreDelay(r); break;
    case kDiffusionParameter: v.voiceDiffusion(r); break;
    case kRoomShapeParameter: // keeps the equaliser of the previous shape until a colour change
    // The room's row supplies the early level, both pre-delays, the tap time scale and a cutoff
    // scale, hence these four steps.
    case kRoomSizeParameter:
        v.voiceLevels(r);
        v.voiceLatePreDelay(r);
        v.voiceEarlyTaps(r);
        v.voiceEarlyGains(r);
        break;
    case kEarlyColorParameter:
    case kEarlyBrightnessParameter:
        v.voiceEarlyEq(r);
        v.voiceEarlyGains(r);
        break;
    case kPreDelayOffsetParameter: v.voiceEarlyTaps(r); break;
    // Returns ahead of the publish, with no step run.
    default: // 4, 19, 20 and anything else change nothing
        return false;
    }
    // Published once after the last step, so that the changes of one request go out together.
    voicing.publish();
    return true;
}

} // namespace qo
