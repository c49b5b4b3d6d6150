// The main frame and the application outside documents: the command line,
// short instance names, the line-number margin, the option bar's zoom box,
// and the commands whose modules this installation does not have.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "controls/Bosk/BoskEditor.h"
#include "controls/Pog/Pog.h"
#include "controls/Pog/tests/PogPrintDriver.h"
#include "editors/graphic/Vek_CEdit.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_Strings.h"
#include "editors/graphic/fbd/EDFB_CDlgAreaTitles.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/ld/Vek_LdOpen.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "editors/graphic/tests/VekViewChecks.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/tests/SettingsTestSupport.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_SharedState.h"

namespace {

TEST(VekCommandLine, SwitchesInstanceAndPositionAfterThePouPath) {
    struct Case {
        std::vector<std::string> arguments;
        int readOnly;
        const char* instance;  // nullptr: none taken
        int x, y;              // -1: no position taken
    } cases[] = {
        {{"/p/Prj/C/R/Main.stf", "/readonly"}, 1, nullptr, -1, -1},
        {{"/p/Prj/C/R/Main.stf", "-READONLY"}, 1, nullptr, -1, -1},
        {{"/p/Prj/C/R/Main.stf", "/I", "FB1.Inst"}, 0, "FB1.Inst", -1, -1},
        {{"/p/Prj/C/R/Main.stf", "/P", "12"}, 0, nullptr, 0, 0},
        {{"/p/Prj/C/R/Main.stf", "/P", "3,7"}, 0, nullptr, 3, 0},
        {{"/p/Prj/C/R/Main.stf", "/P", "3,7,0,0,0"}, 0, nullptr, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Vek_CCommandLineInfo info;
        info.ParseCommandLine(c.arguments);
        EXPECT_EQ(info.m_bReadOnly, c.readOnly);
        EXPECT_EQ(info.m_bHasInstance, c.instance != nullptr);
        if (c.instance) EXPECT_EQ(info.m_strInstance, c.instance);
        // The frame module's part hands the instance on as its second text.
        EXPECT_EQ(info.m_strSecondText, c.instance ? c.instance : "");
        EXPECT_EQ(info.m_bHasPosition, c.x >= 0);
        if (c.x >= 0) {
            EXPECT_EQ(info.m_nPositionX, c.x);
            EXPECT_EQ(info.m_nPositionY, c.y);
        }
        EXPECT_EQ(info.m_nShellCommand, CBaseCommandLineInfo::FileOpen);
        EXPECT_EQ(info.m_strProjectFolder, "/p/Prj");
    }
    // Before the POU path a value is not taken as the position: the first
    // plain argument is the file.
    Vek_CCommandLineInfo early;
    early.ParseCommandLine({"/P", "1,2,0,0,0", "/p/Prj/C/R/Main.stf"});
    // The file is known when the path comes, so the path itself is taken
    // as the position, which has no comma: 0, 0.
    EXPECT_EQ(early.m_strFileName, "1,2,0,0,0");
    EXPECT_EQ(early.m_nPositionX, 0);
    EXPECT_EQ(early.m_nPositionY, 0);
    EXPECT_TRUE(early.m_strSecondText.empty());
    // The base alone: "I" given before the path still marks the first value
    // behind the path; other switches in between are passed by.
    CBaseCommandLineInfo base;
    base.ParseCommandLine({"/i", "/p/Prj/C/R/Main.stf", "/readonly", "FB1.Inst", "later"});
    EXPECT_EQ(base.m_strFileName, "/p/Prj/C/R/Main.stf");
    EXPECT_EQ(base.m_strSecondText, "FB1.Inst");
    CBaseCommandLineInfo position;
    position.ParseCommandLine({"/p/Prj/C/R/Main.stf", "/P", "3,7,0,0,0"});
    EXPECT_TRUE(position.m_strSecondText.empty());
    Vek_CCommandLineInfo none;
    none.ParseCommandLine({"/readonly"});
    EXPECT_TRUE(none.m_strFileName.empty());
    EXPECT_EQ(none.m_nShellCommand, CBaseCommandLineInfo::FileNew);
}

TEST(VekMargin, WidthGrowsWithTheNumberOfLinesAndTheBreakpointMarks) {
    struct Case {
        int lines;
        bool breakpoints;
        int width;
    } cases[] = {
        {1, false, 2 * 10 + 14},    {999, false, 2 * 10 + 14},  {1000, false, 3 * 10 + 7},
        {9999, false, 3 * 10 + 7},  {10000, false, 4 * 10},     {999, true, 2 * 10 + 14 + 2 * 10},
        {10000, true, 4 * 10 + 2 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(Vek_CViewIL::MarginWidthFor(c.lines, 10, c.breakpoints), c.width);
    }
}

class VekFrameTest : public vektest::EditorTest {
protected:
    // Counter shown, with a line typed at its end and not saved yet: its
    // view (null when it did not open).
    Vek_CViewIL* CounterWithALineTyped() {
        if (!Start(Counter())) return nullptr;
        ShowActive();
        Vek_CViewIL* view = ActiveView();
        if (!view) return nullptr;
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("Wrapped := FALSE;"));
        return view;
    }
    // Counter shown, then a new FBD program Main opened beside it; the
    // test ends with Vek_CDocTemplate::SetFbdOpener(nullptr).
    void OpenNewFbdMain() {
        const std::string fbd = AddNewMain(5, "FBD");
        EDFB_InstallOpener();
        ASSERT_TRUE(Start(Counter()));
        ShowActive();
        ASSERT_TRUE(app_->OpenDocumentFile(fbd));
    }
};

TEST_F(VekFrameTest, ShortInstanceNamesDropEachGeneratedSuffix) {
    ASSERT_TRUE(Start(Counter()));
    struct Case {
        const char* text;
        const char* shortOn;
    } cases[] = {{"FB__0001X", "FBX"}, {"A__0001.B__0002", "A.B"}, {"Plain.Name", "Plain.Name"}, {"X__12", "X"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        Frame()->m_bShortInstance = 1;
        Frame()->StripShortInstance(text);
        EXPECT_EQ(text, c.shortOn);
        text = c.text;
        Frame()->m_bShortInstance = 0;
        Frame()->StripShortInstance(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(VekFrameTest, ZoomBoxClampsTypedValuesAndStepsBetweenTheEntries) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_COptionBar* bar = Frame()->GetOptionBar();
    QComboBox* box = bar->GetZoomBox();
    QSignalSpy zooms(bar, &Vek_COptionBar::zoomRequested);
    EXPECT_EQ(bar->GetZoom(), 100);
    // A text view has no zoom: the box is disabled while it is active. The
    // diagram views enable it.
    EXPECT_FALSE(box->isEnabled());
    box->setEnabled(true);
    struct Typed {
        const char* keys;
        int zoom;
    } typed[] = {{"20", 50}, {"999", 300}, {"125", 125}, {"12345", 300}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), t.keys);
        EXPECT_LE(box->lineEdit()->text().size(), 4);  // a fifth character cannot be typed
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_FALSE(zooms.isEmpty());
        EXPECT_EQ(zooms.takeLast().at(0).toInt(), t.zoom);
        EXPECT_EQ(plat::profile::GetInt(app_->m_strProfileName, "Layout", "Zoom", 0), t.zoom);
    }
    zooms.clear();
    bar->ShowZoom(300);
    bar->ZoomIn();
    EXPECT_TRUE(zooms.isEmpty());
    bar->ZoomOut();
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_EQ(zooms.takeFirst().at(0).toInt(), 200);
    bar->ShowZoom(50);
    bar->ZoomOut();
    EXPECT_TRUE(zooms.isEmpty());
    bar->ZoomIn();
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_EQ(zooms.takeFirst().at(0).toInt(), 75);
    // A text view fits no page: "Page Width" gives the smallest zoom.
    box->setCurrentIndex(box->findText(QStringLiteral("Page Width")));
    EXPECT_EQ(bar->GetZoom(), 50);
}

TEST_F(VekFrameTest, HelpAndOptionsAreDisabledAndSayWhy) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    const char* kText = "This command is not available: its module is not part of this installation.";
    for (int id : {776, 777, 842}) {
        SCOPED_TRACE(id);
        QAction* action = Frame()->GetCommandAction(id);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->statusTip().toStdString(), kText);
        Frame()->SetPaneText(0, QString());
        Frame()->RouteCommand(id);
        EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0).toStdString(), kText);
    }
    // Ctrl+U asks for the options dialog, which is not there either.
    Frame()->SetPaneText(0, QString());
    QTest::keyClick(ActiveView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0).toStdString(), kText);
    Screenshot("vek-commands.png");
}

