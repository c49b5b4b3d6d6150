#pragma once
// The build object Tov_CBuild: the whole state of one build of a project, a
// resource or one POU, and every step of the build as one of its operations.
//
// A build object is made by the exported build functions (Tov_Exports.h):
// on the caller's stack for a synchronous build, or on the build's worker
// thread for a threaded one, which prepares the request, runs it (Run) and
// deletes the object. Every operation holds the build lock (Tov_CBuildLock,
// recursive) for its whole run, so that one build at a time runs in the
// machine and operations nest. Steps report failures by counts and numbered
// output lines and throw nothing.
//
// Takes: the request's observer (the owner of the build; nullptr for a
// silent build) and a prepared request (a preparation sets the request flags
// and leaves m_cState pending, or finished when it failed or found nothing to
// do). Leaves: the output lines and, for a threaded build, the end and state
// notifications with the error and warning counts; the shared build state.
//
// The step operations are added by topic in the sections below, each in its
// own source file.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolchain/compiler/Gctr_Driver.h"
#include "toolchain/config/DDC_Hierarchy.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Drb_ResourceBuilder.h"
#include "toolchain/linker/Dxi_Generation.h"
#include "toolchain/linker/Dxi_Header.h"
#include "platform/modules/Module.h"
#include "shared/compilestate/CompileState.h"
#include "shared/messages/ERR_Error.h"

class dbiCBindingCompiler;
class dioCIOCompiler;
class DCV_CFctCnvCompiler;
class DMC_CMdfConfManage;
class Ruk_CTConfiguration;
class Ruk_CObList;
class Tov_CBuild;
struct Tov_Vmo3Line;

// Request states of a build (m_cState).
enum : char {
    TOV_BUILD_FINISHED = 1,  // nothing (more) to run
    TOV_BUILD_PENDING = 2,   // a prepared request waits to run, or was stopped
};

// The saved context of one resource of a project build, element of the
// resource queue: what the project preparation found for the resource, taken
// back by the project run. The per-resource error reporter, compile request,
// POU map and POU list move into the entry; the database interface keeps the
// resource's lists in it.
class Tov_CQueuedResource {
public:
    Tov_CQueuedResource() = default;
    Tov_CQueuedResource(const Tov_CQueuedResource&) = delete;
    Tov_CQueuedResource& operator=(const Tov_CQueuedResource&) = delete;

    std::unique_ptr<ERR_CError> m_pError;
    int32_t m_nResErrors = -1;
    int32_t m_nResWarnings = -1;
    int32_t m_nConfigRef = -1;
    int32_t m_nResourceRef = -1;
    int32_t m_nResourceNumber = -1;
    std::vector<int32_t> m_ExportItems;  // numbers of the items to export after the build
    std::string m_strConfigName;
    Ruk_CTConfiguration* m_pConfigRecord = nullptr;
    std::string m_strResourceName;
    std::string m_strResourcePath;
    std::string m_strTargetName;
    int32_t m_nSymbolLoadKey2 = -1;
    int32_t m_bGenerateDebugInfo = 0;
    int32_t m_nCompileVersion = -1;
    std::unique_ptr<cls_gctr0cmd> m_pCompileRequest;
    std::unique_ptr<DDI_PouEntryMap> m_pPouMap;
    std::unique_ptr<DDI_PouEntryList> m_pPouList;
    int32_t m_bExportAfterBuild = 0;
    int32_t m_bResourceUpToDate = 0;
    int32_t m_nExportKind = 2;
    // The resource's lists that the database interface loads.
    DDI_CResourceContext m_DbLists;
    // The generation-3 data of the resource (a generation-3 configuration).
    std::shared_ptr<struct Tov_CVmo3Lists> m_pVmo3Lists;
};

// The lines of the build library's own texts.
inline constexpr const char* TOV_TEXT_STOP_QUESTION = "Should stop the current build ?";
inline constexpr const char* TOV_TEXT_BUILD_STOPPED = "    Build stopped by the user. ";
inline constexpr const char* TOV_TEXT_INTERNAL_ERROR = "....Internal error.";

using Tov_ResourceQueue = std::vector<std::unique_ptr<Tov_CQueuedResource>>;

// Process-wide values of the build library. Read and changed under the build
// lock only.
Tov_ResourceQueue& Tov_GetResourceQueue();  // g_resourceQueue
void Tov_ClearResourceQueue();
// Runs the exports queued during the build when `errors` is 0 through the
// import and export library "Jal" (without it: one line saying exporting is
// not available, the build's result unchanged), then empties the resource
// queue.
void Tov_RunPostBuildExports(int32_t errors);
// The module the exports load ("Jal", or a path for tests); gives the one
// set before.
std::string Tov_SetExportLibrary(std::string module);
// The exports of every queue entry that asks for them, in queue order,
// through the library's entry points; empties the queue.
void Tov_RunQueuedExports(const plat::modules::Module& jal);
// One export per export item of the entry; the lock's result. An entry
// point the library lacks and an export the library answers with 0 are each
// reported through the build in progress; the build's result is unchanged.
int32_t Tov_ExportQueuedResource(const plat::modules::Module& jal,
                                 const Tov_CQueuedResource& entry, intptr_t progressWindow);
extern std::string g_strProjectPath;   // folder of the project being built
extern std::string g_strDbText;        // the database interface's program folder
extern intptr_t g_hExportProgressWnd;  // progress handle for the post-build exports (0 = none)
extern int32_t g_nLibraryChangeValue;  // up-to-date flag of a resource whose libraries changed
// The build of the running threaded build, or of the synchronous build in
// progress; nullptr otherwise (a build clears it when it ends). Read and set
// under the relay lock (Tov_CVmo3Lock), which the generation-3 line relay
// holds while the build holds the build lock.
extern Tov_CBuild* g_pCurrentBuild;

class Tov_CBuild {
public:
    explicit Tov_CBuild(int32_t simulator = 0);
    explicit Tov_CBuild(Tov_IBuildObserver* owner);
    virtual ~Tov_CBuild();
    Tov_CBuild(const Tov_CBuild&) = delete;
    Tov_CBuild& operator=(const Tov_CBuild&) = delete;

    // The worker's start, under the build lock; 1.
    int32_t InitInstance();
    // Runs the prepared request (the worker thread's body) and tells the
    // owner its end; 1.
    int32_t Run();

    // The project count when not 0, else the resource count when not 0, else
    // the POU count (errors and warnings chosen separately); a build that a
    // stop ended counts one error more, so that it never reads as clean.
    int32_t GetErrorCount() const;
    // The POU count, with the stop's error as GetErrorCount has it.
    int32_t GetPouErrorCount() const { return m_nPouErrors + (m_bStopped ? 1 : 0); }
    // When a stop was requested during the build: says so once ("Build
    // stopped by the user.") and marks the build stopped.
    void _NoteStopped();
    bool WasStopped() const { return m_bStopped; }
    int32_t GetWarningCount() const;

    // ---- project build driver and compile options ----
    // Preparations (caller's thread for a synchronous build, the worker's
    // for a threaded one) and runs of the requests.
    int32_t BuildProject(Tov_IBuildObserver* owner, const std::string& path, int32_t rebuild,
                         int32_t checkOnly, intptr_t exportWnd);
    void _BuildProjectResources(int32_t closeOnly);
    int32_t _PrepareResource(Tov_IBuildObserver* owner, std::string& path, int32_t a,
                             int32_t inProjectBuild, int32_t rebuild, int32_t checkOnly,
                             intptr_t exportWnd);
    int32_t _PrepareResourceByRef(std::string& projectPath, int32_t resourceRef);
    void _BuildResource(int32_t closeOnly);
    int32_t _PrepareCheckPOU(Tov_IBuildObserver* owner, const std::string& path, int32_t iec61499);
    int32_t _PrepareBuildPOUResNb(const std::string& projectPath, int32_t resourceNumber,
                                  const std::string& pouName);
    void _BuildPOU();
    int32_t _PrepareCleanVmo3(Tov_IBuildObserver* owner, const std::string& path);
    void _CleanVmo3Resource();
    int32_t LibReport(const std::string& path);
    // The single-POU compile and FBD execution order of Tov_CmpFbdComputeOrder.
    int32_t _ComputeFbdOrder(const std::string& diagram, const std::string& pouPath, int32_t* order,
                             int32_t* other, int32_t count, int32_t* result);

