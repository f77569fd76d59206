// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input as libsndfile can read it. A file, or a pipe carrying a type libsndfile
// decodes as it arrives (WAV, AIFF, AU, W64, Ogg), is read as it is, so a pipeline streams;
// any other stream (FLAC, CAF, RF64, MP3 ...), which libsndfile reads wrongly or not at all
// without seeking, is first copied to a temporary file. That file is unlinked as soon as it
// is open, so it goes with the tool whichever way the tool ends.

namespace qoreverb {

// The descriptor to read standard input's sound from: STDIN_FILENO itself, or the temporary
// copy, which the caller closes.
int readableStandardInput();

} // namespace qoreverb
