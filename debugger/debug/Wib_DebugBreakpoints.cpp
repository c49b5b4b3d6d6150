// The debugger object's operations on one resource: unlocking variables,
// SFC breakpoints and transition clearing, breakpoints in code, the
// breakpoint list and the target's capabilities.
#include <algorithm>
#include <iterator>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_Strings.h"

using namespace wib_debug;

namespace {

// The kinds of SFC breakpoints.
enum SfcBreakpoint : int32_t { kStepActivation = 1, kStepDeactivation = 2, kTransition = 3 };
// Every variable, element or breakpoint: the empty name.
const std::string kEveryOne;
// The answers of GetIOLockVarList and GetBreakPointList.
constexpr uint16_t kLockListComplete = 20, kLockListMore = 21, kLockListFailed = 22;
constexpr uint16_t kBkpListComplete = 23, kBkpListMore = 24, kBkpListFailed = 25;
// The status of a target without breakpoints, which is not reported.
constexpr int32_t kNoBreakpoint = -49;

}  // namespace

// --- locks ---------------------------------------------------------------------

uint16_t Wib_CDebug::GetIOLockVarList(std::string conf, std::string res, Wib_CStringList* names,
                                      int32_t start) {
    if (!names) return kLockListFailed;
    // Besides finding the record, this call links the resource if it is known, running and not yet
    // linked. A null answer covers disabled resources, a lost connection, an unknown name, a
    // resource that is not running and a failed link.
    Wib_CDebugObject* record = ResourceForOperation(conf, res, ActiveListBy::ConfigurationReference, true);
    if (!record) return kLockListFailed;
    // Starts at 0, so if the link sets no total the page counts as complete.
    int32_t total = 0;
    const int32_t status = m_resLink.GetIoLockedList(record->m_lNumber, start, names, &total);
    // The flag is kept in the resource's record and therefore outlasts this single call.
    if (!LockListRead(record->m_bIoLockListFailureTold, status, Upper(res))) return kLockListFailed;
    const auto count = static_cast<int32_t>(names->size());
    // More is answered only for a page that brought something yet fell short of the total: 10
    // names of 25 give 21, 25 of 25 give 20. An empty page gives 20 as well, so a caller that
    // loops while it gets 21 comes to an end.
    return count > 0 && count < total ? kLockListMore : kLockListComplete;
}

// The variable's name is passed twice: inside the request, and as the last argument so that a
// failure line names the variable instead of the resource. The request runs before ResourceRequest
// returns, which is why the lambda may capture its arguments by reference.
bool Wib_CDebug::LockIO(std::string conf, std::string res, const std::string& variable) {
    return ResourceRequest(
        conf, res, WIB_STR_LOCK_FAILED, [&](int32_t id) { return m_resLink.LockIoByName(id, variable); },
        ActiveListBy::ConfigurationReference, true, variable);
}

bool Wib_CDebug::UnlockIO(std::string conf, std::string res, const std::string& variable) {
    return ResourceRequest(
        conf, res, WIB_STR_UNLOCK_FAILED,
        [&](int32_t id) { return m_resLink.UnlockIoByName(id, variable); },
        ActiveListBy::ConfigurationReference, true, variable);
}

// Takes the same path as UnlockIO but through the link's request for variables that are not I/O.
// Both use the same failure text, so the error line does not tell the two apart.
bool Wib_CDebug::UnlockNonIO(std::string conf, std::string res, const std::string& variable) {
    return ResourceRequest(
        conf, res, WIB_STR_UNLOCK_FAILED,
        [&](int32_t id) { return m_resLink.UnlockNonIoByName(id, variable); },
        ActiveListBy::ConfigurationReference, true, variable);
}

// The empty name asks the link for every I/O variable. No variable name is handed over for the
// error line, as the failure concerns the resource as a whole.
bool Wib_CDebug::UnlockAllIO(std::string conf, std::string res) {
    return ResourceRequest(
        conf, res, WIB_STR_UNLOCK_ALL_FAILED,
        [&](int32_t id) { return m_resLink.UnlockIoByName(id, kEveryOne); },
        ActiveListBy::ConfigurationReference, true);
}

bool Wib_CDebug::UnlockAllNonIO(std::string conf, std::string res) {
    return ResourceRequest(
        conf, res, WIB_STR_UNLOCK_ALL_FAILED,
        [&](int32_t id) { return m_resLink.UnlockNonIoByName(id, kEveryOne); },
        ActiveListBy::ConfigurationReference, true);
}

// --- SFC breakpoints and breakpoints in code ----------------------------------------

bool Wib_CDebug::BkpSfcStepActivation(const std::string& conf, const std::string& res,
                                      const std::string& step) {
    // The three SFC breakpoint setters send one and the same request and differ in the kind they
    // pass (1, 2 or 3) and in the failure text. The kind is part of what the link receives, so the
    // enum's values must not be renumbered.
    return ResourceRequest(conf, res, WIB_STR_SFC_ACTIVATION_FAILED, [&](int32_t id) {
        return m_resLink.SetSfcBreakpointByName(id, step, kStepActivation);
    });
}