    // Loads and checks one resource with the user hooks, its POU list, code
    // kinds and up-to-date tests; 0 on errors, else 1.
    int32_t _CheckResource(const std::string& resourceName, int32_t inProjectBuild,
                           ERR_CError* errorReporter);
    // 1 when every declared header file of the code kinds exists.
    int32_t _HeaderFilesExist();
    void _LibReportResources();
    // 1 when some code kind of a resource gave errors.
    int32_t _LibReportPOUs();
    int32_t _LoadResourcePOUs(const std::string& path);
    // Moves the current resource's state into its queue entry and back.
    void _SaveContext(Tov_CQueuedResource& entry);
    void _RestoreContext(Tov_CQueuedResource& entry);
    // Reads "Compiler.ini" into the six options; 1 when TraceFile is "YES".
    int32_t _ReadCompilerOptions();
    // "Compiler.ini" in the installation's binaries folder.
    static std::string _CompilerOptionsPath();

    // The user hooks around a resource build (the hooks library by default).
    virtual int32_t _HookBeforeBuildResource(int32_t& warnings, int32_t& errors);
    virtual int32_t _HookAfterBuildResource(int32_t& warnings, int32_t& errors);

    // Steps of other topics as the driver calls them, in their order, each
    // running its operation. The steps whose operation is not built yet
    // report so and count an error: the IEC 61499 step when it is due, the
    // IEC 61850 step for a configuration that asks for it.
    // 1 when the IEC 61499 translation was due.
    virtual int32_t _StepIec61499(const std::string& text, int32_t checkOnly, int32_t allSources);
    // These three: non-zero on failure.
    virtual int32_t _StepLoadProjectDefinitions();
    virtual int32_t _StepOpenProducerProjects();
    virtual int32_t _StepLoadResourceDefinitions();
    // The POU up-to-date test of the project POUs (0) or library POUs (1):
    // 1 when POUs of the category were tested.
    virtual int32_t _StepFindPousToCompile(int32_t library);
    // Warning 43 when a program lies between the main SFC programs of the
    // compile order: 1 when warned.
    int32_t _CheckSfcProgramOrder();
    // The resource error count.
    virtual int32_t _StepPrepareSymbols();
    // 0 when the binding check failed.
    virtual int32_t _StepBindings();
    virtual void _StepIoDevices();
    virtual int32_t _StepCompilePOUs();
    // 0 when the uses the compiled POUs recorded still match the POUs of the
    // pass; else 1 with the first POU that does not in `name`.
    virtual int32_t _StepCheckItems(std::string& name);
    virtual int32_t _StepHierarchy();
    // The link of the code kind; `exportItem` receives the checksum of the
    // resource image it built.
    virtual int32_t _StepLink(int32_t& exportItem);
    // The project error count.
    virtual int32_t _StepIec61850();
    // The IEC 61850 device description of every configuration that asks for
    // it (Tov_IcdFiles.cpp); the number of configurations that failed.
    int32_t _GeneIEC61850Files();
    // 1 on success.
    virtual int32_t _StepNetworkConfiguration();

    // Helpers of the driver.
    std::string _ProjectDatabasePath() const;
    // Hands m_pError to the database interface and the compile context.
    void _UseErrorReporter();
    void _SetProjectFolder(const std::string& path);
    int32_t _OpenProject();
    std::string _ErrorFilePath(const std::string& folder) const;
    // The folder names of the current configuration and resource as stored.
    std::string _ConfigFolderName() const;
    std::string _ResourceFolderName() const;
    static bool _IsSimulatorCode(const DDI_CTargetEntry& entry);
    std::vector<DDI_CTargetEntry*> _CodeKinds() const;
    void _RunAfterBuildHook();
    bool _LoadResourcePOUList();
    void _RemoveGeneration3Folder();
    void _BuildCodeKinds();
    void _BuildCodeKind(bool firstKind);
    void _QueueExportItem(int32_t item);

    // ---- target memory model and build context ----
    // Opens a code kind: the memory model from m_pCurrentCode, checked when
    // `check` is set (message of module 16 and one resource error), and the
    // build's layout; 0 or the memory model error (1 or 2).
    int32_t _SetupTargetModel(int32_t check);
    void _FillMemoryModel();
    // The memory model of a target code kind (the partner of a binding too).
    static void _TargetModel(const DDI_CTargetEntry& entry, DDM_CMemoryModel& model);
    static void _SetModelValues(DDM_CMemoryModel& model, int32_t memorySize, int32_t maxAlign,
                                int32_t size16, int32_t size32, int32_t size8,
                                int32_t pointerSize, int32_t firstVa, int32_t unitFactor,
                                int32_t byteOrder, int32_t strictAlign, int32_t addressMode,
                                int32_t reserved, int32_t sm);
    void _SetMemoryModel(int32_t memorySize, int32_t maxAlign, int32_t size16, int32_t size32,
                         int32_t size8, int32_t pointerSize, int32_t firstVa, int32_t unitFactor,
                         int32_t byteOrder, int32_t strictAlign, int32_t addressMode,
                         int32_t reserved, int32_t sm);
    // The layout values of the memory model handed to the compilers of the
    // current code kind (each does nothing while its compiler is not made).
    void _SetBindingLayout();
    void _SetIoLayout();
    void _SetCnvFctLayout();
    void _SetNetworkLayout(class DntCNetworkCompiler& compiler);
    // Selection of the project and of the current configuration and resource.
    void _LoadProject();
    void _SelectResource();
    void _IncrementCompileVersion();
    // Has m_Db prepare the compile request of the current resource (with the
    // configuration builds when `withNetworkData` is set); m_Db's result.
    int32_t _LoadResourceData(int32_t withNetworkData, DDI_PouEntryList* pous);
    // The loaded row of the current resource, nullptr when not found.
    const class Ruk_CTResource* _FindCurrentResourceRow() const;
    // The network parameter lists of the network step: for every network
    // type of the project its parameter definitions and values and its
    // connection parameter definitions and values.
    void _LoadNetworkParameters();
    // The definitions of a network type and their values (all of them for
    // workbench network -1, else that workbench network's).
    void _GetNetworkParameters(std::vector<const class Ruk_CTNetParameters*>& definitions,
                               std::vector<const class Ruk_CTInstanceOfNetParameters*>& values,
                               int32_t network, int32_t workbenchNetwork) const;
    // The values of a connection of order 0 and the definitions they name.
    void _GetConnectionParameters(std::vector<const class Ruk_CTConnectPara*>& definitions,
                                  std::vector<const class Ruk_CTInstanceOfConnectPara*>& values,
                                  int32_t connection) const;
    void _FreeNetworkParameters();
    Ruk_CObList m_NetParameters;
    Ruk_CObList m_NetParameterValues;
    Ruk_CObList m_ConnectParameters;
    Ruk_CObList m_ConnectParameterValues;
    // Lookups over the four lists, remade whenever they are loaded or freed:
    // the network step asks for the parameters of every connection and
    // workbench network, which a walk of the whole lists each time would make
    // grow with the square of the project's connections. Each vector keeps
    // its rows in list order.
    struct NetworkParameterIndex {
        std::unordered_map<int32_t, std::vector<const class Ruk_CTNetParameters*>> definitionsOfNetwork;
        // By definition, and by definition and workbench network.
        std::unordered_map<int32_t, std::vector<const class Ruk_CTInstanceOfNetParameters*>>
            valuesOfDefinition;
        std::unordered_map<int64_t, std::vector<const class Ruk_CTInstanceOfNetParameters*>>
            valuesOfDefinitionOnNetwork;
        // The connection parameter definitions of a reference, with their
        // places in the definitions' list.
        std::unordered_map<int32_t, std::vector<std::pair<size_t, const class Ruk_CTConnectPara*>>>
            connectDefinitions;
        // Every value of a connection, of every mirror index.
        std::unordered_map<int32_t, std::vector<const class Ruk_CTInstanceOfConnectPara*>>
            valuesOfConnection;
    };
    NetworkParameterIndex m_NetParameterIndex;
    void _IndexNetworkParameters();
    // Code kinds per configuration: in a project build, of every resource
    // the preparation loaded; else of the last _LoadResourceData.
    DDI_ConfigurationBuildList m_ConfigurationBuilds;

