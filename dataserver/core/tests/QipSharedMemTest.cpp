#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/core/tests/QipTestOutput.h"
#include "dataserver/pipe/tests/Qip_Squatter.h"
#include "platform/folders/RuntimeFolder.h"
#include "platform/folders/SharedObjects.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_sharedmem_test {

using qip_testing::CapturedOutput;
using Fault = Qip_CSharedMemAllocator::Fault;

constexpr uint32_t P = 4096;

struct Block {
    uint32_t at;
    uint32_t size;
    uint8_t flags;
    bool operator==(const Block&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << "{" << b.at << "," << b.size << ",0x" << std::hex << int(b.flags) << std::dec << "}";
}

// An area in ordinary memory whose pager keeps which pages are committed and
// spoils the pages it takes back, so that a block still used there shows.
class TestArea : public Qip_ISharedMemPager {
public:
    explicit TestArea(uint32_t pages) : memory(pages * P), committed(pages, false), alloc(memory.data(), pages * P, P, *this) {
        EXPECT_TRUE(alloc.Format());
    }
    bool Commit(uint32_t offset, uint32_t length) override {
        EXPECT_EQ(offset % P, 0u);
        for (uint32_t p = offset / P; p < (offset + length + P - 1) / P; ++p) {
            if (!committed[p]) std::memset(&memory[p * P], 0, P);
            committed[p] = true;
        }
        return true;
    }
    void Decommit(uint32_t offset, uint32_t length) override {
        EXPECT_EQ(offset % P, 0u);
        EXPECT_EQ(length % P, 0u);
        for (uint32_t p = offset / P; p < (offset + length) / P; ++p) {
            EXPECT_TRUE(committed[p]) << p;
            committed[p] = false;
            std::memset(&memory[p * P], 0xCC, P);
        }
    }
    // The blocks, checked: they tile the area, the last ends it, reserved
    // payloads are whole uncommitted pages and everything else is committed.
    std::vector<Block> Blocks() {
        std::vector<Block> blocks;
        std::vector<bool> reserved(committed.size(), false);
        for (uint32_t at = 0;;) {
            if (at + 4 > memory.size()) {
                ADD_FAILURE() << "header beyond the area at " << at;
                return blocks;
            }
            uint32_t word;
            std::memcpy(&word, &memory[at], 4);
            const Block b{at, word >> 8, uint8_t(word)};
            blocks.push_back(b);
            if ((b.flags & 0xBF) == QIP_BLOCK_RESERVED) {
                EXPECT_EQ((at + 4) % P, 0u) << b;
                EXPECT_EQ(b.size % P, 0u) << b;
                for (uint32_t p = (at + 4) / P; p < (at + 4 + b.size) / P; ++p) reserved[p] = true;
            }
            at += 4 + b.size;
            if (b.flags & QIP_BLOCK_LAST) {
                EXPECT_EQ(at, memory.size()) << b;
                break;
            }
            if (at >= memory.size()) {
                ADD_FAILURE() << "no last block";
                break;
            }
        }
        for (size_t p = 0; p < committed.size(); ++p) EXPECT_NE(committed[p], reserved[p]) << "page " << p;
        return blocks;
    }
    void* Alloc(uint32_t n, uint32_t* offset = nullptr) {
        uint32_t ignored;
        return alloc.Alloc(n, offset ? offset : &ignored);
    }
    void* At(uint32_t offset) { return memory.data() + offset; }

