// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the editor inside each door share: where the host's window sits and the
// editor's size at scale 1, points on the pre-delay offset's buttons, the font libraries' caches
// let go at the end of the run, and the count of what the process holds open, which shows opens
// and closes leaving nothing behind.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>

#include "host/ScopedSettings.h"
#include "platform/Geometry.h"

namespace qo::test {

constexpr Point kHostWindowOrigin{40, 30}; // on the screen
constexpr int kEditorWidth = 550, kEditorHeight = 250;
constexpr int kPreDelayUpX = 477 + 18, kPreDelayUpY = 132 + 9;
constexpr int kPreDelayDownX = 477 + 18, kPreDelayDownY = 170 + 9;

// The font libraries stay loaded across the editor's opens; their process-wide caches are let
// go at the end of the run, so that the leak checker sees only what the editor keeps.
struct FontCaches : ::testing::Environment {
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
inline const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

// A settings file of the test's own, read as the binary loads and as the editor opens: no test
// reads the user's settings (the editor's scale among them).
inline ScopedSettings& editorSettings()
{
    static ScopedSettings settings;
    return settings;
}

// The entries of a folder: /proc/self/fd for the open descriptors, /proc/self/task for the
// threads.
inline std::size_t entries(const char* folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// The descriptors and threads the process holds, taken once the first open has loaded what stays
// loaded (fonts, the X libraries): any later open and close gives back what it took.
struct Holdings {
    std::size_t descriptors = entries("/proc/self/fd");
    std::size_t threads = entries("/proc/self/task");
    bool operator==(const Holdings&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Holdings& h)
{
    return out << h.descriptors << " descriptors, " << h.threads << " threads";
}

// Opens and closes an editor in `host`'s window 50 times after a first open, which loads what
// stays loaded (fonts, the X libraries). A round opens with `open()`, which answers whether it
// opened, runs `whileOpen(round)` and closes with `close(round)` (round -1 for the first open):
// the window holds the one editor while it is open and nothing after, and the process has the
// descriptors and threads it had.
template <class Host, class Open, class WhileOpen, class Close>
void expectOpensAndClosesLeaveNothing(Host& host, Open open, WhileOpen whileOpen, Close close)
{
    ASSERT_TRUE(open());
    close(-1);
    const Holdings before{};
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(open()) << round;
        ASSERT_EQ(host.children(), 1u) << round;
        whileOpen(round);
        close(round);
        if (::testing::Test::HasFatalFailure())
            return; // `close` found the round wrong
        ASSERT_EQ(host.children(), 0u) << round;
        ASSERT_EQ(Holdings(), before) << round;
    }
}

} // namespace qo::test