bool Wib_CDebug::BkpSfcStepDeActivation(const std::string& conf, const std::string& res,
                                        const std::string& step) {
    return ResourceRequest(conf, res, WIB_STR_SFC_DEACTIVATION_FAILED, [&](int32_t id) {
        return m_resLink.SetSfcBreakpointByName(id, step, kStepDeactivation);
    });
}

bool Wib_CDebug::BkpSfcStepTransition(const std::string& conf, const std::string& res,
                                      const std::string& transition) {
    // The element named here is a transition, not a step; the kind tells the link how to take the
    // name.
    return ResourceRequest(conf, res, WIB_STR_SFC_TRANSITION_FAILED, [&](int32_t id) {
        return m_resLink.SetSfcBreakpointByName(id, transition, kTransition);
    });
}

// Removal passes a name without a kind, so steps and transitions both go through here.
bool Wib_CDebug::BkpSfcRemove(const std::string& conf, const std::string& res,
                              const std::string& element) {
    return ResourceRequest(conf, res, WIB_STR_REMOVE_SFC_FAILED, [&](int32_t id) {
        return m_resLink.RemoveSfcBreakpointByName(id, element);
    });
}

bool Wib_CDebug::BkpSfcRemoveAll(const std::string& conf, const std::string& res) {
    return ResourceRequest(conf, res, WIB_STR_REMOVE_ALL_SFC_FAILED, [&](int32_t id) {
        return m_resLink.RemoveSfcBreakpointByName(id, kEveryOne);
    });
}

// Acts on the transition itself and sets no breakpoint; it shares only the request path with the
// functions above.
bool Wib_CDebug::BkpSfcTransitionClearing(const std::string& conf, const std::string& res,
                                          const std::string& transition) {
    return ResourceRequest(conf, res, WIB_STR_CLEAR_TRANSITION, [&](int32_t id) {
        return m_resLink.ClearTransitionByName(id, transition);
    });
}

bool Wib_CDebug::AddBreakpoint(const std::string& conf, const std::string& res, uint16_t pou,
                               uint32_t position) {
    // The link takes the position as a signed number, so it must not exceed 2147483647 to arrive
    // unchanged.
    return ResourceRequest(conf, res, WIB_STR_ADD_BREAKPOINT_FAILED, [&](int32_t id) {
        return m_resLink.SetBreakpoint(id, pou, static_cast<int32_t>(position));
    });
}

// Identifies the breakpoint by the same pair of POU and position that AddBreakpoint was given.
bool Wib_CDebug::RemoveBreakpoint(const std::string& conf, const std::string& res, uint16_t pou,
                                  uint32_t position) {
    return ResourceRequest(conf, res, WIB_STR_REMOVE_BREAKPOINT_FAILED, [&](int32_t id) {
        return m_resLink.RemoveBreakpoint(id, pou, static_cast<int32_t>(position));
    });
}

uint16_t Wib_CDebug::GetBreakPointList(std::string conf, std::string res, uint16_t pou,
                                       uint16_t start, uint16_t max, std::vector<strTgxBkP>* list,
                                       int32_t* count, int32_t* next) {
    if (!list || !count || !next) return kBkpListFailed;
    *count = *next = 0;
    // "No breakpoint" is no failure on a resource linked before; on one this
    // call links it is said as any other.
    const auto found = m_mapResources.find(ResKey(conf, res));
    // Must be read before ResourceForOperation, which may link the resource itself and would then
    // hide whether it had been linked before.
    const bool linkedBefore = found != m_mapResources.end() && found->second->IsLinked();
    Wib_CDebugObject* record =
        ResourceForOperation(conf, res, ActiveListBy::ConfigurationReference);
    if (!record) return kBkpListFailed;
    const uint8_t gen3 = ConfigInfo(conf).gen3Number;
    const int32_t status = m_resLink.GetBreakpointList(record->m_lNumber, pou, start, max,
                                                       std::string(), gen3, list, next);
    if (status != 0) {
        // Status -49 on a resource that was linked before gives no error line, but the caller
        // still gets 25 with both counters at 0, as for any other failure.
        if (status != kNoBreakpoint || !linkedBefore)
            DebugError(status, Upper(res), WIB_STR_BREAKPOINT_LIST_FAILED, kFromResourceLink);
        *next = 0;
        return kBkpListFailed;
    }
    *count = static_cast<int32_t>(list->size());
    // The entries received are compared with the position the link reported: 8 entries with next
    // at 20 give 24, 8 entries with next at 8 give 23.
    return *count < *next ? kBkpListMore : kBkpListComplete;
}

