// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's link to the in-process message hub, through which instances share the old
// preset switch. When the hub refuses the connection the effect works alone.
#pragma once

#include <cstdint>

#include "platform/MessageHub.h"

namespace qo {

class ServiceClient : public HubListener {
public:
    // The one message the effects exchange: (0, kOldPresetMessage, 0, new switch value).
    static constexpr std::int32_t kOldPresetMessage = 1;

    bool connectService() { return connected = MessageHub::connect(this); }
    void disconnectService()
    {
        if (connected)
            MessageHub::disconnect(this);
        connected = false;
    }
    void sendOldPresetHandling(std::int32_t value)
    {
        if (connected)
            MessageHub::send(this, 0, kOldPresetMessage, 0, value);
    }

    // Called on the sender's thread; answers 0.
    virtual std::int32_t onServiceMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) = 0;

protected:
    ~ServiceClient() = default;

private:
    std::int32_t onHubMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) override
    {
        return onServiceMessage(a, code, c, value);
    }

    bool connected = false;
};

} // namespace qo
