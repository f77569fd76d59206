// The dispatch table: which steps each parameter index (or whole-record code) runs, in order.
#include "engine/ReverbEngine.h"
#include "voicing/Voicing.h"

bool ReverbEngine::updateVoicing(int index, const ProgramRecord& record) {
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
    case 0:  // mix
      v.voiceMixGains(r);
      break;
    case 1:  // inputLevel
      v.voiceInputGain(r);
      break;
    case 2:  // outputLevel
      v.voiceOutputGain(r);
      break;
    case 3:  // decayTime
    case 8:  // bassColor
    case 9:  // bassDecayTrim
      v.voiceCombDamping(r);
      break;
    case 5:   // lateLevel
    case 14:  // earlyLevel
    case 18:  // reverbLevel
      v.voiceLevels(r);
      break;
    case 6:  // trebleColor
    case 7:  // trebleDecayTrim
      v.voiceCombDamping(r);
      v.voiceLateInputLowpass(r);
      v.voiceEarlyEq(r);
      v.voiceEarlyGains(r);
      break;
    case 10:  // latePreDelayOffset
      v.voiceLatePreDelay(r);
      break;
    case 11:  // diffusion
      v.voiceDiffusion(r);
      break;
    case 12:  // roomShape: keeps the equaliser of the previous shape until a colour change
    case 13:  // roomSize
      v.voiceLevels(r);
      v.voiceLatePreDelay(r);
      v.voiceEarlyTaps(r);
      v.voiceEarlyGains(r);
      break;
    case 15:  // earlyColor
    case 16:  // earlyBrightness
      v.voiceEarlyEq(r);
      v.voiceEarlyGains(r);
      break;
    case 17:  // preDelayOffset
      v.voiceEarlyTaps(r);
      break;
    default:  // 4, 19, 20 and anything else change nothing
      return false;
  }
  voicing.publish();
  return true;
}
