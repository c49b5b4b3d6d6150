// The requests on one POU that the editors make: the check of a POU given by
// its path, the compilation of a POU of a resource given by number, and the
// FBD execution order of a diagram. Each prepares the POU as a resource
// build would (its resource's code kinds and definitions, the POU's entry
// alone) and compiles it, or orders its diagram, whether or not it is up to
// date.
#include <algorithm>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/compiler/Gctr_PouCompiler.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/diagram/Dft_CompilerNames.h"
#include "toolchain/diagram/Dft_Translator.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// Module-3 messages of the single-POU requests.
enum : int32_t {
    kMsgCompiling = 1,
    kMsgCannotOpen = 4,
    kMsgPouCompile = 5,
    kMsgStoppedOnErrors = 8,
    kMsgErrorFile = 21,
    kMsgPouNotFound = 901,
    kMsgNoSuchResource = 902,
};

// GetPousToCompile: the POUs of every resource, reported.
constexpr int32_t kAllResources = -1;
constexpr int32_t kReportLoad = 1;

// The folder `levels` above the path.
std::string ParentFolder(std::string path, int levels) {
    // With 3 levels, PRJ\CFG\RES\MAIN becomes PRJ\CFG\RES, then PRJ\CFG, then PRJ. Trailing
    // separators are taken off before each step, so that a step removes a name and not an empty
    // last part.
    for (int i = 0; i < levels; ++i) {
        while (!path.empty() && plat::paths::IsSeparator(path.back())) path.pop_back();
        path = plat::paths::DirName(path);
    }
    return path;
}

