#pragma once
// The one code page of the system's 8-bit texts: POU sources, the
// database's names and comments, the exchange files. Every byte is a
// character (the five bytes Windows-1252 leaves free stand for the C1
// controls of the same value, so any file reads and writes back unchanged);
// a character without a byte is refused, never replaced.
// Our own texts (paths, messages, settings) are UTF-8 and do not pass here.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::codepage {

// The code page's name, as the README and the refusal message give it.
inline constexpr std::string_view kName = "Windows-1252";

// The character of a byte (every byte has one).
char32_t CharOf(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int ByteOf(char32_t ch);
inline bool Holds(char32_t ch) { return ByteOf(ch) >= 0; }

// 8-bit text to UTF-8; never fails.
std::string ToUtf8(std::string_view bytes);
// UTF-8 to 8-bit text. False when a character has no byte or the UTF-8 is
// malformed; `refused` then gets the first such character (U+FFFD for a
// malformed sequence) and `bytes` is left as it was.
bool FromUtf8(std::string_view utf8, std::string& bytes, char32_t* refused = nullptr);

// The message shown where a character without a byte is typed or pasted.
std::string RefusalMessage(char32_t ch);

}  // namespace plat::codepage
