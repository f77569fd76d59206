// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleStreams.h"

#include "ToolError.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qoreverb {

void prepareConsoleStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY); // takes the lowest free number: fd
    std::signal(SIGPIPE, SIG_IGN);
}

void checkConsoleStreams()
{
    // Flushed first, so a buffered line that cannot go out counts as well.
    const bool output = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const bool error = std::fflush(stderr) == 0 && std::ferror(stderr) == 0;
    if (!output || !error)
        throw ToolError(std::string(output ? "standard error" : "standard output") +
                        " could not be written (its reader has gone, or the disk is full)");
}

} // namespace qoreverb
