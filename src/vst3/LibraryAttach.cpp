// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the library does as the host loads and unloads it: the drawing libraries stay loaded
// for the process and the toolkit sets up its shared font (a description only: hosts load every
// library when they scan, so nothing here touches a display or a font file); the font goes
// with the library.
#include "controls/Toolkit.h"

namespace qo::vst3 {

namespace {

__attribute__((constructor)) void attachLibrary() { attachDrawingModule(); }

__attribute__((destructor)) void detachLibrary() { toolkitDetach(); }

} // namespace

} // namespace qo::vst3
