// The chart's debug display on a running simulation: a flow chart built by
// the build library runs in the simulator target, served by the data server
// program; the editor in test mode watches its items through the variable
// reader. While Full is FALSE the chart comes back to its step every cycle
// and waits there; once Full is written TRUE the test takes the YES link to
// END, where the chart stops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "platform/Qesh/Qesh.h"
#include "workbench/tests/ZamTestSupport.h"

namespace orkfc_simulation_road {

using namespace wib_debug_test;
using namespace road_test;

constexpr int32_t kFc = 7;

// Tank: BEGIN -> S02 "Fill" (Pump := TRUE) -> T03 "Full" (Full); YES to
// END, NO back to S02. As the chart editor writes it.
const char* const kTank[] = {
    "PROGRAM  Tank", "", "#info= FC", "",
    "STEP S02", "#info= Orkfc_STEP", "iNb=2", "Name=Fill", "Pos=100,110", "ItemSize=80,30", "#end_info",
    "#info= ST", "Pump := TRUE;", "#end_info", "END_STEP", "",
    "TEST T03", "#info= Orkfc_TEST", "iNb=3", "Name=Full", "Pos=100,180", "ItemSize=80,40", "bYDown=1",
    "#end_info", "#info= ST", "Full", "#end_info", "END_TEST", "",
    "#info= Orkfc_BEGIN", "iNb=1", "Name=Begin", "Pos=100,40", "ItemSize=60,24", "#end_info", "", "",
    "#info= Orkfc_END", "iNb=4", "Name=End", "Pos=100,250", "ItemSize=60,24", "#end_info", "", "",
    "LINK ", "FROM BEGIN01", "TO S02", "#info= Orkfc_LINK", "ParLnk=0", "LnkDir=0", "#end_info", "END_LINK", "",
    "LINK ", "FROM S02", "TO T03", "#info= Orkfc_LINK", "ParLnk=0", "LnkDir=0", "#end_info", "END_LINK", "",
    "LINK ", "FROM T03,YES", "TO END04", "#info= Orkfc_LINK", "ParLnk=0", "LnkDir=0", "#end_info", "END_LINK", "",
    "LINK ", "FROM T03,NO", "TO S02", "#info= Orkfc_LINK", "ParLnk=0", "LnkDir=1", "#end_info", "END_LINK", "",
    "#end_info", "", "", "END_PROGRAM",
};

bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class OrkfcSimulationRoad : public DebugRoadFixture {
protected:
    void PrepareProject() override {
        const int32_t tank = project.AddPou(1, "Tank", kProgram, kFc, 4);
        project.AddVariable("Full", tank, kLocal, kBool, kInternal);
        project.AddVariable("Pump", tank, kLocal, kBool, kInternal);
        std::string text;
        for (const char* line : kTank) text += std::string(line) + "\r\n";
        Source(res1, "TANK", text);
        project.Run("UPDATE Project SET Name = 'P1'");
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res1, "Resource1", kResource1);
    }
    void TearDown() override {
        Wib_SetReadVarDialogs(nullptr);
        app_.reset();
        QeshDisconnect();
        DebugRoadFixture::TearDown();
    }
    void WriteFull(bool value) {
        Wib_SetReadVarDialogs(&dialogs_);
        dialogs_.answer = {value ? Wib_SWriteAnswer::WriteTrue : Wib_SWriteAnswer::WriteFalse, ""};
        ASSERT_EQ(writer_.ForceVarValue(Configuration(), "Resource1", "FULL@TANK", 0, 0, 0, 0, 0, ""), 1);
    }
    // The numbers of the items the view marks active, in chart order.
    std::vector<int32_t> Active() const {
        std::vector<int32_t> numbers;
        for (const Orkfc_CItem* item : view_->GetDocument()->GetChart().Items())
            if (item->IsDebugActive()) numbers.push_back(item->Number());
        return numbers;
    }

    std::unique_ptr<Orkfc_CApp> app_;
    Orkfc_CView* view_ = nullptr;
    read_var_road::RecordingWindow owner_, messages_;
    Wib_CReadVar writer_;
    read_var_road::ScriptedDialogs dialogs_;
};

TEST_F(OrkfcSimulationRoad, TheActiveItemIsMarkedAsTheChartRuns) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    ASSERT_EQ(writer_.InitRead(&owner_, project_, &messages_), 1);
    ASSERT_EQ(writer_.AddVarInList("FULL@TANK", "Resource1", Configuration(), "", 0, 0), 1)
        << testing::PrintToString(messages_.Texts(WIB_MSG_READVAR_ERROR));
    zamtest::EnsureApplication();
    app_ = std::make_unique<Orkfc_CApp>();
    ASSERT_TRUE(app_->InitInstance({res1 + "/TANK.stf"}));
    view_ = app_->GetMainFrame()->GetActiveChildFrame()->GetView(0);
    ASSERT_NE(view_, nullptr);

    app_->GetMainFrame()->OnDebugMode(1, 1);
    ASSERT_TRUE(view_->HasVariableReader());
    // Full FALSE: each cycle runs Fill, T03 sends it back to Fill, which
    // has run in this cycle and waits there for the next.
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{2}; }))
        << testing::PrintToString(Active());
    // Full TRUE: the YES link leads to END, where the chart stops.
    ASSERT_NO_FATAL_FAILURE(WriteFull(true));
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());

    // Leaving test mode: no reader, no marks.
    app_->GetMainFrame()->OnDebugMode(0, 0);
    EXPECT_FALSE(view_->HasVariableReader());
    EXPECT_TRUE(Active().empty());
}

}  // namespace orkfc_simulation_road
