// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavHeader.h"

#include "SoundFile.h"

#include <sndfile.h>

namespace qoreverb {

namespace {

// Builds the bytes that go in front of raw samples, either as RIFF or, when the sizes outgrow 32
// bits, as RF64. The chunks after the ds64 or JUNK chunk are put together first, because the sizes
// stated before them include their length. For the same format and channels, both forms are
// equally long, so one can replace the other without moving the samples.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu; // also RF64's "see ds64"
constexpr std::uint32_t kDs64Bytes = 28;            // RIFF and data sizes, frames, empty table
constexpr std::uint16_t kPcmTag = 1, kFloatTag = 3;

// Writes the low bytes first, whatever the host's byte order.
void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
}

std::string formatChunk(bool isFloat, int channels, int sampleRate, int sampleBytes)
{
    const int frameBytes = sampleBytes * channels;
    std::string c = "fmt ";
    put(c, isFloat ? 18 : 16, 4);
    put(c, isFloat ? kFloatTag : kPcmTag, 2);
    put(c, std::uint32_t(channels), 2);
    put(c, std::uint32_t(sampleRate), 4);
    // Bytes per second: 48000 Hz stereo float gives 48000 * 8 = 384000.
    put(c, std::uint32_t(sampleRate) * std::uint32_t(frameBytes), 4);
    put(c, std::uint32_t(frameBytes), 2);
    put(c, std::uint32_t(8 * sampleBytes), 2);
    if (isFloat)
        put(c, 0, 2); // no further extension
    return c;
}

} // namespace

bool takesOwnWavHeader(int format)
{
    const int bytes = bytesPerSample(format);
    return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && bytes >= 2 && bytes <= 4;
}

std::string wavHeader(int format, int channels, int sampleRate, std::optional<std::int64_t> frames)
{
    const bool isFloat = (format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    const int sampleBytes = bytesPerSample(format);
    std::string body = formatChunk(isFloat, channels, sampleRate, sampleBytes);
    const std::size_t factAt = body.size();
    // The explicit length keeps the zero bytes, at which a plain literal would end. The frame
    // count stays zero until the sizes are known.
    if (isFloat)
        body += std::string("fact") + std::string("\4\0\0\0", 4) + std::string(4, '\0');
    body += "data";
    // For 16-bit samples, body is 28 bytes, so this gives 12 + 8 + 28 + 28 + 4 = 80.
    const std::size_t headerBytes = 12 + 8 + kDs64Bytes + body.size() + 4;
    const std::uint64_t dataBytes = frames ? std::uint64_t(*frames) * std::uint64_t(sampleBytes * channels) : 0;
    // A RIFF chunk's data is padded to an even length.
    const std::uint64_t riffBytes = headerBytes - 8 + dataBytes + (dataBytes & 1);
    // The RIFF size exceeds the data size, so testing it covers both.
    const bool rf64 = frames && riffBytes > kUnknownSize;
    const bool stated = frames && !rf64;
    std::string h = rf64 ? "RF64" : "RIFF";
    put(h, stated ? riffBytes : kUnknownSize, 4);
    h += rf64 ? "WAVEds64" : "WAVEJUNK";
    put(h, kDs64Bytes, 4);
    if (rf64) {
        put(h, riffBytes, 8);
        put(h, dataBytes, 8);
        put(h, std::uint64_t(*frames), 8);
        put(h, 0, 4);
    } else {
        h.append(kDs64Bytes, '\0');
    }
    if (isFloat) {
        std::string count;
        put(count, stated ? std::uint64_t(*frames) : kUnknownSize, 4);
        // Skips the chunk's id and size, 4 bytes each.
        body.replace(factAt + 8, 4, count);
    }
    h += body;
    put(h, stated ? dataBytes : kUnknownSize, 4);
    return h;
}

} // namespace qoreverb
