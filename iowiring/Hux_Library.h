#pragma once
// The I/O wiring library itself: its own module handle, which the workbench
// loads the wiring window's tool bars from, and its texts in the user's
// interface language. The language module (base name "Hux", entry
// "HuxLanguageText") is chosen when the library is loaded and released when
// it is unloaded; with English, or without a module for the language, the
// library's own texts serve.
#include <string>

// The handle of this library (never that of its language module).
extern "C" void* Hux_GetHModule();

// True while a language module serves the library's texts.
bool Hux_HasLanguageModule();

// Text `number` in the user's language: the language module's translation,
// else `english`.
std::string Hux_Text(int number, const char* english);