// The LD view's own Print draws the rungs into the PDF file (the page's
// text holds the contacts' and coils' names and none of the LD text) and
// says in the status bar what it wrote.
TEST_F(VekFrameTest, PrintDrawsTheLdRungsIntoThePdf) {
    if (!pog_print_driver::CanReadPdfText())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils)";
    const std::string ld = AddNewMain(4, "RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) "
                                         "OTE [2,0] (*Lamp*) (**) EOR [3,0]\r\nEOF");
    Vek_InstallLadderOpener();
    ASSERT_TRUE(Start(ld));
    ShowActive();
    const std::string pdf = install_->Env().Path("main.pdf");
    ASSERT_TRUE(pog_print_driver::PrintToPdf([this] { Frame()->RouteCommand(57607); }, pdf));
    const std::string page = pog_print_driver::PdfText(pdf);
    for (const char* shown : {"POU: Main   Language: LD", "Start", "Lamp"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    for (const char* listed : {"#info=", "XIC", "EOR", "Contacts and coils"})
        EXPECT_EQ(page.find(listed), std::string::npos) << listed << "\n" << page;
    EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(), "1 page printed into the PDF file " + pdf);
    std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
    pog_print_driver::RenderFirstPage(pdf, VELMORA_OUT_DIR "/artifacts/vek-ld-print-page1");
}

// Print in each kind of view: the print hook first; only its answer 1 goes
// on to the print module, which gets the project folder, in single-resource
// mode the document's names, the POU's references, the history (outside
// Fennrick mode) and its dialog, in that order.
TEST_F(VekFrameTest, PrintGoesThroughTheHookToThePrintModuleInEveryView) {
    const std::string ld = AddNewMain(4, "LD");
    Vek_InstallLadderOpener();
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    EXPECT_TRUE(Frame()->GetCommandAction(57607)->isEnabled());
    // Print Setup runs the page setup dialog of the print module's printer.
    ASSERT_TRUE(Frame()->GetCommandAction(57606)->isEnabled());
    bool pageSetup = false;
    QTimer::singleShot(0, [&pageSetup] {
        QWidget* dialog = QApplication::activeModalWidget();
        pageSetup = qobject_cast<QPageSetupDialog*>(dialog) != nullptr;
        if (dialog) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Frame()->RouteCommand(57606);
    EXPECT_TRUE(pageSetup);
    ShowActive();
    ActiveView()->setFocus();
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    // Ctrl+P in the text view of Counter (POU 101 of Res1, Config1).
    QTest::keyClick(ActiveView(), Qt::Key_P, Qt::ControlModifier);
    const std::vector<std::string> counter{"Pog_CPrnInterface|" + install_->SampleProject(), "CheckPOU|1|1|1|101",
                                           "ActivateHistory", "PrnShowDialog"};
    EXPECT_EQ(log, counter);
    EXPECT_NE(Hooks().find("ProHookOnPrint\n"), std::string::npos);

    // Single-resource mode names the document's configuration and resource.
    log.clear();
    app_->m_nSingleResource = 1;
    Frame()->RouteCommand(57607);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1], "SetSingleMode|Config1|Res1");
    app_->m_nSingleResource = 0;

    // The LD view of Main (POU 103).
    ASSERT_TRUE(app_->OpenDocumentFile(ld));
    log.clear();
    Frame()->RouteCommand(57607);
    EXPECT_EQ(log, (std::vector<std::string>{counter[0], "CheckPOU|1|1|1|103", "ActivateHistory", "PrnShowDialog"}));

    // Any other answer of the hook prints nothing.
    install_->Env().Set("VELMORA_VOK_PRINT_ANSWER", "0");
    log.clear();
    Frame()->RouteCommand(57607);
    EXPECT_TRUE(log.empty());
    Pog_SetCallLog(nullptr);
    Vek_CDocTemplate::SetLdOpener(nullptr);
}

// The print module prints the POU as saved: with changes typed and not
// saved, Print says so; Cancel prints nothing, No prints the saved
// version and keeps the changes, Yes saves them and prints them.
TEST_F(VekFrameTest, PrintWithUnsavedChangesSavesThemOrSaysTheSavedVersionIsPrinted) {
    Vek_CViewIL* view = CounterWithALineTyped();
    ASSERT_NE(view, nullptr);
    const std::string saved = zamtest::ReadText(Counter());
    ASSERT_TRUE(Frame()->GetActiveDocument()->IsModified());
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    const struct {
        int answer;
        bool printed, savedNow;
    } cases[] = {{um::IDCANCEL, false, false}, {um::IDNO, true, false}, {um::IDYES, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        log.clear();
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text,
                  "Counter has changes that are not saved, and the printout is made from the saved POU.\n\n"
                  "Yes: save the changes and print them.\nNo: print Counter as it was last saved.");
        EXPECT_EQ(!log.empty() && log.back() == "PrnShowDialog", c.printed);
        EXPECT_EQ(Frame()->GetActiveDocument()->IsModified(), !c.savedNow);
        const std::string now = zamtest::ReadText(Counter());
        EXPECT_EQ(now.find("Wrapped := FALSE;") != std::string::npos, c.savedNow) << now;
        if (!c.savedNow) EXPECT_EQ(now, saved);
    }
    // Saved: Print asks nothing more.
    log.clear();
    messages_.Clear();
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(messages_.Entries().empty());
    EXPECT_EQ(log.back(), "PrnShowDialog");
    Pog_SetCallLog(nullptr);
}

