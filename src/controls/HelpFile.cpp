// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/HelpFile.h"

#include "resources/ModuleResources.h"

#include <dlfcn.h>

#include <cstdlib>

namespace qo {

namespace {

// Builds help requests and hands them to the owner's window system. A request for a control is
// mapped through the context table to a number, whose topic is then looked up in one block of
// text. Destruction sends a closing request by the same path, so a non-null owner must outlive
// this object.
constexpr std::size_t kMaxPath = 259;

// The folder of the library this code is linked into, with its trailing separator.
std::string moduleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::string name = info.dli_fname;
    std::size_t cut = name.find_last_of("/:\\");
    // The separator stays, so "/opt/fx/a.so" gives "/opt/fx/" and a file name can be appended
    // directly. A name without a separator gives an empty folder.
    return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == '\n' || s.front() == '\r' || s.front() == ' '))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.remove_suffix(1);
    return s;
}

} // namespace

// The topics are held as a view, so the text behind them must outlive this object. A null file
// name is taken as empty.
HelpFile::HelpFile(Window* owner, const char* fileName, const HelpContext* contextTable, std::string_view topics)
    : owner_(owner), contextTable_(contextTable), fileName_(fileName ? fileName : ""), topics_(topics)
{
    path_ = (moduleFolder() + fileName_).substr(0, kMaxPath);
}

HelpFile::HelpFile(Window* owner, const char* fileName, const HelpContext* contextTable)
    : HelpFile(owner, fileName, contextTable, moduleHelpTopics())
{}

HelpFile::~HelpFile() { show(nullptr); }

std::string_view HelpFile::topic(int context) const
{
    std::string key(1, '@');
    key += std::to_string(context);
    std::size_t at = 0;
    while ((at = topics_.find(key, at)) != std::string_view::npos) {
        std::size_t lineEnd = topics_.find('\n', at);
        bool lineStart = at == 0 || topics_[at - 1] == '\n';
        std::string_view rest =
            topics_.substr(at + key.size(), lineEnd == std::string_view::npos ? 0 : lineEnd - at - key.size());
        // The key for context 10 is also found inside "@100", where the rest of the line is "0",
        // so a hit counts only at the start of a line with nothing but blanks after it. A heading
        // without a line end has no text and is passed over.
        if (lineStart && trimmed(rest).empty() && lineEnd != std::string_view::npos) {
            std::size_t end = topics_.find("\n@", lineEnd);
            // The length takes in the newline before the next '@', which trimmed removes. A
            // heading followed directly by another gives length 0, so an empty topic.
            return trimmed(
                topics_.substr(lineEnd + 1, end == std::string_view::npos ? std::string_view::npos : end - lineEnd));
        }
        at += key.size();
    }
    return {};
}

void HelpFile::show(const HelpInfo* info)
{
    if (!owner_)
        return;
    HelpRequest request;
    request.window = owner_;
    if (!info) {
        request.command = HelpRequest::Command::Quit;
    } else {
        const HelpContext* entry = nullptr;
        // The walk relies on the entry with control id 0 to stop. A null table, or a control not
        // listed in it, leads to the general topic.
        if (info->forWindow && contextTable_)
            for (const HelpContext* c = contextTable_; c->controlId != 0; ++c)
                if (c->controlId == info->controlId) {
                    entry = c;
                    break;
                }
        if (entry) {
            request.command = HelpRequest::Command::Popup;
            // A popup belongs to the control asked about, so the item replaces the owner as the
            // request's window.
            request.window = info->item;
            request.context = entry->contextId;
        } else {
            request.command = HelpRequest::Command::Context;
            request.context = kGeneralHelpContext;
        }
        request.topic = topic(request.context);
    }
    owner_->system().showHelp(request);
}

} // namespace qo
