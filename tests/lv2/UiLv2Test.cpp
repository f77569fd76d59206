// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as an LV2 UI, loaded from the bundle's UI binary as a host loads it: embedded in a
// window of the host's own on a virtual X server, idled through its idle interface, XTest
// clicks reaching the host's write function as port values, port events showing in it, and
// any number of opens and closes leaving nothing behind, and the host's ui:scaleFactor choosing
// the editor's scale. A screenshot of the editor is left
// beside the test binary for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <vector>

#include "lv2/PortLayout.h"
#include "program/ProgramRecord.h"
#include "support/EditorHarness.h"

// Last: Xlib's macros would clash with the names above.
#include "platform/XTestHost.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr std::uint32_t kPreDelayPort = lv2port::ofField(fieldOf(&ProgramRecord::preDelayOffset));

struct Write {
    std::uint32_t port;
    float value;
};

// The host's URID map: a URI's number is its place in the list, from 1.
struct UridMap {
    static LV2_URID map(LV2_URID_Map_Handle self, const char* uri)
    {
        auto& uris = static_cast<UridMap*>(self)->uris;
        for (std::size_t i = 0; i < uris.size(); ++i) {
            if (uris[i] == uri)
                return LV2_URID(i + 1);
        }
        uris.emplace_back(uri);
        return LV2_URID(uris.size());
    }
    std::vector<std::string> uris;
    LV2_URID_Map feature = {this, map};
};

class Lv2Ui : public qo::test::XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        host = std::make_unique<qo::test::XTestHost>(kHostWindowOrigin, qo::Size{kEditorWidth, kEditorHeight});
        ASSERT_TRUE(host->ok());
        library = dlopen(QO_LV2_UI_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
    }
    void TearDown() override
    {
        close();
        host.reset();
        if (library != nullptr)
            dlclose(library);
    }

    // `scaleFactor`: the ui:scaleFactor option the host passes, none when 0.
    bool open(bool withParent = true, float scaleFactor = 0.0f)
    {
        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->window()))};
        std::vector<const LV2_Feature*> features = {&resizeFeature, &idleFeature};
        if (withParent)
            features.push_back(&parentFeature);
        const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&urids, LV2_UI__scaleFactor), sizeof scaleFactor,
             UridMap::map(&urids, LV2_ATOM__Float), &scaleFactor},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        const LV2_Feature optionsFeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature mapFeature = {LV2_URID__map, &urids.feature};
        if (scaleFactor != 0.0f) {
            features.push_back(&optionsFeature);
            features.push_back(&mapFeature);
        }
        features.push_back(nullptr);
        widget = nullptr;
        handle = descriptor->instantiate(descriptor, kPluginUri, "", writeEntry, this, &widget, features.data());
        if (handle == nullptr)
            return false;
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        idle();
        return true;
    }
    void close()
    {
        if (handle != nullptr)
            descriptor->cleanup(handle);
        handle = nullptr;
        if (host)
            host->sync();
    }
    void idle()
    {
        host->sync();
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(idleInterface->idle(handle), 0);
    }
    void clickAt(int x, int y)
    {
        host->clickAt(host->toScreen({x, y}), [this] { idle(); });
    }
    void portEvent(std::uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

    static void writeEntry(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                           const void* buffer)
    {
        auto* self = static_cast<Lv2Ui*>(controller);
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(format, 0u);
        self->writes.push_back({port, *static_cast<const float*>(buffer)});
    }
    static int resizeEntry(LV2UI_Feature_Handle self, int width, int height)
    {
        static_cast<Lv2Ui*>(self)->sizes.push_back({width, height});
        return 0;
    }

    std::unique_ptr<qo::test::XTestHost> host;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Resize resize = {this, resizeEntry};
    LV2_Feature resizeFeature = {LV2_UI__resize, &resize};
    LV2_Feature idleFeature = {LV2_UI__idleInterface, nullptr};
    LV2_Feature parentFeature = {};
    UridMap urids;
    std::vector<Write> writes;
    std::vector<qo::Size> sizes;
};

