// The dispatcher's requests of the symbol table download and of the
// on-line change: each runs in the client's dispatcher thread, talking with
// the client on its pipe, and ends with the status and the cache's last
// system error.
#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_Dispatcher.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_OnlineChange.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"

namespace qip_dispatch_download {

constexpr int32_t kSymbolDownload = 0x8010, kOnlineChange = 0x8035, kOnlineClean = 0x8036,
                  kOnlineAccept = 0x8037;
// The configuration manager's queue and the mode of a synchronous
// connection.
constexpr uint16_t kCmgTarget = 0xFFF;
constexpr uint32_t kSidMode = 9;

// The configuration manager's connection for one request when the cache was
// given none: the synchronous connection of the linked configuration (the
// exchange driver may take one synchronous dialog per target and process
// only), else one opened on the cache's address and closed after the
// request.
class CmgConnectionForRequest {
public:
    explicit CmgConnectionForRequest(Qip_ResCache& cache) : m_cache(cache) {
        // A generation-3 target has no configuration manager.
        if (cache.Generation3() || cache.CmgConnection()) return;
        if (FindConfig(cache.ConfigurationName(), m_config) == 0 && m_config->SidConnection()) {
            cache.SetCmgConnection(m_config->SidConnection());
            return;
        }
        m_config.reset();
        if (TgxLockConnect() != 0) return;
        {
            qip_tgxcall::Exchange tgx("QipDispatchDownload");
            const strTgxAddress address{kCmgTarget, cache.AddressText().c_str(), kSidMode,
                                        ResCacheSettings().tgxTimeOut};
            std::vector<uint8_t> data = cache.ConnectData();
            m_opened =
                tgxConnect(TgxAccessContext(), &address, data.empty() ? nullptr : data.data(),
                           static_cast<uint32_t>(data.size()));
            if (m_opened && tgxStartDialog(m_opened, TgxNextNotifId(0)) != 0) {
                tgxDisconnect(m_opened);
                m_opened = nullptr;
            }
        }
        TgxUnlockConnect();
        if (m_opened) cache.SetCmgConnection(m_opened);
    }
    ~CmgConnectionForRequest() {
        if (m_config) m_cache.SetCmgConnection(nullptr);
        if (!m_opened) return;
        m_cache.SetCmgConnection(nullptr);
        if (TgxLockConnect() != 0) return;
        {
            qip_tgxcall::Exchange tgx("QipDispatchDownload");
            tgxDisconnect(m_opened);
        }
        TgxUnlockConnect();
    }
    CmgConnectionForRequest(const CmgConnectionForRequest&) = delete;
    CmgConnectionForRequest& operator=(const CmgConnectionForRequest&) = delete;

private:
    Qip_ResCache& m_cache;
    std::shared_ptr<Qip_Config> m_config;  // whose connection is lent
    strTgxCnx* m_opened = nullptr;
};

}  // namespace qip_dispatch_download

using namespace qip_dispatch_download;

std::optional<int32_t> Qip_CDispatcher::DispatchDownload(const QipRequest& request, Qip_ResCache& cache) {
    const auto& items = request.items;
    const char* c = cache.ConfigurationName().c_str();
    const char* r = cache.ResourceName().c_str();
    const std::string folder =
        m_projectFolder + "\\" + cache.ConfigurationName() + "\\" + cache.ResourceName();
    Qip_CPipeDownloadClient client(m_pipe);
    int32_t answer = 0;
    switch (request.code) {
        case kSymbolDownload:
            Trace(QIP_TRACE_DIALOG, "Start symbol table download C[%s],R[%s] (Option=%d)\n", c, r,
                  items[1].number);
            answer = m_projectFolder.empty()
                         ? QIP_ERR_NO_PROJECT_PATH
                         : DownloadSymbolTable(cache, client, folder, cache.ResourceName());
            break;
        case kOnlineChange: {
            Trace(QIP_TRACE_DIALOG, "Start OnLine modification download C[%s],R[%s]\n", c, r);
            cache.SetPassword(items[3].bytes);
            cache.SetGeneration3(static_cast<uint8_t>(items[4].number));
            if (m_projectFolder.empty()) {
                answer = QIP_ERR_NO_PROJECT_PATH;
                break;
            }
            const CmgConnectionForRequest cmg(cache);
            const auto acceptMode = static_cast<uint32_t>(items[1].number);
            const auto acceptAtEnd = static_cast<uint32_t>(items[2].number);
            answer = cache.Generation3()
                         ? OnLineModificationGen3(cache, client, folder, cache.ResourceName(),
                                                  cache.ConfigurationName(), QIP_LIST_ONLINE_CHANGE,
                                                  acceptMode, acceptAtEnd,
                                                  static_cast<uint32_t>(items[5].number))
                         : OnLineModification(cache, client, folder, cache.ResourceName(),
                                              cache.ConfigurationName(), QIP_LIST_ONLINE_CHANGE,
                                              acceptMode, acceptAtEnd);
            break;
        }
        case kOnlineClean:
            Trace(QIP_TRACE_DIALOG, "Clean On-line Modification  C[%s],R[%s]\n", c, r);
            answer = OnLineClean(cache);
            break;
        case kOnlineAccept:
            Trace(QIP_TRACE_DIALOG, "Accept On-line Modification C[%s],R[%s]\n", c, r);
            answer = OnLineAccept(cache, static_cast<uint32_t>(items[1].number));
            break;
        default:
            return std::nullopt;
    }
    return answer == QIP_ERR_PIPE_BROKEN ? answer : Status(answer, cache.LastSystemError());
}
