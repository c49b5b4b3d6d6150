#pragma once
// Path helpers. Stored paths may use '\' or '/' as separator; paths we build
// use '/'. Look-ups can ignore case, as Windows file systems do.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::paths {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Replaces every '\' by '/'.
std::string ToNative(const std::string& path);

// Appends `part` to `base` with exactly one separator between them ('/'
// unless `base` already ends with a separator of either kind).
std::string Join(const std::string& base, const std::string& part);

// Why a name cannot be one component of a path (NameFault::None: it can).
enum class NameFault {
    None,
    Empty,         // "" (or only blanks)
    DotName,       // ".", ".." or any name made only of dots and blanks
    Separator,     // holds '/' or '\'
    Absolute,      // starts with a drive ("C:")
    ControlChar,   // holds a character below 0x20 or DEL
    Wildcard,      // holds '*' or '?' (a path built from it would be a file pattern)
};
NameFault CheckName(std::string_view name);

// The one way a name read from a project, a file, a dialog or a command line
// becomes part of a path: `folder` + '/' + `name` + `suffix`, or nothing
// when `name` fails CheckName (a name that could leave `folder` or name
// something other than a child of it). `suffix` is ours ("", ".stf") and is
// not checked.
std::optional<std::string> JoinName(const std::string& folder, std::string_view name, std::string_view suffix = {});

// Folder part (without trailing separator) and file part of a path; either
// separator counts.
std::string DirName(const std::string& path);
std::string FileName(const std::string& path);
// Extension without the dot ("" when none); StemName is the file name without it.
std::string Extension(const std::string& path);
std::string StemName(const std::string& path);

// Splits a path into its components (empty components dropped).
std::vector<std::string> Components(const std::string& path);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);
// Creates the folder and its parents; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Finds an existing file or folder whose path equals `path` when case is
// ignored component by component. Exact matches win. Returns the real path.
std::optional<std::string> FindNoCase(const std::string& path);
// True when `path` names a folder, as spelt or with another case (either
// separator): the check of a folder a user named on a command line.
bool IsDirectoryNoCase(const std::string& path);
// FindNoCase of a path the caller has just found missing as it is spelt:
// the same answer without looking at that spelling once more first.
std::optional<std::string> FindOtherSpelling(const std::string& path);

// How many folders this process has read the names of through these helpers
// and the callers that note their own listings: what a look-up costs, for
// the tests that keep an operation from listing a folder again and again.
uint64_t FolderListings();
void NoteFolderListed();

// While a ListingScope lives, FindNoCase on this thread lists each folder at
// most once and answers later look-ups in it from that listing (a name it
// finds is still checked to exist). For a build, which owns the folders it
// looks in: names it creates through NoteCreated are added to the listings;
// other names are found when they are looked up in their exact case. Scopes
// nest; the listings go with the outermost.
class ListingScope {
public:
    ListingScope();
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;
};
// Tells the listings of this thread's ListingScope, if any, that `path` now
// exists.
void NoteCreated(const std::string& path);

// While a FolderScope lives, StatFile, LstatFile and OpenFile on this thread
// look a path that names a file directly in its folder (spelt as the scope
// was given it, without a trailing separator) up relative to a descriptor of
// the folder opened once: the kernel walks one component of the path, not
// all of them. For a pass over the files of one folder that the build owns
// and does not move while the pass runs. Other paths, and all of them when
// the folder could not be opened, are looked up as they are spelt. Scopes
// nest; each covers its own folder.
class FolderScope {
public:
    explicit FolderScope(const std::string& folder);
    ~FolderScope();
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;
    // ::stat of the file `name` directly in the folder (a name without
    // separators, not "." or ".."), relative to the folder opened: -1 with
    // errno EBADF when the folder could not be opened, EINVAL for a name
    // that is not one of a file in it, for the caller to look the path up
    // itself.
    int StatName(std::string_view name, struct stat& status) const;

private:
    int m_fd = -1;
};
// ::stat, ::lstat and ::open (without O_CREAT) of a native path, through
// the folder of a FolderScope when the path lies directly in one.
int StatFile(const std::string& native, struct stat& status);
int LstatFile(const std::string& native, struct stat& status);
int OpenFile(const std::string& native, int flags);

// The folder of the running program (from /proc/self/exe), overridable by
// VELMORA_MODULE_DIR.
std::string ModuleDir();

// A file's identity as its status tells it: device, inode, size, and the
// modification and change times to the nanosecond. Every rewrite, removal,
// replacement (a rename over it) or change of mode alters it.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& status);
// How long before a read both times of a file must lie for a copy kept by
// the file's identity to be trusted: a file changed less long ago may change
// again within the same tick of the clock that stamps its times (on some
// file systems a tick of a second or two) and keep its identity.
inline constexpr int64_t kIdentitySettleNs = 2'000'000'000;
// Whether both times of `identity` lie `settleNs` or more before `nowNs` (a
// time in nanoseconds since the epoch on the file clock below): a file time
// later than it counts as recent. A file changed less long ago may change
// again within the same tick of the clock that stamps its times and keep
// its identity.
bool IdentitySettled(const FileIdentity& identity, int64_t settleNs, int64_t nowNs);

// Now, in nanoseconds since the epoch, on the clock that stamps file times:
// the kernel's real-time clock, read past whatever clock the process's C
// library may have been given (a test harness can set the process's date
// apart from the files'). A reading of some milliseconds ago may be
// answered, never a time after the call: what is older than it by some
// span is older than that span now too.
int64_t FileClockNowNs();
// While one lives, FileClockNowNs answers `shiftNs` later: for tests of what
// the age of a file decides. Not for use in threads running beside it.
class FileClockShift {
public:
    explicit FileClockShift(int64_t shiftNs);
    ~FileClockShift();
    FileClockShift(const FileClockShift&) = delete;
    FileClockShift& operator=(const FileClockShift&) = delete;

private:
    int64_t m_before;
};

}  // namespace plat::paths
