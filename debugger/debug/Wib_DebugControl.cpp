// The debugger object's resource control: starting and stopping resources
// and kernels, removing stored code, cleaning a target, and the commands of
// generation-3 targets.
#include <cstdlib>
#include <functional>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/plain/Wib_PlainFunctions.h"

using namespace wib_debug;

namespace {

// The answer of _IsResourceActivated for a resource that is not active.
constexpr int32_t kNotActivated = 11;
// The text of a kernel launch: the resource number, "!" and "1" (start).
constexpr const char* kLaunchAndStart = "!1";
// The text of a kernel end for every resource of the configuration.
constexpr const char* kEveryResource = "0";

// The generation-3 commands.
enum Gen3Command : uint16_t {
    // These values follow the stepping commands 29 to 34 without overlap, so a number belongs to
    // either SendDebugCmdVmo3 or SendDebugCmdSbs.
    kRealTime = 35,
    kCycleToCycle = 36,
    kOneCycle = 37,
    kSetCycleTime = 38,
    kCycleInfo = 39,
};

}  // namespace

void Wib_CDebug::_FindConfAndResName(const std::string& entry, std::string& conf,
                                     std::string& res) {
    // The configuration is the first piece and the resource the third: "CONF:X:RES" gives "CONF"
    // and "RES". An entry with fewer than three pieces leaves the resource name empty.
    const std::vector<std::string> parts = SplitAt(entry, ':');
    conf = parts.empty() ? std::string() : parts[0];
    res = parts.size() > 2 ? parts[2] : std::string();
}

// Walks the configurations one after the other, so the entries of one configuration stand
// together; StopAll relies on this. If the rows cannot be loaded the list stays as it was.
void Wib_CDebug::_GetConfListOfPrj(Wib_CStringList* list) {
    if (!LoadConfigRows()) return;
    for (const Ruk_CTConfiguration* row : ConfigRows())
        _GetResListOfConf(list, row->m_Name, row->m_RefConfiguration);
}

// Answers 0 for an active resource, 11 for one missing from the list, and otherwise the status of
// the list read. Callers must tell 11 from the rest, because it is not an error code of the link.
int32_t Wib_CDebug::_IsResourceActivated(int32_t connectionNumber, int32_t number) {
    std::string active;
    const int32_t status = CmgList(true, connectionNumber, std::string(), &active, true, false);
    if (status != 0) return status;
    return _IsResRun(active, std::to_string(number)) ? 0 : kNotActivated;
}

// The gate that requests on a resource pass: it returns a linked record or null. A resource
// already linked is returned without reading the active list again; one that is not must be in
// that list before a link is tried.
Wib_CDebugObject* Wib_CDebug::ResourceForOperation(const std::string& conf, const std::string& res,
                                                   ActiveListBy listBy, bool retry) {
    if (!m_iResourcesEnabled || !Connected()) return nullptr;
    const auto found = m_mapResources.find(ResKey(conf, res));
    if (found == m_mapResources.end()) return nullptr;
    Wib_CDebugObject& record = *found->second;
    if (record.IsLinked()) return &record;
    // The active list is read by the record's connection number, unless the caller asks for the
    // configuration's reference, which is then looked up by name. The resource number from that
    // lookup is not used, since the record has its own.
    int32_t listId = record.m_lConnectionNumber;
    if (listBy == ActiveListBy::ConfigurationReference) {
        int32_t number = -1;
        GetRefConfAndRes(Upper(conf), Upper(res), &listId, &number);
    }
    std::string active;
    if (CmgList(true, listId, Upper(conf), &active, retry) != 0) return nullptr;
    if (!_IsResRun(active, std::to_string(record.m_lNumber))) return nullptr;
    // The handle is stored in the record, so later operations find the resource linked and skip
    // the steps above. A negative handle is an error code and is reported as such.
    record.m_lLinkHandle = LinkResource(conf, record.m_lNumber);
    if (record.m_lLinkHandle < 0) {
        DebugError(record.m_lLinkHandle, Upper(res), WIB_STR_RESOURCE_LINK_FAILED,
                   kFromResourceLink);
        return nullptr;
    }
    // Reached only after a new link, not for a resource that was linked already.
    ActivateResourceCallback();
    return &record;
}

