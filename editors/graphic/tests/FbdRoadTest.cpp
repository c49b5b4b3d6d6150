// An FBD program on the whole road: drawn in the program with the mouse (a
// TON between the variables Start and Lamp, its PT left open, and a link of
// the wrong type refused with its tip), saved, built by the build library
// and run on the simulator target, where Lamp follows Start as the diagram
// says; then watched in the view through the data server: live values,
// TRUE and FALSE link colours, locked marks, and Start forced through the
// write dialog.
#include <QElapsedTimer>
#include <QMenu>
#include <QToolTip>
#include <set>
#include <tuple>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "dataserver/server/Qip_NetworkConfig.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/tests/FbdDrawnLayout.h"
#include "editors/graphic/tests/VekRoadSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "editors/graphic/tests/VekViewChecks.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Resource.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
#include "simulator/server/Sim_QueueServer.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"

namespace fbd_road_test {

using namespace std::chrono_literals;
using vekroad::BuildEnd;
using vekroad::WriteDialogs;

class FbdRoad : public vekroad::SimulatorRoad {
protected:
    void SetUp() override {
        vekroad::SimulatorRoad::SetUp();
        EDFB_InstallOpener();
    }
    void TearDown() override {
        Vek_CDocTemplate::SetFbdOpener(nullptr);
        vekroad::SimulatorRoad::TearDown();
    }

    // A new FBD program Main of Res1 as the workbench creates it.
    void AddMain() { main = AddNewMain(5, "FBD"); }
    // That program opened in the editor: its document and view.
    void OpenMain() {
        ASSERT_NO_FATAL_FAILURE(AddMain());
        ASSERT_NO_FATAL_FAILURE(OpenAdded());
    }
    // Main, added and declared as a test wants it, opened in the editor.
    void OpenAdded() {
        ASSERT_TRUE(Start(main));
        doc = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = Frame()->findChild<EDFB_CView*>();
        ASSERT_NE(view, nullptr);
    }

    // The window shown with the elements put into the diagram and gone on
    // line: the names its monitor registered.
    std::multiset<std::string> GoOnLine() {
        view->Context().UpdateExtents();
        Frame()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        EDFB_CViewMonitor& monitor = *doc->GetMonitor();
        EXPECT_TRUE(monitor.Start(install_->SampleProject()));
        std::multiset<std::string> names;
        for (const auto& [name, element] : monitor.Registered()) names.insert(name);
        return names;
    }
    // At 100 % a unit is 3 by 5 pixels; the pixel inside the unit's cell.
    static QPoint Px(QPoint units) { return {units.x() * 3 + 1, units.y() * 5 + 2}; }
    QWidget* Port() { return view->viewport(); }
    // Main's Lamp on Res1 spied in the editor's spy list.
    void SpyLamp(Yim_CTextDebugList*& spy) {
        spy = Frame()->GetSpyList();
        ASSERT_NE(spy, nullptr);
        _s_spy record;
        record.strProjectPath = install_->SampleProject();
        record.strConfName = "Config1";
        record.strResName = "Res1";
        record.strPouName = "Main";
        record.strVarName = "Lamp";
        ASSERT_EQ(spy->InitAndAddVariable(record, 0), 1);
    }
    // The value the spy list shows for its last row, read afresh.
    static std::string SpiedValue(Yim_CTextDebugList* spy) {
        spy->RefreshValues();
        return spy->GetText(spy->GetCount() - 1, Yim_CTextDebugList::kColumnValue);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Port(), Qt::LeftButton, {}, Px(from));
        QTest::mouseMove(Port(), Px((from + to) / 2));
        QTest::mouseMove(Port(), Px(to));
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, Px(to));
    }
    // A ready-made element, named already: placed without Auto Input.
    void PlaceAt(EDFB_CElt* element, QPoint units) {
        const int32_t autoInput = Frame()->m_bAutoInput;
        Frame()->m_bAutoInput = 0;
        view->InsertElementTemplate(element);
        Frame()->m_bAutoInput = autoInput;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Px(units));
    }
    // F2 or F3 and a click at `units` place a variable or a block, which
    // Auto Input names at once: the variable selector takes the typed name
    // and OK, the block selector the typed type.
    EDFB_CElt* PlaceNamed(Qt::Key key, QPoint units, const QString& name) {
        QTest::keyClick(view, key);
        bool shown = false;
        if (key == Qt::Key_F3) vektest::ChooseBlockWhenShown(name, &shown);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Px(units));
        if (key == Qt::Key_F2) {
            Gwi_CDialogVariables* selector = app_->GetVariableSelector().Dialog();
            EXPECT_TRUE(selector && selector->isVisible()) << name.toStdString();
            if (!selector) return nullptr;
            selector->NameBox()->selectAll();
            QTest::keyClicks(selector->NameBox(), name);
            QTest::mouseClick(selector->OkButton(), Qt::LeftButton);
            shown = true;
        }
        EXPECT_TRUE(shown) << name.toStdString();
        // The window's own again after the selector.
        QApplication::setActiveWindow(Frame());
        view->setFocus();
        return doc->GetElements().empty() ? nullptr : doc->GetElements().back();
    }
    // Where a pin's links end, in units.
    static QPoint End(const EDFB_CElt* pin) {
        QPoint point;
        pin->GetConnectionPoint(nullptr, point);
        return point;
    }
    // The TON of the project's blocks, with its pins from the database.
    EDFB_CEltFB* Ton() {
        int32_t library = 0, pou = 0;
        EXPECT_TRUE(doc->GetListVar().GetFB("TON", library, pou));
        const EDFB_ParamRows rows = EDFB_ReadParameterRows(app_->GetDataServer(), pou, library);
        EXPECT_EQ(rows.size(), 4u);
        return new EDFB_CEltFB(0, "TON", 0, 0, 20, 15, 2, 2, rows, EDFB_CEltFB::kFBType, "Main", 0, 0);
    }

    // The user's program of the walk below: Main opened, its child window
    // maximized; F3 and a click place a block whose type the block selector
    // gives at once (Auto Input), F2 and a click a variable named in the
    // variable selector; the AND of Start and TRUE drives a TON whose PT is
    // T#300ms, its Q drives Lamp; the link tool (F4) wires them.
    void DrawAndIntoTimer() {
        ASSERT_NO_FATAL_FAILURE(OpenMain());
        Frame()->resize(1000, 700);
        doc->GetFrame()->showMaximized();
        ShowActive();
        view->setFocus();
        ASSERT_NE(Frame()->m_bAutoInput, 0);
        ASSERT_EQ(Frame()->m_bManualInput, 0);

        start = PlaceNamed(Qt::Key_F2, {10, 10}, "Start");
        always = PlaceNamed(Qt::Key_F2, {10, 20}, "TRUE");
        gate = PlaceNamed(Qt::Key_F3, {60, 8}, "AND");
        delay = PlaceNamed(Qt::Key_F2, {60, 40}, "T#300ms");
        timer = PlaceNamed(Qt::Key_F3, {110, 8}, "TON");
        lamp = PlaceNamed(Qt::Key_F2, {170, 12}, "Lamp");
        for (EDFB_CElt* e : {start, always, gate, delay, timer, lamp}) ASSERT_NE(e, nullptr);
        EXPECT_EQ(start->GetName(), "Start");
        EXPECT_EQ(always->GetName(), "TRUE");
        EXPECT_EQ(delay->GetName(), "T#300ms");
        EXPECT_EQ(lamp->GetName(), "Lamp");
        ASSERT_EQ(gate->GetName(), "AND");
        ASSERT_EQ(timer->GetName(), "TON");
        ASSERT_EQ(gate->InputPins().size(), 2u);
        ASSERT_EQ(timer->InputPins().size(), 2u);
        ASSERT_EQ(timer->OutputPins().size(), 2u);
        EXPECT_EQ(timer->InputPins()[1]->GetName(), "PT");
        // Drawn once, the new blocks have their widths.
        view->grab();
        Screenshot("fbd-user-placed.png");

        QTest::keyClick(view, Qt::Key_F4);
        ASSERT_EQ(view->CurrentAction(), &view->LinkAction());
        const std::pair<EDFB_CElt*, EDFB_CElt*> wires[] = {
            {start->FirstOutputPin(), gate->InputPins()[0]},  {always->FirstOutputPin(), gate->InputPins()[1]},
            {gate->FirstOutputPin(), timer->InputPins()[0]},  {delay->FirstOutputPin(), timer->InputPins()[1]},
            {timer->OutputPins()[0], lamp->FirstInputPin()},
        };
        size_t links = 0;
        for (const auto& [from, to] : wires) {
            Drag(End(from), End(to));
            ++links;
            ASSERT_EQ(doc->GetElements().size(), 6u + links) << End(from).x() << "," << End(from).y() << " to "
                                                             << End(to).x() << "," << End(to).y();
        }
        Screenshot("fbd-user-wired.png");
    }
    // That program built, running on the simulator and watched on line in
    // its window, where Lamp shows FALSE.
    void RunOnLine() {
        ASSERT_NO_FATAL_FAILURE(DrawSaveAndBuildAndIntoTimer());
        ASSERT_NO_FATAL_FAILURE(RunRes1());
        ASSERT_NO_FATAL_FAILURE(ServeRes1());
        Frame()->OnWorkbenchTestMode(true, true);
        ASSERT_TRUE(doc->GetMonitor()->IsMonitoring());
        EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE"; })) << lamp->GetValueText();
    }
    // The AND into the timer drawn, saved and built without an error.
    void DrawSaveAndBuildAndIntoTimer() {
        ASSERT_NO_FATAL_FAILURE(DrawAndIntoTimer());
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(doc->IsModified());
        BuildEnd build;
        ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    }
    EDFB_CElt *start = nullptr, *always = nullptr, *gate = nullptr, *delay = nullptr, *timer = nullptr,
              *lamp = nullptr;

    std::string main;
    EDFB_CDoc* doc = nullptr;
    EDFB_CView* view = nullptr;
};

}  // namespace fbd_road_test

