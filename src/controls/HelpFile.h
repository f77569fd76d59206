// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The link to the help topics: a table from control ids to help contexts, and the topics
// themselves, which the module carries as a text resource standing for "QoReverb.hlp".
// Showing a topic is the window system's part (WindowSystem::showHelp).
//
// Topic text form: a line "@<context>" opens a topic; its next line is the title, the lines
// after it (up to the next "@" line) the text. Lines starting with '#' are comments.
#pragma once

#include "platform/Window.h"

#include <string>
#include <string_view>

namespace qo {

struct HelpContext {
    int controlId; // 0 ends a table
    int contextId;
};

// A help request: for a control window (the What's This? and F1 case) or for the whole.
struct HelpInfo {
    bool forWindow = false;
    int controlId = 0;
    Window* item = nullptr;
};

constexpr int kGeneralHelpContext = 1000;

class HelpFile {
public:
    HelpFile(Window* owner, const char* fileName, const HelpContext* contextTable, std::string_view topics);
    HelpFile(Window* owner, const char* fileName, const HelpContext* contextTable); // the module's topics
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    // Null: closes the help; a control listed in the table: its popup; anything else: the
    // general topic.
    void show(const HelpInfo* info);

    const std::string& path() const { return path_; }
    std::string_view topic(int context) const; // empty when there is none

private:
    Window* owner_;
    const HelpContext* contextTable_;
    std::string fileName_;
    std::string path_;
    std::string_view topics_;
};

} // namespace qo
