// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Renderer.h"

#include <algorithm>

namespace qoreverb {

// Runs a plug-in over interleaved audio: each block is split into per-channel buffers, processed,
// and its first two outputs are interleaved into the result. The constructor fixes the channel map
// and buffer sizes that every process call reuses. The plug-in is held by reference, so it must
// outlive the renderer, and blockSize must be positive or the block loop cannot advance.
Renderer::Renderer(PluginHost& plugin, int sourceChannels, int blockSize, float dryGain)
    : plugin_(plugin), sourceChannels_(std::size_t(sourceChannels)), block_(std::size_t(blockSize)), dryGain_(dryGain),
      inputMap_(std::size_t(std::max(plugin.inputs(), 0)), 0)
{
    if (sourceChannels_ == 2) {
        if (inputMap_.size() == 1)
            inputMap_[0] = -1;
        // Inputs past the second keep 0 and read the left channel.
        if (inputMap_.size() >= 2)
            inputMap_[1] = 1;
    }
    in_.assign(inputMap_.size(), std::vector<float>(block_));
    out_.assign(std::size_t(std::max(plugin.outputs(), 2)), std::vector<float>(block_));
    // These pointers hold only while the buffers are never resized.
    for (auto& c : in_)
        inPtr_.push_back(c.data());
    for (auto& c : out_)
        outPtr_.push_back(c.data());
}

void Renderer::process(const float* source, std::size_t frames, float* stereo)
{
    const std::size_t sc = sourceChannels_;
    const bool preFill = dryGain_ > 0 && !plugin_.replaces() && source != nullptr;
    const bool addAfter = dryGain_ > 0 && plugin_.replaces() && source != nullptr;
    for (std::size_t pos = 0; pos < frames; pos += block_) {
        // With 512-frame blocks, 1000 frames run as 512 and then 488.
        const std::size_t n = std::min(block_, frames - pos);
        const float* s = source != nullptr ? source + pos * sc : nullptr;
        for (std::size_t c = 0; c < in_.size(); ++c) {
            float* in = in_[c].data();
            if (s == nullptr)
                std::fill(in, in + n, 0.0f);
            else if (inputMap_[c] < 0)
                for (std::size_t i = 0; i < n; ++i)
                    in[i] = 0.5f * (s[2 * i] + s[2 * i + 1]);
            else
                for (std::size_t i = 0; i < n; ++i)
                    in[i] = s[i * sc + std::size_t(inputMap_[c])];
        }
        // Refilled every block, since an accumulating plug-in adds to whatever the last one left
        // here.
        for (std::size_t c = 0; c < out_.size(); ++c) {
            float* out = out_[c].data();
            if (preFill && c < 2)
                for (std::size_t i = 0; i < n; ++i)
                    out[i] = dryGain_ * s[i * sc + std::min(c, sc - 1)];
            else
                std::fill(out, out + n, 0.0f);
        }
        plugin_.process(inPtr_.data(), outPtr_.data(), int(n));
        const float* left = out_[0].data();
        // A single output goes to both sides.
        const float* right = plugin_.outputs() >= 2 ? out_[1].data() : left;
        float* o = stereo + 2 * pos;
        for (std::size_t i = 0; i < n; ++i) {
            o[2 * i] = left[i];
            o[2 * i + 1] = right[i];
        }
        if (addAfter)
            for (std::size_t i = 0; i < n; ++i) {
                // For mono, sc - 1 is 0, so both sides get the same sample.
                o[2 * i] += dryGain_ * s[i * sc];
                o[2 * i + 1] += dryGain_ * s[i * sc + sc - 1];
            }
    }
}

} // namespace qoreverb
