#include "dataserver/server/Qip_Download.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "platform/paths/Paths.h"
#include "shared/checks/CRC_Accumulator.h"

namespace qip_download {

namespace fs = std::filesystem;

constexpr uint32_t kLinkOption = 1, kOptionModules = 0xE;
// The largest download order data taken (its counts are 16-bit).
constexpr uint32_t kMaxOrderData = 1u << 20;
// Room for the header ahead of it: the fixed fields and two names.
constexpr uint32_t kMaxOrderHeader = 4096;
constexpr const char* kOrderModuleName = "DOWNLOAD_ORDER_MODULE";
// A network module asking for this level or more needs the target's.
constexpr uint32_t kCheckedLevel = 5;
// User files: names, packets and the server commands that follow them.
constexpr size_t kMaxUserFileName = 31;
constexpr uint32_t kUserPacket = 400, kUserBuffer = 16384, kUserHeadroom = 120,
                   kSmallestUserPacket = 50;
constexpr uint32_t kCommandTakeIcd = 25, kCommandTakeFiles = 32, kCommandAnswer = 256;
constexpr const char* kUserFolder = "To Download";

std::string Extension() { return DownloadModuleExtension(); }
std::string ModulePath(const std::string& folder, const std::string& name) {
    return DownloadModulePath(folder, name);
}

// The size of a regular file; false when there is none.
bool FileSize(const std::string& path, uint32_t& size) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const auto bytes = fs::file_size(path, error);
    if (error || bytes > UINT32_MAX) return false;
    size = static_cast<uint32_t>(bytes);
    return true;
}

}  // namespace qip_download

using namespace qip_download;
using namespace qip_tgxcall;

std::string DownloadModuleExtension() { return ResCacheSettings().simulation ? ".xws" : ".xtc"; }

std::string DownloadModulePath(const std::string& folder, const std::string& file) {
    const std::string path = plat::paths::Join(plat::paths::ToNative(folder), file);
    return plat::paths::FindNoCase(path).value_or(path);
}

uint32_t Qip_CCacheTargetQueries::GetTargetRdccVersion() {
    uint32_t version = 0;
    const int16_t result = WithPasswordRetry(
        [&] {
            Exchange tgx("QipDownload");
            const int16_t r =
                m_cache.SidConnection()
                    ? tgxTgtRdccVersGet(m_cache.SidConnection(), TgxNextNotifId(0), &version)
                    : int16_t{-1};
            if (r != 0) m_cache.KeepSystemError();
            return r;
        },
        [&] { m_cache.PasswdCheck(true); });
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS,
              "TGX tgxTgtRdccVersGet(before preparing download) failed (%d - %X)\n", result,
              m_cache.LastSystemError());
        return 0;
    }
    Trace(QIP_TRACE_TGX_CALLS, "TGX Target Rdcc Version is %lu\n",
          static_cast<unsigned long>(version));
    return version;
}

int32_t Qip_CCacheTargetQueries::GetTargetCapabilities(Qip_SCapabilities& capabilities) {
    if (m_cache.Generation3()) {
        Trace(QIP_TRACE_TGX_CALLS, "_GetTargetCapabilities -> not used in Velmora 3\n");
        return QIP_ERR_NO_CAPABILITIES;
    }
    strTgxResCapabilities record{};
    const int16_t result = WithPasswordRetry(
        [&] {
            Exchange tgx("QipDownload");
            const int16_t r =
                m_cache.SidConnection()
                    ? tgxResCapabilitiesGet(m_cache.SidConnection(), TgxNextNotifId(0), &record)
                    : int16_t{-1};
            if (r != 0) m_cache.KeepSystemError();
            return r;
        },
        [&] { m_cache.PasswdCheck(true); });
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS,
              "TGX tgxResCapabilitiesGet(before preparing download) failed (%d - %X)\n", result,
              m_cache.LastSystemError());
        return QIP_ERR_NO_CAPABILITIES;
    }
    capabilities.major = record.ucByte[0];
    capabilities.minor = record.ucByte[1];
    capabilities.flags = record.ulValue[0];
    Trace(QIP_TRACE_TGX_CALLS, "TGX Target Capabilities: Major=%d, Minor=%d, Flag=0x%08X\n",
          capabilities.major, capabilities.minor, capabilities.flags);
    return 0;
}

