// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The event vocabulary of the window layer: what a window system delivers to a window's
// handler, and what controls send to their parent. The numbers that reach a parent (mouse
// flags, key codes, notification codes) keep their customary values, since parents test them.
#pragma once

#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace qo {

class Image;
class Window;

enum class MessageType {
    Create,         // during creation, before the creator has the window
    Destroy,        // the window is going away; the handler is detached right after
    Paint,          // draw into `target`, the window's pixels
    DrawBackground, // draw the background into `target`; answer non-zero when done
    SetFocus,       // keyboard focus arrived; `window` is the window that lost it (or null)
    KillFocus,      // keyboard focus left; `window` is the window that gets it (or null)
    LeftDown,       // mouse messages: `point` in client coordinates, `flags` the MouseFlag bits
    LeftUp,
    LeftDoubleClick, // the second press of a double-click, in place of its LeftDown
    RightDown,
    RightUp,
    RightDoubleClick,
    MouseMove,
    KeyDown, // `key` is a VirtualKey code
    KeyUp,
    Timer,    // `timerId` fired
    Command,  // a child's value notification; `command` points at it
    Notify,   // a child's common notification; `notify` points at it
    Char,     // a typed printable character, `key` its code, after its KeyDown
    Activate, // `flags` 1 when the window became active, 0 when it lost activation
};

// Mouse-key state carried by mouse messages.
namespace MouseFlag {
constexpr std::uint32_t Left = 0x1;
constexpr std::uint32_t Right = 0x2;
constexpr std::uint32_t Shift = 0x4;
constexpr std::uint32_t Control = 0x8;
constexpr std::uint32_t Middle = 0x10;
} // namespace MouseFlag

// Virtual-key codes of the keys the toolkit and the editor use.
namespace VirtualKey {
constexpr int Backspace = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Escape = 0x1B;
constexpr int Prior = 0x21; // page up
constexpr int Next = 0x22;  // page down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Delete = 0x2E;
constexpr int F1 = 0x70;
} // namespace VirtualKey

// Codes of the common notifications a control sends its parent.
namespace NotifyCode {
constexpr int Click = -2;
constexpr int DoubleClick = -3;
constexpr int RightClick = -5;
constexpr int RightDoubleClick = -6;
constexpr int SetFocus = -7;
constexpr int KillFocus = -8;
} // namespace NotifyCode

// A value notification: `number` for controls that report a plain number (a state, a duration,
// mouse flags), `record` for controls that report a record; the record is valid only while the
// message is being delivered.
struct CommandInfo {
    Window* from = nullptr;
    int id = 0;
    std::intptr_t number = 0;
    const void* record = nullptr;
    std::size_t recordSize = 0;
};

// A common notification.
struct NotifyHeader {
    Window* from = nullptr;
    int id = 0;
    int code = 0;
};

struct Message {
    MessageType type = MessageType::Create;
    Point point{};
    std::uint32_t flags = 0;
    int key = 0;
    int timerId = 0;
    Window* window = nullptr;
    Image* target = nullptr;
    const CommandInfo* command = nullptr;
    const NotifyHeader* notify = nullptr;

    static Message of(MessageType type) { return Message{type}; }
    static Message mouse(MessageType type, Point p, std::uint32_t flags)
    {
        Message m{type};
        m.point = p;
        m.flags = flags;
        return m;
    }
    static Message keyDown(int key)
    {
        Message m{MessageType::KeyDown};
        m.key = key;
        return m;
    }
    static Message keyUp(int key)
    {
        Message m{MessageType::KeyUp};
        m.key = key;
        return m;
    }
    static Message character(int c)
    {
        Message m{MessageType::Char};
        m.key = c;
        return m;
    }
    static Message activate(bool active)
    {
        Message m{MessageType::Activate};
        m.flags = active ? 1u : 0u;
        return m;
    }
    static Message timer(int id)
    {
        Message m{MessageType::Timer};
        m.timerId = id;
        return m;
    }
    static Message paint(MessageType type, Image& target)
    {
        Message m{type};
        m.target = &target;
        return m;
    }
    static Message withWindow(MessageType type, Window* w)
    {
        Message m{type};
        m.window = w;
        return m;
    }
};

inline bool isMouseMessage(MessageType t) { return t >= MessageType::LeftDown && t <= MessageType::MouseMove; }

} // namespace qo
