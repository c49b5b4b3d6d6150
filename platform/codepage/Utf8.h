#pragma once
// UTF-8 itself, for texts that come from outside in an unknown encoding
// (an exchange file) and must be told apart before they reach the code page.
#include <string>
#include <string_view>

namespace plat::codepage {

// Appends the UTF-8 of a character.
void AppendUtf8(std::string& out, char32_t ch);
// Whether `text` is well-formed UTF-8 (any characters, held or not).
bool IsUtf8(std::string_view text);

}  // namespace plat::codepage
