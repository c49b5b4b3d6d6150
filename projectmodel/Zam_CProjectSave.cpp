// The save of the project, the project row (with the rename of the project
// folder), and the folder and file operations the project offers to its
// elements: create, rename, copy and destroy folders, remove the files a
// build writes, clean, and the version-control repository path.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CFolderUtil.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CSaveJournal.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "projectmodel/Zam_IDocument.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/folders/FileLock.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;
namespace usermsg = plat::usermsg;

std::string Zam_CProject::m_strVelscopeHADFileNameOnNewProject;

namespace {

// The files a build writes in the project folder and in the configuration
// folders (the resource folders are emptied by the resources themselves).
// Only these are ever removed there: the users' own documents (".txt",
// ".xml", ".xls" and the like) kept beside the project survive a clean.
//   object and code files: ".xtc", ".rtc", ".xcc", ".rcc", ".xws", ".rws";
//   downloadable modules: ".x6m", ".x8m", ".r6m", ".r8m";
//   the build's listings, tests and scratch files: ".ruv", ".tst", ".tel", ".tmp".
const char* const kConfigurationBuildFiles[] = {"*.xtc", "*.rtc", "*.xcc", "*.rcc", "*.xws", "*.rws", "*.x6m",
                                                "*.x8m", "*.r6m", "*.r8m", "*.ruv", "*.tst", "*.tel", "*.tmp"};
// The project folder has these too, and the error lists and the simulator's
// load files ("QUN" and the resource number).
const char* const kProjectOnlyBuildFiles[] = {"*.err", "QUN*.*"};
// The shared IEC 61499 folder: the build's intermediate code.
const char* const kIec61499BuildFiles[] = {"*.ic"};

// Names kept by RemoveFiles unless everything goes (Clean): the saved copies
// of the last download. Names with these are never removed.
const char* const kSavedCopies[] = {".s.xtc", ".d.xtc", ".s.txt", ".s.mtc"};
const char* const kNeverRemoved[] = {".pxf", ".rxf"};

std::string Native(const std::string& path) { return paths::ToNative(path); }

// The folder, without a trailing separator.
std::string Trimmed(std::string folder) {
    while (folder.size() > 1 && paths::IsSeparator(folder.back())) folder.pop_back();
    return folder;
}

struct Entry {
    std::string name;
    bool isFolder;
};

// The entries of a folder but "." and ".."; false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<Entry>& out) {
    DIR* dir = ::opendir(Native(folder).c_str());
    if (!dir) return false;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const bool isFolder =
            ::lstat((Native(folder) + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back({name, isFolder});
    }
    ::closedir(dir);
    return true;
}

bool IsSaveBookkeeping(const std::string& name) {
    return name == Zam_CSaveJournal::kFileName || name == Zam_CSaveJournal::kLockFileName ||
           name.rfind(Zam_CSaveJournal::kAsidePrefix, 0) == 0;
}

void MakeWritable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
}

// File-name wildcard match without regard to case ('*' any run, '?' one
// character). As on Windows file systems, a pattern ending in ".*" also
// matches names without any dot ("QUN*.*" matches "QUN01A").
bool MatchNoCase(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            while (*p == '*') ++p;
            if (!*p) return true;
            for (; *s; ++s)
                if (MatchNoCase(p, s)) return true;
            return MatchNoCase(p, s);
        }
        if (!*s) return false;
        if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
            return false;
    }
    return *s == '\0';
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    if (MatchNoCase(pattern.c_str(), name.c_str())) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return MatchNoCase(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

// True when `path` is `folder` or lies inside it (whole components).
bool IsInside(const std::string& path, const std::string& folder, std::string* rest = nullptr) {
    const std::string p = Native(path), f = Trimmed(Native(folder));
    if (f.empty() || p.compare(0, f.size(), f) != 0) return false;
    if (p.size() != f.size() && p[f.size()] != '/') return false;
    if (rest) *rest = path.substr(f.size());
    return true;
}

std::string ApplicationName() { return Zam_GetWorkbench().GetApplicationName(); }

// The result of a save that was not kept (as of a failed element check).
constexpr int kNotSaved = usermsg::IDCANCEL;

std::string WithText(int number, const std::string& text) {
    std::string message = Zam_LoadString(number);
    if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, text);
    return message;
}

