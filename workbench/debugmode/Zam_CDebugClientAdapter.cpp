/*
 * Forwards the project model's breakpoint calls to the debugger object and turns its answers into
 * the port's plain types. Setting and removing give 1 or 0, and a breakpoint list is copied from a
 * vector into the caller's array. The adapter holds only a reference, so the debugger object must
 * outlive it.
 */
#include "workbench/debugmode/Zam_CDebugClientAdapter.h"

#include <algorithm>
#include <vector>

#include "debugger/debug/Wib_CDebug.h"

int Zam_CDebugClientAdapter::AddBreakpoint(const std::string& configuration,
                                           const std::string& resource, uint16_t pouNumber,
                                           uint32_t position) {
    return m_debug.AddBreakpoint(configuration, resource, pouNumber, position) ? 1 : 0;
}

int Zam_CDebugClientAdapter::RemoveBreakpoint(const std::string& configuration,
                                              const std::string& resource, uint16_t pouNumber,
                                              uint32_t position) {
    return m_debug.RemoveBreakpoint(configuration, resource, pouNumber, position) ? 1 : 0;
}

uint16_t Zam_CDebugClientAdapter::GetBreakPointList(const std::string& configuration,
                                                    const std::string& resource, uint16_t pou,
                                                    uint16_t start, uint16_t max,
                                                    Zam_TargetBreakpoint* list, int32_t* count,
                                                    int32_t* next) {
    // Both counters are required and are zeroed before anything else can fail. A null list is
    // allowed when `max` is 0, which asks for the total alone.
    if (!count || !next) return ZAM_BKPLIST_FAILED;
    *count = *next = 0;
    if (!list && max > 0) return ZAM_BKPLIST_FAILED;
    std::vector<strTgxBkP> read;
    int32_t readCount = 0, total = 0;
    const uint16_t result = m_debug.GetBreakPointList(configuration, resource, pou, start, max,
                                                      &read, &readCount, &total);
    if (result == ZAM_BKPLIST_FAILED) return result;
    // Never more than the caller's array holds, whatever the target sent.
    const size_t stored = std::min<size_t>(read.size(), max);
    for (size_t i = 0; i < stored; ++i) list[i] = {read[i].usPou, read[i].ulPosition};
    *count = static_cast<int32_t>(stored);
    *next = total;
    // `next` receives the total, not an index. With 25 reported and room for 10, the caller gets
    // count 10, next 25 and PARTIAL.
    return static_cast<int32_t>(stored) < total ? ZAM_BKPLIST_PARTIAL : ZAM_BKPLIST_COMPLETE;
}

int Zam_CDebugClientAdapter::GetSimulateMode() { return m_debug.GetSimulateMode(); }
