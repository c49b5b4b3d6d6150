#include "toolchain/linker/Dlk_KeptLookUps.h"

#include <map>
#include <mutex>
#include <utility>

#include "toolchain/core/Gclb_Symbol.h"

bool Dlk_LookedUpSymbol::Matches(const cls_gclb0smb& symbol, int16_t typeCode) const {
    return known && this->typeCode == typeCode && code == symbol.GetCode() &&
           origin == symbol.GetOrigin() && extra == symbol.GetExtra() &&
           userAddress == symbol.GetUserAddress() && localMark == symbol.GetLocalMark() &&
           name == symbol.GetName();
}

void Dlk_LookedUpSymbol::Take(const cls_gclb0smb& symbol, int16_t type, int64_t found) {
    name = symbol.GetName();
    code = symbol.GetCode();
    origin = symbol.GetOrigin();
    extra = symbol.GetExtra();
    userAddress = symbol.GetUserAddress();
    localMark = symbol.GetLocalMark();
    typeCode = type;
    known = true;
    value = found;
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
    if (store.byResource.size() >= kMaxResources && !store.byResource.count(key))
        dropped.swap(store.byResource);
    store.byResource[key] = std::move(lookUps);
}

void Forget() {
    std::map<std::string, std::unique_ptr<Dlk_CKeptLookUps>> dropped;
    LookUpStore& store = TheLookUpStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    dropped.swap(store.byResource);
}

}  // namespace dlk_lookups