int32_t DownloadExtractInfoForResource(Qip_ResCache& cache, Qip_ITargetQueries& target,
                                       const std::string& folder, const std::string& name,
                                       std::vector<DownloadFileEntry>& list, int32_t listKind) {
    list.clear();
    if (const int32_t result = CheckTargetCapabilities(
            folder, name, target, ResCacheSettings().rdccValidation, Extension())) {
        cache.SetLastSystemError(static_cast<uint32_t>(-1));
        return result;
    }
    const std::string orderPath = ModulePath(folder, name + "_DwlOrder" + Extension());
    uint32_t orderSize = 0;
    if (!FileSize(orderPath, orderSize)) return QIP_ERR_MODULE_MISSING;
    // Every byte the list is taken from is checked: the header against the
    // module it describes, the data block against its check sum.
    if (orderSize > kMaxOrderData + kMaxOrderHeader) {
        Trace(QIP_TRACE_LOW_LEVEL, "Download order module %s too large\n", orderPath.c_str());
        return QIP_ERR_ORDER_DAMAGED;
    }
    std::ifstream order(orderPath, std::ios::binary);
    std::vector<uint8_t> module(orderSize);
    if (!order || !order.read(reinterpret_cast<char*>(module.data()),
                              static_cast<std::streamsize>(module.size())))
        return QIP_ERR_MODULE_MISSING;
    Qip_SModuleHeader header;
    switch (Qip_CheckModuleHeader(module, name, kOrderModuleName, header)) {
        case Qip_EModuleFault::None:
            break;
        case Qip_EModuleFault::Short:
            Trace(QIP_TRACE_LOW_LEVEL, "Download order module %s cut short\n", orderPath.c_str());
            return QIP_ERR_ORDER_SHORT;
        case Qip_EModuleFault::Damaged:
            Trace(QIP_TRACE_LOW_LEVEL, "Bad download order module header in %s\n",
                  orderPath.c_str());
            return QIP_ERR_ORDER_DAMAGED;
    }
    if (header.DataSize() > kMaxOrderData) return QIP_ERR_ORDER_DAMAGED;
    const std::vector<uint8_t> data(module.begin() + header.DataOffset(), module.end());
    // A damaged module would be taken for another list of POUs: it is
    // checked as the target checks the modules it is sent.
    if (CRC_CAccumulator().Compute(data.data(), data.size()) != header.values[2]) {
        Trace(QIP_TRACE_LOW_LEVEL, "Bad module check sum in %s\n", orderPath.c_str());
        return QIP_ERR_MODULE_CHECK_SUM;
    }
    auto u16 = [&](size_t at, uint16_t& value) {
        if (at + 2 > data.size()) return false;
        value = header.converted ? static_cast<uint16_t>(data[at] << 8 | data[at + 1])
                                 : static_cast<uint16_t>(data[at + 1] << 8 | data[at]);
        return true;
    };
    uint16_t count = 0, records = 0;
    if (!u16(0, count) || !u16(2, records)) return QIP_ERR_ORDER_DAMAGED;

    DownloadFileEntry configuration;
    configuration.path = ModulePath(folder, name + "_Conf" + Extension());
    configuration.kind = QIP_DWN_CONFIGURATION;
    configuration.tableFormat = header.TableFormat();
    configuration.moduleId = header.ModuleId();
    if (!FileSize(configuration.path, configuration.size)) return QIP_ERR_MODULE_MISSING;
    list.assign(size_t{count} + 1, DownloadFileEntry{});
    list[0] = configuration;
    std::vector<bool> placed(size_t{count} + 1, false);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t text = 0, number = 0;
        if (!u16(size_t{records} + 4u * i, text) || !u16(size_t{records} + 4u * i + 2, number) ||
            text >= data.size() || number == 0 || number > count || placed[number]) {
            list.clear();
            return QIP_ERR_ORDER_DAMAGED;
        }
        const auto begin = data.begin() + text;
        const auto end = std::find(begin, data.end(), uint8_t{0});
        if (end == data.end()) {
            list.clear();
            return QIP_ERR_ORDER_DAMAGED;
        }
        // The record names the POU, or already its module file.
        const std::string pou(begin, end);
        const std::string file =
            pou.find("_Pou_") != std::string::npos ? pou : name + "_Pou_" + pou + Extension();
        DownloadFileEntry& entry = list[number];
        entry.path = ModulePath(folder, file);
        entry.kind = QIP_DWN_POU;
        entry.tableFormat = header.TableFormat();
        placed[number] = true;
        // A POU module that is missing would be announced empty and the
        // resource left without its code: the download is refused first.
        if (!FileSize(entry.path, entry.size)) {
            Trace(QIP_TRACE_LOW_LEVEL, "Missing POU module %s\n", entry.path.c_str());
            list.clear();
            return QIP_ERR_MODULE_MISSING;
        }
    }
    if (listKind == QIP_LIST_ONLINE_CHANGE)
        for (const auto& [suffix, kind] : {std::pair{"_Constants", QIP_DWN_CONSTANTS},
                                           std::pair{"_MdfUpdate", QIP_DWN_UPDATE}}) {
            DownloadFileEntry extra;
            extra.path = ModulePath(folder, name + suffix + Extension());
            extra.kind = kind;
            if (FileSize(extra.path, extra.size)) list.push_back(extra);
        }
    return static_cast<int32_t>(list.size());
}

