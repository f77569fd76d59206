// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <mutex>

namespace qo {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

constexpr int kMaxDisplays = 64; // editors open at once in one process

// Plain process-wide state: nothing here needs destroying at unload.
std::mutex gMutex;
// Holds a handler only while `gDepth` is above 0; the first trap stores it and the last one puts
// it back.
ErrorHandler gPrevious = nullptr;
int gDepth = 0;
struct Adopted {
    Display* display;
    unsigned long errors;
};
// A null `display` marks a free slot, which is why `adopt` looks one up with `adopted(nullptr)`.
Adopted gAdopted[kMaxDisplays] = {};

Adopted* adopted(Display* display)
{
    for (Adopted& a : gAdopted)
        if (a.display == display)
            return &a;
    return nullptr;
}

int dropOurErrors(Display* display, XErrorEvent* error)
{
    ErrorHandler previous;
    {
        std::lock_guard lock(gMutex);
        if (Adopted* a = adopted(display)) {
            ++a->errors;
            return 0;
        }
        previous = gPrevious;
    }
    // Called after the lock is gone: `gMutex` is not recursive, and a handler that made a trap of
    // its own would otherwise deadlock.
    return previous ? previous(display, error) : 0;
}

unsigned long errorCount(Display* display)
{
    std::lock_guard lock(gMutex);
    Adopted* a = adopted(display);
    return a ? a->errors : 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display)
{
    std::lock_guard lock(gMutex);
    if (gDepth++ == 0)
        gPrevious = XSetErrorHandler(dropOurErrors);
    Adopted* a = adopted(display);
    // Counts run on from trap to trap, so each keeps its starting value: with 3 here and one more
    // error, `failed` compares 4 with 3.
    errorsBefore_ = a ? a->errors : 0;
}

X11ErrorTrap::~X11ErrorTrap()
{
    std::lock_guard lock(gMutex);
    if (--gDepth == 0) {
        ErrorHandler current = XSetErrorHandler(gPrevious);
        if (current != dropOurErrors)
            XSetErrorHandler(current); // someone installed theirs meanwhile: keep it
        gPrevious = nullptr;
    }
}

bool X11ErrorTrap::failed() const
{
    // Errors arrive asynchronously. XSync waits until the server has handled all requests sent,
    // and runs `dropOurErrors` for the failures, so `gMutex` must not be held here.
    XSync(display_, False);
    return errorCount(display_) != errorsBefore_;
}

void X11ErrorTrap::adopt(Display* display)
{
    std::lock_guard lock(gMutex);
    if (adopted(display))
        return;
    if (Adopted* free = adopted(nullptr))
        *free = {display, 0};
}

void X11ErrorTrap::release(Display* display)
{
    std::lock_guard lock(gMutex);
    if (Adopted* a = adopted(display))
        *a = {nullptr, 0};
}

} // namespace qo
