// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb render while the world moves: a file put at the output's name mid-render, eight
// renders racing for one name, readers of its messages that went away, and signals. Each
// render reads a FIFO the test holds, so these things happen while the output is half written.

#include "CliFixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

// A render of `fifo` into `out`. Once given the head of a one-second file (its header and a
// little audio) the render has opened its output and waits for the rest, until finish()
// closes the FIFO and the input ends there.
class GatedRender {
public:
    struct Setup {
        std::vector<std::string> options;     // after IN and OUT
        std::vector<std::string> environment; // NAME=VALUE, added to the tool's
        int ignored = 0;                      // a signal the caller ignores, as nohup does
        std::string errors = "/dev/null";     // where standard error goes; "" a pipe no one reads
    };

    GatedRender(const std::string& head, const std::string& fifo, const std::string& out, const Setup& setup)
    {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
        pid_ = fork();
        if (pid_ == 0)
            exec(fifo, out, setup);
        // Bounded: a tool that never opens the FIFO fails the test rather than hangs it.
        for (int attempt = 0; attempt < 500 && fd_ < 0; ++attempt) {
            fd_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd_ < 0)
                usleep(10000);
        }
        EXPECT_GE(fd_, 0) << "the render did not open its input";
        if (fd_ >= 0) {
            fcntl(fd_, F_SETFL, 0);
            EXPECT_EQ(write(fd_, head.data(), head.size()), ssize_t(head.size()));
        }
    }
    ~GatedRender()
    {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            finish();
        }
    }
    GatedRender(const GatedRender&) = delete;
    GatedRender& operator=(const GatedRender&) = delete;

    void signal(int sig) const { kill(pid_, sig); }
    void endInput()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    // The wait status once the render has ended by itself, its input still open; none if it
    // has not within a few seconds.
    std::optional<int> endsByItself()
    {
        int status = 0;
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                finished_ = true;
                return status;
            }
            usleep(10000);
        }
        return std::nullopt;
    }
    // Ends the input and answers the wait status.
    int finish()
    {
        endInput();
        int status = 0;
        waitpid(pid_, &status, 0);
        finished_ = true;
        return status;
    }

