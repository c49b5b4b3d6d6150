#include "dataserver/server/Qip_OnlineChange.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ModuleHeader.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"
#include "platform/Qor34/Qor34.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace qip_online_change {

using namespace qip_tgxcall;

constexpr uint32_t kAcceptAll = 6, kAcceptSome = 2, kAcceptAllOptions = 6;
// The target's refusal of the new check sum.
constexpr int16_t kChecksumRefused = -49;
// Places of the resource information: check sum, compilation date and
// version.
constexpr size_t kInfoChecksum = 2, kInfoDate = 5, kInfoVersion = 6;

// The "RESULT" section of the link report.
class LinkReport {
public:
    explicit LinkReport(std::string path) : m_path(std::move(path)) {}
    std::optional<std::string> Text(const char* key) const {
        return plat::profile::Find(m_path, "RESULT", key);
    }
    // A number with the usual prefixes (decimal, "0x" hexadecimal, a
    // leading "0" octal).
    std::optional<uint32_t> Number(const char* key) const {
        const auto text = Text(key);
        if (!text) return std::nullopt;
        return static_cast<uint32_t>(std::strtoul(text->c_str(), nullptr, 0));
    }
    static bool Yes(const std::optional<std::string>& text) {
        return text && (*text == "Y" || *text == "y");
    }

private:
    std::string m_path;
};

// A refusal told to the client in two words before the final status.
int32_t Refuse(Qip_IDownloadClient& client, int32_t code, uint32_t value) {
    if (const int32_t result = client.WriteWord(code)) return result;
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(value))) return result;
    return code;
}

// The report's value against the target's: 0 when they agree, else the
// refusal (written to the client).
int32_t Compare(Qip_IDownloadClient& client, const LinkReport& report, const char* key,
                uint32_t target, int32_t code) {
    const std::optional<uint32_t> value = report.Number(key);
    if (!value) return Refuse(client, code, 0);
    return *value == target ? 0 : Refuse(client, code, target);
}

// Announces the new resource check sum when the change brings one.
int32_t AnnounceChecksum(Qip_ResCache& cache, uint32_t crcOld, uint32_t crcNew) {
    if (crcNew == crcOld) return 0;
    int16_t result = 0;
    {
        Exchange tgx;
        result = tgxDwnMdfRdbCrcAdd(cache.SidConnection(), TgxNextNotifId(0), crcNew);
        if (result != 0) cache.KeepSystemError();
        Trace(QIP_TRACE_TGX_CALLS, "TGX DwnMdfRdbCrcAdd(0x%x)\n", crcNew);
    }
    if (result == 0) return 0;
    return result == kChecksumRefused ? QIP_ERR_MDF_CHECKSUM_REFUSED : Failure(result);
}

// Has the target make room for each delta: its delta number, and the
// packet size of the last answer.
int32_t AnnounceDeltas(Qip_ResCache& cache, std::vector<DownloadFileEntry>& list,
                       uint32_t& packetSize) {
    for (size_t i = 0; i < list.size(); ++i) {
        DownloadFileEntry& entry = list[i];
        int16_t result = 0;
        {
            Exchange tgx;
            result = tgxDwnMdfNewDlt(cache.SidConnection(), TgxNextNotifId(0), entry.kind,
                                     entry.size, &entry.deltaNumber, &packetSize);
            if (result != 0) cache.KeepSystemError();
        }
        if (result != 0) {
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnDwnMdfNewDlt (%d/%d) failed (%d - 0x%X)\n",
                  static_cast<int>(i), static_cast<int>(list.size()), Failure(result),
                  cache.LastSystemError());
            return Failure(result);
        }
    }
    return 0;
}

int32_t SendDeltas(Qip_ResCache& cache, Qip_IDownloadClient& client,
                   const std::vector<DownloadFileEntry>& list, uint32_t packetSize,
                   uint32_t& bytesSent) {
    for (const DownloadFileEntry& entry : list) {
        Trace(QIP_TRACE_LOW_LEVEL, "Download POU file %s\n", entry.path.c_str());
        if (const int32_t result = DownloadMdfDelta(cache, client, entry, packetSize, bytesSent);
            result < 0) {
            Trace(QIP_TRACE_TGX_CALLS, "TGX DwnPouAlloc failed (%d - 0x%X)\n", result,
                  cache.LastSystemError());
            return result;
        }
    }
    return 0;
}

