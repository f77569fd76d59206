#include "Commands.h"

#include "CairoOutput.h"
#include "CommandLine.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ToolError.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qoreverb {

namespace {

constexpr const char* kHelp =
    "usage: qoreverb editor [--program N|NAME] [--screenshot FILE.png] [--force] [--plugin PATH]\n"
    "Opens the plug-in's editor in a window of its own, with this tool as the host, until the\n"
    "window is closed. No audio runs, so the meters stay at rest.\n"
    "  --program N|NAME  the factory program to show (default: Default)\n"
    "  --screenshot F    write the editor as a PNG once it has started, and exit\n"
    "  --force, -f       replace an existing screenshot file\n";

const std::vector<OptionSpec> kOptions = {{"--program", true}, {"--screenshot", true}, {"--plugin", true}, kForceOption};

constexpr auto kIdleInterval = std::chrono::milliseconds(40);  // how often hosts idle an editor
constexpr int kStartIdles = 5;                                  // the editor's first paints

// 8 bits of a pixel's colour channel, from the visual's mask for it.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift, value = (pixel & mask) >> shift;
    return unsigned(value * 255 / max);
}

// The tool's own window on its own display connection: the frame the editor opens in.
class HostWindow {
public:
    HostWindow(PluginHost::EditorSize size, const std::string& title) : size_(size) {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            const char* name = std::getenv("DISPLAY");
            throw ToolError(name != nullptr && *name != '\0' ? "cannot open the X display '" + std::string(name) + "'"
                                                             : "cannot open the X display: DISPLAY is not set");
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(size.width),
                                      unsigned(size.height), 0, 0, BlackPixel(display_, DefaultScreen(display_)));
        XStoreName(display_, window_, title.c_str());
        std::unique_ptr<XSizeHints, decltype(&XFree)> hints(XAllocSizeHints(), &XFree);
        if (hints) {
            hints->flags = PMinSize | PMaxSize;
            hints->min_width = hints->max_width = size.width;
            hints->min_height = hints->max_height = size.height;
            XSetWMNormalHints(display_, window_, hints.get());
        }
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &deleteWindow_, 1);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        // The editor opens in a window that is on the screen.
        XEvent event;
        do XWindowEvent(display_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    ~HostWindow() {
        if (!destroyed_) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    unsigned long id() const { return window_; }
    bool closed() const { return closed_; }

    // Waits for our events up to `timeout` and handles them: the close box ends the session.
    void wait(std::chrono::milliseconds timeout) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        if (XPending(display_) == 0) poll(&p, 1, int(std::max<std::int64_t>(timeout.count(), 0)));
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow_) closed_ = true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window_) closed_ = destroyed_ = true;
        }
    }
    void sync() { XSync(display_, False); }

    // What the window shows, the editor inside it included.
    void writePng(OutputFile& out) {
        auto destroy = [](XImage* i) { XDestroyImage(i); };  // a macro, not a function
        std::unique_ptr<XImage, decltype(destroy)> image(
            XGetImage(display_, window_, 0, 0, unsigned(size_.width), unsigned(size_.height), AllPlanes, ZPixmap),
            destroy);
        if (!image) throw ToolError("cannot read the editor's window for '" + out.target() + "'");
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, size_.width, size_.height), &cairo_surface_destroy);
        cairo_surface_flush(surface.get());
        unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int y = 0; y < size_.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < size_.width; ++x) {
                const unsigned long pixel = XGetPixel(image.get(), x, y);
                row[x] = channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                         channel(pixel, image->blue_mask);
            }
        }
        cairo_surface_mark_dirty(surface.get());
        qoreverb::writePng(surface.get(), out);
    }

private:
    PluginHost::EditorSize size_;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    Atom deleteWindow_ = 0;
    bool closed_ = false;
    bool destroyed_ = false;
};

// The editor is closed before the window it lives in goes.
struct OpenEditor {
    PluginHost& plugin;
    OpenEditor(PluginHost& p, const HostWindow& window) : plugin(p) { plugin.openEditor(window.id()); }
    ~OpenEditor() { plugin.closeEditor(); }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;
};

// The editor's session: the plug-in loaded, the window made, the editor idled until the window
// is closed or the screenshot is written; everything closed again in reverse order.
void runSession(const ParsedArgs& parsed, OutputFile* shot) {
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, {parsed.value("--program"), {}, {}});
    const PluginHost::EditorSize size = plugin.editorSize();
    HostWindow window(size, plugin.displayName() + ": " + choice.name);
    OpenEditor editor(plugin, window);

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    int idles = 0;
    while (!window.closed()) {
        window.wait(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()));
        const auto now = Clock::now();
        if (now < next) continue;
        // An idle that ran long (a menu or dialog of the editor's is modal) is not made up for.
        next += kIdleInterval;
        if (next < now) next = now + kIdleInterval;
        plugin.idleEditor();
        if (shot && ++idles == kStartIdles) {
            window.sync();
            window.writePng(*shot);
            return;
        }
    }
}

}  // namespace

int runEditor(const Arguments& args) {
    ParsedArgs parsed = parseArgs(args, kOptions, "editor");
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!parsed.positional.empty()) throw ToolError("editor takes no file arguments; name the picture with --screenshot");
    std::unique_ptr<OutputFile> shot;
    if (parsed.has("--screenshot")) shot = std::make_unique<OutputFile>(parsed.value("--screenshot"), parsed.has("--force"));
    runSession(parsed, shot.get());
    // The plug-in is unloaded: give back cairo's and fontconfig's caches, so leak checkers see
    // none.
    cairo_debug_reset_static_data();
    FcFini();
    if (shot) {
        shot->commit();
        std::printf("screenshot: %s\n", shot->target().c_str());
    }
    return 0;
}

}  // namespace qoreverb
