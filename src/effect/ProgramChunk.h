// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The two chunk kinds the effect hands its host, byte by byte (all integers 32-bit
// little-endian):
//   program data: entries (id, type, length, payload): ids 0..3 and 5..18 hold the record's
//                 values as type 2 with length 4; id 20 holds the name as type 4 with its NUL;
//   preset chunk: u32 0, then the program data of one record;
//   bank chunk:   u32 0, "veRZ", "5.1" NUL, i32 16, then per program: u32 name length with
//                 NUL, the host-facing name, u32 data length, the program data.
//
// Readers never read past the size they are given nor write past a field; a value entry longer
// than 4 bytes or a text longer than its buffer is cut to the field, and every stored text ends
// in a NUL. A chunk is read whole before anything is stored: a failed read answers false and
// changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/MixRule.h"
#include "effect/ProgramBank.h"

namespace qo {

std::size_t presetChunkSize(const ProgramRecord& record);
// The longest preset chunk: every value and a name of the record's full length.
std::size_t largestPresetChunkSize();
std::size_t bankChunkSize(const ProgramBank& bank);

// out holds presetChunkSize(record) / bankChunkSize(bank) bytes.
void writePresetChunk(const ProgramRecord& record, unsigned char* out);
void writeBankChunk(const ProgramBank& bank, unsigned char* out);

// Each program read in full stores its mix through `mix`.
bool readPresetChunk(const unsigned char* data, std::intptr_t size, ProgramRecord& record, MixRule mix);
// False with nothing changed when the magic is wrong or a program runs past the chunk. A count
// of 0 or less loads nothing; above 16, 16.
bool readBankChunk(const unsigned char* data, std::intptr_t size, ProgramBank& bank, MixRule mix);

} // namespace qo
