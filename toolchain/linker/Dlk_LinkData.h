#pragma once
// The link data of one resource (Dlk_CLinkData): every variable of the
// resource as a link variable filed into the variable groups, the function
// block types, instances and functions the resource uses with their numbers,
// the POU records in number order, and, once memory is laid out, the
// addresses and numbers written into the references of the POUs' code and
// of the I/O data file.
//
// Takes: the readers of the global variable file, of every POU object file
// and of the I/O data file (owned once handed over), the compiler's type,
// block and function block type tables, the memory model, the numbering of
// POUs, block types and C functions, the build's message output. Leaves:
// link variables (owned here), the maps of block types and functions, the
// resolved references and counted errors with their module-1 messages.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/linker/Dlk_IoConfiguration.h"
#include "toolchain/linker/Dlk_JoinedKey.h"
#include "toolchain/linker/Dlk_KeptLookUps.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_ManageVar.h"
#include "toolchain/linker/Dlk_NameIndex.h"
#include "toolchain/linker/Dlk_MemoryOffsets.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Dlk_OnlineChange.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "shared/symbols/SymbolFile.h"

class cls_gclb0smb;
class cls_gclb0tsy;
class ERR_CError;
struct Dlk_CKeptResource;
class Tov_IOutputSink;

// A type record of a block type map, owned by its map.
using Dlk_BlockTypeMap = std::map<std::string, std::unique_ptr<Dlk_CBlockType>>;
using Dlk_FunctionMap = std::map<std::string, Dlk_CFunctionEntry>;

// What Link takes, in the order the driver gives it.
struct Dlk_LinkInputs {
    std::string folder;                                 // the resource's build folder
    const std::vector<Drb_CResourcePou>* pous = nullptr;
    Tov_IOutputSink* sink = nullptr;                    // may be null
    const DDM_CMemoryModel* model = nullptr;
    cls_gclb0tsy* types = nullptr;  // an on-line change may add array types it makes again
    const cls_gclb0tsy* fbTypes = nullptr;
    const Drb_CBuildSwitches* switches = nullptr;
    ERR_CError* errors = nullptr;
    std::string extension;      // of the modules the build writes, with its dot: ".xtc"
    std::string dataExtension;  // of the data files and POU object files read, with its dot: ".rtc"
    const std::vector<Dlk_ProgramDefinition>* programs = nullptr;  // rewritten with the POU numbers
    std::vector<std::string> conversionFunctions;
    Dlk_IoConfigurationReader ioConfigurationReader;    // the build controller's; none: no on-line change
    int* flag1 = nullptr;                               // handed on to the POU readers
    int* flag2 = nullptr;
};

// The previous build's debug symbols as the target holds them: the folder,
// its last component, "_SymbolsDebug.s.x" and the last two letters of the
// extension.
std::string Dlk_PreviousSymbolsPath(const std::string& folder, const std::string& extension);

// The build controller's stop flag, read after the link; none set: not stopped.
void Dlk_SetBuildStopFlag(const std::atomic<int>* flag);
bool IsBuildStopped();

// Link-info names of a folder: the folder followed by its last component
// (from its last separator on), then "_LinkInfo.s.mtc" and "_LinkInfo.mtc".
void Dlk_LinkInfoNames(const std::string& folder, std::string& copy, std::string& own);

// Key of the I/O variable map: the name in upper case, "@" and the device
// name when there is one.
std::string Dlk_IoKey(const std::string& name, const std::string& device);

// What a symbol of a POU's references resolved to: the value written into
// its references and the type its look-up entered in the type map.
struct Dlk_ResolvedSymbol {
    int64_t value = 0;
    const cls_gclb0smb* type = nullptr;
    // The type map's entry the type was entered under when it was entered
    // again (none before).
    std::pair<const std::string, const cls_gclb0smb*>* typeEntry = nullptr;
    // The symbol's slot in the resolution plan being made.
    uint32_t slot = 0;
};

// The symbols one POU's references resolved to, found by the symbol's
// address in an open table: emptied for each POU at once, with no
// allocation per symbol.
class Dlk_CResolvedSymbols {
public:
    void Clear();
    // The entry of `symbol`, and whether it was made now (valid until the
    // next Entry).
    std::pair<Dlk_ResolvedSymbol*, bool> Entry(const cls_gclb0smb* symbol);

private:
    struct Slot {
        const cls_gclb0smb* symbol = nullptr;
        uint32_t round = 0;  // the slot is used while it is the table's round
        Dlk_ResolvedSymbol value;
    };
    Slot& Place(const cls_gclb0smb* symbol, bool& made);
    void Grow();
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    uint32_t m_round = 1;
};

