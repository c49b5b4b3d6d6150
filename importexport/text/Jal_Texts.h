#pragma once
// The numbered texts of the import and export library, from its language
// module when one is installed, else in English; and its message boxes.
#include <initializer_list>
#include <string>

// The text of a number ("" for a number the library does not know).
std::string Jal_Text(int number);
// The text of a number with its "%s" and "%ld" filled in order.
std::string Jal_Format(int number, std::initializer_list<std::string> values);
// An error box.
void Jal_ShowError(const std::string& text);
