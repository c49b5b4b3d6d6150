#pragma once
// Ruk_CDataServerInternal: the private helpers of the project database server,
// for its own sources (database/server/Ruk_Ds*.cpp) and their tests only.
// A helper object is a view of one server: built on the fly where a Ds*
// operation needs a helper (Internal()), it reads and changes the server's
// state through `ds`.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/server/Ruk_CDataServer.h"

// What one type-recursion check keeps between its walks (Ruk_DsTypesChecks.cpp).
struct Ruk_STypeWalk;

class Ruk_CDataServerInternal {
public:
    explicit Ruk_CDataServerInternal(Ruk_CDataServer& server) : ds(server) {}

    using Ruk_SKnownCRC = Ruk_CDataServer::Ruk_SKnownCRC;
    using Ruk_CKnownCRCs = Ruk_CDataServer::Ruk_CKnownCRCs;
    using OutputLineSink = Ruk_CDataServer::OutputLineSink;

    void _CleanLibraries();
    // --- names entered for variables --------------------------------------
    // 0 when the name of `row` may be stored: it is unchanged, or it is no
    // keyword of the languages, no standard or C function or block and no
    // POU of the variable's resource. Otherwise the message of the rule
    // (named after `caller`) is shown and its number returned: 18 a
    // keyword, 57 the name of a POU. A few look-ups by the name, whatever
    // the size of the project. Checks of many names in one operation share
    // a memo: the keyword table is then read once, and the resource of each
    // POU once.
    struct EnteredNameMemo {
        bool wordsTried = false;  // the keyword table was read, or could not be
        bool wordsRead = false;   // `words` holds the keyword table (lower case)
        std::unordered_set<std::string> words;
        std::unordered_map<int32_t, int32_t> pouResources;  // POU -> its resource
    };
    int _RefuseEnteredName(const Ruk_CTSymbols& row, int32_t resourceReference, const std::string& caller,
                           EnteredNameMemo* memo = nullptr);
    void _GetLibrariesList();
    // --- per-library queries (kinds 1 to 32) ------------------------------
    void _AddLibraryDynamicQuery(int32_t libraryReference, int kind);
    void _RemoveLibraryDynamicQueries(int32_t libraryReference);
    void _RemoveAllLibraryDynamicQueries();
    // The prepared query of a kind for a library; null when there is none.
    dao::QueryDef* _GetLibraryDynamicQuery(int kind, int32_t libraryReference) const;
    // The SQL of a kind for a library ("" for kind 5 and unknown kinds).
    static std::string _GetLibraryDynamicQuerySQL(int kind, int32_t libraryReference);
    // "%08x" of a library reference.
    static std::string _LibraryKey(int32_t libraryReference);
    void _EmptyAllLibrariesLists();
    // --- messages ---------------------------------------------------------
    // Formats text `id` with `args` into m_strMessage and, unless the
    // messages are switched off (IsAllowedErrorMessage), shows it; returns
    // the box's answer (0 when not shown).
    int _ShowStringMessage(int32_t id, const std::vector<std::string>& args,
                           uint32_t flags = plat::usermsg::MB_OK);
    // The same with a text of its own.
    int _ShowMessage(const std::string& text, uint32_t flags = plat::usermsg::MB_OK);
    // Incremental-compilation mark: 0 one POU, 1 one resource, 2 the whole
    // project, 3 the summary files of one resource, 4 the project summary.
    void _ManageIncCompile(int level, const char* configuration, const char* resource,
                           const char* pou);
    // Whether a mark would clear anything now: not while the libraries are
    // linked, nor without a project folder. A caller that must look names up
    // to mark asks first.
    bool _MarksIncCompile() const;
    // Makes the marks held while `m_bHoldIncCompileMarks` was set, each once.
    void _MakeHeldIncCompileMarks();
    // --- notifications and status -------------------------------------------
    // 1 when the configuration name is not empty.
    int _GetConfigAndResNames(int32_t resourceReference, std::string& configuration,
                              std::string& resource);
    void _GetConfigInfo(int32_t configurationReference, std::string& name);
    void _GetResourceInfo(int32_t resourceReference, std::string& name);
    void _UpdateResourceModifDateOfAllResources();
    void _CallQeshUpdateResource(int32_t resourceReference);
    // The two halves of that notice: the folder the services are told of
    // (read from the database; empty without a services module bound), and
    // the notice itself.
    std::string _QeshResourceFolder(int32_t resourceReference);
    void _TellQeshResource(int32_t resourceReference, const std::string& folder);
    // The stamp of DsUpdateResourceModifDate without the notice; 1 when a
    // date was written (a resource stamped a moment ago is not stamped
    // again). _ForgetResourceModifDate: a stamp that was rolled back.
    int _StampResourceModifDate(int32_t resourceReference);
    void _ForgetResourceModifDate();
    // Level-1 mark of a resource's names (level 2 when one is empty).
    void _MarkResource(int32_t resourceReference);
    int _CountArrayDimension(Ruk_CObList& list, int32_t type);
    static int32_t _GetNbDimAndDimOfArrayInLib(const class Ruk_CTDefinitionType& type, int32_t unused,
                                               const Ruk_CObList& dimensions,
                                               const class Ruk_CTArrayDimension** first);
    void _RefreshSymbolsForSimpleInstance(int32_t instance, int32_t index, int32_t boardPosition);
    int32_t _CalculSymbolDimensionCRC(int32_t symbol);
    // Canonical texts (1 and the text, or 0 when a part is not known yet).
    // The bounds of each array, in their order (null when they could not
    // be read: no array is computable then).
    using Ruk_SArrayBounds = std::unordered_map<int32_t, std::vector<const class Ruk_CTArrayDimension*>>;
    int _CalcCRCOfArrayType(const class Ruk_CTDefinitionType& type, const Ruk_SArrayBounds* bounds,
                            std::string& text, int32_t& crc);
    // The fields read of each structure (and whether the read succeeded),
    // kept for the passes of one rebuild.
    using Ruk_SStructFields = std::unordered_map<int32_t, std::pair<bool, Ruk_CObList>>;
    int _CalcCRCOfStructType(const class Ruk_CTDefinitionType& type, Ruk_SStructFields& read, std::string& text,
                             int32_t& crc);
    // A block parameter as its canonical text needs it; `bounds` spells its
    // dimensions ("[1..3][0..1]", empty for a single value).
    struct Ruk_SCRCParameter {
        int32_t kind = 0;
        int32_t type = 0;
        int32_t library = 0;
        std::string name;
        std::string bounds;
    };
    int _CalcCRCOfAFunctionBlock(const std::string& name, const std::vector<Ruk_SCRCParameter>& parameters,
                                 std::string& text, int32_t& crc);
    int _CalcCRCOfFBParameter(const Ruk_SCRCParameter& parameter, std::string& text);
    // 1 when every pending type (block) got its check value, 0 when some
    // stay without (they contain themselves or use an unknown type).
    int _CalculateTypesCRC(int full);
    int _CalculateFBsCRC(int full);
    // The same pass over the project's types already read into `types`
    // (its rows take their new values).
    int _CalculateTypesCRC(int full, Ruk_CObList& types);
    static int _IsVmo3FunctionBlockStdName(const std::string& name);
    // Deletes the rows (Ruk_CTPOU and derived row classes, or any row with
    // a m_Name) whose name is not a standard function (block).
    void _FilterVmo3FunctionsStd(Ruk_CObList& list);
    void _FilterVmo3FunctionBlocksStd(Ruk_CObList& list);
    const Ruk_SKnownCRC* _FindKnownCRC(const Ruk_CKnownCRCs& list, int32_t reference,
                                       int32_t libraryReference) const;
    // The recursion walks: 1 when the type holds no recursion. `walk` and
    // `free` carry what one check learnt about the types walked before.
    int _CheckType(Ruk_STypeWalk& walk, int32_t type, int32_t libraryReference, int pop);
    int _CheckTypeOfLib(const std::map<int32_t, const class Ruk_CTDefinitionType*>& types,
                        std::map<int32_t, bool>& visited, std::set<int32_t>& free, int32_t type,
                        int32_t libraryReference, int pop);
    // The first row of a stored query with one long parameter, for the
    // clash checks (null when none or unreadable).
    template <class T>
    std::unique_ptr<T> _FirstRowOf(const char* query, const char* parameter, int32_t value);
    // The libraries of status 0, in list order.
    std::vector<int32_t> _LinkedLibraryReferences();
    // The description of a symbol row handed to the variable hook.
    void _GetSymbolInfo(const Ruk_CTSymbols& row, std::string& out);
    int32_t _GetResourceNumber(class Ruk_CNodeTree* node);
    int _TestAndRemoveNode(class Ruk_CNodeTree* node, Ruk_CObList& nodes,
                           const std::string& configuration);
    int _TestAndRemoveNode(class Ruk_CNodeTree* node, Ruk_CObList& nodes,
                           const std::string& configuration, const std::string& resource);
    void _DeleteNode(class Ruk_CNodeTree* node, Ruk_CObList& nodes);
    static void _TranslateName(std::string& out, const std::string& in);
    // Shared body of DsGetInfoGrid (withRows) and DsGetFieldInfoGrid.
    int _GetGrid(Ruk_CObject* node, Ruk_CObList* fields, Ruk_CObList* rows, int definedWords,
                 int withRows);
    void _SortPOUFunctionsOfAllLibsList(int32_t resource);
    void _SortPOUFBOfAllLibsList(int32_t resource);
    void _SortTypesOfAllLibsList();
    // The resource a variable belongs to (its POU's for a local variable).
    int32_t _ResourceOfVariable(const Ruk_CTSymbols& variable);
    // The steps of wiring and unwiring, inside the caller's transaction.
    int _WireVariableSteps(int32_t variable, int32_t channelSymbol, int32_t& resource);
    int32_t _UnWireVariableSteps(int32_t variable, int32_t resource);
    // The rows of every resource that the check reads, read in one pass
    // over the project (defined with the check).
    struct Ruk_SGlobalCheckRows;
    // The chain of checks of one resource (context 6); `rows` when the
    // caller read them for all resources, else the resource reads its own.
    int32_t _CheckGlobalDatabaseResource(std::vector<std::string>& texts, int32_t resource,
                                         int32_t resourceNumber, const std::string& resourceName,
                                         int32_t target, const Ruk_SGlobalCheckRows* rows = nullptr);
    // The checks of a resource's POUs on rows already read (of
    // DsGetPOUNamesAndKinds): parameters (names, counts, return values) and
    // names (empty, duplicate, taken by the target).
    int32_t _CheckPOUParameters(int32_t resource, const Ruk_CObList& pous, std::string& text);
    int32_t _CheckPOUName(int32_t target, const Ruk_CObList& pous, std::string& text);
    // The columns of a POU (of "POU names and kinds") and of a parameter (of
    // "Get all parameters for a resource") that those checks read, and the
    // checks on them, the parameters of the resource read already.
    struct Ruk_SCheckedPOU {
        int32_t m_RefPOUs = 0;
        std::string m_Name;
        int32_t m_RefPOUtype = 0;
    };
    struct Ruk_SCheckedParameter {
        int32_t m_RefPOUs = 0;
        std::string m_Name;
        int32_t m_RefDefType = 0;
        int32_t m_RefParDirection = 0;
    };
    int32_t _CheckPOUParameters(int32_t resource, const std::vector<Ruk_SCheckedPOU>& pous,
                                const std::vector<Ruk_SCheckedParameter>& parameters, std::string& text);
    int32_t _CheckPOUName(int32_t target, const std::vector<Ruk_SCheckedPOU>& pous, std::string& text);
    // Steps shared by the project and resource forms: type recursion,
    // structures, type names and configuration names.
    int32_t _CheckGlobalDatabaseTypesAndConfigs(std::vector<std::string>& texts);
    void _SendOutputLine(const std::string& text);
    // --- target-dependent data (also used by the resource copy) --------------
    // Instance maps: per library reference, old block reference -> new one.
    void _InitArrInstanceForLibs(int32_t oldTarget, int32_t newTarget);
    Ruk_ReferenceMap& _GetArrInstances(int32_t library);
    // The mapped reference, 0 when there is none.
    int32_t _GetMappedInstance(int32_t library, int32_t reference);
    void _ResetArrInstances();
    int _ManageInstanceOfResNetPara(int32_t newTarget, int32_t resource);
    int _ManageBindingErrorSymbols(int32_t resource, int32_t newTarget, int32_t configuration);
    int _ManageInstanceOfResPara(int32_t oldTarget, int32_t newTarget, int32_t resource);
    // 1 unless a write failed.
    int _ManageCInstances(int32_t oldTarget, int32_t newTarget, int32_t resource);
    int _ManageLibInstances(int32_t oldTarget, int32_t newTarget, int32_t resource);
    int _UpdateNewFFBParameters(int32_t resource);
    int _ManageVariablesOfResource(int32_t resource);
    int _ManageVariable(class Ruk_CSymbolsAndDimension* row, int32_t resource);
    int _UpdateConvInIOSymbols(int32_t conversionPOU);
    // The writes of a move and of a target change (inside their transaction).
    int _ApplyMoveResource(class Ruk_CTResource& moved, int32_t oldTarget, int32_t newTarget,
                           int deleteDeviceInstances);
    int _ApplyModifyTarget(class Ruk_CTConfiguration& configuration, const Ruk_CObList& resources,
                           int32_t oldTarget, int32_t newTarget, int deleteDeviceInstances,
                           int keepConnections);
    // Steps of the resource copy (each 1, or 0 when its first read failed).
    int _CopyResourceProperties(int32_t source, int32_t destination);
    int _CopyInstanceOfResPara(int32_t source, int32_t destination, int32_t sourceTarget,
                               int32_t destinationTarget);
    int _CopyGroupOfResource(int32_t source, int32_t destination);
    int _CopyInstancesOfDeviceForResource(int32_t source, int32_t destination);
    int _CopyComplexInstList(int32_t source);
    int _CopyPOUsOfResource(int32_t source, int32_t destination, int32_t sourceTarget,
                            int32_t destinationTarget);
    int32_t _CopyPOU(class Ruk_CTPOU* sourcePOU, int32_t destination);
    // The kind row of a POU (a new Ruk_CTPrograms, Ruk_CTFunctions or
    // Ruk_CTFunctionBlocks holding the source's columns); 0 when it could
    // not be read (the row then keeps the values of a new row).
    int _GetPOUDescription(int32_t pou, int32_t pouType, std::unique_ptr<Ruk_CObject>& description);
    int _UpdateNewPrograms(int32_t destination);
    int _UpdateNewFBs(int32_t destination);
    int _CopyVariablesOfResource(int32_t source, int32_t destination, int copyWiring);
    int _CopyVariables(int copyWiring, class Ruk_CSymbolsAndDimension* row, int32_t destination);
    int _CopyIOSymbols(int32_t oldVariable, int32_t newVariable);
    int _CopyDimension(int32_t oldVariable, int32_t newVariable);
    int _CopyInstanceOfResNetParameters(int32_t source, int32_t destination);
    int _UpdateResTGDNet(int32_t source, int32_t destination);
    int _CopyCodeForResource(int32_t source, int32_t destination);
    // Steps of the POU copy.
    int _CopyFFBParametersFromPOU(int32_t source, int32_t destination, std::string& functionName,
                                  int sameResource, int32_t destinationResource);
    int _CopyParameterDimension(int32_t oldParameter, int32_t newParameter);
    int _CopyParametersOfFBInFunction(int32_t functionBlock, int32_t function,
                                      std::string& functionName, int& returnFound);
    int _CopyLocalVariablesOfPOU(int32_t source, int32_t destination, int sameResource,
                                 int32_t destinationResource);
    int _CopyLocalVarInLocalParameters(int32_t source, int32_t destination, int sameResource,
                                       int32_t destinationResource);
    int _CopyLocalParamInLocalVar(int32_t source, int32_t destination, int sameResource,
                                  int32_t destinationResource, int localParameters,
                                  int otherParameters, const std::string& destinationName);
    int _CopyDimensionOfParamInSymbols(int32_t parameter, int32_t variable);
    int _CopyDimensionOfSymbolInParam(int32_t variable, int32_t parameter);
    int32_t _SearchPOUNameInResource(int32_t resource, std::string& name);
    // The POU a project block instance of another resource points at, by
    // the name of its type POU (0 when none).
    int32_t _RetypeInstanceForResource(int32_t typePOU, int32_t destinationResource);
    // Adds the return parameter of a function (named `name`).
    int _AddFunctionReturnParameter(int32_t function, const std::string& name);
    // Ends a copy's transaction: committed when nothing failed, rolled back
    // otherwise; 1 when committed.
    int _EndCopyTransaction(dao::Transaction& transaction);
    void _BindHooks(int bindHooks);
    void _BindServices();
    // Stores `status` for the upper-case `folder` (creating the record with
    // `libraryReference` when none exists).
    void _SetLibraryStatus(const std::string& folder, int32_t status, int32_t libraryReference);
    // Makes the queries of kinds 1 to 4 and 6 to 32 of a library.
    void _AddAllLibraryDynamicQueries(int32_t libraryReference);
    // Makes the queries of a linked library; when that fails, the library
    // of `folder` has none and is reported not found (false).
    bool _PrepareLibraryQueries(int32_t libraryReference, const std::string& folder);
    // Status of the first row of "%08x_Project" of a linked library (-1
    // when it cannot be read).
    int32_t _GetLinkedLibraryProjectStatus(int32_t libraryReference);
    // Runs a password compaction of `databasePath` and replaces the file.
    int _ReplaceByCompactedCopy(const std::string& databasePath);

