// The settings file as the plug-in library reads it: the old preset switch once per load, the
// replacing opt-in at every construction.
#include <gtest/gtest.h>

#include "host/PluginHost.h"

namespace {

std::int32_t flagsOfAFreshLoad(const ScopedSettings& settings, const std::string& text) {
  settings.write(text);
  PluginLibrary library;
  PluginInstance plugin(library);
  return plugin.effect != nullptr ? plugin.flags() : -1;
}

TEST(Settings, OldPresetDecidesChunkStorageAtLoad) {
  ScopedSettings settings;
  struct Case {
    const char* text;
    std::int32_t flags;
  };
  const Case cases[] = {
      {"", 39},           {"OldPreset=0\n", 39}, {"OldPreset=1\n", 7},
      {"OldPreset=2\n", 7}, {"OldPreset=-1\n", 7}, {"OldPreset=yes\n", 39},
      {"CPUSwitch=1\n", 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flagsOfAFreshLoad(settings, c.text), c.flags) << c.text;
    EXPECT_FALSE(PluginLibrary::isLoaded());
  }
}

TEST(Settings, OldPresetIsReadOnlyWhenTheLibraryLoads) {
  ScopedSettings settings;
  PluginLibrary library;
  settings.write("OldPreset=1\n");
  PluginInstance plugin(library);
  EXPECT_EQ(plugin.flags(), 39);
}

TEST(Settings, AnnounceReplacingIsReadAtEachConstruction) {
  ScopedSettings settings;
  PluginLibrary library;
  PluginInstance plain(library);
  settings.write("AnnounceReplacing=1\n");
  PluginInstance announcing(library);
  PluginInstance old(library, 2);
  settings.write("AnnounceReplacing=0\n");
  PluginInstance again(library);
  EXPECT_EQ(plain.flags(), 39);
  EXPECT_EQ(announcing.flags(), 39 + effFlagsCanReplacing);
  EXPECT_EQ(old.flags(), 7 + effFlagsCanReplacing);
  EXPECT_EQ(again.flags(), 7);  // the old host forced parameter storage for the process
}

TEST(Settings, WithTheMixAtOneHundredReplacingWritesTheReverbAlone) {
  ScopedSettings settings;
  settings.write("AnnounceReplacing=1\n");
  PluginLibrary library;
  PluginInstance replacing(library);
  PluginInstance adding(library);
  for (PluginInstance* plugin : {&replacing, &adding}) {
    plugin->setParameter(0, 0.0f);  // stores 100
    plugin->startAudio();
  }
  std::vector<float> input(3000, 0.0f);
  input[0] = 1.0f;
  input[100] = -0.5f;
  std::vector<float> replacedL(3000, 7.0f), replacedR(3000, 7.0f);
  std::vector<float> addedL(3000, 0.0f), addedR(3000, 0.0f);
  replacing.processReplacing(input, replacedL, replacedR);
  adding.process(input, addedL, addedR);
  for (std::size_t i = 0; i < input.size(); ++i) {
    // The dry gain at mix 100 is cos(π/2) as computed, about 1e-13, not exactly 0.
    EXPECT_NEAR(replacedL[i], addedL[i], 1e-6f) << i;
    EXPECT_NEAR(replacedR[i], addedR[i], 1e-6f) << i;
  }
}

}  // namespace
