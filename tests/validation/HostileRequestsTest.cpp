// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every request of the interface in a random order with careless arguments (any index and
// value, ranges exceeded, the chunk the instance just handed out or a piece of it), between
// audio blocks in both routines: no crash, no sanitizer report, finite sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

std::intptr_t carelessValue(Random& random)
{
    switch (random.between(0, 4)) {
    case 0: return static_cast<std::intptr_t>(random.between(-3, 20));
    case 1: return std::numeric_limits<std::intptr_t>::min();
    case 2: return std::numeric_limits<std::intptr_t>::max();
    case 3: return static_cast<std::intptr_t>(random.between(-100000, 100000));
    default: return 0;
    }
}

float carelessRate(Random& random)
{
    const float rates[] = {0.0f,
                           -1.0f,
                           38.0f,
                           39.0f,
                           8000.0f,
                           44100.0f,
                           48000.0f,
                           96000.0f,
                           768000.0f,
                           1e9f,
                           std::numeric_limits<float>::quiet_NaN()};
    return rates[random.between(0, static_cast<std::int64_t>(std::size(rates)) - 1)];
}

// Both engine variants: the processor check picks one, CPUSwitch=1 the other.
class HostileRequests : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileRequests, EveryRequestInARandomOrder)
{
    ScopedSettings settings;
    settings.write(GetParam());
    PluginLibrary library;
    PluginInstance plugin(library);
    Random random(120);
    const std::vector<float> input = noiseSignal(300, 121);
    std::vector<unsigned char> saved = plugin.chunk(false);
    for (int step = 0; step < 3000; ++step) {
        const auto opcode = static_cast<std::int32_t>(random.between(0, 25));
        const auto index = static_cast<std::int32_t>(carelessValue(random));
        const std::intptr_t value = carelessValue(random);
        char text[512];
        std::memset(text, 'q', sizeof text);
        text[sizeof text - 1] = '\0';
        switch (opcode) {
        case effClose:
        case effEditOpen: // a window of the host's that does not exist: see the loading tests
            break;
        case effSetSampleRate: plugin.dispatch(opcode, index, value, nullptr, carelessRate(random)); break;
        case effGetChunk: {
            void* block = nullptr;
            const std::intptr_t size = plugin.dispatch(opcode, index, value, &block);
            if (block != nullptr && size > 0) {
                const auto* bytes = static_cast<const unsigned char*>(block);
                saved.assign(bytes, bytes + size);
            }
            break;
        }
        case effSetChunk: {
            // The last chunk handed out, whole or cut anywhere, as preset or bank.
            std::vector<unsigned char> piece(
                saved.begin(), saved.begin() + random.between(0, static_cast<std::int64_t>(saved.size())));
            plugin.dispatch(opcode, index, static_cast<std::intptr_t>(piece.size()),
                            piece.empty() ? nullptr : piece.data());
            break;
        }
        case effEditGetRect: {
            ERect* rect = nullptr;
            plugin.dispatch(opcode, index, value, &rect);
            break;
        }
        case 25:
            ASSERT_TRUE(render(plugin, input, step % 2 == 0 ? Routine::accumulating : Routine::replacing).finite())
                << step;
            break;
        default:
            // Names and texts go to a buffer of 512 bytes, longer than any the plug-in writes.
            plugin.dispatch(opcode, index, value, text, static_cast<float>(random.uniform(-2, 2)));
            break;
        }
        plugin.setParameter(static_cast<std::int32_t>(random.between(-2, 22)),
                            static_cast<float>(random.uniform(-0.5, 1.5)));
    }
    resume(plugin);
    EXPECT_TRUE(render(plugin, input).finite());
    EXPECT_EQ(plugin.dispatch(effIdentify), kIdentifyCode);
}

INSTANTIATE_TEST_SUITE_P(EngineVariants, HostileRequests, ::testing::Values("CPUSwitch=0\n", "CPUSwitch=1\n"));

} // namespace
