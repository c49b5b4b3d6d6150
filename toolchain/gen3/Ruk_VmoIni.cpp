/*
 * Works out the tool's program, temporary, library and application folders within fixed length
 * limits, and records them in a tool ini file and the user's registry. WriteInitFile leads the
 * run: _LocateFolders clears the folder set shared by the whole process, _ReadInitFile fills it,
 * and the keys are written after that. Paths that are too long pass through _SubstituteLongPath,
 * which reuses a recorded symbolic link or lets _DefineSubstDrive make one. One mutex guards the
 * shared set, and the static getters hand out copies of it.
 */
#include "toolchain/gen3/Ruk_VmoIni.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/folders/RuntimeFolder.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "shared/settings/OptFunctions.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
    kMsgPathTooLong = 8,
    kMsgFolderNotSet = 9,
    kMsgDriveDefined = 29,
    kMsgDriveUsed = 30,
};

constexpr const char* kSection = "KV377";
constexpr const char* kToolKey = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO";
constexpr const char* kSubstKey = "PyxSubst";
constexpr const char* kSubstLibKey = "PyxSubstLib";
// Compared with "<", while the limits below are inclusive: a project path of 69 characters passes
// and one of 70 is reported, but a temporary folder of exactly kMaxTmp characters still fits.
constexpr size_t kShortBuffer = 70;  // a short form fits with its terminating zero
constexpr size_t kMaxSubstituted = 30;
constexpr size_t kMaxBin = 56;
constexpr size_t kMaxTmp = 50;
constexpr size_t kMaxLib = 50;
constexpr size_t kMaxApl = 56;
constexpr int kBinFolderKind = 11;
constexpr const char* kLibFolders[] = {"CCNV", "CFBL", "CUSP", "DEFS", "FBL", "FNC", "SRC"};

// The folders of the tool, one set for the process.
struct ToolFolders {
    std::string exe, tmp, apl, lib;
    // Becomes 1 once a run has written a key. Later runs carry it over, so clearing the paths does
    // not reset it.
    int32_t ready = 0;
};
// Held just while the set is copied, cleared or replaced, never during file work. It is not
// recursive, so no method may call a getter while holding it.
std::mutex g_foldersMutex;
ToolFolders g_folders;

std::string ReadKey(const std::string& ini, const char* key) {
    return plat::profile::GetString(ini, kSection, key, std::string());
}

bool SameNoCase(const std::string& a, const std::string& b) { return Vmo3_Upper(a) == Vmo3_Upper(b); }

// A failure does not throw and is not returned. A caller that has to know asks ShortForm
// afterwards, which gives nothing for a folder that is not there.
void MakeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(plat::paths::ToNative(path), ec);
}

}  // namespace

Ruk_CVmoIni::Ruk_CVmoIni() : Vmo3GenCReporter(nullptr, nullptr) {}

Ruk_CVmoIni::Ruk_CVmoIni(ERR_CError* error, Tov_IBuildObserver* window)
    : Vmo3GenCReporter(error, window) {}

std::string Ruk_CVmoIni::GetAplFolder() {
    std::lock_guard<std::mutex> guard(g_foldersMutex);
    return g_folders.apl;
}
std::string Ruk_CVmoIni::GetLibFolder() {
    std::lock_guard<std::mutex> guard(g_foldersMutex);
    return g_folders.lib;
}
std::string Ruk_CVmoIni::GetExeFolder() {
    std::lock_guard<std::mutex> guard(g_foldersMutex);
    return g_folders.exe;
}
std::string Ruk_CVmoIni::GetTmpFolder() {
    std::lock_guard<std::mutex> guard(g_foldersMutex);
    return g_folders.tmp;
}
int32_t Ruk_CVmoIni::IsReady() {
    std::lock_guard<std::mutex> guard(g_foldersMutex);
    return g_folders.ready;
}

void Ruk_CVmoIni::CreateFolderPath(const std::string& path) { MakeFolder(path); }

