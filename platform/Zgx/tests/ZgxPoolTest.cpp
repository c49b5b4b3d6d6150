#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Zgx/ZgxPool.h"

namespace {

// A pool whose blocks have a fixed size; 0 makes the heap refuse.
struct PoolFixture : ::testing::Test {
    uint32_t blockBytes = 64 * 1024;
    zgxPool pool{};
    void SetUp() override {
        pool.blockBytes = [](void* user) { return *static_cast<uint32_t*>(user); };
        pool.blockUser = &blockBytes;
        zgxPoolSetup(&pool);
    }
    void TearDown() override { zgxPoolRelease(&pool); }
    void* Dirty(uint32_t size) {
        void* p = zgxPoolAlloc(&pool, size);
        std::memset(p, 0xAB, size);
        return p;
    }
    static bool Zero(const void* p, uint32_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i)
            if (b[i]) return false;
        return true;
    }
};

const uint32_t H = zgxPoolChunkHeader();
const uint32_t B = zgxPoolBlockHeader();

TEST_F(PoolFixture, ReleasedChunkOfTheSameSizeIsReusedZeroed) {
    void* keep = Dirty(40);
    void* p = Dirty(28);
    zgxPoolFree(&pool, p);
    EXPECT_EQ(pool.chunksInUse, 1u);
    void* q = zgxPoolAlloc(&pool, 28);
    EXPECT_EQ(q, p);
    EXPECT_TRUE(Zero(q, 28));
    EXPECT_EQ(pool.chunkCount, 2u);
    EXPECT_EQ(pool.chunksInUse, 2u);
    EXPECT_NE(keep, q);
}

TEST_F(PoolFixture, LargerFreeChunkIsSplitOnlyWhenEnoughRemains) {
    // The only block is full but for the free chunk, so the candidate serves.
    struct Case {
        uint32_t ask;
        uint32_t keeps;     // payload of the chunk handed out
        uint32_t restFree;  // payload of the free chunk after it, 0: none
    } cases[] = {
        {100, 100, 200 - 104 - H},  // split: the rest after the rounded 100 bytes
        {200 - H - 64, 200, 0},     // exactly the margin remains: whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ask);
        zgxPoolRelease(&pool);
        blockBytes = B + 200 + H + 8;  // room for the one chunk, and not one more
        void* big = zgxPoolAlloc(&pool, 200);
        ASSERT_NE(big, nullptr);
        zgxPoolFree(&pool, big);
        void* p = Dirty(c.ask);
        ASSERT_EQ(p, big);
        EXPECT_EQ(zgxPoolChunkSize(p), c.keeps);
        EXPECT_EQ(zgxPoolFreeBytes(&pool), c.restFree);
        EXPECT_EQ(zgxPoolFreeChunks(&pool), c.restFree ? 1u : 0u);
        EXPECT_EQ(pool.blockCount, 1u);
    }
}

TEST_F(PoolFixture, BlockSizeBoundsTheLargestChunk) {
    blockBytes = 1024;
    const uint32_t largest = 1024 - B - H;
    EXPECT_EQ(zgxPoolAlloc(&pool, largest + 1), nullptr);
    EXPECT_EQ(pool.blockCount, 0u);
    EXPECT_NE(zgxPoolAlloc(&pool, largest), nullptr);
    EXPECT_EQ(pool.blockCount, 1u);
}

TEST_F(PoolFixture, NewBlocksAreAddedOnDemandNewestFirst) {
    blockBytes = 1024;
    std::vector<void*> got;
    for (int i = 0; i < 20; ++i) got.push_back(Dirty(200));
    EXPECT_GE(pool.blockCount, 5u);
    EXPECT_EQ(pool.chunksInUse, 20u);
    EXPECT_EQ(zgxPoolUsedBytes(&pool), 20u * 200);
    EXPECT_EQ(zgxPoolBlockBytes(&pool), pool.blockCount * 1024);
}

TEST_F(PoolFixture, CompactionMergesNeighboursWhenTheHeapRefuses) {
    blockBytes = B + 3 * (H + 64) + 8;
    void* a = Dirty(64);
    void* b = Dirty(64);
    void* c = Dirty(64);
    ASSERT_NE(c, nullptr);
    blockBytes = 0;  // no more blocks
    zgxPoolFree(&pool, a);
    zgxPoolFree(&pool, b);
    // Alone each is too small; together they hold 64 + H + 64 bytes.
    void* p = zgxPoolAlloc(&pool, 120);
    ASSERT_EQ(p, a);
    EXPECT_TRUE(Zero(p, 120));
    EXPECT_EQ(pool.compactions, 1u);
    EXPECT_EQ(pool.compactMerges, 1u);
    EXPECT_EQ(pool.chunkCount, 2u);
    EXPECT_EQ(zgxPoolAlloc(&pool, 400), nullptr);
}

TEST_F(PoolFixture, CompactionGivesBackTheFreeEndOfABlock) {
    blockBytes = B + 2 * (H + 64) + 8;
    void* a = Dirty(64);
    void* b = Dirty(64);
    ASSERT_NE(b, nullptr);
    blockBytes = 0;
    zgxPoolFree(&pool, b);
    zgxPoolFree(&pool, a);
    // Both free chunks end the block one after the other: carve anew.
    void* p = zgxPoolAlloc(&pool, 100);
    EXPECT_EQ(p, a);
    EXPECT_EQ(pool.compactTrims, 1u);
    EXPECT_EQ(pool.chunkCount, 1u);
}

}  // namespace
