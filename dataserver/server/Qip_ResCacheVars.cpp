// The cached variables of a resource cache: the symbol table the names are
// looked up in, one entry per distinct variable name with its values and
// texts in the server's shared memory area, the read list the refresh reads,
// the value write, the locks of I/O and non-I/O variables and the SFC
// breakpoints.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/core/Qip_ValueFormat.h"
#include "dataserver/server/Qip_CacheSymbols.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace qip_rescache_vars {

using namespace qip_tgxcall;

constexpr uint32_t kPlaceMask = 0x7FFF;
constexpr uint32_t kSecondValueBit = 0x80000000u;
constexpr uint32_t kGetInfoWaitMs = 2000;
constexpr uint32_t kValuePollMs = 250;

// The bytes of the text buffer of a type code (room for "??REFRESH??").
uint32_t TextSize(uint32_t type, uint32_t recordSize) {
    switch (type) {
    case 3: case 4: case 9: case 10: case 11: case 14: return 32;
    case 5: case 12: case 13: case 15: return 256;
    case 6: return std::max<uint32_t>(recordSize, 12);
    case 7: return 260;
    default: return 12;
    }
}

std::string TextOf(const char* buffer, uint32_t size) {
    if (!buffer) return {};
    return std::string(buffer, strnlen(buffer, size));
}

// The name a non-I/O lock by handle locks: the variable's name cut at the
// level's member, keeping the part from "@" on. Empty when the name has too
// few members.
bool LockName(const std::string& name, int32_t level, std::string& out) {
    const size_t at = name.find('@');
    const std::string suffix = at == std::string::npos ? std::string() : name.substr(at);
    if (level < 0) {
        out = name;
        return true;
    }
    size_t from = 0;
    for (int32_t n = 0; n < level; ++n) {
        const size_t dot = name.find('.', from);
        if (dot == std::string::npos) return false;
        from = dot + 1;
    }
    const size_t end = name.find_first_of(".[@", from);
    out = name.substr(0, end == std::string::npos ? name.size() : end) + suffix;
    return true;
}

}  // namespace qip_rescache_vars

using namespace qip_rescache_vars;

// ---------------------------------------------------------------- symbols

int32_t Qip_ResCache::symGetInfoFromName(strTgxSymInfo& record, uint32_t* generation3Reference) {
    CacheUnlock();
    const int32_t result = LookUpName(record, generation3Reference);
    if (const int32_t locked = CacheLock()) return locked;
    return result;
}

int32_t Qip_ResCache::LookUpName(strTgxSymInfo& record, uint32_t* generation3Reference) {
    {
        Exchange tgx("QipResCacheVars");
        if (generation3Reference) *generation3Reference = 0;
        if (m_generation3) {
            if (const int32_t found = Generation3Symbol(record, generation3Reference)) return found;
        } else if (!m_symbols.cnx) {
            return -1;
        } else if (tgxSymInfoFromName(m_symbols.cnx, &record, 1) < 0) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "tgxSymInfoFromName has failed [%d - %X]\n", -1, m_lastError);
            return -1;
        }
    }
    uint32_t count = record.ulCount, size = record.ulSize;
    const int32_t result = Qip_CompleteSymbolInfo(record.ulVA, record.ucType, count, size);
    record.ulCount = count;
    record.ulSize = size;
    return result;
}

int32_t Qip_ResCache::Generation3Symbol(strTgxSymInfo& record, uint32_t* generation3Reference) {
    const std::string_view name = record.pszName ? record.pszName : "";
    constexpr std::string_view kPhysical = "%PHY";
    if (name.substr(0, kPhysical.size()) != kPhysical) {
        Qor34_VarDesc description{};
        if (!m_symbols.generation3 || !hplcGetVarDescription(m_symbols.generation3, record.pszName, &description)) {
            // The reader sets no error of its own: the name is not there.
            m_lastError = dsysFctErrnoGet();
            Trace(QIP_TRACE_TGX_CALLS, "hplcGetVarDescription has failed [%d - %X]\n", -1, m_lastError);
            return -1;
        }
        record.ulVA = description.ulAddress & 0x0FFFFFFFu;
        record.ucType = static_cast<uint8_t>(description.ulType);
        record.ulSize = Vmo3TypeSize(description.ulType);
        if (generation3Reference) *generation3Reference = description.ulReference;
        return 0;
    }
    const std::string physical(name.substr(kPhysical.size()));
    uint32_t va = 0, type = 0;
    if (!m_physicalIo.GetPhysicalVarAddress(physical, m_symbols.generation3Folder, va, type)) {
        record.ulVA = 0;
        Trace(QIP_TRACE_TGX_CALLS, "symGetInfoFromName -> error getting VA of physical variable <%s>\n",
              physical.c_str());
        return -1;
    }
    record.ulVA = va;
    record.ucType = static_cast<uint8_t>(type);
    record.ulSize = Vmo3TypeSize(type);
    if (generation3Reference) *generation3Reference = va;
    Trace(QIP_TRACE_TGX_CALLS, "symGetInfoFromName -> VA = <0x%X> for physical variable <%s> \n", va,
          physical.c_str());
    return 0;
}