class Dlk_CLinkData : public Dlk_CManageVar {
public:
    Dlk_CLinkData();
    ~Dlk_CLinkData() override;
    Dlk_CLinkData(const Dlk_CLinkData&) = delete;
    Dlk_CLinkData& operator=(const Dlk_CLinkData&) = delete;

    // ---- inputs, set before the link
    void SetTypeTable(cls_gclb0tsy* types) { m_pTypes = types; }
    void SetBlockTable(const cls_gclb0tsy* blocks) { m_pBlocks = blocks; }
    void SetFbTypeTable(const cls_gclb0tsy* fbTypes) { m_pFbTypes = fbTypes; }
    void SetMemoryModel(const DDM_CMemoryModel* model) { m_pModel = model; }
    void SetResourcePous(const std::vector<Drb_CResourcePou>* pous) {
        m_pPous = pous;
        m_pouNumbersByName.clear();
    }
    void SetConversionFunctions(std::vector<std::string> names) { m_conversionFunctions = std::move(names); }
    void SetReaderInputs(const gclb::TargetLayout* layout, const dri_ICodeTable* codes) {
        m_pLayout = layout;
        m_pCodes = codes;
    }
    Dlk_CMessageOutput& Output() { return m_output; }
    Dlk_CNumbering& Numbering() { return m_numbering; }

    // ---- link variables
    // The link type code of a symbol (0 for a type not recognised); every
    // type symbol met is entered in the type map.
    int16_t TypeCode(const cls_gclb0smb& symbol) const;
    // TypeCode without entering a type: the code, and in `entered` the type
    // symbol TypeCode enters in the type map for the symbol (none: null).
    int16_t TypeCodeOf(const cls_gclb0smb& symbol, const cls_gclb0smb*& entered) const;
    // Entering a type as TypeCode does.
    void EnterType(const cls_gclb0smb* type) const;
    // A link variable of the symbol; an I/O link variable with `io`.
    std::unique_ptr<Dlk_CVariable> _CreateVar(const cls_gclb0smb& symbol, bool constant, bool io);
    // The variables, instances, blocks and functions of one POU's table.
    // 0, or the last failure.
    int32_t _CreateLocalVarList(const cls_gclb0tsy& table, const std::string& pou);
    // The variables of the global variable file's table. 0, or the last failure.
    int32_t _CreateGlobalVar(const cls_gclb0tsy& table);
    // The I/O variables of the link part of an I/O data file: the number of
    // variables that could not be made.
    int32_t _CreateIOVars(dri_CObjectFileWithManyTAndL& file);
    // _CreateLocalVarList over the POU object files in their order; the
    // failures summed.
    int32_t _ExtractPouData();
    // The pending system variables, the highest address first, put at the
    // head of the main list and of the system variables.
    void PlaceSystemVariables();

    // ---- function block and function data
    // Block types and instances of an instance symbol, or the type record of
    // a block symbol: 0, or 1 when the block cannot be found or numbered.
    int32_t _CreateFBData(const cls_gclb0smb& symbol, const std::string& pou);
    // The function record of a function symbol: 0 (nothing to record is no failure).
    int32_t _CreateFunctionData(const cls_gclb0smb& symbol);
    // First pass over the C functions of the block table: the ones that get
    // their number leave, the others stay pending.
    int32_t _CreateAllCFUList();
    // Second pass (full relink only): the pending C functions get numbers.
    int32_t _CompleteAllCFUList();
    // After layout: every instance record takes the address of its variable.
    void SetInstanceAddresses(const Dlk_VariableList& addedMain);
    bool IsConversionFunction(const std::string& name) const;

    // ---- address resolution
    uint32_t FindVarAddress(const cls_gclb0smb& symbol, const std::string& pou) const;
    int32_t FindFunctionNumber(const cls_gclb0smb& symbol) const;
    int32_t FindBlockNumber(const cls_gclb0smb& symbol) const;
    uint32_t FindInstanceAddress(const cls_gclb0smb& symbol, const std::string& pou) const;
    int32_t FindPouNumber(const std::string& name) const;
    // 0 when every reference of the POUs' code was resolved; otherwise the
    // first one that was not is kept (UnresolvedReference).
    int32_t _ResolvePouReferences();
    // The key the files and look-ups this link keeps for later links are
    // filed under (Load sets it from the folder and the data extension).
    void SetKeptKey(const std::string& key) { m_keptKey = key; }
    // The POUs the last _ResolvePouReferences resolved through the plan
    // their kept file brought from the link before.
    size_t PlannedPous() const { return m_plannedPous; }
    // "<symbol> in <POU>": the reference _ResolvePouReferences stopped at.
    const std::string& UnresolvedReference() const { return m_strUnresolved; }
    // The number of I/O references that could not be resolved.
    int32_t _ResolveIOReferences();