int32_t DownloadSyncClient(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t bytesSent,
                           bool abortOnTarget) {
    int32_t word = 0;
    if (const int32_t result = client.ReadWord(word)) return result;
    if (word == QIP_DWN_PROGRESS) return client.WriteWord(static_cast<int32_t>(bytesSent));
    if (word != QIP_DWN_ABORT) return 0;
    Trace(QIP_TRACE_DIALOG, "Download aborted\n");
    int32_t handle = 0;
    client.ReadWord(handle);
    if (abortOnTarget) {
        Trace(QIP_TRACE_TGX_CALLS, "TGX DwnAbort\n");
        Exchange tgx;
        if (cache.SidConnection()) tgxDwnAbort(cache.SidConnection(), TgxNextNotifId(0));
    }
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(bytesSent))) return result;
    return -1;
}

int32_t DownloadModuleFile(Qip_ResCache& cache, Qip_IDownloadClient& client,
                           const DownloadFileEntry& entry, uint32_t packetSize, uint32_t& bytesSent,
                           const char* trace, const char* failure,
                           const std::function<int16_t(uint32_t, uint32_t, const uint8_t*)>& send) {
    std::ifstream file(entry.path, std::ios::binary);
    if (!file) return entry.size == 0 ? 0 : QIP_ERR_MODULE_SHORT;
    if (packetSize == 0) return -1;
    const uint32_t packets =
        static_cast<uint32_t>((uint64_t{entry.size} + packetSize - 1) / packetSize);
    std::vector<uint8_t> buffer(packetSize);
    uint32_t offset = 0, sent = 0;
    while (sent < packets) {
        file.read(reinterpret_cast<char*>(buffer.data()), packetSize);
        const auto length = static_cast<uint32_t>(file.gcount());
        if (length == 0) break;
        if (file.bad()) return -1;
        bytesSent += length;
        int16_t result = 0;
        {
            Exchange tgx;
            Trace(QIP_TRACE_TGX_CALLS, "%s", trace);
            result = send(length, offset, buffer.data());
            if (result != 0) cache.KeepSystemError();
        }
        if (result != 0) {
            Trace(QIP_TRACE_TGX_CALLS, failure, result, cache.LastSystemError());
            return Failure(result);
        }
        ++sent;
        if (const int32_t answer = DownloadSyncClient(cache, client, bytesSent)) return answer;
        offset += length;
    }
    return sent < packets ? QIP_ERR_MODULE_SHORT : 0;
}

// ---------------------------------------------------------------------------
// A configuration's files

