#include "shared/compilestate/CompileState.h"
#include "shared/compilestate/AutoInstancation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace fs = std::filesystem;
using plat::text::EqualsNoCase;
using plat::paths::Join;

namespace {

const char kCompiledText[] = "COMPILED\r\n";
const char kToRelinkText[] = "TO RELINK\r\n";
const char kProjectStateName[] = "Compile.ic";

// The names of the state files of a POU and of a resource in the resource
// folder.
std::string PouStateName(const std::string& pou, int sim) {
    return "Compile_" + pou + (sim ? ".ics" : ".ict");
}
const char* ResourceStateName(int sim) { return sim ? "Compile.ics" : "Compile.ict"; }
// ToNative(Join(folder, PouStateName(pou, sim))), made in one string.
std::string NativePouStatePath(const std::string& folder, const std::string& pou, int sim) {
    std::string path;
    path.reserve(folder.size() + pou.size() + 13);
    path = folder;
    if (!path.empty() && !plat::paths::IsSeparator(path.back())) path += '/';
    path.append("Compile_").append(pou).append(sim ? ".ics" : ".ict");
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
const char kCorrupted[] =
    ".\nIncremental compilation state is corrupted.\nYou will need to rebuild the project for "
    "compilation to be up to date.";

void ShowError(const char* what, const std::string& path) {
    plat::usermsg::MessageBox(std::string(what) + " " + path + kCorrupted, INC_ERROR_CAPTION,
                              plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
}

// The existing file or folder that `path` names without regard to case, or
// `path` itself (its folder resolved the same way) when there is none.
std::string ResolveNoCase(const std::string& path) {
    if (auto found = plat::paths::FindNoCase(path)) return *found;
    std::string dir = plat::paths::DirName(path);
    if (!dir.empty() && !plat::paths::Exists(dir))
        if (auto found = plat::paths::FindNoCase(dir)) return Join(*found, plat::paths::FileName(path));
    return path;
}

// ResolveNoCase of a path just found missing as it is spelt.
std::string ResolveMissingNoCase(const std::string& path) {
    if (auto found = plat::paths::FindOtherSpelling(path)) return *found;
    std::string dir = plat::paths::DirName(path);
    if (!dir.empty() && !plat::paths::Exists(dir))
        if (auto found = plat::paths::FindNoCase(dir))
            return Join(*found, plat::paths::FileName(path));
    return path;
}

// atol-like: leading blanks, an optional sign, digits; clamped to 32 bits.
int32_t ToNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Modification time in nanoseconds; false when the file is missing.
bool FileTimeNs(const std::string& path, int64_t& ns) {
    struct stat st;
    if (::stat(plat::paths::ToNative(path).c_str(), &st) != 0) return false;
    ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool MatchesStateFilePattern(const std::string& name) {  // "Compile*.ic?"
    std::string lower = plat::text::ToLowerAscii(name);
    return lower.size() >= 11 && lower.compare(0, 7, "compile") == 0 &&
           lower.compare(lower.size() - 4, 3, ".ic") == 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && plat::paths::IsSeparator(path.back())) path.pop_back();
    return path;
}

}  // namespace

// Process-wide: each library linking this code has its own copy of it, and
// the statics of inline functions have one definition for all the copies.
namespace compilestate_detail {
inline INC_CPouNumbers& ProcessPouNumbers() {
    static INC_CPouNumbers table;
    return table;
}
}  // namespace compilestate_detail

namespace {
using compilestate_detail::ProcessPouNumbers;
}  // namespace

// ---------------------------------------------------------------- helpers

namespace {

// What a state file said when it was last read, by native path, with the
// file's identity then: while the file keeps that identity (device, inode,
// size, modification and change times to the nanosecond), which every
// rewrite, removal, replacement or change of mode alters, one stat answers
// a read again. A build reads the state of each POU several times.
using StateFileIdentity = plat::paths::FileIdentity;

}  // namespace

// Process-wide: each library linking this code has its own copy of it, and
// the statics of inline functions have one definition for all the copies.
namespace compilestate_detail {
class StateFileCopies {
public:
    // The identity and state last kept for `native`, if any.
    std::optional<std::pair<StateFileIdentity, int>> Copy(const std::string& native) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto copy = m_states.find(native);
        if (copy == m_states.end()) return std::nullopt;
        return copy->second;
    }
    // The state last read from `native` when the file still has the
    // identity it had then.
    std::optional<int> Find(const std::string& native, const struct stat& st) const {
        if (!S_ISREG(st.st_mode)) return std::nullopt;
        const auto copy = Copy(native);
        if (!copy || !(copy->first == plat::paths::IdentityOf(st))) return std::nullopt;
        return copy->second;
    }
    // Keeps the state read from a file whose status was `status` before the
    // read began, when the file clock said `nowNs` or later before that
    // status was taken. Only a file whose times lie kIdentitySettleNs or
    // more before that moment is kept: any change after it moves the change
    // time, while a file changed later may change again within the same
    // tick of the clock that stamps its times (on some file systems a tick
    // of a second or two) and keep its identity; such a file is read again.
    // `known`: the path may have a copy, which a file not kept drops.
    void Keep(const std::string& native, const struct stat& status, int64_t nowNs, int state,
              bool known = true) {
        const StateFileIdentity identity = plat::paths::IdentityOf(status);
        if (!S_ISREG(status.st_mode) || !plat::paths::IdentitySettled(identity, plat::paths::kIdentitySettleNs, nowNs)) {
            if (known) Forget(native);
            return;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_states.size() >= kPaths && !m_states.count(native)) m_states.clear();
        m_states.insert_or_assign(native, std::pair(identity, state));
    }
    void Forget(const std::string& native) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_states.erase(native);
    }

private:
    static constexpr size_t kPaths = 1 << 17;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::pair<StateFileIdentity, int>> m_states;
};

inline StateFileCopies& StateCopies() {
    static StateFileCopies copies;
    return copies;
}
}  // namespace compilestate_detail

namespace {
using compilestate_detail::StateCopies;

// The state a state file's text stands for.
int StateOfText(std::string_view text) {
    if (text == kToRelinkText) return INC_STATE_TO_RELINK;
    if (text == kCompiledText) return INC_STATE_COMPILED;
    return INC_STATE_NONE;
}

// The text of a small file, read from its descriptor after its status: the
// status gives the file's times and, for a regular file, its size, so a
// text read up to that size is whole without a read more to see its end.
struct SmallFileText {
    char text[255];
    size_t length = 0;
    struct stat status{};
    bool stated = false;
    bool whole = false;  // a regular file, read up to the size its status gave
    std::string_view Text() const { return std::string_view(text, length); }
};

void ReadSmallFile(int fd, SmallFileText& file) {
    file.stated = ::fstat(fd, &file.status) == 0;
    const bool regular = file.stated && S_ISREG(file.status.st_mode);
    const size_t size = regular ? static_cast<size_t>(file.status.st_size) : 0;
    while (file.length < sizeof file.text && !(regular && file.length == size)) {
        const ssize_t got = ::read(fd, file.text + file.length, sizeof file.text - file.length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        file.length += static_cast<size_t>(got);
    }
    file.whole = regular && file.length == size;
}

// True when the writable file `native`, whose status is `st`, holds exactly
// `text`.
bool HoldsText(const std::string& native, const struct stat& st, const char* text, size_t length) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) ||
        static_cast<size_t>(st.st_size) != length)
        return false;
    if (const std::optional<int> state = StateCopies().Find(native, st))
        return *state == StateOfText(std::string_view(text, length));
    const int64_t now = plat::paths::FileClockNowNs();
    const int fd = plat::paths::OpenFile(native, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    SmallFileText file;
    ReadSmallFile(fd, file);
    ::close(fd);
    // A file changed since `st` was taken is not the one the caller saw.
    if (!file.whole || !(plat::paths::IdentityOf(file.status) == plat::paths::IdentityOf(st)) ||
        !(file.status.st_mode & S_IWUSR))
        return false;
    StateCopies().Keep(native, file.status, now, StateOfText(file.Text()));
    return file.Text() == std::string_view(text, length);
}

}  // namespace

