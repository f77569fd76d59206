// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV header the tool writes in front of raw samples: libsndfile reads it back as what it
// claims to be, a float WAV states its frames in a fact chunk, and past 4 GB it is RF64.

#include "WavHeader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qoreverb {
namespace {

std::uint64_t word(const std::string& bytes, std::size_t at, int size)
{
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

// What libsndfile makes of `header` followed by `frames` frames of silence.
SF_INFO readBack(const std::string& header, std::size_t frameBytes, std::size_t frames)
{
    const std::string file = testing::TempDir() + "wav-header-test.wav";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    const std::vector<char> silence(frameBytes * frames, 0);
    std::fwrite(silence.data(), 1, silence.size(), f);
    std::fclose(f);
    SF_INFO info{};
    if (SNDFILE* s = sf_open(file.c_str(), SFM_READ, &info))
        sf_close(s);
    std::remove(file.c_str());
    return info;
}

TEST(WavHeader, ReadsBackAsTheFormatItStates)
{
    struct Case {
        int format;
        std::size_t sampleBytes;
        bool fact;
    };
    for (Case c : {Case{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, false}, Case{SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, false},
                   Case{SF_FORMAT_WAV | SF_FORMAT_PCM_32, 4, false}, Case{SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4, true}}) {
        SCOPED_TRACE(c.format);
        const std::string h = wavHeader(c.format, 2, 48000, 1000);
        const SF_INFO info = readBack(h, 2 * c.sampleBytes, 1000);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, 48000);
        EXPECT_EQ(info.frames, 1000);
        EXPECT_EQ(word(h, 4, 4), h.size() - 8 + 1000 * 2 * c.sampleBytes) << "RIFF size";
        const std::size_t fmt = h.find("fmt ");
        // A non-PCM format's fmt chunk carries its extension size (0).
        EXPECT_EQ(word(h, fmt + 4, 4), c.fact ? 18u : 16u);
        const std::size_t fact = h.find("fact");
        EXPECT_EQ(fact != std::string::npos, c.fact);
        if (c.fact) {
            EXPECT_EQ(word(h, fact + 8, 4), 1000u);
        }
    }
}

TEST(WavHeader, PastFourGigabytesItIsRf64WithTheSizesInItsDs64Chunk)
{
    const std::int64_t frames = (std::int64_t(1) << 32) / 8 + 1; // stereo float: just past 4 GB of data
    const std::uint64_t data = std::uint64_t(frames) * 8;
    const std::string h = wavHeader(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, frames);
    EXPECT_EQ(h.substr(0, 4), "RF64");
    EXPECT_EQ(word(h, 4, 4), 0xFFFFFFFFu);
    ASSERT_EQ(h.substr(12, 4), "ds64");
    EXPECT_EQ(word(h, 20, 8), h.size() - 8 + data) << "RIFF size";
    EXPECT_EQ(word(h, 28, 8), data);
    EXPECT_EQ(word(h, 36, 8), std::uint64_t(frames));
    EXPECT_EQ(word(h, h.size() - 4, 4), 0xFFFFFFFFu) << "data size: see ds64";
    // The same header one frame short of the limit is a plain WAV of the same length.
    const std::string below = wavHeader(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, (0xFFFFFFFFLL - 200) / 8);
    EXPECT_EQ(below.substr(0, 4), "RIFF");
    EXPECT_EQ(below.size(), h.size());
    // libsndfile takes it for RF64 (and cuts the frames to what is there).
    const SF_INFO info = readBack(h, 8, 100);
    EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.frames, 100);
}

TEST(WavHeader, WithoutACountItSaysAsLongAsCanBe)
{
    const std::string h = wavHeader(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::nullopt);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    EXPECT_EQ(word(h, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(word(h, h.size() - 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(readBack(h, 4, 100).frames, 100);
}

} // namespace
} // namespace qoreverb
