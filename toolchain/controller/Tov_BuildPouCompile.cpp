// Compilation of the POUs of a resource for one code kind: the message and
// error-list files, the up-to-date test of the resource check (source and
// output file times and the incremental state), the compile of one POU
// with its request filled, and the pass over the blocks and library
// functions that the compiled POUs depend on.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

namespace fs = std::filesystem;

bool IsSimulator(const DDI_CTargetEntry& kind) { return kind.IsSimulatorCode(); }

Tov_CBuild::Tov_FileTime ModifiedAt(const struct stat& st) {
    // Seconds and nanoseconds become one number that compares directly: 5 s and 20 ns give
    // 5000000020.
    return static_cast<Tov_CBuild::Tov_FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// FileTime of a native path just found missing as it is spelt.
bool FileTimeInOtherSpelling(const std::string& native, Tov_CBuild::Tov_FileTime& time) {
    // `time` is written only on success. Callers rely on this: a default they put in beforehand
    // survives a failed look-up.
    struct stat st;
    const std::optional<std::string> found = plat::paths::FindOtherSpelling(native);
    if (!found || plat::paths::StatFile(*found, st) != 0) return false;
    time = ModifiedAt(st);
    return true;
}

// The modification time of a file, found without regard to case, at the
// file system's full resolution; false when there is no such file. A file
// of the exact name takes one look-up.
bool FileTime(const std::string& path, Tov_CBuild::Tov_FileTime& time) {
    const std::string native = plat::paths::ToNative(path);
    struct stat st;
    if (plat::paths::StatFile(native, st) != 0) return FileTimeInOtherSpelling(native, time);
    time = ModifiedAt(st);
    return true;
}

// An output is out of date when it is missing or not newer than its source:
// an output written in the same instant as the source (the clock's or the
// file system's resolution) may predate the last change.
bool IsOutOfDate(bool found, Tov_CBuild::Tov_FileTime time, Tov_CBuild::Tov_FileTime source) {
    // With a source at 100, an output at 100 is out of date and one at 101 is not. A source that
    // was not found keeps the smallest value, so an output that exists counts as current.
    return !found || time <= source;
}

// The files of the resource folder that a pass of the up-to-date test
// looks at, by their names in the folder opened once: a file there in the
// exact spelling takes one stat and no path built; any other is looked up
// as FileTime does, by the path Join(folder, stem + middle) + suffix. The
// pass's member functions find it through the folder string they share.
class UptodatePassFiles {
public:
    // The object keeps a reference to `folder`, so the string must outlive it and keep its text
    // during the pass. The constructor puts the new pass in front of the current one, and the
    // destructor brings the former back; nested passes must therefore end in the reverse order of
    // their start.
    UptodatePassFiles(const std::string& folder, std::string pouPrefix)
        : m_folder(folder), m_scope(folder), m_pouPrefix(std::move(pouPrefix)) {
        m_outer = t_current;
        t_current = this;
    }
    ~UptodatePassFiles() { t_current = m_outer; }
    // A copy would set t_current back a second time when it is destroyed.
    UptodatePassFiles(const UptodatePassFiles&) = delete;
    UptodatePassFiles& operator=(const UptodatePassFiles&) = delete;

    // The pass over `folder` (the very string) on this thread, if any.
    static UptodatePassFiles* Of(const std::string& folder) {
        // The address is compared, not the text: an equal copy of the folder string finds no pass,
        // and the caller then builds full paths instead. Only the innermost pass of the thread is
        // looked at.
        return t_current && &t_current->m_folder == &folder ? t_current : nullptr;
    }
    // The resource's name and "_Pou_", which the POU output files start with.
    const std::string& PouPrefix() const { return m_pouPrefix; }

    bool Time(std::string_view stem, std::string_view middle, std::string_view suffix,
              Tov_CBuild::Tov_FileTime& time) {
        // The stem RES_Pou_ and the middle MAIN, followed by an extension, name a POU's module.
        // The buffer is a member, so its storage is used again from one file to the next.
        m_name.assign(stem).append(middle).append(suffix);
        struct stat st;
        // Only a plain name can be looked up inside the opened folder; an empty stem, or one that
        // starts with a separator, takes the path below.
        const bool inFolder = !stem.empty() && !plat::paths::IsSeparator(stem.front());
        if (inFolder && m_scope.StatName(m_name, st) == 0) {
            time = ModifiedAt(st);
            return true;
        }
        // errno is saved at once, since the calls that follow may change it. EBADF and EINVAL are
        // taken to say that the look-up in the folder could not be made, so FileTime tries the
        // exact name too; after any other error only the other spellings are left to try.
        const int missing = errno;
        m_name.assign(stem).append(middle);
        const std::string path = plat::paths::Join(m_folder, m_name).append(suffix);
        // Looked up in the folder and not there as spelt.
        if (inFolder && missing != EBADF && missing != EINVAL)
            return FileTimeInOtherSpelling(plat::paths::ToNative(path), time);
        return FileTime(path, time);
    }

private:
    // One pointer for each thread, so passes on different threads do not meet.
    TOV_INITIAL_EXEC static thread_local UptodatePassFiles* t_current;
    const std::string& m_folder;
    // Opened by the constructor and kept for the whole pass; this is what spares the resolving of
    // the folder for each file.
    const plat::paths::FolderScope m_scope;
    const std::string m_pouPrefix;
    std::string m_name;
    UptodatePassFiles* m_outer = nullptr;
};
TOV_INITIAL_EXEC thread_local UptodatePassFiles* UptodatePassFiles::t_current = nullptr;

void DeleteIfPresent(const std::string& path) {
    if (path.empty()) return;
    // The file is found without regard to case. A failure to remove it is ignored, so a caller
    // cannot take the file to be gone.
    if (std::optional<std::string> found = plat::paths::FindNoCase(plat::paths::ToNative(path))) {
        std::error_code ignored;
        fs::remove(*found, ignored);
    }
}

}  // namespace

