// The order of a build: the preparations of a project and of a resource on
// the requester's side (project opened, options read, databases checked,
// resources checked and queued with the user hooks), the runs that follow
// (each resource's code kinds walked in the fixed order of the steps), the
// up-to-date checks and the library report.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_CodeKinds.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/iec61499/DST_Project.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// Module-3 messages of the driver.
enum : int32_t {
    kMsgSummary = 2,
    kMsgProjectCannotOpen = 4,
    kMsgUpToDate = 6,
    kMsgBuildStart = 7,
    kMsgProjectStoppedOnErrors = 8,
    kMsgProjectErrorFile = 21,
    kMsgLibReportStart = 26,
    kMsgLibReportResource = 27,
    kMsgLibReportCode = 28,
    kMsgItemChanged = 29,
    kMsgPouNotEntered = 31,
    kMsgHookRefused = 32,
};

// The value that the services module leaves as it is for a POU whose
// entered attributes let the build compile it.
constexpr int32_t kEnteredUnchanged = 5;
// Least size of the buffer that _GetPOUEnteredAttributes hands to the services entry. The entry
// may write a password longer than the one passed in, so a short one still gets this much room.
constexpr size_t kEnteredPasswordSize = 256;

// The database check's answer for a variable named like a POU of its
// resource (message 82 of module 6; its texts: the resource, the variable).
constexpr int32_t kCheckVariableNamedLikeAPou = 82;
constexpr const char* kProjectDatabase = "PrjLibrary.mdb";
constexpr const char* kIec61499Folder = "DATA_IEC61499";
constexpr const char* kIec61499Extension = "stf";
// Relative to the project folder. _RemoveGeneration3Folder deletes the resource's subfolder below
// it with everything inside, so nothing that must outlive a build belongs there.
constexpr const char* kGeneration3Folder = "VMO3/Apl";
constexpr size_t kPouMapSize = 1500;

// A component of a path counted from its end (0 the last), upper-cased.
std::string PathComponent(const std::string& path, size_t fromEnd) {
    // For "Proj/Conf/Res", 1 gives "CONF" and 0 gives "RES". A path with too few parts gives an
    // empty string, so a caller sees a missing name rather than an out-of-range access.
    const std::vector<std::string> parts = plat::paths::Components(plat::paths::ToNative(path));
    return fromEnd < parts.size() ? plat::text::ToUpperAscii(parts[parts.size() - 1 - fromEnd])
                                  : std::string();
}

// The existing folder that the path names when case is ignored (callers
// may hand over an upper-cased path), else the path itself.
std::string RealFolder(const std::string& path) {
    return plat::paths::FindNoCase(path).value_or(path);
}

// The folder `levels` above the path.
std::string ProjectParentFolder(std::string path, int levels) {
    // Trailing separators go before each step, as one left in place could use up a level. With 2
    // levels, "P/Conf/Res/" becomes "P/Conf/Res", then "P/Conf", then "P", the project of a
    // resource path.
    for (int i = 0; i < levels; ++i) {
        while (!path.empty() && plat::paths::IsSeparator(path.back())) path.pop_back();
        path = plat::paths::DirName(path);
    }
    return path;
}

// The hooks take the window as an integer, and the observer's address is passed in its place.
intptr_t HookWindow(const Tov_IBuildObserver* owner) { return reinterpret_cast<intptr_t>(owner); }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers of the driver

std::string Tov_CBuild::_ProjectDatabasePath() const {
    return plat::paths::Join(g_strProjectPath, kProjectDatabase);
}

// Must run before _OpenProject and before an error file path is made for the project, since both
// read g_strProjectPath. The stored path can differ in case from the one passed in, so later code
// takes the global and not the argument.
void Tov_CBuild::_SetProjectFolder(const std::string& path) {
    g_strProjectPath = RealFolder(path);
    m_CompileState.SetProjectPath(g_strProjectPath);
    g_strDbText = m_Db.GetProgramFolder();
}

// Gives nonzero when the project opened. Both flags are stored even on failure; m_bOpenFlag later
// decides whether _CheckResource checks the library states and whether _SortPOU collects the names
// used by programs and functions.
int32_t Tov_CBuild::_OpenProject() {
    int32_t hasLibraries = 0, status = 0;
    const int opened = m_Db.OpenProject(g_strProjectPath, &m_Sink, hasLibraries, status);
    m_bOpenFlag = hasLibraries;
    m_bLibraryProject = status;
    g_strDbText = m_Db.GetProgramFolder();
    // The diagram translations read their operator table there.
    std::string operators = g_strDbText;
    while (operators.size() > 1 && plat::paths::IsSeparator(operators.back())) operators.pop_back();
    // The loop above stops at one character, so a folder of just "/" stays "/" and does not become
    // an empty path.
    m_Compiler.SetOperatorFolder(operators);
    return opened;
}

// The error file lies in the folder and bears the folder's own name: "/w/Proj/" gives
// "/w/Proj/Proj.err". The separators are cut first so that FileName finds the last name and not
// the end of the path.
std::string Tov_CBuild::_ErrorFilePath(const std::string& folder) const {
    std::string base = folder;
    while (!base.empty() && plat::paths::IsSeparator(base.back())) base.pop_back();
    return plat::paths::Join(base, plat::paths::FileName(base) + ".err");
}

// Must follow a change of m_pError: the database and the context keep the pointer they were last
// given, and would go on writing to the previous resource's reporter.
void Tov_CBuild::_UseErrorReporter() {
    m_Db.SetMessageService(m_pError);
    m_Context.SetErrorService(m_pError);
}

// The record's name keeps the spelling of the database, while m_strConfigName is mostly the
// upper-cased path component. The compile state is asked and marked under this name, so its
// readers and writers must get it from here.
std::string Tov_CBuild::_ConfigFolderName() const {
    return m_pConfigRecord ? m_pConfigRecord->m_Name : m_strConfigName;
}

// Same rule as for the configuration: the row's spelling first, the upper-cased name when there is
// no current row.
std::string Tov_CBuild::_ResourceFolderName() const {
    const Ruk_CTResource* row = _FindCurrentResourceRow();
    return row ? row->m_Name : m_strResourceName;
}

bool Tov_CBuild::_IsSimulatorCode(const DDI_CTargetEntry& entry) {
    return entry.IsSimulatorCode();
}

// The pointers are borrowed from m_pCompileRequest and end with it. Null targets are left out, so
// m_nCodeIndex counts the entries of this list and not those of the request. Without a request the
// list is empty and no code kind is built.
std::vector<DDI_CTargetEntry*> Tov_CBuild::_CodeKinds() const {
    std::vector<DDI_CTargetEntry*> kinds;
    if (m_pCompileRequest)
        for (const auto& entry : m_pCompileRequest->m_targetEntries)
            if (entry) kinds.push_back(entry.get());
    return kinds;
}

// A nonzero answer refuses the build. The counts the hook writes become the resource's starting
// counts in _CheckResource.
int32_t Tov_CBuild::_HookBeforeBuildResource(int32_t& warnings, int32_t& errors) {
    return ProHookBeforeBuildResource(_ProjectDatabasePath().c_str(), m_nResourceNumber,
                                      HookWindow(m_hOwnerWnd), &warnings, &errors);
}

int32_t Tov_CBuild::_HookAfterBuildResource(int32_t& warnings, int32_t& errors) {
    return ProHookAfterBuildResource(_ProjectDatabasePath().c_str(), m_nResourceNumber,
                                     m_nResErrors, HookWindow(m_hOwnerWnd), &warnings, &errors);
}

