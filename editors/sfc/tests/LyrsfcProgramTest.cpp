// The SFC editor program driven in the test's own process: the command
// line, start-up with and without a POU, saving (a failed save keeps the
// changes), Save As text, the workbench's messages and the bars.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "editors/sfc/tests/LyrsfcProgramFixture.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/Lyrsf_Help.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "editors/sfc/level2/Lyrsf_CPropertiesDlg.h"
#include "platform/modules/Module.h"
#include "controls/Bosk/tests/BoskFrameChecks.h"
#include "controls/Pog/Pog.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"

namespace {

TEST(LyrsfcCommandLine, PositionItemAndReadOnlySwitches) {
    struct Case {
        std::vector<std::string> arguments;
        int readOnly;
        bool hasPosition;
        int position[5];
        const char* item;
    } cases[] = {
        {{"/p/Prj/C/R/Fill.stf", "/P", "1,2,3,4,5"}, 0, true, {1, 2, 3, 4, 5}, nullptr},
        // Four parts before commas, the fifth from what is left: "3,4" gives
        // 3, then three empty parts (the text stays "4"), then 4.
        {{"/p/Prj/C/R/Fill.stf", "/P", "3,4"}, 0, true, {3, 0, 0, 0, 4}, nullptr},
        {{"/p/Prj/C/R/Fill.stf", "-READONLY"}, 1, false, {}, nullptr},
        {{"/p/Prj/C/R/Fill.stf", "/I", "Main.FB1@R1"}, 0, false, {}, "Main.FB1@R1"},
        // Before the file name the switch's text is taken as the file name,
        // and the path behind it is read as the numbers: no 1 to 5.
        {{"/P", "1,2,3,4,5", "/p/Prj/C/R/Fill.stf"}, 0, true, {0, 0, 0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        Lyrsfc_CCommandLineInfo info;
        info.ParseCommandLine(c.arguments);
        EXPECT_EQ(info.m_bReadOnly, c.readOnly);
        EXPECT_EQ(info.m_bHasPosition, c.hasPosition);
        if (c.hasPosition)
            for (int i = 0; i < 5; ++i) EXPECT_EQ(info.m_position[i], c.position[i]) << i;
        EXPECT_EQ(info.m_bHasItem, c.item != nullptr);
        if (c.item) EXPECT_EQ(info.m_strItem, c.item);
    }
}

TEST(LyrsfcOutputBar, BuildLinesAsShown) {
    struct Case {
        const char* line;
        int kind;
        const char* shown;
    } cases[] = {
        {"2:a:b:12,7:E104:bad name\r", 2, "Err E104:(12,7):bad name"},
        {"1:x::done", 1, "done"},
        {"0: x::ok\n", 0, "ok"},
        {"3: P::warning", 3, "warning"},
        {"5:anything", 5, ""},
        {"no colon at all", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(Lyrsf_COutputBar::ParseLine(line), c.kind);
        EXPECT_EQ(line, c.shown);
    }
}

TEST(LyrsfcDialogs, PickerFollowsTheTypedTextAndNameRefusesEmpty) {
    zamtest::EnsureApplication();
    Lyrsf_CBddPicker picker(Lyrsf_CBddPicker::kGoto, {"T1", "Start", "s2", "S3"});
    QTest::keyClicks(picker.GetEdit(), "s");
    ASSERT_NE(picker.GetList()->currentItem(), nullptr);
    EXPECT_EQ(picker.GetList()->currentItem()->text(), "Start");
    QTest::keyClicks(picker.GetEdit(), "2");
    // "s2" begins only "s2".
    ASSERT_NE(picker.GetList()->currentItem(), nullptr);
    EXPECT_EQ(picker.GetList()->currentItem()->text(), "s2");
    QTest::keyClicks(picker.GetEdit(), "x");
    EXPECT_EQ(picker.GetList()->currentItem(), nullptr);
    EXPECT_EQ(picker.GetChosenText(), "s2x");
    // Choosing in the list copies the name into the edit.
    picker.GetList()->setCurrentRow(3);
    EXPECT_EQ(picker.GetEdit()->text(), "S3");
    EXPECT_EQ(picker.GetChosenText(), "S3");

    um::CollectingMessages boxes;
    um::ScopedSink sink(&boxes);
    Lyrsf_CBddName name(QString(), nullptr);
    name.show();
    name.accept();
    EXPECT_TRUE(name.isVisible());
    EXPECT_EQ(name.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.Entries().size(), 1u);
    EXPECT_EQ(boxes.Entries()[0].text, "The name is empty!");
    name.GetEdit()->setText("S12");
    name.accept();
    EXPECT_EQ(name.result(), QDialog::Accepted);
    EXPECT_EQ(name.GetNewName(), "S12");
}

TEST_F(LyrsfcTest, StartWithoutAPouEndsQuietlyAndHoldsNoRegistration) {
    EXPECT_FALSE(Start({}));
    EXPECT_EQ(QeshIsProgramRegistered("Lyrsf1"), 0);
    EXPECT_TRUE(messages_.Entries().empty());
}

// Dictionary (816, Ctrl+D): the workbench is asked to open its dictionary
// on Fill's variables (the scope form: project folder, Res1's number, the
// POU scope 8, the POU's name).
TEST_F(LyrsfcTest, DictionaryAsksTheWorkbenchForThePousVariables) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    vekdbg::RecordingLink link;
    Vek_SetWorkbenchLink(&link);
    ASSERT_NE(Document(), nullptr);
    ASSERT_NE(Document()->GetResourceRow(), nullptr);
    const std::pair<int32_t, std::string> asked{
        1, install_->SampleProject() + "\\" + std::to_string(Document()->GetResourceRow()->m_ResourceNb) +
               "\\8\\Fill"};
    Frame()->GetCommandAction(816)->trigger();
    EXPECT_EQ(link.dictionaries, (std::vector<std::pair<int32_t, std::string>>{asked}));
    Vek_SetWorkbenchLink(nullptr);
}

// Print (57607, Ctrl+P): the print hook first; its answer 1 hands the POU
// (Fill, 110 of Res1 in Config1) to the print module, in single-resource
// mode with the document's names, with the history and its dialog; any
// other answer prints nothing.
TEST_F(LyrsfcTest, PrintGoesThroughTheHookToThePrintModule) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    Frame()->GetCommandAction(57607)->trigger();
    const std::vector<std::string> expected{"Pog_CPrnInterface|" + install_->SampleProject(), "CheckPOU|1|1|1|110",
                                            "ActivateHistory", "PrnShowDialog"};
    EXPECT_EQ(log, expected);
    EXPECT_NE(Hooks().find("ProHookOnPrint\n"), std::string::npos);
    log.clear();
    app_->m_nSingleResource = 1;
    Frame()->GetCommandAction(57607)->trigger();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1], "SetSingleMode|Config1|Res1");
    app_->m_nSingleResource = 0;
    log.clear();
    install_->Env().Set("VELMORA_VOK_PRINT_ANSWER", "0");
    Frame()->GetCommandAction(57607)->trigger();
    EXPECT_TRUE(log.empty());
    Pog_SetCallLog(nullptr);
}

