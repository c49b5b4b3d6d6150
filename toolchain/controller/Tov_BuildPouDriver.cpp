// The POU compilation driver: the loop that compiles the POUs of a resource
// for one code kind, in dependency order, with the up-to-date decisions and
// the counts, followed by the pass over the blocks and library functions
// that the compiled POUs depend on.
#include <algorithm>
#include <filesystem>
#include "platform/paths/Paths.h"
#include <set>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/core/Gclb_Types.h"
#include "platform/text/Text.h"
#include "shared/compilestate/CompileState.h"

namespace {

// A function or function block holds variables bound to other resources.
constexpr int32_t kMsgBoundBlockVariables = 20;

bool TakesPart(const DDI_CPouEntry& entry, const std::string& targetName) {
    return entry.m_strTargetName.empty() || entry.m_strTargetName == targetName ||
           entry.m_strTargetName == DDI_SIMULATOR_TARGET;
}

// The numbers of the POUs of the pass, which the uses files record with
// each name, for as long as the pass runs.
class PouNumbersOfPass {
public:
    explicit PouNumbersOfPass(const Tov_CBuild::Tov_PouList& pous) {
        INC_CreatePouNumbers();
        for (const DDI_CPouEntry* entry : pous)
            INC_AddPouNumber(entry->m_strName, entry->m_lNumber);
    }
    ~PouNumbersOfPass() { INC_FreePouNumbers(); }
    PouNumbersOfPass(const PouNumbersOfPass&) = delete;
    PouNumbersOfPass& operator=(const PouNumbersOfPass&) = delete;
};

}  // namespace

void Tov_CBuild::_CompilePOUs(Tov_PouList* list, std::vector<DDI_CPouEntry*>* processed,
                              const DDI_PouEntryMap* names, Tov_UsedNames* usedNames) {
    Tov_CBuildLock lock;
    if (!list || !m_pCurrentCode) return;
    const int sim = m_pCurrentCode->IsSimulatorCode() ? 1 : 0;
    Tov_PouList filtered;
    Tov_PouList* pous = list;
    if (usedNames) {
        for (DDI_CPouEntry* entry : *list)
            if (TakesPart(*entry, m_strTargetName)) filtered.push_back(entry);
        pous = &filtered;
    }
    if (!pous->empty()) _ReportMessage(1, m_pCurrentCode->m_strName);
    if (_PouPrepareResourceSymbols(*pous) != 0) return;
    if (m_pPouList) _DeclareFcpVariables(*m_pPouList);
    const PouNumbersOfPass numbers(*pous);
    Tov_PouList libraryFunctions;
    _SortPOU(m_strResourceName, pous, &libraryFunctions, usedNames);
    std::set<std::string> usedSymbols;
    _LoadUsedPouSymbols(pous, &usedSymbols, usedNames, names);
    m_pPouUsedNames = usedNames;
    Tov_NameList done;
    const std::string stateFolder =
        m_CompileState.ResourceFolder(_FolderNames().config, _FolderNames().resource);
    // The states and instance files the loop asks for each POU are looked
    // up in their folders, opened once for the loop.
    const plat::paths::FolderScope outputs(m_strResourcePath);
    const plat::paths::FolderScope states(stateFolder);
    for (DDI_CPouEntry* entry : Tov_PouList(*pous)) {
        if (_PouStopRequested()) break;
        if (_IsPouToCompile(entry, names, usedNames, processed, names, pous))
            _CompileListedPou(*entry, sim, stateFolder, done);
    }
    std::vector<DDI_CPouEntry*> toCompile, compiled;
    _CompileDependentBlocks(&libraryFunctions, &toCompile, &done, pous, usedNames, &compiled);
    pous->insert(pous->end(), libraryFunctions.begin(), libraryFunctions.end());
    if (!_PouStopRequested()) _PouEndOfResource();
    m_pPouUsedNames = nullptr;
    m_uptodateAnswers.erase(stateFolder);
    m_CompileState.FreeIcpMap();
}

int32_t Tov_CBuild::_StepCheckItems(std::string& name) {
    Tov_CBuildLock lock;
    const PouNumbersOfPass numbers(m_CompileList);
    return m_CompileState.CheckItems(m_strResourcePath, name) ? 1 : 0;
}

