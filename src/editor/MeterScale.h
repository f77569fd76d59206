// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The level meters' scale: a linear peak to a 0..1 meter position, in five straight pieces
// that put -96, -48, -24, -12, -6 and 0 dB at 0, 1/6, 1/3, 1/2, 2/3 and 1.
#pragma once

namespace qo {

float meterPosition(float peak);

} // namespace qo
