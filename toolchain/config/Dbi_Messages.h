#pragma once
// Numbered messages of the bindings module: a failed binding compile posts
// its result code as the message number. Every number here has a text in
// the build's message file; the message test walks this list.
#include <cstdint>
#include <vector>

namespace dbi_msg {

inline constexpr int32_t MODULE_BINDINGS = 18;

// The results of a binding compile and of a default value that are
// reported (Dbi_BindingCompiler.h).
inline std::vector<int32_t> BindingMessageNumbers() { return {1, 4, 5, 6, 50, 51, 60, 61, 62}; }

}  // namespace dbi_msg
