#pragma once
// Numbered messages of module 0 that the IL compiler posts. Every number here
// has a text in the build's message file; the message-file test walks
// GCIL_MessageNumbers().
#include <cstdint>
#include <vector>

enum : int32_t {
    GCIL_MSG_NOT_ELEMENTARY = 12,       // operand not of an elementary type (its text)
    GCIL_MSG_BOOL_FOLLOWS = 13,         // BOOL operand needed (operator name)
    GCIL_MSG_DINT_FOLLOWS = 14,         // DINT operand needed (operator name or "[")
    GCIL_MSG_DINT_OR_TIME = 20,         // DINT (or TIME) operand needed
    GCIL_MSG_NO_BOOL_OPERAND = 44,      // arithmetic on a BOOL operand
    GCIL_MSG_NO_STRING_OPERAND = 45,    // arithmetic on a STRING operand
    GCIL_MSG_NO_TIME_OPERAND = 46,      // MUL or DIV on a TIME operand
    GCIL_MSG_COMMA_EXPECTED = 57,       // "," expected between operands
    GCIL_MSG_NO_ACCUMULATOR = 59,       // the operator needs a current result
    GCIL_MSG_UNKNOWN_WORD = 60,         // unknown word (its text)
    GCIL_MSG_TOO_FEW_OPERANDS = 62,     // function name
    GCIL_MSG_TOO_MANY_OPERANDS = 63,    // function name
    GCIL_MSG_OPERAND_MISSING = 64,      // operator name
    GCIL_MSG_NOT_AN_INSTANCE = 66,      // "CAL"
    GCIL_MSG_DEFERRED_OPERAND = 68,     // no operand after "(" (the token)
    GCIL_MSG_NOT_INPUT_OR_OUTPUT = 69,  // OPERATE on a variable that is no input or output
    GCIL_MSG_WRITE_ONLY = 74,           // operand cannot be read (its text)
    GCIL_MSG_READ_ONLY = 75,            // operand cannot be written (its text)
    GCIL_MSG_LABEL_EXPECTED = 77,       // jump without a label (the token)
    GCIL_MSG_COLON_EXPECTED = 78,       // label without ":" (the token)
    GCIL_MSG_LINE_NOT_ENDED = 79,       // text left on the line (the token)
    GCIL_MSG_BRACKET_NOT_CLOSED = 80,   // no "]" after an index (the token)
    GCIL_MSG_BRACKET_EXPECTED = 82,     // no "[" after an array (the token)
    GCIL_MSG_INDEX_OUT_OF_BOUNDS = 86,  // a constant index outside the array's bounds (the index)
    GCIL_MSG_OUT_OF_MEMORY = 89,
    GCIL_MSG_INDEX_COUNT = 101,         // more or fewer indexes than the array's dimensions (the token)        // an object could not be made
    GCIL_MSG_INCOMPATIBLE = 93,         // operand does not fit the current result
    GCIL_MSG_PAREN_NOT_CLOSED = 94,     // deferred operation without ")"
    GCIL_MSG_COMMENT_NOT_CLOSED = 108,  // text ends inside a comment
    GCIL_MSG_RECURSIVE_CALL = 175,      // a call closes a cycle of calls (the cycle)
    // An operand or result of a type that has no IL accumulator (the type).
    GCIL_MSG_TYPE_WITHOUT_ACCUMULATOR = 906,
};

std::vector<int32_t> GCIL_MessageNumbers();