int32_t DownloadListNetworkFiles(Qip_ResCache& cache, const std::string& folder,
                                 const std::string& name, std::vector<DownloadFileEntry>& list) {
    list.clear();
    // The configuration's folder as it is on disk: the server names it in
    // upper case, and its user folder must not be made beside it.
    const std::string named = plat::paths::ToNative(folder);
    const std::string configuration = plat::paths::FindNoCase(named).value_or(named);
    const std::string users = plat::paths::Join(configuration, kUserFolder);
    std::error_code error;
    if (!fs::is_directory(users, error)) fs::create_directories(users, error);

    DownloadFileEntry network;
    network.path = ModulePath(configuration, name + "_NetworkConf" + Extension());
    network.kind = QIP_DWN_NETWORK;
    if (!FileSize(network.path, network.size)) return QIP_ERR_MODULE_MISSING;
    std::ifstream module(network.path, std::ios::binary);
    if (!module) return QIP_ERR_MODULE_MISSING;
    uint8_t raw[64];
    if (!module.read(reinterpret_cast<char*>(raw), sizeof raw)) return -1;
    const Qip_SModuleHeader header = RdccHeaderToHost(raw);
    network.tableFormat = header.TableFormat();
    network.moduleId = header.ModuleId();
    list.push_back(network);

    for (const fs::directory_entry& file : fs::directory_iterator(users, error)) {
        std::error_code fileError;
        if (!file.is_regular_file(fileError)) continue;
        const uintmax_t bytes = file.file_size(fileError);
        if (fileError) continue;  // gone since it was listed
        if (bytes > UINT32_MAX) {
            cache.SetLastSystemError(static_cast<uint32_t>(QIP_ERR_USER_FILE_SIZE));
            list.clear();
            return QIP_ERR_USER_FILE_SIZE;
        }
        DownloadFileEntry user;
        user.path = file.path().string();
        user.kind = QIP_DWN_USER_FILE;
        user.size = static_cast<uint32_t>(bytes);
        list.push_back(user);
    }
    return static_cast<int32_t>(list.size());
}

int32_t CheckTargetRdccVersion(Qip_ResCache& cache, Qip_ITargetQueries& target,
                               const std::string& folder, const std::string& name,
                               uint32_t& level) {
    level = 0;
    if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
    std::vector<DownloadFileEntry> list;
    if (const int32_t count = DownloadListNetworkFiles(cache, folder, name, list); count < 0)
        return count;
    const auto format = static_cast<unsigned long>(list[0].tableFormat);
    const uint32_t required = list[0].moduleId;
    Trace(QIP_TRACE_TGX_CALLS, "TGX Rdcc Version of table %lu Info version %lu\n", format,
          static_cast<unsigned long>(required));
    Trace(QIP_TRACE_TGX_CALLS, required >= kCheckedLevel
                                   ? "Need to detect target level ok knowledge\n"
                                   : "All Target are compatible\n");
    level = target.GetTargetRdccVersion();
    if (required < kCheckedLevel) return 0;
    if (level == 0) {
        Trace(QIP_TRACE_TGX_CALLS, " => Target is too old (service not implemented)\n");
        return QIP_ERR_TARGET_TOO_OLD;
    }
    Trace(QIP_TRACE_TGX_CALLS,
          "TGX Target Rdcc Version is %lu and required is %lu (Table format is %lu)\n",
          static_cast<unsigned long>(level), static_cast<unsigned long>(required), format);
    if (level < required) {
        Trace(QIP_TRACE_TGX_CALLS, " => Target is too old\n");
        return QIP_ERR_TARGET_TOO_OLD;
    }
    return 0;
}

namespace qip_download {

// The name a user file has on the target: the path's last part, upper case.
std::string TargetFileName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return file;
}

// The packet size of user files: the target's buffer less the request's
// room, never below the default.
uint32_t UserPacketSize(strTgxCnx* cmg) {
    uint32_t sendSize = 0, receiveSize = 0;
    Exchange tgx;
    if (tgxTgtGetTgxBufSz(cmg, TgxNextNotifId(0), &sendSize, &receiveSize) != 0 || sendSize == 0 ||
        receiveSize == 0)
        return kUserPacket;
    const uint32_t fits = std::min(sendSize, kUserBuffer);
    return fits > kUserPacket + kUserHeadroom ? fits - kUserHeadroom : kUserPacket;
}

