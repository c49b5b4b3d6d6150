// Sizes of the symbol lookups and the physical I/O names of a generation-3
// application resolved from its "appli.cnx".
#include <gtest/gtest.h>

#include "dataserver/server/Qip_CacheSymbols.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_cache_symbols_test {

TEST(QipCacheSymbolsTest, SizesByType) {
    const struct {
        uint32_t type, count, size;
        int32_t result;
        uint32_t countAfter, sizeAfter;
    } cases[] = {
        {1, 0, 0, 0, 1, 1},   {3, 4, 0, 0, 4, 16},  {6, 1, 0, 0, 1, 260}, {9, 2, 0, 0, 2, 4},
        {12, 1, 0, 0, 1, 8},  {6, 1, 90, 0, 1, 90},  // a size already set stays
        {16, 1, 0, QIP_ERR_UNKNOWN_TYPE, 1, 0},
    };
    for (const auto& c : cases) {
        uint32_t count = c.count, size = c.size;
        EXPECT_EQ(Qip_CompleteSymbolInfo(0x400, c.type, count, size), c.result) << c.type;
        EXPECT_EQ(count, c.countAfter) << c.type;
        EXPECT_EQ(size, c.sizeAfter) << c.type;
    }
    uint32_t count = 1, size = 0;
    EXPECT_EQ(Qip_CompleteSymbolInfo(0, 1, count, size), -1);
    EXPECT_EQ(Vmo3TypeSize(0x106), 258u);  // the low byte counts
    EXPECT_EQ(Vmo3TypeSize(254), 1u);
    EXPECT_EQ(Vmo3TypeSize(16), 0u);
}

TEST(QipCacheSymbolsTest, PhysicalNamesFromTheBoardsFile) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("apl");
    env.WriteFile("apl/appli.cnx",
                  "@BRD\r\n1:x\r\nR1:BOOL:+I:1:4\r\n@ENDBRD\r\n"
                  "@BRD\r\n2:y\r\nR2:ANA:+O:1:2\r\n@ENDBRD\r\n"
                  "@BRD\r\n3-5:z\r\nR3:BIT:+O:1:1\r\n@ENDBRD\r\n");
    Qip_CPhysicalIo io;
    uint32_t va = 0, type = 0;
    ASSERT_TRUE(io.GetPhysicalVarAddress("%IX1.0", folder, va, type));
    EXPECT_EQ(va, 0x10000000u + 1);
    EXPECT_EQ(type, 1u);
    ASSERT_TRUE(io.GetPhysicalVarAddress("%QD2.1", folder, va, type));
    EXPECT_EQ(va, 0x20000000u + 2);
    EXPECT_EQ(type, 3u);
    // With a rack, the boolean counter goes on over the whole file.
    ASSERT_TRUE(io.GetPhysicalVarAddress("%QX3.5.0", folder, va, type));
    EXPECT_EQ(va, 0x20000000u + 5);
    EXPECT_FALSE(io.GetPhysicalVarAddress("%MX1.0", folder, va, type));  // another direction
    EXPECT_FALSE(io.GetPhysicalVarAddress("%IX9.0", folder, va, type));

    // A malformed channel line fails the whole file.
    env.WriteFile("bad/appli.cnx", "@BRD\n1:x\nR1:BOOL:+X:1:4\n@ENDBRD\n");
    Qip_CPhysicalIo bad;
    EXPECT_FALSE(bad.LoadAppliCnx(env.Path("bad")));
    EXPECT_TRUE(bad.Entries().empty());
    EXPECT_FALSE(bad.LoadAppliCnx(env.Path("none")));
}

// A well-formed boards file without channels is read once, as one with
// channels is: a file written under the cache afterwards is not read, and a
// lookup does not open the file again.
TEST(QipCacheSymbolsTest, ABoardsFileWithoutChannelsIsReadOnce) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("apl");
    env.WriteFile("apl/appli.cnx", "@BRD\r\n1:x\r\nR1:BOOL:+I:1:0\r\n@ENDBRD\r\n");
    Qip_CPhysicalIo io;
    EXPECT_TRUE(io.LoadAppliCnx(folder)) << "a well-formed file is available, channels or not";
    EXPECT_TRUE(io.Entries().empty());
    uint32_t va = 0, type = 0;
    EXPECT_FALSE(io.GetPhysicalVarAddress("%IX1.0", folder, va, type));
    env.WriteFile("apl/appli.cnx", "@BRD\r\n1:x\r\nR1:BOOL:+I:1:4\r\n@ENDBRD\r\n");
    EXPECT_FALSE(io.GetPhysicalVarAddress("%IX1.0", folder, va, type)) << "the file was read again";
    EXPECT_TRUE(io.Entries().empty());
}

}  // namespace qip_cache_symbols_test
