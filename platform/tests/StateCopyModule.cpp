// A library with a copy of the platform code of its own, as each of our
// libraries has: the tests set the process's state through one such copy
// and read it through another. Built twice, as VelStateCopyA and
// VelStateCopyB; VEL_COPY names the entry points of each.
#include <string>

#include "platform/paths/Paths.h"
#include "platform/trace/QzCTrace.h"
#include "platform/usermsg/UserMessages.h"

#define VEL_CAT2(a, b) a##b
#define VEL_CAT(a, b) VEL_CAT2(a, b)
#define VEL_ENTRY(name) extern "C" __attribute__((visibility("default"))) auto VEL_CAT(VEL_COPY, name)

VEL_ENTRY(SetSink)(plat::usermsg::IUserMessages* sink) -> void { plat::usermsg::SetSink(sink); }

VEL_ENTRY(Show)(const char* text) -> int { return plat::usermsg::MessageBox(text); }

VEL_ENTRY(ThreadSink)(plat::usermsg::IUserMessages* sink) -> plat::usermsg::ScopedThreadSink* {
    return new plat::usermsg::ScopedThreadSink(sink);
}

VEL_ENTRY(EndThreadSink)(plat::usermsg::ScopedThreadSink* scope) -> void { delete scope; }

VEL_ENTRY(SetTraceFile)(const char* path) -> void { plat::trace::SetTraceFile(path); }

VEL_ENTRY(TraceFile)(std::string* out) -> void { *out = plat::trace::TraceFile(); }

VEL_ENTRY(ShiftFileClock)(int64_t shiftNs) -> plat::paths::FileClockShift* {
    return new plat::paths::FileClockShift(shiftNs);
}

VEL_ENTRY(EndFileClockShift)(plat::paths::FileClockShift* shift) -> void { delete shift; }

VEL_ENTRY(FileClockNowNs)() -> int64_t { return plat::paths::FileClockNowNs(); }
