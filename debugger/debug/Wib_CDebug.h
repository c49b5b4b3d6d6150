#pragma once
// Wib_CDebug: the object through which a program of the workbench debugs
// the targets of one project. It reads the configurations and resources of
// the project database, links each configuration and each resource at the
// target data server, asks the configuration managers which resources are
// active or stored and in which state, and reports its failures as error
// lines to the program's output (Wib_IDebugOutput).
//
// Names of configurations and resources are compared in upper case; the
// resource key of a resource is "CONFIGURATION:RESOURCE".
//
// Threads: every operation runs on the caller's thread; QipCallback runs on
// the resource link's event thread and touches only the connected and
// callback flags, the locked-variable list and the registered windows.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "debugger/debug/Wib_CResDiagnostic.h"
#include "debugger/debug/Wib_DebugObjects.h"
#include "debugger/link/Qip_CmgObjsList.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"

class Ruk_CDataServer;
class Ruk_CTConfiguration;

using Wib_CStringList = std::vector<std::string>;

class Wib_CDebug : public Qip_Callback {
public:
    using ResourcePropertiesMap = std::map<std::string, std::unique_ptr<Wib_CResDownloadProps>>;

    Wib_CDebug();
    ~Wib_CDebug() override;
    Wib_CDebug(const Wib_CDebug&) = delete;
    Wib_CDebug& operator=(const Wib_CDebug&) = delete;

    // --- set-up --------------------------------------------------------------
    void PutDataServer(Ruk_CDataServer* server) { m_pDataServer = server; }
    Ruk_CDataServer* GetDataServer() { return m_pDataServer; }
    // The project folder: kept, and sent by the three links to the server.
    void PutPrjPath(const std::string& path);
    void PutRealOrSimulate(int simulate) { m_iSimulate = simulate; }
    int GetSimulateMode() const { return m_iSimulate; }
    // The window that receives the error lines (0: none, nothing is sent).
    void PutOutputWnd(intptr_t window) { m_outputWnd = window; }
    intptr_t GetOutputWnd() const { return m_outputWnd; }
    int IsLegacyBindings() const { return m_iLegacyBindings; }
    ResourcePropertiesMap* GetMapResourceProperties() { return &m_mapResourceProperties; }
    void PutSingleRes(int flag, int32_t resourceNumber) {
        m_iSingleRes = flag;
        m_lSingleResNumber = resourceNumber;
    }
    // Links the configurations and the active resources; with both
    // `window` and `message`, the configuration managers' notifications go
    // to that window.
    void Init(intptr_t window, uint32_t message);
    // Init while a session's data server may not serve yet (the server of
    // the last session can still answer, or be on its way out, when the
    // next session begins): unless `lastTry`, a configuration that found no
    // data server to talk to, or whose target is not served yet, is not
    // told, and the answer is false (call again later; what did link stays
    // linked, a link to a server that went away is made anew). Other
    // failures are told at once; with `lastTry` everything is.
    bool InitWhenServing(bool lastTry);

    // --- project look-ups ------------------------------------------------
    // Appends the entries of every resource of the project
    // ("CONF:number:name: (* text *)[: *** debug ***]"); 0 when the project
    // or its configurations cannot be found, else the last configuration's
    // result.
    int FindConfigList(Wib_CStringList* list);
    // 1 with the configuration's reference and the resource's number, or 0.
    int GetRefConfAndRes(const std::string& conf, const std::string& res, int32_t* confRef,
                         int32_t* resNum);
    // Whether `number` is one of the "!"-separated items of `list`.
    static bool _IsResRun(const std::string& list, const std::string& number);
    static bool _IsSameName(const std::string& first, const std::string& second);

