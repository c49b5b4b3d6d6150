#pragma once
// Numbered messages of module 0 that the CI optimizer posts. Every number
// here has a text in the build's message file; the message-file test walks
// this list.
#include "toolchain/core/Tov_Messages.h"

namespace tov_msg {

// A division whose divisor is a constant zero.
inline constexpr int32_t OPT_DIVISION_BY_ZERO = 920;

inline std::vector<int32_t> OptimizerMessageNumbers() { return {OPT_DIVISION_BY_ZERO}; }

}  // namespace tov_msg
