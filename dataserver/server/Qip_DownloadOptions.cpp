#include "dataserver/server/Qip_DownloadOptions.h"

#include <cerrno>
#include <filesystem>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ModuleHeader.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_Startup.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace qip_download_options {

// The RDCC versions the features need.
constexpr uint32_t kLongTypesVersion = 8, kNewTypesVersion = 10, kExtGstartVersion = 11;

// Options of a resource download that select option modules.
constexpr uint32_t kSymbolTableOptions = 0x6, kRuvOption = 0x8;
// The target's answer when it has no room for an option module.
constexpr int16_t kNoRoom = -50;

}  // namespace qip_download_options

using namespace qip_download_options;

int32_t ReadDownloadOptions(const std::string& folder, const std::string& name,
                            Qip_SDownloadOptions& options) {
    const std::string path = plat::paths::Join(plat::paths::ToNative(folder), name + "_Dwl.txt");
    auto on = [&](const char* section, const char* key) {
        return plat::profile::GetInt(path, section, key, 0) != 0;
    };
    options.lreal = on("VARIABLE", "VarWithLREALType");
    options.lint = on("VARIABLE", "VarWithLINTType");
    options.newDataType = on("VARIABLE", "VarWithNewDataType");
    options.extGstartGrst = on("FUNCTION", "UseExtGstartGrst");
    options.optimizedTic = on("FUNCTION", "TgtSuprtOptimizedTic");
    return 0;
}

