/*
 * Writes an output through a temporary file that commit() renames over the target, or straight
 * through for standard output, a device or a FIFO. The constructor decides which, and an empty
 * temp_ marks the direct kind from then on. Until a commit succeeds the destructor deletes the
 * temporary; a stop signal, which skips destructors, finds its path in a fixed table shared by the
 * whole process.
 */
#include "OutputFile.h"

#include "ToolError.h"

#include <cerrno>
#include <climits>
#include <csignal>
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

// Temporary files a signal handler removes before the tool exits: fixed storage, so the
// handler only reads memory and calls unlink and _exit.
constexpr int kPendingSlots = 8;
char gPendingPaths[kPendingSlots][PATH_MAX];
volatile sig_atomic_t gPendingUsed[kPendingSlots];

extern "C" void removePendingAndExit(int signal)
{
    for (int i = 0; i < kPendingSlots; ++i)
        if (gPendingUsed[i] != 0)
            unlink(gPendingPaths[i]);
    // SIGINT, 2, gives 130 and SIGTERM, 15, gives 143.
    _exit(128 + signal); // as shells report a run ended by that signal
}

void catchStopSignals()
{
    // Installed once, so handlers that a caller sets after the first temporary file stay in place
    // for later ones.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = removePendingAndExit;
    sigemptyset(&action.sa_mask);
    // All three are blocked while the handler runs, so a second signal cannot interrupt the
    // removal.
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, s);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);
}

int addPending(const std::string& path)
{
    catchStopSignals();
    for (int i = 0; i < kPendingSlots; ++i) {
        if (gPendingUsed[i] != 0)
            continue;
        std::snprintf(gPendingPaths[i], PATH_MAX, "%s", path.c_str());
        // Marked only once the path is complete, so a signal in between cannot unlink a
        // half-written name.
        gPendingUsed[i] = 1;
        return i;
    }
    // With all slots taken the file still works and its destructor still removes it; only a signal
    // would leave it behind.
    return -1;
}

void dropPending(int slot)
{
    if (slot >= 0)
        gPendingUsed[slot] = 0;
}

[[noreturn]] void cannotWrite(const std::string& target, const std::string& why)
{
    throw ToolError("cannot write '" + target + "': " + why);
}

// The path a chain of symbolic links ends at (which may not exist yet).
std::string followLinks(const std::string& target)
{
    fs::path path = target;
    // The bound ends a chain of links that loops, reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path.string();
        fs::path next = fs::read_symlink(path, ec);
        if (ec)
            cannotWrite(target, ec.message());
        // A relative link counts from the link's own folder: /a/link pointing to b/c leads to
        // /a/b/c.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    cannotWrite(target, std::strerror(ELOOP));
}

} // namespace

OutputFile::OutputFile(std::string target, bool force) : target_(std::move(target))
{
    if (target_.empty())
        throw ToolError("the output path is empty");
    if (isStandardOutput()) {
        // A duplicate, so closing fd_ leaves the process's own standard output open.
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
        // Mode -1 stands for a new file, whose permissions come from the umask.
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
    // A rename needs write permission only on the folder, so it would replace a read-only file.
    // The mode bits are tested as well because access() lets root write to a 0444 file.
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
    // With a limit of 255 the suffix takes 11 and the leading dot 1, which leaves 243 for the
    // name; a folder that reports no limit is taken to allow 255.
    std::size_t room = (limit > 0 ? std::size_t(limit) : 255) - suffix.size() - 1;
    std::string hidden = ".";
    hidden.append(t.filename().string(), 0, room);
    hidden += suffix;
    std::string pattern = (dir / hidden).string();
    // mkostemp writes the chosen name over the X's, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        cannotWrite(shown, std::strerror(errno));
    temp_ = name.data();
    slot_ = addPending(temp_);
    if (mode < 0) {
        // mkstemp creates 0600; a new output gets the usual permissions.
        mode_t mask = umask(0);
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 makes
        // the mode 0666 & ~022, that is 0644.
        umask(mask);
        mode = int(0666 & ~mask);
    }
    fchmod(fd_, mode_t(mode));
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        close(fd_);
    // Also true after a commit whose close or rename failed, so the temporary goes then too.
    if (!committed_ && !temp_.empty())
        unlink(temp_.c_str());
    // Freed after the unlink, so a signal in between still finds the path.
    dropPending(slot_);
}

void OutputFile::rewind()
{
    // Truncating does not move the offset; without the seek the next write would leave a gap of
    // zeros at the start.
    if (direct() || ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
        cannotWrite(target_, "it cannot be rewritten");
}

void OutputFile::commit()
{
    // Forgotten before the close, so the destructor does not close the same number again if this
    // throws.
    int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only at close, so this is checked before the target
    // is replaced.
    if (close(fd) != 0)
        cannotWrite(target_, std::strerror(errno));
    if (!direct() && std::rename(temp_.c_str(), final_.c_str()) != 0)
        cannotWrite(target_, std::strerror(errno));
    committed_ = true;
    dropPending(slot_);
    slot_ = -1;
}

void checkDistinct(const std::string& input, const std::string& output)
{
    if (input == "-" || output == "-")
        return;
    std::error_code ec;
    // For an existing output equivalent() compares the files themselves and so sees through links;
    // otherwise only the resolved paths can be compared, where x/../a.wav equals a.wav.
    bool same = fs::exists(output, ec) ? fs::equivalent(input, output, ec)
                                       : fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
    if (same)
        throw ToolError("the output '" + output + "' is the input file");
}

} // namespace qoreverb
