#pragma once
// DDI_CDbInterface: the compilers' view of one project database.
//
// Takes: a project folder (OpenProject), the build's message service
// (ERR_CError) and output sink, and the build's tables. Leaves: the
// project-wide tables read once into lists of rows, resource-level tables on
// request, the type table filled with the project's and libraries' types
// (BuildTypeTable), blocks, functions and variables declared as compiler
// symbols (BuildSymbolTables), the ordered list of POUs to compile
// (GetPousToCompile) and the map of defined words (LoadDefinedWords).
// Needs before: nothing; OpenProject comes first and Disconnect last.
//
// The interface owns its own data server and no other stage opens the
// database. Messages are numbered messages of modules 5 and 14
// (DDI_Messages.h), written through the message service and posted as lines
// to the build's output sink; nothing here ever waits for a person: the
// server's own message boxes are switched off while the interface works and
// what the server would have shown becomes an output line.
#include "toolchain/dbinterface/DDI_CorresRef.h"
#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Output.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/usermsg/UserMessages.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ERR_CError;
class INC_AutoInstancation;
class Ruk_CTArrayDimension;
class Ruk_CTDefinitionType;
class Ruk_CTSymbols;
class Ruk_CTPOU;
class Ruk_CTResource;
class Ruk_CTConfiguration;
class Ruk_CTTarget;
class Ruk_CTDefines;
class Ruk_CTResourceLinks;
class Ruk_CSymbolsAndDimension;
class Ruk_CFBAndParameter;
class Ruk_CFunctionAndParameter;
class Ruk_CQExchangeDataAndResourceLinkAndNetwork;

// One library used by the project.
class DDI_CLibraryEntry {
public:
    // The library's reference of a target of that name, -1 when none.
    int32_t GetTargetRef(const std::string& name) const;

    int32_t m_lRefLibrary = 0;
    std::string m_strName;
    std::string m_strFullPath;
    int32_t m_lSimulatorTarget = 0;
    std::map<std::string, int32_t> m_mapTargets;  // target name to reference
    Ruk_CObList m_listDefines;                    // Ruk_CTDefines rows
};

// One defined word (a name the compilers replace by a text).
struct DDI_CDefinedWord {
    std::string m_strName;  // upper-cased
    std::string m_strText;
};
using DDI_DefinedWordMap = std::map<std::string, DDI_CDefinedWord>;

// An exchange row (a producer variable, a consumer variable, a network).
using DDI_ExchangeRow = Ruk_CQExchangeDataAndResourceLinkAndNetwork;
using DDI_ExchangeRows = std::vector<const DDI_ExchangeRow*>;

// The names an exchange check gives back with its result.
struct DDI_CExchangeNames {
    std::string m_strProducerResource;
    std::string m_strConsumerResource;
    std::string m_strNetwork;
    std::string m_strProducerVariable;
    std::string m_strConsumerVariable;
};

// The per-resource lists of the resource a build is building; with a
// context set, the interface keeps these lists there instead of in itself.
struct DDI_CResourceContext {
    Ruk_CObList m_globalVariables;
    Ruk_CObList m_devices;
    Ruk_CObList m_complexInstances;
    Ruk_CObList m_resParameterInstances;
};

// POU entries of the build by name.
using DDI_PouEntryMap = std::map<std::string, DDI_CPouEntry*>;

// The named elementary types whose references each library keeps.
enum DDI_ENamedType : int {
    DDI_USINT, DDI_INT, DDI_UINT, DDI_UDINT, DDI_LINT, DDI_ULINT, DDI_DATE, DDI_LREAL,
    DDI_BYTE, DDI_WORD, DDI_DWORD, DDI_LWORD, DDI_NAMED_TYPE_COUNT
};

// Rows kept per database reference; a reference never loaded has no slot.
using DDI_RowsByRef = std::map<int32_t, Ruk_CObList>;

class DDI_CDbInterface {
public:
    DDI_CDbInterface();
    virtual ~DDI_CDbInterface();
    DDI_CDbInterface(const DDI_CDbInterface&) = delete;
    DDI_CDbInterface& operator=(const DDI_CDbInterface&) = delete;

    // ---- build settings (set by the build before the calls) ---------------
    void SetMessageService(ERR_CError* errors) { m_pErrors = errors; }
    void SetOutputSink(Tov_IOutputSink* sink) { m_pSink = sink; }
    void SetLibraryReportMode(int32_t on) { m_bLibraryReport = on; }
    void SetNoLibraryWarnings(int32_t on) { m_bNoGenLibWarn = on; }
    void SetCaseSensitiveSymbols(int32_t on) { m_bCaseSensitive = on; }
    int32_t IsCaseSensitiveSymbols() const { return m_bCaseSensitive; }
    void SetCheckOnly(int32_t on) { m_bCheckOnly = on; }
    void SetTypeTable(cls_gclb0tsy* table) { m_pTypeTable = table; }
    // The POUs of the resource whose list the build loaded last. Their
    // sources are kept while the project stays the same: the types of the project's SFC
    // blocks are read from their charts, which may be in a resource listed
    // before.
    void SetBuildPouEntries(const DDI_PouEntryList* entries);
    void SetResourceContext(DDI_CResourceContext* context) { m_pContext = context; }

