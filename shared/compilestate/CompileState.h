#pragma once
// Incremental compile state of a project: small state files per POU,
// resource, project and IEC 61499 source, and the uses file (".icp") of a
// resource that records which POUs each POU instantiates, so that a change
// of a function block also invalidates its users.
//
// Layout below the project folder P (paths are built with '/'):
//   P/<conf>/<res>/Compile_<POU>.ics|.ict   POU state (simulator / target build)
//   P/<conf>/<res>/Compile.ics|.ict         resource state
//   P/Compile.ic                            project state
//   P/DATA_IEC61499/Compile_<name>.ic       IEC 61499 source state
//   P/<conf>/<res>/<res>.icp                uses file
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// The text of a state file, shared by the writes a batch keeps and the
// copies a build reads again, which never change it.
using INC_Text = std::shared_ptr<const std::string>;

// States of a state file.
enum INC_EState : int {
    INC_STATE_NONE = 0,      // no file
    INC_STATE_TO_RELINK = 1, // "TO RELINK\r\n"
    INC_STATE_COMPILED = 2,  // "COMPILED\r\n"
};

// Caption of every message about the incremental state.
inline constexpr const char* INC_ERROR_CAPTION = "Velmora: ERROR";

// Writes a state file (none deletes it). When the file's folder does not
// exist nothing is written and the result is 1. Failures are shown in a
// message box and give 0.
int INC_WriteStateFile(const std::string& path, int state);
// Reads a state file; a missing or unreadable file, or any other contents,
// is state none. For compiled, `time` receives the file's modification time.
int INC_ReadStateFile(const std::string& path, std::time_t& time);

// 1 and the modification time of an existing file; 0 (time 0) when missing.
int INC_GetFileTime(const std::string& path, std::time_t& time);
// Full paths of the sub-folders of a folder, sorted.
void INC_ListSubFolders(const std::string& folder, std::vector<std::string>& list);
// Full paths of the folder's files with the extension (with or without its
// dot, compared without regard to case), sorted.
void INC_ListFiles(const std::string& folder, const std::string& extension,
                   std::vector<std::string>& list);
// 1 when the "Compile.ic" of the folder says compiled; `time` as above.
int INC_IsProjectFolderCompiled(const std::string& folder, std::time_t& time);

// File name base of the uses and instance files of a resource folder: the
// folder's last name without any extension part of its own.
std::string INC_ResourceFileBase(const std::string& folderPath);

// POU number table: keys of the form name "(" number ")". The build
// controller creates it before a build, fills it and frees it afterwards.
class INC_CPouNumbers {
public:
    void Add(const std::string& name, int32_t number);
    void Clear() { m_keys.clear(); }
    const std::set<std::string>& Keys() const { return m_keys; }

private:
    std::set<std::string> m_keys;
};

// The process-wide table that INC_CCompileState consults unless it was given
// one of its own (INC_CCompileState::SetPouNumbers).
void INC_CreatePouNumbers();
void INC_AddPouNumber(const std::string& name, int32_t number);
void INC_FreePouNumbers();

// One item of a uses line: kind ("FB" for a function-block instance), the
// used POU as name "(" number ")", and that number.
struct INC_CIcpItem {
    std::string kind;
    std::string value;
    int32_t number = 0;
};

class INC_CCompileState {
public:
    using IcpMap = std::map<std::string, std::vector<INC_CIcpItem>>;

    INC_CCompileState() = default;
    // Gives a uses map lent by a state write batch back unchanged.
    virtual ~INC_CCompileState();
    INC_CCompileState(const INC_CCompileState&) = default;
    INC_CCompileState& operator=(const INC_CCompileState&) = default;

    void SetProjectPath(const std::string& projectFolder) { m_projectFolder = projectFolder; }
    const std::string& ProjectPath() const { return m_projectFolder; }
    // Uses `table` instead of the process-wide POU number table (null: the
    // process-wide one again). The table is not owned.
    void SetPouNumbers(const INC_CPouNumbers* table) { m_pouNumbers = table; }

