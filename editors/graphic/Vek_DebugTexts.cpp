/*
 * Looks up the debugging texts by their number in a constant table, going through it from the
 * start until the number matches.
 */
#include "editors/graphic/Vek_DebugTexts.h"

namespace {

struct DebugText {
    int id;
    const char* text;
};

// The rows are found by their number and not by their position, so their order is free. A number
// added to the enum needs a row here, or its text comes back empty.
const DebugText kDebugTexts[] = {
    {VEK_IDS_INVALID_LABEL, "Invalid label"},
    {VEK_IDS_UNKNOWN_NAME, "?"},
    {VEK_IDS_BKP_LINE, "line"},
    {VEK_IDS_BKP_DISABLED, "**disabled**"},
    {VEK_IDS_STACK_SEPARATOR, "-"},
    {VEK_IDS_STACK_TOO_BIG, "Call stack is too big to be displayed.  Last items were truncated."},
    {VEK_IDS_TOO_MANY_BREAKPOINTS, "Too many breakpoints are defined.  Some will be truncated in the list."},
    {VEK_IDS_STACK_OVERFLOW, "The call stack is in overflow."},
    {VEK_IDS_STEP_ERROR_GENERIC, "Generic stepping error"},
    {VEK_IDS_STEP_ERROR_DIVIDE, "Divide by zero stepping error"},
    {VEK_IDS_STEP_ERROR_BOUND, "Bound check stepping error"},
    {VEK_IDS_MEMORY_ERROR, "Memory allocation error"},
    {VEK_IDS_BKP_NO_DEBUG_INFO,
     ": the POU is built without debug information. To turn it on, tick \"Generate debug information\" in the "
     "workbench (Properties of the POU, Code Generation), then build."},
};

}  // namespace

// Returns a copy, so the caller may change or keep it.
std::string Vek_DebugStr(int id) {
    for (const DebugText& t : kDebugTexts)
        if (t.id == id) return t.text;
    return {};
}
