#pragma once
// Numbered messages (module 0) that code generation posts, and the poster
// that the generators use: they count their errors and warnings themselves
// and hand the counts to the POU compiler, so a post here counts nothing in
// the compile context. Every number has a text in the build's message file.
#include <cstdint>
#include <string>
#include <vector>

class cls_gclb0ctx;

namespace gcob_msg {

inline constexpr int32_t RESULT_NEVER_ASSIGNED = 87;
inline constexpr int32_t LABEL_MISSING = 92;
inline constexpr int32_t CHILD_NEVER_STARTED = 95;
inline constexpr int32_t CODE_TOO_LARGE = 100;
inline constexpr int32_t JUMP_TOO_FAR = 115;
// Faults the generators refuse instead of writing a wrong code.
inline constexpr int32_t NOT_TRANSLATABLE = 940;
inline constexpr int32_t OBJECT_FILE_WRITE = 941;
inline constexpr int32_t SFC_LINK_UNKNOWN = 942;
inline constexpr int32_t REFERENCE_TOO_WIDE = 943;
inline constexpr int32_t SFC_TABLES_TOO_LARGE = 944;

std::vector<int32_t> CodegenMessageNumbers();

// Posts message `number` of module 0 about `item` as one error-list line of
// the build's output, at the context's source and positions.
void Post(cls_gclb0ctx& ctx, int32_t number, const std::string& item);

}  // namespace gcob_msg