int32_t Qip_ResCache::symGetInfoFromVA(uint32_t va, strTgxSymInfo& record) {
    if (m_generation3) {
        Trace(QIP_TRACE_TGX_CALLS, "symGetInfoFromVA -> Nothing to do for Velmora 3\n");
        return 0;
    }
    record.ulVA = va;
    {
        Exchange tgx("QipResCacheVars");
        if (!m_symbols.cnx || tgxSymInfoFromVA(m_symbols.cnx, &record, 1) < 0) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "tgxSymInfoFromVA has failed [%d - %X]\n", -1, m_lastError);
            return -1;
        }
    }
    uint32_t count = record.ulCount, size = record.ulSize;
    const int32_t result = Qip_CompleteSymbolInfo(record.ulVA, record.ucType, count, size);
    record.ulCount = count;
    record.ulSize = size;
    return result;
}

int32_t Qip_ResCache::SymbolsMatchTarget() {
    strTgxResInfo symbols{};
    const bool read = m_generation3
                          ? GetVmo3ResInfo(m_symbols.generation3, m_symbols.generation3Folder, symbols) == 0
                          : m_symbols.cnx && tgxSymResInfo(m_symbols.cnx, &symbols) == 0;
    if (!read) {
        KeepError();
        return -1;
    }
    if (m_targetRecord.ucByte[kStateByte] == 0) return QIP_ERR_NO_RESOURCE_STATE;
    if (m_linkedMoved || symbols.ulValue[kResourceChecksum] != m_targetRecord.ulValue[kResourceChecksum])
        return QIP_ERR_SYMBOLS_DIFFER;
    return 0;
}

// ---------------------------------------------------------------- entries

Qip_SVarEntry* Qip_ResCache::EntryOf(int32_t handle) {
    const uint32_t place = static_cast<uint32_t>(handle) & kPlaceMask;
    if (place == 0 || place > m_vars.size()) return nullptr;
    Qip_SVarEntry& entry = m_vars[place - 1];
    return entry.inUse ? &entry : nullptr;
}

int32_t Qip_ResCache::SearchQipVarFromVarName(const std::string& name, int32_t& place) {
    place = -1;
    if (const auto found = m_placeByName.find(name); found != m_placeByName.end()) {
        place = static_cast<int32_t>(found->second);
        return 1;
    }
    if (m_freePlaces <= 0) return 0;
    place = m_lowestFree;
    --m_freePlaces;
    if (m_freePlaces > 0) {
        const auto next = std::find_if(m_vars.begin() + place + 1, m_vars.end(),
                                       [](const Qip_SVarEntry& e) { return !e.inUse; });
        if (next == m_vars.end()) {
            ConsolePrint("!! Problem with cache...(SearchQipVarFromVarName)\n");
            m_freePlaces = 0;
            m_lowestFree = -1;
        } else {
            m_lowestFree = static_cast<int32_t>(next - m_vars.begin());
        }
    } else {
        m_lowestFree = -1;
    }
    return 0;
}

namespace qip_rescache_vars {

// The key a read record is found by: its VA, type and name.
std::string RecordKey(uint32_t va, uint8_t type, std::string_view name) {
    std::string key(5 + name.size(), '\0');
    for (int i = 0; i < 4; ++i) key[static_cast<size_t>(i)] = static_cast<char>(va >> (8 * i));
    key[4] = static_cast<char>(type);
    name.copy(key.data() + 5, name.size());
    return key;
}

}

Qip_SReadRecord* Qip_ResCache::AddReadRecord(const strTgxSymInfo& record) {
    const std::string_view name = record.pszName ? record.pszName : "";
    Qip_SReadRecord*& known = m_recordByKey[RecordKey(record.ulVA, record.ucType, name)];
    if (known) return known;
    auto owned = std::make_unique<Qip_SReadRecord>();
    owned->name = name;
    owned->value.assign(std::max<uint32_t>(record.ulSize, 1), 0);
    strTgxSymInfo copy = record;
    copy.pszName = owned->name.c_str();
    copy.pValue = owned->value.data();
    owned->listPlace = m_readList.size();
    m_readList.push_back(copy);
    m_readOwned.push_back(std::move(owned));
    known = m_readOwned.back().get();
    return known;
}

