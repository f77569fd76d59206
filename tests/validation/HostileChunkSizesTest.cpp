// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes a careless host passes with effSetChunk: zero, smaller than any header, negative, the
// most negative. Nothing is read past the size, nothing overflows, and a preset that holds no
// entry only forces the mix, as an empty one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "effect/ChunkBytes.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

TEST(HostileChunkSizes, SizesWithoutRoomForAnyEntry)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    PluginInstance reference(library);
    reference.setChunk(Bytes(4, 0), true);
    const Bytes expectedPreset = reference.chunk(true);
    const Bytes bank = plugin.chunk(false);
    for (std::intptr_t size :
         {std::intptr_t{0}, std::intptr_t{1}, std::intptr_t{3}, std::intptr_t{4}, std::intptr_t{-1}, std::intptr_t{-4},
          std::intptr_t{-5000}, std::numeric_limits<std::intptr_t>::min()}) {
        // A block of exactly four bytes: any read beyond them is the sanitizer's to see.
        Bytes four(4, 0);
        for (bool preset : {true, false}) {
            plugin.dispatch(effSetChunk, preset ? 1 : 0, size, four.data());
        }
        EXPECT_EQ(plugin.chunk(true), expectedPreset) << size;
        EXPECT_EQ(plugin.chunk(false).size(), bank.size()) << size;
    }
    EXPECT_TRUE(render(plugin, noiseSignal(1024, 7)).finite());
}

} // namespace