    // ---- built-in symbols and system variables ----
    // The compiler tables of a build: the project's types, blocks and
    // functions (once per code kind), the resource's symbols, each POU's
    // symbols, and the built-in symbols no project declares. Table loads
    // count their errors and warnings (the POU's or the resource's counts);
    // nothing is reported here.
    //
    // Loads the project's elementary, array and structure types and its
    // function blocks with their parameters.
    void _LoadProjectDefinitions();
    // The type table (the database's types, then the compiler core's own,
    // sized with the current code kind's address and pointer sizes), the
    // project's blocks and functions and the built-in conversion functions,
    // chart-control operations and analog bit functions; m_nResErrors.
    int _PrepareProjectSymbols();
    // "ANY_TO_..." of a result type: one parameter "<function>.PAR" of type NIL.
    void _DeclareConversionFunction(const std::string& typeName, uint32_t type,
                                    const std::string& functionName);
    // One of GSTART, GFREEZE, GKILL and GRST (object kind X).
    void _DeclareChildControl(const std::string& name);
    // Loads the blocks of the current target, the resource's globals and the
    // locals of the entries (library blocks and functions only when they are
    // for the current target or the simulator).
    void _LoadResourceDefinitions(const DDI_PouEntryList& entries);
    // The resource constants, "__FBL_RET", the system variables and
    // registers, the resource's symbols (its blocks, functions and globals;
    // the POU map, m_pPouMap when null, tells the project's POUs) and the
    // null constants of the types they use; m_nResErrors. The defined words
    // are replaced by the compilers and the entries need no declaration:
    // both are taken for the callers' sake.
    int _PrepareResourceSymbols(const DDI_DefinedWordMap* definedWords, DDI_PouEntryMap* pous,
                                const DDI_PouEntryList* entries);
    // A constant of the global table; nothing when the type is missing.
    void _DeclareConstant(const std::string& typeName, const std::string& name,
                          const std::string& value);
    // A global variable (access F, data) the code generators rely on;
    // nothing when the type is missing.
    void _DeclareGlobalVariable(const std::string& typeName, const std::string& name);
    // The BOOL "__FCP<SUB-PROGRAM>" of every sub-program of a flow-chart POU.
    void _DeclareFcpVariables(const DDI_PouEntryList& entries);
    // The POU's symbols (with `usedBlocks`, only the block types of its
    // instances are collected there; `strict`: its variables must be
    // internal and not retained), and the null constant of LREAL, LINT or
    // ULINT when the load uses that type for the first time in the
    // resource; m_nPouErrors.
    int _LoadPouSymbols(int32_t pouReference, const std::string& name, int32_t library,
                        std::set<std::string>* usedBlocks, int32_t strict);
    // Switches the restricted lookup of the three tables off; true.
    bool _ResetLookupMode();
    // The SFC children of a POU: members "__<CHILD>" of an SFC function
    // block's instance type, else locals of type _CHILD.
    void _DeclareChildren(const DDI_CPouEntry& entry);
    // Opens the scope of the POU's symbol while the POU is compiled: a
    // function's parameters take their short names (hiding globals of those
    // names), a function block's inputs become readable and its outputs
    // writable. The symbol of a function or function block, else nullptr.
    cls_gclb0smb* _OpenPouScope(const std::string& name);
    // Undoes _OpenPouScope.
    void _ClosePouScope(cls_gclb0smb* pou);
    // Numbers the pending array descriptors into the type table.
    void _FlushPendingTypes();
    // The system variables of the current code kind (addresses from its
    // target), each added to the global table.
    void _DeclareSystemVariables();
    // One system variable, not yet added; nullptr when its type is missing.
    cls_gclb0smb* _DeclareSystemVariable(const char* name, const char* typeName, int typeCode,
                                         int address, int access);
    // The registers "_REG_<TYPE>", one hidden global per accumulator type.
    void _DeclareRegisters();
    // One register; nothing when its type is missing.
    void _DeclareRegister(const std::string& typeName, const std::string& name);
    // A symbol of the global table's factory with its word, name and type.
    cls_gclb0smb* _NewGlobalSymbol(uint32_t word, const std::string& name, cls_gclb0smb* type);
    // Numbers the symbol by the table's count, computes its size and adds it.
    cls_gclb0smb* _AddGlobalSymbol(cls_gclb0smb* symbol);
    // Resets the database interface's counts and loads symbols into the
    // tables; the load's error count (one when it failed without counting).
    int32_t _BuildSymbolTables(int32_t pou, int32_t resource, const std::string& name,
                               int32_t library, DDI_PouEntryMap* pous,
                               std::set<std::string>* usedBlocks, int32_t strict);
    // "GSTATUS" (object kind F, DINT) with its parameter "GSTATUS.PAR".
    void _DeclareChartStatus();
    // "__ANARBIT" and "__ANAWBIT": 2 and 3 parameters, none declared.
    void _DeclareAnalogBitFunctions();
    // Globals a function's parameters hide while it is compiled, in the
    // order they were hidden.
    std::vector<cls_gclb0smb*> m_hiddenSymbols;

    // ---- POU order, compilation driver, POU compilation ----
    // The POU entries of a pass in compile order (not owned), upper-cased
    // block names (each once), the blocks each POU uses by POU number, and
    // library POUs without an output by POU number.
    using Tov_PouList = std::vector<DDI_CPouEntry*>;
    using Tov_NameList = std::vector<std::string>;
    using Tov_UsedNames = std::map<int32_t, Tov_NameList>;
    using Tov_MissingOutputs = std::map<int32_t, DDI_CPouEntry*>;
    // A file's modification time in the file system's own ticks.
    using Tov_FileTime = int64_t;
    // POU languages whose sources are scanned for the blocks they use, and
    // the extension of every POU source (found without regard to case).
    static constexpr int32_t kPouLanguageSfc = 1, kPouLanguageLd = 4, kPouLanguageFbd = 5;
    static constexpr const char* kPouSourceExtension = ".stf";

    // Compile order and function block sizes.
    bool _SortPOU(const std::string& resourceName, Tov_PouList* list, Tov_PouList* libraryFunctions,
                  Tov_UsedNames* usedNames);
    int _OrderFunctionBlocks(Tov_PouList* list, std::vector<cls_gclb0smb*>& blocks,
                             std::vector<cls_gclb0smb*>& ordered, Tov_UsedNames* usedNames);
    void _CollectPouDependencies(Tov_PouList* list, const std::vector<DDI_CPouEntry*>& entries,
                                 Tov_UsedNames* usedNames);
    int _ScanPouSource(const DDI_CPouEntry* entry, const Tov_PouList* list, Tov_NameList* names);
    int _ScanLdSource(const std::string& path, const std::string& key, const Tov_PouList* list,
                      Tov_NameList* names);
    int _ScanSfcSource(const std::string& path, const std::string& key, const Tov_PouList* list,
                       Tov_NameList* names);
    int _ScanFbdSource(const std::string& path, const std::string& key, const Tov_PouList* list,
                       Tov_NameList* names);
    // The function block (or SFC child block) of the list with the name,
    // without regard to case; through the index while one is made for list.
    DDI_CPouEntry* _FindFbEntry(const Tov_PouList* list, const std::string& name) const;
    // The blocks of a POU list by upper-case name, while the sort of that
    // list runs: the scans of every source look their names up in it.
    class Tov_CFbIndex {
    public:
        Tov_CFbIndex(Tov_CBuild& build, const Tov_PouList* list);
        ~Tov_CFbIndex();
        Tov_CFbIndex(const Tov_CFbIndex&) = delete;
        Tov_CFbIndex& operator=(const Tov_CFbIndex&) = delete;