    // ---- POU states ----
    int IsPouToCompile(const std::string& conf, const std::string& res, const std::string& pou,
                       int sim, int force);
    // IsPouToCompile in a resource folder that ResourceFolder resolved
    // already, as a pass over the POUs of one resource resolves it once.
    int IsPouToCompileIn(const std::string& resourceFolder, const std::string& pou, int sim,
                         int force);
    // An answer of IsPouToCompileIn (force 0) with the count of the state
    // writes of this process when it was asked.
    struct PouAnswer {
        int toCompile = 0;
        uint64_t writes = 0;
    };
    PouAnswer AskPouToCompileIn(const std::string& resourceFolder, const std::string& pou, int sim);
    // The answer given again while this process has written or removed no
    // state file of the POU's name since (in any folder or spelling: the
    // answer depends on nothing else); else IsPouToCompileIn asked anew. For
    // the passes of one build, which owns its state files.
    int IsPouToCompileAgainIn(const std::string& resourceFolder, const std::string& pou, int sim,
                              const PouAnswer& answer);
    int IsPouCompiled(const std::string& conf, const std::string& res, const std::string& pou,
                      int sim, std::time_t& time, int force);
    int SetPouCompiled(const std::string& conf, const std::string& res, const std::string& pou,
                       int sim);
    int ClearPouState(const std::string& conf, const std::string& res, const std::string& pou);
    int MarkPouChanged(const std::string& conf, const std::string& res, const std::string& pou,
                       int32_t pouNumber);
    // The uses of one resource as a pass over its POUs reads them once for
    // every POU it marks changed (whether they form a cycle, and the map its
    // users are found in); valid while the pass writes no uses file, as the
    // up-to-date test does not. The resource folder is resolved once for the
    // pass too (ResourceFolder; the caller may give it).
    // The summary the pass set to link again stays so while this process
    // writes none of its files: the count of state writes after it did.
    struct UsesPass {
        bool read = false;
        bool cycle = false;
        bool loaded = false;
        IcpMap map;
        std::string folder;
        std::optional<uint64_t> summaryCleared;
    };
    int MarkPouChanged(const std::string& conf, const std::string& res, const std::string& pou,
                       int32_t pouNumber, UsesPass& pass);

    // ---- resource states ----
    int ClearResourceSummary(const std::string& conf, const std::string& res);
    // ClearResourceSummary in a resource folder that ResourceFolder resolved
    // already.
    int ClearResourceSummaryIn(const std::string& resourceFolder);
    int ClearResourceState(const std::string& conf, const std::string& res);
    int SetResourceCompiled(const std::string& conf, const std::string& res, int sim, int force);
    int IsResourceToCompile(const std::string& conf, const std::string& res, int sim, int force);
    int IsResourceToLink(const std::string& conf, const std::string& res, int sim, int force);
    int IsResourceCompiled(const std::string& conf, const std::string& res, int sim,
                           std::time_t& time, int force);
    int DeleteResourceObjects(const std::string& conf, const std::string& res);

    // ---- project states ----
    int ClearAll();
    int MarkProjectToRelink();
    int SetProjectCompiled();
    int IsProjectToBuild();
    int IsProjectCompiled();
    int IsProjectCompiled(std::time_t& time);

    // ---- IEC 61499 sources ----
    int ClearIec61499State(const std::string& name);
    int SetIec61499Compiled(const std::string& name);
    int IsIec61499ToCompile(const std::string& name);
    int AnyIec61499ToCompile(int any);