    // --- states and resource lists ------------------------------------------
    // The resource's state (7 when the target has no code for it, 13 when
    // no state is available: the data server does not answer); `info` may
    // be null.
    uint16_t GetState(std::string conf, std::string res, Wib_STEPPING_INFO* info);
    static uint16_t _ConvertState(int32_t targetCode);
    // Every resource of the project with its state; null when not connected.
    // While the communication is broken the operations that ask the target
    // (states, lists, start and stop) first reconnect when the data server
    // answers again: the configurations and the active resources are linked
    // anew as by Init.
    Wib_CResourceList* RefreshAllResource();
    Wib_CResourceList* GetResourceListForOneConfig(std::string conf, int32_t connectionNumber);
    // Appends a record per resource number of `list` ("!"-separated) to the
    // all-configurations list (`toAllList` 1) or the one-configuration list;
    // `kind` is the target state (11 active, 12 stored). Always 1.
    bool PutStateOfResFromCmg(const std::string& conf, const std::string& list, int32_t confNumber,
                              uint16_t kind, uint16_t toAllList);

    // --- resource control -------------------------------------------------------
    // By the resource's state: a stored resource's kernel is launched, a
    // ready one started; one without code or already running is only
    // reported (1). 0 for an unknown resource, and 0 with an error line
    // that says how to go on while the data server does not answer.
    bool StartResource(std::string conf, std::string res);
    // Stops an active resource and ends its kernel (0 with the same line
    // while the data server does not answer).
    bool StopResource(std::string conf, std::string res);
    bool StopResourceForDownload(std::string conf, std::string res);
    // Stops every resource of the project and ends the kernels (0 with the
    // same line while the data server does not answer).
    bool StopAll();
    // Removes the stored code of a resource: the configuration's link
    // handle (negative when it could not be linked).
    int32_t ResStoredRemove(const std::string& conf, const std::string& res, int32_t confRef,
                            int32_t resNum);
    bool CleanTarget(const std::string& conf, int32_t confRef);
    // The generation-3 commands 35 to 39 (0 for another command).
    bool SendDebugCmdVmo3(const std::string& conf, const std::string& res, uint16_t command,
                          uint32_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                          uint32_t* value5);

    // The modes and one cycle, by the resource's current state: written
    // into the system variables (generation-3: commands 35 to 37), or a
    // stepping command, or a message for the user.
    void PutRealTime(const std::string& conf, const std::string& res);
    void PutCycleToCycleMode(const std::string& conf, const std::string& res);
    void ExecOneCycle(const std::string& conf, const std::string& res);
    // The step-by-step commands 29 to 34 (0 for another command).
    bool SendDebugCmdSbs(const std::string& conf, const std::string& res, uint16_t command);

    // --- locks, breakpoints, stepping ---------------------------------------------
    // Appends the locked I/O variables from `start`: 22 when nothing was
    // read, 21 when `names` holds names and more are left, else 20.
    virtual uint16_t GetIOLockVarList(std::string conf, std::string res, Wib_CStringList* names,
                                      int32_t start);
    // Locks the I/O variable `variable` (its value stays as it is); a
    // failure is reported. True when it is locked.
    bool LockIO(std::string conf, std::string res, const std::string& variable);
    bool UnlockIO(std::string conf, std::string res, const std::string& variable);
    bool UnlockNonIO(std::string conf, std::string res, const std::string& variable);
    virtual bool UnlockAllIO(std::string conf, std::string res);
    virtual bool UnlockAllNonIO(std::string conf, std::string res);
    bool BkpSfcStepActivation(const std::string& conf, const std::string& res,
                              const std::string& step);
    bool BkpSfcStepDeActivation(const std::string& conf, const std::string& res,
                                const std::string& step);
    bool BkpSfcStepTransition(const std::string& conf, const std::string& res,
                              const std::string& transition);
    bool BkpSfcRemove(const std::string& conf, const std::string& res, const std::string& element);
    bool BkpSfcRemoveAll(const std::string& conf, const std::string& res);
    bool BkpSfcTransitionClearing(const std::string& conf, const std::string& res,
                                  const std::string& transition);
    bool AddBreakpoint(const std::string& conf, const std::string& res, uint16_t pou,
                       uint32_t position);
    bool RemoveBreakpoint(const std::string& conf, const std::string& res, uint16_t pou,
                          uint32_t position);
    // The breakpoints of `pou` from `start` (at most `max`): 25 when nothing
    // was read, 24 when `*count` < `*next`, else 23.
    uint16_t GetBreakPointList(std::string conf, std::string res, uint16_t pou, uint16_t start,
                               uint16_t max, std::vector<strTgxBkP>* list, int32_t* count,
                               int32_t* next);
    bool GetCapabilities(std::string conf, std::string res, strTgxResCapabilities* caps);
    // The call stack from `start` (at most `max` frames): 28 when nothing
    // was read, 27 when the resource is not active any more or more frames
    // are left, else 26.
    uint16_t GetCallStack(std::string conf, std::string res, uint16_t start, uint16_t max,
                          std::vector<Qip_SCallStackFrame>* frames, int32_t* count, int32_t* next,
                          int* more);
    // The resource's information as the workbench's files, the target and
    // the configuration manager's store have it (zero where unknown);
    // `gen3` receives the configuration's generation-3 byte. Always 0.
    bool GetResourceVersions(std::string conf, std::string res, Wib_RES_VERSION_INFO& local,
                             Wib_RES_VERSION_INFO& active, Wib_RES_VERSION_INFO& stored,
                             uint8_t& gen3);

