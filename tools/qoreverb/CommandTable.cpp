// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandTable.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace qoreverb {

namespace {

// Name, synopsis, summary (`code` as the README marks it).
constexpr Command kCommands[] = {
    {"render",
     "IN OUT [--program N|NAME] [--set FIELD=VALUE ...] [--param INDEX|NAME=VALUE ...] [--block B] "
     "[--tail SECONDS] [--dry DB] [--format TYPE] [--bits 16|24|32f] [--dither none|tpdf] [--force] "
     "[--plugin PATH]",
     "runs a sound file through the plug-in and writes the stereo result with its tail, in the type OUT's "
     "extension (or `--format`) names; `-` for IN or OUT reads standard input or writes standard output"},
    {"ir",
     "--plot FILE.png|.svg|.pdf [--scale linear|db] [--program N|NAME] [--set FIELD=VALUE ...] "
     "[--param INDEX|NAME=VALUE ...] [--sr RATE] [--seconds S] [--csv FILE] [--block B] [--force] "
     "[--plugin PATH]",
     "renders the impulse response, prints the reverberation time per octave band (T20, T30) and the early and "
     "late energy, and draws them (the wet part, for a plug-in that mixes its dry signal in)"},
    {"fields", "",
     "every field `--set` takes: name, unit, range, default, what it does, and the names of enumerated values "
     "(`--set roomSize=grand`)"},
    {"programs", "[--plugin PATH]",
     "the 24 factory programs with every field as a `FIELD=VALUE` word `--set` takes back, or another plug-in's "
     "programs"},
    {"params", "[--plugin PATH] [--program N|NAME] [--set FIELD=VALUE ...] [--param INDEX|NAME=VALUE ...]",
     "a plug-in's parameters: index, name, label, display text and 0..1 value, for `--param`"},
    {"bench",
     "[PLUGIN.so ...] [--blocks 32,64,256,2048] [--seconds S] [--runs N] [--plugin PATH]\n"
     "--render SECONDS[,SECONDS...] [--runs N] [--plugin PATH]",
     "CPU nanoseconds per frame side by side with peer reverbs that are installed; with `--render 60,3600`, whole "
     "renders of files of those lengths against `sox IN OUT reverb`: CPU time and peak memory"},
    {"editor", "[--program N|NAME] [--scale 1|2] [--screenshot FILE.png] [--force] [--plugin PATH]",
     "opens the plug-in's editor in a window of its own, at the scale asked for"},
    {"live",
     "[--program N|NAME] [--set FIELD=VALUE ...] [--param INDEX|NAME=VALUE ...] [--plugin PATH] [--name CLIENT] "
     "[--connect-in PORT] [--connect-out PORT,PORT] [--state FILE] [--no-editor]",
     "plays the plug-in live as a JACK client (jackd, or PipeWire's through `pw-jack`), with its editor; "
     "`--state` brings the sound back as it was left"},
    {"drums", "OUT.wav [--sr RATE] [--force]", "writes a dry drum pattern to try it on"},
    {"--version", "[--plugin PATH]", "the tool's and the plug-in's versions"},
};

// Longest line that wrap() makes, newline not counted; only a word that does not fit beside its
// lead runs past it.
constexpr std::size_t kLineWidth = 92;
constexpr std::size_t kSummaryColumn = 22; // of the usage text

// The words of a text, a bracketed group ("[--set FIELD=VALUE ...]") counting as one.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    int depth = 0;
    for (char c : text) {
        // Depth rises at '[' and falls at ']', and a space splits only outside brackets: `IN
        // [--block B]` gives `IN` and `[--block B]`, while `SECONDS[,SECONDS...]` stays one word.
        // A newline does not split, so a synopsis has to go through forms() first.
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c != ' ' || depth > 0)
            word += c;
        else if (!word.empty())
            out.push_back(std::exchange(word, ""));
    }
    // The last word has no space after it to push it out. Empty words are dropped here and in the
    // loop, so repeated spaces do no harm and a caller may read front() of each word.
    if (!word.empty())
        out.push_back(word);
    return out;
}

