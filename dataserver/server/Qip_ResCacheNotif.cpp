// The notification callback of the resource caches: every notification the
// exchange layer receives on a connection of the server arrives here, on
// the drain thread, under the exchange lock. Dialog starts complete the
// connection of their cache; replies of asynchronous requests are decoded
// into blocks and handed to the thread that waits for them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"

namespace qip_rescache_notif {

using namespace qip_tgxcall;

constexpr uint16_t kWriteReply = 2, kUnsolicited = 3, kDialogStarted = 4, kDialogStopped = 5;
constexpr uint16_t kConnectionClosed = 7;  // the target closed the connection
// The id of an unsolicited message by which the target ended the dialog
// (the local driver tells a target that died the same way).
constexpr int16_t kDialogEndedId = 1;
constexpr uint16_t kBufferSizes = 123;
constexpr uint16_t kActiveResources = 83, kStoredResources = 84;
constexpr int16_t kNotSupported = 161;
constexpr uint16_t kLockedList = 42;

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> block;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return block;
}

// The block of a list reply (see QIP_LIST_REPLY_HEADER): `decode` gives
// the decoder's result and fills value, count, total and the entries.
template <class Entry, class Decoder>
std::vector<uint8_t> ListBlock(int16_t status, uint16_t maximum, size_t header, Decoder decode) {
    if (status != 0) return Words({static_cast<uint32_t>(-std::abs(status)), dsysFctErrnoGet()});
    std::vector<Entry> entries(maximum);
    uint16_t value = 0, count = 0, total = 0;
    uint8_t byte = 0;
    const int16_t decoded = decode(entries.data(), &value, &count, &total, &byte);
    if (decoded < 0) return Words({static_cast<uint32_t>(static_cast<int32_t>(decoded)), dsysFctErrnoGet()});
    count = std::min(count, maximum);
    std::vector<uint8_t> block = Words({total, 0, count, value});
    if (header > block.size()) block.resize(header, 0);
    if (header > QIP_LIST_REPLY_HEADER) block[QIP_LIST_REPLY_HEADER] = byte;
    const auto* bytes = reinterpret_cast<const uint8_t*>(entries.data());
    block.insert(block.end(), bytes, bytes + count * sizeof(Entry));
    return block;
}

// The decoded block of a reply, as the waiting side reads it.
Qip_ReplyBlock Decode(strTgxCnx* cnx, uint16_t kind) {
    const int16_t status = tgxOnNotifRC(cnx, kind);
    switch (kind) {
    case kLockedList:
        return ListBlock<uint32_t>(status, kLockedListMax, QIP_LIST_REPLY_HEADER,
                                   [&](uint32_t* list, uint16_t* value, uint16_t* count, uint16_t* total, uint8_t*) {
                                       return tgxOnNotifIOLockedListGet(cnx, kLockedListMax, list, value, count,
                                                                        total);
                                   });
    case kBreakpointList:
        return ListBlock<strTgxBkP>(
            status, kDebugListMax, QIP_LIST_REPLY_HEADER,
            [&](strTgxBkP* list, uint16_t* value, uint16_t* count, uint16_t* total, uint8_t*) {
                return tgxOnNotifDbgBkPListGet(cnx, kDebugListMax, list, value, count, total);
            });
    case kCallStack:
        return ListBlock<strTgxStackInfoExt>(
            status, kDebugListMax, QIP_STACK_REPLY_HEADER,
            [&](strTgxStackInfoExt* list, uint16_t* value, uint16_t* count, uint16_t* total, uint8_t* byte) {
                return tgxOnNotifDbgCallStackGet(cnx, kDebugListMax, list, value, count, total, byte);
            });
    case kCapabilities: {
        if (status == kNotSupported || status == -kNotSupported) return std::vector<uint8_t>(20, 0);
        strTgxResCapabilities record{};
        if (status != 0 || tgxOnNotifResCapabilitiesGet(cnx, &record) < 0) return std::nullopt;
        std::vector<uint8_t> block(sizeof record);
        std::memcpy(block.data(), &record, sizeof record);
        return block;
    }
    case kPasswordCheck:
        return Words({static_cast<uint32_t>(static_cast<int32_t>(status)), status ? dsysFctErrnoGet() : 0u});
    case kBufferSizes: {
        if (status == kNotSupported || status == -kNotSupported) return Words({0, 0});
        uint32_t send = 0, receive = 0;
        if (status != 0 || tgxOnNotifTgtGetTgxBufSz(cnx, &send, &receive) < 0) return std::nullopt;
        return Words({send, receive});
    }
    default: return std::nullopt;
    }
}

