// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The format a result is written in: the file type OUT's extension names (or --format names),
// in a sample encoding that type holds, as far as this build of libsndfile writes it at the
// result's rate (MP3 only where it has the encoder, Opus only at the rates Opus runs at).

#include <string>

namespace qoreverb {

// The type `formatName` names, or when it is empty the type of OUT's extension; a name with
// no extension ("-", /dev/null, a FIFO) keeps the input's type. The encoding is the input's
// when the type holds it, else the nearest the type does. A ToolError for an unknown name or
// extension (listing the known ones) and for a type that cannot be written at this rate.
int formatForOutput(const std::string& path, const std::string& formatName, int inputFormat, int sampleRate);

// `format`'s file type with the encoding `bits` names ("16", "24", "32f"); a ToolError
// when the type cannot hold it.
int formatWithBits(int format, const std::string& bits, int sampleRate);

// The same file type with 32-bit float samples, or 0 for a type that holds no float (FLAC).
int floatFormatOf(int format, int sampleRate);

// "WAV (Microsoft), Signed 16 bit PCM", as libsndfile names them.
std::string describeFormat(int format);

// The --format names this build writes, "wav, flac, ..." (for help and messages).
std::string writableFormatNames();

} // namespace qoreverb