using namespace fbd_road_test;

TEST_F(FbdRoad, ADrawnTimerIsSavedBuiltRunsOnTheSimulatorAndIsWatchedLive) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(doc->GetElements().empty());

    // Start (25 by 5) at (10, 11): its output ends at (10 + 25 + 3,
    // 11 + 5 / 2) = (38, 13). The TON (20 by 15) at (60, 8): inputs IN
    // and PT 15 / 3 = 5 units apart, ending at (57, 13) and (57, 18), its
    // output Q at (83, 13). Lamp at (100, 11): its input ends at (97, 13).
    PlaceAt(new EDFB_CEltVariable(0, "Start", 0, 0, 25, 5), {10, 11});
    PlaceAt(Ton(), {60, 8});
    PlaceAt(new EDFB_CEltVariable(0, "Lamp", 0, 0, 25, 5), {100, 11});
    ASSERT_EQ(doc->GetElements().size(), 3u);
    EDFB_CElt* ton = doc->GetElements()[1];
    EXPECT_EQ(QPoint(ton->x(), ton->y()), QPoint(60, 8));

    QTest::keyClick(view, Qt::Key_F4);
    ASSERT_EQ(view->CurrentAction(), &view->LinkAction());
    // BOOL into the TIME input PT: refused, the tip names the type wanted
    // for three seconds.
    QElapsedTimer shown;
    shown.start();
    QTest::mousePress(Port(), Qt::LeftButton, {}, Px({38, 13}));
    QTest::mouseMove(Port(), Px({48, 16}));
    QTest::mouseMove(Port(), Px({57, 18}));
    EXPECT_EQ(view->LinkAction().CurrentCursorPicture(), EDFB_CUR_LINK_REFUSED);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, Px({57, 18}));
    EXPECT_EQ(doc->GetElements().size(), 3u);
    EXPECT_EQ(view->MessageTip(), "TIME");
    EXPECT_EQ(QToolTip::text().toStdString(), "TIME");
    Screenshot("fbd-road-refused.png");

    // Start to IN and Q to Lamp.
    Drag({38, 13}, {57, 13});
    Drag({83, 13}, {97, 13});
    ASSERT_EQ(doc->GetElements().size(), 5u);
    EXPECT_EQ(QSize(ton->Width(), ton->Height()), QSize(20, 15));
    Screenshot("fbd-road-drawn.png");

    // Saved: the records typed from the text rules. Blocks first, then the
    // variables, then the links; a new POU numbers from 1 in that order.
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(zamtest::ReadText(main),
              "PROGRAM Main\r\n"
              "#info= FBD\r\n"
              "@@NBID=3\r\n"
              "@BOX:1,P=(60,8),S=(20,15),C=(2,2),X=TON\r\n"
              "T=TON\r\n"
              "@VAR:2,P=(10,11),S=(25,5),C=(1,1),X=Start\r\n"
              "@VAR:3,P=(100,11),S=(25,5),C=(1,1),X=Lamp\r\n"
              "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\n"
              "P=(38.13;57.13)\r\n"
              "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\r\n"
              "P=(83.13;97.13)\r\n"
              "#end_info\r\n"
              "#info= ID_MAX\r\n"
              "NextId=3\r\n"
              "#end_info\r\n"
              "END_PROGRAM");

    // Build Project: no error.
    BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    // Meanwhile the tip goes away, three seconds after it came.
    EXPECT_FALSE(view->MessageTip().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->MessageTip().empty(); }, 5000));
    EXPECT_GE(shown.elapsed(), 2850);  // a coarse timer may end 5 % early
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));

    // On the simulator, a 10 ms cycle. PT keeps its initial T#0s, so Q is
    // IN as soon as the timer runs: Lamp follows Start in the next cycle.
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_TRUE(Cycles(3));
    EXPECT_FALSE(Bool("LAMP"));
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Cycles(1));
    EXPECT_TRUE(Bool("LAMP"));
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {0}));
    ASSERT_TRUE(Cycles(1));
    EXPECT_FALSE(Bool("LAMP"));

    // Debugging: every variable and block output on screen is registered
    // under the target's name, locals with their POU.
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    ASSERT_NE(doc->GetMonitor(), nullptr);
    EDFB_CViewMonitor& monitor = *doc->GetMonitor();
    ASSERT_TRUE(monitor.IsMonitoring());
    std::set<std::string> names;
    for (const auto& [name, element] : monitor.Registered()) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"START@MAIN", "LAMP@MAIN", "__INST1TON.Q@MAIN", "__INST1TON.ET@MAIN"}));
    auto* start = static_cast<EDFB_CEltVariable*>(doc->GetElements()[0]);
    auto* lamp = static_cast<EDFB_CEltVariable*>(doc->GetElements()[2]);
    ASSERT_EQ(lamp->GetName(), "Lamp");
    EDFB_CLnk* toLamp = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_LINK && static_cast<EDFB_CLnk*>(e)->GetDestination() == lamp->FirstInputPin())
            toLamp = static_cast<EDFB_CLnk*>(e);
    ASSERT_NE(toLamp, nullptr);
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE" && start->GetValueText() == "FALSE"; }))
        << lamp->GetValueText();
    // The link takes the state of the TON output that feeds it, whose value
    // comes in its own notice.
    EXPECT_TRUE(Until([&] {
        view->grab();
        return toLamp->GetDrawState() == EDFB_CEltMonitor::kFalse;
    }));

    // Start forced through the write dialog: TRUE reaches the target, and
    // Lamp, its TON output and the link into Lamp show it.
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    view->ForceVariable(*start);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].dialog, WIB_DLG_WRITE_BOOL);
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();
    EXPECT_TRUE(Bool("START"));
    EXPECT_EQ(lamp->GetState(), EDFB_CEltMonitor::kTrue);
    EXPECT_TRUE(Until([&] {
        view->grab();
        return toLamp->GetDrawState() == EDFB_CEltMonitor::kTrue;
    }));
    Screenshot("fbd-road-monitored.png");

    // A second Lamp brought into the window reads the value at once: the
    // reader has the variable already, so no change notice would come.
    auto* secondLamp = new EDFB_CEltVariable(0, "Lamp", 100, 30, 25, 5);
    doc->GetElements().push_back(secondLamp);
    monitor.RegisterVisibleVariables();
    EXPECT_EQ(secondLamp->GetValueText(), "TRUE");
    EXPECT_EQ(monitor.Registered().count("LAMP@MAIN"), 2u);
    // A change of the number format reads every shown variable again.
    for (EDFB_CEltVariable* shown : {start, lamp, secondLamp}) shown->SetValueText("");
    Frame()->GetCommandAction(845)->trigger();  // DINT in base 16
    EXPECT_EQ(doc->GetDintBase(), 16);
    EXPECT_EQ(start->GetValueText(), "TRUE");
    EXPECT_EQ(lamp->GetValueText(), "TRUE");
    EXPECT_EQ(secondLamp->GetValueText(), "TRUE");
    EXPECT_TRUE(Frame()->GetCommandAction(845)->isChecked());
    EXPECT_FALSE(Frame()->GetCommandAction(844)->isChecked());
    doc->GetElements().pop_back();
    delete secondLamp;
    monitor.RegisterVisibleVariables();

    // The debug commands. Spy Selection with Start selected: Start goes to
    // the spy list, which shows. Debug FB takes a single block only.
    view->Context().ClearSelection();
    view->Context().SelectList({start});
    EXPECT_TRUE(Frame()->IsCommandEnabled(873));
    EXPECT_FALSE(Frame()->IsCommandEnabled(829));
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    const size_t spied = spy->GetCount();
    Frame()->GetCommandAction(873)->trigger();
    ASSERT_EQ(spy->GetCount(), spied + 1);
    EXPECT_EQ(spy->GetText(spied, Yim_CTextDebugList::kColumnName), "Start");
    EXPECT_FALSE(spy->isHidden());
    view->Context().ClearSelection();
    view->Context().SelectList({ton});
    EXPECT_TRUE(Frame()->IsCommandEnabled(829));
    EXPECT_FALSE(Frame()->IsCommandEnabled(873));  // TON is a type, no named instance
    // Show or Hide Output Values flips what the block outputs show.
    ASSERT_TRUE(Frame()->IsCommandEnabled(894));
    const bool outputs = Frame()->m_bShowMonitoring != 0;
    EXPECT_EQ(view->Context().Settings().showMonitoring != 0, outputs);
    Frame()->GetCommandAction(894)->trigger();
    EXPECT_EQ(view->Context().Settings().showMonitoring != 0, !outputs);
    EXPECT_EQ(Frame()->GetCommandAction(894)->isChecked(), !outputs);
    Frame()->GetCommandAction(894)->trigger();
    EXPECT_EQ(Frame()->GetCommandAction(894)->isChecked(), outputs);
    view->Context().ClearSelection();

    // Locked through the write dialog: the debugger's list of the
    // resource's locked variables marks Start, and only Start.
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    view->ForceVariable(*start);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(start->GetLocked(), 1);
    EXPECT_EQ(lamp->GetLocked(), 0);
    // Enter on the selected Start opens its dialog as a double click does:
    // unlocked there, its mark goes.
    dialogs.answer = {Wib_SWriteAnswer::Unlock, ""};
    view->Context().SelectList({start});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].name, "Start");
    EXPECT_EQ(start->GetLocked(), 0);
    view->Context().ClearSelection();
    // Stopped, the marks go and the reader forgets the variables.
    monitor.Stop();
    EXPECT_EQ(start->GetLocked(), 0);
    EXPECT_TRUE(monitor.Registered().empty());
    // Leaving debug mode opens the POU afresh, not watched.
    Frame()->OnWorkbenchTestMode(false, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* reopened = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetMonitor(), nullptr);
    EXPECT_FALSE(reopened->GetMonitor()->IsMonitoring());
}

