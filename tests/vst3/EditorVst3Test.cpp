// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a VST3 plug-in view, from the bundle's library as a host loads it: embedded in
// a window of the host's own on a virtual X server, idled by the timer it registers with the
// frame's run loop, XTest clicks reaching the component handler as edits, the host's changes
// showing in it, and any number of attaches and removals leaving nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/ChunkBytes.h"
#include "program/ProgramRecord.h"
#include "program/RecordFieldInfo.h"
#include "support/EditorHarness.h"
#include "vst3/Vst3Host.h"

// Last: Xlib's macros would clash with the names above.
#include "platform/XTestHost.h"

using namespace qo;
using namespace qo::test;

namespace {

const v3_param_id kPreDelay = v3_param_id(fieldOf(&ProgramRecord::preDelayOffset));

double preDelay(std::int32_t stored)
{
    const RecordFieldInfo& info = kRecordFieldInfo[kPreDelay];
    return double(stored - info.minimum) / double(info.maximum - info.minimum);
}

Bytes programWithPreDelay(std::int32_t stored)
{
    std::vector<std::int32_t> values;
    for (int field = 0; field < kRecordValueCount; ++field)
        values.push_back(recordValue(kDefaultRecord, field));
    values[kPreDelay] = stored;
    return presetChunk(programData(values, "Default"));
}

std::vector<Edit> editOf(v3_param_id id, double value) { return {{'b', id, 0.0}, {'p', id, value}, {'e', id, 0.0}}; }

class Vst3Editor : public XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        host = std::make_unique<XTestHost>(kHostWindowOrigin, qo::Size{kEditorWidth, kEditorHeight});
        ASSERT_TRUE(host->ok());
        editorSettings();
        module = std::make_unique<Vst3Module>();
        plugin = std::make_unique<Vst3Instance>(*module);
        ASSERT_TRUE(plugin->ok());
        ASSERT_EQ(plugin->setup(44100.0), V3_OK);
        ASSERT_EQ(v3_cpp_obj(plugin->controller)->set_component_handler(plugin->controller, handler.handler()), V3_OK);
    }
    void TearDown() override
    {
        release();
        plugin.reset();
        module.reset();
        EXPECT_EQ(handler.refs, 1);
        EXPECT_EQ(frame.refs, 1);
        EXPECT_EQ(frame.loop.refs, 1);
        host.reset();
    }

    v3_plugin_view** create()
    {
        v3_plugin_view** made = v3_cpp_obj(plugin->controller)->create_view(plugin->controller, "editor");
        EXPECT_NE(made, nullptr);
        return made;
    }
    bool attach()
    {
        if (view == nullptr)
            view = create();
        EXPECT_EQ(v3_cpp_obj(view)->set_frame(view, frame.frame()), V3_OK);
        const auto parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->window()));
        const bool attached = v3_cpp_obj(view)->attached(view, parent, V3_VIEW_PLATFORM_TYPE_X11) == V3_OK;
        idle();
        return attached;
    }
    void remove()
    {
        EXPECT_EQ(v3_cpp_obj(view)->removed(view), V3_OK);
        host->sync();
    }
    void release()
    {
        if (view != nullptr) {
            v3_cpp_obj(view)->set_frame(view, nullptr);
            EXPECT_EQ(v3_cpp_obj_unref(view), 0u);
        }
        view = nullptr;
    }
    // The host's run loop: its timers fire.
    void idle()
    {
        host->sync();
        for (int i = 0; i < 2; ++i)
            frame.loop.fire();
    }
    void clickAt(int x, int y)
    {
        host->clickAt(host->toScreen({x, y}), [this] { idle(); });
    }

    std::unique_ptr<XTestHost> host;
    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<Vst3Instance> plugin;
    ComponentHandler handler;
    PlugFrame frame;
    v3_plugin_view** view = nullptr;
};

TEST_F(Vst3Editor, OpensInTheHostsWindowAndClicksReachTheHost)
{
    view = create();
    EXPECT_EQ(v3_cpp_obj(view)->is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
    EXPECT_NE(v3_cpp_obj(view)->is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_HWND), V3_OK);
    v3_view_rect rect{};
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right - rect.left, kEditorWidth);
    EXPECT_EQ(rect.bottom - rect.top, kEditorHeight);
    EXPECT_NE(v3_cpp_obj(view)->can_resize(view), V3_OK);
    v3_view_rect asked{0, 0, 800, 600};
    ASSERT_EQ(v3_cpp_obj(view)->check_size_constraint(view, &asked), V3_OK);
    EXPECT_EQ(asked.right, kEditorWidth);
    EXPECT_EQ(asked.bottom, kEditorHeight);

    ASSERT_TRUE(attach());
    ASSERT_EQ(host->children(), 1u);
    ASSERT_EQ(frame.loop.timers.size(), 1u);
    EXPECT_GE(frame.loop.timers[0].second, 30u);
    EXPECT_LE(frame.loop.timers[0].second, 55u);
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right, kEditorWidth);
    EXPECT_NE(host->image().pixel(5, 5), 0x202020u) << "nothing was drawn";

    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_EQ(handler.edits, editOf(kPreDelay, preDelay(1)));
    EXPECT_DOUBLE_EQ(plugin->normalized(kPreDelay), preDelay(1));

    // The host moves the parameter: the editor shows it, and the next click steps from there
    // (on the other button: a second click on the same one would be a double click).
    handler.edits.clear();
    plugin->setNormalized(kPreDelay, preDelay(20));
    idle();
    clickAt(kPreDelayDownX, kPreDelayDownY);
    EXPECT_EQ(handler.edits, editOf(kPreDelay, preDelay(19)));

    // A state load shows too.
    handler.edits.clear();
    ASSERT_EQ(plugin->setState(programWithPreDelay(40)), V3_OK);
    idle();
    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_EQ(handler.edits, editOf(kPreDelay, preDelay(41)));

    remove();
    EXPECT_EQ(host->children(), 0u);
    EXPECT_TRUE(frame.loop.timers.empty());
}

