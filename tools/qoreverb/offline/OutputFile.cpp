// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFile.h"

#include "ConsoleStreams.h"
#include "SignalCleanup.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qoreverb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppeared = "a file appeared there meanwhile and is kept (give --force or -f to replace it)";

[[noreturn]] void cannotWrite(const std::string& target, const std::string& why)
{
    throw ToolError("cannot write '" + target + "': " + why);
}

// The path a chain of symbolic links ends at (which may not exist yet).
std::string followLinks(const std::string& target)
{
    fs::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path.string();
        fs::path next = fs::read_symlink(path, ec);
        if (ec)
            cannotWrite(target, ec.message());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    cannotWrite(target, std::strerror(ELOOP));
}

} // namespace

OutputFile::OutputFile(std::string target, bool force) : target_(std::move(target)), force_(force)
{
    if (target_.empty())
        throw ToolError("the output path is empty");
    if (isStandardOutput()) {
        fd_ = dup(STDOUT_FILENO);
        if (fd_ < 0)
            cannotWrite("standard output", std::strerror(errno));
        return;
    }
    final_ = followLinks(target_);
    struct stat st {};
    if (stat(final_.c_str(), &st) != 0) {
        if (errno != ENOENT)
            cannotWrite(target_, std::strerror(errno));
        openTemporary(final_, target_, -1);
        return;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        fd_ = open(final_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            cannotWrite(target_, std::strerror(errno));
        return;
    }
    if (S_ISDIR(st.st_mode))
        cannotWrite(target_, "it is a directory");
    if (!S_ISREG(st.st_mode))
        cannotWrite(target_, "it is not a regular file, a device or a FIFO");
    if ((st.st_mode & 0222) == 0 || access(final_.c_str(), W_OK) != 0)
        cannotWrite(target_, "it is read-only (not replaced, even with --force)");
    if (!force)
        cannotWrite(target_, "it exists (give --force or -f to replace it)");
    openTemporary(final_, target_, int(st.st_mode & 07777));
}

// A hidden name beside the file, so the rename stays within one file system; the name is
// cut to fit the folder's limit, so a legal long name never fails for its temporary.
void OutputFile::openTemporary(const std::string& finalPath, const std::string& shown, int mode)
{
    fs::path t(finalPath);
    fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    const std::string suffix = ".tmp-XXXXXX";
    long limit = pathconf(dir.c_str(), _PC_NAME_MAX);
    std::size_t room = (limit > 0 ? std::size_t(limit) : 255) - suffix.size() - 1;
    std::string hidden = ".";
    hidden.append(t.filename().string(), 0, room);
    hidden += suffix;
    std::string pattern = (dir / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        cannotWrite(shown, std::strerror(errno));
    temp_ = name.data();
    slot_ = removeOnSignal(temp_);
    if (mode < 0) {
        // mkstemp creates 0600; a new output gets the usual permissions.
        mode_t mask = umask(0);
        umask(mask);
        mode = int(0666 & ~mask);
    }
    fchmod(fd_, mode_t(mode));
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        close(fd_);
    if (!committed_ && !temp_.empty())
        unlink(temp_.c_str());
    dropOnSignal(slot_);
}

void OutputFile::rewind()
{
    if (direct() || ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
        cannotWrite(target_, "it cannot be rewritten");
}

void OutputFile::commit(Unheard unheard)
{
    if (unheard == Unheard::dropped)
        checkConsoleStreams();
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        cannotWrite(target_, std::strerror(errno));
    if (!direct())
        moveIntoPlace();
    committed_ = true;
    dropOnSignal(slot_);
    slot_ = -1;
}

// Without `force`, the name is taken only while it is still free: a file another program (or
// another run) put there since the output was opened is kept and this result dropped.
void OutputFile::moveIntoPlace()
{
    if (force_) {
        if (std::rename(temp_.c_str(), final_.c_str()) != 0)
            cannotWrite(target_, std::strerror(errno));
        return;
    }
    if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, final_.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
        linkIntoPlace(); // a file system that cannot rename without replacing (NFS, some FUSE)
    else
        cannotWrite(target_, errno == EEXIST ? kAppeared : std::strerror(errno));
}

// A hard link is made only where the name is free; then the temporary name goes. Where the
// file system has no hard links either, the name is checked just before the rename, which
// leaves only the rename itself open to a race.
void OutputFile::linkIntoPlace()
{
    if (link(temp_.c_str(), final_.c_str()) == 0) {
        unlink(temp_.c_str());
        return;
    }
    if (errno == EEXIST)
        cannotWrite(target_, kAppeared);
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        cannotWrite(target_, std::strerror(errno));
    struct stat st {};
    if (lstat(final_.c_str(), &st) == 0)
        cannotWrite(target_, kAppeared);
    if (std::rename(temp_.c_str(), final_.c_str()) != 0)
        cannotWrite(target_, std::strerror(errno));
}

void checkDistinct(const std::string& input, const std::string& output)
{
    if (input == "-" || output == "-")
        return;
    std::error_code ec;
    bool same = fs::exists(output, ec) ? fs::equivalent(input, output, ec)
                                       : fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
    if (same)
        throw ToolError("the output '" + output + "' is the input file");
}

} // namespace qoreverb
