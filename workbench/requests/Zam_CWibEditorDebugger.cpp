/*
 * Passes the editor requests' debugger calls on to the Wib_CDebug object behind m_debug. Most of
 * the work is in the call stack, whose frames arrive as strings in a vector and leave as
 * fixed-size records in the caller's array. The object is held by reference and not owned, so it
 * must outlive this adapter.
 */
#include "workbench/requests/Zam_CWibEditorDebugger.h"

#include <algorithm>
#include <cstring>

#include "debugger/debug/Wib_CDebug.h"

namespace {

// Copies a text into a fixed field; a text as long as the field fills it
// without a terminating zero, a longer one is cut.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    // Clearing first leaves zeros behind a shorter text: 5 characters in a 320-byte field are
    // followed by 315 zeros.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

}  // namespace

uint16_t Zam_CWibEditorDebugger::GetCallStack(const std::string& conf, const std::string& res,
                                              uint16_t start, uint16_t max,
                                              Zam_SStackInfoExt* entries, int32_t* count,
                                              int32_t* total, int32_t* flag) {
    std::vector<Qip_SCallStackFrame> frames;
    int32_t read = 0, next = 0;
    int more = 0;
    const uint16_t result =
        m_debug.GetCallStack(conf, res, start, max, &frames, &read, &next, &more);
    // The smallest of three limits counts: with 5 frames, read = 3 and max = 10, three entries are
    // written. A negative read becomes 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    const size_t n = std::min<size_t>({frames.size(), static_cast<size_t>(std::max(read, 0)), max});
    for (size_t i = 0; i < n; ++i) {
        entries[i] = Zam_SStackInfoExt{};
        entries[i].usPouNum = frames[i].info.usValue;
        CopyField(entries[i].szText1, frames[i].first);
        CopyField(entries[i].szText2, frames[i].second);
    }
    *count = static_cast<int32_t>(n);
    *total = next;
    *flag = more;
    return result;
}

uint16_t Zam_CWibEditorDebugger::GetState(const std::string& conf, const std::string& res) {
    // The third argument is null, so only the returned state comes back.
    return m_debug.GetState(conf, res, nullptr);
}

void Zam_CWibEditorDebugger::StopAll() { m_debug.StopAll(); }

void Zam_CWibEditorDebugger::StopResource(const std::string& conf, const std::string& res) {
    m_debug.StopResource(conf, res);
}

void Zam_CWibEditorDebugger::StartResource(const std::string& conf, const std::string& res) {
    m_debug.StartResource(conf, res);
}

void Zam_CWibEditorDebugger::UpdateCycleTime(const char* cycleTime, const std::string& conf,
                                             const std::string& res) {
    m_debug.UpdateCycleTime(cycleTime, conf, res);
}

void Zam_CWibEditorDebugger::GetCycleTime(const std::string& conf, const std::string& res,
                                          std::string& cycleTime) {
    m_debug.GetCycleTime(conf, res, cycleTime, nullptr, nullptr, nullptr, nullptr);
}
