// The chart view of the SFC editor driven by mouse and keys: placing steps,
// transitions and a divergence, drawing links and jumps, undo and redo of
// every edit, the clipboard, the tools and the commands.
#include <QClipboard>
#include <algorithm>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "editors/graphic/Vek_CPrompts.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CPA.h"
#include "controls/Zoph/Zoph.h"
#include "platform/crypto/PasswordHash.h"
#include "shared/protect/QzCCryptFile.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/tests/LyrsfcProgramFixture.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/core/Tov_Output.h"

namespace {

// Answers the next modal dialog of its kind once it is up.
template <typename Dialog>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(Dialog*)> answer) : answer_(std::move(answer)) { Poll(); }

private:
    void Poll() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, [this] { Poll(); });
            return;
        }
        answer_(dialog);
    }
    std::function<void(Dialog*)> answer_;
};

// The jump-target dialog: the names it offers, and the one chosen.
class JumpTargetAnswer {
public:
    explicit JumpTargetAnswer(std::string name)
        : answer_([this, name](Lyrsf_CBddPicker* picker) {
              for (int i = 0; i < picker->GetList()->count(); ++i) offered << picker->GetList()->item(i)->text();
              picker->GetEdit()->setText(QString::fromStdString(name));
              picker->accept();
          }) {}
    QStringList offered;

private:
    DialogAnswer<Lyrsf_CBddPicker> answer_;
};

class LyrsfcViewTest : public LyrsfcTest {
protected:
    // Starts on Fill at 50 % (a logical unit is one device unit across and
    // two down), the view shown and focused.
    Lyrsf_CView* Open() {
        path_ = AddFill();
        if (!Start({path_})) return nullptr;
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        view_ = Frame()->GetActiveChartView();
        view_->SetZoom(50);
        view_->setFocus();
        QApplication::processEvents();
        return view_;
    }
    QPoint At(int x, int y) const {
        const Lyrsf_Point o = Document()->GetContext().GetViewportOrigin();
        const Lyrsf_Point s = Document()->GetContext().GetScale();
        return {x * s.x + o.x, y * s.y + o.y};
    }
    void Click(int x, int y) {
        QTest::mousePress(view_, Qt::LeftButton, {}, At(x, y));
        QTest::mouseRelease(view_, Qt::LeftButton, {}, At(x, y));
    }
    // A press, two moves on the way and the release.
    void Drag(int x1, int y1, int x2, int y2) {
        QTest::mousePress(view_, Qt::LeftButton, {}, At(x1, y1));
        QTest::mouseMove(view_, At((x1 + x2) / 2, (y1 + y2) / 2));
        QTest::mouseMove(view_, At(x2, y2));
        QTest::mouseRelease(view_, Qt::LeftButton, {}, At(x2, y2));
    }
    Lyrsf_CElt* Named(const std::string& name) const {
        for (Lyrsf_CElt* e : Document()->GetElements())
            if (e->GetName() == name) return e;
        return nullptr;
    }
    std::string Text() const { return Document()->ComposeText(); }

    std::string path_;
    Lyrsf_CView* view_ = nullptr;
};

// The zooms "Page Width" and "Selection", worked out by hand from the
// client size and the cells to fit.
TEST(LyrsfcZoom, PageWidthAndSelectionFitTheCells) {
    // 1000 / 40 * 250 + 350 = 6600, / 12 = 550; 600 / 100 * 250 + 350 = 1850,
    // / 12 = 154; 700 / 30 * 250 + 350 = 6183.3, 6183 / 12 = 515.
    EXPECT_EQ(Lyrsf_COptionBar::PageWidthZoom(1000, 40, 100), 550);
    EXPECT_EQ(Lyrsf_COptionBar::PageWidthZoom(600, 100, 100), 154);
    EXPECT_EQ(Lyrsf_COptionBar::PageWidthZoom(700, 30, 100), 515);
    EXPECT_EQ(Lyrsf_COptionBar::PageWidthZoom(600, 0, 120), 120);
    // fx = (800 * 250 / 40 + 350) / 12 = 445, fy = (600 * 250 / 30 + 300) / 16
    // = 331: the smaller. 200 by 100 cells: 1350 / 12 = 112 and 1800 / 16 = 112.
    EXPECT_EQ(Lyrsf_COptionBar::SelectionZoom(800, 600, 40, 30, 100), 331);
    EXPECT_EQ(Lyrsf_COptionBar::SelectionZoom(800, 600, 200, 100, 100), 112);
    EXPECT_EQ(Lyrsf_COptionBar::SelectionZoom(800, 600, 0, 10, 90), 90);
}

