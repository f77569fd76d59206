// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared display font and the font libraries' process-wide caches are let go at the end of
// the run, so that the leak checker sees only what the code under test keeps.
#include "controls/Font.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace {

struct FontCaches : ::testing::Environment {
    void TearDown() override
    {
        qo::deleteSharedDisplayFont();
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

} // namespace
