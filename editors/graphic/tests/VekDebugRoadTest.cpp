// The editor's debugging windows inside the program: a check's error line
// in the output bar and a double click on it, breakpoints toggled with
// Alt+F12 and redrawn from the workbench's list, the current-step arrow
// while debugging, a resource state for another resource, and a malformed
// breakpoint list. The workbench is a recording link that answers as the
// workbench does; its answers arrive as message 2024.
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Yim/Yim_SpyFile.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DlgBreakpoints.h"
#include "editors/graphic/fbd/EDFB_CDiagramView.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/tests/VekLinkedEditorTest.h"
#include "platform/profile/Profile.h"
#include "shared/views/CHScrollListBox.h"
#include "toolchain/controller/Tov_Exports.h"
#include "platform/testsupport/WaitUntil.h"

namespace debug_road_test {

using vekdbg::Answer;
using vekdbg::Breakpoint;
using Mark = Vek_CDebugMargin::Mark;

class VekDebugRoad : public vekdbg::LinkedEditorTest {
protected:
    std::string Blinker() const { return Sample("Config1/Res2/Blinker.stf"); }
    // An answer of the workbench, as message 2024 brings it.
    void Answer2024(int32_t kind, const vekdbg::Bytes& data) {
        link.pending = data;
        Frame()->OnWorkbenchRequest(kind);
    }
    Vek_SDocumentRefs Refs(Vek_CViewIL* view) const { return view->GetDocumentRefs(); }
    vekdbg::Bytes ListOf(Vek_CViewIL* view, std::vector<int32_t> lines) const {
        const Vek_SDocumentRefs r = view->GetDocumentRefs();
        std::vector<Vek_SBreakPoint> records;
        for (int32_t line : lines) records.push_back(Breakpoint(r.configRef, r.resourceRef, r.pouRef, line));
        return vekdbg::ListAnswer(records);
    }
    // A function block Toggle in ST (POU 103) of resource Res<resource>
    // and an instance Tog of it in the POU `owner`; its source's path.
    std::string AddToggle(int resource, int owner, int pouOrder, int symbolOrder) {
        const std::string r = std::to_string(resource);
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (103, 'Toggle', " + r + ", 3, 2, 4, " + std::to_string(pouOrder) + ");"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, \"Order\") VALUES ('Tog', 2, " + std::to_string(owner) + ", 2, 103, 3, 3, " +
            std::to_string(symbolOrder) + ");");
        const std::string toggle = Sample("Config1/Res" + r + "/Toggle.stf");
        zamtest::WriteText(toggle, "FUNCTION_BLOCK Toggle\r\nQ := NOT Q;\r\nEND_FUNCTION_BLOCK");
        return toggle;
    }
    // The frame's "Debug Target" tool bar.
    QToolBar* DebugBar() {
        for (QToolBar* b : Frame()->findChildren<QToolBar*>())
            if (b->windowTitle() == QStringLiteral("Debug Target")) return b;
        return nullptr;
    }
    void EnterTestMode() {
        app_->m_nTestModeFlag = 0;
        Frame()->OnWorkbenchTestMode(true, true);
    }
};

bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
    return testsupport::WaitUntil(done, milliseconds);
}

TEST_F(VekDebugRoad, ACheckErrorLineDoubleClickedPutsTheCaretOnItsLine) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // An undeclared variable at the end of line 4 of the body.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClicks(view, " Bogus := 1;");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    Vek_CBaseDocument::s_nNotifyBeforeBuild = 0;  // no workbench to tell
    Frame()->RouteCommand(861);                    // Build Program
    auto* bar = qobject_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    QListWidget& list = *bar->GetTraceList();
    auto errorRow = [&] {
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(QStringLiteral("Err ")) && bar->PositionOf(row)) return row;
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return errorRow() >= 0 && !Tov_IsThreadRunning(); }))
        << vekdbg::Lines(list).size() << " lines, running " << Tov_IsThreadRunning() << ", first "
        << (list.count() ? list.item(0)->text().toStdString() : std::string());
    // The first error names the unknown word on line 4 of the view, the line
    // the user sees (the file's fifth: the hidden header "PROGRAM Counter"
    // is not counted).
    const int row = errorRow();
    const QString text = list.item(row)->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Err ")) && text.contains(QStringLiteral(":(4):BOGUS:")))
        << text.toStdString();
    EXPECT_EQ(bar->PositionOf(row)->y, 4) << text.toStdString();

    view->moveCursor(QTextCursor::Start);
    const QRect rect = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 4);
    Screenshot("vek-check-error.png");
}