// The hook starts from the current counts, so a hook that leaves them alone changes nothing. Its
// error count is taken over only when it answers 0, its warnings in either case: with 2 errors, a
// hook that writes 0 and answers 1 leaves the 2 standing.
void Tov_CBuild::_RunAfterBuildHook() {
    int32_t warnings = m_nResWarnings, errors = m_nResErrors;
    if (_HookAfterBuildResource(warnings, errors) == 0) m_nResErrors = errors;
    m_nResWarnings = warnings;
}

// ---------------------------------------------------------------------------
// Steps of other topics.

// The IEC 61499 translation, when a network of the project's IEC 61499
// folder is to be compiled: its resources and networks become programs of
// the project, and its errors the project's.

int32_t Tov_CBuild::_StepIec61499(const std::string& text, int32_t checkOnly, int32_t allSources) {
    // Answers whether a network is due, not whether its translation succeeded: 0 for nothing to
    // do, 1 otherwise. Errors are added to m_nPrjErrors, which BuildProject tests after the call.
    std::vector<std::string> sources;
    INC_ListFiles(plat::paths::Join(g_strProjectPath, kIec61499Folder), kIec61499Extension,
                  sources);
    bool due = false;
    for (const std::string& source : sources)
        if (allSources || m_CompileState.IsIec61499ToCompile(plat::paths::StemName(source)))
            due = true;
    // A check stops here with 1, before a message is reported or the project is changed. With
    // allSources set, a single source file is enough to make the step due, whatever the compile
    // state says.
    if (!due) return 0;
    if (checkOnly) return 1;
    _ReportMessage(41, text);
    DST_CProject1499 step;
    step.SetProjectFolder(g_strProjectPath);
    // A project build has a project reporter. A resource built alone may have none, and its own
    // reporter then takes the messages.
    step.SetBuildReporter(m_pProjectError ? m_pProjectError : m_pError);
    step.SetOutputWindow(&m_Sink);
    step.SetMessageFile(Tov_MessageFilePath());
    step.SetDatabase(m_Db);
    m_nPrjErrors += step.Run(allSources);
    return 1;
}

int32_t Tov_CBuild::_StepLoadProjectDefinitions() {
    // The counts are set to 0 first, so the count returned holds just the errors of this load; 0
    // means success.
    m_Db.ResetCounts();
    _LoadProjectDefinitions();
    return m_Db.m_lErrorCount;
}

int32_t Tov_CBuild::_StepLoadResourceDefinitions() {
    if (!m_pPouList) return 1;
    // The difference is taken instead of resetting the counts, because the database keeps one
    // running count. With 3 errors before and 5 after, 2 are added to the resource and returned.
    const int32_t before = m_Db.m_lErrorCount;
    _LoadResourceDefinitions(*m_pPouList);
    const int32_t errors = m_Db.m_lErrorCount - before;
    m_nResErrors += errors;
    return errors;
}

// A program placed between the main SFC (or flow chart) programs of the
// compile order: warning 43 of the project.
int32_t Tov_CBuild::_CheckSfcProgramOrder() {
    // Chart A, program B, chart C gives the warning; chart A, program B, program D does not, as no
    // chart follows. The answer is 1 at the first such chart, so one call adds at most one
    // warning.
    Tov_CBuildLock lock;
    constexpr uint8_t kOtherProgram = 2, kMainChart = 3;
    constexpr int32_t kSfc = 1, kFlowChart = 7, kOrderWarning = 43;
    if (!m_pPouList) return 0;
    const auto mainChart = [&](const DDI_CPouEntry& e) {
        return e.m_ucKind == kMainChart &&
               (e.GetLanguage() == kSfc || e.GetLanguage() == kFlowChart);
    };
    auto it = std::find_if(m_pPouList->begin(), m_pPouList->end(),
                           [&](const auto& e) { return e && mainChart(*e); });
    if (it == m_pPouList->end()) return 0;
    bool programBetween = false;
    for (++it; it != m_pPouList->end(); ++it) {
        if (!*it) continue;
        const DDI_CPouEntry& e = **it;
        if (e.m_ucKind == kOtherProgram) {
            programBetween = true;
            continue;
        }
        // The run of programs ends at the first entry of another kind, or at a main chart in
        // another language. Charts after that point are not compared.
        if (!mainChart(e)) break;
        if (programBetween) {
            // The warning is counted even when there is no reporter to print it.
            ++m_nPrjWarnings;
            if (m_pError) _ReportMessage(kOrderWarning);
            return 1;
        }
    }
    return 0;
}

// The search works on plain pointers, so a list of borrowed ones is made from the owned entries.
// The missing outputs it collects are dropped here; just the answer is used.
int32_t Tov_CBuild::_StepFindPousToCompile(int32_t library) {
    Tov_PouList pous;
    if (m_pPouList)
        for (const auto& entry : *m_pPouList) pous.push_back(entry.get());
    Tov_MissingOutputs missing;
    return _FindPousToCompile(&pous, &missing, library);
}

int32_t Tov_CBuild::_StepPrepareSymbols() { return _PrepareProjectSymbols(); }

// Here 0 means failure, the reverse of _SetupTargetModel and _StepPrepareSymbols, and
// _BuildCodeKind tests it that way.
int32_t Tov_CBuild::_StepBindings() {
    return m_Db.GetLegacyBindings() ? _CompileLegacyBindings(m_pPouList.get())
                                    : _CompileBindingGroups(m_pPouList.get());
}

void Tov_CBuild::_StepIoDevices() {
    // A failure that counted no error of its own is given one, because the following steps look at
    // m_nResErrors alone. Errors already counted are not counted a second time.
    if (_CompileIoDevices(m_pPouList.get(), m_bTraceFile) != 0 && m_nResErrors == 0) ++m_nResErrors;
    _PassConversionNames();
}

int32_t Tov_CBuild::_StepCompilePOUs() {
    // This step runs once for each code kind, so what the previous kind left in the three
    // containers has to go. The list then takes borrowed pointers to the entries owned by
    // m_pPouList.
    m_CompileList.clear();
    m_ProcessedPous.clear();
    m_UsedNames.clear();
    if (m_pPouList)
        for (const auto& entry : *m_pPouList) m_CompileList.push_back(entry.get());
    // The resource's uses and instance files and the POUs' compiled marks
    // are written once when the pass ends, not after each POU.
    INC_CStateWriteBatch stateWrites;
    _CompilePOUs(&m_CompileList, &m_ProcessedPous, m_pPouMap.get(), &m_UsedNames);
    // Finish gives the paths that could not be written. Each one is posted and counted as an
    // error, which keeps the resource from being linked and from being marked as compiled.
    for (const std::string& path : stateWrites.Finish()) {
        Tov_OutputLine line;
        line.kind = TOV_LINE_TEXT;
        line.module = gctr_msg::MODULE_POU;
        line.number = gctr_msg::STATE_FILE_WRITE;
        line.text = path;
        OutputSink().Post(line);
        ++m_nResErrors;
    }
    return m_nResErrors;
}

int32_t Tov_CBuild::_StepHierarchy() {
    // The library POUs the pass added come after the resource's own.
    std::vector<DDI_CPouEntry*> functions, blocks;
    for (DDI_CPouEntry* entry : m_CompileList) {
        // The resource's own POUs reach the hierarchy through m_pPouList, so taking them here too
        // would hand them over twice. Library entries of kinds other than function and block are
        // passed over.
        if (entry->m_lRefLibrary == 0) continue;
        if (entry->m_ucKind == DDI_POU_FUNCTION)
            functions.push_back(entry);
        else if (entry->m_ucKind == DDI_POU_FUNCTION_BLOCK ||
                 entry->m_ucKind == DDI_POU_CHILD_SFC_BLOCK)
            blocks.push_back(entry);
    }
    // Filled during the first code kind and read by the link of every kind after it, so it must
    // not be cleared between kinds.
    m_Hierarchy.clear();
    if (m_pPouList) _HierarchyCompilers(*m_pPouList, m_Hierarchy, functions, blocks);
    return m_nResErrors;
}

