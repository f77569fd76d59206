// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's audio side: the two routines, the sample rate, resume, and the level for the host.
#include "host/ReverbEffect.h"

namespace qo {

void ReverbEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    core->processAdd(inputs[0], outputs[0], outputs[1], sampleFrames > 0 ? std::uint32_t(sampleFrames) : 0u);
}

void ReverbEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    core->processReplace(inputs[0], outputs[0], outputs[1], sampleFrames > 0 ? std::uint32_t(sampleFrames) : 0u);
}

void ReverbEffect::setSampleRate(float rate)
{
    if (core->setSampleRate(rate))
        sampleRate = rate;
}

void ReverbEffect::resume() { core->resume(); }

float ReverbEffect::getVu()
{
    if (editor == nullptr) {
        float peaks[2];
        core->readOutputPeaks(peaks, 2);
        vuValue = (peaks[0] + peaks[1]) * 0.5f;
    }
    return vuValue;
}

} // namespace qo
