// The data server's diagnostics: every part writes its trace lines through
// Trace with a category, and the trace mask (set once at start-up from the
// switches of "Qip.INI" [TRACE]) decides which categories are printed.
// Console lines (ConsolePrint) are always printed. Both go to the server's
// standard output, one write per line, so lines of different threads never
// mix.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Trace categories and their prefixes; any other value prints ">%ld" with
// the value.
enum : int32_t {
    QIP_TRACE_DIALOG = 1,          // ">DIAL"
    QIP_TRACE_EVENTS = 2,          // ">EVT"
    QIP_TRACE_SPECIAL = 4,         // ">REM"
    QIP_TRACE_LOW_LEVEL = 8,       // ">LOW"
    QIP_TRACE_CACHE_REFRESH = 16,  // ">REFR"
    QIP_TRACE_TGX_CALLS = 32,      // ">TGX"
};

// Prints one line: the category's prefix, "[<thread id in hex>]>" and the
// caller's text, when the category and the mask have a bit in common.
void Trace(int32_t category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether Trace prints lines of the category: a caller that must build the
// text of a line first asks this.
bool TraceEnabled(int32_t category);
// Replaces the process-wide mask (0xFF until start-up sets it). Read by every
// thread without a lock.
void SetTraceMask(uint32_t mask);
uint32_t GetTraceMask();
// Prints, through Trace, the system's text for the calling thread's last
// error (errno): "<leading> - <text>" or the text alone. Nothing when the
// system has no text for the code (0 included).
void TraceLastError(int32_t category, const char* leading);

// A console line of the server: always printed.
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace qip_trace {

// Where trace and console lines go: standard output unless a sink is set
// (tests collect the lines). An empty function restores standard output.
using Sink = std::function<void(std::string_view line)>;
void SetSink(Sink sink);

// The longest line printed, in characters: a longer one is cut there, and
// keeps its line end when it had one.
inline constexpr size_t kMaxLine = 1023;

}  // namespace qip_trace