TEST_F(FbdRoad, TheWindowRegistersWhatItShowsOnceAndLeavesConstantsOut) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    // Start twice, the constants TRUE and 16#FF on screen; Lamp far below.
    for (auto [name, y] : {std::pair{"Start", 10}, {"Start", 20}, {"TRUE", 30}, {"16#FF", 40}, {"Lamp", 4000}})
        doc->GetElements().push_back(new EDFB_CEltVariable(0, name, 10, y, 25, 5));
    view->Context().UpdateExtents();
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EDFB_CViewMonitor& monitor = *doc->GetMonitor();
    ASSERT_TRUE(monitor.Start(install_->SampleProject()));
    const auto registered = [&] {
        std::multiset<std::string> names;
        for (const auto& [name, element] : monitor.Registered()) names.insert(name);
        return names;
    };
    EXPECT_EQ(registered(), (std::multiset<std::string>{"START@MAIN", "START@MAIN"}));
    // Scrolled down to unit 3990 (5 pixels a unit): Lamp comes into the
    // window, both Starts go.
    view->verticalScrollBar()->setValue(3990 * 5);
    EXPECT_EQ(registered(), (std::multiset<std::string>{"LAMP@MAIN"}));
    // Zoomed to 300 % (18 pixels a unit) with nothing selected, the window
    // stays at pixel 19950, about unit 1108: nothing is shown any more.
    view->SetZoom(300);
    ASSERT_EQ(view->GetScrollPosition().y(), 3990 * 5);
    EXPECT_TRUE(registered().empty());
    view->SetZoom(100);
    EXPECT_EQ(registered(), (std::multiset<std::string>{"LAMP@MAIN"}));
    monitor.Stop();
}