const char* ReplyTrace(uint16_t kind) {
    switch (kind) {
    case kLockedList: return "List of unlocked variables.\n";
    case kBreakpointList: return "List of breakpoints.\n";
    case kCallStack: return "Call stack list.\n";
    case kCapabilities: return "Get kernel capabilities.\n";
    case kPasswordCheck: return "Set configuration password.\n";
    default: return "Get TGX buffer sizes.\n";
    }
}

// A resource list reply as its waiter reads it: "0!" and the numbers
// separated by "!", or the decode result and the error code.
void ResourceListReply(strTgxCnx* cnx, int16_t id, uint16_t kind) {
    const bool active = kind == kActiveResources;
    const int16_t status = tgxOnNotifRC(cnx, kind);
    uint16_t numbers[kListCapacity] = {};
    uint16_t count = kListCapacity;
    const int16_t decoded = active ? tgxOnNotifCmgResActiveGet(cnx, numbers, &count)
                                   : tgxOnNotifCmgResStoredGet(cnx, numbers, &count);
    if (active)
        Trace(QIP_TRACE_TGX_CALLS, "tgxOnNotifCmgResActiveGet() NotifId %ld Result %ld\n",
              static_cast<long>(id), static_cast<long>(decoded));
    std::string text;
    if (status == 0 && decoded == 0) {
        text = "0!";
        for (uint16_t i = 0; i < std::min(count, kListCapacity); ++i)
            text += (i ? "!" : "") + std::to_string(numbers[i]);
    } else {
        // A list the target refused is the system-error result -1, with its
        // reason as the code: 161 when the target wants the configuration
        // password (or does not serve the request), which the client
        // answers with the password, else the exchange layer's error. A
        // reply that could not be read keeps the decoder's own result.
        const uint32_t code =
            status == kNotSupported ? static_cast<uint32_t>(kNotSupported) : dsysFctErrnoGet();
        const int32_t result = status != 0 || decoded == 0 ? -1 : decoded;
        text = std::to_string(result) + "!" + std::to_string(code);
    }
    const std::string name = Qip_ReplyEventName(reinterpret_cast<uintptr_t>(cnx), kind, id);
    if (!ResCacheReplies().HasEvent(name)) return;
    ResCacheReplies().StoreAndSignal(name, std::vector<uint8_t>(text.begin(), text.end()));
    Trace(QIP_TRACE_DIALOG,
          active ? "List of Active Resource : (%s).\n" : "List of Stored Resource : (%s).\n",
          text.c_str());
}

void DialogStarted(strTgxCnx* cnx, int16_t id) {
    const int16_t status = tgxOnNotifStrtDlgRc(cnx);
    if (status != 0)
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF failed [%d - %X] CnxId=%X.\n", status, dsysFctErrnoGet(),
              Qip_CnxId(cnx));
    const uint32_t state = status == 0 ? QIP_CNX_CONNECTED : QIP_CNX_REPLY_ERROR;
    if (const std::optional<uint16_t> resource = ResCacheNotifResources().Take(id)) {
        if (Qip_ResCache* cache = ResCacheFind(*resource)) {
            cache->SetNextRefreshNow();
            cache->SetState(state);
        }
        return;
    }
    if (Qip_ResCache* cache = ResCacheFindByNtf(cnx)) {
        if (cache->State() == QIP_CNX_NTF_STARTING) {
            cache->SetNextRefreshNow();
            cache->SetState(state);
        }
    } else {
        // A configuration manager's NTF connection.
        ConfigNtfDialogAnswered(cnx, status == 0, status == 0 ? 0u : dsysFctErrnoGet());
    }
    ResCacheReplies().Signal(Qip_ReplyEventName(reinterpret_cast<uintptr_t>(cnx), kDialogStarted, id));
}

// The target of a cache's NTF connection went away: the cache links again
// once it is back.
void TargetGone(const strTgxCnx* cnx) {
    if (Qip_ResCache* cache = ResCacheFindByNtf(cnx)) cache->NoteTargetGone();
}