TEST_F(VekDebugRoad, BreakpointsFollowTheWorkbenchAndTheStepArrowLivesInTestMode) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // The view asked for the list when it opened.
    ASSERT_FALSE(link.requests.empty());
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_BREAKPOINT_LIST);
    const Vek_SDocumentRefs refs = Refs(view);
    EXPECT_GT(refs.pouRef, 0);
    EXPECT_EQ(refs.resourceNumber, 1);

    // Alt+F12 on line 2: add (answered 0, set), then save.
    link.requests.clear();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F12, Qt::AltModifier);
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_ADD_BREAKPOINT, VEK_REQ_SAVE_BREAKPOINTS}));
    const Vek_SBreakPoint added = link.requests[0].Breakpoint();
    EXPECT_EQ(added.lPOURef, refs.pouRef);
    EXPECT_EQ(added.lLine, 2);
    EXPECT_EQ(view->GetMarks(), (std::vector<Mark>{{2, Vek_CDebugMargin::kBreakpoint}}));

    // The workbench's list redraws the marks: lines 2 and 5 stand.
    Answer2024(VEK_ANS_BREAKPOINT_LIST, ListOf(view, {2, 5}));
    EXPECT_EQ(view->GetMarks(), (std::vector<Mark>{{2, Vek_CDebugMargin::kBreakpoint}, {5, Vek_CDebugMargin::kBreakpoint}}));

    // Debugging: the resource halts in Counter; the view asks how its
    // breakpoints stand, then where it halted.
    EnterTestMode();
    link.requests.clear();
    Answer2024(VEK_ANS_STEPPING, Answer().I32(14).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(16).I32(40).bytes);
    ASSERT_GE(link.requests.size(), 2u);
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_BREAKPOINT_LIST);
    EXPECT_EQ(link.requests[1].kind, VEK_REQ_RESOLVE_STEP);
    EXPECT_EQ(link.requests[1].Breakpoint().lPosition, 40);
    Answer2024(VEK_ANS_RESOLVED_STEP,
               Answer().I32(1).Record(Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 2)).bytes);
    EXPECT_EQ(view->GetMarks().back(), (Mark{2, Vek_CDebugMargin::kCurrentStep}));
    Screenshot("vek-step-arrow.png");
    // A step: the arrow moves to line 3.
    Answer2024(VEK_ANS_RESOLVED_STEP,
               Answer().I32(1).Record(Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 3)).bytes);
    EXPECT_EQ(view->GetMarks().back(), (Mark{3, Vek_CDebugMargin::kCurrentStep}));

    // Leaving debug mode removes it.
    Frame()->OnWorkbenchTestMode(false, false);
    EXPECT_EQ(view->GetMarks(), (std::vector<Mark>{{2, Vek_CDebugMargin::kBreakpoint}, {5, Vek_CDebugMargin::kBreakpoint}}));
}

// A hit (the resource halted at a breakpoint, state 4) shows its line at
// once: the view asks where and the arrow stands on the line, before any
// step. Show current step (the debug bar's button) then puts the caret on
// that line in this window instead of asking the workbench.
TEST_F(VekDebugRoad, AHitShowsItsLineAtOnceAndShowCurrentStepGoesThere) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const Vek_SDocumentRefs refs = Refs(view);
    view->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F12, Qt::AltModifier);
    EnterTestMode();
    constexpr int32_t kAtBreakpoint = 4;
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(refs.configRef).I32(refs.resourceRef).I32(kAtBreakpoint).bytes);
    link.requests.clear();
    Answer2024(VEK_ANS_STEPPING,
               Answer().I32(kAtBreakpoint).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(16).I32(52).bytes);
    // How the breakpoints stand, where it halted (then, as after every
    // notice, the call stack).
    ASSERT_GE(link.requests.size(), 2u);
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_BREAKPOINT_LIST);
    EXPECT_EQ(link.requests[1].kind, VEK_REQ_RESOLVE_STEP);
    EXPECT_EQ(link.requests[1].Breakpoint().lPosition, 52);
    Answer2024(VEK_ANS_RESOLVED_STEP,
               Answer().I32(1).Record(Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 4)).bytes);
    EXPECT_EQ(view->GetMarks(),
              (std::vector<Mark>{{4, Vek_CDebugMargin::kBreakpoint}, {4, Vek_CDebugMargin::kCurrentStep}}));
    Screenshot("vek-breakpoint-hit-line.png");

    // The caret elsewhere; the debug bar's Show current step brings it back.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->textCursor().blockNumber() + 1, 1);
    QToolBar* bar = DebugBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    Frame()->resize(1400, 600);
    QApplication::processEvents();
    Frame()->UpdateFrameCommands();
    QAction* show = Frame()->GetCommandAction(837);
    ASSERT_TRUE(show->isEnabled());
    link.requests.clear();
    QWidget* button = bar->widgetForAction(show);
    if (button && button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        show->trigger();
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 4);
    EXPECT_TRUE(link.requests.empty()) << link.requests.size();

    // Running again: the arrow goes.
    Answer2024(VEK_ANS_STEPPING, Answer().I32(1).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(20).bytes);
    EXPECT_EQ(view->GetMarks(), (std::vector<Mark>{{4, Vek_CDebugMargin::kBreakpoint}}));
}