// ------------------------------------------------ message and error files

std::string Tov_CBuild::_OpenErrorFiles(ERR_CError* reporter, const std::string& folder) {
    Tov_CBuildLock lock;
    std::string name;
    DDI_CDbInterface::GetLastPathItem(folder, name);
    if (reporter) {
        // The message file is set before OpenFile, so that it is known when the error file is
        // opened.
        reporter->SetErrorFilePath(Tov_MessageFilePath());
        // The reporter joins the two as they stand.
        std::string directory = plat::paths::ToNative(folder);
        // The folder /p/RES must become /p/RES/ before RES.err is added, otherwise the name would
        // run into the folder's.
        if (!directory.empty() && directory.back() != '/') directory += '/';
        reporter->OpenFile(directory, name + ".err", 1);
    }
    // This is done without a reporter too; the name is returned in either case.
    _UseErrorReporter();
    return name;
}

// ------------------------------------------------------- up-to-date test

const Tov_CBuild::Tov_FolderNames& Tov_CBuild::_FolderNames() {
    // The names are kept from call to call for as long as these three texts stay the same. The
    // line breaks hold them apart, so that AB with C and A with BC give different keys.
    std::string key = m_strResourcePath + '\n' + m_strConfigName + '\n' + m_strResourceName;
    if (m_folderNames.key == key) return m_folderNames;
    std::string folder = plat::paths::ToNative(m_strResourcePath);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string resource = plat::paths::FileName(folder);
    const std::string config = plat::paths::FileName(plat::paths::DirName(folder));
    // The spelling on disk is taken only when both folder names agree with the build's names apart
    // from case: Cfg/Res for CFG and RES gives Cfg and Res. If one of them differs, both of the
    // build's own names are used.
    const bool same = plat::text::EqualsNoCase(resource, m_strResourceName) &&
                      plat::text::EqualsNoCase(config, m_strConfigName);
    m_folderNames = {std::move(key), same ? config : m_strConfigName,
                     same ? resource : m_strResourceName};
    // The reference is to a member, so its content changes at the next call made for another
    // resource.
    return m_folderNames;
}

