/*
 * Serves the numbered requests that editor programs store for the workbench. ServeEditorRequest
 * looks up the open project, its step debugger and the running debugger, then calls the request's
 * handler or serves a simple request itself. A handler fetches a fixed-size record from the
 * channel, turns its references or names into project elements, acts on them and, where the
 * request has an answer, stores a packed byte reply for one editor or for all three in turn.
 * Handlers keep no state between calls. Their own failures are negative numbers whose meaning
 * differs from request to request.
 */
#include "workbench/requests/Zam_EditorRequests.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CAppQesh.h"

static_assert(std::endian::native == std::endian::little,
              "request records travel little-endian, as the host keeps them");

namespace zam_requests {
namespace {

constexpr const char* kWorkbench = "Zam";
constexpr const char* kGraphicEditor = "Vek";
// The editors told of a resource's state and of its cycle time, in order.
constexpr const char* kAllEditors[] = {"Vek", "Orkfc", "Lyrsf1"};

// Largest breakpoint list sent when the whole one does not fit.
constexpr int32_t kMaxBreakpointsSent = 1623;
constexpr size_t kStackTextField = sizeof(Zam_SStackInfoExt::szText1);
constexpr int32_t kCallStackQueryFailed = 28;
constexpr int32_t kCallStackStartLength = 24;

// The channel used by default. It fetches what is stored for the workbench's name and passes
// replies straight on to the services module.
class QeshChannel final : public Zam_IRequestChannel {
public:
    bool GetMessage(void* buffer, int32_t capacity) override {
        int32_t length = 0;
        // The fetched length stays here; the caller learns only whether the fetch succeeded.
        return ZAM_QESH(QeshGetMessage, buffer, capacity, &length, kWorkbench) != 0;
    }
    int32_t PutMessage(int32_t code, const void* data, int32_t length,
                       const char* addressee) override {
        return ZAM_QESH(QeshPutMessage, code, data, length, addressee);
    }
};

// The buffer must already reach offset + 4 bytes. Copying bytes instead of storing through an
// int32_t pointer works at any alignment.
void PutI32(std::vector<uint8_t>& buffer, size_t offset, int32_t value) {
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}
void PutU16(std::vector<uint8_t>& buffer, size_t offset, uint16_t value) {
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

// Stores the same reply for each editor in order; the last store counts.
int32_t PutToAllEditors(Zam_IRequestChannel& channel, int32_t code, const void* data,
                        int32_t length) {
    int32_t result = 0;
    for (const char* editor : kAllEditors) result = channel.PutMessage(code, data, length, editor);
    return result;
}

// Request records.
struct SRefs {
    int32_t lConfigRef;
    int32_t lResourceRef;
};
struct SResourceCommand {
    int32_t lConfigRef;
    int32_t lResourceRef;
    int32_t lCommand;
};
struct SCallStackRequest {
    int32_t lConfigRef;
    int32_t lResourceRef;
    uint16_t usStart;
    uint16_t usMax;
};
struct SNames {
    char szConfig[kZamNameField];
    char szResource[kZamNameField];
};
struct SCycleTime {
    char szConfig[kZamNameField];
    char szResource[kZamNameField];
    char szCycleTime[kZamCycleTimeField];
};
// Records are copied as raw bytes, so padding inserted by a changed field would shift everything
// behind it. The cycle time record is 128 + 128 + 50 = 306 bytes.
static_assert(sizeof(SRefs) == 8 && sizeof(SResourceCommand) == 12 &&
              sizeof(SCallStackRequest) == 12 && sizeof(SNames) == 256 &&
              sizeof(SCycleTime) == 306);

// The resource debug command of each command value of request 10: step,
// step into, show current step, real-time mode, cycle-to-cycle mode,
// execute one cycle.
constexpr int kResourceCommandOfRequest[] = {3, 4, 5, 0, 1, 2};

// ---- breakpoints ----------------------------------------------------------

int32_t GetBreakpoints(Zam_CStepDebug& step, Zam_IRequestChannel& channel) {
    // Three references select the breakpoints, and they are passed to the step debugger in the
    // order in which they arrive. Returns -3 when the data cannot be fetched and -2 when memory
    // for the reply runs out.
    int32_t refs[3] = {};
    if (!channel.GetMessage(refs, sizeof refs)) return -3;
    Zam_SBreakPoint** list = nullptr;
    const int32_t matched = step.GetBreakpoints(refs[0], refs[1], refs[2], list);
    std::vector<uint8_t> reply;
    try {
        reply = BuildBreakpointListReply(list, matched);
    } catch (const std::bad_alloc&) {
        // The list belongs to this function once the query returns, so it has to be released on
        // this path as well as on the normal one.
        Zam_CStepDebug::FreeBreakpoints(list);
        return -2;
    }
    // The reply holds copies of the records, so the list can go before the reply is sent.
    Zam_CStepDebug::FreeBreakpoints(list);
    return channel.PutMessage(ZAM_REQ_GET_BREAKPOINTS, reply.data(),
                              static_cast<int32_t>(reply.size()), kGraphicEditor);
}

int32_t AddBreakpoint(Zam_CStepDebug& step, Zam_IEditorRequestHost& host,
                      Zam_IRequestChannel& channel) {
    Zam_SBreakPoint breakpoint;
    if (!channel.GetMessage(&breakpoint, sizeof breakpoint)) return -1;
    // Any non-zero debug state is reduced to 1 before it reaches the step debugger, whose result
    // becomes the answer.
    return step.AddBreakpoint(breakpoint, host.GetDebugState() != 0 ? 1 : 0);
}

int32_t RemoveBreakpoint(Zam_CStepDebug& step, Zam_IRequestChannel& channel) {
    Zam_SBreakPoint breakpoint;
    if (!channel.GetMessage(&breakpoint, sizeof breakpoint)) return -2;
    // The step debugger reports success as 1, while this request answers 0 for removed and -1 for
    // not removed; -2 is kept for data that could not be fetched.
    return step.RemoveBreakpoint(breakpoint) == 1 ? 0 : -1;
}

int32_t ResolveBreakpoint(Zam_CStepDebug& step, Zam_IRequestChannel& channel) {
    Zam_SBreakPoint breakpoint;
    if (!channel.GetMessage(&breakpoint, sizeof breakpoint)) return -3;
    int32_t offset = -1;
    if (step.ResolveBreakpoint(breakpoint, &offset) != 1) return -2;
    // The reply is 36 bytes: the offset in the first 4, then the 32-byte breakpoint. Nothing is
    // stored for the editor when the breakpoint cannot be resolved.
    std::vector<uint8_t> reply(sizeof offset + sizeof breakpoint);
    PutI32(reply, 0, offset);
    std::memcpy(reply.data() + sizeof offset, &breakpoint, sizeof breakpoint);
    return channel.PutMessage(ZAM_REQ_RESOLVE_BREAKPOINT, reply.data(),
                              static_cast<int32_t>(reply.size()), kGraphicEditor);
}

// ---- call stack -------------------------------------------------------------

int32_t GetCallStack(Zam_CProject& project, Zam_CStepDebug& step, Zam_IEditorRequestHost& host,
                     Zam_IRequestChannel& channel) {
    // Each failing step has its own code, and no reply is stored then: -9 data not fetched, -8
    // configuration name, -7 resource name, -6 no debugger, -5 memory for the entries, -4 query
    // failed, -3 memory for the reply, -1 POU name.
    SCallStackRequest request{};
    if (!channel.GetMessage(&request, sizeof request)) return -9;
    std::string configuration, resource;
    if (!step.GetConfigName(request.lConfigRef, configuration)) return -8;
    if (!step.GetResourceName(request.lConfigRef, request.lResourceRef, resource)) return -7;
    Zam_IEditorDebugger* debugger = host.GetEditorDebugger();
    if (!debugger) return -6;

    std::vector<Zam_SStackInfoExt> entries;
    try {
        // The editor chooses the size. At the 16-bit limit of 65535 entries of 656 bytes this asks
        // for about 43 million bytes, hence the handled allocation failure.
        entries.resize(request.usMax);
    } catch (const std::bad_alloc&) {
        return -5;
    }
    int32_t count = 0, total = 0, flag = 0;
    if (debugger->GetCallStack(configuration, resource, request.usStart, request.usMax,
                               entries.data(), &count, &total, &flag) == kCallStackQueryFailed)
        return -4;
    // The loop below indexes entries with this count, so it must stay within the usMax elements
    // allocated above.
    count = std::clamp<int32_t>(count, 0, request.usMax);

    int32_t length = kCallStackStartLength;
    int32_t inText = 0;
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const Zam_SStackInfoExt& entry = entries[static_cast<size_t>(i)];
        // The debugger knows a POU by its number, the project by its reference. The number is
        // translated first, then the reference gives the name and the program that the instance
        // path is followed to. One entry without a name ends the whole request.
        const int32_t pouRef =
            step.GetPOURefByPOUNum(request.lConfigRef, request.lResourceRef, entry.usPouNum);
        std::string pouName;
        Zam_CProgram* program = nullptr;
        if (!step.GetPOUName(request.lConfigRef, request.lResourceRef, pouRef, pouName, &program))
            return -1;
        const std::string first = FieldText(entry.szText1, kStackTextField);
        const std::string second = FieldText(entry.szText2, kStackTextField);
        // The length is reckoned from the path as the debugger gave it, before it is resolved,
        // plus 4. "Main", "A" and "P.F" count 4 + 1 + 3 + 4 = 12, raising the length from 24 to
        // 36, while the text "Main/A/P.F/" takes 11 characters.
        const int32_t entryLength =
            static_cast<int32_t>(pouName.size() + first.size() + second.size() + 4);
        // Entries are taken whole or not at all. The first one that would push the reply past
        // 65000 bytes ends the list, and inText tells the editor how many made it.
        if (length + entryLength > kZamMaxReply) break;
        length += entryLength;
        ++inText;
        // An entry whose path cannot be followed still counts; its third part is then empty, but
        // the slashes stay, so the parts can be told apart by position.
        text +=
            pouName + "/" + first + "/" +
            ResolveInstancePath(project.GetDataServer(), second, program, request.lResourceRef) +
            "/";
    }

    std::vector<uint8_t> reply;
    try {
        // The larger of the reckoned length and the space really needed is taken. In the example
        // above that is 36 against 20 + 11 + 1 = 32. The zero fill leaves a terminating zero after
        // the text.
        reply.assign(static_cast<size_t>(std::max<size_t>(static_cast<size_t>(length),
                                                          kZamCallStackHeader + text.size() + 1)),
                     0);
    } catch (const std::bad_alloc&) {
        return -3;
    }
    // Layout by byte offset: references at 0 and 4, start at 8, entries in the text at 10, total
    // at 12, flag at 16, text from 20. Bytes 14 and 15 stay zero, which keeps the flag on a
    // multiple of four.
    PutI32(reply, 0, request.lConfigRef);
    PutI32(reply, 4, request.lResourceRef);
    PutU16(reply, 8, request.usStart);
    PutU16(reply, 10, static_cast<uint16_t>(inText));
    PutU16(reply, 12, static_cast<uint16_t>(total));
    PutI32(reply, 16, flag);
    std::memcpy(reply.data() + kZamCallStackHeader, text.data(), text.size());
    return channel.PutMessage(ZAM_REQ_GET_CALL_STACK, reply.data(),
                              static_cast<int32_t>(reply.size()), kGraphicEditor);
}

// ---- resource state and commands ----------------------------------------------

std::vector<uint8_t> StateReply(int32_t configRef, int32_t resourceRef, Zam_CResource& resource) {
    std::vector<uint8_t> reply(12);
    PutI32(reply, 0, configRef);
    PutI32(reply, 4, resourceRef);
    PutI32(reply, 8, resource.GetDebugState());
    return reply;
}

int32_t GetResourceState(Zam_CProject& project, Zam_IEditorRequestHost& host,
                         Zam_IRequestChannel& channel) {
    SRefs refs{};
    if (!channel.GetMessage(&refs, sizeof refs)) return -2;
    Zam_CResource* resource = FindResourceByRefs(&project, refs.lConfigRef, refs.lResourceRef);
    if (!resource) return -1;
    const std::vector<uint8_t> reply = StateReply(refs.lConfigRef, refs.lResourceRef, *resource);
    // The result is the one for the last editor in the list; a failure for an earlier one does not
    // show.
    const int32_t result = PutToAllEditors(channel, ZAM_REQ_GET_RESOURCE_STATE, reply.data(),
                                           static_cast<int32_t>(reply.size()));
    // The stepping mark is reset before the refresh is posted, so that this refresh shows the
    // current step again. Without a debugger the refresh is still posted.
    if (Zam_IEditorDebugger* debugger = host.GetEditorDebugger())
        debugger->ResetLastStepping(resource);
    host.PostStatusRefresh();
    return result;
}

int32_t RunResourceCommand(Zam_CProject& project, Zam_IEditorRequestHost& host,
                           Zam_IRequestChannel& channel) {
    SResourceCommand request{};
    if (!channel.GetMessage(&request, sizeof request)) return -2;
    Zam_CResource* resource =
        FindResourceByRefs(&project, request.lConfigRef, request.lResourceRef);
    if (!resource) return -1;
    constexpr int32_t kCommands = static_cast<int32_t>(std::size(kResourceCommandOfRequest));
    Zam_IEditorDebugger* debugger = host.GetEditorDebugger();
    // The command value comes from the editor and indexes the table, so it is checked first. Value
    // 0 becomes command 3 (step), value 3 becomes command 0 (real time). Value 6 is out of range:
    // nothing is executed, but the state is still answered.
    if (debugger && request.lCommand >= 0 && request.lCommand < kCommands)
        debugger->ExecuteResourceCommand(kResourceCommandOfRequest[request.lCommand], resource);
    // Built after the command has been issued, so the reply carries the state as it stands then.
    const std::vector<uint8_t> reply =
        StateReply(request.lConfigRef, request.lResourceRef, *resource);
    return channel.PutMessage(ZAM_REQ_RESOURCE_COMMAND, reply.data(),
                              static_cast<int32_t>(reply.size()), kGraphicEditor);
}

// The project's resource of that configuration and resource name.
Zam_CResource* FindResourceByNames(Zam_CProject& project, const std::string& configuration,
                                   const std::string& resource) {
    Zam_CProjectElement* config = project.FindElement(configuration, ZAM_TYPE_CONFIGURATION);
    if (!config) return nullptr;
    // The resource is searched for only inside the configuration found above. Casting a null
    // pointer gives null, so a missing resource needs no check of its own.
    return dynamic_cast<Zam_CResource*>(config->FindElement(resource, ZAM_TYPE_RESOURCE));
}

void StartOrStopResource(Zam_CProject& project, Zam_IEditorDebugger& debugger,
                         Zam_IRequestChannel& channel, bool start) {
    SNames names{};
    if (!channel.GetMessage(&names, sizeof names)) return;
    const std::string configuration = FieldText(names.szConfig, sizeof names.szConfig);
    const std::string resourceName = FieldText(names.szResource, sizeof names.szResource);
    if (start)
        debugger.StartResource(configuration, resourceName);
    else
        debugger.StopResource(configuration, resourceName);
    // The state is asked for after the command and copied into the project's resource element.
    // When the debugger knows no state (13), the element keeps its old one.
    const uint16_t state = debugger.GetState(configuration, resourceName);
    if (state == kZamDebugStateUnknown) return;
    if (Zam_CResource* resource = FindResourceByNames(project, configuration, resourceName))
        resource->SetDebugState(state);
}

void UpdateCycleTime(Zam_IEditorDebugger& debugger, Zam_IRequestChannel& channel) {
    SCycleTime record{};
    if (!channel.GetMessage(&record, sizeof record)) return;
    // The field may be full without a terminating zero, but the debugger takes a C string, so the
    // text goes through a std::string, which supplies the zero.
    const std::string cycleTime = FieldText(record.szCycleTime, sizeof record.szCycleTime);
    debugger.UpdateCycleTime(cycleTime.c_str(), FieldText(record.szConfig, sizeof record.szConfig),
                             FieldText(record.szResource, sizeof record.szResource));
}

void GetCycleTime(Zam_IEditorDebugger& debugger, Zam_IRequestChannel& channel) {
    SCycleTime record{};
    if (!channel.GetMessage(&record, sizeof record)) return;
    std::string cycleTime;
    debugger.GetCycleTime(FieldText(record.szConfig, sizeof record.szConfig),
                          FieldText(record.szResource, sizeof record.szResource), cycleTime);
    // The received record is reused as the reply: both names go back unchanged and only the time
    // is replaced. Clearing the field first removes whatever the request held there.
    std::memset(record.szCycleTime, 0, sizeof record.szCycleTime);
    std::memcpy(record.szCycleTime, cycleTime.data(),
                std::min(cycleTime.size(), sizeof record.szCycleTime - 1));
    // The reply goes out under its own code, 17, and not under the request's code, 16.
    PutToAllEditors(channel, ZAM_REPLY_CYCLE_TIME, &record, sizeof record);
}

}  // namespace

Zam_IRequestChannel& ServicesChannel() {
    // Created on the first call and shared by all later ones; callers get a reference and must not
    // delete it.
    static QeshChannel channel;
    return channel;
}

std::string FieldText(const char* field, size_t size) {
    // The search for a zero stops at the field's end, so a name filling all 128 bytes yields 128
    // characters and nothing behind the field is read.
    return std::string(field, ::strnlen(field, size));
}

// Reply size is reckoned at 40 bytes per breakpoint plus one more such unit, though a breakpoint
// itself takes 32 bytes after an 8-byte head. Two breakpoints give 120 bytes, of which 72 are used
// and the rest stay zero.
std::vector<uint8_t> BuildBreakpointListReply(const Zam_SBreakPoint* const* breakpoints,
                                              int32_t matched) {
    matched = std::max<int32_t>(matched, 0);
    int32_t sent = matched;
    // 1624 breakpoints give exactly 40 * 1625 = 65000 bytes and go out whole. With 1625 the list
    // is cut to 1623, a reply of 64960 bytes. The product is formed in 64 bits because a large
    // count would overflow 32.
    if (static_cast<int64_t>(kZamBreakpointRecord) * (matched + 1) > kZamMaxReply)
        sent = kMaxBreakpointsSent;
    std::vector<uint8_t> reply(static_cast<size_t>(kZamBreakpointRecord) * (sent + 1), 0);
    PutI32(reply, 0, sent);
    // The full number found travels beside the number sent, so a cut list can be recognised by the
    // difference.
    PutI32(reply, 4, matched);
    // With a null array both counts are still written and the records stay zero.
    for (int32_t i = 0; i < sent && breakpoints; ++i)
        std::memcpy(reply.data() + 8 + sizeof(Zam_SBreakPoint) * static_cast<size_t>(i),
                    breakpoints[i], sizeof(Zam_SBreakPoint));
    return reply;
}

// References are resolved in two steps, configuration first and then the resource within it. Null
// comes back when there is no project, when either step finds nothing, or when the element found
// is not a Zam_CResource.
Zam_CResource* FindResourceByRefs(Zam_CProject* project, int32_t configRef, int32_t resourceRef) {
    if (!project) return nullptr;
    Zam_CProjectElement* configuration = project->FindElement(configRef, ZAM_TYPE_CONFIGURATION);
    if (!configuration) return nullptr;
    return dynamic_cast<Zam_CResource*>(configuration->FindElement(resourceRef, ZAM_TYPE_RESOURCE));
}

// Follows the path from the resource's instance down through the parameters of each POU until the
// given program is reached, and drops the names below it. If "P.F.G@x" is given and F is of the
// program's type, the result is "P.F@x". An unknown name or a failed database query gives an empty
// text.
std::string ResolveInstancePath(Ruk_CDataServer* server, const std::string& path,
                                Zam_CProgram* program, int32_t resourceRef) {
    if (path.empty() || !server || !program) return {};
    const size_t at = path.find('@');
    const std::string suffix = at == std::string::npos ? std::string() : path.substr(at + 1);
    std::string remainder = path.substr(0, at);
    // Cuts the next name off the front of the remainder: "P.F.G" yields "P" and leaves "F.G". The
    // last name leaves an empty remainder, and further calls then return empty names.
    auto nextName = [&remainder] {
        const size_t dot = remainder.find('.');
        std::string name = remainder.substr(0, dot);
        remainder = dot == std::string::npos ? std::string() : remainder.substr(dot + 1);
        return name;
    };

    std::string result = nextName();
    int32_t currentPou = 0;
    {
        Ruk_CObList instances;
        if (!server->DsGetVariablesInstanceOfResource(instances, resourceRef)) return {};
        bool found = false;
        for (Ruk_CTSymbols* symbol : instances.OfType<Ruk_CTSymbols>()) {
            // Names are compared without regard to case, but the result keeps the spelling of the
            // path, not that of the database.
            if (plat::text::EqualsNoCase(symbol->m_Name, result)) {
                currentPou = symbol->m_RefDefType;
                found = true;
                break;
            }
        }
        if (!found) return {};
    }
    // currentPou is the type reached so far. If the first instance already has the program's type,
    // the loop is skipped and only the first name remains. Otherwise each turn needs a parameter
    // matching the next name, so a path that ends too early fails the lookup.
    while (currentPou != program->GetReference()) {
        const std::string name = nextName();
        Ruk_CObList parameters;
        if (!server->DsGetFFBParameterFromPOU(parameters, currentPou)) return {};
        bool found = false;
        for (Ruk_CQParameterOfFFB* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) {
            if (plat::text::EqualsNoCase(parameter->m_Name, name)) {
                currentPou = parameter->m_RefDefType;
                found = true;
                break;
            }
        }
        if (!found) return {};
        result += "." + name;
    }
    // The suffix was set aside before the names were split, so dots inside it do not count as
    // separators.
    if (!suffix.empty()) result += "@" + suffix;
    return result;
}

int32_t ServeEditorRequest(int32_t code, Zam_IEditorRequestHost& host,
                           Zam_IRequestChannel& channel) {
    Zam_CProject* project = host.GetOpenProject();
    // step is non-null only when a project is open, so the cases that test step may also
    // dereference project.
    Zam_CStepDebug* step = project ? project->GetStepDebug() : nullptr;
    Zam_IEditorDebugger* debugger = host.GetEditorDebugger();
    // Requests on the project's breakpoints and resources need an open
    // project; without one they are answered as data not fetched.
    switch (code) {
        case ZAM_REQ_GET_BREAKPOINTS:
            return step ? GetBreakpoints(*step, channel) : -3;
        case ZAM_REQ_ADD_BREAKPOINT:
            return step ? AddBreakpoint(*step, host, channel) : -1;
        case ZAM_REQ_REMOVE_BREAKPOINT:
            return step ? RemoveBreakpoint(*step, channel) : -2;
        case ZAM_REQ_LOAD_BREAKPOINTS:
            if (step) step->Load();
            return 0;
        case ZAM_REQ_SAVE_BREAKPOINTS:
            if (step) step->Save();
            return 0;
        case ZAM_REQ_RESOLVE_BREAKPOINT:
            return step ? ResolveBreakpoint(*step, channel) : -3;
        case ZAM_REQ_GET_CALL_STACK:
            return step ? GetCallStack(*project, *step, host, channel) : -9;
        case ZAM_REQ_GET_RESOURCE_STATE:
            return project ? GetResourceState(*project, host, channel) : -2;
        case ZAM_REQ_RESOURCE_COMMAND:
            return project ? RunResourceCommand(*project, host, channel) : -2;
        case ZAM_REQ_STOP_ALL: {
            int32_t unused[2] = {};
            // The data are fetched but not used, and the outcome is not checked: stopping goes
            // ahead either way.
            channel.GetMessage(unused, sizeof unused);
            if (debugger) {
                debugger->StopAll();
                // The refresh and the redraw follow the stop, so that the views show the state
                // after it.
                host.RefreshTargetStatus();
                host.RedrawArchitectureViews();
            }
            return 0;
        }
        case ZAM_REQ_STOP_RESOURCE:
        case ZAM_REQ_START_RESOURCE:
            // Both requests share one record and one handler; the code alone decides between start
            // and stop. The answer is 0 even when no debugger or project is there, so it does not
            // tell whether anything happened.
            if (debugger && project)
                StartOrStopResource(*project, *debugger, channel, code == ZAM_REQ_START_RESOURCE);
            return 0;
        case ZAM_REQ_UPDATE_CYCLE_TIME:
            if (debugger) UpdateCycleTime(*debugger, channel);
            return 0;
        case ZAM_REQ_REFRESH_STATUS:
            host.RunFrameCommand(788);
            return 0;
        case ZAM_REQ_GET_CYCLE_TIME:
            if (debugger) GetCycleTime(*debugger, channel);
            return 0;
        case ZAM_REQ_START_ALL: {
            int32_t unused[2] = {};
            channel.GetMessage(unused, sizeof unused);
            // Starting everything runs as a command of the main frame, not through the debugger,
            // so it is not tied to a debugger being present.
            host.RunFrameCommand(7108);
            return 0;
        }
        case ZAM_REQ_SAVE_ALL:
            return host.SaveAllModified() == 1 ? 1 : 0;
        default:
            // Codes without a case end here, among them 7 and 11, which the enumeration leaves
            // out, and 17, which is used for a reply only.
            host.ShowUnknownRequest();
            return 0;
    }
}

}  // namespace zam_requests