    // ---- uses file ----
    // Reads the uses file of a resource folder (ending with a separator or
    // not) into the map: 0 on success, -1 when it cannot be opened. The path
    // is kept for WriteIcpFile even when the file does not exist yet.
    int ReadIcpFile(const std::string& folderPath);
    void AddIcpKey(const std::string& key);
    void AddIcpItem(const std::string& kind, const std::string& usedName);
    // Writes the map to the path of the last read (through a temporary file
    // that replaces it), then empties the map. 1 on success. While a state
    // write batch lives, the map itself goes to the batch, and its text is
    // made once, when the batch ends or a read of the text asks for it.
    int WriteIcpFile();
    // The text of the uses file as the last read found it, before this
    // state's changes.
    std::string IcpTextAsRead() const;
    std::string GetPouNumber(const std::string& name) const;
    // 1 when the uses of the resource folder form a cycle; the names left in
    // it are appended to `names`, separated by ",".
    int FindCycle(const std::string& folderPath, std::string& names);
    int InvalidateUsers(int32_t pouNumber, const std::string& conf, const std::string& res);
    // InvalidateUsers over the uses map given.
    int InvalidateUsersIn(const IcpMap& map, int32_t pouNumber, const std::string& conf,
                          const std::string& res);
    int IsPouInIcp(const std::string& folderPath, const std::string& pouName);
    // Compares the POUs the resource folder's uses file records as used
    // with the POU number table: 0 when each one that the table knows still
    // has the number it was recorded with (or there is no uses file); else
    // 1, with the first that does not in `name`.
    int CheckItems(const std::string& folderPath, std::string& name) const;
    void FreeIcpMap();

    const IcpMap& Map() const { return m_map; }
    const std::string& IcpPath() const { return m_icpPath; }

    // ---- paths ----
    std::string ResourceFolder(const std::string& conf, const std::string& res) const;
    std::string PouStatePath(const std::string& conf, const std::string& res,
                             const std::string& pou, int sim) const;
    std::string ResourceStatePath(const std::string& conf, const std::string& res, int sim) const;
    std::string ProjectStatePath() const;
    std::string Iec61499StatePath(const std::string& name) const;

private:
    const INC_CPouNumbers& PouNumbers() const;
    // ClearPouState in a resolved resource folder; ClearPouStatesOnlyIn
    // leaves the resource's summary to the caller.
    int ClearPouStateIn(const std::string& resourceFolder, const std::string& pou);
    int ClearPouStatesOnlyIn(const std::string& resourceFolder, const std::string& pou);
    // True when this process has written no summary file of the resource
    // folder (nor the project's state) since the count of state writes was
    // `count`.
    bool SummaryUnwrittenSince(const std::string& resourceFolder, uint64_t count) const;
    // FindCycle over a map already read.
    static bool FindCycleIn(const IcpMap& map, std::string& names);
    // The states of the users of a POU in a resolved resource folder;
    // `cleared` is set when there was a user. The summary is the caller's.
    int InvalidateUsersOf(const IcpMap& map, int32_t pouNumber, const std::string& resourceFolder,
                          bool& cleared);
    // Reads a uses file into `map`; false when it cannot be opened. With
    // `taken`, the process's copy of the file's map is handed over rather
    // than copied, and its text put there (null when there was none to
    // take).
    bool LoadIcp(const std::string& path, IcpMap& map, INC_Text* taken = nullptr) const;
    static std::string IcpPathOf(const std::string& folderPath);

    std::string m_projectFolder;
    std::string m_icpPath;
    std::string m_currentKey;
    IcpMap m_map;
    // The values of the current key's items, so that AddIcpItem tells a
    // value already there at once; valid while nothing but AddIcpItem
    // changed the map since AddIcpKey (every other change drops it).
    std::unordered_set<std::string> m_currentValues;
    bool m_currentValuesValid = false;
    // The text of the uses file when m_map was taken from the process's
    // copy, and the keys changed since: a map given back unchanged needs no
    // copy, and a changed one only its changed keys checked.
    INC_Text m_takenText;
    std::set<std::string> m_changedKeys;
    // Set when m_map is lent by the state write batch that keeps the uses
    // file: the items each changed key had before (none: the key was not
    // there), so that the map can go back as it was lent.
    bool m_lent = false;
    std::map<std::string, std::optional<std::vector<INC_CIcpItem>>> m_lentBefore;
    // Gives a lent map back to its batch: as it was lent, or with this
    // state's changes; false when the batch no longer waits for it.
    bool GiveBackLent(bool changed, std::function<void()> onLateFailure);
    const INC_CPouNumbers* m_pouNumbers = nullptr;
};

