#include "dataserver/core/Qip_SharedMem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/pipe/Qip_NamedObjects.h"
#include "platform/profile/Profile.h"

namespace qip_sharedmem {

constexpr uint32_t kMaxBlock = 0xFFFFFF;  // 24 bits of size in a header
constexpr uint32_t kHeader = 4;
constexpr uint32_t kMinFree = 8;        // a free rest smaller than this stays in the block
constexpr uint32_t kKeepBeforePage = 16;  // a freed block keeps this much before its first page
constexpr uint32_t kMinTail = 12;       // a free block after released pages: header and 8 bytes

bool ValidFlags(uint8_t flags) {
    switch (flags) {
        case QIP_BLOCK_USED:
        case QIP_BLOCK_RESERVED:
        case QIP_BLOCK_FREE:
        case QIP_BLOCK_USED | QIP_BLOCK_LAST:
        case QIP_BLOCK_RESERVED | QIP_BLOCK_LAST:
        case QIP_BLOCK_FREE | QIP_BLOCK_LAST: return true;
        default: return false;
    }
}

uint8_t Kind(uint8_t flags) { return flags & uint8_t(~QIP_BLOCK_LAST); }
uint8_t LastOf(uint8_t flags) { return flags & QIP_BLOCK_LAST; }

const char* Message(Qip_CSharedMemAllocator::Fault fault) {
    switch (fault) {
        case Qip_CSharedMemAllocator::Fault::Damaged:
            return "ERROR ACCESSSING SHARED MEMORY AREA (Please, stop the Qip_srv.exe) \n";
        case Qip_CSharedMemAllocator::Fault::NoSpace:
            return "ERROR NOT ENOUGH SPACE IN SHARED MEMORY AREA (Please, stop the Qip_srv.exe) \n";
        case Qip_CSharedMemAllocator::Fault::NotFound:
            return "ERROR SPACE NOT FOUND IN SHARED MEMORY AREA (Please, stop the Qip_srv.exe) \n";
        default: return "";
    }
}

}  // namespace qip_sharedmem

using namespace qip_sharedmem;

Qip_CSharedMemAllocator::Qip_CSharedMemAllocator(uint8_t* base, uint32_t size, uint32_t pageSize,
                                                 Qip_ISharedMemPager& pager)
    : base_(base),
      size_(size),
      page_(pageSize),
      pager_(pager),
      starts_((size_t(size) + 63) / 64),
      startWords_((starts_.size() + 63) / 64) {}

void Qip_CSharedMemAllocator::Mark(uint32_t at) {
    starts_[at >> 6] |= uint64_t(1) << (at & 63);
    startWords_[at >> 12] |= uint64_t(1) << ((at >> 6) & 63);
}

void Qip_CSharedMemAllocator::Unmark(uint32_t at) {
    uint64_t& word = starts_[at >> 6];
    word &= ~(uint64_t(1) << (at & 63));
    if (word == 0) startWords_[at >> 12] &= ~(uint64_t(1) << ((at >> 6) & 63));
}

// The nearest block start below `at`; false when there is none.
bool Qip_CSharedMemAllocator::StartBefore(uint32_t at, uint32_t* prev) const {
    const uint32_t w = at >> 6;
    const uint64_t bits = starts_[w] & ((uint64_t(1) << (at & 63)) - 1);
    if (bits) {
        *prev = w * 64 + 63 - uint32_t(std::countl_zero(bits));
        return true;
    }
    uint32_t s = w >> 6;
    uint64_t words = startWords_[s] & ((uint64_t(1) << (w & 63)) - 1);
    while (words == 0) {
        if (s == 0) return false;
        words = startWords_[--s];
    }
    const uint32_t pw = s * 64 + 63 - uint32_t(std::countl_zero(words));
    *prev = pw * 64 + 63 - uint32_t(std::countl_zero(starts_[pw]));
    return true;
}

Qip_CSharedMemAllocator::Header Qip_CSharedMemAllocator::Read(uint32_t at) const {
    uint32_t word;
    std::memcpy(&word, base_ + at, sizeof word);
    return {word >> 8, uint8_t(word & 0xFF)};
}

