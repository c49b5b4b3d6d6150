// The upload layer's bookkeeping: a target's list asked page by page, and a
// file received piece by piece that replaces the local file only when whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/fiz/Fiz_Transfer.h"

namespace {

namespace fs = std::filesystem;

std::vector<Fiz_SFile> Files(uint16_t first, std::initializer_list<const char*> names) {
    std::vector<Fiz_SFile> out;
    for (const char* n : names) out.push_back({first++, 1, n});
    return out;
}

TEST(FizListing, PagesFollowEachOtherUpToTheTotal) {
    Fiz_CListing list;
    EXPECT_FALSE(list.Done());
    ASSERT_TRUE(list.Page(0, 3, Files(0, {"A", "B"})));
    EXPECT_FALSE(list.Done());
    EXPECT_EQ(list.Next(), 2);
    ASSERT_TRUE(list.Page(2, 3, Files(2, {"C"})));
    EXPECT_TRUE(list.Done());
    ASSERT_EQ(list.Files().size(), 3u);
    EXPECT_EQ(list.Files()[2].name, "C");

    Fiz_CListing empty;
    EXPECT_TRUE(empty.Page(0, 0, {}));
    EXPECT_TRUE(empty.Done());
}

TEST(FizListing, APageThatDoesNotFollowEndsTheListing) {
    struct Case {
        const char* what;
        uint16_t start, total;
        std::vector<Fiz_SFile> files;
    };
    const Case cases[] = {
        {"out of order", 1, 3, Files(1, {"B"})},
        {"total changed", 2, 4, Files(2, {"C"})},
        {"more than the total", 2, 3, Files(2, {"C", "D"})},
        {"empty before the total", 2, 3, {}},
    };
    for (const Case& c : cases) {
        Fiz_CListing list;
        ASSERT_TRUE(list.Page(0, 3, Files(0, {"A", "B"})));
        EXPECT_FALSE(list.Page(c.start, c.total, c.files)) << c.what;
        EXPECT_TRUE(list.Done()) << c.what;
        EXPECT_EQ(list.Files().size(), 2u) << c.what;
    }
}

class FizReceive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("fiz-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        local = (dir / "A.PXF").string();
        std::ofstream(local) << "old";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string local;
};

TEST_F(FizReceive, PiecesInOrderReplaceTheLocalFileOnceWhole) {
    Fiz_CReceive r;
    ASSERT_TRUE(r.Start({3, 7, "A.PXF"}, local));
    EXPECT_EQ(r.Piece(0, 7, "pack", 4), Fiz_CReceive::Result::More);
    EXPECT_EQ(Read(local), "old");
    EXPECT_EQ(r.Received(), 4u);
    EXPECT_EQ(r.Piece(4, 7, "age", 3), Fiz_CReceive::Result::Done);
    EXPECT_EQ(Read(local), "package");
    EXPECT_FALSE(fs::exists(local + ".part"));

    // An empty file is whole at its first piece.
    ASSERT_TRUE(r.Start({4, 0, "E"}, (dir / "E").string()));
    EXPECT_EQ(r.Piece(0, 0, "", 0), Fiz_CReceive::Result::Done);
    EXPECT_TRUE(fs::exists(dir / "E"));
}

TEST_F(FizReceive, APieceOutOfLineFailsAndKeepsTheLocalFile) {
    struct Case {
        const char* what;
        uint32_t offset, total, length;
    };
    const Case cases[] = {
        {"a gap", 5, 7, 2},
        {"a piece again", 0, 7, 4},
        {"past the size", 4, 7, 4},
        {"the size changed", 4, 8, 3},
        {"nothing before the end", 4, 7, 0},
    };
    for (const Case& c : cases) {
        Fiz_CReceive r;
        ASSERT_TRUE(r.Start({3, 7, "A.PXF"}, local));
        ASSERT_EQ(r.Piece(0, 7, "pack", 4), Fiz_CReceive::Result::More);
        EXPECT_EQ(r.Piece(c.offset, c.total, "agexxxx", c.length), Fiz_CReceive::Result::Failed)
            << c.what;
        EXPECT_FALSE(r.Running()) << c.what;
        EXPECT_EQ(Read(local), "old") << c.what;
        EXPECT_FALSE(fs::exists(local + ".part")) << c.what;
    }
    // Aborted, or left half-way: the temporary file goes, the local stays.
    {
        Fiz_CReceive r;
        ASSERT_TRUE(r.Start({3, 7, "A.PXF"}, local));
        ASSERT_EQ(r.Piece(0, 7, "pack", 4), Fiz_CReceive::Result::More);
    }
    EXPECT_FALSE(fs::exists(local + ".part"));
    EXPECT_EQ(Read(local), "old");
    Fiz_CReceive r;
    EXPECT_FALSE(r.Start({3, 7, "A.PXF"}, (dir / "missing" / "A.PXF").string()));
    EXPECT_EQ(r.Piece(0, 7, "package", 7), Fiz_CReceive::Result::Failed);
}

}  // namespace