TEST_F(LyrsfcTest, StartOpensThePouRegistersAndShowsOneChartPane) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    EXPECT_EQ(QeshIsProgramRegistered("Lyrsf1"), 1);
    EXPECT_EQ(std::filesystem::path(app_->m_strProfileName).filename(), "Lyrsfc.INI");
    Lyrsf_CDoc* doc = Document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "1: Res1 - Fill (* Fill *)");
    EXPECT_EQ(doc->GetHeaderLine(), "PROGRAM Fill");
    EXPECT_FALSE(doc->IsModified());
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Frame()->GetCommandAction(57607)->isEnabled());
    // Renumber (F12): S1, T1 and S2 are numbered in order already; the
    // chart is marked changed all the same.
    ASSERT_TRUE(Frame()->IsCommandEnabled(813));
    QTest::keyClick(Frame()->GetActiveChartView(), Qt::Key_F12);
    EXPECT_TRUE(doc->IsModified());
    // Saved unchanged, the chart is the golden file byte for byte.
    EXPECT_TRUE(doc->OnSaveDocument(fill));
    EXPECT_EQ(zamtest::ReadText(fill), FillSource());
    // One chart view; the second chart view and the level-2 column wait
    // hidden.
    auto* frame = Frame()->GetActiveChildFrame();
    ASSERT_NE(frame, nullptr);
    Frame()->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->GetChartView()->isVisible());
    EXPECT_EQ(frame->GetChartSplitter()->VisibleCount(), 1);
    EXPECT_EQ(frame->GetOuterSplitter()->VisibleCount(), 1);
    EXPECT_EQ(frame->GetChartSplitter()->GetHiddenColumn(), 1);
    // Showing the column again brings it back; hiding the last one does not.
    frame->GetOuterSplitter()->ShowColumn();
    EXPECT_EQ(frame->GetOuterSplitter()->VisibleCount(), 2);
    frame->GetOuterSplitter()->HideColumn(1);
    frame->GetChartSplitter()->HideColumn(0);
    EXPECT_EQ(frame->GetChartSplitter()->VisibleCount(), 1);
    EXPECT_TRUE(frame->GetChartView()->isVisibleTo(frame));
    Screenshot("lyrsfc-start.png");
    // Closing gives the registration up.
    app_.reset();
    EXPECT_EQ(QeshIsProgramRegistered("Lyrsf1"), 0);
}

TEST_F(LyrsfcTest, AFailedSaveKeepsTheChangesAndSaysSo) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CDoc* doc = Document();
    ASSERT_NE(doc, nullptr);
    AddStep(doc);
    ASSERT_TRUE(doc->IsModified());
    // The source cannot be written.
    ASSERT_EQ(::chmod(fill.c_str(), 0444), 0);
    messages_.Clear();
    EXPECT_FALSE(doc->OnSaveDocument(fill));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->HasUndoHistory());
    EXPECT_TRUE(Shown("could not be saved"));
    EXPECT_EQ(zamtest::ReadText(fill), FillSource());
    EXPECT_FALSE(std::filesystem::exists(fill + ".saving~"));
    // The hook before the save ran; nobody heard of a save afterwards.
    EXPECT_NE(Hooks().find("ProHookBeforeSavePOU"), std::string::npos);
    EXPECT_EQ(Hooks().find("ProHookAfterSavePOU"), std::string::npos);
    // Once the file is writable again the same document saves, and only
    // then are the flag and the history gone.
    ASSERT_EQ(::chmod(fill.c_str(), 0644), 0);
    EXPECT_TRUE(doc->OnSaveDocument(fill));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->HasUndoHistory());
    EXPECT_NE(zamtest::ReadText(fill).find("\r\nSTEP S3 : \r\n"), std::string::npos);
    EXPECT_NE(Hooks().find("ProHookAfterSavePOU|"), std::string::npos);
}

TEST_F(LyrsfcTest, ClosingWithAFailedSaveKeepsTheWindowOpen) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    AddStep(Document());
    ASSERT_EQ(::chmod(fill.c_str(), 0444), 0);
    messages_.ScriptAnswers({um::IDYES});
    QMdiSubWindow* window = Frame()->GetActiveChildFrame();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(Shown("could not be saved"));
    ASSERT_NE(Document(), nullptr);
    EXPECT_TRUE(Document()->IsModified());
    ASSERT_EQ(::chmod(fill.c_str(), 0644), 0);
}

TEST_F(LyrsfcTest, SaveAsTextWritesOnlyTheChosenFile) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CDoc* doc = Document();
    AddStep(doc);
    const std::string hooksBefore = Hooks();
    const std::string copy = install_->Env().Path("Test.Txt");
    EXPECT_TRUE(doc->SaveAsText(copy));
    EXPECT_NE(zamtest::ReadText(copy).find("\r\nSTEP S3 : \r\n"), std::string::npos);
    // The POU itself is untouched and still waits to be saved.
    EXPECT_EQ(zamtest::ReadText(fill), FillSource());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->HasUndoHistory());
    EXPECT_EQ(Hooks(), hooksBefore);
}

TEST_F(LyrsfcTest, WorkbenchMessagesAndAnswers) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CMainFrame* frame = Frame();
    Lyrsf_CDoc* doc = Document();
    // Test mode already in force: nothing changes.
    EXPECT_EQ(frame->OnWorkbenchMessage(QESH_MSG_TEST_MODE, 0, 0), 1);
    EXPECT_EQ(frame->BarSection(), "BARPOSEDIT");
    EXPECT_EQ(frame->OnWorkbenchMessage(QESH_MSG_IS_MODIFIED, 0, 0), 0);
    AddStep(doc);
    EXPECT_EQ(frame->OnWorkbenchMessage(QESH_MSG_IS_MODIFIED, 0, 0), 1);
    EXPECT_EQ(frame->OnWorkbenchMessage(QESH_MSG_MODES, 1, 0), 1);

    // A resource's state (configuration, resource, state) reaches only the
    // documents of that resource.
    auto state = [&](int32_t configuration, int32_t resource, int32_t value) {
        uint8_t data[12];
        std::memcpy(data, &configuration, 4);
        std::memcpy(data + 4, &resource, 4);
        std::memcpy(data + 8, &value, 4);
        frame->DispatchRequest(Lyrsf_CMainFrame::kRequestResourceState, data, sizeof data);
    };
    state(1, 2, 4);
    EXPECT_EQ(doc->GetStepDebugState(), 0);
    state(1, 1, 4);
    EXPECT_EQ(doc->GetStepDebugState(), 4);
    // The step state names the resource by its number.
    const int32_t stepState[2] = {14, 2};
    frame->DispatchRequest(Lyrsf_CMainFrame::kRequestStepState, reinterpret_cast<const uint8_t*>(stepState), 8);
    EXPECT_EQ(doc->GetStepDebugState(), 4);
    const int32_t ownStep[2] = {14, 1};
    frame->DispatchRequest(Lyrsf_CMainFrame::kRequestStepState, reinterpret_cast<const uint8_t*>(ownStep), 8);
    EXPECT_EQ(doc->GetStepDebugState(), 14);

    // Kind 8 is taken silently; an unknown kind says so.
    messages_.Clear();
    const uint8_t some[16] = {};
    frame->DispatchRequest(8, some, sizeof some);
    EXPECT_TRUE(messages_.Entries().empty());
    frame->DispatchRequest(5, some, sizeof some);
    EXPECT_TRUE(Shown("Lyrsfc -> UNKNOWN MESSAGE"));

    // Entering test mode: the layout section, read-only and the bars follow.
    EXPECT_EQ(frame->SetTestMode(1, 1), 1);
    EXPECT_EQ(app_->m_nTestMode, 1);
    EXPECT_EQ(frame->BarSection(), "BARPOSDEBUG");
    EXPECT_TRUE(doc->IsReadOnlyNow());
    EXPECT_FALSE(frame->GetToolBar(50)->isVisibleTo(frame));
    EXPECT_TRUE(frame->GetToolBar(125)->isVisibleTo(frame));
    EXPECT_EQ(frame->SetTestMode(0, 0), 1);
    EXPECT_FALSE(doc->IsReadOnlyNow());
    EXPECT_TRUE(frame->GetToolBar(50)->isVisibleTo(frame));
}

