// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user finds through the binary: the fields --set takes, any plug-in's
// parameters and programs, and the versions.

#include "CliFixture.h"

#include <algorithm>
#include <vector>

namespace qoreverb {
namespace {

// The rows and checks that need this plug-in run only where the file exists; elsewhere the rest of
// the suite still runs.
constexpr const char* kPeerReverb = "/usr/lib/vst/MaFreeverb-vst.so"; // Debian's dpf-plugins-vst

// A line without a space comes back whole, because find then gives npos and substr takes
// everything up to the end.
std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// The params line for `name`: "index name label display value".
std::string paramsLine(const std::string& listing, const std::string& name)
{
    // The name is the second word and must match exactly, case included; the first matching line
    // wins.
    for (const std::string& line : lines(listing)) {
        std::istringstream words(line);
        std::string index, word;
        words >> index >> word;
        if (word == name)
            return line;
    }
    // An empty answer holds none of the texts the callers search for, so a parameter that is not
    // listed fails their check.
    return "";
}

TEST_F(QoreverbCli, FieldsListsWhatSetAcceptsAndNothingElse)
{
    Result fields = run("fields", false);
    ASSERT_EQ(fields.code, 0) << fields.err;
    std::vector<std::string> names;
    for (const std::string& line : lines(fields.out)) {
        // Fields are counted only up to the first blank line; any text after it would upset the
        // size check below.
        if (line.empty())
            break;
        names.push_back(firstWord(line));
    }
    names.erase(names.begin()); // the heading
    // The programs test below expects the same 18 settings per program, so adding a field changes
    // both numbers.
    ASSERT_EQ(names.size(), 18u) << fields.out;

    // Every listed field takes its value; an unknown one is answered with the same list.
    std::string all;
    // All fields go into one command, so this also shows that --set can be repeated and that 0
    // lies in the range of each field.
    for (const std::string& n : names)
        all += " --set " + n + "=0";
    Result set = run("params" + all);
    EXPECT_EQ(set.code, 0) << set.err;
    Result unknown = run("params --set roomWidth=3");
    EXPECT_EQ(unknown.code, 2);
    // The names are joined in the order `fields` printed them, so the error message must keep that
    // order as well as the same names.
    std::string listed;
    for (const std::string& n : names)
        listed += (listed.empty() ? "" : ", ") + n;
    EXPECT_NE(unknown.err.find("the fields are " + listed), std::string::npos) << unknown.err;

    // With code 0, `shown` is the value expected on the params line of `field`; with code 2,
    // `field` stays empty and `shown` is a piece of the error message.
    struct Case {
        std::string setting;
        std::string field, shown;
        int code;
    };
    // Room sizes count from 0 for box, so 6 is grand, and names match whatever their case. 2.54
    // shows as 2.5s because the display keeps one decimal, and 20.1 lies just past the upper limit
    // of 20.0.
    const Case cases[] = {
        {"roomSize=grand", "roomSize", "grand", 0},
        {"roomSize=XTRA-LARGE", "roomSize", "xtra-large", 0},
        {"roomSize=6", "roomSize", "grand", 0},
        {"roomShape=round", "roomShape", "round", 0},
        // One unit per field, written or left out.
        {"decayTime=4", "decayTime", "4.0s", 0},
        {"decayTime=2.5s", "decayTime", "2.5s", 0},
        {"decayTime=2.54", "decayTime", "2.5s", 0},
        {"preDelayOffset=-5ms", "preDelayOffset", "-5ms", 0},
        {"preDelayOffset=-50", "preDelayOffset", "-50ms", 0},
        {"roomSize=hall", "",
         "roomSize takes box, tiny, small, medium, large, xtra-large, grand, huge or spring, or 0..8", 2},
        {"decayTime=20.1", "", "decayTime 20.1 is out of range 0.0..20.0 s", 2},
        {"decayTime=2500ms", "", "decayTime takes a number in s, as 2.5 or 2.5s, not '2500ms'", 2},
    };
    for (const Case& c : cases) {
        Result r = run("params --set " + c.setting);
        EXPECT_EQ(r.code, c.code) << c.setting << "\n" << r.err;
        // The spaces around the value make it match as a whole word: " 4.0s " is not found inside
        // "14.0s".
        if (c.code == 0)
            EXPECT_NE(paramsLine(r.out, c.field).find(" " + c.shown + " "), std::string::npos) << c.setting << "\n"
                                                                                               << r.out;
        else
            EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.setting << "\n" << r.err;
    }
    EXPECT_NE(fields.out.find("roomSize names (or 0..8): box, tiny, small,"), std::string::npos) << fields.out;
}

// Each program as `programs` lists it, given back word for word to --set on the Default
// program, is that program again: every field shows as it does with --program N.
TEST_F(QoreverbCli, ProgramsListEveryFieldAsSetTakesItBack)
{
    Result r = run("programs", false);
    ASSERT_EQ(r.code, 0) << r.err;
    // The two lists run in step: settings[i] collects the --set options of the program numbered
    // numbers[i].
    std::vector<std::string> numbers, settings;
    for (const std::string& line : lines(r.out)) {
        std::istringstream words(line);
        std::string word;
        // Five leading spaces mark a line that continues the program above it. The check for an
        // empty list comes first because settings.back() needs a program to belong to.
        if (!numbers.empty() && line.rfind("     ", 0) == 0) {
            while (words >> word)
                settings.back() += " --set " + word;
        } else if (words >> word && std::all_of(word.begin(), word.end(), ::isdigit)) {
            // A line whose first word is all digits starts a program; a heading fails that test
            // and is passed over.
            numbers.push_back(word);
            settings.emplace_back();
        }
    }
    ASSERT_EQ(numbers.size(), 24u) << r.out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE("program " + numbers[i]);
        // Each setting has one equals sign, so 18 of them mean that no field was left out. A
        // missing field would keep the Default program's value and could still match by chance.
        EXPECT_EQ(std::count(settings[i].begin(), settings[i].end(), '='), 18) << settings[i];
        const Result given = run("params" + settings[i]), chosen = run("params --program " + numbers[i]);
        ASSERT_EQ(given.code, 0) << given.err;
        ASSERT_EQ(chosen.code, 0) << chosen.err;
        std::vector<std::string> a = lines(given.out), b = lines(chosen.out);
        // Two outputs with nothing but a first line would compare equal once it is erased, so
        // there must be more to compare.
        ASSERT_GT(a.size(), 2u);
        // The first line names the program; the name is not a field.
        a.erase(a.begin());
        b.erase(b.begin());
        EXPECT_EQ(a, b) << "--set" << settings[i];
    }
}

TEST_F(QoreverbCli, ParamSetsAnyParameterByIndexOrName)
{
    struct Case {
        std::string plugin, options, name, shows;
        int code;
    };
    // --param takes a value from 0 to 1 across the parameter's range: decayTime runs to 20 s, so
    // 0.5 shows 10.0s and 0.25 shows 5.0s. Indices count from 0, which makes 21 the first one past
    // the end.
    std::vector<Case> cases = {
        {QOREVERB_PLUGIN, "--param decayTime=0.5", "decayTime", " 10.0s ", 0},
        {QOREVERB_PLUGIN, "--param 3=0.25", "decayTime", " 5.0s ", 0},
        {QOREVERB_PLUGIN, "--program Cathedral --param ROOMSIZE=0.05", "roomSize", "xtra-large", 0},
        {QOREVERB_PLUGIN, "--program Cathedral", "reverbLevel", " -3dB ", 0},
        {QOREVERB_PLUGIN, "--param 21=0.5", "", "--param index 21 is out of range 0..20", 2},
        {QOREVERB_PLUGIN, "--param decayTime=2", "", "--param decayTime 2 is out of range 0..1", 2},
        {QOREVERB_PLUGIN, "--param wetness=1", "", "unknown parameter 'wetness'; known: \"mix\"", 2},
    };
    // One answer decides both whether the peer's rows are added and whether the test is skipped
    // further down.
    const bool peer = fs::exists(kPeerReverb);
    if (peer) {
        cases.push_back({kPeerReverb, "--param damp=0.25", "damp", "0.2500", 0});
        cases.push_back({kPeerReverb, "--param 0=0.75", "fb2", "0.7500", 0});
        // --set belongs to Qo Reverb's own fields, so with another plug-in it is refused with a
        // pointer to --param.
        cases.push_back({kPeerReverb, "--set decayTime=3", "", "use --param", 2});
    }
    for (const Case& c : cases) {
        Result r = run("params --plugin " + c.plugin + " " + c.options);
        EXPECT_EQ(r.code, c.code) << c.options << "\n" << r.err;
        if (c.code == 0)
            EXPECT_NE(paramsLine(r.out, c.name).find(c.shows), std::string::npos) << c.options << "\n" << r.out;
        else
            EXPECT_NE(r.err.find(c.shows), std::string::npos) << c.options << "\n" << r.err;
    }
    // The same options render.
    const std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.1);
    EXPECT_EQ(run("render " + in + " " + path("ours.wav") + " --tail 0.1 --param decayTime=0.1").code, 0);
    // The skip comes this late so that the rows and the render with Qo Reverb itself have already
    // been checked.
    if (!peer)
        GTEST_SKIP() << kPeerReverb << " is not installed (Debian package dpf-plugins-vst)";
    Result r = run("render " + in + " " + path("peer.wav") + " --tail 0.1 --plugin " + kPeerReverb +
                   " --program 1 --param damp=0.2");
    EXPECT_EQ(r.code, 0) << r.err;
    // 0.1 s of input and 0.1 s of tail make 0.2 s, or 8820 frames at 44100 Hz.
    EXPECT_EQ(frames(readSound(path("peer.wav"))), std::size_t(0.2 * 44100));
    Result programs = run(std::string("programs --plugin ") + kPeerReverb);
    EXPECT_EQ(programs.code, 0) << programs.err;
    EXPECT_NE(programs.out.find("  1  "), std::string::npos) << programs.out;
}

TEST_F(QoreverbCli, VersionNamesTheToolAndThePlugin)
{
    Result r = run("--version");
    EXPECT_EQ(r.code, 0);
    // rfind from position 0 only matches at the very start of the output. Just the major version
    // is fixed, so a minor release does not break the test.
    EXPECT_EQ(r.out.rfind("qoreverb 1.", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("plug-in: Qo Reverb, version 1"), std::string::npos) << r.out;
}

} // namespace
} // namespace qoreverb
