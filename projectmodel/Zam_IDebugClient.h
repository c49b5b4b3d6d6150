#pragma once
// The project model's port to the debugger client: what it needs of the
// debugger is the target's step breakpoints of a resource and the simulation
// mode. The debugger client library adapts its own debugger class (Wib_CDebug)
// to this port; the project model only holds a pointer to it (it never owns
// the debugger).
#include <cstdint>
#include <string>

// One breakpoint as the target lists it.
struct Zam_TargetBreakpoint {
    uint16_t PouNum;    // POU number in the resource's compiled code
    uint32_t Position;  // 1-based entry of the POU's step file
};
static_assert(sizeof(Zam_TargetBreakpoint) == 8,
              "Zam_TargetBreakpoint keeps the target's natural 8-byte layout");

// Stepping information of a resource (660 bytes, as the target exchanges
// it): five 32-bit values, then two zero-terminated texts.
struct Zam_SteppingInfo {
    int32_t PouNum;  // POU number of the active step
    int32_t VaSfcStpTrs;
    int32_t CodeType;
    int32_t VaFbInst;
    int32_t StepID;  // 1-based entry of the active step in the POU's step file
    char Text1[320];
    char Text2[320];
};
static_assert(sizeof(Zam_SteppingInfo) == 660, "Zam_SteppingInfo is 660 bytes");

// Results of GetBreakPointList (the debugger's own values).
enum : uint16_t {
    ZAM_BKPLIST_COMPLETE = 23,  // every breakpoint from `start` was returned
    ZAM_BKPLIST_PARTIAL = 24,   // more breakpoints follow (*count < *next)
    ZAM_BKPLIST_FAILED = 25,    // failure or nothing done
};

class Zam_IDebugClient {
public:
    virtual ~Zam_IDebugClient() = default;

    // Sets a step breakpoint on the target; 0 when the target refused it.
    virtual int AddBreakpoint(const std::string& configuration, const std::string& resource,
                              uint16_t pouNumber, uint32_t position) = 0;
    // Removes a step breakpoint on the target; POU number 0 and position 0
    // remove every breakpoint of the resource. Non-zero on success.
    virtual int RemoveBreakpoint(const std::string& configuration, const std::string& resource,
                                 uint16_t pouNumber, uint32_t position) = 0;
    // Reads up to `max` of the resource's target breakpoints from `start`
    // into `list`; `*count` receives how many were stored, `*next` the
    // target's total. Both are set to 0 first. Result: ZAM_BKPLIST_*.
    virtual uint16_t GetBreakPointList(const std::string& configuration,
                                       const std::string& resource, uint16_t pou, uint16_t start,
                                       uint16_t max, Zam_TargetBreakpoint* list, int32_t* count,
                                       int32_t* next) = 0;
    // 1 when the debugger works on the simulator.
    virtual int GetSimulateMode() = 0;

    // Set once the project's step debugger has read the breakpoints of the
    // target since the debugger started.
    int GetBreakpointListRead() const { return m_bBreakpointListRead; }
    void SetBreakpointListRead(int read) { m_bBreakpointListRead = read; }

protected:
    int m_bBreakpointListRead = 0;
};