// The one message of a save that was not kept, naming what could not be
// written (the first lines of it, when there are many).
void ShowNotSaved(const std::vector<std::string>& lines) {
    constexpr size_t kShown = 12;
    std::string list;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i) list += (i ? "\n" : "") + lines[i];
    if (lines.size() > kShown) list += "\n(" + std::to_string(lines.size() - kShown) + " more)";
    usermsg::MessageBox(WithText(ZAM_STR_SAVE_FAILED, list), ApplicationName(), usermsg::MB_OK | usermsg::MB_ICONERROR);
}

void ShowNotRemoved(const std::string& path) {
    usermsg::MessageBox("\"" + path + "\" could not be removed.", ApplicationName(), usermsg::MB_OK);
}

void ShowSaveRefused(int number, const std::string& folder) {
    usermsg::MessageBox(WithText(number, folder), ApplicationName(), usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
}

// What a save could not write. While the elements are written it stands in
// for the user's message sink: the steps report a failure with an OK box
// (the database's and the folders' own), which is kept here instead of
// being shown one by one; questions still go to the user.
class SaveFailures : public usermsg::IUserMessages {
public:
    SaveFailures() : m_previous(usermsg::Sink()) {}
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override {
        if ((flags & usermsg::MB_TYPEMASK) != usermsg::MB_OK) return m_previous.Show(text, caption, flags);
        Add(text);
        return usermsg::IDOK;
    }
    void Add(const std::string& line) {
        for (const std::string& known : m_lines)
            if (known == line) return;
        m_lines.push_back(line);
    }
    // Every element that should be in the database after the save and is
    // not (its write failed and it stayed new).
    // They come first: the message names them before the details.
    void AddUnwritten(Zam_CProject& project) {
        std::vector<std::string> unwritten;
        std::vector<Zam_CNode*> nodes;
        project.GetEqualizedHierarchy(&nodes);
        for (Zam_CNode* node : nodes) {
            auto* element = dynamic_cast<Zam_CProjectElement*>(node);
            if (!element || element->IsStored() || element->IsDeletedState()) continue;
            if (const char* kind = KindName(element->GetType()))
                unwritten.push_back(std::string(kind) + " " + element->GetName());
        }
        m_lines.insert(m_lines.begin(), unwritten.begin(), unwritten.end());
    }
    bool Empty() const { return m_lines.empty(); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    static const char* KindName(uint16_t type) {
        switch (type) {
            case ZAM_TYPE_CONFIGURATION: return "Configuration";
            case ZAM_TYPE_RESOURCE: return "Resource";
            case ZAM_TYPE_RESOURCE_LINK: return "Resource link";
            case ZAM_TYPE_VARIABLE_GROUP: return "Variable group";
            case ZAM_TYPE_PROGRAM: return "Program";
            case ZAM_TYPE_NETWORK: return "Network";
            case ZAM_TYPE_CONNECTION: return "Connection";
            default: return nullptr;  // the project and the section titles have no row of their own
        }
    }

    usermsg::IUserMessages& m_previous;
    std::vector<std::string> m_lines;
};

// What the save changes of every element, to be put back when the save is
// not kept.
struct SaveSnapshot {
    std::vector<std::pair<Zam_CProjectElement*, Zam_CProjectElement::SaveState>> states;
    std::vector<Zam_CProgram*> copiedPrograms;
};

SaveSnapshot TakeSnapshot(Zam_CProject& project) {
    SaveSnapshot snapshot;
    std::vector<Zam_CNode*> nodes;
    project.GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(node);
        if (!element) continue;
        snapshot.states.emplace_back(element, element->GetSaveState());
        if (auto* program = dynamic_cast<Zam_CProgram*>(element); program && program->GetCopiedFlag())
            snapshot.copiedPrograms.push_back(program);
    }
    return snapshot;
}

// The tree is the one of the snapshot: the deleted elements leave it only
// after a save was kept.
void RestoreSnapshot(const SaveSnapshot& snapshot) {
    for (const auto& [element, state] : snapshot.states) element->PutSaveState(state);
    for (Zam_CProgram* program : snapshot.copiedPrograms) program->SetCopiedFlag(1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Save

int Zam_CProject::SaveProject(int unused, int keepDeleted, int ask, int removeDeleted, int saveLayout, int* unused2) {
    (void)unused;
    (void)unused2;
    Zam_CWaitCursor wait;
    int result = usermsg::IDNO;  // 7: saved without asking
    bool goAhead = true;
    if (ask && m_pStructure && m_pStructure->GetConfirmation()) {
        result = usermsg::MessageBox(Zam_LoadString(2307), ApplicationName(),
                                     usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
        goAhead = result == usermsg::IDYES;
    }
    if (saveLayout) SaveGraphicInfo();
    if (!goAhead) return result;
    if (!VerifyEltInProject(ZAM_TYPE_TITLE)) return kNotSaved;

    Zam_GetWorkbench().OnProjectSaving();
    if (m_pStepDebug) m_pStepDebug->Save();
    if (!_WriteProjectSave(keepDeleted, removeDeleted)) {
        // What was to be saved is still to be saved.
        m_bModified = 1;
        return kNotSaved;
    }
    if (removeDeleted && !keepDeleted) RemoveDeleteItem();
    EmptyUndoRedo();
    if (m_pStructure) m_pStructure->Close();
    return result;
}

bool Zam_CProject::_MaySave(plat::folders::FileLock& lock, int32_t& generation) {
    // One program saves the project at a time.
    if (!m_strFolderName.empty()) {
        const std::string lockFile = paths::Join(m_strFolderName, Zam_CSaveJournal::kLockFileName);
        bool busy = false;
        if (!lock.TryLock(lockFile, &busy)) {
            if (busy)
                ShowSaveRefused(ZAM_STR_SAVE_LOCKED, m_strFolderName);
            else
                ShowNotSaved({lockFile});
            return false;
        }
    }
    // Nothing is written over a save of another program since the load.
    generation = m_nLoadedSaveGeneration;
    if (!m_pDataServer) return true;
    if (!m_pDataServer->DsGetSaveGeneration(generation)) {
        ShowNotSaved({m_pDataServer->DsGetProjectDatabasePath()});
        return false;
    }
    if (m_bSaveGenerationKnown && generation != m_nLoadedSaveGeneration) {
        ShowSaveRefused(ZAM_STR_SAVED_ELSEWHERE, m_strFolderName);
        return false;
    }
    // A save of this project that died leaves its folder changes to finish
    // or undo before anything else moves.
    if (!m_strFolderName.empty()) Zam_CSaveJournal::Recover(m_strFolderName, generation);
    return true;
}

bool Zam_CProject::_WriteProjectSave(int keepDeleted, int removeDeleted) {
    plat::folders::FileLock lock;
    int32_t generation = 0;
    if (!_MaySave(lock, generation)) return false;

    // The project folder follows a new name first: that reconnects the
    // database, which no transaction outlives.
    _MoveProjectFolder();

    const SaveSnapshot before = TakeSnapshot(*this);
    SaveFailures failures;
    Zam_CSaveJournal journal;
    const int32_t next = generation + 1;
    if (!m_strFolderName.empty() && !journal.Begin(m_strFolderName, next))
        failures.Add(paths::Join(m_strFolderName, Zam_CSaveJournal::kFileName));
    std::optional<Ruk_CDataServer::Transaction> transaction;
    try {
        if (failures.Empty()) {
            if (m_pDataServer) transaction.emplace(*m_pDataServer);
            {
                usermsg::ScopedSink collect(&failures);
                m_pSaveJournal = m_strFolderName.empty() ? nullptr : &journal;
                _RunSaveSteps(keepDeleted, removeDeleted);
                m_pSaveJournal = nullptr;
            }
            failures.AddUnwritten(*this);
            if (failures.Empty() && m_pDataServer && !m_pDataServer->DsSetSaveGeneration(next))
                failures.Add(m_pDataServer->DsGetProjectDatabasePath());
            if (failures.Empty() && journal.IsOpen() && !journal.Seal())
                failures.Add(paths::Join(m_strFolderName, Zam_CSaveJournal::kFileName));
            if (failures.Empty() && transaction) transaction->Commit();
        }
    } catch (const Ruk_CDataServer::DatabaseError& error) {
        m_pSaveJournal = nullptr;
        failures.Add(m_pDataServer->DsGetProjectDatabasePath() + ": " + error.what());
    }
    if (!failures.Empty()) {
        try {
            if (transaction) transaction->Rollback();
        } catch (const Ruk_CDataServer::DatabaseError&) {
            // Not committed all the same: SQLite dropped it already.
        }
        journal.Discard();
        RestoreSnapshot(before);
        ShowNotSaved(failures.Lines());
        return false;
    }
    if (journal.IsOpen()) journal.Finish();
    m_nLoadedSaveGeneration = next;
    m_bSaveGenerationKnown = m_pDataServer != nullptr;
    return true;
}

void Zam_CProject::_RunSaveSteps(int keepDeleted, int removeDeleted) {
    Save(ZAM_TYPE_PROJECT, this);
    if (removeDeleted) {
        RemoveEltInProject(this, ZAM_TYPE_RESOURCE, true, true);
        RemoveEltInProject(this, ZAM_TYPE_CONFIGURATION, true, true);
    }
    SaveEltInProject(this, ZAM_TYPE_CONFIGURATION, true, true);
    SaveEltInProject(this, ZAM_TYPE_RESOURCE, true, true);
    Save(ZAM_TYPE_RESOURCE_LINK, this);
    SaveTargetTable();
    if (removeDeleted) RemoveEltInProject(this, ZAM_TYPE_PROGRAM, false, true);
    SaveEltInProject(this, ZAM_TYPE_PROGRAM, true, true);
    if (removeDeleted) RemoveEltInProject(this, ZAM_TYPE_PROGRAM, true, false);
    Save(ZAM_TYPE_VARIABLE_GROUP, this);
    Save(ZAM_TYPE_NETWORK, this);
    Save(ZAM_TYPE_CONNECTION, this);
    // The deleted elements leave the tree only once the save is kept; until
    // then they are passed over as if gone.
    _SaveDirtyAgain(removeDeleted && !keepDeleted);
}

void Zam_CProject::RestoreSavedNames() { _SaveDirtyAgain(false); }

void Zam_CProject::_SaveDirtyAgain(bool skipDeleted) {
    std::vector<Zam_CNode*> nodes;
    GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(node);
        if (!element || (skipDeleted && element->IsDeletedState())) continue;
        if (element->GetType() == ZAM_TYPE_PROGRAM) {
            if (auto* program = dynamic_cast<Zam_CProgram*>(element); program && program->GetCopiedFlag()) {
                program->SetModified(1);
                program->SetCopiedFlag(0);
            }
        }
        if (element->IsModified()) element->SaveElement(this, true, false);
    }
}

void Zam_CProject::RecoverUnfinishedSave() {
    m_bSaveGenerationKnown = false;
    if (!m_pDataServer) return;
    int32_t generation = 0;
    if (!m_pDataServer->DsGetSaveGeneration(generation)) return;
    m_nLoadedSaveGeneration = generation;
    m_bSaveGenerationKnown = true;
    if (m_strFolderName.empty()) return;
    // A journal whose save still runs in another program is that
    // program's: it holds the lock until it ends.
    plat::folders::FileLock lock;
    if (lock.TryLock(paths::Join(m_strFolderName, Zam_CSaveJournal::kLockFileName)))
        Zam_CSaveJournal::Recover(m_strFolderName, generation);
}

std::string Zam_CProject::GetVSCRepositoryPathForRow() const {
    std::string rest;
    if (!m_strFolderName.empty() && IsInside(m_strVSCRepositoryPath, m_strFolderName, &rest)) return "." + rest;
    return m_strVSCRepositoryPath;
}

void Zam_CProject::_MoveProjectFolder() {
    const std::string current = m_strFolderName;
    if (!m_bModified || !m_bStored || !m_pDataServer || paths::FileName(current) == m_strName) return;
    // A name that cannot be a folder name leaves the folder where it is; the
    // user is told once for that name, however many saves try it.
    std::optional<std::string> joined = paths::JoinName(paths::DirName(current), m_strName);
    if (!joined && m_strRefusedFolderName != m_strName) {
        m_strRefusedFolderName = m_strName;
        joined = Zam_JoinName(paths::DirName(current), m_strName, "Project");
    }
    const std::string wanted = joined.value_or(current);
    if (wanted == current) return;
    // The project was renamed: its folder follows, with the database
    // closed while it moves.
    std::string databasePath = paths::Join(current, Zam_CProjectStructure::kDatabaseFileName);
    const Zam_ProjectHooks hooks = Zam_GetProjectHooks();
    m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    if (hooks.beforeCompactDatabase) hooks.beforeCompactDatabase(databasePath.c_str());
    const std::string oldName = paths::FileName(current);
    if (RenameDir(current, wanted) != 0) {
        usermsg::MessageBox(Zam_LoadString(2305), ApplicationName(), usermsg::MB_OK);
        if (hooks.afterCompactDatabase) hooks.afterCompactDatabase(databasePath.c_str());
        m_pDataServer->DsConnect(current, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr, nullptr,
                                 RUK_CHECKSUMS_REFRESH);
        m_strName = oldName;
        return;
    }
    ModifyResourceDir(current, wanted);
    m_strFolderName = wanted;
    // The project's message file follows its name.
    const std::string oldMessages = paths::Join(wanted, oldName + ".err");
    if (auto found = paths::FindNoCase(oldMessages))
        ::rename(Native(*found).c_str(), Native(paths::Join(wanted, m_strName + ".err")).c_str());
    databasePath = paths::Join(wanted, Zam_CProjectStructure::kDatabaseFileName);
    if (hooks.afterCompactDatabase) hooks.afterCompactDatabase(databasePath.c_str());
    m_pDataServer->DsConnect(wanted, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr, nullptr,
                             RUK_CHECKSUMS_REFRESH);
}

void Zam_CProject::SaveElement(Zam_CProject* project, bool a, bool b) {
    (void)project;
    (void)a;
    (void)b;
    _MoveProjectFolder();
    // A name that cannot be a folder name was told to the user by the move.
    const std::string wanted = paths::JoinName(paths::DirName(m_strFolderName), m_strName).value_or(m_strFolderName);
    if (m_bModified && m_bStored && m_pDataServer) {
        Ruk_CObList rows;
        m_pDataServer->DsGetProjects(rows);
        Ruk_CTProject row;
        if (auto list = rows.OfType<Ruk_CTProject>(); !list.empty()) row = *list.front();
        row.m_Name = m_strName;
        row.m_Password = GetOwnPassword();
        row.m_ReadOnly = GetReadOnlyFlag();
        row.m_SingleTextLine = m_strSingleLineComment;
        row.m_Comment = m_strDescription;
        row.m_VSCPath = GetVSCRepositoryPathForRow();
        row.m_VSCName = m_strVSCRepositoryName;
        if (m_nVSCStatus == ZAM_VSC_UNCHANGED)
            row.m_VSCStatus = "U";
        else if (m_nVSCStatus == ZAM_VSC_LOCALLY_MODIFIED)
            row.m_VSCStatus = "L";
        else if (m_nVSCStatus == ZAM_VSC_NONE)
            row.m_VSCStatus = "N";
        // A row not written keeps the project modified.
        if (!m_pDataServer->DsPutInfoProject(row)) return;
    } else {
        CreateDir(wanted);
    }
    m_bModified = 0;
    ReflectAttributesToQesh();
    ResetOriginalPassword();
}

void Zam_CProject::SaveTargetTable() {
    if (!m_pDataServer) return;
    for (auto* row : m_Targets.OfType<Ruk_CTTarget>()) m_pDataServer->DsPutTarget(*row);
}

void Zam_CProject::SaveGraphicInfo() {
    if (m_pGraphFile) m_pGraphFile->SaveGraph();
}

int Zam_CProject::CompactDatabase() {
    if (!m_pDataServer) return 0;
    Zam_CWaitCursor wait;
    const std::string path = paths::Join(m_strFolderName, Zam_CProjectStructure::kDatabaseFileName);
    m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    // No clear password is held: the server compacts without one.
    const int compacted = m_pDataServer->DsCompactDatabase(path, std::string(), RUK_MESSAGE_SHOW);
    m_pDataServer->DsConnect(m_strFolderName, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr,
                             nullptr, RUK_CHECKSUMS_REFRESH);
    return compacted == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Generated files

void Zam_CProject::RemoveFiles(const std::string& pattern) {
    size_t cut = pattern.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
    const std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries)) return;
    for (const Entry& entry : entries) {
        if (entry.isFolder || !WildcardMatch(namePattern, entry.name)) continue;
        const std::string lower = plat::text::ToLowerAscii(entry.name);
        bool keep = false;
        for (const char* never : kNeverRemoved)
            if (lower.find(never) != std::string::npos) keep = true;
        if (!keep && !m_bRemoveEverything)
            for (const char* saved : kSavedCopies)
                if (lower.find(saved, 1) != std::string::npos) keep = true;
        if (keep) continue;
        const std::string path = Native(paths::Join(folder, entry.name));
        if (m_pSaveJournal) {
            // During a save the file is put aside, and goes once the save
            // is kept. What an earlier removal put aside stays as it is.
            if (entry.name.rfind(Zam_CSaveJournal::kAsidePrefix, 0) == 0) continue;
            if (!m_pSaveJournal->RemoveAfterCommit(path)) ShowNotRemoved(path);
            continue;
        }
        MakeWritable(path);
        ::unlink(path.c_str());
    }
}

void Zam_CProject::RemoveAllFiles() {
    // The C library's open streams are not closed here: a file open in this
    // process is removed all the same on this system, and closing every
    // stream would take the process's standard streams with it.
    const std::string& project = m_strFolderName;
    if (project.empty()) return;
    RemoveConfigurationBuildFiles(project);
    for (const char* pattern : kProjectOnlyBuildFiles) RemoveFiles(paths::Join(project, pattern));
    const std::string iec61499 = paths::Join(project, "DATA_IEC61499");
    for (const char* pattern : kIec61499BuildFiles) RemoveFiles(paths::Join(iec61499, pattern));
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION)) {
        if (const auto folder = paths::JoinName(project, configuration->GetFolderName()))
            RemoveConfigurationBuildFiles(*folder);
        for (auto* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE)) {
            resource->RemoveFiles(this, 0);
            resource->Remove1499SplitFiles(this);
        }
    }
}