int32_t Tov_CBuild::_StepLink(int32_t& exportItem) {
    // Cleared first, so that a link that sets no checksum leaves 0 and not the value of the
    // previous code kind.
    m_ulImageChecksum = 0;
    _LinkResource(m_Hierarchy);
    // The export after the build carries it as the resource checksum.
    exportItem = static_cast<int32_t>(m_ulImageChecksum);
    return m_nResErrors;
}

int32_t Tov_CBuild::_StepIec61850() { return _GeneIEC61850Files(); }

int32_t Tov_CBuild::_StepNetworkConfiguration() { return _BuildNetworkConf(); }

// ---------------------------------------------------------------------------
// Saved resource contexts of a project build

void Tov_CBuild::_SaveContext(Tov_CQueuedResource& entry) {
    Tov_CBuildLock lock;
    // The entry takes ownership of the resource's own reporter. The project's reporter is shared
    // by many resources and must not be deleted with one of them, so null is stored in its place
    // and _RestoreContext turns null back into the project's reporter.
    entry.m_pError.reset(m_pError == m_pProjectError ? nullptr : m_pError);
    // The entry owns the reporter from here on. Whoever goes on must set m_pError again before
    // reporting, as BuildProject does after its loop.
    m_pError = nullptr;
    entry.m_nResErrors = m_nResErrors;
    entry.m_nResWarnings = m_nResWarnings;
    entry.m_nConfigRef = m_nConfigRef;
    entry.m_nResourceRef = m_nResourceRef;
    entry.m_nResourceNumber = m_nResourceNumber;
    entry.m_pConfigRecord = m_pConfigRecord;
    entry.m_strConfigName = m_strConfigName;
    entry.m_strResourceName = m_strResourceName;
    entry.m_strResourcePath = m_strResourcePath;
    entry.m_strTargetName = m_strTargetName;
    entry.m_nSymbolLoadKey2 = m_nSymbolLoadKey2;
    entry.m_bGenerateDebugInfo = m_bGenerateDebugInfo;
    entry.m_nCompileVersion = m_nCompileVersion;
    // The moves leave the build's own pointers empty, so the next resource starts without the
    // request or POU lists of this one.
    entry.m_pCompileRequest = std::move(m_pCompileRequest);
    entry.m_pPouMap = std::move(m_pPouMap);
    entry.m_pPouList = std::move(m_pPouList);
    entry.m_pVmo3Lists = std::move(m_pVmo3Lists);
    entry.m_bExportAfterBuild = m_bExportAfterBuild;
    entry.m_nExportKind = m_nExportKind;
    entry.m_bResourceUpToDate = m_bResourceUpToDate;
    m_Db.SetResourceContext(&entry.m_DbLists);
}

void Tov_CBuild::_RestoreContext(Tov_CQueuedResource& entry) {
    Tov_CBuildLock lock;
    // Null stands for the project's reporter, as stored by _SaveContext.
    m_pError = entry.m_pError ? entry.m_pError.get() : m_pProjectError;
    m_nResErrors = entry.m_nResErrors;
    m_nResWarnings = entry.m_nResWarnings;
    m_nConfigRef = entry.m_nConfigRef;
    m_nResourceRef = entry.m_nResourceRef;
    m_nResourceNumber = entry.m_nResourceNumber;
    m_pConfigRecord = entry.m_pConfigRecord;
    m_strConfigName = entry.m_strConfigName;
    m_strResourceName = entry.m_strResourceName;
    m_strResourcePath = entry.m_strResourcePath;
    m_strTargetName = entry.m_strTargetName;
    m_nSymbolLoadKey2 = entry.m_nSymbolLoadKey2;
    m_bGenerateDebugInfo = entry.m_bGenerateDebugInfo;
    m_nCompileVersion = entry.m_nCompileVersion;
    // The entry keeps ownership; the build uses them until the next entry.
    m_pCompileRequest = std::move(entry.m_pCompileRequest);
    // Moving leaves the entry's pointers empty. After the run, _BuildProjectResources and
    // _LibReportPOUs hand the request, the map and the POU list back to the entry.
    m_pPouMap = std::move(entry.m_pPouMap);
    m_pPouList = std::move(entry.m_pPouList);
    m_pVmo3Lists = std::move(entry.m_pVmo3Lists);
    m_bExportAfterBuild = entry.m_bExportAfterBuild;
    m_nExportKind = entry.m_nExportKind;
    m_bResourceUpToDate = entry.m_bResourceUpToDate;
    // The database must work on the lists loaded for this resource, not on those of the one built
    // before it.
    m_Db.SetResourceContext(&entry.m_DbLists);
    _UseErrorReporter();
}

// ---------------------------------------------------------------------------
// Project preparation and run

