// The map file and the download order of a linked resource, compared byte
// for byte with texts written by hand from their formats.
#include "toolchain/linker/Dlk_MapFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace map_file_test {

namespace fs = std::filesystem;

class MapFileTest : public ::testing::Test {
protected:
    MapFileTest() {
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_map_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        map.SetClock(1797508800);  // Thursday, December 17, 2026, noon UTC
    }
    ~MapFileTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Read(const std::string& file) const {
        std::ifstream in(folder / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Dlk_CVariable* Var(const std::string& name, int16_t type, uint32_t address, uint32_t size, int16_t scope,
                       int16_t direction) {
        Dlk_CVariable& v = store.emplace_back();
        v.m_strName = name;
        v.m_sTypeCode = type;
        v.m_ulAddress = address;
        v.m_ulSize = size;
        v.m_sScope = scope;
        v.m_sDirection = direction;
        return &v;
    }

    fs::path folder;
    Dlk_CMapFile map;
    std::deque<Dlk_CVariable> store;
};

TEST_F(MapFileTest, TheMapListsPousByPositionAndVariablesWithTheirKinds) {
    Dlk_LinkResults link;
    link.pous = {{"MAIN", 1}, {"FILL", 5}};
    link.blockSizes = {0x1000, 0x0A00};
    Dlk_CVariable* start = Var("START_CMD", DLK_TYPE_BOOL, 16, 1, DLK_SCOPE_GLOBAL, DLK_DIR_INPUT);
    Dlk_CVariable* timer = Var("TIMER1", DLK_TYPE_INSTANCE, 0x4AC, 12, DLK_SCOPE_LOCAL, DLK_DIR_INTERNAL);
    timer->m_strTypeName = "TON";
    timer->m_strOwner = "MAIN";
    timer->m_lRetain = 1;
    Dlk_CVariable* limit = Var("LIMIT", DLK_TYPE_DINT, 0xC00, 4, DLK_SCOPE_GLOBAL, DLK_DIR_INTERNAL);
    limit->m_lConstant = 1;
    limit->m_strValue = "10";
    Dlk_CVariable* temp = Var("__TMP1", DLK_TYPE_NIL, 0xC04, 2, DLK_SCOPE_TEMPORARY, DLK_DIR_OUTPUT);
    temp->m_lTemporary = 1;
    link.variables = {start, timer, limit, temp};
    std::string name = "Res1";
    ASSERT_EQ(map.WriteMapFile(folder.string(), name, link, "xtc"), DLK_MAP_WRITTEN);
    EXPECT_EQ(name, "Res1_TC");
    EXPECT_EQ(Read("Res1_TC.map"),
              "** This file contents data about variable & POU of one resource \r\n"
              "** Resource name \t : Res1_TC\r\n"
              "** Create        \t : Thursday, December 17, 2026\r\n"
              "\r\n\r\n**************************   DATA PROGRAM    ************************** \r\n\r\n"
              "** Number of POU \t : 2\r\n\r\n"
              "@0x00000001: MAIN\r\n"
              "@0x00000002: FILL\r\n"
              "\r\n**************************   DATA VARIABLE   ************************** \r\n\r\n"
              "** Number of block data\t : 2\r\n"
              "** Size of block \t : 0x1A00\r\n"
              "** Number of variable \t : 4\r\n\r\n"
              "@0x00000010: START_CMD\r\n"
              "\tVARIABLE(BOOLEAN), INPUT, NO RETAIN, SizeOf = 1, GLOBAL\r\n"
              "@0x000004AC: TIMER1\r\n"
              "\tINSTANCE(TON), INTERNAL, RETAIN, SizeOf = 12, LOCAL(MAIN)\r\n"
              "@0x00000C00: LIMIT\r\n"
              "\tCONSTANT(DINT,10), INTERNAL, NO RETAIN, SizeOf = 4, GLOBAL\r\n"
              "@0x00000C04: __TMP1\r\n"
              "\tTEMPORARY(), OUTPUT, NO RETAIN, SizeOf = 2, TEMP\r\n");
}

TEST_F(MapFileTest, PositionsPrintLowerCaseHexAndEmptyListsGiveCountsOnly) {
    Dlk_LinkResults link;
    for (int i = 1; i <= 10; ++i) link.pous.push_back({"P" + std::to_string(i), i * 2});
    std::string name = "Sim";
    ASSERT_EQ(map.WriteMapFile(folder.string(), name, link, "xws"), DLK_MAP_WRITTEN);
    const std::string text = Read("Sim_WS.map");
    EXPECT_NE(text.find("@0x0000000a: P10\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("** Number of block data\t : 0\r\n** Size of block \t : 0x0\r\n"
                        "** Number of variable \t : 0\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

    // Targets that receive C sources get no map file; the name keeps no suffix.
    std::string c = "Res2";
    EXPECT_EQ(map.WriteMapFile(folder.string(), c, link, "xcc"), DLK_MAP_NONE);
    EXPECT_EQ(c, "Res2");
    // A folder that does not exist: nothing written, result 0.
    std::string lost = "Res3";
    EXPECT_EQ(map.WriteMapFile((folder / "missing").string(), lost, link, "xtc"), DLK_MAP_NOT_WRITTEN);
}

TEST_F(MapFileTest, TheDownloadOrderListsPousInNumberOrderWithoutGapLines) {
    Dlk_LinkResults link;
    link.pous = {{"MAIN", 1}, {"FILL", 5}};
    ASSERT_TRUE(map.WriteDownloadOrder(folder.string(), link, false));
    EXPECT_EQ(Read("DwlOrder.txt"), "MAIN\r\nFILL\r\n");
    // The skip flag leaves an earlier file alone.
    link.pous.clear();
    EXPECT_TRUE(map.WriteDownloadOrder(folder.string(), link, true));
    EXPECT_EQ(Read("DwlOrder.txt"), "MAIN\r\nFILL\r\n");
    // No POU: an empty file.
    ASSERT_TRUE(map.WriteDownloadOrder(folder.string(), link, false));
    EXPECT_EQ(Read("DwlOrder.txt"), "");
    EXPECT_FALSE(map.WriteDownloadOrder((folder / "missing").string(), link, false));
}

}  // namespace map_file_test
