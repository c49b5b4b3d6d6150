// The chart's debug display on a running simulation: a flow chart built by
// the build library runs in the simulator target, served by the data server
// program; the editor in test mode watches its items through the variable
// reader. While Full is FALSE the chart comes back to its step every cycle
// and waits there; once Full is written TRUE the test takes the YES link to
// END, where the chart stops.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <filesystem>
#include <algorithm>
#include <memory>

#include "debugger/debug/tests/EditorSimulationRoad.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "workbench/tests/ZamTestSupport.h"

namespace orkfc_simulation_road {

using editor_simulation_road::WaitFor;

constexpr int32_t kFc = 7;

// Tank: BEGIN -> S02 "Fill" (Pump := TRUE) -> T03 "Full" (Full); YES to
// END, NO back to S02. As the chart editor writes it.
const std::vector<std::string> kTank = {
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

// The same chart with Fill drawn in LD: the negated contact Full drives the
// coil Pump (Pump := NOT Full), in the form the code pane saves it; T03
// leads to END once Pump is FALSE.
std::vector<std::string> TankInLd(const std::string& rung =
                                       "(**) SOR [0,1] (**) (**) XIO [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]") {
    std::vector<std::string> lines = kTank;
    *std::find(lines.begin(), lines.end(), "Full") = "NOT Pump";
    const auto at = std::find(lines.begin(), lines.end(), "Pump := TRUE;") - lines.begin() - 1;
    lines.erase(lines.begin() + at, lines.begin() + at + 3);
    lines.insert(lines.begin() + at, {"#info= RVL", "BOF", rung, "EOF", "#end_info", "", "#info= ID_MAX", "NextId=1",
                                      "#end_info"});
    return lines;
}

class OrkfcSimulationRoad : public editor_simulation_road::EditorSimulationRoad {
protected:
    OrkfcSimulationRoad() : OrkfcSimulationRoad(kTank) {}
    explicit OrkfcSimulationRoad(std::vector<std::string> lines)
        : EditorSimulationRoad("Tank", kFc, {"Full", "Pump"}, std::move(lines)) {}
    void CloseEditor() override { app_.reset(); }
    // The numbers of the items the view marks active, in chart order.
    std::vector<int32_t> Active() const {
        std::vector<int32_t> numbers;
        for (const Orkfc_CItem* item : view_->GetDocument()->GetChart().Items())
            if (item->IsDebugActive()) numbers.push_back(item->Number());
        return numbers;
    }

    // The resource running, Full watched, the editor on the chart.
    void StartEditor() {
        ASSERT_NO_FATAL_FAILURE(StartWatching("Full"));
        zamtest::EnsureApplication();
        app_ = std::make_unique<Orkfc_CApp>();
        ASSERT_TRUE(app_->InitInstance({SourcePath()}));
        view_ = app_->GetMainFrame()->GetActiveChildFrame()->GetView(0);
        ASSERT_NE(view_, nullptr);
    }

    std::unique_ptr<Orkfc_CApp> app_;
    Orkfc_CView* view_ = nullptr;
};

TEST_F(OrkfcSimulationRoad, TheActiveItemIsMarkedAsTheChartRuns) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());

    app_->GetMainFrame()->OnDebugMode(1, 1);
    ASSERT_TRUE(view_->HasVariableReader());
    // Full FALSE: each cycle runs Fill, T03 sends it back to Fill, which
    // has run in this cycle and waits there for the next.
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{2}; }))
        << testing::PrintToString(Active());
    // Full TRUE: the YES link leads to END, where the chart stops.
    ASSERT_NO_FATAL_FAILURE(Write("Full", true));
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());

    // Leaving test mode: no reader, no marks.
    app_->GetMainFrame()->OnDebugMode(0, 0);
    EXPECT_FALSE(view_->HasVariableReader());
    EXPECT_TRUE(Active().empty());
}

// The order a user works in: the chart open in the editor when debugging
// starts, before the program runs on the target. The active item shows
// once the program runs, and follows it.
TEST_F(OrkfcSimulationRoad, AChartOpenWhenDebuggingStartsMarksItsActiveItemOnceTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    programs.EndAll();
    app_->GetMainFrame()->OnDebugMode(1, 1);
    ASSERT_TRUE(view_->HasVariableReader());
    QTest::qWait(300);
    EXPECT_TRUE(Active().empty());

    programs.StartReady();
    ASSERT_NO_FATAL_FAILURE(StartWatching("Full"));
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{2}; }))
        << testing::PrintToString(Active());
    ASSERT_NO_FATAL_FAILURE(Write("Full", true));
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    app_->GetMainFrame()->grab().save(
        QString::fromStdString((folder / "orkfc-open-before-debugging-marks-active.png").string()));
    app_->GetMainFrame()->OnDebugMode(0, 0);
}

