// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// An in-process message hub: listeners register, and a sender's four-integer message reaches
// every other registered listener. Registration, delivery and removal may happen on different
// threads; once disconnect returns, the listener is never called again.
//
// Delivery runs on the sender's thread while the hub holds its lock, so a handler must not call
// the hub itself.
#pragma once

#include <cstdint>

class HubListener {
public:
    virtual std::int32_t onHubMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) = 0;

protected:
    HubListener() = default;
    ~HubListener() = default;
    HubListener(const HubListener&) = delete;
    HubListener& operator=(const HubListener&) = delete;

private:
    friend class MessageHub;
    // The hub's list runs through its listeners, so registering allocates nothing.
    HubListener* previous = nullptr;
    HubListener* next = nullptr;
    bool registered = false;
};

class MessageHub {
public:
    // False when the hub refuses; the listener then works alone. Connecting twice is harmless.
    static bool connect(HubListener* listener);
    // To every registered listener other than sender; answers are ignored.
    static void send(const HubListener* sender, std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value);
    static void disconnect(HubListener* listener);

    // For tests: while on, connect refuses, as when no hub were there.
    static void setRefusingConnections(bool refuse);
};
