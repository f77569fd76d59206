// The steps that turn a program record into the engine's gains, taps and filter coefficients.
// ReverbEngine::updateVoicing runs the steps a changed field affects (UpdateVoicing.cpp); each
// step writes the engine's voicing-owned fields and sets its filter records through the
// engine's own record operations, so an engine variant's versions are used.
#pragma once

#include <cstdint>

#include "effect/ProgramRecord.h"

class ReverbEngine;

struct Voicing {
  // Levels and late pre-delay.
  static void voiceMixGains(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceInputGain(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceOutputGain(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceLevels(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceLatePreDelay(ReverbEngine& engine, const ProgramRecord& record);

  // Early reflections.
  static void voiceEarlyTaps(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceEarlyGains(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceEarlyEq(ReverbEngine& engine, const ProgramRecord& record);

  // Late reverb. voiceCombDamping ends by running voiceDiffusion.
  static void voiceCombDamping(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceDiffusion(ReverbEngine& engine, const ProgramRecord& record);
  static void voiceLateInputLowpass(ReverbEngine& engine, const ProgramRecord& record);
  static void setCombOutputGains(ReverbEngine& engine);

  // The history read position of the input delayed by `delay` samples.
  static float* historyTap(ReverbEngine& engine, std::int64_t delay);
};
