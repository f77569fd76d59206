// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/Utf16Text.h"

namespace qo::vst3 {

namespace {

// The code point that starts at `text`, advancing it; malformed bytes read as '?'.
char32_t nextCodePoint(const unsigned char*& text)
{
    const unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    // The lead byte tells how many bytes follow: 0xE2 gives 2. A byte from 0x80 to 0xBF cannot
    // start a character and gives -1.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8)
        return U'?';
    // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
    char32_t point = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed. The final zero fails this test too,
        // so a sequence cut short never carries the reading past the end.
        if ((*text & 0xC0) != 0x80)
            return U'?';
        point = point << 6 | (*text++ & 0x3F);
    }
    return point;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | point >> 6);
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | point >> 12);
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | point >> 18);
        out += char(0x80 | (point >> 12 & 0x3F));
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace

void toUtf16(const char* text, std::int16_t* out, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t at = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*bytes != 0) {
        char32_t point = nextCodePoint(bytes);
        // Four bytes can spell values beyond Unicode, and three can spell a surrogate; neither may
        // reach the output.
        if (point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
            point = U'?';
        const std::size_t units = point >= 0x10000 ? 2 : 1;
        // One unit stays free for the terminator: with size 128 a pair still fits at 125 but not
        // at 126.
        if (at + units >= size)
            break;
        if (units == 2) {
            // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
            point -= 0x10000;
            out[at++] = std::int16_t(0xD800 + (point >> 10));
            out[at++] = std::int16_t(0xDC00 + (point & 0x3FF));
        } else {
            out[at++] = std::int16_t(point);
        }
    }
    out[at] = 0;
}

std::string fromUtf16(const std::int16_t* text, std::size_t limit)
{
    std::string out;
    for (std::size_t at = 0; text != nullptr && at < limit && text[at] != 0; ++at) {
        // Without the cast a unit from 0x8000 up would be negative and widen to a huge value,
        // missing the surrogate ranges.
        char32_t unit = std::uint16_t(text[at]);
        if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < limit) {
            const char32_t low = std::uint16_t(text[at + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++at;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? U'?' : unit);
    }
    return out;
}

} // namespace qo::vst3
