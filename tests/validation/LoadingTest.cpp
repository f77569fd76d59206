// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading as hosts do it: the library's exported names, what the entry point and effOpen touch,
// and the call orders real hosts use.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "validation/HostileHost.h"

using namespace qo;
using namespace qo::test;

// Destructors registered to run when the plug-in is unloaded or the host exits, by the plug-in
// itself (the forwarded registrations of the other libraries are not counted).
namespace {
std::atomic<int> pluginDestructors{0};
} // namespace

extern "C" __attribute__((visibility("default"))) int __cxa_atexit(void (*destructor)(void*), void* object, void* dso)
{
    using Register = int (*)(void (*)(void*), void*, void*);
    static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    // dso is the registering library's own handle, an address inside it.
    Dl_info where{};
    if (dso != nullptr && dladdr(dso, &where) != 0 && where.dli_fname != nullptr &&
        std::string(where.dli_fname).find("QoReverb.so") != std::string::npos) {
        ++pluginDestructors;
    }
    return next(destructor, object, dso);
}

// Stand-ins for the ways a library could reach a display. The test program exports them, so a
// plug-in loaded into it binds to these before the real ones.
namespace {
std::atomic<int> displayConnections{0};
} // namespace

extern "C" {
__attribute__((visibility("default"))) void* XOpenDisplay(const char*)
{
    ++displayConnections;
    return nullptr;
}
__attribute__((visibility("default"))) void* xcb_connect(const char*, int*)
{
    ++displayConnections;
    return nullptr;
}
__attribute__((visibility("default"))) void* wl_display_connect(const char*)
{
    ++displayConnections;
    return nullptr;
}
}

namespace {

// Names the library's dynamic symbol table defines for others to bind to.
std::set<std::string> exportedNames(const char* path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string image(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(image.data(), static_cast<std::streamsize>(image.size()));
    std::set<std::string> names;
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](std::size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + symbols.sh_offset + at, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL)
                continue;
            if (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT)
                continue;
            names.insert(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

TEST(Loading, ResolvesEverySymbolAtOnceAndExportsOnlyTheEntryPoint)
{
    ScopedSettings settings;
    void* handle = dlopen(QO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, "VSTPluginMain"), nullptr);
    EXPECT_EQ(dlsym(handle, "main"), dlsym(handle, "VSTPluginMain"));
    dlclose(handle);
    EXPECT_EQ(exportedNames(QO_PLUGIN_PATH), (std::set<std::string>{"VSTPluginMain", "main"}));
}

TEST(Loading, EntryPointAndOpenTouchNoDisplay)
{
    ScopedSettings settings;
    displayConnections = 0;
    {
        PluginLibrary library;
        PluginInstance plugin(library);
        ASSERT_NE(plugin.effect, nullptr);
        plugin.dispatch(effOpen);
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        plugin.dispatch(effEditIdle);
    }
    EXPECT_EQ(displayConnections, 0);
}

// No global object with a destructor: a host that unloads the library, or exits while another
// thread still runs, must not have the plug-in's state torn down under it.
TEST(Loading, TheLibraryRegistersNoDestructors)
{
    ScopedSettings settings;
    settings.write("CPUSwitch=0\n");
    pluginDestructors = 0;
    {
        PluginLibrary library;
        PluginInstance plugin(library);
        ASSERT_NE(plugin.effect, nullptr);
        plugin.dispatch(effOpen);
        plugin.startAudio();
        render(plugin, noiseSignal(1000, 8));
        plugin.setChunk(plugin.chunk(false), false);
        plugin.setChunk(plugin.chunk(true), true);
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        plugin.dispatch(effEditOpen, 0, 0, nullptr);
        plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditClose);
        plugin.setProgram(3);
        plugin.programName();
    }
    EXPECT_EQ(pluginDestructors, 0);
}

// A host that opens the editor where no display can be reached (the stand-ins above refuse
// every connection): the requests fail quietly and the effect goes on.
TEST(Loading, EditorRequestsWithoutADisplay)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    plugin.dispatch(effOpen);
    plugin.startAudio();
    displayConnections = 0;
    std::uintptr_t parent = 0x1234;
    for (int round = 0; round < 3; ++round) {
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
        plugin.dispatch(effEditIdle);
        plugin.setParameter(3, 0.5f);
        plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditClose);
        plugin.dispatch(effEditOpen, 0, 0, nullptr);
    }
    EXPECT_GT(displayConnections, 0); // the editor asked, and was refused
    EXPECT_TRUE(render(plugin, noiseSignal(2048, 6)).finite());
}

// One request of a host's call sequence; opcode -1 stands for an audio block.
struct Step {
    std::int32_t opcode;
    std::intptr_t value = 0;
    float opt = 0.0f;
};
constexpr std::int32_t kAudio = -1;

struct CallOrder {
    const char* name;
    std::vector<Step> steps;
};

