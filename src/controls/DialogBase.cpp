// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DialogBase.h"

#include "platform/Image.h"

#include <utility>

namespace qo {

namespace {

// Template 100, the value entry: 98 × 29 dialog units of the 8-point dialog font, one edit.
constexpr DialogTemplate kDialogTemplates[] = {
    {100, {147, 47}, 101},
};

constexpr std::uint32_t kFrame = 0x000000;
constexpr std::uint32_t kFace = 0xFFFFFF;

} // namespace

const DialogTemplate* findDialogTemplate(int resourceId)
{
    for (const DialogTemplate& t : kDialogTemplates)
        if (t.resourceId == resourceId)
            return &t;
    return nullptr;
}

// Makes no window: create() does that afresh at each open.
DialogBase::DialogBase(WindowSystem& system, Window* owner, int resourceId)
    : system_(system), owner_(owner), resourceId_(resourceId)
{}

DialogBase::~DialogBase()
{
    // The derived part is already gone here, so close() reaches this class's empty onClose(). A
    // derived class that needs its own onClose() has to call abandon() in its own destructor,
    // after which this call does nothing.
    abandon();
    editWindow_.reset();
    window_.reset();
}

bool DialogBase::create()
{
    const DialogTemplate* t = findDialogTemplate(resourceId_);
    if (!t)
        return false;
    // Windows kept from the last run go now, the edit's before the one it names as its parent.
    editWindow_.reset();
    window_.reset();
    const int k = system_.scale(), border = kDialogBorder * k;
    WindowSpec want;
    want.rect = {0, 0, t->size.width * k, t->size.height * k};
    want.handler = this;
    want.popup = true;
    want.visible = false; // shown once onInit has placed it
    window_ = system_.createWindow(want);
    if (!window_)
        return false;
    if (t->editId != 0) {
        edit_ = std::make_unique<EditBox>();
        edit_->setScale(k);
        // The edit fills the dialog inside the border: at scale 2 the 147 by 47 template gives a
        // 294 by 94 window and a 290 by 90 edit at 2, 2.
        WindowSpec e{
            window_.get(), t->editId, {border, border, want.rect.width - 2 * border, want.rect.height - 2 * border}, "",
            edit_.get(),   true};
        editWindow_ = system_.createWindow(e);
    }
    return true;
}

Window* DialogBase::item(int id) const { return editWindow_ && editWindow_->id() == id ? editWindow_.get() : nullptr; }

EditBox* DialogBase::editBox(int id) const { return item(id) ? edit_.get() : nullptr; }

// `done` is set before onInit, which may close the dialog already.
bool DialogBase::open(const void* initData, std::function<void(std::int32_t)> done)
{
    if (open_)
        return false;
    // Set before create(), since dispatch() ignores messages while open_ is false; a failed
    // create() takes it back.
    open_ = true;
    modal_ = true;
    initData_ = initData;
    if (!create()) {
        open_ = modal_ = false;
        return false;
    }
    done_ = std::move(done);
    onInit(initData_);
    // When onInit() has closed the dialog, `done` has already run, so the window is neither shown
    // nor made modal, and the call still returns true.
    if (open_) {
        window_->show(true);
        system_.beginModal(*window_);
    }
    return true;
}

Window* DialogBase::openModeless(const void* initData)
{
    if (open_)
        return nullptr;
    open_ = true;
    modal_ = false;
    initData_ = initData;
    if (!create()) {
        open_ = false;
        return nullptr;
    }
    onInit(initData_);
    if (open_)
        window_->show(true);
    return window_.get();
}

void DialogBase::close(std::int32_t result)
{
    if (!open_)
        return;
    // Runs while open_ is still true, so dialog() still gives the window to an onClose() that
    // reads it.
    onClose();
    if (window_) {
        if (modal_)
            system_.endModal(*window_);
        else
            window_->show(false); // deleted at the next open or with the object, never under a handler
    }
    open_ = false;
    modal_ = false;
    // The window stays until the next open or the object goes, never deleted under a handler.
    if (auto done = std::exchange(done_, nullptr)) {
        if (window_)
            window_->show(false);
        done(result);
    }
}

void DialogBase::abandon()
{
    // Dropped first, so that close() finds nobody to answer.
    done_ = nullptr;
    close(0);
}

std::int32_t DialogBase::dispatch(Window& window, const Message& m)
{
    // A closed dialog keeps its window until the next open, and messages that still reach it are
    // ignored.
    if (!open_)
        return 0;
    switch (m.type) {
    case MessageType::Command:
        if (m.command && m.command->id == kDialogOk) {
            // The handler runs before the close, while the dialog's controls are still reachable.
            // If it closes the dialog itself, its result stands, because the second close()
            // returns at once.
            onAccept();
            close(1);
            return 1;
        }
        if (m.command && m.command->id == kDialogCancel) {
            onReject();
            close(0);
            return 1;
        }
        return handleMessage(window, m);
    case MessageType::DrawBackground:
    case MessageType::Paint: {
        Image& target = *m.target;
        target.fill(kFrame);
        const int border = kDialogBorder * system_.scale();
        for (int y = border; y < target.height() - border; ++y)
            for (int x = border; x < target.width() - border; ++x)
                target.row(y)[x] = kFace;
        target.pixelsChanged();
        // The derived class draws over the finished frame and face. A background message reports 1
        // whatever it returns, while a paint reports 1 only for a non-zero answer.
        return handleMessage(window, m) != 0 || m.type == MessageType::DrawBackground;
    }
    default: {
        std::int32_t r = handleMessage(window, m);
        // An answer of 0 counts as idle, so a derived class returns non-zero for a message that
        // should not reach onIdle().
        if (r == 0)
            onIdle();
        return r;
    }
    }
}

} // namespace qo
