// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TailEnd.h"

#include <cmath>

namespace qoreverb {

namespace {

// Measures, frame by frame, how long the output has been quiet, and reports where that run reaches
// the needed length. Both counters carry over between calls, so blocks must come in order, while
// their size doesn't change the result. A loud input frame restarts the wait and the run alike.
constexpr double kQuietDbfs = -96;
constexpr double kQuietSeconds = 0.1;
// Longer than any pre-delay: a sound fed to Qo Reverb is heard again within about 0.2 s.
constexpr double kLongestDelaySeconds = 0.5;

} // namespace

// The wait starts as already served, so output counts from the first frame if the input is silent.
TailEnd::TailEnd(int sampleRate, std::size_t latencyFrames)
    : neededFrames_(std::size_t(std::lround(kQuietSeconds * sampleRate))),
      delayFrames_(std::size_t(std::lround(kLongestDelaySeconds * sampleRate)) + latencyFrames),
      sinceInputSound_(delayFrames_), level_(float(std::pow(10.0, kQuietDbfs / 20)))
{}

bool TailEnd::quiet(const float* samples, std::size_t count) const
{
    // The negated comparison makes a NaN sample count as sound.
    for (std::size_t i = 0; i < count; ++i)
        if (!(std::fabs(samples[i]) < level_))
            return false;
    return true;
}

std::optional<std::size_t> TailEnd::follow(const float* input, std::size_t channels, const float* stereo,
                                           std::size_t frames)
{
    std::optional<std::size_t> end;
    for (std::size_t i = 0; i < frames; ++i) {
        // Tested before frame i is counted, so i is the number of frames taken.
        if (!end && quietFrames_ >= neededFrames_)
            end = i;
        const bool inputQuiet = input == nullptr || quiet(input + i * channels, channels);
        sinceInputSound_ = inputQuiet ? sinceInputSound_ + 1 : 0;
        const bool counts = sinceInputSound_ > delayFrames_ && quiet(stereo + 2 * i, 2);
        quietFrames_ = counts ? quietFrames_ + 1 : 0;
    }
    // A run completed by the block's last frame shows only here.
    if (!end && quietFrames_ >= neededFrames_)
        end = frames;
    return end;
}

} // namespace qoreverb