    std::vector<uint8_t> memory;
    std::vector<bool> committed;
    Qip_CSharedMemAllocator alloc;
};

constexpr uint8_t kUsed = QIP_BLOCK_USED, kFree = QIP_BLOCK_FREE, kRes = QIP_BLOCK_RESERVED,
                  kLast = QIP_BLOCK_LAST;

TEST(QipSharedMem, FreshAreaAndFirstAllocations) {
    TestArea a(8);
    EXPECT_EQ(a.Blocks(), (std::vector<Block>{{0, P - 8, kFree}, {P - 4, 7 * P, kRes | kLast}}));
    uint32_t offset = 0;
    EXPECT_EQ(a.Alloc(10, &offset), a.At(4));
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(a.Alloc(20, &offset), a.At(18));
    EXPECT_EQ(a.Blocks(), (std::vector<Block>{{0, 10, kUsed}, {14, 20, kUsed}, {38, P - 8 - 38, kFree}, {P - 4, 7 * P, kRes | kLast}}));
}

TEST(QipSharedMem, FreeBlockSplitsOnlyWhenEightBytesStay) {
    struct Case {
        uint32_t n;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {P - 8 - 7, {{0, P - 8, kUsed}, {P - 4, 3 * P, kRes | kLast}}},  // rest 7: the whole block
        {P - 8 - 8, {{0, P - 16, kUsed}, {P - 12, 4, kFree}, {P - 4, 3 * P, kRes | kLast}}},
    };
    for (const Case& c : cases) {
        TestArea a(4);
        ASSERT_NE(a.Alloc(c.n), nullptr);
        EXPECT_EQ(a.Blocks(), c.blocks) << c.n;
    }
}

TEST(QipSharedMem, LargeRequestsCommitPagesOfTheReservedBlock) {
    struct Case {
        uint32_t n;
        std::vector<Block> blocks;  // after the first page
    };
    const Case cases[] = {
        // a page and a half: the rest of the second page is a free tail
        {P + P / 2, {{P - 4, P + P / 2, kUsed}, {2 * P + P / 2, P / 2 - 8, kFree}, {3 * P - 4, 5 * P, kRes | kLast}}},
        // exactly two pages: a page more keeps room for the reserved header
        {2 * P, {{P - 4, 2 * P, kUsed}, {3 * P, P - 8, kFree}, {4 * P - 4, 4 * P, kRes | kLast}}},
        // a tail of fewer than 8 bytes stays in the block
        {2 * P - 10, {{P - 4, 2 * P - 4, kUsed}, {3 * P - 4, 5 * P, kRes | kLast}}},
        // the whole reserved block
        {7 * P, {{P - 4, 7 * P, kUsed | kLast}}},
    };
    for (const Case& c : cases) {
        TestArea a(8);
        uint32_t offset = 0;
        ASSERT_NE(a.Alloc(c.n, &offset), nullptr) << c.n;
        EXPECT_EQ(offset, P);
        auto blocks = a.Blocks();
        blocks.erase(blocks.begin());
        EXPECT_EQ(blocks, c.blocks) << c.n;
    }
}

TEST(QipSharedMem, FreeingMergesAndGivesWholePagesBack) {
    TestArea a(8);
    void* x = a.Alloc(100);
    void* y = a.Alloc(100);
    void* z = a.Alloc(3 * P);  // from the reserved block: pages 1 to 4
    ASSERT_TRUE(x && y && z);
    EXPECT_TRUE(a.alloc.Free(x));
    EXPECT_TRUE(a.alloc.Free(y));  // neighbours: one free block
    EXPECT_EQ(a.Blocks().front(), (Block{0, P - 8, kFree}));
    EXPECT_TRUE(a.alloc.Free(z));  // before the reserved block: its pages go back and join it
    EXPECT_EQ(a.Blocks(), (std::vector<Block>{{0, P - 8, kFree}, {P - 4, 7 * P, kRes | kLast}}));
}

TEST(QipSharedMem, BlockJustBeforeAPageKeepsThatPage) {
    TestArea a(8);
    ASSERT_NE(a.Alloc(P - 8 - 8), nullptr);  // leaves a free block of 4 bytes at P - 12
    void* big = a.Alloc(3 * P);             // from the reserved block: pages 1 to 4
    void* after = a.Alloc(P - 100);         // in the free tail after it, so `big` is not last
    ASSERT_TRUE(big && after);
    EXPECT_TRUE(a.alloc.Free(big));
    // The merged free block starts 12 bytes before page 1: page 1 stays
    // committed; page 3 stays too, for the free block before the next header.
    const auto blocks = a.Blocks();
    EXPECT_EQ(blocks[1], (Block{P - 12, P + 4, kFree}));
    EXPECT_EQ(blocks[2], (Block{2 * P - 4, P, kRes}));
    EXPECT_EQ(blocks[3], (Block{3 * P, P - 4, kFree}));
    EXPECT_EQ(a.committed, (std::vector<bool>{true, true, false, true, true, false, false, false}));
}

TEST(QipSharedMem, FullAreaAnswersNoSpaceAndKeepsServing) {
    CapturedOutput out;
    TestArea a(4);
    ASSERT_NE(a.Alloc(3 * P), nullptr);
    const auto layout = a.Blocks();
    EXPECT_EQ(a.Alloc(P), nullptr);
    EXPECT_EQ(a.alloc.LastFault(), Fault::NoSpace);
    EXPECT_EQ(a.Alloc(0x1000000), nullptr);
    EXPECT_EQ(out.Count("ERROR NOT ENOUGH SPACE IN SHARED MEMORY AREA (Please, stop the Qip_srv.exe) \n"), 2);
    EXPECT_EQ(a.Blocks(), layout);
    EXPECT_NE(a.Alloc(16), nullptr);  // the first page still has room
    EXPECT_EQ(a.alloc.LastFault(), Fault::None);
    EXPECT_FALSE(a.alloc.Damaged());
}

TEST(QipSharedMem, BadReleasesAndDamagedHeadersFailWithoutHarm) {
    CapturedOutput out;
    TestArea a(4);
    void* x = a.Alloc(40);
    void* y = a.Alloc(40);
    uint8_t outside[8];
    EXPECT_FALSE(a.alloc.Free(outside));
    EXPECT_FALSE(a.alloc.Free(static_cast<uint8_t*>(x) + 2));  // not a block's start
    EXPECT_TRUE(a.alloc.Free(x));
    EXPECT_FALSE(a.alloc.Free(x));  // freed twice
    EXPECT_EQ(a.alloc.LastFault(), Fault::NotFound);
    EXPECT_EQ(out.Count("ERROR SPACE NOT FOUND IN SHARED MEMORY AREA"), 3);
    a.Blocks();

    std::memset(static_cast<uint8_t*>(y) - 4, 0x77, 4);  // a header with unknown flags
    EXPECT_EQ(a.Alloc(P), nullptr);
    EXPECT_EQ(a.alloc.LastFault(), Fault::Damaged);
    EXPECT_TRUE(a.alloc.Damaged());
    EXPECT_EQ(a.Alloc(8), nullptr);  // refused from now on
    EXPECT_FALSE(a.alloc.Free(y));
    EXPECT_EQ(out.Count("ERROR ACCESSSING SHARED MEMORY AREA"), 3);
}

TEST(QipSharedMem, RandomUseKeepsTheLayoutAndTheValues) {
    CapturedOutput quiet;
    TestArea a(64);
    std::mt19937 rng(1234);
    std::map<uint8_t*, std::pair<uint32_t, uint8_t>> live;  // payload: size, fill byte
    for (int step = 0; step < 3000; ++step) {
        const bool alloc = live.empty() || rng() % 3 != 0;
        if (alloc) {
            const uint32_t n = rng() % 4 == 0 ? 1 + rng() % (3 * P) : 1 + rng() % 200;
            auto* p = static_cast<uint8_t*>(a.Alloc(n));
            if (!p) continue;  // full for now
            const uint8_t fill = uint8_t(rng());
            std::memset(p, fill, n);
            live[p] = {n, fill};
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            for (uint32_t i = 0; i < it->second.first; ++i)
                ASSERT_EQ(it->first[i], it->second.second) << "step " << step;
            ASSERT_TRUE(a.alloc.Free(it->first));
            live.erase(it);
        }
        if (step % 50 == 0) a.Blocks();
    }
    for (auto& [p, v] : live) ASSERT_TRUE(a.alloc.Free(p));
    for (const Block& b : a.Blocks()) EXPECT_FALSE(b.flags & kUsed) << b;
    EXPECT_NE(a.Alloc(P / 2), nullptr);
}

// Many neighbouring blocks given back in different orders. A block released
// right between two used ones stays a free block of its own size; once all are
// back no free block is followed by another free one (every neighbour
// joined), no block is in use, and the same requests fit again, the first
// at the start of the area.
TEST(QipSharedMem, ReleasingManyNeighboursInAnyOrderJoinsThemExactly) {
    constexpr size_t kCount = 600;  // 30-byte payloads, blocks of 34 bytes over five pages
    struct Case {
        const char* order;
        std::vector<size_t> (*indices)();
    };
    const Case cases[] = {
        {"forward", [] { std::vector<size_t> v; for (size_t i = 0; i < kCount; ++i) v.push_back(i); return v; }},
        {"backward", [] { std::vector<size_t> v; for (size_t i = kCount; i-- > 0;) v.push_back(i); return v; }},
        {"odd then even", [] {
             std::vector<size_t> v;
             for (size_t i = 1; i < kCount; i += 2) v.push_back(i);
             for (size_t i = 0; i < kCount; i += 2) v.push_back(i);
             return v;
         }},
        {"from the middle out", [] {
             std::vector<size_t> v;
             for (size_t d = 0; d < kCount / 2; ++d) {
                 v.push_back(kCount / 2 + d);
                 v.push_back(kCount / 2 - 1 - d);
             }
             return v;
         }},
    };
    for (const Case& c : cases) {
        TestArea a(16);
        std::vector<uint32_t> offsets(kCount);
        std::vector<bool> used(kCount, true);
        for (size_t i = 0; i < kCount; ++i) ASSERT_NE(a.Alloc(30, &offsets[i]), nullptr) << c.order;
        ASSERT_EQ(offsets[0], 4u);
        ASSERT_EQ(offsets[1], 4u + 34);
        const std::vector<size_t> order = c.indices();
        ASSERT_EQ(order.size(), kCount);
        for (size_t k = 0; k < kCount; ++k) {
            const size_t i = order[k];
            ASSERT_TRUE(a.alloc.Free(a.At(offsets[i]))) << c.order << " " << i;
            used[i] = false;
            if (i > 0 && i + 1 < kCount && used[i - 1] && used[i + 1] && offsets[i - 1] + 34 == offsets[i] &&
                offsets[i] + 34 == offsets[i + 1] && k % 7 == 0) {
                bool alone = false;
                for (const Block& b : a.Blocks())
                    if (b.at == offsets[i] - 4) alone = b == Block{offsets[i] - 4, 30, kFree};
                ASSERT_TRUE(alone) << c.order << " " << i;
            }
        }
        const auto blocks = a.Blocks();
        for (size_t k = 0; k < blocks.size(); ++k) {
            EXPECT_FALSE(blocks[k].flags & kUsed) << c.order << " " << blocks[k];
            if (k + 1 < blocks.size())
                EXPECT_FALSE((blocks[k].flags & kFree) && (blocks[k + 1].flags & kFree))
                    << c.order << " " << blocks[k] << " " << blocks[k + 1];
        }
        for (size_t i = 0; i < kCount; ++i) ASSERT_NE(a.Alloc(30, &offsets[i]), nullptr) << c.order << " " << i;
        EXPECT_EQ(offsets[0], 4u) << c.order;
        size_t inUse = 0;
        for (const Block& b : a.Blocks()) inUse += (b.flags & kUsed) != 0;
        EXPECT_EQ(inUse, kCount) << c.order;
    }
}

// The holes left by every other block are taken again, in order, by requests
// of their size, and a block far beyond a long reserved stretch is given
// back and joins what follows it.
TEST(QipSharedMem, HolesAreTakenAgainAndFarBlocksAreGivenBack) {
    CapturedOutput out;
    TestArea a(64);
    std::vector<uint32_t> offsets(200);
    for (uint32_t& offset : offsets) ASSERT_NE(a.Alloc(30, &offset), nullptr);
    for (size_t i = 1; i < offsets.size(); i += 2) ASSERT_TRUE(a.alloc.Free(a.At(offsets[i])));
    for (size_t i = 1; i < offsets.size(); i += 2) {
        uint32_t offset = 0;
        ASSERT_NE(a.Alloc(30, &offset), nullptr);
        EXPECT_EQ(offset, offsets[i]) << i;
    }
    void* big = a.Alloc(50 * P);
    uint32_t farOffset = 0;
    void* far = a.Alloc(P, &farOffset);  // no free block before `big` has room
    ASSERT_TRUE(big && far);
    ASSERT_GT(farOffset, 50 * P);
    ASSERT_TRUE(a.alloc.Free(big));  // its pages go back: a long reserved stretch before `far`
    ASSERT_TRUE(a.alloc.Free(far));
    EXPECT_FALSE(a.alloc.Free(far));  // freed twice
    EXPECT_EQ(out.Count("ERROR SPACE NOT FOUND IN SHARED MEMORY AREA"), 1);
    const auto blocks = a.Blocks();
    EXPECT_EQ(blocks.back().flags, kRes | kLast);
    for (const Block& b : blocks) EXPECT_FALSE(b.at + 4 == farOffset && (b.flags & kUsed)) << b;
}

// Whatever was taken and given back before, a request takes the first block
// (from the start of the area) that is free or reserved and large enough.
TEST(QipSharedMem, ARequestTakesTheFirstBlockThatFits) {
    CapturedOutput quiet;
    TestArea a(64);
    std::mt19937 rng(99);
    std::vector<uint8_t*> live;
    for (int step = 0; step < 2000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            const uint32_t n = 1 + rng() % 300;
            uint32_t expected = 0;
            for (const Block& b : a.Blocks()) {
                if ((b.flags & ~kLast) != kUsed && b.size >= n) {
                    expected = b.at + 4;
                    break;
                }
            }
            uint32_t offset = 0;
            auto* p = static_cast<uint8_t*>(a.Alloc(n, &offset));
            if (!p) continue;
            ASSERT_EQ(offset, expected) << "step " << step << ", " << n << " bytes";
            live.push_back(p);
        } else {
            const size_t k = rng() % live.size();
            ASSERT_TRUE(a.alloc.Free(live[k]));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

// The named area.

struct stat Stat(const std::string& hostName) {
    struct stat st {};
    EXPECT_EQ(::lstat(hostName.c_str(), &st), 0) << hostName;
    return st;
}

TEST(QipSharedMem, NamedAreaIsPrivateCommitsByPagesAndHasOneHolder) {
    plat::testsupport::TestEnv env;
    auto area = Qip_CSharedMemArea::Create("QipTestArea", 64 * P + 100);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Allocator().Size(), 64 * P);
    EXPECT_EQ(Stat(area->HostName()).st_mode & 0777, 0600u);
    EXPECT_EQ(Stat(area->HostName()).st_uid, ::getuid());
    const auto blocksBefore = Stat(area->HostName()).st_blocks;
    void* big = area->Allocator().Alloc(40 * P, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_GE(Stat(area->HostName()).st_blocks - blocksBefore, 40 * P / 512);
    ASSERT_TRUE(area->Allocator().Free(big));
    EXPECT_LE(Stat(area->HostName()).st_blocks, blocksBefore + P / 512);
    // A second holder of the name is refused while the first lives.
    EXPECT_FALSE(Qip_CSharedMemArea::Create("QipTestArea", 8 * P));
    const std::string hostName = area->HostName();
    area.reset();
    EXPECT_FALSE(std::filesystem::exists(hostName));  // removed with its holder
}

// An object another user made first under the name the area had in the
// folder of every user's shared-memory objects keeps no area out.
TEST(QipSharedMem, AnObjectMadeFirstUnderTheForeseeableNameKeepsNoAreaOut) {
    plat::testsupport::TestEnv env;
    qip_squatter::Squatter squatter({"QipTestArea"});
    auto area = Qip_CSharedMemArea::Create("QipTestArea", 8 * P);
    ASSERT_TRUE(area);
    EXPECT_NE(area->Allocator().Alloc(16, nullptr), nullptr);
    // Its file is in the user's private runtime folder.
    EXPECT_EQ(area->HostName(), plat::folders::RuntimeFolder().value() + "/" +
                                    plat::folders::RuntimeObjectPrefix() + "QipTestArea");
}

// An area whose file cannot be made is refused, and the refusal says which
// file and why.
TEST(QipSharedMem, AnAreaThatCannotBeMadeSaysWhy) {
    plat::testsupport::TestEnv env;
    const std::string file = qip_named::HostName("QipTestArea");
    std::filesystem::create_directory(file);
    std::string why;
    EXPECT_FALSE(Qip_CSharedMemArea::Create("QipTestArea", 8 * P, &why));
    EXPECT_EQ(why, file + ": " + std::strerror(EEXIST));
    std::filesystem::remove(file);
    EXPECT_TRUE(Qip_CSharedMemArea::Create("QipTestArea", 8 * P, &why)) << why;
}

TEST(QipSharedMem, AreaOfADeadServerIsReplaced) {
    plat::testsupport::TestEnv env;
    const pid_t child = ::fork();
    if (child == 0) {
        auto area = Qip_CSharedMemArea::Create("QipTestArea", 8 * P);
        if (area) std::memset(area->Allocator().Alloc(16, nullptr), 0x55, 16);
        ::_exit(area ? 0 : 1);  // dies without cleaning up
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto area = Qip_CSharedMemArea::Create("QipTestArea", 8 * P);
    ASSERT_TRUE(area);
    uint32_t offset = 0;
    auto* p = static_cast<uint8_t*>(area->Allocator().Alloc(16, &offset));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(offset, 4u);  // a fresh area
    EXPECT_EQ(p[0], 0);
}

TEST(QipSharedMem, ProcessAreaTakesItsSizeFromTheIniFile) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.WriteFile("Qip.INI", "[MEMORY]\r\nLMaxSize=65536\r\n");
    ASSERT_EQ(SharedMemInit(ini), 0);
    EXPECT_EQ(SharedMemInit(ini), -1);  // never made again
    ASSERT_NE(SharedMemArea(), nullptr);
    EXPECT_EQ(SharedMemArea()->Allocator().Size(), 65536u);
    uint32_t offset = 0;
    void* p = SharedMemAlloc(8, &offset);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(SharedMemFree(p), 0);
    CapturedOutput out;
    EXPECT_EQ(SharedMemFree(p), -1);
}

}  // namespace qip_sharedmem_test
