// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dry test signal for when no speech synthesiser is at hand: two bars of kick, snare
// and hi-hat at 120 beats per minute, the same on every run.

#include "SoundFile.h"

namespace qoreverb {

Sound drumPattern(int sampleRate);

} // namespace qoreverb