TEST_F(LyrsfcViewTest, ChartDrawnWithTheMouseSavesTheGoldenBuildsAndUndoes) {
    ASSERT_NE(Open(), nullptr);
    std::vector<std::string> texts{Text()};
    auto edited = [&] { texts.push_back(Text()); };
    // T2 two rows under S2, S3 two rows under T2; the tools hand over.
    QTest::keyClick(view_, Qt::Key_F4);
    Click(50, 98);
    edited();
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolStep);
    Click(50, 134);
    edited();
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolTransition);
    // Links from S2 to T2 and from T2 to S3.
    QTest::keyClick(view_, Qt::Key_F10);
    Drag(56, 71, 56, 97);
    edited();
    Drag(56, 107, 56, 133);
    edited();
    // An OR divergence one row under S3 (its input at (56, 157), its
    // branches at (40, 167) and (88, 167)), linked from S3's output; then a
    // transition on each branch.
    QTest::keyClick(view_, Qt::Key_F5);
    Click(50, 158);
    edited();
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolTransition);
    Click(34, 170);
    edited();
    QTest::keyClick(view_, Qt::Key_F4);
    Click(82, 170);
    edited();
    QTest::keyClick(view_, Qt::Key_F10);
    Drag(56, 143, 56, 157);
    edited();
    // A jump from the left transition's output (40, 179) back to S1 with
    // the jump tool; the right one's link, drawn to empty space, becomes a
    // jump to S2.
    QTest::keyClick(view_, Qt::Key_F11);
    {
        JumpTargetAnswer answer("S1");
        Click(34, 182);
        EXPECT_EQ(answer.offered, (QStringList{"S1", "S2", "S4"}));
    }
    edited();
    QTest::keyClick(view_, Qt::Key_F10);
    {
        JumpTargetAnswer answer("S2");
        Drag(88, 179, 88, 210);
    }
    edited();
    // Every edit changed the text; undoing them one by one gives each text
    // before it back, and redoing them each text after it.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << "edit " << i;
    for (size_t i = texts.size() - 1; i > 0; --i) {
        Frame()->RouteCommand(57643);
        EXPECT_EQ(Text(), texts[i - 1]) << "undo of edit " << i;
    }
    EXPECT_FALSE(Frame()->IsCommandEnabled(57643));
    for (size_t i = 1; i < texts.size(); ++i) {
        Frame()->RouteCommand(57644);
        EXPECT_EQ(Text(), texts[i]) << "redo of edit " << i;
    }
    // The new transitions and step get their numbers in reading order
    // (F12) and their conditions, as the level-2 grid would write them.
    QTest::keyClick(view_, Qt::Key_F12);
    const std::pair<const char*, const char*> conditions[] = {{"T2", "Level > 90"}, {"T3", "Level < 10"}, {"T4", "NOT Pump"}};
    for (const auto& [name, code] : conditions) {
        auto* t = dynamic_cast<Lyrsf_CTrs*>(Named(name));
        ASSERT_NE(t, nullptr) << name;
        t->GetParam().SetCode(code, 1);
    }
    Screenshot("lyrsfc-drawn-with-the-mouse.png");
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    EXPECT_EQ(zamtest::ReadText(path_), zamtest::ReadText(LYRSFC_TEST_DATA "/FillDrawn.stf"));
    // The project builds with the chart.
    AddFillLocals();
    std::string lines;
    const uint32_t counts = BuildProject(lines);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines;
    EXPECT_NE(lines.find("FILL"), std::string::npos) << lines;
    EXPECT_NE(lines.find("RES1:0 error(s), 0 warning(s)"), std::string::npos) << lines;
}

