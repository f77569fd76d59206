// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A headless scene for control tests: a root window standing in for the parent, solid images,
// and short-hands for input.
#pragma once

#include "controls/ControlEvents.h"
#include "controls/Toolkit.h"
#include "platform/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qo::test {

// Feeds input straight to a control's window and lets tests read back what the control sent to its
// parent. The root window logs each message it receives, and the query helpers filter that log by
// type, then pull out codes, numbers or records. The log grows until clear() is called, so a test
// with several phases clears it between them.
inline Image solid(int w, int h, std::uint32_t rgb)
{
    Image image(w, h);
    image.fill(rgb);
    return image;
}

struct ControlFixture : ::testing::Test {
    HeadlessWindowSystem hl;
    // Built from hl, so it must stay declared after it; it is also destroyed first.
    std::unique_ptr<HeadlessWindow> root = hl.createRoot({200, 100, 550, 250});

    // Runs after the members are constructed, so controls belong in the test body, not in fixture
    // members.
    void SetUp() override { toolkitAttach(); }
    void TearDown() override { toolkitDetach(); }

    // A live reference that later input changes; the filtered lists below are copies.
    const std::vector<ReceivedMessage>& got() const { return root->received(); }
    void clear() { root->clearReceived(); }
    std::vector<ReceivedMessage> commands() const { return only(MessageType::Command); }
    std::vector<ReceivedMessage> notifications() const { return only(MessageType::Notify); }
    std::vector<int> notifyCodes() const
    {
        std::vector<int> codes;
        for (const auto& r : only(MessageType::Notify))
            codes.push_back(r.code);
        return codes;
    }
    std::vector<std::intptr_t> numbers() const
    {
        std::vector<std::intptr_t> n;
        for (const auto& r : only(MessageType::Command))
            n.push_back(r.number);
        return n;
    }
    template <class T> std::vector<T> records() const
    {
        std::vector<T> r;
        // Reads every logged command as T, so clear commands of other kinds first.
        for (const auto& m : only(MessageType::Command))
            r.push_back(m.recordAs<T>());
        return r;
    }

    std::int32_t send(Window* w, MessageType t, Point p, std::uint32_t flags = 0)
    {
        return hl.deliver(*w, Message::mouse(t, p, flags));
    }
    std::int32_t key(Window* w, int k) { return hl.deliver(*w, Message::keyDown(k)); }
    Image& paint(Window* w)
    {
        hl.paint(*w);
        return HeadlessWindowSystem::of(*w).pixels();
    }

private:
    std::vector<ReceivedMessage> only(MessageType t) const
    {
        std::vector<ReceivedMessage> r;
        for (const auto& m : root->received())
            if (m.type == t)
                r.push_back(m);
        return r;
    }
};

} // namespace qo::test