TEST_F(LyrsfcTest, CloseRequestsOfTheWorkbench) {
    const std::string fill = AddFill();
    struct Case {
        uint32_t message;
        int32_t answer;
        bool saved;
    } cases[] = {
        // 1050: closes, saving without a question.
        {QESH_MSG_CLOSE, 1, true},
        // 1105: closes and leaves the changes unsaved, without a question.
        {QESH_MSG_CLOSE_UNMODIFIED, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        zamtest::WriteText(fill, FillSource());
        ASSERT_TRUE(Start({fill}));
        AddStep(Document());
        messages_.Clear();
        EXPECT_EQ(Frame()->OnWorkbenchMessage(c.message, 0, 0), c.answer);
        EXPECT_TRUE(messages_.Entries().empty());
        EXPECT_TRUE(Frame()->GetMdiArea()->subWindowList().isEmpty() ||
                    Frame()->GetMdiArea()->subWindowList().front()->isHidden());
        EXPECT_EQ(zamtest::ReadText(fill) != FillSource(), c.saved);
        app_.reset();
    }
}

TEST_F(LyrsfcTest, LayoutDialogAppliesBarsGridAndZoom) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CMainFrame* frame = Frame();
    Lyrsf_CView* view = frame->GetActiveChartView();
    ASSERT_NE(view, nullptr);
    const Lyrsf_CDlgLayout::Values before = frame->GetLayoutValues();
    EXPECT_EQ(before.chartZoom, 1);  // 100 %
    EXPECT_EQ(before.chartGrid, 1);
    // With the chart view active the LD group is off; outside test mode the
    // debug checks are.
    Lyrsf_CDlgLayout dialog(before, frame->GetLayoutEnables());
    EXPECT_TRUE(dialog.GetChartGroup()->isEnabled());
    EXPECT_FALSE(dialog.GetLDGroup()->isEnabled());
    EXPECT_FALSE(dialog.GetCheck(516)->isEnabled());
    EXPECT_TRUE(dialog.GetCheck(557)->isEnabled());
    // Other zooms are clamped: 20 gives 50, 400 gives 300.
    struct Case {
        int other;
        int zoom;
    } cases[] = {{20, 50}, {400, 300}, {120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        dialog.GetChartZoomRadio(3)->setChecked(true);
        dialog.GetChartOtherZoom()->setValue(c.other);
        frame->ApplyLayout(frame->GetLayoutValues(), dialog.GetValues());
        EXPECT_EQ(view->GetZoom(), c.zoom);
        EXPECT_EQ(plat::profile::GetInt(app_->m_strProfileName, "Layout", "Zoom", 0), c.zoom);
    }
    // Grid off and the SFC bar hidden.
    dialog.GetCheck(515)->setChecked(false);
    dialog.GetCheck(557)->setChecked(false);
    frame->ApplyLayout(frame->GetLayoutValues(), dialog.GetValues());
    EXPECT_FALSE(view->GetShowGrid());
    EXPECT_FALSE(frame->GetToolBar(110)->isVisibleTo(frame));
    EXPECT_EQ(plat::profile::GetInt(app_->m_strProfileName, "Layout", "ShowGrid", 1), 0);

    // The level-2 bar: its check is offered once a code's bar is current;
    // cleared, no code's bar shows (another code's neither) until it is
    // checked again.
    frame->ShowLanguageBar(0);
    EXPECT_FALSE(Lyrsf_CDlgLayout(frame->GetLayoutValues(), frame->GetLayoutEnables()).GetCheck(558)->isEnabled());
    frame->ShowLanguageBar(2);
    Lyrsf_CDlgLayout level2(frame->GetLayoutValues(), frame->GetLayoutEnables());
    ASSERT_TRUE(level2.GetCheck(558)->isEnabled());
    EXPECT_TRUE(level2.GetCheck(558)->isChecked());
    level2.GetCheck(558)->setChecked(false);
    frame->ApplyLayout(frame->GetLayoutValues(), level2.GetValues());
    EXPECT_EQ(frame->GetShownLanguageBar(), 0);
    frame->ShowLanguageBar(1);
    EXPECT_EQ(frame->GetShownLanguageBar(), 0);
    level2.GetCheck(558)->setChecked(true);
    frame->ApplyLayout(frame->GetLayoutValues(), level2.GetValues());
    EXPECT_EQ(frame->GetShownLanguageBar(), 1);
}

TEST_F(LyrsfcTest, OutputBarShowsTheStoredMessagesOfThePou) {
    const std::string fill = AddFill();
    const std::string folder = Sample("Config1/Res1");
    // The resource's message file: lines of this POU, of another POU and
    // of the resource.
    zamtest::WriteText(folder + "/Res1.err", "2:" + folder + "/Fill:x:3,4:E12:unknown step\r\n"
                                             "2:" + folder + "/Counter:x:1,1:E1:other POU\r\n"
                                             "1:" + folder + "/FILL::checked\r\n");
    ASSERT_TRUE(Start({fill}));
    Lyrsf_COutputBar* bar = Frame()->GetOutputBar();
    ASSERT_EQ(bar->GetTraceList()->count(), 2);
    EXPECT_EQ(bar->GetTraceList()->item(0)->text(), "Err E12:(3,4):unknown step");
    EXPECT_EQ(bar->KindOf(0), 2);
    EXPECT_EQ(bar->GetTraceList()->item(1)->text(), "checked");
    EXPECT_EQ(bar->KindOf(1), 1);
}

TEST_F(LyrsfcTest, BarLayoutsPerModeAndALayoutNamingAMissingBar) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CMainFrame* frame = Frame();
    // The first switch to test mode without a saved test layout shows the
    // breakpoints, test standard and debug bars.
    frame->SetTestMode(1, 0);
    for (int bar : {123, 125, 122}) EXPECT_TRUE(frame->GetToolBar(bar)->isVisibleTo(frame)) << bar;
    frame->SetTestMode(0, 0);
    const std::string profile = app_->m_strProfileName;
    ASSERT_TRUE(std::filesystem::exists(profile));
    EXPECT_FALSE(plat::profile::GetString(profile, "BARPOSDEBUG", "BarNames", "").empty());
    app_.reset();
    // A saved layout that names a bar this program does not have: the next
    // start deletes the profile file instead of applying it.
    plat::profile::WriteString(profile, "BARPOSEDIT", "BarNames", "ToolBar50;ToolBar999");
    plat::profile::WriteString(profile, "BARPOSEDIT", "Bars", "2");
    plat::profile::WriteString(profile, "Layout", "Zoom", "150");
    ASSERT_TRUE(Start({fill}));
    // Every setting of the file is back to its default.
    EXPECT_EQ(plat::profile::GetString(profile, "BARPOSEDIT", "BarNames", ""), "");
    EXPECT_EQ(Frame()->GetActiveChartView()->GetZoom(), 100);
    EXPECT_TRUE(Frame()->GetToolBar(50)->isVisibleTo(Frame()));
}