// What the workbench changed while the POU was open counts once the
// window goes on line: a variable declared since then is read as the POU's
// local variable, and with symbol monitoring switched on since then an
// unnamed block output is read under the name the compiler keeps it by.
TEST_F(FbdRoad, GoingOnLineReadsTheDeclarationsAndTheMonitoringOptionAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, InitialValue, \"Order\") VALUES ('Later', 1, 103, 2, 1, 3, 3, '', 9);"
        "UPDATE POUs SET GenerateSymbMon = 1 WHERE RefPOUs = 103;");
    doc->GetElements().push_back(new EDFB_CEltVariable(0, "Later", 10, 10, 25, 5));
    doc->GetElements().push_back(
        new EDFB_CEltFB(7, "AND", 60, 10, 15, 10, 2, 1, {}, EDFB_CEltFB::kStandardFunction, "Main", 0, 0));
    EXPECT_EQ(GoOnLine(), (std::multiset<std::string>{"LATER@MAIN", "__MO_7@MAIN"}));
    Screenshot("fbd-on-line-reads-the-declarations-again.png");
    doc->GetMonitor()->Stop();
}

// A function block shown for one of its instances writes its parameters
// as members of that instance: a parameter IN of the block opened for
// Inst1@Prog is written as INST1.IN (here the target does not answer, and
// the output window names the variable asked for).
TEST_F(FbdRoad, AParameterOfABlockShownForAnInstanceIsWrittenAsThatInstancesMember) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    Sql("UPDATE POUs SET RefPOUtype = 3 WHERE RefPOUs = 103;"
        "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);"
        "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\", "
        "RefParamInstance) VALUES (103, 'IN', 1, 1, 1, 1);");
    ASSERT_NO_FATAL_FAILURE(OpenAdded());
    doc->m_strInstance = "Inst1@Prog";
    auto* in = new EDFB_CEltVariable(0, "IN", 10, 10, 25, 5);
    doc->GetElements().push_back(in);
    ASSERT_NO_FATAL_FAILURE(GoOnLine());
    view->ForceVariable(*in);
    QApplication::processEvents();
    CTraceList* lines = Frame()->GetOutputBar()->GetTraceList();
    ASSERT_GE(lines->count(), 1);
    const std::string said = lines->item(lines->count() - 1)->text().toStdString();
    EXPECT_NE(said.find("The variable INST1.IN "), std::string::npos) << said;
    doc->GetMonitor()->Stop();
}

// A variable that names a visible IEC 61499 block of the document's
// resource is read on that block's resource, and after the POU when the
// block instance of that name is local to a POU of the resource; a block of
// another resource does not carry it.
TEST_F(FbdRoad, AVariableNamingAnIec61499BlockIsReadOnThatBlocksResource) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    // Res1 gains a program Pumps with the block instances Pump and Valve.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
        "VALUES (104, 'Pumps', 1, 1, 2, 4, 3);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (104, 1, 0);"
        "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, \"Order\") VALUES ('Pump', 2, 104, 2, 103, 3, 3, 1), ('Valve', 2, 104, 2, 103, 3, 3, 2);");
    ASSERT_NO_FATAL_FAILURE(OpenAdded());
    const int32_t own = doc->m_lRefResource;
    auto* pump = new EDFB_CEltVariable(0, "Pump", 10, 10, 25, 5);
    auto* valve = new EDFB_CEltVariable(0, "Valve", 10, 20, 25, 5);
    doc->GetElements().push_back(pump);
    doc->GetElements().push_back(valve);
    for (auto [name, resource, y] : {std::tuple{"Pump", own, 30}, {"Valve", own + 1, 50}}) {
        auto* block = new EDFB_CEltFB1499();
        block->SetName(name);
        block->SetPosition({60, y});
        block->SetSize({20, 10});
        block->SetConfigurationReference(doc->m_lRefConfiguration);
        block->SetResourceReference(resource);
        doc->GetElements().push_back(block);
    }
    EXPECT_EQ(GoOnLine(), (std::multiset<std::string>{"PUMP@MAIN", "VALVE"}));
    EDFB_CViewMonitor& monitor = *doc->GetMonitor();
    EXPECT_EQ(pump->GetResourceNumber(), own);
    EXPECT_EQ(pump->GetResourceName(), "Res1");
    monitor.Stop();
}