// Returns the link handle, negative on failure, and hands out the record even then. The record
// belongs to m_mapConfigurations, so the caller must not delete it.
int32_t Wib_CDebug::LinkedConfiguration(const std::string& conf, Wib_CDebugObject*& record) {
    const std::string name = Upper(conf);
    // The key is in upper case, so spellings that differ only in case share one record. The
    // subscript creates an empty slot for a new name, which the next step fills at once.
    auto& slot = m_mapConfigurations[name];
    if (!slot) {
        const ConfInfo info = ConfigInfo(name);
        slot = std::make_unique<Wib_CDebugObject>();
        slot->m_strName = name;
        slot->m_lNumber = info.reference;
        slot->m_lConnectionNumber = ConnectionNumberOf(info.reference, info.gen3Number != 0);
    }
    record = slot.get();
    // A configuration that is linked is not linked a second time; its existing handle is the
    // answer.
    if (record->IsLinked()) return record->m_lLinkHandle;
    return LinkConfiguration(*record, nullptr);
}

// What starting means depends on the state read first: stored code needs a kernel launch through
// the configuration link, a ready resource a start request through the resource link. The
// remaining states send no start at all.
bool Wib_CDebug::StartResource(std::string conf, std::string res) {
    conf = Upper(conf);
    res = Upper(res);
    if (!ReconnectOrTell(res)) return false;
    int32_t confRef = -1, number = -1;
    if (!GetRefConfAndRes(conf, res, &confRef, &number)) return false;
    const uint16_t state = GetState(conf, res, nullptr);
    int32_t status = 0;
    switch (state) {
        case WIB_RES_STORED: {
            const ConfInfo info = ConfigInfo(conf);
            // The launch text joins the resource number and the start mark: resource 3 gives
            // "3!1".
            status = m_cmgLink.CmgLaunchKernel(ConnectionNumberOf(confRef, info.gen3Number != 0),
                                               std::to_string(number) + kLaunchAndStart);
            if (status != 0) DebugError(status, res, WIB_STR_START_FAILED, kFromConfigurationLink);
            return status == 0;
        }
        case WIB_RES_READY:
            status = m_resLink.StartResource(number);
            if (status != 0) DebugError(status, res, WIB_STR_START_FAILED, kFromResourceLink);
            return status == 0;
        case WIB_RES_NO_CODE:
            // Nothing is started: say what the state means and the way back.
            DebugError(0, res, WIB_STR_NO_CODE_TO_START, kFromConfigurationLink);
            // The second line names the way back, which differs between a simulation and a real
            // target.
            DebugError(res, m_iSimulate ? WIB_STR_NO_CODE_RESTART_SIMULATION : WIB_STR_NO_CODE_DOWNLOAD_AGAIN);
            return false;
        // Each state not handled above counts as already running. That is told to the user but
        // answered with true, as nothing is left to start.
        default:
            DebugError(0, res, WIB_STR_ALREADY_RUNNING, kFromConfigurationLink);
            return true;
    }
}

