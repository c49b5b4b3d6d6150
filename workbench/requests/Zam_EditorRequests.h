#pragma once
// Requests of the editor programs to the workbench. An editor stores a
// numbered request with its data in the services module for "Zam"; the main
// frame is told with the request code, fetches the data, serves the request
// on the project's step debugger or on the frame's debugger and stores the
// reply for the editors ("Vek", "Orkfc", "Lyrsf1").
#include <cstdint>
#include <string>
#include <vector>

#include "projectmodel/Zam_CStepDebug.h"

class Zam_CProject;
class Zam_CProgram;
class Zam_CProjectElement;
class Zam_CResource;
class Ruk_CDataServer;

static_assert(sizeof(Zam_SBreakPoint) == 32, "a breakpoint travels as 32 bytes");

// One call-stack entry as the debugger gives it to the editors' request
// (656 bytes): the POU number, then two texts of 320 bytes each. A text
// fills its whole field when it has 320 characters (no terminating zero).
struct Zam_SStackInfoExt {
    uint16_t usPouNum = 0;
    uint8_t reserved[14] = {};
    char szText1[320] = {};
    char szText2[320] = {};  // instance path: names separated by ".", optionally "@" and a suffix
};
static_assert(sizeof(Zam_SStackInfoExt) == 656, "a call-stack entry is 656 bytes");

// Request and reply codes.
enum Zam_EEditorRequest : int32_t {
    ZAM_REQ_GET_BREAKPOINTS = 1,
    ZAM_REQ_ADD_BREAKPOINT = 2,
    ZAM_REQ_REMOVE_BREAKPOINT = 3,
    ZAM_REQ_LOAD_BREAKPOINTS = 4,
    ZAM_REQ_SAVE_BREAKPOINTS = 5,
    ZAM_REQ_RESOLVE_BREAKPOINT = 6,
    ZAM_REQ_GET_CALL_STACK = 8,
    ZAM_REQ_GET_RESOURCE_STATE = 9,
    ZAM_REQ_RESOURCE_COMMAND = 10,
    ZAM_REQ_STOP_ALL = 12,
    ZAM_REQ_STOP_RESOURCE = 13,
    ZAM_REQ_UPDATE_CYCLE_TIME = 14,
    ZAM_REQ_REFRESH_STATUS = 15,
    ZAM_REQ_GET_CYCLE_TIME = 16,
    ZAM_REPLY_CYCLE_TIME = 17,
    ZAM_REQ_START_ALL = 18,
    ZAM_REQ_START_RESOURCE = 19,
    ZAM_REQ_SAVE_ALL = 20,
};

// Sizes of the request and reply records.
inline constexpr int32_t kZamMaxReply = 65000;        // the editors' receiving buffer
inline constexpr int32_t kZamNameField = 128;         // configuration and resource names
inline constexpr int32_t kZamCycleTimeField = 50;     // cycle time text
inline constexpr int32_t kZamBreakpointRecord = 40;   // one record of the list's length
inline constexpr int32_t kZamCallStackHeader = 20;    // header of the call-stack reply
inline constexpr int32_t kZamDebugStateUnknown = 13;  // the debugger has no state

// The main frame's debugger as the editor requests use it; it exists only
// while the workbench debugs. The debug mode installs it in the frame.
class Zam_IEditorDebugger {
public:
    virtual ~Zam_IEditorDebugger() = default;
    // Up to `max` entries from `start` into `entries` (room for `max`):
    // `count` entries read, `total` the stack's depth, `flag` the query's
    // flag. 28 when nothing was read.
    virtual uint16_t GetCallStack(const std::string& conf, const std::string& res, uint16_t start,
                                  uint16_t max, Zam_SStackInfoExt* entries, int32_t* count,
                                  int32_t* total, int32_t* flag) = 0;
    // The resource's state; 13 when none is known.
    virtual uint16_t GetState(const std::string& conf, const std::string& res) = 0;
    virtual void StopAll() = 0;
    virtual void StopResource(const std::string& conf, const std::string& res) = 0;
    virtual void StartResource(const std::string& conf, const std::string& res) = 0;
    virtual void UpdateCycleTime(const char* cycleTime, const std::string& conf,
                                 const std::string& res) = 0;
    // The cycle time text; left as it is when the resource has none now.
    virtual void GetCycleTime(const std::string& conf, const std::string& res,
                              std::string& cycleTime) = 0;
    // The resource debug commands of the frame (0 real time, 1 cycle to
    // cycle, 2 one cycle, 3 step, 4 step into, 5 show current step).
    virtual void ExecuteResourceCommand(int command, Zam_CResource* resource) = 0;
    // The next status refresh shows the resource's current step again.
    virtual void ResetLastStepping(Zam_CResource* resource) = 0;
};

// What the requests need around them: the main frame gives its own.
class Zam_IEditorRequestHost {
public:
    virtual ~Zam_IEditorRequestHost() = default;
    virtual Zam_CProject* GetOpenProject() = 0;
    // Null while the workbench does not debug.
    virtual Zam_IEditorDebugger* GetEditorDebugger() = 0;
    // Non-zero while debugging (the application's debug state).
    virtual int GetDebugState() = 0;
    // The status refresh of all resources, now or posted (User 30).
    virtual void RefreshTargetStatus() = 0;
    virtual void PostStatusRefresh() = 0;
    // Every view of the architecture document is redrawn.
    virtual void RedrawArchitectureViews() = 0;
    // A command of the main frame (788 Refresh Status, 7108 Start all).
    virtual void RunFrameCommand(int commandId) = 0;
    // The application's save of all modified documents: 1 saved, 0 not (or
    // no application).
    virtual int SaveAllModified() = 0;
    // "Zam RECEIVED -> UNKNOWN MESSAGE".
    virtual void ShowUnknownRequest() = 0;
};

namespace zam_requests {

// The fetch and store operations of the services module for "Zam"; the
// requests reach them through this port (the module by default).
class Zam_IRequestChannel {
public:
    virtual ~Zam_IRequestChannel() = default;
    // Copies the request's data; false when they cannot be fetched.
    virtual bool GetMessage(void* buffer, int32_t capacity) = 0;
    // Stores a reply for `addressee`; the services module's result.
    virtual int32_t PutMessage(int32_t code, const void* data, int32_t length,
                               const char* addressee) = 0;
};
// The services module's channel.
Zam_IRequestChannel& ServicesChannel();

// Serves one request; the handler's result (the request's result code).
int32_t ServeEditorRequest(int32_t code, Zam_IEditorRequestHost& host,
                           Zam_IRequestChannel& channel = ServicesChannel());

// Reply of request 1 for `matched` breakpoints (cut to the reply size).
std::vector<uint8_t> BuildBreakpointListReply(const Zam_SBreakPoint* const* breakpoints,
                                              int32_t matched);

// A text field of `size` bytes that may lack its terminating zero.
std::string FieldText(const char* field, size_t size);

// The resource element of the open project from its references.
Zam_CResource* FindResourceByRefs(Zam_CProject* project, int32_t configRef, int32_t resourceRef);

// The instance path of a call-stack entry as the editors show it (see the
// definition); empty when it cannot be followed in the database.
std::string ResolveInstancePath(Ruk_CDataServer* server, const std::string& path,
                                Zam_CProgram* program, int32_t resourceRef);

}  // namespace zam_requests
