// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 plug-in's identity in a host's project, which the command-line host also knows it by.
#pragma once

#include <cstdint>

#include "host/AEffect.h"

namespace qo {

inline constexpr std::int32_t kQoReverbUniqueId = fourCharCode('Q', 'o', 'R', 'v');

} // namespace qo
