// What the plug-in library does as the host loads it: the old preset switch comes from the
// settings file once per process.
#include "effect/SharedSettings.h"
#include "platform/SettingsFile.h"

namespace {

__attribute__((constructor)) void attachLibrary() {
  SharedSettings::oldPresetHandling = 0;
  try {
    SharedSettings::oldPresetHandling = readSetting(kOldPresetSetting, 0);
  } catch (...) {
    // Out of memory while loading: the default stands.
  }
}

}  // namespace