    // ---- loading
    // Reads folder + "IO", "GlobalVariable" (each followed by the data
    // extension) and the object file of every resource POU, and makes the link
    // variables and the block and function data: the sum of the four
    // results (0 when all was read and made). The global variable file and
    // the POU object files are taken from those kept by an earlier link of
    // the same folder and extension when their bytes are the same
    // (Dlk_KeptObjects.h); the link keeps them in turn when it ends.
    int32_t Load(const std::string& folder, const std::string& dataExtension, int* flag1 = nullptr,
                 int* flag2 = nullptr);
    // The binding letters of the binding data file (folder + "Binding" and
    // the data extension) given to the link variables; nothing when it is missing.
    void ReadBindingLetters(const std::string& folder, const std::string& dataExtension);
    // The global variable file's table once read (passed to every POU reader).
    const cls_gclb0tsy* GlobalData() const { return m_pGlobalData; }

    // ---- the link
    // Loads, numbers, lays out, places and resolves the resource: 0 on
    // success, else the first failure's code. The block table is set before.
    int32_t Link(const Dlk_LinkInputs& inputs);
    // The main list and the other lists, laid out anew: 0 on success.
    int32_t LayOutMemoryAnew();
    // The layout of an on-line change: the compared variables keep their
    // addresses, the added ones go into the reserve. 0 on success.
    int32_t LayOutMemoryForChange();
    // The on-line change of this link (none before the checks ran).
    Dlk_COnlineChange* Change() { return m_change.get(); }
    // Whether the image needs the on-line change tables of this link.
    bool NeedsChangeTables() const;
    // The link is a full download after all: the change's tables and the
    // block types of the instances it added are dropped.
    void DropChangeTables();
    bool IsFullRelink() const { return m_lFullRelink != 0; }
    const Dlk_AreaAddresses& Areas() const { return m_areas; }
    const std::vector<Dlk_CAddressRange>& RetainBlocks() const { return m_retainBlocks; }
    const std::vector<Dlk_CBlockEnd>& BlockEnds() const { return m_blockEnds; }
    int32_t GetBlocksInUse() const { return m_lBlocksInUse; }
    int32_t GetVariableCount() const { return m_lVariableCount; }
    const Dlk_VariableList& ConstTempList() const { return m_constTemp; }
    const Dlk_CMemoryOffsets& MemoryOffsets() const { return m_offsets; }
    // The memory layout the link ran (its block size and address split).
    const Dlk_CMemoryLayout& Layout() const { return m_layout; }
    // The previous build's symbols; loaded when the link found them.
    SYM_CSymbolFile* PreviousSymbols() { return m_numbering.GetPreviousSymbols(); }
    // The on-line change map: the structure types the change adds (none
    // before the checks ran).
    const Dlk_BlockTypeMap* OnlineChangeMap() const { return m_change ? &m_change->AddedStructureTypes() : nullptr; }
    // The three number maps of the change: the changed I/O parameters by
    // driver, complex device and simple device.
    const Dlk_IoConfiguration::ChangeMap& DriverNumberMap() const { return m_newIoConfiguration.driverChanges; }
    const Dlk_IoConfiguration::ChangeMap& ComplexDeviceNumberMap() const {
        return m_newIoConfiguration.complexDeviceChanges;
    }
    const Dlk_IoConfiguration::ChangeMap& SimpleDeviceNumberMap() const {
        return m_newIoConfiguration.simpleDeviceChanges;
    }
    // The new I/O configuration with its change maps.
    Dlk_IoConfiguration& NewIoConfiguration() { return m_newIoConfiguration; }
    // The on-line change report, open after Link unless the target is the
    // simulator; the driver adds the image values.
    Dlk_CLinkReport& Report() { return m_report; }

    // ---- POU numbering
    // Every POU object file gets its number; the files are sorted by it and
    // a POU record is made for each.
    void NumberPous();

