#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysHost.h"
#include "platform/VmoSys/tests/VmoSysTestChild.h"
#include "platform/testsupport/TestEnv.h"

namespace vmosys_spc_test {

using vmosys_test::Gate;
using vmosys_test::Joined;
using vmosys_test::Spawn;

constexpr uint32_t kKey = 4001;

class VmoSysSpc : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env;  // a runtime folder, so names of our own
};

bool AllZero(const void* base, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(base);
    for (uint32_t i = 0; i < size; ++i)
        if (p[i]) return false;
    return true;
}

// A new area reads as zeros and is the same memory in another process.
TEST_F(VmoSysSpc, CreatedZeroedAndSharedWithOtherProcesses) {
    strDsysSpcHdl h{};
    auto* base = static_cast<uint8_t*>(dsysSpcCreate(&h, kKey, 9, 10000));
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(AllZero(base, 10000));
    std::memcpy(base + 9990, "parent", 7);

    const pid_t child = Spawn([] {
        strDsysSpcHdl mine{};
        uint32_t size = 0;
        auto* b = static_cast<uint8_t*>(dsysSpcLink(&mine, kKey, 9, &size));
        if (!b || size != 10000 || std::strcmp(reinterpret_cast<char*>(b + 9990), "parent") != 0)
            return false;
        std::memcpy(b, "child", 6);
        return dsysSpcUnlink(&mine, b) == 0;
    });
    ASSERT_TRUE(Joined(child));
    EXPECT_STREQ(reinterpret_cast<char*>(base), "child");
    EXPECT_EQ(dsysSpcDelete(&h, base), 0);
}

TEST_F(VmoSysSpc, KeysAreDistinctAndTakenOnce) {
    strDsysSpcHdl a{}, b{}, c{};
    void* first = dsysSpcCreate(&a, kKey, 9, 64);
    void* other = dsysSpcCreate(&b, kKey, 10, 64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dsysSpcCreate(&c, kKey, 9, 64), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_SPC_EXISTS);
    uint32_t size = 0;
    EXPECT_EQ(dsysSpcLink(&c, kKey, 11, &size), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_SPC_NONE);
    EXPECT_EQ(dsysSpcUnlink(&a, first), 0);
    EXPECT_EQ(dsysSpcUnlink(&b, other), 0);
}

// Links are counted: the area lives until the last one goes, and a second
// release of the same handle is refused. Within a process every link gives
// the same base, so addresses kept inside the area hold for all its users.
TEST_F(VmoSysSpc, LivesWhileLinked) {
    strDsysSpcHdl creator{}, second{}, probe{};
    uint32_t size = 0;
    void* base = dsysSpcCreate(&creator, kKey, 2, 128);
    void* again = dsysSpcLink(&second, kKey, 2, &size);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, base);
    EXPECT_EQ(dsysSpcUnlink(&creator, base), 0);
    EXPECT_EQ(dsysSpcUnlink(&creator, base), 0xFFFF);
    void* still = dsysSpcLink(&probe, kKey, 2, &size);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(dsysSpcUnlink(&probe, still), 0);
    EXPECT_EQ(dsysSpcUnlink(&second, again), 0);
    EXPECT_EQ(dsysSpcLink(&probe, kKey, 2, &size), nullptr);
}

// A process that dies with the area linked does not keep it alive, and its
// area can be made again.
TEST_F(VmoSysSpc, DeadLinkerIsDropped) {
    Gate linked;
    const pid_t child = Spawn([&] {
        strDsysSpcHdl h{};
        if (!dsysSpcCreate(&h, kKey, 20, 256)) return false;
        linked.Open();
        return true;  // dies with the area linked
    });
    ASSERT_TRUE(linked.Wait());
    ASSERT_TRUE(Joined(child));
    strDsysSpcHdl h{};
    uint32_t size = 0;
    EXPECT_EQ(dsysSpcLink(&h, kKey, 20, &size), nullptr);
    void* base = dsysSpcCreate(&h, kKey, 20, 512);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(AllZero(base, 512));
    EXPECT_EQ(dsysSpcDelete(&h, base), 0);
}

// Deleting removes the name at once; who still links it keeps the memory.
TEST_F(VmoSysSpc, DeleteRemovesTheName) {
    strDsysSpcHdl creator{}, other{}, probe{};
    uint32_t size = 0;
    auto* base = static_cast<char*>(dsysSpcCreate(&creator, kKey, 10, 64));
    auto* view = static_cast<char*>(dsysSpcLink(&other, kKey, 10, &size));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dsysSpcDelete(&creator, base), 0);
    EXPECT_EQ(dsysSpcLink(&probe, kKey, 10, &size), nullptr);
    view[0] = 'x';  // still mapped
    EXPECT_EQ(dsysSpcUnlink(&other, view), 0);
    void* fresh = dsysSpcCreate(&creator, kKey, 10, 64);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(dsysSpcDelete(&creator, fresh), 0);
}

// An area that others may open is not trusted by another process.
TEST_F(VmoSysSpc, AreaOpenToOthersIsRefused) {
    strDsysSpcHdl h{};
    void* base = dsysSpcCreate(&h, kKey, 33, 64);
    ASSERT_NE(base, nullptr);
    // This process's own object, a file of its private runtime folder: the
    // same key and area of a test running beside it, in another checkout's
    // run, is another object.
    const std::string object = vmosys::RuntimeFolder().value() + "/" + vmosys::ObjectPrefix() + "spc-4001-33";
    ASSERT_TRUE(std::filesystem::exists(object)) << object;
    ASSERT_EQ(::chmod(object.c_str(), 0644), 0);
    const pid_t child = Spawn([] {
        strDsysSpcHdl mine{};
        uint32_t size = 0;
        return dsysSpcLink(&mine, kKey, 33, &size) == nullptr &&
               dsysFctErrnoGet() == DSYS_ERR_SPC_FOREIGN;
    });
    EXPECT_TRUE(Joined(child));
    EXPECT_EQ(dsysSpcDelete(&h, base), 0);
}

}  // namespace vmosys_spc_test
