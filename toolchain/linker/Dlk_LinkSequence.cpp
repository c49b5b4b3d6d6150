// The link of one resource from end to end: loaded, numbered, laid out,
// placed and resolved, with the memory offsets file of the layout.
#include "toolchain/linker/Dlk_LinkData.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_OnlineChecks.h"
#include "toolchain/linker/Dlk_OnlineLayout.h"
#include "platform/paths/Paths.h"

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// The folder must not end in a separator, as the name would then be empty; without a separator the
// whole text is the name.
std::string LastFolderComponent(const std::string& folder) {
    const size_t at = LastSeparator(folder);
    return at == std::string::npos ? folder : folder.substr(at + 1);
}

// Not owned: the flag has to outlive its use here. Null counts as not stopped.
const std::atomic<int>* g_pStopFlag = nullptr;

}  // namespace

void Dlk_SetBuildStopFlag(const std::atomic<int>* flag) { g_pStopFlag = flag; }

bool IsBuildStopped() { return g_pStopFlag && g_pStopFlag->load() != 0; }

// Folder "out/Res" with extension "abc" gives "Res_SymbolsDebug.s.xbc" in that folder; only the
// last two characters of the extension count.
std::string Dlk_PreviousSymbolsPath(const std::string& folder, const std::string& extension) {
    const std::string tail = extension.size() >= 2 ? extension.substr(extension.size() - 2) : extension;
    return plat::paths::Join(folder, LastFolderComponent(folder) + "_SymbolsDebug.s.x" + tail);
}

void Dlk_LinkInfoNames(const std::string& folder, std::string& copy, std::string& own) {
    // substr(at) keeps the separator, so "out/Res" becomes "out/Res/Res" before the endings are
    // added.
    const size_t at = LastSeparator(folder);
    const std::string base = folder + (at == std::string::npos ? std::string() : folder.substr(at));
    copy = base + "_LinkInfo.s.mtc";
    own = base + "_LinkInfo.mtc";
}

// Builds the three group lists anew, lays them out together, then joins them in m_main for the
// later steps of Link.
int32_t Dlk_CLinkData::LayOutMemoryAnew() {
    m_main.clear();
    BuildGroupList(m_main, m_pSwitches, DLK_LIST_MAIN);
    m_mo.clear();
    m_constTemp.clear();
    BuildGroupList(m_mo, m_pSwitches, DLK_LIST_MO);
    BuildGroupList(m_constTemp, m_pSwitches, DLK_LIST_CONST_TEMP);
    m_layout.SetOutput(&m_output);
    m_layout.SetMoList(&m_mo);
    m_layout.SetConstTempList(&m_constTemp);
    m_layout.SetGroupList(&m_groupList);
    m_layout.SetMainList(&m_main);
    const int32_t result = m_layout.LayoutAll();
    // Counted before the other two lists are appended, so they are not in the number; the pending
    // system variables are added below, also after a failed layout.
    m_lVariableCount = static_cast<int32_t>(m_main.size());
    m_main.insert(m_main.end(), m_mo.begin(), m_mo.end());
    m_main.insert(m_main.end(), m_constTemp.begin(), m_constTemp.end());
    if (result == 0) {
        m_blockEnds = m_layout.GetBlockEnds();
        m_lBlocksInUse = m_layout.GetBlocksInUse();
        SetInstanceAddresses({});
    }
    m_lVariableCount += static_cast<int32_t>(m_pendingSystem.size());
    return result;
}

Dlk_ChangeInputs Dlk_CLinkData::ChangeInputs() const {
    Dlk_ChangeInputs in;
    // The step and transition types are skipped, as are types whose description has kind 0; steps
    // and transitions go in as groups below.
    for (const auto& [name, type] : m_typeMap) {
        if (!type || name == "_STEP_TYPE" || name == "_TRANSITION_TYPE") continue;
        Dlk_TypeDescription d = Dlk_DescribeType(*type, m_pBlocks ? m_pBlocks->FindByName(name) : nullptr);
        if (d.kind != 0) in.types.push_back(std::move(d));
    }
    in.steps = Group(DLK_TYPE_STEP);
    in.transitions = Group(DLK_TYPE_TRANS);
    in.io = IoGroup();
    in.retained = RetainGroup();
    in.instances = InstanceGroup();
    CollectByType(in.ordinary, in.others);
    // The flag tells the standard map from the other. A name in both maps ends with the entry of
    // m_iecTypes, which is walked last.
    for (const Dlk_BlockTypeMap* map : {&m_stdTypes, &m_iecTypes})
        for (const auto& [name, type] : *map) in.blockTypes[name] = {map == &m_stdTypes, type->m_sKind};
    in.firstVa = m_pModel ? static_cast<uint32_t>(m_pModel->GetFirstVa()) : 0;
    return in;
}

