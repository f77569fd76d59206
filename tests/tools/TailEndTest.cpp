// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a tail ends by itself: the first frame through which the output has stayed below
// -96 dBFS for 100 ms, counted from half a second (and the plug-in's latency) after the
// input's last sound, whatever the pieces it is rendered in.

#include "TailEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qoreverb {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kQuiet = 4410;  // 100 ms
constexpr std::size_t kDelay = 22050; // 0.5 s

struct Signals {
    std::vector<float> input;  // mono
    std::vector<float> output; // stereo
};

std::vector<float> level(std::size_t frames, double dbfs, int channels = 2)
{
    return std::vector<float>(std::size_t(channels) * frames, float(std::pow(10.0, dbfs / 20)));
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Quiet input under `output`, but for a sound at `inputSound` (when given).
Signals signals(std::vector<float> output, std::optional<std::size_t> inputSound = std::nullopt)
{
    Signals r{std::vector<float>(output.size() / 2, 0.0f), std::move(output)};
    if (inputSound)
        r.input[*inputSound] = 0.5f;
    return r;
}

// Frames until the stretch completes, fed in pieces of `piece` frames; 0 when it never does.
std::size_t endOf(const Signals& r, std::size_t piece, std::size_t latency = 0)
{
    TailEnd tail(kRate, latency);
    const std::size_t frames = r.input.size();
    for (std::size_t start = 0; start < frames; start += piece) {
        const std::size_t n = std::min(piece, frames - start);
        if (std::optional<std::size_t> end = tail.follow(r.input.data() + start, 1, r.output.data() + 2 * start, n))
            return start + *end;
    }
    return 0;
}

TEST(TailEnd, EndsThroughTheFrameThatCompletesOneHundredQuietMilliseconds)
{
    struct Case {
        const char* what;
        Signals signal;
        std::size_t end; // 0: never
    };
    const Case cases[] = {
        {"loud, then quiet", signals(level(1000, -20) + level(10000, -100)), 1000 + kQuiet},
        {"quiet from the start", signals(level(10000, -100)), kQuiet},
        {"a blip starts the stretch again", signals(level(3000, -100) + level(1, -60) + level(10000, -100)),
         3001 + kQuiet},
        {"just under the floor", signals(level(100, 0) + level(10000, -96.1)), 100 + kQuiet},
        {"just over the floor", signals(level(100, 0) + level(10000, -95.9)), 0},
        {"one frame short", signals(level(100, 0) + level(kQuiet - 1, -100)), 0},
        // A last sound in, still quiet out: its reverb may be on its way, for up to half a second.
        {"quiet after a sound in", signals(level(40000, -100), 1000), 1000 + kDelay + kQuiet + 1},
        {"loud in one channel", signals([] {
             std::vector<float> s = level(10000, -100);
             for (std::size_t i = 0; i < 5000; ++i)
                 s[2 * i + 1] = 0.5f;
             return s;
         }()),
         5000 + kQuiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {std::size_t(1), std::size_t(100), std::size_t(4096), c.signal.input.size()})
            EXPECT_EQ(endOf(c.signal, piece), c.end) << piece << " frames a piece";
    }
}

TEST(TailEnd, WaitsTheLatencyThePlugInReportsAsWell)
{
    const Signals r = signals(level(40000, -100), 1000);
    EXPECT_EQ(endOf(r, 512, 3000), 1000 + kDelay + 3000 + kQuiet + 1);
}

} // namespace
} // namespace qoreverb
