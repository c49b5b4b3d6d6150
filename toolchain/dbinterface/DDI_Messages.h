#pragma once
// Numbered messages of the compiler database interface: module 5 (loading
// types, blocks, variables and the POU list; checking the project) and
// module 14 (resource parameter values). Every number here has a text in the
// build's message file; the message-file test walks these lists.
#include <cstdint>
#include <vector>

namespace ddi_msg {

inline constexpr int32_t MODULE_DATABASE = 5;
inline constexpr int32_t MODULE_PARAMETERS = 14;

inline constexpr int32_t BAD_DIRECTION = 1;
inline constexpr int32_t BAD_SCOPE = 4;
inline constexpr int32_t BAD_ATTRIBUTE = 5;
inline constexpr int32_t DUPLICATE_NAME = 7;
inline constexpr int32_t LOAD_FAILED = 8;
inline constexpr int32_t BAD_LOCALIZATION = 9;
inline constexpr int32_t PROJECT_TYPES_UNRESOLVED = 10;
inline constexpr int32_t LIBRARY_POU_HIDDEN = 14;
inline constexpr int32_t LIBRARY_BLOCK_HIDDEN = 15;
inline constexpr int32_t LIBRARY_TYPES_UNRESOLVED = 16;
inline constexpr int32_t TYPE_REDEFINED = 17;
inline constexpr int32_t LIBRARY_TYPE_CLASH = 18;
inline constexpr int32_t PROJECT_TYPE_CLASH = 19;
inline constexpr int32_t LIBRARY_IO_VARIABLE = 20;
inline constexpr int32_t TYPE_NOT_FOUND = 21;
inline constexpr int32_t PARAMETER_TYPE_NOT_FOUND = 22;
inline constexpr int32_t CHECKING_LIBRARY = 23;
inline constexpr int32_t LIBRARY_WORD_CLASH = 25;
inline constexpr int32_t PROJECT_WORD_CLASH = 26;
inline constexpr int32_t LIBRARY_TYPE_REPEATED = 27;
inline constexpr int32_t PROJECT_TYPE_REPEATED = 28;
inline constexpr int32_t BLOCK_AND_FUNCTION_CLASH = 29;
inline constexpr int32_t INIT_VALUE_STALE = 30;
inline constexpr int32_t LIBRARY_BLOCKS_MISSING = 31;
inline constexpr int32_t SAME_LIBRARY_REPEATED = 32;
inline constexpr int32_t TARGET_MISSING = 33;
inline constexpr int32_t BLOCKS_UNRESOLVED = 34;
inline constexpr int32_t RECURSIVE_INSTANCE = 35;
inline constexpr int32_t STRICT_NOT_INTERNAL = 39;
inline constexpr int32_t NOT_VISIBLE = 40;
inline constexpr int32_t STRICT_RETAIN = 41;
inline constexpr int32_t WORD_HIDES_NAME = 42;
inline constexpr int32_t LIBRARY_WORD_HIDES_NAME = 43;
inline constexpr int32_t WORD_HIDES_LIBRARY_PARAMETER = 44;
// Faults the interface refuses instead of passing them on.
inline constexpr int32_t FATHER_NOT_IN_GROUP = 900;
inline constexpr int32_t TOO_MANY_DIMENSIONS = 901;
inline constexpr int32_t DATABASE_WRITE_FAILED = 902;

inline constexpr int32_t PARAMETER_REPEATED = 6;

// Every module-5 number the interface posts.
std::vector<int32_t> DatabaseMessageNumbers();
// Every module-14 number the interface posts itself.
std::vector<int32_t> ParameterMessageNumbers();

}  // namespace ddi_msg
