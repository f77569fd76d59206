// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry point. Hosts look it up as `main` (the interface's name, which C++ keeps for
// the program's own start, so the symbol gets it through an assembler name) and, on current
// Linux hosts, first as `VSTPluginMain`: both names denote one function.
#include "host/PluginMain.h"

#include "host/EffectBase.h"

extern "C" {

__attribute__((visibility("default"))) qo::AEffect* VSTPluginMain(qo::HostCallback audioMaster)
{
    if (audioMaster == nullptr)
        return nullptr;
    // A host that does not answer its version is no host this effect can work with.
    if (audioMaster(nullptr, qo::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    qo::EffectBase* effect = qo::createEffectInstance(audioMaster);
    return effect != nullptr ? effect->record() : nullptr;
}

__attribute__((visibility("default"))) qo::AEffect* pluginEntryMain(qo::HostCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));

} // extern "C"