TEST_F(VekDebugRoad, AStateForAnotherResourceLeavesTheDocumentsButtonsAlone) {
    ASSERT_TRUE(Start(Counter()));
    ASSERT_NE(app_->OpenDocumentFile(Blinker()), nullptr);
    Frame()->show();
    std::vector<Vek_CViewIL*> views;
    for (Vek_IDebugView* view : Frame()->GetDebugViews()) views.push_back(static_cast<Vek_CViewIL*>(view));
    ASSERT_EQ(views.size(), 2u);
    Vek_CViewIL* counter = views[0]->GetDocument()->GetPOUName() == "Counter" ? views[0] : views[1];
    Vek_CViewIL* blinker = counter == views[0] ? views[1] : views[0];
    const Vek_SDocumentRefs res1 = Refs(counter);
    const Vek_SDocumentRefs res2 = Refs(blinker);
    ASSERT_NE(res1.resourceRef, res2.resourceRef);

    EnterTestMode();
    constexpr int32_t kHalted = 2;
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(res1.configRef).I32(res1.resourceRef).I32(kHalted).bytes);
    EXPECT_EQ(counter->GetDocument()->m_nDebugState, kHalted);
    constexpr int32_t kRunning = 1;
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(res2.configRef).I32(res2.resourceRef).I32(kRunning).bytes);
    EXPECT_EQ(blinker->GetDocument()->m_nDebugState, kRunning);
    EXPECT_EQ(counter->GetDocument()->m_nDebugState, kHalted);
    // The step buttons follow the active document: Counter's stay enabled.
    EXPECT_TRUE(Frame()->ShouldEnableDebugButton(0, counter->GetDocument()->m_nDebugState));
    EXPECT_TRUE(messages_.Entries().empty());
}

// An FBD view is one of the debugging views: the state of its resource
// reaches its document, the state of another resource does not.
TEST_F(VekDebugRoad, AnFbdViewTakesTheStateOfItsOwnResource) {
    vektest::FbdOpener opener;
    ASSERT_TRUE(Start(Counter()));
    auto* doc = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(Sample("Config1/Res1/Main.stf")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(app_->OpenDocumentFile(Blinker()), nullptr);
    Vek_IDebugView* fbd = nullptr;
    Vek_IDebugView* blinker = nullptr;
    for (Vek_IDebugView* view : Frame()->GetDebugViews()) {
        if (view->GetViewKind() == Vek_IDebugView::kFBD) fbd = view;
        if (view->GetResourceName() == "Res2") blinker = view;
    }
    ASSERT_NE(fbd, nullptr);
    ASSERT_NE(blinker, nullptr);
    const Vek_SDocumentRefs res1 = fbd->GetDocumentRefs();
    const Vek_SDocumentRefs res2 = blinker->GetDocumentRefs();
    ASSERT_NE(res1.resourceRef, res2.resourceRef);

    EnterTestMode();
    constexpr int32_t kHalted = 2, kRunning = 1;
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(res2.configRef).I32(res2.resourceRef).I32(kRunning).bytes);
    EXPECT_EQ(doc->GetResourceState(), 0);
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(res1.configRef).I32(res1.resourceRef).I32(kHalted).bytes);
    EXPECT_EQ(doc->GetResourceState(), kHalted);
}

// Debug FB on an FBD block: an instance of a function block of the project
// opens that block's source for the instance; a standard block, which has
// no source, opens nothing; the command waits for exactly one block.
TEST_F(VekDebugRoad, DebugFBOnAnFbdBlockOpensTheInstanceOfAUserBlock) {
    vektest::FbdOpener opener;
    // Res1 gains a function block Toggle in ST and Main an instance Tog.
    const std::string toggle = AddToggle(1, 122, 3, 9);
    ASSERT_TRUE(Start(Counter()));
    auto* doc = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(Sample("Config1/Res1/Main.stf")));
    ASSERT_NE(doc, nullptr);
    EDFB_CDiagramView* view = nullptr;
    for (QWidget* w : doc->GetViews())
        if (auto* v = dynamic_cast<EDFB_CDiagramView*>(w)) view = v;
    ASSERT_NE(view, nullptr);
    auto* tog = new EDFB_CEltFB();
    tog->SetName("Tog");
    tog->SetCategory(EDFB_CEltFB::kInstance);
    doc->GetElements().push_back(tog);
    EDFB_CElt* timer = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e != tog && e->GetKind() == EDFB_KIND_BLOCK) timer = e;
    ASSERT_NE(timer, nullptr);  // the sample's TON

    EnterTestMode();
    constexpr int kDebugFB = 829;
    view->Context().ClearSelection();
    EXPECT_EQ(view->CommandState(kDebugFB), 0);
    view->Context().SelectList({tog, timer});
    EXPECT_EQ(view->CommandState(kDebugFB), 0);

    view->Context().SelectList({timer});
    EXPECT_EQ(view->CommandState(kDebugFB), 1);
    EXPECT_TRUE(view->OnCommand(kDebugFB));
    EXPECT_TRUE(link.editedBlocks.empty());

    view->Context().SelectList({tog});
    EXPECT_EQ(view->CommandState(kDebugFB), 1);
    EXPECT_TRUE(view->OnCommand(kDebugFB));
    ASSERT_EQ(link.editedBlocks.size(), 1u);
    const auto& edited = link.editedBlocks[0];
    EXPECT_EQ(edited.language, 2);  // ST
    EXPECT_TRUE(std::filesystem::equivalent(edited.path, toggle)) << edited.path;
    EXPECT_EQ(edited.instance, "Tog@Main");
}