void Zam_CProject::Clean(Zam_CProject* project) {
    (void)project;
    // The bindings that cannot apply any more go first (IEC 61499 ones too).
    if (m_pDataServer) m_pDataServer->CleanIEC61499AndUnusedBindings(0);
    m_bRemoveEverything = 1;
    RemoveAllFiles();
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        configuration->Clean(this);
    m_bRemoveEverything = 0;
    const std::string vmo3 = paths::Join(m_strFolderName, "VMO3");
    if (!m_strFolderName.empty() && paths::IsDirectory(vmo3)) DeleteDir(vmo3, 1, 1);
}

void Zam_CProject::RemoveSpecific1499SplitFilesFromAllResources(const std::string& name) {
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        for (auto* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE))
            resource->RemoveSpecific1499SplitFiles(name);
}

void Zam_CProject::ReloadAfterImport() {
    std::map<int32_t, int32_t> kept;  // RefTarget -> SM of the modified document
    Zam_IDocument* document = GetDocument();
    if (document && document->IsModified())
        for (auto* row : m_Targets.OfType<Ruk_CTTarget>()) kept[row->m_RefTarget] = row->m_SM;
    m_Targets.RemoveAll();
    Zam_GetTargets(m_pDataServer, m_Targets);
    for (auto* row : m_Targets.OfType<Ruk_CTTarget>())
        if (auto it = kept.find(row->m_RefTarget); it != kept.end()) row->m_SM = it->second;
    m_TypeCodes.RemoveAll();
    m_Networks.RemoveAll();
    if (m_pDataServer) {
        m_pDataServer->DsGetTypeCode(m_TypeCodes);
        m_pDataServer->DsGetNetwork(m_Networks);
    }
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION)) {
        configuration->GetTargetNetworks().RemoveAll();
        if (m_pDataServer)
            m_pDataServer->DsGetNetworkForTarget(configuration->GetTargetNetworks(), configuration->GetTargetRef());
        for (auto* row : m_Targets.OfType<Ruk_CTTarget>())
            if (row->m_RefTarget == configuration->GetTargetRef()) {
                configuration->SetSmValue(row->m_SM);
                break;
            }
    }
}