// A program written by a user with keys and the mouse (an AND into a TON),
// drawn with its boxes apart and its names whole: Ctrl+S saves the diagram
// with its blocks, constants and links.
TEST_F(FbdRoad, AnAndIntoATimerIsPlacedTypedWiredAndSavedByTheUser) {
    ASSERT_NO_FATAL_FAILURE(DrawAndIntoTimer());
    fbd_layout::ExpectDrawnAsLaidOut(view->Context());

    // Saved: the blocks first (AND an operator without instance, TON a
    // type called through its own instance), then the variables, then the
    // links from each output to its input.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    const std::string text = zamtest::ReadText(main);
    for (const char* record : {"@BOX:1,P=(60,8),S=(15,20),C=(2,1),X=AND\r\nT=0\r\n",
                               "@BOX:2,P=(110,8),S=(15,20),C=(2,2),X=TON\r\nT=TON\r\n",
                               "@VAR:3,P=(10,10),S=(25,5),C=(1,1),X=Start\r\n",
                               "@VAR:4,P=(10,20),S=(25,5),C=(1,1),X=TRUE\r\n",
                               "@VAR:5,P=(60,40),S=(25,5),C=(1,1),X=T#300ms\r\n",
                               "@VAR:6,P=(170,12),S=(25,5),C=(1,1),X=Lamp\r\n",
                               "F=(3,0),T=(1,0)", "F=(4,0),T=(1,1)", "F=(1,0),T=(2,0)", "F=(5,0),T=(2,1)",
                               "F=(2,0),T=(6,0)"})
        EXPECT_NE(text.find(record), std::string::npos) << record << "\n" << text;
    // Numbered by the save, the TON's outputs are watched under its
    // instance in Main.
    std::vector<std::string> watched;
    for (const EDFB_CElt* pin : timer->OutputPins())
        watched.push_back(static_cast<const EDFB_CEltMonitor*>(pin)->GetMonitorName());
    EXPECT_EQ(watched, (std::vector<std::string>{"__Inst2TON.Q@Main", "__Inst2TON.ET@Main"}));
}

// The same program built and run on the simulator: Lamp follows Start
// 300 ms later, and the window watches the timer's elapsed time grow. The
// AND is written as an operator, not as the call "AND(Start,TRUE)" that the
// ST front end refuses where an operand is expected.
TEST_F(FbdRoad, AnAndIntoATimerDrawnByTheUserIsBuiltAndTheTimerRuns) {
    ASSERT_NO_FATAL_FAILURE(DrawSaveAndBuildAndIntoTimer());

    // On the simulator: Lamp comes on 300 ms after Start, not before.
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_TRUE(Cycles(3));
    EXPECT_FALSE(Bool("LAMP"));
    QElapsedTimer since;
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    since.start();
    ASSERT_TRUE(Cycles(5));
    // Five cycles may outlast PT on a loaded machine: Lamp is only checked
    // not to come on before it.
    while (!Bool("LAMP") && since.elapsed() < 30000) ASSERT_TRUE(Cycles(1));
    EXPECT_TRUE(Bool("LAMP"));
    EXPECT_GE(since.elapsed(), 250);

    // Watched in the window: with Start off the timer is reset; on again,
    // its elapsed time grows until it reaches PT, and Lamp shows TRUE.
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    ASSERT_NE(doc->GetMonitor(), nullptr);
    ASSERT_TRUE(doc->GetMonitor()->IsMonitoring());
    EDFB_CElt* elapsed = timer->OutputPins()[1];
    // The window's readings may lag the 300 ms the timer runs on a loaded
    // machine: the timer is run again until the window has shown a value
    // between, within a minute.
    std::set<std::string> seen;
    QElapsedTimer watching;
    watching.start();
    do {
        ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {0}));
        ASSERT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE"; })) << lamp->GetValueText();
        seen.insert(elapsed->GetValueText());
        ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
        ASSERT_TRUE(Until([&] {
            seen.insert(elapsed->GetValueText());
            return lamp->GetValueText() == "TRUE";
        })) << lamp->GetValueText();
        seen.insert(elapsed->GetValueText());
    } while (seen.size() < 3 && watching.elapsed() < 60000);
    // The reset value, at least one between, and PT.
    EXPECT_GE(seen.size(), 3u);
    Screenshot("fbd-user-timer-running.png");
    doc->GetMonitor()->Stop();
}

// The sample's Main as installed, built and run: "Start lights Lamp through
// an on-delay timer", so Lamp comes on two seconds after Start, not at once.
TEST_F(FbdRoad, TheSamplesMainLightsLampTwoSecondsAfterStart) {
    const std::string source = zamtest::ReadText(Sample("Config1/Res1/Main.stf"));
    EXPECT_NE(source.find("X=T#2s\r\n"), std::string::npos) << source;
    BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_TRUE(Cycles(3));
    EXPECT_FALSE(Bool("LAMP"));
    QElapsedTimer since;
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    since.start();
    ASSERT_TRUE(Cycles(2));
    EXPECT_FALSE(Bool("LAMP"));
    while (!Bool("LAMP") && since.elapsed() < 30000) ASSERT_TRUE(Cycles(1));
    EXPECT_TRUE(Bool("LAMP"));
    EXPECT_GE(since.elapsed(), 1900);
}

namespace fbd_road_test {

// An FBD opened while the editor is debugging already (the case of a
// program opened after the simulator was restarted, in an editor that
// lived through it) goes on line at once: its variables are watched and
// show their values, and Enter on one opens its write dialog.
TEST_F(FbdRoad, AnFbdOpenedWhileDebuggingGoesOnLine) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());

    // The program closed, Start set on the target, the program opened again.
    doc->GetFrame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    auto* reopened = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(main));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetMonitor(), nullptr);
    EXPECT_TRUE(reopened->GetMonitor()->IsMonitoring());
    reopened->GetFrame()->showMaximized();
    ShowActive();
    EDFB_CEltVariable* shownLamp = nullptr;
    EDFB_CEltVariable* shownStart = nullptr;
    for (EDFB_CElt* e : reopened->GetElements())
        if (auto* v = dynamic_cast<EDFB_CEltVariable*>(e)) {
            if (v->GetName() == "Lamp") shownLamp = v;
            if (v->GetName() == "Start") shownStart = v;
        }
    ASSERT_NE(shownLamp, nullptr);
    ASSERT_NE(shownStart, nullptr);
    EXPECT_TRUE(Until([&] { return shownStart->GetValueText() == "TRUE"; })) << shownStart->GetValueText();
    EXPECT_TRUE(Until([&] { return shownLamp->GetValueText() == "TRUE"; })) << shownLamp->GetValueText();
    auto* shownView = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(shownView, nullptr);
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::Cancel, ""};
    shownView->Context().ClearSelection();
    shownView->Context().SelectList({shownStart});
    shownView->setFocus();
    QTest::keyClick(shownView, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    Screenshot("fbd-opened-while-debugging.png");
    reopened->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// Placing after an undo starts a new history: Redo is disabled in the menu
// and the bar at once, and Undo enabled.
TEST_F(FbdRoad, APlacementAfterAnUndoLeavesNothingToRedo) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->resize(1000, 700);
    doc->GetFrame()->showMaximized();
    ShowActive();
    view->setFocus();
    QAction* undo = Frame()->GetCommandAction(57643);
    QAction* redo = Frame()->GetCommandAction(57644);
    ASSERT_NE(PlaceNamed(Qt::Key_F2, {10, 10}, "Start"), nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc->GetElements().empty());
    EXPECT_TRUE(redo->isEnabled());
    ASSERT_NE(PlaceNamed(Qt::Key_F2, {10, 20}, "Lamp"), nullptr);
    EXPECT_EQ(doc->GetElements().size(), 1u);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_FALSE(Frame()->IsCommandEnabled(57644));
    Screenshot("fbd-no-redo-after-a-new-placement.png");
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// The order a user works in: the program is open in the editor, built, and
// the simulation starts with it open. Debugging begins before the data
// server runs and before the program reaches the target, so nothing can be
// linked then; the window links its variables as soon as they are there
// and shows their values, and a double click on one writes it.
TEST_F(FbdRoad, AnFbdOpenWhenDebuggingStartsShowsLiveValuesOnceTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(DrawSaveAndBuildAndIntoTimer());
    Frame()->OnWorkbenchTestMode(true, true);
    ASSERT_TRUE(doc->GetMonitor()->IsMonitoring());
    QTest::qWait(300);
    EXPECT_NE(lamp->GetValueText(), "FALSE");

    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE"; })) << lamp->GetValueText();
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();
    EXPECT_LT(since.elapsed(), kShownSoonMs);
    Screenshot("fbd-open-before-debugging-shows-live-values.png");

    // A double click on Start opens its write dialog: it is linked.
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::Cancel, ""};
    EDFB_CElt* start = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_VARIABLE && e->GetName() == "Start") start = e;
    ASSERT_NE(start, nullptr);
    view->Context().ClearSelection();
    view->Context().SelectList({start});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// The simulator ends under a running simulation (its dialogs told their
