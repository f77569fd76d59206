#pragma once
// A client of a running JACK server that plays a plug-in live: one input port, two output ports,
// the plug-in run in the process callback. The callback allocates nothing, takes no lock and
// makes no system call; when the server changes its rate or buffer size, the main thread gives
// the plug-in the new figures (suspend, rate, block size, resume) while the callback plays
// silence.

#include "PluginGate.h"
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
    ~JackClient();  // deactivates and closes
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    std::string name() const;
    int sampleRate() const { return rate_; }
    int bufferSize() const { return block_; }

    // Starts the plug-in at the server's figures, activates and makes the connections (an empty
    // name makes none); the plug-in is heard once they are made, so its first sound reaches them.
    void start(const std::string& input, const std::vector<std::string>& outputs);
    // Main thread, now and then: follows a changed rate or buffer size.
    void follow();
    // Deactivates: no callback runs after this returns.
    void stop();

    int xruns() const { return xruns_.load(); }
    float dspLoad() const;  // the server's figure, percent
    bool serverGone() const { return serverGone_.load(); }

private:
    static int processCallback(jack_nframes_t frames, void* self) noexcept;
    void runCycle(jack_nframes_t frames) noexcept;
    void configure(int rate, int block);
    void connect(const std::string& from, const std::string& to);

    PluginHost& plugin_;
    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;
    jack_port_t* outputs_[2] = {nullptr, nullptr};
    bool active_ = false;
    const bool replacing_;

    // Written by the main thread while the gate is closed, read by the callback inside it.
    int rate_ = 0, block_ = 0;
    std::vector<float*> pluginInputs_, pluginOutputs_;
    std::vector<std::vector<float>> spareOutputs_;  // a plug-in's outputs past the first two

    PluginGate gate_;
    std::atomic<int> wantedRate_{0}, wantedBlock_{0};  // as the server last told them
    std::atomic<int> xruns_{0};
    std::atomic<bool> serverGone_{false};
};

}  // namespace qoreverb