class OrkfcLdSimulationRoad : public OrkfcSimulationRoad {
protected:
    OrkfcLdSimulationRoad() : OrkfcSimulationRoad(TankInLd()) {}
    explicit OrkfcLdSimulationRoad(const std::string& rung) : OrkfcSimulationRoad(TankInLd(rung)) {}
    // Fill's code in a pane, with the chart waiting at Fill.
    Orkfc_CLevel2View* OpenFill() {
        app_->GetMainFrame()->OnDebugMode(1, 1);
        // Full FALSE: the rung sets Pump, so T03 sends the chart back to Fill.
        EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{2}; }))
            << testing::PrintToString(Active());
        Orkfc_CChildFrame* frame = app_->GetMainFrame()->GetActiveChildFrame();
        view_->setFocus();
        return dynamic_cast<Orkfc_CLevel2View*>(frame->ShowCodeInPane(frame->GetDocument()->GetChart().FindItemById(2)));
    }
};

TEST_F(OrkfcLdSimulationRoad, AnActionInLdRunsAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    // Fill's code shows its variables live.
    Orkfc_CLevel2View* pane = OpenFill();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->LdMonitoredNames(), (std::vector<std::string>{"Full@Tank", "Pump@Tank"}));
    constexpr uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF;
    Colortype colours;
    // Selection, lines, background, TRUE, FALSE, block fill, shadow.
    const uint32_t drawing[8] = {0, 0x00F0E0D0, 0, 0x00FFFFFF, kGreen, kRed, 0x00FFFFFF, 0x00C0C0C0};
    std::copy(std::begin(drawing), std::end(drawing), colours.colors);
    pane->GetLdControl()->SetColorDraw(&colours);
    const auto pixels = [&](uint32_t colour) {
        const QImage image = pane->GetLdControl()->viewport()->grab().toImage();
        const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    };
    // The negated contact Full passes the power while Full is FALSE: it and
    // the coil Pump it sets are drawn in the TRUE colour.
    EXPECT_TRUE(WaitFor([&] { return pixels(kGreen) > 0 && pixels(kRed) == 0; }));
    // Full TRUE: the contact passes nothing, and the rung clears Pump in the
    // next run of Fill; END follows, and both are drawn in the FALSE colour.
    ASSERT_NO_FATAL_FAILURE(Write("Full", true));
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());
    EXPECT_TRUE(WaitFor([&] { return pixels(kRed) > 0 && pixels(kGreen) == 0; }));
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    app_->GetMainFrame()->grab().save(QString::fromStdString((folder / "orkfc-ld-live.png").string()));
    app_->GetMainFrame()->OnDebugMode(0, 0);
    EXPECT_TRUE(pane->LdMonitoredNames().empty());
}

// Fill's rung with a TRUE contact before Full: Pump := TRUE AND NOT Full.
class OrkfcLdForceRoad : public OrkfcLdSimulationRoad {
protected:
    OrkfcLdForceRoad()
        : OrkfcLdSimulationRoad("(**) SOR [0,1] (**) (**) XIC [1,0] (*TRUE*) (**) XIO [2,0] (*Full*) (**) "
                                "OTE [3,0] (*Pump*) (**) EOR [4,0]") {}
};

// While debugging, a double click on a contact opens the reader's write
// dialog of its variable (the local Full); TRUE written takes the chart to
// END. A double click on the rung's start or on the TRUE contact forces
// nothing.
TEST_F(OrkfcLdForceRoad, ADoubleClickOnAContactForcesItsVariable) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Orkfc_CLevel2View* pane = OpenFill();
    ASSERT_NE(pane, nullptr);
    CEDLdCtrl* ld = pane->GetLdControl();
    read_var_road::ScriptedDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    Wib_SetReadVarDialogs(&dialogs);
    // Cells of 80 by 40 (ratio 2 at 100 %): the rung start [0,0], the
    // contacts TRUE [1,0] and Full [2,0].
    const auto clickCell = [&](int x) {
        QTest::mouseDClick(ld->viewport(), Qt::LeftButton, {}, QPoint(x * 80 + 40, 20));
        NakRect range;
        ld->GetSel(&range);
        return range.left == x && range.top == 0;
    };
    for (int x : {0, 1}) {
        EXPECT_TRUE(clickCell(x)) << x;
        EXPECT_TRUE(dialogs.shown.empty()) << x;
    }
    ASSERT_TRUE(clickCell(2));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Full");  // as declared, not FULL
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());
    Wib_SetReadVarDialogs(nullptr);
    app_->GetMainFrame()->OnDebugMode(0, 0);
}

