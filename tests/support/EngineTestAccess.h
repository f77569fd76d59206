// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one test-only view of the engine, for the tests and the benchmarks: they voice an engine
// by hand and look at its lines, positions, filter states and the memory it holds. The engine
// names it a friend and carries nothing else for it.
//
// The voicing accessors (gains, taps, coefficients) reach the set the voicing is drafting: what
// updateVoicing last computed, and where a test voices by hand. publish() hands the draft to the
// engine, which adopts it at the start of its next call; setGains and setLateTap publish
// themselves. The *State accessors reach the filter states the engine runs; their coefficients
// are the adopted set's.
#pragma once

#include "engine/ReverbEngine.h"
#include "voicing/NetworkShape.h"

namespace qo {

struct EngineTestAccess {
    static int lengthOf(const kernel::Line& line) { return static_cast<int>(line.end - line.start); }
    static int historyLength(const ReverbEngine& e) { return e.historyLength; }
    static const SampleBuffer& preDelayBuffer(const ReverbEngine& e) { return e.preDelayBuffer; }
    static int diffuserLength(const ReverbEngine& e, int i) { return lengthOf(e.diffuserLine[i]); }
    static const SampleBuffer& diffuserBuffer(const ReverbEngine& e, int i) { return e.diffuserBuffer[i]; }
    static float* diffuserPos(const ReverbEngine& e, int i) { return e.diffuserPos[i]; }
    static int combLength(const ReverbEngine& e, int i) { return lengthOf(e.combLine[i]); }
    static const SampleBuffer& combBuffer(const ReverbEngine& e, int i) { return e.combBuffer[i]; }
    static float* combPos(const ReverbEngine& e, int i) { return e.combPos[i]; }
    static float* combTapR(const ReverbEngine& e, int i) { return e.combTapR[i]; }
    static double omegaScale(const ReverbEngine& e) { return omegaScaleAt(e.sampleRate); }
    static std::uint32_t blockCounter(const ReverbEngine& e) { return e.blockCounter; }
    // Bytes the instance holds: the object and every buffer.
    static std::size_t heldBytes(const ReverbEngine& e)
    {
        std::size_t floats = e.preDelayBuffer.size() + e.earlyOutStorage.size() + e.lateOutStorage.size();
        for (const SampleBuffer& line : e.diffuserBuffer)
            floats += line.size();
        for (const SampleBuffer& line : e.combBuffer)
            floats += line.size();
        return sizeof(e) + floats * sizeof(float);
    }

    // The voicing's side of the hand-over.
    static VoicedNetwork& draft(ReverbEngine& e) { return e.voicing.draft(); }
    static void publish(ReverbEngine& e) { e.voicing.publish(); }
    // The writer side, held as another thread's voicing holds it.
    static void holdWriterSide(ReverbEngine& e) { e.voicing.lockWriter(); }
    static void releaseWriterSide(ReverbEngine& e) { e.voicing.unlockWriter(); }
    // Voicing of the processing thread still waiting for the writer side.
    static bool hasDeferred(const ReverbEngine& e) { return e.voicing.hasDeferred(); }
    // The audio side: the set the engine runs, adopted as a call starts.
    static const VoicedNetwork& adopted(ReverbEngine& e) { return e.voicing.current(); }

    // Gains, taps and coefficients of the draft, for voicing by hand.
    struct Gains {
        float dry, wet, input, output, late, early;
    };
    static Gains gains(ReverbEngine& e)
    {
        const VoicedNetwork& v = draft(e);
        return {v.dryGain, v.wetGain, v.inputGain, v.outputGain, v.lateGain, v.earlyGain};
    }
    // Heard at once, as a set voiced before the first call after a reset.
    static void setGains(ReverbEngine& e, Gains g)
    {
        e.snapGains = true;
        VoicedNetwork& v = draft(e);
        v.dryGain = g.dry;
        v.wetGain = g.wet;
        v.inputGain = g.input;
        v.outputGain = g.output;
        v.lateGain = g.late;
        v.earlyGain = g.early;
        publish(e);
    }
    static void setLateTap(ReverbEngine& e, int delay)
    {
        draft(e).lateTapDelay = delay;
        publish(e);
    }
    static int lateTap(ReverbEngine& e) { return draft(e).lateTapDelay; }
    static int& earlyTap(ReverbEngine& e, int side, int k) { return draft(e).early[side].tapDelay[k]; }
    static float& earlyTapGain(ReverbEngine& e, int side, int k) { return draft(e).early[side].tapGain[k]; }
    static OnePoleCoefficients& earlyLowpass(ReverbEngine& e, int side, int k)
    {
        return draft(e).early[side].lowpass[k];
    }
    static BiquadPairCoefficients& earlyEq(ReverbEngine& e, int side) { return draft(e).early[side].eq; }
    static OnePoleCoefficients& lateInputLowpass(ReverbEngine& e) { return draft(e).lateInputLowpass; }
    static double& diffuserGain(ReverbEngine& e, int i) { return draft(e).diffuserGain[i]; }
    static CombDampingCoefficients& combDamping(ReverbEngine& e, int i) { return draft(e).combDamping[i]; }
    static float& combGainL(ReverbEngine& e, int i) { return draft(e).combGainL[i]; }
    static float& combGainR(ReverbEngine& e, int i) { return draft(e).combGainR[i]; }

    // The records the engine runs.
    static OnePoleState& earlyLowpassState(ReverbEngine& e, int side, int k)
    {
        return side == 0 ? e.earlyLowpassL[k] : e.earlyLowpassR[k];
    }
    static BiquadPairState& earlyEqState(ReverbEngine& e, int side) { return side == 0 ? e.earlyEqL : e.earlyEqR; }
    static OnePoleState& lateInputLowpassState(ReverbEngine& e) { return e.lateInputLowpass; }
    static CombDampingState& combDampingState(ReverbEngine& e, int i) { return e.combDamping[i]; }
    static OnePoleState& dcBlock(ReverbEngine& e, int i) { return e.dcBlock[i]; }
    static const OnePoleCoefficients& dcBlocker(const ReverbEngine& e) { return e.dcBlocker; }
    static float* earlyOut(ReverbEngine& e, int c) { return e.earlyOut[c]; }
    static float* lateOut(ReverbEngine& e, int c) { return e.lateOut[c]; }
};

} // namespace qo
