#pragma once
// Offline rendering through a started plug-in, block by block as a host's audio thread
// does it, into a stereo result.

#include "PluginHost.h"

#include <array>
#include <cstddef>
#include <vector>

namespace qoreverb {

class ProgressBar;

struct Stereo {
    std::array<std::vector<float>, 2> channels;
};

// `source` holds one or two channels of at least `frames` samples (shorter ones read as
// silence past their end). Mono feeds every plug-in input; stereo feeds the first two,
// or its mean feeds a plug-in with one input. dryGain > 0 adds the source at that gain:
// pre-filled into the outputs of an accumulating plug-in, added after a replacing one.
Stereo renderThrough(PluginHost& plugin, const std::vector<std::vector<float>>& source, std::size_t frames,
                     int blockSize, float dryGain, ProgressBar* progress);

}  // namespace qoreverb