void DeleteUserFile(strTgxCnx* cmg, const std::string& file) {
    Exchange tgx;
    tgxCmgFilDelete(cmg, TgxNextNotifId(0), file.c_str());
}

// Sends one user file; the packet size is halved (down to 50 bytes) while
// the target refuses a packet.
int32_t SendUserFile(Qip_ResCache& cache, Qip_IDownloadClient& client, strTgxCnx* cmg,
                     const DownloadFileEntry& entry, const std::string& file, uint32_t& bytesSent) {
    uint32_t packetSize = UserPacketSize(cmg);
    int16_t result = 0;
    {
        Exchange tgx;
        result = tgxCmgFilSendInit(cmg, TgxNextNotifId(0), file.c_str());
        if (result != 0) cache.KeepSystemError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "TGX CmgFilSendInit failed (%d - %X)\n", result,
              cache.LastSystemError());
        if (result > 0) return -1;
        cache.SetLastSystemError(static_cast<uint32_t>(QIP_ERR_USER_FILE_REFUSED));
        return QIP_ERR_USER_FILE_REFUSED;
    }
    auto fail = [&](int32_t code) {
        DeleteUserFile(cmg, file);
        cache.SetLastSystemError(static_cast<uint32_t>(code));
        return code;
    };
    std::ifstream in(entry.path, std::ios::binary);
    if (!in) return fail(QIP_ERR_USER_FILE);
    std::vector<uint8_t> buffer(kUserBuffer);
    uint32_t remaining = entry.size, offset = 0;
    while (remaining > 0) {
        in.seekg(offset);
        in.read(reinterpret_cast<char*>(buffer.data()), std::min(packetSize, remaining));
        const auto length = static_cast<uint32_t>(in.gcount());
        if (in.bad()) return fail(QIP_ERR_USER_FILE);
        // A file that became shorter than listed would arrive cut: refused.
        if (length == 0) return fail(QIP_ERR_USER_FILE);
        in.clear();
        {
            Exchange tgx;
            result = tgxCmgFilSendPkTrans(cmg, TgxNextNotifId(0), file.c_str(), length, offset,
                                          entry.size, buffer.data());
            if (result != 0) cache.KeepSystemError();
        }
        if (result == 0) {
            remaining -= length;
            offset += length;
            bytesSent += length;
            if (const int32_t answer = DownloadSyncClient(cache, client, bytesSent)) {
                DeleteUserFile(cmg, file);
                return answer;
            }
        } else if (packetSize > kSmallestUserPacket) {
            packetSize /= 2;
        } else {
            Trace(QIP_TRACE_TGX_CALLS, "TGX CmgFilSendPkTrans failed (%d - %X)\n", result,
                  cache.LastSystemError());
            return fail(QIP_ERR_USER_FILE_REFUSED);
        }
    }
    return 0;
}

}  // namespace qip_download

int32_t DownloadCmgFiles(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t fullDownload,
                         uint32_t& bytesSent, const std::vector<DownloadFileEntry>& list) {
    strTgxCnx* cmg = cache.CmgConnection();
    if (!cmg) {
        Trace(QIP_TRACE_TGX_CALLS, "No configuration manager connection for the user files\n");
        return QIP_ERR_NOT_CONNECTED;
    }
    bool icd = false, onlineFlag = false;
    for (const DownloadFileEntry& entry : list) {
        if (entry.kind != QIP_DWN_USER_FILE) continue;
        const std::string file = TargetFileName(entry.path);
        if (file.size() > kMaxUserFileName) {
            cache.SetLastSystemError(static_cast<uint32_t>(QIP_ERR_USER_FILE_NAME));
            return QIP_ERR_USER_FILE_NAME;
        }
        if (const int32_t result = SendUserFile(cache, client, cmg, entry, file, bytesSent))
            return result;
        icd = icd || file == "VELMORA.ICD";
        onlineFlag = onlineFlag || file == "QUNONL";
    }
    // The configuration manager takes the files with a server command; an
    // interface description sent by an on-line change alone waits.
    if (icd && !fullDownload && !onlineFlag) return 0;
    const uint32_t command = icd ? kCommandTakeIcd : kCommandTakeFiles;
    uint32_t first = 0, second = 0;
    uint8_t answer[kCommandAnswer] = {};
    Exchange tgx;
    tgxSrvCmd(cmg, TgxNextNotifId(0), command, 0, 0, 0, 0, &first, &second, kCommandAnswer - 1,
              answer);
    return 0;
}