// Ctrl+S says "Saving..." while the POU is written, and the status bar
// says "Ready" again once the save is over, without another key or click.
TEST_F(VekFrameTest, AfterCtrlSTheStatusBarIsReadyAgain) {
    Vek_CViewIL* view = CounterWithALineTyped();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Frame()->GetActiveDocument()->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    EXPECT_NE(zamtest::ReadText(Counter()).find("Wrapped := FALSE;"), std::string::npos);
    CStatusBarEx* status = Frame()->GetStatusBar();
    EXPECT_EQ(status->GetPaneText(0).toStdString(), "Saving...");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status->GetPaneText(0) == QStringLiteral("Ready"); }, 3000))
        << status->GetPaneText(0).toStdString();
    Screenshot("vek-ready-after-ctrl-s.png");
}

// The FBD view's own Print draws the diagram into the PDF file (the page's
// text holds the block's and the variables' names and none of the records
// of the file) and says in the status bar what it wrote.
TEST_F(VekFrameTest, PrintDrawsTheFbdDiagramIntoThePdf) {
    if (!pog_print_driver::CanReadPdfText())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils)";
    const std::string fbd =
        AddNewMain(5,
                   "FBD\r\n@@NBID=3\r\n@BOX:1,P=(20,10),S=(10,8),C=(2,2),X=TON\r\nT=TON\r\n"
                   "@VAR:2,P=(5,12),S=(8,2),C=(1,1),X=Start\r\n"
                   "@VAR:3,P=(40,12),S=(8,2),C=(1,1),X=Lamp\r\n"
                   "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\nP=(13.13;20.13)\r\n"
                   "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\r\nP=(30.13;40.13)");
    EDFB_InstallOpener();
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    ASSERT_TRUE(app_->OpenDocumentFile(fbd));
    const std::string pdf = install_->Env().Path("main.pdf");
    ASSERT_TRUE(pog_print_driver::PrintToPdf([this] { Frame()->RouteCommand(57607); }, pdf));
    const std::string page = pog_print_driver::PdfText(pdf);
    for (const char* shown : {"POU: Main   Language: FBD", "TON", "Start", "Lamp"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    for (const char* listed : {"@BOX", "@VAR", "@ARC", "#info=", "P=("})
        EXPECT_EQ(page.find(listed), std::string::npos) << listed << "\n" << page;
    EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(),
              "1 page printed into the PDF file " + pdf);
    std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
    pog_print_driver::RenderFirstPage(pdf, VELMORA_OUT_DIR "/artifacts/vek-fbd-print-page1");
    Vek_CDocTemplate::SetFbdOpener(nullptr);
}

TEST_F(VekFrameTest, PrintInTheFbdViewSavesTheGuidelineAreas) {
    const std::string fbd = AddNewMain(5, "FBD");
    EDFB_InstallOpener();
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    ASSERT_TRUE(app_->OpenDocumentFile(fbd));
    const std::string guidelines = app_->GetGuidelinesFile();
    ASSERT_FALSE(guidelines.empty());
    std::filesystem::remove(guidelines);
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    Frame()->RouteCommand(57607);
    Pog_SetCallLog(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Pog_CPrnInterface|" + install_->SampleProject(), "CheckPOU|1|1|1|103",
                                             "ActivateHistory", "PrnShowDialog"}));
    // The guideline areas were written.
    EXPECT_TRUE(std::filesystem::exists(guidelines));
    Vek_CDocTemplate::SetFbdOpener(nullptr);
}

TEST_F(VekFrameTest, TestModeMakesTheViewReadOnlyAndReadsItsVariables) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    EXPECT_FALSE(view->isReadOnly());
    Frame()->OnWorkbenchTestMode(true, true);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(ActiveDocument()->GetTitle(),
              "1: Res1 - Counter (* Counts up to a limit *) (read only)");
    // Counter's own Increment and the globals of Res1 (Count, MaxCount,
    // Wrapped), found without regard to case.
    ASSERT_NE(view->m_listVar.GetLocalVar("INCREMENT"), nullptr);
    EXPECT_EQ(view->m_listVar.GetLocalVar("Count"), nullptr);
    EXPECT_NE(view->m_listVar.GetGlobalVar("maxcount"), nullptr);
    EXPECT_EQ(view->m_listVar.GetGlobalCount(), 3u);
    Frame()->OnWorkbenchTestMode(false, false);
    // Leaving test mode opens the project's POUs again.
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isReadOnly());
    EXPECT_EQ(view->m_listVar.GetGlobalCount(), 0u);
    EXPECT_EQ(ActiveDocument()->GetTitle(), "1: Res1 - Counter (* Counts up to a limit *)");
}

// Chosen in the workbench's Window menu (message 1108), a minimised editor
// comes back and becomes the active window.
TEST_F(VekFrameTest, TheWorkbenchsWindowMenuBringsTheEditorToTheFront) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    Frame()->showMinimized();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activeWindow(), Frame());
    QeshNotification n{};
    n.message = QESH_MSG_ACTIVATE;
    EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
    QApplication::processEvents();
    EXPECT_FALSE(Frame()->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
}

// The workbench about to exit while documents are open here: the window,
// minimised, comes back and says to close them.
TEST_F(VekFrameTest, TheWorkbenchsExitBringsTheWindowBackToCloseItsDocuments) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Frame()->showMinimized();
    QApplication::processEvents();
    messages_.Clear();
    QeshNotification n{};
    n.message = 1043;
    EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
    QApplication::processEvents();
    EXPECT_FALSE(Frame()->isMinimized());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Please close all documents before exit.");
    Screenshot("vek-restored-for-exit.png", Frame());
}

// The workbench's "save all" before each of its builds: the editor leaves
// its windows as they are when nothing needs saving; with a change, the
// document with it is shown for its question, and the window active
// before is active again afterwards.
TEST_F(VekFrameTest, TheWorkbenchsSaveAllShowsOnlyADocumentWithChanges) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    QMdiArea* area = Frame()->GetMdiArea();
    QMdiSubWindow* counter = area->activeSubWindow();
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res2/Blinker.stf")), nullptr);
    QMdiSubWindow* blinker = area->activeSubWindow();
    ASSERT_NE(blinker, counter);
    area->setActiveSubWindow(counter);
    QeshNotification n{};
    n.message = QESH_MSG_SAVE_ALL;
    n.wParam = 1;
    messages_.Clear();
    EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
    EXPECT_EQ(area->activeSubWindow(), counter);
    EXPECT_TRUE(messages_.Entries().empty());
    // Blinker changed, Counter active: the question is Blinker's, Blinker
    // is saved, Counter is active again.
    area->setActiveSubWindow(blinker);
    ActiveView()->setFocus();
    QTest::keyClick(ActiveView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(ActiveView(), QStringLiteral(" "));
    ASSERT_TRUE(ActiveDocument()->IsModified());
    Vek_CBaseDocument* changed = ActiveDocument();
    area->setActiveSubWindow(counter);
    messages_.ScriptAnswers({um::IDOK});
    EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_FALSE(changed->IsModified());
    EXPECT_EQ(area->activeSubWindow(), counter);
}

