// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the host passes at instantiate: a feature's data by URI, and the options it tells.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace qo {

// The data of the host feature named `uri`, or null when the host did not pass it.
inline const void* hostFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    }
    return nullptr;
}

// The first of the host's options under `keyUri` that holds one T of the type `typeUri`, or
// null when the options hold none or there is no map to name them. With `instanceOnly`, only
// the options of the instance itself count.
template <typename T>
const T* hostOption(const LV2_Feature* const* features, const LV2_URID_Map* map, const char* keyUri,
                    const char* typeUri, bool instanceOnly)
{
    const auto* options = static_cast<const LV2_Options_Option*>(hostFeature(features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return nullptr;
    const LV2_URID key = map->map(map->handle, keyUri);
    const LV2_URID type = map->map(map->handle, typeUri);
    for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
        if ((!instanceOnly || o->context == LV2_OPTIONS_INSTANCE) && o->key == key && o->type == type &&
            o->size == sizeof(T) && o->value != nullptr)
            return static_cast<const T*>(o->value);
    }
    return nullptr;
}

// The longest block the host's options promise, or 0 when they say nothing usable (no map, no
// options, a value that is not a positive integer).
inline std::uint32_t hostMaxBlockLength(const LV2_Feature* const* features, const LV2_URID_Map* map)
{
    const auto* frames = hostOption<std::int32_t>(features, map, LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, true);
    return frames != nullptr && *frames > 0 ? std::uint32_t(*frames) : 0;
}

} // namespace qo