// ---------------------------------------------------------------------------
// Folders

int Zam_CProject::CreateDir(const std::string& folder) {
    if (paths::IsDirectory(folder)) return 0;
    // During a save the new folder is journaled first: it goes again when
    // the save is not kept.
    const bool logged = !m_pSaveJournal || m_pSaveJournal->LogCreatedFolder(Native(folder));
    if (logged && ::mkdir(Native(folder).c_str(), 0777) == 0) return 0;
    usermsg::MessageBox(Zam_LoadString(2346) + "\n" + folder, ApplicationName(), usermsg::MB_OK);
    return -1;
}

int Zam_CProject::RenameDir(const std::string& oldFolder, const std::string& newFolder) {
    if (!paths::IsDirectory(oldFolder)) return CreateDir(newFolder);
    // A folder is never moved onto an existing entry (nothing is merged or
    // replaced).
    struct stat st {};
    if (::lstat(Native(newFolder).c_str(), &st) == 0) return -1;
    // During a save the move is journaled first, to be taken back when the
    // save is not kept; it never leaves the project's file system then.
    if (m_pSaveJournal && !m_pSaveJournal->LogRename(Native(oldFolder), Native(newFolder))) return -1;
    if (::rename(Native(oldFolder).c_str(), Native(newFolder).c_str()) == 0) return 0;
    if (errno != EXDEV || m_pSaveJournal) return -1;
    // Another file system: copy, and let the old folder go only when
    // everything arrived.
    if (::mkdir(Native(newFolder).c_str(), 0777) != 0) return -1;
    if (!CopyFolderTree(oldFolder, newFolder)) {
        DestroyFolderTree(newFolder);
        return -1;
    }
    DestroyFolderTree(oldFolder);
    return 0;
}

