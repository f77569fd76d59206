// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The qoreverb binary end to end, with the plug-in of this build.

#include "CliFixture.h"

#include "platform/XvfbServer.h"

#include <algorithm>
#include <optional>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

TEST_F(QoreverbCli, RenderAddsTheTailInStereoAtTheInputRate)
{
    struct Case {
        int channels;
        int format;
        const char* options;
        double tail;
    };
    // The rows differ in as much as they can: mono float WAV with a program by name, then stereo
    // 16-bit FLAC with a program by number, a changed field and a block size of 100.
    for (Case c :
         {Case{1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "--program \"Drum Room\" --tail 1", 1.0},
          Case{2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "--program 15 --set decayTime=4 --tail 0.5 --block 100", 0.5}}) {
        // The output is called "out" in both rows, so -f is needed for the second to replace the
        // first, and the name has no extension to tell the format by.
        std::string in = writeInput(c.channels == 1 ? "mono.wav" : "stereo.flac", c.channels, c.format);
        Result r = run("render " + in + " " + path("out") + " -f " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        // Comparing the two truths checks both ways: stereo input must be reported as mixed to
        // mono, and mono input must not be.
        EXPECT_EQ(r.err.find("mixed to mono") != std::string::npos, c.channels == 2) << r.err;
        Sound out = readSound(path("out")), input = readSound(in);
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.sampleRate, input.sampleRate);
        EXPECT_TRUE(out.format == input.format || out.format == kFloatWav) << describeFormat(out.format);
        // The length is exact: with --tail 0.5 the output has 22050 frames more than the input.
        ASSERT_EQ(frames(out), frames(input) + std::size_t(c.tail * 44100));
        // This measures the first 100 ms after the input ends; 1e-4 is -80 dB relative to full
        // scale.
        EXPECT_GT(rms(out, frames(input), frames(input) + 4410), 1e-4) << "silent tail";
    }
}

// Without --tail the render goes on until the reverb has died away: its last 100 ms lie below
// -96 dBFS, and the frame before them does not, so it stopped as soon as they did. A click at
// the very end, heard again only after a long pre-delay, still gets its whole tail.
TEST_F(QoreverbCli, TheTailRunsUntilTheReverbHasDiedAway)
{
    const std::string noise = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1.0);
    const std::string click = path("click.wav");
    {
        // The click is the last of 4410 frames, so practically all of its reverb has to come from
        // the tail.
        Sound s{44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(4410, 0.0f)};
        s.samples.back() = 0.9f;
        // The file object goes out of scope at the end of this block, before the first render
        // reads the click.
        OutputFile f(click, false);
        writeSound(f, s);
    }
    // Each offset adds 100 ms and the early part is turned down to -70dB, so a quiet stretch as
    // long as the 100 ms window can come before the tail. Stopping at the first such stretch would
    // cut it off.
    const std::string late = " --set preDelayOffset=100ms --set latePreDelayOffset=100ms --set earlyLevel=-70dB";
    struct Case {
        std::string input, options;
    };
    // The order of the noise rows matters: they go from the shortest decay to the longest, and
    // each render must come out longer than the one before.
    const Case cases[] = {
        {noise, "--program \"Drum Room\""},
        {noise, "--program Default"},
        {noise, "--program Cathedral"},
        {click, "--program Cathedral" + late},
    };
    // -96 dB is a sample value of about 0.0000158.
    const float floor = float(std::pow(10.0, -96.0 / 20));
    std::size_t previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Result r = run("render " + c.input + " " + path("out.wav") + " -f " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        const Sound out = readSound(path("out.wav"));
        const std::size_t n = frames(out), quiet = 4410, in = frames(readSound(c.input));
        // This also keeps the unsigned subtractions below from wrapping, and the frame before the
        // quiet window from falling inside the input.
        ASSERT_GT(n, in + quiet);
        // Frame i holds samples 2i and 2i+1, so the loop covers both channels of the frames from
        // `from` up to, but not including, `to`.
        auto loudest = [&](std::size_t from, std::size_t to) {
            float peak = 0;
            for (std::size_t i = 2 * from; i < 2 * to; ++i)
                peak = std::max(peak, std::fabs(out.samples[i]));
            return peak;
        };
        // For a render of 100000 frames, frames 95590 to 99999 must stay below the floor and frame
        // 95589 must reach it. The second check is what catches a render that runs on too long.
        EXPECT_LT(loudest(n - quiet, n), floor);
        EXPECT_GE(loudest(n - quiet - 1, n - quiet), floor);
        if (c.input == noise) {
            EXPECT_GT(n, previous) << "a longer decay, a longer tail";
            previous = n;
        } else {
            // Three seconds is far more than the pre-delay, so only a render that carried on
            // through the tail gets here.
            EXPECT_GT(n - in, std::size_t(3 * 44100)) << "the click's tail was cut off";
        }
    }
}