    // ---- what the link leaves
    Dlk_VariableList& MainList() { return m_main; }
    const Dlk_VariableList& SystemVariables() const { return m_systemVariables; }
    const Dlk_VariableList& SystemVariablesWithoutAddress() const { return m_systemWithoutAddress; }
    const std::vector<Dlk_CIoBlock>& GroupList() const { return m_groupList; }
    const std::vector<Dlk_CPouNumber>& PouRecords() const { return m_pouRecords; }
    Dlk_CVariable* FindVariable(const std::string& name, const std::string& owner) const;
    Dlk_CVariable* FindIoVariable(const std::string& key) const;
    const Dlk_BlockTypeMap& StandardBlockTypes() const { return m_stdTypes; }
    const Dlk_BlockTypeMap& AddedInstanceBlockTypes() const { return m_addedStdTypes; }
    const Dlk_BlockTypeMap& IecAndCBlockTypes() const { return m_iecTypes; }
    const Dlk_FunctionMap& StandardFunctions() const { return m_stdFunctions; }
    const Dlk_FunctionMap& CFunctions() const { return m_cFunctions; }
    const std::vector<const cls_gclb0smb*>& PendingCFunctions() const { return m_pendingCFunctions; }
    const std::map<std::string, const cls_gclb0smb*>& TypeMap() const { return m_typeMap; }
    std::vector<std::unique_ptr<dri_CPouFile>>& PouFiles() { return m_pouFiles; }
    std::vector<std::unique_ptr<dri_CObjectFileWithManyTAndL>>& IoFiles() { return m_ioFiles; }
    int32_t GetErrorCount() const { return m_output.GetErrorCount(); }

protected:
    void _Trace(const std::string& text) const;
    // Whether a line _Trace is given is written (a trace file is set): a
    // line made often is made only then.
    static bool Tracing();

private:
    const cls_gclb0smb* TypeSymbolOf(const cls_gclb0smb& symbol) const;
    std::string TypeNameOf(const cls_gclb0smb& symbol, int16_t code) const;
    Dlk_CVariable* Keep(std::unique_ptr<Dlk_CVariable> v);
    // Enters a new variable under its key and into its group, or hands the
    // alias to the variable already there (false).
    bool Enter(Dlk_CVariable* v);
    void MakeSystemVariable(const cls_gclb0smb& symbol);
    void CloseIoBlock(int32_t counter, int32_t members, int16_t elementCode);
    Dlk_CVariable* _CreateIOVar(const cls_gclb0smb* symbol, int32_t group, const std::string& device);
    // Block data helpers.
    Dlk_CBlockType& TypeRecord(Dlk_BlockTypeMap& map, const std::string& name, int32_t number, int16_t kind);
    int32_t SfcNumber(const std::string& block) const;
    void RecordNested(const cls_gclb0smb& block, Dlk_CInstance& enclosing, const std::string& path,
                      int32_t offset, const std::string& pou, int depth);
    bool MakeCFunctionRecord(const cls_gclb0smb& function, bool noAutomatic);
    // Resolution helpers.
    // What a symbol of one POU's references resolved to, and the type its
    // look-up entered in the type map (the look-ups do not change while
    // _ResolvePouReferences runs, so each symbol of a POU is looked up once).
    using ResolvedSymbols = Dlk_CResolvedSymbols;
    // With `plan`, the record's reference (at `index`) is added to it, and
    // a type entered before is left to be entered again once the POU's
    // references are all resolved (ResolveCodeList).
    int32_t ResolveRecord(dri_CItem& item, int32_t offset, const std::string& pou,
                          ResolvedSymbols& resolved, Dlk_ResolvePlan* plan = nullptr, uint32_t index = 0);
    // The references of one POU's code list: 0, or 1 at the first that was
    // not resolved. A plan is made for a kept file.
    int32_t ResolveCodeList(dri_CPouFile& file, const std::string& pou, ResolvedSymbols& resolved);
    // The same through the plan made when the kept file was last resolved:
    // every symbol looked up again, once, and each reference given its
    // value. False (the list to be resolved as above) when the list is not
    // the one the plan was made for, or a reference was not resolved.
    // A slot's symbol whose fields are those kept for the slot (`kept`, of
    // a link over the same inputs) takes the kept value; the others are
    // looked up and kept there (a list resolved from its start keeps none:
    // a full build pays nothing for what only a later link gains).
    bool ResolveByPlan(dri_CPouFile& file, const Dlk_ResolvePlan& plan, const std::string& pou,
                       Dlk_PouLookUps* kept);
    // The look-ups kept for the resource, taken for _ResolvePouReferences
    // (none without a kept resource key): emptied when the link's inputs
    // (LookUpInputs) are not those they were made with.
    void TakeLookUps();
    // Everything a look-up reads besides its symbol and POU, as one text:
    // each searched list with its variables' names, owners, scopes and
    // addresses in order, the numbers of the functions, block types and
    // POUs.
    std::string LookUpInputs() const;
    // The kept look-ups of the POU resolved now (none without kept look-ups).
    Dlk_PouLookUps* LookUpsOf(const std::string& pou);
    std::unique_ptr<Dlk_CKeptLookUps> m_lookUps;
    // What a slot of a plan resolved to in this link.
    struct PlanSlot {
        const cls_gclb0smb* symbol = nullptr;
        int64_t value = 0;
        const cls_gclb0smb* type = nullptr;
        bool looked = false;
        bool variable = false;
    };
    std::vector<PlanSlot> m_planSlots;
    // The references of the plan being made, and the slots met while they
    // are ordered (kept from one POU to the next).
    struct PlannedReference {
        uint32_t index = 0;
        uint32_t slot = 0;
        int32_t offset = 0;
    };
    std::vector<PlannedReference> m_planReferences;
    std::vector<uint8_t> m_planMet;
    std::vector<const cls_gclb0smb*> m_planTypes;  // the type each slot's look-up entered
    // The plan's slots in the order of their last reference (among the
    // references of the plan being made).
    void OrderSlotsByLastReference(Dlk_ResolvePlan& plan);
    // The value a symbol of a reference resolves to, looked up for the POU.
    int64_t LookUpSymbol(const cls_gclb0smb& symbol, const std::string& pou) const;
    // The plans of the kept files this link holds, by file.
    std::unordered_map<const dri_CPouFile*, std::unique_ptr<Dlk_ResolvePlan>> m_resolvePlans;
    size_t m_plannedPous = 0;
    // EnterType of the type a resolved symbol's look-up entered, through the
    // type map's entry it found the last time.
    void EnterTypeAgain(Dlk_ResolvedSymbol& entry) const;
    // The name index of a list the resolution searches: made on the list's
    // first look-up and kept while _ResolvePouReferences runs (the lists do
    // not change meanwhile); made afresh for each look-up outside it.
    const Dlk_CNameIndex& IndexOf(const Dlk_VariableList& list) const;
    // Whether _CreateLocalVarList traces the doubles it meets: 1 or 0 while
    // _ExtractPouData runs, -1 (asked by each table) otherwise.
    int m_iTracingDoubles = -1;
    std::string m_strUnresolved;
    mutable bool m_bResolving = false;
    mutable std::unordered_map<const Dlk_VariableList*, Dlk_CNameIndex> m_resolveIndexes;
    mutable std::optional<Dlk_CNameIndex> m_oneShotIndex;

