// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor object the host drives through the editor requests. The base keeps the parent
// window and a pending-update flag that the host's idle calls turn into update().
#pragma once

#include <atomic>
#include <cstdint>

#include "host/AEffect.h"

namespace qo {

class EffectBase;

class EditorBase {
public:
    explicit EditorBase(EffectBase* effect) : effect(effect) {}
    virtual ~EditorBase() = default;

    EditorBase(const EditorBase&) = delete;
    EditorBase& operator=(const EditorBase&) = delete;

    virtual std::int32_t getRect(ERect** rect)
    {
        *rect = nullptr;
        return 0;
    }
    virtual std::int32_t open(void* parentWindow)
    {
        systemWindow = parentWindow;
        return 0;
    }
    virtual void close() {}
    virtual void idle()
    {
        if (updateFlag.exchange(0) != 0)
            update();
    }
    virtual void update() {}
    virtual void postUpdate() { updateFlag = 1; }

protected:
    EffectBase* effect;
    void* systemWindow = nullptr;
    // Posted from whichever thread changed a parameter, taken on the editor's.
    std::atomic<std::int32_t> updateFlag{0};
};

} // namespace qo
