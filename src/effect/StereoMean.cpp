// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/StereoMean.h"

#include <algorithm>

namespace qo {

void processStereoMean(ReverbCore& effect, const float* left, const float* right, float* outLeft, float* outRight,
                       std::uint32_t frames, float* scratch, std::uint32_t scratchFrames)
{
    std::uint32_t at = 0;
    do {
        // With 1000 frames and a scratch of 512 the parts are 512 and then 488; a scratch of 0
        // would keep part at 0 and the loop would never end.
        const std::uint32_t part = std::min(frames - at, scratchFrames);
        // Only left is tested: right is read unchecked whenever left is given.
        if (left != nullptr) {
            for (std::uint32_t i = 0; i < part; ++i)
                scratch[i] = (left[at + i] + right[at + i]) * 0.5f;
        } else {
            std::fill(scratch, scratch + part, 0.0f);
        }
        effect.processReplace(scratch, outLeft + at, outRight + at, part);
        at += part;
    } while (at < frames);
}

} // namespace qo
