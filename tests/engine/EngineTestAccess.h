// Test-only access to the engine's private fields: the tests voice an engine by hand and look
// at its lines, positions and records.
#pragma once

#include "engine/ReverbEngine.h"

// Reaches into a ReverbEngine through static methods and keeps no state of its own, so whatever a
// caller changes is changed in the engine passed in. Lengths, positions and counters come back as
// copies, buffers as const references, and voicing values as mutable references that take effect
// on assignment. Indices and delays go through unchecked, so the caller must keep them in range.
struct EngineTestAccess {
  static int historyLength(const ReverbEngine& e) { return e.historyLength; }
  static const SampleBuffer& preDelayBuffer(const ReverbEngine& e) { return e.preDelayBuffer; }
  // Counts back from historyLength: with a length of 10000, a delay of 2048 gives index 7952, and
  // a delay beyond the length would point before the buffer.
  static float* historyTap(ReverbEngine& e, int delay) {
    return e.preDelayBuffer.data() + e.historyLength - delay;
  }
  static int diffuserLength(const ReverbEngine& e, int i) { return e.diffuserLength[i]; }
  static const SampleBuffer& diffuserBuffer(const ReverbEngine& e, int i) {
    return e.diffuserBuffer[i];
  }
  // The pointer is a copy, so advancing it leaves the engine's position alone, but writing through
  // it changes the engine's sample even though the engine is const here.
  static float* diffuserPos(const ReverbEngine& e, int i) { return e.diffuserPos[i]; }
  static int combLength(const ReverbEngine& e, int i) { return e.combLength[i]; }
  static const SampleBuffer& combBuffer(const ReverbEngine& e, int i) { return e.combBuffer[i]; }
  static float* combPos(const ReverbEngine& e, int i) { return e.combPos[i]; }
  static float* combTapR(const ReverbEngine& e, int i) { return e.combTapR[i]; }
  static double omegaScale(const ReverbEngine& e) { return e.omegaScale; }
  static std::uint32_t blockCounter(const ReverbEngine& e) { return e.blockCounter; }

  // Gains, taps and records, for voicing by hand.
  struct Gains {
    // gains() fills these by position, and as all are floats, a reordering here would compile and
    // silently swap gains.
    float dry, wet, input, output, late, early;
  };
  static Gains gains(const ReverbEngine& e) {
    return {e.dryGain, e.wetGain, e.inputGain, e.outputGain, e.lateGain, e.earlyGain};
  }
  // Overwrites all six, so to change one, start from what gains() returns.
  static void setGains(ReverbEngine& e, Gains g) {
    e.dryGain = g.dry;
    e.wetGain = g.wet;
    e.inputGain = g.input;
    e.outputGain = g.output;
    e.lateGain = g.late;
    e.earlyGain = g.early;
  }
  static void setLateTap(ReverbEngine& e, int delay) { e.lateTap = historyTap(e, delay); }
  static float* lateTap(const ReverbEngine& e) { return e.lateTap; }
  // Refers to the pointer itself, so assigning moves the tap. Side 0 is left and any other value
  // right.
  static float*& earlyTap(ReverbEngine& e, int side, int k) {
    return side == 0 ? e.earlyTapL[k] : e.earlyTapR[k];
  }
  static float& earlyTapGain(ReverbEngine& e, int side, int k) {
    return side == 0 ? e.earlyTapGainL[k] : e.earlyTapGainR[k];
  }
  static OnePoleState& earlyLowpass(ReverbEngine& e, int side, int k) {
    return side == 0 ? e.earlyLowpassL[k] : e.earlyLowpassR[k];
  }
  static BiquadPairState& earlyEq(ReverbEngine& e, int side) {
    return side == 0 ? e.earlyEqL : e.earlyEqR;
  }
  static OnePoleState& lateInputLowpass(ReverbEngine& e) { return e.lateInputLowpass; }
  static double& diffuserGain(ReverbEngine& e, int i) { return e.diffuserGain[i]; }
  static CombDampingState& combDamping(ReverbEngine& e, int i) { return e.combDamping[i]; }
  static float& combGainL(ReverbEngine& e, int i) { return e.combGainL[i]; }
  static float& combGainR(ReverbEngine& e, int i) { return e.combGainR[i]; }
  static OnePoleState& dcBlock(ReverbEngine& e, int i) { return e.dcBlock[i]; }
  static float* earlyOut(ReverbEngine& e, int c) { return e.earlyOut[c]; }
  static float* lateOut(ReverbEngine& e, int c) { return e.lateOut[c]; }
};
