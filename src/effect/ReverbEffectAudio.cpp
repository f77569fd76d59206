// The effect's audio side: the two routines, the sample rate, resume, and the level for the host.
#include "effect/ReverbEffect.h"
#include "engine/ReverbEngine.h"

namespace qo {

namespace {

// Rates the engine is asked to run at. Some hosts send 0 before the real rate; the lines need
// at least kMinSampleRate, and the top bounds the memory one instance may take.
constexpr float kLowestRate = 39.0f;
constexpr float kHighestRate = 768000.0f;

} // namespace

// The engine advances the channel pointers it is given, so it gets arrays of the effect's own.
void ReverbEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    const float* engineInputs[1] = {inputs[0]};
    float* engineOutputs[2] = {outputs[0], outputs[1]};
    engine->processAdd(engineInputs, sampleFrames > 0 ? std::uint32_t(sampleFrames) : 0u, engineOutputs);
}

void ReverbEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    const float* engineInputs[1] = {inputs[0]};
    float* engineOutputs[2] = {outputs[0], outputs[1]};
    engine->processReplace(engineInputs, sampleFrames > 0 ? std::uint32_t(sampleFrames) : 0u, engineOutputs);
}

void ReverbEffect::setSampleRate(float rate)
{
    // Also false for NaN.
    if (!(rate >= kLowestRate && rate <= kHighestRate))
        return;
    sampleRate = rate;
    restartEngine();
}

bool ReverbEffect::startAt(double rate)
{
    if (!(rate >= kLowestRate && rate <= kHighestRate))
        return false;
    setSampleRate(static_cast<float>(rate));
    return engine->currentSampleRate() == static_cast<int>(sampleRate);
}

void ReverbEffect::resume() { restartEngine(); }

// Clears the reverb's memory; a new rate also needs the program voiced again. When the engine
// could not get memory for the new rate it keeps running at its old one, voiced as it was.
void ReverbEffect::restartEngine()
{
    if (engine->setSampleRate(static_cast<int>(sampleRate), kInputs, kOutputs)) {
        engine->updateVoicing(kWholeRecord, currentProgram());
    }
}

float ReverbEffect::getVu()
{
    if (editor == nullptr) {
        float peaks[2];
        engine->readOutputPeaks(peaks, 2);
        vuValue = (peaks[0] + peaks[1]) * 0.5f;
    }
    return vuValue;
}

} // namespace qo
