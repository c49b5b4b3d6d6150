#pragma once
// What the editor and the workbench exchange while debugging: the request
// kinds, the breakpoint record, the answers and their decoders. Answers come
// from another process: every decoder checks the length it was given and
// refuses a malformed answer (nothing is read from it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The breakpoint record the workbench keeps its breakpoints in (32 bytes).
struct Vek_SBreakPoint {
    int32_t lConfigRef = 0;
    int32_t lResourceRef = 0;
    int32_t lPOURef = 0;
    int32_t lPOUNumber = 0;  // on the target; 0 in requests
    int32_t lElement = 0;    // within the line; 0 from the text views
    int32_t lLine = 0;       // 1-based; -1 the end of the POU
    int32_t nStatus = 0;     // lists: 0 or 3 set; 1, 2, 4 not set or not resolved
    int32_t lPosition = 0;   // of the step in the target code
};
static_assert(sizeof(Vek_SBreakPoint) == 32, "a breakpoint travels as 32 bytes");

// Requests to the workbench.
enum Vek_EWorkbenchRequest : int32_t {
    VEK_REQ_BREAKPOINT_LIST = 1,
    VEK_REQ_ADD_BREAKPOINT = 2,
    VEK_REQ_REMOVE_BREAKPOINT = 3,
    VEK_REQ_LOAD_BREAKPOINTS = 4,
    VEK_REQ_SAVE_BREAKPOINTS = 5,
    VEK_REQ_RESOLVE_STEP = 6,
    VEK_REQ_CALL_STACK = 8,
    VEK_REQ_CYCLE_TIME = 14,
    VEK_REQ_BEFORE_BUILD = 20,
};

// Answers and notifications of the workbench (message 2024, wParam).
enum Vek_EWorkbenchAnswer : int32_t {
    VEK_ANS_BREAKPOINT_LIST = 1,
    VEK_ANS_RESOLVED_STEP = 6,
    VEK_ANS_STEPPING = 7,
    VEK_ANS_CALL_STACK = 8,
    VEK_ANS_RESOURCE_STATE = 9,
    VEK_ANS_IGNORED = 10,
    VEK_ANS_CYCLE_TIME = 17,
};

inline constexpr int32_t kVekAnswerBuffer = 65000;    // the receiving buffer
inline constexpr int32_t kVekBreakpointTable = 4096;  // breakpoints of one POU
inline constexpr size_t kVekBreakpointListHeader = 8;

// Debug states of a resource stopped at a step (14 to 17); 15 to 17 are
// stepping errors.
inline constexpr int32_t kVekStateStoppedFirst = 14;
inline constexpr int32_t kVekStateStoppedLast = 17;
inline bool Vek_IsStoppedState(int32_t state) {
    return state >= kVekStateStoppedFirst && state <= kVekStateStoppedLast;
}
// A resource halted at one of its breakpoints.
inline constexpr int32_t kVekStateAtBreakpoint = 4;
// A state whose notice carries the place the resource stands at: a stop at
// a step or the halt at a breakpoint (the line is shown at once, not only
// after the first step).
inline bool Vek_HasStepPosition(int32_t state) {
    return Vek_IsStoppedState(state) || state == kVekStateAtBreakpoint;
}
// A list status that means the breakpoint stands (0 set, 3 already set).
inline bool Vek_IsStandingStatus(int32_t status) { return status == 0 || status == 3; }

// The services module's side of the requests, addressed to the workbench.
class Vek_IWorkbenchLink {
public:
    virtual ~Vek_IWorkbenchLink() = default;
    // Sends one request; the workbench's answer code.
    virtual int32_t PutMessage(int32_t kind, const void* data, int32_t size) = 0;
    // Fetches the data of the answer being handled into `buffer`; 1 when
    // fetched, `length` the bytes received.
    virtual int32_t GetMessage(void* buffer, int32_t capacity, int32_t* length) = 0;
    // The find and replace texts of the workbench's find dialog (messages
    // 1742 to 1744); false when they cannot be fetched.
    virtual bool GetSearchReplaceStrings(std::string& find, std::string& replace) {
        (void)find, (void)replace;
        return false;
    }
    // The file and the parameter text (an instance) of the workbench's
    // request being handled; empty when there is none.
    virtual std::string GetRequestFile() { return {}; }
    virtual std::string GetRequestParam() { return {}; }
    // Has the editor of `language` open the block POU at `path` for the
    // instance `instance`; non-zero when asked.
    virtual int32_t EditFB(int32_t language, const std::string& path, const std::string& resourceSource,
                           const std::string& instance) {
        (void)language, (void)path, (void)resourceSource, (void)instance;
        return 0;
    }
    // Has the workbench open its dictionary on the scope `path` names
    // (`form` 1: "<project folder>\<resource number>\<kind>\<name>", 0: a
    // POU source path); 0 when refused or not asked.
    virtual int32_t OpenDictionary(int32_t form, const std::string& path) {
        (void)form, (void)path;
        return 0;
    }

