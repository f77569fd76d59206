// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageHub.h"

#include <atomic>
#include <mutex>

namespace {

// Plain globals with trivial destructors: hosts unload libraries in any order.
std::mutex hubLock;
HubListener* firstListener = nullptr;
// Atomic because connect() reads it before taking hubLock.
std::atomic<bool> refusingConnections{false};

} // namespace

bool MessageHub::connect(HubListener* listener)
{
    // Tested only on entry, so turning refusal on leaves listeners that are already connected in
    // the list.
    if (refusingConnections.load())
        return false;
    std::lock_guard<std::mutex> guard(hubLock);
    if (listener->registered)
        return true;
    // A new listener goes in at the head, so send() reaches the latest one first.
    listener->previous = nullptr;
    listener->next = firstListener;
    if (firstListener != nullptr)
        firstListener->previous = listener;
    firstListener = listener;
    listener->registered = true;
    return true;
}

void MessageHub::send(const HubListener* sender, std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value)
{
    // Held for the whole walk: a disconnect() on another thread waits until delivery ends, so its
    // caller can then destroy the listener.
    std::lock_guard<std::mutex> guard(hubLock);
    for (HubListener* listener = firstListener; listener != nullptr; listener = listener->next) {
        if (listener != sender)
            listener->onHubMessage(a, code, c, value);
    }
}

void MessageHub::disconnect(HubListener* listener)
{
    std::lock_guard<std::mutex> guard(hubLock);
    if (!listener->registered)
        return;
    // No previous neighbour means this listener is the head, so firstListener has to move on.
    if (listener->previous != nullptr) {
        listener->previous->next = listener->next;
    } else {
        firstListener = listener->next;
    }
    if (listener->next != nullptr)
        listener->next->previous = listener->previous;
    // Cleared links and flag let the listener connect again, and make a repeated disconnect()
    // return early.
    listener->previous = nullptr;
    listener->next = nullptr;
    listener->registered = false;
}

void MessageHub::setRefusingConnections(bool refuse) { refusingConnections.store(refuse); }