// ------------------------------------------------------------ write log

// The writes and removals of state files by this process, counted: for
// each file name (lower case, hashed: two names that share a hash only
// make an answer be asked again), the count at its last write, and the
// count when a batch dropped the compiled marks it kept. Process-wide:
// each library linking this code has its own copy of it, and the statics
// of inline functions have one definition for all the copies.
namespace compilestate_detail {
class StateWriteLog {
public:
    uint64_t Count() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    void Note(const std::string& native) {
        const uint64_t key = KeyOf(native);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lastByName[key] = ++m_count;
    }
    void NoteAll() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lastOfAll = ++m_count;
    }
    // True when no file of the name of `native` was written after the
    // count was `count`.
    bool UnwrittenSince(const std::string& native, uint64_t count) const {
        const uint64_t key = KeyOf(native);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lastOfAll > count) return false;
        const auto last = m_lastByName.find(key);
        return last == m_lastByName.end() || last->second <= count;
    }

private:
    // FNV-1a over the lower-case file name, without a copy of it.
    static uint64_t KeyOf(const std::string& native) {
        const size_t slash = native.find_last_of("/\\");
        uint64_t key = plat::text::kFnvSeed;
        for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < native.size(); ++i) {
            char c = native[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            key = plat::text::FnvMix(key, static_cast<unsigned char>(c));
        }
        return key;
    }

    mutable std::mutex m_mutex;
    uint64_t m_count = 0;
    uint64_t m_lastOfAll = 0;
    std::unordered_map<uint64_t, uint64_t> m_lastByName;
};

inline StateWriteLog& StateWrites() {
    static StateWriteLog log;
    return log;
}
}  // namespace compilestate_detail

// ------------------------------------------------------------ write batch

// What the live batches keep is the process's (Kept). Process-wide: each
// library linking this code has its own copy of it, and the statics of
// inline functions have one definition for all the copies.
namespace compilestate_detail {

// A uses file a live batch keeps as its map: its text is made once, when
// the batch ends or a read asks for it. While a compile state has the map
// on loan, the text is the one that state read.
struct KeptUses {
    INC_CCompileState::IcpMap map;
    INC_Text text;  // made from the map; null until asked for
    const INC_CCompileState* lentTo = nullptr;
    std::function<void()> onLateFailure;
};

// An instance file a live batch keeps as its map, the same way.
struct KeptInstances {
    INC_AutoInstancation::AinMap map;
    INC_Text text;  // made from the map; null until asked for
    const INC_AutoInstancation* lentTo = nullptr;
    std::function<void()> onLateFailure;
};

// What the live batches keep: file texts, uses maps and compiled marks by
// native path; a path is among the texts or among the uses maps, not both.
struct KeptWrites {
    std::mutex mutex;
    int depth = 0;
    std::map<std::string, std::pair<INC_Text, std::function<void()>>> files;
    std::map<std::string, KeptUses> uses;
    std::map<std::string, KeptInstances> instances;
    std::map<std::string, std::time_t> marks;
};

inline KeptWrites& Kept() {
    static KeptWrites kept;
    return kept;
}
}  // namespace compilestate_detail

namespace {
using compilestate_detail::StateWrites;
using compilestate_detail::KeptInstances;
using compilestate_detail::KeptUses;
using compilestate_detail::KeptWrites;
using compilestate_detail::Kept;

// True when no live batch keeps a compiled mark: a state file missing on
// disk then has no state for this process either.
bool NoKeptMarks() {
    const std::lock_guard<std::mutex> lock(Kept().mutex);
    return Kept().marks.empty();
}

int WriteFileNow(const std::string& native, const std::string& content);
bool ReadFileNow(const std::string& native, std::string& text);
void KeepIcpCopy(const std::string& native, INC_Text text, INC_CCompileState::IcpMap map);
void KeepCheckedIcpCopy(const std::string& native, INC_Text text, INC_CCompileState::IcpMap map);
void ForgetIcpCopy(const std::string& native);

// The text of a uses map: a line "key:" a key, then "kind,value;" for each
// item.
template <class Items>
void AppendUsesLine(std::string& content, const std::string& key, const Items& items) {
    content.append(key).push_back(':');
    for (const INC_CIcpItem& item : items)
        content.append(item.kind).append(",").append(item.value).push_back(';');
    content.push_back('\n');
}

size_t UsesLineSize(const std::string& key, const std::vector<INC_CIcpItem>& items) {
    size_t size = key.size() + 2;
    for (const INC_CIcpItem& item : items) size += item.kind.size() + item.value.size() + 2;
    return size;
}

std::string UsesText(const INC_CCompileState::IcpMap& map) {
    // Sized first: growing a resource's text step by step costs as much as
    // writing it.
    size_t size = 0;
    for (const auto& [key, items] : map) size += UsesLineSize(key, items);
    std::string content;
    content.reserve(size);
    for (const auto& [key, items] : map) AppendUsesLine(content, key, items);
    return content;
}

// The text of a kept uses map, made when first asked for (under the lock).
INC_Text KeptUsesText(KeptUses& uses) {
    if (!uses.text)
        uses.text = std::make_shared<const std::string>(
            uses.lentTo ? uses.lentTo->IcpTextAsRead() : UsesText(uses.map));
    return uses.text;
}

// The text of a kept instance map, made when first asked for (under the
// lock).
INC_Text KeptInstancesText(KeptInstances& instances) {
    if (!instances.text)
        instances.text = std::make_shared<const std::string>(
            instances.lentTo ? instances.lentTo->TextAsRead() : INC_AutoInstancation::TextOf(instances.map));
    return instances.text;
}

}  // namespace

INC_CStateWriteBatch::INC_CStateWriteBatch() {
    const std::lock_guard<std::mutex> lock(Kept().mutex);
    ++Kept().depth;
}

INC_CStateWriteBatch::~INC_CStateWriteBatch() { Finish(); }

std::vector<std::string> INC_CStateWriteBatch::Finish() {
    std::vector<std::string> failed;
    if (m_finished) return failed;
    m_finished = true;
    KeptWrites& kept = Kept();
    decltype(kept.files) files;
    decltype(kept.uses) uses;
    decltype(kept.instances) instances;
    decltype(kept.marks) marks;
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (--kept.depth > 0) return failed;
        files.swap(kept.files);
        // A map on loan is written as its state read it; the state, which
        // finds no batch to give it back to, writes its own changes.
        for (auto& [native, entry] : kept.uses) KeptUsesText(entry);
        uses.swap(kept.uses);
        for (auto& [native, entry] : kept.instances) KeptInstancesText(entry);
        instances.swap(kept.instances);
        marks.swap(kept.marks);
    }
    for (const auto& [native, text] : files) {
        if (WriteFileNow(native, *text.first)) continue;
        failed.push_back(native);
        if (text.second) text.second();
    }
    for (auto& [native, entry] : uses) {
        if (WriteFileNow(native, *entry.text)) {
            // A kept map holds its numbers: reading the text gives it again.
            if (!entry.lentTo) KeepCheckedIcpCopy(native, entry.text, std::move(entry.map));
            continue;
        }
        ForgetIcpCopy(native);
        failed.push_back(native);
        if (entry.onLateFailure) entry.onLateFailure();
    }
    for (auto& [native, entry] : instances) {
        if (WriteFileNow(native, *entry.text)) {
            if (!entry.lentTo) INC_AutoInstancation::KeepCopy(native, entry.text, std::move(entry.map));
            continue;
        }
        INC_AutoInstancation::ForgetCopy(native);
        failed.push_back(native);
        if (entry.onLateFailure) entry.onLateFailure();
    }
    if (failed.empty())
        for (const auto& mark : marks) INC_WriteStateFile(mark.first, INC_STATE_COMPILED);
    else if (!marks.empty())
        StateWrites().NoteAll();  // the kept marks are gone
    return failed;
}