TEST_F(VekDebugRoad, AltF8StepsAResourceStoppedHaltedAtABreakpointOrAtAStepOnly) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const Vek_SDocumentRefs refs = Refs(view);
    EnterTestMode();
    struct Case {
        int32_t state;
        bool steps;
    };
    // 2 stopped, 4 at a breakpoint, 14 at a step; 1 and 8 running, 15 a
    // stepping error, 0 no state.
    for (const Case& c : {Case{2, true}, Case{4, true}, Case{14, true}, Case{1, false}, Case{8, false},
                          Case{15, false}, Case{0, false}}) {
        Answer2024(VEK_ANS_STEPPING, Answer().I32(c.state).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(16).I32(1).bytes);
        link.requests.clear();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F8, Qt::AltModifier);
        std::vector<vekdbg::Request> steps;
        for (const vekdbg::Request& r : link.requests)
            if (r.kind == 10) steps.push_back(r);
        ASSERT_EQ(steps.size(), c.steps ? 1u : 0u) << c.state;
        if (!c.steps) continue;
        // The configuration, the resource and the button (0, step).
        int32_t sent[3] = {};
        ASSERT_EQ(steps[0].data.size(), sizeof sent);
        std::memcpy(sent, steps[0].data.data(), sizeof sent);
        EXPECT_EQ(sent[0], refs.configRef);
        EXPECT_EQ(sent[1], refs.resourceRef);
        EXPECT_EQ(sent[2], 0);
    }
}

TEST_F(VekDebugRoad, WhileDebuggingOnlyANewlyOpenedDocumentAsksForBreakpointsAndItsResourcesState) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    EnterTestMode();
    // The workbench shows a step of Counter, which is open: it is only
    // brought forward.
    link.requests.clear();
    ASSERT_NE(app_->OpenDocumentFile(Counter()), nullptr);
    EXPECT_EQ(link.Kinds(), std::vector<int32_t>{});
    // Blinker is new: its view asks for the list when it first shows, the
    // application for the list of all breakpoints, then Res2's state.
    ASSERT_NE(app_->OpenDocumentFile(Blinker()), nullptr);
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_BREAKPOINT_LIST, VEK_REQ_BREAKPOINT_LIST, 9}));
    int32_t refs[2] = {};
    ASSERT_EQ(link.requests[2].data.size(), sizeof refs);
    std::memcpy(refs, link.requests[2].data.data(), sizeof refs);
    Vek_CViewIL* blinker = ActiveView();
    ASSERT_NE(blinker, nullptr);
    EXPECT_EQ(refs[0], Refs(blinker).configRef);
    EXPECT_EQ(refs[1], Refs(blinker).resourceRef);
}

// The debug bar's resource buttons are the frame's debug commands: each
// click asks the workbench for its request on the active document's
// resource (Counter of Config1/Res1). The step buttons wait for a halted
// resource; outside test mode none is enabled.
TEST_F(VekDebugRoad, TheDebugBarsResourceButtonsSendTheirRequests) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    QToolBar* bar = DebugBar();
    ASSERT_NE(bar, nullptr);
    const Vek_SDocumentRefs refs = Refs(ActiveView());
    const std::vector<int> resourceButtons = {835, 836, 837, 838, 839, 840, 899, 897, 898, 903, 900, 901};
    for (int id : resourceButtons) EXPECT_FALSE(Frame()->GetCommandAction(id)->isEnabled()) << id;

    EnterTestMode();
    bar->show();
    Frame()->resize(1400, 600);  // room for the bar's buttons
    constexpr int32_t kRunning = 1, kAtBreakpoint = 4;
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(refs.configRef).I32(refs.resourceRef).I32(kAtBreakpoint).bytes);
    QApplication::processEvents();
    auto click = [&](int id) {
        link.requests.clear();
        QAction* action = Frame()->GetCommandAction(id);
        QWidget* button = bar->widgetForAction(action);
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();  // in the bar's overflow menu
        return link.requests;
    };
    // The resource commands: configuration, resource, command number.
    auto command = [&](int32_t n) { return Answer().I32(refs.configRef).I32(refs.resourceRef).I32(n).bytes; };
    // The names: "Config1" and "Res1" in fields of 128 bytes.
    auto names = [](size_t extra) {
        vekdbg::Bytes record(256 + extra, 0);
        std::memcpy(record.data(), "Config1", 7);
        std::memcpy(record.data() + 128, "Res1", 4);
        return record;
    };
    struct Case {
        int id;
        int32_t kind;
        vekdbg::Bytes data;
    };
    const Case cases[] = {
        {835, 10, command(0)},  {836, 10, command(1)},   {837, 10, command(2)},
        {838, 10, command(3)},  {839, 10, command(4)},   {840, 10, command(5)},
        {899, 16, names(50)},   {897, 12, vekdbg::Bytes(8, 0)}, {898, 13, names(0)},
        {903, 15, {}},          {900, 18, vekdbg::Bytes(8, 0)}, {901, 19, names(0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Frame()->GetCommandAction(c.id)->isEnabled()) << c.id;
        const std::vector<vekdbg::Request> sent = click(c.id);
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0].kind, c.kind) << c.id;
        EXPECT_EQ(sent[0].data, c.data) << c.id;
    }
    Screenshot("vek-debug-bar-commands.png");
    // A running resource is not stepped; the others still apply.
    Answer2024(VEK_ANS_RESOURCE_STATE, Answer().I32(refs.configRef).I32(refs.resourceRef).I32(kRunning).bytes);
    Frame()->UpdateFrameCommands();
    for (int id : {835, 836, 840}) {
        EXPECT_FALSE(Frame()->GetCommandAction(id)->isEnabled()) << id;
        EXPECT_TRUE(click(id).empty()) << id;
    }
    EXPECT_TRUE(Frame()->GetCommandAction(898)->isEnabled());
}