std::optional<std::string> Ruk_CVmoIni::ShortForm(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path native(plat::paths::ToNative(path));
    if (!fs::exists(native, ec)) return std::nullopt;
    // The normalisation works on the text alone and follows no links, so a path through a
    // substituted drive keeps its short spelling. "/a/./b/../c/" becomes "/a/c"; the size test
    // below keeps the root "/" whole.
    std::string out = native.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string Ruk_CVmoIni::DriveFolder() {
    const std::optional<std::string> runtime = plat::folders::RuntimeFolder();
    // An empty result makes _DefineSubstDrive return at once, leaving the caller's path unchanged.
    if (!runtime) return std::string();
    const std::string folder = *runtime + "/vd";
    ::mkdir(folder.c_str(), 0700);
    // Only a folder of the user that no one else may write to holds drives:
    // another user's folder could point a drive anywhere.
    struct stat status {};
    // lstat looks at the entry itself, so a link named "vd" fails the directory test whatever it
    // points to. Mode 0700 passes, while 0770 is turned down for its group write bit.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return std::string();
    return folder;
}

int32_t Ruk_CVmoIni::WriteInitFile(const std::string& projectFolder, int32_t* errorCount,
                                   const std::string& libraryFolderSetting) {
    std::string toolIni;
    int32_t result = 0;
    if (_LocateFolders(projectFolder, toolIni, libraryFolderSetting)) {
        std::error_code ec;
        // Removed first so that no key of an earlier run survives in the new file. When
        // _LocateFolders returns 0, the earlier file is left as it is.
        fs::remove(plat::paths::ToNative(toolIni), ec);
        // Works on a copy, so the lock is not held while the profile file is written.
        const ToolFolders folders = [] {
            std::lock_guard<std::mutex> guard(g_foldersMutex);
            return g_folders;
        }();
        const std::pair<const char*, const std::string*> keys[] = {
            {"VmoExe", &folders.exe}, {"VmoTmp", &folders.tmp}, {"VmoApl", &folders.apl},
            {"VmoLib", &folders.lib}};
        for (const auto& [key, value] : keys)
            if (plat::profile::WriteString(toolIni, kSection, key, *value)) result = 1;
        if (result) {
            SetToolIniRegistry(toolIni);
            std::lock_guard<std::mutex> guard(g_foldersMutex);
            g_folders.ready = 1;
        }
    }
    if (errorCount) *errorCount += m_nErrors;
    return result;
}

int32_t Ruk_CVmoIni::_LocateFolders(const std::string& projectFolder, std::string& toolIni,
                                    const std::string& librarySetting) {
    {
        // This block ends before _ReadInitFile is called, because that method locks the same mutex
        // again. Clearing first means that a run which ends early leaves no paths of the previous
        // project behind.
        std::lock_guard<std::mutex> guard(g_foldersMutex);
        g_folders.exe.clear();
        g_folders.tmp.clear();
        g_folders.apl.clear();
        g_folders.lib.clear();
    }
    std::string ini;
    OPT_GetIniFilePath(ini);
    const int32_t result = _ReadInitFile(projectFolder, ini, librarySetting);
    std::string bin;
    OPT_GetFolderPath(kBinFolderKind, bin);
    const std::string folder = plat::paths::Join(bin, "Vmo3");
    // The folder has to exist before ShortForm is asked, since a missing path has no short form
    // and the long spelling would be taken instead.
    MakeFolder(folder);
    toolIni = plat::paths::Join(ShortForm(folder).value_or(folder), "VMO.INI");
    return result;
}

int32_t Ruk_CVmoIni::_ReadInitFile(std::string project, const std::string& ini,
                                   const std::string& librarySetting) {
    // Errors do not stop the run, so one pass can report several folders. The return value
    // compares the count with this one, so errors reported before the call do not make it fail.
    const int32_t errorsBefore = m_nErrors;
    // Keeps the caller's spelling, because the next line may rewrite the project to a drive path
    // while the library setting still uses the original text.
    const std::string received = project;
    _SubstituteLongPath(project, ini, kSubstKey);
    if (const auto shortForm = ShortForm(project); shortForm && shortForm->size() < kShortBuffer)
        project = *shortForm;
    else
        _ReportFolderError("PROJECT", kMsgPathTooLong, project);
    std::error_code ec;
    if (ini.empty() || !fs::is_regular_file(plat::paths::ToNative(ini), ec)) return 1;
    ToolFolders found;
    const std::string bin = ReadKey(ini, "PyxBin");
    // The limit applies to the bin folder alone; the tool folder and the closing slash appended
    // below are not counted.
    if (const auto shortBin = ShortForm(bin); shortBin && shortBin->size() <= kMaxBin)
        found.exe = plat::paths::Join(*shortBin, "Vmo3") + "/";
    else
        _ReportFolderError("BIN", kMsgPathTooLong, bin);

    const std::string tmpSetting = ReadKey(ini, "PyxTmp");
    std::string tmp = ShortForm(tmpSetting).value_or(std::string());
    // A temporary folder that is set but does not exist gives an empty short form. It does not
    // fall back to the system folder but goes to the error branch further down.
    if (tmpSetting.empty() || tmp.size() > kMaxTmp) {
        // The system's temporary folder stands in for a missing or long one.
        const std::string system = fs::temp_directory_path(ec).string();
        tmp = system.size() <= kMaxTmp ? system : std::string();
    }
    if (!tmp.empty() && tmp.size() <= kMaxTmp) {
        MakeFolder(tmp);
        // Asked again because the system's folder has not been normalised yet, and to see whether
        // the folder could really be made. If not, found.tmp stays empty and is reported as not
        // set.
        const auto again = ShortForm(tmp);
        if (again && again->size() <= kMaxTmp) {
            found.tmp = *again;
            for (const char* sub : {"OBJS", "DATA", "RELS"}) MakeFolder(plat::paths::Join(found.tmp, sub));
        }
    } else {
        _ReportFolderError("TMP", kMsgPathTooLong, tmpSetting);
    }
    if (found.exe.empty()) _ReportFolderError("BIN", kMsgFolderNotSet, std::string());
    if (found.tmp.empty()) _ReportFolderError("TMP", kMsgFolderNotSet, std::string());

    const std::string ownLib = plat::paths::Join(project, "VMO3/Lib");
    if (librarySetting.empty()) {
        found.lib = ownLib;
    } else if (librarySetting.find(received) == std::string::npos) {
        found.lib = plat::paths::Join(librarySetting, "VMO3/Lib");
        // The library has its own key, so its drive is recorded apart from the project's and
        // neither replaces the other.
        _SubstituteLongPath(found.lib, ini, kSubstLibKey);
    } else {
        // For a library below the project, the tail is put on the possibly substituted project
        // path, so both share one drive. With project "/data/customers/north/plants/Mill" and
        // setting "/data/customers/north/plants/Mill/libs", the tail is "/libs" and the library
        // becomes "<drive>/Mill/libs/VMO3/Lib".
        const std::string end = librarySetting.size() > received.size()
                                    ? librarySetting.substr(received.size())
                                    : std::string();
        if (!end.empty()) {
            const std::string path = plat::paths::Join(project + end, "VMO3/Lib");
            const auto shortLib = ShortForm(path);
            found.lib = shortLib && shortLib->size() < kShortBuffer ? *shortLib : std::string();
        } else {
            found.lib = ownLib;
        }
    }
    if (found.lib.size() > kMaxLib) {
        _ReportFolderError("LIB", kMsgPathTooLong, found.lib);
    } else {
        MakeFolder(found.lib);
    }
    // Each subfolder is measured by itself, since the library can fit while its subfolders do not.
    // At 46 characters, "/CCNV" makes 51 and is reported, while "/FBL" makes 50 and is created.
    for (const char* sub : kLibFolders) {
        const std::string path = found.lib + "/" + sub;
        if (path.size() > kMaxLib) _ReportFolderError(std::string("LIB\\") + sub, kMsgPathTooLong, path);
        else MakeFolder(path);
    }
    found.apl = plat::paths::Join(project, "VMO3/Apl");
    if (found.apl.size() > kMaxApl) _ReportFolderError("APL", kMsgPathTooLong, found.apl);
    else MakeFolder(found.apl);
    {
        // The set is replaced in one step, so a getter sees either the cleared paths or the
        // finished ones. The ready flag is copied first because the new set starts with 0.
        std::lock_guard<std::mutex> guard(g_foldersMutex);
        found.ready = g_folders.ready;
        g_folders = found;
    }
    return m_nErrors == errorsBefore ? 1 : 0;
}

void Ruk_CVmoIni::_SubstituteLongPath(std::string& path, const std::string& ini, const char* key) {
    if (const auto shortForm = ShortForm(path); shortForm && shortForm->size() <= kMaxSubstituted) {
        path = *shortForm;
        return;
    }
    const std::string value = ini.empty() ? std::string() : ReadKey(ini, key);
    // The recorded value is "drive@folder". The search starts at 1 so that the drive part cannot
    // be empty; "/run/vd/Z@/data/plants" splits at 9 into "/run/vd/Z" and "/data/plants".
    const size_t at = value.find('@', 1);
    if (value.empty() || at == std::string::npos) {
        _DefineSubstDrive(path, ini, key);
        return;
    }
    const std::string drive = value.substr(0, at);
    const std::string folder = value.substr(at + 1);
    std::error_code ec;
    // A drive outside the user's own drive folder is not taken.
    const std::string own = DriveFolder();
    const std::string target = !own.empty() && drive.rfind(own + "/", 0) == 0
                                   ? fs::read_symlink(drive, ec).string()
                                   : std::string();
    // A drive that stands for no folder is never the one recorded.
    if (target.empty() || !SameNoCase(target, folder)) {
        _DefineSubstDrive(path, ini, key);
    } else if (path.size() > target.size() && path.compare(0, target.size(), target) == 0 &&
               path[target.size()] == '/') {
        // The slash required after the prefix keeps sibling folders out: with a drive for
        // "/data/plants", "/data/plants/Mill" becomes drive plus "/Mill", but "/data/plants2" does
        // not match.
        path = drive + path.substr(target.size());
        _ReportInfo(kMsgDriveUsed, drive, target);
    } else {
        // The recorded drive serves another folder. Its link is removed before a new one is
        // defined, which frees the letter for the search.
        if (fs::read_symlink(drive, ec).string() == target) fs::remove(drive, ec);
        _DefineSubstDrive(path, ini, key);
    }
}

void Ruk_CVmoIni::_DefineSubstDrive(std::string& path, const std::string& ini, const char* key) {
    const std::string drives = DriveFolder();
    if (drives.empty()) return;
    std::string drive;
    // Tries the 23 letters from Z down to D and takes the first one without an entry. lstat also
    // sees a link whose folder is gone, so such a letter counts as taken.
    for (char letter = 'Z'; letter >= 'D' && drive.empty(); --letter) {
        const std::string candidate = drives + "/" + letter;
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) drive = candidate;
    }
    // Without a free drive the path stays as it is (its length is reported
    // by the caller).
    if (drive.empty()) return;
    // The link stands for the parent folder and the last part stays in the path:
    // "/data/plants/Mill" links "/data/plants" and keeps "/Mill". A path without a parent part is
    // linked whole.
    const size_t slash = path.find_last_of('/');
    const bool split = slash != std::string::npos && slash > 0;
    const std::string folder = split ? path.substr(0, slash) : path;
    const std::string rest = split ? path.substr(slash) : std::string();
    // symlink fails if the name has been taken since the search. The path is then left alone, and
    // nothing is recorded or reported for a drive that was not made.
    if (::symlink(folder.c_str(), drive.c_str()) != 0) return;
    if (!ini.empty()) plat::profile::WriteString(ini, kSection, key, drive + "@" + folder);
    _ReportInfo(kMsgDriveDefined, drive, folder);
    path = drive + rest;
}

void Ruk_CVmoIni::_ReportFolderError(const std::string& kind, int32_t number, const std::string& path) {
    _ReportErrorDetail(number, kind, path);
}

void Ruk_CVmoIni::_ReportInfo(int32_t number, const std::string& first, const std::string& second) {
    Vmo3GenCReporter::_ReportInfo(number, "APL:", {first, second});
}

// The key calls give 0 for success, which is turned round here: 1 means that the value was stored.
int32_t SetToolIniRegistry(const std::string& path) {
    plat::registry::Key key;
    if (key.Open(plat::registry::Hive::CurrentUser, kToolKey, true, true) != 0) return 0;
    return key.SetString(std::string(), path) == 0 ? 1 : 0;
}

int32_t ClearToolIniRegistry() {
    plat::registry::Key key;
    if (key.Open(plat::registry::Hive::CurrentUser, kToolKey, true) != 0) return 0;
    return key.DeleteValue(std::string()) == 0 ? 1 : 0;
}