int32_t Tov_CBuild::BuildProject(Tov_IBuildObserver* owner, const std::string& path,
                                 int32_t rebuild, int32_t checkOnly, intptr_t exportWnd) {
    // Prepares the project but builds nothing: each resource is checked and its context queued,
    // and _BuildProjectResources runs the queue later. The answer 1 means that there is something
    // to build or that the preparation failed, so a caller tells the two apart by m_nPrjErrors. A
    // check fills no queue and opens no error files.
    Tov_CBuildLock lock;
    plat::paths::ListingScope listings;
    Tov_SetShared(TOV_BUILD_DONE, 0);
    std::unique_ptr<ERR_CError> reporter = _NewErrorReporter();
    m_bRebuildAll = rebuild;
    m_bCheckOnly = checkOnly;
    m_Db.SetCheckOnly(checkOnly);
    if (!checkOnly) _Trace("BuildProject :******* START Build project <" + path + "> *******");
    m_hOwnerWnd = owner;
    m_nPrjErrors = m_nPrjWarnings = 0;
    m_ConfigurationBuilds.clear();
    _SetProjectFolder(path);
    // Both members share one reporter until _PrepareResource gives the resource one of its own.
    // _SaveContext compares the two pointers to know which one it may own.
    m_pError = m_pProjectError = reporter.release();
    g_hExportProgressWnd = exportWnd;
    const std::string errorFile = _ErrorFilePath(g_strProjectPath);
    if (!checkOnly) _OpenErrorFiles(m_pError, g_strProjectPath);
    m_bProjectBuild = 1;
    m_bResourceBuild = m_bPouBuild = 0;

    if (!_OpenProject()) {
        m_nPrjErrors = 1;
        m_cState = TOV_BUILD_FINISHED;
        _ReportMessage(kMsgProjectCannotOpen);
        return 1;
    }
    _LoadProject();
    m_bTraceFile = m_bTraceFileOfProject = _ReadCompilerOptions();
    _ReportMessage(kMsgProjectErrorFile, errorFile);
    // Every exit after the project was opened must disconnect the database. The failed open above
    // returns by itself, before this is needed.
    auto fail = [&] {
        m_cState = TOV_BUILD_FINISHED;
        m_Db.Disconnect();
        return 1;
    };
    std::vector<std::string> problems;
    // Cleared before the check, or a resource refused in an earlier build would be kept from its
    // link in this one.
    m_strRefusedResource.clear();
    m_bRefusedResourceMet = 0;
    if (const int32_t check = m_Db.CheckGlobalDatabase(problems); check != 0 || !problems.empty()) {
        _ReportList(check, problems);
        // A variable named like a POU is the error of its resource, which
        // is then not linked; every other problem ends the build here.
        if (check != kCheckVariableNamedLikeAPou || problems.empty() || checkOnly) {
            m_nPrjErrors = 1;
            return fail();
        }
        // With answer 82 and the texts "Res1" and "Valve", "RES1" is stored and the preparation
        // goes on. It is upper-cased because _BuildCodeKind compares it with the upper-cased
        // resource name.
        m_strRefusedResource = plat::text::ToUpperAscii(problems.front());
    }
    if (!checkOnly) _ReportMessage(kMsgBuildStart, errorFile);
    int32_t result = _StepIec61499(errorFile, checkOnly, m_bRebuildAll);
    if (m_nPrjErrors) return fail();
    int32_t wordsOk = 0;
    m_Db.ResetCounts();
    // Points into data held by m_Db; the build does not own it.
    m_pDefinedWords = &m_Db.LoadDefinedWords(wordsOk);
    m_nPrjWarnings += m_Db.m_lWarningCount;
    if (!wordsOk) {
        ++m_nPrjErrors;
        _ReportMessage(kMsgProjectStoppedOnErrors);
        return fail();
    }
    // The producer projects are opened only when the project's definitions loaded without errors.
    // Either failure leaves at least one project error, so the stop can be seen in the counts.
    if (_StepLoadProjectDefinitions() || _StepOpenProducerProjects()) {
        if (!m_nPrjErrors) ++m_nPrjErrors;
        return fail();
    }
    _FreeNetworkParameters();
    _LoadNetworkParameters();
    for (const auto* row : m_Db.GetResourceList().OfType<Ruk_CTResource>()) {
        const Ruk_CTConfiguration* configuration = m_Db.FindConfiguration(row->m_RefConfiguration);
        if (!configuration) continue;
        // The path has the form project, configuration, resource, which _PrepareResource takes
        // apart again from its end.
        std::string resourcePath = plat::paths::Join(
            plat::paths::Join(g_strProjectPath, configuration->m_Name), row->m_Name);
        Tov_CQueuedResource* entry = nullptr;
        if (!checkOnly) {
            // The entry is queued before the preparation, because the database must load the
            // resource's lists straight into it. The queue holds pointers, so the address of
            // m_DbLists stays valid while further entries are added.
            Tov_GetResourceQueue().push_back(std::make_unique<Tov_CQueuedResource>());
            entry = Tov_GetResourceQueue().back().get();
            m_Db.SetResourceContext(&entry->m_DbLists);
        }
        if (_PrepareResource(owner, resourcePath, 1, 1, m_bRebuildAll, checkOnly, exportWnd))
            result = 1;
        // A resource whose preparation failed is saved too. Its error count travels in the entry
        // and reaches the project's total when the queue is run.
        if (entry) _SaveContext(*entry);
    }
    // _PrepareResource marks the build as one of a resource, so the project's marks are set again.
    m_bProjectBuild = 1;
    m_bResourceBuild = m_bPouBuild = 0;
    if (!checkOnly) {
        // The initial values are checked over the lists of all queued resources in one call, after
        // the last of them is loaded. A resource prepared alone makes this check for itself.
        std::vector<DDI_CResourceContext*> contexts;
        for (const auto& entry : Tov_GetResourceQueue()) contexts.push_back(&entry->m_DbLists);
        int32_t count = 0;
        m_Db.CheckInitValues(count, &contexts);
        m_nPrjWarnings += count;
    }
    // The last _SaveContext left m_pError null, so it has to be set before the reporter is handed
    // on.
    m_pError = m_pProjectError;
    _UseErrorReporter();
    // The project is closed before the queue is run. What a code kind needs from the database must
    // therefore be loaded by the preparation.
    m_Db.Disconnect();
    // The project as a whole can be due although every resource is up to date.
    if (m_CompileState.IsProjectToBuild()) result = 1;
    if (!checkOnly) _Trace("BuildProject :******* END Build project <" + path + "> *******");
    return result;
}

void Tov_CBuild::_BuildProjectResources(int32_t closeOnly) {
    // With closeOnly set no resource is built and just the data are released, which is how
    // LibReport ends.
    Tov_CBuildLock lock;
    Tov_SetShared(TOV_BUILD_DONE, 0);
    if (!closeOnly) {
        bool anyResource = false;
        for (const auto& entry : Tov_GetResourceQueue()) {
            // A stop leaves the remaining entries as they were prepared: not built, and without
            // their counts in the project's total.
            if (Tov_IsStopRequested()) break;
            anyResource = true;
            _RestoreContext(*entry);
            _BuildResource(0);
            // Taken after _BuildResource, so the counts include what the hook after the build
            // changed.
            m_nPrjErrors += m_nResErrors;
            m_nPrjWarnings += m_nResWarnings;
            // The entry owns the resource's data again.
            entry->m_pCompileRequest = std::move(m_pCompileRequest);
            entry->m_pPouMap = std::move(m_pPouMap);
            entry->m_pPouList = std::move(m_pPouList);
        }
        // A refused resource that was not built still counts its error.
        if (!m_strRefusedResource.empty() && !m_bRefusedResourceMet) ++m_nPrjErrors;
        if (m_nPrjErrors == 0) {
            // Plain assignment loses nothing here, since the count was just found to be 0. An
            // empty queue has no resource to make files for, and the step is left out.
            if (anyResource) m_nPrjErrors = _StepIec61850();
            if (m_nPrjErrors == 0 && !Tov_IsStopRequested()) {
                // Nonzero means success here. The project is marked as compiled after this last
                // step, with no errors counted and no stop requested before it, so a partial build
                // stays due.
                if (_StepNetworkConfiguration())
                    m_CompileState.SetProjectCompiled();
                else
                    ++m_nPrjErrors;
            }
        }
        // Set by _BuildCodeKind when the bindings failed. The state was cleared at that moment
        // too, but a resource built afterwards would have marked itself as compiled again.
        if (m_bClearCompileState) m_CompileState.ClearAll();
        m_pError = m_pProjectError;
        if (!Tov_IsStopRequested()) {
            m_cState = TOV_BUILD_FINISHED;
            _ReportSummary(m_nPrjErrors, m_nPrjWarnings, m_strProjectName);
        } else {
            // A stopped build says so, and its summary counts the stop.
            _NoteStopped();
            _ReportSummary(GetErrorCount(), GetWarningCount(), m_strProjectName);
        }
    }
    m_strRefusedResource.clear();
    m_pError = m_pProjectError;
    // The database still points at the lists of the last queue entry. It has to let go before the
    // queue is cleared, or it would refer to lists that no longer exist.
    m_Db.SetResourceContext(nullptr);
    m_Db.FreeLocalVarLists();
    m_Db.FreeDeviceData();
    _FreeNetworkParameters();
}

// ---------------------------------------------------------------------------
// Resource preparation, check and run

int32_t Tov_CBuild::_PrepareCleanVmo3(Tov_IBuildObserver* owner, const std::string& path) {
    // Sets up names and folders from the path alone; the project is not opened. The path has to
    // end in configuration and resource, as the project folder is taken two levels above it.
    Tov_CBuildLock lock;
    Tov_SetShared(TOV_BUILD_DONE, 0);
    m_bCleanVmo3 = 1;
    m_cState = TOV_BUILD_PENDING;
    m_hOwnerWnd = owner;
    g_hExportProgressWnd = 0;
    _SetProjectFolder(ProjectParentFolder(path, 2));
    m_strConfigName = PathComponent(path, 1);
    m_strResourceName = PathComponent(path, 0);
    m_strResourcePath = RealFolder(path);
    // A project reporter that already exists is kept, and m_pError is then left as it is. A new
    // one sets both members.
    if (!m_pProjectError) {
        m_pProjectError = _NewErrorReporter().release();
        m_pError = m_pProjectError;
    }
    return 1;
}

