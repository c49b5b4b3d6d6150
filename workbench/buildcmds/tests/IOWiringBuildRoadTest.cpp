// A wiring made in the I/O wiring window, then built: on the sample project
// a BOOL input device of 4 channels (the simulator's) and Res1's BOOL input
// variable Start; the window adds the device at index 0, wires Start to its
// channel 0 and saves; Build Project then compiles Res1 with that wiring
// without an error, refuses it once Start no longer fits the channel, and
// builds Res1 again when the wiring changes after a build. Loaded as the
// workbench prepares a simulation, that build's Res1 copies the channel
// Start is wired to into Start at every cycle.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSignalSpy>

#include <filesystem>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "simulator/image/Sim_Image.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
#include "simulator/kernel/tests/Sim_OneCycle.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/debugmode/Zam_SimulationFiles.h"
#include "workbench/iowiring/Zam_IOWiring.h"

namespace iowiring_build_road_test {

using build_test::Lines;
using build_test::WaitUntil;

constexpr int kIOWiring = 790;

class IOWiringBuildRoadTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               // Without the sample's Main, whose local Start would
                               // share its name with the global Start wired below.
                               "DELETE FROM POUs WHERE RefPOUs = 122; DELETE FROM Programs WHERE RefPOUs = 122;"
                               "DELETE FROM Symbols WHERE RefResourcePOU = 122;"
                               // Only the device below: the shipped boards are left out.
                               "DELETE FROM [OEM parameter]; DELETE FROM [BoardList]; DELETE FROM [I/O device];"
                               // Type 1 BOOL, direction 1 input, target 1 the simulator.
                               "INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection],"
                               " [NbMinChannel], [NbMaxChannel], [IsSimple], [RefTarget], [DriverName],"
                               " [PackageName]) VALUES (50, 'DI4', 1, 1, 1, 4, 1, 1, 'drv', 'pkg');"
                               "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope,"
                               " SingleTextLine, RefDefType, RefAttribute, RefDirection, InitialValue,"
                               " \"Order\", CRCInitValueType, CRCInitValueDim)"
                               " SELECT 'Start', RefVarInstance, RefResourcePOU, RefScope, 'Start button',"
                               " RefDefType, RefAttribute, 1, 'FALSE', 4, CRCInitValueType, CRCInitValueDim"
                               " FROM Symbols WHERE Name = 'Wrapped'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        ASSERT_NO_FATAL_FAILURE(build_test::SampleWorkbench::SetUp());
    }
    // Build Project from a clear output bar; its error count.
    int Build() {
        frame_->GetBuildBar()->ClearOutput();
        QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
        frame_->UpdateCommandStates();
        if (!frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT)) return -1;
        if (!WaitUntil([&] { return done.count() > 0; }, 240000)) return -1;
        WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
        return frame_->m_nBuildErrors.load();
    }
    // Res1's wiring window, opened by its command, with the device added at
    // index 0 and Start wired to its channel 0 (not saved); Start's reference.
    Hux_CMdiChildWnd* OpenRes1WithStartWired(int32_t& startRef) {
        Zam_CProjectElement* res1 = app_->GetOpenProject()->FindResourceNb(1);
        EXPECT_TRUE(res1);
        if (!res1) return nullptr;
        document_->SelectItem(document_->FindElementBox(res1));
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->IsCommandEnabled(kIOWiring));
        EXPECT_TRUE(frame_->RouteCommand(kIOWiring));
        Hux_CMdiChildWnd* window = Zam_GetIOWiringTemplate(*app_).GetFrame();
        EXPECT_TRUE(window);
        if (!window) return nullptr;
        Hux_CDbiDevices& model = window->Model();
        EXPECT_EQ(model.Catalogue.size(), 1u);
        if (model.Catalogue.size() != 1u || !window->Editor().AddInstance(*model.Catalogue.front(), 4, 0)) return nullptr;
        const auto start = std::find_if(model.UnwiredVariables.begin(), model.UnwiredVariables.end(),
                                        [](const auto& variable) { return variable->Name == "Start"; });
        EXPECT_NE(start, model.UnwiredVariables.end());
        if (start == model.UnwiredVariables.end()) return nullptr;
        startRef = (*start)->RefSymbols;
        EXPECT_EQ(window->Editor().WireVariable(0, -1, 0, startRef), 1);
        return window;
    }
    bool HasLine(const std::string& text) {
        const Lines lines = OutputLines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

TEST_F(IOWiringBuildRoadTest, AWiringSavedByTheWindowIsCompiledByBuildProject) {
    int32_t startRef = 0;
    Hux_CMdiChildWnd* window = OpenRes1WithStartWired(startRef);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Save());
    EXPECT_FALSE(window->Document().IsModified());
    dao::Database& db = *app_->GetDataServer()->GetDatabase();
    EXPECT_EQ(ruk_test::QueryScalar(db, "SELECT COUNT(*) FROM [I/O Symbols] s JOIN Symbols v ON"
                                        " s.[RefSymbols] = v.[RefSymbols] WHERE v.[Name] = 'Start'"),
              1);

    // The build reads that wiring: Start made a DINT no longer fits its BOOL
    // channel, and Res1 fails on it; a BOOL again, Res1 builds.
    db.Execute("UPDATE Symbols SET RefDefType = 3 WHERE Name = 'Start'");
    EXPECT_GT(Build(), 0) << ::testing::PrintToString(OutputLines());
    EXPECT_FALSE(HasLine("RES1:0 error(s), 0 warning(s)")) << ::testing::PrintToString(OutputLines());
    EXPECT_TRUE(HasLine("RES2:0 error(s), 0 warning(s)")) << ::testing::PrintToString(OutputLines());
    db.Execute("UPDATE Symbols SET RefDefType = 1 WHERE Name = 'Start'");
    EXPECT_EQ(Build(), 0) << ::testing::PrintToString(OutputLines());
    EXPECT_TRUE(HasLine("RES1:0 error(s), 0 warning(s)")) << ::testing::PrintToString(OutputLines());

    // A wiring changed after that build builds Res1 again, Res2 not: Start
    // moved to channel 1.
    ASSERT_EQ(window->Editor().UnwireChannel(0, -1, 0), 1);
    ASSERT_EQ(window->Editor().WireVariable(0, -1, 1, startRef), 1);
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(Build(), 0) << ::testing::PrintToString(OutputLines());
    const Lines lines = OutputLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Configuration and link of the code SIMULATOR"), 1)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(HasLine("COUNTER")) << ::testing::PrintToString(lines);

    // The simulator reads that channel: Res1's I/O tables hold the four
    // channels of the input device at index 0 (the free ones wired to the
    // window's placeholders), channel 1 wired to Start.
    const std::string project = std::filesystem::path(Database()).parent_path().string();
    const std::string folder = project + "/Config1/Res1";
    const std::vector<char> conf = sim_files::ReadAll(folder + "/Res1_Conf.xws");
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_DecodeConfiguration(std::vector<uint8_t>(conf.begin(), conf.end()), image), Sim_EImageStatus::Ok);
    const std::vector<Sim_CIoChannel>& channels = image.ioTables.channels;
    ASSERT_EQ(channels.size(), 4u);
    for (uint16_t number = 0; number < 4; ++number) {
        EXPECT_EQ(channels[number].number, number);
        EXPECT_EQ(channels[number].level1, 0);
        EXPECT_FALSE(channels[number].output);
    }
    const Sim_CIoChannel& channel = channels[1];
    const std::vector<char> read = sim_files::ReadAll(Sim_FindTargetSymbols(project, "Res1"));
    const Sim_TargetSymbols symbols = Sim_ReadTargetSymbols(std::vector<uint8_t>(read.begin(), read.end()));
    uint32_t startVa = 0;
    for (const auto& [va, variable] : symbols.variables)
        if (variable.name == "START") startVa = va;
    ASSERT_NE(startVa, 0u);
    EXPECT_EQ(channel.va, startVa);

    // Each cycle of Res1 in the simulator copies the channel into Start.
    std::string error;
    using zam_simfiles::LoadFilePath, zam_simfiles::Suffix;
    ASSERT_TRUE(zam_simfiles::CopyConfigurationCode(folder, "Res1", LoadFilePath(project, 1, Suffix::Configuration),
                                                    error))
        << error;
    ASSERT_TRUE(zam_simfiles::AppendPouCodeFiles(folder, "Res1", LoadFilePath(project, 1, Suffix::Code), error))
        << error;
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project), project + "/Simulator"};
    target.AddResource(1);
    ASSERT_EQ(target.LoadFiles(project, 1), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value);
        const uint8_t bit = value ? 1 : 0;
        ASSERT_EQ(target.WriteVariables(1, {{{startVa | SIM_PHYSICAL_VA_BIT, 1, 1}, {bit}}}), SIM_STATUS_OK);
        ASSERT_TRUE(sim_cycle::RunOneCycle(target, 1));
        std::vector<std::vector<uint8_t>> values;
        ASSERT_EQ(target.ReadVariables(1, {{startVa, 1, 1}}, values), SIM_STATUS_OK);
        EXPECT_EQ(values, (std::vector<std::vector<uint8_t>>{{bit}}));
    }
    target.Shutdown();
}