// The ST bar's buttons read as their keywords and insert them, followed by
// a blank, at the caret; a read-only view takes none.
TEST_F(VekFrameTest, UpdatingAllDocumentsPassesTheSenderByAndATestModeChangeReachesEveryView) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* counter = ActiveView();
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res2/Blinker.stf")), nullptr);
    Vek_CViewIL* blinker = ActiveView();
    ASSERT_NE(blinker, counter);
    const int before = counter->font().pointSize();
    QFont font = counter->font();
    font.setPointSize(before + 7);
    Frame()->m_fontST = font;
    app_->UpdateAllDocuments(blinker, 0, nullptr);
    EXPECT_EQ(counter->font().pointSize(), before + 7);
    EXPECT_EQ(blinker->font().pointSize(), before);
    // Entering test mode updates every view, and makes both read-only.
    Frame()->OnWorkbenchTestMode(true, true);
    EXPECT_EQ(blinker->font().pointSize(), before + 7);
    EXPECT_TRUE(counter->isReadOnly());
    EXPECT_TRUE(blinker->isReadOnly());
    Frame()->OnWorkbenchTestMode(false, false);
}

TEST_F(VekFrameTest, TheStBarsKeywordButtonsInsertTheirKeywordAtTheCaret) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    QToolBar* bar = nullptr;
    for (QToolBar* candidate : Frame()->findChildren<QToolBar*>())
        if (candidate->windowTitle() == QLatin1String("ST")) bar = candidate;
    ASSERT_NE(bar, nullptr);
    struct Case {
        int command;
        const char* text;
    };
    std::string typed;
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
    for (const Case& c : {Case{757, "IF"}, Case{755, ":="}, Case{809, "TRUE"}, Case{758, "THEN"},
                          Case{790, "END_IF;"}}) {
        QAction* action = Frame()->GetCommandAction(c.command);
        EXPECT_EQ(action->text(), QLatin1String(c.text));
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << c.text;
        ASSERT_TRUE(button->isEnabled()) << c.text;
        QTest::mouseClick(button, Qt::LeftButton);
        typed += std::string(c.text) + " ";
    }
    EXPECT_TRUE(view->toPlainText().endsWith(QString::fromStdString(typed))) << view->toPlainText().toStdString();
    Screenshot("vek-st-keyword-bar.png");
    const QString before = view->toPlainText();
    Frame()->OnWorkbenchTestMode(true, true);
    view = ActiveView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton);  // the buttons follow the view's state
    QAction* ifAction = Frame()->GetCommandAction(757);
    EXPECT_FALSE(ifAction->isEnabled());
    Frame()->RouteCommand(757);
    EXPECT_EQ(view->toPlainText(), before);
    Frame()->OnWorkbenchTestMode(false, false);
}

// Answers the next modal dialog (looked for during about a second): types
// `text` into its first line edit and presses Enter.
void AnswerNextDialog(const QString& text, int tries = 50) {
    QTimer::singleShot(20, [text, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            if (tries > 0) AnswerNextDialog(text, tries - 1);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>();
        if (!edit) return;
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

TEST_F(VekFrameTest, CtrlGGoesToALineAndTheTabSettingReachesLaterViews) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CViewIL* view = ActiveView();
    AnswerNextDialog(QStringLiteral("4"));
    Frame()->RouteCommand(754);
    EXPECT_EQ(view->m_nTabSize, 4);
    EXPECT_EQ(Frame()->m_lSTTab, 4);

    ShowActive();  // the dialog had the activation
    view->setFocus();
    AnswerNextDialog(QStringLiteral("4"));
    QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 4);
    EXPECT_EQ(view->textCursor().positionInBlock(), 0);
    // A line the text does not have leaves the caret where it is.
    view->moveCursor(QTextCursor::Start);
    ShowActive();
    AnswerNextDialog(QStringLiteral("40"));
    QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 1);
}

TEST_F(VekFrameTest, CtrlIOpensTheVariableSelectorAndInsertsTheChosenName) {
    Sql(vektest::kTargetWithoutLReal);
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CViewIL* view = ActiveView();
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    ASSERT_NE(selector.Dialog(), nullptr);
    EXPECT_TRUE(selector.Dialog()->isVisible());
    // It offers the types of the POU's target (here without LREAL).
    vektest::ExpectTypesOfTheTargetWithoutLReal(selector);
    // While it is open the editor tells the workbench it is busy (not to
    // be closed); free again once the selector answered.
    QeshNotification busy{};
    busy.message = QESH_MSG_MODES;
    busy.wParam = 1;
    EXPECT_EQ(Frame()->OnWorkbenchMessage(busy), 0);
    Screenshot("vek-variable-selector.png", selector.Dialog());
    // The selector answers with the chosen name: it goes in at the caret,
    // followed by a blank; a cancelled choice inserts nothing.
    selector.Gwi_NotifySymbolSelection(view, 1, nullptr, "Wrapped");
    selector.Gwi_NotifySymbolSelection(view, 0, nullptr, "Increment");
    EXPECT_TRUE(view->toPlainText().endsWith(QStringLiteral("END_IF;Increment ")));
    EXPECT_TRUE(ActiveDocument()->IsModified());
    EXPECT_EQ(Frame()->OnWorkbenchMessage(busy), 1);
    selector.Gwi_Close();
}

TEST_F(VekFrameTest, BuildProgramWithoutTheWorkbenchsConsentBuildsNothing) {
    // No workbench runs here: its answer to "before a build" is 0.
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CViewIL* view = ActiveView();
    view->setFocus();
    QTest::keyClicks(view, "X");
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    QTest::keyClick(view, Qt::Key_F3, Qt::AltModifier);
    EXPECT_FALSE(ActiveDocument()->IsModified());  // saved
    EXPECT_FALSE(Tov_IsThreadRunning());
    // The output says why nothing was built.
    QListWidget* list = Frame()->GetOutputBar()->GetTraceList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Nothing was built: no workbench is running.");
}

TEST_F(VekFrameTest, CtrlRInsertsTheBlockChosenInTheBlockSelector) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CViewIL* view = ActiveView();
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    bool chosen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<Tuvy_CDiaBlock*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QTest::keyClicks(dialog->NameField(), "AND");
        Screenshot("vek-block-selector.png", dialog);
        chosen = true;
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(view->toPlainText().endsWith(QStringLiteral("END_IF;AND ")));
}

TEST_F(VekFrameTest, LayoutDialogShowsAndHidesTheBars) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    // Untick the option bar and the status bar, keep the others.
    bool answered = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<Vek_CDlgLayout*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (int id : {Vek_CDlgLayout::IDC_OPTION_BAR, Vek_CDlgLayout::IDC_STATUS_BAR})
            if (auto* box = qobject_cast<QAbstractButton*>(dialog->Control(id))) {
                EXPECT_TRUE(box->isChecked());
                box->click();
            }
        Screenshot("vek-layout.png", dialog);
        answered = true;
        dialog->accept();
    });
    Frame()->RouteCommand(783);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());
    EXPECT_FALSE(Frame()->GetStatusBar()->isVisible());
    EXPECT_TRUE(Frame()->GetLanguageBar(2)->isVisible());  // ST
}

