// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The module's exported names: the factory a host asks for the one class, and the entry and
// exit calls a Linux host makes around its use of the library. The factory lives as long as
// the library; its count only answers the host.
#include <travesty/factory.h>

#include <cstdio>
#include <cstring>

#include "vst3/ReverbVst3.h"
#include "vst3/Utf16Text.h"
#include "vst3/Vst3Constants.h"

namespace qo::vst3 {

namespace {

void copyText(char* destination, std::size_t size, const char* text) { std::snprintf(destination, size, "%s", text); }

bool isOurs(std::int32_t index) { return index == 0; }

class PluginFactory {
public:
    v3_result queryInterface(const v3_tuid iid, void** object)
    {
        const bool known = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_factory_iid) ||
            v3_tuid_match(iid, v3_plugin_factory_2_iid) || v3_tuid_match(iid, v3_plugin_factory_3_iid);
        return answerInterface(known, slot, object);
    }
    std::uint32_t ref() { return refs.add(); }
    std::uint32_t unref() { return refs.drop(); }

    v3_plugin_factory** interface()
    {
        ref();
        return reinterpret_cast<v3_plugin_factory**>(&slot);
    }

    ComSlot<PluginFactory> slot;
    RefCount refs;
};

v3_result factoryInfo(void*, v3_factory_info* info)
{
    if (info == nullptr)
        return V3_INVALID_ARG;
    *info = {};
    copyText(info->vendor, sizeof info->vendor, kVendorName);
    info->flags = kFactoryUnicode;
    return V3_OK;
}

// What every form of the class info tells alike, into a cleared info: the class, any number of
// instances, its category. False for no info or an index other than the one class's.
template <class Info> bool startClassInfo(std::int32_t index, Info* info)
{
    if (info == nullptr || !isOurs(index))
        return false;
    *info = {};
    std::memcpy(info->class_id, kClassId, sizeof(v3_tuid));
    info->cardinality = kManyInstances;
    copyText(info->category, sizeof info->category, kAudioModuleClass);
    return true;
}

v3_result classInfo(void*, std::int32_t index, v3_class_info* info)
{
    if (!startClassInfo(index, info))
        return V3_INVALID_ARG;
    copyText(info->name, sizeof info->name, kPluginName);
    return V3_OK;
}

v3_result classInfo2(void*, std::int32_t index, v3_class_info_2* info)
{
    if (!startClassInfo(index, info))
        return V3_INVALID_ARG;
    copyText(info->name, sizeof info->name, kPluginName);
    copyText(info->sub_categories, sizeof info->sub_categories, kSubCategories);
    copyText(info->vendor, sizeof info->vendor, kVendorName);
    copyText(info->version, sizeof info->version, kVersionString);
    copyText(info->sdk_version, sizeof info->sdk_version, kSdkVersion);
    return V3_OK;
}

v3_result classInfoUtf16(void*, std::int32_t index, v3_class_info_3* info)
{
    if (!startClassInfo(index, info))
        return V3_INVALID_ARG;
    toUtf16(kPluginName, info->name, 64);
    copyText(info->sub_categories, sizeof info->sub_categories, kSubCategories);
    toUtf16(kVendorName, info->vendor, 64);
    toUtf16(kVersionString, info->version, 64);
    toUtf16(kSdkVersion, info->sdk_version, 64);
    return V3_OK;
}

// The instance answers the interface asked for; the reference it was made with goes.
v3_result createInstance(void*, const v3_tuid classId, const v3_tuid iid, void** instance)
{
    if (instance == nullptr)
        return V3_INVALID_ARG;
    *instance = nullptr;
    if (classId == nullptr || iid == nullptr || !v3_tuid_match(classId, kClassId))
        return V3_NO_INTERFACE;
    ReverbVst3* plugin = ReverbVst3::create();
    if (plugin == nullptr)
        return V3_NOMEM;
    const v3_result answer = plugin->queryInterface(iid, instance);
    plugin->unref();
    return answer;
}

const v3_plugin_factory_cpp kFactoryTable = {
    unknownOf<PluginFactory>(),
    {factoryInfo, [](void*) -> std::int32_t { return 1; }, classInfo,
     [](void* self, const v3_tuid classId, const v3_tuid iid, void** instance) {
         return guarded<v3_result>(V3_NOMEM, [&] { return createInstance(self, classId, iid, instance); });
     }},
    {classInfo2},
    {classInfoUtf16, [](void*, v3_funknown**) -> v3_result { return V3_OK; }},
};

// Constant-initialised and trivially destroyed: hosts unload libraries in any order.
PluginFactory gFactory{{&kFactoryTable, &gFactory}, {}};

} // namespace

} // namespace qo::vst3

extern "C" {

__attribute__((visibility("default"))) v3_plugin_factory** GetPluginFactory() { return qo::vst3::gFactory.interface(); }

__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }

__attribute__((visibility("default"))) bool ModuleExit() { return true; }

} // extern "C"
