/*
 * Plays a plug-in live through JACK, with the work split between the main thread and the process
 * callback. The server's notifications store the rate, buffer size, xruns and shutdown in atomics;
 * follow() compares the first two with the figures the plug-in runs at and reconfigures it behind
 * the closed gate. runCycle enters the gate in each cycle and writes silence when it cannot or
 * when the figures no longer fit, so after a change of rate the output stays silent until follow()
 * is called. The callbacks hold a pointer to the object, which is why the destructor closes the
 * client.
 */
#include "JackClient.h"

#include "ToolError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace qoreverb {

namespace {

// The library's own messages would add lines of its wording to ours.
void quiet(const char*) {}

std::string noServerMessage() {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    // A variable that is set but empty counts as unset.
    const std::string which = server != nullptr && *server != '\0' ? "JACK server '" + std::string(server) + "'"
                                                                   : "JACK server";
    return "no " + which + " is running (start one with 'jackd -d dummy', or on a PipeWire desktop run "
           "'pw-jack qoreverb live')";
}

jack_port_t* registerPort(jack_client_t* client, const char* name, unsigned long direction) {
    jack_port_t* port = jack_port_register(client, name, JACK_DEFAULT_AUDIO_TYPE, direction, 0);
    if (port == nullptr) throw ToolError(std::string("cannot make the JACK port '") + name + "'");
    return port;
}

}  // namespace

JackClient::JackClient(const std::string& name, PluginHost& plugin)
    : plugin_(plugin), replacing_(plugin.replaces() || plugin.isQoReverb()) {
    // Both handlers belong to the whole process, not to one client, and are set first because
    // opening a client can already print.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr)
        throw ToolError((status & JackServerFailed) != 0 ? noServerMessage()
                                                         : "the JACK server refused a client named '" + name + "'");
    try {
        input_ = registerPort(client_, "in", JackPortIsInput);
        outputs_[0] = registerPort(client_, "out_left", JackPortIsOutput);
        outputs_[1] = registerPort(client_, "out_right", JackPortIsOutput);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the client must be
        // closed here.
        jack_client_close(client_);
        throw;
    }
    // Sized once, here, so that the callback only fills in pointers and never allocates; a
    // negative count is taken as 0.
    pluginInputs_.assign(std::size_t(std::max(plugin.inputs(), 0)), nullptr);
    pluginOutputs_.assign(std::size_t(std::max(plugin.outputs(), 0)), nullptr);
    wantedRate_ = int(jack_get_sample_rate(client_));
    wantedBlock_ = int(jack_get_buffer_size(client_));

    // The server's notifications only note what they say: the main thread acts on them.
    jack_set_process_callback(client_, processCallback, this);
    jack_set_buffer_size_callback(client_, [](jack_nframes_t frames, void* self) {
        static_cast<JackClient*>(self)->wantedBlock_ = int(frames);
        return 0;
    }, this);
    jack_set_sample_rate_callback(client_, [](jack_nframes_t rate, void* self) {
        static_cast<JackClient*>(self)->wantedRate_ = int(rate);
        return 0;
    }, this);
    jack_set_xrun_callback(client_, [](void* self) {
        ++static_cast<JackClient*>(self)->xruns_;
        return 0;
    }, this);
    jack_on_shutdown(client_, [](void* self) { static_cast<JackClient*>(self)->serverGone_ = true; }, this);
}

JackClient::~JackClient() {
    stop();
    jack_client_close(client_);
}

std::string JackClient::name() const { return jack_get_client_name(client_); }

void JackClient::start(const std::string& input, const std::vector<std::string>& outputs) {
    // The callback may run as soon as the client is active, so the plug-in is started before that.
    // The connections come after it, because JACK connects only the ports of active clients.
    configure(wantedRate_, wantedBlock_);
    if (jack_activate(client_) != 0) throw ToolError("the JACK server did not take the client in");
    active_ = true;
    if (!input.empty()) connect(input, jack_port_name(input_));
    for (std::size_t i = 0; i < outputs.size() && i < 2; ++i) connect(jack_port_name(outputs_[i]), outputs[i]);
    gate_.open();
}