// The answer of a request about the change waiting on the target, traced.
int32_t WaitingChangeResult(Qip_ResCache& cache, int16_t result, const char* failure,
                            const char* success) {
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, failure, Failure(result), cache.LastSystemError());
        return Failure(result);
    }
    Trace(QIP_TRACE_DIALOG, "%s", success);
    return 0;
}

// One request about the change waiting on the target (discard, accept):
// 0, or the exchange layer's failure with its system error kept.
int32_t WaitingChangeRequest(Qip_ResCache& cache, const char* trace, const char* failure,
                             const char* success, const std::function<int16_t()>& send) {
    if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
    int16_t result = 0;
    {
        Exchange tgx;
        Trace(QIP_TRACE_LOW_LEVEL, "%s", trace);
        result = send();
        if (result != 0) cache.KeepSystemError();
    }
    return WaitingChangeResult(cache, result, failure, success);
}

}  // namespace qip_online_change

using namespace qip_online_change;

uint32_t OnLineAcceptMode(uint32_t option) {
    if (option & kAcceptAllOptions) return kAcceptAll;
    return option ? kAcceptSome : 0;
}

int32_t OnLineClean(Qip_ResCache& cache) {
    return WaitingChangeRequest(
        cache, "TGX DwnMdfClean\n", "Clean has failed  [%d  -  %X]\n", "Clean success\n",
        [&] { return tgxDwnMdfClean(cache.SidConnection(), TgxNextNotifId(0)); });
}

int32_t OnLineAccept(Qip_ResCache& cache, uint32_t option) {
    if (cache.Generation3()) {
        // The target applies the change it keeps waiting, once its medium
        // is free; the accept mode does not apply.
        if (!cache.SidConnection()) return QIP_ERR_NOT_CONNECTED;
        const int16_t result = cache.WhileMediumBusy(
            "OnLineAccept Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n", [&] {
                Trace(QIP_TRACE_LOW_LEVEL, "TGX VMO3_tgxApplRealizeDelayedOnlineModif\n");
                return VMO3_tgxApplRealizeDelayedOnlineModif(cache.SidConnection(),
                                                             TgxNextNotifId(1));
            });
        return WaitingChangeResult(cache, result, "Accept has failed   [%d  -  %X]\n",
                                   "Accept success\n");
    }
    const uint32_t mode = OnLineAcceptMode(option);
    return WaitingChangeRequest(
        cache, "TGX DwnMdfDltAccept\n", "Accept has failed   [%d  -  %X]\n", "Accept success\n",
        [&] { return tgxDwnMdfDltAccept(cache.SidConnection(), TgxNextNotifId(0), mode); });
}

int32_t ReadPouModuleIdent(const std::string& path, Qip_SPouModuleIdent& ident) {
    Qip_SModuleHeader header;
    if (!Qip_ReadModuleHeader(path, header)) return QIP_ERR_MODULE_MISSING;
    ident.resourceChecksum = header.values[1];
    ident.moduleChecksum = header.values[2];
    ident.moduleId = header.ModuleId();
    return 0;
}

int32_t MdfFilterDownloadList(Qip_ResCache& cache, std::vector<DownloadFileEntry>& list,
                              bool tableChanged) {
    for (auto entry = list.begin(); entry != list.end();) {
        bool keep = false;
        switch (entry->kind) {
            case QIP_DWN_POU: {
                Qip_SPouModuleIdent ident;
                if (ReadPouModuleIdent(entry->path, ident)) return QIP_ERR_MODULE_MISSING;
                strTgxResInfo info{};
                Exchange tgx;
                // The target runs this POU already when its check sum is
                // the module's.
                keep = !cache.SidConnection() ||
                       tgxResPouInfoGet(cache.SidConnection(), TgxNextNotifId(0),
                                        cache.ResourceNumber(), ident.moduleId, &info) != 0 ||
                       info.ulValue[kInfoChecksum] != ident.moduleChecksum;
                break;
            }
            case QIP_DWN_CONSTANTS:
                keep = !tableChanged;
                break;
            case QIP_DWN_CONFIGURATION:
                keep = tableChanged;
                break;
            case QIP_DWN_UPDATE:
                keep = true;
                break;
            default:
                break;
        }
        entry = keep ? entry + 1 : list.erase(entry);
    }
    return static_cast<int32_t>(list.size());
}