    // Asks for the resource's locked variables, which come back as a
    // locked-variable list event (QipCallback): 20, or 22 when not asked.
    uint16_t GetLockVarListA(const char* conf, const char* res);

    // The cycle time in milliseconds as text, only while the resource runs,
    // stops in cycle-to-cycle mode or halts at a breakpoint; left as it is
    // otherwise. Generation-3: the first four values of the cycle
    // information as texts (null ones skipped) and the fifth as a number.
    void GetCycleTime(const std::string& conf, const std::string& res, std::string& cycleTime,
                      std::string* second, std::string* third, std::string* fourth,
                      uint32_t* fifth);
    // Sets the cycle time (milliseconds in decimal) in the same states.
    void UpdateCycleTime(const char* milliseconds, const std::string& conf, const std::string& res);

    // --- diagnosis ----------------------------------------------------------------
    // The resource's system variables with fresh values; null when not
    // connected. The diagnosis stays active until EndDiagnostic.
    const Wib_CVarSystemList* GetSysVarListForResource(const std::string& conf,
                                                       const std::string& res);
    void EndDiagnostic(const std::string& conf, const std::string& res);

    // --- errors -------------------------------------------------------------
    bool OpenErrorQipFile();
    // The text of `code` in the message file (its line "code,text").
    bool FindQipError(int32_t code, std::string& text);
    bool CloseErrorQipFile();
    // The exchange layer's meaning of a system error, or null. The drivers'
    // numbers mean one thing for the local driver of the simulation and
    // another for the network drivers of real targets.
    static const char* SystemErrorMeaning(uint32_t code, bool simulated);
    // NAME:MSG ERR HEX (HEX: the link's last system error, for code -1,
    // followed by its meaning in brackets where known; a code without a
    // text is named by its number).
    void DebugError(int32_t code, const std::string& name, uint32_t message,
                    uint16_t fromConfigurationLink);
    // NAME:ERR (and " HEX" for code -1).
    void DebugError(int32_t code, const std::string& name, uint16_t fromConfigurationLink);
    // NAME:MSG, one line for each line of MSG.
    void DebugError(const std::string& name, uint32_t message);
    // Whether a request for a locked list went through (`status` 0); a
    // failure is told once (`told`) until one goes through again.
    bool LockListRead(bool& told, int32_t status, const std::string& resName);
    // MSG NAME:ERR HEX.
    void DebugOnLineError(int32_t code, const std::string& name, uint32_t message,
                          uint16_t fromConfigurationLink);
    // MSG NAME.
    void DebugOnLineError(const std::string& name, uint32_t message);
    void DebugOnLineErrorCrc(const std::string& first, const std::string& second);
    void DebugConnectConfError(const std::string& conf);
    // "Wib_CDebug : text<hh:mm:ss>" to the trace.
    void Trace(const std::string& text);

