// The compiler tables of a build: the project's and the resource's
// definitions loaded from the database, the built-in symbols no project
// declares (conversion functions, chart control, analog bit access, the
// Boolean and null constants, the globals the code generators rely on), the
// symbols of each POU, and the scope of a function or function block while
// it is compiled.
#include <array>
#include <iterator>
#include <set>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "platform/text/Text.h"

using namespace gclb;

namespace tov_build_symbols {

// Bit of the descriptor word that marks the built-in functions.
constexpr uint32_t kBuiltIn = ORG_SYS;
// The parameter of a built-in function or chart-control operation.
constexpr uint32_t kParameterWord = OBJ_V | ACC_R | DC_PARAM;
// Words of the resource constants and of the globals the generators use.
constexpr uint32_t kConstantWord = OBJ_C | ATT_INTERN | GEN_O | STO_G | ACC_R;
// The type bits are left out here; _DeclareGlobalVariable adds those of the type it looks up.
constexpr uint32_t kGlobalWord = OBJ_V | ATT_INTERN | GEN_O | STO_G | ACC_F | DC_DATA;
// A child SFC seen from a program: a local of type _CHILD.
constexpr uint32_t kChildWord = OBJ_V | STO_L | T_CHILD;
// Appended to the name of a one-parameter built-in, so the parameter of ANY_TO_BOOL is entered as
// ANY_TO_BOOL.PAR. That is the function, point, parameter form which ShortName takes apart.
constexpr const char* kParameterSuffix = ".PAR";

// The language code of a flow-chart POU.
constexpr int32_t kLanguageFlowChart = 7;

// Each row gives its type twice: typeName is looked up in the type table to get the type symbol,
// type goes into the descriptor word of the function. The two must name the same type, or word and
// type symbol would disagree.
struct Conversion {
    const char* function;
    const char* typeName;
    uint32_t type;
};

// The bit-string conversions take the unsigned type of their width.
constexpr Conversion kConversions[] = {
    {"ANY_TO_BOOL", "BOOL", T_BOOL},    {"ANY_TO_DINT", "DINT", T_DINT},
    {"ANY_TO_SINT", "SINT", T_SINT},    {"ANY_TO_TIME", "TIME", T_TIME},
    {"ANY_TO_REAL", "REAL", T_REAL},    {"ANY_TO_STRING", "STRING", T_STRING},
    {"ANY_TO_USINT", "USINT", T_USINT}, {"ANY_TO_INT", "INT", T_INT},
    {"ANY_TO_UINT", "UINT", T_UINT},    {"ANY_TO_UDINT", "UDINT", T_UDINT},
    {"ANY_TO_LINT", "LINT", T_LINT},    {"ANY_TO_ULINT", "ULINT", T_ULINT},
    {"ANY_TO_LREAL", "LREAL", T_LREAL}, {"ANY_TO_DATE", "DATE", T_DATE},
    {"ANY_TO_BYTE", "USINT", T_USINT},  {"ANY_TO_WORD", "UINT", T_UINT},
    {"ANY_TO_DWORD", "UDINT", T_UDINT}, {"ANY_TO_LWORD", "ULINT", T_ULINT},
};

// GSTATUS is not in this list because it returns a DINT and is declared as a function; these four
// return nothing.
constexpr const char* kChildControls[] = {"GSTART", "GFREEZE", "GKILL", "GRST"};

struct Constant {
    const char* name;
    const char* typeName;
    // Kept as text and handed to the symbol as it stands, so it must be written in the form its
    // type expects, such as 0.0 for a REAL.
    const char* value;
};

// Declared for every resource before its symbols are loaded, with no test of whether the types are
// used.
constexpr Constant kResourceConstants[] = {
    {"TRUE", "BOOL", "1"},           {"FALSE", "BOOL", "0"},       {"__DINT_NULL", "DINT", "0"},
    {"__SINT_NULL", "SINT", "0"},    {"__TIME_NULL", "TIME", "0"}, {"__REAL_NULL", "REAL", "0.0"},
    {"__STRING_NULL", "STRING", ""},
};

// The null constants of the types beyond the base ones, each declared when
// the symbols loaded for the resource use its type.
enum class TypeUse { Extended, LReal, LInt, ULInt };

// Several constants may share one use: the four rows marked Extended are declared together as soon
// as that one flag is set.
struct NullConstant {
    Constant constant;
    TypeUse use;
};

constexpr NullConstant kNullConstants[] = {
    {{"__UDINT_NULL", "UDINT", "0"}, TypeUse::Extended},
    {{"__USINT_NULL", "USINT", "0"}, TypeUse::Extended},
    {{"__INT_NULL", "INT", "0"}, TypeUse::Extended},
    {{"__UINT_NULL", "UINT", "0"}, TypeUse::Extended},
    {{"__LREAL_NULL", "LREAL", "0.0"}, TypeUse::LReal},
    {{"__LINT_NULL", "LINT", "0"}, TypeUse::LInt},
    {{"__ULINT_NULL", "ULINT", "0"}, TypeUse::ULInt},
};

// The flags belong to the database interface and are read at the time of the call. An answer taken
// before a symbol load can therefore differ from one taken after it, which _LoadPouSymbols relies
// on.
int32_t UseFlag(const DDI_CDbInterface& db, TypeUse use) {
    switch (use) {
        case TypeUse::Extended:
            return db.m_bExtendedUsed;
        case TypeUse::LReal:
            return db.m_bLRealUsed;
        case TypeUse::LInt:
            return db.m_bLIntUsed;
        case TypeUse::ULInt:
            return db.m_bULIntUsed;
    }
    return 0;
}

// The name of a function parameter after its function's name and the point.
std::string ShortName(const std::string& full) {
    // Cuts at the first point: ANY_TO_INT.PAR gives PAR. A name without a point comes back whole,
    // so shortening a name twice does no harm.
    const size_t point = full.find('.');
    return point == std::string::npos ? full : full.substr(point + 1);
}

}  // namespace tov_build_symbols

