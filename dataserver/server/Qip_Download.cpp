#include "dataserver/server/Qip_Download.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "platform/paths/Paths.h"

namespace qip_download {

namespace fs = std::filesystem;

constexpr uint32_t kLinkOption = 1, kOptionModules = 0xE;
constexpr int32_t kTypeResource = 2;
// The largest download order data taken (its counts are 16-bit).
constexpr uint32_t kMaxOrderData = 1u << 20;

std::string Extension() { return ResCacheSettings().simulation ? ".xws" : ".xtc"; }

// The module file `name` in `folder`, found without regard to case.
std::string ModulePath(const std::string& folder, const std::string& name) {
    const std::string path = plat::paths::Join(plat::paths::ToNative(folder), name);
    return plat::paths::FindNoCase(path).value_or(path);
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

uint32_t Qip_CCacheTargetQueries::GetTargetRdccVersion() {
    uint32_t version = 0;
    const int16_t result = WithPasswordRetry(
        [&] {
            Exchange tgx("QipDownload");
            const int16_t r = m_cache.SidConnection()
                                  ? tgxTgtRdccVersGet(m_cache.SidConnection(), TgxNextNotifId(0), &version)
                                  : int16_t{-1};
            if (r != 0) m_cache.KeepSystemError();
            return r;
        },
        [&] { m_cache.PasswdCheck(true); });
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxTgtRdccVersGet(before preparing download) failed (%d - %X)\n", result,
              m_cache.LastSystemError());
        return 0;
    }
    Trace(QIP_TRACE_TGX_CALLS, "TGX Target Rdcc Version is %lu\n", static_cast<unsigned long>(version));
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
            const int16_t r = m_cache.SidConnection()
                                  ? tgxResCapabilitiesGet(m_cache.SidConnection(), TgxNextNotifId(0), &record)
                                  : int16_t{-1};
            if (r != 0) m_cache.KeepSystemError();
            return r;
        },
        [&] { m_cache.PasswdCheck(true); });
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxResCapabilitiesGet(before preparing download) failed (%d - %X)\n", result,
              m_cache.LastSystemError());
        return QIP_ERR_NO_CAPABILITIES;
    }
    capabilities.major = record.ucByte[0];
    capabilities.minor = record.ucByte[1];
    capabilities.flags = record.ulValue[0];
    Trace(QIP_TRACE_TGX_CALLS, "TGX Target Capabilities: Major=%d, Minor=%d, Flag=0x%08X\n", capabilities.major,
          capabilities.minor, capabilities.flags);
    return 0;
}

int32_t DownloadExtractInfoForResource(Qip_ResCache& cache, Qip_ITargetQueries& target, const std::string& folder,
                                       const std::string& name, std::vector<DownloadFileEntry>& list,
                                       int32_t listKind) {
    list.clear();
    if (const int32_t result =
            CheckTargetCapabilities(folder, name, target, false, Extension())) {
        cache.SetLastSystemError(static_cast<uint32_t>(-1));
        return result;
    }
    const std::string orderPath = ModulePath(folder, name + "_DwlOrder" + Extension());
    std::ifstream order(orderPath, std::ios::binary);
    if (!order) return QIP_ERR_MODULE_MISSING;
    uint8_t raw[64];
    if (!order.read(reinterpret_cast<char*>(raw), sizeof raw)) return -1;
    const Qip_SModuleHeader header = RdccHeaderToHost(raw);
    if (header.DataSize() > kMaxOrderData) return -1;
    std::vector<uint8_t> data(header.DataSize());
    if (header.DataOffset() != 0) order.seekg(header.DataOffset());
    if (!order.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return -1;
    auto u16 = [&](size_t at, uint16_t& value) {
        if (at + 2 > data.size()) return false;
        value = header.converted ? static_cast<uint16_t>(data[at] << 8 | data[at + 1])
                                 : static_cast<uint16_t>(data[at + 1] << 8 | data[at]);
        return true;
    };
    uint16_t count = 0, records = 0;
    if (!u16(0, count) || !u16(2, records)) return -1;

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
        if (!u16(size_t{records} + 4u * i, text) || !u16(size_t{records} + 4u * i + 2, number) || text >= data.size() ||
            number == 0 || number > count || placed[number]) {
            list.clear();
            return -1;
        }
        const auto begin = data.begin() + text;
        const auto end = std::find(begin, data.end(), uint8_t{0});
        if (end == data.end()) {
            list.clear();
            return -1;
        }
        // The record names the POU, or already its module file.
        const std::string pou(begin, end);
        const std::string file = pou.find("_Pou_") != std::string::npos ? pou : name + "_Pou_" + pou + Extension();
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
        for (const auto& [suffix, kind] : {std::pair{"_Constants", QIP_DWN_CONSTANTS}, std::pair{"_MdfUpdate", QIP_DWN_UPDATE}}) {
            DownloadFileEntry extra;
            extra.path = ModulePath(folder, name + suffix + Extension());
            extra.kind = kind;
            if (FileSize(extra.path, extra.size)) list.push_back(extra);
        }
    return static_cast<int32_t>(list.size());
}

int32_t DownloadSyncClient(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t bytesSent) {
    int32_t word = 0;
    if (const int32_t result = client.ReadWord(word)) return result;
    if (word == QIP_DWN_PROGRESS) return client.WriteWord(static_cast<int32_t>(bytesSent));
    if (word != QIP_DWN_ABORT) return 0;
    Trace(QIP_TRACE_DIALOG, "Download aborted\n");
    int32_t handle = 0;
    client.ReadWord(handle);
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnAbort\n");
    {
        Exchange tgx;
        if (cache.SidConnection()) tgxDwnAbort(cache.SidConnection(), TgxNextNotifId(0));
    }
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(bytesSent))) return result;
    return -1;
}

