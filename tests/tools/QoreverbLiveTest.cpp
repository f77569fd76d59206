// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb live end to end, against a JACK server of the suite's own: the dummy backend at 48000 Hz
// and 256 frames a period, under a name no user's server has. A test client plays an impulse and
// noise into the program and records both of its outputs; the recording must be what qoreverb
// render makes of the same input at the same block size, sample for sample.

#include "CliFixture.h"
#include "platform/XvfbServer.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qoreverb {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;
constexpr std::size_t kRecordCapacity = 4 * kRate;
const std::string kClient = "live";
// |cos(3.14159265359 / 2)| rounded up: the dry gain of the replacing routine at a mix of 100.
constexpr double kDryLeak = 1.04e-13;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Polls `done` until it holds or `limit` passes.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

void quiet(const char*) {}

// jackd with the dummy backend under a name of its own, in JACK_DEFAULT_SERVER for this process
// and the programs it starts; stopped when the object goes.
class JackServer {
public:
    explicit JackServer(const fs::path& log) : name_("qoreverb-test-" + std::to_string(getpid()))
    {
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            const std::string rate = std::to_string(kRate), period = std::to_string(kPeriod);
            execlp("jackd", "jackd", "-n", name_.c_str(), "-d", "dummy", "-r", rate.c_str(), "-p", period.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        up_ = waitUntil(
                  [&] {
                      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                          pid_ = -1;
                          return true;
                      }
                      jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr);
                      if (probe != nullptr)
                          jack_client_close(probe);
                      return probe != nullptr;
                  },
                  10s) &&
            pid_ > 0;
    }
    ~JackServer()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool up() const { return up_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    bool up_ = false;
};

// The client that plays into qoreverb live (its port "tester:out") and records what comes back
// on "tester:in_left" and "tester:in_right", from its activation on.
class Tester {
public:
    Tester() : left_(kRecordCapacity), right_(kRecordCapacity)
    {
        client_ = jack_client_open("tester", JackNoStartServer, nullptr);
        if (client_ == nullptr)
            return;
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inLeft_ = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        inRight_ = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, process, this);
        jack_activate(client_);
    }
    ~Tester()
    {
        if (client_ == nullptr)
            return;
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    Tester(const Tester&) = delete;
    Tester& operator=(const Tester&) = delete;

    bool ready() const { return client_ != nullptr; }
    // From the start of the next period on.
    void play(const std::vector<float>& signal)
    {
        signal_ = &signal;
        playing_.store(true, std::memory_order_release);
    }
    void setBufferSize(int frames) { jack_set_buffer_size(client_, jack_nframes_t(frames)); }

    std::size_t recorded() const { return recorded_.load(std::memory_order_acquire); }
    long playedFrom() const { return playedFrom_.load(std::memory_order_acquire); } // -1: not yet
    long firstSound() const { return firstSound_.load(std::memory_order_acquire); } // -1: silent so far
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<Tester*>(self)->cycle(frames);
        return 0;
    }
    void cycle(jack_nframes_t frames)
    {
        const std::size_t at = recorded_.load(std::memory_order_relaxed);
        const auto* left = static_cast<const float*>(jack_port_get_buffer(inLeft_, frames));
        const auto* right = static_cast<const float*>(jack_port_get_buffer(inRight_, frames));
        const std::size_t room = at < kRecordCapacity ? std::min<std::size_t>(frames, kRecordCapacity - at) : 0;
        for (std::size_t i = 0; i < room; ++i) {
            left_[at + i] = left[i];
            right_[at + i] = right[i];
            if (firstSound_.load(std::memory_order_relaxed) < 0 && (left[i] != 0.0f || right[i] != 0.0f))
                firstSound_.store(long(at + i), std::memory_order_relaxed);
        }
        auto* out = static_cast<float*>(jack_port_get_buffer(out_, frames));
        if (playedFrom_.load(std::memory_order_relaxed) < 0 && playing_.load(std::memory_order_acquire))
            playedFrom_.store(long(at), std::memory_order_relaxed);
        const long from = playedFrom_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < frames; ++i) {
            const long position = long(at + i) - from;
            out[i] = from >= 0 && position < long(signal_->size()) ? (*signal_)[std::size_t(position)] : 0.0f;
        }
        recorded_.store(at + frames, std::memory_order_release);
    }

    jack_client_t* client_ = nullptr;
    jack_port_t *out_ = nullptr, *inLeft_ = nullptr, *inRight_ = nullptr;
    std::vector<float> left_, right_;
    const std::vector<float>* signal_ = nullptr;
    std::atomic<bool> playing_{false};
    std::atomic<std::size_t> recorded_{0};
    std::atomic<long> playedFrom_{-1}, firstSound_{-1};
};