// Runs all four comparisons before deciding, so that a failed one does not keep the rest from
// reporting. On true the added variables have left the groups and m_change drives the layout; on
// false the groups are untouched.
bool Dlk_CLinkData::RunOnlineChecks() {
    m_change = std::make_unique<Dlk_COnlineChange>(m_previous, m_report, m_output);
    m_change->SetTypeTable(m_pTypes);
    std::vector<std::string> cFunctions;
    for (const auto& [name, entry] : m_cFunctions) cFunctions.push_back(name);
    const bool pous = ComparePouList(m_previous.GetPouList(), *m_pPous, cFunctions, m_report, m_output);
    Dlk_ChangeInputs in = ChangeInputs();
    // The comparison leaves the groups as they are; its added variables
    // leave them only once the change is kept.
    const bool compared = m_change->Compare(in);
    Dlk_OnlineMemoryInputs memory;
    const SYM_SVarInfo* lastVa = m_previous.FindVariableByName("__LASTVA");
    // Zero stands for previous symbols without this variable.
    memory.previousLastVa = lastVa ? lastVa->address : 0;
    // This value and the added variables come from m_change, so Compare has to run first.
    memory.freeStart = m_change->PreviousMainEnd();
    memory.addedMain = &m_change->AddedMain();
    const bool fits = CheckOnlineMemory(*m_pModel, m_offsets, memory, m_layout, m_report, m_output);
    const bool io = Dlk_CompareIoConfigurations(m_newIoConfiguration, m_previousIoConfiguration, m_report);
    if (pous && compared && fits && io) {
        for (Dlk_VariableList* added : {&m_change->AddedMain(), &m_change->AddedOthers()})
            for (const Dlk_CVariable* v : *added) RemoveVar(v);
        m_change->SetManager(this);
        return true;
    }
    // m_change itself stays allocated after a refusal, which is why NeedsChangeTables also looks
    // at m_lFullRelink.
    m_change->ResetChange();
    m_change->ResetAddedOthers();
    return false;
}

int32_t Dlk_CLinkData::LayOutMemoryForChange() {
    m_main.clear();
    // RunOnlineChecks has taken the added variables out of the groups, so this list does not hold
    // them; they reach the layout through m_change.
    BuildGroupList(m_main, m_pSwitches, DLK_LIST_MAIN);
    Dlk_SortByAddress(m_main);
    Dlk_ChangeLayoutLists lists;
    lists.groups = this;
    lists.switches = m_pSwitches;
    lists.groupList = &m_groupList;
    lists.main = &m_main;
    lists.mo = &m_mo;
    lists.constTemp = &m_constTemp;
    const int32_t result = Dlk_LayOutChange(m_layout, *m_change, lists, m_output, m_lVariableCount);
    if (result == 0) {
        m_blockEnds = m_layout.GetBlockEnds();
        m_lBlocksInUse = m_layout.GetBlocksInUse();
        // Added instances were filed with the instances again by the layout.
        SetInstanceAddresses(m_change->AddedMain());
    }
    m_lVariableCount += static_cast<int32_t>(m_pendingSystem.size());
    return result;
}

bool Dlk_CLinkData::NeedsChangeTables() const {
    if (m_lFullRelink || !m_change) return false;
    const Dlk_IoConfiguration& io = m_newIoConfiguration;
    const bool ioChanges =
        !io.driverChanges.empty() || !io.complexDeviceChanges.empty() || !io.simpleDeviceChanges.empty();
    return m_change->NeedsChangeTables(!m_addedStdTypes.empty(), ioChanges);
}

// Also called after a full link, where no check may have run and m_change is null.
void Dlk_CLinkData::DropChangeTables() {
    m_addedStdTypes.clear();
    if (m_change) m_change->DropChangeTables();
}

