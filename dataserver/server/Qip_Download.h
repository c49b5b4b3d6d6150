#pragma once
// The download of a resource to a classic target through its cache: the
// modules the build produced (the configuration module, then the POU
// modules in the order of the download order module, then the option
// modules the request selects), or of a configuration (its network module,
// then the user files of its "To Download" folder, which go to the
// configuration manager), sent packet by packet with the exchange layer's
// download requests, while the client that asked
// follows the progress: the server writes the total first, then after each
// packet reads one word from the client (0x800E: the bytes sent so far are
// written back; 0x800F: the download is aborted on the target and ends
// with -1).
//
// The exchange lock is held for each packet only: it is given back while
// the server waits for the client's word, so a slow or stopped client never
// holds the other threads of the server.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_DownloadOptions.h"
#include "dataserver/server/Qip_ModuleHeader.h"

class Qip_ResCache;
struct strTgxCnx;

// Results.
inline constexpr int32_t QIP_ERR_MODULE_SHORT = -500;
inline constexpr int32_t QIP_ERR_MODULE_MISSING = -549;
// The module check sum in a module's header is not the one of its data.
inline constexpr int32_t QIP_ERR_MODULE_CHECK_SUM = -563;
inline constexpr int32_t QIP_ERR_USER_FILE = -564;          // cannot be opened or read
inline constexpr int32_t QIP_ERR_USER_FILE_SIZE = -565;     // 4 GB or more
inline constexpr int32_t QIP_ERR_USER_FILE_NAME = -566;     // a name over 31 characters
inline constexpr int32_t QIP_ERR_USER_FILE_REFUSED = -567;  // the target refused it
// The download order module ends before the module its header describes.
inline constexpr int32_t QIP_ERR_ORDER_SHORT = -568;
// Its header does not describe it (sizes, offsets, names), or its list of
// POUs is malformed.
inline constexpr int32_t QIP_ERR_ORDER_DAMAGED = -575;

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

// The client's side on its command pipe.
class Qip_CPipeDownloadClient : public Qip_IDownloadClient {
public:
    explicit Qip_CPipeDownloadClient(PipeHandle* pipe) : m_pipe(pipe) {}
    int32_t WriteWord(int32_t word) override {
        return WritePipeLong(m_pipe, word) == QIP_PIPE_OK ? 0 : QIP_ERR_PIPE_BROKEN;
    }
    int32_t ReadWord(int32_t& word) override {
        return ReadPipeLong(m_pipe, &word) == QIP_PIPE_OK ? 0 : QIP_ERR_PIPE_BROKEN;
    }

private:
    PipeHandle* m_pipe;
};

// One file of a download list.
struct DownloadFileEntry {
    std::string path;
    uint8_t kind =
        0;  // 0 network module, 1 POU, 2 constants, 3 configuration, 4 update, 0xFF user file
    uint32_t size = 0;
    uint16_t deltaNumber = 0;
    uint32_t tableFormat = 0;
    uint32_t moduleId = 0;
};
enum : uint8_t {
    QIP_DWN_NETWORK = 0,
    QIP_DWN_POU = 1,
    QIP_DWN_CONSTANTS = 2,
    QIP_DWN_CONFIGURATION = 3,
    QIP_DWN_UPDATE = 4,
    QIP_DWN_USER_FILE = 0xFF,
};
// The download types: a configuration's network module and user files, a
// resource.
enum : int32_t { QIP_DWN_TYPE_CONFIGURATION = 1, QIP_DWN_TYPE_RESOURCE = 2 };
enum : int32_t { QIP_LIST_DOWNLOAD = 2, QIP_LIST_ONLINE_CHANGE = 3 };

