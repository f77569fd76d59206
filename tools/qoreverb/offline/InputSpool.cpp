// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputSpool.h"

#include "FileWrites.h"
#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qoreverb {

namespace {

constexpr std::size_t kHeadBytes = 12; // enough to tell the types that stream apart
constexpr int kPeekTries = 100;        // 10 ms apart, for a writer that sends its first bytes slowly

// The first bytes waiting in the pipe on standard input, left there: tee copies without
// consuming. Fewer than kHeadBytes only for a stream that short, or a writer that slow; none
// when the pipe cannot be looked into.
std::optional<std::string> peekPipe()
{
    int copy[2];
    if (pipe2(copy, O_CLOEXEC) != 0)
        return std::nullopt;
    std::optional<std::string> head = "";
    for (int attempt = 0; attempt < kPeekTries && head && head->size() < kHeadBytes; ++attempt) {
        if (attempt > 0)
            usleep(10000);
        const ssize_t n = tee(STDIN_FILENO, copy[1], kHeadBytes, 0);
        if (n < 0) {
            head.reset();
        } else if (n == 0) {
            break; // the end: an empty input
        } else {
            head->assign(std::size_t(n), '\0');
            if (read(copy[0], head->data(), std::size_t(n)) != n)
                head.reset();
        }
    }
    close(copy[0]);
    close(copy[1]);
    return head;
}

bool streamsUnseekably(const std::string& head)
{
    auto at = [&](std::size_t offset, const char* tag) { return head.compare(offset, std::strlen(tag), tag) == 0; };
    return (at(0, "RIFF") && at(8, "WAVE")) || (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) || at(0, ".snd") ||
        at(0, "riff") || at(0, "OggS");
}

[[noreturn]] void cannotSpool(const std::string& why)
{
    throw ToolError("cannot copy standard input to a temporary file to read it: " + why +
                    " (TMPDIR names where it goes)");
}

int spool()
{
    std::string path;
    const int fd = makeTemporaryFile("qoreverb-input-", path);
    if (fd < 0)
        cannotSpool(path + ": " + std::strerror(errno));
    unlink(path.c_str());
    auto fail = [fd](int failure) {
        close(fd);
        cannotSpool(std::strerror(failure));
    };
    std::vector<char> buffer(1 << 16);
    while (true) {
        ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n == 0)
            break;
        if (writeFully(fd, buffer.data(), std::size_t(n)) != std::size_t(n))
            fail(errno);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

int readableStandardInput()
{
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return STDIN_FILENO;
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode)) {
        const std::optional<std::string> head = peekPipe();
        if (head && (head->empty() || streamsUnseekably(*head)))
            return STDIN_FILENO;
    }
    return spool();
}

} // namespace qoreverb