// Debug Target and Simulation name their mode and keep their keys in the
// menu text in both modes.
TEST_F(LyrsfcTest, DebugTargetAndSimulationTextsCarryTheirKeys) {
    ASSERT_TRUE(Start({AddFill()}));
    Lyrsf_CMainFrame* frame = Frame();
    auto text = [frame](int id) { return frame->GetCommandAction(id)->text().toStdString(); };
    frame->UpdateCommandStates();
    EXPECT_EQ(text(896), "De&bug Target\tAlt+F6");
    EXPECT_EQ(text(912), "Si&mulation\tAlt+F7");
    frame->SetTestMode(1, 1);
    frame->UpdateCommandStates();
    EXPECT_EQ(text(896), "Stop De&bug\tAlt+F6");
    EXPECT_EQ(text(912), "Stop Si&mulation\tAlt+F7");
    Screenshot("lyrsfc-test-mode-texts.png");
    frame->SetTestMode(0, 0);
    frame->UpdateCommandStates();
    EXPECT_EQ(text(896), "De&bug Target\tAlt+F6");
}

TEST_F(LyrsfcTest, ReadOnlyPouIsMarkedInItsTitleAndCannotBeSaved) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill, "/readonly"}));
    Lyrsf_CDoc* doc = Document();
    EXPECT_TRUE(doc->IsReadOnlyNow());
    EXPECT_EQ(doc->GetTitle(), "1: Res1 - Fill (* Fill *) (read only)");
    EXPECT_FALSE(Frame()->IsCommandEnabled(57603));
    EXPECT_FALSE(Frame()->IsCommandEnabled(817));
    EXPECT_FALSE(Frame()->IsCommandEnabled(813));
}

// File > Close and File > Exit, clicked in the open File menu: Close asks
// to save a changed chart (Cancel keeps it open, No closes it) and is
// disabled with no chart open; Exit closes the editor.
TEST_F(LyrsfcTest, FileMenuClosesTheChartAndExits) {
    ASSERT_TRUE(Start({AddFill()}));
    Frame()->show();
    QMenu* file = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->menu() && a->text() == "&File") file = a->menu();
    ASSERT_NE(file, nullptr);
    auto entry = [&](const QString& text) -> QAction* {
        for (QAction* a : file->actions())
            if (a->text().section('\t', 0, 0) == text) return a;
        return nullptr;
    };
    QAction* close = entry("&Close");
    QAction* exit = entry("E&xit");
    ASSERT_TRUE(close && exit);
    auto click = [&](QAction* action, const char* screenshot) {
        Frame()->UpdateCommandStates();
        file->popup(Frame()->mapToGlobal(QPoint(10, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
        if (screenshot) {
            const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
            std::filesystem::create_directories(folder);
            file->grab().save(QString::fromStdString((folder / screenshot).string()));
        }
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(action).center());
        QApplication::processEvents();
    };
    QTest::keyClick(Frame()->GetActiveChartView(), Qt::Key_F12);  // renumbered: changed
    ASSERT_TRUE(Document()->IsModified());
    messages_.ScriptAnswers({um::IDCANCEL});
    click(close, "lyrsfc-file-menu.png");
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries().back().text, "Save current modifications?");
    ASSERT_NE(Document(), nullptr);  // Cancel keeps the chart
    messages_.ScriptAnswers({um::IDNO});
    click(close, nullptr);
    EXPECT_EQ(Document(), nullptr);
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(exit->isEnabled());
    // Without a chart the buttons of a chart are grey: the LD cell sizes,
    // the grid, the Browser and the zoom box.
    for (int id : {879, 881, 769, 908}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Frame()->GetCommandAction(id)->isEnabled());
    }
    ASSERT_NE(Frame()->GetOptionBar(), nullptr);
    EXPECT_FALSE(Frame()->GetOptionBar()->GetZoomBox()->isEnabled());
    Screenshot("lyrsfc-chart-closed.png");
    click(exit, nullptr);
    EXPECT_FALSE(Frame()->isVisible());
}

