// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/HostEntryPoints.h"

#include "host/EffectBase.h"

namespace qo {

extern "C" {

// Forwards one request and, for effClose, also ends the effect's life. The host must not use the
// record after that request.
std::intptr_t dispatcherEntry(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                              float opt)
{
    EffectBase* object = EffectBase::fromRecord(effect);
    try {
        std::intptr_t answer = object->dispatcher(opcode, index, value, ptr, opt);
        // Closing skips this return and reaches the delete below; its answer from the dispatcher
        // is dropped in favour of 1.
        if (opcode != effClose)
            return answer;
    } catch (...) {
        // An exception thrown while closing still falls through to the delete, so a failed close
        // does not leak the effect.
        if (opcode != effClose)
            return 0;
    }
    // The record lives inside the object, so it is gone from here on.
    delete object;
    return 1;
}

void processEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames)
{
    // After an exception the output buffers keep whatever was written before it.
    try {
        EffectBase::fromRecord(effect)->process(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames)
{
    try {
        EffectBase::fromRecord(effect)->processReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void setParameterEntry(AEffect* effect, std::int32_t index, float value)
{
    try {
        EffectBase::fromRecord(effect)->setParameter(index, value);
    } catch (...) {
    }
}

float getParameterEntry(AEffect* effect, std::int32_t index)
{
    try {
        return EffectBase::fromRecord(effect)->getParameter(index);
    } catch (...) {
        // The host needs some number back, so a failed read answers zero.
        return 0.0f;
    }
}

} // extern "C"

} // namespace qo
