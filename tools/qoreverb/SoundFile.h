#pragma once
// Sound files through libsndfile: whatever it reads (WAV, FLAC, AIFF, OGG, ...) comes in
// as interleaved floats; results go out through an OutputFile, so a failed write leaves
// nothing behind.

#include <cstddef>
#include <string>
#include <vector>

namespace qoreverb {

struct Sound {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;              // libsndfile's major format | subtype
    std::vector<float> samples;  // interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

Sound readSound(const std::string& path);

// The format a stereo result at this rate is written in: the input's own, or, when the
// output's extension names another file type (.wav .flac .aiff .ogg ...), that type with
// the input's sample encoding if it has it; then 32-bit float WAV when the chosen format
// cannot hold the result's peak.
int formatForPath(const std::string& path, int inputFormat, int sampleRate);
int outputFormat(int format, int sampleRate, float peak);
bool isFloatWav(int format);
std::string describeFormat(int format);

class OutputFile;
// Writes into out's temporary file and commits it.
void writeSound(OutputFile& out, const Sound& sound);

}  // namespace qoreverb
