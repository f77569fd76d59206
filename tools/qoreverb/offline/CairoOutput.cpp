// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CairoOutput.h"

#include "FileWrites.h"
#include "ToolError.h"

namespace qoreverb {

// Streams cairo's encoded output into an OutputFile: writePng passes writeToOutput to cairo as its
// callback, a short write there becomes cairo's write error, and any status but success becomes a
// ToolError.
cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length)
{
    const int fd = static_cast<OutputFile*>(closure)->descriptor();
    return writeFully(fd, data, length) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void writePng(cairo_surface_t* surface, OutputFile& out)
{
    if (cairo_surface_write_to_png_stream(surface, writeToOutput, &out) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write '" + out.target() + "'");
}

} // namespace qoreverb