int32_t DownloadMdfDelta(Qip_ResCache& cache, Qip_IDownloadClient& client,
                         const DownloadFileEntry& entry, uint32_t packetSize, uint32_t& bytesSent) {
    strTgxCnx* cnx = cache.SidConnection();
    const uint16_t delta = entry.deltaNumber;
    return DownloadModuleFile(cache, client, entry, packetSize, bytesSent, "TGX DwnMdfDltPkTrans\n",
                              "TGX DwnMdfDltPkTrans failed (%d - %X)\n",
                              [&](uint32_t length, uint32_t offset, const uint8_t* data) {
                                  return tgxDwnMdfDltPkTrans(cnx, TgxNextNotifId(0), delta, length,
                                                             offset, data);
                              });
}

int32_t OnLineModification(Qip_ResCache& cache, Qip_IDownloadClient& client,
                           const std::string& folder, const std::string& name,
                           const std::string& configuration, int32_t listKind, uint32_t acceptMode,
                           uint32_t acceptAtEnd) {
    // A generation-3 target takes its changes as whole application files.
    if (cache.Generation3())
        return OnLineModificationGen3(cache, client, folder, name, configuration, listKind,
                                      acceptMode, acceptAtEnd, 0);
    const std::string reportPath = DownloadModulePath(folder, name + "_MdfLinkReport.mtc");
    if (!plat::paths::IsFile(reportPath)) return QIP_ERR_MDF_NO_REPORT;
    const LinkReport report(reportPath);
    const std::optional<std::string> onLine = report.Text("ON_LINE");
    if (!onLine) return QIP_ERR_MDF_NO_REPORT;
    if (!LinkReport::Yes(onLine)) return QIP_ERR_MDF_NOT_ON_LINE;

    // What the target runs now.
    if (const int32_t result = cache.GetInfo(kInfoWaitMs)) return result;
    const strTgxResInfo& running = cache.TargetRecord();
    for (const auto& [key, place, code] :
         {std::tuple{"CRC_OLD", kInfoChecksum, QIP_ERR_MDF_OTHER_RESOURCE},
          std::tuple{"DAT_OLD", kInfoDate, QIP_ERR_MDF_OTHER_DATE},
          std::tuple{"VER_OLD", kInfoVersion, QIP_ERR_MDF_OTHER_VERSION}})
        if (const int32_t result = Compare(client, report, key, running.ulValue[place], code))
            return result;

    OnLineClean(cache);
    const uint32_t crcOld = *report.Number("CRC_OLD");
    const std::optional<uint32_t> crcNew = report.Number("CRC_NEW");
    if (!crcNew) return Refuse(client, QIP_ERR_MDF_OTHER_RESOURCE, crcOld);
    if (const int32_t result = AnnounceChecksum(cache, crcOld, *crcNew)) return result;
    const std::optional<std::string> tables = report.Text("TBL_CONF");
    if (!tables) return QIP_ERR_MDF_NO_REPORT;
    const bool tableChanged = LinkReport::Yes(tables);

    // The configuration's user files, when the target takes them.
    const std::string configurationFolder = plat::paths::DirName(plat::paths::ToNative(folder));
    std::vector<DownloadFileEntry> users;
    if (const int32_t count =
            DownloadListNetworkFiles(cache, configurationFolder, configuration, users);
        count < 0)
        return count;
    Qip_CCacheTargetQueries target(cache);
    uint32_t level = 0;
    if (const int32_t result =
            CheckTargetRdccVersion(cache, target, configurationFolder, configuration, level);
        result < 0)
        return result;
    const bool userFiles = level >= kUserFilesLevel;

    std::vector<DownloadFileEntry> deltas;
    if (const int32_t count =
            DownloadExtractInfoForResource(cache, target, folder, name, deltas, listKind);
        count < 0)
        return count;
    if (const int32_t count = MdfFilterDownloadList(cache, deltas, tableChanged); count < 0)
        return count;

    Trace(QIP_TRACE_DIALOG, "MDF: List of downloaded files\n");
    uint32_t total = 0;
    for (const DownloadFileEntry& entry : deltas) {
        Trace(QIP_TRACE_DIALOG, "MDF: %s (%lu bytes)\n", entry.path.c_str(),
              static_cast<unsigned long>(entry.size));
        total += entry.size;
    }
    if (userFiles)
        for (const DownloadFileEntry& entry : users)
            if (entry.kind == QIP_DWN_USER_FILE) {
                Trace(QIP_TRACE_DIALOG, "User: %s (%lu bytes)\n", entry.path.c_str(),
                      static_cast<unsigned long>(entry.size));
                total += entry.size;
            }
    if (total == 0) return 0;

    int32_t result = client.WriteWord(static_cast<int32_t>(total));
    uint32_t bytesSent = 0, packetSize = 0;
    if (result == 0) result = AnnounceDeltas(cache, deltas, packetSize);
    if (result == 0) result = SendDeltas(cache, client, deltas, packetSize, bytesSent);
    if (result == 0 && userFiles) result = DownloadCmgFiles(cache, client, 0, bytesSent, users);
    if (result != 0) {
        // The target keeps nothing of a change that failed.
        OnLineClean(cache);
        return result;
    }
    return acceptAtEnd ? OnLineAccept(cache, acceptMode) : 0;
}

