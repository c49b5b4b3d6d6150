// The shared memory area of the server: the current values of the linked
// variables, which every client maps by name and reads directly at the
// offsets the server gives it (offsets from the area's start mean the same
// in every process).
//
// The area is a first-fit block allocator with its block headers inside the
// area. A block is a 32-bit header (bits 8..31 payload size, bits 0..7
// flags) followed by its payload; the next header follows the payload.
// Memory is committed page by page only for blocks in use and whole free
// pages are given back. Payloads have no alignment: copy values in and out
// with memcpy.
//
// The allocator has no lock of its own: callers hold the resource-cache lock.
// A full area is not fatal: the allocation fails (the request answers
// QIP_SHMEM_NO_SPACE) and the server goes on serving. A damaged area (a
// header that makes no sense) refuses every later allocation and release.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataserver/core/Qip_NamedObject.h"

// The answer of a request that needs room the area does not have.
inline constexpr int32_t QIP_SHMEM_NO_SPACE = -505;

// Block flags.
enum : uint8_t {
    QIP_BLOCK_USED = 0x01,
    QIP_BLOCK_RESERVED = 0x02,  // payload pages not committed
    QIP_BLOCK_FREE = 0x10,      // free, committed
    QIP_BLOCK_LAST = 0x40,
};

// How the area's pages are committed and given back.
class Qip_ISharedMemPager {
public:
    virtual ~Qip_ISharedMemPager() = default;
    // Makes [offset, offset + length) usable (page aligned); false when the
    // host has no memory for it.
    virtual bool Commit(uint32_t offset, uint32_t length) = 0;
    // Gives the pages back; they read as zeros when committed again.
    virtual void Decommit(uint32_t offset, uint32_t length) = 0;
};

class Qip_CSharedMemAllocator {
public:
    enum class Fault { None, NoSpace, Damaged, NotFound };

    // Over `size` bytes at `base` (a multiple of `pageSize`, at least two
    // pages, at most 16 MiB); the pager must outlive the allocator.
    Qip_CSharedMemAllocator(uint8_t* base, uint32_t size, uint32_t pageSize, Qip_ISharedMemPager& pager);

    // Lays out a fresh area: the first page committed and free, the rest
    // reserved. False when the first page cannot be committed.
    bool Format();
    // A payload of at least `n` bytes and its offset, or nullptr (LastFault
    // tells why; the console has the reason).
    void* Alloc(uint32_t n, uint32_t* offset);
    // Gives a payload back: true, or false for an address that is not a
    // block in use of the area, or a damaged area.
    bool Free(void* payload);

    Fault LastFault() const { return fault_; }
    bool Damaged() const { return damaged_; }
    uint8_t* Base() const { return base_; }
    uint32_t Size() const { return size_; }
    uint32_t PageSize() const { return page_; }

private:
    struct Header {
        uint32_t size;
        uint8_t flags;
    };
    Header Read(uint32_t at) const;
    void Write(uint32_t at, uint32_t size, uint8_t flags);
    bool Valid(uint32_t at, Header* h);
    void* Fail(Fault fault);
    uint32_t Next(uint32_t at, const Header& h) const { return at + 4 + h.size; }
    bool FindFit(uint32_t n, uint32_t* at, Header* h);
    bool FindPredecessor(uint32_t block, bool* hasPred, uint32_t* pred);
    void Mark(uint32_t at);
    void Unmark(uint32_t at);
    bool Marked(uint32_t at) const { return (starts_[at >> 6] >> (at & 63)) & 1; }
    bool StartBefore(uint32_t at, uint32_t* prev) const;
    void SplitFree(uint32_t at, const Header& h, uint32_t n);
    bool SplitReserved(uint32_t at, const Header& h, uint32_t n);
    void Absorb(uint32_t at, Header* h, uint32_t next);
    void ReturnPages(uint32_t block);

    uint8_t* base_;
    uint32_t size_;
    uint32_t page_;
    Qip_ISharedMemPager& pager_;
    Fault fault_ = Fault::None;
    bool damaged_ = false;
    // A block start with only used blocks before it: the search for room
    // starts there, so that linking many variables does not walk every
    // block taken before.
    uint32_t searchFrom_ = 0;
    // Which offsets start a block (a bit per byte), and which words of that
    // map have a bit set: a release finds the block before its own without
    // walking the area from its start.
    std::vector<uint64_t> starts_;
    std::vector<uint64_t> startWords_;
};

// The named area "Qip_SHARED_MEM_NAME" of the server process: a file of the
// user's private runtime folder (owner-only, per-user name, made
// exclusively) mapped whole, with the holder lock that tells a later server
// that an area it finds is stale.
class Qip_CSharedMemArea : public Qip_ISharedMemPager {
public:
    static constexpr const char* kName = "Qip_SHARED_MEM_NAME";
    static constexpr uint32_t kDefaultSize = 524288;
    static constexpr uint32_t kMaxSize = 16 * 1024 * 1024;

    ~Qip_CSharedMemArea() override;
    // Creates, maps and formats the area of `size` bytes (rounded down to
    // whole pages, kept within two pages and kMaxSize) under `name`. A
    // stale area of a dead server is removed first; nullptr when another
    // live process holds the name or the host refuses (`why`, when given,
    // says which).
    static std::unique_ptr<Qip_CSharedMemArea> Create(const std::string& name, uint32_t size,
                                                      std::string* why = nullptr);

    Qip_CSharedMemAllocator& Allocator() { return *allocator_; }
    const std::string& HostName() const { return hostName_; }

    bool Commit(uint32_t offset, uint32_t length) override;
    void Decommit(uint32_t offset, uint32_t length) override;

private:
    Qip_CSharedMemArea() = default;
    qip_named::HolderLock holder_;
    std::string hostName_;
    int fd_ = -1;
    uint8_t* base_ = nullptr;
    uint32_t size_ = 0;
    std::unique_ptr<Qip_CSharedMemAllocator> allocator_;
};

// The process's area: created at start-up (size from the ini file's
// [MEMORY] "LMaxSize", default 524288), kept to the end of the process.
// 0, or -1 when it cannot be created (SharedMemRefusal says why).
int32_t SharedMemInit(const std::string& iniPath);
std::string SharedMemRefusal();
// nullptr when there is no area or no room (answer QIP_SHMEM_NO_SPACE).
void* SharedMemAlloc(uint32_t n, uint32_t* offset);
// 0, or -1 for an address that is not a block in use of the area.
int32_t SharedMemFree(void* payload);
// The area (nullptr before SharedMemInit).
Qip_CSharedMemArea* SharedMemArea();
