// Build Program from the editor: the document is saved, the workbench is
// asked first (request 20), and the POU check of the build library fills
// the output bar. A stand-in workbench ("Zam") answers the requests.
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <sstream>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/graphic/Vek_CDocLD.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DlgBreakpoints.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/profile/Profile.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "platform/testsupport/WaitUntil.h"

namespace {

namespace um = plat::usermsg;

// A build of another program, as the shared build state shows it: running
// from construction until End or the end of the scope.
struct OtherBuild {
    OtherBuild() { Tov_BeginBuildState(); }
    ~OtherBuild() { End(); }
    void End() {
        Tov_SignalBuildDone();
        Tov_EndBuildState();
    }
};

class VekBuildTest : public vektest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        record_ = install_->Env().Path("zam.log");
        workbench_.start(QString::fromLatin1(VELMORA_OUT_DIR "/bin/QeshTestProgram"),
                         {QStringLiteral("Zam"), QString::fromStdString(record_)});
        ASSERT_TRUE(workbench_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Zam") == 1; }));
    }
    void TearDown() override {
        if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
        EditorTest::TearDown();
        workbench_.kill();
        workbench_.waitForFinished();
    }
    template <class F>
    bool WaitFor(F done, int ms = 20000) {
        return testsupport::WaitUntil(done, ms);
    }
    QProcess workbench_;
    std::string record_;
};

TEST_F(VekBuildTest, AltF3SavesAsksTheWorkbenchAndChecksThePou) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    // An assignment without a value.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Count := ;");
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(view, Qt::Key_F3, Qt::AltModifier);

    // Asked once, in a box that names the POU.
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Save current modifications?");
    EXPECT_EQ(messages_.Entries()[0].caption, "Vek - Counter");
    EXPECT_FALSE(ActiveDocument()->IsModified());
    EXPECT_NE(zamtest::ReadText(Counter()).find("Count := ;\r\nEND_PROGRAM"), std::string::npos);
    // The save asked the workbench to keep the breakpoints (request 5) and
    // told it that the POU changed (message 1094 with the POU's number);
    // the build asked it first (request 20).
    const std::string told = zamtest::ReadText(record_);
    EXPECT_NE(told.find(std::to_string(QESH_MSG_REQUEST) + " 5 "), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(QESH_MSG_POU_VSC_MODIFIED) + " 101 "), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(QESH_MSG_REQUEST) + " 20 "), std::string::npos) << told;

    auto* bar = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !Tov_IsThreadRunning() && bar->GetTraceList()->count() > 0; }));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(bar->isVisible());
    // The check found the one error: a line that keeps a position.
    int positioned = 0;
    for (int row = 0; row < bar->GetTraceList()->count(); ++row)
        if (auto position = bar->PositionOf(row)) positioned += position->y > 0 ? 1 : 0;
    EXPECT_EQ(positioned, 1);
    // A double click on it puts the caret on the typed line, the sixth of
    // the view (the seventh of the file, after "PROGRAM Counter"), which
    // the line names.
    int row = 0;
    while (row < bar->GetTraceList()->count() && !bar->PositionOf(row)) ++row;
    ASSERT_LT(row, bar->GetTraceList()->count());
    view->moveCursor(QTextCursor::Start);
    QListWidget* list = bar->GetTraceList();
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 6);
    EXPECT_NE(list->item(row)->text().toStdString().find("(6)"), std::string::npos)
        << list->item(row)->text().toStdString();
    // The POU's summary comes once.
    int summaries = 0;
    for (int i = 0; i < list->count(); ++i)
        summaries += list->item(i)->text() == QStringLiteral("COUNTER:1 error(s), 0 warning(s)") ? 1 : 0;
    EXPECT_EQ(summaries, 1);
    Screenshot("vek-build-program.png");

    // The build has ended: closing the window asks nothing of it.
    messages_.Clear();
    messages_.ScriptAnswers({um::IDNO});
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    EXPECT_TRUE(Frame()->GetMdiArea()->activeSubWindow()->close());
    for (const auto& entry : messages_.Entries())
        EXPECT_NE(entry.text, "Should stop the current build ?");
}