TEST_F(VekDebugRoad, TheDebugBarsButtonsReadAsWords) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    EnterTestMode();
    QToolBar* bar = DebugBar();
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        ++buttons;
        // A number as its label tells the user nothing.
        const QString text = action->text();
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
            << action->data().toInt() << " reads " << text.toStdString();
    }
    EXPECT_GE(buttons, 11);
    // Spy Selection and Debug FB want a selection in test mode.
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    for (int id : {873, 829}) {
        EXPECT_FALSE(view->IsCommandEnabled(id)) << id;
        view->selectAll();
        EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
        view->moveCursor(QTextCursor::Start);
    }
    Screenshot("vek-debug-bar.png");
}

TEST_F(VekDebugRoad, ABreakpointListCountingMoreThanItCarriesIsRefused) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    Answer2024(VEK_ANS_BREAKPOINT_LIST, ListOf(view, {3}));
    ASSERT_EQ(view->GetMarks(), (std::vector<Mark>{{3, Vek_CDebugMargin::kBreakpoint}}));
    // Count 2031 with one record: read as it stood, this went far past the
    // 40 bytes received.
    vekdbg::Bytes bad = ListOf(view, {4});
    bad[0] = 0xEF;
    bad[1] = 0x07;
    Answer2024(VEK_ANS_BREAKPOINT_LIST, bad);
    EXPECT_EQ(view->GetMarks(), (std::vector<Mark>{{3, Vek_CDebugMargin::kBreakpoint}}));
    EXPECT_EQ(Frame()->GetBreakpointsDialog()->GetList()->count(), 0);
}

TEST_F(VekDebugRoad, NumberFormatCommandsWorkWhileDebugging) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    struct Case {
        int command;
        int32_t dint, real;
    };
    // Editing: the commands are disabled; debugging: each sets its format.
    EXPECT_FALSE(view->IsCommandEnabled(845));
    EnterTestMode();
    const Case cases[] = {{845, 16, 3}, {846, 16, 0}, {844, 10, 0}, {847, 10, 5}, {852, 10, 1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(view->IsCommandEnabled(c.command)) << c.command;
        Frame()->RouteCommand(c.command);
        EXPECT_EQ(view->m_nDintFormat, c.dint) << c.command;
        EXPECT_EQ(view->m_nRealFormat, c.real) << c.command;
        EXPECT_EQ(Frame()->m_nDintDisplay, c.dint) << c.command;
        EXPECT_EQ(Frame()->m_nRealDisplay, c.real) << c.command;
        EXPECT_TRUE(view->IsCommandChecked(c.command)) << c.command;
    }
    EXPECT_FALSE(view->IsCommandChecked(851));
}

TEST_F(VekDebugRoad, EnteringTestModeGrowsALowFrameWithinTheScreen) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    const QRect area = Frame()->screen()->availableGeometry();
    // Low, but above the lowest the frame takes with its two rows of bars.
    Frame()->setGeometry(area.left() + 10, area.bottom() - 320 + 1 - 20, 600, 320);
    const QRect before = Frame()->geometry();
    ASSERT_EQ(before.height(), 320);
    EnterTestMode();
    EXPECT_EQ(Frame()->geometry().height(), 480);
    EXPECT_EQ(Frame()->geometry().bottom(), area.bottom());
    // A second switch into the same mode changes nothing.
    Frame()->setGeometry(before);
    Frame()->OnWorkbenchTestMode(true, true);
    EXPECT_EQ(Frame()->geometry().height(), 320);
}