    private:
        Tov_CBuild& m_build;
    };
    const Tov_PouList* m_pFbIndexList = nullptr;
    std::unordered_map<std::string, DDI_CPouEntry*> m_fbIndex;
    int _AddTailFBs(const std::vector<cls_gclb0smb*>& ordered,
                    const std::map<std::string, DDI_CPouEntry*>& entries, Tov_PouList* list);
    static void _AddChildNames(const DDI_CPouEntry* entry, Tov_NameList* names);
    int _UptodateFBSize(DDI_CPouEntry* entry);
    // The POU's source: folder, name and ".stf", found without regard to case
    // (as spelled when there is no such file).
    static std::string _PouSourcePath(const DDI_CPouEntry& entry);

    // The compilation driver of a resource's POUs for the current code kind.
    void _CompilePOUs(Tov_PouList* list, std::vector<DDI_CPouEntry*>* processed,
                      const DDI_PouEntryMap* names, Tov_UsedNames* usedNames);
    void _LoadUsedPouSymbols(Tov_PouList* list, std::set<std::string>* symbols,
                             Tov_UsedNames* usedNames, const DDI_PouEntryMap* names);
    int _IsPouToCompile(DDI_CPouEntry* entry, const DDI_PouEntryMap* names,
                        const Tov_UsedNames* usedNames, std::vector<DDI_CPouEntry*>* processed,
                        const DDI_PouEntryMap* secondNames, const Tov_PouList* list);
    int _CollectUsedNames(cls_gclb0smb* symbol, Tov_NameList& names, const Tov_PouList* list);

    // POU compilation within a resource.
    std::string _OpenErrorFiles(ERR_CError* reporter, const std::string& folder);
    int _FindPousToCompile(Tov_PouList* pous, Tov_MissingOutputs* missing, int library);
    int _AreCodeOutputsOutOfDate(DDI_CPouEntry* entry, Tov_FileTime source,
                                 Tov_MissingOutputs* missing, int generation3);
    int _ArePouOutputsOutOfDate(DDI_CPouEntry* entry, Tov_FileTime source, int generation3);
    int _CompilePou(DDI_CPouEntry* entry, const std::string& name);
    void _CompileDependentPou(DDI_CPouEntry* entry);
    void _CompileDependentBlocks(Tov_PouList* pous, std::vector<DDI_CPouEntry*>* toCompile,
                                 const Tov_NameList* done, Tov_PouList* entries,
                                 Tov_UsedNames* usedNames, std::vector<DDI_CPouEntry*>* compiled);
    void _CollectPousFromState(Tov_PouList* pous, std::vector<DDI_CPouEntry*>* result,
                               const Tov_NameList* only);
    void _CompileBlockTree(DDI_CPouEntry* entry, Tov_UsedNames* usedNames, Tov_PouList* entries,
                           std::vector<DDI_CPouEntry*>* compiled);
    void _CollectUsedTree(const DDI_CPouEntry* entry, const Tov_UsedNames* usedNames,
                          const Tov_PouList* entries, Tov_NameList& names,
                          std::set<std::string>& visiting);
    static DDI_CPouEntry* _FindPouEntry(const std::string& name,
                                        const std::vector<DDI_CPouEntry*>* entries);
    void _CompileUsedBlocksOfPous(const std::vector<DDI_CPouEntry*>& toCompile,
                                  const Tov_NameList* done, Tov_PouList* entries,
                                  Tov_UsedNames* usedNames, std::vector<DDI_CPouEntry*>* compiled);
    void _CompileBlocksOfInstances(const std::vector<DDI_CPouEntry*>& toCompile,
                                   Tov_PouList* entries, Tov_UsedNames* usedNames,
                                   std::vector<DDI_CPouEntry*>* compiled);
    void _ClearTables();
    static std::string _GetPathFolder(const std::string& path);
    DDI_CPouEntry* _RemoveQueuedItem(Tov_PouList* list, const std::string& key);
    DDI_CPouEntry* _RemoveQueuedItemByName(Tov_PouList* list, const std::string& name);

protected:
    // Steps of other parts of the build that the POU passes call (the symbol
    // steps of the built-in symbols, the generation-3 files, the binding and
    // I/O collection), each overridable by the tests of the passes.
    // The resource's symbols (_PrepareResourceSymbols); the resource error count.
    virtual int _PouPrepareResourceSymbols(const Tov_PouList& pous);
    // Loads the POU's symbols (the names of the blocks they
    // use into `used` when given); the POU error count.
    virtual int _PouLoadSymbols(const DDI_CPouEntry& entry, std::set<std::string>* used);
    // Switches the three tables to their restricted look-up unless the
    // resource keeps function internal states; true when switched.
    virtual bool _PouSetLookupMode();
    virtual bool _PouStopRequested();
    // Generation-3 application file of a code kind (the simulator's, or the
    // target's "appli.x8m", "appli.x6m" when only that one is there) and
    // output n (0 to 2) of a POU.
    virtual std::string _PouVmo3ApplFile(const DDI_CTargetEntry& kind);
    virtual std::string _PouVmo3PouFile(const DDI_CTargetEntry& kind, const DDI_CPouEntry& entry,
                                        int32_t file);
    // The binding and I/O collection of a POU, and their end of the resource.
    virtual void _PouCollectBindingsAndIo(const DDI_CPouEntry& entry, bool compiled,
                                          const std::string& display);
    virtual void _PouEndOfResource();
    // Runs the compiler on the filled request; its counts.
    virtual void _RunPouCompiler(const std::vector<std::string>& instances, int32_t& errors,
                                 int32_t& warnings);

private:
    // `stateFolder`: the resource folder as the compile state resolves it.
    void _CompileListedPou(DDI_CPouEntry& entry, int sim, const std::string& stateFolder,
                           Tov_NameList& done);
    bool _IsPouProcessed(const DDI_CPouEntry* entry, const DDI_PouEntryMap* names,
                         const Tov_UsedNames* usedNames, const Tov_PouList* list,
                         std::set<const DDI_CPouEntry*>& visiting);
    void _FillPouRequest(const DDI_CPouEntry& entry);
    std::vector<std::string> _CollectPouInstances(const DDI_CPouEntry& entry, cls_gclb0smb* symbol);
    void _RecordPouState(const DDI_CPouEntry& entry, int sim);
    // The configuration and resource names as the resource folder spells
    // them, for the state and output files of its POUs: the build's own
    // names are upper case, and a file under the folder is then found by
    // its exact path at once. The build's names when the folder is named
    // otherwise.
    struct Tov_FolderNames {
        std::string key;  // what the names were taken from
        std::string config;
        std::string resource;
    };
    const Tov_FolderNames& _FolderNames();
    int _OutdateVmo3Outputs(const DDI_CPouEntry& entry, const DDI_CTargetEntry& kind,
                            Tov_FileTime source, bool deleteOutputs);
    void _DeclareAutoMember(cls_gclb0smb& block, const std::string& qualifier,
                            const std::string& typeName, const std::string& member);
    void _PouSendLine(const std::string& text);
    // The POU's name, followed by " ( -> " and its father's name for a child.
    std::string _PouDisplayName(const DDI_CPouEntry& entry);
    // Compiles a POU whose scope is open and whose symbols are loaded: its
    // line, its source name, the compile, its state file and the counts.
    void _CompileOpenedPou(DDI_CPouEntry& entry, cls_gclb0smb* symbol, const std::string& line,
                           const std::string& display, int sim);