int32_t Tov_CBuild::_PrepareResource(Tov_IBuildObserver* owner, std::string& path, int32_t,
                                     int32_t inProjectBuild, int32_t rebuild, int32_t checkOnly,
                                     intptr_t exportWnd) {
    // Gives 1 when the resource is to be built or was stopped by problems, 0 when it is up to
    // date. In a project build, BuildProject has already set the folder, opened and checked the
    // database and translated the networks, so these parts run just for a resource on its own.
    Tov_CBuildLock lock;
    if (!inProjectBuild) m_bCheckOnly = checkOnly;
    Tov_SetShared(TOV_BUILD_DONE, 0);
    m_bRebuildAll = rebuild;
    m_hOwnerWnd = owner;
    if (!inProjectBuild) _SetProjectFolder(ProjectParentFolder(path, 2));
    g_hExportProgressWnd = exportWnd;
    // The names are upper-cased from the path, while the folder below keeps its real spelling for
    // file access.
    m_strConfigName = PathComponent(path, 1);
    m_strResourceName = PathComponent(path, 0);
    m_strResourcePath = RealFolder(path);
    // The resource's reporter: the build owns it, or in a project build the
    // resource's queue entry once the context is saved.
    if (!m_bCheckOnly) m_pError = _NewErrorReporter().release();
    const std::string errorFile = _ErrorFilePath(m_strResourcePath);
    m_bResourceBuild = 1;
    m_bProjectBuild = m_bPouBuild = 0;
    int32_t result = 0;
    std::vector<std::string> problems;
    int32_t check = 0;
    if (!inProjectBuild) {
        m_strRefusedResource.clear();
        if (!_OpenProject()) {
            m_nResErrors = 1;
            m_nResWarnings = 0;
            m_cState = TOV_BUILD_FINISHED;
            _ReportMessage(kMsgProjectCannotOpen);
            return 1;
        }
        _ReportMessage(kMsgProjectErrorFile, errorFile);
        // The check is limited to this configuration and resource, so problems of other resources
        // do not stop it.
        check = m_Db.CheckGlobalDatabase(problems, m_strConfigName, m_strResourceName);
        _LoadProject();
        result = _StepIec61499(errorFile, m_bCheckOnly, m_bRebuildAll);
    }
    // Reached with problems by a resource prepared on its own; in a project build both values are
    // still empty here. The return comes before _CheckResource, which would set the error count
    // back to 0.
    if (check != 0 || !problems.empty()) {
        result = 1;
        _ReportList(check, problems);
        if (m_pError) m_pError->CloseFile();
        ++m_nResErrors;
        m_cState = TOV_BUILD_FINISHED;
        if (!inProjectBuild) m_Db.Disconnect();
        return result;
    }
    // The return value is not needed: failures are kept in m_nResErrors, and the need to build in
    // m_bResourceUpToDate.
    _CheckResource(m_strResourceName, inProjectBuild, m_pError);
    if (!m_bResourceUpToDate) result = 1;
    if (!inProjectBuild) {
        // Checked just for a resource that will really be built, while the database is still
        // connected.
        if (!m_bResourceUpToDate && !m_bCheckOnly) {
            int32_t count = 0;
            m_Db.CheckInitValues(count);
            m_nResWarnings += count;
        }
        m_Db.Disconnect();
    }
    return result;
}

int32_t Tov_CBuild::_PrepareResourceByRef(std::string& projectPath, int32_t resourceRef) {
    Tov_CBuildLock lock;
    m_bRebuildAll = 0;
    Tov_SetShared(TOV_BUILD_ACTIVE, 1);
    Tov_SetShared(TOV_VMO3_RUNNING, 0);
    Tov_SetShared(TOV_BUILD_DONE, 0);
    m_pError = _NewErrorReporter().release();
    m_strRefusedResource.clear();
    _SetProjectFolder(projectPath);
    if (!_OpenProject()) {
        m_nResErrors = 1;
        m_nResWarnings = 0;
        m_cState = TOV_BUILD_FINISHED;
        return 0;
    }
    _LoadProject();
    const Ruk_CTResource* resource = m_Db.FindResource(resourceRef);
    const Ruk_CTConfiguration* configuration =
        resource ? m_Db.FindConfiguration(resource->m_RefConfiguration) : nullptr;
    // Both rows are needed, since the folder is made from the two names. The database was opened
    // above and must be closed on this way out too.
    if (!resource || !configuration) {
        m_Db.Disconnect();
        return 0;
    }
    // Two spellings on purpose: the names are kept in upper case like those taken from a path, and
    // the folder is joined from the names as the database spells them.
    m_strResourceName = plat::text::ToUpperAscii(resource->m_Name);
    m_strConfigName = plat::text::ToUpperAscii(configuration->m_Name);
    m_strResourcePath = plat::paths::Join(
        plat::paths::Join(g_strProjectPath, configuration->m_Name), resource->m_Name);
    const std::string errorFile = _ErrorFilePath(m_strResourcePath);
    _ReportMessage(kMsgProjectErrorFile, errorFile);
    std::vector<std::string> problems;
    const int32_t check = m_Db.CheckGlobalDatabase(problems, m_strConfigName, m_strResourceName);
    int32_t result = 0;
    if (check != 0 || !problems.empty()) {
        result = 1;
        _ReportList(check, problems);
        m_pError->CloseFile();
        m_nResErrors = 1;
        m_cState = TOV_BUILD_FINISHED;
    } else {
        _CheckResource(m_strResourceName, 0, m_pError);
        if (!m_bResourceUpToDate) result = 1;
        int32_t count = 0;
        m_Db.CheckInitValues(count);
        m_nResWarnings += count;
    }
    m_Db.Disconnect();
    return result;
}