// Leaving test mode reopens the documents: each window comes back at its
// own place, not at the place of one of them.
TEST_F(VekDebugRoad, LeavingTestModeReopensEachWindowWhereItWas) {
    ASSERT_TRUE(Start(Counter()));
    ASSERT_NE(app_->OpenDocumentFile(Blinker()), nullptr);
    ShowActive();
    Frame()->resize(900, 700);
    QMdiArea* area = Frame()->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    const auto windowOf = [&](const std::string& pou) -> QMdiSubWindow* {
        for (QMdiSubWindow* w : area->subWindowList())
            if (w->windowTitle().contains(QString::fromStdString(pou))) return w;
        return nullptr;
    };
    windowOf("Counter")->setGeometry(10, 20, 300, 200);
    windowOf("Blinker")->setGeometry(200, 150, 350, 250);
    QApplication::processEvents();
    EnterTestMode();
    Frame()->OnWorkbenchTestMode(false, false);
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 2);
    ASSERT_TRUE(windowOf("Counter") && windowOf("Blinker"));
    EXPECT_EQ(windowOf("Counter")->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(windowOf("Blinker")->geometry(), QRect(200, 150, 350, 250));
    EXPECT_TRUE(vekdbg::SaveScreenshot(*Frame(), "vek-reopened-windows"));
}

// A maximised window comes back maximised and active; the other window
// comes back at its own place behind it.
TEST_F(VekDebugRoad, LeavingTestModeReopensAMaximisedWindowMaximised) {
    ASSERT_TRUE(Start(Counter()));
    ASSERT_NE(app_->OpenDocumentFile(Blinker()), nullptr);
    ShowActive();
    Frame()->resize(900, 700);
    QMdiArea* area = Frame()->GetMdiArea();
    const auto windowOf = [&](const std::string& pou) -> QMdiSubWindow* {
        for (QMdiSubWindow* w : area->subWindowList())
            if (w->windowTitle().contains(QString::fromStdString(pou))) return w;
        return nullptr;
    };
    windowOf("Blinker")->setGeometry(200, 150, 350, 250);
    area->setActiveSubWindow(windowOf("Counter"));
    windowOf("Counter")->showMaximized();
    QApplication::processEvents();
    EnterTestMode();
    Frame()->OnWorkbenchTestMode(false, false);
    QTest::qWait(100);
    ASSERT_TRUE(windowOf("Counter") && windowOf("Blinker"));
    EXPECT_EQ(area->activeSubWindow(), windowOf("Counter"));
    EXPECT_TRUE(windowOf("Counter")->isMaximized());
    EXPECT_FALSE(windowOf("Blinker")->isMaximized());
    EXPECT_TRUE(vekdbg::SaveScreenshot(*Frame(), "vek-reopened-maximised"));
    windowOf("Counter")->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(windowOf("Blinker")->geometry(), QRect(200, 150, 350, 250));
}

// Confirms the cycle time dialog with a new value.
class ConfirmingTimeCycle : public Wib_ITimeCycleView {
public:
    bool ShowTimeCycle(Wib_CTimeCycle& dialog) override {
        shown = dialog.GetResName() + " " + dialog.OnInitDialog();
        dialog.OnOK("T#20ms");
        return true;
    }
    std::string shown;
};

TEST_F(VekDebugRoad, CycleTimeAnswerRunsTheDialogAndSendsTheNewTime) {
    ASSERT_TRUE(Start(Counter()));
    ConfirmingTimeCycle view;
    Wib_SetTimeCycleView(&view);
    vekdbg::Bytes data(306, 0);
    std::memcpy(data.data() + 128, "Res1", 4);
    std::memcpy(data.data() + 256, "T#10ms", 6);
    link.requests.clear();
    Answer2024(VEK_ANS_CYCLE_TIME, data);
    Wib_SetTimeCycleView(nullptr);
    EXPECT_EQ(view.shown, "Res1 T#10ms");
    ASSERT_EQ(link.Kinds(), std::vector<int32_t>{VEK_REQ_CYCLE_TIME});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.requests[0].data.data() + 256)), "T#20ms");
}

// The point of the middle of `word` (its first occurrence) in the view.
QPoint PointOf(Vek_CViewIL* view, const QString& word) {
    const int at = view->toPlainText().indexOf(word);
    QTextCursor c(view->document());
    c.setPosition(at + int(word.size()) / 2);
    return view->cursorRect(c).center();
}

