// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/ProgramBank.h"

#include <cstring>

namespace qo {

void copyName(char* destination, const char* text, int limit)
{
    std::size_t length = strnlen(text, static_cast<std::size_t>(limit));
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

} // namespace qo