// Stops in a fixed order: link the resource, check that it is active, stop it, then end its
// kernel. Each step that fails is reported and ends the function, so the kernel is not ended for a
// resource whose stop failed.
bool Wib_CDebug::StopResource(std::string conf, std::string res) {
    conf = Upper(conf);
    res = Upper(res);
    if (!ReconnectOrTell(res)) return false;
    const auto found = m_mapResources.find(ResKey(conf, res));
    if (found == m_mapResources.end()) {
        DebugError(res, WIB_STR_NOT_IN_PROJECT);
        return false;
    }
    Wib_CDebugObject& record = *found->second;
    if (const int32_t handle = _IsResourceConnectToQip(record, conf); handle < 0) {
        DebugError(handle, res, WIB_STR_RESOURCE_NUMBER_LINK_FAILED, kFromResourceLink);
        return false;
    }
    if (const int32_t activated =
            _IsResourceActivated(record.m_lConnectionNumber, record.m_lNumber);
        activated != 0) {
        // 11 is this object's own answer and gets a plain line; any other value is a link status
        // and is shown with its code.
        if (activated == kNotActivated)
            DebugError(res, WIB_STR_NOT_ACTIVATED);
        else
            DebugError(activated, res, WIB_STR_ACTIVE_LIST_FAILED, kFromResourceLink);
        return false;
    }
    if (const int32_t stopped = m_resLink.StopResource(record.m_lNumber); stopped != 0) {
        DebugError(stopped, res, WIB_STR_STOP_FAILED, kFromResourceLink);
        return false;
    }
    // The text holds just this resource's number, "3" for resource 3. The text "0" would address
    // every resource of the configuration, as StopAll does.
    const int32_t ended =
        m_cmgLink.CmgTerminateKernel(record.m_lConnectionNumber, std::to_string(record.m_lNumber));
    if (ended != 0) {
        DebugError(ended, res, WIB_STR_KILL_FAILED, kFromResourceLink);
        return false;
    }
    return true;
}

// Only stops the resource: unlike StopResource it does not check the active list and leaves the
// kernel alone. StopAll builds on this and ends the kernels itself afterwards.
bool Wib_CDebug::StopResourceForDownload(std::string conf, std::string res) {
    if (!Connected()) return false;
    int32_t confRef = -1, number = -1;
    if (!GetRefConfAndRes(Upper(conf), Upper(res), &confRef, &number)) return false;
    if (const int32_t stopped = m_resLink.StopResource(number); stopped != 0) {
        DebugError(stopped, Upper(res), WIB_STR_STOP_FAILED, kFromResourceLink);
        return false;
    }
    return true;
}

bool Wib_CDebug::StopAll() {
    if (!ReconnectOrTell(_ExtractPrjNameOfPath())) return false;
    Wib_CStringList entries;
    _GetConfListOfPrj(&entries);
    // A project without entries has nothing to stop and counts as success. The check also
    // guarantees that configurations.back() below has an element.
    if (entries.empty()) return true;
    std::vector<std::string> configurations;
    for (const std::string& entry : entries) {
        std::string conf, res;
        _FindConfAndResName(entry, conf, res);
        // The result is not used, so a resource that cannot be stopped does not keep the others
        // from being stopped.
        StopResourceForDownload(conf, res);
        // Comparing with the last name is enough to drop duplicates because the entries of one
        // configuration stand together: A, A, B gives A, B.
        if (configurations.empty() || configurations.back() != conf) configurations.push_back(conf);
    }
    const ConfInfo last = ConfigInfo(configurations.back());
    // The kernels are ended with one request per configuration, or, in a simulation whose last
    // configuration is not of generation 3, with a single request on the shared connection.
    if (!m_iSimulate || last.gen3Number != 0) {
        for (const std::string& conf : configurations)
            m_cmgLink.CmgTerminateKernel(_GetRefOfConfName(Upper(conf)), kEveryResource);
    } else {
        m_cmgLink.CmgTerminateKernel(m_lSharedConnection, kEveryResource);
    }
    return true;
}

int32_t Wib_CDebug::ResStoredRemove(const std::string& conf, const std::string& res,
                                    int32_t confRef, int32_t resNum) {
    (void)confRef;
    // A negative answer means that there is no connection (-1) or that the configuration could not
    // be linked; in both cases no removal was requested.
    if (!Connected()) return -1;
    Wib_CDebugObject* record = nullptr;
    const int32_t handle = LinkedConfiguration(conf, record);
    if (handle < 0) return handle;
    if (const int32_t removed =
            m_cmgLink.CmgRemoveStoredResource(record->m_lConnectionNumber, resNum);
        removed != 0)
        DebugError(removed, Upper(res), WIB_STR_CLEAN_STORED_FAILED, kFromResourceLink);
    return handle;
}