    // The new build as the on-line change comparison reads it.
    Dlk_ChangeInputs ChangeInputs() const;
    // Every on-line change check in its order; true when the change can be
    // downloaded on line, else the change is given up.
    bool RunOnlineChecks();

    template <class Reader>
    void PrepareReader(Reader& reader) const;

    // The files kept by an earlier link of `key`, if they were read with
    // the global variable file's `bytes`, the layout, sizes and code table
    // of this link; else a new empty store of them. None when the global
    // variable file cannot be read.
    void TakeKept(const std::string& key, bool globalsRead, std::string bytes);
    // The layout the readers of this link get.
    const gclb::TargetLayout* ReaderLayout() const;
    // A kept POU file still of the bytes at `path`, with the flags it set;
    // null when there is none (the bytes are recorded for the file read next).
    std::unique_ptr<dri_CPouFile> TakeKeptPou(const std::string& path, int* flag1, int* flag2);
    // The bytes TakeKeptPou found the file at `path` to hold (none when it
    // could not read it, or no files are kept).
    const std::string* KeptBytes(const std::string& path) const;
    // After the global variable file changed: the references of a kept
    // file that its own table does not hold, looked up again by number in
    // the new global table. False when one is found in neither.
    bool RebindToGlobals(dri_CPouFile& pou) const;
    // The same over every reference of the code and end lists, as when the
    // references the read noted cannot be found as noted.
    bool RebindEveryReference(dri_CPouFile& pou) const;
    // A POU file read or failed: kept with its flags, or its bytes forgotten.
    void RecordReadPou(dri_CPouFile& pou, const std::string& path, int code, int flag1, int flag2);
    // The kept files (and those read here) given back for a later link,
    // each with the items the image inserted into its lists taken out; a
    // file whose lists are then not as read is not kept.
    void GiveKept();

