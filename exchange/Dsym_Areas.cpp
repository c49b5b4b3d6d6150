#include "exchange/Dsym_Areas.h"

#include <signal.h>

#include <cerrno>

#include "platform/VmoSys/VmoSys.h"

namespace dsym_areas {

// Symbol tables as memory areas of the system layer: area 20 keyed by the
// resource number.
class SystemAreas : public dsym::AreaStore {
public:
    void* Create(void* handle, uint16_t resourceNumber, uint32_t size) override {
        return dsysSpcCreate(Record(handle), resourceNumber, dsym::kSymbolTableArea, size);
    }
    void* Link(void* handle, uint16_t resourceNumber, uint32_t* size) override {
        return dsysSpcLink(Record(handle), resourceNumber, dsym::kSymbolTableArea, size);
    }
    bool Unlink(void* handle, void* base) override {
        return dsysSpcUnlink(Record(handle), base) == 0;
    }
    bool Delete(void* handle, void* base) override {
        return dsysSpcDelete(Record(handle), base) == 0;
    }

private:
    static strDsysSpcHdl* Record(void* handle) { return static_cast<strDsysSpcHdl*>(handle); }
};

SystemAreas g_system;
dsym::AreaStore* g_store = nullptr;

// A symbols file read through the system layer, a block at a time. The
// text begins after the module header when the file has one; the file's
// size, which tells, is counted once when it is opened.
class SystemFile : public dsym::Source {
public:
    SystemFile() = default;
    ~SystemFile() override { dsysDsaClose(&m_file); }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool Open(const std::string& path) {
        if (dsysDsaOpen(&m_file, path.c_str()) == 0) return false;
        unsigned char head[dsym::kModuleHeaderMin];
        uint32_t got = dsysDsaRead(&m_file, head, sizeof head);
        if (got == kFailed) return false;
        uint64_t size = got;
        for (;;) {
            const uint32_t n = dsysDsaRead(&m_file, m_block, sizeof m_block);
            if (n == kFailed) return false;
            if (n == 0) break;
            size += n;
        }
        m_start = dsym::TextStart(head, got, size);
        Rewind();
        return true;
    }
    int Get() override {
        if (m_next == m_end && !Fill()) return -1;
        return static_cast<unsigned char>(m_block[m_next++]);
    }
    void Rewind() override {
        dsysDsaRewind(&m_file);
        m_next = m_end = 0;
        for (uint64_t left = m_start; left > 0;) {
            const uint32_t want = left < sizeof m_block ? static_cast<uint32_t>(left) : sizeof m_block;
            const uint32_t n = dsysDsaRead(&m_file, m_block, want);
            if (n == 0 || n == kFailed) break;
            left -= n;
        }
    }

private:
    static constexpr uint32_t kFailed = 0xFFFFFFFFu;
    // The next block of the file; false at its end or on a read error.
    bool Fill() {
        const uint32_t n = dsysDsaRead(&m_file, m_block, sizeof m_block);
        m_next = 0;
        m_end = n == kFailed ? 0 : n;
        return m_end != 0;
    }

private:
    strDsysDsa m_file{};
    uint64_t m_start = 0;
    char m_block[16384];
    uint32_t m_next = 0, m_end = 0;  // the part of m_block not yet read
};

}  // namespace dsym_areas

namespace dsym {

AreaStore& Areas() { return dsym_areas::g_store ? *dsym_areas::g_store : dsym_areas::g_system; }

void SetAreaStore(AreaStore* store) { dsym_areas::g_store = store; }

bool ProcessAlive(uint32_t pid) {
    if (pid == 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

uint32_t OwnProcessId() { return dsysNotifPidSelf(); }

std::string DefaultSymbolsPath(uint16_t resourceNumber) {
    const char* path = dsysPathNameGet(resourceNumber, 1, 5);
    return path ? std::string(path) : std::string();
}

std::unique_ptr<Source> OpenSystemFile(const std::string& path) {
    auto file = std::make_unique<dsym_areas::SystemFile>();
    if (!file->Open(path)) return nullptr;
    return file;
}

}  // namespace dsym