// Build Project with wiring edits the window has not saved: the build saves
// them first, as it saves the project, compiles that wiring into Res1 and
// leaves the window open.
TEST_F(IOWiringBuildRoadTest, BuildProjectSavesTheWiringWindowsEditsFirstAndLeavesItOpen) {
    int32_t startRef = 0;
    Hux_CMdiChildWnd* window = OpenRes1WithStartWired(startRef);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Document().IsModified());

    EXPECT_EQ(Build(), 0) << ::testing::PrintToString(OutputLines());
    EXPECT_TRUE(HasLine("RES1:0 error(s), 0 warning(s)")) << ::testing::PrintToString(OutputLines());
    EXPECT_FALSE(window->Document().IsModified());
    dao::Database& db = *app_->GetDataServer()->GetDatabase();
    EXPECT_EQ(ruk_test::QueryScalar(db, "SELECT COUNT(*) FROM [I/O Symbols] s JOIN Symbols v ON"
                                        " s.[RefSymbols] = v.[RefSymbols] WHERE v.[Name] = 'Start'"),
              1);
    EXPECT_EQ(Zam_GetIOWiringTemplate(*app_).GetFrame(), window);
    // Res1's I/O tables hold the device's four channels.
    const std::string folder = std::filesystem::path(Database()).parent_path().string() + "/Config1/Res1";
    const std::vector<char> conf = sim_files::ReadAll(folder + "/Res1_Conf.xws");
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_DecodeConfiguration(std::vector<uint8_t>(conf.begin(), conf.end()), image), Sim_EImageStatus::Ok);
    EXPECT_EQ(image.ioTables.channels.size(), 4u);
}

}  // namespace iowiring_build_road_test
