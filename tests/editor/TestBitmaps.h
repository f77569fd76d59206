// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-in bitmaps of the editor's sizes, for tests that must not depend on the artwork. The
// palette is a grey ramp (entry i is grey i). Masks are black (opaque) all over; the panel is
// entry 1; frame k of the diffusion strip is entry 100 + k, of the shape strip entry 200 + k;
// every other bitmap is entry (id - 100). At scale 2 each is twice as wide and high.
#pragma once

#include <cstdint>
#include <span>

namespace qo::test {

std::span<const std::uint8_t> editorTestBitmap(int id, int scale);

constexpr std::uint32_t grey(unsigned i) { return (i << 16) | (i << 8) | i; }
constexpr unsigned kPanelEntry = 1;
constexpr unsigned diffusionFrameEntry(int k) { return 100u + unsigned(k); }
constexpr unsigned shapeFrameEntry(int k) { return 200u + unsigned(k); }

} // namespace qo::test