// One run of qoreverb live, heard by the tester.
struct Heard {
    Result result;
    std::vector<float> left, right; // the tester's recording
    long playedFrom, firstSound;    // in the recording's frames
    std::size_t recorded;
};

// An impulse, then a burst of noise, then silence for the tail (fixed seed).
std::vector<float> testSignal()
{
    std::vector<float> s(std::size_t(kRate) / 5, 0.0f);
    s[0] = 1.0f;
    unsigned state = 11;
    for (std::size_t i = 2400; i < 7200; ++i) {
        state = state * 1103515245u + 12345u;
        s[i] = 0.5f * float(double(state >> 8) / double(1u << 23) - 1.0);
    }
    return s;
}

std::string shellWords(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words)
        line += " '" + w + "'";
    return line;
}

class QoreverbLive : public QoreverbCli {
protected:
    static void SetUpTestSuite()
    {
        if (!onPath("jackd"))
            return;
        char pattern[] = "/tmp/qoreverb-jackd-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        serverFolder_ = pattern;
        server_ = new JackServer(serverFolder_ / "jackd.log");
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
        if (!serverFolder_.empty())
            fs::remove_all(serverFolder_);
    }
    void SetUp() override
    {
        QoreverbCli::SetUp();
        if (server_ == nullptr)
            GTEST_SKIP() << "jackd is not installed (Debian's jackd2 has it)";
        ASSERT_TRUE(server_->up()) << "jackd did not start:\n" << slurp(serverFolder_ / "jackd.log");
    }

