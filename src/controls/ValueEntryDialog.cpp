// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ValueEntryDialog.h"

#include "controls/TextDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qo {

namespace {

// The box's font: the face the toolkit resolves "Arial" to, in the dialog's 13-pixel line.
constexpr const char* kFace = "Arial";
constexpr int kFontHeight = 13;
constexpr int kExternalLeading = 0;

// Whether the number in [first, last), too far out for a float, is too large (or too small).
bool tooLarge(const char* first, const char* last)
{
    // A number outside float's range, such as 1e39 or 1e-60, may still fit a double, whose size
    // then decides. Beyond that the exponent's sign does: 1e400 is large, 1e-400 small, and a
    // number without an exponent counts as large.
    double d = 0.0;
    if (std::from_chars(first, last, d, std::chars_format::general).ec == std::errc())
        return std::fabs(d) >= 1.0;
    const char* e = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
    return e == last || e + 1 == last || e[1] != '-';
}

} // namespace

std::string formatValueEntry(float value, const char* units)
{
    char number[32];
    auto end = std::to_chars(number, number + sizeof number, double(value), std::chars_format::general, 6).ptr;
    return std::string(number, end) + " " + (units ? units : "");
}

float parseValueEntry(std::string text, float fallback)
{
    if (std::size_t comma = text.find(','); comma != std::string::npos)
        text[comma] = '.';
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        // from_chars accepts a minus of its own, so without this test "--5" would read as 5.
        if (*p == '+' || *p == '-')
            return fallback; // one sign only
    }
    float value = 0.0f;
    // Reading stops at the first character that cannot belong to the number, so "2,5 secs" gives
    // 2.5 and the unit is ignored.
    auto [end, error] = std::from_chars(p, text.c_str() + text.size(), value, std::chars_format::general);
    if (end == p || (error != std::errc() && error != std::errc::result_out_of_range))
        return fallback;
    if (error == std::errc::result_out_of_range)
        value = tooLarge(p, end) ? HUGE_VALF : 0.0f; // as the C library's reading gives it
    return negative ? -value : value;
}

ValueEntryDialog::ValueEntryDialog(WindowSystem& system, Window* owner, Window* focusReturn, int resourceId, int editId)
    : DialogBase(system, owner, resourceId), editId_(editId), focusReturn_(focusReturn),
      font_(kFace, kFontHeight * system.scale())
{}

ValueEntryDialog::~ValueEntryDialog()
{
    abandon(); // while this part still exists to read the value
}

void ValueEntryDialog::onInit(const void* initData)
{
    // initData must point to a ValueEntryRequest; its contents are used here and the pointer is
    // not kept.
    const auto& request = *static_cast<const ValueEntryRequest*>(initData);
    value_ = request.value;
    accepted_ = false; // a reused dialog starts over
    // One byte longer than the request's field, so that units filling all 20 bytes are still
    // terminated.
    char units[sizeof request.units + 1] = {};
    std::memcpy(units, request.units, sizeof request.units);
    const std::string text = formatValueEntry(value_, units);

    EditBox* edit = editBox(editId_);
    Window* editWindow = item(editId_);
    if (!edit || !editWindow)
        return;
    edit->setFont(&font_);
    const int k = system().scale(), border = kDialogBorder * k;
    const int charWidth = int(std::ceil(textWidth(font_, "x"))) + k;
    const int lineHeight = font_.height() + (kExternalLeading + 2) * k;
    const int width = int(text.size()) * charWidth;
    editWindow->setRect({border, border, width, lineHeight});
    dialog()->setRect({request.screenX, request.screenY - lineHeight, width + 2 * border, lineHeight + 2 * border});
    system().setFocus(editWindow);
    edit->setLimit(kValueEntryLimit);
    edit->setText(text);
    edit->select(0, text.size()); // the dialog's first field starts out selected
}

void ValueEntryDialog::onClose()
{
    // The old value is the fallback, so an empty or unreadable box leaves it unchanged.
    if (EditBox* edit = editBox(editId_))
        value_ = parseValueEntry(edit->text().substr(0, kValueEntryLimit), value_);
    system().setFocus(focusReturn_);
}

std::int32_t ValueEntryDialog::handleMessage(Window& dialog, const Message& m)
{
    // Losing activation (a click elsewhere) cancels.
    if (m.type == MessageType::Activate && m.flags == 0 && !accepted_) {
        // Only an entry not yet accepted gets here, so a deactivation that follows onAccept does
        // not cancel it.
        CommandInfo cancel{&dialog, kDialogCancel, 0, nullptr, 0};
        Message command = Message::of(MessageType::Command);
        command.command = &cancel;
        dialog.send(command);
    }
    return 0;
}

} // namespace qo