// Build > Target / Code Settings, clicked with no workbench to show them:
// the user is told where they are instead of nothing happening.
TEST_F(LyrsfcTest, TargetCodeSettingsSaysWhereTheyAreWhenTheWorkbenchCannotShowThem) {
    ASSERT_TRUE(Start({AddFill()}));
    QMenu* owner = nullptr;
    QAction* settings = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (QMenu* menu = a->menu())
            for (QAction* entry : menu->actions())
                if (entry->data().toInt() == 833) owner = menu, settings = entry;
    ASSERT_TRUE(owner && settings);
    owner->popup(Frame()->mapToGlobal(QPoint(60, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    QTest::mouseClick(owner, Qt::LeftButton, {}, owner->actionGeometry(settings).center());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text.rfind("The workbench could not show the target and code settings", 0), 0u)
        << messages_.Entries()[0].text;
}

// Yes to "build first?" with no workbench to build the project: the output
// bar says so, and no command waits for a build that will not come.
TEST_F(LyrsfcTest, BuildFirstWithoutAWorkbenchSaysSo) {
    ASSERT_TRUE(Start({AddFill()}));
    messages_.ScriptAnswers({um::IDYES});
    Frame()->RouteCommand(912);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    Lyrsf_COutputBar* bar = Frame()->GetOutputBar();
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    QListWidget* list = bar->GetTraceList();
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(list->count() - 1)->text(), "Nothing was built: no workbench is running.");
    EXPECT_EQ(app_->m_nTestMode, 0);
}

// Yes to "build first?" asks the workbench (a stand-in here) to build the
// project; the end of that build, told to every program, runs the command,
// which finds the project (that the stand-in did not build) still to compile.
TEST_F(LyrsfcTest, BuildFirstAsksTheWorkbenchAndTheEndOfItsBuildRunsTheCommand) {
    ASSERT_TRUE(Start({AddFill()}));
    bosktest::ExpectTheEndOfTheWorkbenchsBuildRunsTheCommand(
        Frame()->GetOutputBar(), 912, [this] { Frame()->RouteCommand(912); }, messages_,
        install_->Env().Path("zam.log"));
    EXPECT_EQ(app_->m_nTestMode, 0);
}

TEST_F(LyrsfcTest, SimulationFromTheEditorAsksToBuildFirst) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    // The sample was never built: the editor offers a build first; Cancel
    // starts nothing.
    messages_.ScriptAnswers({um::IDCANCEL});
    Frame()->RouteCommand(912);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries().back().caption, "Fill");
    EXPECT_NE(messages_.Entries().back().text.find("not compiled with the latest"), std::string::npos);
    QApplication::processEvents();
    EXPECT_EQ(app_->m_nTestMode, 0);
    // No starts the simulation without a build: the services module tells
    // every program, this one too.
    messages_.ScriptAnswers({um::IDNO});
    Frame()->RouteCommand(912);
    QTRY_COMPARE_WITH_TIMEOUT(app_->m_nTestMode, 1, 10000);
    EXPECT_EQ(app_->m_nSimulation, 1);
    EXPECT_TRUE(Document()->IsReadOnlyNow());
    // Test mode has its debugger object; the spy list shows when wanted.
    EXPECT_NE(Frame()->GetDebugger(), nullptr);
    ASSERT_NE(Frame()->GetSpyList(), nullptr);
    EXPECT_FALSE(Frame()->GetSpyList()->isVisibleTo(Frame()));
    Frame()->RouteCommand(958);
    EXPECT_TRUE(Frame()->GetSpyList()->isVisibleTo(Frame()));
    // Stop Simulation: back to editing.
    Frame()->RouteCommand(912);
    QTRY_COMPARE_WITH_TIMEOUT(app_->m_nTestMode, 0, 10000);
    EXPECT_FALSE(Document()->IsReadOnlyNow());
    EXPECT_EQ(Frame()->GetDebugger(), nullptr);
    EXPECT_FALSE(Frame()->GetSpyList()->isVisibleTo(Frame()));
}

TEST_F(LyrsfcTest, BuildProgramChecksThePouIntoTheOutputBar) {
    const std::string fill = AddFill();
    // The chart's variables: Pump (BOOL) and Level (DINT), locals of Fill.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, InitialValue, \"Order\") VALUES ('Pump', 1, 110, 2, 1, 3, 3, '', 1);"
        "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, InitialValue, \"Order\") VALUES ('Level', 1, 110, 2, 3, 3, 3, '', 2);");
    ASSERT_TRUE(Start({fill}));
    CTraceList* list = BuildProgramFromTheKeyboard();
    EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(), "0 error(s), 0 warning(s)");
    EXPECT_TRUE(Frame()->GetOutputBar()->isVisible());
    // A double click on a message with a position selects the element
    // there: (48,12) is S1.
    zamtest::WriteText(Sample("Config1/Res1/Res1.err"),
                       "2:" + Sample("Config1/Res1/Fill") + ":x:48,12:A1:Unknown word\r\n");
    Frame()->GetOutputBar()->ShowPouMessages(fill);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Err A1:(48,12):Unknown word");
    QApplication::processEvents();
    const QRect row = list->visualItemRect(list->item(0));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    const Lyrsf_CEltList& selection = Document()->GetContext().GetSelection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0]->GetName(), "S1");
}

TEST_F(LyrsfcTest, RecentFilesKeepOnlyThisProjectsExistingPous) {
    const std::string fill = AddFill();
    const std::string counter = Sample("Config1/Res1/Counter.stf");
    const std::string gone = Sample("Config1/Res1/Gone.stf");
    const std::string elsewhere = install_->Env().Path("Other/Config1/Res1/Main.stf");
    zamtest::WriteText(elsewhere, "PROGRAM Main\r\nEND_PROGRAM\r\n");
    std::string bin;
    ASSERT_TRUE(OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, bin));
    const std::string profile = bin + "/Lyrsfc.INI";
    // The list holds four entries: the POU opened goes first and the oldest
    // falls off; then another project's POU, an entry with an item and a
    // deleted file go.
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {{gone, counter + "::I1", counter}, {fill, counter}},
        {{elsewhere, counter, gone}, {fill, counter}},
        {{elsewhere, gone, counter + "::I1", counter}, {fill}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 4; ++i) {
            const std::string key = "File" + std::to_string(i + 1);
            if (i < c.before.size())
                plat::profile::WriteString(profile, "Recent File List", key, c.before[i]);
            else
                plat::profile::DeleteKey(profile, "Recent File List", key);
        }
        ASSERT_TRUE(Start({fill}));
        EXPECT_EQ(app_->GetRecentFiles(), c.after);
        app_.reset();
    }
}

// The position's line and column go into the element's code.
TEST_F(LyrsfcTest, APositionOnTheCommandLineSelectsTheElementThere) {
    const std::string fill = AddFill();
    std::string text = zamtest::ReadText(fill);
    text.replace(text.find("Level > 80"), 10, "Level >\r\n 80");
    zamtest::WriteText(fill, text);
    // (48,36) is T1; line 2, column 1.
    ASSERT_TRUE(Start({fill, "/P", "48,36,2,1,0"}));
    QTRY_COMPARE(Document()->GetContext().GetSelection().size(), size_t(1));
    EXPECT_EQ(Document()->GetContext().GetSelection()[0]->GetName(), "T1");
    EXPECT_EQ(app_->m_nPositionPending, 0);
    auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(Document()->GetFrame());
    ASSERT_NE(frame, nullptr);
    Lyrsf_CVwCode* code = frame->GetCodeView(0);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetElement(), Document()->GetContext().GetSelection()[0]);
    COutlookStyleView* blocks = code->GetBlockList();
    ASSERT_EQ(blocks->GetCurrentBlock(), 0);
    auto* pane = qobject_cast<QPlainTextEdit*>(blocks->GetBlock(0).view);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->textCursor().blockNumber(), 1);
    EXPECT_EQ(pane->textCursor().positionInBlock(), 1);
}

TEST_F(LyrsfcTest, DeleteUndoDeleteRedoAndSaveFromTheKeyboard) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    Lyrsf_CDoc* doc = Document();
    Lyrsf_CView* view = Frame()->GetActiveChartView();
    view->setFocus();
    auto selectS2 = [&] {
        for (Lyrsf_CElt* e : doc->GetElements())
            if (e->GetName() == "S2") doc->GetContext().SelectList({e});
        Frame()->UpdateCommandStates();
    };
    auto hasS2 = [&] {
        for (Lyrsf_CElt* e : doc->GetElements())
            if (e->GetName() == "S2") return true;
        return false;
    };
    EXPECT_FALSE(Frame()->IsCommandEnabled(57643));
    selectS2();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(hasS2());
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(hasS2());
    EXPECT_EQ(doc->ComposeText(), FillSource());
    selectS2();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(hasS2());
    // The new deletion superseded the undone one: nothing to redo.
    EXPECT_FALSE(Frame()->IsCommandEnabled(57644));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(hasS2());
    // Saving ends the history (each deleted element freed once).
    EXPECT_TRUE(doc->OnSaveDocument(fill));
    EXPECT_FALSE(doc->HasUndoHistory());
    EXPECT_EQ(zamtest::ReadText(fill).find("STEP S2"), std::string::npos);
    Screenshot("lyrsfc-after-delete.png");
}

