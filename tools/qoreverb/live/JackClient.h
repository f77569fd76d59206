// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A client of a running JACK server that plays a plug-in live: one input port, two output ports,
// the plug-in run in the process callback by a LivePlayer, which the server's notifications and
// the main thread keep at the server's rate and buffer size.

#include "LivePlayer.h"
#include "PluginHost.h"

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

namespace qoreverb {

class JackClient {
public:
    // Opens a client of the server JACK_DEFAULT_SERVER names (it never starts one); a
    // ToolError says when none runs and how to start one.
    JackClient(const std::string& name, PluginHost& plugin);
    ~JackClient(); // deactivates and closes
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    std::string name() const;
    int sampleRate() const { return player_.sampleRate(); }
    int bufferSize() const { return player_.blockSize(); }

    // Starts the plug-in at the server's figures, activates and makes the connections (an empty
    // name makes none); the plug-in is heard once they are made, so its first sound reaches them.
    void start(const std::string& input, const std::vector<std::string>& outputs);
    // Main thread, now and then: follows a changed rate or buffer size.
    void follow() { player_.follow(); }
    // Deactivates: no callback runs after this returns.
    void stop();

    int xruns() const { return xruns_.load(); }
    float dspLoad() const; // the server's figure, percent
    bool serverGone() const { return serverGone_.load(); }

private:
    static int processCallback(jack_nframes_t frames, void* self) noexcept;
    void connect(const std::string& from, const std::string& to);

    LivePlayer player_;
    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;
    jack_port_t* outputs_[2] = {nullptr, nullptr};
    bool active_ = false;
    std::atomic<int> xruns_{0};
    std::atomic<bool> serverGone_{false};
};

} // namespace qoreverb
