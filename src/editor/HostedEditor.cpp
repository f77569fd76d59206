// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/HostedEditor.h"

#include "editor/EditorLayout.h"
#include "editor/EditorScale.h"
#include "editor/EditorWindow.h"
#include "platform/SettingsFile.h"
#include "platform/X11Window.h"
#include "platform/X11WindowSystem.h"

#include <cstdint>

namespace qo {

namespace {

// Ties an editor to the X11 connection and the adopted parent window it runs on. openHostedEditor
// builds the three in order of dependence and hands them to one owner, which forwards refreshes
// and queries to the editor while idle pumps the connection. settingsEditorSize and
// openingEditorSize need no connection.
class HostedEditor final : public HostedEditorView {
public:
    HostedEditor(std::unique_ptr<X11WindowSystem> system, std::unique_ptr<Window> host,
                 std::unique_ptr<EditorWindow> editor)
        : system_(std::move(system)), host_(std::move(host)), editor_(std::move(editor))
    {}
    // The editor's windows first, then the adopted host window, then the connection.
    ~HostedEditor() override
    {
        editor_.reset();
        host_.reset();
        system_.reset();
    }

    void refreshFromRecord(std::int32_t index, const ProgramRecord* record) override
    {
        editor_->refreshFromRecord(index, record);
    }
    void idle() override { system_->pump(); }
    void pixelSize(int* width, int* height) const override
    {
        const Size s = editorSize(editor_->scale());
        *width = s.width;
        *height = s.height;
    }
    bool windowGone() const override { return editor_->windowGone(); }
    unsigned long nativeWindow() const override
    {
        // x11 needs a window to refer to, so an editor without one answers 0, X11's None.
        Window* window = editor_->window();
        return window ? x11(*window).nativeId() : 0;
    }

private:
    // Declared in order of dependence, so default reverse destruction agrees with the destructor's
    // resets.
    std::unique_ptr<X11WindowSystem> system_;
    std::unique_ptr<Window> host_;
    std::unique_ptr<EditorWindow> editor_;
};

} // namespace

int chosenEditorScale(const X11WindowSystem& system)
{
    return chooseEditorScale(readSetting(kEditorScaleSetting, 0), system.resourceDpi());
}

// A nonzero scale is used as it is: the caller must pass 1 or 2 to get the size openHostedEditor
// opens at.
Size openingEditorSize(int scale) { return scale != 0 ? editorSize(scale) : settingsEditorSize(); }

// The dpi is passed as 0 because there is no connection here to ask.
Size settingsEditorSize() { return editorSize(chooseEditorScale(readSetting(kEditorScaleSetting, 0), 0)); }

std::unique_ptr<HostedEditorView> openHostedEditor(void* parentWindow, EditorAccess* access, int scale)
{
    if (!parentWindow)
        return nullptr;
    try {
        auto system = X11WindowSystem::open();
        if (!system)
            return nullptr;
        // Must come before the EditorWindow is made, which keeps one scale for life. A scale other
        // than 1 or 2, such as 0, gives way to the settings and the server's dpi.
        system->setScale(scale == 1 || scale == 2 ? scale : chosenEditorScale(*system));
        // The pointer's value is itself the X window id, so it is turned back into a number and
        // never dereferenced.
        auto host = system->adoptForeign(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parentWindow)));
        if (!host)
            return nullptr;
        auto editor = std::make_unique<EditorWindow>(*host, access);
        return std::make_unique<HostedEditor>(std::move(system), std::move(host), std::move(editor));
    } catch (...) {
        return nullptr; // out of memory: as a window that could not be made
    }
}

} // namespace qo