using namespace tov_build_symbols;

// ---- shared steps

cls_gclb0smb* Tov_CBuild::_NewGlobalSymbol(uint32_t word, const std::string& name,
                                           cls_gclb0smb* type) {
    // The symbol is created from the object bits alone and then receives the whole word. It is not
    // in the table yet: the caller can still set a value or length before passing it to
    // _AddGlobalSymbol.
    cls_gclb0smb* s = m_pGlobalTable->NewSymbol(word & MASK_OBJECT);
    s->SetCode(word);
    s->put_text(name);
    s->SetTypeSymbol(type);
    return s;
}

cls_gclb0smb* Tov_CBuild::_AddGlobalSymbol(cls_gclb0smb* symbol) {
    // The number is the table's count before the symbol goes in, so a symbol must be added before
    // the next one is numbered. Two symbols numbered first and added later would share a number.
    symbol->SetNumber(m_pGlobalTable->GetCount());
    symbol->ComputeSize();
    m_pGlobalTable->Add(symbol);
    return symbol;
}

// Returns the error count of this load alone. The counts stay in m_Db until the next reset, and
// callers add them to their own totals before starting another counted step.
int32_t Tov_CBuild::_BuildSymbolTables(int32_t pou, int32_t resource, const std::string& name,
                                       int32_t library, DDI_PouEntryMap* pous,
                                       std::set<std::string>* usedBlocks, int32_t strict) {
    DDI_CDbInterface::SymbolBuild build;
    build.types = m_pTypeTable.get();
    build.symbols = m_pGlobalTable.get();
    build.blocks = m_pFunctionTable.get();
    build.pou = pou;
    build.resource = resource;
    build.sourceName = name;
    build.simulatorTarget = m_nSymbolLoadKey;
    build.resourceTarget = m_nSymbolLoadKey2;
    // The name of the current target code wins; the configured target name serves only while no
    // code is selected.
    build.targetName = m_pCurrentCode ? m_pCurrentCode->m_strName : m_strTargetName;
    build.libraryIndex = library;
    build.pouEntries = pous;
    build.collect = usedBlocks;
    build.strict = strict;
    m_Db.ResetCounts();
    // A load that fails without having counted an error is entered as one error, so that callers,
    // who look only at the count, notice the failure.
    if (m_Db.BuildSymbolTables(build) != 0 && m_Db.m_lErrorCount == 0) m_Db.m_lErrorCount = 1;
    return m_Db.m_lErrorCount;
}

// ---- project

void Tov_CBuild::_LoadProjectDefinitions() {
    Tov_CBuildLock lock;
    const dao::ReadRun reads = m_Db.ReadsOfOneStep();
    m_Db.LoadTypes();
    m_Db.LoadProjectBlocks();
    // The bindings between resources, read into the binding step's tables
    // while the project is open.
    m_Db.LoadNetworkAndBindingTables();
    // The previous tables are dropped first, so that the call below does not find those of an
    // earlier load.
    m_pBindingTables.reset();
    _BindingTables();
}