TEST_F(LyrsfcTest, ANewChartOfTheWorkbenchOpensAsS1) {
    const std::string fill = AddFill();
    // The source the workbench writes for a new SFC program.
    zamtest::WriteText(fill, "PROGRAM Fill\r\nTRANSITION\r\n__GT0\r\nFROM\r\nTO S1:\r\nEND_TRANSITION\r\n"
                             "INITIAL_STEP S1 :\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\n"
                             "END_STEP\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CDoc* doc = Document();
    ASSERT_EQ(doc->GetElements().size(), 1u);
    const Lyrsf_CElt* s1 = doc->GetElements()[0];
    EXPECT_EQ(s1->GetKind(), Lyrsf_CElt::KIND_STEP);
    EXPECT_EQ(s1->GetName(), "S1");
    EXPECT_EQ(s1->GetPosition(), (Lyrsf_Point{48, 12}));
    EXPECT_EQ(s1->GetType(), 1);  // the initial step
    // Saved and opened again, it is the same chart.
    ASSERT_TRUE(doc->OnSaveDocument(fill));
    ASSERT_TRUE(doc->ReadChart());
    ASSERT_EQ(doc->GetElements().size(), 1u);
    EXPECT_EQ(doc->GetElements()[0]->GetName(), "S1");
    EXPECT_EQ(doc->GetElements()[0]->GetPosition(), (Lyrsf_Point{48, 12}));
}

// Insert > Program > SFC in the workbench: the project adds the program to
// Res1 and its save writes the new source: the header, the twelve lines of
// the layout transition and the initial step S1, and the footer. The
// editor opens it as S1 at (48, 12); Save leaves the unchanged chart as it
// is. Once edited and the edit undone, Save writes the same chart in the
// writer's form: the layout transition and the step text of a chart of
// that one step (trailing blanks as their tables give them), twelve lines
// again, and the footer with its blank.
TEST_F(LyrsfcTest, ANewSfcProgramOfTheWorkbenchOpensAsS1AndSavesItsTwelveLines) {
    {
        Zam_CProjectStructure structure;
        ASSERT_EQ(structure.Open(install_->SampleDatabase(), 0, 0), 1);
        Zam_CProject* project = structure.GetProject();
        ASSERT_NE(project, nullptr);
        auto* resource = dynamic_cast<Zam_CResource*>(project->FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource, nullptr);
        constexpr int32_t kSfc = 1;
        Zam_CProgram* program =
            project->AddProgram(kSfc, resource, resource->FindTitleType(ZAM_SECTION_PROGRAMS), 0, 0);
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->GetName(), "UntitledSFC");
        program->SaveElement(project, false, false);
        structure.Close();
    }
    const std::string path = Sample("Config1/Res1/UntitledSFC.stf");
    // The header, the twelve lines and the footer; the writer's form ends
    // some of them with a blank, the workbench's with none.
    const std::pair<const char*, bool> lines[] = {
        {"PROGRAM UntitledSFC", false}, {"TRANSITION", true}, {"__GT0", false}, {"FROM", true},
        {"TO S1:", false}, {"END_TRANSITION", false}, {"INITIAL_STEP S1 :", true}, {"", false},
        {"#info= COORD", false}, {"[ 48 , 12 ]", false}, {"#end_info", false}, {"", false},
        {"END_STEP", false}, {"END_PROGRAM", true}};
    auto textOf = [&](bool written) {
        std::string text;
        for (const auto& [line, blank] : lines) text += std::string(line) + (written && blank ? " " : "") + "\r\n";
        return text;
    };
    const std::string made = textOf(false);
    ASSERT_EQ(zamtest::ReadText(path), made);

    ASSERT_TRUE(Start({path}));
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    Lyrsf_CDoc* doc = Document();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetElements().size(), 1u);
    Lyrsf_CElt* s1 = doc->GetElements()[0];
    EXPECT_EQ(s1->GetKind(), Lyrsf_CElt::KIND_STEP);
    EXPECT_EQ(s1->GetName(), "S1");
    EXPECT_EQ(s1->GetType(), 1);
    EXPECT_EQ(s1->GetPosition(), (Lyrsf_Point{48, 12}));
    Frame()->RouteCommand(57603);
    EXPECT_EQ(zamtest::ReadText(path), made);

    Lyrsf_CView* view = Frame()->GetActiveChartView();
    view->setFocus();
    doc->GetContext().SelectList({s1});
    Frame()->UpdateCommandStates();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(doc->GetElements().empty());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->GetElements().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(zamtest::ReadText(path), textOf(true));
    Screenshot("lyrsfc-new-chart-of-the-workbench.png");
}

// Ctrl+S says "Saving..." while the chart is written, and the status bar
// gives its idle prompt back once the save is over, without another key.
TEST_F(LyrsfcTest, AfterCtrlSTheStatusBarGivesItsPromptBack) {
    ASSERT_TRUE(Start({AddFill()}));
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    Lyrsf_CDoc* doc = Document();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->GetElements().empty());
    Lyrsf_CView* view = Frame()->GetActiveChartView();
    view->setFocus();
    doc->GetContext().SelectList({doc->GetElements()[0]});
    Frame()->UpdateCommandStates();
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    CStatusBarEx* status = Frame()->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPaneText(0).toStdString(), Lyrsf_Str(LYRSF_IDS_SAVING));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status->GetPaneText(0).toStdString() == Lyrsf_Str(LYRSF_IDS_READY); }, 3000))
        << status->GetPaneText(0).toStdString();
    Screenshot("lyrsfc-prompt-after-ctrl-s.png");
}

TEST_F(LyrsfcTest, DebugNamesOfStepsWithAndWithoutInstance) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Lyrsf_CDoc* doc = Document();
    EXPECT_EQ(doc->BuildDebugName("S3"), "S3@Fill");
    EXPECT_EQ(doc->BuildDebugName("S3", "x"), "S3.x@Fill");
    doc->m_strInstance = "Main.FB1@R1";
    EXPECT_EQ(doc->BuildDebugName("S3"), "Main.FB1.__S3@R1");
    doc->m_POUChain = {"P", "FB1", "FB2"};
    doc->m_strInstance = "P.I1.I2@R1";
    EXPECT_EQ(doc->BuildDebugName("S1"), "P.I1.I2.__FB1.__FB2.__S1@R1");
    // Without "@" the resource part is empty.
    doc->m_POUChain.clear();
    doc->m_strInstance = "Main.FB1";
    EXPECT_EQ(doc->BuildDebugName("T2"), "Main.FB1.__T2@");
}

}  // namespace

