// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing libraries a module of ours pulls in, kept loaded for the life of the process.
//
// cairo's pixman allocates its tables when it is loaded and never gives them back, so every
// unload of a module that brought it in loses them: a host that rescans or reloads plug-ins
// grows by about 12 KB a time. Pinning, at the module's load, marks the cairo already mapped
// (and with it every library cairo depends on) as never to be unloaded; the module itself still
// unloads. Nothing new is loaded, linked or reported, and a host that has cairo loaded already
// keeps its own.
#pragma once

namespace qo {

// Cheap and idempotent; safe to call from a load-time constructor.
void pinDrawingLibraries() noexcept;

} // namespace qo
