#include "OutputFile.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qoreverb {

namespace fs = std::filesystem;

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
    if (target_.empty()) throw ToolError("the output path is empty");
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw ToolError("cannot write '" + target_ + "': it is a directory");
    fs::path t(target_);
    fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    // A hidden name beside the target, so the rename stays within one file system.
    std::string hidden = ".";
    hidden += t.filename().string();
    hidden += ".tmp-XXXXXX";
    std::string pattern = (dir / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) throw ToolError("cannot write '" + target_ + "': " + std::strerror(errno));
    temp_ = name.data();
    // mkstemp creates 0600; an output should get the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temp_.c_str());
}

int OutputFile::releaseDescriptor() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void OutputFile::commit() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        throw ToolError("cannot write '" + target_ + "': " + std::strerror(errno));
    committed_ = true;
}

void checkDistinct(const std::string& input, const std::string& output) {
    std::error_code ec;
    bool same = fs::exists(output, ec) ? fs::equivalent(input, output, ec)
                                       : fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
    if (same) throw ToolError("the output '" + output + "' is the input file");
}

}  // namespace qoreverb