    cls_gclb0tsy* m_pTypes = nullptr;
    const gclb::TargetLayout* m_pLayout = nullptr;
    const dri_ICodeTable* m_pCodes = nullptr;
    const cls_gclb0tsy* m_pGlobalData = nullptr;
    std::vector<std::unique_ptr<dri_CObjectFileWithSymb>> m_globalFiles;
    const cls_gclb0tsy* m_pBlocks = nullptr;
    const cls_gclb0tsy* m_pFbTypes = nullptr;
    const DDM_CMemoryModel* m_pModel = nullptr;
    const std::vector<Drb_CResourcePou>* m_pPous = nullptr;
    // The number of the first POU of each upper-cased name of m_pPous, made
    // at the first SFC number asked for.
    mutable std::unordered_map<std::string, int32_t> m_pouNumbersByName;
    std::vector<std::string> m_conversionFunctions;
    Dlk_CMessageOutput m_output;
    Dlk_CNumbering m_numbering;

    std::deque<std::unique_ptr<Dlk_CVariable>> m_owned;
    Dlk_VariableList m_main;
    Dlk_VariableList m_pendingSystem;
    Dlk_VariableList m_systemVariables;
    Dlk_VariableList m_systemWithoutAddress;
    std::vector<Dlk_CIoBlock> m_groupList;
    std::vector<Dlk_CPouNumber> m_pouRecords;
    std::unordered_map<std::string, int32_t> m_pouNumbers;  // by upper-case name, the first record's
    // By "name:owner", searched with the name and owner as they are.
    std::unordered_map<std::string, Dlk_CVariable*, Dlk_JoinedKeyHash, Dlk_JoinedKeyEqual> m_variableMap;
    std::unordered_map<std::string, Dlk_CVariable*> m_ioVariableMap;
    mutable std::map<std::string, const cls_gclb0smb*> m_typeMap;
    // The entry of m_typeMap each type symbol was entered under (entries
    // are never erased, so the positions stay valid).
    mutable std::unordered_map<const cls_gclb0smb*, std::map<std::string, const cls_gclb0smb*>::iterator>
        m_typeEntries;
    mutable const cls_gclb0smb* m_pLastTypeEntered = nullptr;
    Dlk_BlockTypeMap m_stdTypes, m_addedStdTypes, m_iecTypes;
    Dlk_FunctionMap m_stdFunctions, m_cFunctions;
    std::vector<const cls_gclb0smb*> m_pendingCFunctions;
    // Nested instance records and their twins in the type records.
    std::vector<std::pair<const Dlk_CInstance*, Dlk_CInstance*>> m_nestedTwins;
    std::vector<std::unique_ptr<dri_CPouFile>> m_pouFiles;
    std::vector<std::unique_ptr<dri_CObjectFileWithManyTAndL>> m_ioFiles;
    std::unique_ptr<Dlk_CKeptResource> m_kept;
    std::string m_keptKey;
    bool m_bRebindKept = false;  // the kept files were read with another global variable file
    // The layout and what it leaves.
    Dlk_CMemoryLayout m_layout;
    Dlk_VariableList m_mo, m_constTemp;
    Dlk_CVariable m_lastVa;
    Dlk_AreaAddresses m_areas;
    std::vector<Dlk_CAddressRange> m_retainBlocks;
    std::vector<Dlk_CBlockEnd> m_blockEnds;
    int32_t m_lBlocksInUse = 0;
    int32_t m_lVariableCount = 0;
    int32_t m_lFullRelink = 0;
    int32_t m_lNoPouList = 0;
    const Drb_CBuildSwitches* m_pSwitches = nullptr;
    Dlk_CMemoryOffsets m_offsets;
    Dlk_CLinkReport m_report;
    SYM_CSymbolFile m_previous;
    std::unique_ptr<Dlk_COnlineChange> m_change;
    Dlk_IoConfiguration m_newIoConfiguration, m_previousIoConfiguration;
    // Remaining STRING elements of the I/O array being read and their size.
    int32_t m_lStringsToCome = 0;
    uint32_t m_ulStringElementSize = 0;
};
