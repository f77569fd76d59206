// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Byte runs through the host's state streams, which may take or give fewer bytes than asked.
#pragma once

#include <clap/stream.h>

#include <cstddef>
#include <cstdint>

namespace qo {

// False when the stream reports an error or stops taking bytes.
bool writeWhole(const clap_ostream_t* stream, const unsigned char* bytes, std::size_t size);
// The stream to its end into `buffer`: the count read, or -1 when the stream reports an error
// or holds more than `capacity` bytes.
std::int64_t readWhole(const clap_istream_t* stream, unsigned char* buffer, std::size_t capacity);

} // namespace qo