TEST_F(VekFrameTest, RecentFilesKeepOnlyThisProjectsExistingPous) {
    // Written before the start: another project's POU, a deleted one of
    // this project, and Blinker.
    // "Vek.INI" lies in the application's "Bin" folder, beside "Tamberl.ini".
    const std::string profile = plat::paths::DirName(install_->TamberlIni()) + "/Vek.INI";
    const std::string other = install_->ProjectsFolder() + "/Other/C/R/P.stf";
    const std::string gone = Sample("Config1/Res1/Gone.stf");
    const std::string blinker = Sample("Config1/Res2/Blinker.stf");
    plat::profile::WriteString(profile, "Recent File List", "File1", other);
    plat::profile::WriteString(profile, "Recent File List", "File2", gone);
    plat::profile::WriteString(profile, "Recent File List", "File3", blinker);
    ASSERT_TRUE(Start(Counter()));
    EXPECT_EQ(app_->m_strProfileName, profile);
    EXPECT_EQ(app_->GetRecentFiles(), (std::vector<std::string>{Counter(), blinker}));
    EXPECT_EQ(plat::profile::GetString(profile, "Recent File List", "File2", ""), blinker);
    EXPECT_EQ(plat::profile::GetString(profile, "Recent File List", "File3", ""), "");
}

}  // namespace

namespace {

// The stand-in options module of the settings tests: option n reads as the
// colour 0x00FF0000 | n; it counts its initialisations; its dialog answers
// the sum of its two arguments.
class VekOptionsTest : public vektest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        install_->Env().Set("VELMORA_MODULE_PATH", VEK_TEST_OPT_DIR);
        module_ = plat::modules::Module::Load("OPT");
        ASSERT_NE(module_, nullptr) << "options test module not built in " << VEK_TEST_OPT_DIR;
        module_->Entry<void (*)()>("TestOpt_Reset")();
    }
    void TearDown() override {
        app_.reset();
        module_.reset();
        EditorTest::TearDown();
    }
    int32_t InitCalls() { return module_->Entry<int32_t (*)()>("TestOpt_InitCalls")(); }
    std::unique_ptr<plat::modules::Module> module_;
};

TEST_F(VekOptionsTest, CustomizeOpensTheDialogWithTheViewsPagesAndReadsTheOptionsAgain) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    // The colours came from the module: ST slot 1 is option 21, slot 3
    // option 20, the background (slot 2) option 46.
    EXPECT_EQ(Frame()->m_colorsST.GetColor(1), 0x00FF0015u);
    EXPECT_EQ(Frame()->m_colorsST.GetColor(3), 0x00FF0014u);
    EXPECT_EQ(Frame()->m_colorsST.GetBackgroundColor(), 0x00FF002Eu);
    QAction* customize = Frame()->GetCommandAction(842);
    EXPECT_TRUE(customize->isEnabled());
    // An ST view opens page set 3.
    EXPECT_EQ(Frame()->OnCustomize(), static_cast<intptr_t>(Frame()->winId()) + 3);
    // Ctrl+U opens it too, and the options are read again afterwards.
    Frame()->m_colorsST.SetColor(1, 0);
    const int32_t before = InitCalls();
    QTest::keyClick(ActiveView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(InitCalls(), before + 1);
    EXPECT_EQ(Frame()->m_colorsST.GetColor(1), 0x00FF0015u);
    // The next press, now on a window around the view, counts again.
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(InitCalls(), before + 2);
    // Without a document window there is nothing to customize.
    Frame()->GetMdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(Frame()->OnCustomize(), 0);
}

}  // namespace

// The Window menu lists the open documents, the active one checked; an
// entry brings its window to the front.
TEST_F(VekFrameTest, TheWindowMenuListsTheOpenDocuments) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res2/Blinker.stf")), nullptr);
    QMdiArea* area = Frame()->GetMdiArea();
    QMdiSubWindow* blinker = area->activeSubWindow();
    auto* window = Frame()->menuBar()->findChild<QMenu*>(QStringLiteral("VekWindowMenu"));
    ASSERT_NE(window, nullptr);
    std::vector<std::string> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->isCheckable() && a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit())
                entries.push_back(a->text().toStdString() + (a->isChecked() ? " (checked)" : ""));
        Screenshot("vek-window-menu.png", menu);
        QTest::keyClick(menu, Qt::Key_1);
    });
    window->exec(Frame()->mapToGlobal(QPoint(0, 20)));
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "&1 1: Res1 - Counter (* Counts up to a limit *)",
                           "&2 2: Res2 - Blinker (* Toggles a lamp periodically *) (checked)"}));
    EXPECT_NE(area->activeSubWindow(), blinker);
    EXPECT_EQ(ActiveDocument()->GetTitle(), "1: Res1 - Counter (* Counts up to a limit *)");
}

TEST_F(VekFrameTest, MenusShowTheImagesOfTheMainAndDebugBarButtons) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    struct Case {
        int command;
        bool image;
    } cases[] = {
        {57601, true},   // Open: a main bar button
        {57603, true},   // Save
        {861, true},     // Build Program
        {978, true},     // Clear Output Window: a debug bar button
        {57602, false},  // Close: on no bar
        {783, false},    // Layout: on no bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Frame()->GetMenuSpawn().HasImage(c.command), c.image);
        EXPECT_EQ(!Frame()->GetCommandAction(c.command)->icon().isNull(), c.image);
    }
    QMenu* file = Frame()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    file->popup(Frame()->mapToGlobal(QPoint(0, 20)));
    Screenshot("vek-file-menu.png", file);
    file->hide();
    // The bars' buttons show the same images, their words in their tips;
    // a button without an image keeps its words.
    int shown = 0;
    std::vector<QToolButton*> buttons;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
        if (bar->windowTitle() == QStringLiteral("Standard") || bar->windowTitle() == QStringLiteral("Debug Target"))
            for (auto* button : bar->findChildren<QToolButton*>()) buttons.push_back(button);
    for (auto* button : buttons) {
        QAction* action = button->defaultAction();
        if (!action || !action->data().isValid()) continue;
        for (int id : {57601, 57603, 860, 861, 978})
            if (action == Frame()->GetCommandAction(id)) {
                ++shown;
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << id;
                EXPECT_FALSE(button->icon().isNull()) << id;
                EXPECT_FALSE(button->toolTip().isEmpty()) << id;
            }
        if (action->icon().isNull()) EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly) << action->data().toInt();
    }
    EXPECT_GE(shown, 5);
    Screenshot("vek-tool-bars.png");

    // Loading a resource forgets the images held; an unknown one holds none.
    CMenuSpawn spawn;
    spawn.SetImageSource([](int command) { return command == 57601 ? QIcon(QPixmap(16, 16)) : QIcon(); });
    EXPECT_TRUE(spawn.LoadToolBarResource(310));
    EXPECT_TRUE(spawn.HasImage(57601));
    EXPECT_FALSE(spawn.HasImage(860));  // no image drawn for it
    EXPECT_FALSE(spawn.LoadToolBarResource(4242));
    EXPECT_FALSE(spawn.HasImage(57601));
    // A menu item of a command without an image loses its old one only
    // when asked.
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open"));
    open->setData(57601);
    QAction* other = menu.addAction(QStringLiteral("Other"));
    other->setData(1);
    other->setIcon(QIcon(QPixmap(16, 16)));
    EXPECT_TRUE(spawn.AddToolBarResource(310));
    EXPECT_EQ(spawn.RemapMenu(&menu, false), 1);
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_FALSE(other->icon().isNull());
    EXPECT_EQ(spawn.RemapMenu(&menu, true), 1);
    EXPECT_TRUE(other->icon().isNull());
    Screenshot("vek-menu-images.png");
}

