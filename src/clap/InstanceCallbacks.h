// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A new instance as the host holds it, behind the format's plugin record.
#pragma once

#include <clap/plugin.h>

namespace qo {

// Null when the instance cannot be made; the host frees it through the record's destroy.
const clap_plugin_t* makeClapInstance(const clap_plugin_descriptor_t* descriptor, const clap_host_t* host) noexcept;

} // namespace qo
