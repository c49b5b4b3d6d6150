#pragma once
// Ruk_CDataServer: the project database server. Every program that works on
// a project builds one, initialises it (DsInitialization), connects it to a
// project folder (DsConnect, which links the project's libraries) and calls
// its Ds* operations; DsDisconnect and the destructor end the work.
//
// Conventions of every Ds* operation: the result is 1 on success and 0 on
// failure unless a status or check code is said; every operation first
// tests that a project database is open (_IsOpen). List operations append
// new row objects to the caller's list (which owns them) and never empty it.
// Failures are shown through plat::usermsg with the numbered texts of
// Ruk_Strings.h, formatted with "Ruk_CDataServer::" and the operation name.
//
// The class is written by several people at once: declarations go into the
// section of their area only, and each area keeps its definitions in .cpp
// files of its own (Ruk_Ds<Area>*.cpp).
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/server/Ruk_CConnection.h"
#include "database/server/Ruk_ReferenceMap.h"
#include "database/recordsets/base/Ruk_CInitFile.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "platform/dao/Dao.h"
#include "platform/modules/Module.h"
#include "platform/usermsg/UserMessages.h"

class Ruk_CTLibraries;
class Ruk_CTProject;
class Ruk_CTSymbols;
class Ruk_CFieldInfo;
class Ruk_CDataServerInternal;
struct Ruk_CKeywordSet;
struct Ruk_CDisplayMemberTypes;

// The status of one library folder (status map of the server).
class Ruk_CLibraryStatus : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CLibraryStatus)
    Ruk_CLibraryStatus(int32_t status = 0, int32_t libraryReference = 0)
        : m_lStatus(status), m_lRefLibrary(libraryReference) {}
    int32_t m_lStatus;
    int32_t m_lRefLibrary;
};

// Library status codes.
enum Ruk_ELibraryStatus : int32_t {
    RUK_LIB_LINKED = 0,          // exists, up to date, queries prepared
    RUK_LIB_NOT_A_LIBRARY = 1,   // linked, but its project row has Status 0
    RUK_LIB_NOT_FOUND = 2,       // cannot be opened, not a library, or failed
    RUK_LIB_ALREADY_LISTED = 3,  // adding a library that is already listed
    RUK_LIB_NOT_UP_TO_DATE = 5,  // refused by the patch-level check
};

// --- argument values of the Ds* operations --------------------------------
// (Plain enums: they convert to the operations' integer parameters.)

// The databases DsConnect opens (the `connectionType` bits; see
// Ruk_CConnection::GetConnection for the combinations).
enum Ruk_EConnectionType : uint16_t {
    RUK_CONNECT_PROJECT = 1,
    RUK_CONNECT_CMP_LIBRARY = 2,
    RUK_CONNECT_STD_LIBRARY = 4,
};

// How the check values of types and function blocks are rebuilt once the
// libraries are linked (DsConnect's `crcRefreshMode`, DsUpdateTypesAndFBCRC's
// `full`).
enum Ruk_ECRCRefreshMode : int {
    RUK_CRC_COMPUTE_MISSING = 0,  // only the values not known yet
    RUK_CRC_RECOMPUTE_ALL = 1,    // every value but the built-in ones
};

// Whether DsConnect, DsDisconnect and DsLinkLibraries refresh the check
// values (`refreshChecksums`).
enum Ruk_ERefreshChecksums : int {
    RUK_CHECKSUMS_KEEP = 0,
    RUK_CHECKSUMS_REFRESH = 1,
};

// Whether the constructor binds the user hooks of the hooks module.
enum Ruk_EBindHooks : int {
    RUK_HOOKS_UNBOUND = 0,
    RUK_HOOKS_BOUND = 1,
};

// The folders of the settings, in the order DsGetInfoInitFile hands them.
enum Ruk_EInstallFolder : int {
    RUK_FOLDER_ROOT = 0,
    RUK_FOLDER_BINARIES,
    RUK_FOLDER_LIBRARY,
    RUK_FOLDER_TEMPORARY,
    RUK_FOLDER_HELP,
    RUK_FOLDER_USER,
    RUK_FOLDER_PROJECT,
    RUK_FOLDER_TEMPLATES,
    RUK_FOLDER_SIMULATION,
    RUK_FOLDER_COUNT
};

// The `keepMainRecord` of the cascading deletes: delete the row itself
// too, or only what hangs from it.
enum Ruk_EKeepMainRecord : int {
    RUK_DELETE_MAIN_RECORD = 0,
    RUK_KEEP_MAIN_RECORD = 1,
};

// The marks of the next build that DsPutConfig (`markAll`) and
// DsPutResource (`markResource`, `markAll`) set.
enum Ruk_EMarkBuild : int {
    RUK_MARK_NONE = 0,
    RUK_MARK_BUILD = 1,
};

// Whether DsCompactDatabase shows its failure in a message box.
enum Ruk_EShowMessage : int {
    RUK_MESSAGE_QUIET = 0,
    RUK_MESSAGE_SHOW = 1,
};

// DsCanMoveResource's `apply`: check only, or check and move.
enum Ruk_EApplyMove : int {
    RUK_MOVE_CHECK_ONLY = 0,
    RUK_MOVE_APPLY = 1,
};

// DsAddOrUpdateConnections' `createInstances`: a changed connection keeps
// its parameter values, or gets fresh ones (a new one always does).
enum Ruk_ECreateInstances : int {
    RUK_INSTANCES_KEEP = 0,
    RUK_INSTANCES_CREATE = 1,
};

// The context of the name checks (their `context`): which grid or check
// asks, for the texts of the messages.
enum Ruk_ECheckContext : int16_t {
    RUK_CHECK_VARIABLES_GRID = 3,
    RUK_CHECK_DEFINED_WORDS_GRID = 4,
    RUK_CHECK_PARAMETERS_GRID = 5,
    RUK_CHECK_GLOBAL_DATABASE = 6,
};

// The status of the compatibility checks of a move or a target change
// (DsAreListsOf*Compatible, DsCanMoveResource, DsCanModifyTarget,
// DsAreConnectionsCompatible, DsCanModifyNetwork).
enum Ruk_ECompatibility : int16_t {
    RUK_COMPATIBLE = 1,    // compatible: the change may go ahead
    RUK_INCOMPATIBLE = 2,  // incompatible, or refused by the user
    RUK_UNDECIDED = 3,     // cannot be decided
};

// The key of the project's own row in table "Project".
inline constexpr int32_t RUK_PROJECT_REFERENCE = 1;

// Number of per-library query kinds (1 to 32; kind 5 is never made).
inline constexpr int RUK_LIBRARY_QUERY_KINDS = 32;

class Ruk_CDataServer : public Ruk_IDataServerServices {
public:
    // `bindHooks`: bind the user hooks of the hooks module. `settings`: a
    // settings handle; when it holds an object, that object becomes the
    // process-wide settings (otherwise the first DsInitialization makes one).
    explicit Ruk_CDataServer(int bindHooks = 1, Ruk_SettingsHandle* settings = nullptr);
    ~Ruk_CDataServer() override;
    Ruk_CDataServer(const Ruk_CDataServer&) = delete;
    Ruk_CDataServer& operator=(const Ruk_CDataServer&) = delete;

    // ===== connection, lifecycle, libraries, compaction =====

    // --- settings ---------------------------------------------------------
    int DsInitialization(std::string& out) override;
    int DsGetSettings(Ruk_SettingsHandle& out);
    Ruk_SettingsHandle DsGetSettings();
    int DsGetInfoInitFile(std::string& root, std::string& binaries, std::string& library,
                          std::string& temporary, std::string& help, std::string& user,
                          std::string& project, std::string& templates,
                          std::string& simulation) override;
    int DsGetTraceInfoInitFile(int32_t& level);
    // The projects folder ("" before any settings object exists).
    const std::string& DsGetPrjDirectory();
    int DsIsVelmora5Enabled();
    int DsIsFBDBehaviorModeEnabled();
    // 1 when the project database holds a table "Sarnel2000Version".
    int DsIsProjectWithAdvancedOptions();

    // --- connection -------------------------------------------------------
    // `name`: project folder, or a project name below the projects folder.
    // `password` (may be null) is emptied (no clear password is kept).
    // `expectedVersion` (may be null): when given and not empty and the
    // project's DBVersion differs, it receives the stored version and the
    // result is 0 with nothing opened.
    int DsConnect(const std::string& name, uint16_t connectionType, int crcRefreshMode,
                  std::string* password = nullptr, std::string* expectedVersion = nullptr,
                  int refreshChecksums = 1);
    int DsDisconnect(int refreshChecksums = 1);
    // 1 when a project database is open; otherwise m_strMessage tells why.
    int _IsOpen();
    // Folder of the connected project.
    const std::string& DsGetOpenedPrjFile() const { return m_strOpenedPrjFile; }
    // The connected project's database: folder + "/PrjLibrary.mdb".
    std::string DsGetProjectDatabasePath() const;
    uint16_t DsGetDBConnectionFlags() const { return m_wConnectionType; }
    Ruk_CConnection* DsGetDBConnection() const { return _m_pconConnection.get(); }
    // The open project database (null when none): every record set of the
    // server is opened on it.
    dao::Database* GetDatabase() const;

    // The failures of the database layer that the Ds* operations and
    // Transaction let out.
    using DatabaseError = dao::Exception;

    // A transaction on the open project database: begun when built, its
    // writes kept by Commit and taken back when it ends without one. With
    // no database open it does nothing (and Commit keeps nothing). Begin,
    // Commit and Rollback throw DatabaseError on failure; the rollback of
    // the destructor drops its failure.
    class Transaction {
    public:
        explicit Transaction(Ruk_CDataServer& server);
        ~Transaction();
        Transaction(Transaction&& other) noexcept;
        Transaction& operator=(Transaction&& other) noexcept;
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Begun and neither committed nor rolled back.
        bool IsActive() const;
        void Commit();
        void Rollback();