namespace {

// The colour of a cursor's pixel (0x00BBGGRR), or -1 where it is transparent.
int64_t CursorPixel(const QCursor& cursor, int x, int y) {
    const QColor c = cursor.pixmap().toImage().pixelColor(x, y);
    if (c.alpha() == 0) return -1;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

TEST(VekEdit, CursorTakesTheTwoColoursAndLeavesTheMaskTransparent) {
    zamtest::EnsureApplication();
    // The maker: black pixels take the first colour, others the second.
    QImage bitmap(3, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, 0xFF000000);
    bitmap.setPixel(1, 0, 0xFFFFFFFF);
    bitmap.setPixel(2, 0, 0xFF00FF00);
    const auto made = MakeColouredCursor(bitmap, 0x00FF00, 1, 0, 0x0000FF, 0x123456);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(CursorPixel(*made, 0, 0), 0x0000FF);
    EXPECT_EQ(CursorPixel(*made, 1, 0), 0x123456);
    EXPECT_EQ(CursorPixel(*made, 2, 0), -1);
    EXPECT_EQ(made->hotSpot(), QPoint(1, 0));
    EXPECT_FALSE(MakeColouredCursor(QImage(), 0x00FF00, 0, 0, 0, 0).has_value());

    // Without a main frame the control's cursor is black and white; it is
    // set on the text area only.
    Vek_CEdit edit;
    edit.resize(200, 120);
    edit.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(edit.viewport(), &enter);
    ASSERT_TRUE(edit.GetCursor().has_value());
    const QCursor cursor = edit.viewport()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(Vek_CEdit::kHotX, Vek_CEdit::kHotY));
    EXPECT_EQ(CursorPixel(cursor, 4, 7), 0x000000);   // the stem
    EXPECT_EQ(CursorPixel(cursor, 5, 7), 0xFFFFFF);   // its core
    EXPECT_EQ(CursorPixel(cursor, 0, 7), -1);         // green: transparent
    EXPECT_NE(edit.verticalScrollBar()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(VekFrameTest, EditCursorTakesTheFbdCursorColoursOfTheMainFrame) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->m_colorsFBD.SetColor(12, 0x00AA00);  // cursor colour A: the core
    Frame()->m_colorsFBD.SetColor(13, 0x0000CC);  // cursor colour B: the stem
    Vek_CEdit edit;
    edit.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(edit.viewport(), &enter);
    EXPECT_EQ(CursorPixel(edit.viewport()->cursor(), 4, 7), 0x0000CC);
    EXPECT_EQ(CursorPixel(edit.viewport()->cursor(), 5, 7), 0x00AA00);
    // Colours changed since are taken the next time the pointer comes in.
    Frame()->m_colorsFBD.SetColor(13, 0x332211);
    QApplication::sendEvent(edit.viewport(), &enter);
    EXPECT_EQ(CursorPixel(edit.viewport()->cursor(), 4, 7), 0x332211);
}

TEST(VekLanguage, TextsComeFromTheModuleOfTheUsersLanguage) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "12");  // French, no module installed: English
    Vek_CApp app;
    EXPECT_FALSE(app.LoadLanguageResourceDll("Vek"));
    EXPECT_EQ(Vek_Str(VEK_IDS_READY), "Ready");

    SpeakLanguage(env, "7");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(VEK_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libVekDEU.so"));
    ASSERT_TRUE(app.LoadLanguageResourceDll("Vek"));
    EXPECT_EQ(Vek_Str(VEK_IDS_READY), "Bereit");
    EXPECT_EQ(Vek_Str(VEK_IDS_SAVE_CURRENT), "Aktuelle Änderungen speichern?");
    // A text the module does not translate stays English; an unknown
    // number has none.
    EXPECT_EQ(Vek_Str(VEK_IDS_SAVING), "Saving...");
    EXPECT_EQ(Vek_Str(4242), "");
    SpeakLanguage(env, "9");  // English needs no module
    EXPECT_FALSE(app.LoadLanguageResourceDll("Vek"));
    EXPECT_EQ(Vek_Str(VEK_IDS_READY), "Ready");
}

TEST_F(VekFrameTest, TheOutputBarsSizeIsKeptWithTheEditLayout) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->resize(800, 600);
    Frame()->show();
    CBuildBar* bar = Frame()->GetOutputBar();
    bar->show();
    Frame()->resizeDocks({bar}, {170}, Qt::Vertical);
    QApplication::processEvents();
    const QSize saved = bar->size();
    ASSERT_NE(saved, QSize(100, 100));
    Frame()->SaveBarState();
    const std::string profile = Frame()->GetProfileFile();
    EXPECT_EQ(plat::profile::GetInt(profile, "BARPOSEDIT-Bar59424", "Height", 0), saved.height());
    EXPECT_EQ(plat::profile::GetInt(profile, "BARPOSEDIT-Bar59424", "Width", 0), saved.width());
    // The next start asks for that size again; the debugging layout has
    // none saved.
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start(Counter()));
    EXPECT_EQ(Frame()->GetOutputBar()->GetDefaultSize(), saved);
    EXPECT_EQ(CSizingControlBar::GlobalLoadState(Frame(), profile, "BARPOSDEBUG"), 0);
}

TEST_F(VekFrameTest, ADocumentWindowWithoutASavedPlacementTakesMostOfTheArea) {
    // Opened before the frame is shown, as at start-up.
    ASSERT_TRUE(Start(Counter()));
    Frame()->resize(900, 700);
    ShowActive();
    QApplication::processEvents();
    QMdiSubWindow* window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    const QSize room = Frame()->GetMdiArea()->contentsRect().size();
    EXPECT_GE(window->width(), room.width() * 3 / 4);
    EXPECT_GE(window->height(), room.height() * 3 / 4);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(window->geometry())) << window->geometry().x();
    // One opened while the frame is shown takes that size at once.
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res2/Blinker.stf")), nullptr);
    QMdiSubWindow* second = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(second, window);
    EXPECT_GE(second->width(), room.width() * 3 / 4);
    EXPECT_GE(second->height(), room.height() * 3 / 4);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(second->geometry()));
    Screenshot("vek-document-default-size.png");
    second->close();
    QApplication::processEvents();
    window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    // A placement saved by the user is taken at the next start instead.
    window->setGeometry(10, 20, 400, 300);
    Frame()->SaveBarState();
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start(Counter()));
    Frame()->resize(900, 700);
    ShowActive();
    QApplication::processEvents();
    window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(400, 300));
}

