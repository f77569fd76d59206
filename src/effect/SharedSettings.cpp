#include "effect/SharedSettings.h"

std::atomic<std::int32_t> SharedSettings::oldPresetHandling{0};
std::atomic<std::int32_t> SharedSettings::hostVersion{0};
