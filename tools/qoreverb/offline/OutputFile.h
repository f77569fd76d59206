// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output that appears whole or not at all: the data goes to a temporary file beside
// the target, and only a successful commit renames it over the target. An output that is
// never committed is removed, also when a fatal signal ends the run, so a failed or
// interrupted run leaves an existing file untouched. What a name may point at:
//   nothing yet          created on commit, unless a file has appeared there meanwhile,
//                        which is kept (and replaced only when `force` is given);
//   a regular file       replaced only when `force` is given, and never when read-only;
//   a symbolic link      followed, and its final target replaced in the target's folder;
//   a character device,  written directly (so /dev/null and pipes work), as is "-",
//   a FIFO               standard output;
//   anything else        refused (a directory, a socket, a block device).

#include <string>

namespace qoreverb {

class OutputFile {
public:
    // Opens at once, so an unwritable target fails before any work.
    OutputFile(std::string target, bool force);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& target() const { return target_; }
    bool isStandardOutput() const { return target_ == "-"; }
    // Written straight through (a device, a FIFO, standard output): it cannot be rewound.
    bool direct() const { return temp_.empty(); }
    // The open descriptor; it stays the output's (writers must not close it).
    int descriptor() const { return fd_; }
    // Empties the output to write it again (temporary files only).
    void rewind();
    // What a commit does when standard output or error could not be written (see
    // ConsoleStreams.h): a result is dropped with the run, a saved state is kept regardless.
    enum class Unheard { dropped, kept };
    // Direct outputs only close; temporary files take the target's place.
    void commit(Unheard unheard = Unheard::dropped);

private:
    void openTemporary(const std::string& finalPath, const std::string& shown, int mode);
    void moveIntoPlace();
    void linkIntoPlace();

    std::string target_; // as given, for messages
    std::string final_;  // where the commit renames to: the link target for a link
    std::string temp_;   // empty when written directly
    int slot_ = -1;      // in the list a signal handler removes
    int fd_ = -1;
    bool force_;
    bool committed_ = false;
};

// Refuses an output that names the same file as an input (the input would be lost).
void checkDistinct(const std::string& input, const std::string& output);

} // namespace qoreverb
