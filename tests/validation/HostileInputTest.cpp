// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Samples no real signal holds, sent through the entry point as a glitching host or a bad file
// sends them, in both audio routines and both engine classes: every block stays finite and
// bounded, and once the fault has passed the output is the reverb of the clean signal again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr std::size_t kRate = 44100;
constexpr std::size_t kBlock = 512;
constexpr std::size_t kFaultAt = 86 * kBlock; // about a second in, on a block boundary
constexpr std::size_t kFrames = 6 * kRate;
// Held input is at most 1e6; the reverb of it stays within a few times that.
constexpr float kBound = 1e8f;
// Half a second of decay, so that the reverb of held input (some 130 dB above the signal) dies
// away within the run.
constexpr std::int32_t kDecayParameter = 3;
constexpr float kShortDecay = 0.025f;

struct Fault {
    const char* name;
    std::size_t frames;
    std::function<float(std::size_t)> sample; // by frame within the fault
};

struct EngineClass {
    const char* name;
    const char* settings;
};

// The largest |sample| of the block that starts at `at`; infinity when one is not finite.
float blockPeak(const Stereo& out, std::size_t at)
{
    float peak = 0.0f;
    for (std::size_t i = at; i < std::min(at + kBlock, kFrames); ++i) {
        for (float v : {out.left[i], out.right[i]}) {
            if (!std::isfinite(v))
                return std::numeric_limits<float>::infinity();
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

// Energy of the difference from the clean run over the last second, in dB relative to the
// clean run's energy there.
double distanceDb(const Stereo& faulted, const Stereo& clean)
{
    double difference = 0.0, energy = 0.0;
    for (std::size_t i = kFrames - kRate; i < kFrames; ++i) {
        for (auto side : {&Stereo::left, &Stereo::right}) {
            const double d = double{(faulted.*side)[i]} - (clean.*side)[i];
            difference += d * d;
            energy += double{(clean.*side)[i]} * (clean.*side)[i];
        }
    }
    return 10.0 * std::log10(difference / energy);
}

TEST(HostileInput, EveryBlockBoundedAndTheReverbComesBack)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const Fault faults[] = {
        {"one NaN", 1, [](std::size_t) { return kNaN; }},
        {"one +Inf", 1, [](std::size_t) { return kInf; }},
        {"one -Inf", 1, [](std::size_t) { return -kInf; }},
        {"a block of NaNs", kBlock, [](std::size_t) { return kNaN; }},
        {"3e38 sustained", kRate / 2, [](std::size_t) { return 3e38f; }},
        {"denormal input", kRate, [](std::size_t i) { return i % 3 == 0 ? -1e-39f : 7e-42f; }},
        {"alternating +-FLT_MAX", kRate / 2, [](std::size_t i) { return i % 2 == 0 ? kMax : -kMax; }},
    };
    const EngineClass classes[] = {{"portable engine", "CPUSwitch=1\n"}, {"processor's engine", "CPUSwitch=0\n"}};
    ScopedSettings settings;
    PluginLibrary library;
    const std::vector<float> clean = noiseSignal(kFrames, 21);
    for (const EngineClass& engine : classes) {
        settings.write(engine.settings);
        for (Routine routine : {Routine::accumulating, Routine::replacing}) {
            auto run = [&](const std::vector<float>& input) {
                PluginInstance plugin(library);
                plugin.dispatch(effOpen);
                plugin.setParameter(kDecayParameter, kShortDecay);
                plugin.startAudio(static_cast<float>(kRate), kBlock);
                return renderInBlocks(plugin, input, kBlock, routine);
            };
            const Stereo reference = run(clean);
            for (const Fault& fault : faults) {
                const std::string what = std::string(fault.name) + ", " + engine.name +
                    (routine == Routine::accumulating ? ", accumulating" : ", replacing");
                std::vector<float> input = clean;
                for (std::size_t i = 0; i < fault.frames; ++i)
                    input[kFaultAt + i] = fault.sample(i);
                const Stereo out = run(input);
                for (std::size_t at = 0; at < kFrames; at += kBlock) {
                    ASSERT_LE(blockPeak(out, at), kBound) << what << ", block at " << at;
                }
                EXPECT_LT(distanceDb(out, reference), -40.0) << what;
            }
        }
    }
}

} // namespace