    private:
        // While the outermost transaction is open the database refuses
        // every other commit: should SQLite drop the transaction on a
        // failed write (a full disk), the statements after it would
        // otherwise be kept one by one.
        struct CommitGuard;
        void _End() noexcept;
        std::unique_ptr<CommitGuard> m_pGuard;
        std::unique_ptr<dao::Transaction> m_pTransaction;
    };

    // The save generation of the project database (its header's user
    // version): a save writes the next one inside its transaction, so that
    // a program can tell whether the project was saved since it read it.
    // 1, or 0 when no database is open or it cannot be read or written.
    int DsGetSaveGeneration(int32_t& generation);
    int DsSetSaveGeneration(int32_t generation);

    // --- project row ------------------------------------------------------
    int DsGetProjects(Ruk_CObList& list);
    int DsGetProjects(Ruk_CObList& list, int32_t libraryReference) override;
    int DsPutInfoProject(Ruk_CTProject& row);
    int DsAddProject(Ruk_CTProject& row);

    // --- flags ------------------------------------------------------------
    int IsAllowedErrorMessage() override { return m_bAllowErrorMessage; }
    // Sets the error-messages-allowed flag (0: failed reads show no message
    // box) and returns the flag it had: for reads that only refresh a
    // window's state, which nobody asked for.
    int32_t DsAllowErrorMessage(int32_t flag) {
        const int32_t previous = m_bAllowErrorMessage;
        m_bAllowErrorMessage = flag;
        return previous;
    }
    int IsAllowedDeleteBindingsWithDependingData() override { return m_bAllowDeleteBindings; }
    void AllowDeleteBindingsWithDependingData() { m_bAllowDeleteBindings = 1; }
    void ForbidDeleteBindingsWithDependingData() { m_bAllowDeleteBindings = 0; }
    int IsDeletingResource() override { return m_bDeletingResource; }
    void DsSetAddLibrariesObjectsInListsFlag(int flag) { m_bAddLibrariesObjectsInLists = flag; }
    int DsGetAddLibrariesObjectsInListsFlag() const { return m_bAddLibrariesObjectsInLists; }

    // --- libraries --------------------------------------------------------
    int DsLinkLibraries(int refreshChecksums);
    int DsGetLibraries(Ruk_CObList& list) override;
    // Status codes (Ruk_ELibraryStatus).
    int32_t DsAddLibrary(const std::string& libraryDatabasePath);
    int32_t DsMoveLibrary(const std::string& oldDatabasePath, const std::string& newDatabasePath);
    int DsRemoveLibrary(const std::string& libraryDatabasePath);
    // Comment of the library's project row ("" when unknown).
    std::string DsGetLibraryInfo(const std::string& libraryDatabasePath);
    int32_t DsGetLibraryStatus(const std::string& libraryDatabasePath);
    int32_t DsGetLibraryStatusFromPath(const std::string& libraryFolder);
    int32_t DsGetLibraryStatusFromRef(int32_t libraryReference, std::string& folder);
    // The server's copies of the rows of "Libraries" (Ruk_CTLibraries).
    const Ruk_CObList& GetLibrariesList() const { return m_pLibraries; }

