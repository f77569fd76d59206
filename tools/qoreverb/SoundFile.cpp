/*
 * Wraps libsndfile for the tool: reading a whole file into floats, choosing a format for the
 * result and writing it out. formatForPath proposes a format from the output's extension and the
 * input's format, and outputFormat then keeps it or falls back to float WAV once the peak is
 * known. Both ask libsndfile itself whether a combination is valid in stereo. writeSound commits
 * the output file only after the data is written and closed without error.
 */
#include "SoundFile.h"

#include "OutputFile.h"
#include "ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace qoreverb {

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Subtypes that store full-scale-limited values: anything beyond ±1 would clip.
bool clipsAtFullScale(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS: return false;
        default: return true;
    }
}

// The probe has two channels because the result is stereo even when the input was mono.
bool stereoFormatOk(int format, int sampleRate) {
    SF_INFO probe{};
    probe.samplerate = sampleRate;
    probe.channels = 2;
    probe.format = format;
    return sf_format_check(&probe) != 0;
}

// sf_command answers 0 on success; a format it doesn't know is shown as "?".
std::string formatField(int format, int command) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || info.name == nullptr) return "?";
    return info.name;
}

}  // namespace

Sound readSound(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw ToolError("cannot read '" + path + "': " + sf_strerror(nullptr));
    // From here on the handle is closed on each way out, the throws below included.
    std::unique_ptr<SNDFILE, SndFileCloser> guard(file);
    if (info.channels < 1 || info.channels > 2)
        throw ToolError("'" + path + "' has " + std::to_string(info.channels) +
                        " channels; only mono and stereo are supported");
    Sound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.format = info.format;
    sound.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
    sf_count_t got = sf_readf_float(file, sound.samples.data(), info.frames);
    if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR)
        throw ToolError("cannot read '" + path + "': " + sf_strerror(file));
    // The buffer was sized from the header's frame count; if fewer frames were decoded, the unread
    // end is cut off so that frames() counts real audio.
    sound.samples.resize(std::size_t(got) * std::size_t(info.channels));
    return sound;
}

int formatForPath(const std::string& path, int inputFormat, int sampleRate) {
    struct Extension {
        const char* name;
        int type;
    };
    static constexpr Extension kExtensions[] = {
        {".wav", SF_FORMAT_WAV}, {".flac", SF_FORMAT_FLAC}, {".aiff", SF_FORMAT_AIFF}, {".aif", SF_FORMAT_AIFF},
        {".ogg", SF_FORMAT_OGG}, {".oga", SF_FORMAT_OGG},   {".au", SF_FORMAT_AU},     {".caf", SF_FORMAT_CAF},
        {".w64", SF_FORMAT_W64}};
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower-cased so that OUT.FLAC matches ".flac"; the unsigned char parameter keeps tolower
    // defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    int type = inputFormat & SF_FORMAT_TYPEMASK;
    for (const Extension& e : kExtensions)
        if (ext == e.name) type = e.type;
    // An unknown or missing extension also ends here, as type then still holds the input's own.
    // Returning the format whole keeps its byte-order bits too.
    if (type == (inputFormat & SF_FORMAT_TYPEMASK)) return inputFormat;
    // The first encoding the new type accepts in stereo wins, starting with the input's. Float WAV
    // to .flac becomes 24-bit, as FLAC has no float; 16-bit WAV to .ogg falls through to Vorbis.
    for (int subtype : {inputFormat & SF_FORMAT_SUBMASK, int(SF_FORMAT_PCM_24), int(SF_FORMAT_PCM_16), int(SF_FORMAT_FLOAT),
                        int(SF_FORMAT_VORBIS)}) {
        if (stereoFormatOk(type | subtype, sampleRate)) return type | subtype;
    }
    return inputFormat;
}

// A peak of exactly 1.0 still fits; 1.3 in a 16-bit format switches to float WAV, while a float or
// Vorbis format is kept at any peak if it is valid in stereo at this rate.
int outputFormat(int format, int sampleRate, float peak) {
    bool holds = stereoFormatOk(format, sampleRate) && !(clipsAtFullScale(format) && peak > 1.0f);
    return holds ? format : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

bool isFloatWav(int format) { return format == (SF_FORMAT_WAV | SF_FORMAT_FLOAT); }

std::string describeFormat(int format) {
    return formatField(format & SF_FORMAT_TYPEMASK, SFC_GET_FORMAT_INFO) + ", " +
           formatField(format & SF_FORMAT_SUBMASK, SFC_GET_FORMAT_INFO);
}

void writeSound(OutputFile& out, const Sound& sound) {
    const std::string& path = out.target();
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    info.format = sound.format;
    // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it as well.
    SNDFILE* file = sf_open_fd(out.releaseDescriptor(), SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr) throw ToolError("cannot write '" + path + "': " + sf_strerror(nullptr));
    std::unique_ptr<SNDFILE, SndFileCloser> guard(file);
    // Without clipping, libsndfile wraps values beyond full scale in integer formats.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t frames = sf_count_t(sound.frames());
    if (sf_writef_float(file, sound.samples.data(), frames) != frames)
        throw ToolError("cannot write '" + path + "': " + sf_strerror(file));
    // Closed by hand rather than by the guard, because closing can still fail and the result must
    // be known before the commit. release() keeps the guard from closing it twice.
    if (sf_close(guard.release()) != 0) throw ToolError("cannot write '" + path + "': the file did not close");
    out.commit();
}

}  // namespace qoreverb