TEST_F(VekFrameTest, ASavedLayoutNamingUnknownBarsRemovesTheProfile) {
    // The profile's edit layout names a bar the frame does not have.
    std::string bin;
    ASSERT_TRUE(OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, bin));
    const std::string profile = plat::paths::Join(bin, "Vek.INI");
    ASSERT_TRUE(plat::profile::WriteString(profile, "BARPOSEDIT", "Bars", "1"));
    ASSERT_TRUE(plat::profile::WriteString(profile, "BARPOSEDIT", "BarNames", "NoSuchBar"));
    ASSERT_TRUE(plat::paths::IsFile(profile));
    ASSERT_TRUE(Start(Counter()));
    EXPECT_EQ(Frame()->GetProfileFile(), profile);
    // (The open wrote the recent files into a new profile since.)
    EXPECT_TRUE(bosk::SavedBarNames(profile, "BARPOSEDIT").empty());
    EXPECT_EQ(plat::profile::GetString(profile, "BARPOSEDIT", "Bars", "none"), "none");
    // The default edit layout is shown.
    EXPECT_TRUE(Frame()->GetOptionBar()->isVisibleTo(Frame()));
    EXPECT_TRUE(Frame()->GetLanguageBar(VEK_LANG_ST)->isVisibleTo(Frame()));
}

TEST_F(VekFrameTest, GuidelineAreasAreReadWithTheirMinimumsAndDefaultWidthsAndSavedBack) {
    ASSERT_TRUE(Start(Counter()));
    const std::string file = app_->GetGuidelinesFile();
    ASSERT_EQ(file.rfind(install_->Root(), 0), 0u) << file;  // the test's own installation
    auto write = [&](const char* key, const char* value) {
        ASSERT_TRUE(plat::profile::WriteString(file, "GUIDELINES", key, value));
    };
    write("Inputs_Width", "40");
    write("Logics_Width", "90");
    write("To_Width", "10");
    write("Outputs_Width", "30");
    write("Outputs_Visible", "0");
    app_->LoadGuidelines();
    struct Area {
        const char* name;
        int width, minimum, visible;
    } areas[] = {{"Inputs", 40, 22, 1}, {"From", 0, 17, 1}, {"Logics", 90, 22, 1}, {"To", 10, 12, 1},
                 {"Outputs", 30, 23, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(areas[i].name);
        EXPECT_EQ(app_->m_guidelines[i].name, areas[i].name);
        EXPECT_EQ(app_->m_guidelines[i].width, areas[i].width);
        EXPECT_EQ(app_->m_guidelines[i].minimumWidth, areas[i].minimum);
        EXPECT_EQ(app_->m_guidelines[i].visible, areas[i].visible);
    }
    // Saved back as decimal text.
    app_->m_guidelines[1].width = 25;
    app_->SaveGuidelines();
    EXPECT_EQ(plat::profile::GetString(file, "GUIDELINES", "From_Width", ""), "25");
    EXPECT_EQ(plat::profile::GetString(file, "GUIDELINES", "Outputs_Visible", ""), "0");
    // Widths adding up to 0 give the defaults: four equal areas and a
    // Logics area three times as wide (to within the division's rest).
    for (const char* key : {"Inputs_Width", "From_Width", "Logics_Width", "To_Width", "Outputs_Width"}) write(key, "0");
    app_->LoadGuidelines();
    const int d = app_->m_guidelines[0].width;
    EXPECT_GT(d, 0);
    for (int i : {1, 3, 4}) EXPECT_EQ(app_->m_guidelines[i].width, d);
    EXPECT_GE(app_->m_guidelines[2].width, 3 * d);
    EXPECT_LT(app_->m_guidelines[2].width, 3 * d + 3);
}

// A line the generation-3 make tool hands to the editor (copy data) goes to
// the running build, which sends it on to the output bar; without a running
// build it is dropped, and the block is taken either way.
TEST_F(VekFrameTest, AMakeToolLineReachesTheRunningBuildsOutput) {
    ASSERT_TRUE(Start(Counter()));
    auto* bar = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    bar->Clear();
    const char line[] = "compiling Counter\r\n";
    QeshNotification n{};
    n.message = QESH_MSG_COPYDATA;
    n.wParam = TOV_KIND_MESSAGE;
    n.lParam = static_cast<int64_t>(std::strlen(line));
    n.text = line;
    {
        std::unique_ptr<ERR_CError> reporter = Tov_CBuild::_NewErrorReporter();
        Tov_CBuild build(static_cast<Tov_IBuildObserver*>(Frame()));
        build.m_pError = reporter.get();
        {
            Tov_CVmo3Lock relay;
            g_pCurrentBuild = &build;
        }
        EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
        {
            Tov_CVmo3Lock relay;
            g_pCurrentBuild = nullptr;
        }
        build.m_pError = nullptr;
    }
    EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
    QTRY_COMPARE_WITH_TIMEOUT(bar->GetTraceList()->count(), 1, 5000);
    QApplication::processEvents();
    // The build's line "0::0000-0018::compiling Counter" shows its text.
    EXPECT_EQ(vekdbg::Lines(*bar->GetTraceList()), std::vector<std::string>{"compiling Counter"});
}

// The editor opens within the screen: a window kept from a larger screen
// (1464 by 998 at y = 40) comes back inside the work area, title bar and
// status bar in sight.
TEST_F(VekFrameTest, AWindowKeptFromALargerScreenOpensWithinThisOne) {
    ASSERT_TRUE(Start(Counter()));
    const std::string profile = app_->m_strProfileName;
    app_.reset();
    QeshDisconnect();
    {
        QWidget large;
        large.setGeometry(0, 40, 1464, 998);
        Bosk_CWriteWindowPlacement(profile, "VekWindowPos", Bosk_PlacementOf(large));
    }
    ASSERT_TRUE(Start(Counter()));
    QApplication::processEvents();
    const QRect area = Frame()->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(Frame()->frameGeometry())) << area.width() << "x" << area.height() << " "
                                                          << Frame()->frameGeometry().x() << ","
                                                          << Frame()->frameGeometry().y() << " "
                                                          << Frame()->frameGeometry().width() << "x"
                                                          << Frame()->frameGeometry().height();
}

