#include "toolchain/linker/Dlk_KeptObjects.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace dlk_kept {

namespace {

struct KeptStore {
    std::mutex mutex;
    // In the order they were given, the oldest first.
    std::vector<std::pair<std::string, std::unique_ptr<Dlk_CKeptResource>>> resources;
};

KeptStore& Store() {
    static KeptStore* store = new KeptStore;  // lives to the end of the process
    return *store;
}

}  // namespace

std::unique_ptr<Dlk_CKeptResource> Take(const std::string& key) {
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    for (auto it = store.resources.begin(); it != store.resources.end(); ++it) {
        if (it->first != key) continue;
        std::unique_ptr<Dlk_CKeptResource> taken = std::move(it->second);
        store.resources.erase(it);
        return taken;
    }
    return nullptr;
}

void Give(const std::string& key, std::unique_ptr<Dlk_CKeptResource> resource) {
    if (!resource) return;
    std::unique_ptr<Dlk_CKeptResource> dropped;  // freed outside the lock
    std::vector<std::unique_ptr<Dlk_CKeptResource>> oldest;
    {
        KeptStore& store = Store();
        std::lock_guard<std::mutex> lock(store.mutex);
        for (auto it = store.resources.begin(); it != store.resources.end(); ++it) {
            if (it->first != key) continue;
            dropped = std::move(it->second);
            store.resources.erase(it);
            break;
        }
        store.resources.emplace_back(key, std::move(resource));
        while (store.resources.size() > kMaxResources) {
            oldest.push_back(std::move(store.resources.front().second));
            store.resources.erase(store.resources.begin());
        }
    }
}

void Forget() {
    std::vector<std::pair<std::string, std::unique_ptr<Dlk_CKeptResource>>> dropped;
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    dropped.swap(store.resources);
}

size_t Count() {
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.resources.size();
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace dlk_kept
