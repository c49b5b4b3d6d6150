#pragma once
// The product's identity, fixed when it is built, and the library's texts.
#include <string>

inline constexpr const char* kTradeMark = "Velmora";
inline constexpr const char* kVersionNumber = "5.22.135";
inline constexpr const char* kInternalVersion = "5.22.135";

enum : int { IDS_VERSION = 3720, IDS_INTERNAL_VERSION = 3721, IDS_APPLICATION_VERSION = 3722, IDS_SUPPORT_INFO = 3728 };

// The text of a number in the user's language (the language module
// "Cebabout" when one is installed, chosen when the first text is asked
// for), else the English text.
std::string Cebabout_Text(int number);
// The day this library was built, "Mmm d yyyy" ("Dec 31 2026").
std::string Cebabout_BuildDate();
// Chooses the language module again from the current settings; true when
// one was loaded.
bool Cebabout_LoadLanguage();