// ------------------------------------------------------------ state files

namespace {

// INC_WriteStateFile; `seen`, when given, is the status of the file the
// caller found at `path` (by lstat for the state none, else by stat).
int WriteStateAt(const std::string& path, int state, const struct stat* seen) {
    const std::string native = plat::paths::ToNative(path);
    StateWrites().Note(native);
    std::string folder = plat::paths::DirName(path);
    if (folder.empty()) folder = ".";
    KeptWrites& kept = Kept();
    if (state == INC_STATE_COMPILED && !seen) {
        // A compiled mark a live batch keeps needs only its folder.
        bool batch = false;
        {
            const std::lock_guard<std::mutex> lock(kept.mutex);
            batch = kept.depth > 0;
        }
        if (batch) {
            if (!plat::paths::IsDirectory(folder)) return 1;
            const std::lock_guard<std::mutex> lock(kept.mutex);
            if (kept.depth > 0) {
                kept.marks[native] = std::time(nullptr);
                return 1;
            }
        }
    }
    // A file that is there has its folder: only for a missing one is the
    // folder looked at.
    struct stat st;
    bool present = seen != nullptr;
    if (seen)
        st = *seen;
    else
        present = (state == INC_STATE_NONE ? plat::paths::LstatFile(native, st)
                                           : plat::paths::StatFile(native, st)) == 0;
    const int missing = present ? 0 : errno;
    if (!present && !plat::paths::IsDirectory(folder)) return 1;
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.depth > 0) {
            if (state == INC_STATE_COMPILED) {
                kept.marks[native] = std::time(nullptr);
                return 1;
            }
            kept.marks.erase(native);
        }
    }

    if (state == INC_STATE_NONE) {
        StateCopies().Forget(native);
        // Nothing there to delete.
        if (!present && missing == ENOENT) return 1;
        if (present && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
            ::chmod(native.c_str(), st.st_mode | S_IWUSR);
        if (::unlink(native.c_str()) != 0 && errno != ENOENT) {
            ShowError("Could not delete file", path);
            return 0;
        }
        return 1;
    }

    const char* text = state == INC_STATE_COMPILED ? kCompiledText : kToRelinkText;
    const size_t length = std::char_traits<char>::length(text);
    if (present && HoldsText(native, st, text, length)) {
        // Already in that state: a compiled state only takes the time of
        // now (what a rewrite would give it), without truncating the file.
        if (state != INC_STATE_COMPILED) {
            plat::paths::NoteCreated(native);
            return 1;
        }
        StateCopies().Forget(native);
        if (::utimensat(AT_FDCWD, native.c_str(), nullptr, 0) == 0) {
            plat::paths::NoteCreated(native);
            return 1;
        }
    }
    StateCopies().Forget(native);
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        ShowError("Could not create file", path);
        return 0;
    }
    plat::paths::NoteCreated(native);
    ssize_t written = ::write(fd, text, length);
    int result = 1;
    if (written < 0) {
        ShowError("Could not write to file", path);
        result = 0;
    }
    if (written != static_cast<ssize_t>(length)) {
        ShowError("Error writting to file", path);
        result = 0;
    }
    if (::close(fd) != 0 && result) {
        ShowError("Could not write to file", path);
        result = 0;
    }
    return result;
}

// INC_WriteStateFile of the state file `exact` names without regard to
// case: the file of that very name when there is one (no look-up then),
// else the one the look-up finds.
int WriteStateNoCase(const std::string& exact, int state) {
    const std::string native = plat::paths::ToNative(exact);
    struct stat st;
    if (state != INC_STATE_NONE) {
        if (plat::paths::StatFile(native, st) == 0) return WriteStateAt(native, state, &st);
        return WriteStateAt(ResolveMissingNoCase(exact), state, nullptr);
    }
    // A state removed: the file itself is looked at as a removal does.
    // Missing in every spelling, with no compiled mark of a batch to drop,
    // there is nothing to remove.
    if (plat::paths::LstatFile(native, st) == 0) return WriteStateAt(native, state, &st);
    if (errno != ENOENT) return WriteStateAt(ResolveNoCase(exact), state, nullptr);
    if (auto other = plat::paths::FindOtherSpelling(native))
        return WriteStateAt(*other, state, nullptr);
    if (NoKeptMarks()) return 1;
    return WriteStateAt(ResolveMissingNoCase(exact), state, nullptr);
}

}  // namespace

int INC_WriteStateFile(const std::string& path, int state) {
    return WriteStateAt(path, state, nullptr);
}

namespace {

// INC_ReadStateFile of a native path; `present` tells whether a file (or
// a compiled mark kept by a batch) was there. `seen`, when given, is the
// status of the file the caller found there. A path with a kept copy is
// looked at first, as its copy answers while the file keeps its identity;
// any other is opened at once and its status taken from the descriptor.
int ReadStateOf(const std::string& native, std::time_t& time, bool& present,
                const struct stat* seen = nullptr) {
    time = 0;
    present = false;
    {
        KeptWrites& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (const auto mark = kept.marks.find(native); mark != kept.marks.end()) {
            time = mark->second;
            present = true;
            return INC_STATE_COMPILED;
        }
    }
    struct stat before;
    // Whether the path may have a kept copy (none was there when looked for
    // without a status given).
    bool known = true;
    if (seen) {
        before = *seen;
        present = true;
    } else if (StateCopies().Copy(native)) {
        if (plat::paths::StatFile(native, before) != 0) return INC_STATE_NONE;
        present = true;
    } else {
        known = false;
    }
    if (present) {
        if (const std::optional<int> state = StateCopies().Find(native, before)) {
            if (*state == INC_STATE_COMPILED) time = before.st_mtime;
            return *state;
        }
    }
    const int64_t now = plat::paths::FileClockNowNs();
    const int fd = plat::paths::OpenFile(native, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Missing, or there but not to be read (its status tells).
        if (!present && errno != ENOENT) present = plat::paths::StatFile(native, before) == 0;
        return INC_STATE_NONE;
    }
    present = true;
    SmallFileText file;
    ReadSmallFile(fd, file);
    ::close(fd);
    const int state = StateOfText(file.Text());
    // Kept only when the text read is the whole file.
    if (file.whole) StateCopies().Keep(native, file.status, now, state, known);
    if (state == INC_STATE_COMPILED) {
        if (!file.stated) return INC_STATE_NONE;
        time = file.status.st_mtime;
    }
    return state;
}

}  // namespace

int INC_ReadStateFile(const std::string& path, std::time_t& time) {
    bool present = false;
    return ReadStateOf(plat::paths::ToNative(path), time, present);
}

namespace {

// The state of the state file `exact` names without regard to case: the
// file of that very name when there is one (no look-up then), else the one
// the look-up finds.
int ReadStateNoCase(const std::string& exact, std::time_t& time) {
    const std::string native = plat::paths::ToNative(exact);
    struct stat st;
    bool present = false;
    if (plat::paths::StatFile(native, st) == 0) return ReadStateOf(native, time, present, &st);
    return INC_ReadStateFile(ResolveMissingNoCase(exact), time);
}

}  // namespace

