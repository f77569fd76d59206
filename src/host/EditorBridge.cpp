// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/EditorBridge.h"

#include <atomic>

#include "host/EditorFactory.h"
#include "host/EffectBase.h"

namespace qo {

namespace {

// Set once as the plug-in loads, before any instance exists.
std::atomic<EditorFactory> editorFactory{nullptr};
std::atomic<EditorSizer> editorSizer{nullptr};

} // namespace

void setEditorFactory(EditorFactory factory) { editorFactory = factory; }
void setEditorSizer(EditorSizer sizer) { editorSizer = sizer; }

EditorBridge::EditorBridge(EffectBase* effect, EditorAccess* access) : EditorBase(effect), access(access)
{
    effect->setEditor(this);
}

void EditorBridge::setRect(EditorPixels size)
{
    editorRect = {0, 0, std::int16_t(size.height), std::int16_t(size.width)};
}

// Before the window opens, the size it is expected to have; once open, its own.
std::int32_t EditorBridge::getRect(ERect** rect)
{
    if (EditorSizer expected = editorSizer; expected && !window)
        setRect(expected());
    *rect = &editorRect;
    return 1;
}

// Answers 1 even when the window cannot be made; `window` then stays none. A second open
// without a close replaces the first window.
std::int32_t EditorBridge::open(void* parentWindow)
{
    systemWindow = parentWindow;
    close();
    if (EditorFactory make = editorFactory)
        window = make(parentWindow, access);
    if (window) {
        EditorPixels size{editorRect.right, editorRect.bottom};
        window->pixelSize(&size.width, &size.height);
        setRect(size);
    }
    return 1;
}

void EditorBridge::close() { window.reset(); }

// The window's events first (a window destroyed from outside is forgotten here, never inside
// its own destroy handling), then the pending refresh.
void EditorBridge::idle()
{
    if (window) {
        window->idle();
        if (window->windowGone())
            close();
    }
    if (updateFlag.exchange(0) != 0)
        updateIndex(pendingIndex);
}

void EditorBridge::updateIndex(std::int32_t index)
{
    ProgramRecord record;
    if (!window || access->getProgramRecord(kWholeRecord, &record) == 0)
        return;
    window->refreshFromRecord(index == kRefreshParameter ? kRefreshParameter : kWholeRecord, &record);
}

void EditorBridge::postUpdateRecord(std::int32_t index)
{
    pendingIndex = index;
    updateFlag = 1;
}

} // namespace qo