void JackClient::follow() {
    // Read once, so the comparison and the plug-in see the same figures; a change that arrives
    // meanwhile is picked up by the next call.
    const int rate = wantedRate_, block = wantedBlock_;
    if (rate == rate_ && block == block_) return;
    gate_.close();
    configure(rate, block);
    gate_.open();
}

void JackClient::stop() {
    if (!active_) return;
    jack_deactivate(client_);
    active_ = false;
}

float JackClient::dspLoad() const { return jack_cpu_load(client_); }

// Only while the callback cannot be inside the plug-in: before activation or with the gate closed.
void JackClient::configure(int rate, int block) {
    plugin_.stop();
    spareOutputs_.clear();
    // Outputs 0 and 1 are pointed at JACK's own buffers in each cycle; a plug-in with four outputs
    // gets two spare buffers of `block` samples. The stored pointers survive the growth of the
    // outer vector, since a moved vector keeps its storage.
    for (std::size_t i = 2; i < pluginOutputs_.size(); ++i) {
        spareOutputs_.emplace_back(std::size_t(block));
        pluginOutputs_[i] = spareOutputs_.back().data();
    }
    plugin_.start(rate, block);
    rate_ = rate;
    block_ = block;
}

void JackClient::connect(const std::string& from, const std::string& to) {
    for (const std::string& port : {from, to})
        if (jack_port_by_name(client_, port.c_str()) == nullptr)
            throw ToolError("there is no JACK port '" + port + "' (jack_lsp lists them)");
    const int result = jack_connect(client_, from.c_str(), to.c_str());
    // EEXIST means that the two ports are connected already, which is as good as success.
    if (result != 0 && result != EEXIST)
        throw ToolError("cannot connect the JACK port '" + from + "' to '" + to + "'");
}

int JackClient::processCallback(jack_nframes_t frames, void* self) noexcept {
    static_cast<JackClient*>(self)->runCycle(frames);
    return 0;
}

void JackClient::runCycle(jack_nframes_t frames) noexcept {
    const auto* in = static_cast<float*>(jack_port_get_buffer(input_, frames));
    auto* left = static_cast<float*>(jack_port_get_buffer(outputs_[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(outputs_[1], frames));
    if (gate_.enter()) {
        // A larger buffer or a new rate waits for the main thread to tell the plug-in.
        const bool current = int(frames) <= block_ && wantedRate_.load(std::memory_order_relaxed) == rate_;
        // The spare buffers hold block_ samples: at 256, a cycle of 128 frames plays, while one of
        // 512 would write past their end.
        if (current && !pluginOutputs_.empty()) {
            // The plug-in's routines take mutable inputs; none of them writes there.
            for (float*& channel : pluginInputs_) channel = const_cast<float*>(in);
            pluginOutputs_[0] = left;
            if (pluginOutputs_.size() > 1) pluginOutputs_[1] = right;
            if (replacing_) {
                plugin_.processReplacing(pluginInputs_.data(), pluginOutputs_.data(), int(frames));
            } else {
                // process() adds to what the outputs hold, so they start each cycle at zero, the
                // spare ones too.
                for (float* channel : pluginOutputs_) std::fill(channel, channel + frames, 0.0f);
                plugin_.process(pluginInputs_.data(), pluginOutputs_.data(), int(frames));
            }
            // A plug-in with one output is heard on both sides.
            if (pluginOutputs_.size() == 1) std::copy(left, left + frames, right);
            gate_.leave();
            return;
        }
        gate_.leave();
    }
    // JACK does not clear output buffers, so a cycle without the plug-in has to write its silence.
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
}

}  // namespace qoreverb
