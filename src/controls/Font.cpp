// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Font.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace qo {

namespace {

// Turns a requested face name into a cairo font face, asking fontconfig for a family and checking
// that its widths suit the request. The work is put off until the family or the cairo face is
// first read, and the cairo face then stays cached until the font is destroyed. One Font is also
// kept for the whole process, made on first request and freed by an explicit call.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// Faces drawn with the same advance widths as the face asked for.
struct MetricTwin {
    const char* face;
    const char* twin;
};
constexpr MetricTwin kMetricTwins[] = {
    {"Arial", "Liberation Sans"},
    {"Arial", "Arimo"},
};

bool metricCompatible(const std::string& face, const std::string& family)
{
    if (strcasecmp(face.c_str(), family.c_str()) == 0)
        return true;
    for (const MetricTwin& t : kMetricTwins)
        if (strcasecmp(face.c_str(), t.face) == 0 && strcasecmp(family.c_str(), t.twin) == 0)
            return true;
    return false;
}

std::string matchFamily(const std::string& face)
{
    std::string family;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
    if (!pattern)
        return family;
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        // The name belongs to the match pattern, so it is copied into family before that pattern
        // is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

Font* gSharedDisplayFont = nullptr; // owned; made at attach, deleted at detach

} // namespace

Font::Font(std::string face, int height, int weight) : face_(std::move(face)), height_(height), weight_(weight) {}

Font::~Font()
{
    if (cairoFace_)
        cairo_font_face_destroy(cairoFace_);
}

void Font::resolve() const
{
    if (cairoFace_)
        return;
    family_ = matchFamily(face_);
    // fontconfig answers with its nearest face even when the one asked for is not installed, so
    // the answer is checked. For "Arial", "Liberation Sans" is kept, while an unrelated family or
    // an empty result gives way to the fallback.
    if (!metricCompatible(face_, family_))
        family_ = kFallbackFamily;
    cairoFace_ = cairo_toy_font_face_create(family_.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                            weight_ >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

const std::string& Font::family() const
{
    resolve();
    return family_;
}

cairo_font_face_t* Font::cairoFace() const
{
    resolve();
    return cairoFace_;
}

const Font* sharedDisplayFont(const char* face, int height)
{
    if (!gSharedDisplayFont)
        gSharedDisplayFont = new Font(face, height);
    return gSharedDisplayFont;
}

void deleteSharedDisplayFont()
{
    delete gSharedDisplayFont;
    // Clearing the pointer lets a later sharedDisplayFont make a new font. Pointers handed out
    // earlier are dead from here on.
    gSharedDisplayFont = nullptr;
}

} // namespace qo
