// The chart's debug display on a running simulation: an SFC program built
// by the build library runs in the simulator target, served by the data
// server program; the editor in test mode watches its steps through the
// variable reader. The token follows the condition variable written
// through a reader of the test, breakpoint requests go to the debugger as
// the workbench sends them, and their marks come back from the target.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <tuple>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/debug/tests/EditorSimulationRoad.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDebugDisplay.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "platform/Qesh/Qesh.h"
#include "workbench/tests/ZamTestSupport.h"

namespace lyrsfc_simulation_road {

using editor_simulation_road::WaitFor;
using wib_debug_test::kResource1;
using Request = std::tuple<uint32_t, int32_t, std::string>;

constexpr int32_t kSfc = 1;

// Seq: S1 (initial) -> T1 (Go) -> S2 -> T2 (NOT Go) -> S1, as the editor
// writes a chart (its layout blocks left out).
const std::vector<std::string> kSeq = {
    "PROGRAM Seq",
    "TRANSITION ",
    "__GT0",
    "FROM ",
    "TO S1:",
    "END_TRANSITION",
    "INITIAL_STEP S1 : ",
    "",
    "#info= COORD",
    "[ 48 , 12 ]",
    "#end_info",
    "",
    "END_STEP",
    "TRANSITION T1 ",
    "FROM S1 ",
    "TO S2 :",
    "#info= ST",
    "Go",
    "#end_info",
    "#info= COORD",
    "[ 48 , 36 ]",
    "#end_info",
    "",
    "END_TRANSITION",
    "STEP S2 : ",
    "",
    "#info= COORD",
    "[ 48 , 60 ]",
    "#end_info",
    "",
    "END_STEP",
    "TRANSITION T2 ",
    "FROM S2 ",
    "TO S1 :",
    "#info= ST",
    "NOT Go",
    "#end_info",
    "#info= COORD",
    "[ 48 , 84 ]",
    "#end_info",
    "",
    "END_TRANSITION",
    "END_PROGRAM ",
};

class LyrsfcSimulationRoad : public editor_simulation_road::EditorSimulationRoad {
protected:
    LyrsfcSimulationRoad() : EditorSimulationRoad("Seq", kSfc, {"Go"}, kSeq) {}
    void CloseEditor() override {
        app_.reset();
        Lyrsf_CDebugDisplay::SetSender(nullptr);
    }
    // The editor on Seq.
    void OpenEditor() {
        zamtest::EnsureApplication();
        app_ = std::make_unique<Lyrsf_CApp>();
        ASSERT_TRUE(app_->InitInstance({SourcePath()}));
        view_ = app_->GetMainFrame()->GetActiveChartView();
        ASSERT_NE(view_, nullptr);
        display_ = Lyrsf_CDebugDisplay::Of(view_);
        ASSERT_NE(display_, nullptr);
    }
    Lyrsf_CElt* Named(const std::string& name) const {
        for (Lyrsf_CElt* e : view_->GetDocument()->GetElements())
            if (e->GetName() == name) return e;
        return nullptr;
    }
    // The LD code window of a copy of S2 with one LD action, shown; the
    // copy is kept in `step`.
    std::unique_ptr<Lyrsf_CStepCodeWnd> LdCodeOfS2(std::unique_ptr<Lyrsf_CElt>& step,
                                                   Lyrsf_CGXLd*& cell) {
        Lyrsf_CElt* s2 = Named("S2");
        if (!s2) return nullptr;
        step = s2->Clone();
        auto* copy = static_cast<Lyrsf_CStep*>(step.get());
        copy->AddActionRow("", 3, "", "N");
        auto grid = std::make_unique<Lyrsf_CStepCodeWnd>(nullptr, copy, 0);
        grid->SetDocument(view_->GetDocument());
        cell = new Lyrsf_CGXLd(grid.get());
        grid->SetLdCell(cell);
        grid->resize(420, 260);
        grid->show();
        return grid;
    }
    std::unique_ptr<Lyrsf_CApp> app_;
    Lyrsf_CView* view_ = nullptr;
    Lyrsf_CDebugDisplay* display_ = nullptr;
    std::vector<Request> sent_;
};

TEST_F(LyrsfcSimulationRoad, ActiveStepsFollowTheRunningChartAndBreakpointMarksComeFromTheTarget) {
    ASSERT_NO_FATAL_FAILURE(StartWatching("Go"));
    Wib_CDebug& debugger = StartDebugger();
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    // The workbench's part: the request's text split at its slashes, handed
    // to the debugger.
    Lyrsf_CDebugDisplay::SetSender([&](uint32_t message, int32_t code, const std::string& text) {
        sent_.emplace_back(message, code, text);
        const size_t first = text.find('/');
        const size_t second = text.find('/', first + 1);
        const std::string configuration = text.substr(0, first);
        const std::string resource = text.substr(first + 1, second - first - 1);
        const std::string name = second == std::string::npos ? std::string() : text.substr(second + 1);
        switch (code) {
        case 1: return debugger.BkpSfcStepActivation(configuration, resource, name) ? 1 : 0;
        case 16: return debugger.BkpSfcRemove(configuration, resource, name) ? 1 : 0;
        default: return 0;
        }
    });
    Lyrsf_CElt* s1 = Named("S1");
    Lyrsf_CElt* s2 = Named("S2");
    ASSERT_TRUE(s1 && s2 && Named("T1") && Named("T2"));

    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1);
    ASSERT_TRUE(display_->IsRunning());
    // The initial step is active from the first cycle, and Go is FALSE.
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s1}; }))
        << display_->GetActiveList().size() << " active";
    // Go: T1 clears, S2 is the only active step; T2 (NOT Go) holds it there.
    ASSERT_NO_FATAL_FAILURE(Write("Go", true));
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s2}; }));
    // Go cleared: T2 takes the token back to S1.
    ASSERT_NO_FATAL_FAILURE(Write("Go", false));
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s1}; }));

    // A breakpoint on the activation of S2: the request names the step of
    // the chart's resource; the mark comes when the target reports it.
    view_->GetDocument()->GetContext().SelectList({s2});
    app_->GetMainFrame()->RouteCommand(Lyrsf_CDebugDisplay::kCmdSetActivation);
    const std::string prefix = std::filesystem::path(configFolder).filename().string() + "/Resource1/";
    EXPECT_EQ(sent_, (std::vector<Request>{{1048, 1, prefix + "S2@Seq"}}));
    EXPECT_TRUE(WaitFor([&] { return s2->GetMark() == 1; })) << testing::PrintToString(output.Lines());
    EXPECT_EQ(display_->GetBreakpointList(), Lyrsf_CEltList{s2});
    // Removed: the mark goes with the target's report.
    app_->GetMainFrame()->RouteCommand(Lyrsf_CDebugDisplay::kCmdRemove);
    EXPECT_EQ(sent_.back(), (Request{1048, 16, prefix + "S2@Seq"}));
    EXPECT_TRUE(WaitFor([&] { return s2->GetMark() == 0; }));
    EXPECT_TRUE(display_->GetBreakpointList().empty());

    // Leaving test mode empties the active list; the chart runs on.
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
    EXPECT_FALSE(display_->IsRunning());
    EXPECT_TRUE(display_->GetActiveList().empty());
    ASSERT_NO_FATAL_FAILURE(Write("Go", true));
    EXPECT_TRUE(target->Resource(kResource1)->WaitCycles(3, std::chrono::seconds(5)));
    QApplication::processEvents();
    EXPECT_TRUE(display_->GetActiveList().empty());
}