void Tov_CBuild::_CompileListedPou(DDI_CPouEntry& entry, int sim, const std::string& stateFolder,
                                   Tov_NameList& done) {
    const std::string display = _PouDisplayName(entry);
    done.push_back(entry.m_strName);
    cls_gclb0smb* symbol = _OpenPouScope(entry.m_strName);
    m_nPouErrors = m_nPouWarnings = 0;
    const bool restricted = symbol && symbol->GetObject() == gclb::OBJ_F && _PouSetLookupMode();
    const int loadErrors = _PouLoadSymbols(entry, nullptr);
    m_nResErrors += m_nPouErrors;
    m_nResWarnings += m_nPouWarnings;
    const bool block = symbol && symbol->GetObject() == gclb::OBJ_B;
    // The up-to-date test's answer stands while no state of the POU was
    // written since.
    const INC_CCompileState::PouAnswer* tested = nullptr;
    if (const auto folder = m_uptodateAnswers.find(stateFolder); folder != m_uptodateAnswers.end())
        if (const auto found = folder->second.find(_UptodateAnswerKey(entry.m_strName, sim));
            found != folder->second.end())
            tested = &found->second;
    const bool mustCompile =
        (tested ? m_CompileState.IsPouToCompileAgainIn(stateFolder, entry.m_strName, sim, *tested)
                : m_CompileState.IsPouToCompileIn(stateFolder, entry.m_strName, sim, 0)) ||
        m_bForceCompile ||
        (block && entry.m_lBuildValue3 &&
         (entry.m_ucKind == DDI_POU_CHILD_CHART || entry.m_ucKind == DDI_POU_FUNCTION));
    bool compiled = false;
    if (mustCompile) {
        _DeclareChildren(entry);
        if (loadErrors == 0) {
            _CompileOpenedPou(entry, symbol, display, display, sim);
            if (m_nPouErrors > 0 || m_nPouWarnings > 0)
                _ReportSummary(m_nPouErrors, m_nPouWarnings, display);
            compiled = true;
        }
    } else {
        _UptodateFBSize(&entry);
    }
    _PouCollectBindingsAndIo(entry, compiled, display);
    _ClosePouScope(symbol);
    m_pGlobalTable->DeleteMatching(gclb::STO_L);
    if (restricted) _ResetLookupMode();
}

void Tov_CBuild::_LoadUsedPouSymbols(Tov_PouList* list, std::set<std::string>* symbols,
                                     Tov_UsedNames* usedNames, const DDI_PouEntryMap* names) {
    Tov_CBuildLock lock;
    if (!m_bOpenFlag || !list) return;
    for (DDI_CPouEntry* entry : *list) {
        if (entry->m_ucKind == DDI_POU_FUNCTION_BLOCK || entry->m_ucKind == DDI_POU_CHILD_SFC_BLOCK)
            continue;
        if (!_IsPouToCompile(entry, names, usedNames, nullptr, names, list)) continue;
        _PouLoadSymbols(*entry, symbols);
        m_pGlobalTable->DeleteMatching(gclb::STO_L);
    }
}

int Tov_CBuild::_IsPouToCompile(DDI_CPouEntry* entry, const DDI_PouEntryMap* names,
                                const Tov_UsedNames* usedNames,
                                std::vector<DDI_CPouEntry*>* processed,
                                const DDI_PouEntryMap* secondNames, const Tov_PouList* list) {
    Tov_CBuildLock lock;
    std::set<const DDI_CPouEntry*> visiting;
    bool take = _IsPouProcessed(entry, names, usedNames, list, visiting);
    if (processed) {
        if (!take && secondNames && secondNames->count(entry->m_strName)) take = true;
        if (take && std::find(processed->begin(), processed->end(), entry) == processed->end())
            processed->push_back(entry);
    }
    return take ? 1 : 0;
}

bool Tov_CBuild::_IsPouProcessed(const DDI_CPouEntry* entry, const DDI_PouEntryMap* names,
                                 const Tov_UsedNames* usedNames, const Tov_PouList* list,
                                 std::set<const DDI_CPouEntry*>& visiting) {
    if (!entry) return false;
    if (entry->m_lRefFather == 0) return true;
    if (names && names->count(entry->m_strName)) return true;
    if (!list || !visiting.insert(entry).second) return false;
    // A child goes with its father: without libraries the name map is empty
    // and the used names are not gathered, and the child would never be
    // compiled.
    for (const DDI_CPouEntry* father : *list)
        if (father != entry && father->m_lRefPou == entry->m_lRefFather &&
            father->m_lRefResource == entry->m_lRefResource)
            return _IsPouProcessed(father, names, usedNames, list, visiting);
    if (!usedNames) return false;
    for (const DDI_CPouEntry* user : *list) {
        auto used = usedNames->find(user->m_lNumber);
        if (user == entry || used == usedNames->end()) continue;
        if (std::find(used->second.begin(), used->second.end(), entry->m_strName) !=
                used->second.end() &&
            _IsPouProcessed(user, names, usedNames, list, visiting))
            return true;
    }
    return false;
}

