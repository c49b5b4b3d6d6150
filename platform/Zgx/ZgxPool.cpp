// The block pool (see ZgxPool.h).
#include "platform/Zgx/ZgxPool.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/VmoSys/VmoSys.h"

struct zgxChunk {
    zgxChunk* nextFree;
    zgxChunk* prevFree;
    uint32_t size;
};

struct zgxBlock {
    zgxBlock* next;
    uint32_t used;  // from the start of the block, its header included
    uint32_t size;
    void* heap;
};

namespace {

constexpr uint32_t RoundUp(uint32_t n) { return (n + ZGX_POOL_ALIGN - 1) & ~(ZGX_POOL_ALIGN - 1); }
constexpr uint32_t kChunkHeader = RoundUp(sizeof(zgxChunk));
constexpr uint32_t kBlockHeader = RoundUp(sizeof(zgxBlock));
// A larger free chunk is split only when more than this would remain.
constexpr uint32_t kSplitMargin = kChunkHeader + 64;

uint8_t* Bytes(const void* p) { return static_cast<uint8_t*>(const_cast<void*>(p)); }
uint32_t Footprint(uint32_t size) { return kChunkHeader + RoundUp(size); }
uint8_t* End(const zgxChunk* c) { return Bytes(c) + Footprint(c->size); }
void* Payload(zgxChunk* c) { return Bytes(c) + kChunkHeader; }
zgxChunk* ChunkOf(const void* payload) {
    return reinterpret_cast<zgxChunk*>(Bytes(payload) - kChunkHeader);
}

void Unlink(zgxPool* pool, zgxChunk* c) {
    if (c->prevFree)
        c->prevFree->nextFree = c->nextFree;
    else
        pool->freeList = c->nextFree;
    if (c->nextFree) c->nextFree->prevFree = c->prevFree;
    c->nextFree = c->prevFree = nullptr;
}

void PushFree(zgxPool* pool, zgxChunk* c) {
    c->prevFree = nullptr;
    c->nextFree = pool->freeList;
    if (pool->freeList) pool->freeList->prevFree = c;
    pool->freeList = c;
}

bool HasRoom(const zgxBlock* b, uint32_t size) { return b->used + Footprint(size) < b->size; }

zgxBlock* BlockWithRoom(zgxPool* pool, uint32_t size) {
    for (zgxBlock* b = pool->blocks; b; b = b->next)
        if (HasRoom(b, size)) return b;
    return nullptr;
}

zgxChunk* Carve(zgxPool* pool, zgxBlock* b, uint32_t size) {
    zgxChunk* c = reinterpret_cast<zgxChunk*>(Bytes(b) + b->used);
    c->nextFree = c->prevFree = nullptr;
    c->size = size;
    b->used += Footprint(size);
    ++pool->chunkCount;
    pool->payloadBytes += size;
    return c;
}

// Splits the candidate to `size` when enough would remain, and unlinks it.
zgxChunk* TakeCandidate(zgxPool* pool, uint32_t size) {
    zgxChunk* c = pool->candidate;
    pool->candidate = nullptr;
    if (!c) return nullptr;
    if (RoundUp(c->size) - RoundUp(size) > kSplitMargin) {
        uint8_t* oldEnd = End(c);
        const uint32_t oldSize = c->size;
        c->size = size;
        zgxChunk* rest = reinterpret_cast<zgxChunk*>(End(c));
        rest->size = static_cast<uint32_t>(oldEnd - Bytes(rest)) - kChunkHeader;
        PushFree(pool, rest);
        ++pool->chunkCount;
        pool->payloadBytes = pool->payloadBytes - oldSize + size + rest->size;
    }
    Unlink(pool, c);
    return c;
}

uint32_t DefaultBlockBytes(void*) {
    uint32_t kb = 64;
    dsysArgGet(DSYS_ARG_U32, "HMM", "BlockSize", &kb, sizeof kb, 64, 0);
    return kb > UINT32_MAX / 1024 ? 0 : kb * 1024;
}

zgxChunk* CarveFromNewBlock(zgxPool* pool, uint32_t size) {
    const uint32_t bytes =
        (pool->blockBytes ? pool->blockBytes : DefaultBlockBytes)(pool->blockUser);
    // The block must hold its header and the whole chunk.
    if (bytes < kBlockHeader || bytes - kBlockHeader < Footprint(size)) return nullptr;
    void* heap = std::malloc(bytes);
    if (!heap) return nullptr;
    // The block header sits at the first aligned address of the memory.
    zgxBlock* b = static_cast<zgxBlock*>(heap);
    b->heap = heap;
    b->size = bytes;
    b->used = kBlockHeader;
    b->next = pool->blocks;
    pool->blocks = b;
    ++pool->blockCount;
    return Carve(pool, b, size);
}

// Gives back the free chunks that end their block's used space, block by
// block and repeatedly (the chunk before a given-back one may end the block
// then), until a block has room for `size`; that block, or null.
zgxBlock* TrimUntilRoom(zgxPool* pool, uint32_t size) {
    std::unordered_map<uint8_t*, zgxChunk*> byEnd;
    for (zgxChunk* c = pool->freeList; c; c = c->nextFree) byEnd.emplace(End(c), c);
    for (zgxBlock* b = pool->blocks; b; b = b->next) {
        for (auto it = byEnd.find(Bytes(b) + b->used); it != byEnd.end() && b->used > kBlockHeader;
             it = byEnd.find(Bytes(b) + b->used)) {
            zgxChunk* c = it->second;
            byEnd.erase(it);
            Unlink(pool, c);
            b->used -= Footprint(c->size);
            --pool->chunkCount;
            pool->payloadBytes -= c->size;
        }
        if (HasRoom(b, size)) return b;
    }
    return nullptr;
}

// Merges free chunks with the free chunks that follow them in memory until
// one holds `size`; the last merged chunk, or null when nothing merged.
zgxChunk* MergeUntil(zgxPool* pool, uint32_t size) {
    std::unordered_set<zgxChunk*> free;
    for (zgxChunk* c = pool->freeList; c; c = c->nextFree) free.insert(c);
    zgxChunk* last = nullptr;
    for (zgxChunk* c = pool->freeList; c; c = c->nextFree) {
        for (;;) {
            zgxChunk* follower = reinterpret_cast<zgxChunk*>(End(c));
            if (!free.count(follower)) break;
            free.erase(follower);
            Unlink(pool, follower);
            const uint32_t grown = RoundUp(c->size) + Footprint(follower->size);
            pool->payloadBytes = pool->payloadBytes - c->size - follower->size + grown;
            c->size = grown;
            --pool->chunkCount;
            last = c;
            if (c->size >= size) return c;
        }
    }
    return last;
}

zgxChunk* Compact(zgxPool* pool, uint32_t size) {
    ++pool->compactions;
    if (zgxBlock* b = TrimUntilRoom(pool, size)) {
        ++pool->compactTrims;
        return Carve(pool, b, size);
    }
    zgxChunk* merged = MergeUntil(pool, size);
    if (!merged || merged->size < size) return nullptr;
    ++pool->compactMerges;
    pool->candidate = merged;
    return TakeCandidate(pool, size);
}

}  // namespace