// ---------------------------------------------------------------------------
// The download

namespace qip_download {

// Clears what a download left on the target (sending the configuration
// password once when the target asks for it), then prepares the download:
// 0 and the packet size, or the failure.
int32_t PrepareTarget(Qip_ResCache& cache, const std::string& name, uint32_t firstSize,
                      uint32_t& packetSize) {
    strTgxCnx* cnx = cache.SidConnection();
    Exchange tgx;
    bool retried = false;
    for (int16_t result = tgxDwnAbort(cnx, TgxNextNotifId(0)); result < 0;
         result = tgxDwnAbort(cnx, TgxNextNotifId(0))) {
        cache.KeepSystemError();
        if (result == kPasswordAsked && !retried) {
            retried = true;
            TgxUnlockAccess();
            cache.PasswdCheck(true);
            TgxLockAccess(__LINE__, "QipDownload");
            continue;
        }
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDwnAbort(before starting download) failed (%d - %X)\n",
              result, cache.LastSystemError());
        break;
    }
    Trace(QIP_TRACE_TGX_CALLS, "tgxDwnPrepare %s.\n", name.c_str());
    const int16_t prepared = tgxDwnPrepare(cnx, TgxNextNotifId(0), firstSize, &packetSize);
    if (prepared != 0) {
        cache.KeepSystemError();
        Trace(QIP_TRACE_TGX_CALLS, "TGX DwnPrepare failed (%d - %X)\n", prepared,
              cache.LastSystemError());
        return Failure(prepared);
    }
    // A packet size of 0 cannot divide the modules.
    return packetSize == 0 ? -1 : 0;
}

int32_t DownloadConfFile(Qip_ResCache& cache, Qip_IDownloadClient& client,
                         const DownloadFileEntry& entry, uint32_t packetSize, uint32_t& bytesSent) {
    strTgxCnx* cnx = cache.SidConnection();
    Trace(QIP_TRACE_LOW_LEVEL, "Download main file %s\n", entry.path.c_str());
    return DownloadModuleFile(cache, client, entry, packetSize, bytesSent, "TGX DwnConfPkTrans\n",
                              "TGX DwnConfPkTrans failed (%d - %X)\n",
                              [&](uint32_t length, uint32_t offset, const uint8_t* data) {
                                  return tgxDwnConfPkTrans(cnx, TgxNextNotifId(0), length, offset,
                                                           data);
                              });
}

int32_t DownloadPous(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t packetSize,
                     const std::vector<DownloadFileEntry>& list, uint32_t& bytesSent) {
    strTgxCnx* cnx = cache.SidConnection();
    {
        Exchange tgx;
        Trace(QIP_TRACE_TGX_CALLS,
              list.size() <= 1 ? "TGX DwnPouAlloc (No pou to download)\n" : "TGX DwnPouAlloc\n");
        if (const int16_t allocated = tgxDwnPouAlloc(cnx, TgxNextNotifId(0)); allocated != 0) {
            cache.KeepSystemError();
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnPouAlloc failed (%d - %X)\n", allocated,
                  cache.LastSystemError());
            return Failure(allocated);
        }
    }
    for (size_t i = 1; i < list.size(); ++i) {
        Trace(QIP_TRACE_LOW_LEVEL, "Download POU file %s\n", list[i].path.c_str());
        const auto pou = static_cast<uint16_t>(i);
        if (const int32_t result = DownloadModuleFile(
                cache, client, list[i], packetSize, bytesSent, "TGX DwnPouPkTrans\n",
                "TGX DwnPouPkTrans failed (%d - %X)\n",
                [&](uint32_t length, uint32_t offset, const uint8_t* data) {
                    return tgxDwnPouPkTrans(cnx, TgxNextNotifId(0), pou, length, offset, data);
                });
            result < 0)
            return result;
    }
    return 0;
}

