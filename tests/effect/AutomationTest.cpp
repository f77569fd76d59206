// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A host automating the output level and the mix while a steady tone plays, as a mixing
// engineer rides a fader: between the stored steps the gains glide, so beside the tone the
// output holds no clicks (zipper noise).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr double kTone = 1000.0;

// Ten seconds held still first: the network's own ringing from the tone's start has died away by
// then, and only the tone is left.
constexpr int kHeldBlocks = 10 * kRate / kBlock;
constexpr std::size_t kMoving = std::size_t(kHeldBlocks) * kBlock;

// Two RBJ notches at the tone, in cascade: what is left from `from` on is what the changes
// added, relative to the whole output there.
double offToneDb(const std::vector<float>& signal, std::size_t from = kMoving)
{
    const double w = 2.0 * M_PI * kTone / kRate, alpha = std::sin(w) / (2.0 * 2.0);
    const double a0 = 1.0 + alpha, b0 = 1.0 / a0, b1 = -2.0 * std::cos(w) / a0, a1 = b1, a2 = (1.0 - alpha) / a0;
    std::vector<double> x(signal.begin(), signal.end());
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& s : x) {
            const double y = b0 * s + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = s, y2 = y1, y1 = y;
            s = y;
        }
    }
    double rest = 0, all = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        rest += x[i] * x[i];
        all += double(signal[i]) * signal[i];
    }
    return 10.0 * std::log10(rest / all);
}

// Ten seconds held still, then four seconds of the host writing `index` before every block as
// `value(t)` for t in 0..1 says, the tone playing throughout: the left output.
std::vector<float> automated(PluginInstance& plugin, int index, const std::function<float(double)>& value)
{
    plugin.startAudio(float(kRate), kBlock);
    plugin.setParameter(index, value(0.0));
    const int held = kHeldBlocks, moving = 4 * kRate / kBlock;
    std::vector<float> in(kBlock), left(kBlock), right(kBlock), heard;
    for (int block = 0; block < held + moving; ++block) {
        if (block >= held)
            plugin.setParameter(index, value(double(block - held) / moving));
        for (int j = 0; j < kBlock; ++j)
            in[std::size_t(j)] = float(0.5 * std::sin(2.0 * M_PI * kTone * (block * kBlock + j) / kRate));
        plugin.processReplacing(in, left, right);
        heard.insert(heard.end(), left.begin(), left.end());
    }
    return heard;
}

// Down and back up in whole stored steps, as a host writes a stored field.
float outputLevel(double t) { return float(std::round(24.0 * (1.0 - std::fabs(2.0 * t - 1.0)))) / 70.0f; }
float mix(double t) { return float(std::round(100.0 - 80.0 * (1.0 - std::fabs(2.0 * t - 1.0)))) / 100.0f; }
float still(double) { return 0.0f; }

TEST(Automation, LevelAndMixChangesGlideWithoutClicks)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    const struct {
        const char* what;
        int index;
        float (*value)(double);
        double ceilingDb;
    } cases[] = {
        {"output level", 2, outputLevel, -75.0},
        {"mix", 0, mix, -75.0},
    };
    for (const auto& c : cases) {
        PluginInstance plugin(library);
        EXPECT_LT(offToneDb(automated(plugin, c.index, c.value)), c.ceilingDb) << c.what;
    }
}

// With SmoothChanges=0 the gains step as they are stored, clicks and all; held still, either
// way gives the same samples.
TEST(Automation, TheSettingsCanAskForTheSteppedSound)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    PluginInstance smooth(library);
    const std::vector<float> smoothStill = automated(smooth, 2, still);
    settings.write("AnnounceReplacing=1\nSmoothChanges=0\n");
    PluginInstance stepped(library);
    EXPECT_GT(offToneDb(automated(stepped, 2, outputLevel)), -60.0);
    PluginInstance steppedStill(library);
    EXPECT_EQ(automated(steppedStill, 2, still), smoothStill);
}

// A program set before the first block after the audio starts is heard from the first sample,
// glide or not.
TEST(Automation, AChangeBeforeTheFirstBlockIsHeardAtOnce)
{
    ScopedSettings settings;
    settings.write("AnnounceReplacing=1\n");
    PluginLibrary library;
    auto firstBlocks = [&] {
        PluginInstance plugin(library);
        plugin.startAudio(float(kRate), kBlock);
        plugin.setParameter(2, 12.0f / 70.0f);
        plugin.setParameter(0, 0.4f);
        std::vector<float> in(kBlock, 0.25f), left(kBlock), right(kBlock);
        plugin.processReplacing(in, left, right);
        return left;
    };
    const std::vector<float> smooth = firstBlocks();
    settings.write("AnnounceReplacing=1\nSmoothChanges=0\n");
    EXPECT_EQ(firstBlocks(), smooth);
}

} // namespace
