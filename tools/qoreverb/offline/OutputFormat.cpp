// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFormat.h"

#include "SoundFile.h"
#include "ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace qoreverb {

namespace {

// A row joins a name for --format and its extensions to the bits libsndfile wants: type and an
// encoding are OR-ed into one format value. A nonzero codec fixes the encoding, which is how ogg
// and opus can share SF_FORMAT_OGG and still be separate choices.
struct FileType {
    const char* name;                              // for --format
    std::initializer_list<const char*> extensions; // the first is the usual one
    int type;                                      // libsndfile's major format
    int codec;                                     // its only encoding, or 0 for PCM or float
};

// Names and extensions must be in lower case, as chosenType lowers only the text it is given. The
// order here is the order in which help and messages list them.
const FileType kFileTypes[] = {
    {"wav", {".wav"}, SF_FORMAT_WAV, 0},
    {"flac", {".flac"}, SF_FORMAT_FLAC, 0},
    {"ogg", {".ogg", ".oga"}, SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"opus", {".opus"}, SF_FORMAT_OGG, SF_FORMAT_OPUS},
    {"mp3", {".mp3"}, SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III},
    {"aiff", {".aiff", ".aif"}, SF_FORMAT_AIFF, 0},
    {"caf", {".caf"}, SF_FORMAT_CAF, 0},
    {"w64", {".w64"}, SF_FORMAT_W64, 0},
    {"rf64", {".rf64"}, SF_FORMAT_RF64, 0},
    {"au", {".au"}, SF_FORMAT_AU, 0},
};

// Where an encoding is free, the input's is tried first, then these in turn.
constexpr int kEncodings[] = {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_FLOAT};

// A sink that takes whatever libsndfile writes, to ask it whether it would write a format.
struct Sink {
    // No byte is stored; these two numbers alone let the callbacks answer seek, tell and length
    // consistently.
    sf_count_t position = 0, length = 0;
};

sf_count_t sinkLength(void* sink) { return static_cast<Sink*>(sink)->length; }
sf_count_t sinkSeek(sf_count_t offset, int whence, void* data)
{
    Sink& sink = *static_cast<Sink*>(data);
    // Any whence but SEEK_SET and SEEK_CUR counts from the end: with length 1000, an offset of -4
    // gives position 996.
    sink.position = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sink.position : sink.length) + offset;
    return sink.position;
}
sf_count_t sinkRead(void*, sf_count_t, void*) { return 0; }
sf_count_t sinkWrite(const void*, sf_count_t count, void* data)
{
    Sink& sink = *static_cast<Sink*>(data);
    sink.position += count;
    // Going back to rewrite a header must not shrink the file: at length 1000, a seek to 0 and a
    // write of 44 bytes leave position 44 and length 1000.
    sink.length = std::max(sink.length, sink.position);
    return count;
}
sf_count_t sinkTell(void* sink) { return static_cast<Sink*>(sink)->position; }

