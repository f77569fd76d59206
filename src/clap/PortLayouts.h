// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio ports in the two layouts a host may choose between: one input channel into two
// output channels (the engine's own), or two input channels heard as their mean.
#pragma once

#include <clap/ext/audio-ports.h>

#include <cstdint>

#include "clap/ClapExtensions.h"

namespace qo {

inline constexpr std::uint32_t kPortConfigCount = 2;

// Input channels of layout `id`, or 0 for no such layout.
std::uint32_t inputChannelsOfConfig(clap_id id);
bool describePortConfig(std::uint32_t index, clap_audio_ports_config_t* config);
// Port `index` of the layout with `inputChannels` input channels: one main port each way.
bool describeAudioPort(std::uint32_t index, bool isInput, std::uint32_t inputChannels, clap_audio_port_info_t* info);

} // namespace qo