extern "C" uint32_t zgxPoolChunkHeader(void) { return kChunkHeader; }
extern "C" uint32_t zgxPoolBlockHeader(void) { return kBlockHeader; }

extern "C" uint32_t zgxPoolSetup(zgxPool* pool) {
    const zgxBlockBytesFn source = pool->blockBytes;
    void* user = pool->blockUser;
    std::memset(pool, 0, sizeof *pool);
    pool->blockBytes = source;
    pool->blockUser = user;
    return 0;
}

extern "C" void* zgxPoolAlloc(zgxPool* pool, uint32_t size) {
    if (!pool || size > UINT32_MAX - 2 * (kChunkHeader + kBlockHeader + ZGX_POOL_ALIGN))
        return nullptr;
    pool->candidate = nullptr;
    zgxChunk* found = nullptr;
    for (zgxChunk* c = pool->freeList; c; c = c->nextFree) {
        if (c->size == size) {
            found = c;
            break;
        }
        if (c->size > size) pool->candidate = c;
    }
    if (found) {
        pool->candidate = nullptr;
        Unlink(pool, found);
    } else if (zgxBlock* b = BlockWithRoom(pool, size)) {
        found = Carve(pool, b, size);
    } else if (pool->candidate) {
        found = TakeCandidate(pool, size);
    } else if (!(found = CarveFromNewBlock(pool, size))) {
        found = Compact(pool, size);
    }
    pool->candidate = nullptr;
    if (!found) return nullptr;
    std::memset(Payload(found), 0, found->size);
    ++pool->chunksInUse;
    return Payload(found);
}

extern "C" void zgxPoolFree(zgxPool* pool, void* payload) {
    if (!pool || !payload) return;
    PushFree(pool, ChunkOf(payload));
    --pool->chunksInUse;
}

extern "C" void zgxPoolRelease(zgxPool* pool) {
    for (zgxBlock* b = pool->blocks; b;) {
        zgxBlock* next = b->next;
        std::free(b->heap);
        b = next;
    }
    zgxPoolSetup(pool);
}

extern "C" uint32_t zgxPoolFreeBytes(const zgxPool* pool) {
    uint32_t n = 0;
    for (const zgxChunk* c = pool->freeList; c; c = c->nextFree) n += c->size;
    return n;
}

extern "C" uint32_t zgxPoolFreeChunks(const zgxPool* pool) {
    uint32_t n = 0;
    for (const zgxChunk* c = pool->freeList; c; c = c->nextFree) ++n;
    return n;
}

extern "C" uint32_t zgxPoolBlockBytes(const zgxPool* pool) {
    uint32_t n = 0;
    for (const zgxBlock* b = pool->blocks; b; b = b->next) n += b->size;
    return n;
}

extern "C" uint32_t zgxPoolUsedBytes(const zgxPool* pool) {
    return pool->payloadBytes - zgxPoolFreeBytes(pool);
}

extern "C" uint32_t zgxPoolChunkSize(const void* payload) { return ChunkOf(payload)->size; }
