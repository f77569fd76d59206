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

// The format to write a stereo result in: the input's own when it can hold a stereo
// file at that rate and the result's peak, else 32-bit float WAV.
int outputFormat(int inputFormat, int sampleRate, float peak);
bool isFloatWav(int format);
std::string describeFormat(int format);

class OutputFile;
// Writes into out's temporary file and commits it.
void writeSound(OutputFile& out, const Sound& sound);

}  // namespace qoreverb
