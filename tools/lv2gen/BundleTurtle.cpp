// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BundleTurtle.h"

#include "lv2/PortLayout.h"
#include "program/FactoryPrograms.h"
#include "program/PluginVersion.h"
#include "program/RecordFieldInfo.h"
#include "voicing/TailLength.h"
#include "voicing/VoicingTables.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

using namespace qo;

namespace lv2gen {

namespace {

// All three documents begin with this block. A prefix used anywhere in the text below has to be
// declared here, or the Turtle cannot be parsed.
const char* const kPrefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                              "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
                              "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                              "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                              "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                              "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The text goes between the brackets as it is, with no escaping, so it must already be a valid URI
// or a relative file name.
std::string uri(const std::string& text) { return "<" + text + ">"; }

// Quotes and backslashes get a backslash in front, so say "hi" comes out as "say \"hi\"". Line
// breaks pass through unchanged, and a Turtle string in single double quotes cannot hold them, so
// the text must be one line.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The first snprintf only measures and the second writes; size() + 1 leaves room for the closing
// zero, which falls on the string's own terminator. The values pass through C varargs, so a
// std::string has to be given as c_str().
std::string format(const char* pattern, auto... values)
{
    std::string text(std::size_t(std::snprintf(nullptr, 0, pattern, values...)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// One port's properties, one a line.
using Properties = std::vector<std::string>;

// The separator goes in front of every property but the first, so no semicolon is left over at the
// end and the caller can close the block itself.
std::string joined(const Properties& properties)
{
    std::string text;
    for (const std::string& p : properties)
        text += (text.empty() ? "        " : " ;\n        ") + p;
    return text;
}

// A stored integer in the field's unit, as a decimal: hosts read it as the port's float.
std::string number(int field, std::int32_t stored) { return format("%.1f", double(unitsFromStored(field, stored))); }

// Programs count from 0 but their URIs from 01, so program 0 ends in 01 and program 9 in 10. The
// manifest and the presets document both take the URI from here, which keeps them naming the same
// presets.
std::string presetUri(int program) { return uri(format("%s%02d", kPresetUriPrefix, program + 1)); }

// Units of the bundle's own for the fields counted in steps, each in both plug-ins' description.
struct StepUnit {
    const char* name; // after the plug-in's URI
    const char* label;
    // This pattern is for the host: it is copied into the description as text and not filled in
    // here. With %+.0f a value of 3 reads as +3 steps.
    const char* render;
};
const StepUnit kTrimStep = {"trimStep", "decay trim step of 2 %", "%.0f steps"};
const StepUnit kDiffusionStep = {"diffusionStep", "diffusion step", "%+.0f steps"};
const StepUnit kBrightnessStep = {"brightnessStep", "brightness step", "%.0f steps"};
const StepUnit* const kStepUnits[] = {&kTrimStep, &kDiffusionStep, &kBrightnessStep};

// The name hangs on the first plug-in's URI for both forms, so the two descriptions share one
// definition of each unit.
std::string stepUnitUri(const StepUnit& unit) { return uri(std::string(kPluginUri) + "#" + unit.name); }

// The field's unit: the vocabulary's where the field has one, a step of the bundle's own where
// the field counts steps, none for a selector, which names its values instead.
std::string unitOf(int field)
{
    // Every unit but none returns from inside the switch. Only a field without a unit reaches the
    // comparisons below, where it is either counted in steps or has no unit at all.
    switch (kRecordFieldInfo[field].unit) {
    case FieldUnit::percent: return "units:pc";
    case FieldUnit::decibel: return "units:db";
    case FieldUnit::seconds: return "units:s";
    case FieldUnit::milliseconds: return "units:ms";
    case FieldUnit::none: break;
    }
    if (field == fieldOf(&ProgramRecord::trebleDecayTrim) || field == fieldOf(&ProgramRecord::bassDecayTrim))
        return stepUnitUri(kTrimStep);
    if (field == fieldOf(&ProgramRecord::diffusion))
        return stepUnitUri(kDiffusionStep);
    if (field == fieldOf(&ProgramRecord::earlyBrightness))
        return stepUnitUri(kBrightnessStep);
    // The empty string tells controlPort to write no unit line.
    return "";
}

// Scale points in one case whatever their table's: the first letter capital, the rest small.
std::string sentenceCase(const char* name)
{
    std::string text = name;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values, which a plain char can have. MEDIUM becomes Medium.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char(i == 0 ? std::toupper((unsigned char)text[i]) : std::tolower((unsigned char)text[i]));
    return text;
}

// A colour row by its number, its crossover and its band's decay against the decay time, which
// tells apart rows that share a crossover.
std::string colorLabel(int row, std::int32_t crossover, std::int32_t ratio)
{
    // The doubled percent sign prints one: row 3 with a crossover of 500 and a ratio of 80 would
    // read "3 (500 Hz, 80 % of decay time)".
    return format("%d (%d Hz, %d %% of decay time)", row, crossover, ratio);
}

struct ScalePoints {
    std::vector<std::string> labels; // for the field's values from its minimum on
    bool enumeration;                // the labelled values are all the field takes
};

// The names a selector field's values carry, from its own table.
ScalePoints scalePointsOf(int field)
{
    // A field that matches none of the branches keeps an empty label list, and controlPort then
    // does not look at the enumeration flag.
    ScalePoints points{{}, true};
    if (field == fieldOf(&ProgramRecord::roomShape)) {
        for (const char* name : kRoomShapeNames)
            points.labels.push_back(sentenceCase(name));
    } else if (field == fieldOf(&ProgramRecord::roomSize)) {
        for (const char* name : kRoomSizeNames)
            points.labels.push_back(sentenceCase(name));
    } else if (field == fieldOf(&ProgramRecord::trebleColor)) {
        for (int row = 0; row < kColorRowCount; ++row)
            points.labels.push_back(colorLabel(row, kTrebleColorTable[row].crossover, kTrebleColorTable[row].ratio));
    } else if (field == fieldOf(&ProgramRecord::bassColor)) {
        for (int row = 0; row < kColorRowCount; ++row)
            points.labels.push_back(colorLabel(row, kBassColorTable[row].crossover, kBassColorTable[row].ratio));
    } else if (field == fieldOf(&ProgramRecord::earlyColor)) {
        // Values past the last row sound as the last row, so they stay reachable.
        points.enumeration = false;
        // This label takes the field's minimum, so row 0 stands at minimum + 1 and each further
        // row one higher.
        points.labels.push_back("Follows treble colour");
        for (int row = 0; row < kColorRowCount; ++row)
            points.labels.push_back(format("Row %d", row));
    }
    return points;
}

Properties controlPort(int field)
{
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    // The symbol is the field's name in the info table. presetsTurtle addresses the port by the
    // same name, so the two must go on using the same member.
    Properties port = {
        "a lv2:InputPort , lv2:ControlPort",
        format("lv2:index %u", lv2port::ofField(field)),
        "lv2:symbol " + quoted(info.name),
        "lv2:name " + quoted(info.label),
        "rdfs:comment " + quoted(info.meaning),
        "lv2:default " + number(field, recordValue(kDefaultRecord, field)),
        "lv2:minimum " + number(field, info.minimum),
        "lv2:maximum " + number(field, info.maximum),
    };
    const std::string unit = unitOf(field);
    if (!unit.empty())
        port.push_back("units:unit " + unit);
    // When one unit is one stored step, the port can be called an integer. Otherwise the host is
    // told how many positions there are, both ends included: stored values from 0 to 50 make 51.
    if (info.storedPerUnit == 1)
        port.push_back("lv2:portProperty lv2:integer");
    else
        port.push_back(format("pprops:rangeSteps %d", info.maximum - info.minimum + 1));
    const auto [labels, enumeration] = scalePointsOf(field);
    if (!labels.empty()) {
        if (enumeration)
            port.push_back("lv2:portProperty lv2:enumeration");
        // The points form one object list, so a comma stands before each but the first. Label i
        // belongs to the stored value minimum + i and goes through number like the limits, which
        // keeps it in the port's own unit.
        std::string points = "lv2:scalePoint";
        for (std::size_t i = 0; i < labels.size(); ++i)
            points += std::string(i == 0 ? " " : " ,\n            ") + "[ rdfs:label " + quoted(labels[i]) +
                " ; rdf:value " + number(field, info.minimum + std::int32_t(i)) + " ]";
        port.push_back(points);
    }
    return port;
}

// The direction is pasted into the LV2 class name, so it must be InputPort or OutputPort.
Properties audioPort(const char* direction, std::uint32_t index, const char* symbol, const char* name)
{
    return {format("a lv2:%s , lv2:AudioPort", direction), format("lv2:index %u", index),
            "lv2:symbol " + quoted(symbol), "lv2:name " + quoted(name)};
}

// Meters are outputs of the plug-in: their range is fixed at 0 to 1, a plain factor and not
// decibels, and they have no default.
Properties meterPort(std::uint32_t index, const char* symbol, const char* name)
{
    return {"a lv2:OutputPort , lv2:ControlPort",
            format("lv2:index %u", index),
            "lv2:symbol " + quoted(symbol),
            "lv2:name " + quoted(name),
            "lv2:minimum 0",
            "lv2:maximum 1",
            "units:unit units:coef"};
}

// The fields a factory load takes from the factory record: those a whole-record-except-levels
// copy writes over a record that matches none of them.
std::vector<int> factoryLoadFields()
{
    // Every field is first marked with INT32_MIN. The record copied over it is all zeros, so a
    // field that has lost the mark is one that copyRecord wrote. This way the list follows
    // copyRecord's own rule and need not be kept by hand.
    ProgramRecord marked{};
    for (int field = 0; field < kRecordValueCount; ++field)
        recordValue(marked, field) = INT32_MIN;
    ProgramRecord factory{};
    copyRecord(marked, factory, kWholeRecordExceptLevels);
    std::vector<int> fields;
    for (int field = 0; field < kRecordValueCount; ++field)
        if (recordValue(marked, field) != INT32_MIN)
            fields.push_back(field);
    return fields;
}

// The two plug-ins of the bundle: the same ports, the stereo-input form with a right input more.
struct Form {
    const char* uri;
    const char* name;
    // This flag is what portsOf, pluginComment and pluginDescription go by when the two forms
    // differ.
    bool stereoInput;
};
const Form kForms[] = {{kPluginUri, kPluginName, false}, {kStereoPluginUri, kStereoPluginName, true}};

// The plug-ins' URIs as one object list, for what applies to both.
std::string everyForm()
{
    // In Turtle a comma joins several objects of one property, so a single appliesTo covers both
    // plug-ins.
    std::string list;
    for (const Form& form : kForms)
        list += (list.empty() ? "" : " , ") + uri(form.uri);
    return list;
}

struct Meter {
    std::uint32_t index;
    const char* symbol;
    const char* name;
};
// The array's size comes from the port layout. A row too many does not compile, but a row too few
// would leave an entry with null names, so both places change together.
const Meter kMeters[lv2port::kMeterCount] = {
    {lv2port::kInputMeter, "inputPeak", "Input peak"},
    {lv2port::kLeftOutputMeter, "leftOutputPeak", "Left output peak"},
    {lv2port::kRightOutputMeter, "rightOutputPeak", "Right output peak"},
};

} // namespace

// The manifest only says what the bundle holds and points to the documents with the details. Their
// names are written here as text, so the output of pluginTurtle must be stored as QoReverb.ttl and
// that of presetsTurtle as presets.ttl.
std::string manifestTurtle(const std::string& dspBinary, const std::string& uiBinary)
{
    std::string t = kPrefixes;
    // Both plug-ins name the same binary, which therefore has to answer to both URIs.
    for (const Form& form : kForms)
        t += uri(form.uri) + "\n    a lv2:Plugin ;\n    lv2:binary " + uri(dspBinary) +
            " ;\n    rdfs:seeAlso <QoReverb.ttl> .\n\n";
    t += uri(kUiUri) + "\n    a ui:X11UI ;\n    ui:binary " + uri(uiBinary) + " ;\n    rdfs:seeAlso <QoReverb.ttl> .\n";
    for (int program = 0; program < kFactoryProgramCount; ++program) {
        t += "\n";
        t += presetUri(program) + "\n    a pset:Preset ;\n    lv2:appliesTo " + everyForm() +
            " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    }
    return t;
}

namespace {

// The order here is only the order of the text; a host goes by the lv2:index inside each entry.
// LV2 wants the indices of a plug-in to run from 0 without gaps, so a port added here needs its
// place in the port layout as well.
std::vector<Properties> portsOf(const Form& form)
{
    std::vector<Properties> ports = {
        audioPort("InputPort", lv2port::kInput, "in", form.stereoInput ? "Left in" : "In"),
        audioPort("OutputPort", lv2port::kLeftOutput, "left", "Left"),
        audioPort("OutputPort", lv2port::kRightOutput, "right", "Right"),
    };
    for (int field = 0; field < kRecordValueCount; ++field)
        ports.push_back(controlPort(field));
    for (const Meter& m : kMeters)
        ports.push_back(meterPort(m.index, m.symbol, m.name));
    // The stereo form adds this port after the ones both forms share, whose indices are the same
    // in each.
    if (form.stereoInput)
        ports.push_back(audioPort("InputPort", lv2port::kRightInput, "inRight", "Right in"));
    return ports;
}

// LV2 has no property for a tail, so the description says it in words.
std::string pluginComment(const Form& form)
{
    // The 1.6 is 96 divided by 60, the fall in decibels that a decay time stands for. These
    // figures are plain text, while the seconds come from tailSeconds, so a change to the tail's
    // rule has to be carried into the words by hand.
    return std::string(form.stereoInput ? "Two inputs, heard as (L + R) / 2, become" : "One input becomes") +
        " a stereo room: pre-delay, early reflections and a dense late tail. After the input stops, the "
        "sound rings on until its slowest band has fallen 96 dB below its peak: the late pre-delay, the build-up, "
        "then 1.6 times that band's decay time. " +
        format("That is %.1f s for the default program; each preset's comment gives its own. ",
               tailSeconds(kDefaultRecord)) +
        "A host that stops a plug-in once its input is silent should keep it running that long.";
}

std::string pluginDescription(const Form& form)
{
    // The description is one long Turtle statement: each piece ends in a semicolon so that the
    // next can follow, and only the end of the port list closes it with a full stop. A piece put
    // in between must end the same way.
    std::string t = uri(form.uri) + "\n    a lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n    doap:name " +
        quoted(form.name) + " ;\n    rdfs:comment " + quoted(pluginComment(form)) + " ;\n";
    // Who made it and under which licence; the description's version is the project's.
    t += "    doap:license " + uri(std::string("http://spdx.org/licenses/") + kLicenceId) +
        " ;\n    doap:maintainer [ foaf:name " + quoted(kCopyrightHolder) + " ] ;\n";
    // Only the minor number follows the project's version; the micro number is fixed at 0.
    t += format("    lv2:minorVersion %d ;\n    lv2:microVersion 0 ;\n", kVersionMinor);
    t += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , log:log";
    // The stereo form sizes its summing buffer from the host's longest block.
    t += form.stereoInput ? " , opts:options ;\n    opts:supportedOption bufsz:maxBlockLength ;\n" : " ;\n";
    t += "    lv2:extensionData state:interface ;\n    ui:ui " + uri(kUiUri) + " ;\n    lv2:port [\n";
    const std::vector<Properties> ports = portsOf(form);
    // Each turn closes its port's bracket. Between ports it also opens the next one, and after the
    // last it writes the full stop that ends the whole plug-in.
    for (std::size_t i = 0; i < ports.size(); ++i)
        t += joined(ports[i]) + (i + 1 < ports.size() ? "\n    ] , [\n" : "\n    ] .\n");
    return t + "\n";
}

} // namespace

std::string pluginTurtle()
{
    std::string t = kPrefixes;
    // The units are described once, ahead of the plug-ins that refer to them by the URI from
    // stepUnitUri.
    for (const StepUnit* unit : kStepUnits)
        t += stepUnitUri(*unit) + "\n    a units:Unit ;\n    rdfs:label " + quoted(unit->label) +
            " ;\n    units:symbol \"steps\" ;\n    units:render " + quoted(unit->render) + " .\n\n";
    for (const Form& form : kForms)
        t += pluginDescription(form);
    // The editor is described once for both forms. It cannot run without a parent window and
    // regular idle calls from the host, so these two are required and the rest optional.
    t += uri(kUiUri) + "\n    a ui:X11UI ;\n    lv2:requiredFeature ui:parent , ui:idleInterface ;\n";
    t += "    lv2:optionalFeature ui:resize , opts:options , urid:map ;\n    opts:supportedOption ui:scaleFactor ;\n"
         "    lv2:extensionData ui:idleInterface";
    // The editor asks to be told of each meter in each form, two times three entries, since the
    // host has to know the plug-in as well as the port. Each entry begins with the semicolon that
    // continues the editor's statement, and the return line ends it. The string behind c_str()
    // lives until format has returned.
    for (const Form& form : kForms)
        for (const Meter& m : kMeters)
            t += format(" ;\n    ui:portNotification [ ui:plugin %s ; ui:portIndex %u ; ui:protocol ui:floatProtocol ]",
                        uri(form.uri).c_str(), m.index);
    return t + " .\n";
}

std::string presetsTurtle()
{
    std::string t = kPrefixes;
    // A preset sets just the fields that a factory load would set, so choosing one leaves the
    // user's levels alone. The list is the same for every program and is worked out once.
    const std::vector<int> fields = factoryLoadFields();
    for (int program = 0; program < kFactoryProgramCount; ++program) {
        const ProgramRecord& record = kFactoryPrograms[std::size_t(program)];
        t += presetUri(program) + "\n    a pset:Preset ;\n    lv2:appliesTo " + everyForm() + " ;\n    rdfs:label " +
            quoted(record.name) + " ;\n    rdfs:comment " +
            quoted(format("Rings on for %.1f s after the input stops, until its slowest band has fallen 96 dB.",
                          tailSeconds(record))) +
            " ;\n    lv2:port";
        // The symbol and the number form are those of controlPort, so a preset's value is in the
        // port's unit and not in the stored one.
        for (std::size_t i = 0; i < fields.size(); ++i)
            t += std::string(i == 0 ? " " : " ,\n        ") + "[ lv2:symbol " +
                quoted(kRecordFieldInfo[fields[i]].name) + " ; pset:value " +
                number(fields[i], recordValue(record, fields[i])) + " ]";
        t += " .\n\n";
    }
    return t;
}

} // namespace lv2gen
