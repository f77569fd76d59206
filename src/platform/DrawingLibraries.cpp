// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DrawingLibraries.h"

#include <cairo.h>
#include <dlfcn.h>

namespace qo {

void pinDrawingLibraries() noexcept
{
    // The object that holds cairo's code as this module was bound to it, by its own name: no
    // guess at file names, which differ between systems. When cairo is linked into the module
    // itself there is nothing to pin, and the module must stay free to unload.
    Dl_info cairo{};
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&cairo_version), &cairo) == 0 || cairo.dli_fname == nullptr)
        return;
    if (dladdr(reinterpret_cast<void*>(&pinDrawingLibraries), &self) != 0 && self.dli_fbase == cairo.dli_fbase)
        return;
    // RTLD_NOLOAD only looks the mapped object up; RTLD_NODELETE marks it, and the libraries it
    // depends on stay with it. The mark outlives the handle.
    if (void* handle = dlopen(cairo.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(handle);
}

} // namespace qo
