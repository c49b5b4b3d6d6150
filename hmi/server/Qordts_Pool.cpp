// Record memory of the HMI data server (see Qordts_Pool.h).
#include "hmi/server/Qordts_Pool.h"

#include <cstdint>
#include <cstdlib>

namespace qordts {

namespace {

zgxPool* g_pool = nullptr;

// Before each record: the pool it came from (null: the heap), padded so
// that the record keeps the pool's alignment.
struct Origin {
    zgxPool* pool;
    void* spare;
};

}  // namespace

void UsePool(zgxPool* pool) { g_pool = pool; }
zgxPool* Pool() { return g_pool; }

void* PoolTake(size_t size) {
    const size_t whole = size + sizeof(Origin);
    if (whole > UINT32_MAX) return nullptr;
    void* block = g_pool ? zgxPoolAlloc(g_pool, static_cast<uint32_t>(whole)) : std::calloc(1, whole);
    if (!block) return nullptr;
    auto* origin = static_cast<Origin*>(block);
    origin->pool = g_pool;
    return origin + 1;
}

void PoolGive(void* memory) {
    if (!memory) return;
    Origin* origin = static_cast<Origin*>(memory) - 1;
    if (origin->pool) zgxPoolFree(origin->pool, origin);
    else std::free(origin);
}

}  // namespace qordts
