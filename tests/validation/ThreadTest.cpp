// Parameters from the host's user-interface thread while its audio thread runs the plug-in.
// Nothing guards the coefficients the voicing rewrites, by design: a block may hear a mixture
// of old and new values, but never a crash and never a non-finite sample.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "validation/HostileHost.h"

namespace {

TEST(Threads, ParameterChangesWhileAudioRuns) {
  ScopedSettings settings;
  PluginLibrary library;
  PluginInstance plugin(library);
  plugin.startAudio(48000.0f, 256);
  std::atomic<bool> audioDone{false};
  std::atomic<int> changes{0};

  std::thread interface([&] {
    Random random(80);
    while (!audioDone) {
      const auto index = static_cast<std::int32_t>(random.between(0, 20));
      plugin.setParameter(index, static_cast<float>(random.uniform(0, 1)));
      if (!std::isfinite(plugin.getParameter(index))) ADD_FAILURE() << index;
      // Whole-record voicing from the dispatcher's program change, and the editor's idle.
      if (random.between(0, 30) == 0) plugin.setProgram(random.between(0, 15));
      if (random.between(0, 30) == 0) plugin.dispatch(effEditIdle);
      ++changes;
    }
  });

  const std::vector<float> input = noiseSignal(256, 81);
  std::vector<float> in = input, left(256), right(256);
  bool finite = true;
  float peak = 0.0f;
  for (int block = 0; block < 4000 && finite; ++block) {
    // Some hosts accumulate into silence, others hand the replacing routine.
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {left.data(), right.data()};
    routineOf(plugin.effect, block % 4 == 3 ? Routine::replacing : Routine::accumulating)(
        plugin.effect, inputs, outputs, 256);
    finite = allFinite(left) && allFinite(right);
    peak = std::max({peak, peakOf(left), peakOf(right)});
  }
  audioDone = true;
  interface.join();
  EXPECT_TRUE(finite);
  EXPECT_GT(changes, 0);
  EXPECT_GT(peak, 0.0f);
}

}  // namespace
