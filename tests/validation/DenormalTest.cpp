// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Silence after a loud passage, with the processor's flush modes (x86's flush-to-zero and
// denormals-are-zero, aarch64's flush-to-zero) off, as many hosts leave them: no line sample, no
// filter state and no output sample of the reverb may become subnormal, where every operation on
// it would cost many times the normal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/ReverbEngineP6.h"
#include "program/FactoryPrograms.h"
#include "support/EngineTestAccess.h"
#include "support/FlushModes.h"
#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

namespace {

using A = EngineTestAccess;

// Classifies in the type it is given, which matters because widening hides the case: 1e-40 is
// subnormal as a float but an ordinary number as a double.
template <class T> bool subnormal(T x) { return std::fpclassify(x) == FP_SUBNORMAL; }

int subnormalsIn(const float* samples, std::size_t n)
{
    int count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += subnormal(samples[i]) ? 1 : 0;
    return count;
}

// Every double of a filter record.
template <class Record> int subnormalsIn(const Record& record)
{
    // Makes the array below cover the record exactly. It checks size alone, and two floats would
    // pass as well, so a record given here must hold nothing but doubles.
    static_assert(sizeof(Record) % sizeof(double) == 0);
    double values[sizeof(Record) / sizeof(double)];
    // Copying the bytes reads the members without naming them and without aliasing the record
    // through a double pointer.
    std::memcpy(values, &record, sizeof record);
    int count = 0;
    for (double v : values)
        count += subnormal(v) ? 1 : 0;
    return count;
}

// Where subnormal values sit in the engine's state, by part; empty when none do.
std::string subnormalState(ReverbEngine& e)
{
    std::string found;
    // Adds text only for a positive count, for example "comb3:12 ", so an empty string means no
    // part had a subnormal value and a failed comparison names the parts that did.
    auto note = [&](const std::string& part, int count) {
        if (count > 0)
            found += part + ":" + std::to_string(count) + " ";
    };
    note("history", subnormalsIn(A::preDelayBuffer(e).data(), A::preDelayBuffer(e).size()));
    for (int i = 0; i < 2; ++i) {
        note("diffuser" + std::to_string(i),
             subnormalsIn(A::diffuserBuffer(e, i).data(), A::diffuserBuffer(e, i).size()));
        note("earlyOut" + std::to_string(i), subnormalsIn(A::earlyOut(e, i), kMaxBlock));
        note("lateOut" + std::to_string(i), subnormalsIn(A::lateOut(e, i), kMaxBlock));
        note("earlyEq" + std::to_string(i), subnormalsIn(A::earlyEqState(e, i)));
        note("dcBlock" + std::to_string(i), subnormalsIn(A::dcBlock(e, i)));
        for (int k = 0; k < 3; ++k) {
            note("earlyLowpass" + std::to_string(i) + std::to_string(k), subnormalsIn(A::earlyLowpassState(e, i, k)));
        }
    }
    for (int i = 0; i < kCombCount; ++i) {
        note("comb" + std::to_string(i), subnormalsIn(A::combBuffer(e, i).data(), A::combBuffer(e, i).size()));
        note("combDamping" + std::to_string(i), subnormalsIn(A::combDampingState(e, i)));
    }
    note("lateInputLowpass", subnormalsIn(A::lateInputLowpassState(e)));
    return found;
}

ProgramRecord factoryProgram(const char* name)
{
    for (const ProgramRecord& record : kFactoryPrograms) {
        if (std::string(record.name) == name)
            return record;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, since a function that returns a
    // value cannot use the fatal assertions. The first program is returned so that the caller
    // still has a valid record.
    ADD_FAILURE() << name;
    return kFactoryPrograms[0];
}

// The programs with the longest and the shortest tail, a dark one, and a record at the far ends
// of its ranges.
std::vector<ProgramRecord> programsToRingOut()
{
    std::vector<ProgramRecord> records;
    for (const char* name : {"Cathedral", "Gate", "Sm Hall Dark"}) {
        records.push_back(factoryProgram(name));
    }
    // Works on a copy, so the factory table stays as it is. Fields not set here keep the first
    // program's values, and so does the name, which is what a failure message will show for this
    // record.
    ProgramRecord extreme = kFactoryPrograms[0];
    extreme.mix = 100;
    extreme.decayTime = 200;
    extreme.trebleDecayTrim = 100;
    extreme.bassDecayTrim = 100;
    extreme.diffusion = 25;
    extreme.earlyColor = 3;
    extreme.earlyBrightness = 100;
    records.push_back(extreme);
    return records;
}

// Each engine kind runs each record on a fresh engine: two seconds of noise, then a minute of
// silence in blocks of 512. Output is checked after every block, the internal state twice a second
// and once more at the end.
TEST(Denormals, SixtySecondsOfSilenceAfterALoudPassage)
{
    constexpr int kRate = 44100;
    constexpr std::size_t kBlock = 512;
    GradualUnderflow underflow;
    // With flushing on, tiny results would turn into zero by themselves and the test would pass
    // without showing anything about the engine.
    ASSERT_TRUE(GradualUnderflow::active());
    const std::vector<float> loud = noiseSignal(2 * kRate, 70, 1.0f);
    const std::vector<float> silence(kBlock, 0.0f);
    for (bool p6 : {false, true}) {
        for (const ProgramRecord& record : programsToRingOut()) {
            const std::string what = std::string(record.name) + (p6 ? " (P6)" : "");
            auto engine = p6 ? ReverbEngineP6::create(kRate, 1, 2) : ReverbEngine::create(kRate, 1, 2);
            ASSERT_NE(engine, nullptr);
            engine->updateVoicing(-1, record);
            std::vector<float> left(loud.size()), right(loud.size());
            const float* inputs[1] = {loud.data()};
            float* outputs[2] = {left.data(), right.data()};
            engine->processAdd(inputs, static_cast<std::uint32_t>(loud.size()), outputs);

            int outputSubnormals = 0;
            std::vector<float> outLeft(kBlock), outRight(kBlock);
            // 2,646,000 frames are not a multiple of 512, so the loop runs 5168 blocks and ends
            // slightly past the minute.
            for (std::size_t frame = 0; frame < 60 * kRate; frame += kBlock) {
                // Cleared for every block, so that the count sees this block's samples and not a
                // sum with earlier ones.
                std::fill(outLeft.begin(), outLeft.end(), 0.0f);
                std::fill(outRight.begin(), outRight.end(), 0.0f);
                const float* in[1] = {silence.data()};
                float* out[2] = {outLeft.data(), outRight.data()};
                engine->processAdd(in, kBlock, out);
                outputSubnormals += subnormalsIn(outLeft.data(), kBlock) + subnormalsIn(outRight.data(), kBlock);
                // True for the one block that starts within the first 512 frames of each half
                // second, 22050 frames: 22016 % 22050 is too large, while 22528 % 22050 = 478
                // passes. This gives 120 scans of all the buffers instead of one per block.
                if (frame % (kRate / 2) < kBlock) {
                    const std::string state = subnormalState(*engine);
                    ASSERT_EQ(state, "") << what << " at " << frame << " frames";
                }
            }
            EXPECT_EQ(outputSubnormals, 0) << what;
            // The last periodic scan lies almost half a second back, so the final state is looked
            // at separately.
            EXPECT_EQ(subnormalState(*engine), "") << what;
        }
    }
    // Checked again at the end, because flush modes switched on and left on during the run would
    // have hidden subnormal values from the counts above.
    EXPECT_TRUE(GradualUnderflow::active());
}

// The same through the plug-in's routines, both of them, at another rate.
TEST(Denormals, ThePluginsOutputAfterALoudPassage)
{
    // Declared before the library and the instances, so it is destroyed after them and their whole
    // life falls under the same modes.
    GradualUnderflow underflow;
    ScopedSettings settings;
    PluginLibrary library;
    for (Routine routine : {Routine::accumulating, Routine::replacing}) {
        // A new instance for each routine, so no tail from the accumulating pass reaches the
        // replacing one.
        PluginInstance plugin(library);
        plugin.startAudio(48000.0f);
        plugin.setParameter(3, 1.0f);
        // The output of the loud second is dropped; it serves to fill the reverb before the
        // silence.
        render(plugin, noiseSignal(48000, 71, 1.0f), routine);
        int subnormals = 0;
        const std::vector<float> silence(48000, 0.0f);
        for (int second = 0; second < 60; ++second) {
            // The same instance goes on from call to call, so the 60 one-second renders form one
            // continuous decay. Only output samples are examined here, not the engine's state.
            const Stereo out = render(plugin, silence, routine);
            subnormals +=
                subnormalsIn(out.left.data(), out.left.size()) + subnormalsIn(out.right.data(), out.right.size());
        }
        EXPECT_EQ(subnormals, 0);
    }
    EXPECT_TRUE(GradualUnderflow::active());
}

} // namespace