bool Wib_CDebug::CleanTarget(const std::string& conf, int32_t confRef) {
    (void)confRef;
    if (!Connected()) return false;
    Wib_CDebugObject* record = nullptr;
    // Linking comes first because it also yields the record, whose connection number the clean
    // request needs.
    if (LinkedConfiguration(conf, record) < 0) return false;
    if (const int32_t cleaned = m_cmgLink.CmgCleanTarget(record->m_lConnectionNumber); cleaned != 0)
        DebugError(cleaned, Upper(conf), WIB_STR_CLEAN_TARGET_FAILED, kFromResourceLink);
    return true;
}

// The common frame of the requests on a resource: get a linked record, run the request with the
// resource's number, report a status other than 0 and turn it into true or false. The request is
// called before this function returns and is not kept, so callers may pass lambdas that capture by
// reference.
bool Wib_CDebug::ResourceRequest(const std::string& conf, const std::string& res, uint32_t failure,
                                 const std::function<int32_t(int32_t)>& request,
                                 ActiveListBy listBy, bool retry, const std::string& name) {
    // False without a line of this function's own when no record is available; the given failure
    // text is only for a request that was really sent.
    Wib_CDebugObject* record = ResourceForOperation(conf, res, listBy, retry);
    if (!record) return false;
    const int32_t status = request(record->m_lNumber);
    if (status != 0)
        DebugError(status, name.empty() ? Upper(res) : name, failure, kFromResourceLink);
    return status == 0;
}

// The meaning of the values depends on the command: value1 is read for command 38, all five are
// written for command 39, and the other commands ignore them. Any of the pointers may be null.
bool Wib_CDebug::SendDebugCmdVmo3(const std::string& conf, const std::string& res, uint16_t command,
                                  uint32_t* value1, uint32_t* value2, uint32_t* value3,
                                  uint32_t* value4, uint32_t* value5) {
    uint32_t* outs[5] = {value1, value2, value3, value4, value5};
    auto cycleInfo = [&](int32_t id) {
        int32_t values[5] = {};
        // The numbers land in a local array first, so the caller's values change only when the
        // request succeeded.
        const int32_t status = m_resLink.Gen3GetCycleInfo(id, values);
        if (status == 0)
            for (int i = 0; i < 5; ++i)
                if (outs[i]) *outs[i] = static_cast<uint32_t>(values[i]);
        return status;
    };
    auto setCycleTime = [&](int32_t id) {
        // Without a value1 the cycle time sent is 0.
        return m_resLink.Gen3SetCycleTime(id, value1 ? static_cast<int32_t>(*value1) : 0);
    };
    auto handleOnly = [&](int32_t (Qip_ResObjsList::*request)(int32_t)) {
        // The member pointer is captured by value because the returned lambda outlives the
        // parameter of handleOnly.
        return [this, request](int32_t id) { return (m_resLink.*request)(id); };
    };
    switch (command) {
        case kRealTime:
            return ResourceRequest(conf, res, WIB_STR_GEN3_REAL_TIME,
                                   handleOnly(&Qip_ResObjsList::Gen3SetRealTimeMode));
        case kCycleToCycle:
            return ResourceRequest(conf, res, WIB_STR_GEN3_CYCLE_TO_CYCLE,
                                   handleOnly(&Qip_ResObjsList::Gen3SetCycleToCycleMode));
        case kOneCycle:
            return ResourceRequest(conf, res, WIB_STR_GEN3_ONE_CYCLE,
                                   handleOnly(&Qip_ResObjsList::Gen3ExecuteOneCycle));
        case kSetCycleTime:
            return ResourceRequest(conf, res, WIB_STR_GEN3_SET_CYCLE_TIME, setCycleTime);
        case kCycleInfo:
            return ResourceRequest(conf, res, WIB_STR_GEN3_CYCLE_INFO, cycleInfo);
        // A number outside 35 to 39 sends nothing and reports nothing.
        default:
            return false;
    }
}

// --- cycle time ------------------------------------------------------------------