// Copy and paste through the clipboard text in a password-protected
// chart: the text is read from memory, so nothing is left in the current
// folder and the POU's key is not needed for it.
TEST_F(LyrsfcViewTest, CopyAndPasteInAProtectedChartLeaveNoFileBehind) {
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    path_ = AddFill();
    Sql("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 110");
    ASSERT_EQ(QzC_EncryptFile(path_, record.c_str()), 1);
    Vek_CPasswordPrompt prompt;
    Zoph_SetPasswordPrompt(&prompt);
    DialogAnswer<Vek_CPasswordDialog> password([](Vek_CPasswordDialog* dialog) {
        QTest::keyClicks(dialog->GetEdit(), QStringLiteral("secret"));
        QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
    });
    const std::string folder = install_->Env().Path("cwd");
    std::filesystem::create_directories(folder);
    // The current folder is an empty one of this test until the end.
    struct InFolder {
        explicit InFolder(const std::string& folder) : before(std::filesystem::current_path()) {
            std::filesystem::current_path(folder);
        }
        ~InFolder() { std::filesystem::current_path(before); }
        std::filesystem::path before;
    } inFolder(folder);
    const bool started = Start({path_});
    Zoph_SetPasswordPrompt(nullptr);
    ASSERT_TRUE(started);
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    view_ = Frame()->GetActiveChartView();
    view_->SetZoom(50);
    view_->setFocus();
    ASSERT_EQ(Document()->GetElements().size(), 5u);
    // Copy is offered only with a selection.
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->GetCommandAction(57634)->isEnabled());
    Document()->GetContext().SelectList({Named("S2")});
    Frame()->UpdateCommandStates();
    ASSERT_TRUE(Frame()->GetCommandAction(57634)->isEnabled());
    Frame()->RouteCommand(57634);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.rfind("PROGRAM Fill\r\n", 0), 0u);
    EXPECT_NE(copied.find("STEP S2 : \r\n"), std::string::npos);
    EXPECT_EQ(copied.find("S1"), std::string::npos);
    // The password entered gives reading; the workbench grants writing.
    EXPECT_TRUE(Document()->IsReadOnlyNow());
    ASSERT_EQ(QeshSetPOUEnteredAttributes(0, 110, record.c_str(), 1), 1);
    ASSERT_FALSE(Document()->IsReadOnlyNow());
    // Paste: the paste tool takes the step; a click two cells right of S2
    // places a copy, which gets a new name.
    Frame()->RouteCommand(57637);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolPaste);
    ASSERT_EQ(view_->GetPasteTool()->GetElements().size(), 1u);
    Click(128, 62);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    Lyrsf_CElt* pasted = Document()->GetElements().back();
    EXPECT_EQ(pasted->GetKind(), Lyrsf_CElt::KIND_STEP);
    EXPECT_EQ(pasted->GetPosition(), (Lyrsf_Point{128, 60}));
    EXPECT_EQ(pasted->GetName(), "S3");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The tool keeps the step for another paste. Onto S1 it does not fit,
    // nor one cell right or left of it (a step is three cells wide): it
    // goes one cell up, to (48, 0), where it touches S1 only.
    Frame()->RouteCommand(57639);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolPaste);
    Click(50, 14);
    EXPECT_EQ(Document()->GetElements().back()->GetPosition(), (Lyrsf_Point{48, 0}));
    EXPECT_EQ(Document()->GetElements().back()->GetName(), "S4");
    // Text of another program is not taken: the paste tool keeps the step.
    QApplication::clipboard()->setText(QStringLiteral("Hello, world, this is no chart at all"));
    Frame()->RouteCommand(57637);
    EXPECT_EQ(view_->GetPasteTool()->GetElements().size(), 1u);
    // Saved, the chart stays protected and reads back with its key.
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    EXPECT_EQ(zamtest::ReadText(path_).find("STEP S3"), std::string::npos);
    ASSERT_TRUE(Document()->ReadChart());
    EXPECT_NE(Named("S3"), nullptr);
    EXPECT_NE(Named("S4"), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The workbench's update of the documents (message 1107) that comes while
// the password of a protected chart is typed is held until the dialog has
// closed and the chart opened: then a lock given meanwhile reaches the chart
// already open.
TEST_F(LyrsfcViewTest, AnUpdateWhileAPasswordIsTypedIsMadeOnceTheDialogClosed) {
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CDoc* fill = Document();
    ASSERT_FALSE(fill->IsReadOnlyNow());
    // Guard: a second chart of Res1, protected by a password.
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
        "RefLocalization, \"Order\", Comment, Password) VALUES (111, 'Guard', 1, 1, 'Guard', 1, 4, 3, '', '" +
        record + "'); INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (111, 2, 0);");
    const std::string guard = Sample("Config1/Res1/Guard.stf");
    std::string source = FillSource();
    source.replace(source.find("PROGRAM Fill"), 12, "PROGRAM Guard");
    zamtest::WriteText(guard, source);
    ASSERT_EQ(QzC_EncryptFile(guard, record.c_str()), 1);
    Vek_CPasswordPrompt prompt;
    Zoph_SetPasswordPrompt(&prompt);
    int readOnlyWhileTyping = -1;
    DialogAnswer<Vek_CPasswordDialog> password([&](Vek_CPasswordDialog* dialog) {
        // Fill is given read access only in the workbench while the dialog
        // is up.
        EXPECT_EQ(QeshSetPOUEnteredAttributes(0, 110, "", 2), 1);
        EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_UPDATE_DOCUMENTS, 0, 0), 1);
        QApplication::processEvents();
        readOnlyWhileTyping = fill->m_nReadOnlyState;
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        dialog->grab().save(QString::fromStdString((folder / "lyrsfc-password-while-update.png").string()));
        QTest::keyClicks(dialog->GetEdit(), QStringLiteral("secret"));
        QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
    });
    Lyrsf_CDoc* opened = app_->OpenDocumentFile(guard);
    Zoph_SetPasswordPrompt(nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(readOnlyWhileTyping, 0);
    QApplication::processEvents();
    EXPECT_EQ(fill->m_nReadOnlyState, 1);
    Screenshot("lyrsfc-update-after-password.png");
}

