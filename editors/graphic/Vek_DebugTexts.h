#pragma once
// The texts of the editor's debugging windows and dialogs, by number.
#include <string>

enum Vek_EDebugString : int {
    VEK_IDS_INVALID_LABEL = 269,
    VEK_IDS_UNKNOWN_NAME = 280,
    VEK_IDS_BKP_LINE = 285,
    VEK_IDS_BKP_DISABLED = 286,
    VEK_IDS_STACK_SEPARATOR = 287,
    VEK_IDS_STACK_TOO_BIG = 288,
    VEK_IDS_TOO_MANY_BREAKPOINTS = 289,
    VEK_IDS_STACK_OVERFLOW = 290,
    VEK_IDS_STEP_ERROR_GENERIC = 291,
    VEK_IDS_STEP_ERROR_DIVIDE = 292,
    VEK_IDS_STEP_ERROR_BOUND = 293,
    VEK_IDS_MEMORY_ERROR = 294,
    VEK_IDS_BKP_NO_DEBUG_INFO = 295,
};

// The text of a number ("" for an unknown one).
std::string Vek_DebugStr(int id);