// Runs after the project definitions are loaded. The type table comes first because the built-in
// symbols declared at the end find their types in it by name. The result is the running total in
// m_nResErrors, not just the errors of this step.
int Tov_CBuild::_PrepareProjectSymbols() {
    Tov_CBuildLock lock;
    m_Db.ResetCounts();
    if (m_Db.BuildTypeTable(*m_pTypeTable) != 0 && m_Db.m_lErrorCount == 0) m_Db.m_lErrorCount = 1;
    m_pTypeTable->DeclareSfcTokenInfo();
    // Saved here because _BuildSymbolTables resets the counts. With 2 type errors and 3 symbol
    // errors, 5 are added to the total; without the copy the 2 would be lost.
    const int32_t typeErrors = m_Db.m_lErrorCount, typeWarnings = m_Db.m_lWarningCount;
    // Zero for both POU and resource and no name: this load belongs to the project as a whole.
    _BuildSymbolTables(0, 0, "", 0, nullptr, nullptr, 0);
    _FlushPendingTypes();
    m_nResErrors += typeErrors + m_Db.m_lErrorCount;
    m_nResWarnings += typeWarnings + m_Db.m_lWarningCount;
    // The sizes of the built-in types' fields that have no type symbol.
    if (m_pCurrentCode)
        m_pTypeTable->SetFallbackSizes(m_pCurrentCode->m_lAddressSize,
                                       m_pCurrentCode->m_lPointerSize);
    m_pTypeTable->FillTable1();
    for (const Conversion& c : kConversions)
        _DeclareConversionFunction(c.typeName, c.type, c.function);
    _DeclareChartStatus();
    for (const char* name : kChildControls) _DeclareChildControl(name);
    _DeclareAnalogBitFunctions();
    return m_nResErrors;
}

// ANY_TO_BYTE, for example, becomes a function of type USINT with one parameter, ANY_TO_BYTE.PAR,
// of type NIL. The function's own type is thus the target of the conversion, while the source type
// is left open.
void Tov_CBuild::_DeclareConversionFunction(const std::string& typeName, uint32_t type,
                                            const std::string& functionName) {
    Tov_CBuildLock lock;
    cls_gclb0smb* f = _AddGlobalSymbol(_NewGlobalSymbol(OBJ_F | type | kBuiltIn, functionName,
                                                        m_pTypeTable->FindByName(typeName)));
    cls_gclb0smb* parameter = _AddGlobalSymbol(_NewGlobalSymbol(
        kParameterWord | T_NIL, functionName + kParameterSuffix, m_pTypeTable->FindByName("NIL")));
    f->SetPar(0, parameter);
    f->SetCount(1);
}

void Tov_CBuild::_DeclareChartStatus() {
    cls_gclb0smb* f = _AddGlobalSymbol(
        _NewGlobalSymbol(OBJ_F | T_DINT | kBuiltIn, "GSTATUS", m_pTypeTable->FindByName("DINT")));
    // Unlike the parameter of a conversion, this one is marked as an input and has no type symbol
    // at all, so code that reads its type must allow for null.
    f->SetPar(
        0, _AddGlobalSymbol(_NewGlobalSymbol(kParameterWord | ATT_INPUT,
                                             std::string("GSTATUS") + kParameterSuffix, nullptr)));
    f->SetCount(1);
}

// The operation is an OBJ_X symbol, not a function, so its parameter goes into the input list and
// is counted by SetInputCount rather than by SetCount.
void Tov_CBuild::_DeclareChildControl(const std::string& name) {
    Tov_CBuildLock lock;
    cls_gclb0smb* x =
        _AddGlobalSymbol(_NewGlobalSymbol(OBJ_X | T_NIL, name, m_pTypeTable->FindByName("NIL")));
    x->SetInput(0, _AddGlobalSymbol(_NewGlobalSymbol(kParameterWord | ATT_INPUT,
                                                     name + kParameterSuffix, nullptr)));
    x->SetInputCount(1);
}