int INC_GetFileTime(const std::string& path, std::time_t& time) {
    struct stat st;
    if (::stat(plat::paths::ToNative(path).c_str(), &st) != 0) {
        time = 0;
        return 0;
    }
    time = st.st_mtime;
    return 1;
}

namespace {

// The subfolders of `folder`, in order of their paths, and the name in it of
// the file `file` spelt without regard to case (the exact spelling first,
// else the first other one; empty when there is none), from one listing.
void ListFolderFor(const std::string& folder, std::string_view file, std::vector<std::string>& list,
                   std::string* fileName) {
    std::error_code ec;
    std::vector<std::string> found;
    plat::paths::NoteFolderListed();
    for (fs::directory_iterator it(plat::paths::ToNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec))
            found.push_back(Join(folder, name));
        else if (fileName &&
                 (name == file || (fileName->empty() && plat::text::EqualsNoCase(name, file))))
            *fileName = name;
    }
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
}

}  // namespace

void INC_ListSubFolders(const std::string& folder, std::vector<std::string>& list) {
    ListFolderFor(folder, {}, list, nullptr);
}

void INC_ListFiles(const std::string& folder, const std::string& extension,
                   std::vector<std::string>& list) {
    std::string ext = extension;
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::error_code ec;
    std::vector<std::string> found;
    for (fs::directory_iterator it(plat::paths::ToNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (EqualsNoCase(plat::paths::Extension(name), ext)) found.push_back(Join(folder, name));
    }
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
}

int INC_IsProjectFolderCompiled(const std::string& folder, std::time_t& time) {
    return INC_ReadStateFile(ResolveNoCase(Join(folder, "Compile.ic")), time) == INC_STATE_COMPILED;
}

std::string INC_ResourceFileBase(const std::string& folderPath) {
    std::string last = plat::paths::FileName(StripTrailingSeparators(folderPath));
    size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

std::string INC_NamePart(const std::string& keyOrValue) {
    return keyOrValue.substr(0, keyOrValue.find('('));
}

// ------------------------------------------------------- POU number table

void INC_CPouNumbers::Add(const std::string& name, int32_t number) {
    m_keys.insert(name + "(" + std::to_string(number) + ")");
}

void INC_CreatePouNumbers() { ProcessPouNumbers().Clear(); }
void INC_AddPouNumber(const std::string& name, int32_t number) { ProcessPouNumbers().Add(name, number); }
void INC_FreePouNumbers() { ProcessPouNumbers().Clear(); }

std::string INC_GetPouNumber(const std::string& name, const INC_CCompileState::IcpMap& map,
                             const INC_CPouNumbers& table) {
    size_t open = name.find('(');
    if (open != std::string::npos && name.size() - open > 2)
        return name.substr(open + 1, name.size() - open - 2);
    const std::string prefix = name.substr(0, open) + "(";
    auto numberOf = [&](const std::string& key, std::string& number) {
        if (key.size() <= prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0 ||
            key.back() != ')')
            return false;
        number = key.substr(prefix.size(), key.size() - prefix.size() - 1);
        return true;
    };
    // Both are sorted by key: the keys that start with the prefix stand
    // together from its lower bound, and the first that fits is the first
    // a walk from the beginning would find.
    std::string number;
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (numberOf(it->first, number)) return number;
    const std::set<std::string>& keys = table.Keys();
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
        if (numberOf(*it, number)) return number;
    return std::string();
}

// ------------------------------------------------------------------ paths

std::string INC_CCompileState::ResourceFolder(const std::string& conf, const std::string& res) const {
    return ResolveNoCase(Join(Join(m_projectFolder, conf), res));
}

std::string INC_CCompileState::PouStatePath(const std::string& conf, const std::string& res,
                                            const std::string& pou, int sim) const {
    return ResolveNoCase(Join(ResourceFolder(conf, res), PouStateName(pou, sim)));
}

std::string INC_CCompileState::ResourceStatePath(const std::string& conf, const std::string& res,
                                                 int sim) const {
    return ResolveNoCase(Join(ResourceFolder(conf, res), ResourceStateName(sim)));
}

std::string INC_CCompileState::ProjectStatePath() const {
    return ResolveNoCase(Join(m_projectFolder, kProjectStateName));
}

std::string INC_CCompileState::Iec61499StatePath(const std::string& name) const {
    return ResolveNoCase(Join(Join(m_projectFolder, "DATA_IEC61499"), "Compile_" + name + ".ic"));
}

// ------------------------------------------------------------- POU states

int INC_CCompileState::IsPouToCompile(const std::string& conf, const std::string& res,
                                      const std::string& pou, int sim, int force) {
    if (force) return 0;
    return IsPouToCompileIn(ResourceFolder(conf, res), pou, sim, 0);
}

int INC_CCompileState::IsPouToCompileIn(const std::string& resourceFolder, const std::string& pou,
                                        int sim, int force) {
    if (force) return 0;
    // The state file with its exact name is read first; only a file not
    // found so is looked for without regard to case.
    const std::string native = NativePouStatePath(resourceFolder, pou, sim);
    std::time_t t;
    bool present = false;
    if (ReadStateOf(native, t, present) != INC_STATE_NONE) return 0;
    // A file of the exact name is the one a look-up without regard to case
    // would find.
    if (present) return 1;
    // Without compiled marks kept, only a file of another spelling can
    // hold a state.
    if (NoKeptMarks()) {
        const std::optional<std::string> other = plat::paths::FindOtherSpelling(native);
        return !other || *other == native || INC_ReadStateFile(*other, t) == INC_STATE_NONE;
    }
    const std::string exact = Join(resourceFolder, PouStateName(pou, sim));
    const std::string found = ResolveMissingNoCase(exact);
    return found == native || found == exact || INC_ReadStateFile(found, t) == INC_STATE_NONE;
}

INC_CCompileState::PouAnswer INC_CCompileState::AskPouToCompileIn(
    const std::string& resourceFolder, const std::string& pou, int sim) {
    PouAnswer answer;
    answer.writes = StateWrites().Count();
    answer.toCompile = IsPouToCompileIn(resourceFolder, pou, sim, 0);
    return answer;
}

int INC_CCompileState::IsPouToCompileAgainIn(const std::string& resourceFolder,
                                             const std::string& pou, int sim,
                                             const PouAnswer& answer) {
    if (StateWrites().UnwrittenSince(PouStateName(pou, sim), answer.writes))
        return answer.toCompile;
    return IsPouToCompileIn(resourceFolder, pou, sim, 0);
}

int INC_CCompileState::IsPouCompiled(const std::string& conf, const std::string& res,
                                     const std::string& pou, int sim, std::time_t& time, int force) {
    time = 0;
    if (force) return 0;
    return ReadStateNoCase(Join(ResourceFolder(conf, res), PouStateName(pou, sim)), time) ==
           INC_STATE_COMPILED;
}

int INC_CCompileState::SetPouCompiled(const std::string& conf, const std::string& res,
                                      const std::string& pou, int sim) {
    return WriteStateNoCase(Join(ResourceFolder(conf, res), PouStateName(pou, sim)),
                            INC_STATE_COMPILED);
}

int INC_CCompileState::ClearPouState(const std::string& conf, const std::string& res,
                                     const std::string& pou) {
    return ClearPouStateIn(ResourceFolder(conf, res), pou);
}

int INC_CCompileState::ClearPouStateIn(const std::string& resourceFolder, const std::string& pou) {
    int ok = ClearPouStatesOnlyIn(resourceFolder, pou);
    ok &= ClearResourceSummaryIn(resourceFolder);
    return ok;
}

int INC_CCompileState::ClearPouStatesOnlyIn(const std::string& resourceFolder,
                                            const std::string& pou) {
    int ok = WriteStateNoCase(Join(resourceFolder, PouStateName(pou, 1)), INC_STATE_NONE);
    ok &= WriteStateNoCase(Join(resourceFolder, PouStateName(pou, 0)), INC_STATE_NONE);
    return ok;
}

int INC_CCompileState::MarkPouChanged(const std::string& conf, const std::string& res,
                                      const std::string& pou, int32_t pouNumber) {
    UsesPass pass;
    return MarkPouChanged(conf, res, pou, pouNumber, pass);
}

int INC_CCompileState::MarkPouChanged(const std::string& conf, const std::string& res,
                                      const std::string& pou, int32_t pouNumber, UsesPass& pass) {
    if (pass.folder.empty()) pass.folder = ResourceFolder(conf, res);
    // The states of the POU and of its users go first, then the summary
    // says once that the resource is to link again.
    int ok = ClearPouStatesOnlyIn(pass.folder, pou);
    if (!pass.read) {
        pass.read = true;
        // One read of the uses serves the cycle test and the users.
        std::string names;
        pass.loaded = LoadIcp(IcpPathOf(pass.folder), pass.map);
        pass.cycle = pass.loaded && FindCycleIn(pass.map, names);
    }
    // No uses file: nobody to invalidate.
    bool users = false;
    if (!pass.cycle && pass.loaded)
        ok &= InvalidateUsersOf(pass.map, pouNumber, pass.folder, users);
    if (pass.summaryCleared && SummaryUnwrittenSince(pass.folder, *pass.summaryCleared)) return ok;
    const int cleared = ClearResourceSummaryIn(pass.folder);
    if (cleared) pass.summaryCleared = StateWrites().Count();
    else pass.summaryCleared.reset();
    return ok & cleared;
}

// -------------------------------------------------------- resource states

bool INC_CCompileState::SummaryUnwrittenSince(const std::string& resourceFolder,
                                              uint64_t count) const {
    return StateWrites().UnwrittenSince(Join(resourceFolder, ResourceStateName(1)), count) &&
           StateWrites().UnwrittenSince(Join(resourceFolder, ResourceStateName(0)), count) &&
           StateWrites().UnwrittenSince(Join(m_projectFolder, kProjectStateName), count);
}

int INC_CCompileState::ClearResourceSummary(const std::string& conf, const std::string& res) {
    return ClearResourceSummaryIn(ResourceFolder(conf, res));
}

int INC_CCompileState::ClearResourceSummaryIn(const std::string& resourceFolder) {
    int ok = WriteStateNoCase(Join(resourceFolder, ResourceStateName(1)), INC_STATE_TO_RELINK);
    ok &= WriteStateNoCase(Join(resourceFolder, ResourceStateName(0)), INC_STATE_TO_RELINK);
    ok &= MarkProjectToRelink();
    return ok;
}

int INC_CCompileState::ClearResourceState(const std::string& conf, const std::string& res) {
    // Only a folder that is there, in whatever case, holds states to clear:
    // a resource never built has none (and is looked for once).
    const std::optional<std::string> found = plat::paths::FindNoCase(Join(Join(m_projectFolder, conf), res));
    const std::string folder = found.value_or(std::string());
    int ok = 1;
    std::error_code ec;
    std::vector<std::string> doomed;
    for (fs::directory_iterator it = found ? fs::directory_iterator(plat::paths::ToNative(folder), ec)
                                           : fs::directory_iterator(),
                                end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        std::string name = it->path().filename().string();
        if (MatchesStateFilePattern(name)) doomed.push_back(Join(folder, name));
    }
    for (const std::string& path : doomed) ok &= INC_WriteStateFile(path, INC_STATE_NONE);
    ok &= MarkProjectToRelink();
    return ok;
}

int INC_CCompileState::SetResourceCompiled(const std::string& conf, const std::string& res, int sim,
                                           int force) {
    if (force) return 1;
    return WriteStateNoCase(Join(ResourceFolder(conf, res), ResourceStateName(sim)),
                            INC_STATE_COMPILED);
}

int INC_CCompileState::IsResourceToCompile(const std::string& conf, const std::string& res, int sim,
                                           int force) {
    if (force) return 0;
    std::time_t t;
    return ReadStateNoCase(Join(ResourceFolder(conf, res), ResourceStateName(sim)), t) ==
           INC_STATE_NONE;
}

int INC_CCompileState::IsResourceToLink(const std::string& conf, const std::string& res, int sim,
                                        int force) {
    if (force) return 0;
    std::time_t t;
    return ReadStateNoCase(Join(ResourceFolder(conf, res), ResourceStateName(sim)), t) !=
           INC_STATE_COMPILED;
}

int INC_CCompileState::IsResourceCompiled(const std::string& conf, const std::string& res, int sim,
                                          std::time_t& time, int force) {
    time = 0;
    if (force) return 0;
    return ReadStateNoCase(Join(ResourceFolder(conf, res), ResourceStateName(sim)), time) ==
           INC_STATE_COMPILED;
}

int INC_CCompileState::DeleteResourceObjects(const std::string& conf, const std::string& res) {
    const std::string folder = ResourceFolder(conf, res);
    const std::string symbols = INC_ResourceFileBase(folder) + "_SymbolsDebug.xtc";
    int ok = 1;
    std::error_code ec;
    std::vector<std::string> doomed;
    for (fs::directory_iterator it(plat::paths::ToNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (!EndsWithNoCase(name, ".xtc") && !EndsWithNoCase(name, ".brw")) continue;
        if (EndsWithNoCase(name, ".s.xtc") || EndsWithNoCase(name, ".d.xtc") ||
            EqualsNoCase(name, symbols))
            continue;
        doomed.push_back(Join(folder, name));
    }
    for (const std::string& path : doomed)
        if (::unlink(plat::paths::ToNative(path).c_str()) != 0 && errno != ENOENT) ok = 0;
    return ok;
}

// --------------------------------------------------------- project states

int INC_CCompileState::ClearAll() {
    // Without a project folder there is nothing of ours to scan.
    if (m_projectFolder.empty()) return 0;
    // One listing of the project folder finds the project's state file in
    // whatever case it is spelt and the folders of the configurations.
    const std::string folder =
        plat::paths::Exists(m_projectFolder) ? m_projectFolder : ResolveNoCase(m_projectFolder);
    std::vector<std::string> configurations;
    std::string stateName;
    ListFolderFor(folder, kProjectStateName, configurations, &stateName);
    int ok = INC_WriteStateFile(Join(folder, stateName.empty() ? kProjectStateName : stateName),
                                INC_STATE_NONE);
    for (const std::string& conf : configurations) {
        std::vector<std::string> resources;
        INC_ListSubFolders(conf, resources);
        for (const std::string& res : resources)
            ok &= ClearResourceState(plat::paths::FileName(conf), plat::paths::FileName(res));
    }
    return ok;
}

int INC_CCompileState::MarkProjectToRelink() {
    return WriteStateNoCase(Join(m_projectFolder, kProjectStateName), INC_STATE_TO_RELINK);
}

int INC_CCompileState::SetProjectCompiled() {
    return WriteStateNoCase(Join(m_projectFolder, kProjectStateName), INC_STATE_COMPILED);
}

int INC_CCompileState::IsProjectToBuild() {
    std::time_t t;
    return ReadStateNoCase(Join(m_projectFolder, kProjectStateName), t) != INC_STATE_COMPILED;
}

int INC_CCompileState::IsProjectCompiled() {
    std::time_t t;
    return IsProjectCompiled(t);
}

int INC_CCompileState::IsProjectCompiled(std::time_t& time) {
    return ReadStateNoCase(Join(m_projectFolder, kProjectStateName), time) == INC_STATE_COMPILED;
}

// ----------------------------------------------------- IEC 61499 sources

int INC_CCompileState::ClearIec61499State(const std::string& name) {
    return INC_WriteStateFile(Iec61499StatePath(name), INC_STATE_NONE);
}

int INC_CCompileState::SetIec61499Compiled(const std::string& name) {
    return INC_WriteStateFile(Iec61499StatePath(name), INC_STATE_COMPILED);
}

int INC_CCompileState::IsIec61499ToCompile(const std::string& name) {
    const std::string statePath = Iec61499StatePath(name);
    std::time_t t;
    if (INC_ReadStateFile(statePath, t) != INC_STATE_COMPILED) return 1;
    // Compared to the nanosecond, so that an edit made within the second of
    // the last compilation still counts as newer.
    int64_t stateNs = 0, sourceNs = 0;
    if (!FileTimeNs(statePath, stateNs)) return 1;
    const std::string source =
        ResolveNoCase(Join(Join(m_projectFolder, "DATA_IEC61499"), name + ".stf"));
    if (!FileTimeNs(source, sourceNs)) return 0;
    return sourceNs > stateNs ? 1 : 0;
}

int INC_CCompileState::AnyIec61499ToCompile(int any) {
    std::vector<std::string> sources;
    INC_ListFiles(ResolveNoCase(Join(m_projectFolder, "DATA_IEC61499")), "stf", sources);
    for (const std::string& source : sources) {
        if (any) return 1;
        if (IsIec61499ToCompile(plat::paths::StemName(source))) return 1;
    }
    return 0;
}

// --------------------------------------------------------------- uses file

std::string INC_CCompileState::IcpPathOf(const std::string& folderPath) {
    return ResolveNoCase(Join(folderPath, INC_ResourceFileBase(folderPath) + ".icp"));
}

const INC_CPouNumbers& INC_CCompileState::PouNumbers() const {
    return m_pouNumbers ? *m_pouNumbers : ProcessPouNumbers();
}

// The uses files, kept while their map does not depend on a POU number
// table. Process-wide: each library linking this code has its own copy of
// it, and an inline variable has one definition for all the copies.
namespace compilestate_detail {
inline INC_CTextCopies<INC_CCompileState::IcpMap> g_icpCopies;
}  // namespace compilestate_detail

namespace {
using compilestate_detail::g_icpCopies;

// True when each item of the map carries its number in its value, so that
// reading the text again gives the same map whatever the table, and the
// separators of the text stand in no key, kind or value.
bool HoldsItsNumbers(const std::string& key, const std::vector<INC_CIcpItem>& items) {
    if (key.empty() || key.find_first_of(":\r\n") != std::string::npos) return false;
    for (const INC_CIcpItem& item : items) {
        const size_t open = item.value.find('(');
        if (open == std::string::npos || item.value.size() - open <= 2) return false;
        if (item.kind.find_first_of(",;\r\n") != std::string::npos ||
            item.value.find_first_of(";\r\n") != std::string::npos)
            return false;
    }
    return true;
}

bool HoldsItsNumbers(const INC_CCompileState::IcpMap& map) {
    for (const auto& [key, items] : map)
        if (!HoldsItsNumbers(key, items)) return false;
    return true;
}

void KeepIcpCopy(const std::string& native, INC_Text text, INC_CCompileState::IcpMap map) {
    if (HoldsItsNumbers(map)) g_icpCopies.Keep(native, std::move(text), std::move(map));
    else g_icpCopies.Forget(native);
}

void KeepCheckedIcpCopy(const std::string& native, INC_Text text, INC_CCompileState::IcpMap map) {
    g_icpCopies.Keep(native, std::move(text), std::move(map));
}

void ForgetIcpCopy(const std::string& native) { g_icpCopies.Forget(native); }

bool BatchLives() {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.depth > 0;
}

// Puts a uses map that holds its numbers into the live batch in place of
// any text of the file; false when no batch lives.
// Puts a map into the live batch's maps of one kind (`kind`) in place of
// any text of the file; false when no batch lives.
template <class Entries, class Map>
bool KeepMapInBatch(Entries KeptWrites::*kind, const std::string& native, Map& map,
                    std::function<void()> onLateFailure) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.depth == 0) return false;
    kept.files.erase(native);
    auto& entry = (kept.*kind)[native];
    entry.map = std::move(map);
    entry.text.reset();
    entry.lentTo = nullptr;
    entry.onLateFailure = std::move(onLateFailure);
    return true;
}

// Lends `by` the map the live batch keeps for the file, unless it is on
// loan already; false when there is none.
template <class Entries, class Map, class Owner>
bool BorrowKeptMap(Entries KeptWrites::*kind, const std::string& native, Map& map, const Owner* by) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = (kept.*kind).find(native);
    if (entry == (kept.*kind).end() || entry->second.lentTo) return false;
    map = std::move(entry->second.map);
    entry->second.lentTo = by;
    return true;
}

bool KeepUsesInBatch(const std::string& native, INC_CCompileState::IcpMap& map,
                     std::function<void()> onLateFailure) {
    if (!KeepMapInBatch(&KeptWrites::uses, native, map, std::move(onLateFailure))) return false;
    g_icpCopies.Forget(native);
    return true;
}

// A copy of the map a live batch keeps for the uses file, unless it is on
// loan; false when there is none.
bool CopyKeptUses(const std::string& native, INC_CCompileState::IcpMap& map) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = kept.uses.find(native);
    if (entry == kept.uses.end() || entry->second.lentTo) return false;
    map = entry->second.map;
    return true;
}

