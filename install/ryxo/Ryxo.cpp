// The installer support library (see Ryxo.h).
#include "install/ryxo/Ryxo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"

namespace fs = std::filesystem;
namespace um = plat::usermsg;

namespace {

constexpr int32_t kInterfaceVersion = 3;
// Longest path of a folder pattern ("<folder>/*") the copy accepts.
constexpr size_t kMaxPath = 259;

std::vector<std::string>& ProjectList() {
    static std::vector<std::string> list;
    return list;
}

void ShowError(const std::string& text, const char* exportName) {
    um::MessageBox(text, exportName, um::MB_OK | um::MB_ICONERROR);
}

std::string Bracketed(const char* format, const std::string& path) {
    std::string text = format;
    text.replace(text.find("%s"), 2, path);
    return text;
}

// The entries of a folder sorted by name, so that the list and the copies
// do not depend on the order the file system keeps. Symbolic links are
// taken as files: a link to a folder above would never end.
struct Entries {
    std::vector<std::string> folders, files;
};
Entries ListFolder(const std::string& folder) {
    Entries out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() == fs::file_type::directory)
            out.folders.push_back(name);
        else
            out.files.push_back(name);
    }
    std::sort(out.folders.begin(), out.folders.end());
    std::sort(out.files.begin(), out.files.end());
    return out;
}

// Appends the files of `extension` (case-blind) under `folder` to the list:
// those of the subfolders first, depth first, then the folder's own.
void CollectFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& list) {
    const Entries entries = ListFolder(folder);
    for (const std::string& sub : entries.folders) CollectFiles(plat::paths::Join(folder, sub), extension, list);
    for (const std::string& name : entries.files) {
        if (!plat::text::EqualsNoCase(plat::paths::Extension(name), extension)) continue;
        std::error_code ec;
        if (!fs::is_regular_file(plat::paths::Join(folder, name), ec)) continue;
        list.push_back(plat::paths::Join(folder, name));
    }
}

std::string FolderArgument(const char* folder) {
    std::string path = plat::paths::ToNative(folder);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

enum class ReadResult { Plain, Protected, Failed };

// Reads a plain file's lines, each ended by a line feed (a carriage return
// before it dropped); a file whose first byte marks the protected form is
// left unread.
ReadResult ReadPlainLines(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Failed;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ReadResult::Failed;
    if (!content.empty() && QzC_IsProtected(static_cast<unsigned char>(content[0]))) return ReadResult::Protected;
    text.clear();
    text.reserve(content.size() + 1);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        size_t stop = end;
        if (stop > start && content[stop - 1] == '\r') --stop;
        text.append(content, start, stop - start);
        text += '\n';
        start = end + 1;
    }
    return ReadResult::Plain;
}

// Writes `text` protected under the key of `keySource` to a file beside
// `path` that then replaces it, keeping its permissions; false when it
// cannot (`path` is then as it was).
bool WriteProtected(const std::string& path, const std::string& text, const char* keySource) {
    std::string key;
    if (!QzC_GetKeySource().OwnerKey(keySource, key) || key.empty()) return false;
    std::error_code ec;
    const fs::perms mode = fs::status(path, ec).permissions();
    const bool written = QzC_WriteFileReplacing(path, text, key).empty();
    std::fill(key.begin(), key.end(), '\0');
    if (written && !ec) fs::permissions(path, mode, ec);
    return written;
}

void CopyTree(const std::string& source, const std::string& destination) {
    if (source.size() + 2 > kMaxPath) {
        ShowError(Bracketed("The source path <%s> is too long.", source), "Ryxo_FilesCopy");
        return;
    }
    std::error_code ignored;
    fs::create_directory(destination, ignored);
    const Entries entries = ListFolder(source);
    for (const std::string& sub : entries.folders)
        CopyTree(plat::paths::Join(source, sub), plat::paths::Join(destination, sub));
    for (const std::string& name : entries.files) {
        const std::string from = plat::paths::Join(source, name);
        const std::string to = plat::paths::Join(destination, name);
        std::error_code ec;
        if (!fs::is_regular_file(from, ec)) continue;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::string text = "Error copying file from <" + from + "> to <" + to + ">.\n" + ec.message();
            ShowError(text, "Ryxo_FilesCopy");
        }
    }
}

}  // namespace

const std::vector<std::string>& ryxo::ProjectList() { return ::ProjectList(); }

extern "C" {

int32_t Ryxo_GetLibVersion() { return kInterfaceVersion; }

int32_t Ryxo_CheckProjectSize(const char* path) {
    if (path && *path) ProjectList().push_back(plat::paths::ToNative(path));
    return 0;
}

int32_t Ryxo_FullCheck(const char* folder) {
    if (!folder || !*folder) {
        ShowError("No path has been provided.", "Ryxo_FullCheck");
        return -1;
    }
    CollectFiles(FolderArgument(folder), "STF", ProjectList());
    if (ProjectList().empty()) {
        ShowError("Project list is empty.", "Ryxo_FullCheck");
        return -2;
    }
    return static_cast<int32_t>(ProjectList().size());
}

int32_t Ryxo_CheckDiskSize(const char* keySource) {
    auto& list = ProjectList();
    if (list.empty()) {
        ShowError("Project list is empty.", "Ryxo_CheckDiskSize");
        return -1;
    }
    const char* key = keySource ? keySource : "";
    size_t done = 0;
    int32_t result = 0;
    std::string text;
    for (; done < list.size(); ++done) {
        const std::string& path = list[done];
        const ReadResult read = ReadPlainLines(path, text);
        if (read == ReadResult::Failed) {
            ShowError(Bracketed("Cannot open <%s> for reading.", path), "Ryxo_CheckDiskSize");
            result = -3;
            break;
        }
        if (read == ReadResult::Protected) continue;
        if (!WriteProtected(path, text, key)) {
            ShowError(Bracketed("Cannot create crypted file <%s>.", path), "Ryxo_CheckDiskSize");
            result = -2;
            break;
        }
    }
    // What was done leaves the list; a second call goes on with the rest.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(done));
    return result;
}

int32_t Ryxo_Touch(const char* folder) {
    auto& list = ProjectList();
    list.clear();
    if (folder && *folder) {
        const std::string root = FolderArgument(folder);
        for (const char* extension : {"XWS", "XTC", "RWS", "RTC"}) CollectFiles(root, extension, list);
    }
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    int32_t result = -1;
    for (const std::string& path : list) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            ShowError(Bracketed("Error getting the status of file <%s>.", path), "Ryxo_Touch");
            result = 0;
            continue;
        }
        const struct timespec times[2] = {status.st_atim, now};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
            ShowError(Bracketed("Error setting the time of file <%s>.", path), "Ryxo_Touch");
            result = 0;
        }
    }
    list.clear();
    return result;
}

int32_t Ryxo_FilesCopy(const char* source, const char* destination) {
    if (!source || !*source) {
        ShowError("No source path has been provided.", "Ryxo_FilesCopy");
        return -1;
    }
    CopyTree(FolderArgument(source), FolderArgument(destination ? destination : ""));
    return -1;
}

}  // extern "C"