// A build of the workbench (another process) makes the document read-only
// while it runs and gives it back when it ends, each told by the build
// library's state broadcast: the user clicked into the view during the
// build, and nothing else happens afterwards. Typing during the build is
// refused (it would be lost: the document takes no change then); after
// it the title has lost "(read only)", the view takes typing, Save, Cut
// and Paste are enabled and Stop Build Program is not.
TEST_F(VekBuildTest, AWorkbenchBuildGivesTheDocumentBackWhenItEnds) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    auto enabled = [&](int id) { return Frame()->GetCommandAction(id)->isEnabled(); };
    auto title = [&] { return ActiveDocument()->GetTitle(); };
    const std::string text = view->toPlainText().toStdString();

    OtherBuild build;
    QeshNotifyTovThreadStateChange(TOV_KIND_PROJECT, TOV_STATE_STARTED, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return view->isReadOnly(); }, 3000));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    QTest::keyClicks(view, "x");
    EXPECT_EQ(view->toPlainText().toStdString(), text);
    EXPECT_NE(title().find("(read only)"), std::string::npos) << title();
    EXPECT_TRUE(enabled(831)) << "Stop Build Program";
    EXPECT_FALSE(enabled(57603)) << "Save";

    build.End();
    QeshNotifyTovThreadStateChange(TOV_KIND_PROJECT, TOV_STATE_FINISHED, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !view->isReadOnly(); }, 5000));
    EXPECT_EQ(title().find("(read only)"), std::string::npos) << title();
    EXPECT_TRUE(enabled(57603)) << "Save";
    EXPECT_TRUE(enabled(57635)) << "Cut";
    EXPECT_TRUE(enabled(57637)) << "Paste";
    EXPECT_FALSE(enabled(831)) << "Stop Build Program";
    Screenshot("vek-build-gives-document-back.png");
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, " (* again *)");
    EXPECT_NE(view->toPlainText().toStdString().find("(* again *)"), std::string::npos);
    EXPECT_TRUE(ActiveDocument()->IsModified());
}

// Another program's build (the workbench's) is no business of the editor:
// closing its windows asks nothing of it, and the build goes on.
TEST_F(VekBuildTest, ClosingTheEditorAsksNothingOfAnotherProgramsBuild) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    OtherBuild build;
    messages_.Clear();
    messages_.ScriptAnswers({um::IDNO, um::IDNO});
    QMdiSubWindow* window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    Screenshot("vek-closing-during-another-programs-build.png");
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(Frame()->close());
    for (const auto& entry : messages_.Entries())
        EXPECT_NE(entry.text, "Should stop the current build ?");
    EXPECT_EQ(Tov_IsThreadRunning(), 1);
}

// A build that announces nothing (a synchronous one of another program,
// seen by a click while it runs): its end is noticed all the same and the
// document given back, without another click.
TEST_F(VekBuildTest, AnUnannouncedBuildGivesTheDocumentBackWhenItEnds) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    auto title = [&] { return ActiveDocument()->GetTitle(); };
    OtherBuild build;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_NE(title().find("(read only)"), std::string::npos) << title();
    EXPECT_TRUE(Frame()->GetCommandAction(831)->isEnabled());
    build.End();
    EXPECT_TRUE(WaitFor([&] { return title().find("(read only)") == std::string::npos; }, 3000)) << title();
    EXPECT_TRUE(Frame()->GetCommandAction(57603)->isEnabled()) << "Save";
    EXPECT_FALSE(Frame()->GetCommandAction(831)->isEnabled()) << "Stop Build Program";
}

