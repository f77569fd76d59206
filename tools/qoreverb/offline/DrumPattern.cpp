// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrumPattern.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace qoreverb {

namespace {

// Synthesises a short mono drum loop by adding decaying hits into one zeroed buffer. drumPattern
// walks the beats and calls kick, snare and hat at each one's sample offset. Snare and hat draw
// from one shared Noise, so changing the order or length of their calls alters the noise in later
// hits.
constexpr double kBeat = 0.5; // seconds at 120 bpm
constexpr int kBars = 2;
constexpr double kTailSeconds = 0.5;

struct Noise {
    std::uint32_t state = 2024;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, scaled to run from -1 up to just below 1.
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

// Pitch falling from 150 to 50 Hz under a fast decay.
void kick(std::vector<float>& x, std::size_t at, int sr)
{
    double phase = 0;
    for (std::size_t i = 0; i < std::size_t(0.4 * sr) && at + i < x.size(); ++i) {
        double t = double(i) / sr;
        // The phase is summed step by step because the pitch moves: 150 Hz at the start, about 55
        // Hz after 0.1 s.
        phase += 2 * std::numbers::pi * (50 + 100 * std::exp(-t * 30)) / sr;
        x[at + i] += float(0.8 * std::exp(-t * 9) * std::sin(phase));
    }
}

// A tone body under a noise crack.
void snare(std::vector<float>& x, std::size_t at, int sr, Noise& noise)
{
    for (std::size_t i = 0; i < std::size_t(0.25 * sr) && at + i < x.size(); ++i) {
        double t = double(i) / sr;
        double body = 0.3 * std::exp(-t * 25) * std::sin(2 * std::numbers::pi * 185 * t);
        x[at + i] += float(body + 0.4 * std::exp(-t * 18) * noise.next());
    }
}

// Noise through a first difference (bright), very short.
void hat(std::vector<float>& x, std::size_t at, int sr, Noise& noise)
{
    double previous = 0;
    for (std::size_t i = 0; i < std::size_t(0.06 * sr) && at + i < x.size(); ++i) {
        double n = noise.next();
        x[at + i] += float(0.12 * std::exp(-double(i) / sr * 70) * (n - previous));
        previous = n;
    }
}

} // namespace

Sound drumPattern(int sampleRate)
{
    Sound s;
    s.sampleRate = sampleRate;
    s.channels = 1;
    s.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int beats = 4 * kBars;
    // 8 beats of 0.5 s plus the tail make 4.5 s, or 198450 samples at 44100 Hz.
    s.samples.assign(std::size_t((beats * kBeat + kTailSeconds) * sampleRate), 0.0f);
    Noise noise;
    auto at = [&](double beat) { return std::size_t(beat * kBeat * sampleRate); };
    for (int b = 0; b < beats; ++b) {
        if (b % 2 == 0)
            kick(s.samples, at(b), sampleRate);
        if (b % 2 == 1)
            snare(s.samples, at(b), sampleRate, noise);
        hat(s.samples, at(b), sampleRate, noise);
        // The offbeat: beat 7.5 starts at 3.75 s, so the last hat ends within the tail.
        hat(s.samples, at(b + 0.5), sampleRate, noise);
    }
    return s;
}

} // namespace qoreverb
