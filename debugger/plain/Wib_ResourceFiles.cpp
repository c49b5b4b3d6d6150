// The files of a resource folder: the download mark, the link report and the
// copies kept after a transfer.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace fs = std::filesystem;

namespace {

// Name endings of the files of a resource R (after its name) and of its
// folder D.
constexpr std::string_view kDebugSymbols = "_SymbolsDebug.xtc";
constexpr std::string_view kDebugSymbolsXcc = "_SymbolsDebug.xcc";
constexpr std::string_view kTargetSymbols = "_SymbolsTarget.xtc";
constexpr std::string_view kDownloadedSymbols = "_SymbolsDebug.d.xtc";
constexpr std::string_view kLinkReport = "_MdfLinkReport.mtc";
constexpr std::string_view kSavedLinkReport = "_MdfLinkReport.s.mtc";
constexpr std::string_view kSfcExtension = ".sfc";
constexpr std::string_view kSavedSfcExtension = ".s.sfc";

// One copy kept after a transfer: from the file of the build to its saved
// name. Resource files are named after the resource; the others are files of
// the folder.
struct SavedCopy {
    std::string_view from;
    std::string_view to;
    bool ofResource;
};
constexpr SavedCopy kSavedSymbols[] = {
    {kDebugSymbols, "_SymbolsDebug.s.xtc", true},
    {kDebugSymbolsXcc, "_SymbolsDebug.s.xcc", true},
    {kTargetSymbols, "_SymbolsTarget.s.xtc", true},
};
constexpr SavedCopy kDownloadedCopies[] = {
    {kDebugSymbols, kDownloadedSymbols, true},
    {kDebugSymbolsXcc, "_SymbolsDebug.d.xcc", true},
};
constexpr SavedCopy kSavedBuildFiles[] = {
    {kLinkReport, kSavedLinkReport, true},
    {"MdfConf.txt", "MdfConf.s.txt", false},
    {"_LinkInfo.mtc", "_LinkInfo.s.mtc", true},
};

// Size of the blocks a copy reads and writes.
constexpr size_t kCopyBlockSize = 2048;

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           plat::text::EqualsNoCase(text.substr(text.size() - end.size()), end);
}

// The folder of one resource. The configuration and resource names must be
// plain names (nothing that leads out of the project folder); the folders are
// found without regard to case.
class ResourceFolder {
public:
    static std::optional<ResourceFolder> Of(const std::string& projectFolder,
                                            const std::string& conf, const std::string& res) {
        const auto confFolder = plat::paths::JoinName(plat::paths::ToNative(projectFolder), conf);
        if (!confFolder) return std::nullopt;
        const auto resFolder = plat::paths::JoinName(*confFolder, res);
        if (!resFolder) return std::nullopt;
        return ResourceFolder(plat::paths::FindNoCase(*resFolder).value_or(*resFolder), res);
    }

    // The file of the folder with that name: the existing one whose name
    // differs only in case, else the name itself.
    std::string File(std::string_view name) const {
        const std::string path = plat::paths::Join(m_folder, std::string(name));
        return plat::paths::FindNoCase(path).value_or(path);
    }
    // R + `ending`.
    std::string ResourceFile(std::string_view ending) const {
        return File(m_resource + std::string(ending));
    }
    std::string FileOf(const SavedCopy& copy, std::string_view name) const {
        return copy.ofResource ? ResourceFile(name) : File(name);
    }

    // Names of the regular files of the folder, sorted.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    ResourceFolder(std::string folder, std::string resource)
        : m_folder(std::move(folder)), m_resource(std::move(resource)) {}

    std::string m_folder;
    std::string m_resource;
};