    // The blocks each POU of the running pass uses (set by _CompilePOUs).
    const Tov_UsedNames* m_pPouUsedNames = nullptr;
    // What the up-to-date test of each resource found in the state of each
    // POU, by state folder, then by POU name and code kind
    // (_UptodateAnswerKey), for the resource's compile loop, which a project
    // build runs once it has tested every resource.
    std::map<std::string, std::map<std::string, INC_CCompileState::PouAnswer>> m_uptodateAnswers;
    static std::string _UptodateAnswerKey(const std::string& pou, int sim);

public:
    // Single-POU requests: the check of a POU given by its path, the
    // compilation of a POU of a resource given by number, and the FBD
    // execution order of a diagram of a POU.
    //
    // Loads what the compile of the POU at `pouPath` needs (options, defined
    // words, the project's POU list with the POU's entry taken out into
    // m_SinglePou, the code kinds of its resource, the project and resource
    // definitions, the initial values); 1 when found, else one POU error and
    // the request finished.
    int32_t _PreparePouCompile(const std::string& text, const std::string& pouPath,
                               ERR_CError* reporter);
    // Opens the project of the folder and loads its records; one POU error
    // and the request finished when it cannot be opened.
    bool _OpenPouProject(const std::string& projectFolder);
    // The resource of the upper-cased POU path: names, folder, error-list
    // file (message 21) and the database check; the error-list file's path,
    // empty when the check failed (one POU error, request finished).
    std::string _OpenPouResource(const std::string& pouPath);
    // Code kind `kind` opened for the POU with the project symbols; false
    // (the POU error count set) when that failed.
    bool _OpenPouCodeKind(DDI_CTargetEntry& kind);
    void _ClosePouCodeKind();
    // The code kinds of the request while they compile without errors.
    void _BuildPouCodeKinds();
    // Compiles m_pCurrentPou alone for the current code kind, forced.
    void _CompileSinglePou();
    // The order of the diagram through the compiler's names, copied into the
    // caller's arrays of `count` entries; the entries written to `order`.
    int32_t _RunFbdOrder(const std::string& diagram, int32_t* order, int32_t* other,
                         int32_t count, int32_t* result);
    // The entry of the requested POU, owned here once taken out of m_pPouList.
    DDI_PouEntryList m_SinglePou;
    // The POUs of the running code kind: the resource's in compile order
    // (with the library POUs the pass added), those the pass processed, the
    // blocks each uses; the hierarchy of the resource, which the link takes.
    Tov_PouList m_CompileList;
    std::vector<DDI_CPouEntry*> m_ProcessedPous;
    Tov_UsedNames m_UsedNames;
    std::vector<DDI_CPouEntry*> m_Hierarchy;

public:
    // ---- global variable file, code kinds, I/O configuration file, configuration steps ----
    // The global variable file of the current code kind, "\GlobalVariable"
    // and the data extension: the global table's variables between the name
    // record and the end of symbols. 1 written; 0 when it cannot be written
    // (reported with its path). With TraceFile the simulator kind's file is
    // listed.
    int32_t _GeneGlobalVarFile(const std::string& extension);
    // Makes the current resource out of date (g_nLibraryChangeValue) when a
    // used library was compiled after the resource's code kinds, or has no
    // compiled state (message 40); unless m_bCheckOnly its state files go.
    void _CheckLibraryStates();
    // The hierarchy list of the resource's POUs (`pouList`, then the POUs
    // and blocks the dependent-block pass added), the seven counts
    // m_HierarchyCounts and the SFC programs of m_pSfcProgramList.
    void _HierarchyCompilers(const DDI_PouEntryList& pouList,
                             std::vector<DDI_CPouEntry*>& hierarchy,
                             const std::vector<DDI_CPouEntry*>& extraPous,
                             const std::vector<DDI_CPouEntry*>& extraBlocks);
    void _AddPousOfKind(const DDI_PouEntryList& pouList, std::vector<DDI_CPouEntry*>& hierarchy,
                        int32_t kind);
    // The largest instance nesting depth of the blocks of the hierarchy from
    // `position` on.
    int32_t _ComputeMaxInstanceDepth(size_t position,
                                     const std::vector<DDI_CPouEntry*>& hierarchy) const;
    // The configuration steps, then the link of each output-file record of
    // the current code kind while the resource has no error; at the end the
    // global and type tables drop the link's symbols.
    void _LinkResource(const std::vector<DDI_CPouEntry*>& linkPous);
    // The configuration data files of the resource, "MdfConf.txt" on the
    // first code kind: 0, or the failing step's code (one resource error is
    // then counted by the caller; the steps after it are not run).
    int32_t _CompileConfiguration(const std::string& extension, int32_t pouCount);
    // The object records of the POUs to link, numbered from 1.
    void _BuildObjectList(const std::vector<DDI_CPouEntry*>& linkPous, const std::string& extension,
                          std::vector<Drb_CResourcePou>& objects) const;
    // "\Header": 0 written, 1 not.
    int32_t _WriteHeader(const std::string& path, const std::string& targetName);
    // "\ResPar.cnf" from the resource's settings and OEM parameters; their
    // errors are added to the resource's.
    void _CompileResourceParameters(int32_t targetRef);
    // "MdfConf.txt" (and its trace with TraceFile) from the I/O compiler's
    // devices: 0, or 1 when it cannot be written (reported; no stale file
    // is left).
    int32_t _GenerateMdfConf();
    // One link and image of the resource by the resource builder: its result
    // (0 built); `errors` and `warnings` receive its counts, and
    // m_ulImageChecksum the checksum of the image it built.
    virtual int32_t _RunResourceBuilder(const Drb_BuildRequest& request,
                                        const Drb_CBuildSwitches& switches, int32_t& errors,
                                        int32_t& warnings);
    // The compile context the configuration compilers report through: the
    // current error reporter and the owner's lines.
    void _PrepareConfigurationContext(cls_gclb0ctx& ctx);
    // SFC programs of the current resource for the hierarchy compiler.
    std::unique_ptr<std::vector<dhyCPou>> m_pSfcProgramList;
    // The POUs of the link (kind, level, name) for the program definitions
    // the linker writes with their numbers.
    std::vector<Dlk_ProgramDefinition> m_ProgramDefinitions;
    // The checksum of the last resource image the link built (0 for none):
    // the export item of the code kind.
    uint32_t m_ulImageChecksum = 0;


