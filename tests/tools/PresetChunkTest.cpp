/*
 * Pins the byte layout of a preset chunk in two ways: word by word against a record the test
 * chose, and byte for byte against the chunk the built plug-in hands out itself. The first names
 * the field that went wrong; the second loads the library and takes it through entry, open, get
 * chunk and close.
 */
#include "PresetChunk.h"

#include "effect/FactoryPrograms.h"
#include "host/AEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace qoreverb {
namespace {

// Reads a little-endian word without a bounds check, so the chunk's size has to be asserted first.
std::uint32_t wordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

TEST(PresetChunk, LaysOutEveryFieldThenTheName) {
    ProgramRecord r = kFactoryPrograms[14];  // "Cathedral": negative values and a longer name
    r.preDelayOffset = -7;
    auto chunk = presetChunk(r);
    // 304 bytes come before the name, then nine letters and a terminating zero: 314 in all.
    ASSERT_EQ(chunk.size(), 305 + std::strlen("Cathedral"));
    EXPECT_EQ(wordAt(chunk, 0), 0u);
    for (int field = 0; field < kRecordValueCount; ++field) {
        std::size_t at = 4 + 16 * std::size_t(field);
        EXPECT_EQ(wordAt(chunk, at), std::uint32_t(parameterOfField(field))) << field;
        EXPECT_EQ(wordAt(chunk, at + 4), 2u);
        EXPECT_EQ(wordAt(chunk, at + 8), 4u);
        // Cast back to signed, because -7 is stored as 0xFFFFFFF9.
        EXPECT_EQ(std::int32_t(wordAt(chunk, at + 12)), recordValue(r, field)) << field;
    }
    EXPECT_EQ(wordAt(chunk, 292), 20u);
    EXPECT_EQ(wordAt(chunk, 296), 4u);
    // The name's length counts its terminating zero: 9 + 1.
    EXPECT_EQ(wordAt(chunk, 300), 10u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&chunk[304]), "Cathedral");
}

std::intptr_t versionOnly(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(PresetChunk, MatchesThePluginsOwnPresetOfAFreshInstance) {
    void* lib = dlopen(QOREVERB_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto entry = reinterpret_cast<PluginEntry>(dlsym(lib, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* e = entry(versionOnly);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0);
    void* data = nullptr;
    auto size = e->dispatcher(e, effGetChunk, 1, 0, &data, 0);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Compared before effClose, since the bytes belong to the plug-in.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), presetChunk(kDefaultRecord));
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    dlclose(lib);
}

}  // namespace
}  // namespace qoreverb