    // qoreverb live on `display_` (none when empty), with the call counter when `probe`; its
    // standard output a pipe whose reader has gone when `outputReaderGone_`.
    pid_t startLive(const std::vector<std::string>& options, bool probe = false) const
    {
        std::vector<std::string> words = {QOREVERB_EXE, "live", "--plugin", QOREVERB_PLUGIN, "--name", kClient};
        words.insert(words.end(), options.begin(), options.end());
        const std::string out = path("stdout"), err = path("stderr");
        const pid_t pid = fork();
        if (pid == 0) {
            if (display_.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", display_.c_str(), 1);
#ifdef AUDIO_THREAD_PROBE
            if (probe)
                setenv("LD_PRELOAD", AUDIO_THREAD_PROBE, 1);
#else
            static_cast<void>(probe);
#endif
            int gone[2] = {-1, -1};
            if (outputReaderGone_ && pipe(gone) == 0)
                close(gone[0]);
            dup2(outputReaderGone_ ? gone[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for the program to end, after sending it `signal` unless that is 0.
    Result finish(pid_t pid, int signal) const
    {
        if (signal != 0)
            kill(pid, signal);
        int status = 0;
        if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "qoreverb live did not end";
        }
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(path("stdout")), slurp(path("stderr"))};
    }

    // Plays `signal` through qoreverb live once it is heard, records `frames` more, then stops it
    // with `signal`.
    Heard hear(const std::vector<std::string>& options, const std::vector<float>& signal, std::size_t frames,
               int stopSignal, bool probe = false) const
    {
        return withoutXruns([&] {
            Tester tester;
            return hear(tester, options, signal, frames, stopSignal, probe, [](Tester&) {});
        });
    }
    // A run the server reported an xrun in dropped or repeated a period somewhere, so it cannot
    // match render sample for sample: on a busy machine it is made again, a few times at most.
    static Heard withoutXruns(const std::function<Heard()>& run)
    {
        constexpr int kAttempts = 3;
        Heard heard = run();
        for (int attempt = 1; attempt < kAttempts && heard.result.out.find("xruns: 0\n") == std::string::npos;
             ++attempt)
            heard = run();
        return heard;
    }
    // The same with `beforePlaying` done to the tester once the program is heard.
    Heard hear(Tester& tester, const std::vector<std::string>& options, const std::vector<float>& signal,
               std::size_t frames, int stopSignal, bool probe, const std::function<void(Tester&)>& beforePlaying) const
    {
        EXPECT_TRUE(tester.ready());
        std::vector<std::string> wired = {"--connect-in", "tester:out", "--connect-out",
                                          "tester:in_left,tester:in_right"};
        wired.insert(wired.end(), options.begin(), options.end());
        const pid_t pid = startLive(wired, probe);
        const bool running = waitUntil([&] { return tester.firstSound() >= 0; }, 10s);
        if (running) {
            beforePlaying(tester);
            tester.play(signal);
            waitUntil([&] { return tester.playedFrom() >= 0 && tester.recorded() >= tester.playedFrom() + frames; },
                      10s);
        }
        // What came back while the program still ran.
        const std::size_t recorded = std::min(tester.recorded(), kRecordCapacity);
        Heard heard{finish(pid, stopSignal), tester.left(),       tester.right(),
                    tester.playedFrom(),     tester.firstSound(), recorded};
        EXPECT_TRUE(running) << "qoreverb live was never heard\n" << heard.result.err;
        return heard;
    }

    // qoreverb render of a mono input at a live block size, as interleaved stereo.
    std::vector<float> render(const std::vector<float>& input, const std::vector<std::string>& options, double tail,
                              int block) const
    {
        Sound in;
        in.sampleRate = kRate;
        in.channels = 1;
        in.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        in.samples = input;
        fs::remove(path("in.wav"));
        fs::remove(path("out.wav"));
        OutputFile file(path("in.wav"), false);
        writeSound(file, in);
        const std::string command = std::string(QOREVERB_EXE) + " render " + path("in.wav") + " " + path("out.wav") +
            " --block " + std::to_string(block) + " --tail " + std::to_string(tail) + " --plugin " QOREVERB_PLUGIN +
            shellWords(options) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return fs::exists(path("out.wav")) ? readSound(path("out.wav")).samples : std::vector<float>{};
    }

    // What qoreverb live heard since it started the plug-in, rendered, against the recording.
    // The plug-in's output is exactly silent until its first sound (a tiny offset it adds against
    // denormals, a known number of frames in), which places the start in the recording; the
    // tester's signal reaches the plug-in a loop latency (one period) before the tester hears the
    // answer. Render runs the accumulating routine, live the replacing one, whose mix of 100
    // still passes the dry input at cos(pi/2) as the plug-in works it out: where the input is
    // silent the two agree bit for bit, elsewhere to within that. `tolerance` allows more.
    void expectRecordingIsRender(const Heard& heard, const std::vector<std::string>& options,
                                 std::vector<float>* rendered = nullptr, int period = kPeriod,
                                 double tolerance = 0) const
    {
        ASSERT_GE(heard.playedFrom, 0);
        const std::vector<float> silence =
            render(std::vector<float>(std::size_t(kRate) / 10, 0.0f), options, 0, period);
        const auto first = std::find_if(silence.begin(), silence.end(), [](float v) { return v != 0.0f; });
        ASSERT_NE(first, silence.end()) << "the plug-in's first sound is not in its first 0.1 s";
        const long firstSound = long(first - silence.begin()) / 2;
        const long start = heard.firstSound - firstSound;
        const long signalAt = heard.playedFrom + period - start;
        ASSERT_GE(start, 0);
        ASSERT_EQ(signalAt % period, 0) << "the plug-in did not start on a period's boundary";
        ASSERT_GT(signalAt, firstSound);

        std::vector<float> input(std::size_t(signalAt), 0.0f);
        const std::vector<float> signal = testSignal();
        input.insert(input.end(), signal.begin(), signal.end());
        const std::size_t frames = heard.recorded - std::size_t(start);
        ASSERT_GT(frames, input.size());
        const std::vector<float> expected = render(input, options, double(frames - input.size()) / kRate + 0.1, period);
        ASSERT_GE(expected.size(), 2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = std::size_t(start) + i;
            const float x = i < input.size() ? input[i] : 0.0f;
            const float heardFrame[2] = {heard.left[at], heard.right[at]};
            for (std::size_t c = 0; c < 2; ++c) {
                const float r = expected[2 * i + c];
                const double allowed =
                    tolerance + (x == 0.0f ? 0.0 : kDryLeak * std::fabs(x) + std::ldexp(std::fabs(r), -23));
                if (std::fabs(double(heardFrame[c]) - r) > allowed)
                    FAIL() << "frame " << i << " of " << frames << " (the signal from frame " << signalAt
                           << "), channel " << c << ": heard " << heardFrame[c] << ", rendered " << r;
            }
        }
        if (rendered != nullptr)
            rendered->assign(expected.begin(), expected.begin() + long(2 * frames));
    }

    static JackServer* server_;
    static fs::path serverFolder_;
    std::string display_;
    bool outputReaderGone_ = false;
};

JackServer* QoreverbLive::server_ = nullptr;
fs::path QoreverbLive::serverFolder_;

// Default sound, no display: the editor is left out with a note, and the process callback is
// watched by the call counter (not in sanitizer builds, which replace the allocator themselves).
TEST_F(QoreverbLive, PlaysWhatRenderMakesAndTheCallbackNeverWaits)
{
    const std::vector<float> signal = testSignal();
    const Heard heard = hear({}, signal, std::size_t(kRate) / 2, SIGTERM, true);
    EXPECT_EQ(heard.result.code, 0) << heard.result.err;
    EXPECT_NE(heard.result.err.find("DISPLAY is not set; running without the editor"), std::string::npos)
        << heard.result.err;
    EXPECT_NE(heard.result.out.find("live: JACK client '" + kClient + "', 48000 Hz, 256 frames a period, Default"),
              std::string::npos)
        << heard.result.out;
    EXPECT_NE(heard.result.out.find("xruns: "), std::string::npos) << heard.result.out;
    expectRecordingIsRender(heard, {});
#ifdef AUDIO_THREAD_PROBE
    int cycles = -1, allocations = -1, releases = -1, locks = -1, calls = -1;
    const std::size_t line = heard.result.err.find("audio thread: ");
    ASSERT_NE(line, std::string::npos) << heard.result.err;
    ASSERT_EQ(std::sscanf(heard.result.err.c_str() + line,
                          "audio thread: %d cycles, %d allocations, %d releases, %d locks, %d system calls", &cycles,
                          &allocations, &releases, &locks, &calls),
              5);
    EXPECT_GT(cycles, kRate / 2 / kPeriod);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_EQ(calls, 0);
#endif
}

// With a display the editor opens in its window and is idled on the main thread while the
// audio runs as before.
TEST_F(QoreverbLive, PlaysTheSameWithItsEditorOpen)
{
    qo::test::XvfbServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    display_ = x.display();
    const Heard heard = hear({}, testSignal(), std::size_t(kRate) / 2, SIGTERM);
    EXPECT_EQ(heard.result.code, 0) << heard.result.err;
    EXPECT_EQ(heard.result.err, "");
    expectRecordingIsRender(heard, {});
}

// A program and a field are heard; the state saved at SIGTERM comes back at the next start and
// is saved again, whole, at SIGINT.
TEST_F(QoreverbLive, ProgramAndFieldAreHeardAndTheStateComesBack)
{
    const std::vector<float> signal = testSignal();
    const std::vector<std::string> sound = {"--program", "Drum Room", "--set", "decayTime=4"};
    std::vector<std::string> options = sound;
    options.insert(options.end(), {"--state", path("live.state")});
    const Heard first = hear(options, signal, std::size_t(kRate) / 2, SIGTERM);
    ASSERT_EQ(first.result.code, 0) << first.result.err;
    std::vector<float> rendered;
    expectRecordingIsRender(first, sound, &rendered);
    // Not what the default sound makes of it.
    std::vector<float> others;
    expectRecordingIsRender(hear({}, signal, std::size_t(kRate) / 2, SIGTERM), {}, &others);
    double difference = 0, energy = 0;
    for (std::size_t i = 0; i < std::min(rendered.size(), others.size()); ++i) {
        difference += std::pow(double(rendered[i]) - others[i], 2);
        energy += std::pow(double(rendered[i]), 2);
    }
    EXPECT_GT(difference, 0.1 * energy) << "the program and the field were not heard";

    const std::string saved = slurp(path("live.state"));
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(first.result.out.find("state: saved to " + path("live.state")), std::string::npos) << first.result.out;
    const Heard again = hear({"--state", path("live.state")}, signal, std::size_t(kRate) / 2, SIGINT);
    ASSERT_EQ(again.result.code, 0) << again.result.err;
    expectRecordingIsRender(again, sound);
    EXPECT_EQ(slurp(path("live.state")), saved);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// No one reads what it prints (its pager quit): the lines are lost, and that is an error, but
// the session's sound is saved all the same.
TEST_F(QoreverbLive, TheStateIsSavedWhenNoOneReadsWhatItPrints)
{
    outputReaderGone_ = true;
    Tester tester;
    const Heard heard = hear(tester, {"--program", "Cathedral", "--state", path("live.state"), "--no-editor"},
                             testSignal(), std::size_t(kRate) / 10, SIGTERM, false, [](Tester&) {});
    EXPECT_EQ(heard.result.code, 2) << heard.result.err;
    EXPECT_NE(heard.result.err.find("standard output could not be written"), std::string::npos) << heard.result.err;
    EXPECT_FALSE(slurp(path("live.state")).empty()) << "the state was not saved";
    EXPECT_FALSE(temporaryLeft());
}

// A larger buffer than the plug-in was started with: the callback plays silence until the main
// thread has restarted the plug-in at the new size, which then sounds as render makes it (to
// within the offset against denormals, whose phase a restart does not reset).
TEST_F(QoreverbLive, FollowsTheServersNewBufferSize)
{
    constexpr int kLarger = 2 * kPeriod;
    const std::vector<float> signal = testSignal();
    std::size_t changedAt = 0;
    Heard heard = withoutXruns([&] {
        Tester tester;
        Heard h = hear(tester, {"--no-editor"}, signal, std::size_t(kRate) / 2, SIGTERM, false, [&](Tester& t) {
            changedAt = t.recorded();
            t.setBufferSize(kLarger);
            const std::size_t seen = t.recorded();
            // Time for the main thread to restart the plug-in and for its first sound.
            waitUntil([&] { return t.recorded() > seen + std::size_t(kRate) / 5; }, 5s);
        });
        tester.setBufferSize(kPeriod);
        return h;
    });
    ASSERT_EQ(heard.result.code, 0) << heard.result.err;
    std::size_t silentFrom = changedAt;
    for (std::size_t i = changedAt; i < heard.recorded; ++i) {
        if (heard.left[i] != 0.0f || heard.right[i] != 0.0f) {
            if (i - silentFrom >= std::size_t(kLarger)) {
                heard.firstSound = long(i);
                break;
            }
            silentFrom = i + 1;
        }
    }
    ASSERT_GT(heard.firstSound, long(changedAt)) << "the plug-in did not come back after the change";
    ASSERT_GT(heard.playedFrom, heard.firstSound);
    expectRecordingIsRender(heard, {}, nullptr, kLarger, 1e-9);
}

// Where the plug-in announces its replacing routine, its mix is a real control: half the dry
// impulse comes straight through (cos(pi/4)), and render, which then replaces too, agrees.
TEST_F(QoreverbLive, MixBlendsInTheDryInputWhereReplacingIsAnnounced)
{
    std::ofstream(path("settings")) << "AnnounceReplacing=1\n";
    struct Settings {
        explicit Settings(const std::string& file) { setenv("QOREVERB_SETTINGS", file.c_str(), 1); }
        ~Settings() { unsetenv("QOREVERB_SETTINGS"); }
    } settings(path("settings"));
    const Heard heard = hear({"--set", "mix=50", "--no-editor"}, testSignal(), std::size_t(kRate) / 2, SIGTERM);
    EXPECT_EQ(heard.result.code, 0) << heard.result.err;
    EXPECT_EQ(heard.result.err, "");
    expectRecordingIsRender(heard, {"--set", "mix=50"});
    ASSERT_GE(heard.playedFrom, 0);
    EXPECT_NEAR(heard.left[std::size_t(heard.playedFrom + kPeriod)], std::cos(M_PI / 4), 1e-6);
}

TEST_F(QoreverbLive, ProblemsGiveOneLineAndCodeTwo)
{
    std::ofstream(path("notes.txt")) << "not a state\n";
    struct Case {
        std::vector<std::string> options;
        std::string message;
        bool server = true;
    };
    const Case cases[] = {
        {{"--no-editor"},
         "no JACK server '" + server_->name() + "-absent' is running (start one with 'jackd -d dummy'",
         false},
        {{"--connect-in", "nowhere:out"}, "there is no JACK port 'nowhere:out'"},
        {{"--connect-out", "tester:in_left"}, "--connect-out needs two ports"},
        {{"--state", path("notes.txt")}, "is not a state QoReverb reads; it is left as it is"},
        {{"--state", path("no/such/folder/live.state")}, "cannot write"},
        {{"--program", "25"}, "out of range 1..24"},
        {{"extra"}, "live takes no file arguments"},
    };
    for (const Case& c : cases) {
        if (!c.server)
            setenv("JACK_DEFAULT_SERVER", (server_->name() + "-absent").c_str(), 1);
        const Result r = finish(startLive(c.options), 0);
        setenv("JACK_DEFAULT_SERVER", server_->name().c_str(), 1);
        EXPECT_EQ(r.code, 2) << shellWords(c.options);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shellWords(c.options) << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(slurp(path("notes.txt")), "not a state\n");
}

} // namespace
} // namespace qoreverb