// Why libsndfile would not write `format` in stereo at `rate`, or "" when it would. Its
// encoders check more than sf_format_check does (Opus its rates), so one is opened.
std::string refusal(int format, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    if (sf_format_check(&info) == 0)
        return "it is not a format this libsndfile writes";
    SF_VIRTUAL_IO io{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    Sink sink;
    // The sink has to outlive the file, since sf_close may still write through the callbacks.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (file == nullptr)
        return soundFileError(nullptr);
    sf_close(file);
    return "";
}

// Looks up one part of a format, either the major type or the encoding, so callers mask out the
// other first. An unknown value gives "?" rather than an error, as the result is only for
// messages.
std::string formatField(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
        return "?";
    return info.name;
}

// Asks whether this build has the encoder at all, so it uses a fixed rate that Opus accepts too.
// The result's own rate is tested later, in formatForOutput.
bool available(const FileType& t) { return refusal(t.type | (t.codec ? t.codec : SF_FORMAT_PCM_16), 48000).empty(); }

std::string lowerCase(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string knownExtensions()
{
    std::string list;
    for (const FileType& t : kFileTypes)
        if (available(t))
            for (const char* e : t.extensions)
                list += (list.empty() ? "" : " ") + std::string(e);
    return list;
}

// The entry OUT's extension or --format names; null for a name without extension.
const FileType* chosenType(const std::string& path, const std::string& formatName)
{
    // A given --format wins over the extension, so out.wav with flac becomes a FLAC file.
    if (!formatName.empty()) {
        for (const FileType& t : kFileTypes)
            if (lowerCase(formatName) == t.name && available(t))
                return &t;
        throw ToolError("--format takes " + writableFormatNames() + ", not '" + formatName + "'");
    }
    // The extension keeps its dot, as in the table. "-", "/dev/null" and even a file called just
    // ".wav" have none.
    const std::string ext = lowerCase(std::filesystem::path(path).extension().string());
    if (ext.empty())
        return nullptr;
    for (const FileType& t : kFileTypes)
        for (const char* e : t.extensions)
            if (ext == e && available(t))
                return &t;
    throw ToolError("'" + path + "': " + ext +
                    " is no extension of a format written here; known: " + knownExtensions() + " (or give --format)");
}

} // namespace

int formatForOutput(const std::string& path, const std::string& formatName, int inputFormat, int sampleRate)
{
    const FileType* chosen = chosenType(path, formatName);
    const int type = chosen ? chosen->type : inputFormat & SF_FORMAT_TYPEMASK;
    // The first encoding tried is the type's fixed one, or else the input's. Vorbis input to a
    // .flac name, for example, is refused as FLAC with Vorbis, then accepted as FLAC with 24-bit
    // PCM.
    std::vector<int> encodings = {chosen && chosen->codec ? chosen->codec : inputFormat & SF_FORMAT_SUBMASK};
    if (!chosen || !chosen->codec)
        encodings.insert(encodings.end(), std::begin(kEncodings), std::end(kEncodings));
    std::string why;
    for (int encoding : encodings) {
        why = refusal(type | encoding, sampleRate);
        if (why.empty())
            return type | encoding;
    }
    if (!chosen) // the input's own type, when it cannot hold a stereo result
        return kFloatWav;
    // By now `why` holds the refusal of the last encoding tried. A fixed codec is named instead of
    // the type, because the Ogg type alone would not tell Vorbis from Opus.
    throw ToolError("cannot write " + formatField(chosen->codec ? chosen->codec : type) + " at " +
                    std::to_string(sampleRate) + " Hz: " + why);
}

int formatWithBits(int format, const std::string& bits, int sampleRate)
{
    int subtype = bits == "16" ? SF_FORMAT_PCM_16
        : bits == "24"         ? SF_FORMAT_PCM_24
        : bits == "32f"        ? SF_FORMAT_FLOAT
                               : 0;
    if (subtype == 0)
        throw ToolError("--bits takes 16, 24 or 32f, not '" + bits + "'");
    // Only the encoding is replaced, so a type with a fixed codec, such as mp3, ends in the error
    // below for each --bits value.
    int chosen = (format & SF_FORMAT_TYPEMASK) | subtype;
    if (!refusal(chosen, sampleRate).empty())
        throw ToolError(formatField(format & SF_FORMAT_TYPEMASK) + " cannot hold --bits " + bits);
    return chosen;
}

int floatFormatOf(int format, int sampleRate)
{
    const int chosen = (format & SF_FORMAT_TYPEMASK) | SF_FORMAT_FLOAT;
    return refusal(chosen, sampleRate).empty() ? chosen : 0;
}

std::string describeFormat(int format)
{
    return formatField(format & SF_FORMAT_TYPEMASK) + ", " + formatField(format & SF_FORMAT_SUBMASK);
}

std::string writableFormatNames()
{
    std::string list;
    for (const FileType& t : kFileTypes)
        if (available(t))
            list += (list.empty() ? "" : ", ") + std::string(t.name);
    return list;
}

} // namespace qoreverb