// Fill's rung on a member of a global structure: Pump := NOT Gate.Open.
// GATE_T shows its second field (Shut) when no member is named, so only the
// member the contact names reaches the target.
class OrkfcLdMemberForceRoad : public OrkfcLdSimulationRoad {
protected:
    OrkfcLdMemberForceRoad()
        : OrkfcLdSimulationRoad("(**) SOR [0,1] (**) (**) XIO [1,0] (*Gate.Open*) (**) OTE [2,0] (*Pump*) (**) "
                                "EOR [3,0]") {}
    void PrepareProject() override {
        const int32_t gate = project.AddType("GATE_T", 5);
        project.AddField(gate, "Open", road_test::kBool, 1);
        project.AddField(gate, "Shut", road_test::kBool, 2);
        project.Run("UPDATE \"Definition type\" SET zOrderOfFieldToDisplay = 2 WHERE RefDefType = " +
                    std::to_string(gate));
        project.AddVariable("Gate", 1, road_test::kGlobal, gate, road_test::kInternal);
        OrkfcLdSimulationRoad::PrepareProject();
    }
};

// A double click on the contact Gate.Open forces that member of the global:
// writing TRUE clears Pump and takes the chart to END.
TEST_F(OrkfcLdMemberForceRoad, ADoubleClickOnAStructureMemberForcesThatMember) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Orkfc_CLevel2View* pane = OpenFill();
    ASSERT_NE(pane, nullptr);
    // The member is read through its global.
    EXPECT_EQ(pane->LdMonitoredNames(), (std::vector<std::string>{"Gate.Open", "Pump@Tank"}));
    CEDLdCtrl* ld = pane->GetLdControl();
    read_var_road::ScriptedDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    Wib_SetReadVarDialogs(&dialogs);
    QTest::mouseDClick(ld->viewport(), Qt::LeftButton, {}, QPoint(1 * 80 + 40, 20));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Gate.Open");  // the global and its field as declared
    EXPECT_TRUE(WaitFor([&] { return Active() == std::vector<int32_t>{4}; }))
        << testing::PrintToString(Active());
    Wib_SetReadVarDialogs(nullptr);
    app_->GetMainFrame()->OnDebugMode(0, 0);
}

// Fill's rungs call the block Valve (Q := IN) twice without an instance,
// as a text written elsewhere gives them: the build makes an instance for
// each, named after Fill (item 2).
class OrkfcLdBlockInstanceRoad : public OrkfcLdSimulationRoad {
protected:
    OrkfcLdBlockInstanceRoad()
        : OrkfcLdSimulationRoad(Rung() + "\r\n" + Rung()) {}
    static std::string Rung() {
        return "(**) SOR [0,1] (**) (**) XIO [1,0] (*Full*) (**) FB [2,0] (*Valve*) (**) ( (*IN*) (**) (**) ; "
               "(*Q*) (**) (**) ) OTE [5,0] (*Pump*) (**) EOR [6,0]";
    }
    void PrepareProject() override {
        const int32_t valve = project.AddPou(1, "Valve", road_test::kBlock, road_test::kSt, 5);
        project.AddParameter(valve, "IN", road_test::kBool, road_test::kParameterInput, 1);
        project.AddParameter(valve, "Q", road_test::kBool, road_test::kParameterOutput, 2);
        Source(res1, "VALVE", "FUNCTION_BLOCK Valve\r\nQ := IN;\r\nEND_FUNCTION_BLOCK\r\n");
        OrkfcLdSimulationRoad::PrepareProject();
    }
};

// While debugging, a double click on each block opens Valve for the
// instance the build made for that call, one the data server knows.
TEST_F(OrkfcLdBlockInstanceRoad, ABlockWithoutAnInstanceOpensTheInstanceTheBuildMade) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Orkfc_CLevel2View* pane = OpenFill();
    ASSERT_NE(pane, nullptr);
    std::vector<std::string> opened;
    Orkfc_CEditorDoc::SetFBOpener([&](int32_t, const std::string&, const std::string& instance) {
        opened.push_back(instance);
        return 1;
    });
    CEDLdCtrl* ld = pane->GetLdControl();
    const CLDProg& prog = ld->GetProg();
    ASSERT_EQ(prog.RungCount(), 2);
    for (int32_t rung = 0; rung < 2; ++rung) {
        // The block's body, right of its left pins (cells of 80 by 40).
        const int32_t row = prog.RungElementRow(rung);
        QTest::mouseDClick(ld->viewport(), Qt::LeftButton, {}, QPoint(3 * 80 + 40, row * 40 + 20));
    }
    Orkfc_CEditorDoc::SetFBOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"__LCFB2VALVE0001@Tank", "__LCFB2VALVE0002@Tank"}));
    for (const std::string& instance : opened) {
        const std::string member = instance.substr(0, instance.find('@')) + ".Q@TANK";
        EXPECT_TRUE(Watches(member)) << member;
    }
    // Named from the block's place, the second would be another name.
    EXPECT_FALSE(Watches("__LCFB2VALVE2.Q@TANK"));
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    app_->GetMainFrame()->grab().save(QString::fromStdString((folder / "orkfc-ld-block-instances.png").string()));
    app_->GetMainFrame()->OnDebugMode(0, 0);
}

}  // namespace orkfc_simulation_road