// Only the parameter counts, 2 and 3, are set; no parameter symbols are attached. Code that walks
// the parameters of a function by its count has to test each one for null.
void Tov_CBuild::_DeclareAnalogBitFunctions() {
    // Their parameters are handled by the code generators.
    _AddGlobalSymbol(
        _NewGlobalSymbol(OBJ_F | T_BOOL | kBuiltIn, "__ANARBIT", m_pTypeTable->FindByName("BOOL")))
        ->SetCount(2);
    _AddGlobalSymbol(
        _NewGlobalSymbol(OBJ_F | T_NIL | kBuiltIn, "__ANAWBIT", m_pTypeTable->FindByName("NIL")))
        ->SetCount(3);
}

// ---- resource

void Tov_CBuild::_LoadResourceDefinitions(const DDI_PouEntryList& entries) {
    Tov_CBuildLock lock;
    const dao::ReadRun reads = m_Db.ReadsOfOneStep();
    m_Db.LoadTargetLibraryBlocks(m_strTargetName);
    m_Db.LoadResourceBlocks(m_nResourceRef);
    // The resource's devices and settings, for the I/O and parameter steps
    // that run once the project is closed.
    m_Db.LoadResourceDevices(m_nResourceRef);
    m_Db.LoadResParameters(m_nResourceRef);
    m_Db.LoadGlobalVariables(m_nResourceRef);
    // The locals of the resource's own POUs in one read; others one by one.
    std::set<int32_t> ofResource;
    // Collects the project POUs owned by this resource. If POUs 5 and 6 belong to it and 9 to
    // another resource, one read covers 5 and 6, and the loop below reads 9 alone.
    for (const auto& entry : entries)
        if (entry->m_lRefLibrary == 0 && entry->m_lRefResource == m_nResourceRef)
            ofResource.insert(entry->m_lRefPou);
    m_Db.LoadLocalVariablesOfResource(m_nResourceRef, ofResource);
    for (const auto& entry : entries) {
        if (entry->m_lRefLibrary == 0) {
            if (!ofResource.count(entry->m_lRefPou)) m_Db.LoadLocalVariables(entry->m_lRefPou);
            continue;
        }
        // From libraries only functions, function blocks and child SFC blocks are read, and only
        // if they are meant for the current target or for the simulator. Other library entries are
        // passed over.
        const bool block = entry->m_ucKind == DDI_POU_FUNCTION ||
                           entry->m_ucKind == DDI_POU_FUNCTION_BLOCK ||
                           entry->m_ucKind == DDI_POU_CHILD_SFC_BLOCK;
        const bool ofTarget = entry->m_strTargetName == m_strTargetName ||
                              entry->m_strTargetName == DDI_SIMULATOR_TARGET;
        if (block && ofTarget) m_Db.LoadLibraryPouVariables(entry->m_lRefLibrary, entry->m_lRefPou);
    }
}

// The fixed constants, __FBL_RET, the system variables and the registers are declared before the
// load. The null constants of the further types must wait until after it, since the load decides
// which use flags are set.
int Tov_CBuild::_PrepareResourceSymbols(const DDI_DefinedWordMap* /*definedWords*/,
                                        DDI_PouEntryMap* pous,
                                        const DDI_PouEntryList* /*entries*/) {
    Tov_CBuildLock lock;
    for (const Constant& c : kResourceConstants) _DeclareConstant(c.typeName, c.name, c.value);
    _DeclareGlobalVariable("BOOL", "__FBL_RET");
    _DeclareSystemVariables();
    _DeclareRegisters();
    // The caller's POU map is used if there is one, otherwise the map kept by the build.
    _BuildSymbolTables(0, m_nResourceRef, m_strResourceName, 0, pous ? pous : m_pPouMap.get(),
                       nullptr, 0);
    for (const NullConstant& n : kNullConstants)
        if (UseFlag(m_Db, n.use))
            _DeclareConstant(n.constant.typeName, n.constant.name, n.constant.value);
    const int32_t errors = m_Db.m_lErrorCount, warnings = m_Db.m_lWarningCount;
    _FlushPendingTypes();
    m_nResErrors += errors;
    m_nResWarnings += warnings;
    return m_nResErrors;
}

void Tov_CBuild::_DeclareConstant(const std::string& typeName, const std::string& name,
                                  const std::string& value) {
    Tov_CBuildLock lock;
    cls_gclb0smb* type = m_pTypeTable->FindByName(typeName);
    // A type missing from the table means that the constant is not declared; no error is counted
    // and the caller is not told.
    if (!type) return;
    cls_gclb0smb* c = _NewGlobalSymbol(kConstantWord | type->GetType(), name, type);
    c->put_valeur(value);
    // Must precede _AddGlobalSymbol, which computes the size of the symbol.
    if (type->GetType() == T_STRING) c->SetLength(0);
    _AddGlobalSymbol(c);
}

