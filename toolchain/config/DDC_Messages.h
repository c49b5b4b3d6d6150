#pragma once
// Numbered messages of the configuration compilers: module 14 (OEM
// parameters, resource settings and the data files of a resource) and module
// 15 (networks). Every number here has a text in the build's message file;
// the message-file test walks ConfigMessageNumbers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cls_gclb0ctx;

namespace ddc_msg {

inline constexpr int32_t MODULE_OEM = 14;
inline constexpr int32_t MODULE_NETWORK = 15;

// Module 14. The OEM parameter check's error numbers are the message numbers.
inline constexpr int32_t OEM_STRING_CUT = 1;
inline constexpr int32_t OEM_NOT_INTEGER = 2;
inline constexpr int32_t OEM_NOT_BOOL = 3;
inline constexpr int32_t OEM_NOT_REAL = 4;
inline constexpr int32_t OEM_EMPTY = 5;
inline constexpr int32_t OEM_NUMBER_TWICE = 6;
inline constexpr int32_t OEM_DOES_NOT_FIT = 7;
inline constexpr int32_t SETTING_OUT_OF_RANGE = 900;
inline constexpr int32_t DATA_FILE_CREATE = 901;
inline constexpr int32_t DATA_FILE_WRITE = 902;

// Module 15.
inline constexpr int32_t NET_ROUTE_CONFLICT = 1;
inline constexpr int32_t NET_FILE_OPEN = 2;
inline constexpr int32_t NET_VALUE_CUT = 3;
inline constexpr int32_t NET_ROUTE_CONFLICT_PROJECT = 4;

// Every (module, number) the configuration compilers post.
std::vector<std::pair<int32_t, int32_t>> ConfigMessageNumbers();

}  // namespace ddc_msg

// Posts message `number` of `module`, its text filled with `args` (the
// text's %s and %d in order), as one error-list line through the context's
// output sink. An error is counted in the context; a warning is not. Without
// a context nothing is shown.
void DDC_PostMessage(cls_gclb0ctx* ctx, int32_t module, int32_t number, const std::vector<std::string>& args,
                     bool countError = true);