TEST_F(Lv2Ui, OpensInTheParentAndClicksReachTheWriteFunction)
{
    ASSERT_TRUE(open());
    EXPECT_NE(widget, nullptr);
    ASSERT_EQ(host->children(), 1u);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], (qo::Size{kEditorWidth, kEditorHeight}));
    const qo::Image shot = host->image();
    EXPECT_TRUE(shot.writePng(QO_LV2_UI_SCREENSHOT));
    EXPECT_NE(shot.pixel(5, 5), 0x202020u) << "nothing was drawn";

    clickAt(kPreDelayUpX, kPreDelayUpY);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kPreDelayPort);
    EXPECT_EQ(writes[0].value, 1.0f);

    // The host moves the control: the editor shows it, and the next click steps from there (on
    // the other button: a second click on the same one would be a double click, typed entry).
    portEvent(kPreDelayPort, 20.0f);
    portEvent(lv2port::kInputMeter, 0.5f);
    portEvent(lv2port::kLeftOutputMeter, 0.25f);
    idle();
    clickAt(kPreDelayDownX, kPreDelayDownY);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].port, kPreDelayPort);
    EXPECT_EQ(writes[1].value, 19.0f);
}

// On a server of its own, wide enough for the editor at scale 2, in a host window of that size.
class Lv2UiOnAWideScreen : public Lv2Ui {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(wide.display().empty()) << "Xvfb did not start";
        previousDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        setenv("DISPLAY", wide.display().c_str(), 1);
        Lv2Ui::SetUp();
        host = std::make_unique<qo::test::XTestHost>(kHostWindowOrigin, qo::Size{2 * kEditorWidth, 2 * kEditorHeight});
        ASSERT_TRUE(host->ok());
    }
    void TearDown() override
    {
        Lv2Ui::TearDown();
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    }

    qo::test::XvfbServer wide{"1280x1024x24"};
    std::string previousDisplay;
};

// The host's factor decides the scale, 2 from 1.5; the editor tells the host the size it draws
// and covers the host's window at that size to its far corner.
TEST_F(Lv2UiOnAWideScreen, TheHostsScaleFactorChoosesTheScale)
{
    struct Case {
        float factor;
        qo::Size drawn;
    };
    const Case cases[] = {{1.0f, {kEditorWidth, kEditorHeight}},
                          {1.25f, {kEditorWidth, kEditorHeight}},
                          {1.5f, {2 * kEditorWidth, 2 * kEditorHeight}},
                          {2.0f, {2 * kEditorWidth, 2 * kEditorHeight}},
                          {3.0f, {2 * kEditorWidth, 2 * kEditorHeight}}};
    for (const Case& c : cases) {
        sizes.clear();
        ASSERT_TRUE(open(true, c.factor)) << c.factor;
        ASSERT_EQ(sizes.size(), 1u) << c.factor;
        EXPECT_EQ(sizes[0], c.drawn) << c.factor;
        ::Window root;
        int x, y;
        unsigned width = 0, height = 0, border, depth;
        XGetGeometry(host->display(), ::Window(reinterpret_cast<std::uintptr_t>(widget)), &root, &x, &y, &width,
                     &height, &border, &depth);
        EXPECT_EQ((qo::Size{int(width), int(height)}), c.drawn) << c.factor;
        idle();
        const qo::Image shot = host->image();
        EXPECT_NE(shot.pixel(c.drawn.width - 2, c.drawn.height - 2), 0x202020u) << c.factor;
        if (c.drawn.width < 2 * kEditorWidth) {
            EXPECT_EQ(shot.pixel(c.drawn.width + 2, c.drawn.height + 2), 0x202020u) << c.factor;
        }
        close();
    }
}

TEST_F(Lv2Ui, NeedsAParentWindow)
{
    EXPECT_FALSE(open(false));
    EXPECT_EQ(host->children(), 0u);
}

TEST_F(Lv2Ui, OpensAndClosesManyTimesLeavingNothing)
{
    expectOpensAndClosesLeaveNothing(
        *host, [&] { return open(); },
        [&](int round) {
            portEvent(lv2port::ofField(fieldOf(&ProgramRecord::decayTime)), 3.0f + float(round % 5));
            idle();
        },
        [&](int) { close(); });
}

} // namespace