void Qip_CSharedMemAllocator::Write(uint32_t at, uint32_t size, uint8_t flags) {
    const uint32_t word = (size << 8) | flags;
    std::memcpy(base_ + at, &word, sizeof word);
    Mark(at);
}

// A header that makes sense: known flags, a payload inside the area, the
// last block ending the area, a reserved payload of whole pages.
bool Qip_CSharedMemAllocator::Valid(uint32_t at, Header* h) {
    if (uint64_t(at) + kHeader > size_) return false;
    *h = Read(at);
    if (!ValidFlags(h->flags)) return false;
    const uint64_t end = uint64_t(at) + kHeader + h->size;
    if (LastOf(h->flags) ? end != size_ : end + kHeader > size_) return false;
    if (Kind(h->flags) == QIP_BLOCK_RESERVED && ((at + kHeader) % page_ != 0 || h->size % page_ != 0))
        return false;
    return true;
}

void* Qip_CSharedMemAllocator::Fail(Fault fault) {
    fault_ = fault;
    if (fault == Fault::Damaged) damaged_ = true;
    ConsolePrint("%s", Message(fault));
    return nullptr;
}

bool Qip_CSharedMemAllocator::Format() {
    if (!pager_.Commit(0, page_)) return false;
    std::fill(starts_.begin(), starts_.end(), 0);
    std::fill(startWords_.begin(), startWords_.end(), 0);
    Write(0, page_ - 2 * kHeader, QIP_BLOCK_FREE);
    Write(page_ - kHeader, size_ - page_, QIP_BLOCK_RESERVED | QIP_BLOCK_LAST);
    damaged_ = false;
    searchFrom_ = 0;
    fault_ = Fault::None;
    return true;
}

// The first block that is free or reserved and large enough, or the last
// block. False for a damaged area.
bool Qip_CSharedMemAllocator::FindFit(uint32_t n, uint32_t* at, Header* h) {
    bool onlyUsed = true;  // so far every block walked is in use
    for (*at = searchFrom_;; *at = Next(*at, *h)) {
        if (onlyUsed) searchFrom_ = *at;
        if (!Valid(*at, h)) return false;
        const uint8_t kind = h->flags;  // the last block stops the walk anyway
        if (Kind(kind) != QIP_BLOCK_USED) onlyUsed = false;
        if ((kind == QIP_BLOCK_FREE || kind == QIP_BLOCK_RESERVED) && h->size >= n) return true;
        if (LastOf(h->flags)) return true;
    }
}

void Qip_CSharedMemAllocator::SplitFree(uint32_t at, const Header& h, uint32_t n) {
    const uint8_t last = LastOf(h.flags);
    const uint32_t rest = h.size - n;
    if (rest < kMinFree) {
        Write(at, h.size, QIP_BLOCK_USED | last);
        return;
    }
    Write(at + kHeader + n, rest - kHeader, QIP_BLOCK_FREE | last);
    Write(at, n, QIP_BLOCK_USED);
}

void Qip_CSharedMemAllocator::Absorb(uint32_t at, Header* h, uint32_t next) {
    const Header n = Read(next);
    Unmark(next);
    h->size += n.size + kHeader;
    h->flags = QIP_BLOCK_FREE | LastOf(n.flags);
    Write(at, h->size, h->flags);
}

// Commits the pages a request takes of a reserved block; what stays of the
// block stays reserved, and the bytes of the last page beyond the request
// become a free block.
bool Qip_CSharedMemAllocator::SplitReserved(uint32_t at, const Header& h, uint32_t n) {
    const uint32_t payload = at + kHeader;
    uint32_t committed = (n + page_ - 1) / page_ * page_;
    if (h.size > committed && committed - n < kHeader) committed += page_;
    const bool remainder = h.size > committed;
    const uint32_t tail = remainder ? committed - n - kHeader : committed - n;
    const bool hasTail = tail >= kMinFree;
    if (!hasTail) n = remainder ? committed - kHeader : committed;
    if (!pager_.Commit(payload, committed)) return false;

    uint8_t last = LastOf(h.flags);
    if (remainder) {
        Write(payload + committed - kHeader, h.size - committed, QIP_BLOCK_RESERVED | last);
        last = 0;
    }
    if (hasTail) {
        const uint32_t tailAt = payload + n;
        Header t{tail - kHeader, uint8_t(QIP_BLOCK_FREE | last)};
        Write(tailAt, t.size, t.flags);
        last = 0;
        Header after;
        const uint32_t next = Next(tailAt, t);
        if (!remainder && !LastOf(t.flags) && Valid(next, &after) && Kind(after.flags) == QIP_BLOCK_FREE)
            Absorb(tailAt, &t, next);
    }
    Write(at, n, QIP_BLOCK_USED | last);
    return true;
}