// Counter is built without debug information. The first breakpoint set in
// it says why it stays disabled and offers to turn the option on: Yes asks
// the workbench (message 1767, 1, with the POU's source); a second
// breakpoint asks no more. Build > Target/Code Settings asks the workbench
// to show the settings (1767, 0); without a workbench the user is told
// where they are.
TEST_F(VekBuildTest, ABreakpointWithoutDebugInformationSaysWhyAndTargetCodeSettingsOpens) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    const std::string code = std::to_string(QESH_MSG_CODE_SETTINGS);
    auto requests = [&](const std::string& prefix) {
        int found = 0;
        std::istringstream lines(zamtest::ReadText(record_));
        for (std::string line; std::getline(lines, line);)
            if (line == prefix) ++found;
        return found;
    };
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F12, Qt::AltModifier);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text.rfind("Counter is built without debug information", 0), 0u)
        << messages_.Entries()[0].text;
    EXPECT_NE(messages_.Entries()[0].text.find("Generate debug information"), std::string::npos);
    EXPECT_EQ(messages_.Entries()[0].caption, "Counter");
    EXPECT_EQ(requests(code + " 1 0 file " + ActiveDocument()->GetPathName()), 1) << zamtest::ReadText(record_);
    // The breakpoint is kept: the next build makes it active.
    EXPECT_EQ(view->GetMarks(), (std::vector<Vek_CDebugMargin::Mark>{{2, Vek_CDebugMargin::kBreakpoint}}));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F12, Qt::AltModifier);
    EXPECT_EQ(messages_.Entries().size(), 1u);

    // Build > Target/Code Settings, with the mouse.
    QMenu* build = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Build")) build = a->menu();
    ASSERT_NE(build, nullptr);
    QAction* settings = nullptr;
    for (QAction* a : build->actions())
        if (a->data().toInt() == 775) settings = a;
    ASSERT_NE(settings, nullptr);
    auto choose = [&] {
        build->popup(Frame()->mapToGlobal(QPoint(60, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(build));
        QTest::mouseClick(build, Qt::LeftButton, {}, build->actionGeometry(settings).center());
    };
    choose();
    EXPECT_TRUE(WaitFor([&] { return requests(code + " 0 0 file " + ActiveDocument()->GetPathName()) == 1; }, 5000))
        << zamtest::ReadText(record_);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    Screenshot("vek-breakpoint-without-debug-information.png");

    workbench_.kill();
    workbench_.waitForFinished();
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Zam") == 0; }));
    choose();
    ASSERT_EQ(messages_.Entries().size(), 2u);
    EXPECT_EQ(messages_.Entries()[1].text.rfind("The workbench could not show the target and code settings of Counter", 0), 0u)
        << messages_.Entries()[1].text;
}

// While debugging, where the workbench does not change the project, a
// breakpoint in a POU built without debug information says why and offers
// to turn the option on when debugging stops: No leaves it; Yes (asked on
// the next POU opened, once per document) sends the workbench the request
// (1767, 1, with the POU's source), which it keeps until debugging ends.
TEST_F(VekBuildTest,
       ABreakpointWithoutDebugInformationWhileDebuggingOffersItForWhenDebuggingStops) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    const std::string request =
        std::to_string(QESH_MSG_CODE_SETTINGS) + " 1 0 file " + ActiveDocument()->GetPathName();
    app_->m_nTestModeFlag = 1;
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F12, Qt::AltModifier);
    Screenshot("vek-breakpoint-debug-information-while-debugging.png");
    app_->m_nTestModeFlag = 0;
    ASSERT_EQ(messages_.Entries().size(), 1u);
    const auto& asked = messages_.Entries()[0];
    EXPECT_EQ(asked.text.rfind("Counter is built without debug information", 0), 0u) << asked.text;
    EXPECT_NE(
        asked.text.find("Turn on \"Generate debug information\" for Counter when debugging stops?"),
        std::string::npos)
        << asked.text;
    EXPECT_EQ(asked.flags & 0xF, um::MB_YESNO);
    EXPECT_TRUE(WaitFor(
        [&] { return zamtest::ReadText(record_).find(request) != std::string::npos; }, 5000))
        << zamtest::ReadText(record_);
    EXPECT_EQ(view->GetMarks(), (std::vector<Vek_CDebugMargin::Mark>{{2, Vek_CDebugMargin::kBreakpoint}}));
}