// The key of a project POU in the POU list: its project, configuration and
// resource names and its name, joined by backslashes, from the last four
// components of the POU path.
std::string PouKey(const std::string& pouPath) {
    // D:\WORK\PRJ\CFG\RES\MAIN gives PRJ\CFG\RES\MAIN: what lies above the project folder plays no
    // part. _RemoveQueuedItem compares the key exactly, case included, which is why every part is
    // upper-cased here.
    const std::vector<std::string> parts = plat::paths::Components(plat::paths::ToNative(pouPath));
    // A path too short to name project, configuration, resource and POU gives the empty key, which
    // matches no entry that has a name.
    if (parts.size() < 4) return {};
    std::string key;
    for (size_t i = parts.size() - 4; i < parts.size(); ++i)
        key += (key.empty() ? "" : "\\") + plat::text::ToUpperAscii(parts[i]);
    return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Preparations

bool Tov_CBuild::_OpenPouProject(const std::string& projectFolder) {
    // The callers hold this lock already, so it has to allow being taken again by the same thread.
    Tov_CBuildLock lock;
    _SetProjectFolder(projectFolder);
    // A project that does not open counts as one POU error and ends the request. The message is
    // left to the caller, which must have set m_pError before it calls.
    if (!_OpenProject()) {
        m_nPouErrors = 1;
        m_nPouWarnings = 0;
        m_cState = TOV_BUILD_FINISHED;
        return false;
    }
    _LoadProject();
    return true;
}

// Derives the resource's path and names from the POU path, opens the error files and checks the
// database. The result is the error file's path; the empty text means that the check failed and
// that the request is already marked finished with one error.
std::string Tov_CBuild::_OpenPouResource(const std::string& pouPath) {
    Tov_CBuildLock lock;
    const std::string folder = _GetPathFolder(pouPath);
    // The folder's spelling on disk is preferred; when it is not found, the path is kept as given.
    m_strResourcePath = plat::paths::FindNoCase(folder).value_or(folder);
    const std::vector<std::string> parts = plat::paths::Components(plat::paths::ToNative(folder));
    // The last two parts of the folder are the names: PRJ\CFG\RES gives resource RES and
    // configuration CFG. A folder with fewer parts leaves the missing name empty.
    m_strResourceName = parts.empty() ? std::string() : plat::text::ToUpperAscii(parts.back());
    m_strConfigName =
        parts.size() < 2 ? std::string() : plat::text::ToUpperAscii(parts[parts.size() - 2]);
    // The files are opened before the database check, so that the problems it lists have a
    // reporter that is ready to take them.
    _OpenErrorFiles(m_pError, m_strResourcePath);
    const std::string errorFile = _ErrorFilePath(m_strResourcePath);
    _ReportMessage(kMsgErrorFile, errorFile);
    std::vector<std::string> problems;
    // Either sign is enough to fail: a nonzero result, or a problem text that came with a zero
    // result.
    if (const int32_t check = m_Db.CheckGlobalDatabase(problems); check != 0 || !problems.empty()) {
        _ReportList(check, problems);
        m_nPouErrors = 1;
        m_nPouWarnings = 0;
        m_cState = TOV_BUILD_FINISHED;
        return {};
    }
    return errorFile;
}

// Prepares the check of one POU and returns 1 when its compilation is still to be run, 0 when the
// request has ended here. The compilation itself is left to _BuildPOU.
int32_t Tov_CBuild::_PrepareCheckPOU(Tov_IBuildObserver* owner, const std::string& path,
                                     int32_t iec61499) {
    Tov_CBuildLock lock;
    // The reporter comes first because a project that cannot be opened is already reported through
    // it. release() hands it over as a plain pointer, so no smart pointer here deletes it.
    m_pError = _NewErrorReporter().release();
    Tov_SetShared(TOV_BUILD_DONE, 0);
    m_bRebuildAll = 0;
    m_hOwnerWnd = owner;
    m_nPouErrors = m_nPouWarnings = 0;
    m_bPouBuild = 1;
    m_bProjectBuild = m_bResourceBuild = 0;
    const std::string pouPath = plat::text::ToUpperAscii(path);
    // The POU lies three levels below the project folder: configuration, resource, POU.
    if (!_OpenPouProject(ParentFolder(pouPath, 3))) {
        _ReportMessage(kMsgCannotOpen);
        return 0;
    }
    const std::string errorFile = _OpenPouResource(pouPath);
    if (!errorFile.empty()) {
        // This runs before _PreparePouCompile loads the POU list. Errors it leaves in the project
        // count stop the check, and they are added to the POU count, which is the one this request
        // gives.
        if (iec61499) _StepIec61499(errorFile, 0, m_bRebuildAll);
        if (m_nPrjErrors) {
            // The programs the translation makes are part of what is checked.
            m_nPouErrors += m_nPrjErrors;
            m_cState = TOV_BUILD_FINISHED;
        } else {
            _PreparePouCompile(errorFile, pouPath, m_pError);
        }
    }
    m_Db.Disconnect();
    // Failures after the project was opened have set the state to finished, so a state still
    // pending means a POU ready to compile.
    return m_cState == TOV_BUILD_PENDING ? 1 : 0;
}

int32_t Tov_CBuild::_PrepareBuildPOUResNb(const std::string& projectPath, int32_t resourceNumber,
                                          const std::string& pouName) {
    Tov_CBuildLock lock;
    Tov_SetShared(TOV_BUILD_DONE, 0);
    m_pError = _NewErrorReporter().release();
    m_nPouErrors = m_nPouWarnings = 0;
    m_bPouBuild = 1;
    m_bProjectBuild = m_bResourceBuild = 0;
    if (!_OpenPouProject(plat::text::ToUpperAscii(projectPath))) {
        _ReportMessage(kMsgCannotOpen);
        return 0;
    }
    // The number leads to a reference, the reference to the resource, and the resource to its
    // configuration. The configuration is null when the resource is, so the single test below
    // covers both.
    const Ruk_CTResource* resource = m_Db.FindResource(m_Db.GetResourceRefOfNumber(resourceNumber));
    const Ruk_CTConfiguration* configuration =
        resource ? m_Db.FindConfiguration(resource->m_RefConfiguration) : nullptr;
    if (!configuration) {
        _ReportMessage(kMsgNoSuchResource, std::to_string(resourceNumber));
        m_nPouErrors = 1;
        m_nPouWarnings = 0;
        m_cState = TOV_BUILD_FINISHED;
    } else {
        // The path is put together in the form project\configuration\resource\POU, because
        // _OpenPouResource and PouKey take the names out of it again by position.
        const std::string pouPath = plat::paths::Join(
            plat::paths::Join(plat::paths::Join(g_strProjectPath, configuration->m_Name),
                              resource->m_Name),
            plat::text::ToUpperAscii(pouName));
        if (!_OpenPouResource(pouPath).empty())
            _PreparePouCompile(m_strResourceName, pouPath, m_pError);
    }
    m_Db.Disconnect();
    return m_cState == TOV_BUILD_PENDING ? 1 : 0;
}

// Loads the project's POUs, takes the wanted one out of the list and sets up its resource around
// it. Returns 1 with m_pCurrentPou and m_SinglePou set, or 0 with the error counted and the state
// finished. `text` serves only for the opening message.
int32_t Tov_CBuild::_PreparePouCompile(const std::string& text, const std::string& pouPath,
                                       ERR_CError* reporter) {
    Tov_CBuildLock lock;
    m_pError = reporter;
    m_bForceCompile = 1;
    m_bTraceFile = _ReadCompilerOptions();
    _ReportMessage(kMsgPouCompile, text);
    int32_t wordsOk = 0;
    // The counts are reset before the defined words are loaded, so that the warnings added to the
    // project are those of this load.
    m_Db.ResetCounts();
    m_pDefinedWords = &m_Db.LoadDefinedWords(wordsOk);
    m_nPrjWarnings += m_Db.m_lWarningCount;
    m_pPouList = std::make_unique<DDI_PouEntryList>();
    m_pPouMap = std::make_unique<DDI_PouEntryMap>();
    m_SinglePou.clear();
    int32_t firstLibraryNumber = 0;
    const int32_t failed =
        m_Db.GetPousToCompile(m_strProjectName, m_pPouList.get(), kReportLoad, m_pPouMap.get(),
                              firstLibraryNumber, kAllResources);
    DDI_CPouEntry* entry = nullptr;
    if (!failed && !m_pPouList->empty()) {
        // The search removes its find from the list it is given. It gets a view of plain pointers,
        // so m_pPouList keeps owning the entry until it is moved below.
        Tov_PouList view;
        for (const auto& owned : *m_pPouList) view.push_back(owned.get());
        entry = _RemoveQueuedItem(&view, PouKey(pouPath));
        if (!entry) _ReportMessage(kMsgPouNotFound, plat::paths::FileName(pouPath));
    }
    // A failed load, an empty list and a POU not found all end here; only the last has had a
    // message of its own.
    if (!entry) {
        _ReportMessage(kMsgStoppedOnErrors);
        ++m_nPouErrors;
        m_cState = TOV_BUILD_FINISHED;
        return 0;
    }
    // The POUs of the entry's resource, in their order, for a generation-3
    // resource's writers.
    std::vector<DDI_CPouEntry*> resourcePous;
    for (const auto& owned : *m_pPouList)
        if (owned->m_lRefResource == entry->m_lRefResource) resourcePous.push_back(owned.get());
    // The entry leaves the project's list for a list of its own.
    auto owner = std::find_if(m_pPouList->begin(), m_pPouList->end(),
                              [&](const auto& owned) { return owned.get() == entry; });
    // Moving the owner does not move the POU, so `entry` stays valid, also in resourcePous. The
    // emptied slot is erased at once, so that no null entry is left in the project's list.
    m_SinglePou.push_back(std::move(*owner));
    m_pPouList->erase(owner);
    _SelectResource();
    m_nResourceRef = entry->m_lRefResource;
    m_nConfigRef = entry->m_lRefConfiguration;
    m_bGenerateDebugInfo = 0;
    m_pCurrentPou = entry;
    m_pCompileRequest.reset();
    // Only the single POU is passed, so the resource is prepared for it and not for its
    // neighbours.
    _LoadResourceData(0, &m_SinglePou);
    _LoadProjectDefinitions();
    m_pConfigList = &m_Db.GetConfigurationList();
    _LoadResourceDefinitions(m_SinglePou);
    // A generation-3 resource is written whole for the tool, which is then
    // asked for this POU alone.
    if (_IsConfigVmo3()) {
        // The writers read each source in its folder under the project's.
        for (DDI_CPouEntry* pou : resourcePous)
            if (pou->m_lRefLibrary == 0) pou->m_strProjectName = g_strProjectPath;
        _LoadVmo3Data(&resourcePous);
    }
    int32_t count = 0;
    m_Db.CheckInitValues(count);
    m_nPouWarnings += count;
    return 1;
}

// ---------------------------------------------------------------------------
// Compilation

void Tov_CBuild::_BuildPOU() {
    Tov_CBuildLock lock;
    // A stop asked for before the start returns with the state untouched, so the build does not
    // count as finished.
    if (Tov_IsStopRequested()) return;
    m_pConfigList = &m_Db.GetConfigurationList();
    // Finished is set in advance; the loop over the code kinds puts the state back to pending when
    // it finds a stop request.
    m_cState = TOV_BUILD_FINISHED;
    if (_IsConfigVmo3())
        _BuildVmo3Pou();
    else
        _BuildPouCodeKinds();
    m_Db.FreeLocalVarLists();
}

void Tov_CBuild::_BuildPouCodeKinds() {
    const std::vector<DDI_CTargetEntry*> kinds = _CodeKinds();
    // The index is a member because _FillPouRequest reads it to mark the request of the first code
    // kind.
    for (m_nCodeIndex = 0; m_nCodeIndex < static_cast<int32_t>(kinds.size()); ++m_nCodeIndex) {
        if (m_nPouErrors != 0 || m_nResErrors != 0 || !m_pCurrentPou) break;
        if (!_OpenPouCodeKind(*kinds[static_cast<size_t>(m_nCodeIndex)])) {
            // A code kind that fails to open may have filled the tables in part, so it is closed
            // like any other.
            _ClosePouCodeKind();
            break;
        }
        // _CompileSinglePou restarts the POU counts once the resource's symbols are ready, so the
        // warnings so far are kept here and added back: 2 before and 3 from this kind make 5 in
        // the summary.
        const int32_t warningsBefore = m_nPouWarnings;
        m_Compiler.InitTables(m_strResourceName, &m_Sink, m_pTypeTable.get(), m_pGlobalTable.get(),
                              m_pFunctionTable.get());
        _CompileSinglePou();
        // Resource errors without POU errors mean that the symbols failed before the POU was
        // reached. The summary then names the resource, and its count becomes the POU's: 2
        // resource errors and 0 POU errors leave m_nPouErrors at 2, which also ends the loop.
        if (m_nResErrors == 0 || m_nPouErrors != 0) {
            m_nPouWarnings += warningsBefore;
            _ReportSummary(m_nPouErrors, m_nPouWarnings, m_pCurrentPou->m_strName);
        } else {
            m_nPouErrors = m_nResErrors;
            _ReportSummary(m_nResErrors, m_nResWarnings, m_strResourceName);
        }
        // The compiler lets go of the tables before _ClosePouCodeKind empties them.
        m_Compiler.FreeTables();
        const bool stopped = Tov_IsStopRequested();
        if (stopped) m_cState = TOV_BUILD_PENDING;
        _ClosePouCodeKind();
        if (stopped) break;
    }
}

bool Tov_CBuild::_OpenPouCodeKind(DDI_CTargetEntry& kind) {
    m_pCurrentCode = &kind;
    m_bSimulator = _IsSimulatorCode(kind) ? 1 : 0;
    if (const int32_t error = _SetupTargetModel(1)) {
        m_nPouErrors = error;
        return false;
    }
    m_nPouErrors = _PrepareProjectSymbols();
    return m_nPouErrors == 0;
}

void Tov_CBuild::_ClosePouCodeKind() {
    // The next code kind lays its symbols out again.
    _ClearTables();
    m_pCurrentCode = nullptr;
}

void Tov_CBuild::_CompileSinglePou() {
    Tov_CBuildLock lock;
    DDI_CPouEntry& entry = *m_pCurrentPou;
    _ReportMessage(kMsgCompiling, m_pCurrentCode->m_strName);
    // A failure returns before the POU counts are reset, and the caller reads it from the
    // resource's errors.
    if (_PrepareResourceSymbols(m_pDefinedWords, m_pPouMap.get(), &m_SinglePou) != 0) return;
    _DeclareFcpVariables(m_SinglePou);
    const std::string display = _PouDisplayName(entry);
    cls_gclb0smb* symbol = _OpenPouScope(entry.m_strName);
    m_nPouErrors = m_nPouWarnings = 0;
    const bool restricted = symbol && symbol->GetObject() == gclb::OBJ_F && _PouSetLookupMode();
    const int loadErrors =
        _LoadPouSymbols(entry.m_lRefPou, entry.m_strName, entry.m_lRefLibrary, nullptr, 0);
    // The errors of loading go to the resource as well; those of the compile that follows are not
    // yet in the count.
    m_nResErrors += m_nPouErrors;
    m_nResWarnings += m_nPouWarnings;
    // The editor asked for this POU: it is compiled even when up to date.
    _DeclareChildren(entry);
    // The POU's summary line follows once, from the caller, for every code kind.
    if (loadErrors == 0) _CompileOpenedPou(entry, symbol, display, display, m_bSimulator);
    _ClosePouScope(symbol);
    m_pGlobalTable->DeleteMatching(gclb::STO_L);
    if (restricted) _ResetLookupMode();
}

// ---------------------------------------------------------------------------
// FBD execution order

int32_t Tov_CBuild::_ComputeFbdOrder(const std::string& diagram, const std::string& pouPath,
                                     int32_t* order, int32_t* other, int32_t count,
                                     int32_t* result) {
    Tov_CBuildLock lock;
    // Set at once, so that each early way out leaves a defined count.
    if (result) *result = 0;
    m_nPouErrors = m_nPouWarnings = 0;
    m_pError = _NewErrorReporter().release();
    const std::string path = plat::text::ToUpperAscii(pouPath);
    if (!_OpenPouProject(ParentFolder(path, 3))) {
        _ReportMessageValue(kMsgCannotOpen, 0);
        return 0;
    }
    int32_t computed = 0;
    const std::string errorFile = _OpenPouResource(path);
    if (!errorFile.empty() && _PreparePouCompile(errorFile, path, m_pError)) {
        const std::vector<DDI_CTargetEntry*> kinds = _CodeKinds();
        // The order is worked out for the first code kind only; the others are not opened.
        m_nCodeIndex = 0;
        if (!kinds.empty() && _OpenPouCodeKind(*kinds.front())) {
            m_Compiler.InitTables(m_strResourceName, &m_Sink, m_pTypeTable.get(),
                                  m_pGlobalTable.get(), m_pFunctionTable.get());
            m_Compiler.SetCompileRequest(m_pCompileRequest.get());
            if (_PrepareResourceSymbols(m_pDefinedWords, m_pPouMap.get(), &m_SinglePou) == 0) {
                const DDI_CPouEntry& entry = *m_pCurrentPou;
                cls_gclb0smb* pou = m_pGlobalTable->FindByName(entry.m_strName);
                // A function sees neither blocks nor globals, as when it is
                // compiled; other POUs see every name.
                const bool restricted =
                    pou && pou->GetObject() == gclb::OBJ_F && _PouSetLookupMode();
                if (_LoadPouSymbols(entry.m_lRefPou, entry.m_strName, entry.m_lRefLibrary, nullptr,
                                    0) == 0) {
                    // The context names the POU just for the run and is cleared afterwards, so
                    // that it does not keep a pointer into tables that are emptied below.
                    m_Context.SetPou(pou);
                    computed = _RunFbdOrder(diagram, order, other, count, result);
                    m_Context.SetPou(nullptr);
                }
                if (restricted) _ResetLookupMode();
            }
            // The compiler borrowed the request and the tables, and gives up both before the
            // tables are cleared.
            m_Compiler.SetCompileRequest(nullptr);
            m_Compiler.FreeTables();
        }
        _ClosePouCodeKind();
        // Errors found while the resource was prepared would be missing from the summary, so they
        // stand in when the POU has none.
        if (m_nPouErrors == 0) m_nPouErrors = m_nResErrors;
    }
    _ReportSummary(m_nPouErrors, m_nPouWarnings, errorFile);
    m_Db.Disconnect();
    return computed;
}

int32_t Tov_CBuild::_RunFbdOrder(const std::string& diagram, int32_t* order, int32_t* other,
                                 int32_t count, int32_t* result) {
    // The caller's arrays hold `count` entries: the order is taken first
    // into arrays of the diagram's own size.
    Dft_CCompilerNames names(m_Context);
    Dft_CTranslator translator;
    // The POU's own compile request: its translation orders the networks
    // with these settings.
    if (m_pCompileRequest && m_pCurrentPou) {
        _FillPouRequest(*m_pCurrentPou);
        translator.SetSettings(Gctr_DiagramSettings(m_Context.GetPou(), *m_pCompileRequest, m_pCurrentCode));
    }
    int32_t others = 0;
    // The first run gets no arrays and serves to learn the two sizes; the second fills arrays of
    // those sizes.
    const int32_t ordered =
        translator.ComputeFbdOrder(diagram, nullptr, nullptr, nullptr, &others, &names);
    // A negative result counts as 0, and the extra element keeps the array from being empty, so
    // data() points to real storage.
    std::vector<int32_t> orderCopy(static_cast<size_t>(std::max(ordered, 0)) + 1);
    std::vector<int32_t> otherCopy(static_cast<size_t>(std::max(others, 0)) + 1);
    translator.ComputeFbdOrder(diagram, orderCopy.data(), otherCopy.data(), nullptr, &others,
                               &names);
    // With count 10, 14 ordered and 3 others, 10 and 3 entries are copied. A negative count gives
    // no room at all.
    const int32_t room = std::max(count, 0);
    const int32_t written = std::min(ordered, room);
    const int32_t otherWritten = std::min(others, room);
    if (order) std::copy_n(orderCopy.begin(), std::max(written, 0), order);
    if (other) std::copy_n(otherCopy.begin(), std::max(otherWritten, 0), other);
    if (result) *result = otherWritten;
    // A negative result of the translator passes through unchanged, while the copy above treats it
    // as 0.
    return written;
}
