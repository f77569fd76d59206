// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offline rendering through a started plug-in, block by block as a host's audio thread
// does it: interleaved mono or stereo in, interleaved stereo out, a piece at a time, so a
// file of any length streams through in constant memory.

#include "PluginHost.h"

#include <array>
#include <cstddef>
#include <vector>

namespace qoreverb {

struct Stereo {
    std::array<std::vector<float>, 2> channels;
};

class Renderer {
public:
    // Mono feeds every plug-in input; stereo feeds the first two, or its mean feeds a
    // plug-in with one input. dryGain > 0 adds the source at that gain: pre-filled into
    // the outputs of an accumulating plug-in, added after a replacing one.
    Renderer(PluginHost& plugin, int sourceChannels, int blockSize, float dryGain);

    // `source` holds frames × sourceChannels samples, or is null for silence (the tail);
    // `stereo` receives frames × 2.
    void process(const float* source, std::size_t frames, float* stereo);

private:
    PluginHost& plugin_;
    std::size_t sourceChannels_, block_;
    float dryGain_;
    std::vector<int> inputMap_; // which source channel each plug-in input reads (-1: the mean)
    std::vector<std::vector<float>> in_, out_;
    std::vector<float*> inPtr_, outPtr_;
};

} // namespace qoreverb