// The files of a resource download (list kind 2) or on-line change (3)
// from the resource folder: the configuration module, the POU modules of
// the download order module in their order, and for an on-line change the
// constants and update modules when they exist. The number of entries, or
// a negative code: the capability check's (Part of the target check), -549
// for a missing module (a POU module included: nothing is sent then), -568
// for a download order module cut short, -575 for one whose header or list
// is malformed, -563 for one whose data block is not the one summed.
int32_t DownloadExtractInfoForResource(Qip_ResCache& cache, Qip_ITargetQueries& target,
                                       const std::string& folder, const std::string& name,
                                       std::vector<DownloadFileEntry>& list, int32_t listKind);

// The files of a configuration download (type 1) from the configuration
// folder: its network module, then every regular file of its "To Download"
// folder (made when missing) as user files for the configuration manager.
// The number of entries, or -549 (network module missing), -1 (its header
// unreadable), -565 (a user file of 4 GB or more; the cache's last system
// error -565).
int32_t DownloadListNetworkFiles(Qip_ResCache& cache, const std::string& folder,
                                 const std::string& name, std::vector<DownloadFileEntry>& list);

// The target's RDCC level against the one the configuration's network
// module asks for: `level` is the target's (0 when unknown); 0, -544 (no
// connection), -559 (the target is too old) or the list's error.
int32_t CheckTargetRdccVersion(Qip_ResCache& cache, Qip_ITargetQueries& target,
                               const std::string& folder, const std::string& name, uint32_t& level);

// Sends the user files of `list` (kind 0xFF) to the configuration manager
// on the cache's configuration-manager connection, then the server command
// that has it take them (25 when "VELMORA.ICD" came with a full download or
// with "QUNONL", none when it came alone with an on-line change, 32
// otherwise). `fullDownload` is non-zero for a download. 0, or -544 (no
// configuration-manager connection), -564 to -567, or the client's answer.
int32_t DownloadCmgFiles(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t fullDownload,
                         uint32_t& bytesSent, const std::vector<DownloadFileEntry>& list);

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
// aborted (the target got the abort, unless `abortOnTarget` is false: a
// generation-3 target keeps what it received), or the pipe's error.
int32_t DownloadSyncClient(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t bytesSent,
                           bool abortOnTarget = true);

// Sends one module file in packets of `packetSize` with `send` (length,
// offset, data; called under the exchange lock), the client's word after
// each: 0, -500 when the file ends before its size, -1 on a read error, the
// exchange layer's failure (traced with `failure`) or the client's answer.
int32_t DownloadModuleFile(Qip_ResCache& cache, Qip_IDownloadClient& client,
                           const DownloadFileEntry& entry, uint32_t packetSize, uint32_t& bytesSent,
                           const char* trace, const char* failure,
                           const std::function<int16_t(uint32_t, uint32_t, const uint8_t*)>& send);

// The module extension of the server's targets (".xws" in simulation), and
// the path of the module file `file` in `folder` (found without regard to
// case).
std::string DownloadModuleExtension();
std::string DownloadModulePath(const std::string& folder, const std::string& file);

// A download of type 1 (the configuration `name` in its configuration
// folder `folder`: the network module, and the user files when the target
// is at RDCC level 7 or more) or 2 (the resource `name` in its resource
// folder: configuration and POU modules, then the option modules that
// options bits 1 to 3 select), with the request's options (bit 0: the link
// argument). The number of bytes sent, or a negative code. A generation-3
// target takes its application files instead (DownloadGeneration3) and
// answers 0 on success.
int32_t DownloadResource(Qip_ResCache& cache, Qip_IDownloadClient& client,
                         const std::string& folder, const std::string& name, int32_t type,
                         uint32_t options);

// ---------------------------------------------------------------------------
// Generation-3 targets take whole application files from the folder the
// generation-3 build fills: <project>/VMO3/Apl/<resource>/.

