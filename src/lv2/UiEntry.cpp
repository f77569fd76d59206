// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The UI binary's one exported name, and what the binary does as the host loads and unloads it:
// the drawing libraries stay loaded, and the toolkit sets up its options and shared font, as in
// the VST2 plug-in.
#include <lv2/ui/ui.h>

#include <cstring>

#include "controls/Toolkit.h"
#include "lv2/ReverbUi.h"

namespace qo {

namespace {

ReverbUi* uiOf(LV2UI_Handle handle) { return static_cast<ReverbUi*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    return ReverbUi::create(write, controller, features, widget);
}

void cleanup(LV2UI_Handle handle) { delete uiOf(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    uiOf(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    try {
        return uiOf(handle)->idle();
    } catch (...) {
        return 1; // out of memory inside the toolkit: as a window that went away
    }
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

__attribute__((constructor)) void attachLibrary() { attachDrawingModule(); }

__attribute__((destructor)) void detachLibrary() { toolkitDetach(); }

} // namespace

} // namespace qo

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
    return index == 0 ? &qo::kDescriptor : nullptr;
}