// The Breakpoints dialog learns from the project database that Counter is
// built without debug information (so its disabled lines say why).
TEST_F(VekBuildTest, TheBreakpointsDialogKnowsAPouBuiltWithoutDebugInformation) {
    ASSERT_TRUE(Start(Counter()));
    const Vek_SDocumentRefs refs = ActiveView()->GetDocumentRefs();
    Vek_SBreakPoint breakpoint;
    breakpoint.lConfigRef = refs.configRef;
    breakpoint.lResourceRef = refs.resourceRef;
    breakpoint.lPOURef = refs.pouRef;
    const Vek_CDlgBreakpoints::Names names = Vek_CDlgBreakpoints::DataServerNames(app_->GetDataServer())(breakpoint);
    EXPECT_EQ(names.pou, "Counter");
    EXPECT_FALSE(names.debugInformation);
}

TEST_F(VekBuildTest, DebugTargetOnAnUncompiledProjectOffersTheBuildFirst) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ActiveView()->setFocus();
    auto* bar = Frame()->GetOutputBar();
    // The sample was never built. Cancel: nothing more.
    messages_.ScriptAnswers({um::IDCANCEL});
    QTest::keyClick(ActiveView(), Qt::Key_F6, Qt::AltModifier);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text.substr(0, 58),
              "The project was not compiled with the latest modifications");
    EXPECT_EQ(messages_.Entries()[0].caption, "Counter");
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    EXPECT_EQ(app_->m_nTestModeFlag, 0);
    // Yes: the workbench is asked to build the project, the output bar
    // keeps the command, and test mode waits.
    messages_.Clear();
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(ActiveView(), Qt::Key_F6, Qt::AltModifier);
    EXPECT_EQ(bar->GetCommandAfterBuild(), 768);
    EXPECT_EQ(app_->m_nCompileBeforeDebug, 0);
    EXPECT_EQ(app_->m_nTestModeFlag, 0);
    EXPECT_TRUE(WaitFor([&] {
        return zamtest::ReadText(record_).find(std::to_string(QESH_MSG_BUILD_REQUEST) + " ") != std::string::npos;
    }, 5000)) << zamtest::ReadText(record_);
    QListWidget* list = bar->GetTraceList();
    const auto lastLine = [list] { return list->count() ? list->item(list->count() - 1)->text().toStdString() : ""; };
    // The workbench's build ends with errors (every program is told): the
    // command is dropped, the bar shows the counts.
    QeshNotifyTovThreadStateChange(0, 1, 1, 2);
    EXPECT_TRUE(WaitFor([&] { return bar->GetCommandAfterBuild() == 0; }, 5000));
    EXPECT_EQ(lastLine(), "2 error(s), 1 warning(s)");
    EXPECT_EQ(messages_.Entries().size(), 1u);
    // Asked again, and this build ends without errors: the command runs, and
    // finds the project (which the stand-in did not build) still to compile.
    messages_.Clear();
    messages_.ScriptAnswers({um::IDYES, um::IDCANCEL});
    QTest::keyClick(ActiveView(), Qt::Key_F6, Qt::AltModifier);
    ASSERT_EQ(bar->GetCommandAfterBuild(), 768);
    QeshNotifyTovThreadStateChange(0, 0, 0, 0);  // started: nothing yet
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(bar->GetCommandAfterBuild(), 768);
    QeshNotifyTovThreadStateChange(0, 1, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return messages_.Entries().size() == 2; }, 5000));
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    EXPECT_EQ(app_->m_nTestModeFlag, 0);
}

