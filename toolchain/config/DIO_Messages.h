#pragma once
// Numbered messages of the I/O configuration: module 3 (the device
// instances of a resource as the build registers them) and module 13 (the
// channels). Every number here has a text in the build's message file; the
// message-file test walks IoMessageNumbers.
#include <cstdint>
#include <utility>
#include <vector>

namespace dio_msg {

inline constexpr int32_t MODULE_DEVICES = 3;
inline constexpr int32_t MODULE_IO = 13;

// Module 3.
inline constexpr int32_t DEVICE_OEM_NUMBER_TWICE = 19;
inline constexpr int32_t DEVICE_OEM_STRING_CUT = 22;  // a warning
inline constexpr int32_t DEVICE_LEVEL2_TAKEN = 24;

// Module 13. The channel check's codes are the message numbers.
inline constexpr int32_t IO_ARRAY_TOO_LONG = 3;
inline constexpr int32_t IO_DIMENSIONS = 4;
inline constexpr int32_t IO_CHANNEL_COVERED = 6;
inline constexpr int32_t IO_ZERO_DIVISOR = 7;
inline constexpr int32_t IO_CHANNEL_OUTSIDE = 8;
inline constexpr int32_t IO_CHANNEL_TWICE = 9;

std::vector<std::pair<int32_t, int32_t>> IoMessageNumbers();

}  // namespace dio_msg