// A refresh read's reply: the values go to the cache that sent the read,
// which sends its next batch.
void ReadReply(int16_t id) {
    const std::optional<uint16_t> resource = ResCacheNotifResources().Take(id);
    Qip_ResCache* cache = resource ? ResCacheFind(*resource) : nullptr;
    if (!cache) {
        Trace(QIP_TRACE_CACHE_REFRESH,
              "Ntf: Resource R[%d] not found in the cache for NID[%d] (not necessarily an error).\n",
              resource ? static_cast<int>(*resource) : -1, id);
        return;
    }
    const int16_t status = tgxOnNotifRC(cache->NtfConnection(), kReadReply);
    cache->AfterReadReply(status, id);
}

// The read of a cache's stepping information is answered here, before the
// read replies of the refresh: true when `id` was that read.
bool SteppingRead(strTgxCnx* cnx, uint16_t kind, int16_t id) {
    if (kind != kReadReply) return false;
    Qip_ResCache* cache = ResCacheFindByNtf(cnx);
    return cache && cache->TakeSpecialRead(cnx, id);
}

}  // namespace qip_rescache_notif

using namespace qip_rescache_notif;

Qip_CReplies& ResCacheReplies() {
    static Qip_CReplies replies;
    return replies;
}

Qip_CNotifResources& ResCacheNotifResources() {
    static Qip_CNotifResources table;
    return table;
}

void ResCacheNotifCallback(strTgxCnx* cnx, uint16_t notifId, uint16_t kindWord, uint32_t) {
    const auto id = static_cast<int16_t>(notifId);
    const auto kind = static_cast<uint16_t>(kindWord & 0xFF);
    if (SteppingRead(cnx, kind, id)) return;
    switch (kind) {
    case kReadReply: ReadReply(id); return;
    case kWriteReply: {
        const int16_t status = tgxOnNotifRC(cnx, kWriteReply);
        if (status != 0)
            Trace(QIP_TRACE_DIALOG, " Write NTF=%d failed [-%d - %X]\n", id, status, dsysFctErrnoGet());
        else
            Trace(QIP_TRACE_DIALOG, " Write NTF=%d Okay.\n", id);
        return;
    }
    case kUnsolicited:
        // The message is meant for the window a client registered (request
        // 0x805B). A window of another program is no address on this system:
        // messages between programs go through the services module's session,
        // and the debugger client registers none. What the message tells
        // (the target ended the dialog) reaches the clients all the same: the
        // connection's state, which every resource state request and the
        // workbench's status refresh read.
        Trace(QIP_TRACE_CACHE_REFRESH, "Received Unsolicited message [CnxId=%X hdNotif=%d] !\n", Qip_CnxId(cnx), id);
        // The target ended the dialog, or went away (the exchange layer
        // has dropped the dialog): the cache links again once it is back.
        if (id == kDialogEndedId) TargetGone(cnx);
        return;
    case kDialogStarted: DialogStarted(cnx, id); return;
    case kDialogStopped:
        tgxOnNotifStpDlgRc(cnx);
        ResCacheReplies().Signal(Qip_ReplyEventName(reinterpret_cast<uintptr_t>(cnx), kDialogStopped, id));
        return;
    case kActiveResources:
    case kStoredResources:
        ResourceListReply(cnx, id, kind);
        return;
    case kConnectionClosed:
        Trace(QIP_TRACE_DIALOG, "The target closed its connection [CnxId=%X].\n", Qip_CnxId(cnx));
        ConfigNtfConnectionLost(cnx);
        return;
    case kLockedList:
    case kBreakpointList:
    case kCallStack:
    case kCapabilities:
    case kPasswordCheck:
    case kBufferSizes: {
        const std::string name = Qip_ReplyEventName(reinterpret_cast<uintptr_t>(cnx), kind, id);
        // Nobody waits: the reply is dropped.
        if (!ResCacheReplies().HasEvent(name)) return;
        ResCacheReplies().StoreAndSignal(name, Decode(cnx, kind));
        Trace(QIP_TRACE_DIALOG, "%s", ReplyTrace(kind));
        return;
    }
    default: ConsolePrint("[??RQ(@%d)??]", kind);
    }
}
