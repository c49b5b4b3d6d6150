#pragma once
// What a build tells the program that asked for it. A build does not send
// window messages: it calls the observer the requester handed over, on the
// thread that runs the build (the worker of a threaded build, the caller's
// thread of a synchronous one), in the order things happen. An observer that
// shows lines in a window hands them to its own thread (a queued signal).
// No observer (nullptr) is a silent build.
#include <cstdint>

#include "toolchain/core/Tov_Output.h"

// The message numbers the owner window of a build knew them by; kept for
// observers that forward them to such a window.
inline constexpr uint32_t TOV_MSG_OUTPUT_LINE = 0x480;     // one output line
inline constexpr uint32_t TOV_MSG_BUILD_FINISHED = 0x481;  // end of a finished build
inline constexpr uint32_t TOV_MSG_BUILD_STOPPED = 0x482;   // end of a build stopped before its end

// Line kinds of the build's own output lines.
enum : int32_t {
    TOV_KIND_MESSAGE = 0,     // ordinary message line of a build step
    TOV_KIND_SUMMARY = 1,     // summary line (error and warning counts) and database check lines
    TOV_KIND_VMO3_ERROR = 2,  // error line of the generation-3 make tool, with positions
    TOV_KIND_BINDING = 4,     // binding and configuration line
    TOV_KIND_VMO3_END = 9,    // end of the generation-3 make tool's run
};

// State of a build as the state notifications give it.
struct CCompilationInformation {
    int32_t state = 0;      // 0 started, 1 finished, 2 ended without finishing (stopped)
    int32_t kind = 0;       // 0 project, 1 resource, 2 POU, TOV_KIND_CLEAN a generation-3 clean
    int32_t errors = 0;     // 0 at the start
    int32_t warnings = 0;   // 0 at the start
    const char* path = "";  // project folder
    const char* text = "";  // resource folder, or the empty text
};

// Build states and kinds of CCompilationInformation.
enum : int32_t {
    TOV_STATE_STARTED = 0,
    TOV_STATE_FINISHED = 1,
    TOV_STATE_STOPPED = 2,
    TOV_KIND_PROJECT = 0,
    TOV_KIND_RESOURCE = 1,
    TOV_KIND_POU = 2,
    TOV_KIND_CLEAN = 3,  // the cleaning of a generation-3 resource: none of the three above
};

class Tov_IBuildObserver {
public:
    virtual ~Tov_IBuildObserver() = default;
    // One output line (message 0x480): `line.kind` is the line kind, `line.text`
    // the formatted line.
    virtual void OnOutputLine(const Tov_OutputLine& line) = 0;
    // The end of a threaded build: `message` TOV_MSG_BUILD_FINISHED or
    // TOV_MSG_BUILD_STOPPED, `counts` the packed error and warning counts.
    virtual void OnBuildEnd(uint32_t message, uint32_t counts) = 0;
    // Start and end of a build (the library's state-change callback).
    virtual void OnStateChange(const CCompilationInformation& info) { (void)info; }
};

// The packed result of a build: the error count in the upper 16 bits, the
// warning count in the lower 16 bits, each held at 0xFFFF when larger (a
// count that does not fit never reads back as a small one) and negative
// counts read as 0.
uint32_t Tov_PackCounts(int64_t errors, int64_t warnings);
// The error count of a packed result.
inline int32_t Tov_PackedErrors(uint32_t counts) { return static_cast<int32_t>(counts >> 16); }
inline int32_t Tov_PackedWarnings(uint32_t counts) {
    return static_cast<int32_t>(counts & 0xFFFFu);
}
