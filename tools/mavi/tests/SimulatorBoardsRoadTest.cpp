// The simulator's I/O boards on the whole road: a new project made from the
// installation's template offers the boards that the target definition tool
// imported while the installation was laid out; an instance of the digital
// input board and one of the digital output board are added to Resource1,
// a global input and a global output wired to their channels, and the
// project builds without an error line.
#include <gtest/gtest.h>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "platform/dao/Dao.h"
#include "toolchain/controller/tests/RoadTestSupport.h"

namespace simulator_boards_road_test {

using namespace road_test;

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
    project.Run("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels, "
                "Virtual, [Order]) VALUES (10, " + std::to_string(input) + ", 1, 0, 8, 0, 1), (11, " +
                std::to_string(output) + ", 1, 1, 8, 0, 2)");
    const auto wire = [&](const std::string& name, const std::string& address, int32_t instance, int32_t device) {
        project.Run("UPDATE Symbols SET Wiring = '" + address + "' WHERE Name = '" + name + "'");
        project.Run("INSERT INTO [I/O Symbols] (RefSymbols, Gaina, Gainb, RefInstance, [Order], RefDevice, Gainaf, "
                    "Gainbf, PhysicalOrder) SELECT RefSymbols, 1, 1, " + std::to_string(instance) + ", 0, " +
                    std::to_string(device) + ", 1.0, 1.0, 0 FROM Symbols WHERE Name = '" + name + "'");
    };
    wire("Start", "%IX0.1", 10, input);
    wire("Lamp", "%QX1.3", 11, output);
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
