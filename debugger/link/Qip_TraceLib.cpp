#include "debugger/link/Qip_TraceLib.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/usermsg/UserMessages.h"

namespace qip_trace_lib {

constexpr const char* kTurnName = "QipTraceLib";
constexpr int32_t kTurnInitial = 1, kTurnMaximum = 16;

// The file is opened for each line, so that other processes' lines
// interleave whole.
bool Append(const std::string& path, bool empty, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), empty ? "w" : "a");
    if (!file) return false;
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return true;
}

}  // namespace qip_trace_lib

using namespace qip_trace_lib;

Qip_CTraceLib::Qip_CTraceLib(std::string path) : m_path(std::move(path)) {
    std::error_code error;
    m_on = std::filesystem::exists(m_path, error);
    if (!m_on) return;
    m_turn.CreateOrOpen(qip_named::PipeObjectName(kTurnName), kTurnInitial, kTurnMaximum);
    Append(m_path, true, "");
}

int32_t Qip_CTraceLib::printf(const char* format, ...) {
    if (!m_on) return -1;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char head[64];
    std::snprintf(head, sizeof head, "\n%02d:%02d:%02d - %ld> ", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<long>(::syscall(SYS_gettid)));

    std::lock_guard<std::mutex> hold(m_lock);
    const bool turn = m_turn.IsOpen() && m_turn.Lock();
    const bool fresh = m_lines >= kMaxLines;
    if (fresh) m_lines = 0;
    const bool written = Append(m_path, fresh, std::string(head) + text);
    if (written) ++m_lines;
    // The box is said once while the file stays closed to us, and never
    // waited for: the lines come from the links' callback threads too.
    const bool tell = !written && !m_failureShown;
    m_failureShown = !written;
    if (turn) m_turn.Unlock();
    if (tell) plat::usermsg::Notify("Failed to open QipLib.txt file", "CQipTraceLib::printf");
    return written ? 0 : -1;
}

Qip_CTraceLib& QipLibTrace() {
    static Qip_CTraceLib trace(Qip_CTraceLib::kFileName);
    return trace;
}

namespace qip_trace_lib {
// The trace is decided when the library is loaded, not at its first line.
[[maybe_unused]] const bool g_loaded = (QipLibTrace(), true);
}  // namespace qip_trace_lib
