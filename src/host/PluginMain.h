// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The library's entry point and the one thing it needs from the effect that links it.
#pragma once

#include "host/AEffect.h"

namespace qo {

class EffectBase;

// Supplied by the effect library: a new effect for this host, or null when one cannot be made.
// Must not throw.
EffectBase* createEffectInstance(HostCallback audioMaster) noexcept;

} // namespace qo
