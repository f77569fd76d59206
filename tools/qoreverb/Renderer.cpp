/*
 * Feeds a source through a plug-in in blocks and collects two output channels. inputMap first
 * settles which source channel each plug-in input reads; each block then fills the inputs,
 * prepares the outputs, calls process and copies the result. The dry sound enters before the call
 * or after it, depending on whether the plug-in adds to its output buffers or overwrites them.
 */
#include "Renderer.h"

#include "ProgressBar.h"

#include <algorithm>

namespace qoreverb {

namespace {

float sampleAt(const std::vector<float>& channel, std::size_t i) { return i < channel.size() ? channel[i] : 0.0f; }

// Which plug-in input reads which source channel (-1: the mean of a stereo source).
std::vector<int> inputMap(int pluginInputs, std::size_t sourceChannels) {
    // Entries start at channel 0, so a mono source reaches every input, and with a stereo source
    // an input beyond the second reads the left channel.
    std::vector<int> map(std::size_t(std::max(pluginInputs, 0)), 0);
    if (sourceChannels == 2) {
        if (pluginInputs == 1) map[0] = -1;
        if (pluginInputs >= 2) map[1] = 1;
    }
    return map;
}

}  // namespace

Stereo renderThrough(PluginHost& plugin, const std::vector<std::vector<float>>& source, std::size_t frames,
                     int blockSize, float dryGain, ProgressBar* progress) {
    const std::size_t block = std::size_t(blockSize);
    const std::vector<int> map = inputMap(plugin.inputs(), source.size());
    // For a mono source front and back are the same channel, so the dry sound lands equally on
    // both sides.
    const std::vector<float>& dryLeft = source.front();
    const std::vector<float>& dryRight = source.back();
    std::vector<std::vector<float>> in(map.size(), std::vector<float>(block));
    // There are at least two buffers even for a plug-in with one output, since out[1] is indexed
    // by the fill below.
    std::vector<std::vector<float>> out(std::size_t(std::max(plugin.outputs(), 2)), std::vector<float>(block));
    std::vector<float*> inPtr, outPtr;
    for (auto& c : in) inPtr.push_back(c.data());
    for (auto& c : out) outPtr.push_back(c.data());

    Stereo result;
    for (auto& c : result.channels) c.resize(frames);
    for (std::size_t pos = 0; pos < frames; pos += block) {
        // The last block may be shorter: 1100 frames in blocks of 512 run as 512, 512 and 76.
        std::size_t n = std::min(block, frames - pos);
        for (std::size_t c = 0; c < map.size(); ++c)
            for (std::size_t i = 0; i < n; ++i)
                in[c][i] = map[c] >= 0 ? sampleAt(source[std::size_t(map[c])], pos + i)
                                       : 0.5f * (sampleAt(source[0], pos + i) + sampleAt(source[1], pos + i));
        bool preFill = dryGain > 0 && !plugin.replaces();
        // Refilled before every call, because an accumulating plug-in would otherwise add to what
        // the previous block left there.
        for (std::size_t c = 0; c < out.size(); ++c)
            for (std::size_t i = 0; i < n; ++i)
                out[c][i] = preFill && c < 2 ? dryGain * sampleAt(c == 0 ? dryLeft : dryRight, pos + i) : 0.0f;
        plugin.process(inPtr.data(), outPtr.data(), int(n));
        // A plug-in with one output is heard on both sides.
        const std::vector<float>& right = plugin.outputs() >= 2 ? out[1] : out[0];
        for (std::size_t i = 0; i < n; ++i) {
            result.channels[0][pos + i] = out[0][i];
            result.channels[1][pos + i] = right[i];
        }
        if (dryGain > 0 && plugin.replaces())
            for (std::size_t i = 0; i < n; ++i) {
                result.channels[0][pos + i] += dryGain * sampleAt(dryLeft, pos + i);
                result.channels[1][pos + i] += dryGain * sampleAt(dryRight, pos + i);
            }
        if (progress != nullptr) progress->update(double(pos + n) / double(frames));
    }
    return result;
}

}  // namespace qoreverb
