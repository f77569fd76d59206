// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "JackClient.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdlib>

namespace qoreverb {

namespace {

// The library's own messages would add lines of its wording to ours.
void quiet(const char*) {}

// JACK_DEFAULT_SERVER names the server the library looks for. An empty value is treated as unset,
// so the message does not quote an empty name.
std::string noServerMessage()
{
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    const std::string which =
        server != nullptr && *server != '\0' ? "JACK server '" + std::string(server) + "'" : "JACK server";
    return "no " + which +
        " is running (start one with 'jackd -d dummy', or on a PipeWire desktop run "
        "'pw-jack qoreverb live')";
}

jack_port_t* registerPort(jack_client_t* client, const char* name, unsigned long direction)
{
    // The final 0 is a buffer size, which JACK ignores for its built-in audio type.
    jack_port_t* port = jack_port_register(client, name, JACK_DEFAULT_AUDIO_TYPE, direction, 0);
    if (port == nullptr)
        throw ToolError(std::string("cannot make the JACK port '") + name + "'");
    return port;
}

} // namespace

JackClient::JackClient(const std::string& name, PluginHost& plugin) : player_(plugin)
{
    // Set before the client is opened, since a failing open is when the library would print.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    // JackNoStartServer keeps the library from launching a server by itself; a missing one then
    // comes back as JackServerFailed in status.
    client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr)
        throw ToolError((status & JackServerFailed) != 0 ? noServerMessage()
                                                         : "the JACK server refused a client named '" + name + "'");
    // The destructor does not run if this constructor throws, so the client has to be closed here.
    try {
        input_ = registerPort(client_, "in", JackPortIsInput);
        outputs_[0] = registerPort(client_, "out_left", JackPortIsOutput);
        outputs_[1] = registerPort(client_, "out_right", JackPortIsOutput);
    } catch (...) {
        jack_client_close(client_);
        throw;
    }
    // The player gets the current rate and block size now, ahead of start(); the callbacks below
    // pass on later changes.
    player_.announceRate(int(jack_get_sample_rate(client_)));
    player_.announceBlock(int(jack_get_buffer_size(client_)));

    // The server's notifications only note what they say: the main thread acts on them.
    jack_set_process_callback(client_, processCallback, this);
    // JACK takes plain C functions, so the lambdas capture nothing and find their object through
    // the last argument. Callbacks have to be set before the client is activated.
    jack_set_buffer_size_callback(
        client_,
        [](jack_nframes_t frames, void* self) {
            static_cast<JackClient*>(self)->player_.announceBlock(int(frames));
            return 0;
        },
        this);
    jack_set_sample_rate_callback(
        client_,
        [](jack_nframes_t rate, void* self) {
            static_cast<JackClient*>(self)->player_.announceRate(int(rate));
            return 0;
        },
        this);
    jack_set_xrun_callback(
        client_,
        [](void* self) {
            ++static_cast<JackClient*>(self)->xruns_;
            return 0;
        },
        this);
    jack_on_shutdown(
        client_, [](void* self) { static_cast<JackClient*>(self)->serverGone_ = true; }, this);
}

JackClient::~JackClient()
{
    // Deactivating first ends the process callback while player_ and the ports still exist.
    stop();
    jack_client_close(client_);
}

// Asked from JACK, which may have changed the requested name to make it unique.
std::string JackClient::name() const { return jack_get_client_name(client_); }

// The player starts before activation, because the process callback can run as soon as the client
// is active. play() comes last, after the connections are made.
void JackClient::start(const std::string& input, const std::vector<std::string>& outputs)
{
    player_.start();
    if (jack_activate(client_) != 0)
        throw ToolError("the JACK server did not take the client in");
    // Noted before connecting: JACK connects only active clients, and if connect() throws, stop()
    // must know there is something to deactivate.
    active_ = true;
    if (!input.empty())
        connect(input, jack_port_name(input_));
    // Entries past the second are ignored, and with fewer than two the remaining output stays
    // unconnected.
    for (std::size_t i = 0; i < outputs.size() && i < 2; ++i)
        connect(jack_port_name(outputs_[i]), outputs[i]);
    player_.play();
}

// Can be called again or without a start: active_ lets only the first call after an activation
// through.
void JackClient::stop()
{
    if (!active_)
        return;
    jack_deactivate(client_);
    active_ = false;
}

// JACK gives the load as a percentage, not a fraction.
float JackClient::dspLoad() const { return jack_cpu_load(client_); }

void JackClient::connect(const std::string& from, const std::string& to)
{
    // Both names are looked up first, so the error can say which of the two is missing.
    for (const std::string& port : {from, to})
        if (jack_port_by_name(client_, port.c_str()) == nullptr)
            throw ToolError("there is no JACK port '" + port + "' (jack_lsp lists them)");
    const int result = jack_connect(client_, from.c_str(), to.c_str());
    // EEXIST means the two ports are already connected, which is the state asked for.
    if (result != 0 && result != EEXIST)
        throw ToolError("cannot connect the JACK port '" + from + "' to '" + to + "'");
}

// Called on JACK's real-time thread, so nothing in here may block. It is noexcept because an
// exception must not travel through the library's C code.
int JackClient::processCallback(jack_nframes_t frames, void* self) noexcept
{
    auto& client = *static_cast<JackClient*>(self);
    // The buffers are fetched anew each cycle, since JACK does not promise the same addresses next
    // time.
    client.player_.runCycle(static_cast<const float*>(jack_port_get_buffer(client.input_, frames)),
                            static_cast<float*>(jack_port_get_buffer(client.outputs_[0], frames)),
                            static_cast<float*>(jack_port_get_buffer(client.outputs_[1], frames)), int(frames));
    return 0;
}

} // namespace qoreverb