Wib_CResDiagnostic& Wib_CDebug::Diagnostic(const std::string& conf, const std::string& res) {
    // One diagnostic object per resource, created on first use and kept in the map. The password
    // and the resource number are those of that first call. The map holds pointers, so the
    // returned reference stays valid when other resources are added.
    auto& diagnostic = m_mapDiagnostics[ResKey(conf, res)];
    if (!diagnostic) {
        int32_t confRef = -1, number = -1;
        GetRefConfAndRes(Upper(conf), Upper(res), &confRef, &number);
        diagnostic = std::make_unique<Wib_CResDiagnostic>(
            Upper(conf), ConfigInfo(conf).password, Upper(res), number, m_strPrjPath, &m_resLink);
    }
    return *diagnostic;
}

// Returns the state and, through gen3, the generation, which the callers need next to choose
// between generation-3 commands and system variables.
uint16_t Wib_CDebug::CurrentState(const std::string& conf, const std::string& res, uint8_t& gen3) {
    gen3 = ConfigInfo(conf).gen3Number;
    return Diagnostic(conf, res).ReadState(gen3);
}

void Wib_CDebug::DiagnosticError(Wib_CResDiagnostic& diagnostic, int32_t code, uint32_t message) {
    if (m_outputWnd) SendLine(diagnostic.ErrorLine(code, message));
}

namespace {

// The states in which a resource's cycle time is read and set.
bool CycleTimeState(uint16_t state) {
    // Stepping and stopped states are not among these, so GetCycleTime and UpdateCycleTime do
    // nothing there.
    return state == WIB_RES_RUNNING || state == WIB_RES_CYCLE_TO_CYCLE ||
           state == WIB_RES_AT_BREAKPOINT || state == WIB_RES_RUNNING_AND_STORED;
}

}  // namespace

void Wib_CDebug::GetCycleTime(const std::string& conf, const std::string& res,
                              std::string& cycleTime, std::string* second, std::string* third,
                              std::string* fourth, uint32_t* fifth) {
    if (!Connected()) return;
    uint8_t gen3 = 0;
    // On this way out, as without a connection, the caller's texts keep what they held.
    if (!CycleTimeState(CurrentState(conf, res, gen3))) return;
    // Other targets publish the cycle time as a system variable, and only the first text is
    // written; the remaining outputs are left untouched.
    if (!gen3) {
        Diagnostic(conf, res).GetCycleTime(cycleTime);
        return;
    }
    std::string* texts[4] = {&cycleTime, second, third, fourth};
    // Cleared before the request, so a failed one leaves empty texts and a 0 rather than old
    // numbers.
    for (std::string* text : texts)
        if (text) text->clear();
    if (fifth) *fifth = 0;
    uint32_t values[5] = {};
    if (!SendDebugCmdVmo3(conf, res, kCycleInfo, &values[0], &values[1], &values[2], &values[3],
                          &values[4]))
        return;
    // The first four values become decimal text, 10 turning into "10", while the fifth is handed
    // on as a number.
    for (int i = 0; i < 4; ++i)
        if (texts[i]) *texts[i] = std::to_string(values[i]);
    if (fifth) *fifth = values[4];
}