    // Copies the ranges (start, end, order) of the dimension rows of class
    // From that `read` lists into new rows of class To that belong to
    // `owner` (column `ownerColumn`); `write` stores one row and says
    // whether it could. A failed read or write marks the copy failed.
    struct RangeCopy {
        bool read = false;      // the source rows could be read
        int written = 0;        // rows stored
        bool complete = false;  // read, and every row stored
    };
    template <class From, class To, class Read, class Write>
    RangeCopy _CopyRanges(Read read, int32_t To::*ownerColumn, int32_t owner, Write write) {
        RangeCopy copy;
        Ruk_CObList ranges;
        if (!read(ranges)) {
            ds.m_bCopyFailed = 1;
            return copy;
        }
        copy.read = copy.complete = true;
        for (const auto* from : ranges.OfType<From>()) {
            To row;
            row.*ownerColumn = owner;
            row.m_Start = from->m_Start;
            row.m_End = from->m_End;
            row.m_Order = from->m_Order;
            if (write(row)) {
                ++copy.written;
            } else {
                ds.m_bCopyFailed = 1;
                copy.complete = false;
            }
        }
        return copy;
    }

    Ruk_CDataServer& ds;
};

inline Ruk_CDataServerInternal Ruk_CDataServer::Internal() { return Ruk_CDataServerInternal(*this); }
