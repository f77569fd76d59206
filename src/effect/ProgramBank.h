// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's bank: the 16 programs and their host-facing names.
#pragma once

#include "program/ProgramRecord.h"

namespace qo {

inline constexpr int kBankProgramCount = 16;
// Host-facing name buffers: a stored bank name keeps at most kStoredNameLength characters; the
// current name and names loaded from a bank chunk keep up to kProgramNameSize - 1.
inline constexpr int kProgramNameSize = 256;
inline constexpr int kStoredNameLength = 64;

struct ProgramBank {
    ProgramRecord programs[kBankProgramCount];
    char programNames[kBankProgramCount][kProgramNameSize];
};

// destination := the first `limit` characters of text, NUL-terminated (destination holds at
// least limit + 1 bytes).
void copyName(char* destination, const char* text, int limit);

} // namespace qo
