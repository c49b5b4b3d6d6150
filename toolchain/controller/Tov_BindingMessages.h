#pragma once
// The messages of the binding step: every code a binding check or the
// binding compiler gives maps to one message of the bindings module and the
// texts that fill it, in order. A code without a row has an empty text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t TOV_MODULE_BINDINGS = 12;
// The number of an ordinary output line of the binding and device steps.
inline constexpr int32_t TOV_LINE_NUMBER_PLAIN = 2;

// Binding codes the build itself decides on.
enum : int32_t {
    TOV_BINDING_OK = 0,
    TOV_BINDING_ERROR_NOT_DINT = 2,
    TOV_BINDING_ERROR_NOT_GLOBAL = 3,
    TOV_BINDING_DUPLICATE = 16,        // a warning
    TOV_BINDING_DEFAULT_IGNORED = 18,  // a warning
    TOV_BINDING_BAD_CONFIGURATION = 30,
    TOV_BINDING_LEGACY_AND_GROUPS = 42,
    TOV_BINDING_SIZES_DIFFER = 43,
    TOV_BINDING_GROUP_NOT_FOUND = 44,
    TOV_BINDING_IMPORT_NOT_EXPORTED = 45,
    TOV_BINDING_RESOURCE_REFUSED = 46,
    TOV_BINDING_IMPORTED_TWICE = 47,
    TOV_BINDING_NETWORK_NOT_FOUND = 48,
    TOV_BINDING_EXPORT_REFUSED = 49,
    TOV_BINDING_PRODUCER_EXPORT_REFUSED = 50,
    TOV_BINDING_IMPORT_REFUSED = 51,
    TOV_BINDING_TYPES_DIFFER = 52,
    TOV_BINDING_STRING_SIZES_DIFFER = 53,
    TOV_BINDING_DIMENSIONS_DIFFER = 54,
    TOV_BINDING_DEFAULT_NOT_OF_TYPE = 55,
    TOV_BINDING_DEFAULT_TOO_LONG = 56,
    TOV_BINDING_GROUP_DEFAULT_IGNORED = 57,  // a warning
    TOV_BINDING_EXPORT_EMPTY = 58,
    TOV_BINDING_IMPORT_EMPTY = 59,
    // The producer project of an imported binding group cannot be opened, or
    // is not the project expected.
    TOV_BINDING_PRODUCER_NOT_OPENED = 40,
    TOV_BINDING_PRODUCER_REFUSED = 41,
    // A check the build cannot make yet: reported as a plain line.
    TOV_BINDING_CHECK_MISSING = -1,
};

// The texts and numbers that come with a binding code.
struct Tov_CBindingError {
    int32_t code = 0;
    std::array<std::string, 6> t;  // t1 to t6 at t[0] to t[5]
    int32_t first = 0;
    int32_t second = 0;

    std::string& T(int n) { return t[static_cast<size_t>(n - 1)]; }
};

struct Tov_CBindingMessage {
    int32_t message = 0;     // 0: the code has no message
    std::vector<int> texts;  // which of t1 to t6 fill it, in order
    bool plainLine = false;  // an ordinary output line, not a binding line
};

Tov_CBindingMessage Tov_BindingMessageOf(int32_t code);
// The message numbers the table names (every one has a text).
std::vector<int32_t> Tov_BindingMessageNumbers();
