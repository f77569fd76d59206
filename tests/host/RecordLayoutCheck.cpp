// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Built for a 32-bit target: the layout header's checks run at compile time; running the
// program shows the build produced a working 32-bit binary.
#include "host/AEffectLayout.h"

int main() { return sizeof(AEffect) == 144 ? 0 : 1; }
