// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/SharedSettings.h"

namespace qo {

std::atomic<std::int32_t> SharedSettings::oldPresetHandling{0};
// Starts below kFirstChunkHostVersion.
std::atomic<std::int32_t> SharedSettings::hostVersion{0};

} // namespace qo