// Tests the project's POUs (library 0) or the library POUs against their sources and marks the
// changed ones. The result is 1 when at least one POU was examined, not when one is out of date;
// that is told by m_bResourceUpToDate, which is only ever cleared here, and by the compile state.
int Tov_CBuild::_FindPousToCompile(Tov_PouList* pous, Tov_MissingOutputs* missing, int library) {
    Tov_CBuildLock lock;
    if (!pous || !m_pCompileRequest) return 0;
    const int generation3 = _IsConfigVmo3();
    bool sim = false, target = false;
    for (const auto& kind : m_pCompileRequest->m_targetEntries)
        (IsSimulator(*kind) ? sim : target) = true;
    const Tov_FolderNames& folder = _FolderNames();
    bool summaryOk = false;
    // For library POUs, the resource must be recorded as compiled for each sort of code asked for;
    // a sort not asked for counts as met. With target code alone, the simulator half is true
    // without a look-up.
    if (library) {
        std::time_t ignored = 0;
        summaryOk = (!sim || m_CompileState.IsResourceCompiled(folder.config, folder.resource,
                                                               1, ignored, 0)) &&
                    (!target || m_CompileState.IsResourceCompiled(
                                    folder.config, folder.resource, 0, ignored, 0));
    }
    // A POU of this resource has its source in the resource folder, which
    // is resolved already: its time is read there, without resolving the
    // folder again for each POU.
    const std::string ownFolder =
        g_strProjectPath + "\\" + m_strConfigName + "\\" + m_strResourceName + "\\";
    // The exact comparison comes first because it is the cheaper one and usually decides; the one
    // without regard to case is made only when it fails.
    auto isOwn = [&](const DDI_CPouEntry& entry) {
        return entry.m_lRefLibrary == 0 && !m_strResourcePath.empty() &&
               entry.m_strProjectName == g_strProjectPath &&
               (entry.m_strFolder == ownFolder ||
                plat::text::EqualsNoCase(entry.m_strFolder, ownFolder));
    };
    int result = 0;
    // The resource's uses, read once for all the POUs found changed, and
    // its folder, resolved once for all their state files.
    INC_CCompileState::UsesPass uses;
    const std::string stateFolder = m_CompileState.ResourceFolder(folder.config, folder.resource);
    uses.folder = stateFolder;
    // The sources, outputs and states of the POUs are looked up in their
    // folders, opened once for the pass.
    UptodatePassFiles files(m_strResourcePath, folder.resource + "_Pou_");
    const plat::paths::FolderScope outputs(m_strResourcePath);
    const plat::paths::FolderScope states(stateFolder);
    // The answers of an earlier test of the resource are not this one's.
    auto& answers = m_uptodateAnswers[stateFolder];
    // The pass over the library POUs leaves the answers in place and adds its own to them.
    if (!library) answers.clear();
    for (DDI_CPouEntry* entry : *pous) {
        if ((entry->m_lRefLibrary != 0) != (library != 0)) continue;
        // When the resource's record is good, a library POU that its dependency file does not name
        // is passed over, and does not count as examined.
        if (library && summaryOk && !m_CompileState.IsPouInIcp(m_strResourcePath, entry->m_strName))
            continue;
        result = 1;
        // A missing source is older than any output: the outputs decide.
        Tov_FileTime source = std::numeric_limits<Tov_FileTime>::min();
        // The results of both look-ups are ignored on purpose: on failure `source` keeps the
        // smallest value set above.
        if (isOwn(*entry)) files.Time(entry->m_strName, kPouSourceExtension, {}, source);
        else FileTime(_PouSourcePath(*entry), source);
        int outOfDate = _AreCodeOutputsOutOfDate(entry, source, missing, generation3);
        // The simulator is asked first, then the target, each only when the request has such a
        // kind. Generation-3 resources are judged by their files alone.
        for (const int kind : {1, 0}) {
            if (!(kind ? sim : target) || generation3) continue;
            const INC_CCompileState::PouAnswer answer =
                m_CompileState.AskPouToCompileIn(stateFolder, entry->m_strName, kind);
            answers[_UptodateAnswerKey(entry->m_strName, kind)] = answer;
            // The answer is combined with the file test, so either one is enough to have the POU
            // compiled.
            outOfDate |= answer.toCompile;
        }
        // The POU's module is the link's: one missing or older than the
        // source of a POU compiled since (a link that failed, or its module
        // removed) leaves the resource to link again, not the POU to compile.
        if (!outOfDate && !library && _ArePouOutputsOutOfDate(entry, source, generation3))
            m_bResourceUpToDate = 0;
        if (!outOfDate) continue;
        m_bResourceUpToDate = 0;
        // A check only reports through m_bResourceUpToDate and must leave the stored state as it
        // is.
        if (m_bCheckOnly) continue;
        // Marking it changed leaves the resource's summary to link again.
        m_CompileState.MarkPouChanged(folder.config, folder.resource, entry->m_strName,
                                      entry->m_lNumber, uses);
    }
    return result;
}

std::string Tov_CBuild::_UptodateAnswerKey(const std::string& pou, int sim) {
    // MAIN has one key ending in 1 for the simulator and one ending in 0 for the target, so the
    // two answers do not overwrite each other.
    return pou + (sim ? "\n1" : "\n0");
}

