// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The value-entry dialog on the headless window layer: what the box shows and where, the
// editing keys, and how each way of closing answers.
#include "controls/ValueEntryDialog.h"
#include "platform/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace qo {
namespace {

ValueEntryRequest request(float value, const char* units, Point at = {300, 200})
{
    ValueEntryRequest r;
    r.value = value;
    // The units used in these tests are shorter than the array, and strncpy fills the rest of what
    // it may write with zeros.
    std::strncpy(r.units, units, sizeof r.units - 1);
    r.screenX = at.x;
    r.screenY = at.y;
    return r;
}

// Every test gets its own window layer, a root and one child control. That control is handed to
// the dialog, which is expected to give the focus back to it on closing.
struct ValueEntryDialogTest : ::testing::Test {
    // Declared first so that it is destroyed last, after the windows it created.
    HeadlessWindowSystem hl;
    std::unique_ptr<HeadlessWindow> root = hl.createRoot({100, 100, 550, 250});
    std::unique_ptr<Window> control = hl.createWindow({root.get(), 104, {10, 10, 40, 40}, "control", nullptr, true});

    // The box being run: its edit control has the focus.
    EditBox& edit(ValueEntryDialog& dialog) { return *dialog.editBox(kValueEntryEditId); }
    // The focus is looked up again for each character, as a key may close the box and move it.
    // Some window must have the focus, since the pointer is dereferenced. The cast keeps bytes
    // above 127 from turning negative.
    void type(const std::string& text)
    {
        for (char c : text)
            hl.deliver(*hl.focus(), Message::character(static_cast<unsigned char>(c)));
    }
    void key(int k) { hl.deliver(*hl.focus(), Message::keyDown(k)); }