int32_t Tov_CBuild::_CheckResource(const std::string& resourceName, int32_t inProjectBuild,
                                   ERR_CError* errorReporter) {
    // Decides whether the resource must be built, and loads what the build will need. The answer
    // is 0 when errors were met and 1 otherwise; the decision itself is left in
    // m_bResourceUpToDate. The order matters: hook, POU list, resource data, up-to-date checks,
    // then the definitions.
    Tov_CBuildLock lock;
    m_pError = errorReporter;
    _UseErrorReporter();
    m_bInProjectBuild = inProjectBuild;
    if (!inProjectBuild) m_bTraceFile = _ReadCompilerOptions();
    // Set to 0 before the hook and the loads, which add to them; what is left of the previous
    // resource must not count here.
    m_nResErrors = m_nResWarnings = 0;
    m_strResourceName = resourceName;
    _SelectResource();
    bool failed = false;
    bool finished = false;  // the check ends the resource's request
    if (!m_bCheckOnly) {
        // The error file is closed while the hook runs and opened again after it, so the build
        // does not hold it open in the meantime.
        if (m_pError) m_pError->CloseFile();
        int32_t warnings = 0, errors = 0;
        const int32_t refused = _HookBeforeBuildResource(warnings, errors);
        // The hook's own counts become the start. A hook that refuses with 0 errors gives 1 error
        // in all, so the refusal ends the resource even if the hook reported nothing.
        m_nResErrors = errors;
        m_nResWarnings = warnings;
        if (m_pError) _OpenErrorFiles(m_pError, m_strResourcePath);
        if (refused) {
            ++m_nResErrors;
            _ReportMessage(kMsgHookRefused);
            failed = true;
        }
    }
    // The resource's reads up to its definitions in one read transaction,
    // begun after the hook before the build and ended before the one after.
    std::optional<dao::ReadRun> reads;
    if (!failed) reads.emplace(m_Db.Server().GetDatabase());
    if (!failed) failed = !_LoadResourcePOUList();
    if (!failed) {
        // Assumed until a check below clears it. Each of the link and file checks runs only while
        // it still holds, as one reason to build is enough.
        m_bResourceUpToDate = 1;
        // The error count is a running one, so just the part added by this load is charged to the
        // resource.
        const int32_t databaseErrors = m_Db.m_lErrorCount;
        _LoadResourceData(1, m_pPouList.get());
        m_nResErrors += m_Db.m_lErrorCount - databaseErrors;
        // A generation-3 resource reads what its writers need while the
        // project is open.
        if (_IsConfigVmo3()) _LoadVmo3Data();
        if (m_bOpenFlag) _CheckLibraryStates();
        // The library POUs are searched only when the search of the resource's own gave a nonzero
        // answer.
        if (_StepFindPousToCompile(0)) _StepFindPousToCompile(1);
        // A resource whose last link did not succeed (or that the database
        // marked to link again) is linked again, whatever its files say.
        for (DDI_CTargetEntry* kind : _CodeKinds()) {
            if (!m_bResourceUpToDate) break;
            // The simulator code and the target code have separate marks, so each kind asks for
            // its own.
            if (m_CompileState.IsResourceToLink(_ConfigFolderName(), _ResourceFolderName(),
                                                   _IsSimulatorCode(*kind) ? 1 : 0, 0))
                m_bResourceUpToDate = 0;
        }
        if (m_bResourceUpToDate && !_HeaderFilesExist()) m_bResourceUpToDate = 0;
        // The make tool decides what of a generation-3 resource it makes
        // again: such a resource is always handed to it.
        const bool generation3 = _IsConfigVmo3() != 0;
        if (!m_bResourceUpToDate || generation3) {
            if (!m_bCheckOnly) {
                m_CompileState.ClearResourceSummary(_ConfigFolderName(), _ResourceFolderName());
                // Left out in a check, which must not change the state or the version.
                _IncrementCompileVersion();
            }
            // With 0 passed, an ordinary resource gets 1 at once and none of its POUs is looked
            // at. Only a generation-3 resource can gain an error here.
            if (!_CheckPOUsEnteredAttributes(generation3 ? 1 : 0) && generation3) ++m_nResErrors;
            // In a project build the defined words, the network parameters and the project's
            // definitions were loaded once by BuildProject and serve all resources.
            if (!inProjectBuild) {
                int32_t wordsOk = 0;
                const int32_t databaseWarnings = m_Db.m_lWarningCount;
                m_pDefinedWords = &m_Db.LoadDefinedWords(wordsOk);
                m_nResWarnings += m_Db.m_lWarningCount - databaseWarnings;
                if (!wordsOk) ++m_nResErrors;
                _FreeNetworkParameters();
                _LoadNetworkParameters();
                if (!m_nResErrors && (_StepLoadProjectDefinitions() || _StepOpenProducerProjects()))
                    ++m_nResErrors;
            }
            // Comes after the project's definitions and is skipped once an error is counted.
            if (!m_nResErrors) _StepLoadResourceDefinitions();
            _CheckSfcProgramOrder();
        } else if (!inProjectBuild) {
            _ReportMessage2(kMsgUpToDate, m_strResourceName, m_strConfigName);
            finished = true;
        }
        // Any error counted since the start fails the resource, those of the data load and of the
        // hook included.
        failed = m_nResErrors != 0;
    }
    reads.reset();
    if (failed) {
        finished = true;
        _ReportMessage(kMsgProjectStoppedOnErrors);
    }
    if (finished) {
        m_cState = TOV_BUILD_FINISHED;
        // Without the request _CodeKinds gives an empty list, so nothing is compiled for a
        // resource that ended here.
        m_pCompileRequest.reset();
        if (!m_bCheckOnly) {
            _RunAfterBuildHook();
            _ReportSummary(m_nResErrors, m_nResWarnings, m_strResourceName);
        }
    }
    return failed ? 0 : 1;
}

int32_t Tov_CBuild::_CheckPOUsEnteredAttributes(int32_t flag) {
    // A flag of 0 means that the attributes do not matter for this resource and counts as passed,
    // as does a missing list.
    if (!flag || !m_pPouList) return 1;
    for (const auto& entry : *m_pPouList) {
        // The result is stored on the entry. The loop ends at the first POU that is refused, so
        // the entries after it keep their earlier values.
        entry->m_lBuildValue2 = _GetPOUEnteredAttributes(*entry);
        entry->m_lBuildValue1 = 1;
        if (!entry->m_lBuildValue2) {
            _ReportMessageValue(kMsgPouNotEntered, 0);
            return 0;
        }
    }
    return 1;
}

int32_t Tov_CBuild::_GetPOUEnteredAttributes(const DDI_CPouEntry& entry) {
    using GetPouAttributes = int32_t (*)(int32_t, int32_t, char*, int32_t, int32_t*);
    // Starts at the value that the module leaves alone when the POU may be compiled; any other
    // value found after the call refuses it.
    int32_t value = kEnteredUnchanged;
    // The order of the tests decides the answer: without the services module every POU is refused,
    // even one with no password. With the module there, an empty password passes without a call.
    if (!m_hServices) return 0;
    const std::string password = entry.GetFirstText();
    if (password.empty()) return 1;
    const auto get = m_hServices->Entry<GetPouAttributes>("QeshGetPOUEnteredAttributes");
    if (!get) return 0;
    // The module writes the password it keeps for the POU over the one
    // handed in.
    std::vector<char> text(std::max<size_t>(password.size() + 1, kEnteredPasswordSize), '\0');
    // The buffer has room for the text, its closing zero and the answer: a password of 8
    // characters gets 256 bytes, one of 300 gets 301.
    std::copy(password.begin(), password.end(), text.begin());
    get(0, entry.m_lRefPou, text.data(), static_cast<int32_t>(text.size()), &value);
    return value == kEnteredUnchanged ? 1 : 0;
}

bool Tov_CBuild::_LoadResourcePOUList() {
    // Both are made anew together, because the map holds plain pointers to entries that the list
    // owns.
    m_pPouList = std::make_unique<DDI_PouEntryList>();
    m_pPouMap = std::make_unique<DDI_PouEntryMap>();
    int32_t firstLibraryNumber = 0;
    m_Db.ResetCounts();
    const int32_t failure = m_Db.GetPousToCompile(
        m_strProjectName, m_pPouList.get(), 1, m_pPouMap.get(), firstLibraryNumber, m_nResourceRef,
        m_nResourceRef);
    if (failure) {
        ++m_nResErrors;
        m_nResWarnings += m_Db.m_lErrorCount;
        return false;
    }
    // The project's POUs of the other resources are not this resource's;
    // the sources of its own lie under the project folder.
    std::erase_if(*m_pPouList, [&](const std::unique_ptr<DDI_CPouEntry>& entry) {
        // Library POUs stay whatever resource they name; of the project's POUs just those of this
        // resource stay.
        if (entry->m_lRefLibrary != 0 || entry->m_lRefResource == m_nResourceRef) return false;
        // Two resources may each have a POU named "Pump", and the map holds one entry for that
        // name. It is removed only if it points to the entry being dropped, and before that entry
        // is destroyed, so that no dangling pointer stays behind.
        if (auto named = m_pPouMap->find(entry->m_strName);
            named != m_pPouMap->end() && named->second == entry.get())
            m_pPouMap->erase(named);
        return true;
    });
    // An entry's folder follows from its project, configuration and resource
    // names: made once for each run of entries that share them.
    const DDI_CPouEntry* previous = nullptr;
    for (const auto& entry : *m_pPouList) {
        if (entry->m_lRefLibrary != 0) continue;
        // Set before GetFolder, which makes the folder from it. _PouSourcePath compares the same
        // name with g_strProjectPath and takes the folder as already resolved when they are equal.
        entry->m_strProjectName = g_strProjectPath;
        // Just the entry before is compared: for resources in the order A, A, B, A the folder is
        // made three times. Entries out of order cost time but still get the right folder.
        if (previous && previous->m_strConfigurationName == entry->m_strConfigurationName &&
            previous->m_strResourceName == entry->m_strResourceName)
            entry->m_strFolder = previous->m_strFolder;
        else
            entry->m_strFolder = entry->GetFolder();
        previous = entry.get();
    }
    // Handed over last, when the foreign entries are gone and the folders are set.
    m_Db.SetBuildPouEntries(m_pPouList.get());
    return true;
}

