// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/PortLayouts.h"

#include <cstdio>

namespace qo {

namespace {

// Fills the host's port structures from a fixed table of layouts that differ only in input width,
// with a stereo output in both. A layout id becomes a channel count in inputChannelsOfConfig, and
// describeAudioPort needs that count to describe the input port. Both describing functions check
// index and pointer first and return false with the caller's structure untouched; otherwise they
// clear it before filling it.
struct PortConfig {
    const char* name;
    std::uint32_t inputChannels;
};

// Layout ids are the table's indices; the first is the default.
constexpr PortConfig kPortConfigs[kPortConfigCount] = {
    {"Mono in, stereo out", 1},
    {"Stereo in, stereo out", 2},
};

// Any count but 1 reads as stereo, 0 included, so the 0 that stands for an unknown layout has to
// be caught earlier.
const char* portType(std::uint32_t channels) { return channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO; }

} // namespace

std::uint32_t inputChannelsOfConfig(clap_id id) { return id < kPortConfigCount ? kPortConfigs[id].inputChannels : 0; }

bool describePortConfig(std::uint32_t index, clap_audio_ports_config_t* config)
{
    if (index >= kPortConfigCount || config == nullptr)
        return false;
    const PortConfig& layout = kPortConfigs[index];
    *config = clap_audio_ports_config_t{};
    config->id = index;
    std::snprintf(config->name, sizeof config->name, "%s", layout.name);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = layout.inputChannels;
    config->main_input_port_type = portType(layout.inputChannels);
    config->has_main_output = true;
    config->main_output_channel_count = 2;
    config->main_output_port_type = CLAP_PORT_STEREO;
    return true;
}

bool describeAudioPort(std::uint32_t index, bool isInput, std::uint32_t inputChannels, clap_audio_port_info_t* info)
{
    if (index != 0 || info == nullptr)
        return false;
    *info = clap_audio_port_info_t{};
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    // With inputChannels 1, the input port reports 1 and mono while the output reports 2 and
    // stereo.
    info->channel_count = isInput ? inputChannels : 2;
    info->port_type = portType(info->channel_count);
    // The ports differ in width, so they are not offered as an in-place pair.
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}

} // namespace qo