// An LD action in a step's grid on the running chart: in test mode the
// grid's reader watches the LD program's variables that the POU knows (the
// local Go, named with its POU; neither the constant TRUE nor the unknown
// Nope), the cell is given Go's state as the target reports it, and Enter
// on the Go contact forces Go through the write dialog; on TRUE or on the
// member Go.X of the BOOL Go it forces nothing; the type key changes no contact. Leaving
// test mode drops the reader and the states.
TEST_F(LyrsfcSimulationRoad, LdCellShowsAndForcesItsVariablesOnTheRunningChart) {
    ASSERT_NO_FATAL_FAILURE(StartWatching("Go"));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    std::unique_ptr<Lyrsf_CElt> copy;
    Lyrsf_CGXLd* cell = nullptr;
    const std::unique_ptr<Lyrsf_CStepCodeWnd> window = LdCodeOfS2(copy, cell);
    ASSERT_NE(window, nullptr);
    Lyrsf_CStepCodeWnd& grid = *window;
    const auto name = [&](const char* variable) { ASSERT_EQ(cell->SetSelectedVariable(variable), 1) << variable; };
    // Contacts in series, each on the right of the last (F3): Go, TRUE,
    // Nope, Go.X (a member of a BOOL, which has none).
    std::vector<NakRect> at;
    for (const char* variable : {"Go", "TRUE", "Nope", "Go.X"}) {
        QTest::keyClick(cell, Qt::Key_F3);
        ASSERT_NO_FATAL_FAILURE(name(variable));
        at.emplace_back();
        cell->GetSel(&at.back());
    }
    EXPECT_FALSE(grid.IsReading());

    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1);
    ASSERT_TRUE(grid.IsReading());
    EXPECT_EQ(grid.GetRegisteredLdNames(), std::vector<std::string>{"Go@Seq"});
    // Go is FALSE from the start, then TRUE as written.
    const auto stateOfGo = [&] {
        const auto it = grid.GetVarStates().find("Go");
        return it == grid.GetVarStates().end() ? -1 : it->second.state;
    };
    EXPECT_TRUE(WaitFor([&] { return stateOfGo() == 0; })) << grid.GetVarStates().size();
    ASSERT_NO_FATAL_FAILURE(Write("Go", true));
    EXPECT_TRUE(WaitFor([&] { return stateOfGo() == 1; }));
    EXPECT_EQ(grid.GetVarStates().size(), 1u);
    EXPECT_EQ(std::string(grid.GetVarStates().at("Go").value), "TRUE");
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        grid.grab().save(QString::fromStdString((folder / "lyrsfc-level2-ld-debug.png").string()));
    }

    // Enter on the TRUE contact forces nothing; on the Go contact it opens
    // the write dialog of Go, and FALSE written reaches the cell.
    read_var_road::ScriptedDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteFalse, ""};
    Wib_SetReadVarDialogs(&dialogs);
    for (size_t k : {1u, 3u}) {
        cell->SetNewSel(at[k]);
        QTest::keyClick(cell, Qt::Key_Return);
        EXPECT_TRUE(dialogs.shown.empty()) << k;
    }
    cell->SetNewSel(at[0]);
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The type key edits nothing while debugging.
    QTest::keyClick(cell, Qt::Key_Space);
    {
        _EltRef ref;
        EXPECT_EQ(cell->GetProg().GetRef(at[0], &ref), nak_kind::kContact);
    }
    EXPECT_TRUE(WaitFor([&] { return stateOfGo() == 0; }));
    Wib_SetReadVarDialogs(nullptr);

    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
    EXPECT_FALSE(grid.IsReading());
    EXPECT_TRUE(grid.GetVarStates().empty());
}

