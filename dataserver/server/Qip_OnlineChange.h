#pragma once
// The on-line change of a resource running on a classic target: the build's
// link report ("<resource>_MdfLinkReport.mtc") tells whether the change can
// be made on line and for which resource (check sum, compilation date and
// version) it was computed; the modules that differ from what the target
// runs are announced and sent as deltas, the configuration's user files go
// to the configuration manager, and the target switches to the new code
// when the change is accepted (at the end of the download, or by a later
// request).
//
// The conversation with the client is the download's (Qip_Download.h): the
// total, then a word from the client after each packet. A change computed
// for another resource writes two words instead (the refusal and the
// target's value, or the report's, or 0) before the final status.
#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Download.h"

class Qip_ResCache;

// Refusals.
inline constexpr int32_t QIP_ERR_MDF_OTHER_RESOURCE = QIP_ERR_ONLINE_CHANGE_ANSWER;  // another check sum on the target
inline constexpr int32_t QIP_ERR_MDF_NO_REPORT = -554;  // link report or one of its keys missing
inline constexpr int32_t QIP_ERR_MDF_CHECKSUM_REFUSED =
    -555;                                                   // the target refused the new check sum
inline constexpr int32_t QIP_ERR_MDF_NOT_ON_LINE = -556;    // the change cannot be made on line
inline constexpr int32_t QIP_ERR_MDF_OTHER_VERSION = QIP_ERR_ONLINE_CHANGE_OTHER_VERSION;  // another compilation version
inline constexpr int32_t QIP_ERR_MDF_OTHER_DATE = QIP_ERR_ONLINE_CHANGE_OTHER_DATE;  // another compilation date

// What the header of a POU module tells of it.
struct Qip_SPouModuleIdent {
    uint32_t resourceChecksum = 0;
    uint32_t moduleChecksum = 0;
    uint32_t moduleId = 0;  // the POU number
};

// The accept mode of an option word: 6 when bit 1 or 2 is set, 2 for any
// other non-zero option, 0 for none.
uint32_t OnLineAcceptMode(uint32_t option);

// The on-line change of the resource `name` in its resource folder
// `folder`, of the configuration `configuration` (list kind 3), accepted at
// its end with `acceptMode` (an option word) when `acceptAtEnd` is
// non-zero. 0 or a negative code; on a generation-3 target it is
// OnLineModificationGen3 without the test file.
int32_t OnLineModification(Qip_ResCache& cache, Qip_IDownloadClient& client,
                           const std::string& folder, const std::string& name,
                           const std::string& configuration, int32_t listKind, uint32_t acceptMode,
                           uint32_t acceptAtEnd);

// The on-line change of a resource running on a generation-3 target: the
// application file that its build made ("appli.x8m", or "appli.x6m"),
// after the symbol file "appli.tst" when `withTestFile` is set, sent whole
// while the application runs, the exchange lock held for both. The target
// applies it at the end of the transfer when `acceptAtEnd` is set, else
// when the change is accepted. -554 when a file is missing, -548 (two words
// first: -548 and the running checksum, or 0) when the symbol file is not
// the one of the build the target runs, -1 when a transfer failed, else 0.
// The name, configuration, list kind and accept mode are not used.
int32_t OnLineModificationGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                               const std::string& folder, const std::string& name,
                               const std::string& configuration, int32_t listKind,
                               uint32_t acceptMode, uint32_t acceptAtEnd, uint32_t withTestFile);
// The same through `tgx`.
int32_t OnLineModificationGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                               Qip_IVmo3Exchange& tgx, const std::string& folder,
                               uint32_t acceptAtEnd, uint32_t withTestFile);

// Discards the change waiting on the target: 0 or the exchange layer's
// failure.
int32_t OnLineClean(Qip_ResCache& cache);

// Accepts the change waiting on the target with the accept mode of
// `option` (a generation-3 target: applies the change it keeps, tried
// again while its medium is busy): 0 or the exchange layer's failure.
int32_t OnLineAccept(Qip_ResCache& cache, uint32_t option);

// Keeps in `list` only what the change must send: the POU modules whose
// check sum differs from the one the target runs, the configuration module
// when the configuration tables changed, else the constants module, and
// the update module. The new count, or -549 when a POU module cannot be
// read.
int32_t MdfFilterDownloadList(Qip_ResCache& cache, std::vector<DownloadFileEntry>& list,
                              bool tableChanged);

// The identity of the POU module at `path`: 0, or -549 when it cannot be
// opened or is shorter than a module header.
int32_t ReadPouModuleIdent(const std::string& path, Qip_SPouModuleIdent& ident);

// Sends one delta (the entry's file, under its delta number) in packets.
int32_t DownloadMdfDelta(Qip_ResCache& cache, Qip_IDownloadClient& client,
                         const DownloadFileEntry& entry, uint32_t packetSize, uint32_t& bytesSent);
