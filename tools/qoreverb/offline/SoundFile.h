// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound files through libsndfile, streamed: whatever it reads (WAV, FLAC, AIFF, OGG, ...)
// comes in as interleaved floats a block at a time, from a file or standard input ("-");
// results go out through an OutputFile, so a failed write leaves nothing behind.

#include "IntegerConverter.h"
#include "program/PluginIdentity.h"

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qoreverb {

class OutputFile;

// The sample rates the tool works at: the plug-in keeps its previous rate for one it
// refuses, so a rate outside these is an error before any work.
inline constexpr int kLowestRate = 8000;
inline constexpr int kHighestRate = qo::kMaxSampleRate;
// A ToolError naming the accepted range when `rate` lies outside it.
void checkRate(int rate, const std::string& what);

inline constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

class SoundReader {
public:
    // Mono or stereo at a rate within the tool's range, else a ToolError.
    explicit SoundReader(std::string path);

    const std::string& path() const { return path_; }
    // For messages: the quoted path, or "standard input".
    const std::string& shownName() const { return shown_; }
    int sampleRate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    int format() const { return info_.format; }
    // The frame count the file's header states, when it states one.
    std::optional<std::int64_t> promisedFrames() const { return promised_; }
    bool canRewind() const { return info_.seekable != 0; }

    // Up to `frames` frames into `interleaved`; fewer only at the end, which is also where a
    // stream that stops decoding ends (an error only before its first frame). Non-finite
    // samples are read as silence and counted.
    std::size_t read(float* interleaved, std::size_t frames);
    std::int64_t framesRead() const { return framesRead_; }
    std::int64_t replacedSamples() const { return replaced_; }
    // Once read to its end: what is missing from an input cut short (fewer frames than its
    // header promises, or a stream that stops undecodable or without its end), or "".
    std::string shortfall() const;
    // Back to the first frame, with the counts cleared.
    void rewind();

private:
    std::string path_, shown_;
    SF_INFO info_{};
    std::unique_ptr<SNDFILE, SndFileCloser> file_;
    std::optional<std::int64_t> promised_;
    std::int64_t framesRead_ = 0, replaced_ = 0;
    bool cutShort_ = false;
};

// libsndfile's word on the file's last error, or with null on the last open's, without the
// "Error : " some of its messages start with.
std::string soundFileError(SNDFILE* file);

// The bytes one sample of an uncompressed encoding takes; 0 for a compressed one.
int bytesPerSample(int format);
// Integer formats store values within full scale only; beyond ±1 they clip. Lossy ones
// carry what is beyond it to the decoder.
bool clipsAtFullScale(int format);
// The bit depth of an integer PCM format, 0 for any other.
int integerBits(int format);
// Triangular dither for 16 bits and fewer, none for more, as a depth reduction is dithered.
Dither defaultDither(int format);

class SoundWriter {
public:
    // Writes into out's descriptor; integer PCM samples are rounded (see IntegerConverter).
    // `frames` is what the caller means to write, when known: a WAV header on a pipe states
    // it, since it cannot be rewritten at the end. A WAV that passes 4 GB is closed as RF64.
    SoundWriter(OutputFile& out, int sampleRate, int channels, int format, Dither dither,
                std::optional<std::int64_t> frames = std::nullopt);
    ~SoundWriter();
    void write(const float* interleaved, std::size_t frames);
    // Samples beyond full scale that the format clipped (0 for float formats).
    std::int64_t clippedSamples() const { return converter_ ? converter_->clipped() : clipped_; }
    // Finishes the file; the caller commits the output.
    void close();
    int sampleRate() const { return sampleRate_; }
    // The format written: as asked, or RF64 for a WAV that passed 4 GB once closed.
    int format() const { return format_; }

private:
    struct RawSink;
    void writeAll(const std::string& bytes);

    OutputFile& out_;
    std::unique_ptr<RawSink> sink_; // under libsndfile behind an own header; outlives file_
    std::unique_ptr<SNDFILE, SndFileCloser> file_;
    int sampleRate_, channels_, format_;
    bool clips_;
    bool ownHeader_; // a WAV header of the tool's own (see WavHeader.h)
    std::int64_t framesWritten_ = 0;
    std::int64_t clipped_ = 0; // by libsndfile's own conversions
    std::optional<IntegerConverter> converter_;
    std::vector<int> integers_;
};

// A whole sound in memory, for the short signals the tool makes itself.
struct Sound {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;             // libsndfile's major format | subtype
    std::vector<float> samples; // interleaved
};

// Writes into out and commits it.
void writeSound(OutputFile& out, const Sound& sound);

} // namespace qoreverb