// Refused platforms, no run loop, removals without an attach, two views at once, a view
// released while attached, and a view that outlives its instance.
TEST_F(Vst3Editor, SurvivesTheHostsOddOrders)
{
    view = create();
    const auto parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->window()));
    EXPECT_EQ(v3_cpp_obj(view)->removed(view), V3_OK);
    EXPECT_NE(v3_cpp_obj(view)->attached(view, parent, V3_VIEW_PLATFORM_TYPE_HWND), V3_OK);
    EXPECT_NE(v3_cpp_obj(view)->attached(view, nullptr, V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
    EXPECT_EQ(host->children(), 0u);

    frame.offersLoop = false;
    ASSERT_TRUE(attach());
    EXPECT_EQ(host->children(), 1u);
    EXPECT_NE(v3_cpp_obj(view)->attached(view, parent, V3_VIEW_PLATFORM_TYPE_X11), V3_OK) << "already attached";
    remove();
    v3_plugin_view** second = create();
    ASSERT_TRUE(attach());
    // Released while attached (a run loop's timer would hold it): the view closes its editor as
    // it goes.
    release();
    host->sync();
    EXPECT_EQ(host->children(), 0u);
    EXPECT_EQ(v3_cpp_obj_unref(second), 0u);
    frame.offersLoop = true;

    // The host lets go of the instance first; the view keeps what it needs.
    view = create();
    v3_cpp_obj(plugin->controller)->set_component_handler(plugin->controller, nullptr);
    plugin.reset();
    ASSERT_TRUE(attach());
    clickAt(kPreDelayUpX, kPreDelayUpY);
    EXPECT_TRUE(handler.edits.empty());
    remove();
    release();
}

// At the settings file's scale 2 the view asks for twice the size, before and after it opens.
TEST_F(Vst3Editor, AsksForTheSizeOfItsScale)
{
    editorSettings().write("EditorScale=2\n");
    view = create();
    v3_view_rect rect{};
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right, 2 * kEditorWidth);
    EXPECT_EQ(rect.bottom, 2 * kEditorHeight);
    const bool attached = attach();
    editorSettings().write("");
    ASSERT_TRUE(attached);
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right, 2 * kEditorWidth);
    EXPECT_EQ(rect.bottom, 2 * kEditorHeight);
    remove();
}

// The host's content scale decides the editor's: 2 from a factor of 1.5, told before it opens
// and kept once open.
TEST_F(Vst3Editor, TakesTheHostsContentScale)
{
    view = create();
    v3_plugin_view_content_scale** scale = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(view, v3_plugin_view_content_scale_iid, &scale), V3_OK);
    ASSERT_NE(scale, nullptr);
    EXPECT_NE(v3_cpp_obj(scale)->set_content_scale_factor(scale, 0.0f), V3_OK);
    EXPECT_EQ(v3_cpp_obj(scale)->set_content_scale_factor(scale, 2.0f), V3_OK);
    v3_view_rect rect{};
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right, 2 * kEditorWidth);
    EXPECT_EQ(rect.bottom, 2 * kEditorHeight);
    ASSERT_TRUE(attach());
    ASSERT_EQ(v3_cpp_obj(view)->get_size(view, &rect), V3_OK);
    EXPECT_EQ(rect.right, 2 * kEditorWidth);
    EXPECT_EQ(rect.bottom, 2 * kEditorHeight);
    remove();
    v3_cpp_obj_unref(scale);
}

TEST_F(Vst3Editor, AttachesAndRemovesManyTimesLeavingNothing)
{
    expectOpensAndClosesLeaveNothing(
        *host, [&] { return attach(); },
        [&](int round) {
            plugin->setNormalized(fieldOf(&ProgramRecord::decayTime), 0.1 + 0.01 * (round % 5));
            idle();
        },
        [&](int round) {
            remove();
            if (round % 10 == 9)
                release();
            if (round >= 0) {
                ASSERT_TRUE(frame.loop.timers.empty()) << round;
            }
        });
}

} // namespace