namespace qip_download {

// Sends one module file in packets: `send` (length, offset, data) under the
// exchange lock for each packet; the client's word between packets.
template <class Send>
int32_t SendFile(Qip_ResCache& cache, Qip_IDownloadClient& client, const DownloadFileEntry& entry, uint32_t packetSize,
                 uint32_t& bytesSent, const char* trace, const char* failure, Send send) {
    std::ifstream file(entry.path, std::ios::binary);
    if (!file) return entry.size == 0 ? 0 : QIP_ERR_MODULE_SHORT;
    const uint32_t packets = (entry.size + packetSize - 1) / packetSize;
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

}  // namespace qip_download

int32_t DownloadResource(Qip_ResCache& cache, Qip_IDownloadClient& client, const std::string& folder,
                         const std::string& name, int32_t type, uint32_t options) {
    if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
    // A configuration's files, a generation-3 target and the option
    // modules are not served yet.
    if (cache.Generation3() || type != kTypeResource || (options & kOptionModules)) {
        Trace(QIP_TRACE_DIALOG, "Download of type %d (options %u) not served\n", type, options);
        return QIP_ERR_NOT_SUPPORTED;
    }
    std::vector<DownloadFileEntry> list;
    Qip_CCacheTargetQueries target(cache);
    if (const int32_t count = DownloadExtractInfoForResource(cache, target, folder, name, list, QIP_LIST_DOWNLOAD);
        count < 0)
        return count;
    uint32_t total = 0;
    for (const DownloadFileEntry& e : list) total += e.size;
    Trace(QIP_TRACE_LOW_LEVEL, "Download data size %ld bytes\n", static_cast<long>(total));

    strTgxCnx* cnx = cache.SidConnection();
    uint32_t packetSize = 0;
    {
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
            Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDwnAbort(before starting download) failed (%d - %X)\n", result,
                  cache.LastSystemError());
            break;
        }
        Trace(QIP_TRACE_TGX_CALLS, "tgxDwnPrepare %s.\n", name.c_str());
        const int16_t prepared = tgxDwnPrepare(cnx, TgxNextNotifId(0), list[0].size, &packetSize);
        if (prepared != 0) {
            cache.KeepSystemError();
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnPrepare failed (%d - %X)\n", prepared, cache.LastSystemError());
            return Failure(prepared);
        }
    }
    // A packet size of 0 cannot divide the modules.
    if (packetSize == 0) return -1;
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(total))) return result;
    const uint32_t started = Qip_NowMs();
    uint32_t bytesSent = 0;
    Trace(QIP_TRACE_LOW_LEVEL, "Download main file %s\n", list[0].path.c_str());
    int32_t result = SendFile(cache, client, list[0], packetSize, bytesSent, "TGX DwnConfPkTrans\n",
                              "TGX DwnConfPkTrans failed (%d - %X)\n",
                              [&](uint32_t length, uint32_t offset, const uint8_t* data) {
                                  return tgxDwnConfPkTrans(cnx, TgxNextNotifId(0), length, offset, data);
                              });
    if (result < 0) return result;
    {
        Exchange tgx;
        Trace(QIP_TRACE_TGX_CALLS, list.size() <= 1 ? "TGX DwnPouAlloc (No pou to download)\n" : "TGX DwnPouAlloc\n");
        if (const int16_t allocated = tgxDwnPouAlloc(cnx, TgxNextNotifId(0)); allocated != 0) {
            cache.KeepSystemError();
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnPouAlloc failed (%d - %X)\n", allocated, cache.LastSystemError());
            return Failure(allocated);
        }
    }
    for (size_t i = 1; i < list.size(); ++i) {
        Trace(QIP_TRACE_LOW_LEVEL, "Download POU file %s\n", list[i].path.c_str());
        const auto pou = static_cast<uint16_t>(i);
        result = SendFile(cache, client, list[i], packetSize, bytesSent, "TGX DwnPouPkTrans\n",
                          "TGX DwnPouPkTrans failed (%d - %X)\n",
                          [&](uint32_t length, uint32_t offset, const uint8_t* data) {
                              return tgxDwnPouPkTrans(cnx, TgxNextNotifId(0), pou, length, offset, data);
                          });
        if (result < 0) return result;
    }
    Trace(QIP_TRACE_LOW_LEVEL, "Download resource in %lu ms\n", static_cast<unsigned long>(Qip_NowMs() - started));
    Trace(QIP_TRACE_LOW_LEVEL, "Download total time in %lu ms\n", static_cast<unsigned long>(Qip_NowMs() - started));
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnLink\n");
    {
        Exchange tgx;
        if (const int16_t linked = tgxDwnLink(cnx, TgxNextNotifId(0), options & kLinkOption ? 1 : 0); linked != 0) {
            cache.KeepSystemError();
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnLink failed (%d - %X)\n", linked, cache.LastSystemError());
            return Failure(linked);
        }
    }
    return static_cast<int32_t>(bytesSent);
}
