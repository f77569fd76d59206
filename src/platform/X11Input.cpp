// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11Input.h"

#include "platform/WindowEvents.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qo {

namespace {

// One pairing of an X key symbol with a toolkit key code. The table of these is read both ways:
// `virtualKeyOf` turns the symbol of a key event into a code, and `keySymsOf` turns a code back
// into the symbols whose keys `keyDown` tests.
struct KeyMapping {
    KeySym sym;
    int virtualKey;
};
// Several symbols may share one code (left and right Shift, Return and keypad Enter), but a symbol
// should appear once, since `virtualKeyOf` stops at the first match.
constexpr KeyMapping kKeys[] = {
    {XK_BackSpace, VirtualKey::Backspace},
    {XK_Tab, VirtualKey::Tab},
    {XK_ISO_Left_Tab, VirtualKey::Tab},
    {XK_Return, VirtualKey::Return},
    {XK_KP_Enter, VirtualKey::Return},
    {XK_Shift_L, VirtualKey::Shift},
    {XK_Shift_R, VirtualKey::Shift},
    {XK_Control_L, VirtualKey::Control},
    {XK_Control_R, VirtualKey::Control},
    {XK_Escape, VirtualKey::Escape},
    {XK_Prior, VirtualKey::Prior},
    {XK_KP_Prior, VirtualKey::Prior},
    {XK_Next, VirtualKey::Next},
    {XK_KP_Next, VirtualKey::Next},
    {XK_End, VirtualKey::End},
    {XK_KP_End, VirtualKey::End},
    {XK_Home, VirtualKey::Home},
    {XK_KP_Home, VirtualKey::Home},
    {XK_Left, VirtualKey::Left},
    {XK_KP_Left, VirtualKey::Left},
    {XK_Up, VirtualKey::Up},
    {XK_KP_Up, VirtualKey::Up},
    {XK_Right, VirtualKey::Right},
    {XK_KP_Right, VirtualKey::Right},
    {XK_Down, VirtualKey::Down},
    {XK_KP_Down, VirtualKey::Down},
    {XK_Delete, VirtualKey::Delete},
    {XK_KP_Delete, VirtualKey::Delete},
    {XK_F1, VirtualKey::F1},
};

} // namespace

// Letters and digits have their upper-case character as key code, as customary.
int virtualKeyOf(KeySym sym)
{
    for (const KeyMapping& k : kKeys)
        if (k.sym == sym)
            return k.virtualKey;
    // Both cases give the same code: XK_c and XK_C are each 2 past their first letter, so both
    // become 'C'.
    if (sym >= XK_a && sym <= XK_z)
        return int(sym - XK_a) + 'A';
    if (sym >= XK_A && sym <= XK_Z)
        return int(sym - XK_A) + 'A';
    if (sym >= XK_0 && sym <= XK_9)
        return int(sym - XK_0) + '0';
    // No code for this symbol. `handleKey` then sends no KeyDown or KeyUp, though a printable
    // character still goes out as Char.
    return 0;
}

// X reports the state as it was just before the event, so a press does not yet include its own
// button and a release still does; `handlePointer` corrects that with `buttonFlag`.
std::uint32_t mouseFlagsOf(unsigned state)
{
    std::uint32_t flags = 0;
    if (state & Button1Mask)
        flags |= MouseFlag::Left;
    if (state & Button2Mask)
        flags |= MouseFlag::Middle;
    if (state & Button3Mask)
        flags |= MouseFlag::Right;
    if (state & ShiftMask)
        flags |= MouseFlag::Shift;
    if (state & ControlMask)
        flags |= MouseFlag::Control;
    return flags;
}

std::uint32_t buttonFlag(unsigned button)
{
    switch (button) {
    case Button1: return MouseFlag::Left;
    case Button2: return MouseFlag::Middle;
    case Button3: return MouseFlag::Right;
    // Wheel and extra buttons have no flag, and `handlePointer` drops their events on seeing 0.
    default: return 0;
    }
}

// Unlike `virtualKeyOf`, collects every match: Control yields both the left and the right key. An
// unknown code yields an empty list, which `keyDown` reports as not pressed.
std::vector<KeySym> keySymsOf(int virtualKey)
{
    std::vector<KeySym> syms;
    for (const KeyMapping& k : kKeys)
        if (k.virtualKey == virtualKey)
            syms.push_back(k.sym);
    // The lower-case symbol is enough, as the caller looks up the physical key, and one key
    // carries both cases.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        syms.push_back(KeySym(XK_a + (virtualKey - 'A')));
    if (virtualKey >= '0' && virtualKey <= '9')
        syms.push_back(KeySym(XK_0 + (virtualKey - '0')));
    return syms;
}

} // namespace qo