// The check before each debug session names the project's error list: the
// output bar tells it once for the life of the editor, not at each try.
TEST_F(LyrsfcTest, TheChecksBeforeDebuggingNameTheErrorListOnce) {
    ASSERT_TRUE(Start({AddFill()}));
    bosktest::ExpectErrorListNamedOnce(Frame(), Frame()->GetOutputBar()->GetTraceList(), messages_);
    Screenshot("lyrsfc-error-list-once.png");
}

// Chosen in the workbench's Window menu (message 1108), a minimised editor
// comes back and becomes the active window.
TEST_F(LyrsfcTest, TheWorkbenchsWindowMenuBringsTheEditorToTheFront) {
    ASSERT_TRUE(Start({AddFill()}));
    bosktest::ExpectWindowMenuBringsFrameToFront(
        Frame(), [this] { return Frame()->OnWorkbenchMessage(QESH_MSG_ACTIVATE, 0, 0); });
    Screenshot("lyrsfc-window-menu-front.png");
}

// A build message about the code of an action or of a transition names the
// line in that code: a double click on it selects the element, shows its
// code with the action's block current and puts the caret at the start of
// that line.
TEST_F(LyrsfcTest, ADoubleClickOnAMessageOfActionCodeGoesToItsLine) {
    const std::string fill = AddFill();
    AddFillLocals();
    // S1 runs A1 and A2; line 2 of A2 and line 2 of T1's condition name
    // unknown words.
    std::string text = zamtest::ReadText(fill);
    text.replace(text.find("A1 ( N  );"), 10, "A1 ( N  );\r\nA2 ( N  );");
    text.replace(text.find("ACTION A1 :"), 11,
                 "ACTION A2 :\r\n#info= ST\r\nPump := FALSE;\r\nValve := 1;\r\n#end_info\r\nEND_ACTION\r\n"
                 "ACTION A1 :");
    text.replace(text.find("Level > 80"), 10, "Level >\r\n Nothing");
    zamtest::WriteText(fill, text);
    ASSERT_TRUE(Start({fill}));
    CTraceList* list = BuildProgramFromTheKeyboard();
    const auto row = [list](const QString& start) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(start)) return i;
        return -1;
    };
    const struct {
        QString message;
        const char* element;
        const char* block;  // the label's name part of the block made current
    } cases[] = {{"Err A2:(48,12):0,2:", "S1", "A2"}, {"Err :(48,36):0,2:", "T1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const int at = row(c.message);
        ASSERT_GE(at, 0);
        list->scrollToItem(list->item(at));
        const QRect place = list->visualItemRect(list->item(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();
        const Lyrsf_CEltList& selection = Document()->GetContext().GetSelection();
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(selection[0]->GetName(), c.element);
        Lyrsf_CVwCode* code = Frame()->GetActiveCodeView();
        ASSERT_NE(code, nullptr);
        ASSERT_EQ(code->GetElement(), selection[0]);
        COutlookStyleView* blocks = code->GetBlockList();
        ASSERT_GE(blocks->GetCurrentBlock(), 0);
        const COutlookStyleView::Block& block = blocks->GetBlock(blocks->GetCurrentBlock());
        if (c.block) EXPECT_NE(block.label.find(c.block), std::string::npos) << block.label;
        auto* pane = qobject_cast<QPlainTextEdit*>(block.view);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->hasFocus());
        EXPECT_EQ(pane->textCursor().blockNumber(), 1);
        EXPECT_EQ(pane->textCursor().positionInBlock(), 0);
    }
    Screenshot("lyrsfc-message-goes-to-code-line.png");
}

// A build message about an LD action names a cell of its program, by its
// column and by the number of its rung plus its row in the rung: a double
// click on it shows the action's LD cell with that element selected.
TEST_F(LyrsfcTest, ADoubleClickOnAMessageOfAnLdActionSelectsTheElementItNames) {
    const std::string fill = AddFill();
    std::string text = zamtest::ReadText(fill);
    text.replace(text.find("#info= ST\r\nPump := TRUE;"), 24,
                 "#info= RVL\r\nBOF"
                 "(*Two ways*) SOR [0,1] (**) (**) XIC [1,0] (*Run*) (**) BST XIC [2,0] (*Start*) (**)"
                 " NXB XIC [2,1] (*Stop*) (**) BND OTE [3,0] (*Lamp*) (**) EOR [4,0]"
                 "(**) SOR [0,2] (**) (**) OTE [1,0] (*Done*) (**) EOR [2,0]"
                 "EOF\r\n#end_info \r\n#info= ID_MAX\r\nNextId=20");
    zamtest::WriteText(fill, text);
    ASSERT_TRUE(Start({fill}));
    Frame()->resize(1100, 700);
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    Lyrsf_COutputBar* bar = Frame()->GetOutputBar();
    QListWidget* list = bar->GetTraceList();
    const struct {
        int x, y;
        const char* selected;
    } cases[] = {
        // Rung 1 (its comment above it): Run, then Start over Stop, then Lamp.
        {1, 1, "Run"}, {2, 1, "Start"}, {3, 1, "Lamp"},
        // Stop, in the second row of rung 1, and Done, in rung 2; one past
        // the last rung goes to the last.
        {2, 2, "Stop"}, {1, 2, "Done"}, {1, 5, "Done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        bar->ShowPouMessages(fill);
        bar->OnBuildLine("2:" + fill + ":0:48,12:A1:" + std::to_string(c.x) + "," + std::to_string(c.y) + ":bad");
        ASSERT_GE(list->count(), 1);
        QListWidgetItem* item = list->item(list->count() - 1);
        ASSERT_TRUE(item->text().startsWith("Err A1:(48,12):")) << item->text().toStdString();
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const Lyrsf_CEltList& selection = Document()->GetContext().GetSelection();
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(selection[0]->GetName(), "S1");
        auto* child = Frame()->findChild<Lyrsf_CChildFrame*>();
        ASSERT_NE(child, nullptr);
        Lyrsf_CVwCode* code = child->GetCodeView(0);
        ASSERT_NE(code, nullptr);
        ASSERT_EQ(code->GetElement(), selection[0]);
        Lyrsf_CGXLd* cell = code->GetCurrentLdCell();
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->hasFocus());
        _EltRef ref;
        cell->GetSelectedElementRef(&ref);
        EXPECT_EQ(ref.text, c.selected);
    }
    Screenshot("lyrsfc-ld-message-selects-element.png");
}

// The workbench's save-all before each of its builds: with nothing changed
// the editor's windows stay as they are (no document activated in turn);
// a changed document is saved, and the window active before stays active.
TEST_F(LyrsfcTest, TheWorkbenchsSaveAllLeavesTheActiveWindowAsItWas) {
    const FillAndDrain opened = StartOnFillAndDrain();
    QMdiArea* area = Frame() ? Frame()->GetMdiArea() : nullptr;
    ASSERT_NE(area, nullptr);
    QMdiSubWindow* first = opened.fill;
    ASSERT_NE(first, nullptr);
    Lyrsf_CDoc* second = opened.drainDocument;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(area->activeSubWindow(), first);
    area->setActiveSubWindow(first);
    int activations = 0;
    const QMetaObject::Connection counting =
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [&activations] { ++activations; });
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_SAVE_ALL, 1, 0), 1);
    QObject::disconnect(counting);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(area->activeSubWindow(), first);
    // Drain changed and saved without a question: Fill stays active.
    app_->m_nAskBeforeBuildSave = 0;
    second->SetModifiedFlag(true);
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_SAVE_ALL, 1, 0), 1);
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(area->activeSubWindow(), first);
    EXPECT_TRUE(messages_.Entries().empty());
    Screenshot("lyrsfc-save-all-keeps-the-active-window.png");
}

