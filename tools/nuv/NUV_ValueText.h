#pragma once
// Channel values of the viewer as texts: a value lives in a 264-byte buffer
// in target form (host byte order) and is shown by its type code; a text
// the user typed is parsed back into the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

// Type codes of the viewer's channels.
enum NUV_EType : int {
    NUV_BOOL = 1,
    NUV_SINT = 2,
    NUV_DINT = 3,
    NUV_TIME = 4,
    NUV_REAL = 5,
    NUV_STRING = 6,
    NUV_BLOCK = 7,
    NUV_USINT = 8,
    NUV_INT = 9,
    NUV_UINT = 10,
    NUV_UDINT = 11,
    NUV_LINT = 12,
    NUV_ULINT = 13,
    NUV_DATE = 14,
    NUV_LREAL = 15,
};

constexpr size_t NUV_VALUE_SIZE = 264;

// The display options the main frame keeps: integers decimal (1) or "16#"
// hexadecimal (0); reals with 2 to 5 decimals, any other mode the exponent form.
struct NUV_DisplayOptions {
    int decimal = 1;
    int realMode = 99;
};

// Writes the text of the value; a type without a text (BLOCK, a code out of
// 1..15, a BOOL byte other than 0 or 1) leaves `text` as it was.
void NUV_FormatValue(int type, const uint8_t* value, const NUV_DisplayOptions& options,
                     std::string& text);
// Parses `text` by the type into `value`. False, with the value unchanged,
// for a text that is not a literal of the type or out of its range.
bool NUV_ParseValue(int type, const std::string& text, uint8_t* value);

// The display text of a REAL or LREAL from its general-format text
// (decimals 0: the exponent form; 2..5 that many decimals, cut not rounded).
std::string NUV_FormatReal(const std::string& general, int decimals, bool lreal);

// The display text of the characters of a string ("$T", "$N", "$0b", ...);
// the count of written characters is added to `counter`.
void NUV_EscapeString(const char* chars, size_t length, std::string& out,
                      size_t* counter = nullptr);
// Decodes a typed string.
std::string NUV_UnescapeString(const std::string& text);
