// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A plug-in that passes its one input to both outputs, late by TEST_PLUGIN_LATENCY frames (as
// it reports), over a steady level of TEST_PLUGIN_LEVEL dBFS (none without it): a tail that
// falls quiet at once, or one that never does.

#include "host/AEffect.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Steady {
    qo::AEffect effect{};
    std::vector<float> line; // the latency's worth of input
    std::size_t at = 0;
    float level = 0;
};

Steady& of(qo::AEffect* e) { return *static_cast<Steady*>(e->object); }

std::intptr_t dispatch(qo::AEffect* e, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    if (opcode == qo::effClose)
        delete &of(e);
    return 0;
}

void play(qo::AEffect* e, float** inputs, float** outputs, std::int32_t frames)
{
    Steady& s = of(e);
    for (std::int32_t i = 0; i < frames; ++i) {
        float x = inputs[0][i];
        if (!s.line.empty()) {
            std::swap(x, s.line[s.at]);
            s.at = (s.at + 1) % s.line.size();
        }
        outputs[0][i] = outputs[1][i] = x + s.level;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) qo::AEffect* VSTPluginMain(qo::HostCallback)
{
    auto* s = new Steady;
    const char* level = std::getenv("TEST_PLUGIN_LEVEL");
    const char* latency = std::getenv("TEST_PLUGIN_LATENCY");
    s->level = level != nullptr ? float(std::pow(10.0, std::atof(level) / 20)) : 0.0f;
    s->line.assign(latency != nullptr ? std::size_t(std::atoi(latency)) : 0, 0.0f);
    qo::AEffect& e = s->effect;
    e.magic = qo::kEffectMagic;
    e.dispatcher = dispatch;
    e.processReplacing = play;
    e.numInputs = 1;
    e.numOutputs = 2;
    e.flags = qo::effFlagsCanReplacing;
    e.initialDelay = std::int32_t(s->line.size());
    e.object = s;
    e.uniqueID = qo::fourCharCode('Q', 'o', 'S', 't');
    return &e;
}