    // --- configuration information and passwords ------------------------------
    void GetConfigInfo(const std::string& conf, std::string& password, int& enhanced,
                       uint8_t& gen3Number, int32_t* confRef, std::string& gen3Name);
    void GetConfigInfo(int32_t confRef, std::string& password, int& enhanced, uint8_t& gen3Number,
                       std::string& gen3Name, int& extra);
    void GetConfigPassword(int32_t confRef, std::string& password);
    void GetConfigPassword(const std::string& conf, std::string& password);
    // The status of the configuration manager's check of the project's
    // password of `conf` (which `password` receives).
    int32_t PasswordCheck(const std::string& conf, std::string& password);
    int32_t PasswordChange(const std::string& conf, const std::string& oldPassword,
                           const std::string& newPassword);
    // After a configuration-manager request failed with system error
    // `systemError`: 1 when the request may be sent again (the project's
    // password was accepted), else 0 (`*result` -160 for a refused one).
    bool HandlePassword(int32_t confRef, int32_t systemError, int32_t* result);
    // -1: the state is confirmed (kept negative).
    void SetConfigPasswordState(int32_t confRef, int state);
    int GetConfigPasswordStatusList(Wib_CStringList* list);

    // --- mirror parameters ---------------------------------------------------
    // The mirror block of `conf` (nothing in simulation or without one:
    // `data` and `length` are left as they are).
    void GetMirrorConnectParam(const std::string& conf, std::string& data, int32_t& length);

    // --- notifications and the server ----------------------------------------
    bool RegisterForMsg(intptr_t window);
    bool UnRegisterForMsg(intptr_t window);
    void GetVarLockList(Wib_CStringList* list);
    void QipCallback(int32_t id, int32_t event) override;
    int32_t QipStop();

    // --- dialogs (debugger/dialogs) -------------------------------------------
    // Shows the cycle time dialog with the resource's cycle time and sets
    // the one entered, only while the resource runs, stops in cycle-to-cycle
    // mode or halts at a breakpoint.
    void SetCycleTime(const std::string& conf, const std::string& res);
    // Lets the person choose the mirror target of `conf` when its connection
    // carries mirror parameters, and keeps the choice for the links (nothing
    // in simulation).
    void SetMirrorConnectParam(const std::string& conf);
    void SetMirrorConnectParamAll();
    // --- download (debugger/download) ---------------------------------------------
    // Runs the download dialog on the project's entries with the resource
    // properties: 1 when it ended with "Download completed successfully",
    // 0 when it was cancelled, a step failed or the entries cannot be built.
    int Download();
    // Sets the symbol-table and embed-source options of each resource's
    // download properties from the resource's property row.
    void _FindSymbolTableOption();
    // A download dialog's line to the output window: NAME:TEXT (TEXT alone
    // without a name), and for a non-zero code the message file's text of
    // the code (and the link's last system error for -1).
    void DownloadError(int32_t code, const std::string& name, const std::string& text,
                       uint16_t fromConfigurationLink);
    // --- end of download ---------------------------------------------------------
    // --- on-line change (debugger/online) -------------------------------------------
    // Runs the on-line change dialog on the project's entries that have been
    // downloaded.
    void OnlineChangeDialog();
    // Switches the resource to the change waiting on the target: 1 on
    // success; `result` receives the update's status. A failure whose status
    // is `option` is not reported.
    int OnLineModificationUpdate(const std::string& conf, const std::string& res, int32_t& result,
                                 int32_t option);
    // Saves the code the resource runs on the target: 1 on success.
    int OnLineModificationSaveCode(const std::string& conf, const std::string& res);
    // --- end of on-line change ----------------------------------------------------

private:
    using ObjectMap = std::map<std::string, std::unique_ptr<Wib_CDebugObject>>;
    struct ConfTriple {
        std::string name;
        int32_t reference = 0;
        bool gen3 = false;
    };
    struct ResourceRow {
        std::string name;
        int32_t number = 0;
    };
    struct MirrorRecord {
        std::string configuration;
        std::string block;
    };
    // What GetConfigInfo gives of a configuration.
    struct ConfInfo {
        std::string password;
        int enhanced = 0;
        uint8_t gen3Number = 0;
        int32_t reference = -1;
        std::string gen3Name;
    };

