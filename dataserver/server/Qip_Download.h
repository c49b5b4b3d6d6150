#pragma once
// The download of a resource to a classic target through its cache: the
// modules the build produced (the configuration module, then the POU
// modules in the order of the download order module), sent packet by packet
// with the exchange layer's download requests, while the client that asked
// follows the progress: the server writes the total first, then after each
// packet reads one word from the client (0x800E: the bytes sent so far are
// written back; 0x800F: the download is aborted on the target and ends
// with -1).
//
// The exchange lock is held for each packet only: it is given back while
// the server waits for the client's word, so a slow or stopped client never
// holds the other threads of the server.
#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/server/Qip_DownloadOptions.h"
#include "dataserver/server/Qip_ModuleHeader.h"

class Qip_ResCache;

// Results.
inline constexpr int32_t QIP_ERR_MODULE_SHORT = -500;
inline constexpr int32_t QIP_ERR_MODULE_MISSING = -549;

// Client words of the download conversation.
inline constexpr int32_t QIP_DWN_PROGRESS = 0x800E, QIP_DWN_ABORT = 0x800F;

// The client's side of the conversation (the command pipe).
class Qip_IDownloadClient {
public:
    virtual ~Qip_IDownloadClient() = default;
    // 0, or the pipe's error.
    virtual int32_t WriteWord(int32_t word) = 0;
    virtual int32_t ReadWord(int32_t& word) = 0;
};

// One file of a download list.
struct DownloadFileEntry {
    std::string path;
    uint8_t kind = 0;  // 0 network module, 1 POU, 2 constants, 3 configuration, 4 update, 0xFF user file
    uint32_t size = 0;
    uint16_t deltaNumber = 0;
    uint32_t tableFormat = 0;
    uint32_t moduleId = 0;
};
enum : uint8_t { QIP_DWN_POU = 1, QIP_DWN_CONSTANTS = 2, QIP_DWN_CONFIGURATION = 3, QIP_DWN_UPDATE = 4 };
enum : int32_t { QIP_LIST_DOWNLOAD = 2, QIP_LIST_ONLINE_CHANGE = 3 };

// The files of a resource download (list kind 2) or on-line change (3)
// from the resource folder: the configuration module, the POU modules of
// the download order module in their order, and for an on-line change the
// constants and update modules when they exist. The number of entries, or
// a negative code: the capability check's (Part of the target check), -549
// for a missing module (a POU module included: nothing is sent then), -1
// for a module that cannot be read or is malformed.
int32_t DownloadExtractInfoForResource(Qip_ResCache& cache, Qip_ITargetQueries& target, const std::string& folder,
                                       const std::string& name, std::vector<DownloadFileEntry>& list,
                                       int32_t listKind);

// The target's answers that the check needs, asked on the cache's
// synchronous connection (with one password check when the target asks
// for it).
class Qip_CCacheTargetQueries : public Qip_ITargetQueries {
public:
    explicit Qip_CCacheTargetQueries(Qip_ResCache& cache) : m_cache(cache) {}
    uint32_t GetTargetRdccVersion() override;
    int32_t GetTargetCapabilities(Qip_SCapabilities& capabilities) override;

private:
    Qip_ResCache& m_cache;
};

// Reads the client's word after a packet; 0 to go on, -1 when the client
// aborted (the target got the abort), or the pipe's error.
int32_t DownloadSyncClient(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t bytesSent);

// The resource download (type 2) of the resource `name` in `folder` with
// the request's options (bit 0: the link argument). The number of bytes
// sent, or a negative code. Type 1 (a configuration's files) is not served
// yet and answers QIP_ERR_NOT_SUPPORTED.
int32_t DownloadResource(Qip_ResCache& cache, Qip_IDownloadClient& client, const std::string& folder,
                         const std::string& name, int32_t type, uint32_t options);