void* Qip_CSharedMemAllocator::Alloc(uint32_t n, uint32_t* offset) {
    fault_ = Fault::None;
    if (damaged_) return Fail(Fault::Damaged);
    if (n > kMaxBlock) return Fail(Fault::NoSpace);
    uint32_t at = 0;
    Header h{};
    if (!FindFit(n, &at, &h)) return Fail(Fault::Damaged);
    const uint8_t kind = Kind(h.flags);
    if ((kind != QIP_BLOCK_FREE && kind != QIP_BLOCK_RESERVED) || h.size < n) return Fail(Fault::NoSpace);
    if (kind == QIP_BLOCK_FREE)
        SplitFree(at, h, n);
    else if (!SplitReserved(at, h, n))
        return Fail(Fault::NoSpace);
    if (offset) *offset = at + kHeader;
    return base_ + at + kHeader;
}

// The block before `block`; false (fault set) when `block` does not start
// a block of the area or the block before it does not end at it.
bool Qip_CSharedMemAllocator::FindPredecessor(uint32_t block, bool* hasPred, uint32_t* pred) {
    if (!Marked(block)) return Fail(Fault::NotFound), false;
    *hasPred = StartBefore(block, pred);
    if (!*hasPred) return true;
    Header h{};
    if (!Valid(*pred, &h) || LastOf(h.flags) || Next(*pred, h) != block) return Fail(Fault::Damaged), false;
    return true;
}

bool Qip_CSharedMemAllocator::Free(void* payload) {
    fault_ = Fault::None;
    if (damaged_) return Fail(Fault::Damaged), false;
    auto* p = static_cast<uint8_t*>(payload);
    if (p < base_ + kHeader || p >= base_ + size_) return Fail(Fault::NotFound), false;
    uint32_t block = uint32_t(p - base_) - kHeader;
    bool hasPred = false;
    uint32_t pred = 0;
    if (!FindPredecessor(block, &hasPred, &pred)) return false;
    Header h{};
    if (!Valid(block, &h)) return Fail(Fault::Damaged), false;
    if (Kind(h.flags) != QIP_BLOCK_USED) return Fail(Fault::NotFound), false;  // freed twice

    h.flags = QIP_BLOCK_FREE | LastOf(h.flags);
    Write(block, h.size, h.flags);
    // The freed block (or the free one before it that takes it in) is where
    // the next search starts at the latest.
    const uint32_t freedAt = hasPred && Read(pred).flags == QIP_BLOCK_FREE ? pred : block;
    if (freedAt < searchFrom_) searchFrom_ = freedAt;
    if (hasPred && Read(pred).flags == QIP_BLOCK_FREE) {
        Header before = Read(pred);
        Absorb(pred, &before, block);
        block = pred;
        h = before;
    }
    Header after{};
    if (!LastOf(h.flags) && Valid(Next(block, h), &after) && after.flags == QIP_BLOCK_FREE)
        Absorb(block, &h, Next(block, h));
    ReturnPages(block);
    return true;
}