namespace {

// The help module while it lives: the requests it received.
struct LyrsfcRecordingHelp {
    LyrsfcRecordingHelp() {
        Lyrsf_SetHelp([this](QWidget*, bool search, int32_t topic) {
            calls.push_back((search ? "search " : "content ") + std::to_string(topic));
        });
    }
    ~LyrsfcRecordingHelp() { Lyrsf_SetHelp(nullptr); }
    std::vector<std::string> calls;
};

}  // namespace

// Help: F1 and Contents ask the help module for the contents (topic 8, 12
// in test mode), Search For Help for its search (4), the action-block
// dialog's Help for topic 23; without a help module the status bar says
// that help is not installed.
TEST_F(LyrsfcTest, HelpCommandsAskTheHelpModule) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    Frame()->GetActiveChartView()->setFocus();
    const QString notInstalled = QString::fromStdString(Lyrsf_Str(LYRSF_IDS_NOT_INSTALLED));
    QTest::keyClick(Frame()->GetActiveChartView(), Qt::Key_F1);
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), notInstalled);
    {
        LyrsfcRecordingHelp help;
        QTest::keyClick(Frame()->GetActiveChartView(), Qt::Key_F1);
        Frame()->GetCommandAction(57667)->trigger();
        app_->m_nTestMode = 1;
        Frame()->GetCommandAction(898)->trigger();
        app_->m_nTestMode = 0;
        Lyrsf_CPropertiesDlg dialog(Frame(), Document(), 1);
        dialog.Fill();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), Qt::LeftButton);
        EXPECT_EQ(help.calls, (std::vector<std::string>{"content 8", "search 4", "content 12", "content 23"}));
    }
    Frame()->GetStatusBar()->SetPaneText(0, QString());
    Frame()->GetCommandAction(57667)->trigger();
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), notInstalled);
    Screenshot("lyrsfc-help-not-installed.png");
}

// Customize (911, Ctrl+U) opens the options module's dialog on page set 14
// and reads the options again; without the module's dialog the status bar
// says that it is not installed.
TEST_F(LyrsfcTest, CustomizeOpensTheOptionsDialogAndReadsTheOptionsAgain) {
    const std::string fill = AddFill();
    ASSERT_TRUE(Start({fill}));
    EXPECT_EQ(app_->OnCustomize(), 0);
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QString::fromStdString(Lyrsf_Str(LYRSF_IDS_NOT_INSTALLED)));
    app_.reset();
    install_->Env().Set("VELMORA_MODULE_PATH", LYRSFC_TEST_OPT_DIR);
    auto module = plat::modules::Module::Load("OPT");
    ASSERT_NE(module, nullptr) << "options test module not built in " << LYRSFC_TEST_OPT_DIR;
    ASSERT_TRUE(Start({fill}));
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    EXPECT_EQ(app_->OnCustomize(), static_cast<intptr_t>(Frame()->winId()) + 14);
    const auto initCalls = module->Entry<int32_t (*)()>("TestOpt_InitCalls");
    const int32_t before = initCalls();
    Frame()->GetActiveChartView()->setFocus();
    QTest::keyClick(Frame()->GetActiveChartView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(initCalls(), before + 1);
}

// A chart whose layout holds a graphic block of a kind the editor does not
// know opens with the rest of the chart and says so; a file that cannot be
// opened is told in the editor's own words only.
TEST_F(LyrsfcTest, AnUnknownGraphicBlockIsToldWhenTheChartOpens) {
    const std::string fill = AddFill();
    std::string text = FillSource();
    const std::string layout = "TO S1:\r\n";
    text.insert(text.find(layout) + layout.size(), "#info= ARROW\r\nCOORD= 8 8\r\n#end_info\r\n");
    zamtest::WriteText(fill, text);
    ASSERT_TRUE(Start({fill}));
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->GetElements().size(), 5u);
    std::vector<std::string> shown;
    for (const auto& e : messages_.Entries()) shown.push_back(e.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"ELT NOT IMPLENTED YET"}));
    Screenshot("lyrsfc-unknown-graphic-block.png");
}

// Going from one chart's window to another's, the zoom box shows the zoom
// of the chart that became active, and the output bar its POU's messages.
TEST_F(LyrsfcTest, TheZoomBoxAndTheOutputBarFollowTheActiveChart) {
    const std::string folder = Sample("Config1/Res1");
    zamtest::WriteText(folder + "/Res1.err", "2:" + folder + "/Fill:x:3,4:E12:unknown step\r\n"
                                             "2:" + folder + "/Drain:x:1,1:E1:empty action\r\n");
    const FillAndDrain opened = StartOnFillAndDrain();
    QMdiSubWindow* first = opened.fill;
    QMdiSubWindow* second = opened.drain;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(opened.drainDocument, nullptr);
    ASSERT_NE(second, first);
    QMdiArea* area = Frame()->GetMdiArea();
    Lyrsf_COutputBar* output = Frame()->GetOutputBar();
    output->show();
    const auto shown = [output] {
        return output->GetTraceList()->count() == 1 ? output->GetTraceList()->item(0)->text().toStdString() : "";
    };
    Lyrsf_COptionBar* bar = Frame()->GetOptionBar();
    const auto zoomTo = [bar](const char* text) {
        const int entry = bar->GetZoomBox()->findText(QString::fromLatin1(text), Qt::MatchStartsWith);
        ASSERT_GE(entry, 0) << text;
        bar->GetZoomBox()->setCurrentIndex(entry);
        bar->ApplyZoom();
    };
    zoomTo("150");
    ASSERT_EQ(Frame()->GetActiveChartView()->GetZoom(), 150);
    area->setActiveSubWindow(first);
    QApplication::processEvents();
    zoomTo("50");
    ASSERT_EQ(Frame()->GetActiveChartView()->GetZoom(), 50);
    area->setActiveSubWindow(second);
    QApplication::processEvents();
    EXPECT_EQ(bar->GetZoomBox()->currentText().toStdString().substr(0, 3), "150");
    EXPECT_EQ(shown(), "Err E1:(1,1):empty action");
    area->setActiveSubWindow(first);
    QApplication::processEvents();
    EXPECT_EQ(bar->GetZoomBox()->currentText().toStdString().substr(0, 2), "50");
    EXPECT_EQ(shown(), "Err E12:(3,4):unknown step");
    Screenshot("lyrsfc-zoom-box-follows-the-active-chart.png");
}