// Lends `state` the map a live batch keeps for the uses file, unless it is
// on loan already; false when there is none.
bool BorrowKeptUses(const std::string& native, INC_CCompileState::IcpMap& map,
                    const INC_CCompileState* state) {
    return BorrowKeptMap(&KeptWrites::uses, native, map, state);
}

}  // namespace

bool INC_KeepInstancesInBatch(const std::string& native, INC_AutoInstancation::AinMap& map,
                              std::function<void()> onLateFailure) {
    return KeepMapInBatch(&KeptWrites::instances, native, map, std::move(onLateFailure));
}

bool INC_BorrowKeptInstances(const std::string& native, INC_AutoInstancation::AinMap& map,
                             const INC_AutoInstancation* by) {
    return BorrowKeptMap(&KeptWrites::instances, native, map, by);
}

bool INC_GiveBackKeptInstances(const std::string& native, INC_AutoInstancation::AinMap& map,
                               const INC_AutoInstancation* by, bool changed, std::function<void()> onLateFailure) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = kept.instances.find(native);
    if (entry == kept.instances.end() || entry->second.lentTo != by) return false;
    if (changed) {
        entry->second.text.reset();
        entry->second.onLateFailure = std::move(onLateFailure);
    }
    entry->second.map = std::move(map);
    entry->second.lentTo = nullptr;
    return true;
}