int32_t LinkTarget(Qip_ResCache& cache, uint32_t options) {
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnLink\n");
    Exchange tgx;
    const int16_t linked =
        tgxDwnLink(cache.SidConnection(), TgxNextNotifId(0), options & kLinkOption ? 1 : 0);
    if (linked == 0) return 0;
    cache.KeepSystemError();
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnLink failed (%d - %X)\n", linked, cache.LastSystemError());
    return Failure(linked);
}

uint32_t Total(const std::vector<DownloadFileEntry>& list) {
    uint32_t total = 0;
    for (const DownloadFileEntry& e : list) total += e.size;
    return total;
}

}  // namespace qip_download

int32_t DownloadResource(Qip_ResCache& cache, Qip_IDownloadClient& client,
                         const std::string& folder, const std::string& name, int32_t type,
                         uint32_t options) {
    if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
    // A generation-3 target's files take its own exchange functions.
    if (cache.Generation3() && type == QIP_DWN_TYPE_RESOURCE)
        return DownloadGeneration3(cache, client, folder, options);
    if (cache.Generation3() ||
        (type != QIP_DWN_TYPE_RESOURCE && type != QIP_DWN_TYPE_CONFIGURATION)) {
        Trace(QIP_TRACE_DIALOG, "Download of type %d not served\n", type);
        return QIP_ERR_NOT_SUPPORTED;
    }
    const bool resource = type == QIP_DWN_TYPE_RESOURCE;
    std::vector<DownloadFileEntry> list;
    Qip_CCacheTargetQueries target(cache);
    const int32_t count = resource ? DownloadExtractInfoForResource(cache, target, folder, name,
                                                                    list, QIP_LIST_DOWNLOAD)
                                   : DownloadListNetworkFiles(cache, folder, name, list);
    if (count < 0) return count;
    uint32_t total = Total(list);
    Trace(QIP_TRACE_LOW_LEVEL, "Download data size %ld bytes\n", static_cast<long>(total));
    uint32_t level = 0;
    if (!resource) {
        if (const int32_t result = CheckTargetRdccVersion(cache, target, folder, name, level))
            return result;
        // An older target takes the network module only.
        if (level < kUserFilesLevel) {
            list.resize(1);
            total = list[0].size;
        }
    }
    uint32_t packetSize = 0;
    if (const int32_t result = PrepareTarget(cache, name, list[0].size, packetSize)) return result;
    // This download's option modules (a second download has its own).
    Qip_OptionModules modules;
    if (resource && (options & kOptionModules)) {
        if (const int32_t result =
                DownloadAddOptionModules(cache, folder, name, options, modules, total))
            return result;
    }
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(total))) return result;
    const uint32_t started = Qip_NowMs();
    uint32_t bytesSent = 0;
    int32_t result = DownloadConfFile(cache, client, list[0], packetSize, bytesSent);
    if (result < 0) return result;
    if (resource) {
        result = DownloadPous(cache, client, packetSize, list, bytesSent);
        if (result < 0) return result;
        Trace(QIP_TRACE_LOW_LEVEL, "Download resource in %lu ms\n",
              static_cast<unsigned long>(Qip_NowMs() - started));
        if (options & kOptionModules) {
            result = DownloadOptionModules(cache, client, packetSize, bytesSent, modules);
            Trace(QIP_TRACE_LOW_LEVEL, "Download optional modul in %lu ms\n",
                  static_cast<unsigned long>(Qip_NowMs() - started));
        }
    } else if (level >= kUserFilesLevel) {
        result = DownloadCmgFiles(cache, client, packetSize, bytesSent, list);
    }
    if (result < 0) return result;
    modules.clear();
    Trace(QIP_TRACE_LOW_LEVEL, "Download total time in %lu ms\n",
          static_cast<unsigned long>(Qip_NowMs() - started));
    if (const int32_t linked = LinkTarget(cache, options)) return linked;
    return static_cast<int32_t>(bytesSent);
}
