// The production engine against the straightforward reference: the same voicing, the same calls,
// and every output sample and meter identical to the bit, for every factory program, both engine
// classes, the three common rates, block sizes from 1 to beyond a sub-block, noise and impulses,
// parameter changes between blocks and a rate change in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect/FactoryPrograms.h"
#include "engine/EngineTestAccess.h"
#include "engine/ReferenceEngine.h"
#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "engine/TestSignals.h"

using namespace qo;
using namespace qo::test;

namespace qo::test {

// Hands the production engine's drafted voicing to it and copies every value of it into the
// reference: gains, tap delays, diffuser gains and filter coefficients. Filter states are left
// alone.
struct ReferenceVoicing {
    using A = EngineTestAccess;

    static void copy(ReverbEngine& from, ReferenceEngine& to)
    {
        A::publish(from);
        const A::Gains g = A::gains(from);
        to.dryGain = g.dry;
        to.wetGain = g.wet;
        to.inputGain = g.input;
        to.outputGain = g.output;
        to.lateGain = g.late;
        to.earlyGain = g.early;
        to.lateTap = tapOf(to, A::lateTap(from));
        for (int k = 0; k < 8; ++k) {
            to.earlyTapL[k] = tapOf(to, A::earlyTap(from, 0, k));
            to.earlyTapR[k] = tapOf(to, A::earlyTap(from, 1, k));
            to.earlyTapGainL[k] = A::earlyTapGain(from, 0, k);
            to.earlyTapGainR[k] = A::earlyTapGain(from, 1, k);
        }
        for (int k = 0; k < 3; ++k) {
            copyOnePole(A::earlyLowpass(from, 0, k), to.earlyLowpassL[k]);
            copyOnePole(A::earlyLowpass(from, 1, k), to.earlyLowpassR[k]);
        }
        copyBiquadPair(A::earlyEq(from, 0), to.earlyEqL);
        copyBiquadPair(A::earlyEq(from, 1), to.earlyEqR);
        copyOnePole(A::lateInputLowpass(from), to.lateInputLowpass);
        for (int i = 0; i < 2; ++i)
            to.diffuserGain[i] = A::diffuserGain(from, i);
        for (int i = 0; i < kCombCount; ++i) {
            const CombDampingCoefficients& c = A::combDamping(from, i);
            const double coefficients[5] = {c.c0, c.c1, c.c3, c.c4, c.c9};
            to.setCombDamping(to.combDamping[i], coefficients);
            to.combGainL[i] = A::combGainL(from, i);
            to.combGainR[i] = A::combGainR(from, i);
        }
    }

    // Whether the left early equaliser's feedback states are all exactly zero.
    static bool earlyEqAtRest(const ReferenceEngine& e)
    {
        const BiquadPairState& r = e.earlyEqL;
        return r.y1A == 0.0 && r.y2A == 0.0 && r.y1B == 0.0 && r.y2B == 0.0;
    }

    static float* tapOf(ReferenceEngine& e, int delay) { return e.preDelayBuffer.data() + e.historyLength - delay; }
    static void copyOnePole(const OnePoleCoefficients& from, OnePoleState& to)
    {
        to.c0 = from.c0;
        to.c1 = from.c1;
    }
    static void copyBiquadPair(const BiquadPairCoefficients& f, BiquadPairState& to)
    {
        to.b0A = f.b0A;
        to.b1A = f.b1A;
        to.b2A = f.b2A;
        to.a1A = f.a1A;
        to.a2A = f.a2A;
        to.b0B = f.b0B;
        to.b1B = f.b1B;
        to.b2B = f.b2B;
        to.a1B = f.a1B;
        to.a2B = f.a2B;
    }
};

} // namespace qo::test

