// Early reflections: tap delays, tap gains with their group low-passes, and the equaliser.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ReverbEngine.h"
#include "voicing/PeakingEq.h"
#include "voicing/PoleFunction.h"
#include "voicing/SelectedRows.h"
#include "voicing/Voicing.h"

namespace {

constexpr std::int64_t kMaxEarlyPreDelayMs = 100;
constexpr double kTapGainPerTenthDb = 0.0115129;  // slightly below ln 10 / 200

// Cutoff trim of the early taps for brightness m.
double brightnessFactor(std::int32_t m) { return m > 0 ? 1.0 + 0.02 * m : 1.0 + m * 3.0 * 0.005; }

}  // namespace

// Integer arithmetic with truncating division, in 64 bits so that neither a record's pre-delay
// offset nor a high sample rate can overflow it.
void Voicing::voiceEarlyTaps(ReverbEngine& engine, const ProgramRecord& record) {
  const RoomFigures& room = selectedRoom(record);
  const int shape = selectedShape(record);
  const std::int64_t s = engine.sampleRate / 100;
  const std::int64_t scale = room.timeScale;
  const std::int64_t pre = std::clamp<std::int64_t>(
      std::int64_t{room.earlyPreDelay} + record.preDelayOffset, 0, kMaxEarlyPreDelayMs);
  // The farthest delay a whole sub-block can read without leaving the history.
  const std::int64_t maxDelay = engine.historyLength - kMaxBlock;
  float** const taps[2] = {engine.earlyTapL, engine.earlyTapR};

  for (int side = 0; side < 2; ++side) {
    const EarlyTapRow* rows = kEarlyTapTable[side][shape];
    for (int i = 0; i < kEarlyTapCount; ++i) {
      const std::int64_t t = rows[i].time;
      std::int64_t d;
      if (i % 2 == 1 && t - rows[i - 1].time <= 10) {
        // A pair within 1.0 ms keeps its spacing unscaled.
        const std::int64_t p = rows[i - 1].time;
        d = (p * scale * s) / 10000 + (s * (t - p)) / 100;
      } else {
        d = (scale * t * s) / 10000;
      }
      d = d + (pre * s) / 10;
      taps[side][rows[i].slot] = historyTap(engine, std::min(d, maxDelay));
    }
  }
}

void Voicing::voiceEarlyGains(ReverbEngine& engine, const ProgramRecord& record) {
  const EarlyColorSelection color = selectedEarlyColor(record);
  const double cs = (selectedRoom(record).cutoffScale * 0.01) * (color.row.cutoffScale * 0.01) *
                    brightnessFactor(color.brightness);
  const int shape = selectedShape(record);
  OnePoleState* const lowpasses[2] = {engine.earlyLowpassL, engine.earlyLowpassR};
  float* const gains[2] = {engine.earlyTapGainL, engine.earlyTapGainR};

  for (int side = 0; side < 2; ++side) {
    for (const EarlyTapRow& row : kEarlyTapTable[side][shape]) {
      const double a = lowpassPole(engine.omegaScale, row.cutoff * cs);
      double g = std::exp(row.gain * kTapGainPerTenthDb);
      if (row.sign < 0) g = -g;
      // Each group's low-pass takes its pole from the member in its first slot; the members of
      // a group share their cutoff, so every tap gain carries its group's 1 - a.
      if (row.slot % 3 == 0) engine.setOnePole(lowpasses[side][row.slot / 3], 1.0 - a, a);
      gains[side][row.slot] = static_cast<float>((1.0 - a) * g);
    }
  }
}

void Voicing::voiceEarlyEq(ReverbEngine& engine, const ProgramRecord& record) {
  const EarlyColorRow& row = selectedEarlyColor(record).row;
  const float w = static_cast<float>(kTwoPi12 / engine.sampleRate);
  double numA[3], denA[2], numB[3], denB[2];
  designPeakingEq(numA, denA, static_cast<float>(row.bandA.frequency), row.bandA.bandwidthIndex,
                  row.bandA.gainTenthsDb, w);
  designPeakingEq(numB, denB, static_cast<float>(row.bandB.frequency), row.bandB.bandwidthIndex,
                  row.bandB.gainTenthsDb, w);
  engine.setBiquadPair(engine.earlyEqL, numA, denA, numB, denB);
  engine.setBiquadPair(engine.earlyEqR, numA, denA, numB, denB);
}