void Tov_CBuild::_DeclareGlobalVariable(const std::string& typeName, const std::string& name) {
    Tov_CBuildLock lock;
    cls_gclb0smb* type = m_pTypeTable->FindByName(typeName);
    if (!type) return;
    _AddGlobalSymbol(_NewGlobalSymbol(kGlobalWord | type->GetType(), name, type));
}

// Declares one BOOL for each direct child of a flow-chart POU, named in capitals after the prefix:
// a child called Step1 gives __FCPSTEP1.
void Tov_CBuild::_DeclareFcpVariables(const DDI_PouEntryList& entries) {
    Tov_CBuildLock lock;
    for (const auto& entry : entries) {
        if (entry->GetLanguage() != kLanguageFlowChart) continue;
        for (const DDI_CPouEntry* subProgram : entry->m_children)
            _DeclareGlobalVariable("BOOL",
                                   "__FCP" + plat::text::ToUpperAscii(subProgram->m_strName));
    }
}

// ---- POU

int Tov_CBuild::_LoadPouSymbols(int32_t pouReference, const std::string& name, int32_t library,
                                std::set<std::string>* usedBlocks, int32_t strict) {
    Tov_CBuildLock lock;
    constexpr size_t kCount = std::size(kNullConstants);
    // The use flags as they stand before the load. If this POU is the first to use LINT, its flag
    // goes from 0 to set and __LINT_NULL is declared below; for a later POU the flag is already
    // set beforehand, and the constant is not declared a second time.
    std::array<int32_t, kCount> before{};
    for (size_t i = 0; i < kCount; ++i) before[i] = UseFlag(m_Db, kNullConstants[i].use);
    _BuildSymbolTables(pouReference, m_nResourceRef, name, library, m_pPouMap.get(), usedBlocks,
                       strict);
    m_nPouErrors += m_Db.m_lErrorCount;
    m_nPouWarnings += m_Db.m_lWarningCount;
    // LREAL, LINT and ULINT have their null constant from the load that uses
    // them first in the resource.
    for (size_t i = 0; i < kCount; ++i) {
        const NullConstant& n = kNullConstants[i];
        if (n.use != TypeUse::Extended && !before[i] && UseFlag(m_Db, n.use))
            _DeclareConstant(n.constant.typeName, n.constant.name, n.constant.value);
    }
    _FlushPendingTypes();
    return m_nPouErrors;
}

// Called after each symbol load to move the type descriptors the load left in the database
// interface into the type table.
void Tov_CBuild::_FlushPendingTypes() {
    Tov_CBuildLock lock;
    m_Db.MoveDescriptorsToTable(*m_pTypeTable);
}

// The three tables are released together, so that no lookup stays restricted in one of them. The
// result is always true.
bool Tov_CBuild::_ResetLookupMode() {
    Tov_CBuildLock lock;
    m_pTypeTable->SetRestricted(false);
    m_pFunctionTable->SetRestricted(false);
    m_pGlobalTable->SetRestricted(false);
    return true;
}

// Children take one of two forms. For a child SFC block they become members of the block's own
// type; for other POUs each is a separate symbol in the global table.
void Tov_CBuild::_DeclareChildren(const DDI_CPouEntry& entry) {
    Tov_CBuildLock lock;
    if (entry.m_ucKind != DDI_POU_CHILD_SFC_BLOCK) {
        cls_gclb0smb* childType = m_pTypeTable->FindByName("_CHILD");
        for (const DDI_CPouEntry* child : entry.m_children)
            _AddGlobalSymbol(_NewGlobalSymbol(
                kChildWord, plat::text::ToUpperAscii(child->m_strName), childType));
        return;
    }
    int32_t number = -1;
    cls_gclb0smb* block =
        m_pGlobalTable->Find(plat::text::ToUpperAscii(entry.m_strName), number, false);
    // Without a block symbol there is nothing to attach members to, and without children its size
    // has not changed.
    if (!block || entry.m_children.empty()) return;
    for (const DDI_CPouEntry* child : entry.m_children) {
        const std::string childName = plat::text::ToUpperAscii(child->m_strName);
        cls_gclb0smb* childSymbol = m_pGlobalTable->Find(childName, number, false);
        // The member is named after the child in capitals with two underscores in front, so a
        // child Fill becomes __FILL.
        DDI_CDbInterface::CreateInstanceMember(OBJ_O, entry.m_strName, "__" + childName,
                                               childSymbol, T_CHILD, *m_pTypeTable, *m_pGlobalTable,
                                               nullptr);
        block->Mark();
    }
    // Done once, after the loop, so that the size takes in all the members just created.
    DDI_CDbInterface::RefreshBlockSize(*block);
}