    // Counts since the caller last reset them.
    int32_t m_lErrorCount = 0;
    int32_t m_lWarningCount = 0;
    void ResetCounts() { m_lErrorCount = m_lWarningCount = 0; }

    // ---- project (opening, tables, paths) ----------------------------------
    // 1 when the project is open and its tables loaded, else 0 with nothing
    // loaded. `expectedVersion` may be null.
    int OpenProject(const std::string& projectFolder, Tov_IOutputSink* sink, int32_t& hasLibraries,
                    int32_t& projectStatus, std::string* expectedVersion = nullptr);
    int Disconnect();
    bool IsConnected() const { return m_bConnected != 0; }
    int32_t CheckGlobalDatabase(std::vector<std::string>& errors);
    int32_t CheckGlobalDatabase(std::vector<std::string>& errors, const std::string& configurationName,
                                const std::string& resourceName);
    const Ruk_CObList& GetResourceList() const { return m_resources; }
    // The resource of the symbol, -1 when it cannot be found.
    int32_t LoadSymbol(int32_t symbolReference);
    void GetPouName(int32_t pouReference, std::string& out) const;
    void LoadNetworkAndBindingTables();
    void LoadResourceDevices(int32_t resourceReference);
    void LoadResParameters(int32_t resourceReference);
    void FreeDeviceData();
    void FreeLocalVarLists();
    // The resource's settings from its first properties row; the error count.
    int32_t GetResourceSettings(int16_t& standardErrors, int16_t& cyclic, int16_t& cycleTime, int16_t& sfcGain,
                                int16_t& sfcOffset, int16_t& reserved, int32_t resourceReference,
                                int32_t& onlineChangeMemory);
    // The same settings, and the resource's OEM parameter values for its
    // target in `parameters` (the values LoadResParameters loaded): a value in error (or a number already taken)
    // is reported as a message of module 14 with the parameter's name and
    // number, counted, and left out. The error count.
    int32_t GetResourceSettings(int16_t& standardErrors, int16_t& cyclic, int16_t& cycleTime, int16_t& sfcGain,
                                int16_t& sfcOffset, int16_t& reserved, int32_t resourceReference,
                                int32_t& onlineChangeMemory, int32_t targetReference, DopCOemList& parameters);
    void GetLibraryPath(int32_t libraryReference, std::string& out) const;
    void GetLibraryFolderName(int32_t libraryReference, std::string& out) const;
    const std::vector<std::unique_ptr<DDI_CLibraryEntry>>& GetLibraries() const { return m_libraries; }
    bool HasLibraries() const { return !m_libraries.empty(); }
    const std::string& GetProjectFolder() const { return m_strProjectFolder; }
    // The installation's binaries folder with a trailing separator (known
    // once the server is initialised).
    const std::string& GetProgramFolder() const { return m_strProgramFolder; }
    const std::string& GetDatabaseVersion() const { return m_strDBVersion; }
    int32_t GetLegacyBindings() const { return m_lLegacyBindings; }
    Ruk_CDataServer& Server() { return m_server; }
    // The reads of a build step in one read transaction of the project
    // database for the life of the returned scope (nothing when the project
    // is not open or a transaction is running): SQLite then takes its lock
    // and looks for a journal once for the step instead of once for every
    // statement. The run ends of itself before anything is written.
    dao::ReadRun ReadsOfOneStep() { return dao::ReadRun(m_server.GetDatabase()); }

    // Path operations (backslash or slash as separator).
    static void GetLastPathItem(const std::string& path, std::string& out);
    static void GetParentFolderName(const std::string& path, std::string& out);
    static void GetGrandParentFolder(const std::string& path, std::string& out);
    static void GetGreatGrandParentFolder(const std::string& path, std::string& out);
    static void GetFolderOfPath(const std::string& path, std::string& out);

    // ---- messages -----------------------------------------------------------
    // The four error forms: each formats message `number` of module 5 with
    // its arguments, in order, and outputs it.
    void ReportError(int32_t number) { ReportErrorArgs(number, {}); }
    void ReportErrorText(int32_t number, const std::string& text) { ReportErrorArgs(number, {text}); }
    void ReportErrorValue(int32_t number, int32_t value, int32_t second) {
        ReportErrorArgs(number, {std::to_string(value), std::to_string(second)});
    }
    void ReportErrorValues(int32_t number, const std::vector<std::string>& args) { ReportErrorArgs(number, args); }
    void ReportWarning(int32_t number, const std::vector<std::string>& args);
    // A message of module 14, not counted.
    void ReportParameterMessage(int32_t number, int32_t value, const std::string& text);
    static bool IsLibraryWarning(int32_t number);
    // Writes and posts one error line and counts it.
    void OutputError(const std::string& message, int32_t number = 0);
    void SetReportContext(const std::string& name, int32_t libraryIndex);
    std::string GetReportPrefix() const;