size_t Qip_DropReadRecords(std::vector<strTgxSymInfo>& list, std::vector<std::unique_ptr<Qip_SReadRecord>>& owned,
                           const std::function<bool(const strTgxSymInfo&, Qip_SReadRecord&)>& drop) {
    const size_t count = std::min(list.size(), owned.size());
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (drop(list[i], *owned[i])) continue;
        if (kept != i) {
            list[kept] = list[i];
            owned[kept] = std::move(owned[i]);
        }
        owned[kept]->listPlace = kept;
        ++kept;
    }
    list.resize(kept);
    owned.resize(kept);
    return count - kept;
}

void Qip_ResCache::DropNoticedRecords() {
    Qip_DropReadRecords(m_readList, m_readOwned, [this](const strTgxSymInfo& listed, Qip_SReadRecord& record) {
        if (!record.noticed) return false;
        record.noticed = false;
        bool second = false;
        if (FindEntryByRecord(&record, second)) return false;  // linked again meanwhile
        m_recordByKey.erase(RecordKey(listed.ulVA, listed.ucType, record.name));
        return true;
    });
}

const strTgxSymInfo* Qip_ResCache::ListedRecord(const Qip_SReadRecord* record) const {
    if (!record || record->listPlace >= m_readOwned.size() || m_readOwned[record->listPlace].get() != record)
        return nullptr;
    return &m_readList[record->listPlace];
}

Qip_SVarEntry* Qip_ResCache::FindEntryByRecord(const Qip_SReadRecord* record, bool& isSecond) {
    if (record->entryPlace < 0 || static_cast<size_t>(record->entryPlace) >= m_vars.size()) return nullptr;
    Qip_SVarEntry& entry = m_vars[static_cast<size_t>(record->entryPlace)];
    if (!entry.inUse) return nullptr;
    if (entry.first == record) {
        isSecond = false;
        return &entry;
    }
    if (entry.secondPresent && entry.second == record) {
        isSecond = true;
        return &entry;
    }
    return nullptr;
}

int32_t Qip_ResCache::CreateVarEntry(int32_t place, Qip_SReadRecord* first, const strTgxSymInfo& record,
                                     bool second, uint32_t generation3Reference) {
    Qip_SVarEntry entry;
    entry.first = first;
    entry.valueSize = std::max<uint32_t>(record.ulSize, 1);
    entry.textSize = TextSize(record.ucType, record.ulSize);
    entry.secondPresent = second;
    auto alloc = [](uint32_t n, uint32_t& offset) {
        auto* block = static_cast<uint8_t*>(SharedMemAlloc(n, &offset));
        if (block) std::memset(block, 0, n);
        return block;
    };
    entry.firstValue = alloc(entry.valueSize, entry.firstValueOffset);
    entry.firstText = reinterpret_cast<char*>(alloc(entry.textSize, entry.firstTextOffset));
    entry.secondValue = alloc(entry.valueSize, entry.secondValueOffset);
    entry.secondText = reinterpret_cast<char*>(alloc(entry.textSize, entry.secondTextOffset));
    if (!entry.firstValue || !entry.firstText || !entry.secondValue || !entry.secondText) {
        for (void* block : {static_cast<void*>(entry.firstValue), static_cast<void*>(entry.firstText),
                            static_cast<void*>(entry.secondValue), static_cast<void*>(entry.secondText)})
            if (block) SharedMemFree(block);
        return QIP_SHMEM_NO_SPACE;
    }
    if (TargetValueHasText(record.ucType)) {
        SetTargetText(entry.firstText, entry.textSize, FormatTargetValue(record.ucType, entry.firstValue));
        if (second) SetTargetText(entry.secondText, entry.textSize, FormatTargetValue(record.ucType, entry.secondValue));
    }
    entry.refCount = 1;
    entry.inUse = true;
    entry.firstAdvice = entry.secondAdvice = true;
    entry.generation3Reference = generation3Reference;
    if (place < 0 || static_cast<size_t>(place) >= m_vars.size()) {
        m_vars.push_back(entry);
        return static_cast<int32_t>(m_vars.size() - 1);
    }
    m_vars[static_cast<size_t>(place)] = entry;
    return place;
}

void Qip_ResCache::FreeVarEntry(size_t index) {
    Qip_SVarEntry& entry = m_vars[index];
    for (Qip_SReadRecord* record : {entry.first, entry.second})
        if (record && record->entryPlace == static_cast<int32_t>(index)) record->entryPlace = -1;
    if (entry.first) {
        const auto named = m_placeByName.find(entry.first->name);
        if (named != m_placeByName.end() && named->second == index) m_placeByName.erase(named);
    }
    for (void* block : {static_cast<void*>(entry.firstValue), static_cast<void*>(entry.firstText),
                        static_cast<void*>(entry.secondValue), static_cast<void*>(entry.secondText)})
        if (block) SharedMemFree(block);
    const auto place = static_cast<int32_t>(index);
    if (m_freePlaces == 0 || m_lowestFree < 0 || place < m_lowestFree) m_lowestFree = place;
    ++m_freePlaces;
    entry = Qip_SVarEntry{};
    // The variable that kept a renewed table out may have been this one.
    if (m_linkedMoved) m_renewRefusedFor.reset();
}