// The forms of a synopsis, one a line; a command without arguments has one empty form.
std::vector<std::string> forms(const std::string& synopsis)
{
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = synopsis.find('\n', start);
        // For the last form `end` is npos, and the count is then larger than the text, which
        // substr cuts to what is left. `start` is at most the text's size, so substr does not
        // throw, even for an empty synopsis.
        out.push_back(synopsis.substr(start, end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// `lead`, then the words a space apart, wrapped to kLineWidth: further lines start under the
// first word.
std::string wrap(const std::string& lead, const std::vector<std::string>& words)
{
    std::string out = lead;
    // Line lengths are counted from this offset, so `lead` must hold no newline of its own.
    std::size_t lineStart = 0;
    for (const std::string& w : words) {
        // The 1 is the space before the word. The second test breaks only a line that already
        // holds a word; without it a word too long for the width would leave a blank line ahead of
        // itself. With a lead of 21 characters, the words and their spaces share the other 71.
        if (out.size() - lineStart + 1 + w.size() > kLineWidth && out.size() - lineStart > lead.size()) {
            out += '\n';
            lineStart = out.size();
            out += std::string(lead.size(), ' ');
        }
        out += ' ' + w;
    }
    return out + '\n';
}

// A command's line of the usage text: its head, and its summary from a column on.
std::string usageEntry(const std::string& head, const char* summary)
{
    std::string lead = "  " + head, out;
    // A lead of up to 20 characters is padded to 21, and wrap() adds a space, so at least two
    // blanks part it from the summary. A longer lead gets a line to itself: `render IN OUT` comes
    // to 15 with its indent and shares the line, `ir --plot FILE.png|.svg|.pdf` comes to 30 and
    // its summary starts on the next one.
    if (lead.size() + 1 >= kSummaryColumn) {
        out = lead + '\n';
        lead.clear();
    }
    lead.resize(kSummaryColumn - 1, ' ');
    std::string plain = summary;
    std::erase(plain, '`'); // the README's marks; a terminal shows the words alone
    return out + wrap(lead, words(plain));
}

// The command of that name, or nullptr.
const Command* findCommand(const std::string& name)
{
    auto it =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) { return name == c.name; });
    // The table is an array, so the iterator is a plain pointer into it and stays valid for the
    // whole run.
    return it == std::end(kCommands) ? nullptr : it;
}

} // namespace

std::span<const Command> commandTable() { return kCommands; }

std::string usageText()
{
    std::string out = "usage: qoreverb <command> [options]   (qoreverb <command> --help for each)\n";
    for (const Command& c : kCommands) {
        // The first form's words before its options: what a command must be given.
        std::string head = c.name;
        // Bracketed groups are left out, and later forms are not looked at: `bench` is listed by
        // its name alone, since its first form is all options, although its second one starts with
        // `--render`.
        for (const std::string& w : words(forms(c.synopsis).front()))
            if (w.front() != '[')
                head += " " + w;
        out += usageEntry(head, c.summary);
    }
    return out +
        "Without --plugin a command loads the Qo Reverb installed beside this tool (../lib/vst/QoReverb.so\n"
        "from its folder), else the one of the build it came from, else ~/.vst/QoReverb.so.\n";
}

std::string commandUsage(const std::string& name)
{
    const Command* c = findCommand(name);
    // With an unknown name printHelp() prints its details alone.
    if (c == nullptr)
        return "";
    std::string out;
    bool first = true;
    for (const std::string& form : forms(c->synopsis)) {
        // The later lead is seven blanks, as wide as "usage: ", so the two forms of `bench` line
        // up. An empty synopsis still has its one empty form and gives the line `usage: qoreverb
        // fields`.
        out += wrap(std::string(first ? "usage: " : "       ") + "qoreverb " + c->name, words(form));
        first = false;
    }
    return out;
}

int printHelp(const std::string& name, const char* details)
{
    std::fputs((commandUsage(name) + details).c_str(), stdout);
    return 0;
}

} // namespace qoreverb