// end) and is started again (the same load files, the program started
// anew): the diagram that stayed open and the spy list of the editor (where
// a text program's values show) link again by themselves and follow the
// new run within a second.
TEST_F(FbdRoad, AnOpenFbdAndTheSpyListShowLiveValuesAgainAfterTheSimulatorRestarts) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    Yim_CTextDebugList* spy = nullptr;
    ASSERT_NO_FATAL_FAILURE(SpyLamp(spy));
    const auto spied = [&] { return SpiedValue(spy); };
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE" && spied() == "TRUE"; }))
        << lamp->GetValueText() << " " << spied();

    // Ended: its queues and its resources go at once.
    queues->Stop();
    queues.reset();
    target->Shutdown();
    target.reset();
    QTest::qWait(1500);
    EXPECT_NE(lamp->GetValueText(), "TRUE");

    // Restarted: Lamp is FALSE in the new run; the diagram and the spy list
    // show it, then follow Start written TRUE again.
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    std::string error;
    queues = std::make_unique<Sim_CQueueServer>(*target);
    ASSERT_TRUE(queues->Start({1}, &error)) << error;
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE" && spied() == "FALSE"; }))
        << lamp->GetValueText() << " " << spied();
    EXPECT_LT(since.elapsed(), 1500);
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    since.restart();
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE" && spied() == "TRUE"; }))
        << lamp->GetValueText() << " " << spied();
    EXPECT_LT(since.elapsed(), 1000);
    spy->show();
    Screenshot("fbd-live-values-after-simulator-restart.png");
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// The simulation ended, the project built again and simulated again (a new
// data server, a new download), the diagram open all along: it links its
// variables again and shows the new run's values once the new data server
// has linked the resource.
TEST_F(FbdRoad, AnOpenFbdShowsLiveValuesAgainWhenTheProjectIsBuiltAndSimulatedAgain) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();

    // Stop Simulation: the editors leave debugging, the simulator and the
    // data server end.
    Frame()->OnWorkbenchTestMode(false, false);
    queues->Stop();
    queues.reset();
    target->Shutdown();
    target.reset();
    programs->EndAll();
    {
        BuildEnd build;
        ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    }
    // Simulate again, the editor told first as the workbench tells it. A
    // change of test mode opens the windows again: the diagram's elements
    // are found anew.
    Frame()->OnWorkbenchTestMode(true, true);
    doc = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetMonitor()->IsMonitoring());
    lamp = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_VARIABLE && e->GetName() == "Lamp") lamp = e;
    ASSERT_NE(lamp, nullptr);
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    QElapsedTimer since;
    since.start();
    // As at the first start of debugging: the new data server links the
    // resource first (seconds in a sanitized build on a loaded machine).
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "FALSE"; })) << lamp->GetValueText();
    EXPECT_LT(since.elapsed(), kShownSoonMs);
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();
    Screenshot("fbd-live-values-after-a-second-simulation.png");
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// On line the diagram's variables are written and locked as in the ST spy
// list and the LD editor: a double click on Start opens its write dialog
// (not the variable selector of the editing), the context menu writes and
// spies the selected variable, and a lock taken shows in the spy list.
TEST_F(FbdRoad, OnLineADoubleClickOrTheMenuWritesLocksAndSpiesAVariable) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());

    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    const QPoint onStart = Px({20, 12});
    QTest::mouseClick(Port(), Qt::LeftButton, {}, onStart);
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, onStart);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    Gwi_CDialogVariables* selector = app_->GetVariableSelector().Dialog();
    EXPECT_FALSE(selector && selector->isVisible());
    EXPECT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();

    // The context menu of the selected Start: no editing, but writing and
    // spying; the Delete key takes nothing out of the diagram on line.
    view->Context().ClearSelection();
    view->Context().SelectList({start});
    const size_t elements = doc->GetElements().size();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(doc->GetElements().size(), elements);
    EXPECT_FALSE(doc->IsModified());
    const auto entry = [&](QMenu& menu, const char* text) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->text() == QString::fromLatin1(text)) return a;
        return nullptr;
    };
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    const size_t spied = spy->GetCount();
    {
        std::unique_ptr<QMenu> menu(view->BuildContextMenu());
        ASSERT_NE(entry(*menu, "&Spy Selection"), nullptr);
        for (const char* editing : {"Cu&t", "&Paste", "&Delete", "Insert/Set Identifier"})
            EXPECT_FALSE(entry(*menu, editing)->isEnabled()) << editing;
        EXPECT_TRUE(entry(*menu, "&Write Variable...\tEnter")->isEnabled());
        ASSERT_TRUE(entry(*menu, "&Spy Selection")->isEnabled());
        entry(*menu, "&Spy Selection")->trigger();
    }
    ASSERT_EQ(spy->GetCount(), spied + 1);
    EXPECT_EQ(spy->GetText(spied, Yim_CTextDebugList::kColumnName), "Start");
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    {
        std::unique_ptr<QMenu> menu(view->BuildContextMenu());
        entry(*menu, "&Write Variable...\tEnter")->trigger();
    }
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(Until([&] {
        spy->RefreshValues();
        return spy->IsLocked(spied);
    }));
    EXPECT_EQ(spy->GetText(spied, Yim_CTextDebugList::kColumnValue),
              std::string("TRUE") + Yim_CTextDebugList::kLockedMark);
    auto* shownStart = dynamic_cast<EDFB_CEltVariable*>(start);
    ASSERT_NE(shownStart, nullptr);
    EXPECT_TRUE(Until([&] { return shownStart->GetLocked() == 1; }));
    spy->show();
    Screenshot("fbd-on-line-locked-in-the-spy-list.png");
    doc->GetMonitor()->Stop();
}