// Every order ends with audio that must be finite and an instance that still answers.
TEST(Loading, CallOrdersRealHostsUse)
{
    std::vector<Step> mainsToggling;
    for (int i = 0; i < 40; ++i) {
        mainsToggling.push_back({effMainsChanged, i % 2});
        if (i % 5 == 0)
            mainsToggling.push_back({kAudio});
    }
    const std::vector<CallOrder> orders = {
        {"rate and block size before open",
         {{effSetSampleRate, 0, 48000.0f}, {effSetBlockSize, 256}, {effOpen}, {effMainsChanged, 1}}},
        {"audio before the first resume", {{kAudio}, {effOpen}, {kAudio}, {effMainsChanged, 1}}},
        {"audio without open or resume", {{kAudio}}},
        {"rectangle before the editor opens", {{effOpen}, {effEditGetRect}, {effMainsChanged, 1}}},
        {"idle and close with no editor open",
         {{effOpen}, {effEditIdle}, {effEditClose}, {effEditIdle}, {effEditClose}}},
        {"mains on and off repeatedly", mainsToggling},
        {"suspend twice, resume twice",
         {{effOpen}, {effMainsChanged, 0}, {effMainsChanged, 0}, {effMainsChanged, 1}, {effMainsChanged, 1}}},
        {"rate while running", {{effOpen}, {effMainsChanged, 1}, {kAudio}, {effSetSampleRate, 0, 96000.0f}, {kAudio}}},
    };
    ScopedSettings settings;
    PluginLibrary library;
    const std::vector<float> input = noiseSignal(700, 1);
    for (const CallOrder& order : orders) {
        PluginInstance plugin(library);
        ASSERT_NE(plugin.effect, nullptr);
        for (const Step& step : order.steps) {
            if (step.opcode == kAudio) {
                EXPECT_TRUE(render(plugin, input).finite()) << order.name;
                continue;
            }
            ERect* rect = nullptr;
            plugin.dispatch(step.opcode, 0, step.value, step.opcode == effEditGetRect ? &rect : nullptr, step.opt);
            if (step.opcode == effEditGetRect && rect != nullptr) {
                EXPECT_EQ(rect->right - rect->left, 550) << order.name;
                EXPECT_EQ(rect->bottom - rect->top, 250) << order.name;
            }
        }
        EXPECT_TRUE(render(plugin, input).finite()) << order.name;
        EXPECT_EQ(plugin.dispatch(effIdentify), kIdentifyCode) << order.name;
        EXPECT_EQ(plugin.dispatch(effGetProgram), 0) << order.name;
    }
}

// The state a host can observe: chunks, parameters, program, name, flags, and the sound.
struct Observed {
    std::vector<unsigned char> bank, preset;
    std::vector<float> parameters;
    std::intptr_t program;
    std::string name;
    std::int32_t flags;
    Stereo sound;
    bool operator==(const Observed&) const = default;
};

Observed observe(PluginInstance& plugin)
{
    Observed o;
    o.bank = plugin.chunk(false);
    o.preset = plugin.chunk(true);
    for (int i = 0; i < 21; ++i)
        o.parameters.push_back(plugin.getParameter(i));
    o.program = plugin.dispatch(effGetProgram);
    o.name = plugin.programName();
    o.flags = plugin.flags();
    plugin.dispatch(effMainsChanged, 0, 1);
    o.sound = render(plugin, impulseSignal(3000));
    return o;
}

// A twin that receives the same requests, without the later opcodes, is the reference: the
// engine's call count enters its sound, so both see the same audio calls.
TEST(Loading, LaterOpcodesAnswerZeroAndChangeNothing)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    PluginInstance twin(library);
    for (PluginInstance* p : {&plugin, &twin}) {
        p->dispatch(effOpen);
        p->setProgram(2);
        p->setParameter(3, 0.4f);
        p->dispatch(effMainsChanged, 0, 1);
        render(*p, noiseSignal(2000, 5));
    }

    // Besides those the plug-in answers: who it is and its tail.
    const std::int32_t answered[] = {effGetPlugCategory,  effGetEffectName,    effGetVendorString,
                                     effGetProductString, effGetVendorVersion, effGetTailSize};
    std::vector<std::int32_t> opcodes;
    for (std::int32_t op = 25; op <= 2000; ++op) {
        if (std::find(std::begin(answered), std::end(answered), op) == std::end(answered))
            opcodes.push_back(op);
    }
    for (std::int32_t op :
         {-1, -24, -1000, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        opcodes.push_back(op);
    }
    Random random(7);
    std::vector<unsigned char> buffer(4096, 0x55);
    for (std::int32_t op : opcodes) {
        const auto index = static_cast<std::int32_t>(random.between(-4, 64));
        const auto value = static_cast<std::intptr_t>(random.between(-4, 1 << 20));
        EXPECT_EQ(plugin.dispatch(op, index, value, buffer.data(), 0.5f), 0) << op;
        EXPECT_EQ(plugin.dispatch(op, 0, 0, nullptr, 0.0f), 0) << op;
    }
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x55), 4096);
    // The tail the barrage ran through is still the twin's.
    EXPECT_EQ(render(plugin, std::vector<float>(3000, 0.0f)), render(twin, std::vector<float>(3000, 0.0f)));
    EXPECT_TRUE(observe(plugin) == observe(twin));
}

TEST(Loading, IdentifyAnswersItsCodeWhateverTheArguments)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    Random random(3);
    std::vector<unsigned char> buffer(64, 0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(plugin.dispatch(effIdentify, static_cast<std::int32_t>(random.between(-9, 9)),
                                  static_cast<std::intptr_t>(random.between(-9, 9)),
                                  i % 2 == 0 ? buffer.data() : nullptr, static_cast<float>(random.uniform(-1, 1))),
                  fourCharCode('N', 'v', 'E', 'f'));
    }
}

} // namespace
