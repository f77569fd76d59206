/*
 * Stores the process-wide atomics, constant-initialized before any dynamic initializer runs.
 */
#include "effect/SharedSettings.h"

namespace qo {

std::atomic<std::int32_t> SharedSettings::oldPresetHandling{0};
// Starts below kFirstChunkHostVersion.
std::atomic<std::int32_t> SharedSettings::hostVersion{0};

} // namespace qo
