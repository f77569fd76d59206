// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb ir through the binary: the table, the CSV and the plot in each format, the scale
// and time span the plot chooses, the figures it cannot measure, and a peer plug-in that
// mixes its dry signal in.

#include "CliFixture.h"

#include <algorithm>

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

// Only the last part of the dry signal test needs this plug-in; the checks before it run without
// it.
constexpr const char* kDryMixingPeer = "/usr/lib/vst/MVerb-vst.so"; // Debian's dpf-plugins-vst

TEST_F(QoreverbCli, IrWritesTableCsvAndPlotInEachFormat)
{
    struct Case {
        const char* name;
        std::string header;
    };
    for (const Case& c : {Case{"ir.png", "\x89PNG\r\n\x1a\n"}, Case{"ir.svg", "<?xml"}, Case{"ir.pdf", "%PDF-"}}) {
        SCOPED_TRACE(c.name);
        Result r = run("ir --program Default --set roomSize=grand --plot " + path(c.name) + " --csv " + path("ir.csv") +
                       " -f");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("Default at 44100 Hz", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("settings: roomSize=grand"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("broadband"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(slurp(path(c.name)).substr(0, c.header.size()), c.header);
        std::string csv = slurp(path("ir.csv"));
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9) << csv; // header, 7 bands, broadband
        EXPECT_EQ(csv.find(",-,"), std::string::npos) << "a band without a decay fit: " << csv;
    }
    Picture png = readPng(path("ir.png"));
    EXPECT_EQ(png.width, 1300);
    EXPECT_EQ(png.height, 1000);
    std::sort(png.pixels.begin(), png.pixels.end());
    EXPECT_GT(std::unique(png.pixels.begin(), png.pixels.end()) - png.pixels.begin(), 50) << "nothing was drawn";
    EXPECT_NE(slurp(path("ir.svg")).find("<svg"), std::string::npos);
}

// The scale and the time axis the plot chose, as the run reports them.
TEST_F(QoreverbCli, IrPlotsTheTailToItsEndInDbWhereItFallsFar)
{
    struct Case {
        std::string args, choice;
    };
    const Case cases[] = {
        {"--program Cathedral", "(dB scale, 0 to 12 s)"}, // rendered 19 s; its bands reach -80 dB by 11 s
        {"--program 'Tiny box'", "(dB scale, 0 to 2.9 s)"},
        {"--program Cathedral --seconds 0.5", "(linear scale, 0 to 0.5 s)"},
        {"--program Cathedral --scale linear", "(linear scale, 0 to 12 s)"},
    };
    for (const Case& c : cases) {
        Result r = run("ir " + c.args + " --plot " + path("ir.png") + " -f");
        ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
        EXPECT_NE(r.out.find("plot: " + path("ir.png") + " " + c.choice), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST_F(QoreverbCli, IrRefusesWhatItCannotDrawBeforeRendering)
{
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"ir --plot " + path("ir.jpg"), "the name must end in .png, .svg or .pdf"},
        {"ir --plot " + path("ir"), "the name must end in .png, .svg or .pdf"},
        {"ir --plot " + path("ir.png") + " --scale log", "--scale takes linear or db"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // None of the three names may exist after any case, so a bad --scale has to be refused
        // before the plot is opened, even though its name is valid.
        for (const char* name : {"ir.jpg", "ir", "ir.png"})
            EXPECT_FALSE(fs::exists(path(name))) << c.args;
    }
}

// Half a second of a six-second room reaches no band's -35 dB.
TEST_F(QoreverbCli, UnmeasurableBandsShowADashNotZero)
{
    // At 60 dB in six seconds, half a second falls by only about 5 dB.
    Result r =
        run("ir --program Cathedral --seconds 0.5 --scale db --plot " + path("ir.png") + " --csv " + path("ir.csv"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("broadband"), std::string::npos) << r.out;
    // The table marks a missing figure with an en dash, the CSV with a plain hyphen; a 0.00 would
    // pass for a measured time.
    EXPECT_NE(r.out.find("\u2013"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" 0.00 "), std::string::npos) << r.out;
    EXPECT_NE(slurp(path("ir.csv")).find(",-,"), std::string::npos);
}

TEST_F(QoreverbCli, IrMeasuresTheWetPartOfAPluginThatMixesItsDrySignalIn)
{
    // The build's own plug-in comes first as the counterpart: its run must not mention a dry
    // signal at all.
    Result ours = run("ir --plot " + path("ours.png"));
    ASSERT_EQ(ours.code, 0) << ours.err;
    EXPECT_EQ(ours.err.find("dry"), std::string::npos) << ours.err;
    if (!fs::exists(kDryMixingPeer))
        GTEST_SKIP() << kDryMixingPeer << " is not installed (Debian package dpf-plugins-vst)";
    Result r = run("ir --plot " + path("peer.png") + " --plugin " + kDryMixingPeer);
    ASSERT_EQ(r.code, 0) << r.err;
    // 0.0 dB at 0 ms is the impulse passed on at full level and without delay.
    EXPECT_NE(r.err.find("passes its dry signal: dry path (0.0 dB at 0 ms) taken out"), std::string::npos) << r.err;
    // With the dry impulse taken out, every band decays measurably.
    EXPECT_EQ(r.out.find("\u2013"), std::string::npos) << r.out;
}

} // namespace
} // namespace qoreverb
