// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The production engine against the straightforward reference: the same voicing, the same calls,
// and every output sample and meter identical to the bit, for every factory program, both engine
// classes, the three common rates, block sizes from 1 to beyond a sub-block, noise and impulses,
// parameter changes between blocks and a rate change in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EnginePair.h"
#include "program/FactoryPrograms.h"

using namespace qo;
using namespace qo::test;

namespace {

using A = EngineTestAccess;

// Parameter changes made halfway through a program: a parameter index and the value field it
// addresses, moved by a small step.
struct Change {
    int index;
    std::int32_t ProgramRecord::*field;
    std::int32_t step;
};
const Change kChanges[] = {
    {17, &ProgramRecord::preDelayOffset, 15}, {3, &ProgramRecord::decayTime, 7},
    {11, &ProgramRecord::diffusion, -4},      {10, &ProgramRecord::latePreDelayOffset, 9},
    {6, &ProgramRecord::trebleColor, 1},      {13, &ProgramRecord::roomSize, 1},
};

struct Scenario {
    bool variant;
    int rate, laterRate;
    int block;
    int inputs = 1, outputs = 2;
    double programSeconds = 0.03;
    double silenceSeconds = 0.0;
};

std::string describe(const Scenario& r)
{
    return std::string(r.variant ? "ReverbEngineP6" : "ReverbEngine") + " at " + std::to_string(r.rate) + " then " +
        std::to_string(r.laterRate) + " Hz, blocks of " + std::to_string(r.block) + ", " + std::to_string(r.inputs) +
        " -> " + std::to_string(r.outputs);
}

// Plays the programs in turn (the rate changes before the middle one), each for programSeconds
// at the current rate with one parameter change halfway, then silenceSeconds of silence; even
// places in the list get noise, odd places clicks. Every call and the meters are compared.
// `adjust` may move the production engine's voicing after each voicing step. Answers the number
// of calls after which the reference's left early equaliser was at rest.
template <class Adjust> int compareRun(const Scenario& run, const std::vector<int>& programs, Adjust adjust)
{
    SCOPED_TRACE(describe(run));
    EnginePair pair(run.variant, run.rate, run.inputs, run.outputs);
    if (!pair.engine || !pair.reference) {
        ADD_FAILURE() << "no engine";
        return 0;
    }
    int atRest = 0;
    Source source(run.inputs);
    std::uint32_t calls = 0;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        ProgramRecord record = kFactoryPrograms[static_cast<std::size_t>(programs[p])];
        if (p == programs.size() / 2)
            pair.changeRate(run.laterRate, record);
        pair.voice(kWholeRecord, record);
        adjust(pair);
        const int rate = pair.engine->currentSampleRate();
        const int frames = static_cast<int>(rate * run.programSeconds);
        const int silent = static_cast<int>(rate * run.silenceSeconds);
        for (int done = 0; done < frames + silent;) {
            if (done >= frames / 2 && done - run.block < frames / 2) {
                const Change& c = kChanges[p % std::size(kChanges)];
                record.*c.field += c.step;
                pair.voice(c.index, record);
                adjust(pair);
            }
            const int n = std::min(run.block, (done < frames ? frames : frames + silent) - done);
            const bool add = (calls++ % 3) == 2;
            const std::vector<float>* in =
                done < frames ? source.next(n, run.inputs, p % 2 == 1) : source.silence(n, run.inputs);
            if (!pair.call(in, n, add)) {
                ADD_FAILURE() << "outputs part at program " << programs[p] << ", frame " << done << " of " << frames
                              << (add ? " (adding)" : " (replacing)");
                return atRest;
            }
            atRest += ReferenceVoicing::earlyEqAtRest(*pair.reference) ? 1 : 0;
            done += n;
        }
        if (!pair.samePeaks()) {
            ADD_FAILURE() << "meters part at program " << programs[p];
            return atRest;
        }
    }
    return atRest;
}

std::vector<int> everyProgram()
{
    std::vector<int> all(kFactoryProgramCount);
    for (int i = 0; i < kFactoryProgramCount; ++i)
        all[static_cast<std::size_t>(i)] = i;
    return all;
}

constexpr int kRates[] = {44100, 48000, 96000};
constexpr int kBlocks[] = {1, 17, 32, 64, 256, 2048, 5000};

TEST(Equivalence, EveryFactoryProgramBothClassesRatesAndBlocks)
{
    const std::vector<int> programs = everyProgram();
    for (bool variant : {false, true}) {
        for (std::size_t r = 0; r < std::size(kRates); ++r) {
            for (int block : kBlocks) {
                const Scenario run{variant, kRates[r], kRates[(r + 1) % std::size(kRates)], block};
                compareRun(run, programs, [](EnginePair&) {});
            }
        }
    }
}

// Long silences after noise: the tails fall to the offset's level, where the flushes and the
// base engine's equaliser check come into play.
TEST(Equivalence, TailsDecayingIntoSilence)
{
    for (bool variant : {false, true}) {
        for (int block : {17, 256}) {
            Scenario run{variant, 44100, 48000, block};
            run.programSeconds = 0.1;
            run.silenceSeconds = 1.5;
            const int atRest = compareRun(run, {0, 16}, [](EnginePair&) {});
            if (!variant) {
                EXPECT_GT(atRest, 0) << "the base engine's equaliser check never fired";
            }
        }
    }
}

TEST(Equivalence, OneOutputAndTwoInputs)
{
    const std::vector<int> programs = {0, 5, 10, 15, 20, 23};
    for (bool variant : {false, true}) {
        for (int block : {1, 17, 256, 5000}) {
            for (int inputs : {1, 2}) {
                const Scenario run{variant, 44100, 96000, block, inputs, inputs};
                compareRun(run, programs, [](EnginePair&) {});
            }
        }
    }
}

// Rates where lines are shorter than a chunk of work, right taps lag their left taps by fewer
// samples, or (at the lowest rate) a right tap reads where its left tap does.
TEST(Equivalence, LowRatesWithShortLines)
{
    struct Low {
        int rate, laterRate;
        double programSeconds;
    };
    const Low lows[] = {{kMinSampleRate, 1000, 10.0}, {1000, 8000, 0.5}, {8000, 22050, 0.1}};
    for (bool variant : {false, true}) {
        for (const Low& low : lows) {
            for (int block : {1, 17, 256, 5000}) {
                Scenario run{variant, low.rate, low.laterRate, block};
                run.programSeconds = low.programSeconds;
                compareRun(run, {0, 3, 9, 12, 18, 21}, [](EnginePair&) {});
            }
        }
    }
}

// Taps at both ends of the range a sub-block may read: the newest samples and the oldest kept.
TEST(Equivalence, TapsAtTheEndsOfTheHistory)
{
    auto extremes = [](EnginePair& pair) {
        ReverbEngine& e = *pair.engine;
        const int oldest = A::historyLength(e) - kMaxBlock;
        const int delays[8] = {0, 1, 2047, 2048, oldest - 1, oldest, 0, oldest};
        for (int k = 0; k < 8; ++k) {
            A::earlyTap(e, 0, k) = delays[k];
            A::earlyTap(e, 1, k) = delays[7 - k];
        }
        A::setLateTap(e, oldest);
        ReferenceVoicing::copy(e, *pair.reference);
    };
    for (bool variant : {false, true}) {
        for (int block : {1, 17, 2048, 5000}) {
            compareRun({variant, 48000, 44100, block}, {0, 7, 14, 21}, extremes);
        }
    }
}

} // namespace
