// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a CLAP host embeds it: created through the plug-in's gui extension inside a
// window of the host's own on a virtual X server, pumped by the host's timer, XTest clicks
// reaching the host as parameter events, the host's changes showing in it, and any number of
// opens and closes leaving nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "clap/ClapHost.h"
#include "effect/ChunkBytes.h"
#include "program/ProgramRecord.h"
#include "support/EditorHarness.h"

// Last: Xlib's macros would clash with the names above.
#include "platform/XTestHost.h"

#include <X11/Xatom.h>

using namespace qo;
using namespace qo::test;

namespace {

constexpr clap_id kPreDelay = clap_id(fieldOf(&ProgramRecord::preDelayOffset));

std::vector<SentEvent> editOf(clap_id id, double value)
{
    return {{CLAP_EVENT_PARAM_GESTURE_BEGIN, 0, id, 0.0},
            {CLAP_EVENT_PARAM_VALUE, 0, id, value},
            {CLAP_EVENT_PARAM_GESTURE_END, 0, id, 0.0}};
}

class ClapGui : public XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        editorSettings().write("");
        window = std::make_unique<XTestHost>(kHostWindowOrigin, qo::Size{kEditorWidth, kEditorHeight});
        ASSERT_TRUE(window->ok());
        library = std::make_unique<ClapLibrary>();
        plugin = std::make_unique<ClapPlugin>(*library, host);
        ASSERT_NE(plugin->gui, nullptr);
        ASSERT_NE(plugin->timer, nullptr);
    }
    void TearDown() override
    {
        plugin.reset();
        library.reset();
        window.reset();
    }

    // Opens the editor in the host's window; it says it will open at `told` pixels.
    bool open(std::pair<std::uint32_t, std::uint32_t> told = {kEditorWidth, kEditorHeight})
    {
        if (!plugin->gui->create(plugin->plugin, CLAP_WINDOW_API_X11, false))
            return false;
        EXPECT_EQ(size(), told);
        const clap_window_t parent{CLAP_WINDOW_API_X11, {.x11 = window->window()}};
        if (!plugin->gui->set_parent(plugin->plugin, &parent))
            return false;
        EXPECT_TRUE(plugin->gui->show(plugin->plugin));
        pump();
        return true;
    }
    std::pair<std::uint32_t, std::uint32_t> size()
    {
        std::uint32_t width = 0, height = 0;
        EXPECT_TRUE(plugin->gui->get_size(plugin->plugin, &width, &height));
        return {width, height};
    }
    void close()
    {
        plugin->gui->destroy(plugin->plugin);
        window->sync();
    }
    // The host's timer firing twice.
    void pump()
    {
        window->sync();
        for (int i = 0; i < 2; ++i) {
            for (const auto& [id, period] : std::map<clap_id, std::uint32_t>(host.timers))
                plugin->timer->on_timer(plugin->plugin, id);
        }
    }
    void clickAt(int x, int y)
    {
        window->clickAt(window->toScreen({x, y}), [this] { pump(); });
    }
    std::vector<SentEvent> flush(EventList* in = nullptr)
    {
        OutputList out;
        plugin->params->flush(plugin->plugin, in != nullptr ? &in->list : nullptr, &out.list);
        return out.sent;
    }

    TestHost host;
    std::unique_ptr<XTestHost> window;
    std::unique_ptr<ClapLibrary> library;
    std::unique_ptr<ClapPlugin> plugin;
};

TEST_F(ClapGui, OpensInTheHostsWindowAndClicksBecomeParameterEvents)
{
    const clap_plugin_gui_t* gui = plugin->gui;
    const clap_plugin_t* p = plugin->plugin;
    EXPECT_TRUE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_WAYLAND, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_X11, true));
    EXPECT_TRUE(host.timers.empty());

    ASSERT_TRUE(open());
    EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_X11, false)) << "one editor at a time";
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_GE(host.timers.begin()->second, 30u);
    EXPECT_LE(host.timers.begin()->second, 55u);
    EXPECT_FALSE(gui->can_resize(p));
    EXPECT_FALSE(gui->set_scale(p, -1.0));
    EXPECT_TRUE(gui->set_size(p, kEditorWidth, kEditorHeight));
    EXPECT_FALSE(gui->set_size(p, 800, 600));
    EXPECT_TRUE(host.resizeRequests.empty());
    ASSERT_EQ(window->children(), 1u);
    EXPECT_NE(window->pixel({5, 5}), 0x202020u) << "nothing was drawn";

    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_EQ(plugin->value(kPreDelay), 1.0);
    EXPECT_EQ(host.flushRequests, 1);
    EXPECT_EQ(flush(), editOf(kPreDelay, 1.0));
    EXPECT_TRUE(flush().empty()) << "told once";

    // The host moves the parameter: the editor shows it, and the next click steps from there (on
    // the other button: a second click on the same one would be a double click, typed entry).
    EventList move;
    move.value(kPreDelay, 20.0);
    EXPECT_TRUE(flush(&move).empty());
    pump();
    clickAt(kPreDelayDownX, kPreDelayDownY);
    EXPECT_EQ(flush(), editOf(kPreDelay, 19.0));

    // So does a loaded state.
    std::vector<std::int32_t> values = kDefaultValues;
    values[std::size_t(kPreDelay)] = 40;
    ASSERT_TRUE(plugin->load(presetChunk(programData(values, "Loaded"))));
    pump();
    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_EQ(flush(), editOf(kPreDelay, 41.0));

    close();
    EXPECT_EQ(window->children(), 0u);
    EXPECT_TRUE(host.timers.empty());
}