// A step's LD code open when debugging starts, before the program runs on
// the target: its contact shows the value of Go once the program runs, and
// follows it.
TEST_F(LyrsfcSimulationRoad, AnLdCodeWindowOpenWhenDebuggingStartsShowsValuesOnceTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    std::unique_ptr<Lyrsf_CElt> copy;
    Lyrsf_CGXLd* cell = nullptr;
    const std::unique_ptr<Lyrsf_CStepCodeWnd> window = LdCodeOfS2(copy, cell);
    ASSERT_NE(window, nullptr);
    Lyrsf_CStepCodeWnd& grid = *window;
    QTest::keyClick(cell, Qt::Key_F3);
    ASSERT_EQ(cell->SetSelectedVariable("Go"), 1);

    programs.EndAll();
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1);
    ASSERT_TRUE(grid.IsReading());
    QTest::qWait(300);
    EXPECT_TRUE(grid.GetVarStates().empty());

    programs.StartReady();
    ASSERT_NO_FATAL_FAILURE(StartWatching("Go"));
    const auto stateOfGo = [&] {
        const auto it = grid.GetVarStates().find("Go");
        return it == grid.GetVarStates().end() ? -1 : it->second.state;
    };
    EXPECT_TRUE(WaitFor([&] { return stateOfGo() == 0; }, 5000)) << grid.GetVarStates().size();
    ASSERT_NO_FATAL_FAILURE(Write("Go", true));
    EXPECT_TRUE(WaitFor([&] { return stateOfGo() == 1; }, 5000));
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        grid.grab().save(
            QString::fromStdString((folder / "lyrsfc-ld-code-open-before-debugging.png").string()));
    }
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
}