// Tests the compiled code files of one POU for each code kind. It does not stop at the first stale
// file: the later ones may still have to be entered in `missing`, or deleted for generation 3.
int Tov_CBuild::_AreCodeOutputsOutOfDate(DDI_CPouEntry* entry, Tov_FileTime source,
                                         Tov_MissingOutputs* missing, int generation3) {
    Tov_CBuildLock lock;
    UptodatePassFiles* files = UptodatePassFiles::Of(m_strResourcePath);
    // The full path is needed only outside a pass; within one, the files are found by name in the
    // opened folder.
    const std::string base = files ? std::string() : plat::paths::Join(m_strResourcePath, entry->m_strName);
    int result = 0;
    auto test = [&](const std::string& extension) {
        Tov_FileTime time = 0;
        const bool found = files ? files->Time(entry->m_strName, {}, extension, time)
                                 : FileTime(base + extension, time);
        if (!IsOutOfDate(found, time, source)) return;
        result = 1;
        // Only library POUs with a file that is absent are noted, under their number. A file that
        // is merely old sets the result and nothing else.
        if (entry->m_lRefLibrary != 0 && missing && !found) (*missing)[entry->m_lNumber] = entry;
    };
    for (const auto& kind : m_pCompileRequest->m_targetEntries) {
        const bool simulator = IsSimulator(*kind);
        if (simulator && generation3) {
            result |= _OutdateVmo3Outputs(*entry, *kind, source, true);
            continue;
        }
        if (kind->m_lGeneration3) {
            // A full rebuild makes the POU out of date whatever its times say; the call below
            // still runs, since it also deletes stale files.
            if (m_bRebuildAll) result = 1;
            result |= _OutdateVmo3Outputs(*entry, *kind, source, true);
            continue;
        }
        for (const DDI_CCodeKind& record : kind->m_codeKinds) test(record.m_strObjectExtension);
    }
    return result;
}

// The same test for the modules, whose names carry the resource: RES_Pou_MAIN and the second
// extension. It deletes nothing, because a stale module calls for a new link and not for a new
// compile.
int Tov_CBuild::_ArePouOutputsOutOfDate(DDI_CPouEntry* entry, Tov_FileTime source,
                                        int generation3) {
    Tov_CBuildLock lock;
    UptodatePassFiles* files = UptodatePassFiles::Of(m_strResourcePath);
    const std::string base =
        files ? std::string()
              : plat::paths::Join(m_strResourcePath,
                                  _FolderNames().resource + "_Pou_" + entry->m_strName);
    int result = 0;
    for (const auto& kind : m_pCompileRequest->m_targetEntries) {
        if ((IsSimulator(*kind) && generation3) || kind->m_lGeneration3) {
            result |= _OutdateVmo3Outputs(*entry, *kind, source, false);
            continue;
        }
        for (const DDI_CCodeKind& record : kind->m_codeKinds) {
            Tov_FileTime time = 0;
            const bool found =
                files ? files->Time(files->PouPrefix(), entry->m_strName, record.m_strSecondExtension, time)
                      : FileTime(base + record.m_strSecondExtension, time);
            if (IsOutOfDate(found, time, source)) result = 1;
        }
    }
    return result;
}

// Generation-3 code is judged by the time of one application file for the kind, not by a file of
// each POU. Returns 1 when that file has no name, is missing or is not newer than the source.
int Tov_CBuild::_OutdateVmo3Outputs(const DDI_CPouEntry& entry, const DDI_CTargetEntry& kind,
                                    Tov_FileTime source, bool deleteOutputs) {
    const std::string application = _PouVmo3ApplFile(kind);
    Tov_FileTime time = 0;
    if (application.empty() || !FileTime(application, time)) return 1;
    // Equal times count as out of date here too, as in IsOutOfDate.
    if (time > source) return 0;
    // Only the three files of this POU go; the application file stays, and the files of the other
    // POUs are not touched.
    if (deleteOutputs)
        for (int32_t file = 0; file < 3; ++file)
            DeleteIfPresent(_PouVmo3PouFile(kind, entry, file));
    return 1;
}

// ------------------------------------------------------------ one POU

