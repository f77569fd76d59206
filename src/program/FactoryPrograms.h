// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The factory programs the editor's program menu offers, in menu order, with their names
// exactly as stored (NUL-padded to the record's name size).
#pragma once

#include <array>

#include "program/ProgramRecord.h"

namespace qo {

inline constexpr int kFactoryProgramCount = 24;

// kFactoryPrograms[0] is kDefaultRecord. The editor shows entry i as number i + 1.
extern const std::array<ProgramRecord, kFactoryProgramCount> kFactoryPrograms;

} // namespace qo
