// The refresh of the resource caches: each cache reads its read list over
// its NTF connection, batch after batch; each read reply updates the
// variables' values and texts in the shared memory area and advises the
// clients through the event server's notification pipe, then sends the
// next batch. A thread checks every cache every 20 ms: connects, starts a
// read cycle when one is due, times outstanding reads out, resets the
// values of a disconnected cache and closes a cache whose reply failed.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/core/Qip_ValueFormat.h"
#include "dataserver/server/Qip_CacheSymbols.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "platform/profile/Profile.h"

namespace qip_rescache_refresh {

using namespace qip_tgxcall;

// The wait, in ms, before a connected cache is looked at again when its symbols do not match the
// target or it has nothing to read.
constexpr uint32_t kRecheckMs = 1000;
constexpr uint32_t kAfterTimeoutMs = 2000;
// AfterReadReply gives the connection up for a nonzero status below this one; from 48 on, the
// batch is shown as not refreshed and the cycle goes on with the next batch.
constexpr int16_t kFirstReplyError = 48;
// What each record counts for in a request, whatever its type.
constexpr uint32_t kRequestBytes = 13;
constexpr uint32_t kSendCap = 16384, kReceiveCap = 32768;
// Limits used by Qip_ReadBatchSize when either buffer size of the target is 0, that is, not known.
constexpr uint32_t kUnknownSend = 512, kUnknownReceive = 1024;
// A generation-3 read: its frame's own bytes, the most items and bytes.
constexpr uint32_t kVmo3FrameBytes = 11, kVmo3Bytes = 1024;
constexpr size_t kVmo3MostItems = 39;
// The first 32-bit word of each message in the notification pipe; it tells the reader which layout
// follows.
constexpr int32_t kValueChange = 0x4001, kValueLost = 0x4009, kLockList = 0x400A;

// -1 means no pipe: WriteAll then fails without writing, and the refresh itself goes on.
std::atomic<int> g_notifyFd{-1};
// A plain function object that AdviseRecord reads without a lock, so it may not be replaced while
// the refresh runs. When it is empty, every change is written.
std::function<bool(uint32_t)> g_notifyWanted;  // set before the refresh starts

// The bytes a variable's values take in a read reply.
uint32_t DataSize(const strTgxSymInfo& r) {
    // A count of 0 is taken as a single value, so a scalar record still takes up room in the
    // batch.
    const uint32_t count = std::max<uint32_t>(r.ulCount, 1);
    switch (r.ucType) {
    case 1: case 2: case 7: case 8: return count;
    case 3: case 4: case 5: case 11: case 14: return 4 * count;
    case 6: return r.ulSize * count;
    case 9: case 10: return 2 * count;
    case 12: case 13: case 15: return 8 * count;
    default: ConsolePrint("Unknown variable type.\n"); return 260 * count;
    }
}

// A pipe may take fewer bytes than offered, so the rest is offered again: of 8 bytes with 5 taken,
// the last 3 follow. On failure the bytes already written stay in the pipe.
bool WriteAll(const void* data, size_t size) {
    const int fd = g_notifyFd.load();
    if (fd < 0) {
        errno = EBADF;  // no pipe: told as a descriptor that is not open
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A write that returns 0 does not set errno, so a code is put there for the caller's error
        // trace.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes the value least significant byte first whatever the byte order of the machine: 0x400A as
// an int32_t goes out as 0A 40 00 00. The width on the pipe is that of T, which is why the callers
// name the type explicitly.
template <class T>
bool WriteValue(T value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return WriteAll(bytes, sizeof bytes);
}

}  // namespace qip_rescache_refresh

using namespace qip_rescache_refresh;

// ---------------------------------------------------------------- settings

Qip_SCacheSettings Qip_ReadCacheSettings(const std::string& iniPath, bool simulation) {
    Qip_SCacheSettings s;
    s.simulation = simulation;
    s.modeExtension = simulation ? ".xws" : ".xtc";
    // Without an ini file the times keep the defaults of the structure; the simulation flag and
    // the extension are already set by then.
    if (iniPath.empty()) return s;
    s.rdccValidation = plat::profile::GetInt(iniPath, "RDCC", "EnableRdccValidation", 0) != 0;
    const int timeOut = plat::profile::GetInt(iniPath, "REFRESH", "TgxTimeOut", 5000);
    // A shorter time in the file is raised to 2000 ms; a missing entry gives 5000.
    s.tgxTimeOut = static_cast<uint32_t>(std::max(timeOut, 2000));
    s.refreshTime = static_cast<uint32_t>(std::max(plat::profile::GetInt(iniPath, "REFRESH", "DefaultRefreshTime", 250), 0));
    // Collects the times of single resources. "RefreshTime(12)" or "RefreshTime (12)" with the
    // value 500 gives the pair (12, 500). The character after the name must be a bracket or a
    // space, so that a longer key such as "RefreshTimeOut" is not taken for one of these. Numbers
    // that do not fit 16 bits are skipped rather than cut off.
    for (const auto& [key, value] : plat::profile::SectionEntries(iniPath, "REFRESH")) {
        constexpr std::string_view kKey = "RefreshTime";
        if (key.compare(0, kKey.size(), kKey) != 0 || key.size() == kKey.size()) continue;
        const char next = key[kKey.size()];
        if (next != '(' && next != ' ') continue;
        const size_t open = key.find('(', kKey.size());
        if (open == std::string::npos) continue;
        const long number = std::strtol(key.c_str() + open + 1, nullptr, 10);
        if (number < 0 || number > 0xFFFF) continue;
        const long time = std::strtol(value.c_str(), nullptr, 10);
        s.resourceTimes.emplace_back(static_cast<uint16_t>(number), static_cast<uint32_t>(std::max(time, 0L)));
    }
    return s;
}

// The first entry for the resource counts if the file has several; without one the default refresh
// time applies.
uint32_t RefreshTimeOf(uint16_t resourceNumber) {
    const auto& times = ResCacheSettings().resourceTimes;
    const auto found = std::find_if(times.begin(), times.end(),
                                    [resourceNumber](const auto& t) { return t.first == resourceNumber; });
    return found == times.end() ? ResCacheSettings().refreshTime : found->second;
}

void ResCacheSetNotifyFd(int fd) { g_notifyFd = fd; }

void ResCacheSetNotifyFilter(std::function<bool(uint32_t)> wanted) { g_notifyWanted = std::move(wanted); }

// ---------------------------------------------------------------- advice

void Qip_ResCache::AdviseRecord(int32_t kind, uint32_t handle) {
    // A change nobody has linked for is not written at all.
    if (g_notifyWanted && !g_notifyWanted(handle)) return;
    // Eight bytes per record, kind first, each word least significant byte first: kind 0x4001 with
    // handle 0x12 becomes 01 40 00 00 12 00 00 00. They are gathered in m_adviceOut and leave with
    // FlushAdvice.
    for (const uint32_t value : {static_cast<uint32_t>(kind), handle})
        for (int i = 0; i < 4; ++i) m_adviceOut.push_back(static_cast<char>(value >> (8 * i)));
}

// Writes the records of a whole pass in one go. The buffer is emptied after a failure too, so lost
// records are not sent again with the next pass.
void Qip_ResCache::FlushAdvice() {
    if (m_adviceOut.empty()) return;
    if (!WriteAll(m_adviceOut.data(), m_adviceOut.size()))
        TraceLastError(QIP_TRACE_EVENTS, "Qip_ResCache::AdviseClients(), WriteFile(1) failed.");
    m_adviceOut.clear();
}

// Returns 1 once the batch has been worked through, even if the read failed, and the lock's
// nonzero code if nothing was done; AfterReadReply goes on only after a 1.
int32_t Qip_ResCache::AdviseClients(int16_t status, int16_t) {
    if (const int32_t locked = CacheLock()) return locked;
    bool failed = status != 0;
    // The reply is decoded with the same records that ReadNextBatch sent, so m_batchStart and
    // m_batchSize must not move between the two. A decoding error counts as a failed read of the
    // whole batch.
    if (!failed && m_batchSize > 0 && m_batchStart + m_batchSize <= m_readList.size())
        failed = tgxOnNotifReadL(m_ntf, &m_readList[m_batchStart], static_cast<uint32_t>(m_batchSize)) != 0;
    m_readOutstanding = false;
    const int32_t kind = status >= 0 ? kValueChange : kValueLost;
    // The second bound keeps the index inside the list should it have become shorter than the
    // batch.
    for (size_t i = 0; i < m_batchSize && m_batchStart + i < m_readList.size();) {
        const size_t index = m_batchStart + i;
        const strTgxSymInfo& record = m_readList[index];
        Qip_SReadRecord* owned = m_readOwned[index].get();
        bool second = false;
        // One entry can hold two values of a variable; `second` tells which of them this record
        // reads, and the value, text and advice flag below are chosen by it.
        Qip_SVarEntry* entry = FindEntryByRecord(owned, second);
        if (!entry) {
            Trace(QIP_TRACE_EVENTS, "Problem with variable (Name=<%s>, VA=0x%X, Type=%d) read from TGXRead (%d/%d).\n",
                  owned->name.c_str(), record.ulVA, record.ucType, static_cast<int>(i), static_cast<int>(m_batchSize));
            // Dropped at the end of the pass: taking it out here would move
            // the whole rest of the list for each record.
            owned->noticed = true;
            ++i;
            continue;
        }
        ++i;
        uint8_t* value = second ? entry->secondValue : entry->firstValue;
        char* text = second ? entry->secondText : entry->firstText;
        bool& advice = second ? entry->secondAdvice : entry->firstAdvice;
        // The record's buffer and the entry's can differ in size; comparing and copying stop at
        // the smaller one.
        const size_t size = std::min<size_t>(owned->value.size(), entry->valueSize);
        if (!failed) {
            // A read sent before a write of the value may answer the value
            // from before it; the written value stays until a later read.
            if (m_batchRead <= entry->writtenAfterRead) continue;
            if (!advice && std::memcmp(owned->value.data(), value, size) == 0) continue;
            std::memcpy(value, owned->value.data(), size);
            // The text is made from the bytes just stored, so both agree. For type 6 the
            // characters start at the third byte and end at a zero or at the end of the value, so
            // a string without a terminator is not read past its buffer.
            if (TargetValueHasText(record.ucType))
                SetTargetText(text, entry->textSize, FormatTargetValue(record.ucType, value));
            else if (record.ucType == 6)
                SetTargetText(text, entry->textSize,
                        std::string(reinterpret_cast<const char*>(value) + 2,
                                    strnlen(reinterpret_cast<const char*>(value) + 2, size > 2 ? size - 2 : 0)));
            else
                SetTargetText(text, entry->textSize, "???TYPE????");
            advice = false;
        } else {
            // The value is not known: its clients see "??REFRESH??" and the
            // next good read advises it again.
            SetTargetText(text, entry->textSize, QIP_REFRESH_TEXT);
            advice = true;
        }
        AdviseRecord(kind, entry->handle);
        Trace(QIP_TRACE_EVENTS, "E(%x), O(%x), R(%s), V(%s)=%s (%s)\n", kind, entry->handle, m_resourceName.c_str(),
              owned->name.c_str(), text, second ? "physical value" : "logical value");
    }
    FlushAdvice();
    AdviceDone();
    CacheUnlock();
    return 1;
}

// Runs after each failed Connect of a disconnected cache, thus again and again. Comparing the text
// first means that a value is announced as lost once and not on every attempt.
void Qip_ResCache::ResetValuesToRefresh() {
    if (CacheLock() != 0) return;
    for (Qip_SVarEntry& entry : m_vars) {
        if (!entry.inUse) continue;
        std::memset(entry.firstValue, 0, entry.valueSize);
        std::memset(entry.secondValue, 0, entry.valueSize);
        if (std::strncmp(entry.firstText, QIP_REFRESH_TEXT, entry.textSize) != 0) {
            SetTargetText(entry.firstText, entry.textSize, QIP_REFRESH_TEXT);
            AdviseRecord(kValueLost, entry.handle);
            // The value was just cleared to zero. If the first read after the reconnection also
            // gives 0, AdviseClients would see no change; the flag makes it send the value and
            // replace the text.
            entry.firstAdvice = true;
        }
        if (entry.secondPresent && std::strncmp(entry.secondText, QIP_REFRESH_TEXT, entry.textSize) != 0) {
            SetTargetText(entry.secondText, entry.textSize, QIP_REFRESH_TEXT);
            AdviseRecord(kValueLost, entry.handle);
            entry.secondAdvice = true;
        }
    }
    FlushAdvice();
    CacheUnlock();
}

// Sends one message made of kLockList, the handle base, the number of names, then for each name a
// 16-bit length and its characters. The length includes the closing zero: "ab" goes out as 03 00,
// 'a', 'b', 00. An empty list is sent too, with the number 0. The result is 1 even when a write
// failed.
int32_t Qip_ResCache::AdviseClientsLockVarList(const std::vector<std::string>& list, const std::string& resourceName) {
    const char* failure = nullptr;
    std::string summary;
    if (!WriteValue<int32_t>(kLockList))
        failure = "Qip_ResCache::AdviseClientsLockVarList(), WriteFile(Qip_EVT_LOCK_VAR_LIST) failed.";
    else if (!WriteValue<uint32_t>(m_handleBase))
        failure = "Qip_ResCache::AdviseClientsLockVarList(), WriteFile(HANDLE) failed.";
    else if (!WriteValue<int32_t>(static_cast<int32_t>(list.size())))
        failure = "Qip_ResCache::AdviseClientsLockVarList(), WriteFile(length of LIST) failed.";
    if (failure) TraceLastError(QIP_TRACE_EVENTS, failure);
    // After the first failed write nothing more is sent; the summary then holds the names only up
    // to that point.
    for (size_t i = 0; !failure && i < list.size(); ++i) {
        const std::string& text = list[i];
        if (!summary.empty()) summary += ", ";
        summary += text;
        if (!WriteValue<uint16_t>(static_cast<uint16_t>(text.size() + 1))) {
            failure = "Qip_ResCache::AdviseClientsLockVarList(), WriteFile(length of variable) failed.";
        } else if (!WriteAll(text.c_str(), text.size() + 1)) {
            failure = "Qip_ResCache::AdviseClientsLockVarList(), WriteFile(variable) failed.";
            summary += "!ERROR!";
        }
        if (failure) TraceLastError(QIP_TRACE_EVENTS, failure);
    }
    Trace(QIP_TRACE_EVENTS, "E(%x), R(%s), S(%d), L(%s)\n", kLockList, resourceName.c_str(),
          static_cast<int>(list.size()), summary.c_str());
    return 1;
}

// ---------------------------------------------------------------- reads

size_t Qip_ReadBatchSize(const strTgxSymInfo* records, size_t left, uint32_t sendSize, uint32_t receiveSize) {
    // One size of 0 is enough to fall back to the small limits for both directions.
    const bool known = sendSize != 0 && receiveSize != 0;
    const uint32_t sendLimit = known ? std::min(sendSize, kSendCap) : kUnknownSend;
    const uint32_t receiveLimit = known ? std::min(receiveSize, kReceiveCap) : kUnknownReceive;
    uint32_t valueBytes = 0, requestBytes = 0;
    size_t size = 0;
    // Counts records until the next one would reach a limit. With unknown buffer sizes and single
    // 4-byte values, 39 records need 507 request bytes; the 40th would make 520, over 512, so the
    // batch has 39. The result is at least 1 while records are left, which ReadNextBatch needs to
    // move forward.
    for (; size < left; ++size) {
        // Each record's values are counted rounded up to a multiple of 8: 4 bytes count as 8, 9
        // bytes as 16.
        valueBytes += (DataSize(records[size]) + 7) / 8 * 8;
        requestBytes += kRequestBytes;
        // A record too large for the limits goes alone.
        if (size > 0 && (requestBytes >= sendLimit || valueBytes + requestBytes >= receiveLimit)) break;
    }
    return size;
}

// Unlike Qip_ReadBatchSize, this counts item bytes and values against one frame limit, without
// rounding. Records with 20 value bytes take 33 each: 30 of them make 11 + 990 = 1001, a 31st
// would make 1034, so 30 go. Small values end at the limit of 39 items instead.
size_t Vmo3BatchSize(const strTgxSymInfo* records, size_t left) {
    uint32_t bytes = kVmo3FrameBytes;
    size_t count = 0;
    for (; count < left && count < kVmo3MostItems && bytes + kRequestBytes < kVmo3Bytes; ++count) {
        const strTgxSymInfo& record = records[count];
        uint32_t next = bytes + kRequestBytes;
        // Types outside these ranges add no value bytes and count with their 13 item bytes only.
        if ((record.ucType >= 1 && record.ucType <= 15) || record.ucType == 253 || record.ucType == 254)
            next += Vmo3TypeSize(record.ucType) * std::max<uint32_t>(record.ulCount, 1);
        // A record too large for a frame goes alone.
        if (next >= kVmo3Bytes && count > 0) break;
        bytes = next;
    }
    return count;
}

// Sends the next batch of the cycle. A positive result is the notification id under which the
// reply will come, which the caller must register; 0 means that the cycle is complete or nothing
// can be read; a negative one is the failure of the read.
int32_t Qip_ResCache::ReadNextBatch() {
    if (CacheLock() != 0) return QIP_ERR_LOCK_TIMEOUT;
    if (m_state != QIP_CNX_CONNECTED || m_readList.empty() || !m_ntf) {
        CacheUnlock();
        return 0;
    }
    // m_batchSize still holds the previous batch here, and 0 at the start of a cycle. With 100
    // records in batches of 39, the calls find 0, 39 and 78 records done, the last batch has 22,
    // and the call after it finds 100 and ends the cycle.
    m_recordsDone += m_batchSize;
    if (m_recordsDone >= m_readList.size()) {
        m_recordsDone = m_batchSize = m_batchStart = 0;
        // The records AdviseClients marked are taken out here, where no batch is under way whose
        // positions in the list would shift.
        DropNoticedRecords();
        CacheUnlock();
        return 0;
    }
    m_batchStart += m_batchSize;
    const size_t left = m_readList.size() - m_recordsDone;
    m_batchSize = m_generation3 ? Vmo3BatchSize(&m_readList[m_batchStart], left)
                                : Qip_ReadBatchSize(&m_readList[m_batchStart], left, m_sendSize, m_receiveSize);
    Trace(QIP_TRACE_TGX_CALLS, "TgxRead is reading %ld variables on target %ld.\n", static_cast<long>(m_batchSize),
          static_cast<long>(m_resourceNumber));
    m_readOutstanding = true;
    // Numbers the reads so that AdviseClients can tell whether the answered read was sent before
    // or after a write of the variable.
    m_batchRead = ++m_readsSent;
    const int16_t answer = tgxRead(m_ntf, TgxNextNotifId(m_generation3), 2, &m_readList[m_batchStart],
                                   static_cast<uint32_t>(m_batchSize));
    if (answer < 0) {
        KeepError();
        m_readOutstanding = false;
        Trace(QIP_TRACE_TGX_CALLS, "TgxRead (%d variables) on target %d failed [%d - %X].\n",
              static_cast<int>(m_batchSize), m_resourceNumber, answer, m_lastError);
    }
    CacheUnlock();
    return answer;
}

// Fetches the list in steps of 200. The result is 1 as soon as there are names, so a list cut
// short by an error on a later step is still delivered.
int32_t Qip_ResCache::ReadLockedList(std::vector<std::string>& list) {
    constexpr uint32_t kStep = 200;
    list.clear();
    if (CacheLock() != 0) return 0;
    int32_t result = 0;
    // `start` is wider than the 16 bits the request takes; a 16-bit counter would wrap after 65400
    // and the loop could start over.
    for (uint32_t start = 0; start <= 0xFFFF; start += kStep) {
        uint32_t count = 0, total = 0;
        result = GetLockedList(static_cast<uint16_t>(start), &list, count, total);
        if (result < 0 || count == 0 || static_cast<uint16_t>(list.size()) == static_cast<uint16_t>(total)) break;
    }
    // A lock that could not be taken back is not held.
    if (result != QIP_ERR_LOCK_TIMEOUT) CacheUnlock();
    return list.empty() ? 0 : 1;
}

// Called by the notification callback for each reply of a refresh read; it keeps the cycle going
// without waiting for the refresh thread.
void Qip_ResCache::AfterReadReply(int16_t status, int16_t notifId) {
    // If the lock was not obtained, the state stays QIP_CNX_READING and no batch follows;
    // RefreshStep then closes the cache when its timeout counter runs out.
    if (AdviseClients(status, notifId) != 1) return;
    // Negative statuses fall under this as well. The state is only marked here; the closing is
    // left to RefreshStep.
    if (status != 0 && status < kFirstReplyError) {
        m_state = QIP_CNX_REPLY_ERROR;
        Trace(QIP_TRACE_CACHE_REFRESH, "Ntf: Error with read reply %d [%X - %X].\n", notifId, status, dsysFctErrnoGet());
        return;
    }
    // The cache may have left the reading state since the request was sent; a late reply must not
    // start another batch.
    if (m_state != QIP_CNX_READING) return;
    // ReadNextBatch sends nothing unless the state is connected, so it has to be set back before
    // the call.
    m_state = QIP_CNX_CONNECTED;
    Trace(QIP_TRACE_CACHE_REFRESH, "Ntf: Read callback R[%d] Ntf[%hd]\n", m_resourceNumber, notifId);
    const int32_t next = ReadNextBatch();
    const uint32_t now = Qip_NowMs();
    if (next == 0) {
        // The period is counted from the end of a cycle, not from its start.
        m_nextRefresh = now + m_refreshPeriod;
    } else if (next < 0) {
        m_state = QIP_CNX_REPLY_ERROR;
    } else {
        Trace(QIP_TRACE_CACHE_REFRESH, "Ntf: Variable Reading R[%d] Ntf=%hd\n", m_resourceNumber,
              static_cast<int16_t>(next));
        // ReadReply finds the cache by this id; without the entry the reply would be dropped and
        // the read would time out.
        ResCacheNotifResources().Set(static_cast<int16_t>(next), m_resourceNumber);
        // Counts refresh steps, not ms: 5000 ms with a period of 250 gives 21 steps, and the step
        // that finds 0 closes the cache.
        m_readTimeOutCounter = ResCacheSettings().tgxTimeOut / m_refreshPeriod + 1;
        m_state = QIP_CNX_READING;
        m_nextRefresh = now;
    }
}

// One due cache; no lock is held on entry.
void Qip_ResCache::RefreshStep(uint32_t now) {
    // The flag is taken and cleared in one operation, so a loss reported during the rest of this
    // step is kept for the next one.
    if (m_targetGone.exchange(false)) {
        // The target went away: its connections are closed (the values
        // show "??REFRESH??") and started again below until it is back.
        Trace(QIP_TRACE_TGX_CALLS, "The target of R[%d] went away: linking again\n",
              m_resourceNumber);
        Close();
        m_relinking = true;
    }
    switch (m_state) {
    case QIP_CNX_NTF_STARTING:
        // The state leaves QIP_CNX_NTF_STARTING when the callback handles the answer to the dialog
        // start.
        Connect(0);
        m_nextRefresh = now + m_refreshPeriod;
        return;
    case QIP_CNX_CONNECTED: {
        m_relinking = false;
        // A state byte of 0 means that the target's record is still to be fetched. If it is 0
        // afterwards too, nothing is read and the check is repeated a second later.
        if (m_targetRecord.ucByte[kStateByte] == 0) GetInfo(0);
        bool matches = false;
        if (m_targetRecord.ucByte[kStateByte] != 0 && m_symbols.Loaded()) {
            Exchange tgx("QipResCacheRefresh");
            matches = SymbolsMatchTarget() == 0;
        }
        if (!matches) {
            // Values are read only while the loaded symbol table is the
            // running resource's.
            m_nextRefresh = now + kRecheckMs;
            return;
        }
        if (!m_readList.empty()) {
            int32_t answer = 0;
            {
                // The Exchange object lives until the id is registered and the state is reading.
                // The callback runs under the exchange lock, so the reply cannot be handled before
                // both are in place; otherwise ReadReply would not find the cache, or
                // AfterReadReply would stop the cycle.
                Exchange tgx("QipResCacheRefresh");
                Trace(QIP_TRACE_CACHE_REFRESH, "Dialog established R[%d]\n", m_resourceNumber);
                answer = ReadNextBatch();
                if (answer > 0) {
                    Trace(QIP_TRACE_CACHE_REFRESH, "Variable Reading R[%d] Ntf=%hd\n", m_resourceNumber,
                          static_cast<int16_t>(answer));
                    ResCacheNotifResources().Set(static_cast<int16_t>(answer), m_resourceNumber);
                    m_state = QIP_CNX_READING;
                    m_readTimeOutCounter = ResCacheSettings().tgxTimeOut / m_refreshPeriod + 1;
                }
            }
            m_nextRefresh = now + m_refreshPeriod;
            if (answer < 0) {
                Trace(QIP_TRACE_TGX_CALLS, "Read error R[%d]\n", m_resourceNumber);
                Close();
            }
        }
        if (m_lockListAdvice > 0) {
            std::vector<std::string> list;
            ReadLockedList(list);
            AdviseClientsLockVarList(list, m_resourceName);
            // Several requests that came in before this point are answered by the one list just
            // sent.
            m_lockListAdvice = 0;
        } else if (m_readList.empty()) {
            m_nextRefresh = now + kRecheckMs;
        }
        return;
    }
    case QIP_CNX_READING:
        if (m_readTimeOutCounter == 0) {
            Trace(QIP_TRACE_TGX_CALLS, "Read timeout R[%d]\n", m_resourceNumber);
            Close();
            // A target that did not answer is given two seconds before the cache is looked at
            // again.
            m_nextRefresh = now + kAfterTimeoutMs;
        } else {
            --m_readTimeOutCounter;
            m_nextRefresh = now + m_refreshPeriod;
        }
        return;
    case QIP_CNX_DISCONNECTED:
        if (Connect(0) < 0) ResetValuesToRefresh();
        m_nextRefresh = now + m_refreshPeriod;
        return;
    // Reached after a bad read reply or a refused dialog start; both are noted in the callback and
    // the closing is done here, on the refresh thread.
    case QIP_CNX_REPLY_ERROR:
        Trace(QIP_TRACE_TGX_CALLS, "Read error in reply R[%d]\n", m_resourceNumber);
        Close();
        return;
    default: return;
    }
}

// ---------------------------------------------------------------- thread

void Qip_CRefreshThread::Start() {
    // A second call while the thread exists does nothing. m_stop is cleared before the thread is
    // created, as the loop would otherwise end at once after an earlier Stop.
    if (m_thread.joinable()) return;
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop) {
            RefreshCheck();
            // The pause follows the pass, so a slow pass delays the next check of all caches.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

// Returns after the current pass and its pause have ended. It must not be called from the refresh
// thread itself, which cannot join itself. Start can be called again afterwards.
void Qip_CRefreshThread::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}