void Zam_CProject::DestroyFolderTree(const std::string& folder) {
    std::vector<Entry> entries;
    ListFolder(folder, entries);
    for (const Entry& entry : entries) {
        if (entry.name[0] == '.') continue;
        const std::string path = paths::Join(folder, entry.name);
        if (entry.isFolder)
            DestroyFolderTree(path);
        else
            ::unlink(Native(path).c_str());
    }
    ::rmdir(Native(folder).c_str());
}

void Zam_CProject::DestroyDir(const std::string& folder) {
    // During a save the folder is put aside, and goes once the save is kept.
    if (m_pSaveJournal) {
        if (!m_pSaveJournal->RemoveAfterCommit(Native(Trimmed(folder)))) ShowNotRemoved(folder);
        return;
    }
    DestroyFolderTree(folder);
}

int Zam_CProject::CopyFolderTree(const std::string& source, const std::string& destination) {
    if (!paths::IsDirectory(destination)) return 0;
    std::vector<Entry> entries;
    if (!ListFolder(source, entries)) return 0;
    int all = 1;
    Cdir dir;
    for (const Entry& entry : entries) {
        // Every file is copied, hidden ones too, except the bookkeeping of
        // a save in progress, which belongs to the source folder alone.
        if (IsSaveBookkeeping(entry.name)) continue;
        const std::string from = paths::Join(source, entry.name);
        const std::string to = paths::Join(destination, entry.name);
        if (entry.isFolder) {
            if (!paths::IsDirectory(to) && ::mkdir(Native(to).c_str(), 0777) != 0) {
                all = 0;
                continue;
            }
            if (!CopyFolderTree(from, to)) all = 0;
        } else {
            // A read-only file in the destination is replaced like any other.
            struct stat status {};
            if (::stat(Native(to).c_str(), &status) == 0 && S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR))
                ::chmod(Native(to).c_str(), status.st_mode | S_IWUSR);
            if (!dir.copyfile(from, to)) {
                all = 0;
                continue;
            }
            if (plat::text::ToLowerAscii(entry.name).find(".had") != std::string::npos && entry.name.size() >= 4)
                m_strVelscopeHADFileNameOnNewProject = entry.name.substr(0, entry.name.size() - 4);
        }
    }
    return all;
}

