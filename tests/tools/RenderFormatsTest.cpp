// qoreverb render and file types: OUT's extension or --format picks the type among those this
// libsndfile writes, and every type it reads comes in on standard input, a pipe included.

#include "CliFixture.h"

namespace qoreverb {
namespace {

namespace fs = std::filesystem;

class RenderFormats : public QoreverbCli {
protected:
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
        {"out.wav", "--format caf --bits 24", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "caf"},
    };
    // At 48 kHz, where Opus runs.
    const std::string in = path("in.wav");
    {
        Sound s{48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<float>(4800, 0.0f)};
        s.samples[10] = 0.5f;
        OutputFile f(in, false);
        writeSound(f, s);
    }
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
    // Nowhere to copy it: a clear answer, and nothing written.
    fs::remove(out);
    const std::string flac = writeInput("short.flac", 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.1);
    const std::string cmd = "cat " + flac + " | TMPDIR=" + path("missing") + " " QOREVERB_EXE " render - " + out +
        " --plugin " QOREVERB_PLUGIN " >/dev/null 2>" + path("stderr");
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(slurp(path("stderr")).find("cannot copy standard input to a temporary file"), std::string::npos)
        << slurp(path("stderr"));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(temporaryLeft());
}

} // namespace
} // namespace qoreverb