    // ---- lookups -------------------------------------------------------------
    const Ruk_CObList& GetProjectList() const { return m_projects; }
    const Ruk_CObList& GetConfigurationList() const { return m_configurations; }
    const Ruk_CObList& GetProjectNetworkList() const { return m_zamNetworks; }
    const Ruk_CObList& GetWorkbenchConnections() const { return m_zamConnections; }
    const Ruk_CObList& GetNetworkList() const { return m_networks; }
    const Ruk_CObList& GetArrayTypeList() const { return m_arrayTypes; }
    const Ruk_CObList* GetResourceProperties(int32_t resourceReference) const;
    // The lists of the current resource: the context's when one is set.
    const Ruk_CObList& GetDeviceList() const { return Lists().m_devices; }
    const Ruk_CObList& GetComplexInstances() const { return Lists().m_complexInstances; }
    const Ruk_CObList& GetGlobalVariables() const { return Lists().m_globalVariables; }
    const Ruk_CObList& GetResParameterInstances() const { return Lists().m_resParameterInstances; }
    const Ruk_CObList* GetSymbolDimensions(int32_t symbolReference) const;
    const Ruk_CObList* GetBindingErrorSymbols(int32_t resourceReference) const;
    // The cached row of a symbol, null when not cached.
    const Ruk_CTSymbols* LookupSymbolRecord(int32_t symbolReference) const;
    bool FindTargetPou(int32_t pouReference, const Ruk_CTPOU*& out) const;
    const Ruk_CTResource* FindResource(int32_t resourceReference) const;
    const Ruk_CTConfiguration* FindConfiguration(int32_t configurationReference) const;
    const Ruk_CTTarget* FindTarget(int32_t targetReference) const;
    int GetResourceName(int32_t resourceReference, std::string& out) const;
    int32_t GetResourceNumber(int32_t resourceReference) const;
    int32_t GetResourceRefOfNumber(int32_t resourceNumber) const;
    int GetResourceNameOfNumber(int32_t resourceNumber, std::string& out) const;
    void GetConfigurationOfResource(int32_t resourceReference, std::string& name, int32_t& reference) const;
    int32_t FindResourceRefByName(std::string& name, int32_t configurationReference) const;
    int32_t FindConfigurationRefByName(std::string& name) const;
    int GetNetworkName(int32_t networkReference, std::string& out) const;
    // The resource of a variable row (the owner of a global, the resource of
    // the POU of a local), -1 (with a trace) when unknown.
    int32_t _GetResourceRef(const Ruk_CTSymbols& symbol) const;
    // Appends the consecutive rows of one block of a library (not owned).
    void GetLibraryBlockParameters(std::vector<const Ruk_CFBAndParameter*>& out, int32_t blockReference,
                                   int32_t libraryReference);
    void CollectTargetPous(std::vector<const Ruk_CTPOU*>& out) const;
    // The source file of a POU of the build: folder, name and ".stf".
    int GetPouSourcePath(int32_t libraryReference, const std::string& pouName, std::string& out) const;
    // The IEC 61499 POUs of the project, then of each resource (the caller
    // owns them).
    void GetIEC61499Pous(Ruk_CObList& out);
    const Ruk_CObList* GetDeviceInstanceSymbols(int32_t deviceInstance) const;
    const Ruk_CObList* GetDeviceOemParameters(int32_t device) const;
    const Ruk_CObList* GetInstanceOemParameters(int32_t deviceInstance) const;
    const Ruk_CObList* GetResNetParaInstances(int32_t resourceReference) const;
    const Ruk_CObList* GetResNetParameters(int32_t networkReference) const;
    const Ruk_CObList* GetVarNetParameters(int32_t networkReference) const;
    const Ruk_CObList* GetExchangeNetParaInstances(int32_t exchangeReference) const;
    const Ruk_CObject* FindExportedBindingGroup(int32_t groupIdentifier, int32_t resourceReference) const;
    // The binding rows the network and binding tables hold.
    const Ruk_CObList& GetExchangeRows() const { return m_exchangeData; }
    const Ruk_CObList& GetExportedBindingGroups() const { return m_exportedBindingGroups; }
    const Ruk_CObList& GetExportedBindingVars() const { return m_exportedBindingVars; }
    const Ruk_CObList& GetImportedBindingGroups() const { return m_importedBindingGroups; }
    const Ruk_CObList& GetImportedBindingVars() const { return m_importedBindingVars; }
    const Ruk_CObList& GetExportedVarNetParaInstances() const { return m_exportedNetParaInstances; }
    // The connection parameters of a network kind that the configuration's
    // workbench connections hold values of (rows not owned).
    void GetConnectionParameters(std::vector<const Ruk_CObject*>& parameters,
                                 std::vector<const Ruk_CObject*>& instances, int32_t networkReference,
                                 int32_t configurationReference) const;
    // The same for every configuration at once, in one pass over the lists:
    // per configuration reference, its parameters and values as above.
    struct DDI_CConnectionParameterSet {
        std::vector<const Ruk_CObject*> parameters, instances;
    };
    void GetConnectionParametersByConfiguration(std::map<int32_t, DDI_CConnectionParameterSet>& sets,
                                                int32_t networkReference) const;
    // The caller owns the rows of these three.
    void LoadConnectionParameters(Ruk_CObList& out, Ruk_CObList& instances, int32_t configurationReference);
    void LoadNetworkParameters(Ruk_CObList& out, Ruk_CObList& instances, int32_t networkReference, int32_t filter);
    void LoadPouFunctionBlocks(Ruk_CObList& list, Ruk_CObList& standard, int32_t pouReference,
                               int32_t targetReference);
    void LoadBindingVarSymbols();
    static void InitVariableSymbol(cls_gclb0smb& symbol, const std::string& name, uint32_t descriptor,
                                   int32_t number);

