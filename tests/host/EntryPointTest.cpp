// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The built plug-in library as a host meets it: the exported names, the record main answers,
// and the life of an instance from main to effClose.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/PluginHost.h"

using namespace qo;
using namespace qo::test;

namespace {

// Loads the built library into a small test host and checks what crosses the boundary: exported
// symbols, the fields of the record and the dispatcher's answers. Each test declares its settings
// first, then the library, then any instances. The settings path must be set before the library
// loads, and destruction in reverse order closes the effects before their code is unloaded.
TEST(EntryPoint, ExportsOneFunctionUnderBothNames)
{
    ScopedSettings settings;
    PluginLibrary library;
    void* legacy = library.symbol("main");
    void* current = library.symbol("VSTPluginMain");
    // Checked first, since two failed lookups would also compare equal.
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(legacy, current);
    // Everything else stays inside, so two plug-ins in one host never bind to each other.
    for (const char* hidden : {"dispatcherEntry", "processEntry", "readSetting", "writeSetting",
                               "_ZN2qo20createEffectInstanceEPFlPNS_7AEffectEiilPvfE"}) {
        // dlsym needs the mangled form of a C++ name. The last entry spells
        // qo::createEffectInstance with its parameter types and must follow any change to them,
        // because a misspelt name is not found either.
        EXPECT_EQ(library.symbol(hidden), nullptr) << hidden;
    }
}

TEST(EntryPoint, AnswersTheFilledRecord)
{
    ScopedSettings settings;
    PluginLibrary library;
    for (const char* name : {"VSTPluginMain", "main"}) {
        PluginInstance plugin(library, 2400, name);
        const AEffect* e = plugin.effect;
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->magic, fourCharCode('V', 's', 't', 'P'));
        EXPECT_EQ(e->numPrograms, 16);
        EXPECT_EQ(e->numParams, 21);
        EXPECT_EQ(e->numInputs, 1);
        EXPECT_EQ(e->numOutputs, 2);
        // 39 is 32 + 4 + 2 + 1. The VST2 bit 16, which announces the replacing routine, is absent
        // although processReplacing is filled in; the AnnounceReplacing setting controls it.
        EXPECT_EQ(e->flags, 39);
        EXPECT_EQ(e->resvd1, 0);
        EXPECT_EQ(e->resvd2, 0);
        EXPECT_EQ(e->initialDelay, 0);
        EXPECT_EQ(e->realQualities, 0);
        EXPECT_EQ(e->offQualities, 0);
        EXPECT_EQ(e->ioRatio, 1.0f);
        EXPECT_NE(e->object, nullptr);
        EXPECT_EQ(e->user, nullptr);
        EXPECT_EQ(e->uniqueID, fourCharCode('Q', 'o', 'R', 'v'));
        EXPECT_EQ(e->version, 1);
        EXPECT_NE(e->dispatcher, nullptr);
        EXPECT_NE(e->process, nullptr);
        EXPECT_NE(e->processReplacing, nullptr);
        EXPECT_NE(e->setParameter, nullptr);
        EXPECT_NE(e->getParameter, nullptr);
        EXPECT_TRUE(std::all_of(std::begin(e->future), std::end(e->future), [](unsigned char b) { return b == 0; }));
        // Asked once by main, once by the effect's construction.
        EXPECT_EQ(plugin.host.versionQueries, 2);
    }
}

TEST(EntryPoint, NoHostVersionMeansNoEffect)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library, 0);
    EXPECT_EQ(plugin.effect, nullptr);
    // One query instead of two: main gives up on the answer 0 before an effect is constructed.
    EXPECT_EQ(plugin.host.versionQueries, 1);
    EXPECT_EQ(library.entry()(nullptr), nullptr);
}

TEST(EntryPoint, InstancesAreIndependentAndCloseAnswersOne)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance first(library);
    PluginInstance second(library);
    ASSERT_NE(first.effect, nullptr);
    ASSERT_NE(second.effect, nullptr);
    EXPECT_NE(first.effect, second.effect);
    first.setProgram(5);
    EXPECT_EQ(first.dispatch(effGetProgram), 5);
    EXPECT_EQ(second.dispatch(effGetProgram), 0);
    // Closing clears the instance's pointer, so its destructor does not send effClose again.
    EXPECT_EQ(first.close(), 1);
    EXPECT_EQ(second.dispatch(effGetProgram), 0);
}

TEST(EntryPoint, AnOldHostForcesParameterStorageForTheWholeProcess)
{
    ScopedSettings settings;
    {
        PluginLibrary library;
        PluginInstance before(library);
        PluginInstance old(library, 2);
        PluginInstance after(library);
        EXPECT_EQ(before.flags(), 39); // set when it was made, kept
        EXPECT_EQ(old.flags(), 7);
        // This host reports 2400 like the first, yet its effect lacks the 32 (39 - 32 = 7), the
        // VST2 bit for program chunks. The forced state therefore belongs to the loaded library
        // and not to one instance.
        EXPECT_EQ(after.flags(), 7);
    }
    // Forcing does not write the settings; a fresh load starts from them again.
    EXPECT_EQ(settings.read(), "");
    // If the library were still loaded, the next dlopen would return the same image with its
    // forced state, and the final check would not see a fresh start.
    ASSERT_FALSE(PluginLibrary::isLoaded());
    PluginLibrary library;
    PluginInstance fresh(library);
    EXPECT_EQ(fresh.flags(), 39);
}

TEST(EntryPoint, EditorAnswersItsRectangleAndOpensWithoutAWindow)
{
    ScopedSettings settings;
    PluginLibrary library;
    PluginInstance plugin(library);
    ERect* rect = nullptr;
    EXPECT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 250);
    EXPECT_EQ(rect->right, 550);
    int parent = 0;
    // The parent is merely a non-null address with no window behind it, and opening must still
    // answer 1.
    EXPECT_EQ(plugin.dispatch(effEditOpen, 0, 0, &parent), 1);
    plugin.setParameter(3, 0.5f);
    // Idle has to answer 0 both after a parameter change with the editor open and once it is
    // closed.
    EXPECT_EQ(plugin.dispatch(effEditIdle), 0);
    EXPECT_EQ(plugin.dispatch(effEditClose), 0);
    EXPECT_EQ(plugin.dispatch(effEditIdle), 0);
}

} // namespace
