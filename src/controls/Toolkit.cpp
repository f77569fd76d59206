#include "controls/Toolkit.h"

#include "controls/Font.h"

namespace qo {

std::int32_t ToolkitOptions = ToolkitOption::FocusIndicator;

void toolkitAttach()
{
    ToolkitOptions = 0;
    ToolkitOptions |= ToolkitOption::DialGrabAnywhere;
    sharedDisplayFont("Arial", 11);
}

void toolkitDetach() { deleteSharedDisplayFont(); }

} // namespace qo
