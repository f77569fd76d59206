// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb render and the files it is trusted with: what an output name may point at,
// inputs that promise more than they hold, pipes, integer output and memory.

#include "CliFixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

// More than 44 bytes means something follows the header of a plain PCM WAV, so a file holding just
// that header does not pass. The type after the RIFF size is not looked at.
bool isWav(const std::string& bytes) { return bytes.size() > 44 && bytes.substr(0, 4) == "RIFF"; }

class RenderFiles : public QoreverbCli {
protected:
    // A file's bytes with the four-byte little-endian word at `at` replaced.
    void patchWord(const std::string& file, std::size_t at, std::uint32_t word) const
    {
        // The whole file is read before the stream below opens it again, since opening for writing
        // empties it. The word must lie inside the file, as nothing here makes the string longer.
        std::string bytes = slurp(file);
        // Lowest byte first, as RIFF stores its numbers: 1000000 is 0x000F4240 and is written 40
        // 42 0F 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char(word >> (8 * i));
        // The unnamed stream is flushed and closed at the end of this statement, so a slurp that
        // follows sees the patched bytes.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Gives the place of the tag itself. In a RIFF chunk the size is four bytes further on and the
    // contents start eight bytes further on.
    std::size_t offsetOf(const std::string& file, const std::string& tag) const { return slurp(file).find(tag); }
};

TEST_F(RenderFiles, OutputIsReplacedOnlyWhenForcedAndOnlyWhereItIsSafe)
{
    const std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1);
    const std::string out = path("out.wav"), target = path("target.wav");
    auto previous = [&] { std::ofstream(out) << "previous"; };
    // Leaves a socket at the output's name. A failed assertion in here returns from the lambda
    // alone, and the case then goes on without its socket.
    auto socketAt = [&] {
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The address starts zeroed and its last byte is left alone, so the name stays terminated.
        // The temporary directory's path has to be short enough to fit in sun_path.
        std::strncpy(a.sun_path, out.c_str(), sizeof a.sun_path - 1);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Closing the descriptor does not remove the name that bind created, so the case still
        // finds a socket there.
        close(s);
    };
    // One row of the table: `make` sets up what stands at the output name before the run, and
    // `check` looks afterwards at what became of it. Both capture the test's locals by reference.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string name, options;
        int code;
        std::string message;
        std::function<void()> check;
    };
    // The name is 254 bytes, where common Linux file systems allow 255. A temporary name made by
    // adding a suffix to the whole of it would not fit.
    const std::string longName = path(std::string(250, 'n') + ".wav");
    const Case cases[] = {
        {"existing, not forced", previous, out, "", 2, "exists (give --force or -f to replace it)",
         [&] { EXPECT_EQ(slurp(out), "previous"); }},
        {"existing, -f", previous, out, "-f", 0, "", [&] { EXPECT_TRUE(isWav(slurp(out))); }},
        {"existing, --force", previous, out, "--force", 0, "", [&] { EXPECT_TRUE(isWav(slurp(out))); }},
        {"read-only, forced",
         [&] {
             // The file has to be written before its mode is changed, as an ordinary user could
             // not open it for writing afterwards.
             previous();
             chmod(out.c_str(), 0444);
         },
         out, "-f", 2, "read-only (not replaced, even with --force)", [&] { EXPECT_EQ(slurp(out), "previous"); }},
        {"directory", [&] { fs::create_directory(out); }, out, "-f", 2, "it is a directory",
         [&] { EXPECT_TRUE(fs::is_directory(out)); }},
        {"socket", socketAt, out, "-f", 2, "not a regular file",
         [&] { EXPECT_TRUE(fs::is_socket(fs::symlink_status(out))); }},
        {"link to a file",
         [&] {
             std::ofstream(target) << "previous";
             fs::create_symlink(target, out);
         },
         out, "-f", 0, "",
         [&] {
             // symlink_status looks at the link itself, where status would follow it. Together the
             // two checks show that the new sound went to the target and the link was not replaced
             // by a file.
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out)));
             EXPECT_TRUE(isWav(slurp(target)));
         }},
        {"link to nothing yet", [&] { fs::create_symlink("target.wav", out); }, out, "", 0, "",
         [&] {
             // This link holds a relative name, which resolves from the link's own directory and
             // not from the working directory, so the sound must appear beside the link.
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out)));
             EXPECT_TRUE(isWav(slurp(target)));
         }},
        {"character device", [] {}, "/dev/null", "", 0, "", [] { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
        {"name at the file system's limit", [] {}, longName, "", 0, "", [&] { EXPECT_TRUE(isWav(slurp(longName))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the input alone in the directory. remove_all takes away a link
        // without following it, and the read-only file goes too, since deleting needs write
        // permission on the directory rather than on the file.
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path() != fs::path(in))
                fs::remove_all(entry.path());
        c.make();
        Result r = run("render " + in + " " + c.name + " --tail 0.1 " + c.options);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        c.check();
        // Checked after refusals as well as successes, so a run that gives up must also clear away
        // its temporary file.
        EXPECT_FALSE(temporaryLeft());
    }
}

TEST_F(RenderFiles, WritesThroughAFifoAndSitsInAPipe)
{
    const std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO blocks until its other end is open, so the reader needs a thread of its own.
    // It reads until the writer closes.
    std::thread reader([&] { received = slurp(fifo); });
    Result r = run("render " + in + " " + fifo + " --tail 0.3");
    // `received` belongs to the reader until it is joined, so it must not be examined earlier.
    reader.join();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(isWav(received));

    // Standard input to standard output, twice in a row: the second reads the first's stream.
    const std::string exe = QOREVERB_EXE, plugin = " --plugin " QOREVERB_PLUGIN;
    // The shell reports the status of the last command, here cat, so a failed render does not show
    // in it. The frame count below is what proves that both renders worked.
    std::string cmd = "cat " + in + " | " + exe + " render - - --tail 0.3" + plugin + " 2>/dev/null | " + exe +
        " render - - --tail 0.2" + plugin + " 2>" + path("stderr") + " | cat >" + path("piped.wav");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(path("stderr"));
    Sound piped = readSound(path("piped.wav"));
    EXPECT_EQ(piped.channels, 2);
    // The input, the first tail and the second tail add up: 8820 + 13230 + 8820 = 30870 frames.
    EXPECT_EQ(frames(piped), std::size_t(0.2 * 44100) + std::size_t(0.3 * 44100) + std::size_t(0.2 * 44100));
    EXPECT_NE(slurp(path("stderr")).find("-: "), std::string::npos) << "the summary goes to standard error";
}

TEST_F(RenderFiles, InputsThatHoldLessThanTheyPromiseOrCannotBePlayed)
{
    struct Case {
        const char* what;
        std::function<std::string()> make;
        int code;
        std::string message;
        std::size_t frames; // of the output, when it is written
    };
    auto truncated = [&] {
        // The half frame keeps a rounding error in the seconds from turning 28 frames into 27.
        std::string f = writeInput("short.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 28.5 / 44100);
        // The data chunk's size, four bytes after its tag, now claims 441000 bytes: 220500 mono
        // frames of two bytes.
        patchWord(f, offsetOf(f, "data") + 4, 5 * 44100 * 2);
        // The RIFF size counts everything after its first eight bytes. With the data tag at offset
        // d the file would be d + 8 + 441000 bytes long, so the field holds d + 441000.
        patchWord(f, 4, std::uint32_t(offsetOf(f, "data")) + 5 * 44100 * 2);
        return f;
    };
    auto empty = [&] { return writeInput("empty.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0); };
    auto fast = [&] {
        std::string f = writeInput("fast.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1);
        // The sample rate is four bytes into the contents of the fmt chunk, thus twelve after the
        // tag. The byte rate follows it and is patched to agree: 1000000 frames of two bytes.
        patchWord(f, offsetOf(f, "fmt ") + 12, 1000000);
        patchWord(f, offsetOf(f, "fmt ") + 16, 2000000);
        return f;
    };
    auto nonFinite = [&] {
        // The file must be float, because PCM has no way to store a NaN or an infinity. Three of
        // the 4410 samples are spoiled, the count the warning has to give.
        Sound s{44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(4410, 0.1f)};
        s.samples[100] = NAN;
        s.samples[200] = INFINITY;
        s.samples[300] = -INFINITY;
        OutputFile f(path("nan.wav"), false);
        writeSound(f, s);
        return path("nan.wav");
    };
    const Case cases[] = {
        {"truncated", truncated, 0, "holds 28 frames where its header promises 220500; rendered the 28", 28 + 4410},
        {"no frames", empty, 2, "holds no audio frames", 0},
        {"rate beyond the range", fast, 2, "1000000 Hz; the plug-in runs at 8000..768000 Hz", 0},
        {"NaN and infinities", nonFinite, 0, "holds 3 non-finite samples", 4410 + 4410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = path("out.wav");
        // These runs do not use --force, so a file left by the case before would be refused. It
        // would also hide that a refused input writes nothing.
        fs::remove(out);
        Result r = run("render " + c.make() + " " + out + " --tail 0.1");
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // An error and a warning alike take exactly one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        Sound s = readSound(out);
        EXPECT_EQ(frames(s), c.frames);
        // A NaN that enters a feedback loop never decays, so one bad input sample could spoil the
        // rest of the output. With no samples at all, as after a refusal, this holds trivially.
        EXPECT_TRUE(std::all_of(s.samples.begin(), s.samples.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_FALSE(temporaryLeft());
    }
}

// A compressed file cut short decodes up to the cut: that much is rendered, with the warning a
// short WAV gets. An Ogg stream states no length, on a pipe nor when its end is missing.
TEST_F(RenderFiles, CompressedInputsCutShortAreRenderedAsFarAsTheyDecode)
{
    struct Case {
        const char* what;
        int format;
        double kept; // of the file's bytes
        bool piped;
        std::string warning; // after "holds N frames"; empty: none
    };
    const std::string promise = " frames where its header promises 176400; rendered the ";
    const std::string noEnd = " frames and is cut short (its stream does not end); rendered the ";
    const Case cases[] = {
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.6, false, promise},
        {"FLAC on a pipe", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.6, true, promise},
        {"Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.6, false, noEnd},
        {"Ogg on a pipe", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.6, true, noEnd},
        {"whole Ogg on a pipe", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1.0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path("in"));
        const std::string in = writeInput("in", 1, c.format, 4.0), out = path("out.wav");
        const std::string bytes = slurp(in);
        // The file is cut in place, from the copy read above. With `kept` at 1.0 the same bytes go
        // back.
        std::ofstream(in, std::ios::binary) << bytes.substr(0, std::size_t(double(bytes.size()) * c.kept));
        fs::remove(out);
        const std::string cmd =
            (c.piped ? "cat " + in + " | " QOREVERB_EXE " render - " : QOREVERB_EXE " render " + in + " ") + out +
            " --tail 0.1 --plugin " QOREVERB_PLUGIN " >/dev/null 2>" + path("stderr");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(path("stderr"));
        const std::string err = slurp(path("stderr"));
        // The whole stream keeps this starting value of 176400. For the cut ones, sscanf replaces
        // it with the number the warning gives, as where the decoder stops depends on the
        // encoding.
        long long held = 4 * 44100, again = 0;
        if (c.warning.empty()) {
            EXPECT_EQ(err, "");
        } else {
            const std::string pattern =
                "warning: " + (c.piped ? "standard input" : "'" + in + "'") + " holds %lld" + c.warning + "%lld";
            // A result of 2 means that the text before and between the two numbers matched as
            // well. What follows the second number is not compared.
            ASSERT_EQ(std::sscanf(err.c_str(), pattern.c_str(), &held, &again), 2) << err;
            EXPECT_EQ(held, again);
            EXPECT_GT(held, 0);
            EXPECT_LT(held, 4 * 44100);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        // The tail starts where decoding stopped, so its 4410 frames are added to those held and
        // not to those promised.
        EXPECT_EQ(frames(readSound(out)), std::size_t(held) + 4410);
        EXPECT_FALSE(temporaryLeft());
    }
}

// Far into the tail of a short room the reverb is below one step: what is left is dither.
TEST_F(RenderFiles, SixteenBitTailsHoldNoDirectCurrentAndDitherOfOneStep)
{
    const std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3);
    struct Case {
        const char* options;
        double rmsSteps; // expected level of the last second, in steps
    };
    // Triangular dither of one step peak, rounded: -1, 0, +1 with 1/8, 3/4, 1/8, RMS 1/2.
    for (Case c : {Case{"", 0.5}, Case{"--dither tpdf", 0.5}, Case{"--dither none", 0.0}}) {
        SCOPED_TRACE(c.options);
        const std::string out = path("out.wav");
        Result r = run("render " + in + " " + out + " -f --bits 16 --program \"Drum Room\" --tail 4 " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        SF_INFO info{};
        SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        std::vector<short> samples(std::size_t(info.frames * 2));
        // Read as shorts, 16-bit samples arrive unscaled, so the sums below are in steps.
        sf_readf_short(f, samples.data(), info.frames);
        sf_close(f);
        // One second of interleaved stereo is 88200 samples. The output lasts 4.3 s, so this part
        // begins 3 s into the tail.
        const std::size_t last = 2 * 44100;
        double sum = 0, squares = 0;
        for (std::size_t i = samples.size() - last; i < samples.size(); ++i) {
            sum += samples[i];
            squares += double(samples[i]) * samples[i];
        }
        // Rounding down instead of to the nearest step would move the mean to about -0.5. The mean
        // of 88200 dither samples strays by about 0.5 / sqrt(88200) = 0.0017, well within the
        // limit.
        EXPECT_NEAR(sum / double(last), 0.0, 0.01);
        // With samples of -1 and +1 at 1/8 each, the mean square is 1/4 and its root 1/2. Without
        // dither, the tolerance lets about 35 of the 88200 samples be one step off.
        EXPECT_NEAR(std::sqrt(squares / double(last)), c.rmsSteps, 0.02);
    }
}

// A full-scale input with its dry signal added goes beyond full scale.
TEST_F(RenderFiles, ResultsBeyondFullScaleBecomeFloatUnlessTheBitsAreForced)
{
    const std::string in = writeInput("loud.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.4);
    struct Case {
        std::string args, message;
        int subtype;
    };
    const Case cases[] = {
        {"render " + in + " OUT", "cannot hold this result", SF_FORMAT_FLOAT},
        {"render " + in + " OUT --bits 16", "samples beyond full scale clipped", SF_FORMAT_PCM_16},
        // A pipe cannot be read twice: the samples clip, and the count says so.
        {"render - OUT", "samples beyond full scale clipped", SF_FORMAT_PCM_16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = path("out.wav");
        fs::remove(out);
        std::string args = c.args;
        // The placeholder becomes the output name and the shared options, so in the second row
        // --bits 16 comes after them.
        args.replace(args.find("OUT"), 3, out + " --dry 12 --tail 0.2");
        const std::string exe = QOREVERB_EXE;
        // The input is piped in for every row, but the rows that name the file have no use for it.
        // The render comes last in the pipeline, so its status is the one system returns.
        std::string cmd =
            "cat " + in + " | " + exe + " " + args + " --plugin " QOREVERB_PLUGIN " >/dev/null 2>" + path("stderr");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(path("stderr"));
        EXPECT_NE(slurp(path("stderr")).find(c.message), std::string::npos) << slurp(path("stderr"));
        Sound s = readSound(out);
        EXPECT_EQ(s.format & SF_FORMAT_SUBMASK, c.subtype);
        EXPECT_EQ(frames(s), std::size_t(0.4 * 44100) + std::size_t(0.2 * 44100));
        EXPECT_FALSE(temporaryLeft());
    }
}

// Peak resident size of one render of `seconds` of input, from the child's rusage.
long peakKilobytes(const std::string& in)
{
    // The tool is started directly, without a shell, so that the process waited for is the render
    // itself.
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(QOREVERB_EXE, QOREVERB_EXE, "render", in.c_str(), "/dev/null", "--plugin", QOREVERB_PLUGIN,
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and 127 makes the check on the status fail.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN keeps the largest of
    // all children so far, so a run could never show less than an earlier one.
    wait4(pid, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return usage.ru_maxrss;
}

TEST_F(RenderFiles, PeakMemoryDoesNotGrowWithTheLength)
{
    const long shortRun = peakKilobytes(writeInput("10s.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10));
    const long longRun = peakKilobytes(writeInput("5min.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 300));
    // Holding the input in memory even as 16-bit samples would take about 861 KiB for 10 s and
    // 25840 KiB for 5 min, far more apart than the 2048 KiB allowed for chance variation.
    EXPECT_LT(std::labs(longRun - shortRun), 2048) << shortRun << " KiB for 10 s, " << longRun << " KiB for 5 min";
}

} // namespace
} // namespace qoreverb