void Tov_CBuild::_FillPouRequest(const DDI_CPouEntry& entry) {
    // The request is used without a test, so it must exist; _CompilePou and _RunFbdOrder make sure
    // of that before they call.
    cls_gctr0cmd& request = *m_pCompileRequest;
    const std::string source = _PouSourcePath(entry);
    request.m_strSourceFolder = plat::paths::DirName(source) + "/";
    // Without a resource path the outputs go next to the source. Both folders end in a slash,
    // which lets the line below compare them as plain texts.
    request.m_strOutputFolder = m_strResourcePath.empty()
                                    ? request.m_strSourceFolder
                                    : plat::paths::ToNative(m_strResourcePath) + "/";
    request.m_lFoldersDiffer = request.m_strOutputFolder != request.m_strSourceFolder ? 1 : 0;
    request.m_strPouName = entry.m_strName;
    request.m_strInputFile = entry.m_strName;
    request.m_lPouNumber = entry.m_lNumber;
    request.m_lResource = entry.m_lRefResource;
    request.m_lFather = entry.m_lRefFather;
    request.m_lUsesResourcePassword = entry.m_lUseResPassword;
    request.m_strProtection = entry.GetFirstText();
    // Whether the POU's source may be listed: the resource check's answer
    // when it examined the POU, else the POU's entered attributes now. The
    // compilers write no listing (and no C text) of a source not entered.
    request.m_lBuildValue =
        entry.m_lBuildValue1 ? entry.m_lBuildValue2 : _GetPOUEnteredAttributes(entry);
    request.m_lSourceAccess = request.m_lBuildValue;
    int32_t debug = 0, monitoring = 0;
    // Languages 2 and 3 can have debug information, FBD symbol monitoring, and LD both. Any other
    // language leaves the two at 0.
    switch (entry.GetLanguage()) {
        case 2:
        case 3:
            debug = entry.m_lGenerateDebugInfo;
            break;
        case kPouLanguageLd:
            debug = entry.m_lGenerateDebugInfo;
            monitoring = entry.m_lGenerateSymbMon;
            break;
        case kPouLanguageFbd:
            monitoring = entry.m_lGenerateSymbMon;
            break;
        default:
            break;
    }
    // This has to follow the switch, since it takes back what the language allowed; the extra
    // bytes below then become 0 as well.
    if (entry.m_ucKind == DDI_POU_FUNCTION) monitoring = 0;
    request.m_lDebugInfo = debug;
    request.m_lSymbolMonitoring = monitoring;
    request.m_lSymbolMonitoringExtraBytes = monitoring ? entry.m_lSymbMonExtraBytes : 0;
    // Of three code kinds, only the one with index 0 gets a 1. The loops over the code kinds must
    // therefore keep m_nCodeIndex up to date.
    request.m_lFirstTarget = m_nCodeIndex == 0 ? 1 : 0;
    request.m_lFbd = entry.GetLanguage() == kPouLanguageLd ? 1 : 0;
    request.m_lWriteWarnings = m_bWriteWarnings;
}

// Gathers the names of the blocks that the POU uses from three sources, each name once and in the
// order found. The POU's scope must still be open, because its local variables are one of the
// sources.
std::vector<std::string> Tov_CBuild::_CollectPouInstances(const DDI_CPouEntry& entry,
                                                          cls_gclb0smb* symbol) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // For a block, the names are also taken from its symbol; the symbol may be null, and the other
    // two sources are then used alone.
    if (symbol && symbol->GetObject() == gclb::OBJ_B) {
        Tov_NameList used;
        _CollectUsedNames(symbol, used, nullptr);
        for (const std::string& name : used) add(name);
    }
    // The instances among the POU's own variables, found among the symbols
    // its scope added rather than in the whole table.
    m_pGlobalTable->ForEachLocal([&](cls_gclb0smb* s) {
        if (s->GetObject() != gclb::OBJ_O) return;
        // The block type goes before the general type symbol; a variable with neither adds no
        // name.
        const cls_gclb0smb* type = s->GetBlockType() ? s->GetBlockType() : s->GetTypeSymbol();
        if (type) add(type->GetName());
    });
    // Without a map the iterator is only a placeholder; the test of the pointer comes first, so it
    // is never compared.
    if (auto used = m_pPouUsedNames ? m_pPouUsedNames->find(entry.m_lNumber)
                                    : Tov_UsedNames::const_iterator();
        m_pPouUsedNames && used != m_pPouUsedNames->end())
        for (const std::string& name : used->second) add(name);
    return names;
}

