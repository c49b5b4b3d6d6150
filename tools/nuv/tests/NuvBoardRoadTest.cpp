// The I/O panel on a board added as a user adds it: in Resource1's I/O
// wiring window Add Device (Ctrl+A) places the simulator's DIO16 board at
// index 0, whose channel variables "_IO_IX0_0_0" ... "_IO_QX0_1_7" are BOOL;
// the program Relay copies input channel 1 to output channel 0 by those
// names. Built and run by the simulator target on the local queues, the
// panel's write of the input channel reaches the program, and the output
// channel the program drives shows TRUE in the panel. The wiring window is
// kept as artifacts/nuv-board-dio16-wiring.png of the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/dao/Dao.h"
#include "shared/settings/OptFunctions.h"
#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/tests/NuvSimulatedResource.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace nuv_board_road_test {

using namespace sim_built;

class NuvBoardRoadTest : public nuv_road::SimulatedResourceTest {
protected:
    std::vector<std::string> Rows(const std::string& sql) {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb");
        return ruk_test::QueryRowTexts(db, sql, "|");
    }
    std::string RowNames(NUV_CDocument& doc) {
        std::string names;
        for (auto& row : doc.GetRows()) names += row->name + "=" + row->text + " ";
        return names;
    }
    NUV_SChannelRow* Row(NUV_CDocument& doc, const std::string& name) {
        for (auto& row : doc.GetRows())
            if (row->name == name) return row.get();
        return nullptr;
    }
};

TEST_F(NuvBoardRoadTest, AProgramReadingAnAddedBoardsInputSeesThePanelsWriteAndDrivesItsOutput) {
    project.AddPou(1, "Relay", kProgram, kSt, 4);
    Source(res1, "RELAY", "PROGRAM Relay\n_IO_QX0_1_0 := _IO_IX0_0_1;\nEND_PROGRAM\n");
    project.Run("UPDATE [Project] SET [Name] = 'P1'");
    ASSERT_NO_FATAL_FAILURE(hux_test::AddBoardsInTheWiringWindow(
        project_, &install_.Settings(), {{"DIO16", 0, 8}},
        std::string(VELMORA_OUT_DIR) + "/artifacts", "nuv-board-dio16-wiring.png"));
    // Every channel variable of the board is BOOL (type 1).
    const std::vector<std::string> channels = Rows(
        "SELECT Name || ':' || RefDefType FROM Symbols WHERE Name LIKE '\\_IO\\_%' ESCAPE '\\' "
        "ORDER BY Name");
    ASSERT_EQ(channels.size(), 16u) << ::testing::PrintToString(channels);
    EXPECT_EQ(channels.front(), "_IO_IX0_0_0:1");
    EXPECT_EQ(channels.back(), "_IO_QX0_1_7:1");
    for (const std::string& c : channels) EXPECT_EQ(c.substr(c.size() - 2), ":1") << c;

    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    ASSERT_NO_FATAL_FAILURE(StartResource1());

    // The board in the panel, one document for each of its parts: input
    // channel 1 written TRUE, output channel 0 follows.
    model.Build(project_, 1);
    std::vector<NUV_Identity> parts;
    std::string tree;
    const auto items = model.MakeTree("P1");
    for (const auto& conf : items->children)
        for (const auto& res : conf->children)
            for (const auto& dev : res->children) {
                tree += dev->text + " [";
                for (const auto& part : dev->children) tree += part->text + ";";
                tree += "] ";
                if (dev->text.rfind("0:", 0) == 0)
                    for (const auto& part : dev->children)
                        parts.push_back({"P1", conf->text, res->text, dev->text, part->text});
            }
    ASSERT_EQ(parts.size(), 2u) << tree;
    NUV_CDocument in(model, options), out(model, options);
    ASSERT_TRUE(in.OpenFromIdentity(parts[0])) << tree;
    ASSERT_TRUE(out.OpenFromIdentity(parts[1])) << tree;
    ASSERT_TRUE(TickUntil(in, [&] { return in.IsConnected(); }));
    NUV_SChannelRow* input = Row(in, "%IX0.0.1");
    NUV_SChannelRow* output = Row(out, "%QX0.1.0");
    ASSERT_NE(input, nullptr) << RowNames(in);
    ASSERT_NE(output, nullptr) << RowNames(out);
    ASSERT_TRUE(TickUntil(in, [&] { return input->text == "FALSE"; })) << RowNames(in);
    ASSERT_TRUE(TickUntil(out, [&] { return output->text == "FALSE"; })) << RowNames(out);
    ASSERT_TRUE(in.WriteRowText(*input, "TRUE"));
    EXPECT_TRUE(TickUntil(in, [&] {
        return input->text == "TRUE" && !input->element->m_bWritePending;
    })) << RowNames(in);
    EXPECT_TRUE(TickUntil(out, [&] { return output->text == "TRUE"; })) << RowNames(out);
    ASSERT_TRUE(in.WriteRowText(*input, "FALSE"));
    EXPECT_TRUE(TickUntil(out, [&] { return output->text == "FALSE"; })) << RowNames(out);
}

// The viewer open on a project built without a board: the board added in
// the wiring window and the project built again, the board shows in the
// viewer's tree without a new start.
TEST_F(NuvBoardRoadTest, ABoardAddedAndBuiltWhileTheViewerIsOpenShowsInItsTree) {
    AddTimerProgram();
    project.Run("UPDATE [Project] SET [Name] = 'P1'");
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    static int argc = 1;
    static char name[] = "nuv-board-road";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    IniSetPath(project_);
    NUV_CCommandLineInfo info;
    info.Parse({project_, "/res", "1"});
    NUV_CMainFrame frame;
    frame.resize(900, 600);
    frame.Start(info);
    auto* items = static_cast<QStandardItemModel*>(frame.Tree()->model());
    const auto board = [&] {
        return items->match(items->index(0, 0), Qt::DisplayRole, "0:", 1, Qt::MatchRecursive | Qt::MatchStartsWith);
    };
    ASSERT_TRUE(board().isEmpty());
    ASSERT_NO_FATAL_FAILURE(hux_test::AddBoardsInTheWiringWindow(
        project_, &install_.Settings(), {{"DIO16", 0, 8}}, std::string(VELMORA_OUT_DIR) + "/artifacts",
        "nuv-board-added-wiring.png"));
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    for (int i = 0; i < 200 && board().isEmpty(); ++i) QTest::qWait(50);
    ASSERT_FALSE(board().isEmpty());
    // The hint shown while the resource had no board went with it.
    EXPECT_FALSE(frame.statusBar()->currentMessage().startsWith("No I/O device"))
        << frame.statusBar()->currentMessage().toStdString();
    frame.Tree()->expandAll();
    QTest::qWait(50);
    frame.grab().save(QString::fromStdString(std::string(VELMORA_OUT_DIR) + "/artifacts/nuv_board_added.png"), "PNG");
    frame.close();
}

}  // namespace nuv_board_road_test
