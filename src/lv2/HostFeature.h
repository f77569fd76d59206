// The data of the host feature named `uri`, or null when the host did not pass it.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace qo {

inline const void* hostFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    }
    return nullptr;
}

} // namespace qo
