#pragma once
// Small text functions that cut the lines of the flow-chart text into fields.
#include <cstdint>
#include <string>

// Decimal conversion: leading blanks, an optional sign, the digits up to the
// first other character; no digits gives 0.
int32_t Orkfc_ToInt(const std::string& text);

// "S12,40" gives kind "S" and 12; a text without a kind word gives -1 and
// leaves `kind` alone. Kind words in the order tried: BEGIN END S P D C J U T.
int32_t Orkfc_SplitItemRef(const std::string& text, std::string& kind);
int32_t Orkfc_SplitItemRef(const std::string& text);

// The part before / after the first separator; the whole text without one.
std::string Orkfc_TextBefore(const std::string& text, char separator);
std::string Orkfc_TextAfter(const std::string& text, char separator);

// 1 when the separator occurs: `text` keeps the part before it, `rest` gets
// the part after it. Otherwise `rest` is emptied and the result is 0.
int Orkfc_SplitAtSeparator(std::string& text, std::string& rest, char separator);
int Orkfc_SplitAtText(std::string& text, std::string& rest, const std::string& separator);

// Removes every blank and every apostrophe.
void Orkfc_RemoveBlanksAndQuotes(std::string& text);
