#pragma once
// Numbered messages of module 0 (the compilers and the symbol model) that the
// compiler core posts. Every number here has a text in the build's message
// file; the message-file test walks this list.
#include <cstdint>
#include <vector>

namespace tov_msg {

inline constexpr int32_t MODULE_COMPILER = 0;

inline constexpr int32_t BAD_TYPE_CONVERSION = 67;
inline constexpr int32_t BAD_OPERAND = 70;
inline constexpr int32_t BAD_ACCESS = 74;
inline constexpr int32_t ERROR_LIMIT = 96;
inline constexpr int32_t LITERAL_DOES_NOT_FIT = 97;
inline constexpr int32_t LABEL_LIMIT = 250;
// The resolution of a variable path (X, S.A.B, T[3], W.3): an unknown name,
// an index without its "]", a member its structure or block does not have,
// a count of indexes its array does not have (a bit beyond its integer's
// bits is the type's bit-number message).
inline constexpr int32_t UNKNOWN_NAME = 60;
inline constexpr int32_t INDEX_NOT_CLOSED = 81;
inline constexpr int32_t MEMBER_UNKNOWN = 85;
inline constexpr int32_t INDEX_COUNT = 101;
// Messages of faults the compiler core refuses instead of passing them on.
inline constexpr int32_t CI_LINE_MALFORMED = 900;
inline constexpr int32_t CI_SYMBOL_MISSING = 901;
inline constexpr int32_t OUTPUT_FILE_OPEN = 902;
inline constexpr int32_t OUTPUT_FILE_WRITE = 903;
inline constexpr int32_t TOO_MANY_DIMENSIONS = 904;
inline constexpr int32_t RECORD_TOO_LONG = 905;

// Every module-0 number the compiler core posts: the fixed numbers above and
// the expression-type numbers of the elementary types.
std::vector<int32_t> CompilerMessageNumbers();

}  // namespace tov_msg
