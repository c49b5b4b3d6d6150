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

// A symbols file read byte by byte through the system layer. The text
// begins after the module header when the file has one; the file's size,
// which tells, is counted once when it is opened.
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
        if (got == 0xFFFFFFFFu) return false;
        uint64_t size = got;
        for (char chunk[4096];;) {
            const uint32_t n = dsysDsaRead(&m_file, chunk, sizeof chunk);
            if (n == 0xFFFFFFFFu) return false;
            if (n == 0) break;
            size += n;
        }
        m_start = dsym::TextStart(head, got, size);
        Rewind();
        return true;
    }
    int Get() override {
        char c = 0;
        return dsysDsaCharGet(&m_file, &c) == 0 ? static_cast<unsigned char>(c) : -1;
    }
    void Rewind() override {
        dsysDsaRewind(&m_file);
        for (uint64_t left = m_start; left > 0;) {
            char skip[64];
            const uint32_t want = left < sizeof skip ? static_cast<uint32_t>(left) : sizeof skip;
            const uint32_t n = dsysDsaRead(&m_file, skip, want);
            if (n == 0 || n == 0xFFFFFFFFu) break;
            left -= n;
        }
    }

private:
    strDsysDsa m_file{};
    uint64_t m_start = 0;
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
