#include "platform/trace/QzCTrace.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/paths/Paths.h"

namespace plat::trace {
// One trace file for the process, whichever library's copy of this code is
// asked (inline variables: one definition for all copies).
namespace detail {
inline std::mutex g_mutex;
inline std::string g_file;
inline bool g_set = false;
inline std::mutex g_writeMutex;
}  // namespace detail
using detail::g_file;
using detail::g_mutex;
using detail::g_set;

void SetTraceFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = path;
    g_set = !path.empty();
}

std::string TraceFile() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_set) return g_file;
    const char* env = std::getenv("VELMORA_TRACE_FILE");
    return env ? env : "";
}

}  // namespace plat::trace

QzCTrace_CTrace::QzCTrace_CTrace() = default;
QzCTrace_CTrace::~QzCTrace_CTrace() = default;

void QzCTrace_CTrace::Trace(const std::string& text) {
    std::string file = plat::trace::TraceFile();
    if (file.empty()) return;
    std::lock_guard<std::mutex> lock(plat::trace::detail::g_writeMutex);
    std::ofstream out(plat::paths::ToNative(file), std::ios::binary | std::ios::app);
    if (out) out << text << "\r\n";
}
