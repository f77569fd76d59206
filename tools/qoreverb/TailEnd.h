#pragma once
// Where a rendered tail ends by itself: once the output has stayed below -96 dBFS (the floor
// of 16-bit audio) for 100 ms, the reverb has died away. Fed every stereo frame rendered, the
// input's included, so a quiet stretch that began before the input ended counts.

#include <cstddef>
#include <optional>

namespace qoreverb {

class TailEnd {
public:
    explicit TailEnd(int sampleRate);

    // Follows `frames` interleaved stereo frames. When the quiet stretch is complete within
    // them, answers how many of them it takes (through the frame that completes it; 0 when it
    // already was), and nothing otherwise.
    std::optional<std::size_t> follow(const float* stereo, std::size_t frames);

private:
    std::size_t neededFrames_;
    std::size_t quietFrames_ = 0;
    float level_;
};

} // namespace qoreverb