// ---------------------------------------------------------------- link

int32_t Qip_ResCache::CacheAddVariable(const std::string& projectFolder, const std::string& name) {
    Connect(0);
    if (const int32_t loaded = LoadSymbolTable(projectFolder, false)) return loaded;
    if (plat::text::EqualsNoCase(name, "TRUE") || plat::text::EqualsNoCase(name, "FALSE"))
        return QIP_ERR_NOT_LINKABLE;
    std::string nameCopy = name;
    strTgxSymInfo record{};
    record.pszName = nameCopy.c_str();
    uint32_t generation3Reference = 0;
    // Looked up before the cache lock is taken: the look-up waits for the
    // exchange lock, which is never awaited holding the cache lock.
    const int32_t found = LookUpName(record, &generation3Reference);
    if (const int32_t locked = CacheLock()) return locked;
    if (found < 0) {
        CacheUnlock();
        m_lastError = 0;
        return found == -1 ? QIP_ERR_UNKNOWN_VARIABLE : found;
    }
    if (record.ucType == 7 || record.ulCount >= 2) {
        CacheUnlock();
        m_lastError = 0;
        return QIP_ERR_NOT_LINKABLE;
    }
    // A value the generation-3 exchange cannot carry would fail every read
    // of the resource's other variables with it.
    if (m_generation3 && !Vmo3TypeCarried(record.ucType)) {
        CacheUnlock();
        m_lastError = 0;
        return QIP_ERR_NOT_SUPPORTED;
    }
    int32_t place = -1;
    if (SearchQipVarFromVarName(nameCopy, place)) {
        Qip_SVarEntry& entry = m_vars[static_cast<size_t>(place)];
        ++entry.refCount;
        AddLink();
        // The entry table may grow as soon as the cache is unlocked.
        const uint32_t handle = entry.handle;
        CacheUnlock();
        return static_cast<int32_t>(handle);
    }
    const bool second = SecondValues();
    Qip_SReadRecord* first = AddReadRecord(record);
    const int32_t made = CreateVarEntry(place, first, record, second, generation3Reference);
    if (made < 0) {
        // The place the search gave stays free.
        if (place >= 0) {
            ++m_freePlaces;
            if (m_lowestFree < 0 || place < m_lowestFree) m_lowestFree = place;
        }
        CacheUnlock();
        return made;
    }
    Qip_SVarEntry& entry = m_vars[static_cast<size_t>(made)];
    if (second) {
        strTgxSymInfo physical = record;
        physical.ulVA += kSecondValueBit;
        entry.second = AddReadRecord(physical);
        entry.second->entryPlace = made;
    }
    first->entryPlace = made;
    m_placeByName[first->name] = static_cast<size_t>(made);
    const uint32_t handle =
        (static_cast<uint32_t>(m_resourceNumber) << kHandleShift) + static_cast<uint32_t>(made) + 1;
    entry.handle = handle;
    AddLink();
    CacheUnlock();
    return static_cast<int32_t>(handle);
}

int32_t Qip_ResCache::CacheRemoveVariable(int32_t handle) {
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    if (!entry) {
        CacheUnlock();
        return QIP_ERR_NOT_FOUND;
    }
    if (--entry->refCount == 0) {
        const size_t index = static_cast<size_t>(entry - m_vars.data());
        Trace(QIP_TRACE_DIALOG, "Remove variable %s [HDL=%x] from cache at position <%ld>.\n",
              entry->first ? entry->first->name.c_str() : "", handle, static_cast<long>(index));
        FreeVarEntry(index);
    }
    const auto links = static_cast<int32_t>(m_links);
    CacheUnlock();
    return links;
}

int32_t ResCacheRemoveVariable(int32_t handle) {
    const auto resource = static_cast<uint16_t>((static_cast<uint32_t>(handle) >> kHandleShift) & 0xFFFF);
    Qip_ResCache* cache = ResCacheFind(resource);
    if (!cache) return QIP_ERR_NOT_FOUND;
    const int32_t removed = cache->CacheRemoveVariable(handle);
    if (removed < 0) return removed;
    // The variable's link of the cache; the last one closes and deletes it.
    ResCacheRelease(resource);
    return 0;
}

int32_t Qip_ResCache::ValidateVariable(int32_t handle) {
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    if (entry) entry->firstAdvice = entry->secondAdvice = true;
    CacheUnlock();
    return entry ? 0 : QIP_ERR_NOT_FOUND;
}