// Makes the parameters of the POU visible as its own body sees them. The symbol returned has to go
// to _ClosePouScope when the body is done; null means that no scope was opened, because the name
// is unknown or is neither a function nor a function block.
cls_gclb0smb* Tov_CBuild::_OpenPouScope(const std::string& name) {
    Tov_CBuildLock lock;
    int32_t number = -1;
    cls_gclb0smb* pou = m_pGlobalTable->Find(name, number, false);
    if (!pou) return nullptr;
    if (pou->GetObject() == OBJ_F) {
        for (int32_t i = 0; i < pou->GetCount(); ++i) {
            cls_gclb0smb* parameter = pou->get_par(i);
            if (!parameter) continue;
            // The symbol leaves the table before its name changes and returns afterwards, so the
            // table does not hold an entry renamed behind its back.
            m_pGlobalTable->Remove(parameter);
            parameter->put_text(ShortName(parameter->GetName()));
            // Looked up before the parameter is added, or the search could find the parameter
            // itself. With a global IN and a function parameter SCALE.IN, the global IN is noted
            // here and the parameter then enters as IN.
            if (cls_gclb0smb* hidden = m_pGlobalTable->Find(parameter->GetName(), number, false))
                m_hiddenSymbols.push_back(hidden);
            m_pGlobalTable->Add(parameter);
        }
        return pou;
    }
    if (pou->GetObject() == OBJ_B) {
        for (int32_t i = 0; i < pou->GetInputCount(); ++i)
            if (cls_gclb0smb* input = pou->GetInput(i)) {
                // Inside the block its inputs are read and its outputs get ACC_F, the access of
                // ordinary globals. A caller sees the reverse side: it writes the inputs and reads
                // the outputs, which is what _ClosePouScope sets again.
                input->SetPrimitive(ACC_R);
                input->SetCode(input->GetCode() | DC_PARAM);
            }
        for (int32_t i = 0; i < pou->GetOutputCount(); ++i)
            if (cls_gclb0smb* output = pou->GetOutput(i)) {
                output->SetPrimitive(ACC_F);
                output->SetCode(output->GetCode() | DC_PARAM);
            }
        return pou;
    }
    return nullptr;
}

// Undoes _OpenPouScope and accepts its null result. Scopes cannot be nested, since m_hiddenSymbols
// is one list for the whole build and is emptied here.
void Tov_CBuild::_ClosePouScope(cls_gclb0smb* pou) {
    Tov_CBuildLock lock;
    if (!pou) return;
    if (pou->GetObject() == OBJ_F) {
        for (int32_t i = 0; i < pou->GetCount(); ++i) {
            cls_gclb0smb* parameter = pou->get_par(i);
            if (!parameter) continue;
            m_pGlobalTable->Remove(parameter);
            // The full name is rebuilt from the function's name: IN of SCALE becomes SCALE.IN
            // again.
            parameter->put_text(pou->GetName() + "." + ShortName(parameter->GetName()));
            m_pGlobalTable->Add(parameter);
        }
        // Runs only after all parameters have their full names back, so a global added again no
        // longer meets a parameter of the same short name.
        for (auto it = m_hiddenSymbols.rbegin(); it != m_hiddenSymbols.rend(); ++it)
            m_pGlobalTable->Add(*it);
        m_hiddenSymbols.clear();
        return;
    }
    if (pou->GetObject() == OBJ_B) {
        for (int32_t i = 0; i < pou->GetInputCount(); ++i)
            if (cls_gclb0smb* input = pou->GetInput(i)) {
                // The access is set to fixed values, not to a saved state: ACC_W for inputs, ACC_R
                // for outputs. Only the DC_PARAM bits are taken out of the word; its other bits
                // stay as they are.
                input->SetPrimitive(ACC_W);
                input->SetCode(input->GetCode() & ~DC_PARAM);
            }
        for (int32_t i = 0; i < pou->GetOutputCount(); ++i)
            if (cls_gclb0smb* output = pou->GetOutput(i)) {
                output->SetPrimitive(ACC_R);
                output->SetCode(output->GetCode() & ~DC_PARAM);
            }
    }
}
