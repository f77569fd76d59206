// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The voiced network reaches the audio thread whole. The exchange on its own: a reader only ever
// holds a set exactly as it was published. The engines: a parameter thread voices two engines
// while each plays on an audio thread of its own, and every block sounds exactly as a
// single-threaded replay that hands over the same sets at the same calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "engine/VoicingExchange.h"
#include "program/FactoryPrograms.h"
#include "support/EngineTestAccess.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

using A = EngineTestAccess;

// A set numbered n: n in its first bytes, every other byte from n's lowest.
VoicedNetwork uniformSet(int n)
{
    VoicedNetwork v;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&v);
    std::memset(bytes, n & 0xff, sizeof v);
    std::memcpy(bytes, &n, sizeof n);
    return v;
}

bool isUniform(const VoicedNetwork& v, int* n)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&v);
    std::memcpy(n, bytes, sizeof *n);
    for (std::size_t i = sizeof *n; i < sizeof v; ++i) {
        if (bytes[i] != (*n & 0xff))
            return false;
    }
    return true;
}

TEST(VoicingExchange, TheReaderTakesOnlyTheNewestPublishedSet)
{
    auto exchange = std::make_unique<VoicingExchange>();
    EXPECT_FALSE(exchange->takeNewest());
    exchange->draft() = uniformSet(1);
    exchange->publish();
    exchange->draft() = uniformSet(2);
    exchange->publish();
    int n = 0;
    ASSERT_TRUE(exchange->takeNewest());
    ASSERT_TRUE(isUniform(exchange->current(), &n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(exchange->takeNewest());
    // The draft stays the writer's: editing it changes nothing the reader holds.
    exchange->draft() = uniformSet(3);
    ASSERT_TRUE(isUniform(exchange->current(), &n));
    EXPECT_EQ(n, 2);
}

TEST(VoicingExchange, AReaderOnAnotherThreadNeverHoldsAMixture)
{
    auto exchange = std::make_unique<VoicingExchange>();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 1; n < 200000; ++n) {
            exchange->draft() = uniformSet(n);
            exchange->publish();
        }
        done = true;
    });
    int taken = 0, torn = 0, last = 0, backwards = 0;
    while (!done) {
        if (!exchange->takeNewest())
            continue;
        int n = 0;
        if (!isUniform(exchange->current(), &n)) {
            ++torn;
            continue;
        }
        if (n <= last)
            ++backwards;
        last = n;
        ++taken;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(taken, 0);
}

constexpr int kBlock = 256;
constexpr int kBlocks = 600;

// What one engine's audio thread heard and which set each block ran on (its place in the list of
// sets the parameter thread published for that engine).
struct Played {
    std::vector<std::vector<float>> blocks;
    std::vector<VoicedNetwork> adopted;
};

struct Published {
    int index;
    ProgramRecord record;
    VoicedNetwork set;
};

std::unique_ptr<ReverbEngine> makeEngine(bool variant, int rate)
{
    return variant ? ReverbEngineP6::create(rate, 1, 2) : ReverbEngine::create(rate, 1, 2);
}

// The block's stereo output, left then right.
std::vector<float> playBlock(ReverbEngine& e, const std::vector<float>& in, int block, bool add)
{
    std::vector<float> out(2 * kBlock, 0.0f);
    const float* ins[1] = {in.data() + static_cast<std::size_t>(block) * kBlock};
    float* outs[2] = {out.data(), out.data() + kBlock};
    if (add) {
        e.processAdd(ins, kBlock, outs);
    } else {
        e.processReplace(ins, kBlock, outs);
    }
    return out;
}

TEST(VoicingHandoff, BlocksWhileAnotherThreadVoicesMatchASingleThreadedReplay)
{
    struct Setup {
        bool variant;
        int rate;
        int program;
    };
    const Setup setups[2] = {{false, 44100, 3}, {true, 48000, 9}};
    std::unique_ptr<ReverbEngine> engines[2];
    std::vector<Published> published[2];
    std::vector<float> inputs[2];
    for (int k = 0; k < 2; ++k) {
        engines[k] = makeEngine(setups[k].variant, setups[k].rate);
        ASSERT_NE(engines[k], nullptr);
        const ProgramRecord& start = kFactoryPrograms[setups[k].program];
        engines[k]->updateVoicing(kWholeRecord, start);
        published[k].push_back({kWholeRecord, start, A::draft(*engines[k])});
        inputs[k] = noise(static_cast<std::size_t>(kBlock) * kBlocks, 40u + k);
    }

    // Every index, whole records included, with values a host may send, voiced from this thread
    // into both engines in turn until both audio threads are done.
    std::atomic<int> playing{2};
    std::atomic<int> voicings{0};
    std::thread parameters([&] {
        ProgramRecord records[2] = {published[0][0].record, published[1][0].record};
        std::uint32_t state = 7;
        auto next = [&](std::uint32_t range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % range;
        };
        while (playing > 0) {
            for (int k = 0; k < 2; ++k) {
                const int index = static_cast<int>(next(23)) - 2;
                const int field = fieldOfParameter(index);
                if (field >= 0) {
                    std::int32_t& value = records[k].*kRecordFields[field];
                    value = static_cast<std::int32_t>(next(41)) - 20 + (value / 2);
                } else if (index < 0) {
                    const int program = static_cast<int>(next(kFactoryProgramCount));
                    records[k] = kFactoryPrograms[program];
                }
                if (engines[k]->updateVoicing(index, records[k])) {
                    published[k].push_back({index, records[k], A::draft(*engines[k])});
                    ++voicings;
                }
            }
        }
    });

    Played played[2];
    auto play = [&](int k) {
        for (int block = 0; block < kBlocks; ++block) {
            // The parameter thread keeps ahead, some sets for each engine before every block, so
            // that a loaded machine still hands over sets while the blocks play.
            while (voicings < 2 * block + 16)
                std::this_thread::yield();
            played[k].blocks.push_back(playBlock(*engines[k], inputs[k], block, block % 3 != 2));
            played[k].adopted.push_back(A::adopted(*engines[k]));
        }
        --playing;
    };
    std::thread second([&] { play(1); });
    play(0);
    second.join();
    parameters.join();

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GT(published[k].size(), static_cast<std::size_t>(kBlocks)) << "too few sets to hand over";
        // Which published set each block ran on: the first one equal to it at or after the last.
        auto replay = makeEngine(setups[k].variant, setups[k].rate);
        std::size_t applied = 0, at = 0;
        int handovers = 0;
        for (int block = 0; block < kBlocks; ++block) {
            const VoicedNetwork& ran = played[k].adopted[block];
            while (at < published[k].size() && std::memcmp(&published[k][at].set, &ran, sizeof ran) != 0) {
                ++at;
            }
            ASSERT_LT(at, published[k].size()) << "block " << block << " ran on a set never published";
            handovers += applied <= at && at > 0 ? 1 : 0;
            for (; applied <= at; ++applied) {
                replay->updateVoicing(published[k][applied].index, published[k][applied].record);
            }
            const std::vector<float> expected = playBlock(*replay, inputs[k], block, block % 3 != 2);
            ASSERT_EQ(std::memcmp(expected.data(), played[k].blocks[block].data(), expected.size() * sizeof(float)), 0)
                << "block " << block;
        }
        EXPECT_GT(handovers, 0);
    }
}

} // namespace
