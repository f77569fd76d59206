#include "platform/DrawingLibraries.h"

#include <cairo.h>
#include <dlfcn.h>

namespace qo {

void pinDrawingLibraries() noexcept
{
    // The object that holds cairo's code as this module was bound to it, by its own name: no
    // guess at file names, which differ between systems.
    Dl_info cairo{};
    if (dladdr(reinterpret_cast<void*>(&cairo_version), &cairo) == 0 || cairo.dli_fname == nullptr)
        return;
    // RTLD_NOLOAD only looks the mapped object up; RTLD_NODELETE marks it, and the libraries it
    // depends on stay with it. The flag outlives the handle.
    if (void* handle = dlopen(cairo.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(handle);
}

} // namespace qo