int32_t OnLineModificationGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                               const std::string& folder, const std::string& /*name*/,
                               const std::string& /*configuration*/, int32_t /*listKind*/,
                               uint32_t /*acceptMode*/, uint32_t acceptAtEnd,
                               uint32_t withTestFile) {
    Qip_CVmo3Exchange tgx(cache.SidConnection());
    return OnLineModificationGen3(cache, client, tgx, folder, acceptAtEnd, withTestFile);
}

int32_t OnLineModificationGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                               Qip_IVmo3Exchange& tgx, const std::string& folder,
                               uint32_t acceptAtEnd, uint32_t withTestFile) {
    // Sent with '5' the target applies the change at the end of its
    // transfer; with '6' it keeps it until the change is accepted.
    const char kind = acceptAtEnd ? QIP_VMO3_CHANGE_APPLIED : QIP_VMO3_CHANGE_KEPT;
    std::string resourceName, application, test;
    const int32_t applicationSize =
        GetVelmora3DownloadSize(folder, kind, resourceName, application);
    if (applicationSize < 0) return QIP_ERR_MDF_NO_REPORT;
    int32_t testSize = 0;
    if (withTestFile) {
        testSize = GetVelmora3DownloadSize(folder, QIP_VMO3_TEST_FILE, resourceName, test);
        if (testSize < 0) return QIP_ERR_MDF_NO_REPORT;
    }

    // The change was made from the build that the target runs.
    std::string applFolder;
    GetGen3ApplFolder(folder, resourceName, applFolder);
    const std::string symbolsPath = DownloadModulePath(applFolder, "appli.tst");
    HPLC_HANDLE symbols = hplcOpenExt(symbolsPath.c_str(), QOR34_OPEN_READ);
    if (!symbols) return Refuse(client, QIP_ERR_MDF_OTHER_RESOURCE, 0);
    const uint32_t changeChecksum = hplcGetResCRC(symbols);
    hplcClose(symbols);
    if (const int32_t result = cache.GetInfo(kInfoWaitMs)) return result;
    const uint32_t running = cache.TargetRecord().ulValue[kInfoChecksum];
    if (changeChecksum != running) return Refuse(client, QIP_ERR_MDF_OTHER_RESOURCE, running);

    const int64_t total = static_cast<int64_t>(applicationSize) + testSize;
    if (total == 0) return 0;
    if (const int32_t result = client.WriteWord(static_cast<int32_t>(total))) return result;
    Exchange lock("QipModificationOnLine");
    // No "StopCmdDelay" pause before the files: that pause gives a target
    // time to settle after its resource was stopped for a download, and an
    // on-line change stops nothing.
    uint32_t bytesSent = 0;
    if (testSize != 0 &&
        DownloadVelmora3(cache, client, tgx, resourceName, test, static_cast<uint32_t>(testSize),
                         QIP_VMO3_TEST_FILE, 0, bytesSent) != 0)
        return -1;
    return DownloadVelmora3(cache, client, tgx, resourceName, application,
                            static_cast<uint32_t>(applicationSize), kind, 0, bytesSent) != 0
               ? -1
               : 0;
}