// Returns 1 when the POU has no errors. The 0 for a missing entry, request or code kind looks the
// same to the caller as a failed compile, but adds nothing to the counts.
int Tov_CBuild::_CompilePou(DDI_CPouEntry* entry, const std::string& name) {
    Tov_CBuildLock lock;
    if (!entry || !m_pCompileRequest || !m_pCurrentCode) return 0;
    _FillPouRequest(*entry);
    m_Db.SetMessageService(m_pError);
    // The condition groups as (trace file or dump) ? 1 : 0, so either of the two turns the listing
    // on.
    m_Compiler.SetListingFlag(m_bTraceFile || m_pCompileRequest->m_target.m_lDumpPou ? 1 : 0);
    const std::vector<std::string> instances =
        _CollectPouInstances(*entry, m_pGlobalTable->FindByName(entry->m_strName));
    int32_t errors = 0, warnings = 0;
    _RunPouCompiler(instances, errors, warnings);
    m_nPouErrors += errors;
    m_nPouWarnings += warnings;
    // The test is on the total, so errors counted since the last reset, such as those from loading
    // the symbols, also make the result 0.
    return m_nPouErrors == 0 ? 1 : 0;
}

void Tov_CBuild::_RunPouCompiler(const std::vector<std::string>& instances, int32_t& errors,
                                 int32_t& warnings) {
    m_Compiler.gctr0cmp_compile(*m_pCompileRequest, m_pError, *m_pCurrentCode, m_pDefinedWords,
                                &instances);
    errors = m_Compiler.GetErrorCount();
    warnings = m_Compiler.GetWarningCount();
}

// ---------------------------------------------------- dependent POUs

void Tov_CBuild::_CompileDependentPou(DDI_CPouEntry* entry) {
    // Runs one POU through the sequence of scope, symbols, compile and clean-up. The symbols are
    // loaded even when the POU is up to date, since its block size is still brought up to date
    // from them.
    Tov_CBuildLock lock;
    if (!entry || !m_pCurrentCode) return;
    const int sim = IsSimulator(*m_pCurrentCode) ? 1 : 0;
    cls_gclb0smb* symbol = _OpenPouScope(entry->m_strName);
    // The counts start again for each POU, so that the resource's totals and the summary line take
    // in this POU's figures alone.
    m_nPouErrors = m_nPouWarnings = 0;
    const bool restricted = symbol && symbol->GetObject() == gclb::OBJ_F && _PouSetLookupMode();
    const int loadErrors = _PouLoadSymbols(*entry, nullptr);
    _FlushPendingTypes();
    m_nResErrors += m_nPouErrors;
    m_nResWarnings += m_nPouWarnings;
    // An up-to-date POU gets no compile, and no summary line either.
    if (!m_CompileState.IsPouToCompile(_FolderNames().config, _FolderNames().resource,
                                       entry->m_strName, sim, 0)) {
        _UptodateFBSize(entry);
    } else if (loadErrors == 0) {
        std::string library;
        m_Db.GetLibraryFolderName(entry->m_lRefLibrary, library);
        // The display name tells where the POU comes from: LIMIT of library STD is shown as LIMIT
        // ( -> STD ). The plain name is passed beside it.
        _CompileOpenedPou(*entry, symbol, entry->m_strName + " ( -> " + library + " )",
                          entry->m_strName, sim);
        if (m_nPouErrors > 0 || m_nPouWarnings > 0)
            _ReportMessage25(m_nPouErrors, m_nPouWarnings, entry->m_strName);
    }
    // The scope is closed first, then the local symbols are dropped and the look-up mode is put
    // back, so that the next POU starts without traces of this one.
    _ClosePouScope(symbol);
    m_pGlobalTable->DeleteMatching(gclb::STO_L);
    if (restricted) _ResetLookupMode();
}

void Tov_CBuild::_RecordPouState(const DDI_CPouEntry& entry, int sim) {
    if (m_bCheckOnly) return;
    const Tov_FolderNames& folder = _FolderNames();
    // A POU with errors loses its recorded state, so an earlier success does not stand for the
    // failed source. Clearing takes no code kind, while a success is recorded for `sim` only.
    if (m_nPouErrors != 0)
        m_CompileState.ClearPouState(folder.config, folder.resource, entry.m_strName);
    else
        m_CompileState.SetPouCompiled(folder.config, folder.resource, entry.m_strName, sim);
}