int32_t Qip_ResCache::CacheGetVariableType(int32_t handle, uint16_t& type) {
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    int32_t result = QIP_ERR_NOT_FOUND;
    if (entry && entry->first) {
        if (const strTgxSymInfo* listed = ListedRecord(entry->first)) type = listed->ucType;
        result = 0;
    }
    CacheUnlock();
    return result;
}

int32_t Qip_ResCache::CacheGetSharedPlacement(int32_t handle, uint32_t out[5]) {
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    if (entry) {
        out[0] = entry->firstValueOffset;
        out[1] = entry->firstTextOffset;
        out[2] = entry->valueSize;
        out[3] = entry->secondValueOffset;
        out[4] = entry->secondTextOffset;
    }
    CacheUnlock();
    return entry ? 0 : QIP_ERR_NOT_FOUND;
}

int32_t Qip_ResCache::CacheGetValue(int32_t handle, std::string& text, std::string& secondText) {
    const uint32_t deadline = Qip_NowMs() + ResCacheSettings().tgxTimeOut;
    auto usable = [this] { return m_state == QIP_CNX_CONNECTED || m_state == QIP_CNX_READING; };
    if (!m_ntf || !usable()) {
        Connect(0);
        if (!usable()) return QIP_ERR_NOT_CONNECTED;
    }
    if (m_targetRecord.ucByte[kStateByte] == 0) return QIP_ERR_NOT_CONNECTED;
    if (const int32_t locked = CacheLock()) return locked;
    for (;;) {
        Qip_SVarEntry* entry = EntryOf(handle);
        if (!entry) {
            CacheUnlock();
            return QIP_ERR_NOT_FOUND;
        }
        if (!(entry->firstAdvice && entry->secondAdvice) || static_cast<int32_t>(Qip_NowMs() - deadline) >= 0) {
            text = TextOf(entry->firstText, entry->textSize);
            secondText = entry->secondPresent ? TextOf(entry->secondText, entry->textSize) : std::string();
            break;
        }
        // Wait for the next pass of the advice (taken under the cache lock,
        // so that a pass ending after the unlock is not missed).
        std::unique_lock<std::mutex> hold(m_adviceMutex);
        const uint64_t generation = m_adviceGeneration;
        CacheUnlock();
        m_adviceDone.wait_for(hold, std::chrono::milliseconds(kValuePollMs),
                              [&] { return m_adviceGeneration != generation; });
        hold.unlock();
        if (const int32_t locked = CacheLock()) return locked;
    }
    CacheUnlock();
    return 0;
}

void Qip_ResCache::AdviceDone() {
    {
        std::lock_guard<std::mutex> hold(m_adviceMutex);
        ++m_adviceGeneration;
    }
    m_adviceDone.notify_all();
}

// ---------------------------------------------------------------- write

int32_t Qip_ResCache::SetVarVal(int32_t handle, const std::string& text) {
    RenewSymbolTable();
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    if (!entry) {
        CacheUnlock();
        return QIP_ERR_NOT_FOUND;
    }
    Qip_SReadRecord* owned = SecondValues() && entry->second ? entry->second : entry->first;
    const strTgxSymInfo* listed = ListedRecord(owned);
    if (!listed) {
        CacheUnlock();
        return QIP_ERR_NOT_FOUND;
    }
    strTgxSymInfo record = *listed;
    Trace(QIP_TRACE_DIALOG, "Write %s at VA:0x%X\n", text.c_str(), record.ulVA);
    const uint32_t type = record.ucType;
    // The value is kept apart: the refresh may write the record's buffer
    // while the exchange lock is awaited.
    std::vector<uint8_t> value(std::max<uint32_t>(record.ulSize, 8), 0);
    bool parsed = false;
    if (type == 6) {
        if (text.size() + 3 > record.ulSize || text.size() > 255) {
            CacheUnlock();
            return QIP_ERR_BAD_VALUE_TEXT;
        }
        value[0] = value[1] = static_cast<uint8_t>(text.size());
        std::memcpy(value.data() + 2, text.c_str(), text.size() + 1);
        parsed = true;
    } else if (type != 7 && type >= 1 && type <= 15) {
        parsed = ParseWholeTargetValue(type, text.c_str(), value.data());
    }
    if (!parsed) {
        Trace(QIP_TRACE_DIALOG, "Bad format\n");
        CacheUnlock();
        return QIP_ERR_BAD_VALUE_TEXT;
    }
    CacheUnlock();
    // A generation-3 target whose medium is busy, or which holds no
    // application, is asked again a while later.
    for (int left = kMediumBusyRetries;; --left) {
        TgxLockAccess(__LINE__, "QipResCacheVars");
        const bool cacheLocked = CacheLock() == 0;
        auto release = [&](int32_t result) {
            if (cacheLocked) CacheUnlock();
            TgxUnlockAccess();
            return result;
        };
        // The entry may have gone while no lock was held.
        entry = cacheLocked ? EntryOf(handle) : nullptr;
        if (!entry) return release(cacheLocked ? QIP_ERR_NOT_FOUND : QIP_ERR_LOCK_TIMEOUT);
        Trace(QIP_TRACE_DIALOG, "Write %s at VA:0x%X\n", text.c_str(), record.ulVA);
        if (const int32_t match = SymbolsMatchTarget()) return release(match);
        record.pValue = value.data();
        record.pszName = owned->name.c_str();
        const int16_t answer = m_sid ? tgxWrite(m_sid, TgxNextNotifId(m_generation3), 2, &record, 1)
                                     : static_cast<int16_t>(QIP_ERR_NOT_CONNECTED);
        if (answer < 0) {
            KeepError();
            if (m_generation3 && left > 0 && (m_lastError == kMediumBusyError || m_lastError == kNoApplicationError)) {
                Trace(QIP_TRACE_TGX_CALLS, "SetVarVal Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n", left - 1);
                release(0);
                Pause(kMediumBusyPauseMs);
                continue;
            }
            Trace(QIP_TRACE_TGX_CALLS, "Write has failed [%d - %X]\n", answer, m_lastError);
            return release(answer);
        }
        if (TextOf(entry->firstText, entry->textSize) != text) {
            SetTargetText(entry->firstText, entry->textSize, text);
            if (type != 6)
                std::memcpy(entry->firstValue, value.data(), std::min<size_t>(entry->valueSize, value.size()));
        }
        entry->firstAdvice = entry->secondAdvice = true;
        entry->writtenAfterRead = m_readsSent;
        return release(answer);
    }
}