    // ---- bindings and I/O devices ----
    using Tov_BindingLinks = std::vector<const struct Tov_CBindingLink*>;
    using Tov_IoDeviceList = std::vector<const class Ruk_CQDeviceForResource*>;
    using Tov_IoSubDeviceLinks = std::vector<const class Ruk_CQSpleDeviceInstance*>;
    using Tov_IoTypePairs = std::vector<struct Tov_CIoTypePair>;
    // The binding step of a code kind: 1 when it counted no error.
    int _CompileLegacyBindings(DDI_PouEntryList* pouList);
    int _CompileBindingGroups(DDI_PouEntryList* pouList);
    void _CollectBindingNetworks(const Tov_BindingLinks& bindings, std::vector<std::string>& names);
    int32_t _CollectGroupNetworks(std::vector<std::string>& names, struct Tov_CBindingError& error);
    void _SelectNetworkBindings(const Tov_BindingLinks& bindings, const std::string& name,
                                Tov_BindingLinks& result);
    void _SelectNetworkLinks(const std::string& name, Tov_BindingLinks& result);
    int32_t _AddOwnVariables(class dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                             const Tov_BindingLinks& networkBindings,
                             struct Tov_CBindingError& error, int32_t networkType);
    int32_t _AddPartnerGroups(class dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                              const Tov_BindingLinks& networkBindings,
                              const Tov_BindingLinks& links,
                              const std::vector<struct Tov_CBindingErrorSymbol>& errorSymbols,
                              struct Tov_CBindingError& error, int32_t networkType,
                              int32_t groupId);
    int32_t _AddExportedGroups(class dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                               const Tov_BindingLinks& networkBindings,
                               struct Tov_CBindingError& error, int32_t networkType);
    class dbiCBindingVariable* _AddBindingVariable(int32_t symbolRef, DDI_PouEntryList* pouList,
                                                   class dbiCBindingGroup* group);
    void _SetBindingAttributes(class dbiCBindingVariable* variable,
                               const struct Tov_CBindingLink& link);
    void _SetExportAttributes(class dbiCBindingVariable* variable,
                              const struct Tov_CExportedVariable& exported);
    void _AttachGroupParameters(class dbiCBindingGroup* group, int32_t networkType,
                                int32_t resource);
    int32_t _CheckPartnerErrorSymbol(
        const std::vector<struct Tov_CBindingErrorSymbol>& errorSymbols, std::string* name,
        int32_t partner);
    void _GetTypeText(int32_t typeCode, int32_t typeRef, std::string* text);
    // The bound pairs of the binding-group form on one network: 0 or a
    // binding code with its texts.
    int32_t _AddBindingVariables(class dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                 const Tov_BindingLinks& networkBindings,
                                 const Tov_BindingLinks& links, struct Tov_CBindingError& error,
                                 int32_t networkType);
    // Sends the message of a binding code; counts nothing.
    void _ReportBindingError(const struct Tov_CBindingError& error);
    void _GetDimensionBounds(std::vector<int32_t>& low, std::vector<int32_t>& high,
                             int32_t symbolRef);
    // `producer`: the binding data of the partner's project when it is not
    // this one.
    void _SetPartnerMemoryModel(class dbiCBindingGroupC* group, int32_t partnerResource,
                                const class Tov_CBindingTables* producer = nullptr);
    // The I/O device step of a code kind: 0, 9 (an OEM parameter error), 10
    // (a device stopped the model) or 11 (a wired variable was refused).
    int32_t _CompileIoDevices(DDI_PouEntryList* pouList, int32_t traceFile);
    int32_t _BuildIoModel(const Tov_IoDeviceList& devices, const Tov_IoSubDeviceLinks& links,
                          std::string& text);
    bool _CheckIoVariables(DDI_PouEntryList* pouList, const Tov_IoDeviceList& devices);
    bool _CheckIoConnection(const class Ruk_CQIOSymbolsAndSymbols& variable, int32_t variableType,
                            int32_t instance, int32_t& code, std::string& deviceName,
                            const Tov_IoDeviceList& devices, const std::optional<Tov_IoTypePairs>& pairs,
                            bool& inUse) const;
    bool _FindParentDevice(int32_t instance, const Tov_IoSubDeviceLinks& links,
                           const Tov_IoDeviceList& devices,
                           const class Ruk_CQDeviceForResource*& parent, int32_t& position) const;
    void _ReportIoError(int32_t number, const std::string& text1, const std::string& text2);
    void _RegisterConversion(int32_t conversionFunction);
    // Every conversion function of the targets of the resources checked in
    // this run, after those the I/O devices use.
    void _PassConversionNames();

    // What the steps above read, each overridable: the binding data of the
    // project and of a producer project (by upper-cased path; null when it
    // is not open), the checks of binding groups whose producer projects
    // are opened elsewhere in the build (each -1 while it is not available,
    // else the check's answer), the memory model of a partner whose target
    // lays data out differently (false when it lays out like this code
    // kind), and the type pairs a device accepts besides its own type.
    virtual const class Tov_CBindingTables& _BindingTables();
    virtual const class Tov_CBindingTables* _ProducerBindingTables(const std::string& upperPath);
    virtual int _BindingProducerAccepts(const class Tov_CBindingTables& producer,
                                        std::string& resourceName);
    virtual int _BindingExportRefused(const class Tov_CBindingTables& tables,
                                      const struct Tov_CExportedGroup& group, std::string& name,
                                      std::string& groupText, std::string& resourceText);
    virtual int _BindingImportRefused(const struct Tov_CImportedGroup& group, std::string& name,
                                      std::string& groupText, std::string& resourceText);
    virtual int _BindingDuplicateImport(const struct Tov_CImportedGroup& group, std::string& name);
    virtual int _BindingGroupErrorSymbol(const struct Tov_CImportedGroup& group, std::string& name);
    virtual int _BindingPairMismatch(const class Tov_CBindingTables& producer,
                                     const struct Tov_CBindingSymbol& from,
                                     const struct Tov_CBindingSymbol& to,
                                     const std::string& typeText);
    virtual bool _PartnerMemoryModel(const class Tov_CBindingTables& tables,
                                     int32_t partnerResource, DDM_CMemoryModel& model);
    // The variable types device channels accept besides the device's own;
    // none when the installation keeps no such list (a variable of another
    // type than its device's is then refused as a type mismatch).
    virtual std::optional<Tov_IoTypePairs> _GetAcceptedTypePairs() const;
    // The binding data, loaded from m_Db on first use.
    std::shared_ptr<class Tov_CBindingTables> m_pBindingTables;
    std::map<std::string, std::shared_ptr<class Tov_CBindingTables>> m_mapProducerTables;

private:
    // The check of the resource's bindings: 0 (a warning reported and counted) or an error code.
    int32_t _CheckResourceBindings(const class Tov_CBindingTables& tables,
                                   struct Tov_CBindingError& error);
    // The groups of every network of the step, in the binding-group form or
    // the legacy one; 1 when no network counted an error.
    int _CompileNetworks(DDI_PouEntryList* pouList, const Tov_BindingLinks& bindings,
                         const std::vector<std::string>& names, struct Tov_CBindingError& error,
                         bool groups);
    class dbiCBindingDriver* _NetworkGroup(const std::string& name);
    std::vector<int32_t> _PartnerResources(const Tov_BindingLinks& bindings) const;
    int32_t _AddPartnerVariable(class dbiCBindingGroupC* group, DDI_PouEntryList* pouList,
                                const struct Tov_CBindingLink& link, bool importing,
                                struct Tov_CBindingError& error);
    struct Tov_CBindingVariableShape _VariableShape(const class Tov_CBindingTables& tables,
                                                    const struct Tov_CBindingSymbol& symbol,
                                                    DDI_PouEntryList* pouList);
    static bool _HasExportedVariables(const class Tov_CBindingTables& tables,
                                      const struct Tov_CExportedGroup& group);
    static const struct Tov_CExportedGroup* _FindExportedGroup(
        const class Tov_CBindingTables& tables, int32_t groupId, int32_t resource);
    int32_t _AddImportedGroup(class dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                              const struct Tov_CImportedGroup& imported,
                              struct Tov_CBindingError& error, int32_t networkType);
    int32_t _AddImportedVariable(class dbiCBindingGroupC* group, DDI_PouEntryList* pouList,
                                 const class Tov_CBindingTables& producer,
                                 const struct Tov_CExportedVariable& exported,
                                 const struct Tov_CImportedGroup& imported,
                                 struct Tov_CBindingError& error);
    std::string _PouNameOf(DDI_PouEntryList* pouList, int32_t pou) const;
    std::string _IoTypeName(int32_t typeRef) const;
    int32_t _AddIoOemParameters(class dioCDevice& device, const class Ruk_CQDeviceForResource& d);
    void _ReportRefusedChannel(int32_t added, const class Ruk_CQIOSymbolsAndSymbols& variable,
                               const std::string& device);

public:
    // ---- network configuration step ----
    // After every resource of a project was built: the project's network
    // configuration files (one per code kind in use) and those of each
    // configuration and code kind, each turned into its network module by
    // the resource builder, and the network description texts "Conf.mws"
    // and "Conf.mtc". 1 when every file and module was made, else 0 (the
    // failure was reported; the caller counts the project's error).
    int32_t _BuildNetworkConf();
    int32_t _BuildProjectNetworkConf(const std::string& extension, const std::string& baseName,
                                     const std::string& kindLetters, const std::string& folder,
                                     int32_t loadedHere);
    int32_t _BuildConfNetworkConf(const std::string& extension, const std::string& objectExtension,
                                  const std::string& folder, int32_t flag);
    // The fillers of the network compiler.
    void _AddConfNetworks(class DntCNetworkCompiler& compiler);
    void _AddConfNetworkItems(class DntCNetworkCompiler& compiler);
    void _AddImportedBindingItems(class DntCNetworkCompiler& compiler);
    void _AddProjectNetworks(class DntCNetworkCompiler& compiler);
    void _AddProjectNetworkItems(class DntCNetworkCompiler& compiler);
    // The name of the network type of a workbench network ("" when unknown).
    std::string _GetNetworkTypeName(int32_t workbenchNetwork, int32_t& networkType,
                                    int32_t& localNet) const;
    // True when a connected network's type name is not empty; otherwise
    // reported with the network and the configuration, and the step fails.
    bool _CheckNetworkNamed(const std::string& name, const class Ruk_CTConnections& connection);
    // The configuration's name, upper-cased; "" when none has that reference.
    std::string _GetConfigurationName(int32_t configuration) const;
    // The configuration's name as stored (its folder); m_strConfigName when
    // none has that reference.
    std::string _GetConfigurationFolderName(int32_t configuration) const;
    // The network parameters of a type (of one workbench network, or of all
    // of them for -1) onto a network; false when definitions and values do
    // not pair (reported, nothing added).
    bool _AttachNetworkParameters(class DntCNetworkCompiler& compiler, class DntCDriverEntry* network,
                                  int32_t networkType, int32_t workbenchNetwork);
    // The order-0 connection parameters of a connection onto a network.
    bool _AttachConnectionParameters(class DntCNetworkCompiler& compiler,
                                     class DntCDriverEntry* network, int32_t connection);
    // The order-0 connection parameters of a connection onto an item.
    void _AttachConnectionParameters(class DntCNetworkCompiler& compiler,
                                     class DntCRoutingEntry* item, int32_t connection);
    // Which code kinds the configuration entries use, with the name and
    // the kind folder of the first entry of each.
    struct Tov_CNetworkCodeKind {
        bool present = false;
        std::string configuration;
        std::string folder;
    };
    enum { TOV_NET_SIMULATOR, TOV_NET_TIC, TOV_NET_C, TOV_NET_KINDS };
    void _GetCodeKinds(Tov_CNetworkCodeKind (&kinds)[TOV_NET_KINDS]) const;
    // The kind folder of an entry: project, configuration and the folder of
    // the code kind's slot.
    std::string _NetworkKindFolder(const DDI_CConfigurationBuild& entry, int kind) const;
    // "Conf.mws" and "Conf.mtc"; 1 written.
    int32_t _WriteNetworkDescription(bool simulator, bool targetCode);
    // Warning 42 for two connections (or mirror sets) with the same parameter values.
    void _CheckDuplicateConnections();
    // The network module of a compiled network configuration file; true made.
    virtual bool _BuildNetworkModule(const std::string& file, const std::string& folder,
                                     const std::string& extension, bool project);
    // The network compiler's result for the file: 1 written.
    virtual int32_t _CompileNetworkFile(class DntCNetworkCompiler& compiler,
                                        const std::string& file, bool configuration,
                                        int32_t flag);
    // Parameters that did not pair, or a connected network without a name,
    // were met during the running compile.
    bool m_bNetworkParametersFailed = false;

