#pragma once
// Initial values of dictionary variables as the list shows them: the text
// form with repeat counts ("3(0),1" is 0, 0, 0, 1), the check of each value
// against the elementary type of the variable, and the STRING literal form.
#include <cstdint>
#include <string>
#include <vector>

namespace kejlist {

// Result of a decode: the values, or the refusal of a text whose repeat
// counts make more values than the row can take (nothing is then handed
// out).
enum class DecodeResult { ok, tooManyValues };

// Splits an initial value text into its values. `maxValues` is the number of
// values the row can take; a text that would make more is refused before
// its repeats are written out.
DecodeResult DecodeInitialValues(const std::string& text, std::vector<std::string>& out, int32_t maxValues);
// Joins values, runs of two or more equal values as "n(value)".
std::string EncodeInitialValues(const std::vector<std::string>& values);

// A STRING literal: opening quote, characters from the blank up, "$" with
// two hexadecimal digits or one of $ ' L N P R T (either case), the closing
// quote last; 1 to 256 characters in all.
bool IsStringLiteral(const std::string& text);

// Checks every value of the text against the elementary type `typeCode`
// (1 to 18): 0 when all pass, else the check's message number (module 6).
// A text with more values than `maxValues` gets the message of the type's
// literal check for the whole text, without its repeats being written out.
int CheckRefType(int32_t typeCode, const std::string& text, int32_t maxValues);

}  // namespace kejlist
