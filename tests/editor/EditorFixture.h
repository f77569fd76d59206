// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// An editor on the headless window system inside a stand-in host window, with a fake effect
// behind it that records what the editor reports, and a scripted value-entry answer.
#pragma once

#include <gtest/gtest.h>

#include "editor/EditorIds.h"
#include "editor/EditorProbe.h"
#include "editor/EditorWindow.h"
#include "editor/TestBitmaps.h"
#include "effect/EditorAccess.h"
#include "platform/HeadlessWindowSystem.h"
#include "program/FactoryPrograms.h"

#include <memory>
#include <optional>
#include <vector>

namespace qo::test {

// Tests fill in `current`, `levels` and `scale`, then call open(), which builds the editor window
// in front of this fake. The fixture's helpers send messages to child controls by id; whatever the
// editor reports lands in `calls`, and the state it holds is read through the probe. Edits never
// flow back into `current`, so tests compare working() with lastCall().
class FakeAccess final : public EditorAccess {
public:
    // Holds the record by value, so an entry keeps what was reported even after the editor edits
    // further.
    struct Call {
        std::int32_t index;
        ProgramRecord record;
    };
    std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* record) override
    {
        calls.push_back({index, *record});
        return 1;
    }
    std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) override
    {
        // Index -1 alone is answered; any other returns 0 and leaves the destination untouched.
        if (index != -1)
            return 0;
        *destination = current;
        return 1;
    }
    std::int32_t readLevels(float* in, std::int32_t inCount, float* out, std::int32_t outCount) override
    {
        // Inputs come from levels[0] and [1], outputs from [2] and [3]; entries past the second
        // stay unwritten.
        for (int i = 0; i < inCount && i < 2; ++i)
            in[i] = levels[i];
        for (int i = 0; i < outCount && i < 2; ++i)
            out[i] = levels[2 + i];
        ++levelReads;
        return 1;
    }
    void toggleOldPresetHandling() override { ++toggles; }
    MixRule mixRule() const override { return MixRule(replacingHost); }

    std::vector<std::int32_t> indices() const
    {
        std::vector<std::int32_t> v;
        for (const Call& c : calls)
            v.push_back(c.index);
        return v;
    }

    ProgramRecord current = kFactoryPrograms[0];
    std::vector<Call> calls;
    float levels[4] = {};
    int levelReads = 0;
    int toggles = 0;
    bool replacingHost = false;
};

class EditorTest : public ::testing::Test {
protected:
    static constexpr Point kHostOrigin = {100, 200};

    // With scripted answers the value-entry dialog is not run: `answer` is what the user typed.
    // The editor is made at the window system's `scale`.
    void open(bool scriptedAnswers = true)
    {
        system.setScale(scale);
        // At scale 2 the host becomes 1100 by 500 at the same origin; at 1 it already has its
        // size.
        if (scale != 1)
            host->setRect({kHostOrigin.x, kHostOrigin.y, 550 * scale, 250 * scale});
        EditorServices services;
        services.bitmaps = editorTestBitmap;
        if (scriptedAnswers)
            services.askValue = [this](const ValueQuestion& q, ValueAnswer reply) {
                // The reply runs before this returns, so the edit is finished when doubleClick()
                // comes back. An empty `answer` means the user cancelled.
                questions.push_back(q);
                reply(answer);
            };
        services.windowGone = [this] { ++gone; };
        editor = std::make_unique<EditorWindow>(*host, &access, services);
    }

    Window& control(int id)
    {
        for (Window* w : editor->window()->children())
            if (w->id() == id)
                return *w;
        // The failure is not fatal: the editor window stands in so that the reference stays valid
        // and the test runs on.
        ADD_FAILURE() << "no control " << id;
        return *editor->window();
    }
    void deliver(int id, const Message& m) { system.deliver(control(id), m); }
    void press(int id, MessageType down, Point at, std::uint32_t flags)
    {
        deliver(id, Message::mouse(down, at, flags));
    }
    void click(int id, Point at = {2, 2}, std::uint32_t flags = MouseFlag::Left)
    {
        deliver(id, Message::mouse(MessageType::LeftDown, at, flags));
        // The release drops the Left flag but keeps others, such as Shift.
        deliver(id, Message::mouse(MessageType::LeftUp, at, flags & ~MouseFlag::Left));
    }
    void key(int id, int k) { deliver(id, Message::keyDown(k)); }
    void doubleClick(int id) { deliver(id, Message::mouse(MessageType::LeftDoubleClick, {3, 3}, MouseFlag::Left)); }
    void rightClick(int id) { deliver(id, Message::mouse(MessageType::RightDown, {3, 3}, MouseFlag::Right)); }

    EditorProbe probe() const { return EditorProbe(*editor); }
    const ProgramRecord& working() const { return probe().workingRecord(); }
    // Needs at least one report, and the reference may dangle once another is recorded.
    const FakeAccess::Call& lastCall() const { return access.calls.back(); }
    const EditorProbe::Controls& controls() const { return probe().controls(); }

    int scale = 1;
    HeadlessWindowSystem system;
    std::unique_ptr<HeadlessWindow> host = system.createRoot({kHostOrigin.x, kHostOrigin.y, 550, 250});
    FakeAccess access;
    std::optional<float> answer;
    std::vector<ValueQuestion> questions;
    int gone = 0;
    // Declared last so that it is destroyed first, while the host, the fake and the members its
    // callbacks write to still exist.
    std::unique_ptr<EditorWindow> editor;
};

} // namespace qo::test
