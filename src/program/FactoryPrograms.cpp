// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/FactoryPrograms.h"

namespace qo {

// Columns: the 18 values in field order (mix, inputLevel, outputLevel, decayTime, lateLevel,
// trebleColor, trebleDecayTrim, bassColor, bassDecayTrim, latePreDelayOffset, diffusion,
// roomShape, roomSize, earlyLevel, earlyColor, earlyBrightness, preDelayOffset, reverbLevel),
// then the name. A factory load never uses the first three columns.
constexpr std::array<ProgramRecord, kFactoryProgramCount> kFactoryPrograms = {{
    kDefaultRecord,
    {25, 0, 0, 12, 0, 4, 0, 4, 0, 0, 0, 2, 1, 0, 0, 0, 0, -4, "Bright Room"},
    {25, 0, 0, 7, 0, 7, 0, 7, 0, 0, 0, 2, 2, 0, 0, 0, -11, -4, "Sm Room Bright"},
    {25, 0, 0, 7, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, -11, -4, "Sm Room Dark"},
    {25, 0, 0, 9, 0, 7, 0, 7, 0, 0, 0, 2, 3, 0, 0, 0, -10, -4, "Med Room Bright"},
    {25, 0, 0, 9, 0, 1, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, -10, -4, "Med Room Dark"},
    {25, 0, 0, 15, 0, 5, 0, 6, 0, 0, 10, 2, 4, 0, 0, 0, -7, -4, "Lrg Room Bright"},
    {25, 0, 0, 15, 0, 0, 0, 0, 0, 0, 17, 2, 4, 0, 0, 0, -7, -4, "Lrg Room Dark"},
    {25, 0, 0, 17, 0, 2, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, "Small Hall"},
    {25, 0, 0, 18, 0, 6, 0, 5, 0, 0, -15, 2, 2, 0, 0, 0, 0, 0, "Sm Hall Bright"},
    {25, 0, 0, 18, 0, 0, 0, 0, 0, 0, 8, 2, 2, 0, 0, 0, 0, 0, "Sm Hall Dark"},
    {25, 0, 0, 30, 0, 3, 0, 3, 0, 0, 0, 2, 6, 0, 0, 0, 0, -3, "Grand Hall"},
    {25, 0, 0, 7, 0, 7, 0, 7, 0, 0, -14, 2, 3, -10, 0, 0, -15, 0, "Drum Booth Bght"},
    {25, 0, 0, 7, 0, 2, 0, 3, 0, 0, 8, 2, 3, -10, 0, 0, -15, 0, "Drum Booth Drk"},
    {25, 0, 0, 60, 2, 2, 0, 2, 0, 0, 0, 0, 7, 4, 0, 0, 0, -3, "Cathedral"},
    {25, 0, 0, 50, 2, 2, 0, 2, 0, 0, 8, 0, 7, 4, 0, 0, 0, -3, "Huge Cathedral"},
    {25, 0, 0, 42, 2, 4, 0, 5, 0, 0, 8, 0, 5, 4, 0, 0, -10, -3, "Large Cathedral"},
    {25, 0, 0, 30, 1, 3, 0, 3, 0, 0, 0, 1, 5, 4, 0, 0, 0, -4, "Church"},
    {25, 0, 0, 33, 0, 1, 0, 7, 0, 0, -15, 2, 6, 0, 0, 0, -1, -3, "Large Hall Bright"},
    {25, 0, 0, 33, 0, 0, 0, 1, 0, 0, 1, 2, 6, 0, 0, 0, -1, -3, "Large Hall Dark"},
    {25, 0, 0, 23, 0, 2, 0, 2, 0, 0, 0, 2, 8, -50, 0, 0, 0, -4, "Spring Reverb"},
    {25, 0, 0, 8, 0, 0, 0, 0, 0, 0, 20, 2, 4, -10, 0, 0, 0, 0, "Drum Room"},
    {25, 0, 0, 9, 6, 0, 0, 1, 0, 0, 25, 2, 8, -20, 0, 0, 0, 0, "Gate"},
    {25, 0, 0, 16, 2, 2, 0, 2, 0, 0, -25, 1, 2, 4, 0, 0, 0, 0, "Tiny box"},
}};

} // namespace qo