// ---------------------------------------------------------------- VAs

int32_t Qip_ResCache::VaOfHandle(int32_t handle, bool generation3Io, uint32_t& va) {
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    int32_t result = QIP_ERR_NOT_FOUND;
    if (entry && entry->first) {
        result = 0;
        if (generation3Io && m_generation3) {
            va = entry->generation3Reference;
        } else {
            if (const strTgxSymInfo* listed = ListedRecord(entry->first)) va = listed->ulVA;
        }
    }
    CacheUnlock();
    return result;
}

int32_t Qip_ResCache::VaOfName(const std::string& name, uint32_t& va) {
    va = 0;
    if (name.empty()) return 0;
    if (const int32_t locked = CacheLock()) return locked;
    strTgxSymInfo record{};
    record.pszName = name.c_str();
    uint32_t reference = 0;
    const int32_t found = symGetInfoFromName(record, &reference);
    if (found == QIP_ERR_LOCK_TIMEOUT) return found;
    CacheUnlock();
    if (found < 0) return found;
    va = m_generation3 ? reference : record.ulVA;
    return 0;
}

int32_t Qip_ResCache::Request(const char* failureTrace, const std::function<int16_t()>& request) {
    int16_t answer = 0;
    {
        Exchange tgx("QipResCacheVars");
        answer = m_sid ? request() : static_cast<int16_t>(QIP_ERR_NOT_CONNECTED);
        if (answer < 0) KeepError();
    }
    if (answer < 0) Trace(QIP_TRACE_TGX_CALLS, failureTrace, answer, m_lastError);
    return answer;
}

int32_t Qip_ResCache::Generation3Request(const char* retryTrace, const char* failureTrace,
                                         const std::function<int16_t()>& request) {
    if (!m_sid) return QIP_ERR_NOT_CONNECTED;
    const int16_t answer = WhileMediumBusy(retryTrace, request, true);
    if (answer != 0) Trace(QIP_TRACE_TGX_CALLS, failureTrace, answer, m_lastError);
    return answer;
}

// ---------------------------------------------------------------- I/O locks

int32_t Qip_ResCache::IoLock(uint32_t va) {
    Trace(QIP_TRACE_DIALOG, "Lock IO at VA:%0xX\n", va);
    if (m_generation3)
        return Generation3Request("IoLock Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n",
                                  "IoLock has failed [%d - %X]\n", [&] {
                                      return VMO3_tgxApplLockIoVar(m_sid, TgxNextNotifId(1), static_cast<uint16_t>(va));
                                  });
    return Request("IoLock has failed [%d - %X]\n", [&]() -> int16_t { return tgxIOLock(m_sid, TgxNextNotifId(0), va); });
}

