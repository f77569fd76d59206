// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/StateStream.h"

namespace qo {

bool writeWhole(const clap_ostream_t* stream, const unsigned char* bytes, std::size_t size)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t wrote = stream->write(stream, bytes + done, size - done);
        if (wrote <= 0 || static_cast<std::uint64_t>(wrote) > size - done)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::int64_t readWhole(const clap_istream_t* stream, unsigned char* buffer, std::size_t capacity)
{
    if (stream == nullptr || stream->read == nullptr)
        return -1;
    // One byte of room beyond the capacity tells a full buffer from a longer stream; each turn
    // reads at least one byte or ends, so the loop ends within capacity + 1 turns.
    std::size_t done = 0;
    for (;;) {
        unsigned char spare = 0;
        unsigned char* into = done < capacity ? buffer + done : &spare;
        const std::size_t room = done < capacity ? capacity - done : 1;
        const std::int64_t got = stream->read(stream, into, room);
        if (got == 0)
            return static_cast<std::int64_t>(done);
        if (got < 0 || static_cast<std::uint64_t>(got) > room || done == capacity)
            return -1;
        done += static_cast<std::size_t>(got);
    }
}

} // namespace qo