// Works in three steps: it finds the POUs that the state files name as used, compiles the blocks
// these depend on, and then compiles the POUs themselves. Blocks go first, so that they are ready
// before the POUs that use them.
void Tov_CBuild::_CompileDependentBlocks(Tov_PouList* pous, std::vector<DDI_CPouEntry*>* toCompile,
                                         const Tov_NameList* done, Tov_PouList* entries,
                                         Tov_UsedNames* usedNames,
                                         std::vector<DDI_CPouEntry*>* compiled) {
    Tov_CBuildLock lock;
    if (m_strResourceName.empty()) return;
    if (pous && !pous->empty() && toCompile && entries && compiled) {
        _CollectPousFromState(pous, toCompile, nullptr);
        _CompileUsedBlocksOfPous(*toCompile, done, entries, usedNames, compiled);
        _CompileBlocksOfInstances(*toCompile, entries, usedNames, compiled);
        for (DDI_CPouEntry* entry : *toCompile) {
            // A stop is looked for between two POUs; one already begun is brought to its end.
            if (_PouStopRequested()) break;
            _CompileDependentPou(entry);
        }
    }
    // The names are used up by this call and cleared even when there was nothing to compile, but
    // not when the resource has no name.
    if (usedNames) usedNames->clear();
}

void Tov_CBuild::_CollectPousFromState(Tov_PouList* pous, std::vector<DDI_CPouEntry*>* result,
                                       const Tov_NameList* only) {
    Tov_CBuildLock lock;
    if (!pous || !result) return;
    // The map is shared state: it is read for this search and freed at the end, so nothing may
    // keep a reference to its items.
    m_CompileState.ReadIcpFile(m_strResourcePath);
    for (const auto& [key, items] : m_CompileState.Map()) {
        const std::string user = INC_NamePart(key);
        if (only && std::find(only->begin(), only->end(), user) == only->end()) continue;
        for (const INC_CIcpItem& item : items) {
            // Only items of kind F are followed. If both MAIN and AUX have such an item for LIMIT,
            // the entry of LIMIT is still added once.
            if (item.kind != "F") continue;
            const std::string used = INC_NamePart(item.value);
            for (DDI_CPouEntry* entry : *pous)
                if (plat::text::EqualsNoCase(entry->m_strName, used) &&
                    std::find(result->begin(), result->end(), entry) == result->end())
                    result->push_back(entry);
        }
    }
    m_CompileState.FreeIcpMap();
}

void Tov_CBuild::_CompileUsedBlocksOfPous(const std::vector<DDI_CPouEntry*>& toCompile,
                                          const Tov_NameList* done, Tov_PouList* entries,
                                          Tov_UsedNames* usedNames,
                                          std::vector<DDI_CPouEntry*>* compiled) {
    Tov_CBuildLock lock;
    // The set takes each name once, however many POUs use it.
    std::set<std::string> used;
    for (DDI_CPouEntry* entry : toCompile) {
        _PouLoadSymbols(*entry, &used);
        // The symbols were loaded only to collect names. The local ones are dropped after each
        // POU, so that they do not mix with those of the next.
        m_pGlobalTable->DeleteMatching(gclb::STO_L);
    }
    for (const std::string& name : used) {
        if (done && std::find(done->begin(), done->end(), name) != done->end()) continue;
        if (DDI_CPouEntry* entry = _FindPouEntry(name, entries))
            _CompileBlockTree(entry, usedNames, entries, compiled);
    }
}

void Tov_CBuild::_CompileBlocksOfInstances(const std::vector<DDI_CPouEntry*>& toCompile,
                                           Tov_PouList* entries, Tov_UsedNames* usedNames,
                                           std::vector<DDI_CPouEntry*>* compiled) {
    Tov_CBuildLock lock;
    for (DDI_CPouEntry* pou : toCompile) {
        Tov_NameList names;
        _ScanPouSource(pou, entries, &names);
        for (const std::string& name : names) {
            // The list of compiled blocks grows during the loop, so a block reached through an
            // earlier POU is not taken up again. A name without an entry is simply passed over.
            if (_FindPouEntry(name, compiled)) continue;
            if (DDI_CPouEntry* entry = _FindPouEntry(name, entries))
                _CompileBlockTree(entry, usedNames, entries, compiled);
        }
    }
}

// Compiles a block together with the blocks it reaches through usedNames, leaving out those
// already in `compiled`.
void Tov_CBuild::_CompileBlockTree(DDI_CPouEntry* entry, Tov_UsedNames* usedNames,
                                   Tov_PouList* entries, std::vector<DDI_CPouEntry*>* compiled) {
    Tov_CBuildLock lock;
    if (!entry || !entries || !compiled) return;
    Tov_NameList names;
    std::set<std::string> visiting;
    _CollectUsedTree(entry, usedNames, entries, names, visiting);
    // The order of compilation is that of `entries`, not that of `names`. The loop ends at the
    // first entry that is no block, so blocks must stand at the head of the list; one placed after
    // a function would not be reached.
    for (DDI_CPouEntry* block : *entries) {
        if (block->m_ucKind != DDI_POU_FUNCTION_BLOCK && block->m_ucKind != DDI_POU_CHILD_SFC_BLOCK)
            break;
        if (_PouStopRequested()) return;
        if (std::find(names.begin(), names.end(), block->m_strName) == names.end() ||
            _FindPouEntry(block->m_strName, compiled))
            continue;
        _CompileDependentPou(block);
        // The block is entered whether or not it had errors, so it is not tried again for each of
        // its users.
        compiled->push_back(block);
    }
}

