#include "dataserver/server/Qip_DownloadOptions.h"


#include "dataserver/server/Qip_ModuleHeader.h"
#include "dataserver/server/Qip_Startup.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace qip_download_options {

// The RDCC versions the features need.
constexpr uint32_t kLongTypesVersion = 8, kNewTypesVersion = 10, kExtGstartVersion = 11;

}  // namespace qip_download_options

using namespace qip_download_options;

int32_t ReadDownloadOptions(const std::string& folder, const std::string& name, Qip_SDownloadOptions& options) {
    const std::string path = plat::paths::Join(plat::paths::ToNative(folder), name + "_Dwl.txt");
    auto on = [&](const char* section, const char* key) { return plat::profile::GetInt(path, section, key, 0) != 0; };
    options.lreal = on("VARIABLE", "VarWithLREALType");
    options.lint = on("VARIABLE", "VarWithLINTType");
    options.newDataType = on("VARIABLE", "VarWithNewDataType");
    options.extGstartGrst = on("FUNCTION", "UseExtGstartGrst");
    options.optimizedTic = on("FUNCTION", "TgtSuprtOptimizedTic");
    return 0;
}

int32_t CheckTargetCapabilities(const std::string& folder, const std::string& name, Qip_ITargetQueries& target,
                                bool rdccValidation, const std::string& moduleExtension) {
    auto say = [](const std::string& text) { Trace(QIP_TRACE_TGX_CALLS, "%s", text.c_str()); };
    Qip_SDownloadOptions options;
    if (const int32_t result = ReadDownloadOptions(folder, name, options)) {
        say(" => Problem with Target " + name + "_Dwl.txt file\n");
        return result;
    }
    const uint32_t level = target.GetTargetRdccVersion();
    Qip_SCapabilities capabilities;
    auto capabilitiesRead = [&]() -> int32_t {
        const int32_t result = target.GetTargetCapabilities(capabilities);
        if (result) say(" => Problem getting " + name + " capabilities\n");
        return result;
    };
    auto extendedGstart = [&]() -> int32_t {
        if (!options.extGstartGrst || level >= kExtGstartVersion) return 0;
        say(" => Target too old for extended GSTART/GRST functions\n");
        return QIP_ERR_NO_EXT_GSTART;
    };
    if (options.optimizedTic) {
        if (const int32_t result = capabilitiesRead()) return result;
        return capabilities.flags & QIP_CAP_OPTIMIZED_TIC ? 0 : QIP_ERR_NO_OPTIMIZED_TIC;
    }
    if (options.lreal || options.lint) {
        if (level < kLongTypesVersion) {
            say(" => Target too old for LREAL and LINT types\n");
            return options.lreal ? QIP_ERR_NO_LREAL : QIP_ERR_NO_LINT;
        }
        if (const int32_t result = capabilitiesRead()) return result;
        if (options.lreal && !(capabilities.flags & QIP_CAP_LREAL)) return QIP_ERR_NO_LREAL;
        if (options.lint && !(capabilities.flags & QIP_CAP_LINT)) return QIP_ERR_NO_LINT;
        return extendedGstart();
    }
    if (options.extGstartGrst || options.newDataType) {
        if (options.newDataType && level < kNewTypesVersion) {
            say(" => Target too old for new data types\n");
            return QIP_ERR_NO_NEW_TYPES;
        }
        return extendedGstart();
    }
    if (!rdccValidation) return 0;
    // The code level the configuration's network module asks for.
    const std::string resourceFolder = plat::paths::ToNative(folder);
    const std::string configuration = plat::paths::DirName(resourceFolder);
    const std::string module =
        plat::paths::Join(configuration, plat::paths::FileName(configuration) + "_NetworkConf" + moduleExtension);
    Qip_SModuleHeader header;
    if (!Qip_ReadModuleHeader(plat::paths::FindNoCase(module).value_or(module), header))
        return QIP_ERR_NO_NETWORK_MODULE;
    if (level < header.TableFormat()) {
        say(" => Target too old to execute code\n");
        return QIP_ERR_TARGET_TOO_OLD;
    }
    return 0;
}