int32_t Qip_ResCache::IoUnlock(uint32_t va) {
    Trace(QIP_TRACE_DIALOG, "Unlock IO at VA:%0xX\n", va);
    if (m_generation3)
        return Generation3Request("IoUnlock Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n",
                                  "IoUnlock has failed [%d - %X]\n", [&] {
                                      return VMO3_tgxApplUnlockIoVar(m_sid, TgxNextNotifId(1),
                                                                     static_cast<uint16_t>(va));
                                  });
    return Request("IoUnlock has failed [%d - %X]\n", [&]() -> int16_t { return tgxIOUnlock(m_sid, TgxNextNotifId(0), va); });
}

int32_t Qip_ResCache::OnHandle(int32_t handle, bool generation3Io, const std::function<int32_t(uint32_t)>& operation) {
    uint32_t va = 0;
    if (const int32_t result = VaOfHandle(handle, generation3Io, va)) return result;
    return operation(va);
}

int32_t Qip_ResCache::OnName(const std::string& name, const std::function<int32_t(uint32_t)>& operation) {
    uint32_t va = 0;
    if (const int32_t result = VaOfName(name, va)) return result;
    return operation(va);
}

int32_t Qip_ResCache::IoLockByHandle(int32_t handle) {
    return OnHandle(handle, true, [this](uint32_t va) { return IoLock(va); });
}
int32_t Qip_ResCache::IoUnlockByHandle(int32_t handle) {
    return OnHandle(handle, true, [this](uint32_t va) { return IoUnlock(va); });
}
int32_t Qip_ResCache::IoLockByName(const std::string& name) {
    return OnName(name, [this](uint32_t va) { return IoLock(va); });
}
int32_t Qip_ResCache::IoUnlockByName(const std::string& name) {
    return OnName(name, [this](uint32_t va) { return IoUnlock(va); });
}

// ---------------------------------------------------------------- non-I/O

int32_t Qip_ResCache::NonIoLock(bool lock, const char* form, uint32_t va, uint32_t size) {
    if (m_generation3) {
        Trace(QIP_TRACE_DIALOG, lock ? "IoLockNonIo(%s) -> not supported in Velmora3\n"
                                     : "IoUnlockNonIo(%s) -> not supported in Velmora3\n",
              form);
        return QIP_ERR_NOT_SUPPORTED;
    }
    Trace(QIP_TRACE_DIALOG, lock ? "Lock non IO at VA:%0xX\n" : "Unlock non IO at VA:%0xX\n", va);
    int16_t answer = 0;
    {
        Exchange tgx("QipResCacheVars");
        if (!m_sid) return QIP_ERR_NOT_CONNECTED;
        const uint16_t id = TgxNextNotifId(0);
        answer = lock ? tgxIOLockEnh(m_sid, id, va, size) : tgxIOUnlockEnh(m_sid, id, va, size);
        if (answer < 0) KeepError();
    }
    if (answer < 0)
        Trace(QIP_TRACE_TGX_CALLS, lock ? "tgxIOLock has failed [%d - %X]\n" : "tgxIOUnlock has failed [%d - %X]\n",
              answer, m_lastError);
    return answer;
}

int32_t Qip_ResCache::IoLockNonIo(uint32_t va) {
    if (m_generation3) return NonIoLock(true, "1", va, 0);
    strTgxSymInfo record{};
    if (const int32_t found = symGetInfoFromVA(va, record); found < 0) return found;
    return NonIoLock(true, "1", va, record.ulSize);
}

int32_t Qip_ResCache::IoUnlockNonIo(uint32_t va) {
    if (m_generation3) return NonIoLock(false, "1", va, 0);
    strTgxSymInfo record{};
    if (const int32_t found = symGetInfoFromVA(va, record); found < 0) return found;
    return NonIoLock(false, "1", va, record.ulSize);
}

int32_t Qip_ResCache::NonIoLockName(bool lock, const std::string& name) {
    if (m_generation3) {
        if (!lock && name.empty()) return 0;
        return NonIoLock(lock, "3", 0, 0);
    }
    if (name.empty()) return lock ? QIP_ERR_NOT_POSSIBLE : NonIoLock(false, "3", 0, 0);
    if (const int32_t locked = CacheLock()) return locked;
    strTgxSymInfo record{};
    record.pszName = name.c_str();
    const int32_t found = symGetInfoFromName(record, nullptr);
    if (found == QIP_ERR_LOCK_TIMEOUT) return found;
    CacheUnlock();
    if (found < 0) return found;
    return NonIoLock(lock, "3", record.ulVA, record.ulSize);
}

int32_t Qip_ResCache::IoLockNonIoByName(const std::string& name) { return NonIoLockName(true, name); }
int32_t Qip_ResCache::IoUnlockNonIoByName(const std::string& name) { return NonIoLockName(false, name); }

