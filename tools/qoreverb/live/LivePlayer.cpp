// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LivePlayer.h"

#include <algorithm>

namespace qoreverb {

// Runs a plug-in on one input and two outputs in the audio thread, while the main thread changes
// its rate and block size. start and follow both go through configure, and runCycle plays only if
// it can enter the gate and the figures still fit, else it writes silence. The gate guards the
// figures and channel pointers both threads use.
LivePlayer::LivePlayer(PluginHost& plugin) : plugin_(plugin), replacing_(plugin.replaces() || plugin.isQoReverb())
{
    pluginInputs_.assign(std::size_t(std::max(plugin.inputs(), 0)), nullptr);
    pluginOutputs_.assign(std::size_t(std::max(plugin.outputs(), 0)), nullptr);
}

void LivePlayer::start() { configure(wantedRate_, wantedBlock_); }

void LivePlayer::follow()
{
    // Read once each, so the figures compared are the ones configured; a later announcement waits
    // for the next follow.
    const int rate = wantedRate_, block = wantedBlock_;
    if (rate == rate_ && block == block_)
        return;
    gate_.close();
    configure(rate, block);
    gate_.open();
}

// Only while no cycle can be inside the plug-in: before the first or with the gate closed.
void LivePlayer::configure(int rate, int block)
{
    plugin_.stop();
    spareOutputs_.clear();
    for (std::size_t i = 2; i < pluginOutputs_.size(); ++i) {
        spareOutputs_.emplace_back(std::size_t(block));
        // Stays valid when spareOutputs_ grows, since moving a vector keeps its buffer.
        pluginOutputs_[i] = spareOutputs_.back().data();
    }
    plugin_.start(rate, block);
    rate_ = rate;
    block_ = block;
}

void LivePlayer::runCycle(const float* input, float* left, float* right, int frames) noexcept
{
    if (gate_.enter()) {
        // With block_ at 256, a cycle of 128 frames runs and one of 512 is silent.
        const bool current = frames <= block_ && wantedRate_.load(std::memory_order_relaxed) == rate_;
        if (current && !pluginOutputs_.empty()) {
            // The plug-in's routines take mutable inputs; none of them writes there.
            for (float*& channel : pluginInputs_)
                channel = const_cast<float*>(input);
            pluginOutputs_[0] = left;
            if (pluginOutputs_.size() > 1)
                pluginOutputs_[1] = right;
            if (replacing_) {
                plugin_.processReplacing(pluginInputs_.data(), pluginOutputs_.data(), frames);
            } else {
                // process adds to its outputs, so they must start at zero.
                for (float* channel : pluginOutputs_)
                    std::fill(channel, channel + frames, 0.0f);
                plugin_.process(pluginInputs_.data(), pluginOutputs_.data(), frames);
            }
            if (pluginOutputs_.size() == 1)
                std::copy(left, left + frames, right);
            gate_.leave();
            return;
        }
        gate_.leave();
    }
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
}

} // namespace qoreverb