    // The server's reads passed through for callers that need rows the
    // interface does not keep (the caller owns the rows).
    int DsGetResourceLinks(Ruk_CObList& l) { return m_server.DsGetResourceLinks(l, 1); }
    int DsGetConnectionsForZamNetwork(Ruk_CObList& l, int32_t zam) { return m_server.DsGetConnectionsForZamNetwork(l, zam); }
    int DsGetBindingErrorSymbols(Ruk_CObList& l) { return m_server.DsGetBindingErrorSymbols(l); }
    int DsGetVariablesInstanceOfResource(Ruk_CObList& l, int32_t r) {
        return m_server.DsGetVariablesInstanceOfResource(l, r);
    }
    int DsGetLocalVarFromPOU(Ruk_CObList& l, int32_t pou) { return m_server.DsGetLocalVarFromPOU(l, pou); }
    int DsGetExchangeDataAndResourceLinkAndNetwork(Ruk_CObList& l) {
        return m_server.DsGetExchangeDataAndResourceLinkAndNetwork(l);
    }
    int DsGetAllVariablesForProject(Ruk_CObList& l) { return m_server.DsGetAllVariablesForProject(l); }
    int DsGetPOUs(Ruk_CObList& l, int32_t r) { return m_server.DsGetPOUs(l, r); }
    int DsCodeForResource(Ruk_CObList& l, int32_t r) { return m_server.DsCodeForResource(l, r); }
    int DsGetTargetFromResource(Ruk_CObList& l, int32_t r) { return m_server.DsGetTargetFromResource(l, r); }
    int DsGetFunctionsAndParametersFromResource(Ruk_CObList& l, int32_t r) {
        return m_server.DsGetFunctionsAndParametersFromResource(l, r);
    }
    int DsGetFBAndParametersFromResource(Ruk_CObList& l, int32_t r) {
        return m_server.DsGetFBAndParametersFromResource(l, r);
    }
    int DsGetPOUForTarget(Ruk_CObList& l, int32_t t) { return m_server.DsGetPOUForTarget(l, t); }
    int DsGetInstanceOfDeviceForResource(Ruk_CObList& l, int32_t r) {
        return m_server.DsGetInstanceOfDeviceForResource(l, r);
    }
    int DsGetFFBParameterForResource(Ruk_CObList& l, int32_t r) { return m_server.DsGetFFBParameterForResource(l, r); }
    int DsGetComplexInstanceListForResource(Ruk_CObList& l, int32_t r) {
        return m_server.DsGetComplexInstanceListForResource(l, r);
    }
    int DsGetBindingForResource(Ruk_CObList& l, int32_t r) { return m_server.DsGetBindingForResource(l, r); }
    int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& l, int32_t target, int32_t resource) {
        return m_server.DsGetPOUFunctionBlocksOfAllLibs(l, target, resource);
    }
    int DsGetFFBParameterFromPOU(Ruk_CObList& l, int32_t pou) { return m_server.DsGetFFBParameterFromPOU(l, pou); }
    int DsGetElementaryAndArrayTypes(Ruk_CObList& l) { return m_server.DsGetElementaryAndArrayTypes(l); }
    int DsGetElementaryAndArrayTypesForLib(Ruk_CObList& l, int32_t library) {
        return m_server.DsGetElementaryAndArrayTypesForLib(l, library);
    }

    // ---- the POU compile list -------------------------------------------------
    // 0, 11 (no list or not connected) or 29 (a library block and a library
    // function of one name, with reporting). With `onlyResource` (a
    // resource's reference) and no library attached, the project POUs of
    // that resource alone: the libraries' numbers and hidden blocks depend
    // on every project POU.
    int32_t GetPousToCompile(const std::string& projectName, DDI_PouEntryList* result, int32_t report,
                             DDI_PouEntryMap* nameMap, int32_t& firstLibraryNumber, int32_t resourceFilter,
                             int32_t onlyResource = 0);
    // Keeps the project POUs of one resource ("configuration\resource") and
    // every library POU; the resource's reference, or -1.
    int32_t SelectResourcePous(const std::string& resourcePath, DDI_PouEntryList& entries) const;

    // ---- compile request and target entries ------------------------------------
    // Prepares the request for a resource; 1 when the resource's target
    // produces structured C source code.
    int PrepareResourceCompile(cls_gctr0cmd& request, int32_t resourceReference, const std::string& text,
                               int32_t configurationReference, DDI_ConfigurationBuildList* builds,
                               int32_t& simulatorReference, int32_t& embedSource, int32_t& embedSourceType,
                               std::string& targetName, int32_t& targetReference, const DDI_PouEntryList* entries);
    void AddSimulationBuilds(DDI_ConfigurationBuildList& builds);
    static std::unique_ptr<DDI_CTargetEntry> MakeTargetEntry(Ruk_CTTarget* row);
    std::unique_ptr<DDI_CTargetEntry> GetTargetEntryOfResource(int32_t resourceReference);

    // ---- type maps and correspondence ------------------------------------------
    void LoadTypeMaps();
    void ClearTypeMaps();
    const Ruk_CTDefinitionType* FindTypeRow(int32_t typeReference, int32_t libraryReference) const;
    int32_t GetTypeKey(int32_t typeReference, int32_t libraryReference) const;
    // Whether the type row is a generic type (ANY, ANY_NUM ...).
    // The name of a generic type (upper case, "ANY_NUM" ...); empty for a
    // type that is none.
    std::string GenericTypeName(int32_t typeReference, int32_t libraryReference) const;
    bool IsGenericType(int32_t typeReference, int32_t libraryReference) const;
    void GetTypeName(int32_t typeReference, int32_t libraryIndex, std::string& out) const;
    uint16_t GetNamedTypeRef(DDI_ENamedType type, int32_t libraryIndex);
    void SetNamedTypeRef(DDI_ENamedType type, int32_t typeReference, int32_t libraryIndex);
    int32_t GetLastLibraryIndex() const;
    void ClearTypeUseFlags() { m_bLRealUsed = m_bLIntUsed = m_bULIntUsed = m_bExtendedUsed = 0; }
    void ClearTypeCorrespondence() { m_corres.Clear(); }
    DDI_CManageCorresRef& Correspondence() { return m_corres; }

    // ---- type table -------------------------------------------------------------
    void LoadTypes();
    // 0, or 8 when types stay unresolved or a type clashes.
    int32_t BuildTypeTable(cls_gclb0tsy& typeTable);
    int IsElementaryTypeRef(int32_t typeReference) const;
    int32_t GetCompilerTypeRef(int32_t typeReference, int32_t libraryReference) const;
    int32_t m_bLRealUsed = 0, m_bLIntUsed = 0, m_bULIntUsed = 0, m_bExtendedUsed = 0;

    // ---- blocks, functions, variables ----------------------------------------------
    void LoadProjectBlocks();
    void LoadTargetLibraryBlocks(const std::string& targetName);
    void LoadResourceBlocks(int32_t resourceReference);
    void LoadGlobalVariables(int32_t resourceReference);
    void LoadLocalVariables(int32_t pouReference);
    // LoadLocalVariables of each of `pous`, POUs of the resource, by one
    // read of the resource's locals.
    void LoadLocalVariablesOfResource(int32_t resourceReference, const std::set<int32_t>& pous);
    void LoadLibraryPouVariables(int32_t libraryReference, int32_t pouReference);

    struct SymbolBuild {
        cls_gclb0tsy* types = nullptr;
        cls_gclb0tsy* symbols = nullptr;
        cls_gclb0tsy* blocks = nullptr;
        int32_t pou = 0;
        int32_t resource = 0;
        std::string sourceName;
        int32_t resourceTarget = 0;
        int32_t simulatorTarget = 0;
        std::string targetName;
        int32_t libraryIndex = 0;
        const DDI_PouEntryMap* pouEntries = nullptr;
        std::set<std::string>* collect = nullptr;
        int32_t strict = 0;
    };
    // 0, 8, 34 or another error number.
    int32_t BuildSymbolTables(const SymbolBuild& build);
    cls_gclb0tsy& DescriptorTable() { return *m_pDescriptors; }
    // The symbols that use a descriptor (by descriptor number).
    const std::vector<cls_gclb0smb*>* GetDescriptorUsers(int32_t descriptorNumber) const;
    // Records that `symbol` refers to descriptor `number`; the symbol's
    // auxiliary number becomes that number.
    void RecordDescriptorUse(int32_t number, cls_gclb0smb* symbol);
    // Forgets the first recorded use by a symbol of the same symbol number
    // (nothing for a symbol that refers to no descriptor).
    void ForgetDescriptorUse(const cls_gclb0smb* symbol);
    // Moves every descriptor that has users into `table`, numbered on from
    // the table's next number (a number in use is passed over), and gives
    // its users the new number. Descriptors without users are deleted; the
    // descriptor table and the users end empty.
    void MoveDescriptorsToTable(cls_gclb0tsy& table);

    // ---- symbols made outside the database's declarations -------------------------------
    // A new symbol of `kind` (not added to `table`): name, descriptor word,
    // number, type symbol, order, and the length when not negative (then
    // the size computed). An instance (OBJ_O) takes `type` as its block type
    // and type symbol, the block's size and its input, output and local
    // lists.
    static cls_gclb0smb* NewVariableSymbol(cls_gclb0tsy& table, uint32_t kind, const std::string& name,
                                           cls_gclb0smb* type, uint32_t descriptor, int32_t number, int32_t order,
                                           int32_t length);
    // A member the build adds to a block or instance after it was declared
    // (a child SFC instance "__" + name, a generated instance or memory
    // variable): a symbol of `kind` (OBJ_V, OBJ_A or OBJ_O) named by the
    // upper-cased owner, "." and the member name, its descriptor word kind
    // | bits | storage G, access F, data class PARAM; a field of the owner's
    // structure after its inputs, outputs and locals, and the owner's next
    // local. Numbered on from the receiving table's next number (a number
    // in use is passed over) and added to it; with a map, recorded as an
    // auto-instance item ("FB" or "VAR", the member type's name, the member
    // name). Null when the owner or its structure is missing (nothing
    // changed).
    // The receiving table's next number for an added symbol, passing over a
    // number in use; the table's next number moves past it.
    static int32_t TakeNextNumber(cls_gclb0tsy& table);
    static cls_gclb0smb* CreateInstanceMember(uint32_t kind, const std::string& owner, const std::string& member,
                                              cls_gclb0smb* memberType, uint32_t bits, cls_gclb0tsy& receiving,
                                              cls_gclb0tsy& owners, INC_AutoInstancation* map);
    // The instance size the resource's symbols file of the previous build
    // records for the POU: the build folder is <root>/<first>/<second>/ and
    // the file "<second>_SymbolsDebug.d.xtc" in it (else its "s.xtc" file).
    // 1 and the size when found; else 0 and size 0.
    static int PreviousPouSize(const std::string& outputFolder, const std::string& pou, int32_t& size);
    // The size of a block's instance data with its layout computed again; 0
    // without a layout.
    static int32_t BlockLayoutSize(cls_gclb0smb& block);
    // After members were added to a function block: its layout computed
    // again and the block's symbol given the new size (the callers of the
    // block and the compile of its body need it). Nothing for other POUs.
    static void RefreshBlockSize(cls_gclb0smb& block);
    // Fills a block's instance data up by `count` BOOLs: the array type
    // "__MO_BARRAY_<block>" [0..count-1] of BOOL in the type table (taken
    // again when it exists) and the block's member "__MO_BPARAM" of that
    // type. Null when the block has that member already or it cannot be made.
    static cls_gclb0smb* AddFillerMember(cls_gclb0smb& block, int32_t count, cls_gclb0tsy& types,
                                         cls_gclb0tsy& symbols, INC_AutoInstancation* map);

    // ---- defined words and initial values --------------------------------------------
    // The map of defined words; `ok` is 1 when no definitions conflict.
    const DDI_DefinedWordMap& LoadDefinedWords(int32_t& ok);
    int32_t CheckDefinedWords(const Ruk_CObList& projectRows);
    void ReportDefinedWordConflict(const std::string& word, const DDI_CLibraryEntry& library,
                                   const Ruk_CObList& projectRows);
    // The global variables of every context of the list (or the current
    // ones without a list), then every loaded POU's variables.
    bool CheckInitValues(int32_t& count, const std::vector<DDI_CResourceContext*>* contexts = nullptr);
    void CheckInitValueList(const Ruk_CObList& rows, int32_t& count);

    // ---- exchange and binding checks ------------------------------------------------------
    // Checks the exchanges of the resource's configuration in which the
    // resource takes part; the accepted rows go to `accepted`. 0 or the
    // number of the first fault, with the names it concerns.
    int32_t CheckResourceExchanges(DDI_ExchangeRows& exchanges, int32_t resourceReference,
                                   DDI_ExchangeRows& accepted, DDI_CExchangeNames& names,
                                   const Ruk_CTConfiguration& configuration);
    // Side 1 selects what the resource produces, any other side what it
    // consumes.
    void SelectResourceBindings(const std::string& text, int32_t resourceReference, const DDI_ExchangeRows& input,
                                DDI_ExchangeRows& output, int32_t side, int32_t noReplace, int32_t otherResource,
                                int32_t configurationFilter);
    void CollectProducerResources(const DDI_ExchangeRows& rows, std::vector<uint32_t>& out) const;
    int IsSameConfiguration(const DDI_ExchangeRow& row, const Ruk_CTSymbols& producer,
                            const Ruk_CTSymbols& consumer) const;
    bool IsLocalNetworkOfTarget(const DDI_ExchangeRow& row, int32_t networkReference, std::string& text,
                                const Ruk_CTConfiguration& configuration) const;
    bool FindWorkbenchNetwork(int32_t networkReference, std::string& text, int32_t& workbenchNetwork) const;
    bool IsNetworkOfTarget(int32_t networkReference, const Ruk_CTConfiguration& configuration) const;
    void GetResourceNames(int32_t a, int32_t b, std::string& nameA, std::string& nameB) const;
    // The network of a resource's first target-access row, none without a
    // row; a row that names no network (0) stands for the first local
    // network of the project when `nonePicksLocal`, for none (0) otherwise.
    std::optional<int32_t> GetResourceNetworkRef(int32_t resourceReference,
                                                 bool nonePicksLocal) const;
    void GetResourceNetwork(int32_t resourceReference, int32_t& networkReference, std::string& text);
    int32_t FindNetworkByName(const std::string& name) const;

    // ---- database writes ----------------------------------------------------------------
    void SaveResource(Ruk_CTResource& row);
    // The new symbol's reference, 0 when the server refused it (reported).
    int32_t AddSymbol(const std::string& name, int32_t owner, int32_t scope, int32_t typeReference,
                      int32_t stringSize, int32_t libraryReference, int32_t serverResource,
                      const std::string& textLine, int32_t parameterReference);
    std::unique_ptr<Ruk_CTResourceLinks> AddResourceLink(int32_t startResource, int32_t destinationResource,
                                                         int32_t network);
    void AddExchangeData(int32_t sourceSymbol, int32_t destinationSymbol, int32_t network, int32_t resourceLink,
                         int32_t iec61499);
    void AddBindingError(int32_t consumer, int32_t network, int32_t producer, const std::string& format,
                         const Ruk_CObList& variables);
    int DeleteExchangeData(int32_t exchangeReference);
    int DeleteSymbol(int32_t symbolReference);
    // Adds (or, for a row with a reference, updates) a POU with its kind row;
    // the server's arguments and result. A refusal is reported.
    int AddPous(Ruk_CTPOU& pou, Ruk_CObject* kindRow, int32_t& check, std::string& checkText, int32_t& resource,
                int noReturnParameter, int32_t returnParameterLibrary, const std::string& returnParameterShortName);

