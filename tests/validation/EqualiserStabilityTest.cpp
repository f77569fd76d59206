// The early equaliser's coefficients as the audio thread may read them while the voicing
// rewrites them on another: a set half old and half new. Whatever the mixture, the sub-block
// stays finite, and once the finished set is read the equaliser carries on from finite states.
#include <gtest/gtest.h>

#include <string>

#include "effect/FactoryPrograms.h"
#include "engine/EngineTestAccess.h"
#include "engine/ReverbEngineP6.h"
#include "validation/HostileHost.h"

namespace {

using A = EngineTestAccess;

std::unique_ptr<ReverbEngine> voicedWithEarlyColor(bool p6, int earlyColor) {
  auto engine = p6 ? ReverbEngineP6::create(44100, 1, 2) : ReverbEngine::create(44100, 1, 2);
  ProgramRecord record = kFactoryPrograms[0];
  record.trebleColor = 3;
  record.earlyColor = earlyColor;
  engine->updateVoicing(-1, record);
  return engine;
}

bool runFinite(ReverbEngine& engine, const std::vector<float>& input) {
  std::vector<float> left(input.size()), right(input.size());
  const float* inputs[1] = {input.data()};
  float* outputs[2] = {left.data(), right.data()};
  engine.processAdd(inputs, static_cast<std::uint32_t>(input.size()), outputs);
  return allFinite(left) && allFinite(right);
}

// One feedback coefficient of one section from the design the voicing is writing, the rest
// from the design it replaces: the mixtures that can run away.
void tear(BiquadPairState& eq, const BiquadPairState& next, int field) {
  double BiquadPairState::* const feedback[4] = {&BiquadPairState::a1A, &BiquadPairState::a2A,
                                                 &BiquadPairState::a1B, &BiquadPairState::a2B};
  eq.*feedback[field] = next.*feedback[field];
}

void restoreCoefficients(BiquadPairState& eq, const BiquadPairState& finished) {
  for (double BiquadPairState::* c :
       {&BiquadPairState::b0A, &BiquadPairState::b1A, &BiquadPairState::b2A, &BiquadPairState::a1A,
        &BiquadPairState::a2A, &BiquadPairState::b0B, &BiquadPairState::b1B, &BiquadPairState::b2B,
        &BiquadPairState::a1B, &BiquadPairState::a2B}) {
    eq.*c = finished.*c;
  }
}

// Before the engine guarded its read, about a third of these sets ran away to infinity.
TEST(EqualiserStability, ASetReadHalfOldHalfNewStaysFinite) {
  const std::vector<float> loud = noiseSignal(kMaxBlock, 90, 1.0f);
  for (bool p6 : {false, true}) {
    for (int from = 0; from <= 8; ++from) {
      for (int to = 0; to <= 8; ++to) {
        if (from == to) continue;
        for (int field = 0; field < 4; ++field) {
          const std::string what = std::to_string(from) + " to " + std::to_string(to) +
                                   " field " + std::to_string(field) + (p6 ? " P6" : "");
          auto engine = voicedWithEarlyColor(p6, from);
          const auto next = voicedWithEarlyColor(p6, to);
          for (int side = 0; side < 2; ++side) {
            tear(A::earlyEq(*engine, side), A::earlyEq(*next, side), field);
          }
          ASSERT_TRUE(runFinite(*engine, loud)) << what;
          for (int side = 0; side < 2; ++side) {
            restoreCoefficients(A::earlyEq(*engine, side), A::earlyEq(*next, side));
          }
          ASSERT_TRUE(runFinite(*engine, loud)) << what << ", then the finished set";
        }
      }
    }
  }
}

}  // namespace