void Wib_CDebug::UpdateCycleTime(const char* milliseconds, const std::string& conf,
                                 const std::string& res) {
    if (!Connected() || !milliseconds) return;
    uint8_t gen3 = 0;
    if (!CycleTimeState(CurrentState(conf, res, gen3))) return;
    if (gen3) {
        // strtoul takes the leading decimal digits: "250ms" gives 250, and a text without digits
        // gives 0. The check for a proper number exists only in the diagnostic object, on the
        // other path.
        uint32_t value = static_cast<uint32_t>(std::strtoul(milliseconds, nullptr, 10));
        SendDebugCmdVmo3(conf, res, kSetCycleTime, &value, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    Wib_CResDiagnostic& diagnostic = Diagnostic(conf, res);
    const int32_t status = diagnostic.UpdateCycleTime(milliseconds);
    // A current value that could not be read (1) is passed over in silence. A text that is no
    // number (2) is reported with code 0, since 2 is the diagnostic object's own answer and not an
    // error number.
    if (status != 0 && status != Wib_CResDiagnostic::kNotRead)
        DiagnosticError(diagnostic, status == Wib_CResDiagnostic::kNotANumber ? 0 : status,
                        WIB_STR_CYCLE_TIME_FAILED);
}

// --- modes and stepping ---------------------------------------------------------------

namespace {

// The stepping commands.
enum StepCommand : uint16_t {
    kStepNextCycle = 29,
    kStepStep = 30,
    kStepInto = 31,
    kStepContinue = 32,
    kStepNextPou = 33,
    kStepSkipCycle = 34,
};

bool SteppingError(uint16_t state) {
    // Relies on the stepping error states having consecutive values from the first to
    // WIB_RES_STEPPING_ERROR_4; a state inserted between them would count as an error too.
    return state >= WIB_RES_STEPPING_ERROR && state <= WIB_RES_STEPPING_ERROR_4;
}
bool Stepping(uint16_t state) { return state == WIB_RES_STEPPING || SteppingError(state); }
// A resource that is stopped: in cycle-to-cycle mode, at a breakpoint or in
// error.
bool Halted(uint16_t state) {
    return state == WIB_RES_CYCLE_TO_CYCLE || state == WIB_RES_AT_BREAKPOINT ||
           state == WIB_RES_ERROR;
}

}  // namespace

void Wib_CDebug::ShowMessage(uint32_t message) {
    Wib_GetDebugOutput().ShowMessage(m_outputWnd, Wib_LoadString(message));
}

// Looks the command up in a table that pairs it with the link's request and its failure text, so a
// new stepping command needs one more row. An unknown number sends nothing and gives false.
bool Wib_CDebug::SendDebugCmdSbs(const std::string& conf, const std::string& res,
                                 uint16_t command) {
    struct StepRequest {
        uint16_t command;
        int32_t (Qip_ResObjsList::*request)(int32_t);
        uint32_t failure;
    };
    static constexpr StepRequest kSteps[] = {
        {kStepNextCycle, &Qip_ResObjsList::StepContinueToNextCycle, WIB_STR_STEP_NEXT_CYCLE},
        {kStepStep, &Qip_ResObjsList::StepStep, WIB_STR_STEP_STEP},
        {kStepInto, &Qip_ResObjsList::StepInto, WIB_STR_STEP_INTO},
        {kStepContinue, &Qip_ResObjsList::StepContinue, WIB_STR_STEP_CONTINUE},
        {kStepNextPou, &Qip_ResObjsList::StepCommand5, WIB_STR_STEP_NEXT_POU},
        {kStepSkipCycle, &Qip_ResObjsList::StepSkipToNextCycle, WIB_STR_STEP_SKIP_CYCLE},
    };
    for (const StepRequest& step : kSteps)
        if (step.command == command)
            return ResourceRequest(conf, res, step.failure,
                                   [&](int32_t id) { return (m_resLink.*step.request)(id); });
    return false;
}

// Picks the command from the state read just before: a halted resource is switched to real time, a
// stepping one continues, and one with a stepping error skips to the next cycle. The remaining
// states only show a message.
void Wib_CDebug::PutRealTime(const std::string& conf, const std::string& res) {
    if (!Connected()) return;
    uint8_t gen3 = 0;
    const uint16_t state = CurrentState(conf, res, gen3);
    if (state == WIB_RES_RUNNING || state == WIB_RES_RUNNING_AND_STORED) {
        ShowMessage(WIB_STR_ALREADY_REAL_TIME);
    } else if (Halted(state)) {
        if (gen3) {
            SendDebugCmdVmo3(conf, res, kRealTime, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else if (const int32_t written = Diagnostic(conf, res).WriteRealTime(); written != 0) {
            // A failed write gives both an error line with its code and a message; the
            // generation-3 path leaves the reporting to ResourceRequest.
            DiagnosticError(Diagnostic(conf, res), written, WIB_STR_REAL_TIME_FAILED);
            ShowMessage(WIB_STR_INVALID_COMMAND);
        }
    } else if (state == WIB_RES_STEPPING) {
        SendDebugCmdSbs(conf, res, kStepContinue);
    } else if (SteppingError(state)) {
        SendDebugCmdSbs(conf, res, kStepSkipCycle);
    } else {
        ShowMessage(WIB_STR_INVALID_COMMAND);
    }
}

// Unlike PutRealTime and ExecOneCycle, this does nothing and shows no message in a state that fits
// none of the branches, for example a stopped resource in error.
void Wib_CDebug::PutCycleToCycleMode(const std::string& conf, const std::string& res) {
    if (!Connected()) return;
    uint8_t gen3 = 0;
    const uint16_t state = CurrentState(conf, res, gen3);
    if (state == WIB_RES_RUNNING || state == WIB_RES_AT_BREAKPOINT ||
        state == WIB_RES_RUNNING_AND_STORED) {
        if (gen3)
            SendDebugCmdVmo3(conf, res, kCycleToCycle, nullptr, nullptr, nullptr, nullptr, nullptr);
        else if (const int32_t written = Diagnostic(conf, res).WriteCycleToCycle(); written != 0)
            DiagnosticError(Diagnostic(conf, res), written, WIB_STR_CYCLE_TO_CYCLE_FAILED);
    } else if (state == WIB_RES_CYCLE_TO_CYCLE) {
        ShowMessage(WIB_STR_ALREADY_CYCLE_TO_CYCLE);
    } else if (Stepping(state)) {
        // Stepping and stepping errors are treated alike here: both skip to the next cycle.
        SendDebugCmdSbs(conf, res, kStepSkipCycle);
    }
}

void Wib_CDebug::ExecOneCycle(const std::string& conf, const std::string& res) {
    if (!Connected()) return;
    uint8_t gen3 = 0;
    const uint16_t state = CurrentState(conf, res, gen3);
    // A single cycle can be run only from a halted state. A running resource falls through to the
    // message at the end.
    if (Halted(state)) {
        if (gen3)
            SendDebugCmdVmo3(conf, res, kOneCycle, nullptr, nullptr, nullptr, nullptr, nullptr);
        else if (Diagnostic(conf, res).WriteOneCycle() != 0)
            ShowMessage(WIB_STR_INVALID_COMMAND);
    } else if (state == WIB_RES_STEPPING) {
        // While stepping, a cycle means continuing to the next one, so the stepping command takes
        // the place of the one-cycle request.
        SendDebugCmdSbs(conf, res, kStepNextCycle);
    } else if (SteppingError(state)) {
        SendDebugCmdSbs(conf, res, kStepSkipCycle);
    } else {
        ShowMessage(WIB_STR_INVALID_COMMAND);
    }
}

// --- diagnosis ---------------------------------------------------------------------

const Wib_CVarSystemList* Wib_CDebug::GetSysVarListForResource(const std::string& conf,
                                                               const std::string& res) {
    // Without a connection the answer is null, which differs from an empty list: that one means no
    // system variable has a record.
    if (!Connected()) return nullptr;
    Wib_CResDiagnostic& diagnostic = Diagnostic(conf, res);
    // Called on each refresh, since the first call links the variables and later ones find them
    // linked. The values must be read after this step, as they are read through those links.
    diagnostic.StartDiagnostic();
    diagnostic.RefreshValues();
    // The list belongs to the diagnostic object in m_mapDiagnostics; the caller only reads it, and
    // must not delete it.
    return &diagnostic.Records();
}

void Wib_CDebug::EndDiagnostic(const std::string& conf, const std::string& res) {
    // Searches the map instead of calling Diagnostic, which would create an object just to end it.
    // The object stays in the map, so a later diagnosis uses it again.
    const auto found = m_mapDiagnostics.find(ResKey(conf, res));
    if (found != m_mapDiagnostics.end()) found->second->EndDiagnostic();
}