int32_t Qip_ResCache::NonIoLockHandle(bool lock, int32_t handle, int32_t level) {
    if (m_generation3) return NonIoLock(lock, "2", 0, 0);
    if (const int32_t locked = CacheLock()) return locked;
    Qip_SVarEntry* entry = EntryOf(handle);
    const std::string name = entry && entry->first ? entry->first->name : std::string();
    CacheUnlock();
    if (!entry) return QIP_ERR_NOT_FOUND;
    if (name.empty()) {
        uint32_t va = 0;
        if (const int32_t result = VaOfHandle(handle, false, va)) return result;
        return lock ? IoLockNonIo(va) : IoUnlockNonIo(va);
    }
    std::string lockName;
    if (!LockName(name, level, lockName)) return QIP_ERR_NOT_FOUND;
    return NonIoLockName(lock, lockName);
}

int32_t Qip_ResCache::IoLockNonIoByHandle(int32_t handle, int32_t level) { return NonIoLockHandle(true, handle, level); }
int32_t Qip_ResCache::IoUnlockNonIoByHandle(int32_t handle, int32_t level) {
    return NonIoLockHandle(false, handle, level);
}

// ---------------------------------------------------------------- SFC

int32_t Qip_ResCache::BkpSfcSet(uint32_t va, uint8_t kind) {
    Trace(QIP_TRACE_DIALOG, "Set breakpoint at VA:%0xX\n", va);
    if (!m_generation3)
        return Request("BkpSfcSet has failed [%d - %X]\n",
                       [&]() -> int16_t { return tgxBkpSfcSet(m_sid, TgxNextNotifId(0), va, kind); });
    const int32_t result = Generation3Request(
        "BkpSfcSet Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n", "BkpSfcSet has failed [%d - %X]\n", [&] {
            const int16_t set = VMO3_tgxApplSetBreakpoint(m_sid, TgxNextNotifId(1), static_cast<uint16_t>(va), kind);
            // The application stops at the breakpoint: its state is asked
            // again at once.
            AskApplicationInfo(true);
            return set;
        });
    // The survey's time-out leaves the breakpoint set as it is.
    if (result == 0 && !AwaitSurveyedInfo())
        Trace(QIP_TRACE_TGX_CALLS, "BkpSfcSet -> the survey of R[%d] did not answer in time\n", m_resourceNumber);
    return result;
}

int32_t Qip_ResCache::BkpSfcRemove(uint32_t va) {
    Trace(QIP_TRACE_DIALOG, "Remove breakpoint at VA:%0xX\n", va);
    if (m_generation3)
        return Generation3Request("BkpSfcRemove Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n",
                                  "BkpSfcRemove has failed [%d - %X]\n", [&] {
                                      return VMO3_tgxApplRemoveBreakpoint(m_sid, TgxNextNotifId(1),
                                                                          static_cast<uint16_t>(va));
                                  });
    return Request("BkpSfcRemove has failed [%d - %X]\n", [&]() -> int16_t { return tgxBkpSfcRemove(m_sid, TgxNextNotifId(0), va); });
}

int32_t Qip_ResCache::BkpSfcClearing(uint32_t va) {
    Trace(QIP_TRACE_DIALOG, "Transition clearing  at VA:%0xX\n", va);
    if (m_generation3)
        return Generation3Request("BkpSfcClearing Velmora 3 -> MEDIA BUSY or NO APPL -> Retry no.%d\n",
                                  "BkpSfcTraClearing has failed [%d - %X]\n", [&] {
                                      return VMO3_tgxApplClearTransition(m_sid, TgxNextNotifId(1),
                                                                         static_cast<uint16_t>(va), 1);
                                  });
    return Request("BkpSfcTraClearing has failed [%d - %X]\n", [&]() -> int16_t { return tgxBkpSfcForceTraClrng(m_sid, TgxNextNotifId(0), va); });
}

int32_t Qip_ResCache::BkpSfcSetByHandle(int32_t handle, uint8_t kind) {
    return OnHandle(handle, false, [this, kind](uint32_t va) { return BkpSfcSet(va, kind); });
}
int32_t Qip_ResCache::BkpSfcRemoveByHandle(int32_t handle) {
    return OnHandle(handle, false, [this](uint32_t va) { return BkpSfcRemove(va); });
}
int32_t Qip_ResCache::BkpSfcClearingByHandle(int32_t handle) {
    return OnHandle(handle, false, [this](uint32_t va) { return BkpSfcClearing(va); });
}
int32_t Qip_ResCache::BkpSfcSetByName(const std::string& name, uint8_t kind) {
    return OnName(name, [this, kind](uint32_t va) { return BkpSfcSet(va, kind); });
}
int32_t Qip_ResCache::BkpSfcRemoveByName(const std::string& name) {
    return OnName(name, [this](uint32_t va) { return BkpSfcRemove(va); });
}
int32_t Qip_ResCache::BkpSfcClearingByName(const std::string& name) {
    return OnName(name, [this](uint32_t va) { return BkpSfcClearing(va); });
}
