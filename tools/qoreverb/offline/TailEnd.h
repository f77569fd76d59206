// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a rendered tail ends by itself: once the output has stayed below -96 dBFS (the floor
// of 16-bit audio) for 100 ms, the reverb has died away. Only output from a while after the
// input's last sound counts, as a sound may come out only after the plug-in's pre-delay and
// latency; until then the output may be quiet yet the reverb to come.

#include <cstddef>
#include <optional>

namespace qoreverb {

class TailEnd {
public:
    // `latencyFrames`: the delay the plug-in reports, on top of the longest pre-delay.
    TailEnd(int sampleRate, std::size_t latencyFrames);

    // Follows `frames` frames: the input that went in (interleaved, `channels` a frame; null for
    // silence) and the interleaved stereo output that came out. When the quiet stretch is
    // complete within them, answers how many of them it takes (through the frame that completes
    // it; 0 when it already was), and nothing otherwise.
    std::optional<std::size_t> follow(const float* input, std::size_t channels, const float* stereo,
                                      std::size_t frames);

private:
    bool quiet(const float* samples, std::size_t count) const;

    std::size_t neededFrames_, delayFrames_;
    std::size_t quietFrames_ = 0;
    std::size_t sinceInputSound_;
    float level_;
};

} // namespace qoreverb
