// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundFile.h"

#include "InputSpool.h"
#include "ToolError.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qoreverb {

namespace {

// What a file's header states. libsndfile cuts the frame count of a file whose data chunk
// runs past its end to what is there, and says so in its log ("data : 441000 (should be
// 56)"); a stream's header is all there is, and one that does not know its length says
// "as long as can be" (2^31 bytes or more). A format whose length is only known at its end
// (Ogg on a pipe, or cut short) reports the largest count there is.
std::optional<std::int64_t> headerFrames(SNDFILE* file, const SF_INFO& info)
{
    if (info.frames == SF_COUNT_MAX)
        return std::nullopt;
    const std::int64_t frameBytes = std::int64_t(bytesPerSample(info.format)) * info.channels;
    if (info.seekable == 0) {
        if (frameBytes > 0 && info.frames >= 0x7FFF0000LL / frameBytes)
            return std::nullopt;
        return info.frames;
    }
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    for (const char* chunk : {"\ndata : ", "\nSSND : "}) {
        const char* at = std::strstr(log, chunk);
        long long stated = 0, actual = 0;
        if (at != nullptr && std::sscanf(at + std::strlen(chunk), "%lld (should be %lld)", &stated, &actual) == 2 &&
            frameBytes > 0 && stated > actual)
            return stated / frameBytes;
    }
    return info.frames;
}

// An Ogg stream that stops before its last page: libsndfile reads what is there and notes
// the missing end in its log.
bool streamEndMissing(SNDFILE* file)
{
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    return std::strstr(log, "ended unexpectedly") != nullptr;
}

} // namespace

int bytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

std::string soundFileError(SNDFILE* file)
{
    const std::string message = sf_strerror(file);
    const std::string prefix = "Error : ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

void checkRate(int rate, const std::string& what)
{
    if (rate < kLowestRate || rate > kHighestRate)
        throw ToolError(what + " has a sample rate of " + std::to_string(rate) + " Hz; the plug-in runs at " +
                        std::to_string(kLowestRate) + ".." + std::to_string(kHighestRate) + " Hz");
}

SoundReader::SoundReader(std::string path) : path_(std::move(path))
{
    const bool standardInput = path_ == "-";
    shown_ = standardInput ? "standard input" : "'" + path_ + "'";
    const std::string& shown = shown_;
    SNDFILE* file = nullptr;
    if (standardInput) {
        const int fd = readableStandardInput();
        file = sf_open_fd(fd, SFM_READ, &info_, fd == STDIN_FILENO ? SF_FALSE : SF_TRUE);
    } else {
        file = sf_open(path_.c_str(), SFM_READ, &info_);
    }
    if (file == nullptr)
        throw ToolError("cannot read " + shown + ": " + soundFileError(nullptr));
    file_.reset(file);
    if (info_.channels < 1 || info_.channels > 2)
        throw ToolError(shown + " has " + std::to_string(info_.channels) +
                        " channels; only mono and stereo are supported");
    checkRate(info_.samplerate, shown);
    promised_ = headerFrames(file, info_);
}

std::size_t SoundReader::read(float* interleaved, std::size_t frames)
{
    sf_count_t got = sf_readf_float(file_.get(), interleaved, sf_count_t(frames));
    if (got <= 0) {
        // A stream that stops decoding part way (a FLAC file cut short) has given what it has.
        if (sf_error(file_.get()) != SF_ERR_NO_ERROR && framesRead_ == 0)
            throw ToolError("cannot read " + shown_ + ": " + soundFileError(file_.get()));
        cutShort_ = sf_error(file_.get()) != SF_ERR_NO_ERROR || streamEndMissing(file_.get()) ||
            (promised_ && framesRead_ < *promised_);
        return 0;
    }
    std::size_t samples = std::size_t(got) * std::size_t(info_.channels);
    std::int64_t replaced = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        // v - v is 0 for every finite v and NaN otherwise; a form the compiler vectorises.
        const float v = interleaved[i];
        const bool bad = !(v - v == 0.0f);
        interleaved[i] = bad ? 0.0f : v;
        replaced += bad;
    }
    replaced_ += replaced;
    framesRead_ += got;
    return std::size_t(got);
}

void SoundReader::rewind()
{
    if (sf_seek(file_.get(), 0, SEEK_SET) != 0)
        throw ToolError("cannot read " + shown_ + " again");
    framesRead_ = replaced_ = 0;
    cutShort_ = false;
}

std::string SoundReader::shortfall() const
{
    if (!cutShort_)
        return "";
    const long long got = framesRead_;
    if (promised_ && got < *promised_)
        return shown_ + " holds " + std::to_string(got) + " frames where its header promises " +
            std::to_string(*promised_) + "; rendered the " + std::to_string(got);
    return shown_ + " holds " + std::to_string(got) +
        " frames and is cut short (its stream does not end); rendered the " + std::to_string(got);
}

bool clipsAtFullScale(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_III: return false;
    default: return true;
    }
}

int integerBits(int format)
{
    int bytes = bytesPerSample(format);
    return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT || (format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE
        ? 0
        : 8 * bytes;
}

Dither defaultDither(int format)
{
    int bits = integerBits(format);
    return bits > 0 && bits <= 16 ? Dither::Triangular : Dither::None;
}

} // namespace qoreverb