    // --- library objects (each: the library's query of one kind) ---------
    int DsGetAllFunctionsForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetCFunctionsForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetFunctionsAndParametersForLibForAllTargets(Ruk_CObList& list, int32_t libraryReference);
    int DsGetFunctionsAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                   int32_t target);
    int DsGetCFunctionsAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                    int32_t target);
    int DsGetLocalVarFromLibPOU(Ruk_CObList& list, int32_t libraryReference, int32_t pou);
    int DsGetStructureTypesForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetElementaryAndArrayTypesForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetAllGlobalSymbolsForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetAllFunctionBlocksForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetCFunctionBlocksForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetFBAndParametersForLibForAllTargets(Ruk_CObList& list, int32_t libraryReference);
    int DsGetFBAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                            int32_t target);
    int DsGetCFBAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                             int32_t target);
    int DsGetFieldsOfStructureForLib(Ruk_CObList& list, int32_t libraryReference, int32_t structure);
    int DsGetAllPOUParametersForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetParametersInstanceOfPOUForLib(Ruk_CObList& list, int32_t libraryReference, int32_t pou);
    int DsGetDimensionForArraysForlib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetDefinedWordsForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetTypesForLib(Ruk_CObList& list, int32_t libraryReference);
    int DsGetTargetForLib(Ruk_CObList& list, int32_t libraryReference);

    // --- objects of all libraries (cached until the libraries change) ----
    int DsGetTypesOfAllLibs(Ruk_CObList& list) override;
    int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                        int32_t sortArgument) override;

    // --- compaction and password -------------------------------------------
    // The password argument is not needed to compact (SQLite files have no
    // password); it is kept for the callers' sake and not checked.
    int DsCompactDatabase(const std::string& databasePath, const std::string& password,
                          int showMessage);
    int DsSetDatabasePassword(const std::string& databasePath, const std::string& newPassword);
    int DsSetDatabasePassword(const std::string& newPassword);
    int DsChangeDatabasePassword(const std::string& databasePath, const std::string& oldPassword,
                                 const std::string& newPassword);
    int DsChangeDatabasePassword(const std::string& oldPassword, const std::string& newPassword);
    int32_t CallHookBeforeCompactDatabase();
    void CallHookAfterCompactDatabase();

    // --- services module ----------------------------------------------------
    void GetEnteredAttributes(int32_t& projectStatus, int32_t resourceReference,
                              int32_t& resourceStatus, int32_t pouReference,
                              int32_t& pouStatus) override;

    // --- reads of other areas the record sets need -------------------------
    int DsGetTypesConversionToRuk_STD(Ruk_CObList& definitionTypes,
                                      std::map<int32_t, int32_t>& map) override;
    int DsGetTargetFromResource(Ruk_CObList& list, int32_t resourceReference) override;
    int DsGetBindingForResource(Ruk_CObList& list, int32_t resourceReference) override;
    int DsGetImportedBindingGroups(Ruk_CObList& list) override;
    int DsGetExportedBindingGroups(Ruk_CObList& list) override;
    int DsGetImportedBindingVars(Ruk_CObList& list) override;
    int DsGetExportedBindingVars(Ruk_CObList& list) override;
    int DsGetInstanceOfExportedVarNetPara(Ruk_CObList& list) override;
    int DsDeleteImportedBindingVar(int32_t reference, int keepMainRecord) override;
    int DsDeleteImportedBindingGroup(int32_t reference, int keepMainRecord) override;
    int DsDeleteExportedBindingVar(int32_t reference, int keepMainRecord) override;
    int DsDeleteExportedBindingGroup(int32_t reference, int keepMainRecord) override;
    int DsDeleteInstanceOfExportedVarNetPara(int32_t reference, int keepMainRecord) override;
    // The description of a variable handed to the variable hook.
    void GetSymbolInfo(int32_t variableKey, std::string& out) override;

    // ===== project elements: reads, configurations, resources, links, groups, POUs, checks, notifications =====
    // (The first declarations below are needed by the record-set interface
    // or by the core's own operations: keep their signatures.)
    int DsGetConfigurations(Ruk_CObList& list, int32_t projectReference,
                            int32_t libraryReference) override;
    int DsGetResources(Ruk_CObList& list, int32_t configurationReference,
                       int32_t libraryReference) override;
    int DsGetPOUs(Ruk_CObList& list, int32_t resourceReference, int32_t libraryReference) override;
    int DsGetAPOU(Ruk_CObList& list, int32_t pouReference, int32_t libraryReference) override;
    int DsGetAResource(Ruk_CObList& list, int32_t resourceReference,
                       int32_t libraryReference) override;
    int DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference,
                            int32_t libraryReference) override;
    int DsGetResourceProperties(Ruk_CObList& list, int32_t resourceReference) override;
    void CallHookChangeVar(int32_t changeKind, int32_t variableKey,
                           const std::string& description) override;
    void CallHookChangeVar(int32_t changeKind, const Ruk_CTSymbols& row) override;
    int DsUpdateOrder(const std::string& table, const std::string& keyColumn, int32_t key,
                      const std::string& orderColumn, int32_t order) override;

    // (Row classes are named with "class" here: they are defined in the
    // record-set headers, which this header does not include.)

    // --- reads: one stored query or table each --------------------------------
    // Library 0 (or the forms without a library): the project itself.
    int DsGetConfigurations(Ruk_CObList& list, int32_t projectReference);
    int DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference);
    int DsGetResources(Ruk_CObList& list, int32_t configurationReference);
    int DsGetAResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetAllResourcesOfProject(Ruk_CObList& list);
    // Every resource link of the project (the argument is not used).
    int DsGetResourceLinks(Ruk_CObList& list, int32_t unused);
    int DsGetAllResourceLinks(Ruk_CObList& list);
    int DsGetAResourceLinks(Ruk_CObList& list, int32_t resourceLink);
    int DsGetAResourceLinksAndNames(Ruk_CObList& list, int32_t resourceLink);
    int DsGetResourceLinkFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetGroups(Ruk_CObList& list, int32_t resourceReference);
    int DsGetPOUs(Ruk_CObList& list, int32_t resourceReference);
    // The key, name and kind of the resource's POUs in the order of
    // DsGetPOUs (rows of Ruk_CQPOUNameAndKind).
    int DsGetPOUNamesAndKinds(Ruk_CObList& list, int32_t resourceReference);
    int DsGetAPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetStandardAndCPOU(Ruk_CObList& list);
    int DsGetPOUType(Ruk_CObList& list);
    int DsGetPOUsAndFather(Ruk_CObList& list, int32_t resourceReference);
    // The columns of a row of DsGetPOUsAndFather that a build takes.
    struct Ruk_SPOUAndFather {
        int32_t m_RefPOUs = 0;
        std::string m_Name;
        int32_t m_RefPOUtype = 0;
        int32_t m_RefLanguage = 0;
        int32_t m_ProgramsRefFather = 0;
        int32_t m_FBRefFather = 0;
        int32_t m_GenerateDebugInfo = 0;
        int32_t m_GenerateSymbMon = 0;
        std::string m_Password;
        int32_t m_UseResPassword = 0;
        int32_t m_RefPOUGroup = 0;
    };
    // The rows of DsGetPOUsAndFather in its order, with those columns only:
    // read straight from a statement of those columns of the query's rows,
    // or through the record set (which shows why a read fails) when the
    // statement cannot be read. 0 when no project database is open or the
    // read fails.
    int DsGetPOUsAndFatherColumns(std::vector<Ruk_SPOUAndFather>& rows, int32_t resourceReference);
    int DsGetPrograms(Ruk_CObList& list, int32_t pouReference);
    int DsGetFunctionBlocks(Ruk_CObList& list, int32_t pouReference);
    int DsGetPOUFunctions(Ruk_CObList& list, int32_t resourceReference);
    int DsGetPOUFunctionBlocks(Ruk_CObList& list, int32_t resourceReference);
    int DsGetAllFunctionBlocks(Ruk_CObList& list);
    int DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference);
    // With a library: rows whose type lies beyond the built-in ones (typed
    // parameter above 6, instance parameter above 75) get the library.
    int DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference, int32_t libraryReference);
    int DsGetFFBParameterFromPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetFFBParameterForResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetParametersInstanceOfPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetAllPOUsAndParameters(Ruk_CObList& list, int32_t resourceReference);
    int DsGetFBAndParametersFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetFunctionsAndParametersFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetGlobalVarFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetLocalVarFromPOU(Ruk_CObList& list, int32_t pouReference);
    // The rows of DsGetLocalVarFromPOU of every POU of a resource, POU by POU.
    int DsGetLocalVarFromPOUsOfResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetAllVariablesFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetGlobalVariablesFromResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference);
    // With a library: every row of the list (earlier ones included) gets it.
    int DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference,
                                    int32_t libraryReference);
    int DsGetLocalVarOfArrayTypeFromPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetLocalVarOfStructTypeFromPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetVariablesInstanceOfResource(Ruk_CObList& list, int32_t resourceReference);
    int DsGetAllPOUsAndLocalVariables(Ruk_CObList& list, int32_t resourceReference);
    int DsGetGlobalAndLocalInstanceSymbolsForPOU(Ruk_CObList& list, int32_t pouReference,
                                                 int32_t resourceReference);
    // Reads with two parameters (a failure shows 1012 with the method name).
    int DsGetInstanceOfPOU(Ruk_CObList& list, int32_t definitionType, int32_t pouReference);
    int DsGetParametersInstanceForFBOfPOU(Ruk_CObList& list, int32_t definitionType,
                                          int32_t pouReference);
    int DsGetAllInstanceOfPOUForResource(Ruk_CObList& list, int32_t definitionType,
                                         int32_t resourceReference);
    int DsGetGlobalVarFromResourceForType(Ruk_CObList& list, int32_t resourceReference,
                                          int32_t definitionType);
    int DsGetLocalVarFromPOUForType(Ruk_CObList& list, int32_t pouReference,
                                    int32_t definitionType);
    int DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference);
    int DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference,
                                   int32_t libraryReference);
    // Standard and system POUs; a non-zero `filter` keeps only what
    // generation-3 targets offer.
    int DsGetPOUFunctionsStd(int filter, Ruk_CObList& list);
    int DsGetPOUFunctionBlocksStd(int filter, Ruk_CObList& list);
    int DsGetPOUFunctionsSYS(int filter, Ruk_CObList& list);
    // Global then local variables of the whole project; the result is that
    // of the last read made.
    int DsGetAllVariablesForProject(Ruk_CObList& list);
    int DsGetAllBindedVariablesForProject(Ruk_CObList& list);
    // The POUs of every resource of the project, resource by resource.
    int DsGetPOUsOfProject(Ruk_CObList& list);
    // The same rows, only those whose name is `name` (ASCII case aside).
    int DsGetPOUsOfProjectNamed(const std::string& name, Ruk_CObList& list);
    // Targets: the POUs a target offers, the target of a POU's resource.
    int DsGetPOUForTarget(Ruk_CObList& list, int32_t target);
    int DsGetTargetFromPOU(Ruk_CObList& list, int32_t pouReference);

    // --- configurations -----------------------------------------------------
    // `check`/`checkText`: the first failed name check (0 and "" when all
    // pass). The row receives its new key on an add.
    int DsAddConfiguration(class Ruk_CTConfiguration& row, int32_t& check, std::string& checkText);
    int DsPutConfig(class Ruk_CTConfiguration& row, int32_t& check, std::string& checkText,
                    int markAll);
    int DsDeleteConfiguration(int32_t configurationReference, int keepMainRecord);

    // --- resources ----------------------------------------------------------
    // The resource row, its properties (defaults when none are given), its
    // network row and its parameter instances are written together: when
    // any of them fails nothing is kept and the result is 0. The name and
    // number checks run whatever the write gave.
    int DsAddResource(class Ruk_CTResource& row, int32_t& check, std::string& checkText,
                      int32_t& configuration, class Ruk_CTResourceProperties* properties,
                      Ruk_CObList* networkParameterInstances,
                      Ruk_CObList* resourceParameterInstances);
    int DsPutResource(class Ruk_CTResource& row, int32_t& check, std::string& checkText,
                      int32_t& configuration, class Ruk_CTResourceProperties* properties,
                      Ruk_CObList* networkParameterInstances,
                      Ruk_CObList* resourceParameterInstances, int markResource, int markAll);
    int DsDeleteResources(int32_t resourceReference, int keepMainRecord);
    int DsPutResourceProperties(class Ruk_CTResourceProperties& row);

    // --- resource links and groups ------------------------------------------
    int DsAddResourceLinks(class Ruk_CTResourceLinks& row);
    int DsPutResourceLinks(class Ruk_CTResourceLinks& row);
    int DsDeleteResourceLinks(int32_t resourceLink, int32_t startResource,
                              int32_t destinationResource);
    int DsAddGroups(class Ruk_CTGroup& row, int32_t& check, std::string& checkText,
                    int32_t& resource);
    int DsPutGroups(class Ruk_CTGroup& row, int32_t& check, std::string& checkText,
                    int32_t& resource);
    int DsDeleteGroup(int32_t group, int32_t resourceReference, int keepMainRecord);

    // --- order of rows and structure types -----------------------------------
    // The statement that sets `orderColumn` of the row of `key`.
    using Ruk_IDataServerServices::DsGetUpdateOrderRequest;
    static std::string DsGetUpdateOrderRequest(const std::string& table,
                                               const std::string& keyColumn, int32_t key,
                                               const std::string& orderColumn, int32_t order);
    // `node`: the tree node of a structure type (its reference, name and
    // comment line); a new structure's key goes back into the node.
    int32_t DsUpdateStructureName(class Ruk_CNodeTree* node, std::string& checkText);
    int DsDeleteStructure(class Ruk_CNodeTree* node);
    int DsUpdateStructureOrder(class Ruk_CNodeTree* node, int32_t order);

    // --- POUs ---------------------------------------------------------------
    // `kindRow`: a Ruk_CTPrograms, Ruk_CTFunctions or Ruk_CTFunctionBlocks
    // row (may be null on an update). A new function gets its return
    // parameter named after it unless `noReturnParameter`; a renamed
    // function's return parameters are renamed. All rows of one call are
    // written together or not at all.
    int DsAddPOUs(class Ruk_CTPOU& pou, Ruk_CObject* kindRow, int32_t& check,
                  std::string& checkText, int32_t& resource, int noReturnParameter,
                  int32_t returnParameterLibrary, const std::string& returnParameterShortName);
    int DsPutPOUs(class Ruk_CTPOU& pou, int32_t& check, std::string& checkText,
                  int32_t& resource);
    int DsPutPrograms(class Ruk_CTPrograms& row, int32_t resourceReference);
    int DsPutFunctionBlocks(class Ruk_CTFunctionBlocks& row, int32_t resourceReference);
    int DsDeletePOUs(int32_t pouReference, int32_t resourceReference, int keepMainRecord);
    int DsDeleteParameterFromPOU(int32_t pouReference);
    // Replaces (or adds) a conversion function of a target.
    int DsUpdateAPOU(int32_t target, int32_t newTarget, class Ruk_CTPOU& pou,
                     Ruk_CObject* functionRow, int& replaced,
                     const std::string& returnParameterShortName);
    // `pou` receives the key of the target's POU of that name (0: none).
    int DsIsPOUExisting(const std::string& name, int32_t target, int32_t& pou);
    // Whether a POU of `pouKind` may be written in `language` (1 to 5).
    static int DsIsAvailablePOULanguage(int generation3Target, int32_t pouKind, int32_t language,
                                        int composite, int basic, int thirdFlag,
                                        const class Ruk_CTTargetFeatures* features);

    // --- name and number checks (0: the rule holds; else a message number) ---
    int32_t DsCheckResourceName(int32_t configurationReference, std::string& text);
    // The answer of DsCheckResourceName for a configuration whose other
    // resources were sound (named, no name twice) before `resourceReference`
    // was written: asks the database about that resource alone.
    int32_t DsCheckResourceNameOfARow(int32_t configurationReference, int32_t resourceReference,
                                      std::string& text);
    int32_t DsCheckResourceNameOfAResource(int32_t configurationReference, std::string& text,
                                           const std::string& name);
    // With a resource: its number against the other resources of the
    // project; on 73 or 74 the smallest free number goes into the row.
    int32_t DsCheckResourceNumber(class Ruk_CTResource* resource, std::string& text);
    int32_t DsCheckResourceNumberOfAResource(int32_t configurationReference, std::string& text,
                                             int32_t number);
    int32_t DsCheckGroupName(int32_t resourceReference, std::string& text);
    int32_t DsCheckPOUName(int32_t resourceReference, int32_t target, std::string& text);
    int32_t DsCheckVariablePOUAndTypeName(int32_t resourceReference, std::string& text,
                                          int16_t context);
    // A check: it changes nothing (a variable of the POU named like the POU
    // is reported, not removed).
    int32_t DsCheckVariablePOUAndTypeNameForAPOU(int32_t resourceReference,
                                                 const std::string& name, int32_t pouReference);
    int32_t DsCheckVariableOfAResourceAndDefinedName(std::string& text, int16_t context,
                                                     int32_t resourceReference);
    int32_t DsCheckPOUParameterNameAndNbParam(int32_t pouReference, const std::string& pouName,
                                              std::string& text);
    int32_t DsCheckLocalVarNameNotExistsInPOU(int32_t pouReference, const std::string& name);
    int32_t DsCheckPOUParameters(int32_t resourceReference, std::string& text);

    // --- notifications and status -------------------------------------------
    void CallHookChangeConfig(int32_t action, int32_t configurationReference,
                              const std::string& name);
    void CallHookChangeResource(int32_t action, int32_t resourceReference,
                                const std::string& name);
    // Stamps LastModifDate (at most once per 6 seconds for the same
    // resource) and tells the services module.
    int DsUpdateResourceModifDate(int32_t resourceReference);
    int DsChangeAllResourcesUser(const std::string& oldUser, const std::string& newUser);
    int DsChangeResourceUser(int32_t resourceReference, const std::string& user);
    int DsUpdateProjectVSCStatus(int32_t reference, const std::string& status);
    int DsUpdateConfigVSCStatus(int32_t reference, const std::string& status);
    int DsUpdateResourceVSCStatus(int32_t reference, const std::string& status);
    int DsUpdatePOUVSCStatus(int32_t reference, const std::string& status);
    // Status of the project row of the database at `path` (a folder or a
    // ".mdb" file), without touching the open project; -1 when unreadable.
    static int32_t DsGetProjectStatus(const std::string& path);
    // Time source of the modification-date stamp (seconds); tests replace it.
    int32_t (*m_pfnElementsClock)() = nullptr;

    // ===== networks, parameters, types, variables, names, check values, generation-3 blocks =====
    // (The first declarations below are needed by the record-set interface
    // or by the core's own operations: keep their signatures.)
    bool DsIsVmo3BasicType(int32_t typeReference) override;
    bool DsIsVmo3FunctionBlockStd(const std::string& name) override;
    int DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameterReference,
                                   int32_t libraryReference) override;
    int DsGetParameterFields(Ruk_CFieldInfo& column, const std::string& table,
                             const std::string& referenceColumn, int16_t option,
                             int translate) override;
    int DsGetParameterType(Ruk_CFieldInfo& column, int32_t resourceReference) override;
    int DsIsKeyWord(const std::string& name) override;
    int DsIsReservedWord(const std::string& name) override;
    int DsIsOKInitValueCRC(int32_t symbolReference, int32_t typeReference, int32_t libraryReference,
                           int32_t variableKind, const std::string& initialValue,
                           int32_t storedChecksum, int32_t storedElementCount) override;
    int32_t GetCRCOfATypeOrFB(int32_t typeReference, int32_t libraryReference,
                              int32_t kind) override;
    int DsAddSymbols(Ruk_CTSymbols& row, int32_t resourceReference) override;
    // Adds or updates every Ruk_CTSymbols row of `rows` (their keys are set)
    // in one transaction: all are kept, or none (a message tells which
    // failed). The build marks, the resource's date and the services are
    // told once for the operation, the variable hook once per row.
    int DsAddListOfSymbols(Ruk_CObList& rows, int32_t resourceReference);
    int32_t DsCheckVariableAndDefinedName(std::string& out, int16_t mode) override;
    // Sets the checksum-refresh-needed flag and rebuilds the checksums of
    // types and function blocks (`full`: recompute all).
    int DsUpdateTypesAndFBCRC(int full);
    // Clears the checksums of the project's types and blocks that use a
    // library, and of what depends on them.
    int DsRAZCRCOfTypeAndFBUsingLib(int32_t libraryReference);

    // --- networks and connections -------------------------------------------
    // Lists (rows: Ruk_CTNetwork, Ruk_CQNetwork, Ruk_CTZamNetwork,
    // Ruk_CTConnections, Ruk_CQConnectAndNetForConfig).
    int DsGetNetwork(Ruk_CObList& list);
    int DsGetNetworkInfos(Ruk_CObList& list, int32_t network);
    int DsGetNetworkForConfig(Ruk_CObList& list, int32_t configuration);
    int DsGetNetworkForTarget(Ruk_CObList& list, int32_t target);
    int DsGetLocalNetworkForConfig(Ruk_CObList& list, int32_t configuration);
    int DsGetZamNetworks(Ruk_CObList& list);
    // The network kinds the project's drawn networks are of (Ruk_CTNetwork
    // rows, each kind once, in the order of "Network").
    int DsGetDPMNetworks(Ruk_CObList& list);
    int DsGetZamNetworkForNetAndTarget(Ruk_CObList& list, int32_t network, int32_t target);
    int DsGetConnectionsForZamNetwork(Ruk_CObList& list, int32_t zamNetwork);
    int DsGetConnectionsForNetwork(Ruk_CObList& list, int32_t network);
    int DsGetConnectionsForConfiguration(Ruk_CObList& list, int32_t configuration);
    int DsGetConnectAndNetForConfig(Ruk_CObList& list, int32_t configuration);
    int DsAddOrPutNetwork(class Ruk_CTNetwork& row);
    int DsAddOrPutNetworkList(class Ruk_CTNetworkList& row);
    // Writes the network and gives it fresh parameter values (the defaults
    // of its network kind); one transaction.
    int DsAddOrUpdateZamNetwork(class Ruk_CTZamNetwork& row);
    int DsDeleteZamNetwork(int32_t zamNetwork, int mode);
    // Writes the connection; a new one (or `createInstances`) gets its
    // parameter values. One transaction: a failed step leaves nothing.
    int DsAddOrUpdateConnections(class Ruk_CTConnections& row, int createInstances);
    int DsDeleteConnection(int32_t connection);
    // 1 compatible, 2 some connection would be lost, 3 undecidable.
    int16_t DsAreConnectionsCompatible(int32_t zamNetwork, int32_t network);
    // 1 changed (or nothing to change), 2 refused, 3 undecidable.
    int16_t DsCanModifyNetwork(int32_t zamNetwork, int32_t network);
    int DsUpdateConnectionsToNetwork(int32_t zamNetwork, int32_t network);
    int DsIsNetworkExisting(const std::string& name, int32_t& network);
    int32_t DsGetFirstLocalNetworkOfConfiguration(int32_t configuration);

    // --- exchange data (data links) and TGD networks -------------------------
    // Lists (rows: Ruk_CTExchangeData, Ruk_CQExchangeDataAndResourceLinkAndNetwork,
    // Ruk_CTResTGDNET).
    int DsGetExchangeDataFromResourceLink(Ruk_CObList& list, int32_t resourceLink);
    int DsGetAllExchangeData(Ruk_CObList& list);
    int DsGetExchangeDataAndResourceLinkAndNetwork(Ruk_CObList& list);
    // Writes the data link; a new one (or `recreateParameters`) gets fresh
    // variable-network values from its RefNet. One transaction: a failed
    // step leaves nothing written and the row keeps its key.
    int DsAddOrPutExchangeData(class Ruk_CTExchangeData& row, int recreateParameters);
    // Writes every row (all or nothing); creates no variable-network values.
    int DsAddOrPutListOfExchangeData(Ruk_CObList& rows);
    // The data link with its variable-network values; the record-set result.
    int DsDeleteExchangeData(int32_t dataLink);
    int DsGetResTGDNetForResource(Ruk_CObList& list, int32_t resource);
    int DsGetResTGDNetForConfig(Ruk_CObList& list, int32_t configuration);
    int DsPutResTGDNet(class Ruk_CTResTGDNET& row);
    // Points the resource's TGD network at the first local network of
    // `configuration`; 0 when the resource has no TGD network row.
    int DsUpdateResTGDNet(int32_t resource, int32_t configuration);

    // --- parameter definitions and values -----------------------------------
    // Network parameters.
    int DsGetNetworkParameters(Ruk_CObList& list, int32_t network);
    int DsGetAllNetworkParameters(Ruk_CObList& list, int32_t network);
    int DsGetNetParametersInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfNetParameters(Ruk_CObList& list, int32_t zamNetwork);
    int DsGetInstanceOfNetParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddInstanceOfNetParameter(class Ruk_CTInstanceOfNetParameters& row);
    int DsAddOrPutInstanceOfNetParameter(class Ruk_CTInstanceOfNetParameters& row);
    int DsDeleteInstanceOfNetParameter(int32_t zamNetwork);
    int DsAddOrPutNetPara(class Ruk_CTNetParameters& row);
    int DsIsNetParaExisting(const std::string& name, int32_t network, int32_t& definition);
    // Connection parameters.
    int DsGetConnectionParameters(Ruk_CObList& list, int32_t network);
    int DsGetAllConnectionParameters(Ruk_CObList& list, int32_t network);
    int DsGetAllConnectParam(Ruk_CObList& list);
    int DsGetConnectParaInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfConnectPara(Ruk_CObList& list, int32_t connection);
    int DsGetAllInstanceOfConnectPara(Ruk_CObList& list);
    int DsGetInstanceOfConnectParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddInstanceOfConnectPara(class Ruk_CTInstanceOfConnectPara& row);
    int DsAddOrPutInstanceOfConnectPara(class Ruk_CTInstanceOfConnectPara& row);
    int DsDeleteInstanceOfConnectPara(int32_t connection);
    int DsAddOrPutConnectPara(class Ruk_CTConnectPara& row);
    int DsIsConnectParaExisting(const std::string& name, int32_t network, int32_t& definition);
    // Connection parameters kept for a resource.
    int DsGetInstanceOfConnectParaForResource(Ruk_CObList& list, int32_t resource);
    int DsAddInstanceOfConnectParaForResource(class Ruk_CTInstanceOfConnectParaForResource& row);
    int DsDeleteInstanceOfConnectParaForResource(int32_t resource);
    // Resource-network parameters.
    int DsGetResNetParameters(Ruk_CObList& list, int32_t network);
    int DsGetAllResNetParameters(Ruk_CObList& list, int32_t network);
    int DsGetResNetParaInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfResNetPara(Ruk_CObList& list, int32_t resource);
    int DsGetInstanceOfResNetParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddInstanceOfResNetPara(class Ruk_CTInstanceOfResNetPara& row);
    int DsAddOrPutInstanceOfResNetParameters(class Ruk_CTInstanceOfResNetPara& row);
    int DsDeleteInstanceOfResNetPara(int32_t resource);
    int DsAddOrPutResNetPara(class Ruk_CTResNetParameters& row);
    int DsIsResNetParaExisting(const std::string& name, int32_t network, int32_t& definition);
    int DsGetNetworksOfInstancesOfResNetPara(Ruk_CObList& list, int32_t resource);
    // Variable-network parameters.
    int DsGetVarNetParameters(Ruk_CObList& list, int32_t network);
    int DsGetVarNetParameters(Ruk_CObList& list);
    int DsGetAllVarNetParameters(Ruk_CObList& list, int32_t network);
    int DsGetVarNetParaInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfVarNetPara(Ruk_CObList& list, int32_t dataLink);
    int DsGetInstanceOfVarNetParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddInstanceOfVarNetPara(class Ruk_CTInstanceOfVarNetPara& row);
    int DsAddOrPutInstanceOfVarNetPara(class Ruk_CTInstanceOfVarNetPara& row);
    int DsDeleteInstanceOfVarNetPara(int32_t dataLink);
    int DsAddOrPutVarNetPara(class Ruk_CTVarNetParameters& row);
    int DsIsVarNetParaExisting(const std::string& name, int32_t network, int32_t& definition);
    // Resource parameters (definitions belong to a target).
    int DsGetResParameters(Ruk_CObList& list, int32_t target);
    int DsGetAllResParameters(Ruk_CObList& list, int32_t target);
    int DsGetResParametersInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfResParametersForAResource(Ruk_CObList& list, int32_t resource);
    int DsGetInstanceOfResParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddOrPutInstanceOfResPara(class Ruk_CTInstanceOfResParameters& row);
    int DsDeleteInstanceOfResParaForPara(int32_t definition);
    int DsAddOrPutResPara(class Ruk_CTResParameters& row);
    int DsIsResParaExisting(const std::string& name, int32_t target, int32_t& definition);
    // Updates the definition named like `definition` of `searchedTarget`
    // (moving it to `writtenTarget`); a changed format gives every resource
    // of `writtenTarget` a new value: the new default. Adds `definition`
    // when the target has no definition of that name. One transaction.
    int DsUpdateResPara(int32_t searchedTarget, int32_t writtenTarget,
                        class Ruk_CTResParameters& definition);
    // OEM parameters (definitions belong to an I/O device).
    int DsGetOemParameters(Ruk_CObList& list, int32_t device);
    int DsGetAllOemParametersForADevice(Ruk_CObList& list, int32_t device);
    int DsGetOemParametersInfos(Ruk_CObList& list, int32_t definition);
    int DsGetInstanceOfOemParameters(Ruk_CObList& list, int32_t deviceInstance);
    int DsGetInstanceOfOemParametersForAParam(Ruk_CObList& list, int32_t definition);
    int DsAddInstanceOfOemParameters(class Ruk_CTInstanceOfOemParameters& row);
    int DsAddOrPutInstanceOfOemParameters(class Ruk_CTInstanceOfOemParameters& row);
    int DsDeleteInstanceOfOemParameters(int32_t deviceInstance);
    int DsAddOrPutOemParameter(class Ruk_CTOemParameters& row);
    int DsIsOemParaExisting(const std::string& name, int32_t device, int32_t& definition);
    int DsDeleteAnOEMParameter(int32_t definition);
    // The four network families of a network kind, with their values.
    // Always 0 (callers ignore it).
    int DsDeleteParametersForNetworkTables(int32_t network);
    // Look-up tables "Format" and "Access" (Ruk_CParameter pairs).
    int DsGetFormat(Ruk_CObList& list);
    int DsGetAccess(Ruk_CObList& list);
    // One value per definition, holding the definition's default. Each runs
    // in one transaction; 0 when a definition list cannot be read or a
    // value cannot be written (nothing is then written).
    int DsCreateInstanceOfConnectPara(int32_t connection, int32_t network);
    int DsCreateInstanceOfVarNetPara(int32_t dataLink, int32_t network);
    int DsCreateInstanceOfResNetParaForNetAndRes(int32_t network, int32_t resource);
    int DsCreateInstanceOfResNetPara(int32_t target, int32_t resource);
    int DsCreateInstanceOfResPara(int32_t target, int32_t resource);
    int DsCreateInstanceOfOemParameters(int32_t device, int32_t deviceInstance);

    // --- data types, arrays, structures, dimensions ---------------------------
    // "Libraries": with the add-library-objects-in-lists flag set, the rows
    // of the attached libraries follow the project's.
    int DsGetTypes(Ruk_CObList& list, class Ruk_CTTargetFeatures* features);
    int DsGetElementaryAndArrayTypes(Ruk_CObList& list);
    int DsGetStructureTypes(Ruk_CObList& list);
    int DsGetArraysType(Ruk_CObList& list);
    int DsGetDimensionForArrays(Ruk_CObList& list);
    int DsGetFieldsOfStructure(Ruk_CObList& list, int32_t structure);
    int DsGetFieldsOfStructure(Ruk_CObList& list, int32_t structure, int32_t libraryReference);
    // The initial value `text` of a variable or parameter of the type
    // `type` (of `libraryReference`; 0: the project's) in the dictionary's
    // form (Ruk_CRowInfo::IecInitialValueToDictionaryForm, a structure's
    // values placed by its fields): 1, or 0 with the reason and the accepted
    // form in `error`.
    int DsInitialValueInDictionaryForm(const std::string& text, int32_t type,
                                       int32_t libraryReference, std::string& out,
                                       std::string& error);
    int DsGetDimensionForSymbols(Ruk_CObList& list, int32_t symbol);
    int DsGetDimensionForSymbols(Ruk_CObList& list);
    int DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameterReference);
    int DsGetTypeCode(Ruk_CObList& list);
    // The rows of every linked library, as the lists above append them.
    int DsGetArraysTypeOfAllLibs(Ruk_CObList& list);
    int DsGetDimensionForArraysOfAllLibs(Ruk_CObList& list);
    int DsGetStructureTypesOfAllLibs(Ruk_CObList& list);
    int DsGetElementaryAndArrayTypesOfAllLibs(Ruk_CObList& list);
    int DsIsTypeExisting(const std::string& name, int32_t& type);
    int DsIsFieldOfStructureExisting(const std::string& name, int32_t structure, int32_t& field,
                                     int32_t libraryReference);
    int DsAddOrPutDefinitionType(class Ruk_CTDefinitionType& row);
    int DsAddOrPutDefinitionTypeWithCRC(class Ruk_CTDefinitionType& row);
    int DsDeleteDefinitionType(int32_t type, int keepMainRecord);
    int DsAddOrPutField(class Ruk_CTFields& row);
    int DsDeleteFieldsForStructure(int32_t structure);
    int DsAddOrPutDimension(class Ruk_CTDimension& row);
    int DsAddArrayDimension(class Ruk_CTArrayDimension& row);
    int DsAddParameterDimension(class Ruk_CTFFBParameterDimension& row);
    int DsDeleteDimensionsForArray(int32_t type);
    int DsDeleteDimensionForSymbols(int32_t symbol);
    // Stores the ranges of a dimension text ("[1..10,0..3]"); one
    // transaction. 0 when the text holds no range or a write fails.
    int DsPutArrayDimensionFromString(const std::string& text, int32_t type);
    int DsPutFFBParameterDimensionFromString(const std::string& text, int32_t parameter);
    int DsGetStringDimensionForASymbol(int32_t symbol, std::string& out);
    int DsGetStringDimensionForAParameter(int32_t parameter, int32_t libraryReference,
                                          std::string& out);
    static int IsElementaryType(int32_t number);

    // --- variables, symbols and parameters -----------------------------------
    int DsGetASymbol(Ruk_CObList& list, int32_t symbol);
    int DsGetASymbolAndDimension(Ruk_CObList& list, int32_t symbol);
    int DsGetAllSymbols(Ruk_CObList& list);
    int DsGetGlobalVarOfArrayTypeFromRes(Ruk_CObList& list, int32_t resource);
    int DsGetGlobalVarOfStructTypeFromRes(Ruk_CObList& list, int32_t resource);
    int DsGetVariableLinks(Ruk_CObList& list, int32_t configuration);
    int DsGetFunctions(Ruk_CObList& list, int32_t pou);
    int DsGetLanguages(Ruk_CObList& list);
    int32_t DsGetMaxOrderOfVariable(int32_t owner);
    int DsDeleteSymbol(int32_t symbol, int keepMainRecord);
    int DsAddOrUpdateParameters(class Ruk_CFbParam& row);
    int DsGetParameterScope(Ruk_CFieldInfo& column, int32_t pou);
    int DsGetChildSFCBlock(Ruk_CObList& list, int32_t resource, int32_t fatherPOU);
    int DsCanLockUnlockFBParam(int32_t block, int32_t libraryReference, const std::string& memberPath,
                               int32_t resource);

    // --- name checks, keywords, defined words ---------------------------------
    // Check context: 3 variables grid, 4 defined words grid, 5 parameters
    // grid, 6 global database check. 0 when the rule holds, else a message
    // number with the offending name in `name`.
    int32_t DsCheckGlobalVarName(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckLocalVarName(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckGlobalAndLocalVarName(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckUserAddress(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckVariableTypeNotEmpty(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckGlobalVarAndParameterName(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckLocalVarAndParameterName(int32_t resource, std::string& name, int16_t context);
    int32_t DsCheckVariableName(int32_t resource, std::string& name);
    int32_t DsCheckGlobalVarNameNotExists(int32_t resource, const std::string& name);
    int32_t DsCheckConfigName(int32_t project, std::string& name);
    int32_t DsCheckTypeName(std::string& name);
    int32_t DsCheckFunctionOutputParameter(int32_t pou, std::string& name, int32_t resource);
    int DsGetDefinedWords(Ruk_CObList& list);
    int DsGetADefinedWords(Ruk_CObList& list, int32_t define);
    int DsIsDefineExisting(const std::string& name, int32_t& define);
    int DsAddOrPutDefinedWord(class Ruk_CTDefines& row);
    int DsAddDefines(class Ruk_CQDefinedWords& row, int32_t& code, std::string& name);
    int DsDeleteDefinedWord(int32_t define);

    // --- check values (CRC) of types and function blocks ----------------------
    void DsInvalidateTypesAndFBsCRC() { m_bCRCRefreshNeeded = 1; }
    // Rebuilds the lists of known check values when the refresh flag is set
    // and computes the missing ones (`full`: all but the built-in ones).
    void GetTypesAndFBsCRCLists(int full);
    void DsRAZCRCOfType(int32_t type);
    void DsRAZCRCOfFunctionBlock(int32_t block);
    int DsUpdateFunctionBlocksWithCRC(class Ruk_CTFunctionBlocks& row);

    // --- generation-3 standard blocks ------------------------------------------
    static int DsIsVmo3FunctionStd(const std::string& name);
    static int DsIsVmo3OperStd(const std::string& name);

    // --- type recursion, array and structure checks ----------------------------
    int32_t DsCheckTypeRecursivity(std::string& name);
    int32_t DsCheckTypeRecursivityForLib(std::string& name, int32_t libraryReference);
    int32_t DsCheckArrayType();
    int32_t DsCheckStructureFields(int32_t structure, std::string& name);
    int32_t DsCheckStructureFieldsForLib(int32_t structure, std::string& name,
                                         int32_t libraryReference);

    // Known check values: one entry per type or block, by (reference,
    // library reference).
    struct Ruk_SKnownCRC {
        int32_t reference = 0;
        int32_t libraryReference = 0;
        int32_t crc = 0;
        std::string text;
    };
    // The entries of one kind, found by their pair.
    class Ruk_CKnownCRCs {
    public:
        void clear() {
            m_entries.clear();
            m_index.clear();
        }
        // Adds or replaces the entry of (reference, library).
        void Remember(const Ruk_SKnownCRC& entry) {
            auto [it, added] = m_index.try_emplace(Key(entry.reference, entry.libraryReference), m_entries.size());
            if (added)
                m_entries.push_back(entry);
            else
                m_entries[it->second] = entry;
        }
        const Ruk_SKnownCRC* Find(int32_t reference, int32_t libraryReference) const {
            auto it = m_index.find(Key(reference, libraryReference));
            return it == m_index.end() ? nullptr : &m_entries[it->second];
        }

    private:
        static uint64_t Key(int32_t reference, int32_t libraryReference) {
            return uint64_t(uint32_t(reference)) << 32 | uint32_t(libraryReference);
        }
        std::vector<Ruk_SKnownCRC> m_entries;
        std::unordered_map<uint64_t, size_t> m_index;
    };
    Ruk_CKnownCRCs m_KnownTypesCRC;
    Ruk_CKnownCRCs m_KnownFBsCRC;
    // Visiting stack of the type recursion check (type, library).
    std::vector<int32_t> m_aVisitedTypes;
    std::vector<int32_t> m_aVisitedTypeLibraries;

    // ===== project tree and info grids, browser and symbol information, all-libraries object lists =====
    // --- project tree and info grids -------------------------------------------
    // The tree of table "Data Tree" expanded over the project (Ruk_CNodeTree
    // nodes, root first); the pruned forms keep the resources of one
    // configuration (exact name), or one resource of one configuration
    // (names compared without regard to case).
    int DsGetTree(Ruk_CObList& nodes);
    int DsGetTree(Ruk_CObList& nodes, const std::string& configuration);
    int DsGetTree(Ruk_CObList& nodes, const std::string& configuration, const std::string& resource);
    // The grid of a tree node (`definedWords` 1: the defined-words grid, the
    // node is ignored). `unused` is not read.
    int DsGetInfoGrid(Ruk_CObject* node, Ruk_CObList* fields, Ruk_CObList* rows, int32_t unused,
                      int definedWords);
    int DsGetFieldInfoGrid(Ruk_CObject* node, Ruk_CObList* fields, int32_t unused, int definedWords);
    // Stores an edited grid, runs its checks and marks the next build; 0 when
    // every check passed, else the first failed check's message number (the
    // offending name in `errorText`).
    int32_t DsListInfoGrid(Ruk_CObject* node, Ruk_CObList* rows, std::string& errorText,
                           int definedWords);
    int DsGetVarFromPOU(Ruk_CObList& rows, int32_t pou, int32_t resource);
    // 1 when the block is a child SFC block of another POU of the resource.
    int IsChildSFCBlock(int32_t block, int32_t resource);
    int32_t DsGetResourceReference(Ruk_CObject* node);

    // --- browser, display member, variable description --------------------------
    int DsGetVariableAndInstanceInfoForBrowser(Ruk_CObList& list, int32_t target, int32_t resource);
    // The text an editor appends to `path` so that it names an elementary
    // member of a variable (symbol > 0) or parameter (parameter > 0) of the
    // type (type, library), for example "[0].Value".
    void DsGetDisplayMemberForRefDefType(int32_t type, int32_t library, std::string& out,
                                         const std::string& path, int32_t symbol,
                                         int32_t parameter, int32_t parameterLibrary);

    // --- objects of all libraries (see also the cached lists of section one) ----
    int DsGetPOUFunctionsOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                   int32_t resource);
    int DsGetPOUFunctionsOfAllLibs(Ruk_CObList& list, int32_t target, int32_t resource);
    int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, int32_t target, int32_t resource);

    // ===== I/O devices, boards, complex devices and wiring =====
    // --- I/O devices (definitions of a target) and board lists ----------------
    // Lists (rows: Ruk_CTIODevice, Ruk_CTBoardList, Ruk_CQDeviceForResource,
    // Ruk_CTInstanceOfDevice, Ruk_CQSpleDeviceInstance, Ruk_CTComplexInstList).
    int DsGetDeviceForTarget(Ruk_CObList& list, int32_t target);
    int DsGetAnIODevice(Ruk_CObList& list, int32_t device);
    int DsGetSimpleDevicesOfComplex(Ruk_CObList& list, int32_t complexDevice);
    int DsGetComplexEquipmentComponent(Ruk_CObList& list, int32_t device);
    int DsGetDevicesForResource(Ruk_CObList& list, int32_t resource);
    int DsGetInstanceOfDeviceForResource(Ruk_CObList& list, int32_t resource);
    int DsGetInstanceOfDeviceForConfiguration(Ruk_CObList& list, int32_t configuration);
    int DsGetInstanceForADevice(Ruk_CObList& list, int32_t device);
    int DsGetComplexInstance(Ruk_CObList& list, int32_t instance);
    int DsGetComplexInstanceListForResource(Ruk_CObList& list, int32_t resource);
    // A new device gets its key written back.
    int DsAddOrUpdateIODevice(class Ruk_CTIODevice& row);
    // `device`: the key of the target's device of that (name, package,
    // driver), compared case-blind; 0 when there is none.
    int DsIsDeviceExisting(const std::string& name, const std::string& packageName,
                           const std::string& driverName, int32_t target, int32_t& device);
    // Brings the device of `searchedTarget` named like `device` up to date
    // (moving it to `writtenTarget`) or adds it; `boardNames` (may be null):
    // the board list of a complex device. The device's key goes into it.
    int DsUpdateAnIODevice(int32_t searchedTarget, int32_t writtenTarget, class Ruk_CTIODevice& device,
                           const std::vector<std::string>* boardNames);
    int DsDeleteIODeviceFromTarget(int32_t target);
    int DsAddBoardList(class Ruk_CTBoardList& row);
    int DsAddDevicesInBoardList(int32_t target, int32_t complexDevice,
                                const std::vector<std::string>& names, const std::string& driverName,
                                const std::string& packageName);

    // --- device instances of resources -----------------------------------------
    // Writes the instance (a new one gets its key, its channels unless
    // `withoutChannels`, and its OEM parameter values).
    int DsAddOrPutDevice(class Ruk_CTInstanceOfDevice& instance, int withoutChannels);
    int DsDeleteInstanceOfDevice(int32_t instance, int mode);
    int DsDeleteInstanceOfDeviceOfResource(int32_t resource);
    int DsAddComplexInstanceList(class Ruk_CTComplexInstList& row);
    // Brings every instance of a complex device in line with its board list.
    void DsUpdateInstanceOfComplexDevice(class Ruk_CTIODevice& complexDevice);
    int DsUpdateIO(int32_t, int32_t) { return 1; }

    // --- channels and wiring ---------------------------------------------------
    // Lists (rows: Ruk_CTIOSymbols, Ruk_CQIOSymbolsAndSymbols,
    // Ruk_CQIOSymbolsAndSymbolsAndType, Ruk_CSymbolsAndDimension,
    // Ruk_CSymbolsAndDimensionAndType, Ruk_CPOUFunctions).
    int DsGetIOSymbolsForDeviceInstance(Ruk_CObList& list, int32_t instance);
    int DsGetAnIOSymbol(Ruk_CObList& list, int32_t symbol);
    int DsGetIOSymbolsForComplexDevice(Ruk_CObList& list, int32_t instance, int32_t device);
    int DsGetIOSymbolsAndSymbolsForDeviceInstance(Ruk_CObList& list, int32_t instance);
    int DsGetIOSymbolsAndSymbolsAndTypeForDeviceInstance(Ruk_CObList& list, int32_t instance);
    int DsGetIOSymbolsUsingConversion(Ruk_CObList& list, int32_t pou);
    int DsGetConversionForTypeDirectionAndTarget(Ruk_CObList& list, int32_t type, int32_t direction,
                                                 int32_t target);
    // Variables that can be wired: no array of more than one dimension.
    int DsGetUnWiredVariables(Ruk_CObList& list, int32_t resource, int32_t type, int32_t direction);
    int DsGetUnWiredVariablesForResource(Ruk_CObList& list, int32_t resource);
    // Wires `variable` to the channel that `channelSymbol` occupies. The
    // channel's free-channel symbol is deleted; a variable of the user that
    // held the channel is unwired and kept. One transaction.
    int DsWireVariable(int32_t variable, int32_t channelSymbol);
    // Unwires `variable` and gives its channel a new free-channel symbol,
    // whose key is returned (0: nothing changed). One transaction.
    int32_t DsUnWireVariable(int32_t variable, int32_t resource);
    // `selectedNode`: a Ruk_CNodeTree; `selectedRow`: the selected grid row
    // (a Ruk_CRowInfo or its cells), whose first cell holds the variable.
    int DsUnWireVariableFromDico(Ruk_CObject* selectedNode, Ruk_CObList* selectedRow);
    int DsPutIOSymbols(class Ruk_CTIOSymbols& row);
    int DsAddIOSymbols(class Ruk_CTIOSymbols& row);
    void RefreshWiringsSymbolsTable(class Ruk_CTInstanceOfDevice* instance, int32_t index,
                                    int32_t position);
    // Project type -> standard elementary number (BOOL 1 .. LWORD 18) of
    // every elementary type of the project and its libraries.
    int DsGetTypesConversionToRuk_STD(std::map<int32_t, int32_t>& map);
    int32_t DsCountNbIOInProject(int32_t project);
    // Appends (first, second, name) per unwired input or output of the
    // resource; 105 when there is one, else 0.
    int32_t DsCheckInputOutputWired(int32_t resource, const std::string& first,
                                    const std::string& second, std::vector<std::string>* out);

    // ===== bindings between resources and the global database check =====
    // Bindings between resources. Reads of the four binding tables and of
    // the parameter instances are in the shared reads above; the deletes of
    // groups and variables too. Add-or-put: by the row's key (a new key is
    // written back into the row); the whole project is marked for the next
    // build.
    int DsAddOrPutImportedBindingGroup(class Ruk_CTImportedBindingGroups& row);
    int DsAddOrPutImportedBindingVar(class Ruk_CTImportedBindingVars& row);
    int DsAddOrPutExportedBindingGroup(class Ruk_CTExportedBindingGroups& row);
    int DsAddOrPutExportedBindingVar(class Ruk_CTExportedBindingVars& row);
    int DsAddOrPutInstanceOfExportedVarNetPara(class Ruk_CTInstanceOfExportedVarNetPara& row);
    // Binding error symbols (Ruk_CBindingErrorSymbols rows).
    int DsGetBindingErrorSymbols(Ruk_CObList& list);
    int DsGetBindingErrorSymbolsForResource(Ruk_CObList& list, int32_t resource);
    int DsGetConsummedBindingErrorSymbolsForResource(Ruk_CObList& list, int32_t resource);
    // Adds the row unless its symbol has one already (then 0; the 1012 box
    // unless `quiet`).
    int DsAddBindingError(class Ruk_CBindingErrorSymbols* row, int quiet);
    int DsDeleteBindingErrorSymbols(int32_t symbol, int keepMainRecord);
    // Ruk_CTSymbols rows.
    int DsGetConsummedVariablesForResource(Ruk_CObList& list, int32_t resource);
    // Ruk_CTExchangeData rows.
    int DsGetBindingForNetwork(Ruk_CObList& list, int32_t network);
    // Ruk_CQNetwork rows.
    int DsGetNetworkUsedForBindingForTarget(Ruk_CObList& list, int32_t target);
    // Deletes the data links that cannot apply any more (IEC 61499 ones
    // unless `keepIEC61499`, and those whose resource link is gone), then
    // the resource links left without data links.
    void CleanIEC61499AndUnusedBindings(int keepIEC61499);

    // Global database check: 0 when the database is consistent, else the
    // number of the first failing rule, with its texts appended to `texts`.
    int32_t DsCheckGlobalDatabase(std::vector<std::string>& texts);
    // The same for one resource (found by names, case-blind); 0 when none.
    int32_t DsCheckGlobalDatabase(std::vector<std::string>& texts, const std::string& configurationName,
                                  const std::string& resourceName);
    int32_t DsCheckGlobalDatabaseForLib(std::vector<std::string>& texts, int32_t libraryReference);
    // Library checks used by the library form.
    int32_t DsCheckTypeNameForLib(std::string& name, int32_t libraryReference);
    int32_t DsCheckPOUParametersForLib(std::string& name, int32_t libraryReference);

    // ===== targets, code tables, target-dependent resource data, resource move and target change =====
    // --- targets and code tables -------------------------------------------
    // Reads (rows: Ruk_CTTarget, Ruk_CTConfiguration, Ruk_CTResource,
    // Ruk_CTPOU, Ruk_CPOUFunctions, Ruk_CPOUFunctionBlocks,
    // Ruk_CTTargetPOUList, Ruk_CTCode, Ruk_CQGetTypeCodeResource,
    // Ruk_CTCodeForResource).
    int DsGetTarget(Ruk_CObList& list);
    int DsGetATarget(Ruk_CObList& list, int32_t target);
    int DsGetConfigurationsForTarget(Ruk_CObList& list, int32_t target);
    int DsGetResourcesForTarget(Ruk_CObList& list, int32_t target);
    int DsGetCPOUForTarget(Ruk_CObList& list, int32_t target);
    int DsGetPOUFunctionsForTarget(Ruk_CObList& list, int32_t target);
    int DsGetPOUFunctionBlocksForTarget(Ruk_CObList& list, int32_t target);
    int DsGetAllTargetPOUList(Ruk_CObList& list);
    int DsGetATargetPOUList(Ruk_CObList& list, int32_t target, int32_t pou);
    int DsGetCode(Ruk_CObList& list);
    // The codes of a resource with their names (Ruk_CQGetTypeCodeResource).
    int DsGetCodeForResource(Ruk_CObList& list, int32_t resource);
    // The link rows of a resource (Ruk_CTCodeForResource).
    int DsCodeForResource(Ruk_CObList& list, int32_t resource);
    // Row writes; an added target's key goes back into the row.
    int DsAddTarget(class Ruk_CTTarget& row);
    int DsPutTarget(class Ruk_CTTarget& row);
    int DsAddCodeForTarget(class Ruk_CTCodeForTarget& row);
    int DsAddTypeCodeForResource(class Ruk_CTCodeForResource& row);
    // Cascading deletes (the project is marked whatever the outcome).
    int DsDeleteTarget(int32_t target);
    int DsDeleteCodeForTarget(int32_t target);
    int DsDeleteResParaFromTarget(int32_t target);
    int DsDeletePOUFromTarget(int32_t target);
    int DsDeleteAPOUFromATarget(int32_t pou, int32_t target);
    int DsDeleteCodeForResource(int32_t resource, int32_t typeCode);
    // `target` receives the key of the target of that name (case-blind, the
    // last match wins; 0 when none). 1 whenever the database is open.
    int DsIsTargetExisting(const std::string& name, int32_t& target);
    int DsIsRefTargetExisting(int32_t target);
    // Bulk updates of the target definition tool.
    int DsUpdateConfigWithTarget(int32_t oldTarget, int32_t newTarget);
    int DsUpdateCodeForTargetTable(const std::vector<std::string>& codeNames, int32_t target);
    int DsUpdateCodeForResourceTable(const std::vector<std::string>& codeNames, int32_t target);
    // Replaces the codes of a resource by `rows` (Ruk_CTCodeForResource,
    // still the caller's). All or nothing.
    int DsUpdateCodeForResource(Ruk_CObList& rows, int32_t resource);

    // --- resource move and target change -------------------------------------
    // Compatibility status: 1 compatible / may go ahead, 2 incompatible or
    // refused by the user, 3 cannot be decided.
    int16_t DsAreListsOfDevicesCompatible(int32_t resource, int32_t target);
    int16_t DsAreListsOfNetworksCompatible(int32_t configuration, int32_t target);
    // With `apply` and status 1 the resource is moved (one transaction: a
    // failure leaves the database as it was).
    int16_t DsCanMoveResource(int32_t resource, int32_t destinationConfiguration, int apply);
    // The check only; sets the two flags that DsModifyTarget takes.
    int16_t DsCanModifyTarget(int32_t configuration, int32_t newTarget,
                              int& deleteDeviceInstances, int& keepConnections);
    // Gives the configuration the new target (one transaction); always 1.
    int16_t DsModifyTarget(int32_t configuration, int32_t newTarget, int deleteDeviceInstances,
                           int keepConnections);
    int16_t DsModifyTargetWithUserConfirmation(int32_t configuration, int32_t newTarget);
    int DsDeleteNotCompatibleConnections(int32_t configuration, int32_t target);

    // Receiver of the build-output lines of the server (the warnings of a
    // target change or a copy about missing C blocks). `kind` is the output
    // kind (6). Null: the lines are dropped.
    using OutputLineSink = void (*)(void* context, int32_t kind, const std::string& text);
    void DsSetOutputLineSink(OutputLineSink sink, void* context);

    // ===== resource copy and POU copy =====
    // Copies the content of `source` (a resource) into `destination`, a
    // resource just added: properties, parameter values, groups, device
    // instances and wiring (when allowed), POUs, variables, network values,
    // TGD row and type codes, with every reference renumbered. Runs in one
    // transaction: a failure leaves the database as it was. 1 when the copy
    // ran, 0 when the user declined it or it failed.
    int DsCopyResource(int32_t source, int32_t destination);
    // Calls the user hook "ProHookAfterCopyResource" when it is bound.
    void CallHookAfterCopyOfResource(int32_t source, int32_t destination, std::string& text);
    // Fills `destination` (a POU just added) with the parameters, local
    // variables and dimensions of `source`, converting between POU kinds.
    // One transaction. 1, or 0 when a POU cannot be read or a write failed.
    int DsCopyPOU(int32_t source, int32_t destination, int copyLocalsAsVariables);

    // ===== end of the sections =====

    // --- members (shared by every area) -----------------------------------
    std::unique_ptr<Ruk_CInitFile> m_pInitFile;
    std::unique_ptr<Ruk_CConnection> _m_pconConnection;
    std::string m_strMessage;
    std::string m_strFormat;
    // Folder of the connected project.
    std::string m_strOpenedPrjFile;
    // Library status map, keyed by the upper-case library folder.
    std::map<std::string, Ruk_CLibraryStatus> m_mapLibraryStatus;
    // One map per query kind (index kind - 1), keyed by "%08x" of the
    // library reference.
    std::array<std::map<std::string, std::unique_ptr<dao::QueryDef>>, RUK_LIBRARY_QUERY_KINDS>
        m_mapLibraryQueries;
    // Objects of all libraries, cached (see _EmptyAllLibrariesLists).
    Ruk_CObList m_AllLibsPOUFunctions;
    Ruk_CObList m_AllLibsPOUFunctionBlocks;
    Ruk_CObList m_AllLibsTypes;
    Ruk_CObList m_AllLibsArrayDimensions;
    Ruk_CObList m_AllLibsStructureTypes;
    Ruk_CObList m_AllLibsElemAndArrayTypes;
    int32_t m_bAllLibsPOUFunctionsFilled = 0;
    int32_t m_bAllLibsPOUFunctionBlocksFilled = 0;
    int32_t m_bAllLibsTypesFilled = 0;
    int32_t m_bAllLibsArrayDimensionsFilled = 0;
    int32_t m_bAllLibsStructureTypesFilled = 0;
    int32_t m_bAllLibsElemAndArrayTypesFilled = 0;
    std::string m_strAllLibsFunctionsTarget;
    std::string m_strAllLibsFunctionBlocksTarget;
    int32_t m_lAllLibsFunctionsSort = 0;
    int32_t m_lAllLibsFunctionBlocksSort = 0;
    // Copies of the rows of "Libraries" (Ruk_CTLibraries).
    Ruk_CObList m_pLibraries;

    // Flags.
    int32_t m_bAddLibrariesObjectsInLists = 0;
    int32_t m_bLinkingLibraries = 0;  // set while checksums are refreshed after linking
    // While a checksum rebuild writes, the recompile marks its writes ask
    // for wait here (level, configuration, resource, POU); each is made once
    // when the rebuild has written everything.
    struct Ruk_SIncCompileMark {
        int32_t level = 0;
        std::string configuration, resource, pou;
        auto operator<=>(const Ruk_SIncCompileMark&) const = default;
    };
    int32_t m_bHoldIncCompileMarks = 0;
    std::vector<Ruk_SIncCompileMark> m_aHeldIncCompileMarks;
    int32_t m_bAllowErrorMessage = 1;
    int32_t m_bAllowDeleteBindings = 1;
    int32_t m_bDeletingResource = 0;
    int32_t m_bCRCRefreshNeeded = 1;
    // Connection settings.
    uint16_t m_wConnectionType = 0;
    int32_t m_lCRCRefreshMode = 0;

    // User hooks (through the hooks library "Vok"); an entry is called only
    // when it is bound.
    using ProHookExistFunctionFn = int32_t (*)(const char*);
    using ProHookSaveChangeFn = int32_t (*)(const char* databasePath, int32_t reference,
                                            int32_t action, const char* text);
    using ProHookAfterCopyResourceFn = int32_t (*)(const char* databasePath, int32_t source,
                                                   int32_t copy, const char* text);
    using ProHookCompactFn = int32_t (*)(const char* databasePath);
    std::unique_ptr<plat::modules::Module> m_hHooksModule;
    ProHookExistFunctionFn m_pfnProHookExistFunction = nullptr;
    ProHookSaveChangeFn m_pfnProHookSaveChangeVar = nullptr;
    int32_t m_bProHookSaveChangeVar = 0;
    ProHookSaveChangeFn m_pfnProHookSaveChangeConfig = nullptr;
    int32_t m_bProHookSaveChangeConfig = 0;
    ProHookSaveChangeFn m_pfnProHookSaveChangeResource = nullptr;
    int32_t m_bProHookSaveChangeResource = 0;
    ProHookAfterCopyResourceFn m_pfnProHookAfterCopyResource = nullptr;
    int32_t m_bProHookAfterCopyResource = 0;
    ProHookCompactFn m_pfnProHookBeforeCompactDatabase = nullptr;
    int32_t m_bProHookBeforeCompactDatabase = 0;
    ProHookCompactFn m_pfnProHookAfterCompactDatabase = nullptr;
    int32_t m_bProHookAfterCompactDatabase = 0;

    // Last stamped resource of the modification date (reference, seconds).
    int32_t m_lLastModifDateResource = 0;
    int32_t m_lLastModifDateTime = 0;

    // Services module ("Qesh").
    using QeshUpdateResource2Fn = int32_t (*)(int32_t resource, const char* resourceFolder);
    std::unique_ptr<plat::modules::Module> m_hServicesModule;
    QeshUpdateResource2Fn m_pfnQeshUpdateResource2 = nullptr;

private:
    // --- state of the areas (read and written by the helpers) -----------------
    // Elementary types with a standard equivalent (built on first use).
    std::map<int32_t, int32_t> m_mapTypesToStd;
    int32_t m_bTypesToStdFilled = 0;

    // Block instance maps of a target change or a copy: per library, old
    // block reference -> new one.
    std::unordered_map<int32_t, Ruk_ReferenceMap> m_arrInstances;
    OutputLineSink m_pfnOutputLineSink = nullptr;
    void* m_pOutputLineContext = nullptr;
    // While a move or a target change writes, its output lines wait here:
    // they go out when the change is kept and are dropped when it is undone.
    int32_t m_bHoldOutputLines = 0;
    std::vector<std::string> m_aHeldOutputLines;

    // Old-to-new maps of the resource copy (0: none).
    Ruk_ReferenceMap m_arrCopiedGroups;
    Ruk_ReferenceMap m_arrCopiedDeviceInstances;
    // Set by a copy step whose write or read failed: the copy is undone.
    int32_t m_bCopyFailed = 0;

    // The keyword table and the names of the standard and C POUs, read once
    // for DsIsKeyWord and DsIsReservedWord and read again whenever the
    // database may have changed since (Ruk_DsTypesNames.cpp).
    std::shared_ptr<Ruk_CKeywordSet> m_pKeywords;
    int _IsWordOrSystemPOU(const std::string& name, bool skipLocalization2);

    // The types, structure fields and array bounds the display member walks,
    // read once and read again whenever the database may have changed since
    // or the library lists were emptied (Ruk_DsBrowser.cpp).
    std::shared_ptr<Ruk_CDisplayMemberTypes> m_pDisplayMemberTypes;
    // Counts the emptyings of the all-library lists.
    uint64_t m_nAllLibsListsGeneration = 0;

    // The private helpers of the Ds* operations live in Ruk_CDataServerInternal
    // (database/server/Ruk_DataServerInternal.h, for the server's own sources).
    friend class Ruk_CDataServerInternal;
    Ruk_CDataServerInternal Internal();
};

// The entered attributes of the project, a resource and a POU, read from the
// services module (each status 1 when it cannot be read).
void Ruk_GetEnteredAttributes(int32_t& projectStatus, int32_t resourceReference,
                              int32_t& resourceStatus, int32_t pouReference, int32_t& pouStatus);
