/*
 * Remembers the values of symbol look-ups per slot, and keeps whole sets of them per resource for
 * the life of the process. A caller sizes the slots with Resize, asks Matches, and on a miss
 * stores the new value with the member Take. The names of all slots share one text buffer, in
 * which each slot holds a position and a size. The functions in dlk_lookups pass ownership of a
 * set in and out of a store guarded by a mutex.
 */
#include "toolchain/linker/Dlk_KeptLookUps.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "toolchain/core/Gclb_Symbol.h"

void Dlk_PouLookUps::Clear() {
    m_slots.clear();
    m_names.clear();
}

void Dlk_PouLookUps::Resize(size_t count) {
    // A name taken again is written after the others: once they are more
    // than the slots' own names by far, every slot is emptied.
    if (m_names.size() > 4096 && m_names.size() > 64 * count) Clear();
    if (m_names.empty()) m_names.reserve(16 * count);
    m_slots.resize(count);
}

// A hit needs every kept field to equal the symbol's present one, so a changed symbol counts as
// unknown. `slot` has to be below the count last given to Resize.
bool Dlk_PouLookUps::Matches(size_t slot, const cls_gclb0smb& symbol, int16_t typeCode,
                             int64_t& value) const {
    const Dlk_LookedUpSymbol& kept = m_slots[slot];
    const std::string& name = symbol.GetName();
    // The fields read at once first, the name's bytes and the fields asked
    // of the symbol's class last.
    if (!kept.known || kept.typeCode != typeCode || kept.code != symbol.GetCode() ||
        kept.userAddress != symbol.GetUserAddress() || kept.localMark != symbol.GetLocalMark() ||
        kept.nameSize != name.size() ||
        std::memcmp(m_names.data() + kept.nameAt, name.data(), name.size()) != 0 ||
        kept.origin != symbol.GetOrigin() || kept.extra != symbol.GetExtra())
        return false;
    value = kept.value;
    return true;
}

void Dlk_PouLookUps::Take(size_t slot, const cls_gclb0smb& symbol, int16_t typeCode,
                          int64_t value) {
    Dlk_LookedUpSymbol& kept = m_slots[slot];
    const std::string& name = symbol.GetName();
    // A name of the same size is written over in place. Any other is appended and its old bytes
    // stay unused in the buffer, which is the growth that Resize limits.
    if (!kept.known || kept.nameSize != name.size()) {
        kept.nameAt = static_cast<uint32_t>(m_names.size());
        m_names.append(name);
    } else {
        m_names.replace(kept.nameAt, kept.nameSize, name);
    }
    kept.nameSize = static_cast<uint32_t>(name.size());
    kept.code = symbol.GetCode();
    kept.origin = symbol.GetOrigin();
    kept.extra = symbol.GetExtra();
    kept.userAddress = symbol.GetUserAddress();
    kept.localMark = symbol.GetLocalMark();
    kept.typeCode = typeCode;
    kept.known = true;
    kept.value = value;
}

namespace dlk_lookups {

namespace {

struct LookUpStore {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Dlk_CKeptLookUps>> byResource;
};

LookUpStore& TheLookUpStore() {
    static LookUpStore* store = new LookUpStore;  // lives to the end of the process
    return *store;
}

}  // namespace

// Moves the set out of the store, so that no two callers work on the same one; until it is given
// back, the key yields null.
std::unique_ptr<Dlk_CKeptLookUps> Take(const std::string& key) {
    LookUpStore& store = TheLookUpStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const auto it = store.byResource.find(key);
    if (it == store.byResource.end()) return nullptr;
    std::unique_ptr<Dlk_CKeptLookUps> taken = std::move(it->second);
    store.byResource.erase(it);
    return taken;
}

void Give(const std::string& key, std::unique_ptr<Dlk_CKeptLookUps> lookUps) {
    if (!lookUps) return;
    std::map<std::string, std::unique_ptr<Dlk_CKeptLookUps>> dropped;  // freed outside the lock
    LookUpStore& store = TheLookUpStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // A new key that finds the store full empties all of it, not just one entry; a key already
    // present replaces its own set.
    if (store.byResource.size() >= kMaxResources && !store.byResource.count(key))
        dropped.swap(store.byResource);
    store.byResource[key] = std::move(lookUps);
}

void Forget() {
    // Declared before the lock and so destroyed after it, which keeps the freeing of the sets from
    // holding up other threads.
    std::map<std::string, std::unique_ptr<Dlk_CKeptLookUps>> dropped;
    LookUpStore& store = TheLookUpStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    dropped.swap(store.byResource);
}

}  // namespace dlk_lookups