    // Opens the dialog as the editor does, with `user` acting while it is open: its answer, or
    // -1 while it has none.
    std::int32_t run(ValueEntryDialog& dialog, const ValueEntryRequest& r, std::function<void(Window&)> user)
    {
        // The order matters: the script is queued before open(), because it runs while open() is
        // in its modal loop. If the script closes nothing, open() still returns here and the
        // answer stays -1.
        answer = -1;
        hl.queueModalScript(std::move(user));
        dialog.open(&r, [this](std::int32_t accepted) { answer = accepted; });
        return answer;
    }
    // A member and not a local of run(), because a dialog left open may hold on to the callback
    // after run() has returned.
    std::int32_t answer = -1;
};

TEST_F(ValueEntryDialogTest, ShowsValueAndUnitsSelectedWithTheLowerEdgeOnThePoint)
{
    struct Case {
        float value;
        const char* units;
        const char* shown;
    };
    for (const Case& c : {Case{-12, "dB", "-12 dB"}, Case{0.1f, "secs", "0.1 secs"}, Case{100, "ms", "100 ms"},
                          Case{3.3f, "secs", "3.3 secs"}}) {
        ValueEntryDialog dialog(hl, nullptr, control.get());
        std::string shown;
        Rect box{}, field{};
        // The text and rectangles are copied out while the box is open; Escape closes it, and the
        // checks after run() work on the copies.
        run(dialog, request(c.value, c.units, {300, 200}), [&](Window& modal) {
            EXPECT_EQ(&modal, dialog.dialog());
            EXPECT_EQ(hl.focus(), dialog.item(kValueEntryEditId));
            shown = edit(dialog).text();
            // An anchor at 0 and a caret at the end mean the whole text is selected, so the first
            // character typed replaces it.
            EXPECT_EQ(edit(dialog).anchor(), 0u);
            EXPECT_EQ(edit(dialog).caret(), shown.size());
            box = modal.rect();
            field = dialog.item(kValueEntryEditId)->rect();
            key(VirtualKey::Escape);
        });
        EXPECT_EQ(shown, c.shown);
        // A 13-pixel font line: the box's top is 15 pixels above the point, plus the border.
        EXPECT_EQ(box.x, 300);
        EXPECT_EQ(box.y, 200 - 15);
        // The field is 15 pixels high and the border adds one pixel on each side, which also
        // accounts for the 2 in the width.
        EXPECT_EQ(box.height, 15 + 2);
        EXPECT_EQ(field.height, 15);
        EXPECT_EQ(box.width, field.width + 2);
        EXPECT_EQ(field.width % int(std::strlen(c.shown)), 0); // a whole number of character cells
    }
}

TEST_F(ValueEntryDialogTest, EnterAcceptsTheTypedNumberWithADecimalComma)
{
    ValueEntryDialog dialog(hl, nullptr, control.get());
    std::int32_t answer = run(dialog, request(-12, "dB"), [&](Window&) {
        // The typing replaces the selected "-12 dB", units included, and the comma is read as a
        // decimal point, giving -7.5.
        type("-7,5");
        key(VirtualKey::Return);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_FLOAT_EQ(dialog.value(), -7.5f);
    EXPECT_EQ(hl.focus(), control.get());
    EXPECT_EQ(hl.modalEnds(), 1);
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(ValueEntryDialogTest, EscapeAClickElsewhereOrNoAnswerCancelAndFocusStillReturns)
{
    struct Case {
        const char* what;
        std::function<void(ValueEntryDialogTest&, Window&)> user;
    };
    const Case cases[] = {
        {"escape",
         [](ValueEntryDialogTest& t, Window&) {
             t.type("5");
             t.key(VirtualKey::Escape);
         }},
        {"click elsewhere",
         [](ValueEntryDialogTest& t, Window& modal) {
             t.type("5");
             // To the box, a click elsewhere is the loss of activation, so that message is all the
             // script sends.
             t.hl.deliver(modal, Message::activate(false));
         }},
    };
    for (const Case& c : cases) {
        ValueEntryDialog dialog(hl, nullptr, control.get());
        // The focus is cleared first, so finding it on the control afterwards shows that the
        // dialog put it there.
        hl.setFocus(nullptr);
        EXPECT_EQ(run(dialog, request(1, "dB"), [&](Window& modal) { c.user(*this, modal); }), 0) << c.what;
        EXPECT_FLOAT_EQ(dialog.value(), 5.0f) << c.what; // read on every close; only the answer says to use it
        EXPECT_EQ(hl.focus(), control.get()) << c.what;
        EXPECT_FALSE(dialog.isOpen()) << c.what;
    }

    // Deleted while open, as with the editor that opened it, it answers nobody and still gives
    // the focus back.
    auto dialog = std::make_unique<ValueEntryDialog>(hl, nullptr, control.get());
    hl.setFocus(nullptr);
    EXPECT_EQ(run(*dialog, request(1, "dB"), [&](Window&) { type("5"); }), -1);
    EXPECT_TRUE(dialog->isOpen());
    dialog.reset();
    EXPECT_EQ(hl.focus(), control.get());
    // The window layer must not keep the deleted box as its modal window.
    EXPECT_EQ(hl.modalWindow(), nullptr);
}

TEST_F(ValueEntryDialogTest, EditingKeysAndTheLengthLimit)
{
    // Every case starts from "-12 dB" with all of it selected, as the box opens. The keys go
    // through the fixture, and the text is what the field should hold afterwards.
    struct Case {
        const char* what;
        std::function<void(ValueEntryDialogTest&)> keys;
        const char* text;
    };
    const Case cases[] = {
        {"typing replaces the selection", [](auto& t) { t.type("42"); }, "42"},
        {"home then delete",
         [](auto& t) {
             // Home also drops the selection; otherwise Delete would clear the whole text instead
             // of the minus sign.
             t.key(VirtualKey::Home);
             t.key(VirtualKey::Delete);
         },
         "12 dB"},
        {"end then backspace",
         [](auto& t) {
             t.key(VirtualKey::End);
             t.key(VirtualKey::Backspace);
         },
         "-12 d"},
        {"left collapses to the start",
         [](auto& t) {
             // With a selection, Left goes to its start instead of one place back from the caret,
             // so the x lands before the minus sign.
             t.key(VirtualKey::Left);
             t.type("x");
         },
         "x-12 dB"},
        {"right collapses to the end",
         [](auto& t) {
             t.key(VirtualKey::Right);
             t.type("x");
         },
         "-12 dBx"},
        {"arrows move one place",
         [](auto& t) {
             // The caret goes 0, 1, 2 and back to 1, so the 5 lands between the minus sign and the
             // 1.
             t.key(VirtualKey::Home);
             t.key(VirtualKey::Right);
             t.key(VirtualKey::Right);
             t.key(VirtualKey::Left);
             t.type("5");
         },
         "-512 dB"},
        {"backspace at the start and delete at the end do nothing",
         [](auto& t) {
             t.key(VirtualKey::Home);
             t.key(VirtualKey::Backspace);
             t.key(VirtualKey::End);
             t.key(VirtualKey::Delete);
         },
         "-12 dB"},
        {"backspace removes the selection", [](auto& t) { t.key(VirtualKey::Backspace); }, ""},
        {"shift extends",
         [](auto& t) {
             t.key(VirtualKey::End);
             // Shift is set as key state on the window layer, not in the key message, and has to
             // be released again before the next case. From the end, place 6, three steps left
             // select " dB", which the 0 replaces.
             t.hl.setKeyDown(VirtualKey::Shift, true);
             t.key(VirtualKey::Left);
             t.key(VirtualKey::Left);
             t.key(VirtualKey::Left);
             t.hl.setKeyDown(VirtualKey::Shift, false);
             t.type("0");
         },
         "-120"},
        {"63 characters at most", [](auto& t) { t.type(std::string(70, '9')); },
         "999999999999999999999999999999999999999999999999999999999999999"},
    };
    // A fresh dialog for each case restores the text and the selection. In the last case, the
    // first of the 70 nines replaces the selection and the final 7 are refused.
    for (const Case& c : cases) {
        ValueEntryDialog dialog(hl, nullptr, control.get());
        std::string text;
        run(dialog, request(-12, "dB"), [&](Window&) {
            c.keys(*this);
            text = edit(dialog).text();
            key(VirtualKey::Escape);
        });
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(ValueEntryDialogTest, ASecondOpenWhileOpenChangesNothing)
{
    ValueEntryDialog dialog(hl, nullptr, control.get());
    const ValueEntryRequest r = request(2, "ms");
    // Both results start with the value that would fail the test, so false and nullptr must come
    // from the calls themselves.
    bool again = true;
    Window* modeless = &*control;
    std::int32_t answer = run(dialog, r, [&](Window&) {
        again = dialog.open(&r, [](std::int32_t) { ADD_FAILURE() << "the second open answered"; });
        modeless = dialog.openModeless(&r);
        EXPECT_TRUE(dialog.isModal());
        key(VirtualKey::Return);
    });
    EXPECT_FALSE(again);
    EXPECT_EQ(modeless, nullptr);
    // The answer comes through the first open's callback, and Return without typing reads back the
    // 2 of "2 ms".
    EXPECT_EQ(answer, 1);
    EXPECT_FLOAT_EQ(dialog.value(), 2.0f);
}

TEST(ValueEntryText, FormatsAndParsesTheSameInEveryLocale)
{
    // Numbers are shown with six significant digits, so 1234567 is rounded and very small or large
    // values take an exponent. The space before the units stays even when they are empty.
    EXPECT_EQ(formatValueEntry(1e-5f, "s"), "1e-05 s");
    EXPECT_EQ(formatValueEntry(1234567.0f, "ms"), "1.23457e+06 ms");
    EXPECT_EQ(formatValueEntry(25.0f, ""), "25 ");
    struct Case {
        const char* text;
        float value;
    };
    // 9 is the fallback, returned when the text does not begin with a number. Otherwise reading
    // stops at the first character that does not fit, such as the second comma of "1,5,6", and
    // 1e-60 underflows to 0 instead of falling back.
    for (const Case& c :
         {Case{"3.26 secs", 3.26f}, Case{"-7,5", -7.5f}, Case{"  +4dB", 4.0f}, Case{"1,5,6", 1.5f}, Case{".5", 0.5f},
          Case{"abc", 9.0f}, Case{"", 9.0f}, Case{"--3", 9.0f}, Case{"-", 9.0f}, Case{"1e-60", 0.0f}})
        EXPECT_FLOAT_EQ(parseValueEntry(c.text, 9.0f), c.value) << c.text;
    // Too large a number becomes infinity, not the fallback, and keeps its sign.
    EXPECT_TRUE(std::isinf(parseValueEntry("1e99", 0.0f)));
    EXPECT_LT(parseValueEntry("-1e99", 0.0f), 0.0f);
}

} // namespace
} // namespace qo