// Replaces `path` with `content` through a temporary file in the same
// folder; 1 on success, 0 (and `path` untouched) on failure. Not synced to
// disk: what it writes a build can always write again. While a state write
// batch lives the text itself is kept (not copied) and written when the
// batch ends; 1 then, and `onLateFailure` is called when that later write
// fails.
int INC_WriteFileAtomic(const std::string& path, INC_Text content,
                        std::function<void()> onLateFailure = {});

// While one lives, the texts of the state files written through
// INC_WriteFileAtomic (the resource-wide uses and instance files) and the
// compiled marks of POUs are kept in memory and written when the last batch
// ends: a pass over a resource's POUs writes each file once instead of once
// per POU. Reads in this process answer the kept texts and marks. The files
// go to disk first and the marks after them, so a mark on disk never stands
// for a compile whose uses are not on disk; when a file cannot be written no
// mark is. Marks of no state or "to relink" are written at once and drop a
// kept compiled mark of the same file. Safe between threads.
class INC_CStateWriteBatch {
public:
    INC_CStateWriteBatch();
    ~INC_CStateWriteBatch();
    INC_CStateWriteBatch(const INC_CStateWriteBatch&) = delete;
    INC_CStateWriteBatch& operator=(const INC_CStateWriteBatch&) = delete;
    // Ends this batch; when it was the last, writes what is kept and
    // answers the files that could not be written.
    std::vector<std::string> Finish();

private:
    bool m_finished = false;
};

// The text of the file, null when it cannot be opened: while a batch keeps
// a write of it, that text itself.
INC_Text INC_ReadText(const std::string& path);

// The last text read or written for each path of a kind of state file, with
// the map it gave: a build reads the files of its resource again for each
// POU it passes. A map is taken from here only while the file holds exactly
// its text. Safe between threads.
template <class Map>
class INC_CTextCopies {
public:
    // The map of `text` when it is the text kept for `path`.
    bool Find(const std::string& path, const std::string& text, Map& map) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto copy = m_copies.find(path);
        if (copy == m_copies.end() || !Holds(copy->second.first, text)) return false;
        map = copy->second.second;
        return true;
    }
    // As Find, but hands the kept map over instead of copying it: the
    // caller keeps it again (Keep) once it has written its text back.
    bool Take(const std::string& path, const std::string& text, Map& map) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto copy = m_copies.find(path);
        if (copy == m_copies.end() || !Holds(copy->second.first, text)) return false;
        map = std::move(copy->second.second);
        m_copies.erase(copy);
        return true;
    }
    // Calls `look` with the map of `text` when it is the text kept for
    // `path`, without copying it; false when it is not.
    template <class Look>
    bool Visit(const std::string& path, const std::string& text, Look&& look) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto copy = m_copies.find(path);
        if (copy == m_copies.end() || !Holds(copy->second.first, text)) return false;
        look(static_cast<const Map&>(copy->second.second));
        return true;
    }
    void Keep(const std::string& path, std::string text, Map map) {
        Keep(path, std::make_shared<const std::string>(std::move(text)), std::move(map));
    }
    void Keep(const std::string& path, INC_Text text, Map map) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_copies.size() >= kPaths && !m_copies.count(path)) m_copies.clear();
        m_copies[path] = {std::move(text), std::move(map)};
    }
    void Forget(const std::string& path) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_copies.erase(path);
    }

private:
    // A text given as the kept one itself is not compared.
    static bool Holds(const INC_Text& kept, const std::string& text) {
        return kept.get() == &text || *kept == text;
    }

    static constexpr size_t kPaths = 16;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<INC_Text, Map>> m_copies;
};

// Name part of a uses key or value: the text before its "(".
std::string INC_NamePart(const std::string& keyOrValue);
// GetPouNumber over a given map and table.
std::string INC_GetPouNumber(const std::string& name, const INC_CCompileState::IcpMap& map,
                             const INC_CPouNumbers& table);