int Zam_CProject::CopyDir(const std::string& source, const std::string& destination) {
    return CopyFolderTree(source, destination);
}

void Zam_CProject::ModifyResourceDir(const std::string& oldPrefix, const std::string& newPrefix) {
    // Whole path components only: renaming "Conf" leaves "Conf2" alone.
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        for (auto* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE)) {
            std::string rest;
            if (IsInside(resource->GetFolderName(), oldPrefix, &rest))
                resource->SetFolderName(Trimmed(newPrefix) + rest);
        }
}

void Zam_CProject::DeleteDir(const std::string& folder, int recursive, int removeFolder) {
    std::vector<Entry> entries;
    ListFolder(folder, entries);
    for (const Entry& entry : entries) {
        const std::string path = paths::Join(folder, entry.name);
        if (entry.isFolder) {
            if (recursive) DeleteDir(path, 1, 1);
            continue;
        }
        MakeWritable(Native(path));
        ::unlink(Native(path).c_str());
    }
    if (removeFolder) {
        MakeWritable(Native(folder));
        ::rmdir(Native(folder).c_str());
    }
}

// ---------------------------------------------------------------------------
// Version-control repository

std::string Zam_CProject::GetVSCRepositoryPath(int check) {
    std::string result = m_strVSCRepositoryPath + "/" + m_strVSCRepositoryName;
    if (check && !m_strVSCRepositoryPath.empty() && (m_nVSCStatus != ZAM_VSC_NONE || IsAnyChildUnderVSC()) &&
        result.find('@') == std::string::npos && !IsVSCRepositoryPathValid(m_strVSCRepositoryPath))
        return std::string();
    return result;
}

int Zam_CProject::SetVSCRepositoryPath(const std::string& path, int check) {
    const std::string full = path + "/" + m_strVSCRepositoryName;
    if (check && full.find('@') == std::string::npos && !IsVSCRepositoryPathValid(path)) return 0;
    m_strVSCRepositoryPath = path;
    m_bModified = 1;
    SaveElement(this, true, true);
    return 1;
}

void Zam_CProject::SetVSCRepositoryName(const std::string& name) { m_strVSCRepositoryName = name; }

int Zam_CProject::IsVSCRepositoryPathValid(const std::string& path) {
    // A repository on a server ("user@host...") is never probed.
    if (path.find('@') != std::string::npos) return 1;
    const std::string probe = Native(paths::Join(path, "CiroProbe.txt"));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return 1;
    }
    std::string text = Zam_LoadString(2347);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    usermsg::MessageBox(text, ApplicationName(), usermsg::MB_OK);
    return 0;
}

void Zam_CProject::RemoveConfigurationBuildFiles(const std::string& folder) {
    for (const char* pattern : kConfigurationBuildFiles) RemoveFiles(paths::Join(folder, pattern));
}
