// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the validation suite adds to the test host: a seeded random source, test signals, and
// audio calls through the record with the block sizes, buffers and aliasing a real host uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/PluginHost.h"

namespace qo::test {

// A small deterministic generator (splitmix64): every run sees the same sequence.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in lo..hi, both included.
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state;
};

inline std::vector<float> noiseSignal(std::size_t frames, std::uint64_t seed, float amplitude = 0.5f)
{
    Random random(seed);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = static_cast<float>(random.uniform(-amplitude, amplitude));
    return samples;
}

inline std::vector<float> impulseSignal(std::size_t frames)
{
    std::vector<float> samples(frames, 0.0f);
    if (frames > 0)
        samples[0] = 1.0f;
    return samples;
}

inline bool allFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

inline float peakOf(const std::vector<float>& samples, std::size_t from = 0,
                    std::size_t to = std::numeric_limits<std::size_t>::max())
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

// Index of the first sample louder than `threshold`, or -1.
inline long firstAbove(const std::vector<float>& samples, float threshold)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold)
            return static_cast<long>(i);
    }
    return -1;
}

struct Stereo {
    std::vector<float> left, right;
    Stereo() = default;
    explicit Stereo(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    bool operator==(const Stereo&) const = default;
    bool finite() const { return allFinite(left) && allFinite(right); }
    float peak(std::size_t from = 0) const { return std::max(peakOf(left, from), peakOf(right, from)); }
    void append(const Stereo& more)
    {
        left.insert(left.end(), more.left.begin(), more.left.end());
        right.insert(right.end(), more.right.begin(), more.right.end());
    }
};

enum class Routine { accumulating, replacing };

inline ProcessRoutine routineOf(const AEffect* effect, Routine routine)
{
    return routine == Routine::accumulating ? effect->process : effect->processReplacing;
}

// Runs `input` through the plug-in in blocks of `block` frames into outputs that start silent.
inline Stereo renderInBlocks(PluginInstance& plugin, const std::vector<float>& input, std::size_t block,
                             Routine routine = Routine::accumulating)
{
    Stereo out(input.size());
    std::vector<float> in = input;
    for (std::size_t at = 0; at < input.size(); at += block) {
        const std::size_t frames = std::min(block, input.size() - at);
        float* inputs[1] = {in.data() + at};
        float* outputs[2] = {out.left.data() + at, out.right.data() + at};
        routineOf(plugin.effect, routine)(plugin.effect, inputs, outputs, static_cast<std::int32_t>(frames));
    }
    return out;
}

inline Stereo render(PluginInstance& plugin, const std::vector<float>& input, Routine routine = Routine::accumulating)
{
    return renderInBlocks(plugin, input, 512, routine);
}

inline void setSampleRate(PluginInstance& plugin, float rate)
{
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}
inline void resume(PluginInstance& plugin) { plugin.dispatch(effMainsChanged, 0, 1); }
inline void suspend(PluginInstance& plugin) { plugin.dispatch(effMainsChanged, 0, 0); }

} // namespace qo::test