    // ---- producer projects and their binding checks ----
    // Opens, checks, loads and closes every producer project of the
    // imported binding groups: 0, or binding code 40 or 41 (reported and
    // counted).
    int32_t _OpenProducerProjects();
    void _CloseProducerProjects();

public:
    // ---- build messages and output lines ----
    // The single sender of output lines: formats the with-source line
    // (module field 3) through m_pError, writes it to its error file and hands
    // it to the owner. Nothing without an error reporter.
    void _SendLine(const std::string& source, int32_t kind, int32_t number,
                   const std::string& text);
    // Module 3 messages, kind 0, the message's own number in the line.
    void _ReportMessage(int32_t number, const std::string& text = std::string());
    void _ReportMessage2(int32_t number, const std::string& text1, const std::string& text2);
    void _ReportMessage25(int32_t value1, int32_t value2, const std::string& text);
    void _ReportMessageValue(int32_t number, int32_t value);
    // A message of another module (6, 12, 13, 15, 16, 18) with text
    // arguments, sent as a module-3 line of `kind` and `lineNumber` (the
    // message's own number when negative).
    void _ReportModuleMessage(int32_t module, int32_t number, const std::vector<std::string>& args,
                              int32_t kind = TOV_KIND_MESSAGE, int32_t lineNumber = -1);
    // Message 2 of module 3 with the counts, kind 1, number 2; "text:" before
    // it when the text is not empty. Nothing for a generation-3 configuration.
    void _ReportSummary(int32_t errors, int32_t warnings, const std::string& text);
    // Message n of module 6 with the texts, three to a line, kind 1, number 2.
    void _ReportList(int32_t number, const std::vector<std::string>& texts);
    // Hands a formatted line to the owner (nothing without one).
    void _PostLine(int32_t kind, int32_t module, int32_t number, const std::string& line);
    // Relays one line of the generation-3 make tool (under the relay lock).
    void _RelayVmo3Line(int32_t kind, const std::string& line);
    // A line record of the make tool: the text cut to its length, without a
    // trailing CR LF or LF, relayed when something is left (the caller holds
    // the relay lock). Always 1.
    int32_t _TraceVelmora3Line(const Tov_Vmo3Line& line);
    // The IsVelmora3 value of the current configuration (m_nConfigRef in
    // m_pConfigList), 0 when there is none.
    int32_t _IsConfigVmo3() const;
    // ---- generation-3 make tool ----
    // The tool: "PyxBin" of section "KV377" of the workbench ini file
    // (default "."), then "/Vmo3/VIRNOQ5T".
    static std::string _Vmo3MakeTool();
    // The tool's options, each ended by a blank but the last: "-p=<project> "
    // and "-o=<output> " when not empty, "-u=R " on a rebuild or else
    // "-u=C " when cleaning, then "-e=<line descriptor>" (hexadecimal), or
    // "-e" when no observer shows the lines.
    std::vector<std::string> _Vmo3MakeOptions(const std::string& project, const std::string& output,
                                              int32_t clean) const;
    // Runs the tool and relays its lines until it ends; 1 when it sent its
    // end line (kind 9), 0 when it did not, did not start or was stopped
    // ("Compilation aborted"). A clean (`clean` set) runs the tool with its
    // clean option.
    int32_t _RunVmo3Make(const std::string& project, const std::string& output, int32_t clean);
    // Generation-3 output files of the resource: the application file of a
    // code option (0 "appli.x8m", 1 "appli.x6m", any other "appli.xws") and
    // a POU's file of a kind (0 ".rws", 1 ".r8m", 2 ".r6m", other none).
    void _GetVmo3ApplFile(int32_t codeOption, std::string& out) const;
    void _GetVmo3PouFile(int32_t kind, std::string& out, const std::string& name) const;
    // The POUs' entered attributes asked of the services module, in compile
    // order until one fails (message 31); each entry keeps its answer. With
    // `flag` 0 nothing is asked. 1 when every POU asked passes.
    int32_t _CheckPOUsEnteredAttributes(int32_t flag);
    // 1 when the POU passes: it has no password, or the services module
    // leaves the attribute value asked with unchanged (5). A POU fails
    // when the module or its entry point is missing.
    int32_t _GetPOUEnteredAttributes(const DDI_CPouEntry& entry);
    // The generation-3 build of the current resource: the tool's folders and
    // ini file, the project the make tool reads, the make tool's run; the
    // tool's registry value is cleared in every case.
    void _BuildVmo3Resource();
    // The generation-3 build of the current POU alone: the project written
    // for its resource, then the make tool asked for that POU (a library's
    // function or function block by its kind); its errors are the POU's.
    void _BuildVmo3Pou();
    // Writes the tool's folders, ini file and project of the current
    // resource; 1 when written. The writers' errors are added to `errors`.
    int32_t _WriteVmo3Project(int32_t& errors);
    // Reads, while the project is open, the data that the generation-3
    // writers read for the current resource (into m_pVmo3Lists); the POUs
    // to convert are `pous`, or without them those of m_pPouList.
    void _LoadVmo3Data(const std::vector<DDI_CPouEntry*>* pous = nullptr);
    // A new m_pGen3Error on the generation-3 message file "PyxVmo3.err".
    void _NewGen3ErrorReporter();
    // A new error reporter reading the build's message file.
    static std::unique_ptr<ERR_CError> _NewErrorReporter();
    // The debug trace hook of the steps; writes nothing.
    void _Trace(const std::string& text) const { (void)text; }