int32_t Tov_CBuild::_HeaderFilesExist() {
    Tov_CBuildLock lock;
    // A generation-3 resource is handed to its make tool at every build,
    // which keeps files of its own: the data files of the code kinds are
    // not written for it.
    if (_IsConfigVmo3()) return 1;
    for (const DDI_CTargetEntry* kind : _CodeKinds()) {
        // The configuration step writes the files with the first extension.
        if (kind->m_codeKinds.empty()) continue;
        // The names are joined with the extension as it stands and looked for in the resource
        // folder. One missing file of one kind is enough to have the resource built again.
        const std::string& extension = kind->m_codeKinds.front().m_strObjectExtension;
        for (const char* name : TOV_RESOURCE_DATA_FILES) {
            // The form with an error code does not throw: a path that cannot be read counts as a
            // missing file and leads to a build.
            std::error_code ec;
            const std::string path = plat::paths::Join(m_strResourcePath, name + extension);
            if (!std::filesystem::is_regular_file(path, ec)) return 0;
        }
    }
    return 1;
}

void Tov_CBuild::_BuildResource(int32_t closeOnly) {
    Tov_CBuildLock lock;
    if (!closeOnly) {
        if (!Tov_IsStopRequested()) {
            _ReportMessage2(kMsgUpToDate, m_strResourceName, m_strConfigName);
            if (!m_bResourceUpToDate || _IsConfigVmo3()) {
                // Runs before either kind of build and for ordinary resources too, so output of an
                // earlier generation-3 build does not stay behind.
                _RemoveGeneration3Folder();
                if (_IsConfigVmo3())
                    _BuildVmo3Resource();
                else
                    _BuildCodeKinds();
            } else {
                _ReportSummary(m_nResErrors, m_nResWarnings, m_strResourceName);
            }
            if (!m_bInProjectBuild) m_cState = TOV_BUILD_FINISHED;
        }
        // Runs after a stopped or up-to-date resource as well, so the hook gets its call even when
        // nothing was built.
        if (!m_bCheckOnly) _RunAfterBuildHook();
    }
    // In a project build these data are shared by the resources still to come, and
    // _BuildProjectResources frees them at the end.
    if (!m_bInProjectBuild) {
        m_Db.FreeLocalVarLists();
        m_Db.FreeDeviceData();
        _FreeNetworkParameters();
    }
}

void Tov_CBuild::_RemoveGeneration3Folder() {
    // The folder the generation-3 build makes, whatever the case it was
    // made in.
    const std::string folder = RealFolder(plat::paths::Join(
        plat::paths::Join(g_strProjectPath, kGeneration3Folder), m_strResourceName));
    std::error_code ec;
    // Both calls report through the error code, which is not looked at: a folder that cannot be
    // removed does not stop the build.
    if (std::filesystem::is_directory(folder, ec)) std::filesystem::remove_all(folder, ec);
}

void Tov_CBuild::_BuildCodeKinds() {
    const std::vector<DDI_CTargetEntry*> kinds = _CodeKinds();
    // The counter is a member, so the steps called below can see which code kind is being built.
    for (m_nCodeIndex = 0; m_nCodeIndex < static_cast<int32_t>(kinds.size()); ++m_nCodeIndex) {
        // An error in one kind keeps the kinds after it from being built, as the count is kept for
        // the whole resource.
        if (m_nResErrors != 0 || Tov_IsStopRequested()) break;
        m_pCurrentCode = kinds[static_cast<size_t>(m_nCodeIndex)];
        m_bSimulator = _IsSimulatorCode(*m_pCurrentCode) ? 1 : 0;
        // Simulator code leaves the option as it was. A target without code kinds gets 0.
        if (!m_bSimulator)
            m_nCodeOption = m_pCurrentCode->m_codeKinds.empty()
                                ? 0
                                : m_pCurrentCode->m_codeKinds.front().m_sKind;
        _BuildCodeKind(m_nCodeIndex == 0);
    }
    m_pCurrentCode = nullptr;
}

void Tov_CBuild::_BuildCodeKind(bool firstKind) {
    // This and the next two steps answer nonzero on failure, and each needs the one before: the
    // symbols are prepared for the chosen target, and the compiler takes the tables filled by
    // then.
    if (_SetupTargetModel(1)) return;
    // The variable lists loaded with the resource's definitions stay for
    // every code kind: the project is no longer open to load them again.
    if (_StepPrepareSymbols()) return;
    if (m_Compiler.InitTables(m_strResourceName, &m_Sink, m_pTypeTable.get(), m_pGlobalTable.get(),
                              m_pFunctionTable.get()))
        return;
    // The helper compilers live for one code kind. Each gets its layout before its step runs,
    // since the layout depends on the target.
    m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
    _SetBindingLayout();
    if (!_StepBindings()) {
        // Failed bindings clear the compile state of the whole project. In a project build the
        // mark has it cleared once more at the end, after the other resources have run.
        m_CompileState.ClearAll();
        if (m_bInProjectBuild) m_bClearCompileState = 1;
    } else if (!Tov_IsStopRequested()) {
        m_pIoCompiler = std::make_unique<dioCIOCompiler>();
        m_pCnvFctCompiler = std::make_unique<DCV_CFctCnvCompiler>();
        _SetIoLayout();
        _SetCnvFctLayout();
        _StepIoDevices();
    }
    if (m_nResErrors == 0 && !Tov_IsStopRequested()) _StepCompilePOUs();
    if (!m_strRefusedResource.empty() && m_strRefusedResource == plat::text::ToUpperAscii(m_strResourceName)) {
        // Its POUs are compiled; the check's error keeps it from the link.
        if (!m_bRefusedResourceMet) ++m_nResErrors;
        // Tells _BuildProjectResources that the error of the refused resource is already counted,
        // so that the project does not count it twice.
        m_bRefusedResourceMet = 1;
    }
    std::string changedItem;
    // The items are compared only for a kind that compiled without errors and was not stopped. The
    // result is kept apart from the error count, so the message can name the changed item after
    // the reporter is set again.
    const bool itemsChanged = m_nResErrors == 0 && !Tov_IsStopRequested() &&
                              _StepCheckItems(changedItem) != 0;
    if (m_nResErrors == 0 && !itemsChanged && !Tov_IsStopRequested()) {
        // The hierarchy is the same for every code kind, so the first one makes it and the later
        // ones link with it.
        if (firstKind) _StepHierarchy();
        // Every checksum is an export item, those with the high bit set too;
        // simulator code is never exported.
        int32_t exportItem = 0;
        // Tested again because the hierarchy step may have added errors since the test above.
        const bool linked = m_nResErrors == 0;
        if (linked) _StepLink(exportItem);
        if (linked && !Tov_IsStopRequested() && !m_bSimulator) _QueueExportItem(exportItem);
    }
    _UseErrorReporter();
    if (itemsChanged) {
        ++m_nResErrors;
        _ReportMessage(kMsgItemChanged, changedItem);
    }
    // A stopped code kind left steps out: it stays to be compiled.
    if (m_nResErrors == 0 && !Tov_IsStopRequested())
        m_CompileState.SetResourceCompiled(_ConfigFolderName(), _ResourceFolderName(), m_bSimulator,
                                           0);
    _ReportSummary(m_nResErrors, m_nResWarnings, m_strResourceName);
    m_pBindingCompiler.reset();
    m_pIoCompiler.reset();
    m_pCnvFctCompiler.reset();
    // The compiler was handed pointers to the symbol tables by InitTables, so it gives them up
    // before the tables themselves are emptied.
    m_Compiler.FreeTables();
    // The next code kind fills the tables anew for its own layout.
    _ClearTables();
}

