// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A font as the toolkit describes it: a face name, a cell height in pixels and a weight. The
// face is resolved through fontconfig on first use, not at construction, so that making a font
// (as library attach does) touches no font file: "Arial" becomes a metric-compatible face
// (Liberation Sans) so that texts fit as designed, and a face that cannot be matched falls back
// to DejaVu Sans.
#pragma once

#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace qo {

class Font {
public:
    Font(std::string face, int height, int weight = 500);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& face() const { return face_; }
    int height() const { return height_; } // cell height: ascent plus descent
    int weight() const { return weight_; }
    bool resolved() const { return cairoFace_ != nullptr; }

    // The family actually drawn with, and its cairo face; both resolve the font once.
    const std::string& family() const;
    cairo_font_face_t* cairoFace() const;

private:
    void resolve() const;

    std::string face_;
    int height_;
    int weight_;
    mutable std::string family_;
    mutable cairo_font_face_t* cairoFace_ = nullptr;
};

// The one display font of the process: the first call makes it from its arguments, every later
// call answers that same font whatever its arguments, until deleteSharedDisplayFont().
const Font* sharedDisplayFont(const char* face, int height);
void deleteSharedDisplayFont();

} // namespace qo
