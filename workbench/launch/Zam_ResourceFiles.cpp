// The resource code files for the target: what a download leaves in the
// folder the services module names. The four files are written under
// temporary names first and take their names only when all four are good,
// so a failed set never leaves a partial file behind.
#include "workbench/launch/Zam_ResourceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "debugger/download/Wib_CDownloadDlg.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"

namespace {

constexpr size_t kBlockBytes = 5120;

// The size of a regular file, or -1.
int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

// Creates `target` anew, lets `fill` write it, and checks that it holds
// `expected` bytes once on disk; 0 (and no `target`) on any error.
template <class Fill>
int WriteChecked(const std::string& target, Fill fill) {
    std::FILE* output = std::fopen(target.c_str(), "wb");
    if (!output) return 0;
    int64_t expected = 0;
    int ok = fill(output, expected);
    if (std::fflush(output) != 0 || ::fsync(::fileno(output)) != 0) ok = 0;
    if (std::fclose(output) != 0) ok = 0;
    if (ok && FileSize(target) != expected) ok = 0;
    if (!ok) std::remove(target.c_str());
    return ok;
}

}  // namespace

int Zam_AppendFile(const std::string& source, std::FILE* output) {
    if (!output) return 0;
    std::FILE* input = std::fopen(source.c_str(), "rb");
    if (!input) return 0;
    struct stat st {};
    if (::fstat(::fileno(input), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(input);
        return 0;
    }
    const long start = std::ftell(output);
    char block[kBlockBytes];
    int64_t copied = 0;
    int ok = start >= 0 ? 1 : 0;
    while (ok) {
        const size_t got = std::fread(block, 1, sizeof block, input);
        if (got > 0 && std::fwrite(block, 1, got, output) != got) ok = 0;
        copied += static_cast<int64_t>(got);
        if (got < sizeof block) {
            if (std::ferror(input)) ok = 0;
            break;
        }
    }
    std::fclose(input);
    // The source read whole (a file that changed while read is a fault),
    // and the output grown by exactly that.
    if (ok && (copied != st.st_size || std::ftell(output) != start + copied)) ok = 0;
    return ok;
}

int Zam_JoinFiles(const std::vector<std::string>& sources, const std::string& target) {
    return WriteChecked(target, [&](std::FILE* output, int64_t& expected) {
        for (const std::string& source : sources) {
            const int64_t size = FileSize(source);
            if (size < 0 || !Zam_AppendFile(source, output)) return 0;
            expected += size;
        }
        return 1;
    });
}

int Zam_CopyFile(const std::string& source, const std::string& target) {
    return Zam_JoinFiles({source}, target);
}

std::vector<std::string> Zam_ResourceTargetFiles(const std::string& targetFolder, int32_t number) {
    std::string folder = targetFolder;
    if (folder.empty() || !plat::paths::IsSeparator(folder.back())) folder += '/';
    char digits[16];
    std::snprintf(digits, sizeof digits, "%3.3x", static_cast<unsigned>(number));
    return {folder + "QUN" + digits + "01", folder + "QUN" + digits + "03", folder + "IDS" + digits + "01",
            folder + "QUNffe0d"};
}

int CZamApp::BuildResourceCodeFiles(int32_t number, const std::string& targetFolder) {
    Zam_CResource* resource = FindResourceByNumber(number);
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    if (!configuration) return 0;
    std::string resourceFolder;
    resource->GetDir(resourceFolder);
    if (resourceFolder.empty()) return 0;
    const std::string configurationFolder = plat::paths::DirName(resourceFolder);
    if (!plat::paths::Exists(targetFolder)) return 0;

    // From here on a failure leaves none of the four files (not even those
    // of an earlier download): the target never loads a mixed set.
    const std::vector<std::string> targets = Zam_ResourceTargetFiles(targetFolder, number);
    std::vector<std::string> temporaries;
    for (const std::string& target : targets) temporaries.push_back(target + ".part");
    auto fail = [&] {
        for (size_t i = 0; i < targets.size(); ++i) {
            std::remove(temporaries[i].c_str());
            std::remove(targets[i].c_str());
        }
        return 0;
    };

    const std::string name = resource->GetName();
    std::ifstream order(plat::paths::Join(resourceFolder, "DwlOrder.txt"));
    if (!order) return fail();
    std::vector<std::string> codeFiles;
    for (std::string line; std::getline(order, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string pou = plat::paths::Join(resourceFolder, name + "_Pou_" + line + ".xtc");
        if (FileSize(pou) < 0) return fail();
        codeFiles.push_back(pou);
    }
    if (order.bad()) return fail();
    const std::vector<std::string> sources = {
        plat::paths::Join(resourceFolder, name + "_Conf.xtc"),
        plat::paths::Join(resourceFolder, name + "_SymbolsTarget.xtc"),
        plat::paths::Join(configurationFolder, configuration->GetName() + "_NetworkConf.xtc")};
    for (const std::string& source : sources)
        if (FileSize(source) < 0) return fail();

    int ok = Zam_JoinFiles(codeFiles, temporaries[0]);
    for (size_t i = 0; i < sources.size(); ++i)
        if (!Zam_CopyFile(sources[i], temporaries[i + 1])) ok = 0;
    for (size_t i = 0; ok && i < targets.size(); ++i)
        if (std::rename(temporaries[i].c_str(), targets[i].c_str()) != 0) ok = 0;
    return ok ? 1 : fail();
}

int CZamApp::SaveResourceSymbols(int32_t number) {
    Zam_CResource* resource = FindResourceByNumber(number);
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    Zam_CProject* project = configuration ? configuration->GetProject() : nullptr;
    if (!project) return 0;
    const std::string& folder = project->GetProjectFolder();
    if (!Wib_CDownload::SaveSymbolsTableFile(folder, configuration->GetName(), resource->GetName())) return 0;
    return Wib_CDownload::RemoveReportFile(folder, configuration->GetName(), resource->GetName()) ? 1 : 0;
}
