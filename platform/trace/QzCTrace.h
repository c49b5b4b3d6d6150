#pragma once
// The trace module: lines appended to a trace file. The destination is set
// per process (the project's "trace.txt" once a project is open); until then
// VELMORA_TRACE_FILE names it, and without it tracing writes nothing.
#include <string>

namespace plat::trace {
void SetTraceFile(const std::string& path);
std::string TraceFile();
}  // namespace plat::trace

class QzCTrace_CTrace {
public:
    QzCTrace_CTrace();
    ~QzCTrace_CTrace();
    // Appends one line (a line break is added) to the trace file.
    void Trace(const std::string& text);
};

namespace plat::trace {
// Appends one line to the trace file.
inline void Trace(const std::string& text) { QzCTrace_CTrace().Trace(text); }
}  // namespace plat::trace