// Gives the whole pages inside a free block back, as a reserved block (joined
// with a reserved block that follows); the block keeps its start, and the
// bytes after the released pages stay a free block.
void Qip_CSharedMemAllocator::ReturnPages(uint32_t block) {
    const Header h = Read(block);
    const uint32_t nextHeader = Next(block, h);
    uint32_t end = nextHeader;
    uint32_t first = (block / page_ + 1) * page_;
    bool joined = false;
    uint32_t joinedSize = 0;
    uint8_t joinedLast = 0;
    Header next{};
    if (!LastOf(h.flags) && Valid(nextHeader, &next) && Kind(next.flags) == QIP_BLOCK_RESERVED) {
        joined = true;
        end += kHeader;
        joinedSize = next.size;
        joinedLast = LastOf(next.flags);
    }
    if (end <= first) return;
    uint32_t pages = (end - first) / page_;
    uint32_t stop = first + pages * page_;
    if (pages > 0 && first - block < kKeepBeforePage) {
        --pages;
        first += page_;
    }
    if (!joined && pages > 0 && end - stop < kMinTail) {
        --pages;
        stop -= page_;
    }
    if (pages == 0) return;

    pager_.Decommit(first, pages * page_);
    if (joined) Unmark(nextHeader);
    // The last flag of a freed last block goes to the block that now ends
    // the area.
    const uint8_t last = joined ? joinedLast : 0;
    Write(first - kHeader, pages * page_ + joinedSize, QIP_BLOCK_RESERVED | last);
    Write(block, first - block - 2 * kHeader, QIP_BLOCK_FREE);
    if (!joined) Write(stop, end - stop - kHeader, QIP_BLOCK_FREE | LastOf(h.flags));
}

// ---------------------------------------------------------------------------
// The named area

Qip_CSharedMemArea::~Qip_CSharedMemArea() {
    allocator_.reset();
    if (base_) ::munmap(base_, size_);
    if (fd_ >= 0) {
        ::close(fd_);
        qip_named::RemoveObject(hostName_);  // clients keep their own mappings
    }
    holder_.Drop();
}

std::unique_ptr<Qip_CSharedMemArea> Qip_CSharedMemArea::Create(const std::string& name, uint32_t size,
                                                               std::string* why) {
    const uint32_t page = uint32_t(::sysconf(_SC_PAGESIZE));
    size = std::clamp(size / page * page, 2 * page, kMaxSize / page * page);
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    std::unique_ptr<Qip_CSharedMemArea> area(new Qip_CSharedMemArea);
    bool busy = false;
    if (!area->holder_.Take(name, &busy)) {
        reason = busy ? "another live process holds it" : "its lock cannot be made in the private runtime folder";
        return nullptr;
    }
    area->hostName_ = qip_named::HostName(name);
    const std::string& path = area->hostName_;
    // Holding the name's lock, an object found under the name is a dead
    // server's.
    qip_named::RemoveObject(path);
    area->fd_ = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    const auto refused = [&reason, &path] {
        reason = path + ": " + std::strerror(errno);
        return nullptr;
    };
    if (area->fd_ < 0) return refused();
    if (::fchmod(area->fd_, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(area->fd_, size) != 0) return refused();
    void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, area->fd_, 0);
    if (base == MAP_FAILED) return refused();
    area->base_ = static_cast<uint8_t*>(base);
    area->size_ = size;
    area->allocator_ = std::make_unique<Qip_CSharedMemAllocator>(area->base_, size, page, *area);
    if (!area->allocator_->Format()) return refused();
    return area;
}

bool Qip_CSharedMemArea::Commit(uint32_t offset, uint32_t length) {
    // Backing store taken now: a full host fails here, not with a fault on
    // the first write.
    return ::fallocate(fd_, 0, offset, length) == 0;
}

void Qip_CSharedMemArea::Decommit(uint32_t offset, uint32_t length) {
    ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, length);
}

// ---------------------------------------------------------------------------
// The process's area

namespace qip_sharedmem {
std::unique_ptr<Qip_CSharedMemArea> g_area;
std::string g_refusal;
}

int32_t SharedMemInit(const std::string& iniPath) {
    if (g_area) return -1;  // never made again while the server runs
    const int configured = plat::profile::GetInt(iniPath, "MEMORY", "LMaxSize",
                                                 int(Qip_CSharedMemArea::kDefaultSize));
    const uint32_t size = configured > 0 ? uint32_t(configured) : Qip_CSharedMemArea::kDefaultSize;
    g_area = Qip_CSharedMemArea::Create(Qip_CSharedMemArea::kName, size, &g_refusal);
    return g_area ? 0 : -1;
}

std::string SharedMemRefusal() { return g_refusal; }

void* SharedMemAlloc(uint32_t n, uint32_t* offset) {
    return g_area ? g_area->Allocator().Alloc(n, offset) : nullptr;
}

int32_t SharedMemFree(void* payload) { return g_area && g_area->Allocator().Free(payload) ? 0 : -1; }

Qip_CSharedMemArea* SharedMemArea() { return g_area.get(); }