int32_t CheckTargetCapabilities(const std::string& folder, const std::string& name,
                                Qip_ITargetQueries& target, bool rdccValidation,
                                const std::string& moduleExtension) {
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
    const std::string module = plat::paths::Join(
        configuration, plat::paths::FileName(configuration) + "_NetworkConf" + moduleExtension);
    Qip_SModuleHeader header;
    if (!Qip_ReadModuleHeader(plat::paths::FindNoCase(module).value_or(module), header))
        return QIP_ERR_NO_NETWORK_MODULE;
    if (level < header.TableFormat()) {
        say(" => Target too old to execute code\n");
        return QIP_ERR_TARGET_TOO_OLD;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Option modules

using namespace qip_tgxcall;

int64_t OptionModule::OpenFile() {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(m_strPath, error);
    m_file.open(m_strPath, std::ios::binary);
    if (error || !m_file || size > UINT32_MAX) {
        m_lLastError = static_cast<uint32_t>(error ? error.value() : errno ? errno : EFBIG);
        return -1;
    }
    m_ulBytesRemaining = static_cast<uint32_t>(size);
    return static_cast<int64_t>(size);
}

int32_t OptionModule::SendNextPacket(strTgxCnx*, uint32_t) { return 0; }

int32_t TargetOptionModule::SendNextPacket(strTgxCnx* cnx, uint32_t packetSize) {
    const uint32_t length = std::min(m_ulBytesRemaining, packetSize);
    std::vector<uint8_t> packet(length);
    if (!m_file.read(reinterpret_cast<char*>(packet.data()), length)) {
        m_lLastError = static_cast<uint32_t>(errno ? errno : EIO);
        return -1;
    }
    m_ulBytesRemaining -= length;
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnOpMdPkTrans\n");
    int16_t result = 0;
    {
        Exchange tgx;
        result = tgxDwnOpMdPkTrans(cnx, TgxNextNotifId(0), m_ucKind, length, m_ulBytesSent,
                                   packet.data());
        if (result != 0) m_lLastError = dsysFctErrnoGet();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "TGX DwnOpMdPkTrans failed (%d - %X)\n", result, m_lLastError);
        return Failure(result);
    }
    m_ulBytesSent += length;
    return static_cast<int32_t>(length);
}

int32_t DownloadAddOptionModules(Qip_ResCache& cache, const std::string& folder,
                                 const std::string& name, uint32_t options,
                                 Qip_OptionModules& modules, uint32_t& total) {
    if (options & kSymbolTableOptions)
        modules.push_back(std::make_unique<TargetOptionModule>(
            DownloadModulePath(folder, name + "_SymbolsTarget" + DownloadModuleExtension()),
            QIP_OPTION_SYMBOL_TABLE));
    if (options & kRuvOption)
        modules.push_back(std::make_unique<TargetOptionModule>(
            DownloadModulePath(folder, "Ruv.pxf"), QIP_OPTION_RUV));
    for (const auto& module : modules) {
        Trace(QIP_TRACE_LOW_LEVEL, "Build download list: Add %s\n", module->m_strPath.c_str());
        const int64_t size = module->OpenFile();
        if (size < 0 || uint64_t{total} + static_cast<uint64_t>(size) > INT32_MAX) {
            cache.SetLastSystemError(module->m_lLastError);
            modules.clear();
            return -1;
        }
        total += static_cast<uint32_t>(size);
    }
    return 0;
}

namespace qip_download_options {

// The target's refusal of an option module as the client sees it.
int32_t OptionRefusal(int16_t result, uint8_t kind) {
    if (result > 0) return -1;
    if (result != kNoRoom) return QIP_ERR_OPTION_MODULE;
    return kind == QIP_OPTION_SYMBOL_TABLE ? QIP_ERR_NO_ROOM_SYMBOL_TABLE
           : kind == QIP_OPTION_RUV        ? QIP_ERR_NO_ROOM_RUV
                                           : QIP_ERR_OPTION_MODULE;
}

}  // namespace qip_download_options

int32_t DownloadOptionModules(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t packetSize,
                              uint32_t& bytesSent, Qip_OptionModules& modules) {
    strTgxCnx* cnx = cache.SidConnection();
    const bool announce = packetSize == 0;
    for (const auto& module : modules) {
        uint32_t announced = 0;
        int16_t result = 0;
        {
            Exchange tgx;
            if (announce &&
                tgxDwnOpMdInit(cnx, TgxNextNotifId(0), QIP_OPTION_ANNOUNCE, 1, nullptr) != 0) {
                cache.KeepSystemError();
                return -1;
            }
            result = tgxDwnOpMdInit(cnx, TgxNextNotifId(0), module->m_ucKind,
                                    module->m_ulBytesRemaining, &announced);
            if (result != 0) cache.KeepSystemError();
        }
        if (result != 0) {
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnOpMdInit failed (%d - %X)\n", result,
                  cache.LastSystemError());
            return OptionRefusal(result, module->m_ucKind);
        }
        if (packetSize == 0) packetSize = announced;
        while (module->m_ulBytesRemaining > 0) {
            const int32_t sent = module->SendNextPacket(cnx, packetSize);
            if (sent < 0) {
                cache.SetLastSystemError(module->m_lLastError);
                return sent;
            }
            // Nothing sent (no packet size, or a module that sends
            // nothing): the module would never end.
            if (sent == 0) return -1;
            bytesSent += static_cast<uint32_t>(sent);
            if (const int32_t answer = DownloadSyncClient(cache, client, bytesSent)) return answer;
        }
    }
    return 0;
}

int32_t DownloadSymbolTable(Qip_ResCache& cache, Qip_IDownloadClient& client,
                            const std::string& folder, const std::string& name) {
    if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
    if (cache.Generation3()) {
        Qip_CVmo3Exchange tgx(cache.SidConnection());
        return DownloadSymbolTableGen3(cache, client, tgx, folder);
    }
    const uint32_t started = Qip_NowMs();
    Qip_OptionModules modules;
    uint32_t total = 0;
    if (const int32_t result =
            DownloadAddOptionModules(cache, folder, name, kSymbolTableOptions, modules, total))
        return result;
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(total))) return result;
    uint32_t bytesSent = 0;
    if (const int32_t result = DownloadOptionModules(cache, client, 0, bytesSent, modules);
        result < 0)
        return result;
    Trace(QIP_TRACE_LOW_LEVEL, "Download symbol table in %lu ms\n",
          static_cast<unsigned long>(Qip_NowMs() - started));
    return static_cast<int32_t>(bytesSent);
}