// Selecting with a click and a rubber band, moving by whole cells (a
// refused or too short move changes nothing), the tools and their keys,
// zoom, wheel and the commands' enabling.
TEST_F(LyrsfcViewTest, SelectMoveZoomScrollAndCommands) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CCtx& c = Document()->GetContext();
    auto selected = [&] {
        std::vector<std::string> names;
        for (Lyrsf_CElt* e : c.GetSelection())
            if (!e->GetName().empty()) names.push_back(e->GetName());
        return names;
    };
    // A band from (2, 2) to (120, 50) meets S1 and T1; a click on empty
    // space clears the selection, unless Shift is held.
    Drag(2, 2, 120, 50);
    EXPECT_EQ(selected(), (std::vector<std::string>{"S1", "T1"}));
    QTest::mousePress(view_, Qt::LeftButton, Qt::ShiftModifier, At(300, 200));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ShiftModifier, At(300, 200));
    EXPECT_EQ(selected(), (std::vector<std::string>{"S1", "T1"}));
    Click(300, 200);
    EXPECT_TRUE(selected().empty());
    // S2 moved by two cells right and one down with the drag tool.
    Click(70, 66);
    ASSERT_EQ(selected(), (std::vector<std::string>{"S2"}));
    const std::string fill = Text();
    const int undos = Document()->GetUndoRedo()->GetUndoCount();
    Drag(70, 66, 104, 79);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    EXPECT_EQ(Named("S2")->GetPosition(), (Lyrsf_Point{80, 72}));
    EXPECT_EQ(Document()->GetUndoRedo()->GetUndoCount(), undos + 1);
    Frame()->RouteCommand(57643);
    EXPECT_EQ(Text(), fill);
    // Less than a cell each way: nothing moves and no command is recorded;
    // onto T1: refused; Esc during the drag: the release does nothing.
    c.SelectList({Named("S2")});
    Drag(70, 66, 80, 70);
    c.SelectList({Named("S2")});
    Drag(70, 66, 70, 42);
    c.SelectList({Named("S2")});
    QTest::mousePress(view_, Qt::LeftButton, {}, At(70, 66));
    QTest::mouseMove(view_, At(90, 80));
    QTest::mouseMove(view_, At(120, 100));
    QTest::keyClick(view_, Qt::Key_Escape);
    QTest::mouseRelease(view_, Qt::LeftButton, {}, At(120, 100));
    EXPECT_EQ(Named("S2")->GetPosition(), (Lyrsf_Point{48, 60}));
    EXPECT_EQ(Text(), fill);
    EXPECT_EQ(Document()->GetUndoRedo()->GetUndoCount(), undos);
    // Goto: the step or transition of the name typed becomes the selection
    // and the top-left cell; the arrow keys walk on to the neighbours.
    view_->SetZoom(50);
    {
        DialogAnswer<Lyrsf_CBddPicker> answer([](Lyrsf_CBddPicker* picker) {
            picker->GetEdit()->setText(QStringLiteral("T1"));
            picker->accept();
        });
        Frame()->RouteCommand(786);
    }
    EXPECT_EQ(c.GetSelection(), (Lyrsf_CEltList{Named("T1")}));
    EXPECT_EQ(c.GetScrollOrigin(), (Lyrsf_Point{3, 3}));
    c.ScrollToCell(0, 0, 0);
    QTest::keyClick(view_, Qt::Key_Up);
    ASSERT_EQ(c.GetSelection().size(), 1u);
    EXPECT_EQ(c.GetSelection().front()->GetKind(), Lyrsf_CElt::KIND_LINK);
    c.ClearSelection();
    // A transition over S1 is not placed; the step tool follows anyway.
    QTest::keyClick(view_, Qt::Key_F4);
    Click(50, 14);
    EXPECT_EQ(Text(), fill);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolStep);
    // The tool keys, and Esc back to the select tool.
    const std::pair<Qt::Key, Lyrsf_CView::ETool> keys[] = {
        {Qt::Key_F2, Lyrsf_CView::kToolInitialStep}, {Qt::Key_F3, Lyrsf_CView::kToolStep},
        {Qt::Key_F5, Lyrsf_CView::kToolOrDiv},       {Qt::Key_F6, Lyrsf_CView::kToolOrConv},
        {Qt::Key_F7, Lyrsf_CView::kToolAndDiv},      {Qt::Key_F8, Lyrsf_CView::kToolAndConv},
        {Qt::Key_F10, Lyrsf_CView::kToolLink},       {Qt::Key_F11, Lyrsf_CView::kToolJump}};
    for (const auto& [key, tool] : keys) {
        QTest::keyClick(view_, key);
        EXPECT_EQ(view_->GetCurrentToolKind(), tool) << key;
    }
    QTest::keyClick(view_, Qt::Key_Escape);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    // F10 comes with Alt as well (as a system key): the link tool too.
    QTest::keyClick(view_, Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolLink);
    QTest::keyClick(view_, Qt::Key_Escape);
    // An OR divergence under S2 (input (56, 85), free branch ends at x 40
    // and 88 on y 95, its bar from y 89 to 93): New Branch (F9) lengthens
    // the bar by one branch, the free right end going to 136; the bar 2
    // units inside that end is a handle, and dragged by 48 the end goes to
    // the cell centre 184.
    QTest::keyClick(view_, Qt::Key_F5);
    Click(50, 86);
    QTest::keyClick(view_, Qt::Key_Escape);
    Click(60, 90);
    auto* div = dynamic_cast<Lyrsf_CDiv*>(c.GetSingleSelection());
    ASSERT_NE(div, nullptr);
    auto xs = [&] {
        std::vector<int32_t> v;
        for (const Lyrsf_CPtCnt& b : div->GetBranches()) v.push_back(b.m_nX);
        return v;
    };
    ASSERT_EQ(xs(), (std::vector<int32_t>{40, 88}));
    QTest::keyClick(view_, Qt::Key_F9);
    EXPECT_EQ(xs(), (std::vector<int32_t>{40, 136}));
    QTest::mousePress(view_, Qt::LeftButton, {}, At(134, 91));
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolExtend);
    QTest::mouseMove(view_, At(160, 91));
    QTest::mouseMove(view_, At(182, 91));
    QTest::mouseRelease(view_, Qt::LeftButton, {}, At(182, 91));
    EXPECT_EQ(xs(), (std::vector<int32_t>{40, 184}));
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    // Zoom: a left click adds 20, at most 300; a right click takes 20 off.
    Frame()->RouteCommand(754);
    view_->SetZoom(290);
    Click(60, 20);
    EXPECT_EQ(c.GetZoom(), 300);
    Frame()->RouteCommand(754);
    Click(60, 20);
    EXPECT_EQ(c.GetZoom(), 300);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    Frame()->RouteCommand(754);
    QTest::mousePress(view_, Qt::RightButton, {}, At(60, 20));
    QTest::mouseRelease(view_, Qt::RightButton, {}, At(60, 20));
    EXPECT_EQ(c.GetZoom(), 280);
    // The option bar's zoom box follows, and zooms the chart in its turn.
    Lyrsf_COptionBar* bar = Frame()->GetOptionBar();
    EXPECT_EQ(bar->GetZoomBox()->currentText().toStdString().substr(0, 3), "280");
    const int entry = bar->GetZoomBox()->findText(QStringLiteral("100"), Qt::MatchStartsWith);
    ASSERT_GE(entry, 0);
    bar->GetZoomBox()->setCurrentIndex(entry);
    bar->ApplyZoom();
    EXPECT_EQ(c.GetZoom(), 100);
    EXPECT_EQ(view_->GetZoom(), 100);
    // "Page Width" fits the chart's rightmost element into the view.
    const int pageWidth = bar->GetZoomBox()->findText(QStringLiteral("Page Width"));
    ASSERT_GE(pageWidth, 0);
    bar->GetZoomBox()->setCurrentIndex(pageWidth);
    EXPECT_EQ(bar->GetZoom(),
              std::clamp(Lyrsf_COptionBar::PageWidthZoom(view_->width(), c.GetElementsExtent(Document()->GetElements()).x, 100),
                         50, 300));
    bar->GetZoomBox()->setCurrentIndex(entry);
    // The wheel scrolls one row per message, whatever its delta, and not
    // above the first row.
    view_->SetZoom(300);
    c.ScrollToCell(0, 0, 0);
    c.ExtendExtent({10, 40});
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), view_->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_, &event);
    };
    wheel(120);
    EXPECT_EQ(c.GetScrollOrigin(), (Lyrsf_Point{0, 0}));
    wheel(-360);
    wheel(-1);
    EXPECT_EQ(c.GetScrollOrigin(), (Lyrsf_Point{0, 2}));
    EXPECT_EQ(view_->GetScrollBar(true)->value(), 2);
    view_->GetScrollBar(true)->setValue(5);
    EXPECT_EQ(c.GetScrollOrigin(), (Lyrsf_Point{0, 5}));
    // Commands: Zoom- never; Edit Level 2 on a step; Copy, Cut and Delete
    // follow the selection, Cut and Delete also the read-only state.
    c.SelectList({Named("S2")});
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->GetCommandAction(774)->isEnabled());
    EXPECT_TRUE(Frame()->GetCommandAction(874)->isEnabled());
    EXPECT_TRUE(Frame()->GetCommandAction(875)->isEnabled());
    EXPECT_EQ(Frame()->GetCommandAction(759)->statusTip().toStdString(), "Add a step");
    EXPECT_EQ(Frame()->GetCommandAction(879)->statusTip().toStdString(), "Increase Cell Size (LD)");
    EXPECT_EQ(Frame()->GetCommandAction(881)->toolTip().toStdString(), "Decrease Cell Size (LD)");
    for (int id : {57634, 57635, 782, 759}) EXPECT_TRUE(Frame()->GetCommandAction(id)->isEnabled()) << id;
    std::unique_ptr<QMenu> menu(view_->BuildContextMenu());
    std::vector<int> entries;
    for (QAction* a : menu->actions())
        for (int id : {57643, 57644, 57635, 57634, 57637, 782, 908, 1000, 872, 874, 875, 807})
            if (a == Frame()->GetCommandAction(id)) entries.push_back(id);
    EXPECT_EQ(entries, (std::vector<int>{57643, 57644, 57635, 57634, 57637, 782, 908, 1000, 872, 874, 875, 807}));
    QTest::keyClick(view_, Qt::Key_F3);
    EXPECT_EQ(Frame()->GetCommandAction(872)->text().toStdString(), "Rename &Step");
    // Rename (Ctrl+R) through its dialog, recorded for undo.
    EXPECT_TRUE(Frame()->GetCommandAction(872)->isEnabled());
    EXPECT_EQ(Frame()->GetCommandAction(872)->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    {
        DialogAnswer<Lyrsf_CBddName> answer([](Lyrsf_CBddName* dialog) {
            dialog->GetEdit()->setText(QStringLiteral("Fill2"));
            dialog->accept();
        });
        Frame()->RouteCommand(872);
    }
    EXPECT_EQ(c.GetSelection().front()->GetName(), "Fill2");
    Frame()->RouteCommand(57643);
    EXPECT_EQ(Named("S2"), c.GetSelection().front());
    // The Chart menu's Rename names what it renames, the context menu unused.
    c.SelectList({Named("T1")});
    Frame()->UpdateCommandStates();
    EXPECT_EQ(Frame()->GetCommandAction(872)->text().toStdString(), "Rename Tran&sition");
    c.SelectList({Named("S2")});
    QTest::keyClick(view_, Qt::Key_F3);
    Document()->SetForcedReadOnly(1);
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Frame()->GetCommandAction(57634)->isEnabled());
    for (int id : {57635, 782, 759, 872}) EXPECT_FALSE(Frame()->GetCommandAction(id)->isEnabled()) << id;
    QTest::keyClick(view_, Qt::Key_F3);
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    Document()->SetForcedReadOnly(0);
    c.ClearSelection();
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->GetCommandAction(57634)->isEnabled());
}

}  // namespace

