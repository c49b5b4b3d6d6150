// The layer's own settings, its runtime folder and the names of its host objects.
#include "platform/VmoSys/VmoSysHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/VmoSys/VmoSys.h"
#include "platform/folders/RuntimeFolder.h"
#include "platform/folders/SharedObjects.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace vmosys {

// Lets a function that returns a 16-bit result set the error number and fail in one return
// statement.
uint16_t Fail(uint32_t code) {
    dsysFctErrnoSet(code);
    return kFail16;
}

std::optional<std::string> RuntimeFolder() { return plat::folders::RuntimeFolder(); }

std::string ObjectPrefix() { return plat::folders::RuntimeObjectPrefix(); }

std::string LibraryFolder() {
    // The folder is found from the address of a function of this layer, so it follows the library
    // wherever it was loaded from; ModuleDir is used only when the lookup gives no file name.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&dsysArgGet), &info) != 0 && info.dli_fname)
        return plat::paths::DirName(info.dli_fname);
    return plat::paths::ModuleDir();
}

std::string SettingsFile() {
    const char* file = std::getenv("VELMORA_VMOSYS_INI");
    // A variable that is set but empty counts as unset.
    if (file && file[0]) return file;
    return plat::paths::Join(LibraryFolder(), "VmoSys.ini");
}

std::string Setting(const std::string& key, const std::string& def) {
    // The empty default makes a missing key and an empty value look the same, and both give def.
    const std::string value = plat::profile::GetString(SettingsFile(), "VmoSys", key, "");
    return value.empty() ? def : value;
}

}  // namespace vmosys