private:
    [[noreturn]] static void exec(const std::string& fifo, const std::string& out, const Setup& setup)
    {
        for (const std::string& e : setup.environment)
            putenv(strdup(e.c_str()));
        if (setup.ignored != 0)
            std::signal(setup.ignored, SIG_IGN);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        int gone[2] = {-1, -1};
        if (setup.errors.empty() && pipe(gone) == 0)
            close(gone[0]);
        dup2(setup.errors.empty() ? gone[1] : open(setup.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
             STDERR_FILENO);
        std::vector<std::string> words = {QOREVERB_EXE, "render", fifo, out, "--plugin", QOREVERB_PLUGIN};
        words.insert(words.end(), setup.options.begin(), setup.options.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(QOREVERB_EXE, argv.data());
        _exit(127);
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool finished_ = false;
};

class RenderRaces : public QoreverbCli {
protected:
    void SetUp() override
    {
        QoreverbCli::SetUp();
        head_ = slurp(writeInput("source.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0)).substr(0, 20000);
    }
    bool waitForTemporaries(int count) const
    {
        for (int attempt = 0; attempt < 500 && temporaries() < count; ++attempt)
            usleep(10000);
        return temporaries() == count;
    }
    std::unique_ptr<GatedRender> start(const std::string& name, const std::string& out,
                                       const GatedRender::Setup& setup) const
    {
        return std::make_unique<GatedRender>(head_, path(name), out, setup);
    }

    std::string head_;
};

// AddressSanitizer, in a sanitizer build, wants its runtime first among the libraries; a
// preloaded one comes before it, which it is told to allow.
std::string asanWithPreload()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") + ":verify_asan_link_order=0";
}

bool isWholeWav(const std::string& file) { return readSound(file).channels == 2 && frames(readSound(file)) > 9978; }

TEST_F(RenderRaces, AFileThatAppearsMidRenderIsKeptUnlessForced)
{
    struct Case {
        const char* what;
        bool appears, force;
        const char* refused; // by the file system the preloaded library stands for: "", "renameat2", "links"
        int code;
        std::string calls; // the library saw
    };
    const Case cases[] = {
        {"name stays free", false, false, "", 0, ""},
        {"file appears", true, false, "", 2, ""},
        {"file appears, --force", true, true, "", 0, ""},
        {"no renameat2, name stays free", false, false, "renameat2", 0, "renameat2\nlink\n"},
        {"no renameat2, file appears", true, false, "renameat2", 2, "renameat2\nlink\n"},
        {"no renameat2 nor links, name stays free", false, false, "links", 0, "renameat2\nlink\n"},
        {"no renameat2 nor links, file appears", true, false, "links", 2, "renameat2\nlink\n"},
    };
    const std::string out = path("out.wav"), calls = path("calls"), errors = path("errors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out);
        fs::remove(calls);
        fs::remove(path("in.fifo"));
        GatedRender::Setup setup{{"--tail", "0.2"}, {}, 0, errors};
        if (c.force)
            setup.options.push_back("--force");
        if (*c.refused != '\0')
            setup.environment = {"LD_PRELOAD=" RENAME_REFUSAL, "QOREVERB_TEST_CALLS=" + calls, asanWithPreload()};
        if (std::string(c.refused) == "links")
            setup.environment.push_back("QOREVERB_TEST_NO_LINKS=1");
        auto render = start("in.fifo", out, setup);
        ASSERT_TRUE(waitForTemporaries(1)) << slurp(errors);
        if (c.appears)
            std::ofstream(out) << "other";
        const int status = render->finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << slurp(errors);
        const bool kept = c.appears && !c.force;
        EXPECT_EQ(slurp(errors).find("a file appeared there meanwhile and is kept") != std::string::npos, kept)
            << slurp(errors);
        if (kept)
            EXPECT_EQ(slurp(out), "other");
        else
            EXPECT_TRUE(isWholeWav(out));
        EXPECT_EQ(slurp(calls), c.calls);
        EXPECT_FALSE(temporaryLeft());
    }
}

TEST_F(RenderRaces, EightRendersToOneNewNameLeaveOneResultAndNoDebris)
{
    constexpr int kRenders = 8;
    const std::string out = path("out.wav");
    std::vector<std::unique_ptr<GatedRender>> renders;
    for (int i = 0; i < kRenders; ++i) {
        const std::string n = std::to_string(i);
        renders.push_back(start("in" + n + ".fifo", out, {{"--tail", "0.2"}, {}, 0, path("errors" + n)}));
    }
    // Every one has opened its output before any may finish.
    ASSERT_TRUE(waitForTemporaries(kRenders));
    for (auto& r : renders)
        r->endInput();
    int succeeded = 0;
    for (int i = 0; i < kRenders; ++i) {
        const int status = renders[std::size_t(i)]->finish();
        const std::string errors = slurp(path("errors" + std::to_string(i)));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == 0) {
            ++succeeded;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 2) << errors;
        EXPECT_NE(errors.find("a file appeared there meanwhile and is kept"), std::string::npos) << errors;
    }
    EXPECT_EQ(succeeded, 1);
    EXPECT_TRUE(isWholeWav(out));
    EXPECT_FALSE(temporaryLeft());
}

// The reader of standard output or error (a pager, `| head`) that has gone before the tool
// writes to it, or a stream the caller closed.
TEST_F(RenderRaces, MessagesThatCannotBeWrittenLoseNothing)
{
    const std::string mono = writeInput("mono.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    const std::string stereo = writeInput("stereo.wav", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    enum Stream { file, goneReader, closed };
    struct Case {
        const char* what;
        std::string input; // stereo input writes a note before the output is complete
        Stream out, err;
        int code;
        bool written;
    };
    const Case cases[] = {
        {"standard error's reader gone before a note", stereo, file, goneReader, 2, false},
        // The output is in place before the summary fails to go out: whole, and the code says so.
        {"both readers gone, as in 2>&1 | true", mono, goneReader, goneReader, 2, true},
        {"standard error closed", stereo, file, closed, 0, true},
        {"standard output closed", mono, closed, file, 0, true},
    };
    const std::string out = path("out.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out);
        pid_t pid = fork();
        if (pid == 0) {
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0)
                _exit(127);
            close(pipeEnds[0]);
            auto place = [&](Stream s, int fd, const std::string& file) {
                if (s == goneReader)
                    dup2(pipeEnds[1], fd);
                else if (s == closed)
                    close(fd);
                else
                    dup2(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), fd);
            };
            place(c.out, STDOUT_FILENO, path("stdout"));
            place(c.err, STDERR_FILENO, path("stderr"));
            execl(QOREVERB_EXE, QOREVERB_EXE, "render", c.input.c_str(), out.c_str(), "--tail", "0.2", "--plugin",
                  QOREVERB_PLUGIN, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        EXPECT_EQ(fs::exists(out), c.written);
        if (c.written) {
            EXPECT_EQ(frames(readSound(out)), std::size_t(0.2 * 44100) * 2);
            EXPECT_EQ(slurp(out).find("note:"), std::string::npos) << "a message went into the output";
        }
        EXPECT_FALSE(temporaryLeft());
    }
}

// A stereo input into the one-input plug-in makes a note before the audio is read: when it
// cannot go out, the run ends there, without waiting for the rest of its input.
TEST_F(RenderRaces, ANoteThatCannotGoOutEndsTheRunBeforeTheWork)
{
    const std::string stereo = slurp(writeInput("stereo.wav", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0));
    GatedRender render(stereo.substr(0, 20000), path("in.fifo"), path("out.wav"), {{}, {}, 0, ""});
    const std::optional<int> status = render.endsByItself();
    ASSERT_TRUE(status) << "the render waited for its input";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(RenderRaces, FatalSignalsRemoveTheTemporaryFileAndEndTheRunAsTheSignalWould)
{
    struct Case {
        int sig;
        int ignored; // by the caller
        bool ends;
    };
    const Case cases[] = {
        {SIGINT, 0, true},
        {SIGTERM, 0, true},
        {SIGHUP, 0, true},
        {SIGQUIT, 0, true},
        {SIGUSR1, 0, true},
        {SIGUSR2, 0, true},
        {SIGALRM, 0, true},
#ifndef __SANITIZE_ADDRESS__ // which keeps SIGSEGV for its own report
        {SIGSEGV, 0, true},
#endif
        {SIGABRT, 0, true},
        {SIGRTMIN, 0, true},
        // The tool ignores SIGPIPE (a closed pipe is an error it answers), and keeps a signal
        // ignored that its caller ignores (as nohup does).
        {SIGPIPE, 0, false},
        {SIGHUP, SIGHUP, false},
    };
    const std::string out = path("out.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.sig));
        fs::remove(out);
        fs::remove(path("in.fifo"));
        auto render = start("in.fifo", out, {{}, {}, c.ignored, path("errors")});
        ASSERT_TRUE(waitForTemporaries(1)) << slurp(path("errors"));
        render->signal(c.sig);
        const int status = render->finish();
        if (c.ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
            EXPECT_FALSE(fs::exists(out));
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << slurp(path("errors"));
            EXPECT_TRUE(isWholeWav(out));
        }
        EXPECT_FALSE(temporaryLeft());
    }
}

} // namespace
} // namespace qoreverb
