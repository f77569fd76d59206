// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an 8-bit bottom-up BMP with a 40-byte header and a 256-entry colour table.
#pragma once

#include "Quantiser.h"

#include <string>

namespace artgen {

bool writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& indices,
              const ColourTable& table);

} // namespace artgen
