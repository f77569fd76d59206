// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters as a careless or hostile host sends them: any index, any float, between audio
// blocks and program changes. The sound stays finite and the network never runs away.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

float hostileValue(Random& random)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float pool[] = {std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN(),
                          kInf,
                          -kInf,
                          1e30f,
                          -1e30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::denorm_min(),
                          0.0f,
                          1.0f,
                          -1.0f,
                          2.0f};
    const std::int64_t pick = random.between(0, 25);
    if (pick < static_cast<std::int64_t>(std::size(pool)))
        return pool[pick];
    return static_cast<float>(random.uniform(-1.0, 2.0));
}

double energyOf(const Stereo& out)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        sum += double{out.left[i]} * out.left[i] + double{out.right[i]} * out.right[i];
    }
    return sum;
}

// After a burst, `windows` windows of silence: every one finite, and none holding more than
// four times the energy of the loudest before it. A stable network may hold its tail up under a
// huge decay time, and with levels near their caps the engine's tiny anti-denormal offset builds
// up into an audible floor; only a loop gain above one makes the energy keep multiplying.
void expectRingsOut(PluginInstance& plugin, std::size_t window, int windows, std::uint64_t seed,
                    const std::string& what)
{
    render(plugin, noiseSignal(2048, seed, 1.0f));
    const std::vector<float> silence(window, 0.0f);
    double loudest = 0.0;
    for (int w = 0; w < windows; ++w) {
        const Stereo out = render(plugin, silence);
        ASSERT_TRUE(out.finite()) << what;
        const double energy = energyOf(out);
        if (w > 0) {
            EXPECT_LE(energy, 4.0 * loudest + 1e-30) << what << " window " << w;
        }
        loudest = std::max(loudest, energy);
    }
}

// A host that sends everything between blocks; each block must come out finite, and whatever
// record it reaches, the tail must die away in silence rather than grow.
TEST(ParameterAbuse, AnyIndexAnyValueBetweenBlocksAndPrograms)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    plugin.startAudio();
    Random random(33);
    const std::vector<float> input = noiseSignal(256, 34);
    for (int step = 0; step < 4000; ++step) {
        const std::int64_t action = random.between(0, 9);
        if (action < 6) {
            plugin.setParameter(static_cast<std::int32_t>(random.between(-10, 40)), hostileValue(random));
        } else if (action == 6) {
            EXPECT_TRUE(std::isfinite(plugin.getParameter(static_cast<std::int32_t>(random.between(-10, 40)))));
        } else if (action == 7) {
            plugin.setProgram(random.between(-3, 19));
        } else {
            const Stereo out = render(plugin, input, action == 8 ? Routine::accumulating : Routine::replacing);
            ASSERT_TRUE(out.finite()) << step;
        }
    }
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(std::isfinite(plugin.getParameter(i))) << i;

    // Every program of the bank, as the abuse left it, rings out in silence without growing.
    for (int program = 0; program < 16; ++program) {
        plugin.setProgram(program);
        resume(plugin);
        expectRingsOut(plugin, 44100, 6, 35 + program, "program " + std::to_string(program));
    }
}

// The extremes of every parameter one at a time, each held long enough for a runaway to show.
TEST(ParameterAbuse, ExtremesOfEachParameterStayFinite)
{
    ScopedSettings settings;
    PluginLibrary library;
    // An infinity stores what 1e30 stores: both saturate.
    for (float value : {-1e30f, -1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        for (int index = 0; index < 21; ++index) {
            PluginInstance plugin(library);
            plugin.startAudio();
            plugin.setParameter(index, value);
            EXPECT_TRUE(std::isfinite(plugin.getParameter(index))) << index << " " << value;
            expectRingsOut(plugin, 22050, 4, 36, "index " + std::to_string(index) + " value " + std::to_string(value));
        }
    }
}

} // namespace