    bool Connected() const { return m_iConnected.load() != 0; }
    // Connected, or connected again when the data server answers after a
    // broken communication: the stale links are dropped and Init runs
    // again. False while the server does not answer.
    bool Reconnect();
    // False, with "NAME:" and the text that says how to go on, while the
    // data server does not answer.
    bool ReconnectOrTell(const std::string& name);
    static std::string ResKey(const std::string& conf, const std::string& res);
    ConfInfo ConfigInfo(const std::string& conf);
    // The connection number of a configuration (the shared one in
    // simulation for a configuration that is not generation-3).
    int32_t ConnectionNumberOf(int32_t reference, bool gen3) const;

    // Startup.
    void _InitConfig();
    void _InitResource();
    std::vector<ConfTriple> _CreateListOfConf();
    int _GetRefOfPrjName();
    // Reads the configuration rows once; false when the project is unknown.
    bool LoadConfigRows();
    std::vector<Ruk_CTConfiguration*> ConfigRows() const;
    const Ruk_CTConfiguration* ConfigRow(int32_t reference) const;
    const Ruk_CTConfiguration* ConfigRow(const std::string& name) const;

    // Linking.
    int32_t LinkConfiguration(Wib_CDebugObject& record, const Ruk_CTConfiguration* row);
    // Links resource `number` of `conf` under its number: the handle or an
    // error.
    int32_t LinkResource(const std::string& conf, int32_t number);
    int32_t _IsResourceConnectToQip(Wib_CDebugObject& record, const std::string& conf);
    bool _IsResourceConnectToQip(const std::string& conf, int32_t number, int32_t& handle);
    void ActivateResourceCallback();

    // Configuration-manager lists with the password retry: the STATUS.
    int32_t CmgList(bool active, int32_t userId, const std::string& conf, std::string* list,
                    bool retry = true, bool report = true);
    // While InitWhenServing may try again: whether `code` says the data
    // server or the configuration's target is not served yet (noted).
    bool NotServedYet(int32_t code);
    // A configuration-manager request's failure that says the target cannot
    // be reached: told in one line naming the target's address and the
    // cause, once while the cause stands (true: the caller says nothing).
    bool TellConnectionFault(const std::string& conf, int32_t status);
    // The target of `conf` was reached: a later fault is told again.
    void ForgetConnectionFault(const std::string& conf);
    // The network address of the configuration's first connection that
    // has one (its own parameters, then its network's); empty when none.
    std::string TargetAddress(const std::string& conf);
    // Whether the configuration has a network connection in the project.
    bool HasNetworkConnection(const Ruk_CTConfiguration& row);
    // Whether a resource of the configuration is built with a code kind of
    // a target (TIC code or structured C), not for the simulator only.
    bool HasTargetCode(const Ruk_CTConfiguration& row);

    // Look-ups in the database.
    std::vector<ResourceRow> _GetResListOfConfig(int32_t confRef);
    int _GetResListOfConf(Wib_CStringList* list, const std::string& conf, int32_t confRef);
    void _GetResNameListOfConf(Wib_CStringList* list, const std::string& conf, int32_t confRef);
    void _FindConfAndResListOfPrj(Wib_CStringList* list);
    int32_t _GetRefOfConfName(const std::string& conf);
    int32_t _GetNumOfResName(const std::string& res, int32_t confRef);
    std::string _GetNameOfResource(int32_t confRef, int32_t number);
    std::string _GetResNameFromResNum(const std::string& conf, int32_t number);
    std::string _ExtractPrjNameOfPath() const;

    // Resource states.
    void _FindStateOfOneResFromCmg(const std::string& conf, int32_t connectionNumber);
    void _FindResCmgList();
    void _ConnectToAllResource(const Wib_CStringList& entries);
    bool _GetSteppingInfo(const std::string& conf, const std::string& res, Wib_STEPPING_INFO* info);