TEST_F(VekDebugRoad, TheDebuggerLivesThroughTestModeAndTheSpyListShowsWhenWanted) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(Frame()->GetDebugger(), nullptr);
    EXPECT_TRUE(spy->isHidden());
    EXPECT_FALSE(Frame()->IsCommandEnabled(763));

    EnterTestMode();
    Wib_CDebug* debugger = Frame()->GetDebugger();
    ASSERT_NE(debugger, nullptr);
    // No target data server answers yet: the debugger waits for it rather
    // than telling the user at once that it cannot connect.
    QApplication::processEvents();
    for (const std::string& line : vekdbg::Lines(*Frame()->GetOutputBar()->GetTraceList()))
        EXPECT_EQ(line.find("not reachable"), std::string::npos) << line;
    EXPECT_EQ(debugger->GetSimulateMode(), 1);
    EXPECT_EQ(spy->GetDebug(), debugger);
    EXPECT_EQ(spy->GetProjectFolder(), app_->m_strProjectFolder);
    EXPECT_TRUE(spy->isHidden());  // not wanted yet
    ASSERT_TRUE(Frame()->IsCommandEnabled(763));
    Frame()->GetCommandAction(763)->trigger();
    EXPECT_FALSE(spy->isHidden());
    EXPECT_TRUE(Frame()->GetCommandAction(763)->isChecked());
    // The same mode again makes no second debugger.
    Frame()->OnWorkbenchTestMode(true, true);
    EXPECT_EQ(Frame()->GetDebugger(), debugger);
    Screenshot("vek-spy-list.png");

    // Leaving: the debugger goes, the spy list hides and forgets it.
    Frame()->OnWorkbenchTestMode(false, false);
    EXPECT_EQ(Frame()->GetDebugger(), nullptr);
    EXPECT_EQ(spy->GetDebug(), nullptr);
    EXPECT_TRUE(spy->isHidden());
    EXPECT_FALSE(Frame()->IsCommandEnabled(763));
    // Wanted: the next debugging on the targets shows it at once.
    Frame()->OnWorkbenchTestMode(true, false);
    ASSERT_NE(Frame()->GetDebugger(), nullptr);
    EXPECT_EQ(Frame()->GetDebugger()->GetSimulateMode(), 0);
    EXPECT_FALSE(spy->isHidden());
    // Hidden again by the command: not wanted any more.
    Frame()->GetCommandAction(763)->trigger();
    EXPECT_TRUE(spy->isHidden());
    Frame()->OnWorkbenchTestMode(false, false);
    Frame()->OnWorkbenchTestMode(true, false);
    EXPECT_TRUE(spy->isHidden());
}

TEST_F(VekDebugRoad, SpySelectionAndADoubleClickWatchAVariableWhileDebugging) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    // Editing: a double click only selects the word.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "Increment"));
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Increment"));
    EXPECT_EQ(spy->GetCount(), 0u);

    EnterTestMode();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "Increment"));
    ASSERT_EQ(spy->GetCount(), 1u);
    EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName), "Increment");
    EXPECT_TRUE(spy->isHidden());  // a double click does not show the list
    // Spy Selection adds the selection and shows the list.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "MaxCount"));
    ASSERT_EQ(spy->GetCount(), 2u);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "Wrapped"));
    ASSERT_EQ(spy->GetCount(), 3u);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "MaxCount"));
    EXPECT_EQ(spy->GetCount(), 3u);  // listed already
    ASSERT_TRUE(view->IsCommandEnabled(873));
    Frame()->GetCommandAction(873)->trigger();
    EXPECT_EQ(spy->GetCount(), 3u);
    EXPECT_FALSE(spy->isHidden());
    // The keys select in the read-only view, and the view's menu (menu
    // key, then S) spies the selection.
    ShowActive();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Count"));
    std::vector<std::string> items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled()) items.push_back(a->text().toStdString());
        QTest::keyClick(menu, Qt::Key_S);
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(view, &key);
    EXPECT_EQ(items, (std::vector<std::string>{"T&oggle Breakpoint\tAlt+F12", "Brea&kpoints ...", "&Spy Selection",
                                               "&Write Variable...\tEnter", "Debug &FB\tF11", "&Browser", "&Full screen\tCtrl+1"}));
    ASSERT_EQ(spy->GetCount(), 4u);
    EXPECT_EQ(spy->GetText(3, Yim_CTextDebugList::kColumnName), "Count");
    // The number formats reach the list and the profile.
    Frame()->RouteCommand(845);
    EXPECT_EQ(spy->GetIntegerFormat(), 16);
    EXPECT_EQ(plat::profile::GetInt(Frame()->GetProfileFile(), "NumericalDisplay", "DINT", 0), 16);
    Screenshot("vek-spy-selection.png");

    // Leaving keeps the variables of Counter in the project folder.
    Frame()->OnWorkbenchTestMode(false, false);
    const auto saved = yim::ReadSpyFile(app_->m_strProjectFolder);
    ASSERT_EQ(saved.size(), 4u);
    const Vek_SDocumentRefs refs = Refs(view);
    for (const auto& v : saved) {
        EXPECT_EQ(v.configuration, "Config1") << v.name;
        EXPECT_EQ(v.resource, "Res1") << v.name;
        EXPECT_EQ(v.pou, "Counter") << v.name;
        EXPECT_EQ(v.configurationRef, refs.configRef) << v.name;
        EXPECT_EQ(v.resourceRef, refs.resourceRef) << v.name;
        EXPECT_EQ(v.pouRef, refs.pouRef) << v.name;
    }
    EXPECT_EQ(saved[1].name, "MaxCount");
    EXPECT_EQ(saved[2].name, "Wrapped");
}

