// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReverbEngineP6.h"

namespace qo {

std::unique_ptr<ReverbEngine> ReverbEngineP6::create(int sampleRate, int numInputs, int numOutputs,
                                                     std::pmr::memory_resource* memory) noexcept
{
    if (!acceptsConfiguration(sampleRate, numInputs, numOutputs))
        return nullptr;
    return createGuarded([&] { return new ReverbEngineP6(sampleRate, numInputs, numOutputs, memory); });
}

// No check on section A's output: the feedback states decay on their own.
void ReverbEngineP6::renderEarly(int n, float* left, float* right) { renderEarlySides(n, left, right); }

} // namespace qo