// While the host processes, an edit goes out with the next block and no flush is asked for.
TEST_F(ClapGui, EditsWhileProcessingGoOutWithTheNextBlock)
{
    ASSERT_TRUE(plugin->activate(44100.0));
    ASSERT_TRUE(open());
    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_EQ(host.flushRequests, 0);
    std::vector<float> in(64, 0.0f), l(64), r(64);
    OutputList out;
    EventList none;
    plugin->run(in.data(), l.data(), r.data(), 64, &none, &out);
    EXPECT_EQ(out.sent, editOf(kPreDelay, 1.0));
    close();
}

TEST_F(ClapGui, CallsOutOfOrderAreRefusedOrHarmless)
{
    const clap_plugin_gui_t* gui = plugin->gui;
    const clap_plugin_t* p = plugin->plugin;
    gui->destroy(p); // never created
    std::uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui->get_size(p, &width, &height));
    const clap_window_t parent{CLAP_WINDOW_API_X11, {.x11 = window->window()}};
    EXPECT_FALSE(gui->set_parent(p, &parent));
    plugin->timer->on_timer(p, 12345);
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    const clap_window_t wrongApi{CLAP_WINDOW_API_WAYLAND, {.x11 = window->window()}};
    EXPECT_FALSE(gui->set_parent(p, &wrongApi));
    EXPECT_FALSE(gui->set_parent(p, nullptr));
    const clap_window_t noWindow{CLAP_WINDOW_API_X11, {.x11 = 0x7fffff0}};
    EXPECT_FALSE(gui->set_parent(p, &noWindow));
    ASSERT_TRUE(gui->set_parent(p, &parent));
    ASSERT_TRUE(gui->set_parent(p, &parent)) << "a second parent replaces the first";
    pump();
    EXPECT_EQ(window->children(), 1u);

    // The host destroys its window under the editor: the timer finds it gone, and the editor
    // opens again in the host's next window.
    window->replaceWindow();
    pump();
    const clap_window_t next{CLAP_WINDOW_API_X11, {.x11 = window->window()}};
    ASSERT_TRUE(gui->set_parent(p, &next));
    pump();
    EXPECT_EQ(window->children(), 1u);
    gui->destroy(p);
    gui->destroy(p);
    EXPECT_TRUE(host.timers.empty());

    // A host without timers has nothing to pump the window with.
    TestHost timerless;
    timerless.offersTimers = false;
    ClapPlugin other(*library, timerless);
    EXPECT_FALSE(other.gui->is_api_supported(other.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(other.gui->create(other.plugin, CLAP_WINDOW_API_X11, false));
}

// At scale 2 the editor is twice the size: told so before it opens when the settings file asks
// for it, asked of the host once open when the server's resolution decides.
TEST_F(ClapGui, ScaleComesFromTheSettingsOrTheServersResolution)
{
    const std::pair<std::uint32_t, std::uint32_t> doubled{2 * kEditorWidth, 2 * kEditorHeight};
    editorSettings().write("EditorScale=2\n");
    ASSERT_TRUE(open(doubled));
    EXPECT_EQ(size(), doubled);
    EXPECT_TRUE(host.resizeRequests.empty());
    close();

    editorSettings().write("");
    Display* display = window->display();
    const char dense[] = "Xft.dpi:\t192\n";
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(dense), int(sizeof dense - 1));
    window->sync();
    const bool opened = open();
    XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
    window->sync();
    ASSERT_TRUE(opened);
    EXPECT_EQ(size(), doubled);
    EXPECT_EQ(host.resizeRequests, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{doubled}));
    close();
}

// The host's own scale decides the editor's: 2 from a factor of 1.5, the size told before it
// opens and kept once open, with no resize to ask for.
TEST_F(ClapGui, TheHostsScaleDecides)
{
    const std::pair<std::uint32_t, std::uint32_t> doubled{2 * kEditorWidth, 2 * kEditorHeight};
    const clap_plugin_t* p = plugin->plugin;
    const clap_plugin_gui_t* gui = plugin->gui;
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->set_scale(p, 0.0));
    EXPECT_FALSE(gui->set_scale(p, std::nan("")));
    EXPECT_TRUE(gui->set_scale(p, 1.5));
    EXPECT_EQ(size(), doubled);
    const clap_window_t parent{CLAP_WINDOW_API_X11, {.x11 = window->window()}};
    ASSERT_TRUE(gui->set_parent(p, &parent));
    pump();
    EXPECT_EQ(size(), doubled);
    EXPECT_TRUE(host.resizeRequests.empty());
    close();
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(gui->set_scale(p, 1.0));
    EXPECT_EQ(size(), (std::pair<std::uint32_t, std::uint32_t>{kEditorWidth, kEditorHeight}));
    close();
}

TEST_F(ClapGui, OpensAndClosesManyTimesLeavingNothing)
{
    expectOpensAndClosesLeaveNothing(
        *window, [&] { return open(); },
        [&](int round) {
            EventList change;
            change.value(clap_id(fieldOf(&ProgramRecord::decayTime)), 3.0 + round % 5);
            flush(&change);
            pump();
        },
        [&](int round) {
            close();
            if (round >= 0) {
                ASSERT_TRUE(host.timers.empty()) << round;
            }
        });
}

} // namespace
