// The font libraries keep process-wide caches until told to let go; releasing them at the end of
// the run lets the leak checker see only what the toolkit itself keeps.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace {

struct FontCaches : ::testing::Environment {
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

} // namespace