// The resource's list of locked variables that the data server tells the
// editor's debugger (asked by a window of the session, here through the
// debugger itself) reaches the diagram, without the view's own look every
// few seconds (switched off here).
TEST_F(FbdRoad, OnLineALockToldByTheDataServerMarksTheVariableAtOnce) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    Wib_CDebug* debugger = Frame()->GetDebugger();
    ASSERT_NE(debugger, nullptr);
    // The editor's debugger reads the resource's list once, so that it
    // follows the resource.
    Wib_CStringList names;
    ASSERT_NE(debugger->GetIOLockVarList("Config1", "Res1", &names, 0), 22);
    EXPECT_TRUE(names.empty());
    doc->GetMonitor()->SetLockedListHook([] {});
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    view->ForceVariable(*start);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    auto* shownStart = dynamic_cast<EDFB_CEltVariable*>(start);
    ASSERT_NE(shownStart, nullptr);
    EXPECT_EQ(shownStart->GetLocked(), 0);
    ASSERT_EQ(debugger->GetLockVarListA("Config1", "Res1"), 20);
    EXPECT_TRUE(Until([&] { return shownStart->GetLocked() == 1; }));
    auto* shownLamp = dynamic_cast<EDFB_CEltVariable*>(lamp);
    ASSERT_NE(shownLamp, nullptr);
    EXPECT_EQ(shownLamp->GetLocked(), 0);
    Screenshot("fbd-on-line-lock-told-by-the-server.png");
    dialogs.answer = {Wib_SWriteAnswer::Unlock, ""};
    view->ForceVariable(*start);
    ASSERT_EQ(debugger->GetLockVarListA("Config1", "Res1"), 20);
    EXPECT_TRUE(Until([&] { return shownStart->GetLocked() == 0; }));
    doc->GetMonitor()->Stop();
}

// A right click on a variable selects it before its menu opens: with Start
// selected, the menu of Lamp right-clicked spies Lamp, not Start, and a
// right click on the selection keeps it whole.
TEST_F(FbdRoad, OnLineARightClickSelectsTheVariableItsMenuActsOn) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    const QPoint onStart = Px({20, 12});
    const QPoint onLamp = Px({lamp->x() + 5, lamp->y() + 2});
    QTest::mouseClick(Port(), Qt::LeftButton, {}, onStart);
    ASSERT_TRUE(view->Context().IsSelected(start));
    QTest::mouseClick(Port(), Qt::RightButton, {}, onLamp);
    EXPECT_TRUE(view->Context().IsSelected(lamp));
    EXPECT_FALSE(view->Context().IsSelected(start));
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    const size_t spied = spy->GetCount();
    {
        std::unique_ptr<QMenu> menu(view->BuildContextMenu());
        QAction* spySelection = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("&Spy Selection")) spySelection = a;
        ASSERT_NE(spySelection, nullptr);
        ASSERT_TRUE(spySelection->isEnabled());
        spySelection->trigger();
    }
    ASSERT_EQ(spy->GetCount(), spied + 1);
    EXPECT_EQ(spy->GetText(spied, Yim_CTextDebugList::kColumnName), "Lamp");
    spy->show();
    Screenshot("fbd-on-line-right-click-spies-the-clicked-variable.png");

    // Start and Lamp selected: a right click on Lamp keeps both.
    view->Context().ClearSelection();
    view->Context().SelectList({start, lamp});
    QTest::mouseClick(Port(), Qt::RightButton, {}, onLamp);
    EXPECT_EQ(view->Context().GetSelection().size(), 2u);
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// On line a variable box of the default width shows its live value whole,
// FALSE as TRUE, and its name whole: "name = value" inside the box when
// both fit, else the name in the box and the value in a tag over it.
TEST_F(FbdRoad, OnLineAVariableBoxShowsItsBooleanValueWhole) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    ASSERT_EQ(view->Context().GetZoom(), 100);
    const auto expectWhole = [&](const EDFB_CElt* element, const std::string& value) {
        EXPECT_EQ(element->Width(), 25) << element->GetName();
        const EDFB_SRect box = element->Box();
        const QRect pixels(QPoint(box.left * 3, box.top * 5),
                           QPoint(box.right * 3, box.bottom * 5));
        bool inLine = false, name = false, tag = false;
        for (const fbd_layout::DrawnElement& d : fbd_layout::DrawEach(view->Context())) {
            if (d.element != element) continue;
            for (const fbd_layout::DrawnText& t : d.texts) {
                if (t.text == element->GetName() + " = " + value) {
                    inLine = true;
                    EXPECT_TRUE(pixels.contains(t.rect)) << t.text << " leaves its box";
                }
                if (t.text == element->GetName()) {
                    name = true;
                    EXPECT_TRUE(pixels.contains(t.rect)) << t.text << " leaves its box";
                }
                if (t.text == value) {
                    tag = true;
                    EXPECT_LE(t.rect.bottom(), pixels.top()) << value << " is not over the box";
                }
            }
        }
        EXPECT_TRUE(inLine || (name && tag)) << element->GetName() << " = " << value << " is cut";
    };
    ASSERT_TRUE(Until([&] { return start->GetValueText() == "FALSE"; })) << start->GetValueText();
    view->grab();
    expectWhole(start, "FALSE");
    expectWhole(lamp, "FALSE");
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Until([&] { return lamp->GetValueText() == "TRUE"; })) << lamp->GetValueText();
    view->grab();
    expectWhole(start, "TRUE");
    expectWhole(lamp, "TRUE");
    Screenshot("fbd-on-line-values-whole.png");
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// The data server of the first simulation is still up when the editor
// enters the second session and leaves only then; the new simulator and its
// data server serve the configuration a while later. The editor waits for
// them rather than telling an error, and its debugger has the
// configuration: it reads the state of the running resource. The diagram's
// variables, linked at the server that left, link again at the new one: it
// shows live values and a double click on Start opens its write dialog.
TEST_F(FbdRoad, AnOpenFbdWaitsForTheConfigurationWhenTheLastSessionsServerStillAnswers) {
    ASSERT_NO_FATAL_FAILURE(RunOnLine());
    Yim_CTextDebugList* spy = nullptr;
    ASSERT_NO_FATAL_FAILURE(SpyLamp(spy));
    const auto spied = [&] { return SpiedValue(spy); };
    Frame()->OnWorkbenchTestMode(false, false);
    queues->Stop();
    queues.reset();
    target->Shutdown();
    target.reset();
    Frame()->OnWorkbenchTestMode(true, true);
    doc = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // The windows opened again: the diagram's view is the one alive now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = nullptr;
    for (EDFB_CView* shown : Frame()->findChildren<EDFB_CView*>())
        if (shown->isVisible()) view = shown;
    ASSERT_NE(view, nullptr);
    for (EDFB_CElt* e : doc->GetElements()) {
        if (e->GetKind() == EDFB_KIND_VARIABLE && e->GetName() == "Lamp") lamp = e;
        if (e->GetKind() == EDFB_KIND_VARIABLE && e->GetName() == "Start") start = e;
    }
    ASSERT_NE(start, nullptr);
    QTest::qWait(1000);
    // The last session's server leaves; the new session's come up.
    programs->EndAll();
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    QElapsedTimer since;
    since.start();
    // The diagram's values come from the new server soon after it serves
    // (a few seconds on a loaded machine): Start and Lamp show the new run.
    const auto bothShow = [&](const char* value) {
        return Until(
            [&] { return start->GetValueText() == value && lamp->GetValueText() == value; });
    };
    EXPECT_TRUE(bothShow("FALSE")) << start->GetValueText() << " " << lamp->GetValueText();
    EXPECT_LT(since.elapsed(), 5000);
    const QListWidget* output = Frame()->GetOutputBar()->GetTraceList();
    const auto lines = [&] {
        std::string all;
        for (int row = 0; row < output->count(); ++row)
            all += output->item(row)->text().toStdString() + "\n";
        return all;
    };
    Wib_CDebug* debugger = Frame()->GetDebugger();
    ASSERT_NE(debugger, nullptr);
    // The editor's debugger reads the resource of the new session running.
    EXPECT_TRUE(Until([&] { return debugger->GetState("CONFIG1", "RES1", nullptr) == 1; }))
        << debugger->GetState("CONFIG1", "RES1", nullptr) << "\n"
        << lines();
    QTest::qWait(500);
    for (const char* error : {"Error occurred during connection to configuration",
                              "could not be read", "call back failed"})
        EXPECT_EQ(lines().find(error), std::string::npos) << lines();
    // The diagram follows Start written TRUE.
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    EXPECT_TRUE(bothShow("TRUE")) << start->GetValueText() << " " << lamp->GetValueText();
    // So does the spy list, whose Lamp was linked at the server that left.
    EXPECT_TRUE(Until([&] { return spied() == "TRUE"; })) << spied();
    // A double click on Start opens its write dialog: it is linked there.
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::Cancel, ""};
    const QPoint onStart = Px({20, 12});
    QTest::mouseClick(Port(), Qt::LeftButton, {}, onStart);
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, onStart);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    Screenshot("fbd-second-session-after-the-last-server.png");
    doc->GetMonitor()->Stop();
}

}  // namespace fbd_road_test

