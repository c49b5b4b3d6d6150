#pragma once
// Numbered messages of the POU compiler: module 9 (the POU, its source and
// its sections) and the module-0 message of the ST compile object. Every
// number here has a text in the build's message file; the message-file test
// walks these lists.
#include <cstdint>
#include <string>
#include <vector>

class cls_gclb0ctx;

namespace gctr_msg {

inline constexpr int32_t MODULE_POU = 9;

// Module 9.
inline constexpr int32_t SOURCE_UNREADABLE = 1;
inline constexpr int32_t SOURCE_SYNTAX = 2;
inline constexpr int32_t NAME_NOT_A_POU = 3;
inline constexpr int32_t IL_IN_FUNCTION_BLOCK = 17;
// The markers of the generated initial values used in a user's text.
inline constexpr int32_t RESERVED_MARKER = 18;
// Seams of what this build library does not compile yet.
inline constexpr int32_t LANGUAGE_NOT_BUILT = 900;
// Faults the POU compiler refuses instead of passing them on.
inline constexpr int32_t CLEAR_FILE_LEFT = 902;
inline constexpr int32_t NO_DEFAULT_VALUE = 903;
inline constexpr int32_t STATE_FILE_WRITE = 904;
inline constexpr int32_t CHART_FILE_WRITE = 905;
// A section or chart of a POU compiled for a Structured-C target that has
// no C form (IL, SFC).
inline constexpr int32_t NOT_IN_STRUCTURED_C = 920;

// Module 0: text left over that no statement took.
inline constexpr int32_t TEXT_AFTER_STATEMENTS = 59;

std::vector<int32_t> PouMessageNumbers();

// Where a message of module 9 points: a source and element position, the
// block, and the line (the error list's y).
struct Place {
    std::string source;
    int32_t first = 0, second = 0;
    std::string block;
    int32_t line = 0;
};

// Posts message `number` of module 9 about `item` as one error-list line to
// the context's sink; counts nothing. Without a message service nothing is
// posted. A text that names something ("%s") names `named`, or the item
// when `named` is empty.
void Post(cls_gclb0ctx& ctx, int32_t number, const std::string& item, const Place& place, const std::string& pou,
          const std::string& named = {});
std::vector<int32_t> CompilerMessageNumbers();

}  // namespace gctr_msg