// Returns 0 for a good link, otherwise 1 without a model, the code of Load, the code of the layout
// or the number of the message reported. Loading and numbering come before the layout, and
// variables must have their places before references are resolved.
int32_t Dlk_CLinkData::Link(const Dlk_LinkInputs& in) {
    m_output.Set(in.errors, in.sink);
    m_pModel = in.model;
    m_pTypes = in.types;
    m_pFbTypes = in.fbTypes;
    SetResourcePous(in.pous);
    m_pSwitches = in.switches;
    m_conversionFunctions = in.conversionFunctions;
    std::string copy, own;
    Dlk_LinkInfoNames(in.folder, copy, own);
    m_offsets.SetPaths(copy, own);
    if (!m_pModel) return 1;
    m_layout.SetModel(*m_pModel);
    // Names keep the numbers of the previous build when its symbols are there.
    const bool previousRead =
        m_previous.OpenPath(Dlk_PreviousSymbolsPath(in.folder, in.extension), SYM_CSymbolFile::kLoadFull) != 0;
    if (previousRead) m_numbering.SetPreviousSymbols(&m_previous);
    // Without the previous symbols the I/O configurations are not read and no on-line change is
    // tried.
    const bool onLineWanted =
        previousRead && Dlk_ReadIoConfigurations(in.folder, in.ioConfigurationReader, m_newIoConfiguration,
                                                 m_previousIoConfiguration);

    const int32_t loaded = Load(in.folder, in.dataExtension, in.flag1, in.flag2);
    // Set before the return, so it holds after a failed load too; further down it skips the POU
    // references.
    if (!m_pPous || m_pPous->empty()) m_lNoPouList = 1;
    if (loaded != 0) return loaded;

    ReadBindingLetters(in.folder, in.dataExtension);
    if (in.programs)
        m_numbering.WriteProgramDefinitions(in.folder, *in.programs, m_output,
                                             m_kept ? &m_kept->programDefinitions : nullptr);
    NumberPous();
    // The simulator's target is always downloaded whole.
    const bool report = in.extension.find("ws") == std::string::npos;
    m_change.reset();
    bool onLine = false;
    // The report is created for a full link too; only the checks need onLineWanted. m_pPous is
    // tested because RunOnlineChecks dereferences it.
    if (report && m_report.OpenReport(in.folder, in.extension, onLineWanted, m_output) && onLineWanted && m_pPous)
        onLine = RunOnlineChecks();
    m_lFullRelink = onLine ? 0 : 1;
    if (!onLine) _CompleteAllCFUList();

    int32_t result = onLine ? LayOutMemoryForChange() : LayOutMemoryAnew();
    if (result == 0) {
        m_retainBlocks = Dlk_RetainBlocks(IoGroup(), RetainGroup(), InstanceGroup());
        if (const cls_gclb0smb* sint = m_pTypes ? m_pTypes->FindByName("SINT") : nullptr) {
            m_lastVa.m_pTypeSymbol = sint;
            m_lastVa.m_lTypeNumber = sint->GetNumber();
        }
        m_areas = FinishAreas(m_layout, *m_pModel, m_main, m_lastVa);
        // Read again because FinishAreas works on the layout after the ends were first taken.
        m_blockEnds = m_layout.GetBlockEnds();
        if (onLine) {
            const SYM_SVarInfo* lastVa = m_previous.FindVariableByName("__LASTVA");
            if (!CheckLastAddress(lastVa != nullptr, lastVa ? lastVa->address : 0, *m_pModel, m_areas.end, m_report,
                                  m_output)) {
                // The layout in hand is kept; the refusal shows as ON_LINE=N in the report and as
                // dropped change tables at the end.
                onLine = false;
                m_lFullRelink = 1;
            }
            m_change->InsertDeleted(m_main);
        }
        PlaceSystemVariables();
        // The I/O tables name their variables by address whether or not the
        // resource has POUs: a resource of devices alone has them too.
        if (!m_lNoPouList && _ResolvePouReferences()) {
            m_output.CountError();
            m_output._Message(dlk_msg::POU_CODE_NOT_RESOLVED, "(" + UnresolvedReference() + ")");
            result = dlk_msg::POU_CODE_NOT_RESOLVED;
        } else if (_ResolveIOReferences()) {
            m_output.CountError();
            m_output._Message(dlk_msg::IO_CODE_NOT_RESOLVED);
            result = dlk_msg::IO_CODE_NOT_RESOLVED;
        }
    }
    if (report && m_report.IsOpen()) {
        // A failed link is still reported, with ON_LINE=N. The report stays open for the image
        // lines.
        m_report.ReportResult(onLine && result == 0);
        if (result == 0) {
            uint32_t offsets[Dlk_CMemoryOffsets::kCount];
            m_layout.GetOffsets(offsets);
            for (int k = 0; k < Dlk_CMemoryOffsets::kCount; ++k) m_offsets.SetOffset(offsets[k], k);
            // Without the file the next build cannot check an on-line change:
            // one error, the link result as it is.
            if (!m_offsets.Write()) {
                m_output.CountError();
                m_output._MessageFormat(dlk_msg::OFFSETS_FILE, m_offsets.GetPath());
            }
        }
    }
    // Change tables outlive this call only for an on-line change that linked without error.
    if (!(onLine && result == 0)) DropChangeTables();
    // Comes last because the call passes on the final outcome of the on-line change.
    if (m_numbering.HasConflict()) m_numbering.ReportNumbering(dlk_msg::NUMBER_TAKEN, onLine && result == 0, m_output);
    return result;
}
