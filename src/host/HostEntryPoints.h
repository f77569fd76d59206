// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-C routines stored in the plug-in record. Each finds its effect through the record's
// `object` field and forwards; none lets a C++ exception reach the host.
#pragma once

#include <cstdint>

#include "host/AEffect.h"

namespace qo {

extern "C" {
std::intptr_t dispatcherEntry(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                              float opt);
void processEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
void setParameterEntry(AEffect* effect, std::int32_t index, float value);
float getParameterEntry(AEffect* effect, std::int32_t index);
}

} // namespace qo
