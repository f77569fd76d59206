// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the lockstep comparison between the production engine and the reference: the
// voicing copied from one to the other, the pair driven call by call, and the test input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ReferenceEngine.h"
#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineP6.h"
#include "program/ProgramRecord.h"
#include "support/EngineTestAccess.h"
#include "support/TestSignals.h"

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
        to.gains = {g.dry, g.wet, g.input, g.output, g.late, g.early};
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
            const double coefficients[5] = {c.lowGain, c.lowPole, c.highGain, c.highPole, c.direct};
            to.setCombDamping(to.combDamping[i], coefficients);
            to.combGainL[i] = A::combGainL(from, i);
            to.combGainR[i] = A::combGainR(from, i);
        }
    }

    // Whether the left early equaliser's feedback states are all exactly zero.
    static bool earlyEqAtRest(const ReferenceEngine& e)
    {
        const BiquadPairRecord& r = e.earlyEqL;
        return r.y1A == 0.0 && r.y2A == 0.0 && r.y1B == 0.0 && r.y2B == 0.0;
    }

    static float* tapOf(ReferenceEngine& e, int delay) { return e.preDelayBuffer.data() + e.historyLength - delay; }
    static void copyOnePole(const OnePoleCoefficients& from, OnePoleRecord& to)
    {
        to.c0 = from.gain;
        to.c1 = from.pole;
    }
    // Each section's coefficients, beside the states the record keeps.
    static void copyBiquadPair(const BiquadPairCoefficients& f, BiquadPairRecord& to)
    {
        to = {f.b0A, f.b1A, f.b2A, f.a1A, f.a2A, to.x1A, to.x2A, to.y1A, to.y2A,
              f.b0B, f.b1B, f.b2B, f.a1B, f.a2B, to.x1B, to.x2B, to.y1B, to.y2B};
    }
};

// A production engine and its reference, driven in lockstep.
struct EnginePair {
    EnginePair(bool variant, int rate, int inputs, int outputs)
        : engine(variant ? ReverbEngineP6::create(rate, inputs, outputs) : ReverbEngine::create(rate, inputs, outputs)),
          reference(variant ? ReferenceEngineP6::create(rate, inputs, outputs)
                            : ReferenceEngine::create(rate, inputs, outputs)),
          inputs(inputs), outputs(outputs)
    {
        // The reference models gains that step: with the glide off the engine must match it to the
        // bit, as it does for the settings file's SmoothChanges=0.
        if (engine)
            engine->setGainGlide(false);
    }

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

} // namespace qo::test