// The order a user works in: the chart open in the editor when debugging
// starts, before the data server runs and the program runs on the target.
// The token shows once the program runs, and follows it.
TEST_F(LyrsfcSimulationRoad, AChartOpenWhenDebuggingStartsShowsItsTokenOnceTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    programs.EndAll();
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1);
    ASSERT_TRUE(display_->IsRunning());
    QTest::qWait(300);
    EXPECT_TRUE(display_->GetActiveList().empty());

    programs.StartReady();
    ASSERT_NO_FATAL_FAILURE(StartWatching("Go"));
    Lyrsf_CElt* s1 = Named("S1");
    Lyrsf_CElt* s2 = Named("S2");
    ASSERT_TRUE(s1 && s2);
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s1}; }, 5000))
        << display_->GetActiveList().size() << " active";
    ASSERT_NO_FATAL_FAILURE(Write("Go", true));
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s2}; }, 5000));
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        app_->GetMainFrame()->grab().save(QString::fromStdString(
            (folder / "lyrsfc-open-before-debugging-shows-token.png").string()));
    }
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
}

// On line a variable of a transition's condition is written and locked
// from its code as in the ST editor: a double click on Go in T1's code
// opens its write dialog (Go is listed in the spy list, once), TRUE moves
// the token on, and the lock taken shows in the spy list.
TEST_F(LyrsfcSimulationRoad, ADoubleClickOnAVariableOfTheCodeWritesAndLocksItOnLine) {
    ASSERT_NO_FATAL_FAILURE(StartWatching("Go"));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    Lyrsf_CElt* t1 = Named("T1");
    Lyrsf_CElt* s2 = Named("S2");
    ASSERT_TRUE(t1 && s2);
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1);
    app_->GetMainFrame()->show();
    view_->GetDocument()->GetContext().SelectList({t1});
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Return);
    auto* child = app_->GetMainFrame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(child, nullptr);
    Lyrsf_CVwCode* code = child->GetCodeView(0);
    ASSERT_NE(code, nullptr);
    COutlookStyleView* list = code->GetBlockList();
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(list->GetBlock(list->GetCurrentBlock()).view);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->toPlainText().contains(QStringLiteral("Go")))
        << text->toPlainText().toStdString();

    read_var_road::ScriptedDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    QTextCursor at(text->document());
    at.setPosition(text->toPlainText().indexOf(QStringLiteral("Go")) + 1);
    const QPoint onGo = text->cursorRect(at).center();
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, onGo);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Go");
    EXPECT_TRUE(WaitFor([&] { return display_->GetActiveList() == Lyrsf_CEltList{s2}; }, 5000));

    Yim_CTextDebugList* spy = app_->GetMainFrame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    ASSERT_EQ(spy->GetCount(), 1u);
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(spy->GetCount(), 1u);
    EXPECT_TRUE(WaitFor(
        [&] {
            spy->RefreshValues();
            return spy->IsLocked(0);
        },
        5000));
    spy->show();
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        app_->GetMainFrame()->grab().save(QString::fromStdString(
            (folder / "lyrsfc-code-variable-written-and-locked.png").string()));
    }
    dialogs.answer = {Wib_SWriteAnswer::Unlock, ""};
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(WaitFor(
        [&] {
            spy->RefreshValues();
            return !spy->IsLocked(0);
        },
        5000));
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
}

}  // namespace lyrsfc_simulation_road