    // 0 when `number` is in the active list of the configuration-manager
    // object `connectionNumber`, 11 when not, or the list's failure.
    int32_t _IsResourceActivated(int32_t connectionNumber, int32_t number);
    // The entries of every resource of the project (as FindConfigList).
    void _GetConfListOfPrj(Wib_CStringList* list);
    static void _FindConfAndResName(const std::string& entry, std::string& conf, std::string& res);
    // The record of a resource linked for an operation: linked now when it
    // is active; null when it is unknown, not active or cannot be linked.
    // The active list is asked of the resource's configuration-manager
    // object, or under the configuration's reference.
    enum class ActiveListBy { ConnectionNumber, ConfigurationReference };
    Wib_CDebugObject* ResourceForOperation(const std::string& conf, const std::string& res,
                                           ActiveListBy listBy = ActiveListBy::ConnectionNumber,
                                           bool retry = false);
    // Sends `request` (given the resource number) for a resource linked for
    // an operation; a failure is reported with `failure` and `name` (the
    // resource's when empty). 1 on success.
    bool ResourceRequest(const std::string& conf, const std::string& res, uint32_t failure,
                         const std::function<int32_t(int32_t)>& request,
                         ActiveListBy listBy = ActiveListBy::ConnectionNumber, bool retry = false,
                         const std::string& name = {});
    // The configuration's record, linked when needed: its link handle.
    int32_t LinkedConfiguration(const std::string& conf, Wib_CDebugObject*& record);

    // The resource's diagnostic object, created when missing.
    Wib_CResDiagnostic& Diagnostic(const std::string& conf, const std::string& res);
    // The state for the mode and cycle operations, read by the diagnostic
    // object; `gen3` receives the configuration's generation-3 byte.
    uint16_t CurrentState(const std::string& conf, const std::string& res, uint8_t& gen3);
    // The error line of a diagnostic object to the output window.
    void DiagnosticError(Wib_CResDiagnostic& diagnostic, int32_t code, uint32_t message);
    void ShowMessage(uint32_t message);

    void _RemoveQipConfigList();
    void _RemoveQipResourceList();

    // Error lines.
    std::string CodeTexts(int32_t code, uint16_t fromConfigurationLink, bool upperHex);
    void SendLine(const std::string& line);

    Ruk_CDataServer* m_pDataServer = nullptr;
    Qip_ResObjsList m_resLink;
    Qip_CmgObjsList m_cmgLink;
    Qip_VariablesList m_varLink;
    std::string m_strPrjPath;
    std::unique_ptr<std::ifstream> m_errorFile;
    std::atomic<intptr_t> m_outputWnd{0};  // read by the event thread too
    std::map<std::string, std::unique_ptr<Wib_CResDiagnostic>> m_mapDiagnostics;
    ObjectMap m_mapConfigurations;
    ObjectMap m_mapResources;
    Wib_CResourceList m_allConfigList;
    Wib_CResourceList m_oneConfigList;
    Wib_CResourceList m_refreshList;
    int m_iSimulate = 1;
    intptr_t m_initWindow = 0;  // Init's notification window and message
    uint32_t m_initMessage = 0;
    std::atomic<int> m_iCallbackActive{0};
    std::atomic<int> m_iConnected{1};
    int32_t m_lRefProject = -1;
    int m_iLegacyBindings = 0;
    int32_t m_lSharedConnection = 1;
    ResourcePropertiesMap m_mapResourceProperties;
    int m_iResourcesEnabled = 1;
    bool m_bTellNoServer = true;  // false while InitWhenServing may try again
    bool m_bNoServerMet = false;
    // The connection fault told per configuration (upper-case name): the
    // system error of a -1, or the code.
    std::map<std::string, int64_t> m_connectionFaults;
    int m_iSingleRes = 0;
    int32_t m_lSingleResNumber = 0;
    std::vector<MirrorRecord> m_mirrorRecords;
    std::mutex m_lock;
    std::vector<intptr_t> m_registeredWindows;
    Wib_CStringList m_lockedVariables;
    Ruk_CObList m_configRows;
    int m_iProjectFound = 0;
};
