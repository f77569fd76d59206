// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WAV header the tool writes itself, in front of samples libsndfile writes raw. So a WAV
// goes down a pipe (libsndfile writes one only where it can seek back to its header); a float
// WAV has the fmt chunk of a non-PCM format with its extension size (18 bytes, as readers such
// as sox expect) and the fact chunk such a format needs; and a WAV that grows past 4 GB
// becomes RF64: the JUNK chunk after the RIFF header is the room its ds64 chunk takes.

#include <cstdint>
#include <optional>
#include <string>

namespace qoreverb {

// WAV of 16, 24 or 32-bit integers or 32-bit floats: the ones written this way.
bool takesOwnWavHeader(int format);

// The header for `frames` frames (RF64 when they pass what WAV's sizes can state); without a
// count, a WAV header whose sizes say "as long as can be", for a stream of unknown length.
std::string wavHeader(int format, int channels, int sampleRate, std::optional<std::int64_t> frames);

} // namespace qoreverb