// Alt+F6 and Alt+F7 do what their menu items do, and nothing where those
// are disabled: while the simulator runs, Debug Target is off, so its key
// does not stop the simulation; Alt+F7 (Stop Simulation) does.
TEST_F(VekBuildTest, DebugTargetKeyIsOffWhileSimulating) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ASSERT_EQ(QeshTestMode(1, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return app_->m_nTestModeFlag == 1; }, 5000));
    const auto modes = [] {
        int32_t edit = 0, test = 0, simulation = 0;
        QeshGetModes(&edit, &test, &simulation);
        return std::make_pair(test, simulation);
    };
    ASSERT_EQ(modes(), std::make_pair(1, 1));
    ASSERT_NE(ActiveView(), nullptr);
    ActiveView()->setFocus();
    QTest::keyClick(ActiveView(), Qt::Key_F6, Qt::AltModifier);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(modes(), std::make_pair(1, 1));
    EXPECT_EQ(app_->m_nTestModeFlag, 1);
    Frame()->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/vek-debug-key-while-simulating.png"));

    QTest::keyClick(ActiveView(), Qt::Key_F7, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return app_->m_nTestModeFlag == 0; }, 5000));
    EXPECT_EQ(modes(), std::make_pair(0, 0));
}

// Without a workbench nobody builds the project: Yes says so in the output
// bar, and no command waits for a build that will not come.
TEST_F(VekBuildTest, BuildFirstWithoutAWorkbenchSaysSoAndKeepsNoCommand) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ActiveView()->setFocus();
    workbench_.kill();
    workbench_.waitForFinished();
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Zam") == 0; }));
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(ActiveView(), Qt::Key_F7, Qt::AltModifier);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    auto* bar = Frame()->GetOutputBar();
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    QListWidget* list = bar->GetTraceList();
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(),
              "Nothing was built: no workbench is running.");
    EXPECT_EQ(app_->m_nTestModeFlag, 0);
}

// Each Debug Target checks the project first, and the check names the
// project's error list: its output shows that line at the first check,
// not again at the next ones.
TEST_F(VekBuildTest, TheChecksBeforeDebuggingNameTheErrorListOnce) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ActiveView()->setFocus();
    QListWidget* list = Frame()->GetOutputBar()->GetTraceList();
    const auto errorLists = [list] {
        std::vector<std::string> lines;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(QStringLiteral("Error list: ")))
                lines.push_back(list->item(row)->text().toStdString());
        return lines;
    };
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE(session);
        // The sample was never built: Cancel leaves it there.
        messages_.ScriptAnswers({um::IDCANCEL});
        QTest::keyClick(ActiveView(), Qt::Key_F6, Qt::AltModifier);
        ASSERT_EQ(messages_.Entries().size(), static_cast<size_t>(session));
        WaitFor([] { return false; }, 100);
        const std::vector<std::string> lines = errorLists();
        ASSERT_EQ(lines.size(), 1u) << list->count();
        EXPECT_NE(lines[0].find(".err"), std::string::npos) << lines[0];
    }
    Frame()->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/vek-error-list-once.png"));
}

// The Dictionary command (Ctrl+D and the tool bar's button) asks the
// workbench (request 1039, the scope form) to open its dictionary on the
// variables of the POU: the project folder, Res1's number, the POU scope
// and the POU's name.
TEST_F(VekBuildTest, DictionaryAsksTheWorkbenchForTheVariablesOfThePou) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    ActiveView()->setFocus();
    const Ruk_CTResource* resource = ActiveDocument()->GetResourceRow();
    ASSERT_NE(resource, nullptr);
    const std::string asked = "1039 1 0 " + install_->SampleProject() + "\\" +
                              std::to_string(resource->m_ResourceNb) + "\\8\\Counter";
    const auto count = [&] {
        const std::string told = zamtest::ReadText(record_);
        size_t n = 0;
        for (size_t at = told.find(asked); at != std::string::npos; at = told.find(asked, at + 1)) ++n;
        return n;
    };
    QTest::keyClick(ActiveView(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return count() == 1; }, 5000)) << zamtest::ReadText(record_);
    ASSERT_TRUE(Frame()->IsCommandEnabled(860));
    Frame()->GetCommandAction(860)->trigger();
    EXPECT_TRUE(WaitFor([&] { return count() == 2; }, 5000)) << zamtest::ReadText(record_);
    Screenshot("vek-dictionary-asked.png");
}

