#include "exchange/Dsym_Areas.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace dsym_areas {

// Areas of this process: blocks of 8-byte words (so that every part is
// aligned), by key while not deleted, and by base while linked.
class ProcessLocalAreas : public dsym::AreaStore {
public:
    void* Create(void*, uint16_t resourceNumber, uint32_t size) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_byKey.count(resourceNumber)) return nullptr;
        auto area = std::make_shared<Area>();
        area->words.assign((size + 7) / 8, 0);
        area->size = size;
        area->key = resourceNumber;
        m_byKey[resourceNumber] = area;
        return Linked(area);
    }
    void* Link(void*, uint16_t resourceNumber, uint32_t* size) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_byKey.find(resourceNumber);
        if (found == m_byKey.end()) return nullptr;
        if (size) *size = found->second->size;
        return Linked(found->second);
    }
    void Unlink(void*, void* base) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        Drop(base, false);
    }
    void Delete(void*, void* base) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        Drop(base, true);
    }

private:
    struct Area {
        std::vector<uint64_t> words;
        uint32_t size = 0;
        uint16_t key = 0;
        int links = 0;
    };

    void* Linked(const std::shared_ptr<Area>& area) {
        ++area->links;
        void* base = area->words.data();
        m_byBase[base] = area;
        return base;
    }
    void Drop(void* base, bool removeKey) {
        const auto found = m_byBase.find(base);
        if (found == m_byBase.end()) return;
        const std::shared_ptr<Area> area = found->second;
        const auto keyed = m_byKey.find(area->key);
        const bool current = keyed != m_byKey.end() && keyed->second == area;
        if (--area->links == 0) m_byBase.erase(found);
        if (current && (removeKey || area->links == 0)) m_byKey.erase(keyed);
    }

    std::mutex m_mutex;
    std::map<uint16_t, std::shared_ptr<Area>> m_byKey;
    std::map<void*, std::shared_ptr<Area>> m_byBase;
};

ProcessLocalAreas& Local() {
    static ProcessLocalAreas areas;
    return areas;
}

dsym::AreaStore* g_store = nullptr;

}  // namespace dsym_areas

namespace dsym {

AreaStore& Areas() { return dsym_areas::g_store ? *dsym_areas::g_store : dsym_areas::Local(); }

void SetAreaStore(AreaStore* store) { dsym_areas::g_store = store; }

bool ProcessAlive(uint32_t pid) {
    if (pid == 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

uint32_t OwnProcessId() { return static_cast<uint32_t>(::getpid()); }

std::string DefaultSymbolsPath(uint16_t) { return {}; }

}  // namespace dsym
