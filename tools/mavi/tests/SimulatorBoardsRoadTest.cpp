// The simulator's I/O boards on the whole road: a new project made from the
// installation's template offers the boards that the target definition tool
// imported while the installation was laid out; in the I/O wiring window of
// Resource1 Add Device is enabled and, driven by its keys, adds the digital
// input board and the digital output board and saves them; a global input and a global
// output are wired to their channels, and the project builds without an
// error line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/tests/HuxFixture.h"

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "platform/dao/Dao.h"
#include "toolchain/controller/tests/RoadTestSupport.h"

namespace simulator_boards_road_test {

using namespace road_test;
using hux_test::AddByKeys;

class SimulatorBoardsRoadTest : public RoadProjectTest {
protected:
    std::vector<std::string> Rows(const std::string& sql) {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb");
        return ruk_test::QueryRowTexts(db, sql, "|");
    }
    int32_t Device(const std::string& name) {
        const auto rows =
            Rows("SELECT RefDevice FROM [I/O device] WHERE RefTarget = 1 AND Name = '" + name + "' AND PackageName = "
                 "'SimBoards'");
        return rows.empty() ? 0 : std::stoi(rows[0]);
    }
    int32_t Instance(int32_t index) {
        const auto rows = Rows("SELECT RefInstance FROM [Instance of device] WHERE RefResource = 1 AND [Index] = " +
                               std::to_string(index));
        return rows.empty() ? 0 : std::stoi(rows[0]);
    }
};

TEST_F(SimulatorBoardsRoadTest, ShippedBoardsAreWiredAndTheResourceBuilds) {
    const int32_t input = Device("DI8"), output = Device("DO8");
    ASSERT_GT(input, 0);
    ASSERT_GT(output, 0);
    EXPECT_EQ(Rows("SELECT Name FROM [I/O device] WHERE RefTarget = 1 ORDER BY Name"),
              (std::vector<std::string>{"AI4", "AO4", "DI8", "DIO16", "DO8"}));
    constexpr int32_t kInput = 1, kOutput = 2;
    project.AddVariable("Start", 1, kGlobal, kBool, kInput);
    project.AddVariable("Lamp", 1, kGlobal, kBool, kOutput);
    project.AddPou(1, "Lamps", kProgram, kSt, 4);
    Source(res1, "LAMPS", "PROGRAM Lamps\nLamp := Start;\nEND_PROGRAM\n");
    project.Run("UPDATE [Project] SET [Name] = 'P1'");
    ASSERT_NO_FATAL_FAILURE(hux_test::AddBoardsInTheWiringWindow(project_, &install_.Settings(),
                                                                 {{"DI8", 0, 8}, {"DO8", 1, 8}},
                                                                 std::string(HUX_OUT_DIR) + "/artifacts",
                                                                 "mavi-simulator-boards-wiring.png"));
    ASSERT_GT(Instance(0), 0);
    ASSERT_GT(Instance(1), 0);
    // Wired as the window wires a dropped variable: to the channel's symbol.
    {
        Ruk_CDataServer server(0, &install_.Settings());
        ASSERT_EQ(server.DsConnect(project_, 1, 0, nullptr, nullptr, 0), 1);
        const auto symbol = [&](const std::string& name) {
            const auto rows = Rows("SELECT RefSymbols FROM Symbols WHERE Name = '" + name + "'");
            return rows.empty() ? 0 : std::stoi(rows[0]);
        };
        ASSERT_EQ(server.DsWireVariable(symbol("Start"), symbol("_IO_IX0_1")), 1);
        ASSERT_EQ(server.DsWireVariable(symbol("Lamp"), symbol("_IO_QX1_3")), 1);
        server.DsDisconnect(0);
    }
    EXPECT_EQ(Rows("SELECT Name || '=' || Wiring FROM Symbols WHERE Name IN ('Start', 'Lamp') ORDER BY Name"),
              (std::vector<std::string>{"Lamp=%QX1.3", "Start=%IX0.1"}));
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner, 1);
    const auto ends = owner.Ends();
    ASSERT_EQ(ends.size(), 1u) << Dump(lines);
    EXPECT_EQ(Tov_PackedErrors(ends[0].counts), 0u) << Dump(lines);
    const std::vector<std::string> compiled = Compiled(lines);
    EXPECT_NE(std::find(compiled.begin(), compiled.end(), "LAMPS"), compiled.end()) << Dump(lines);
    EXPECT_TRUE(fs::exists(res1 + "/Resource1_Conf.xws")) << Listing(res1);
}

}  // namespace simulator_boards_road_test