// In a project build the item goes to the entry queued for the resource. A resource built alone
// finds an empty queue and gets an entry from its first code kind; a second kind then finds that
// entry, so two kinds give one entry with two items.
void Tov_CBuild::_QueueExportItem(int32_t item) {
    Tov_ResourceQueue& queue = Tov_GetResourceQueue();
    for (const auto& entry : queue) {
        if (entry->m_nResourceRef == m_nResourceRef) {
            entry->m_ExportItems.push_back(item);
            return;
        }
    }
    // Entries without a match mean that the queue belongs to other resources, and the item is
    // dropped.
    if (!queue.empty()) return;
    auto entry = std::make_unique<Tov_CQueuedResource>();
    // This entry has no request and no POU lists: it carries the identity of the resource and its
    // export choices.
    entry->m_nResourceRef = m_nResourceRef;
    entry->m_nResourceNumber = m_nResourceNumber;
    entry->m_nConfigRef = m_nConfigRef;
    entry->m_strConfigName = m_strConfigName;
    entry->m_strResourceName = m_strResourceName;
    entry->m_strResourcePath = m_strResourcePath;
    entry->m_bExportAfterBuild = m_bExportAfterBuild;
    entry->m_nExportKind = m_nExportKind;
    entry->m_ExportItems.push_back(item);
    queue.push_back(std::move(entry));
}

// ---------------------------------------------------------------------------
// Library report

int32_t Tov_CBuild::LibReport(const std::string& path) {
    // Loads every resource, then walks its code kinds as far as the symbols, without compiling or
    // linking. The answer tells of errors met in the code kinds; a project that cannot be opened
    // shows in m_nPrjErrors.
    Tov_CBuildLock lock;
    _Trace("LibReport :******* START project report <" + path + "> *******");
    m_bLibReport = 1;
    m_Db.SetLibraryReportMode(1);
    m_nPrjErrors = m_nPrjWarnings = 0;
    _SetProjectFolder(path);
    m_pError = m_pProjectError = _NewErrorReporter().release();
    _UseErrorReporter();
    int32_t result = 0;
    _ReportMessage(kMsgLibReportStart, _ErrorFilePath(g_strProjectPath));
    if (!_OpenProject()) {
        m_nPrjErrors = 1;
        m_nPrjWarnings = 0;
        _ReportMessage(kMsgProjectCannotOpen);
    } else {
        _ReportMessage(kMsgProjectErrorFile, _ErrorFilePath(g_strProjectPath));
        std::vector<std::string> problems;
        if (const int32_t check = m_Db.CheckGlobalDatabase(problems);
            check != 0 || !problems.empty()) {
            _ReportList(check, problems);
            m_nPrjErrors = 1;
        } else {
            _LibReportResources();
            result = _LibReportPOUs();
            m_pError = m_pProjectError;
            _ReportSummary(m_nPrjErrors, m_nPrjWarnings, m_strProjectName);
        }
        m_Db.Disconnect();
    }
    m_bProjectBuild = 1;
    // Called just to release: it takes the database off the lists of the queue entries, which the
    // next line destroys.
    _BuildProjectResources(1);
    Tov_ClearResourceQueue();
    _Trace("BuildProject :******* END project report <" + path + "> *******");
    return result;
}

void Tov_CBuild::_LibReportResources() {
    int32_t wordsOk = 0;
    m_pDefinedWords = &m_Db.LoadDefinedWords(wordsOk);
    _LoadProject();
    // Leaves the queue without new entries, so _LibReportPOUs finds nothing of this project to
    // report.
    if (_StepLoadProjectDefinitions()) return;
    for (const auto* row : m_Db.GetResourceList().OfType<Ruk_CTResource>()) {
        const Ruk_CTConfiguration* configuration = m_Db.FindConfiguration(row->m_RefConfiguration);
        if (!configuration) continue;
        Tov_GetResourceQueue().push_back(std::make_unique<Tov_CQueuedResource>());
        Tov_CQueuedResource& entry = *Tov_GetResourceQueue().back();
        // Set before the load, so that the lists of this resource go into its own entry.
        m_Db.SetResourceContext(&entry.m_DbLists);
        _LoadResourcePOUs(plat::paths::Join(
            plat::paths::Join(g_strProjectPath, configuration->m_Name), row->m_Name));
        m_nPrjErrors += m_nResErrors;
        m_nPrjWarnings += m_nResWarnings;
        // The reporter is the project's here, so the entry stores null for it and m_pError is
        // empty afterwards.
        _SaveContext(entry);
    }
}

int32_t Tov_CBuild::_LoadResourcePOUs(const std::string& path) {
    m_strConfigName = PathComponent(path, 1);
    m_strResourceName = PathComponent(path, 0);
    m_strResourcePath = path;
    // The save of the resource before emptied the pointer, and the load below reports through it.
    m_pError = m_pProjectError;
    m_nResErrors = m_nResWarnings = 0;
    _SelectResource();
    if (!_LoadResourcePOUList()) return 0;
    _LoadResourceData(0, m_pPouList.get());
    // Nonzero is the number of errors, which the step has already added to m_nResErrors; the
    // caller reads the counts and not this answer.
    if (_StepLoadResourceDefinitions()) return 0;
    return 1;
}

int32_t Tov_CBuild::_LibReportPOUs() {
    // 1 when some code kind of a resource was reported with errors.
    int32_t result = 0;
    // The errors of loading are kept in each saved context and come back with it. Starting from 0
    // counts them once: 2 errors from loading are restored as 2 and added below.
    m_nPrjErrors = m_nPrjWarnings = 0;
    for (const auto& entry : Tov_GetResourceQueue()) {
        if (Tov_IsStopRequested()) break;
        _RestoreContext(*entry);
        _ReportMessage2(kMsgLibReportResource, m_strResourceName, m_strConfigName);
        const std::vector<DDI_CTargetEntry*> kinds = _CodeKinds();
        for (m_nCodeIndex = 0;
             m_nCodeIndex < static_cast<int32_t>(kinds.size()) && m_nResErrors == 0;
             ++m_nCodeIndex) {
            m_pCurrentCode = kinds[static_cast<size_t>(m_nCodeIndex)];
            m_bSimulator = _IsSimulatorCode(*m_pCurrentCode) ? 1 : 0;
            _ReportMessage2(kMsgLibReportCode, m_strResourceName, m_pCurrentCode->m_strName);
            // The symbols are prepared only when the target model was set up; both steps leave
            // their errors in the counts read next.
            if (_SetupTargetModel(0) == 0) _StepPrepareSymbols();
            if (m_nResErrors) result = 1;
            _ReportSummary(m_nResErrors, m_nResWarnings, m_strResourceName);
        }
        m_pCurrentCode = nullptr;
        m_nPrjErrors += m_nResErrors;
        m_nPrjWarnings += m_nResWarnings;
        // The entry gets its data back before the next one is restored over the build's members.
        entry->m_pCompileRequest = std::move(m_pCompileRequest);
        entry->m_pPouMap = std::move(m_pPouMap);
        entry->m_pPouList = std::move(m_pPouList);
    }
    return result;
}
