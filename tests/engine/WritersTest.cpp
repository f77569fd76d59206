// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Several threads voice one engine, the processing thread among them. The processing thread
// never waits: while another writer holds the writer side its voicing is kept aside, the old set
// plays on, and the next call after the release adopts exactly what the same requests give one by
// one. With writers hammering while audio runs, the end state is every thread's last request.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ReverbEngine.h"
#include "program/FactoryPrograms.h"
#include "support/EngineTestAccess.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

using A = EngineTestAccess;

constexpr int kRate = 44100;
constexpr int kBlock = 64;

struct Request {
    int index;
    ProgramRecord record;
};

// The largest output magnitude of one block; not finite when any sample is not.
float processBlock(ReverbEngine& e, std::uint32_t seed)
{
    const std::vector<float> in = noise(kBlock, seed);
    std::vector<float> out(2 * kBlock);
    const float* ins[1] = {in.data()};
    float* outs[2] = {out.data(), out.data() + kBlock};
    e.processReplace(ins, kBlock, outs);
    float peak = 0.0f;
    for (float v : out)
        peak = std::isfinite(v) ? std::max(peak, std::fabs(v)) : v;
    return peak;
}

bool sameSet(const VoicedNetwork& a, const VoicedNetwork& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The set an engine adopts when the requests are voiced one by one on a single thread.
VoicedNetwork singleThreaded(const std::vector<Request>& requests)
{
    auto e = ReverbEngine::create(kRate, 1, 2);
    for (const Request& r : requests)
        e->updateVoicing(r.index, r.record);
    processBlock(*e, 1);
    return A::adopted(*e);
}

// An engine voiced with "Default" whose processing thread is this one.
std::unique_ptr<ReverbEngine> playingEngine()
{
    auto e = ReverbEngine::create(kRate, 1, 2);
    e->updateVoicing(kWholeRecord, kDefaultRecord);
    processBlock(*e, 1);
    return e;
}

TEST(VoicingWriters, TheProcessingThreadDefersWhileTheWriterSideIsHeld)
{
    const ProgramRecord& other = kFactoryPrograms[9];
    for (int index = kWholeRecordExceptLevels; index <= kReverbLevelParameter; ++index) {
        SCOPED_TRACE(index);
        auto e = playingEngine();
        const VoicedNetwork before = A::adopted(*e);
        A::holdWriterSide(*e);
        e->updateVoicing(index, other); // returns at once: this thread holds the writer side
        processBlock(*e, 2);
        EXPECT_TRUE(sameSet(A::adopted(*e), before));
        A::releaseWriterSide(*e);
        processBlock(*e, 3);
        EXPECT_FALSE(A::hasDeferred(*e));
        EXPECT_TRUE(sameSet(A::adopted(*e), singleThreaded({{kWholeRecord, kDefaultRecord}, {index, other}})));
    }
}

// Deferred requests coalesce part by part, later over earlier; a request from another thread
// after them replaces the parts it recomputes.
TEST(VoicingWriters, DeferredRequestsKeepTheirOrderAgainstOtherWriters)
{
    const ProgramRecord a = kFactoryPrograms[5];
    ProgramRecord b = a, c = a;
    b.diffusion += 12;
    b.decayTime += 40;
    c.mix = 30;
    const std::vector<Request> deferred = {
        {kDecayTimeParameter, a}, {kDiffusionParameter, b}, {kMixParameter, a}, {kEarlyColorParameter, a}};

    auto e = playingEngine();
    A::holdWriterSide(*e);
    for (const Request& r : deferred)
        e->updateVoicing(r.index, r.record);
    A::releaseWriterSide(*e);
    std::thread([&] { e->updateVoicing(kMixParameter, c); }).join();
    processBlock(*e, 2);

    std::vector<Request> oneByOne = {{kWholeRecord, kDefaultRecord}};
    oneByOne.insert(oneByOne.end(), deferred.begin(), deferred.end());
    oneByOne.push_back({kMixParameter, c});
    EXPECT_TRUE(sameSet(A::adopted(*e), singleThreaded(oneByOne)));
}

// Each thread owns indices whose parts no other thread's indices touch, and its own record.
struct Writer {
    std::vector<int> indices;
    ProgramRecord record;
    std::uint32_t state;

    void voiceNext(ReverbEngine& e)
    {
        state = state * 1664525u + 1013904223u;
        const int index = indices[(state >> 8) % indices.size()];
        const ProgramRecord& source = kFactoryPrograms[(state >> 16) % kFactoryProgramCount];
        const auto field = kRecordFields[fieldOfParameter(index)];
        record.*field = source.*field;
        e.updateVoicing(index, record);
    }
};

TEST(VoicingWriters, ThreadsVoicingWhileAudioRunsEndOnEachThreadsLastRequests)
{
    const ProgramRecord& start = kFactoryPrograms[3];
    auto e = ReverbEngine::create(kRate, 1, 2);
    e->updateVoicing(kWholeRecord, start);
    Writer writers[3] = {
        {{kMixParameter, kInputLevelParameter, kOutputLevelParameter}, start, 11},
        {{kDecayTimeParameter, kBassColorParameter, kBassDecayTrimParameter, kLatePreDelayOffsetParameter,
          kPreDelayOffsetParameter},
         start,
         12},
        {{kLateLevelParameter, kEarlyLevelParameter, kReverbLevelParameter, kEarlyColorParameter,
          kEarlyBrightnessParameter},
         start,
         13},
    };
    Writer& audio = writers[2];

    std::atomic<bool> playing{true};
    auto hammer = [&](Writer& w) {
        while (playing)
            w.voiceNext(*e);
    };
    std::thread first(hammer, std::ref(writers[0]));
    std::thread second(hammer, std::ref(writers[1]));
    int blocks = 0, deferrals = 0;
    float peak = 0.0f;
    for (; blocks < 50000 && (blocks < 2000 || deferrals < 20); ++blocks) {
        const float blockPeak = processBlock(*e, 100u + blocks);
        ASSERT_TRUE(std::isfinite(blockPeak) && blockPeak < 8.0f) << "block " << blocks << ": " << blockPeak;
        peak = std::max(peak, blockPeak);
        audio.voiceNext(*e);
        deferrals += A::hasDeferred(*e) ? 1 : 0;
    }
    playing = false;
    first.join();
    second.join();
    processBlock(*e, 4);
    EXPECT_GT(deferrals, 0);
    EXPECT_GT(peak, 0.0f);

    std::vector<Request> last = {{kWholeRecord, start}};
    for (const Writer& w : writers) {
        for (int index : w.indices)
            last.push_back({index, w.record});
    }
    EXPECT_TRUE(sameSet(A::adopted(*e), singleThreaded(last)));
}

} // namespace
