// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// VST3 strings are UTF-16 in fixed arrays; the effect's texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qo::vst3 {

// `text` into `out` of `size` units, always terminated, cut at a whole character.
void toUtf16(const char* text, std::int16_t* out, std::size_t size);
// A terminated UTF-16 string of at most `limit` units as UTF-8; unpaired surrogates become '?'.
std::string fromUtf16(const std::int16_t* text, std::size_t limit);

} // namespace qo::vst3