// Res1 gains an LD program Ladder (language 4) and an FBD program Diagram
// (language 5), each with a source their controls would read.
class VekLadderTest : public VekBuildTest {
protected:
    void AddDiagramPrograms() {
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (104, 'Ladder', 1, 1, 4, 4, 2), (105, 'Diagram', 1, 1, 5, 4, 3);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (104, 0, 0), (105, 0, 0);");
        zamtest::WriteText(Ladder(), "(LD source)");
        zamtest::WriteText(Sample("Config1/Res1/Diagram.stf"), "(FBD source)");
    }
    std::string Ladder() const { return Sample("Config1/Res1/Ladder.stf"); }
};

// The document's side of an LD view: what it was asked to do.
struct RecordingLadderView : Vek_ILadderView {
    bool SaveThroughControl() override {
        ++saves;
        return saveWorks;
    }
    void OnDocumentModified(bool modified) override { told.push_back(modified); }
    void OnDisplayFormats(int16_t dint, int16_t real) override { formats.emplace_back(dint, real); }
    int saves = 0;
    bool saveWorks = true;
    std::vector<bool> told;
    std::vector<std::pair<int16_t, int16_t>> formats;
};

TEST_F(VekLadderTest, LdAndFbdPousAreRefusedWithAWordWhy) {
    AddDiagramPrograms();
    ASSERT_TRUE(Start(Counter()));
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"Config1/Res1/Ladder.stf",
         "The LD editor is not available yet in this version of the editor: Ladder cannot be opened."},
        {"Config1/Res1/Diagram.stf",
         "The FBD editor is not available yet in this version of the editor: Diagram cannot be opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages_.Clear();
        EXPECT_EQ(app_->OpenDocumentFile(Sample(c.path)), nullptr);
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text, c.text);
    }
    // Counter stays the one document.
    EXPECT_EQ(app_->GetDocuments().size(), 1u);
}

