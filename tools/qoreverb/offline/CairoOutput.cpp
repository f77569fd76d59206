// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CairoOutput.h"

#include "ToolError.h"

#include <cerrno>
#include <unistd.h>

namespace qoreverb {

cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length)
{
    const int fd = static_cast<OutputFile*>(closure)->descriptor();
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

void writePng(cairo_surface_t* surface, OutputFile& out)
{
    if (cairo_surface_write_to_png_stream(surface, writeToOutput, &out) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write '" + out.target() + "'");
}

} // namespace qoreverb
