// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's editor object: the host opens, closes, sizes and idles it; parameter and program
// changes leave a refresh here for the window to pick up at the host's next idle.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "effect/EditorAccess.h"
#include "effect/EditorView.h"
#include "host/EditorBase.h"
#include "host/EditorFactory.h"

namespace qo {

class EditorBridge : public EditorBase {
public:
    // Registers itself as the effect's editor.
    EditorBridge(EffectBase* effect, EditorAccess* access);
    // A window the host left open goes with the bridge.
    ~EditorBridge() override = default;

    std::int32_t getRect(ERect** rect) override;
    std::int32_t open(void* parentWindow) override;
    void close() override;
    void idle() override;

    // A full refresh from the effect's current record, read whole through the access as it is
    // now: the effect's own may change on another thread meanwhile.
    void updateIndex(std::int32_t index);
    // Keeps one refresh: a later post replaces an earlier one. Any thread may post.
    void postUpdateRecord(std::int32_t index);

private:
    void setRect(EditorPixels size);

    EditorAccess* access; // what the window will be given when it opens
    std::unique_ptr<EditorView> window;
    ERect editorRect = {0, 0, 250, 550}; // the window's size in pixels
    std::atomic<std::int32_t> pendingIndex{0};
};

} // namespace qo
