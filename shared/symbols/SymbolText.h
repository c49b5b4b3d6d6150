#pragma once
// Text helpers of the symbols-file reader: field splitting, trimming, the
// number forms of the file and name cutting. All of them work on bounded
// std::string values; nothing here can read past the end of a text.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sym {

// Largest value the decimal and hexadecimal field readers keep on reading.
constexpr uint32_t kFieldNumberLimit = 0x0FFFFFFF;

// Takes the text before the first `sep` out of `text` and returns it; `text`
// keeps what follows the separator. Without a separator the whole text is
// the field and `text` becomes empty (so a missing field reads as "").
std::string SplitField(std::string& text, char sep);

// Removes blanks and tabs at both ends.
std::string Trim(const std::string& text);

// The next comma-separated field of `rest`, trimmed (SplitField, then Trim).
std::string NextField(std::string& rest);

// Cuts the text at its first ';' (the comment mark of the file).
std::string CutComment(const std::string& text);

// Removes every blank and tab.
std::string RemoveBlanks(const std::string& text);

// Decimal field: digits up to the first non-digit or until the value has
// passed kFieldNumberLimit. Empty or non-numeric text reads as 0.
uint32_t ReadDecimal(const std::string& field);

// Hexadecimal field: only a text beginning with "0x" (lower-case x) is read;
// hex digits of either case follow until another character or until the
// value has passed kFieldNumberLimit. Any other text reads as 0.
uint32_t ReadHex(const std::string& field);

// Optionally signed decimal number: leading blanks skipped, reading stops at
// the first non-digit. Values beyond the 32-bit range are clamped.
int32_t ReadSigned(const std::string& field);

// First character of a field, or '\0' when it is empty.
inline char FirstChar(const std::string& field) { return field.empty() ? '\0' : field[0]; }

// Cuts a variable name at its "@" (the owning POU part) and at its first "["
// or "." after the first character (the element path).
std::string CutName(const std::string& name);

// Bounded copy into a character buffer: copies at most size - 1 characters
// and always terminates the copy. Size 1 gives an empty text. Size 0 copies
// nothing and returns the size a copy needs (length + 1); otherwise returns
// the number of characters copied.
size_t BoundedCopy(char* dest, const char* src, size_t size);

}  // namespace sym
