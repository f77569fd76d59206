// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Engines voiced from records, what the voicing wrote into them, and impulse renders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ReverbEngine.h"
#include "program/ProgramRecord.h"
#include "support/EngineTestAccess.h"

namespace qo::test {

using A = EngineTestAccess;

inline std::unique_ptr<ReverbEngine> voicedEngine(int sampleRate, const ProgramRecord& record)
{
    std::unique_ptr<ReverbEngine> e = ReverbEngine::create(sampleRate, 1, 2);
    if (e)
        e->updateVoicing(kWholeRecord, record);
    return e;
}

inline long earlyDelay(ReverbEngine& e, int side, int slot) { return A::earlyTap(e, side, slot); }

// Loop gain of comb line i at w radians per sample: the feedback filter direct + lowGain /
// (1 - lowPole z^-1) + highGain / (1 - highPole z^-1) on the unit circle.
double combLoopGain(ReverbEngine& e, int i, double w);
// The largest loop gain of any comb line over a fine grid from 0 to pi.
double largestCombLoopGain(ReverbEngine& e);

// What one group of voicing steps wrote, as a flat list of values.
enum class Written {
    mixGains,
    inputGain,
    outputGain,
    levels,
    latePreDelay,
    earlyTaps,
    earlyGains,
    earlyEq,
    combDamping,
    diffusion,
    lateInputLowpass,
    combOutputGains,
};
inline constexpr int kWrittenGroupCount = 12;
std::vector<double> written(ReverbEngine& e, Written group);

// Both output channels of an impulse of height 1, rendered through processAdd.
struct Render {
    std::vector<float> left, right;
};
Render renderImpulse(ReverbEngine& e, int frames);

} // namespace qo::test