// At the window's first size every tool of the SFC bar is a button in sight
// (none behind the bar's extension arrow) with its picture and tip, and a
// click on a chart tool takes that tool.
TEST_F(LyrsfcViewTest, TheChartToolsAreButtonsInSightWithPicturesThatTakeTheirTool) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QApplication::processEvents();
    QToolBar* bar = nullptr;
    for (QToolBar* candidate : Frame()->findChildren<QToolBar*>())
        if (candidate->windowTitle() == QLatin1String("SFC")) bar = candidate;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const auto buttonOf = [bar](int command) -> QToolButton* {
        for (QAction* action : bar->actions())
            if (action->data().toInt() == command)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        return nullptr;
    };
    const int tools[] = {768, 758, 759, 760, 762, 764, 753, 765, 755, 756, 754, 814, 834, 836, 871};
    for (int command : tools) {
        QToolButton* button = buttonOf(command);
        ASSERT_NE(button, nullptr) << command;
        const std::string tip = button->defaultAction()->toolTip().toStdString();
        EXPECT_TRUE(button->isVisible()) << tip << " is behind the extension";
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << tip;
        EXPECT_FALSE(button->icon().isNull()) << tip;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << tip;
        EXPECT_FALSE(tip.empty()) << command;
    }
    Screenshot("lyrsfc-chart-tool-bar.png");

    const std::pair<int, Lyrsf_CView::ETool> clicks[] = {
        {758, Lyrsf_CView::kToolInitialStep}, {759, Lyrsf_CView::kToolStep},
        {760, Lyrsf_CView::kToolTransition},  {762, Lyrsf_CView::kToolOrDiv},
        {764, Lyrsf_CView::kToolOrConv},      {753, Lyrsf_CView::kToolAndDiv},
        {765, Lyrsf_CView::kToolAndConv},     {755, Lyrsf_CView::kToolLink},
        {756, Lyrsf_CView::kToolJump},        {768, Lyrsf_CView::kToolSelect}};
    for (const auto& [command, tool] : clicks) {
        QToolButton* button = buttonOf(command);
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(view_->GetCurrentToolKind(), tool) << command;
    }
}
