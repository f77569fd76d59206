// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in library does as the host loads and unloads it: the drawing libraries stay
// loaded, the toolkit sets up its options and shared font (a description only: hosts load every
// library when they scan, so nothing here touches a display or a font file), and the old preset
// switch comes from the settings file once per process.
#include "controls/Toolkit.h"
#include "effect/SharedSettings.h"
#include "platform/SettingsFile.h"

namespace qo {

namespace {

__attribute__((constructor)) void attachLibrary()
{
    attachDrawingModule();
    SharedSettings::oldPresetHandling = 0;
    try {
        SharedSettings::oldPresetHandling = readSetting(kOldPresetSetting, 0);
    } catch (...) {
        // Out of memory while loading: the default stands.
    }
}

__attribute__((destructor)) void detachLibrary() { toolkitDetach(); }

} // namespace

} // namespace qo