// The file kinds passed to the target at the begin and end of a transfer.
inline constexpr char QIP_VMO3_APPLICATION = '1', QIP_VMO3_TEST_FILE = '2';
// The application sent by an on-line change: applied at the end of its
// transfer, or kept until the change is accepted.
inline constexpr char QIP_VMO3_CHANGE_APPLIED = '5', QIP_VMO3_CHANGE_KEPT = '6';
// File data bytes in one packet, and the markers of more data to come and
// of the last packet.
inline constexpr uint32_t QIP_VMO3_PACKET = 78;
inline constexpr uint8_t QIP_VMO3_MORE = 0xFE, QIP_VMO3_LAST = 0x00;

// The resource name (after the resource folder's last separator) and the
// application folder: the project folder (the resource folder cut after the
// separator before the configuration's name; the whole folder when it has
// fewer than two separators), then "VMO3/Apl/", the name and a separator.
// Either separator is taken.
void GetGen3ApplFolder(const std::string& folder, std::string& resourceName, std::string& applFolder);

// The file of a kind ('1', '5', '6': "appli.x8m", else "appli.x6m"; '2':
// "appli.tst") in the application folder of `folder`: its size and path,
// or -1 when it is missing or the kind unknown.
int32_t GetVelmora3DownloadSize(const std::string& folder, char kind, std::string& resourceName,
                                std::string& path);

// The generation-3 exchange of a download; the server's own goes to the
// exchange interface library.
class Qip_IVmo3Exchange {
public:
    virtual ~Qip_IVmo3Exchange() = default;
    virtual void EnableSurvey(uint8_t on) = 0;
    virtual int16_t Begin(char kind, const std::string& name, uint32_t size) = 0;
    virtual int16_t Packet(uint8_t marker, uint8_t length, const uint8_t* data) = 0;
    virtual int16_t End(char kind, const std::string& name, uint32_t size) = 0;
};

// The generation-3 exchange interface on a connection, with the
// notification ids of the generation-3 range.
class Qip_CVmo3Exchange : public Qip_IVmo3Exchange {
public:
    explicit Qip_CVmo3Exchange(strTgxCnx* cnx) : m_cnx(cnx) {}
    void EnableSurvey(uint8_t on) override;
    int16_t Begin(char kind, const std::string& name, uint32_t size) override;
    int16_t Packet(uint8_t marker, uint8_t length, const uint8_t* data) override;
    int16_t End(char kind, const std::string& name, uint32_t size) override;

private:
    strTgxCnx* m_cnx;
};

// Sends one file in packets of 78 bytes, the client's word after each,
// with the periodic survey off meanwhile: 0, the exchange interface's
// result (sign-extended), or -1 for a file that cannot be read or an abort
// by the client. `pauseMs` is kept before the transfer.
int32_t DownloadVelmora3(Qip_ResCache& cache, Qip_IDownloadClient& client, Qip_IVmo3Exchange& tgx,
                         const std::string& resourceName, const std::string& path, uint32_t size, char kind,
                         uint32_t pauseMs, uint32_t& bytesSent);

// A resource download to a generation-3 target: the test file first (with
// the symbol table: option bits 1 or 2), then the application, the
// exchange lock held for both. 0, or a negative code.
int32_t DownloadGeneration3(Qip_ResCache& cache, Qip_IDownloadClient& client, Qip_IVmo3Exchange& tgx,
                            const std::string& folder, uint32_t options, uint32_t pauseMs);
// The same on the cache's request connection, with the pause of "Qip.INI"
// section "VMO3" key "StopCmdDelay" (ms, default 3000).
int32_t DownloadGeneration3(Qip_ResCache& cache, Qip_IDownloadClient& client, const std::string& folder,
                            uint32_t options);

// The symbol table download to a generation-3 target: the symbol file
// "appli.tst" that the build made for the resource in `folder`, sent with
// the file kind '2' while the application runs. The bytes sent, -1 when the
// file is missing or cannot be read, or the exchange's code.
int32_t DownloadSymbolTableGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                                Qip_IVmo3Exchange& tgx, const std::string& folder);
