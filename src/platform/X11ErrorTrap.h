// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// X errors on our own connection are answers, not reasons to end the host's process: a window
// the host destroyed under us makes our later requests on it fail, and Xlib's default handler
// would exit. While a trap is alive on a thread, errors of the displays adopted here are counted
// and dropped; errors of every other display go on to the handler installed before. The
// process-wide handler is ours only while some trap is alive, and is put back after.
#pragma once

struct _XDisplay;

namespace qo {

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether a request of ours failed since the trap was made (waits for the server's answer).
    bool failed() const;

    // A display whose errors traps drop, from its opening to just before its closing.
    static void adopt(_XDisplay* display);
    static void release(_XDisplay* display);

private:
    _XDisplay* display_;
    unsigned long errorsBefore_;
};

} // namespace qo
