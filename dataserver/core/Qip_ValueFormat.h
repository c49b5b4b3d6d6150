// Target values as clients see them: the text of a variable's stored value
// (little-endian, as the server keeps it) and the value of a client's text,
// by the exchange protocol's type code (the low 8 bits of `type`).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The longest text FormatTargetValue writes (64-bit types), without the
// terminating zero.
inline constexpr size_t QIP_VALUE_TEXT_MAX = 38;

// Bytes of the stored value of a type code; 0 for a code that has no text
// form (strings, structures, codes outside the table).
uint32_t TargetValueSize(uint32_t type);

// Writes the text of the value at `value` (TargetValueSize(type) bytes, any
// alignment) into `text` (`textSize` bytes with the terminator; the text is
// cut to fit). Gives the length written; a type without a text form writes
// nothing and gives 0.
size_t FormatTargetValue(uint32_t type, const void* value, char* text, size_t textSize);
// The same as a string ("" for a type without a text form).
std::string FormatTargetValue(uint32_t type, const void* value);

// Stores the value of `text` at `value` (TargetValueSize(type) bytes, any
// alignment). Numbers are read like the standard decimal conversions: blanks
// skipped, reading stops at the first character that does not belong to the
// number, no error. True when a value was stored: a type without a text form,
// the byte types 253 and 254, and a duration or date text without "#" store
// nothing.
bool ParseTargetValue(uint32_t type, const char* text, void* value);
// The same for a text that is the value and nothing else (blanks around it
// aside): a number of digits with a sign for the integer types, "0x" and
// hexadecimal digits or decimal digits for ULINT, a floating-point number,
// "t#" or "time#" and at least one duration component, "d#" or "date#" and
// year, month and day of digits. Any other text stores nothing and gives
// false, where ParseTargetValue would store the number it begins with.
bool ParseWholeTargetValue(uint32_t type, const char* text, void* value);

// The text a client's buffer of a value shows until the value is read.
inline constexpr const char* QIP_REFRESH_TEXT = "??REFRESH??";

// Whether the values of a type code are shown to clients as text: the
// codes with a text form and the byte codes 253 and 254.
inline bool TargetValueHasText(uint32_t type) {
    return (type >= 1 && type <= 15 && type != 6 && type != 7) || type == 253 || type == 254;
}

// Writes `text` into a client's text buffer of `size` bytes (cut to fit,
// with the terminator).
inline void SetTargetText(char* buffer, uint32_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
