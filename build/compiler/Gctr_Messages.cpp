/*
 * Groups message numbers into two lists, one for POU handling and one for the compiler, and
 * returns a new vector per call.
 */
#include "build/compiler/Gctr_Messages.h"

namespace gctr_msg {

std::vector<int32_t> PouMessageNumbers() {
    return {SOURCE_UNREADABLE, SOURCE_SYNTAX,  NAME_NOT_A_POU,  IL_IN_FUNCTION_BLOCK, RESERVED_MARKER,
            LANGUAGE_NOT_BUILT, LISTING_NOT_BUILT, CLEAR_FILE_LEFT, NO_DEFAULT_VALUE, STATE_FILE_WRITE, CHART_FILE_WRITE};
}

std::vector<int32_t> CompilerMessageNumbers() { return {TEXT_AFTER_STATEMENTS}; }

}  // namespace gctr_msg
