// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderBench.h"

#include "OutputFile.h"
#include "SoundFile.h"
#include "ToolError.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qoreverb {

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;
// One second at kRate; writeNoise counts seconds in pieces, so the two must change together.
constexpr std::size_t kPiece = 48000;

// What one finished process used. ran is true only for a normal exit with status 0.
struct Usage {
    bool ran = false;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

// The peak resident size of a running process, from its own accounting. The child's
// rusage would not do: its peak includes the forking parent's size before the exec.
long peakKiBOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The number follows the 6 characters of the label; atol skips the blanks before it and stops
    // at the unit. Without such a line, as when the process has already ended, the answer is 0,
    // which the caller's maximum ignores.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Runs argv with its output discarded; the peak is read every 2 ms while it runs.
Usage measure(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // These point into argv's strings, which must stay unchanged until the exec; execvp also needs
    // the closing null pointer.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null != nullptr) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execvp(args[0], args.data());
        // Reached only if the exec failed. _exit skips the parent's exit handlers and buffered
        // output, which the child has copies of, and status 127 makes ran false.
        _exit(127);
    }
    if (pid < 0)
        throw ToolError(std::string("cannot start a process: ") + std::strerror(errno));
    Usage u;
    int status = 0;
    rusage usage{};
    while (true) {
        // Read before wait4, because once the child is reaped its /proc entry is gone. WNOHANG
        // returns at once while it still runs, which lets the loop keep sampling.
        u.peakKiB = std::max(u.peakKiB, peakKiBOf(pid));
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        usleep(2000);
    }
    u.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // User and system time together: 1 s and 250000 µs add up to 1.25 s.
    u.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return u;
}

// Deterministic noise at a quarter of full scale, written a second at a time.
void writeNoise(const std::string& path, int seconds)
{
    OutputFile out(path, true);
    SoundWriter writer(out, kRate, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24, Dither::None);
    std::vector<float> piece(kPiece);
    // Kept outside the loop so that the noise runs on from second to second instead of repeating.
    std::uint32_t state = 12345;
    for (int s = 0; s < seconds; ++s) {
        for (float& v : piece) {
            state = state * 1664525u + 1013904223u;
            v = 0.25f * (float(state >> 8) / float(1u << 23) - 1.0f);
        }
        writer.write(piece.data(), kPiece);
    }
    // The writer is closed before the commit, so the file is complete when it takes its place.
    writer.close();
    out.commit();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Removes the scratch folder however the benchmark ends.
struct ScratchFolder {
    fs::path path;
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "qoreverb-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw ToolError("cannot make a scratch folder: " + std::string(std::strerror(errno)));
        path = pattern;
    }
    ~ScratchFolder()
    {
        // With an error code a failed removal is ignored; a destructor must not throw while
        // another error is on its way out.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

void benchRenders(const std::vector<int>& seconds, int runs, const std::string& pluginPath)
{
    // Runs this very executable, wherever it was started from and whatever the search path holds.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    ScratchFolder scratch;
    std::printf("whole renders of mono 24-bit %d Hz noise; CPU = user + system, median of %d alternating runs\n", kRate,
                runs);
    std::printf("%8s  %-24s %10s %10s %8s\n", "input", "command", "CPU ms", "peak MiB", "x sox");
    for (int length : seconds) {
        const std::string in = (scratch.path / "in.wav").string(), out = (scratch.path / "out.wav").string();
        writeNoise(in, length);
        // sox has to stay first: index 0 is the base of the ratio, and names below follows the
        // same order.
        const std::vector<std::vector<std::string>> commands = {
            {"sox", in, out, "reverb"}, {self, "render", in, out, "--force", "--plugin", pluginPath}};
        std::vector<std::vector<double>> cpu(commands.size());
        std::vector<long> peak(commands.size(), 0);
        std::vector<bool> ran(commands.size(), true);
        for (int r = 0; r < runs; ++r)
            for (std::size_t c = 0; c < commands.size(); ++c) {
                // Each writes a new file, so neither pays for dropping the other's.
                fs::remove(out);
                Usage u = measure(commands[c]);
                // One failed run is enough to drop the command's figures for this length.
                ran[c] = ran[c] && u.ran;
                cpu[c].push_back(u.cpuSeconds);
                // The peak is the highest over all runs, while the CPU time shown is their median.
                peak[c] = std::max(peak[c], u.peakKiB);
            }
        const char* names[] = {"sox IN OUT reverb", "qoreverb render IN OUT"};
        for (std::size_t c = 0; c < commands.size(); ++c) {
            if (!ran[c]) {
                std::printf("%7ds  %-24s %10s\n", length, names[c], c == 0 ? "(sox is not installed)" : "(failed)");
                continue;
            }
            // Seconds become milliseconds and KiB become MiB. Without a sox result there is
            // nothing to divide by, so the ratio shows as 0.00.
            std::printf("%7ds  %-24s %10.1f %10.1f %8.2f\n", length, names[c], 1000 * median(cpu[c]),
                        double(peak[c]) / 1024, ran[0] ? median(cpu[c]) / median(cpu[0]) : 0.0);
        }
    }
}

} // namespace qoreverb
