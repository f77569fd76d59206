// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A library that looks like a plug-in but whose entry point answers null, as a plug-in
// does when it refuses the host.
extern "C" __attribute__((visibility("default"))) void* VSTPluginMain(void*) { return nullptr; }
