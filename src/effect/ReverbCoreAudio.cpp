// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's audio side: the two routines, the sample rate and resume.
#include <cmath>

#include "effect/ReverbCore.h"
#include "engine/ReverbEngine.h"
#include "program/PluginIdentity.h"
#include "voicing/TailLength.h"

namespace qo {

namespace {

// Rates the engine is asked to run at. Some hosts send 0 before the real rate; the lines need
// at least kMinSampleRate, and the top bounds the memory one instance may take.
constexpr float kLowestRate = float(kMinSampleRate);
constexpr float kHighestRate = float(kMaxSampleRate);

// Also false for NaN. A float rate converts exactly; a double is judged before it is rounded to a
// float, so one just above the top is refused even where it would round onto it.
bool runsAt(double rate) { return rate >= kLowestRate && rate <= kHighestRate; }

} // namespace

// The engine advances the channel pointers it is given, so it gets arrays of the effect's own.
void ReverbCore::processAdd(const float* input, float* left, float* right, std::uint32_t frames)
{
    const float* inputs[1] = {input};
    float* outputs[2] = {left, right};
    engine->processAdd(inputs, frames, outputs);
}

void ReverbCore::processReplace(const float* input, float* left, float* right, std::uint32_t frames)
{
    const float* inputs[1] = {input};
    float* outputs[2] = {left, right};
    engine->processReplace(inputs, frames, outputs);
}

bool ReverbCore::setSampleRate(float newRate)
{
    if (!runsAt(newRate))
        return false;
    rate = newRate;
    restartEngine();
    return true;
}

bool ReverbCore::startAt(double newRate)
{
    if (!runsAt(newRate))
        return false;
    setSampleRate(static_cast<float>(newRate));
    return engine->currentSampleRate() == static_cast<int>(rate);
}

void ReverbCore::resume() { restartEngine(); }

std::uint32_t ReverbCore::tailSamples() const
{
    return static_cast<std::uint32_t>(std::ceil(tailSeconds(currentRecord()) * rate));
}

// Clears the reverb's memory; a new rate also needs the program voiced again. When the engine
// could not get memory for the new rate it keeps running at its old one, voiced as it was.
void ReverbCore::restartEngine()
{
    if (engine->setSampleRate(static_cast<int>(rate), kInputs, kOutputs))
        voiceWhole(currentRecord());
}

} // namespace qo
