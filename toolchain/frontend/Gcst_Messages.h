#pragma once
// Numbered messages of module 0 that the ST compiler posts. Every number
// here has a text in the build's message file; a test walks the list.
#include <cstdint>
#include <vector>

namespace gcst_msg {

inline constexpr int32_t NOT_VARIABLE_OR_CONSTANT = 12;
inline constexpr int32_t BOOL_EXPECTED_AFTER = 13;
inline constexpr int32_t BAD_FOR_END_TYPE = 19;
inline constexpr int32_t LEFT_NOT_BOOL = 22;
inline constexpr int32_t RIGHT_NOT_BOOL = 26;
inline constexpr int32_t UNARY_REFUSED = 32;
inline constexpr int32_t LEFT_BOOL_REFUSED = 33;
inline constexpr int32_t LEFT_STRING_REFUSED = 36;
inline constexpr int32_t LEFT_TIME_REFUSED = 37;
inline constexpr int32_t RIGHT_BOOL_REFUSED = 38;
inline constexpr int32_t RIGHT_STRING_REFUSED = 42;
inline constexpr int32_t RIGHT_TIME_REFUSED = 43;
inline constexpr int32_t FOR_CONTROL_NOT_INTEGER = 52;
inline constexpr int32_t CASE_SELECTOR_NOT_INTEGER = 53;
inline constexpr int32_t END_EXPECTED = 57;
inline constexpr int32_t TOKEN_EXPECTED = 58;
inline constexpr int32_t UNEXPECTED_TOKEN = 59;
inline constexpr int32_t UNKNOWN_WORD = 60;
inline constexpr int32_t READ_ONLY_TARGET = 61;
inline constexpr int32_t TOO_FEW_PARAMETERS = 62;
inline constexpr int32_t TOO_MANY_PARAMETERS = 63;
inline constexpr int32_t BAD_PAREN_EXPRESSION = 64;
inline constexpr int32_t PAREN_EXPECTED = 65;
inline constexpr int32_t ASSIGN_EXPECTED = 67;
inline constexpr int32_t BAD_PARAMETER = 73;
inline constexpr int32_t WRITE_ONLY = 74;
inline constexpr int32_t CANNOT_WRITE = 75;
inline constexpr int32_t LOOP_WARNING = 84;
inline constexpr int32_t BAD_MEMBER = 85;
inline constexpr int32_t NO_MEMORY = 89;
inline constexpr int32_t EXIT_OUTSIDE_LOOP = 91;
inline constexpr int32_t OUT_OF_RANGE = 97;
inline constexpr int32_t BIT_NOT_ON_VARIABLE = 106;
inline constexpr int32_t COMMENT_NOT_CLOSED = 108;
inline constexpr int32_t COMMENT_IN_COMMENT = 109;
inline constexpr int32_t BAD_TARGET_TYPE = 111;
inline constexpr int32_t VALUE_NOT_STRUCTURED = 112;
inline constexpr int32_t STRUCTURES_DIFFER = 113;
inline constexpr int32_t STRUCTURED_RESULT = 114;
inline constexpr int32_t GLOBAL_WRITE = 116;
inline constexpr int32_t PARAMETER_WRITE = 117;
inline constexpr int32_t CHILD_CALL = 118;
inline constexpr int32_t FOR_VARIABLE_TYPE = 120;
inline constexpr int32_t FOR_CONSTANT_TYPE = 121;
inline constexpr int32_t NEGATIVE_USINT = 157;
inline constexpr int32_t NEGATIVE_UINT = 159;
inline constexpr int32_t NEGATIVE_UDINT = 160;
inline constexpr int32_t NEGATIVE_ULINT = 162;
inline constexpr int32_t BAD_DAY = 164;
inline constexpr int32_t BAD_MONTH = 165;
inline constexpr int32_t BAD_YEAR = 166;
inline constexpr int32_t BAD_DATE = 167;
// A call that closes a cycle of calls: the text names the POUs of the cycle.
inline constexpr int32_t RECURSIVE_CALL = 175;
// Not built yet: a part of the compiler that a construct needs is missing.
inline constexpr int32_t NOT_BUILT = 910;
// A symbol the compiler relies on ("__ANARBIT", "__FBL_RET", an ANY_TO_
// function) is not declared in the POU's symbol table.
inline constexpr int32_t MISSING_SYMBOL = 911;
// A member of the step type whose symbol is not declared as a step.
inline constexpr int32_t STEP_NOT_DECLARED = 912;

// Every module-0 number the ST compiler posts.
std::vector<int32_t> MessageNumbers();

}  // namespace gcst_msg
