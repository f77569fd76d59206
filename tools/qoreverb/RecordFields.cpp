#include "RecordFields.h"

#include "CommandLine.h"
#include "ToolError.h"

namespace qoreverb {

void applySetting(ProgramRecord& record, const std::string& setting) {
    auto eq = setting.find('=');
    if (eq == std::string::npos) throw ToolError("--set needs FIELD=VALUE, not '" + setting + "'");
    std::string name = setting.substr(0, eq);
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordField& info = kRecordFieldInfo[field];
        if (name != info.name) continue;
        recordValue(record, field) = parseInt(setting.substr(eq + 1), name, info.minimum, info.maximum);
        return;
    }
    std::string known;
    for (const RecordField& info : kRecordFieldInfo) known += std::string(known.empty() ? "" : ", ") + info.name;
    throw ToolError("unknown field '" + name + "'; the fields are " + known);
}

}  // namespace qoreverb
