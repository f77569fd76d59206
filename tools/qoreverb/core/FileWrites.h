// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing to a descriptor until all is written, and the temporary files the commands make.

#include <cstddef>
#include <string>

namespace qoreverb {

// Writes all `size` bytes, again where a signal cuts a write short; the number written, fewer
// only when a write fails (errno says why) or writes nothing.
std::size_t writeFully(int fd, const void* data, std::size_t size);

// A new file in TMPDIR (or /tmp when that is unset or empty), named `stem` and six characters
// of its own, open to read and write and closed on exec. Its descriptor, or -1 with errno set;
// `path` is its name, or the name that was tried.
int makeTemporaryFile(const std::string& stem, std::string& path);

} // namespace qoreverb