// Another plug-in's tail ends by the same rule, waiting out the latency it reports, and where
// it never falls quiet, after 30 s. It passes a click at the input's last frame through.
TEST_F(QoreverbCli, AnotherPlugInsTailEndsByTheSameRuleOrAfterThirtySeconds)
{
    const std::string click = path("click.wav");
    {
        Sound s{44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(4410, 0.0f)};
        s.samples.back() = 0.9f;
        OutputFile f(click, false);
        writeSound(f, s);
    }
    // A null level leaves TEST_PLUGIN_LEVEL unset, and the plug-in then falls quiet by itself. At
    // -60 dB its output stays above the -96 dB floor for good, so only the 30 s limit or an
    // explicit --tail ends the render.
    struct Case {
        const char *level, *latency, *options;
        std::size_t tail; // frames after the input
    };
    // Half a second and the latency after the click, then 100 ms of quiet.
    const Case cases[] = {
        {nullptr, "0", "", 22050 + 4410},
        {nullptr, "1000", "", 22050 + 1000 + 4410},
        {"-60", "0", "", 30 * 44100},
        {"-60", "0", "--tail 1", 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level ? c.level : "silent") + " latency " + c.latency + " " + c.options);
        // The settings travel through the environment, which the tool started by run() inherits.
        if (c.level != nullptr)
            setenv("TEST_PLUGIN_LEVEL", c.level, 1);
        else
            unsetenv("TEST_PLUGIN_LEVEL");
        setenv("TEST_PLUGIN_LATENCY", c.latency, 1);
        Result r = run("render " + click + " " + path("out.wav") + " -f --plugin " STEADY_PLUGIN " " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        // The length must match to the frame: with a latency of 1000 the tail is 22050 + 1000 +
        // 4410 = 27460 frames, which makes 31870 with the input.
        EXPECT_EQ(frames(readSound(path("out.wav"))), 4410 + c.tail);
    }
    // The environment belongs to the whole test process, so later tests would otherwise inherit
    // these values.
    unsetenv("TEST_PLUGIN_LEVEL");
    unsetenv("TEST_PLUGIN_LATENCY");
}

// The two renders differ only in --dry, so subtracting them sample by sample leaves just the dry
// part, which must be the input times the gain.
TEST_F(QoreverbCli, DryLevelChangesOnlyTheDryPart)
{
    std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    ASSERT_EQ(run("render " + in + " " + path("wet.wav") + " --tail 0.3").code, 0);
    Result r = run("render " + in + " " + path("dry.wav") + " --tail 0.3 --dry -6");
    ASSERT_EQ(r.code, 0) << r.err;
    Sound wet = readSound(path("wet.wav")), dry = readSound(path("dry.wav")), input = readSound(in);
    ASSERT_EQ(wet.samples.size(), dry.samples.size());
    // -6 dB is a factor of about 0.501.
    const float gain = float(std::pow(10.0, -6.0 / 20));
    for (std::size_t i = 0; i < frames(wet); ++i) {
        // Past the end of the input the dry part must be nothing, so the two tails have to agree
        // there.
        float x = i < frames(input) ? input.samples[i] : 0.0f;
        // The input is mono, so both output channels are compared with the same sample.
        for (std::size_t c = 0; c < 2; ++c)
            ASSERT_NEAR(dry.samples[2 * i + c] - wet.samples[2 * i + c], gain * x, 1e-6) << "frame " << i;
    }
}

