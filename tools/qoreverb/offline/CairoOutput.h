// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// cairo's writers (PNG, SVG, PDF streams) onto an output's descriptor, so drawings reach
// temporary files, devices and pipes alike.

#include "OutputFile.h"

#include <cairo.h>

namespace qoreverb {

// A cairo_write_func_t; the closure is the OutputFile.
cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length);

// The surface as PNG into out; a ToolError when it cannot be written.
void writePng(cairo_surface_t* surface, OutputFile& out);

} // namespace qoreverb