namespace fbd_road_test {

// A rung of LD elements in an FBD program compiled with monitoring
// symbols: the left rail, the contact Start, an LD vertical connection
// (element 3, kept by the compiler as __MO_3), the coil Lamp and the right
// rail. On line the vertical connection is watched under __MO_3@MAIN, and
// it and the link leaving it show the power flow as Start switches.
TEST_F(FbdRoad, OnLineAnLdVerticalConnectionAndItsLinksShowThePowerFlow) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    Sql("UPDATE POUs SET GenerateSymbMon = 1 WHERE RefPOUs = 103;");
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= FBD\r\n@@NBID=5\r\n"
                       "@LPR:1,P=(10,10),S=(2,20),C=(0,1)\r\n"
                       "@CTD:2,P=(30,12),S=(4,6),C=(1,1),X=Start\r\n"
                       "@ORR:3,P=(50,10),S=(1,10),C=(1,1)\r\n"
                       "@RLD:4,P=(70,12),S=(4,6),C=(1,1),X=Lamp\r\n"
                       "@RPR:5,P=(100,10),S=(2,20),C=(1,0)\r\n"
                       "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(12.15;27.15)\r\n"
                       "@ARC:D=0,Z=(0,0),F=(2,0),T=(3,0)\r\nP=(37.15;50.15)\r\n"
                       "@ARC:D=0,Z=(0,0),F=(3,0),T=(4,0)\r\nP=(51.15;67.15)\r\n"
                       "@ARC:D=0,Z=(0,0),F=(4,0),T=(5,0)\r\nP=(77.15;100.15)\r\n"
                       "#end_info\r\n#info= ID_MAX\r\nNextId=5\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_NO_FATAL_FAILURE(OpenAdded());
    EDFB_CElt* vertical = EDFB_CDoc::FindElementByNumber(3, doc->GetElements());
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->GetKind(), EDFB_KIND_VERTICAL);
    EXPECT_EQ(vertical->GetName(), "__MO_3");
    EDFB_CLnk* leaving = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_LINK && static_cast<EDFB_CLnk*>(e)->GetSource() == vertical)
            leaving = static_cast<EDFB_CLnk*>(e);
    ASSERT_NE(leaving, nullptr);

    BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Cycles(2));
    EXPECT_TRUE(Bool("LAMP"));
    Frame()->resize(1000, 700);
    doc->GetFrame()->showMaximized();
    ShowActive();
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    EDFB_CViewMonitor& monitor = *doc->GetMonitor();
    ASSERT_TRUE(monitor.IsMonitoring());
    std::set<std::string> names;
    for (const auto& [name, element] : monitor.Registered()) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"START@MAIN", "LAMP@MAIN", "__MO_3@MAIN"}));
    auto* watched = static_cast<EDFB_CEltMonitor*>(vertical);
    const auto flows = [&](int32_t state) {
        return Until([&] {
            view->grab();
            return watched->GetState() == state && leaving->GetDrawState() == state;
        });
    };
    EXPECT_TRUE(flows(EDFB_CEltMonitor::kTrue)) << watched->GetValueText() << " " << leaving->GetDrawState();
    Screenshot("fbd-ld-vertical-connection-on-line.png");
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {0}));
    EXPECT_TRUE(flows(EDFB_CEltMonitor::kFalse)) << watched->GetValueText() << " " << leaving->GetDrawState();
    monitor.Stop();
    EXPECT_TRUE(monitor.Registered().empty());
}

}  // namespace fbd_road_test
