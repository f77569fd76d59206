// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 build as the other doors' tests hear it: loaded beside them in a host that takes the
// replacing routine, fed the same programs through its preset chunk, and the loop that compares
// a door with it over every factory program.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/ChunkBytes.h"
#include "host/ParameterConversion.h"
#include "host/PluginHost.h"
#include "host/ScopedSettings.h"
#include "program/FactoryPrograms.h"
#include "program/RecordFieldInfo.h"
#include "support/DoorRender.h"

namespace qo::test {

// The settings file every library of the test reads, which announces the replacing routine to
// the VST2 build so that its mix is live, as it is in every other door.
inline ScopedSettings& replacingSettings()
{
    static ScopedSettings settings;
    static bool written = (settings.write("AnnounceReplacing=1\n"), true);
    (void)written;
    return settings;
}

inline std::vector<std::int32_t> valuesOf(const ProgramRecord& r)
{
    std::vector<std::int32_t> v;
    for (int field = 0; field < kRecordValueCount; ++field)
        v.push_back(recordValue(r, field));
    return v;
}

// The record as the preset chunk every door stores.
inline Bytes programBytes(const ProgramRecord& r) { return presetChunk(programData(valuesOf(r), r.name)); }

inline ProgramRecord factoryWithMix(int program, std::int32_t mix)
{
    ProgramRecord r = kFactoryPrograms[std::size_t(program)];
    r.mix = mix;
    return r;
}

class Vst2Replacing {
public:
    explicit Vst2Replacing(double rate) { plugin.startAudio(float(rate)); }
    void load(const ProgramRecord& r)
    {
        plugin.setChunk(programBytes(r), true);
        plugin.setProgram(0); // a load runs no voicing; the program change voices the record
    }
    // A field as a VST2 host sets it. The other doors design the early equaliser again after a
    // room change, as a VST2 host gets it by touching a colour.
    void setField(int field, std::int32_t stored)
    {
        const int index = parameterOfField(field);
        const float x = hostFromStored(index, stored);
        ASSERT_EQ(storedFromHost(index, x), stored);
        plugin.setParameter(index, x);
        if (field == fieldOf(&ProgramRecord::roomShape) || field == fieldOf(&ProgramRecord::roomSize)) {
            const int earlyColor = parameterOfField(fieldOf(&ProgramRecord::earlyColor));
            plugin.setParameter(earlyColor, plugin.getParameter(earlyColor));
        }
    }
    void run(const float* in, float* left, float* right, std::uint32_t n)
    {
        float* inputs[1] = {const_cast<float*>(in)};
        float* outputs[2] = {left, right};
        plugin.effect->processReplacing(plugin.effect, inputs, outputs, std::int32_t(n));
    }
    PluginInstance plugin{library()};

private:
    static PluginLibrary& library()
    {
        replacingSettings();
        static PluginLibrary loaded;
        return loaded;
    }
};

// Every factory program, at three rates and five block patterns, with a mix that varies by
// program: `load(door, program, record, rate)` makes the door's instance (a Door) hold the
// record, and the door and the VST2 replacing routine give the same bits.
template <class Door, class Load> void expectProgramsSoundAsTheVst2ReplacingRoutine(Load load)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int program = 0; program < kFactoryProgramCount; ++program) {
            const ProgramRecord record = factoryWithMix(program, (program * 37) % 101);
            for (std::size_t p = 0; p < kBlockPatterns.size(); ++p) {
                std::unique_ptr<Door> door;
                load(door, program, record, rate);
                if (::testing::Test::HasFatalFailure())
                    return;
                Vst2Replacing vst(rate);
                vst.load(record);
                const Stereo a = render(kBlockPatterns[p], blockByBlock(*door));
                const Stereo b = render(kBlockPatterns[p], blockByBlock(vst));
                EXPECT_TRUE(a == b) << "rate " << rate << " program " << program + 1 << " pattern " << p;
            }
        }
    }
}

} // namespace qo::test
