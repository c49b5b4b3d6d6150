#pragma once
// The about box library: the product's name, its version text, the notice
// line of the start screen and the About box, loaded by name ("Cebabout")
// by the interactive programs. The text exports write into the caller's
// buffer of `size` bytes: the text and its terminating zero when they fit
// (the result is then the bytes written, length + 1); otherwise an empty
// text (when `size` > 0) and 0, so a caller never reads a cut text.
#include <cstdint>

extern "C" {
int32_t GetTradeMark(char* buffer, int32_t size);
// "<version> (<build date>)": the version number always ends at the first blank.
int32_t GetVersionNumber(char* buffer, int32_t size);
// The notice line of the start screen (the empty text).
int32_t GetSplashInfo(char* buffer, int32_t size);
// Shows the About box for the program at `programPath`, `tag` naming it in
// the application version line; returns once it is closed (1), or 0 at
// once when the process has no windows.
int32_t View(const char* programPath, const char* tag);
}