bool CanRead(const std::string& path) {
    if (!plat::paths::IsFile(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

enum class CopyOutcome { NoSource, Copied, Failed };

// Writes the rest of `in` to the open file `fd` in blocks; false on a read or
// write error.
bool CopyBlocks(std::FILE* in, int fd) {
    char block[kCopyBlockSize];
    size_t n;
    do {
        n = std::fread(block, 1, sizeof block, in);
        for (size_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, block + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
    } while (n == sizeof block);
    return !std::ferror(in);
}

// A new file beside `path` for writing its next content; -1 when none can be
// made.
int CreateSibling(const std::string& path, std::string& sibling) {
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        plat::paths::Join(plat::paths::DirName(path), std::string(".").append(plat::paths::FileName(path)) + "." +
                                                          std::to_string(::getpid()) + ".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Copies `from` to `to`. Nothing happens when `from` cannot be read; the
// destination is written beside and then renamed, so it is either the old
// file or the whole copy.
CopyOutcome CopyWhole(const std::string& from, const std::string& to) {
    if (!plat::paths::IsFile(from)) return CopyOutcome::NoSource;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return CopyOutcome::NoSource;
    std::string sibling;
    const int fd = CreateSibling(to, sibling);
    bool ok = fd >= 0 && CopyBlocks(in, fd);
    std::fclose(in);
    if (fd >= 0) {
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        if (ok && ::rename(sibling.c_str(), to.c_str()) != 0) ok = false;
        if (!ok) ::unlink(sibling.c_str());
    }
    return ok ? CopyOutcome::Copied : CopyOutcome::Failed;
}

// The result of a series of copies: 1 while every destination exists after
// its copy and no copy has failed.
class CopySeries {
public:
    explicit CopySeries(const ResourceFolder& folder) : m_folder(folder) {}

    void Copy(const std::string& from, const std::string& to) {
        const CopyOutcome outcome = CopyWhole(from, to);
        if (m_result == 1 && (outcome == CopyOutcome::Failed || !plat::paths::IsFile(to)))
            m_result = 0;
    }
    template <size_t N>
    void Copy(const SavedCopy (&copies)[N]) {
        for (const SavedCopy& copy : copies)
            Copy(m_folder.FileOf(copy, copy.from), m_folder.FileOf(copy, copy.to));
    }
    int Result() const { return m_result; }

private:
    const ResourceFolder& m_folder;
    int m_result = 1;
};

// Replaces the saved SFC files of the folder by copies of its SFC files.
void SaveSfcFiles(const ResourceFolder& folder, CopySeries& series) {
    for (const std::string& name : folder.FileNames())
        if (EndsWithNoCase(name, kSavedSfcExtension)) std::remove(folder.File(name).c_str());
    for (const std::string& name : folder.FileNames()) {
        if (!EndsWithNoCase(name, kSfcExtension) || EndsWithNoCase(name, kSavedSfcExtension))
            continue;
        const std::string saved =
            name.substr(0, name.size() - kSfcExtension.size()) + std::string(kSavedSfcExtension);
        series.Copy(folder.File(name), folder.File(saved));
    }
}

}  // namespace

int WIBHasResourceBeenDownloaded(const std::string& projectFolder, const std::string& conf,
                                 const std::string& res) {
    const auto folder = ResourceFolder::Of(projectFolder, conf, res);
    return folder && CanRead(folder->ResourceFile(kDownloadedSymbols)) ? 1 : 0;
}

int WIBRemoveReportFile(const std::string& projectFolder, const std::string& conf,
                        const std::string& res, Wib_DOOC_T kind) {
    const auto folder = ResourceFolder::Of(projectFolder, conf, res);
    if (!folder) return 0;
    const std::string report = folder->ResourceFile(kLinkReport);
    if (CanRead(report)) return std::remove(report.c_str()) == 0 ? 1 : 0;
    if (kind != WIB_DOOC_DOWNLOAD) return 0;
    return plat::paths::IsFile(folder->ResourceFile(kSavedLinkReport)) ? 1 : 0;
}

int WIBSaveSymbolsTableFile(const std::string& projectFolder, const std::string& conf,
                            const std::string& res, Wib_DOOC_T kind, int symbols, int symbolsOnly) {
    const auto folder = ResourceFolder::Of(projectFolder, conf, res);
    if (!folder) return 0;
    CopySeries series(*folder);
    if (symbols || symbolsOnly) {
        series.Copy(kSavedSymbols);
        if (kind == WIB_DOOC_DOWNLOAD) series.Copy(kDownloadedCopies);
        if (symbolsOnly) return series.Result();
    }
    series.Copy(kSavedBuildFiles);
    SaveSfcFiles(*folder, series);
    return series.Result();
}
