// The block pool: the allocator of the exchange client's records (and of
// the HMI data server's). It takes large blocks from the heap, carves
// chunks from them one after the other, keeps released chunks on a free
// list, reuses a free chunk of exactly the wanted size, splits much larger
// ones, adds blocks on demand and compacts as a last resort. Every chunk
// handed out is zeroed. Blocks go back to the heap only through
// zgxPoolRelease.
//
// Geometry of this host: a chunk is a header (next free, previous free,
// payload size) followed by the payload rounded up to ZGX_POOL_ALIGN; a
// block begins with its own header (next block, used bytes, size, heap
// address). On a host of 4-byte pointers these are 12 and 16 bytes with
// 4-byte rounding; on a 64-bit host both headers take 24 bytes and payloads
// are rounded to 8, so that every record handed out is aligned for pointers.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct zgxChunk;
struct zgxBlock;

// Gives the bytes of a new block; 0 when the heap refuses one.
typedef uint32_t (*zgxBlockBytesFn)(void* user);

typedef struct zgxPool {
    uint32_t blockCount;
    uint32_t chunkCount;         // carved and neither merged nor given back
    uint32_t chunksInUse;        // handed out and not yet released
    uint32_t payloadBytes;       // payload of every carved chunk, in use or free
    uint32_t compactions;        // allocations that needed compaction
    uint32_t compactTrims;       // of those, served by carving after trimming
    uint32_t compactMerges;      // of those, served by merging free chunks
    struct zgxBlock* blocks;     // newest first
    struct zgxChunk* freeList;   // last released first
    struct zgxChunk* candidate;  // a larger free chunk met by the last search
    zgxBlockBytesFn blockBytes;  // null: section "HMM", key "BlockSize" (KB, default 64)
    void* blockUser;
} zgxPool;

// The host's rounding and the two header sizes (see above).
#define ZGX_POOL_ALIGN ((uint32_t)(sizeof(void*) < 4 ? 4 : sizeof(void*)))
uint32_t zgxPoolChunkHeader(void);
uint32_t zgxPoolBlockHeader(void);

// Zeroes counts, statistics and lists; keeps the block source. Always 0.
uint32_t zgxPoolSetup(zgxPool* pool);
// A zeroed payload of `size` bytes, or null when every step failed.
void* zgxPoolAlloc(zgxPool* pool, uint32_t size);
// Puts the chunk at the head of the free list (the payload is not cleared).
void zgxPoolFree(zgxPool* pool, void* payload);
// Gives every block back to the heap (block count 0, lists empty).
void zgxPoolRelease(zgxPool* pool);

// Statistics.
uint32_t zgxPoolFreeBytes(const zgxPool* pool);   // payload of the free chunks
uint32_t zgxPoolFreeChunks(const zgxPool* pool);  // number of free chunks
uint32_t zgxPoolBlockBytes(const zgxPool* pool);  // sum of the block sizes
uint32_t zgxPoolUsedBytes(const zgxPool* pool);   // payload in use

// The payload size recorded in a chunk's header.
uint32_t zgxPoolChunkSize(const void* payload);

}  // extern "C"
