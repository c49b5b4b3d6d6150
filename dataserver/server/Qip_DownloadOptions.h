#pragma once
// Whether a classic target can run what the build produced for a resource:
// the resource's download switches ("<resource>_Dwl.txt", written by the
// build) say which language features it uses, the target's RDCC version
// and capability flags which it supports.
//
// Takes: the resource folder and name, the target's answers through
// Qip_ITargetQueries (the resource cache's connection, with the password
// retry), the "EnableRdccValidation" setting and the module extension.
// Leaves: 0 or the refusal's code; nothing is sent for the download itself.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "exchange/VmoTGX.h"

class Qip_ResCache;
class Qip_IDownloadClient;

// Refusals of the check.
inline constexpr int32_t QIP_ERR_NO_MEMORY = -505;
inline constexpr int32_t QIP_ERR_NO_NETWORK_MODULE = -549;
inline constexpr int32_t QIP_ERR_TARGET_TOO_OLD = -559;
inline constexpr int32_t QIP_ERR_NO_CAPABILITIES = -569;
inline constexpr int32_t QIP_ERR_NO_LREAL = -570;
inline constexpr int32_t QIP_ERR_NO_LINT = -571;
inline constexpr int32_t QIP_ERR_NO_EXT_GSTART = -572;
inline constexpr int32_t QIP_ERR_NO_NEW_TYPES = -573;
inline constexpr int32_t QIP_ERR_NO_OPTIMIZED_TIC = -574;

// Refusals of an option module by the target.
inline constexpr int32_t QIP_ERR_NO_ROOM_SYMBOL_TABLE = -557;
inline constexpr int32_t QIP_ERR_NO_ROOM_RUV = -558;

// Capability flags of a target.
inline constexpr uint32_t QIP_CAP_LINT = 0x10, QIP_CAP_LREAL = 0x20, QIP_CAP_OPTIMIZED_TIC = 0x800;

// The switches of "<resource>_Dwl.txt".
struct Qip_SDownloadOptions {
    bool lreal = false, lint = false, extGstartGrst = false, newDataType = false,
         optimizedTic = false;
};

// The target's capabilities record: major and minor version, flags.
struct Qip_SCapabilities {
    uint8_t major = 0, minor = 0;
    uint32_t flags = 0;
};

// What the check asks of the target.
class Qip_ITargetQueries {
public:
    virtual ~Qip_ITargetQueries() = default;
    // The target's RDCC version, 0 when it cannot be read.
    virtual uint32_t GetTargetRdccVersion() = 0;
    // 0 and the record, or QIP_ERR_NO_CAPABILITIES.
    virtual int32_t GetTargetCapabilities(Qip_SCapabilities& capabilities) = 0;
};

// Reads the switches of "<folder>/<name>_Dwl.txt" (missing: all off); 0.
int32_t ReadDownloadOptions(const std::string& folder, const std::string& name,
                            Qip_SDownloadOptions& options);

// The check before a classic resource download or on-line change, in the
// order of its rules.
int32_t CheckTargetCapabilities(const std::string& folder, const std::string& name,
                                Qip_ITargetQueries& target, bool rdccValidation,
                                const std::string& moduleExtension);

// ---------------------------------------------------------------------------
// Option modules: files sent after the POU modules of a resource download
// (options bits 1 to 3) or alone (the symbol table download): the target
// symbols module (kind 1) and the file "Ruv.pxf" (kind 3).

enum : uint8_t { QIP_OPTION_SYMBOL_TABLE = 1, QIP_OPTION_RUV = 3, QIP_OPTION_ANNOUNCE = 4 };

class DownloadModule {
public:
    virtual ~DownloadModule() = default;
};

class OptionModule : public DownloadModule {
public:
    OptionModule(std::string path, uint8_t kind) : m_strPath(std::move(path)), m_ucKind(kind) {}
    // Opens the file: its length, also kept as the bytes remaining, or -1
    // with the run-time error kept in the module.
    int64_t OpenFile();
    // Sends the next packet of at most `packetSize` bytes: the length sent,
    // or a negative code with the error kept in the module. This one sends
    // nothing.
    virtual int32_t SendNextPacket(strTgxCnx* cnx, uint32_t packetSize);

    std::string m_strPath;
    std::ifstream m_file;
    uint32_t m_lLastError = 0;
    uint32_t m_ulBytesRemaining = 0;
    uint32_t m_ulBytesSent = 0;  // the offset of the next packet
    uint8_t m_ucKind = 0;
};

class TargetOptionModule : public OptionModule {
public:
    using OptionModule::OptionModule;
    // Sends the packet with the option module request.
    int32_t SendNextPacket(strTgxCnx* cnx, uint32_t packetSize) override;
};

// The option modules of one download, in the order they are sent.
using Qip_OptionModules = std::vector<std::unique_ptr<OptionModule>>;

// Adds the option modules `options` selects (bits 1 or 2: the symbol table,
// bit 3: "Ruv.pxf") of the resource `name` in `folder` to `modules`, opened,
// and their sizes to `total`. 0, or -1 when one cannot be opened (its error
// becomes the cache's last system error; `modules` is emptied).
int32_t DownloadAddOptionModules(Qip_ResCache& cache, const std::string& folder,
                                 const std::string& name, uint32_t options,
                                 Qip_OptionModules& modules, uint32_t& total);

// Sends `modules` with the client's word after each packet; with a packet
// size of 0 every module is announced first and the target's packet size
// is taken. 0, or -1, -552, -557, -558, or the client's answer.
int32_t DownloadOptionModules(Qip_ResCache& cache, Qip_IDownloadClient& client, uint32_t packetSize,
                              uint32_t& bytesSent, Qip_OptionModules& modules);

// The symbol table download of the resource `name` in `folder`: its target
// symbols module alone, in the download conversation (a generation-3
// target: its symbol file, DownloadSymbolTableGen3). The bytes sent, or
// -544 (no connection), -1 or the sending's code.
int32_t DownloadSymbolTable(Qip_ResCache& cache, Qip_IDownloadClient& client,
                            const std::string& folder, const std::string& name);