TEST_F(VekLadderTest, LadderDocumentAsksBeforeABuildSavesThroughItsViewsAndTellsVersionControl) {
    AddDiagramPrograms();
    const std::string ladder = Ladder();
    ASSERT_TRUE(Start(Counter()));
    Vek_CDocLD document;
    ASSERT_TRUE(document.OnOpenDocument(ladder));
    EXPECT_EQ(document.GetTitle(), "1: Res1 - Ladder");
    EXPECT_EQ(document.GetPOUName(), "Ladder");
    RecordingLadderView view;
    document.AddView(&view);

    struct Case {
        const char* what;
        bool modified;
        int askOnClose, confirmSave, ask;
        int answer;  // 0: no question expected
        bool saveWorks;
        int result, saves, notifyBeforeBuild;
    } cases[] = {
        {"closing unasked", true, 0, 1, 1, 0, true, 1, 1, 1},
        {"nothing to confirm", true, 1, 0, 0, 0, true, 1, 1, 1},
        {"confirmed: yes", true, 1, 1, 0, um::IDYES, true, 1, 1, 1},
        {"asked: no", true, 1, 0, 1, um::IDNO, true, 1, 0, 0},
        {"asked: cancel", true, 1, 0, 1, um::IDCANCEL, true, 0, 0, 1},
        {"view cannot save", true, 0, 0, 0, 0, false, 0, 1, 1},
        {"not modified", false, 1, 1, 1, 0, true, 1, 0, 1},
    };
    int notifications = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame()->m_bAskOnClose = c.askOnClose;
        Frame()->m_bConfirmSave = c.confirmSave;
        Vek_CBaseDocument::s_nNotifyBeforeBuild = 1;
        view.saves = 0;
        view.saveWorks = c.saveWorks;
        view.told.clear();
        document.SetModifiedFlag(c.modified);
        EXPECT_EQ(view.told, std::vector<bool>{c.modified});
        messages_.Clear();
        if (c.answer) messages_.ScriptAnswers({c.answer});
        EXPECT_EQ(document.SaveBeforeBuild(c.ask), c.result);
        EXPECT_EQ(messages_.Entries().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(view.saves, c.saves);
        EXPECT_EQ(Vek_CBaseDocument::s_nNotifyBeforeBuild, c.notifyBeforeBuild);
        if (c.modified) ++notifications;
    }
    // Every modified case told version control, also after No and Cancel.
    const std::string told = std::to_string(QESH_MSG_POU_VSC_MODIFIED) + " 104 ";
    auto count = [&] {
        const std::string record = zamtest::ReadText(record_);
        int n = 0;
        for (size_t at = record.find(told); at != std::string::npos; at = record.find(told, at + 1)) ++n;
        return n;
    };
    EXPECT_TRUE(WaitFor([&] { return count() >= notifications; }, 5000));
    EXPECT_EQ(count(), notifications);
    document.RemoveView(&view);
}

TEST_F(VekLadderTest, LadderDisplayFormatsReachTheViewsAndTheSettingsOnlyInTestMode) {
    AddDiagramPrograms();
    const std::string ladder = Ladder();
    ASSERT_TRUE(Start(Counter()));
    Vek_CDocLD document;
    // The formats start as the frame's numerical display (10, 3).
    EXPECT_EQ(document.GetDintBase(), 10);
    EXPECT_EQ(document.GetRealFormat(), 3);
    ASSERT_TRUE(document.OnOpenDocument(ladder));
    RecordingLadderView view;
    document.AddView(&view);
    // Outside test mode the value is kept, nothing else happens.
    EXPECT_TRUE(document.OnCommand(845));
    EXPECT_EQ(document.GetDintBase(), 16);
    EXPECT_TRUE(view.formats.empty());
    EXPECT_FALSE(document.IsCommandEnabled(845));
    EXPECT_TRUE(document.IsCommandChecked(845));
    EXPECT_FALSE(document.IsCommandChecked(844));
    EXPECT_FALSE(document.OnCommand(853));  // no display format
    // In test mode the views and the settings take the pair.
    app_->m_nTestModeFlag = 1;
    EXPECT_TRUE(document.IsCommandEnabled(847));
    struct Case {
        int command;
        int16_t dint, real;
    } cases[] = {{847, 16, 5}, {844, 10, 5}, {846, 10, 0}, {852, 10, 1}, {849, 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        view.formats.clear();
        ASSERT_TRUE(document.OnCommand(c.command));
        EXPECT_EQ(view.formats, (std::vector<std::pair<int16_t, int16_t>>{{c.dint, c.real}}));
        EXPECT_TRUE(document.IsCommandChecked(c.command));
        EXPECT_EQ(Frame()->m_nDintDisplay, c.dint);
        EXPECT_EQ(Frame()->m_nRealDisplay, c.real);
        EXPECT_EQ(plat::profile::GetInt(Frame()->GetProfileFile(), "NumericalDisplay", "DINT", -1), c.dint);
        EXPECT_EQ(plat::profile::GetInt(Frame()->GetProfileFile(), "NumericalDisplay", "REAL", -1), c.real);
    }
    app_->m_nTestModeFlag = 0;
    document.RemoveView(&view);
}

}  // namespace
