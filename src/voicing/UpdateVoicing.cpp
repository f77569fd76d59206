// The dispatch table: which steps each parameter index (or whole-record code) runs, in order.
#include "engine/ReverbEngine.h"
#include "voicing/Voicing.h"

bool ReverbEngine::updateVoicing(int index, const ProgramRecord& record) {
  ReverbEngine& e = *this;
  const ProgramRecord& r = record;
  switch (index) {
    case kWholeRecord:
      Voicing::voiceMixGains(e, r);
      Voicing::voiceInputGain(e, r);
      Voicing::voiceOutputGain(e, r);
      [[fallthrough]];
    case kWholeRecordExceptLevels:
      Voicing::voiceCombDamping(e, r);
      Voicing::voiceLevels(e, r);
      Voicing::voiceLatePreDelay(e, r);
      Voicing::voiceEarlyTaps(e, r);
      Voicing::voiceLateInputLowpass(e, r);
      Voicing::voiceEarlyGains(e, r);
      Voicing::voiceEarlyEq(e, r);
      Voicing::setCombOutputGains(e);
      break;
    case 0:  // mix
      Voicing::voiceMixGains(e, r);
      break;
    case 1:  // inputLevel
      Voicing::voiceInputGain(e, r);
      break;
    case 2:  // outputLevel
      Voicing::voiceOutputGain(e, r);
      break;
    case 3:  // decayTime
    case 8:  // bassColor
    case 9:  // bassDecayTrim
      Voicing::voiceCombDamping(e, r);
      break;
    case 5:   // lateLevel
    case 14:  // earlyLevel
    case 18:  // reverbLevel
      Voicing::voiceLevels(e, r);
      break;
    case 6:  // trebleColor
    case 7:  // trebleDecayTrim
      Voicing::voiceCombDamping(e, r);
      Voicing::voiceLateInputLowpass(e, r);
      Voicing::voiceEarlyEq(e, r);
      Voicing::voiceEarlyGains(e, r);
      break;
    case 10:  // latePreDelayOffset
      Voicing::voiceLatePreDelay(e, r);
      break;
    case 11:  // diffusion
      Voicing::voiceDiffusion(e, r);
      break;
    case 12:  // roomShape: keeps the equaliser of the previous shape until a colour change
    case 13:  // roomSize
      Voicing::voiceLevels(e, r);
      Voicing::voiceLatePreDelay(e, r);
      Voicing::voiceEarlyTaps(e, r);
      Voicing::voiceEarlyGains(e, r);
      break;
    case 15:  // earlyColor
    case 16:  // earlyBrightness
      Voicing::voiceEarlyEq(e, r);
      Voicing::voiceEarlyGains(e, r);
      break;
    case 17:  // preDelayOffset
      Voicing::voiceEarlyTaps(e, r);
      break;
    default:  // 4, 19, 20 and anything else change nothing
      return false;
  }
  return true;
}
