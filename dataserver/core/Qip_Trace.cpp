// Trace and console lines of the data server.
#include "dataserver/core/Qip_Trace.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace qip_trace {

std::atomic<uint32_t> g_mask{0xFF};
std::mutex g_sinkLock;
Sink g_sink;

void SetSink(Sink sink) {
    std::lock_guard<std::mutex> hold(g_sinkLock);
    g_sink = std::move(sink);
}

// Cuts an over-long line, keeping its line end.
void Limit(std::string& line) {
    if (line.size() <= kMaxLine) return;
    const bool lineEnd = line.back() == '\n';
    line.resize(kMaxLine);
    if (lineEnd) line.back() = '\n';
}

void Emit(std::string line) {
    Limit(line);
    std::lock_guard<std::mutex> hold(g_sinkLock);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string Format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Prefix(int32_t category) {
    switch (category) {
        case QIP_TRACE_DIALOG: return ">DIAL";
        case QIP_TRACE_EVENTS: return ">EVT";
        case QIP_TRACE_SPECIAL: return ">REM";
        case QIP_TRACE_LOW_LEVEL: return ">LOW";
        case QIP_TRACE_CACHE_REFRESH: return ">REFR";
        case QIP_TRACE_TGX_CALLS: return ">TGX";
        default: return std::string(">").append(std::to_string(category));
    }
}

bool Enabled(int32_t category) {
    return (static_cast<uint32_t>(category) & g_mask.load(std::memory_order_relaxed)) != 0;
}

void TraceText(int32_t category, const std::string& text) {
    char thread[24];
    std::snprintf(thread, sizeof thread, "[%x]>", static_cast<unsigned>(::gettid()));
    Emit(Prefix(category) + thread + text);
}

}  // namespace qip_trace

bool TraceEnabled(int32_t category) { return qip_trace::Enabled(category); }

void Trace(int32_t category, const char* format, ...) {
    if (!qip_trace::Enabled(category)) return;
    va_list args;
    va_start(args, format);
    const std::string text = qip_trace::Format(format, args);
    va_end(args);
    qip_trace::TraceText(category, text);
}

void SetTraceMask(uint32_t mask) { qip_trace::g_mask.store(mask, std::memory_order_relaxed); }

uint32_t GetTraceMask() { return qip_trace::g_mask.load(std::memory_order_relaxed); }

void TraceLastError(int32_t category, const char* leading) {
    const int code = errno;
    if (code == 0 || !qip_trace::Enabled(category)) return;
    const char* text = ::strerrordesc_np(code);
    if (!text) return;  // the system has no text for this code
    const std::string line = leading ? std::string(leading) + " - " + text : std::string(text);
    qip_trace::TraceText(category, line + "\n");
}

void ConsolePrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = qip_trace::Format(format, args);
    va_end(args);
    qip_trace::Emit(std::move(text));
}