private:
    friend class DDI_CTypeBuilder;

    // For the life of an operation, what the layers below would show in a
    // message box on this thread is collected and posted as plain output
    // lines when the operation ends: a build never waits for a person.
    class QuietThread {
    public:
        explicit QuietThread(DDI_CDbInterface& ddi) : m_ddi(ddi), m_scope(&m_collected) {}
        ~QuietThread();
        QuietThread(const QuietThread&) = delete;
        QuietThread& operator=(const QuietThread&) = delete;

    private:
        DDI_CDbInterface& m_ddi;
        plat::usermsg::CollectingMessages m_collected;
        plat::usermsg::ScopedThreadSink m_scope;
    };
    friend class DDI_CBlockBuilder;
    friend class DDI_CVariableBuilder;

    void ReportErrorArgs(int32_t number, const std::vector<std::string>& args);
    // Formats message `number` of `module` with the report prefix in front.
    std::string FormatMessage(int32_t module, int32_t number, const std::vector<std::string>& args) const;
    // Writes a database-interface line through the message service and
    // posts it; `module` and `number` label the posted line.
    void WriteAndPost(const std::string& message, int32_t lineModule, int32_t lineNumber, int32_t module,
                      int32_t number);
    void Post(int32_t kind, int32_t module, int32_t number, const std::string& text);
    // Runs `write` with the server's message boxes off; a refusal becomes an
    // error line naming what the server says. The write's result.
    template <class F>
    int QuietWrite(const std::string& what, F&& write);

    int Connect(const std::string& projectFolder, std::string* expectedVersion);
    void AddConfigurationBuild(DDI_ConfigurationBuildList& builds, const Ruk_CTConfiguration& configuration,
                               int32_t simulation, int32_t tic, int32_t structuredC, Ruk_CTTarget* target,
                               Ruk_CTTarget* simulator, const std::string& text, bool simulatorExists,
                               int32_t simulatorReference, const DDI_PouEntryList* entries);
    int32_t CheckExchangeTypes(const Ruk_CTSymbols& producer, const Ruk_CTSymbols& consumer,
                               DDI_CExchangeNames& names) const;
    int32_t AddLibraryPous(DDI_PouEntryList& result, int32_t report, DDI_PouEntryMap& nameMap,
                           int32_t& firstLibraryNumber, int32_t resourceFilter);
    void LoadLibraries();
    void LoadProjectTables();
    // The check of every library's database after the project's, each named
    // in the build's output; the first non-zero result, or 0.
    int32_t CheckLibraryDatabases(std::vector<std::string>& errors);
    void LoadLibraryBlocks();
    // Library blocks and functions of one target into the per-target lists.
    void LoadLibraryBlocksForTarget(const std::string& targetName, bool simulator);
    const DDI_CLibraryEntry* FindLibrary(int32_t libraryReference) const;
    // Records the usage flags of a (mapped) type reference of a library.
    void NoteTypeUse(int32_t typeReference, int32_t libraryIndex, bool extendedCounts = true);
    // BYTE, WORD, DWORD, LWORD of a library become USINT, UINT, UDINT, ULINT.
    int32_t MapByteTypes(int32_t typeReference, int32_t libraryIndex);
    void FindNamedTypes();
    DDI_CResourceContext& Lists() { return m_pContext ? *m_pContext : m_ownLists; }
    const DDI_CResourceContext& Lists() const { return m_pContext ? *m_pContext : m_ownLists; }

    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    Ruk_CDataServer m_server;
    int32_t m_bConnected = 0;
    DDI_DefinedWordMap m_definedWords;
    int32_t m_bLibraryReport = 0;
    int32_t m_bNoGenLibWarn = 0;
    int32_t m_bCaseSensitive = 0;
    int32_t m_bCheckOnly = 0;
    int32_t m_lLegacyBindings = 0;
    std::string m_strProjectFolder;
    std::string m_strProgramFolder;
    std::string m_strDBVersion;
    gclb::TargetLayout m_descriptorLayout;
    std::unique_ptr<cls_gclb0tsy> m_pDescriptors;
    std::map<int32_t, std::vector<cls_gclb0smb*>> m_descriptorUsers;
    DDI_CManageCorresRef m_corres;
    cls_gclb0tsy* m_pTypeTable = nullptr;
    std::vector<std::unique_ptr<DDI_CLibraryEntry>> m_libraries;
    DDI_RowsByRef m_libraryBlocks;
    // Where each block's run of parameter rows starts in a library's block
    // rows, made on a library's first look-up after its rows were read.
    struct LibraryBlockRuns {
        std::vector<const Ruk_CFBAndParameter*> rows;
        std::map<int32_t, size_t> first;
    };
    std::map<int32_t, LibraryBlockRuns> m_libraryBlockRuns;
    DDI_RowsByRef m_resourceNetworks;
    std::map<int32_t, std::unique_ptr<Ruk_CTSymbols>> m_symbolCache;
    Ruk_CObList m_configurations;
    Ruk_CObList m_resources;
    std::vector<std::string> m_resourcePaths;
    Ruk_CObList m_projects;
    DDI_RowsByRef m_resourceProperties;
    std::vector<const Ruk_CObject*> m_firstProperties;
    Ruk_CObList m_targets;
    Ruk_CObList m_connectParaInstances;
    Ruk_CObList m_connectParams;
    Ruk_CObList m_targetPouList;
    // Types (project and libraries).
    Ruk_CObList m_projectElemTypes;
    std::map<int32_t, std::map<int32_t, const Ruk_CObject*>> m_elemTypesByRef;  // library index, reference
    std::array<std::vector<uint16_t>, DDI_NAMED_TYPE_COUNT> m_namedTypes;
    Ruk_CObList m_projectStructures;
    DDI_RowsByRef m_libraryElemTypes;
    DDI_RowsByRef m_libraryStructures;
    // Blocks and functions.
    DDI_RowsByRef m_resourceBlocks;
    std::map<std::string, Ruk_CObList> m_targetLibraryBlocks;
    DDI_RowsByRef m_resourceFunctions;
    std::map<std::string, Ruk_CObList> m_targetLibraryFunctions;
    std::map<std::string, Ruk_CObList> m_targetBlocks;
    std::map<std::string, Ruk_CObList> m_targetFunctions;
    // Variables.
    DDI_RowsByRef m_pouVariables;
    std::map<int32_t, DDI_RowsByRef> m_libraryPouVariables;
    // Networks and bindings.
    Ruk_CObList m_exchangeData;
    std::map<int32_t, std::vector<const Ruk_CObject*>> m_exchangesByConfiguration;
    DDI_RowsByRef m_bindingErrorSymbols;
    DDI_RowsByRef m_symbolDimensions;
    Ruk_CObList m_zamNetworks;
    Ruk_CObList m_zamConnections;
    Ruk_CObList m_networks;
    DDI_RowsByRef m_networksByTarget;
    Ruk_CObList m_arrayTypesWithLibraries;
    // The dimension rows of the project's array types and of its libraries',
    // and each type's rows by library reference (0: the project) and type
    // reference: a row carries no library of its own, and each library
    // numbers its types itself.
    Ruk_CObList m_arrayDimensionsWithLibraries;
    std::map<std::pair<int32_t, int32_t>, std::vector<const Ruk_CTArrayDimension*>> m_arrayDimensionsByType;
    Ruk_CObList m_arrayTypes;
    DDI_RowsByRef m_resNetParaInstances;
    DDI_RowsByRef m_resNetParameters;
    DDI_RowsByRef m_varNetParameters;
    DDI_RowsByRef m_exchangeNetParaInstances;
    std::map<int32_t, std::unique_ptr<Ruk_CTPOU>> m_pouRows;
    DDI_RowsByRef m_deviceOemParameters;
    DDI_RowsByRef m_instanceOemParameters;
    DDI_RowsByRef m_deviceSymbols;
    std::map<int32_t, std::unique_ptr<Ruk_CTPOU>> m_targetPous;
    DDI_RowsByRef m_targetResParameters;
    DDI_PouEntryList* m_pPouEntries = nullptr;
    DDI_CResourceContext m_ownLists;
    DDI_CResourceContext* m_pContext = nullptr;
    Ruk_CObList m_exportedNetParaInstances;
    Ruk_CObList m_exportedBindingVars;
    Ruk_CObList m_importedBindingVars;
    Ruk_CObList m_exportedBindingGroups;
    Ruk_CObList m_importedBindingGroups;
    Ruk_CObList m_allTypes;
    // The source file of each POU the build listed, by library and name.
    std::map<std::pair<int32_t, std::string>, std::string> m_pouSources;
    std::string m_strConnectedFolder;  // the project folder of the last connection
    std::string m_strReportContext;
    // Type maps: "library:reference" to the type row.
    std::map<std::string, std::unique_ptr<Ruk_CTDefinitionType>> m_structureMap, m_arrayMap, m_otherTypeMap;
};