    // ---- build state ----
    void _Reset();
    // Records the calling thread as the requester of the build.
    void _SetRequesterThread();
    // State notification to the owner (and the library's state-change
    // callback); nothing without an owner.
    void _NotifyState(const CCompilationInformation& info);
    // The state record of this build's request.
    CCompilationInformation _StateInfo(int32_t state) const;
    // The output sink the compilers and the database interface write through:
    // every line goes to the owner.
    Tov_IOutputSink& OutputSink() { return m_Sink; }

    // ---- members ----
    // Request.
    int32_t m_bProjectBuild = 0;
    int32_t m_bResourceBuild = 0;
    int32_t m_bPouBuild = 0;
    int32_t m_bCheckOnly = 0;
    // The owner of the build (the requester's observer); nullptr = silent.
    Tov_IBuildObserver* m_hOwnerWnd = nullptr;
    // Error reporters: of the current resource (lines are formatted through
    // it; no line without it) and of the project level. The build owns both;
    // in a project build m_pError may be the reporter of a resource queue
    // entry, which owns it then.
    ERR_CError* m_pError = nullptr;
    ERR_CError* m_pProjectError = nullptr;
    // The build's compile context and target layout, which its tables read.
    gclb::TargetLayout m_Layout;
    cls_gclb0ctx m_Context;
    // Compiler symbol tables (made at reset).
    std::unique_ptr<cls_gctr0typ> m_pTypeTable;
    std::unique_ptr<cls_gctr0typ> m_pFunctionTable;
    std::unique_ptr<cls_gctr0tsy> m_pGlobalTable;
    DDI_CDbInterface m_Db;
    int32_t m_nPouErrors = 0, m_nPouWarnings = 0;
    int32_t m_nResErrors = 0, m_nResWarnings = 0;
    int32_t m_nPrjErrors = 0, m_nPrjWarnings = 0;
    char m_cState = TOV_BUILD_PENDING;
    bool m_bStopped = false;
    cls_gctr0int m_Compiler{m_Context};
    // Compilers of the current code kind of a resource build.
    std::unique_ptr<dbiCBindingCompiler> m_pBindingCompiler;
    std::unique_ptr<dioCIOCompiler> m_pIoCompiler;
    std::unique_ptr<DCV_CFctCnvCompiler> m_pCnvFctCompiler;
    // I/O configuration file writer for on-line change; its step frees it.
    DMC_CMdfConfManage* m_pMdfConf = nullptr;
    int32_t m_nProjectRef = 0;
    int32_t m_nConfigRef = 0;
    int32_t m_nResourceRef = 0;
    int32_t m_nResourceNumber = 0;
    int32_t m_nSymbolLoadKey = -1;
    std::string m_strProjectName;
    std::string m_strConfigName;
    std::string m_strResourceName;
    std::string m_strResourcePath;
    Tov_FolderNames m_folderNames;
    std::string m_strTargetName;
    int32_t m_nSymbolLoadKey2 = 0;
    int32_t m_bGenerateDebugInfo = 0;
    int32_t m_nCompileVersion = 0;
    int32_t m_bResourceUpToDate = 0;
    DDI_CTargetEntry* m_pCurrentCode = nullptr;  // "SIMULATOR" or a target code kind
    // The module header values the images of the build share, and the
    // generation sizes of the image being generated.
    dxi_CHeader::Identity m_headerIdentity;
    dxi_CGeneration m_imageGeneration;
    int32_t m_nCodeIndex = 0;
    int32_t m_nCodeOption = 0;
    std::unique_ptr<DDM_CMemoryModel> m_pMemoryModel;
    Ruk_CTConfiguration* m_pConfigRecord = nullptr;
    std::unique_ptr<cls_gctr0cmd> m_pCompileRequest;
    DDI_CPouEntry* m_pCurrentPou = nullptr;
    std::unique_ptr<DDI_PouEntryMap> m_pPouMap;
    std::unique_ptr<DDI_PouEntryList> m_pPouList;
    int32_t m_bInProjectBuild = 0;
    const Ruk_CObList* m_pResourceList = nullptr;
    const Ruk_CObList* m_pConfigList = nullptr;
    int32_t m_bSimulator = 0;
    const DDI_DefinedWordMap* m_pDefinedWords = nullptr;
    INC_CCompileState m_CompileState;
    INC_CPouNumbers m_PouNumbers;
    // Compiler.ini options.
    int32_t m_bTraceFile = 0;
    int32_t m_bSysVar = 0;
    int32_t m_bIoVarNotW = 0;
    int32_t m_bNoGenLibWarn = 0;
    int32_t m_bExtraDebugVar = 0;
    int32_t m_bSymbolTableCaseSensitive = 0;
    // "WriteWarnings": the ST compiler warns of writes to globals and to
    // input or output variables.
    int32_t m_bWriteWarnings = 0;
    int32_t m_bClearCompileState = 0;
    // The resource of a variable named like a POU, which the database check
    // of a project build refused: its POUs are still compiled, so that the
    // build lists every POU's errors, but it is not linked (upper case;
    // empty when there is none). Whether its build has counted the error.
    std::string m_strRefusedResource;
    int32_t m_bRefusedResourceMet = 0;
    int32_t m_bForceCompile = 0;
    int32_t m_HierarchyCounts[7] = {};
    int32_t m_bTraceFileOfProject = 0;
    int32_t m_bOpenFlag = 0;
    int32_t m_bLibraryProject = 0;
    int32_t m_bLibReport = 0;
    int32_t m_bExportAfterBuild = 0;
    int32_t m_nExportKind = 2;
    // The services module "Qesh", loaded at reset (nullptr when missing).
    std::unique_ptr<plat::modules::Module> m_hServices;
    // Database interfaces of the producer projects of imported binding
    // groups, by upper-cased project path.
    std::map<std::string, std::unique_ptr<DDI_CDbInterface>> m_mapProducerDb;
    int32_t m_bCleanVmo3 = 0;
    int32_t m_bRebuildAll = 0;
    int32_t m_nRelayedLines = 0;
    // The generation-3 make tool was started and has not sent its end line.
    int32_t m_bVmo3NotEnded = 0;
    std::string m_strGen3Path;
    std::unique_ptr<ERR_CError> m_pGen3Error;
    // The database rows of the generation-3 data of the current resource.
    std::shared_ptr<struct Tov_CVmo3Lists> m_pVmo3Lists;

protected:
    // Forwards the lines of the compilers and the database interface to the
    // owner.
    class CSink : public Tov_IOutputSink {
    public:
        explicit CSink(Tov_CBuild& build) : m_build(build) {}
        void Post(const Tov_OutputLine& line) override;

    private:
        Tov_CBuild& m_build;
    };
    CSink m_Sink{*this};

private:
    void _Construct(Tov_IBuildObserver* owner, int32_t simulator);
    void _Dispatch();
};