void INC_DropKeptInstances(const std::string& native, const INC_AutoInstancation* by) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = kept.instances.find(native);
    if (entry != kept.instances.end() && entry->second.lentTo == by) kept.instances.erase(entry);
}

bool INC_FindKeptInstanceItems(const std::string& native, const std::string& key,
                               std::vector<INC_CAinItem>& items) {
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = kept.instances.find(native);
    if (entry == kept.instances.end()) return false;
    if (entry->second.lentTo) {
        entry->second.lentTo->ItemsAsRead(key, items);
    } else if (const auto it = entry->second.map.find(key); it != entry->second.map.end()) {
        items = it->second;
    }
    return true;
}

INC_Text INC_ReadText(const std::string& path) {
    const std::string native = plat::paths::ToNative(path);
    {
        KeptWrites& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (const auto file = kept.files.find(native); file != kept.files.end())
            return file->second.first;
        if (const auto uses = kept.uses.find(native); uses != kept.uses.end())
            return KeptUsesText(uses->second);
        if (const auto instances = kept.instances.find(native); instances != kept.instances.end())
            return KeptInstancesText(instances->second);
    }
    std::string text;
    if (!ReadFileNow(native, text)) return nullptr;
    return std::make_shared<const std::string>(std::move(text));
}

namespace {

bool ReadFileNow(const std::string& native, std::string& text) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool INC_CCompileState::LoadIcp(const std::string& path, IcpMap& map, INC_Text* taken) const {
    const std::string native = plat::paths::ToNative(path);
    if (map.empty() && !taken && CopyKeptUses(native, map)) return true;
    const INC_Text shared = INC_ReadText(native);
    if (!shared) return false;
    const std::string& text = *shared;
    if (map.empty() && taken && g_icpCopies.Take(native, text, map)) {
        *taken = shared;
        return true;
    }
    if (map.empty() && !taken && g_icpCopies.Find(native, text, map)) return true;
    const bool fresh = map.empty();
    for (size_t start = 0; start < text.size();) {
        size_t next = text.find('\n', start);
        if (next == std::string::npos) next = text.size();
        std::string line = text.substr(start, next - start);
        start = next + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::vector<INC_CIcpItem> items;
        size_t pos = colon + 1;
        while (pos <= line.size()) {
            size_t end = line.find(';', pos);
            if (end == std::string::npos) end = line.size();
            std::string piece = line.substr(pos, end - pos);
            size_t comma = piece.find(',');
            if (comma != std::string::npos) {
                INC_CIcpItem item;
                item.kind = piece.substr(0, comma);
                item.value = piece.substr(comma + 1);
                item.number = ToNumber(INC_GetPouNumber(item.value, map, PouNumbers()));
                items.push_back(std::move(item));
            }
            pos = end + 1;
        }
        map[line.substr(0, colon)] = std::move(items);  // a later line wins
    }
    if (fresh && taken) {
        // Kept when given back or written.
        if (HoldsItsNumbers(map)) *taken = shared;
    } else if (fresh) {
        KeepIcpCopy(native, shared, map);
    }
    return true;
}

INC_CCompileState::~INC_CCompileState() { GiveBackLent(false, {}); }

int INC_CCompileState::ReadIcpFile(const std::string& folderPath) {
    m_currentValuesValid = false;
    FreeIcpMap();
    m_icpPath = IcpPathOf(folderPath);
    if (BorrowKeptUses(plat::paths::ToNative(m_icpPath), m_map, this)) {
        m_lent = true;
        return 0;
    }
    return LoadIcp(m_icpPath, m_map, &m_takenText) ? 0 : -1;
}

std::string INC_CCompileState::IcpTextAsRead() const {
    std::string content;
    for (const auto& [key, items] : m_map) {
        const auto before = m_lentBefore.find(key);
        if (before == m_lentBefore.end()) AppendUsesLine(content, key, items);
        else if (before->second) AppendUsesLine(content, key, *before->second);
    }
    return content;
}

bool INC_CCompileState::GiveBackLent(bool changed, std::function<void()> onLateFailure) {
    m_currentValuesValid = false;
    if (!m_lent) return false;
    m_lent = false;
    KeptWrites& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto entry = kept.uses.find(plat::paths::ToNative(m_icpPath));
    if (entry == kept.uses.end() || entry->second.lentTo != this) return false;
    if (!changed) {
        for (auto& [key, before] : m_lentBefore) {
            if (before) m_map[key] = std::move(*before);
            else m_map.erase(key);
        }
    } else {
        entry->second.text.reset();
        entry->second.onLateFailure = std::move(onLateFailure);
    }
    entry->second.map = std::move(m_map);
    entry->second.lentTo = nullptr;
    return true;
}

void INC_CCompileState::AddIcpKey(const std::string& key) {
    if (m_lent && !m_lentBefore.count(key)) {
        const auto it = m_map.find(key);
        m_lentBefore.emplace(key, it == m_map.end() ? std::nullopt : std::optional(it->second));
    }
    m_currentKey = key;
    m_map[key].clear();
    if (m_takenText) m_changedKeys.insert(key);
    m_currentValues.clear();
    m_currentValuesValid = true;
}

void INC_CCompileState::AddIcpItem(const std::string& kind, const std::string& usedName) {
    auto it = m_map.find(m_currentKey);
    if (it == m_map.end()) return;
    std::string value = usedName + "(" + GetPouNumber(usedName) + ")";
    if (!m_currentValuesValid) {
        m_currentValues.clear();
        for (const INC_CIcpItem& item : it->second) m_currentValues.insert(item.value);
        m_currentValuesValid = true;
    }
    if (!m_currentValues.insert(value).second) return;
    INC_CIcpItem item;
    item.kind = kind;
    item.value = value;
    item.number = ToNumber(GetPouNumber(value));
    it->second.push_back(std::move(item));
}

int INC_CCompileState::WriteIcpFile() {
    m_currentValuesValid = false;
    if (m_icpPath.empty()) {
        FreeIcpMap();
        return 0;
    }
    const std::string path = m_icpPath;
    auto failed = [path] { ShowError("Could not create file", path); };
    if (m_lent) {
        // The map goes back to its batch while what this state changed
        // holds its numbers, as the rest of it does.
        bool holds = true;
        for (const auto& [key, before] : m_lentBefore)
            if (const auto it = m_map.find(key); it != m_map.end())
                holds = holds && HoldsItsNumbers(key, it->second);
        if (holds && GiveBackLent(true, failed)) {
            FreeIcpMap();
            return 1;
        }
        // Written as text: by the batch, which no longer keeps the map, or
        // at once when the batch has ended.
        if (m_lent) {
            m_lent = false;
            KeptWrites& kept = Kept();
            const std::lock_guard<std::mutex> lock(kept.mutex);
            const auto entry = kept.uses.find(plat::paths::ToNative(m_icpPath));
            if (entry != kept.uses.end() && entry->second.lentTo == this) kept.uses.erase(entry);
        }
        m_lentBefore.clear();
    } else if (BatchLives()) {
        // The first write of a resource's uses in a batch: the batch keeps
        // the map while it holds its numbers (a taken map held them when it
        // was kept: only the keys it changed need checking).
        bool holds = true;
        if (!m_takenText) holds = HoldsItsNumbers(m_map);
        for (const std::string& key : m_changedKeys)
            if (const auto it = m_map.find(key); it != m_map.end())
                holds = holds && HoldsItsNumbers(key, it->second);
        if (holds && KeepUsesInBatch(plat::paths::ToNative(m_icpPath), m_map, failed)) {
            m_takenText.reset();
            FreeIcpMap();
            return 1;
        }
    }
    const INC_Text text = std::make_shared<const std::string>(UsesText(m_map));
    int ok = INC_WriteFileAtomic(m_icpPath, text, failed);
    const std::string native = plat::paths::ToNative(m_icpPath);
    if (!ok) {
        failed();
        g_icpCopies.Forget(native);
    } else if (!m_takenText) {
        KeepIcpCopy(native, text, std::move(m_map));
    } else {
        // The rest of a taken map held its numbers when it was kept.
        bool holds = true;
        for (const std::string& key : m_changedKeys)
            if (const auto it = m_map.find(key); it != m_map.end())
                holds = holds && HoldsItsNumbers(key, it->second);
        if (holds) g_icpCopies.Keep(native, text, std::move(m_map));
        else g_icpCopies.Forget(native);
    }
    m_takenText.reset();
    FreeIcpMap();
    return ok;
}

std::string INC_CCompileState::GetPouNumber(const std::string& name) const {
    return INC_GetPouNumber(name, m_map, PouNumbers());
}

int INC_CCompileState::FindCycle(const std::string& folderPath, std::string& names) {
    IcpMap map;
    if (!LoadIcp(IcpPathOf(folderPath), map)) return 0;
    return FindCycleIn(map, names) ? 1 : 0;
}

bool INC_CCompileState::FindCycleIn(const IcpMap& map, std::string& names) {
    // The name parts of the map's keys and items, looked at in place: the
    // users' names sorted once, each still a user or not; each user with
    // the range of its uses in `uses`, as indices of those names (-1 for a
    // name that is no user), in the map's order.
    const auto namePart = [](const std::string& keyOrValue) {
        return std::string_view(keyOrValue).substr(0, keyOrValue.find('('));
    };
    std::vector<std::string_view> userNames;
    for (const auto& [key, items] : map)
        if (!items.empty()) userNames.push_back(namePart(key));
    std::sort(userNames.begin(), userNames.end());
    userNames.erase(std::unique(userNames.begin(), userNames.end()), userNames.end());
    const auto indexOf = [&](std::string_view name) -> std::ptrdiff_t {
        const auto found = std::lower_bound(userNames.begin(), userNames.end(), name);
        return found != userNames.end() && *found == name ? found - userNames.begin() : -1;
    };
    std::vector<char> isUser(userNames.size(), 1);
    struct User {
        std::ptrdiff_t name = -1;
        size_t first = 0, count = 0;
    };
    std::vector<User> left;
    std::vector<std::ptrdiff_t> uses;
    for (const auto& [key, items] : map) {
        if (items.empty()) continue;
        left.push_back({indexOf(namePart(key)), uses.size(), items.size()});
        for (const INC_CIcpItem& item : items) uses.push_back(indexOf(namePart(item.value)));
    }
    // Peel off every POU that uses nothing that itself uses something; what
    // remains can only be a cycle.
    bool dropped = true;
    while (dropped) {
        dropped = false;
        size_t kept = 0;
        for (User& user : left) {
            const auto first = uses.begin() + static_cast<std::ptrdiff_t>(user.first);
            const auto end = std::remove_if(
                first, first + static_cast<std::ptrdiff_t>(user.count),
                [&](std::ptrdiff_t used) { return used < 0 || !isUser[static_cast<size_t>(used)]; });
            user.count = static_cast<size_t>(end - first);
            if (user.count == 0) {
                isUser[static_cast<size_t>(user.name)] = 0;
                dropped = true;
            } else {
                left[kept++] = user;
            }
        }
        left.resize(kept);
    }
    if (left.empty()) return false;
    std::string joined;
    for (size_t i = 0; i < userNames.size(); ++i) {
        if (!isUser[i]) continue;
        if (!joined.empty()) joined += ',';
        joined += userNames[i];
    }
    names += joined;
    return true;
}

int INC_CCompileState::InvalidateUsers(int32_t pouNumber, const std::string& conf,
                                       const std::string& res) {
    IcpMap map;
    if (!LoadIcp(IcpPathOf(ResourceFolder(conf, res)), map)) return 1;
    return InvalidateUsersIn(map, pouNumber, conf, res);
}

int INC_CCompileState::InvalidateUsersIn(const IcpMap& map, int32_t pouNumber,
                                         const std::string& conf, const std::string& res) {
    const std::string folder = ResourceFolder(conf, res);
    bool users = false;
    int ok = InvalidateUsersOf(map, pouNumber, folder, users);
    if (users) ok &= ClearResourceSummaryIn(folder);
    return ok;
}

int INC_CCompileState::InvalidateUsersOf(const IcpMap& map, int32_t pouNumber,
                                         const std::string& resourceFolder, bool& cleared) {
    int ok = 1;
    // The keys that hold an instance of each POU number, in map order and
    // item order: one read of the uses, then each user is reached at once.
    std::unordered_map<int32_t, std::vector<const std::string*>> holders;
    for (const auto& [key, items] : map)
        for (const INC_CIcpItem& item : items)
            if (item.kind == "FB") holders[item.number].push_back(&key);
    std::deque<int32_t> work{pouNumber};
    // Each POU is cleared once, which also ends the walk should the uses
    // form a cycle after all.
    std::set<int32_t> seen{pouNumber};
    while (!work.empty()) {
        const auto found = holders.find(work.front());
        work.pop_front();
        if (found == holders.end()) continue;
        for (const std::string* key : found->second) {
            int32_t user = ToNumber(INC_GetPouNumber(*key, map, PouNumbers()));
            if (user > 0 && seen.insert(user).second) {
                ok &= ClearPouStatesOnlyIn(resourceFolder, INC_NamePart(*key));
                cleared = true;
                work.push_back(user);
            }
        }
    }
    return ok;
}

int INC_CCompileState::IsPouInIcp(const std::string& folderPath, const std::string& pouName) {
    IcpMap map;
    if (!LoadIcp(IcpPathOf(folderPath), map)) return 1;
    for (const auto& [key, items] : map)
        if (EqualsNoCase(INC_NamePart(key), pouName)) return 1;
    return 0;
}

int INC_CCompileState::CheckItems(const std::string& folderPath, std::string& name) const {
    IcpMap map;
    if (!LoadIcp(IcpPathOf(folderPath), map)) return 0;
    std::map<std::string, int32_t> current;  // upper-case name -> number
    for (const std::string& key : PouNumbers().Keys())
        current[plat::text::ToUpperAscii(INC_NamePart(key))] =
            std::atoi(INC_GetPouNumber(key, {}, INC_CPouNumbers()).c_str());
    for (const auto& [key, items] : map) {
        for (const INC_CIcpItem& item : items) {
            const auto found = current.find(plat::text::ToUpperAscii(INC_NamePart(item.value)));
            if (found == current.end() || found->second == item.number) continue;
            name = INC_NamePart(item.value);
            return 1;
        }
    }
    return 0;
}

void INC_CCompileState::FreeIcpMap() {
    m_currentValuesValid = false;
    // A lent map goes back as it was lent: what changed was not written.
    GiveBackLent(false, {});
    m_lent = false;
    m_lentBefore.clear();
    // A taken map given back unchanged is the file's map again.
    if (m_takenText && m_changedKeys.empty() && !m_icpPath.empty())
        g_icpCopies.Keep(plat::paths::ToNative(m_icpPath), std::move(m_takenText),
                         std::move(m_map));
    m_takenText.reset();
    m_changedKeys.clear();
    m_map.clear();
    m_currentKey.clear();
}

// ------------------------------------------------------------ atomic write

int INC_WriteFileAtomic(const std::string& path, INC_Text content,
                        std::function<void()> onLateFailure) {
    const std::string native = plat::paths::ToNative(path);
    {
        KeptWrites& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.depth > 0) {
            // The last write wins over a kept map too.
            kept.uses.erase(native);
            kept.instances.erase(native);
            kept.files[native] = {std::move(content), std::move(onLateFailure)};
            return 1;
        }
    }
    return WriteFileNow(native, *content);
}

namespace {

int WriteFileNow(const std::string& native, const std::string& content) {
    StateWrites().Note(native);
    const std::string temp = native + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    size_t done = 0;
    bool ok = true;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), native.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    else plat::paths::NoteCreated(native);
    return ok ? 1 : 0;
}

}  // namespace
