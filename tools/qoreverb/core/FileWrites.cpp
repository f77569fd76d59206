// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWrites.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qoreverb {

std::size_t writeFully(int fd, const void* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        // Interrupted before any byte went out: the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero ends the loop too, since retrying a write that makes no progress could spin
        // forever.
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

int makeTemporaryFile(const std::string& stem, std::string& path)
{
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + "XXXXXX";
    // mkostemp overwrites the six X's inside path itself, so the caller reads the real name there.
    // The length stays the same, which keeps the string valid.
    return mkostemp(path.data(), O_CLOEXEC);
}

} // namespace qoreverb
