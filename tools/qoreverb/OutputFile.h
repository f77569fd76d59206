#pragma once
// An output that appears whole or not at all: the data goes to a temporary file beside
// the target, and only a successful commit renames it over the target. An output that is
// never committed is removed, so a failed run leaves an existing file untouched.

#include <string>

namespace qoreverb {

class OutputFile {
public:
    // Creates the temporary file at once, so an unwritable target fails before any work.
    explicit OutputFile(std::string target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }
    // The open descriptor of the temporary file; ownership passes to the caller.
    int releaseDescriptor();
    void commit();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Refuses an output that names the same file as an input (the input would be lost).
void checkDistinct(const std::string& input, const std::string& output);

}  // namespace qoreverb