bool Wib_CDebug::GetCapabilities(std::string conf, std::string res, strTgxResCapabilities* caps) {
    if (!caps) return false;
    const uint8_t gen3 = ConfigInfo(conf).gen3Number;
    // The link fills the caller's structure inside the request, which is why a null pointer is
    // turned away before anything is sent.
    return ResourceRequest(
        conf, res, WIB_STR_CAPABILITIES_FAILED,
        [&](int32_t id) { return m_resLink.GetTargetCapabilities(id, std::string(), gen3, caps); },
        ActiveListBy::ConfigurationReference);
}

// --- call stack and versions ---------------------------------------------------------

namespace {

// Partial has two uses: a stack of which more can be fetched, and a read that failed although the
// resource was linked.
constexpr uint16_t kStackComplete = 26, kStackPartial = 27, kStackNotRead = 28;

// The record is zeroed first because std::string::copy writes no terminating zero. Copying at most
// one character less than the field holds keeps the name terminated, and a longer name is cut.
void Fill(Wib_RES_VERSION_INFO& record, const Qip_SResourceInfo& info) {
    record = {};
    info.name.copy(record.name, sizeof record.name - 1);
    // The order is fixed by position: readers of the record find the CRC at index 0 and the state
    // at index 5.
    const int32_t values[6] = {info.dataBaseCrc, info.values[0], info.values[1],
                               info.values[2],   info.byte,      info.state};
    std::copy(std::begin(values), std::end(values), record.values);
}

}  // namespace

uint16_t Wib_CDebug::GetCallStack(std::string conf, std::string res, uint16_t start, uint16_t max,
                                  std::vector<Qip_SCallStackFrame>* frames, int32_t* count,
                                  int32_t* next, int* more) {
    if (!frames || !count || !next || !more) return kStackNotRead;
    *count = *next = *more = 0;
    // This is the answer if no record can be had below: 28 for a resource that was not linked, 27
    // once it proved to be linked.
    uint16_t result = kStackNotRead;
    const auto found = m_mapResources.find(ResKey(conf, res));
    if (found != m_mapResources.end() && found->second->IsLinked() && m_iResourcesEnabled &&
        Connected()) {
        // A linked resource may have stopped since: it must still be active.
        result = kStackPartial;
        int32_t confRef = -1, number = -1;
        GetRefConfAndRes(Upper(conf), Upper(res), &confRef, &number);
        std::string active;
        // The link handle alone does not prove that the resource still runs, so its number is
        // looked up in a freshly read active list before the stack is requested.
        if (CmgList(true, confRef, Upper(conf), &active, false, false) != 0 ||
            !_IsResRun(active, std::to_string(found->second->m_lNumber)))
            return result;
    }
    Wib_CDebugObject* record =
        ResourceForOperation(conf, res, ActiveListBy::ConfigurationReference);
    if (!record) return result;
    int32_t flag = 0;
    const int32_t status =
        m_resLink.GetCallStack(record->m_lNumber, start, max, frames, next, &flag);
    if (status != 0) {
        DebugError(status, Upper(res), WIB_STR_CALL_STACK_FAILED, kFromResourceLink);
        *next = 0;
        return kStackPartial;
    }
    *count = static_cast<int32_t>(frames->size());
    *more = flag != 0 ? 1 : 0;
    // Complete means that next does not lie beyond the frames received: 5 frames with next at 12
    // give 27, 5 with next at 5 give 26.
    return *count < *next ? kStackPartial : kStackComplete;
}

bool Wib_CDebug::GetResourceVersions(std::string conf, std::string res, Wib_RES_VERSION_INFO& local,
                                     Wib_RES_VERSION_INFO& active, Wib_RES_VERSION_INFO& stored,
                                     uint8_t& gen3) {
    // Cleared before any check, so a version that cannot be read stays all zero instead of keeping
    // the caller's old content. The generation is set only once the connection checks have passed.
    local = active = stored = {};
    if (!m_iResourcesEnabled || !Connected()) return false;
    const ConfInfo info = ConfigInfo(conf);
    gen3 = info.gen3Number;
    Wib_CDebugObject* record =
        ResourceForOperation(conf, res, ActiveListBy::ConfigurationReference, true);
    if (!record) return false;
    const int32_t number = record->m_lNumber;
    Qip_SResourceInfo reply;
    // One reply object serves all three reads, so it is copied only after a read that succeeded;
    // otherwise one version's data could end up in another's record.
    if (m_resLink.GetLocalResourceInfo(number, gen3, &reply) == 0) Fill(local, reply);
    int32_t status = m_resLink.GetActiveResourceInfo(number, info.password, gen3, &reply);
    if (status != 0 && HandlePassword(info.reference, -status, nullptr))
        status = m_resLink.GetActiveResourceInfo(number, info.password, gen3, &reply);
    if (status == 0) {
        SetConfigPasswordState(info.reference, -1);
        Fill(active, reply);
    }
    // The stored version is asked for on the configuration link and needs the configuration's
    // reference as well as the resource number, while the other two go through the resource link.
    // A failure here leaves the versions already filled in place.
    if (m_cmgLink.CmgGetStoredResourceInfo(info.reference, number, &reply) == 0)
        Fill(stored, reply);
    return false;
}
