/*
 * Finds the frame at which a rendered tail has been quiet long enough, by counting consecutive
 * quiet frames across calls to follow.
 */
#include "TailEnd.h"

#include <cmath>

namespace qoreverb {

namespace {

constexpr double kQuietDbfs = -96;
constexpr double kQuietSeconds = 0.1;

} // namespace

TailEnd::TailEnd(int sampleRate)
    : neededFrames_(std::size_t(std::lround(kQuietSeconds * sampleRate))),
      level_(float(std::pow(10.0, kQuietDbfs / 20)))
{}

std::optional<std::size_t> TailEnd::follow(const float* stereo, std::size_t frames)
{
    std::optional<std::size_t> end;
    for (std::size_t i = 0; i < frames; ++i) {
        // Tested before frame i is counted, so i is the number of frames up to the completing one.
        // At 48000 Hz the stretch is 4800 frames.
        if (!end && quietFrames_ >= neededFrames_)
            end = i;
        const bool quiet = std::fabs(stereo[2 * i]) < level_ && std::fabs(stereo[2 * i + 1]) < level_;
        quietFrames_ = quiet ? quietFrames_ + 1 : 0;
    }
    // Catches a stretch completed by the last frame.
    if (!end && quietFrames_ >= neededFrames_)
        end = frames;
    return end;
}

} // namespace qoreverb