TEST_F(QoreverbCli, BadInputGivesOneLineCodeTwoAndLeavesTheOutputAlone)
{
    std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Both files exist but hold plain text, which separates unreadable content from a missing
    // file. Each temporary stream closes at the end of its statement, so the text is written
    // before the tool runs.
    std::ofstream(path("text.wav")) << "not a sound\n";
    std::ofstream(path("text.so")) << "not a library\n";
    std::string out = path("out.wav");
    struct Case {
        std::string args, message;
    };
    // Numbers are tried just past their limits: program 25 of 24, and roomSize 9 where 8 is the
    // last.
    const Case cases[] = {
        {"render " + path("missing.wav") + " " + out, "cannot read"},
        {"render " + path("text.wav") + " " + out, "cannot read"},
        {"render " + in + " " + path("no/such/dir/out.wav"), "cannot write"},
        {"render " + in + " " + in, "is the input file"},
        {"render " + in + " " + out + " --plugin " + path("text.so"), "is not a plug-in"},
        {"render " + in + " " + out + " --plugin " NULL_ENTRY_PLUGIN, "entry point answered null"},
        {"render " + in + " " + out + " --program Nowhere", "unknown program 'Nowhere'; known: \"Default\""},
        {"render " + in + " " + out + " --program 25", "out of range 1..24"},
        {"render " + in + " " + out + " --set roomWidth=3", "unknown field 'roomWidth'"},
        {"render " + in + " " + out + " --set roomSize=9", "roomSize 9 is out of range box, tiny,"},
        {"render " + in + " " + out + " --set decayTime=long", "decayTime takes a number in s, as 2.5 or 2.5s"},
        {"render " + in + " " + out + " --bogus", "unknown option '--bogus'"},
        {"ir --plot " + out + " --sr 1000", "--sr 1000 is out of range"},
        {"render " + in + " " + out + " --bits 12", "--bits takes 16, 24 or 32f"},
        {"render " + in + " " + out + " --dither shaped", "--dither takes none or tpdf"},
        {"render " + in + " " + path("out.flac") + " --bits 32f", "cannot hold --bits 32f"},
        {"render " + in + " " + path("out.xyz"), ".xyz is no extension of a format written here; known: .wav .flac"},
        {"render " + in + " " + out + " --format zip", "--format takes wav, flac, ogg"},
        {"render " + in + " " + path("out.opus"), "cannot write Opus at 44100 Hz: Opus only supports sample rates of"},
    };
    for (const Case& c : cases) {
        // The content is written afresh for each row, so damage done by one row cannot be mistaken
        // for another's. With --force an existing output is no reason to refuse, which leaves the
        // fault named in the row.
        std::ofstream(out) << "previous";
        Result r = run(c.args + " --force");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // Exactly one newline means one line of message; a usage text printed after it would fail
        // here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(slurp(out), "previous") << c.args;
        // A refused run must not leave a half-written temporary file beside the output either.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// The editor command under a virtual X server of the suite's own.
class QoreverbEditor : public QoreverbCli {
protected:
    // GoogleTest calls this once before the first test of the suite, so all its tests share one
    // server. DISPLAY is set for the process and so reaches the tools it starts.
    static void SetUpTestSuite()
    {
        server_ = new qo::test::XvfbServer;
        setenv("DISPLAY", server_->display().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    // The base fixture is set up first. A fatal failure here keeps the test body from running, so
    // no test has to cope with an empty display name.
    void SetUp() override
    {
        QoreverbCli::SetUp();
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    }

    // It is static because GoogleTest makes a new fixture object for each test, while the server
    // has to outlive them all.
    static qo::test::XvfbServer* server_;
};

qo::test::XvfbServer* QoreverbEditor::server_ = nullptr;

TEST_F(QoreverbEditor, ScreenshotShowsTheEditorWithTheChosenProgram)
{
    Result r = run("editor --screenshot " + path("default.png"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("default.png"), std::string::npos) << r.out;
    ASSERT_EQ(run("editor --program \"Tiny box\" --screenshot " + path("tiny.png")).code, 0);
    const Picture first = readPng(path("default.png")), tiny = readPng(path("tiny.png"));
    ASSERT_EQ(first.width, 550);
    ASSERT_EQ(first.height, 250);
    // This is a copy because sorting destroys the picture, and the original is still compared with
    // the other program's below. The sort is needed since unique only drops neighbouring
    // duplicates.
    std::vector<std::uint32_t> colours = first.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "the panel was not drawn";
    EXPECT_NE(first.pixels, tiny.pixels) << "the program line shows the program";
}

TEST_F(QoreverbEditor, ProblemsGiveOneLineAndCodeTwo)
{
    // The display name is copied into a string: setenv may invalidate what getenv returned, and
    // the rows below keep pointers into this copy.
    const std::string shot = path("shot.png"), server = std::getenv("DISPLAY");
    struct Case {
        const char* display;
        std::string args, message;
    }; // display null: unset
    // The rows with a working display show that faults unrelated to X are still reported as
    // themselves.
    const Case cases[] = {
        {nullptr, "editor --screenshot " + shot, "cannot open the X display: DISPLAY is not set"},
        {":9999", "editor --screenshot " + shot, "cannot open the X display ':9999'"},
        {server.c_str(), "editor --program Nowhere --screenshot " + shot, "unknown program 'Nowhere'"},
        {server.c_str(), "editor --screenshot " + shot + " --plugin " NULL_ENTRY_PLUGIN, "entry point answered null"},
        {server.c_str(), "editor " + shot, "takes no file arguments"},
    };
    for (const Case& c : cases) {
        if (c.display != nullptr)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        Result r = run(c.args);
        // The display is put back before any check, so the next row and the later tests find the
        // suite's server again.
        setenv("DISPLAY", server.c_str(), 1);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(shot)) << c.args;
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// On a high-density screen (the desktop's Xft.dpi at 192) the editor opens at twice its size,
// which it reports once it is open: the window follows it and shows it whole, as --scale 2 does.
// On a server of its own, wide enough for the editor.
TEST_F(QoreverbCli, EditorWindowFollowsTheScaleTheEditorOpensAt)
{
    // At scale 2 the editor is 1100 by 500 pixels, which fits this screen.
    qo::test::XvfbServer server("1280x1024x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const char resources[] = "Xft.dpi:\t192\n";
    // Desktops publish their X resources, Xft.dpi among them, in this property of the root window.
    // The length leaves out the terminating null, and 192 is twice the usual 96 dpi.
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(sizeof resources - 1));
    // Xlib buffers requests, so without this the editor could start before the server has the
    // property.
    XSync(display, False);
    const char* previous = std::getenv("DISPLAY");
    // The value is copied before setenv can invalidate it, and the optional keeps an unset DISPLAY
    // apart from an empty one.
    const std::optional<std::string> previousDisplay = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QOREVERB_SETTINGS", path("settings").c_str(), 1); // none: the scale follows the screen
    const Result automatic = run("editor --screenshot " + path("automatic.png"));
    const Result forced = run("editor --scale 2 --screenshot " + path("forced.png"));
    const Result small = run("editor --scale 1 --screenshot " + path("small.png"));
    // The environment is restored before the first assertion, since a failing ASSERT returns from
    // the test at once.
    unsetenv("QOREVERB_SETTINGS");
    if (previousDisplay)
        setenv("DISPLAY", previousDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
    // The connection stays open through all three runs: an X server may reset when its last client
    // leaves, and that would drop the Xft.dpi property.
    XCloseDisplay(display);
    ASSERT_EQ(automatic.code, 0) << automatic.err;
    ASSERT_EQ(forced.code, 0) << forced.err;
    ASSERT_EQ(small.code, 0) << small.err;

    const Picture shot = readPng(path("automatic.png"));
    ASSERT_EQ(shot.width, 1100);
    ASSERT_EQ(shot.height, 500);
    EXPECT_TRUE(shot.pixels == readPng(path("forced.png")).pixels) << "not the editor at scale 2";
    std::vector<std::uint32_t> corner; // the quarter a window of the first size cut off
    // This takes the lower right quarter, 550 by 250 pixels; rows are 1100 pixels wide, so the
    // first index is 250 * 1100 + 550 = 275550.
    for (int y = 250; y < 500; ++y)
        for (int x = 550; x < 1100; ++x)
            corner.push_back(shot.pixels[std::size_t(y) * 1100 + std::size_t(x)]);
    std::sort(corner.begin(), corner.end());
    EXPECT_GT(std::unique(corner.begin(), corner.end()) - corner.begin(), 100) << "the lower right was not drawn";
    // An explicit --scale 1 must win over the 192 dpi of the screen.
    const Picture one = readPng(path("small.png"));
    EXPECT_EQ(one.width, 550);
    EXPECT_EQ(one.height, 250);
}

// Without --screenshot the editor stays open until its window is closed.
TEST_F(QoreverbEditor, RunsUntilItsWindowIsClosed)
{
    // The tool is started directly rather than through run(), because the test has to act while it
    // is still open.
    pid_t pid = fork();
    if (pid == 0) {
        execl(QOREVERB_EXE, QOREVERB_EXE, "editor", "--plugin", QOREVERB_PLUGIN, static_cast<char*>(nullptr));
        // This is reached only if execl fails. _exit ends the child without running the test
        // program's exit handlers a second time.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Its window, once it is there (bounded: the test fails rather than waits for ever).
    ::Window found = 0;
    // 500 attempts 20 ms apart give the window about ten seconds to appear.
    for (int attempt = 0; attempt < 500 && found == 0; ++attempt) {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        // Only direct children of the root window are searched. Xlib allocates the list anew on
        // each call, so it is freed on each pass, as is each name fetched.
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name != nullptr) {
                if (std::string(name) == "QoReverb: Default")
                    found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        if (found == 0)
            usleep(20000);
    }
    ASSERT_NE(found, 0u) << "no editor window appeared";
    int status = 0;
    // With WNOHANG, waitpid answers 0 while the child is still running; an editor that had already
    // quit would give its pid.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the tool did not stay open";

    // This is the message a window manager sends when the user closes a window: WM_PROTOCOLS
    // carrying WM_DELETE_WINDOW as 32-bit data. With an empty event mask it goes to the client
    // that created the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = found;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, found, False, NoEventMask, &close);
    // The event leaves Xlib's buffer here; otherwise the wait below could run out with nothing
    // sent.
    XSync(display, False);
    pid_t done = 0;
    // The same bound of about ten seconds applies to closing. Once waitpid returns the pid, the
    // child has been reaped and its status is final.
    for (int attempt = 0; attempt < 500 && done == 0; ++attempt) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0)
            usleep(20000);
    }
    XCloseDisplay(display);
    // A tool that will not close is killed and then waited for, so that no process stays behind on
    // the shared server.
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the tool did not end when its window was closed";
    }
    // The exit code is only meaningful after a normal exit, so WIFEXITED comes first; death by a
    // signal fails the test as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace qoreverb
