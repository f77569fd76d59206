// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundFile.h"

#include "FileWrites.h"
#include "OutputFile.h"
#include "ToolError.h"
#include "WavHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qoreverb {

// libsndfile writes raw samples only at the start of a file it can seek in; behind the tool's
// own header they go through these calls, which show it the output from the header on.
struct SoundWriter::RawSink {
    int fd;
    sf_count_t base; // where the samples start in the output
    sf_count_t position = 0, length = 0;

    static RawSink& of(void* data) { return *static_cast<RawSink*>(data); }
    static sf_count_t size(void* data) { return of(data).length; }
    static sf_count_t tell(void* data) { return of(data).position; }
    static sf_count_t read(void*, sf_count_t, void*) { return 0; }
    static sf_count_t seek(sf_count_t offset, int whence, void* data)
    {
        RawSink& sink = of(data);
        const sf_count_t to = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sink.position : sink.length) + offset;
        if (to != sink.position && lseek(sink.fd, sink.base + to, SEEK_SET) < 0)
            return -1;
        sink.position = to;
        return to;
    }
    static sf_count_t write(const void* bytes, sf_count_t count, void* data)
    {
        RawSink& sink = of(data);
        const auto done = sf_count_t(writeFully(sink.fd, bytes, std::size_t(count)));
        sink.position += done;
        sink.length = std::max(sink.length, sink.position);
        return done;
    }
};

SoundWriter::SoundWriter(OutputFile& out, int sampleRate, int channels, int format, Dither dither,
                         std::optional<std::int64_t> frames)
    : out_(out), sampleRate_(sampleRate), channels_(channels), format_(format), clips_(clipsAtFullScale(format)),
      ownHeader_(takesOwnWavHeader(format))
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = nullptr;
    if (ownHeader_) {
        const std::string header = wavHeader(format, channels, sampleRate, frames);
        writeAll(header);
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | (format & SF_FORMAT_SUBMASK);
        sink_ = std::make_unique<RawSink>(RawSink{out.descriptor(), sf_count_t(header.size())});
        SF_VIRTUAL_IO io{RawSink::size, RawSink::seek, RawSink::read, RawSink::write, RawSink::tell};
        file = sf_open_virtual(&io, SFM_WRITE, &info, sink_.get());
    } else {
        file = sf_open_fd(out.descriptor(), SFM_WRITE, &info, SF_FALSE);
    }
    if (file == nullptr)
        throw ToolError("cannot write '" + out.target() + "': " + soundFileError(nullptr));
    file_.reset(file);
    if (int bits = integerBits(format); bits > 0)
        converter_.emplace(bits, dither);
    // Without clipping, libsndfile wraps values beyond full scale in its own conversions.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // An MP3 on a pipe goes without the header that states a variable bit rate's length, so
    // a reader would take the length from the first frame's rate: the rate is held constant.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_MPEG_LAYER_III && lseek(out.descriptor(), 0, SEEK_CUR) < 0) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }
}

SoundWriter::~SoundWriter() = default;

void SoundWriter::write(const float* interleaved, std::size_t frames)
{
    std::size_t samples = frames * std::size_t(channels_);
    sf_count_t written;
    if (converter_) {
        integers_.resize(samples);
        converter_->convert(interleaved, integers_.data(), samples);
        written = sf_writef_int(file_.get(), integers_.data(), sf_count_t(frames));
    } else {
        if (clips_)
            clipped_ += countBeyondFullScale(interleaved, samples);
        written = sf_writef_float(file_.get(), interleaved, sf_count_t(frames));
    }
    if (written != sf_count_t(frames))
        throw ToolError("cannot write '" + out_.target() + "': " + soundFileError(file_.get()));
    framesWritten_ += std::int64_t(frames);
}

void SoundWriter::close()
{
    if (sf_close(file_.release()) != 0)
        throw ToolError("cannot write '" + out_.target() + "': the file did not close");
    // Where the output can be rewound, the header states what was written (a pipe's keeps
    // what it said at the start).
    if (!ownHeader_ || lseek(out_.descriptor(), 0, SEEK_CUR) < 0)
        return;
    if ((framesWritten_ * channels_ * bytesPerSample(format_)) % 2 != 0)
        writeAll(std::string(1, '\0'));
    const std::string header = wavHeader(format_, channels_, sampleRate_, framesWritten_);
    if (header.compare(0, 4, "RF64") == 0)
        format_ = SF_FORMAT_RF64 | (format_ & SF_FORMAT_SUBMASK);
    if (pwrite(out_.descriptor(), header.data(), header.size(), 0) != ssize_t(header.size()))
        throw ToolError("cannot write '" + out_.target() + "': " + std::strerror(errno));
}

void SoundWriter::writeAll(const std::string& bytes)
{
    if (writeFully(out_.descriptor(), bytes.data(), bytes.size()) != bytes.size())
        throw ToolError("cannot write '" + out_.target() + "': " + std::strerror(errno));
}

void writeSound(OutputFile& out, const Sound& sound)
{
    SoundWriter writer(out, sound.sampleRate, sound.channels, sound.format, defaultDither(sound.format));
    writer.write(sound.samples.data(), sound.samples.size() / std::size_t(sound.channels));
    writer.close();
    out.commit();
}

} // namespace qoreverb
