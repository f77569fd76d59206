// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb render and file types: OUT's extension or --format picks the type among those this
// libsndfile writes, and every type it reads comes in on standard input, a pipe included.

#include "CliFixture.h"

#include <cstring>

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

class RenderFormats : public QoreverbCli {
protected:
    // 0.1 s of noise at 48 kHz, where Opus runs: loud enough to need a lossy encoder's full
    // bit rate.
    std::string noiseAt48k() const
    {
        const std::string in = path("in48.wav");
        if (!fs::exists(in)) {
            Sound s{48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<float>(4800)};
            unsigned state = 3;
            for (float& v : s.samples) {
                state = state * 1103515245u + 12345u;
                v = 0.5f * float(double(state >> 8) / double(1u << 23) - 1.0);
            }
            OutputFile f(in, false);
            writeSound(f, s);
        }
        return in;
    }
    static bool writable(const std::string& name)
    {
        const std::string names = ", " + writableFormatNames() + ",";
        return names.find(", " + name + ",") != std::string::npos;
    }
};

TEST_F(RenderFormats, TheExtensionOrFormatOptionPicksTheType)
{
    struct Case {
        std::string out, options;
        int format;       // type, and encoding where the type has one
        const char* name; // for --format, to skip a type this libsndfile lacks
    };
    const Case cases[] = {
        {"out.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"},
        {"out.WAV", "", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"},
        {"out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac"},
        {"out.ogg", "", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg"},
        {"out.oga", "", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg"},
        {"out.opus", "", SF_FORMAT_OGG | SF_FORMAT_OPUS, "opus"},
        {"out.mp3", "", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3"},
        {"out.aif", "", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff"},
        {"out.caf", "", SF_FORMAT_CAF | SF_FORMAT_PCM_16, "caf"},
        {"out.w64", "", SF_FORMAT_W64 | SF_FORMAT_PCM_16, "w64"},
        {"out.rf64", "", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "rf64"},
        {"out.au", "", SF_FORMAT_AU | SF_FORMAT_PCM_16, "au"},
        {"out", "", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"}, // no extension: IN's type
        {"out.dat", "--format flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac"},
        {"out.dat", "--format AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff"},
        {"out.wav", "--format caf --bits 24", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "caf"},
    };
    const std::string in = noiseAt48k();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out + " " + c.options);
        if (!writable(c.name)) {
            std::printf("note: this libsndfile writes no %s\n", c.name);
            continue;
        }
        Result r = run("render " + in + " " + path(c.out) + " -f --tail 0.5 " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        const Sound s = readSound(path(c.out));
        EXPECT_EQ(s.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format) << describeFormat(s.format);
        EXPECT_EQ(s.channels, 2);
        // Lossy encoders pad their last block.
        EXPECT_GE(frames(s), std::size_t(4800 + 24000));
        EXPECT_LT(frames(s), std::size_t(4800 + 24000 + 4800));
    }
}

// Written to a pipe, where nothing can be rewritten at the end, each type still reads back
// whole (those that need to seek back, AIFF, CAF, W64 and RF64, are refused there).
TEST_F(RenderFormats, TypesWrittenToAPipeReadBackWhole)
{
    const std::string in = noiseAt48k(), out = path("out");
    for (const char* type : {"wav", "flac", "ogg", "opus", "mp3", "au"}) {
        SCOPED_TRACE(type);
        if (!writable(type))
            continue;
        const std::string cmd = std::string(QOREVERB_EXE) + " render " + in + " - --tail 1.5 --format " + type +
            " --plugin " QOREVERB_PLUGIN " 2>" + path("stderr") + " | cat >" + out;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(path("stderr"));
        const std::size_t n = frames(readSound(out));
        EXPECT_GE(n, std::size_t(4800 + 72000));
        EXPECT_LT(n, std::size_t(4800 + 72000 + 4800)); // lossy encoders pad their last block
    }
}

// sox, strict about the fmt chunk, reads the tool's WAVs as they are, from a file or a pipe.
TEST_F(RenderFormats, SoxReadsItsWavsWithoutAWarning)
{
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (Debian package sox)";
    const std::string in = writeInput("in.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3);
    struct Case {
        const char* bits;
        bool piped;
    };
    for (Case c : {Case{"32f", false}, Case{"32f", true}, Case{"24", false}, Case{"16", true}}) {
        SCOPED_TRACE(std::string(c.bits) + (c.piped ? " piped" : ""));
        const std::string out = path("out.wav");
        const std::string render = std::string(QOREVERB_EXE) + " render " + in + " " + (c.piped ? "-" : out) +
            " -f --tail 0.2 --bits " + c.bits + " --plugin " QOREVERB_PLUGIN +
            (c.piped ? " 2>/dev/null | cat >" + out : " >/dev/null");
        ASSERT_EQ(std::system(render.c_str()), 0);
        const std::string sox = "{ sox --i " + out + " && sox " + out + " -n stat; } >" + path("sox") + " 2>&1";
        ASSERT_EQ(std::system(sox.c_str()), 0) << slurp(path("sox"));
        const std::string said = slurp(path("sox"));
        EXPECT_EQ(said.find("WARN"), std::string::npos) << said;
        const std::size_t count = said.find("Samples read:");
        ASSERT_NE(count, std::string::npos) << said;
        EXPECT_EQ(std::stol(said.substr(count + 13)), 2 * (13230 + 8820)) << said;
        if (std::string(c.bits) == "32f") {
            const std::string bytes = slurp(out);
            const std::size_t fact = bytes.find("fact");
            ASSERT_NE(fact, std::string::npos) << "no fact chunk";
            std::uint32_t stated = 0;
            std::memcpy(&stated, bytes.data() + fact + 8, 4);
            EXPECT_EQ(stated, 13230u + 8820u);
        }
    }
}

// libsndfile reads FLAC, CAF, RF64 and MP3 only where it can seek: those are copied to a
// temporary file (in TMPDIR), which nothing outlives; WAV and Ogg stream through as they come.
TEST_F(RenderFormats, EveryTypeOnStandardInputIsReadWhole)
{
    struct Case {
        int format;
        const char* name;
    };
    const Case cases[] = {
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac"}, {SF_FORMAT_CAF | SF_FORMAT_PCM_16, "caf"},
        {SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "rf64"}, {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3"},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"},   {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff"},
        {SF_FORMAT_W64 | SF_FORMAT_PCM_16, "w64"},   {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg"},
    };
    const std::string spool = path("spool"), out = path("out.wav");
    fs::create_directory(spool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!writable(c.name))
            continue;
        fs::remove(path("in"));
        const std::string in = writeInput("in", 1, c.format, 1.0);
        const std::size_t inFrames = frames(readSound(in));
        const std::string cmd = "cat " + in + " | TMPDIR=" + spool + " " QOREVERB_EXE " render - " + out +
            " -f --tail 0.2 --plugin " QOREVERB_PLUGIN " >/dev/null 2>" + path("stderr");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(path("stderr"));
        EXPECT_EQ(slurp(path("stderr")), "");
        EXPECT_EQ(frames(readSound(out)), inFrames + std::size_t(0.2 * 44100));
        EXPECT_TRUE(fs::is_empty(spool));
    }
    // A run that fails once the copy is made leaves none behind either; nowhere to copy it to is
    // a clear answer. Nothing is written.
    fs::remove(out);
    const std::string flac = writeInput("short.flac", 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.1);
    struct Failure {
        std::string tmpdir, options, message;
    };
    for (const Failure& f : {Failure{spool, "--program Nowhere", "unknown program 'Nowhere'"},
                             Failure{path("missing"), "", "cannot copy standard input to a temporary file"}}) {
        SCOPED_TRACE(f.message);
        const std::string cmd = "cat " + flac + " | TMPDIR=" + f.tmpdir + " " QOREVERB_EXE " render - " + out + " " +
            f.options + " --plugin " QOREVERB_PLUGIN " >/dev/null 2>" + path("stderr");
        EXPECT_NE(std::system(cmd.c_str()), 0);
        EXPECT_NE(slurp(path("stderr")).find(f.message), std::string::npos) << slurp(path("stderr"));
        EXPECT_TRUE(fs::is_empty(spool));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(temporaryLeft());
    }
}

} // namespace
} // namespace qoreverb
