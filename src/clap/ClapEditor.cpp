// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/ClapEditor.h"

#include <cstring>

#include "editor/EditorScale.h"

namespace qo {

namespace {

// About 30 frames a second, as the editor's meters and repaints expect.
constexpr std::uint32_t kTimerMs = 33;

bool isX11(const char* api) { return api != nullptr && std::strcmp(api, CLAP_WINDOW_API_X11) == 0; }

} // namespace

// A timer extension lacking either function is treated as absent, so the rest of the class needs
// to test only the timers pointer before registering or unregistering.
void ClapEditor::findHost(const clap_host_t* host)
{
    this->host = host;
    timers = static_cast<const clap_host_timer_support_t*>(host->get_extension(host, CLAP_EXT_TIMER_SUPPORT));
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;
    hostGui = static_cast<const clap_host_gui_t*>(host->get_extension(host, CLAP_EXT_GUI));
}

bool ClapEditor::supports(const char* api, bool floating) const { return isX11(api) && !floating && timers != nullptr; }

// Opens no window yet: it only registers the timer, whose id also marks the editor as created. The
// window follows in attach().
bool ClapEditor::create(const char* api, bool floating)
{
    if (!supports(api, floating) || created())
        return false;
    clap_id id = CLAP_INVALID_ID;
    // An id left invalid counts as failure even if the host reports success, since created() would
    // stay false and the timer could never be unregistered.
    if (!timers->register_timer(host, kTimerMs, &id) || id == CLAP_INVALID_ID)
        return false;
    timer = id;
    return true;
}

// Harmless when repeated or when nothing was created, which the destructor relies on. The timer
// test must precede the reset of the id.
void ClapEditor::destroy()
{
    view.reset();
    if (created())
        timers->unregister_timer(host, timer);
    timer = CLAP_INVALID_ID;
}

bool ClapEditor::size(std::uint32_t* width, std::uint32_t* height) const
{
    if (!created() || width == nullptr || height == nullptr)
        return false;
    Size open = expectedSize();
    if (view)
        view->pixelSize(&open.width, &open.height);
    *width = static_cast<std::uint32_t>(open.width);
    *height = static_cast<std::uint32_t>(open.height);
    return true;
}

bool ClapEditor::attach(const clap_window_t* parent)
{
    if (!created() || parent == nullptr || !isX11(parent->api) || parent->x11 == 0)
        return false;
    // The old view is closed before the new one opens, so two views never share the link.
    view.reset();
    view = openHostedEditor(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent->x11)), &link, link.hostScale());
    if (!view)
        return false;
    askForOpenSize();
    return true;
}

// The server's resolution may open the editor larger than the size told before it opened.
void ClapEditor::askForOpenSize()
{
    const Size told = expectedSize();
    Size open = told;
    view->pixelSize(&open.width, &open.height);
    // The host is asked only when the sizes differ, and only if it offers the request.
    if (open != told && hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize(host, std::uint32_t(open.width), std::uint32_t(open.height));
}

bool ClapEditor::setScale(double factor) { return link.takeHostScale(scaleOfHostFactor(factor)); }

Size ClapEditor::expectedSize() const { return openingEditorSize(link.hostScale()); }

void ClapEditor::onTimer(clap_id id)
{
    // Ticks between create() and attach() find no view and do nothing.
    if (id != timer || !view)
        return;
    if (link.pump(*view))
        return;
    // A false pump ends the view, which is gone before the host hears that the window was
    // destroyed. The timer stays registered until destroy().
    view.reset();
    if (hostGui != nullptr && hostGui->closed != nullptr)
        hostGui->closed(host, true);
}

} // namespace qo
