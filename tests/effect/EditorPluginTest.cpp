// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's editor through its entry point, as a Linux host opens it: inside a window of the
// host's own on a virtual X server, idled by the host, XTest input reaching the host as
// automation, and any number of opens and closes leaving nothing behind. A screenshot of the
// editor is left beside the test binary for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/PluginHost.h"
#include "platform/Image.h"
#include "support/EditorHarness.h"

// Last: Xlib's macros would clash with the names above.
#include "platform/XTestHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr qo::Point kFrameOrigin{30, 20}; // where the host's window sits on the screen

// Control positions in the editor, and points within them.
constexpr int kInputKnobX = 31 + 120 + 11, kInputKnobY = 123 + 5; // the knob's centre at 0 dB
constexpr int kInputSliderX = 31, kInputSliderY = 123, kInputSliderWidth = 142, kInputSliderHeight = 11;

class EditorPlugin : public qo::test::XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        host = std::make_unique<qo::test::XTestHost>(kFrameOrigin, qo::Size{kEditorWidth, kEditorHeight});
        ASSERT_TRUE(host->ok());
    }
    void TearDown() override
    {
        if (plugin.effect != nullptr)
            plugin.dispatch(effEditClose);
        host.reset();
    }

    std::intptr_t openEditor(::Window parent)
    {
        std::intptr_t answer =
            plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
        idle();
        return answer;
    }
    // The host's idle once the server has taken what the host sent; the editor's pump ends by
    // flushing what it drew.
    void idle()
    {
        host->sync();
        plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditIdle);
    }
    void clickAt(int x, int y)
    {
        host->clickAt(host->toScreen({x, y}), [this] { idle(); });
    }
    static bool sameArea(const qo::Image& a, const qo::Image& b, int x0, int y0, int w, int h)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
        return true;
    }

    std::unique_ptr<qo::test::XTestHost> host;
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin{library};
};

TEST_F(EditorPlugin, OpensInTheHostsWindowAndClicksAndDragsReachTheHost)
{
    ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, kEditorWidth);
    EXPECT_EQ(rect->bottom - rect->top, kEditorHeight);

    ASSERT_EQ(openEditor(host->window()), 1);
    ASSERT_EQ(host->children(), 1u);
    const qo::Image shot = host->image();
    EXPECT_TRUE(shot.writePng(QO_EDITOR_SCREENSHOT));
    EXPECT_NE(shot.pixel(5, 5), 0x202020u) << "the frame's own background shows: nothing was drawn";

    clickAt(kPreDelayUpX, kPreDelayUpY);
    ASSERT_EQ(plugin.host.automation.size(), 1u);
    EXPECT_EQ(plugin.host.automation.back().index, 17);
    EXPECT_NEAR(plugin.host.automation.back().value, plugin.getParameter(17), 1e-6);

    // Dragging the IN knob 60 pixels left of 0 dB gives -35 dB, which the host reads as 0.5.
    host->drag(host->toScreen({kInputKnobX, kInputKnobY}), host->toScreen({kInputKnobX - 60, kInputKnobY}),
               [this] { idle(); });
    ASSERT_GT(plugin.host.automation.size(), 1u);
    EXPECT_EQ(plugin.host.automation.back().index, 1);
    EXPECT_NEAR(plugin.host.automation.back().value, 0.5f, 1e-6);
    EXPECT_EQ(plugin.host.automation.back().value, plugin.getParameter(1));
}

// Hosts may drive the editor from a thread other than the one that made the effect: the editor
// lives wholly on the thread that opens it.
TEST_F(EditorPlugin, LivesOnTheThreadThatOpensIt)
{
    std::thread editorThread([this] {
        openEditor(host->window());
        clickAt(kPreDelayUpX, kPreDelayUpY);
        plugin.dispatch(effEditClose);
    });
    editorThread.join();
    ASSERT_EQ(plugin.host.automation.size(), 1u);
    EXPECT_EQ(plugin.host.automation.back().index, 17);
    EXPECT_EQ(host->children(), 0u);
}

// A parameter the host sets shows in the editor at its next idle.
TEST_F(EditorPlugin, HostParameterChangesShowAtTheNextIdle)
{
    openEditor(host->window());
    const qo::Image before = host->image();
    plugin.setParameter(1, 1.0f); // -70 dB: the knob goes to the left end
    EXPECT_TRUE(sameArea(before, host->image(), kInputSliderX, kInputSliderY, kInputSliderWidth, kInputSliderHeight));
    idle();
    EXPECT_FALSE(sameArea(before, host->image(), kInputSliderX, kInputSliderY, kInputSliderWidth, kInputSliderHeight));
    EXPECT_TRUE(plugin.host.automation.empty());
}

TEST_F(EditorPlugin, WindowDestroyedByTheHostIsForgotten)
{
    const std::size_t descriptors = entries("/proc/self/fd");
    openEditor(host->window());
    host->replaceWindow(); // the host's next window
    idle();
    plugin.setParameter(3, 0.25f);
    idle();
    EXPECT_EQ(entries("/proc/self/fd"), descriptors) << "the forgotten editor's connection is closed";
    plugin.dispatch(effEditClose);
    ASSERT_EQ(openEditor(host->window()), 1);
    EXPECT_EQ(host->children(), 1u);
}

// Opening without a display or in a window that does not exist answers 1 as a host expects,
// makes no window and keeps no connection; idle and close then do nothing.
TEST_F(EditorPlugin, OpenThatCannotMakeTheWindowLeavesNothing)
{
    const std::size_t descriptors = entries("/proc/self/fd");
    const std::string displayName = std::getenv("DISPLAY");
    const ::Window absent = host->window() + 0x10000; // an id of the host's range it never made
    EXPECT_EQ(openEditor(absent), 1);
    EXPECT_EQ(entries("/proc/self/fd"), descriptors);
    EXPECT_EQ(openEditor(0), 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(openEditor(host->window()), 1);
    setenv("DISPLAY", displayName.c_str(), 1);
    EXPECT_EQ(entries("/proc/self/fd"), descriptors);
    EXPECT_EQ(host->children(), 0u);
    plugin.setParameter(1, 0.5f);
    idle();
    plugin.dispatch(effEditClose);
}

// A host that closes the effect with the editor still open loses nothing either.
TEST_F(EditorPlugin, EffectClosedWithItsEditorOpenTakesTheEditorAlong)
{
    const std::size_t descriptors = entries("/proc/self/fd");
    openEditor(host->window());
    plugin.close();
    host->sync();
    EXPECT_EQ(host->children(), 0u);
    EXPECT_EQ(entries("/proc/self/fd"), descriptors);
}

TEST_F(EditorPlugin, OpensAndClosesManyTimesLeavingNothing)
{
    const std::size_t descriptors = entries("/proc/self/fd");
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(openEditor(host->window()), 1) << round;
        if (round % 10 == 0)
            openEditor(host->window()); // a second open replaces the first window
        ASSERT_EQ(host->children(), 1u) << round;
        plugin.dispatch(effEditClose);
        host->sync();
        ASSERT_EQ(host->children(), 0u) << round;
        ASSERT_EQ(entries("/proc/self/fd"), descriptors) << round;
    }
}

} // namespace