void Tov_CBuild::_CollectUsedTree(const DDI_CPouEntry* entry, const Tov_UsedNames* usedNames,
                                  const Tov_PouList* entries, Tov_NameList& names,
                                  std::set<std::string>& visiting) {
    // Names already visited end the descent, so blocks that use each other do not recurse without
    // end. A name that has no entry arrives here as null and ends it too.
    if (!entry || !visiting.insert(entry->m_strName).second) return;
    if (usedNames)
        if (auto used = usedNames->find(entry->m_lNumber); used != usedNames->end())
            for (const std::string& name : used->second)
                _CollectUsedTree(_FindPouEntry(name, entries), usedNames, entries, names, visiting);
    // A name is added after those it uses: if A uses B and B uses C, the list becomes C, B, A.
    if (std::find(names.begin(), names.end(), entry->m_strName) == names.end())
        names.push_back(entry->m_strName);
}

DDI_CPouEntry* Tov_CBuild::_FindPouEntry(const std::string& name,
                                         const std::vector<DDI_CPouEntry*>* entries) {
    if (!entries) return nullptr;
    // The first match without regard to case wins, and the pointer still belongs to the list's
    // owner.
    for (DDI_CPouEntry* entry : *entries)
        if (plat::text::EqualsNoCase(entry->m_strName, name)) return entry;
    return nullptr;
}

// ------------------------------------------------------------- helpers

void Tov_CBuild::_ClearTables() {
    Tov_CBuildLock lock;
    // The casts give the three tables the one type that the list needs. A table not yet created is
    // null and is skipped.
    for (cls_gclb0tsy* table : {static_cast<cls_gclb0tsy*>(m_pTypeTable.get()),
                                static_cast<cls_gclb0tsy*>(m_pFunctionTable.get()),
                                static_cast<cls_gclb0tsy*>(m_pGlobalTable.get())})
        if (table) table->DeleteAll();
    // What the database noted about types goes together with the tables, so that nothing recorded
    // for the old symbols is used for the new ones.
    m_Db.ClearTypeCorrespondence();
    m_Db.ClearTypeUseFlags();
}

std::string Tov_CBuild::_GetPathFolder(const std::string& path) {
    // Both separators count, and the last one is cut off too: PRJ\CFG\RES\MAIN gives PRJ\CFG\RES.
    // A bare name gives the empty text.
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

namespace {

// Takes the first match out of the list and returns it, or null when the list is null or has no
// match. The list holds plain pointers, so erasing one does not delete the POU.
DDI_CPouEntry* TakeFirst(Tov_CBuild::Tov_PouList* list,
                         const std::function<bool(const DDI_CPouEntry&)>& match) {
    if (!list) return nullptr;
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const DDI_CPouEntry* e) { return e && match(*e); });
    if (found == list->end()) return nullptr;
    // The pointer is copied before the erase, which makes `found` invalid.
    DDI_CPouEntry* entry = *found;
    list->erase(found);
    return entry;
}

}  // namespace

DDI_CPouEntry* Tov_CBuild::_RemoveQueuedItem(Tov_PouList* list, const std::string& key) {
    Tov_CBuildLock lock;
    // The comparison is exact and case counts. Folder and name are joined without a separator, so
    // a match needs a folder text that ends in one.
    return TakeFirst(list,
                     [&](const DDI_CPouEntry& e) { return e.m_strFolder + e.m_strName == key; });
}

DDI_CPouEntry* Tov_CBuild::_RemoveQueuedItemByName(Tov_PouList* list, const std::string& name) {
    // This search takes the generation-3 lock, not the build lock that its neighbour takes. The
    // name alone decides, so of two entries with the same name in different folders the first is
    // taken.
    Tov_CVmo3Lock lock;
    return TakeFirst(list, [&](const DDI_CPouEntry& e) { return e.m_strName == name; });
}
