// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The extensions an instance offers, by the format's extension id.
#pragma once

namespace qo {

// Null for an extension this door does not offer.
const void* clapExtension(const char* id);

} // namespace qo