TEST(VekDebugFB, TheInstanceNameFollowsTheDocumentsInstance) {
    struct Case {
        const char* name;
        const char* instance;
        const char* expected;
    } cases[] = {
        {"Tog", "", "Tog@Blinker"},                                  // a plain POU
        {"Tog", "Outer.Inner@Main", "Outer.Inner.Tog@Main"},          // inside the path, before "@"
        {"Tog", "Outer", "Outer.Tog"},                               // a path without "@"
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vek_CViewIL::QualifiedInstance(c.name, c.instance, "Blinker"), c.expected) << c.instance;
}

TEST_F(VekDebugRoad, DebugFBOpensTheBlockOfTheSelectedInstanceOnly) {
    // Res2 gains a function block Toggle in ST and Blinker an instance Tog
    // of it.
    const std::string toggle = AddToggle(2, 102, 2, 2);
    zamtest::WriteText(Blinker(), "PROGRAM Blinker\r\nTog();\r\nLamp := Tog.Q;\r\nEND_PROGRAM");
    ASSERT_TRUE(Start(Blinker()));
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EnterTestMode();
    struct Case {
        const char* selected;
        const char* instance;  // nullptr: nothing opens
    } cases[] = {
        {"Tog.Q", "Tog@Blinker"},     // the member's instance
        {"  Tog [1] ", "Tog@Blinker"},  // cut before the index, trimmed
        {"Tog()", "Tog@Blinker"},
        {"Toggle", "Toggle@Blinker"},   // the block itself
        {"Lamp", nullptr},              // a BOOL variable
        {"BlinkTimer.Q", nullptr},      // a standard block has no source
        {"NoSuch", nullptr},
        {" . ", nullptr},
    };
    for (const Case& c : cases) {
        link.editedBlocks.clear();
        EXPECT_EQ(view->DebugFB(c.selected), c.instance != nullptr) << c.selected;
        if (!c.instance) {
            EXPECT_TRUE(link.editedBlocks.empty()) << c.selected;
            continue;
        }
        ASSERT_EQ(link.editedBlocks.size(), 1u) << c.selected;
        const auto& edited = link.editedBlocks[0];
        EXPECT_EQ(edited.language, 2) << c.selected;  // ST
        EXPECT_TRUE(std::filesystem::equivalent(edited.path, toggle)) << edited.path;
        EXPECT_EQ(edited.resourceSource, edited.path);
        EXPECT_EQ(edited.instance, c.instance) << c.selected;
    }
    // The command on a double-clicked word of the view; F11 runs it too.
    link.editedBlocks.clear();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(view, "Tog"));
    ASSERT_TRUE(view->IsCommandEnabled(829));
    ShowActive();
    QTest::keyClick(view, Qt::Key_F11);
    ASSERT_EQ(link.editedBlocks.size(), 1u);
    EXPECT_EQ(link.editedBlocks[0].instance, "Tog@Blinker");
}

}  // namespace debug_road_test

namespace debug_road_test {

// Two debugging sessions with the editor open. The workbench tells the end
// of debugging after its data server stopped, and a server of the last
// session may leave only once the next session has begun: what the
// session's debugger hears of a server that stopped in order is told once
// the editor has left debugging, and is gone when the next session starts.
TEST_F(VekDebugRoad, EverySessionShowsTheDebugBarAndSaysNothingOfAnEndWhileItRuns) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    QToolBar* bar = DebugBar();
    ASSERT_NE(bar, nullptr);
    const std::string ended = "The data server has stopped: debugging has ended.";
    auto endLines = [&] {
        const std::vector<std::string> lines =
            vekdbg::Lines(*Frame()->GetOutputBar()->GetTraceList());
        return std::count(lines.begin(), lines.end(), ended);
    };
    // What the debugger tells its output when its data server stops in order.
    auto serverStops = [&] {
        Wib_CDebug* debugger = Frame()->GetDebugger();
        ASSERT_NE(debugger, nullptr);
        Wib_GetDebugOutput().OnCommunicationBroken(debugger->GetOutputWnd(), ended);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };

    EnterTestMode();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible() && bar->isEnabled());
    ASSERT_NO_FATAL_FAILURE(serverStops());
    EXPECT_EQ(endLines(), 0);
    Frame()->OnWorkbenchTestMode(false, false);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(endLines(), 1);

    Frame()->OnWorkbenchTestMode(true, true);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible() && bar->isEnabled());
    EXPECT_EQ(endLines(), 0);
    // The last session's server leaves now.
    ASSERT_NO_FATAL_FAILURE(serverStops());
    EXPECT_TRUE(bar->isVisible() && bar->isEnabled());
    EXPECT_EQ(endLines(), 0);
    Screenshot("vek-second-debug-session.png");
    Frame()->OnWorkbenchTestMode(false, false);
    EXPECT_EQ(endLines(), 1);
}

}  // namespace debug_road_test
