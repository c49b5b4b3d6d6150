#pragma once
// The client's trace file "QipLib.txt" in the process's current folder. The
// trace is on only when the file exists when the library is loaded (it is
// then emptied); every line carries the time of day and the thread, and
// after 2000 lines the file starts afresh. Processes that share the folder
// take turns through the machine-wide semaphore "QipTraceLib".
#include <cstdint>
#include <mutex>
#include <string>

#include "dataserver/pipe/Qip_NamedObjects.h"

class Qip_CTraceLib {
public:
    static constexpr int32_t kMaxLines = 2000;
    static constexpr const char* kFileName = "QipLib.txt";

    // A trace into `path`, on when the file exists (it is then emptied).
    explicit Qip_CTraceLib(std::string path);
    bool IsOn() const { return m_on; }
    // Writes one line; 0, or -1 when the trace is off or the file cannot be
    // opened. A file that cannot be opened is said in a message box, once
    // until a line is written again; the box is not waited for (lines come
    // from the links' callback threads too).
    int32_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::string m_path;
    bool m_on = false;
    int32_t m_lines = 0;
    bool m_failureShown = false;
    std::mutex m_lock;            // this process's writers
    qip_named::NamedSync m_turn;  // every process's writers
};

// The library's trace, set up at the library's load.
Qip_CTraceLib& QipLibTrace();

// The low 32 bits of an address, as the trace lines show objects.
inline unsigned QipTraceId(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

#define QIP_LIB_TRACE(...)                                           \
    do {                                                             \
        if (QipLibTrace().IsOn()) QipLibTrace().printf(__VA_ARGS__); \
    } while (0)
