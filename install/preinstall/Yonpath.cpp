#include "install/preinstall/Yonpath.h"

#include <cstdlib>
#include <system_error>
#include <filesystem>

#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace fs = std::filesystem;
namespace reg = plat::registry;

namespace yonpath {
namespace {

constexpr size_t kMaxPath = 259;

// The shell folder of `which`, created when missing; "" when it is not a
// folder afterwards.
std::string ShellFolder(plat::folders::ShellFolder which) {
    const std::string folder = plat::folders::GetShellFolder(which, true);
    return !folder.empty() && plat::paths::IsDirectory(folder) ? folder : std::string();
}

// "<Public>/Application Data" when the variable is set, created with the
// permissions of `templateFolder` when missing; "" when it is not set.
// `failed` tells that the folder is too long or cannot be made.
std::string PublicAppData(const std::string& templateFolder, bool& failed) {
    failed = false;
    const char* pub = std::getenv("Public");
    if (!pub || !*pub) return {};
    const std::string candidate = plat::paths::Join(plat::paths::ToNative(pub), "Application Data");
    if (candidate.size() > kMaxPath) {
        failed = true;
        return {};
    }
    if (plat::paths::IsDirectory(candidate)) return candidate;
    std::error_code ec;
    if (!fs::create_directory(candidate, ec) || ec) {
        failed = true;
        return {};
    }
    fs::permissions(candidate, fs::status(templateFolder, ec).permissions(), ec);
    return candidate;
}

}  // namespace

ExitCode RecordSharedFolders(std::string& why) {
    reg::Key key;
    if (key.Open(reg::Hive::LocalMachine, kKey, true, true) != reg::kSuccess) {
        why = std::string("the key ") + kKey + " cannot be created in " + reg::HiveFile(reg::Hive::LocalMachine);
        return kNoKey;
    }
    std::string appData = ShellFolder(plat::folders::ShellFolder::CommonAppData);
    if (appData.empty()) {
        why = "the shared application-data folder cannot be made";
        return kNoAppFolder;
    }
    bool failed = false;
    const std::string pub = PublicAppData(appData, failed);
    if (failed) {
        why = "the folder \"Application Data\" of the Public folder cannot be made";
        return kNoAppFolder;
    }
    if (!pub.empty()) appData = pub;
    if (key.SetString(kAppPathValue, appData) != reg::kSuccess) {
        why = std::string("the value ") + kAppPathValue + " cannot be written to " +
              reg::HiveFile(reg::Hive::LocalMachine);
        return kAppPathNotWritten;
    }
    const std::string documents = ShellFolder(plat::folders::ShellFolder::CommonDocuments);
    if (documents.empty()) {
        why = "the shared documents folder cannot be made";
        return kNoDocFolder;
    }
    if (key.SetString(kDocPathValue, documents) != reg::kSuccess) {
        why = std::string("the value ") + kDocPathValue + " cannot be written to " +
              reg::HiveFile(reg::Hive::LocalMachine);
        return kDocPathNotWritten;
    }
    return kWritten;
}

}  // namespace yonpath