// Debug Target and Simulation say what they do: in a simulation Simulation
// reads "Stop Simulation" and Debug Target is off; on the target Debug
// Target reads "Stop Debug Target" and Simulation is off.
TEST_F(VekFrameTest, TheModeCommandsSayWhetherTheyStartOrStop) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->OnWorkbenchTestMode(false, false);
    QAction* debug = Frame()->GetCommandAction(768);
    QAction* simulation = Frame()->GetCommandAction(762);
    EXPECT_EQ(debug->text(), "De&bug Target\tAlt+F6");
    EXPECT_EQ(simulation->text(), "Si&mulation\tAlt+F7");
    EXPECT_TRUE(debug->isEnabled());
    EXPECT_TRUE(simulation->isEnabled());
    Frame()->OnWorkbenchTestMode(true, true);
    EXPECT_EQ(simulation->text(), "Stop Si&mulation\tAlt+F7");
    EXPECT_TRUE(simulation->isEnabled());
    EXPECT_FALSE(debug->isEnabled());
    Frame()->OnWorkbenchTestMode(false, false);
    Frame()->OnWorkbenchTestMode(true, false);
    EXPECT_EQ(debug->text(), "Stop De&bug Target\tAlt+F6");
    EXPECT_TRUE(debug->isEnabled());
    EXPECT_FALSE(simulation->isEnabled());
    Frame()->OnWorkbenchTestMode(false, false);
    EXPECT_EQ(simulation->text(), "Si&mulation\tAlt+F7");
}

// In an FBD POU the tools and elements of the FBD bar say in the status bar
// what they do.
TEST_F(VekFrameTest, TheFbdBarsToolsSayWhatTheyDoInTheStatusBar) {
    ASSERT_NO_FATAL_FAILURE(OpenNewFbdMain());
    QToolBar* fbdBar = nullptr;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
        if (bar->isVisible() && bar->windowTitle() == QStringLiteral("FBD")) fbdBar = bar;
    ASSERT_NE(fbdBar, nullptr);
    const struct {
        int id;
        const char* said;
    } buttons[] = {{769, "Add a variable"},       {767, "Add a Function Block"}, {826, "Add a corner"},
                   {854, "Add a Jump symbol"},    {823, "Add a left power bar"}, {817, "Add a contact"},
                   {825, "Add a LD vertical connection"}, {822, "Add a coil"}, {760, "Add a comment"},
                   {761, "Draw Link"},            {853, "Draw Link with negation"},
                   {841, "Show or hide execution order"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        QWidget* button = fbdBar->widgetForAction(Frame()->GetCommandAction(b.id));
        ASSERT_NE(button, nullptr);
        Frame()->statusBar()->clearMessage();
        // The pointer comes onto the button.
        QEnterEvent enter(QPointF(4, 4), button->mapTo(Frame(), QPointF(4, 4)), button->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(), b.said);
    }
    EXPECT_EQ(fbdBar->widgetForAction(Frame()->GetCommandAction(853))->toolTip().toStdString(),
              "Draw Link with negation");
    Screenshot("vek-fbd-bar-says-what-a-tool-does.png");
    Vek_CDocTemplate::SetFbdOpener(nullptr);
}

// Options offers the guideline areas of an FBD POU and, for debugging, the
// number formats of live values, which stay disabled until then.
TEST_F(VekFrameTest, OptionsOfferTheFbdGuidelineAreasAndTheNumberFormats) {
    ASSERT_NO_FATAL_FAILURE(OpenNewFbdMain());
    // Counter's ST view has no guideline areas.
    Frame()->GetMdiArea()->activatePreviousSubWindow();
    EXPECT_FALSE(Frame()->GetCommandAction(893)->isEnabled());
    Frame()->GetMdiArea()->activateNextSubWindow();
    ASSERT_NE(dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument()), nullptr);

    QMenu* options = nullptr;
    for (QAction* menu : Frame()->menuBar()->actions())
        if (menu->text() == QStringLiteral("&Options")) options = menu->menu();
    ASSERT_NE(options, nullptr);
    QMenu* numbers = nullptr;
    for (QAction* item : options->actions())
        if (item->menu() && item->text() == QStringLiteral("&Numerical Display")) numbers = item->menu();
    ASSERT_NE(numbers, nullptr);
    std::vector<std::string> formats;
    for (QAction* item : numbers->actions()) {
        if (item->isSeparator()) continue;
        formats.push_back(item->text().toStdString());
        EXPECT_FALSE(item->isEnabled()) << formats.back();
    }
    EXPECT_EQ(formats, (std::vector<std::string>{"&Decimal", "&Hexa-Decimal", "1.234E+12", "123456.7", "12345.67",
                                                 "1234.567", "123.4567", "12.34567"}));

    // Options, "Show/Hide Guidelines Areas": Inputs unchecked and OK.
    QAction* areas = Frame()->GetCommandAction(893);
    ASSERT_TRUE(options->actions().contains(areas));
    EXPECT_EQ(areas->text().toStdString(), "Show/Hide &Guidelines Areas");
    app_->m_guidelines[0].visible = 1;
    options->popup(Frame()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    ASSERT_TRUE(areas->isEnabled());
    // The dialog is answered once the menu's click has opened it.
    bool dialogSeen = false;
    QTimer::singleShot(0, Frame(), [&] {
        auto* dialog = qobject_cast<EDFB_CDlgAreaTitles*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialogSeen = true;
        QCheckBox* inputs = dialog->CheckBox(0);
        QTest::mouseClick(inputs, Qt::LeftButton, {}, QPoint(5, inputs->height() / 2));
        Screenshot("vek-fbd-guideline-areas-from-the-menu.png", dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(options, Qt::LeftButton, {}, options->actionGeometry(areas).center());
    QTRY_VERIFY(dialogSeen);
    EXPECT_EQ(app_->m_guidelines[0].visible, 0);
    Vek_CDocTemplate::SetFbdOpener(nullptr);
}

// Ctrl+PageDown and Ctrl+PageUp in the FBD view step the zoom box's
// percentages, and the diagram follows.
TEST_F(VekFrameTest, CtrlPageDownAndUpStepTheFbdZoom) {
    ASSERT_NO_FATAL_FAILURE(OpenNewFbdMain());
    auto* view = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_EQ(view->GetZoom(), 100);
    const struct {
        Qt::Key key;
        int zoom;
    } steps[] = {{Qt::Key_PageDown, 150}, {Qt::Key_PageDown, 200}, {Qt::Key_PageUp, 150},
                 {Qt::Key_PageUp, 100}, {Qt::Key_PageUp, 75}};
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key, Qt::ControlModifier);
        EXPECT_EQ(view->GetZoom(), step.zoom);
        EXPECT_EQ(Frame()->GetOptionBar()->GetZoom(), step.zoom);
    }
    Screenshot("vek-fbd-ctrl-page-up-zoom.png");
    Vek_CDocTemplate::SetFbdOpener(nullptr);
}

// Full screen (Ctrl+1) is left while another POU opens and comes back for
// an IL, ST or FBD window; an LD window opens in the normal frame.
TEST_F(VekFrameTest, APouOpenedInFullScreenGoesBackToItForTextAndFbdWindowsOnly) {
    const std::string ld = AddNewMain(4, "LD");
    Vek_InstallLadderOpener();
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    ActiveView()->setFocus();
    QTest::keyClick(ActiveView(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(Frame()->IsFullScreenActive());
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res2/Blinker.stf")), nullptr);
    EXPECT_TRUE(Frame()->IsFullScreenActive());
    ASSERT_NE(app_->OpenDocumentFile(ld), nullptr);
    EXPECT_FALSE(Frame()->IsFullScreenActive());
    Screenshot("vek-ld-opened-from-full-screen.png");
}