    // The breakpoint lists the workbench took a request for and whose
    // answers have not been handled yet. The workbench serves the requests
    // in the order sent, and its answers come in that order, so the next
    // ListsOwed() answers were all read before a change made now.
    int32_t ListsOwed() const { return m_nListsOwed; }
    void ListAsked() { ++m_nListsOwed; }
    void ListArrived() {
        if (m_nListsOwed > 0) --m_nListsOwed;
    }

private:
    int32_t m_nListsOwed = 0;
};

// The list answers a breakpoint table passes over: those read before its
// last change at the workbench. Applied after the change, they would take
// back what it did (a breakpoint just set would lose its mark).
class Vek_CStaleLists {
public:
    // After a change; true when lists read before it are still to come (a
    // list is then to be asked, to learn how the other breakpoints stand).
    bool Changed(const Vek_IWorkbenchLink& link) {
        m_nStale = link.ListsOwed();
        return m_nStale > 0;
    }
    // On a list answer: true when it was read before the last change.
    bool Stale() {
        if (m_nStale == 0) return false;
        --m_nStale;
        return true;
    }

private:
    int32_t m_nStale = 0;
};
// The link through the services module ("Zam").
Vek_IWorkbenchLink& Vek_QeshWorkbenchLink();
// The link the program's windows use: the services module's unless one was
// installed (tests); nullptr puts the services module's back.
Vek_IWorkbenchLink& Vek_WorkbenchLink();
void Vek_SetWorkbenchLink(Vek_IWorkbenchLink* link);

namespace vek_debug {

// The request senders.
int32_t RequestBreakpoints(Vek_IWorkbenchLink& link);
int32_t AddBreakpoint(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint);
int32_t RemoveBreakpoint(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint);
int32_t SaveBreakpoints(Vek_IWorkbenchLink& link);
int32_t ResolveStep(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint);
int32_t RequestCallStack(Vek_IWorkbenchLink& link, int32_t configRef, int32_t resourceRef,
                         uint16_t first, uint16_t maxCount);

// Answer 1: the records sent and the number that exist. Refused (nullopt)
// when the count is negative, above the records the bytes received hold
// ((received - 8) / 32) or above the table of one POU.
struct BreakpointList {
    int32_t sent = 0;
    int32_t exist = 0;
    std::vector<Vek_SBreakPoint> records;
};
std::optional<BreakpointList> ParseBreakpointList(const void* data, size_t received);

// Answer 6: a result and the resolved record.
struct ResolvedStep {
    int32_t result = 0;
    Vek_SBreakPoint breakpoint;
};
std::optional<ResolvedStep> ParseResolvedStep(const void* data, size_t received);

// Answer 7: the stepping notification.
struct SteppingNotice {
    int32_t state = 0;
    int32_t resourceNumber = 0;
    int32_t pouRef = 0;
    int32_t position = 0;  // in the target code (byte 28)
};
std::optional<SteppingNotice> ParseSteppingNotice(const void* data, size_t received);

// Answer 9: the state of one resource.
struct ResourceState {
    int32_t configRef = 0;
    int32_t resourceRef = 0;
    int32_t state = 0;
};
std::optional<ResourceState> ParseResourceState(const void* data, size_t received);

// Answer 8: the call stack. The text is cut at the bytes received.
struct CallStack {
    uint16_t sent = 0;
    uint16_t exist = 0;
    int32_t overflow = 0;
    std::string text;
};
std::optional<CallStack> ParseCallStack(const void* data, size_t received);

}  // namespace vek_debug