namespace {

using A = EngineTestAccess;

// A production engine and its reference, driven in lockstep.
struct EnginePair {
    EnginePair(bool variant, int rate, int inputs, int outputs)
        : engine(variant ? ReverbEngineP6::create(rate, inputs, outputs) : ReverbEngine::create(rate, inputs, outputs)),
          reference(variant ? ReferenceEngineP6::create(rate, inputs, outputs)
                            : ReferenceEngine::create(rate, inputs, outputs)),
          inputs(inputs), outputs(outputs)
    {}

    void voice(int index, const ProgramRecord& record)
    {
        engine->updateVoicing(index, record);
        ReferenceVoicing::copy(*engine, *reference);
    }

    void changeRate(int rate, const ProgramRecord& record)
    {
        const bool changed = engine->setSampleRate(rate, inputs, outputs);
        EXPECT_EQ(reference->setSampleRate(rate, inputs, outputs), changed);
        if (changed)
            voice(kWholeRecord, record);
    }

    // One call of n frames from src (inputs channels, each n samples) through both engines; the
    // adding form starts from outputs that hold the input. True when every sample matches.
    bool call(const std::vector<float>* src, int n, bool add)
    {
        for (int c = 0; c < 2; ++c) {
            const std::vector<float>& from = src[std::min(c, inputs - 1)];
            mine[c].assign(from.begin(), from.begin() + n);
            theirs[c] = mine[c];
        }
        const float* insA[2] = {src[0].data(), src[inputs - 1].data()};
        const float* insB[2] = {src[0].data(), src[inputs - 1].data()};
        float* outsA[2] = {mine[0].data(), mine[1].data()};
        float* outsB[2] = {theirs[0].data(), theirs[1].data()};
        const auto frames = static_cast<std::uint32_t>(n);
        if (add) {
            engine->processAdd(insA, frames, outsA);
            reference->processAdd(insB, frames, outsB);
        } else {
            engine->processReplace(insA, frames, outsA);
            reference->processReplace(insB, frames, outsB);
        }
        bool same = true;
        for (int c = 0; c < outputs; ++c) {
            same = same && std::memcmp(mine[c].data(), theirs[c].data(), sizeof(float) * n) == 0;
        }
        return same;
    }

    bool samePeaks()
    {
        float a[4], b[4];
        engine->readInputPeaks(a, 2);
        engine->readOutputPeaks(a + 2, 2);
        reference->readInputPeaks(b, 2);
        reference->readOutputPeaks(b + 2, 2);
        return std::memcmp(a, b, sizeof a) == 0;
    }

    std::unique_ptr<ReverbEngine> engine;
    std::unique_ptr<ReferenceEngine> reference;
    int inputs, outputs;
    std::vector<float> mine[2], theirs[2];
};

// Per channel: noise, or a click every 3001 frames with silence between, read cyclically.
struct Source {
    explicit Source(int inputs)
    {
        for (int c = 0; c < inputs; ++c) {
            noiseChannel[c] = noise(kLength, 11u + static_cast<std::uint32_t>(c));
            clickChannel[c].assign(kLength, 0.0f);
            for (std::size_t j = 0; j < kLength; j += 3001)
                clickChannel[c][j] = c == 0 ? 0.9f : -0.7f;
        }
    }
    // The next n frames of each channel.
    const std::vector<float>* next(int n, int inputs, bool clicks)
    {
        for (int c = 0; c < inputs; ++c) {
            const std::vector<float>& from = clicks ? clickChannel[c] : noiseChannel[c];
            block[c].resize(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j)
                block[c][j] = from[(at + j) % kLength];
        }
        at = (at + static_cast<std::size_t>(n)) % kLength;
        return block;
    }
    const std::vector<float>* silence(int n, int inputs)
    {
        for (int c = 0; c < inputs; ++c)
            block[c].assign(static_cast<std::size_t>(n), 0.0f);
        return block;
    }
    static constexpr std::size_t kLength = 40009;
    std::vector<float> noiseChannel[2], clickChannel[2], block[2];
    std::size_t at = 0;
};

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
