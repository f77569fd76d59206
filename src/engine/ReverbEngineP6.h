// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine variant chosen for newer processors: the same network and kernels, except that
// the early equaliser keeps its feedback states after section A's output has gone tiny (only
// the last output state is flushed).
#pragma once

#include "engine/ReverbEngine.h"

namespace qo {

class ReverbEngineP6 : public ReverbEngine {
public:
    // As ReverbEngine::create.
    static std::unique_ptr<ReverbEngine>
    create(int sampleRate, int numInputs, int numOutputs,
           std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;

    void renderEarly(int n, float* left, float* right) override;

protected:
    using ReverbEngine::ReverbEngine;
};

} // namespace qo