int Tov_CBuild::_CollectUsedNames(cls_gclb0smb* symbol, Tov_NameList& names,
                                  const Tov_PouList* /*list*/) {
    Tov_CBuildLock lock;
    if (!symbol || symbol->GetObject() != gclb::OBJ_B) return 0;
    int examined = 0;
    for (int32_t i = 0; i < symbol->GetLocalCount(); ++i) {
        const cls_gclb0smb* member = symbol->GetLocal(i);
        if (!member || member->GetObject() != gclb::OBJ_O) continue;
        const cls_gclb0smb* type =
            member->GetBlockType() ? member->GetBlockType() : member->GetTypeSymbol();
        if (!type) continue;
        examined = 1;
        if (type->Compare(gclb::ORG_STD) == 0 || type->Compare(gclb::ORG_C) == 0) continue;
        const std::string name = plat::text::ToUpperAscii(type->GetName());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return examined;
}

// --------------------------------------------- steps of other build parts

int Tov_CBuild::_PouPrepareResourceSymbols(const Tov_PouList& /*pous*/) {
    return _PrepareResourceSymbols(m_pDefinedWords, m_pPouMap.get(), m_pPouList.get());
}

int Tov_CBuild::_PouLoadSymbols(const DDI_CPouEntry& entry, std::set<std::string>* used) {
    return _LoadPouSymbols(entry.m_lRefPou, entry.m_strName, entry.m_lRefLibrary, used, 0);
}

bool Tov_CBuild::_PouSetLookupMode() {
    if (m_pCompileRequest && m_pCompileRequest->m_target.m_lFunctionInternalState) return false;
    m_pTypeTable->SetRestricted(true);
    m_pFunctionTable->SetRestricted(true);
    m_pGlobalTable->SetRestricted(true);
    return true;
}

bool Tov_CBuild::_PouStopRequested() { return Tov_IsStopRequested(); }

std::string Tov_CBuild::_PouVmo3ApplFile(const DDI_CTargetEntry& kind) {
    // Code options of the application file: 0 the target's "appli.x8m", 1
    // its "appli.x6m", any other the simulator's.
    std::string path;
    if (kind.IsSimulatorCode()) {
        _GetVmo3ApplFile(-1, path);
        return path;
    }
    _GetVmo3ApplFile(0, path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::string other;
        _GetVmo3ApplFile(1, other);
        if (std::filesystem::exists(other, ec)) path = other;
    }
    return path;
}

std::string Tov_CBuild::_PouVmo3PouFile(const DDI_CTargetEntry& /*kind*/,
                                        const DDI_CPouEntry& entry, int32_t file) {
    std::string path;
    _GetVmo3PouFile(file, path, entry.m_strName);
    return path;
}

void Tov_CBuild::_PouCollectBindingsAndIo(const DDI_CPouEntry& entry, bool compiled,
                                          const std::string& display) {
    // The POU's locals are in the global table while its scope is open: its
    // bound variables and wired channels are resolved now.
    if (m_pBindingCompiler &&
        m_pBindingCompiler->CheckBoundSymbol(entry.m_ucKind, m_pGlobalTable.get(),
                                             entry.m_strName, m_pTypeTable.get()))
        _ReportMessage(kMsgBoundBlockVariables, compiled ? std::string() : display + ": ");
    if (m_pIoCompiler && m_pGlobalTable) {
        m_pIoCompiler->SetProgramName(entry.m_strName);
        m_pIoCompiler->ResolveProgramChannels(*m_pGlobalTable);
    }
}

void Tov_CBuild::_PouEndOfResource() {
    if (m_pBindingCompiler)
        m_pBindingCompiler->CheckBoundSymbol(0, m_pGlobalTable.get(), std::string(),
                                             m_pTypeTable.get());
    if (m_pIoCompiler && m_pGlobalTable) {
        m_pIoCompiler->SetProgramName(std::string());
        m_pIoCompiler->ResolveChannels(*m_pGlobalTable);
    }
}

void Tov_CBuild::_PouSendLine(const std::string& text) {
    _SendLine(std::string(), TOV_KIND_MESSAGE, 0, text);
}

std::string Tov_CBuild::_PouDisplayName(const DDI_CPouEntry& entry) {
    if (entry.m_lRefFather == 0) return entry.m_strName;
    std::string father;
    m_Db.GetPouName(entry.m_lRefFather, father);
    // The database interface knows the POUs whose symbols it loaded; the
    // father is in the POU list otherwise.
    if (father.empty() && m_pPouList)
        for (const auto& other : *m_pPouList)
            if (other && other->m_lRefPou == entry.m_lRefFather && other->m_lRefResource == entry.m_lRefResource)
                father = other->m_strName;
    return entry.m_strName + " ( -> " + father + " )";
}

void Tov_CBuild::_CompileOpenedPou(DDI_CPouEntry& entry, cls_gclb0smb* symbol, const std::string& line,
                                   const std::string& display, int sim) {
    _PouSendLine(line);
    // The error list names the source with one kind of separator.
    if (m_pError) m_pError->sourceName = plat::paths::ToNative(entry.m_strFolder + entry.m_strName);
    m_nPouErrors = m_nPouWarnings = 0;
    if (symbol && symbol->GetObject() == gclb::OBJ_B) DDI_CDbInterface::RefreshBlockSize(*symbol);
    _CompilePou(&entry, display);
    _RecordPouState(entry, sim);
    m_nResErrors += m_nPouErrors;
    m_nResWarnings += m_nPouWarnings;
}
