/*
 * Gathers the message numbers the compiler core can post, joining the fixed ones with those held
 * in the elementary type table.
 */
#include "toolchain/core/Tov_Messages.h"

#include "toolchain/core/Gclb_Types.h"

namespace tov_msg {

std::vector<int32_t> CompilerMessageNumbers() {
    std::vector<int32_t> numbers = {BAD_TYPE_CONVERSION, BAD_OPERAND,       BAD_ACCESS,          LITERAL_DOES_NOT_FIT,
                                    LABEL_LIMIT,         ERROR_LIMIT, CI_LINE_MALFORMED, CI_SYMBOL_MISSING,   OUTPUT_FILE_OPEN,
                                    OUTPUT_FILE_WRITE,   TOO_MANY_DIMENSIONS, RECORD_TOO_LONG,
                                    UNKNOWN_NAME,        INDEX_NOT_CLOSED,    MEMBER_UNKNOWN,    INDEX_COUNT};
    for (const gclb::ElementaryType& t : gclb::ElementaryTypes()) {
        // Zero means the type has no such message. Numbers shared by several types are repeated in
        // the list.
        if (t.errFollowing) numbers.push_back(t.errFollowing);
        if (t.errExpected) numbers.push_back(t.errExpected);
        // A negative lastBit marks a type without numbered bits.
        if (t.lastBit >= 0) numbers.push_back(t.bitError);
    }
    numbers.push_back(163);  // bit access on a type without bits
    return numbers;
}

}  // namespace tov_msg
