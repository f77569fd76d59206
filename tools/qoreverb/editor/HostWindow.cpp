// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostWindow.h"

#include "CairoOutput.h"
#include "OutputFile.h"
#include "ToolError.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qoreverb {

namespace {

// Puts a fixed-size X11 window on the screen, lets a plug-in open its editor inside it, and drives
// that editor from a timed loop. The loop alternates between waiting for window events and idling
// the editor, and the events set the flag that ends it. The window must be mapped before the
// editor opens and must outlive it, which the editor's guard object relies on. A picture is taken
// by reading the window's pixels back from the server and repacking them for cairo.
constexpr auto kIdleInterval = std::chrono::milliseconds(40); // how often hosts idle an editor

// 8 bits of a pixel's colour channel, from the visual's mask for it.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask has no lowest set bit, so the search below would not end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    // The channel is scaled to the full 8 bits. With a green mask of 0x07E0 the shift is 5 and max
    // is 63, so a value of 32 becomes 32 * 255 / 63 = 129.
    const unsigned long max = mask >> shift, value = (pixel & mask) >> shift;
    return unsigned(value * 255 / max);
}

} // namespace

HostWindow::HostWindow(PluginHost::EditorSize size, const std::string& title)
{
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        const char* name = std::getenv("DISPLAY");
        throw ToolError(name != nullptr && *name != '\0' ? "cannot open the X display '" + std::string(name) + "'"
                                                         : "cannot open the X display: DISPLAY is not set");
    }
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(size.width),
                                  unsigned(size.height), 0, 0, BlackPixel(display_, DefaultScreen(display_)));
    XStoreName(display_, window_, title.c_str());
    // size_ is still 0 by 0 here, so the call goes through and sets the size limits before the
    // window manager first sees the window.
    resize(size);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // With this protocol the close box sends a message that wait() handles; without it a window
    // manager would usually cut the whole display connection.
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    // Selected before mapping, or the MapNotify awaited below could be missed and the constructor
    // would hang.
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    // The editor opens in a window that is on the screen.
    XEvent event;
    do
        XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
}

HostWindow::~HostWindow()
{
    // Destroying a window that is already gone is an X error, and Xlib's default handler for that
    // exits the process.
    if (!destroyed_)
        XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

void HostWindow::wait(std::chrono::milliseconds timeout)
{
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    // Events Xlib has already queued would not wake poll, so it is called only with an empty
    // queue. A negative timeout is raised to 0, because poll would take it as waiting without end.
    if (XPending(display_) == 0)
        poll(&p, 1, int(std::max<std::int64_t>(timeout.count(), 0)));
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow_)
            closed_ = true;
        // The close box only asks for an end, while here the window itself is gone, so the
        // destructor is told as well.
        if (event.type == DestroyNotify && event.xdestroywindow.window == window_)
            closed_ = destroyed_ = true;
    }
}

// False keeps the queued events, so a close request arriving now still reaches wait().
void HostWindow::sync() { XSync(display_, False); }

void HostWindow::resize(PluginHost::EditorSize size)
{
    if (size.width == size_.width && size.height == size_.height)
        return;
    size_ = size;
    std::unique_ptr<XSizeHints, decltype(&XFree)> hints(XAllocSizeHints(), &XFree);
    if (hints) {
        // Equal minimum and maximum sizes ask the window manager not to let the user resize the
        // window.
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = size.width;
        hints->min_height = hints->max_height = size.height;
        XSetWMNormalHints(display_, window_, hints.get());
    }
    XResizeWindow(display_, window_, unsigned(size.width), unsigned(size.height));
    // Xlib buffers requests, and nothing here reads an event that would send them.
    XFlush(display_);
}

OpenEditor::OpenEditor(PluginHost& p, HostWindow& window) : plugin(p)
{
    plugin.openEditor(window.id());
    // The destructor does not run when the constructor throws, so an editor already opened is
    // closed here.
    try {
        window.resize(plugin.editorSize());
    } catch (...) {
        plugin.closeEditor();
        throw;
    }
}

void HostWindow::writePng(OutputFile& out)
{
    auto destroy = [](XImage* i) { XDestroyImage(i); }; // a macro, not a function
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display_, window_, 0, 0, unsigned(size_.width), unsigned(size_.height), AllPlanes, ZPixmap), destroy);
    if (!image)
        throw ToolError("cannot read the editor's window for '" + out.target() + "'");
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size_.width, size_.height), &cairo_surface_destroy);
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale data.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < size_.height; ++y) {
        // Rows are stride bytes apart, which need not equal the width times 4. Each pixel is a
        // native 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size_.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            row[x] = channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                channel(pixel, image->blue_mask);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    // Qualified because the member of the same name hides the free function here.
    qoreverb::writePng(surface.get(), out);
}

void idleUntilClosed(PluginHost& plugin, HostWindow& window, const std::function<bool()>& afterIdle)
{
    using Clock = std::chrono::steady_clock;
    // The first idle is due at once, so the editor does not wait an interval for it.
    auto next = Clock::now();
    while (!window.closed()) {
        // Rounded up: a wait cut to whole milliseconds down to 0 would spin for the rest of one.
        window.wait(std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()));
        // An event can end the wait early; the loop then waits for the remainder instead of idling
        // ahead of time.
        const auto now = Clock::now();
        if (now < next)
            continue;
        // An idle that ran long (another plug-in's editor may run a modal loop in it) is not
        // made up for.
        next += kIdleInterval;
        // With an idle due at 0 ms but reached at 100 ms, next becomes 40, which is past, so it
        // moves to 140 and the missed turns are dropped.
        if (next < now)
            next = now + kIdleInterval;
        plugin.idleEditor();
        if (!afterIdle())
            return;
    }
}

void releaseDrawingCaches()
{
    // Cairo goes first, since its font caches can hold fontconfig objects that FcFini is about to
    // tear down.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace qoreverb
