// The FBD view driven by mouse and keys as a user would: placing elements,
// drawing links (and the refusal of links between mismatched types),
// selecting, moving and zooming; the auto-scroll step of the pointer
// actions.
#include <gtest/gtest.h>

#include "editors/graphic/fbd/EDFB_CDiagramView.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>
#include <functional>

#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/fbd/EDFB_CBkg.h"
#include "editors/graphic/fbd/EDFB_CChildFrame.h"
#include "editors/graphic/fbd/EDFB_CDlgAreaTitles.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/ScreenPicture.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "editors/graphic/tests/VekViewChecks.h"

namespace fbdview {

// kMeasure: a type of the project, named in the code page.
constexpr int32_t kBool = 1, kInt = 3, kMeasure = 4;

EDFB_SParamRow Row(const std::string& name, int32_t direction, int32_t type) {
    EDFB_SParamRow row;
    row.name = name;
    row.shortName = name;
    row.refDefType = type;
    row.direction = direction;
    return row;
}

// A block with one input and one output of the given types.
EDFB_CEltFB* OneInOneOut(const std::string& name, int32_t inType, int32_t outType) {
    return new EDFB_CEltFB(0, name, 0, 0, 15, 10, 1, 1,
                           {Row("IN", 1, inType), Row("OUT", 3, outType)}, 4, "MAIN", 0, 0);
}

struct Step {
    int kind;
    std::size_t elements;
    QPoint a;
};

class FbdView : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(640, 420);
        view.SetElementList(&elements);
        view.SetTypeNames({{kBool, "BOOL"}, {kInt, "INT"}, {kMeasure, "Mesur\xE9"}});
        view.SetVariableTypes({{"GO", "BOOL"}, {"COUNT", "INT"}});
        view.SetUndoHook(
            [this](int kind, const EDFB_CEltList& list, QPoint a, QPoint, int, const std::string&) {
                steps.push_back({kind, list.size(), a});
            });
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override {
        view.SetElementList(nullptr);
        for (EDFB_CElt* e : elements) delete e;
    }

    // At 100 % a unit is 3 by 5 pixels; the pixel inside the unit's cell.
    static QPoint Px(QPoint units) { return {units.x() * 3 + 1, units.y() * 5 + 2}; }
    QWidget* Port() { return view.viewport(); }
    void Press(QPoint u) { QTest::mousePress(Port(), Qt::LeftButton, {}, Px(u)); }
    void Move(QPoint u) { QTest::mouseMove(Port(), Px(u)); }
    void Release(QPoint u) { QTest::mouseRelease(Port(), Qt::LeftButton, {}, Px(u)); }
    void Drag(QPoint from, QPoint to) {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    void Key(Qt::Key key) { QTest::keyClick(&view, key); }
    // Places a copy of the template by a click at the unit position.
    void PlaceAt(EDFB_CElt* element, QPoint u) {
        view.InsertElementTemplate(element);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Px(u));
    }
    EDFB_CLnk* OnlyLink() const {
        EDFB_CLnk* found = nullptr;
        for (EDFB_CElt* e : elements)
            if (e->GetKind() == EDFB_KIND_LINK) {
                EXPECT_EQ(found, nullptr);
                found = static_cast<EDFB_CLnk*>(e);
            }
        return found;
    }
    void Shot(const char* name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        view.grab().save(QString::fromStdString((folder / name).string()));
    }

    vekdbg::WithApp app;
    EDFB_CEltList elements;
    std::vector<Step> steps;
    EDFB_CView view;
};

}  // namespace fbdview

using namespace fbdview;

TEST_F(FbdView, PlacedVariableAndBlockAreLinkedByDragging) {
    // F2 arms the placing action with a variable; a click places it.
    Key(Qt::Key_F2);
    EXPECT_EQ(view.CurrentAction(), &view.PlaceAction());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({10, 10}));
    ASSERT_EQ(elements.size(), 1u);
    EDFB_CElt* variable = elements[0];
    EXPECT_EQ(variable->GetKind(), EDFB_KIND_VARIABLE);
    EXPECT_EQ(QPoint(variable->x(), variable->y()), QPoint(10, 10));
    variable->SetName("GO");
    // A second click on the same place would overlap: nothing is added.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({12, 10}));
    EXPECT_EQ(elements.size(), 1u);

    PlaceAt(OneInOneOut("NOT", kBool, kBool), {60, 8});
    ASSERT_EQ(elements.size(), 2u);
    EDFB_CElt* block = elements[1];
    EXPECT_EQ(QPoint(block->x(), block->y()), QPoint(60, 8));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].kind, 1);

    // The variable's output ends at (10 + 25 + 3, 10 + 5 / 2); the block's
    // input at (60 - 3, 8 + 10 / 2).
    Key(Qt::Key_F4);
    EXPECT_EQ(view.CurrentAction(), &view.LinkAction());
    Press({38, 12});
    Move({50, 13});
    Move({57, 13});
    EXPECT_EQ(view.LinkAction().CurrentCursorPicture(), EDFB_CUR_LINK_OK);
    Shot("fbd_view_drawing_link.png");
    Release({57, 13});
    EDFB_CLnk* link = OnlyLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSource(), variable->FirstOutputPin());
    EXPECT_EQ(link->GetDestination(), block->FirstInputPin());
    EXPECT_EQ(link->Points().front(), QPoint(38, 12));
    EXPECT_EQ(link->Points().back(), QPoint(57, 13));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].kind, 1);
    // The link-drawing action stays current; drawing the same link again
    // adds nothing, and the input that has its link offers no other end.
    EXPECT_EQ(view.CurrentAction(), &view.LinkAction());
    Drag({38, 12}, {57, 13});
    EXPECT_EQ(elements.size(), 3u);

    // Released in empty space, the link ends in a new corner placed at the
    // pointer, from which the wire can go on.
    Drag({78, 13}, {100, 30});
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[3]->GetKind(), EDFB_KIND_CORNER);
    EXPECT_EQ(QPoint(elements[3]->x(), elements[3]->y()), QPoint(100, 30));
    auto* toCorner = static_cast<EDFB_CLnk*>(elements[4]);
    EXPECT_EQ(toCorner->GetSource(), block->FirstOutputPin());
    EXPECT_EQ(toCorner->GetDestination(), elements[3]->FirstInputPin());
    EXPECT_EQ(steps.back().kind, 1);
    EXPECT_EQ(steps.back().elements, 2u);
    Shot("fbd_view_linked.png");
}

TEST_F(FbdView, LinksBetweenMismatchedTypesAreRefusedWithTheTypeInATip) {
    // Variable GO is BOOL, COUNT is INT; blocks have typed pins.
    struct Case {
        const char* variable;
        int32_t input;
        bool accepted;
        const char* tip;
    } const cases[] = {
        {"GO", kBool, true, ""},   {"GO", kInt, false, "INT"},     {"COUNT", kBool, false, "BOOL"},
        {"COUNT", kInt, true, ""}, {"UNDECLARED", kInt, true, ""},  // an unknown type connects
        {"GO", kMeasure, false, "Mesuré"},  // the tip in UTF-8, as it shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " to input type " + std::to_string(c.input));
        TearDown();
        elements.clear();
        steps.clear();
        view.SetElementList(&elements);
        PlaceAt(new EDFB_CEltVariable(0, c.variable, 0, 0, 25, 5), {10, 10});
        PlaceAt(OneInOneOut("CONV", c.input, kBool), {60, 8});
        ASSERT_EQ(elements.size(), 2u);
        Key(Qt::Key_F4);
        Press({38, 12});
        Move({57, 13});
        EXPECT_EQ(view.LinkAction().CurrentCursorPicture(),
                  c.accepted ? EDFB_CUR_LINK_OK : EDFB_CUR_LINK_REFUSED);
        Release({57, 13});
        EXPECT_EQ(elements.size(), c.accepted ? 3u : 2u);
        if (!c.accepted) {
            EXPECT_EQ(view.MessageTip(), c.tip);
            EXPECT_EQ(QToolTip::text().toStdString(), c.tip);
            if (std::string(c.tip) == "INT") Shot("fbd_view_refused_link.png");
        }
        Key(Qt::Key_Escape);
    }
}

// The hover tip of a selected element shows its type and comment, the
// project's 8-bit texts, as they read.
TEST_F(FbdView, TheHoverTipShowsTheCommentInTheCodePage) {
    PlaceAt(new EDFB_CEltVariable(0, "GO", 0, 0, 25, 5), {10, 10});
    ASSERT_EQ(elements.size(), 1u);
    elements[0]->SetComment("caf\xE9 \x80");
    view.Context().SelectList({elements[0]});
    QToolTip::hideText();
    Move({12, 12});
    EXPECT_NE(QToolTip::text().indexOf(QString::fromUtf8("café €")), -1) << QToolTip::text().toStdString();
}

// Inside a composite IEC 61499 block a variable is one of the block's
// interface parameters: an input parameter feeds only data inputs of the
// inner blocks, an output parameter none, whatever its type.
TEST_F(FbdView, InACompositeBlockInterfaceVariablesConnectByTheirDirection) {
    struct Case {
        const char* variable;
        bool composite;
        bool accepted;
    } const cases[] = {
        {"GO", false, true},       // BOOL into BOOL
        {"GO", true, true},        // an input parameter of the block
        {"DONE", true, false},     // an output parameter
        {"DONE", false, true},     // outside a composite block a plain BOOL
        {"COUNT", true, false},    // an INT input parameter into BOOL
    };
    view.SetParameterReader([](std::vector<EDFB_SPouParameter>& parameters) {
        parameters = {{"Go", kBool, 1}, {"DONE", kBool, 3}, {"count", kInt, 1}};
        return true;
    });
    view.SetVariableTypes({{"GO", "BOOL"}, {"COUNT", "INT"}, {"DONE", "BOOL"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + (c.composite ? " in a composite block" : ""));
        TearDown();
        elements.clear();
        view.SetElementList(&elements);
        view.Context().SetComposite1499(c.composite ? 1 : 0);
        PlaceAt(new EDFB_CEltVariable(0, c.variable, 0, 0, 25, 5), {10, 10});
        PlaceAt(OneInOneOut("AND", kBool, kBool), {60, 8});
        ASSERT_EQ(elements.size(), 2u);
        Key(Qt::Key_F4);
        Press({38, 12});
        Move({57, 13});
        EXPECT_EQ(view.LinkAction().CurrentCursorPicture(), c.accepted ? EDFB_CUR_LINK_OK : EDFB_CUR_LINK_REFUSED);
        Release({57, 13});
        EXPECT_EQ(elements.size(), c.accepted ? 3u : 2u);
        Key(Qt::Key_Escape);
    }
    view.Context().SetComposite1499(0);
}

TEST_F(FbdView, PressOnAnElementDragsItAndAnOverlappingDropIsPutBack) {
    PlaceAt(new EDFB_CEltVariable(0, "A", 0, 0, 25, 5), {10, 10});
    PlaceAt(new EDFB_CEltVariable(0, "B", 0, 0, 25, 5), {10, 40});
    ASSERT_EQ(elements.size(), 2u);
    EDFB_CElt* a = elements[0];
    // Esc clears the selection, a second Esc returns to the selection tool.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(view.CurrentAction(), &view.ChoiseAction());
    steps.clear();

    Drag({20, 12}, {30, 14});
    EXPECT_EQ(QPoint(a->x(), a->y()), QPoint(20, 12));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 5);
    EXPECT_EQ(steps[0].a, QPoint(-10, -2));  // the way back
    EXPECT_EQ(view.CurrentAction(), &view.ChoiseAction());

    // Dropping A onto B beeps and leaves A where it was.
    Move({22, 13});
    EXPECT_EQ(view.CurrentAction(), &view.DragAction());
    Drag({22, 13}, {22, 42});
    EXPECT_EQ(QPoint(a->x(), a->y()), QPoint(20, 12));
    EXPECT_EQ(steps.size(), 1u);
}

// A variable that counts the times it is drawn.
struct CountedVariable : EDFB_CEltVariable {
    using EDFB_CEltVariable::EDFB_CEltVariable;
    int Draw(EDFBCtx& ctx, int pass) override {
        ++draws;
        return EDFB_CEltVariable::Draw(ctx, pass);
    }
    static inline int draws = 0;
};

TEST_F(FbdView, APaintDrawsTheElementsNearTheScreenOnlyAndWhatAnEditPutsThere) {
    // 3,000 variables one under the other, 10 units apart: some 8 of them
    // on a screen.
    constexpr int kCount = 3000;
    for (int k = 0; k < kCount; ++k)
        elements.push_back(new CountedVariable(k + 1, "V" + std::to_string(k), 10, 10 * k, 25, 5));
    view.SetElementList(&elements);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10 * kCount * 5 - 2 * 420);
    // The screen of the last variables (the diagram's extent runs on
    // below them).
    bar->setValue(bar->maximum() - 400);
    QImage canvas(view.viewport()->size(), QImage::Format_RGB32);
    CountedVariable::draws = 0;
    view.viewport()->render(&canvas);
    // Each element drawn is drawn twice (the element, then its comment).
    EXPECT_GT(CountedVariable::draws, 0);
    EXPECT_LT(CountedVariable::draws, 100);

    // A variable placed on that screen by the user is drawn at once, though
    // the screen was painted before (the paint's index knew nothing of it).
    PlaceAt(new EDFB_CEltVariable(0, "NEW", 0, 0, 25, 5), {60, 20});
    ASSERT_EQ(elements.size(), static_cast<size_t>(kCount + 1));
    const EDFB_CElt* placed = elements.back();
    CountedVariable::draws = 0;
    view.viewport()->render(&canvas);
    EXPECT_LT(CountedVariable::draws, 100);
    const int y = (placed->y() + 1) * 5 - bar->value();
    ASSERT_TRUE(y > 0 && y < canvas.height());
    int marked = 0;
    for (int x = placed->x() * 3; x < (placed->x() + placed->Width()) * 3; ++x)
        if (canvas.pixel(x, y) != canvas.pixel(canvas.width() - 4, y)) ++marked;
    EXPECT_GT(marked, 10);
    Shot("fbd-large-diagram-last-screen.png");
}

// A variable that counts the questions of where it lies: its redraw
// rectangle, its extent, whether a point or a rectangle holds it.
struct AskedVariable : EDFB_CEltVariable {
    using EDFB_CEltVariable::EDFB_CEltVariable;
    int GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx) const override {
        ++asked;
        return EDFB_CEltVariable::GetRedrawRect(rect, ctx);
    }
    int GetExtent(EDFB_SRect& rect) const override {
        ++asked;
        return EDFB_CEltVariable::GetExtent(rect);
    }
    int IsInside(const EDFB_SRect& rect) const override {
        ++asked;
        return EDFB_CEltVariable::IsInside(rect);
    }
    static inline int asked = 0;
};

TEST_F(FbdView, ClicksAndDragsAskOnlyTheElementsNearThemAndFindWhatTheyMovedAddedOrDeleted) {
    // 3,000 variables one under the other, 10 units apart, the last ones of
    // the list at the top of the diagram, on the screen.
    constexpr int kCount = 3000;
    for (int k = 0; k < kCount; ++k)
        elements.push_back(new AskedVariable(k + 1, "V" + std::to_string(k), 10, 10 * (kCount - 1 - k), 25, 5));
    view.SetElementList(&elements);
    EDFB_CEltList removed;
    view.SetUndoHook([&](int kind, const EDFB_CEltList& list, QPoint, QPoint, int, const std::string&) {
        if (kind == 2) removed.insert(removed.end(), list.begin(), list.end());
    });
    EDFB_CElt* a = elements[kCount - 1];  // at (10, 0)
    EDFB_CElt* b = elements[kCount - 2];  // at (10, 10)
    QImage canvas(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&canvas);
    // The questions a gesture and the paint after it ask.
    const auto asked = [&](const std::function<void()>& gesture) {
        AskedVariable::asked = 0;
        gesture();
        view.viewport()->render(&canvas);
        return AskedVariable::asked;
    };
    const auto selection = [&] { return view.Context().GetSelection(); };
    const auto click = [&](QPoint u) { QTest::mouseClick(Port(), Qt::LeftButton, {}, Px(u)); };
    constexpr int kFew = kCount / 10;

    EXPECT_LT(asked([&] { click({20, 12}); }), kFew);
    EXPECT_EQ(selection(), EDFB_CEltList{b});
    // A step of a drag of B, then its drop 50 units to the right.
    Move({12, 11});
    ASSERT_EQ(view.CurrentAction(), &view.DragAction());
    EXPECT_LT(asked([&] {
                  Press({12, 11});
                  Move({20, 11});
              }),
              kFew);
    EXPECT_LT(asked([&] {
                  Move({62, 11});
                  Release({62, 11});
              }),
              kFew);
    EXPECT_EQ(QPoint(b->x(), b->y()), QPoint(60, 10));

    // Where B was there is nothing now; B is found where it went.
    click({20, 12});
    EXPECT_TRUE(selection().empty());
    click({70, 12});
    EXPECT_EQ(selection(), EDFB_CEltList{b});
    // A moved down into B's former place is found there.
    click({20, 2});
    Move({12, 1});
    Drag({12, 1}, {12, 11});
    EXPECT_EQ(QPoint(a->x(), a->y()), QPoint(10, 10));
    click({20, 2});
    EXPECT_TRUE(selection().empty());
    click({20, 12});
    EXPECT_EQ(selection(), EDFB_CEltList{a});

    // A deleted element is not found any more, its neighbours are.
    EXPECT_LT(asked([&] { Key(Qt::Key_Delete); }), kFew);
    ASSERT_EQ(removed, EDFB_CEltList{a});
    click({20, 12});
    EXPECT_TRUE(selection().empty());
    click({20, 22});
    EXPECT_EQ(selection(), EDFB_CEltList{elements[kCount - 3]});
    // An added one is found at once.
    PlaceAt(new EDFB_CEltVariable(0, "NEW", 0, 0, 25, 5), {120, 40});
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(elements.back()->GetName(), "NEW");
    click({elements.back()->x() + 5, elements.back()->y() + 2});
    EXPECT_EQ(selection(), EDFB_CEltList{elements.back()});
    Shot("fbd-kept-index-after-edits.png");
    for (EDFB_CElt* e : removed) delete e;
}

TEST_F(FbdView, RightHandleResizesABlockAndAResizeOntoANeighbourIsTakenBack) {
    PlaceAt(OneInOneOut("NOT", kBool, kBool), {60, 8});
    PlaceAt(new EDFB_CEltVariable(0, "B", 0, 0, 25, 5), {100, 10});
    EDFB_CElt* block = elements[0];
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({65, 12}));
    ASSERT_EQ(view.Context().GetSelection().size(), 1u);
    steps.clear();
    // The right edge of the 15 units wide block is its handle.
    Move({74, 12});
    EXPECT_EQ(view.CurrentAction(), &view.ExtendAction());
    EXPECT_EQ(view.ExtendAction().GetZone(), EDFB_ZONE_RIGHT);
    Drag({74, 12}, {84, 12});
    EXPECT_EQ(QSize(block->Width(), block->Height()), QSize(25, 10));
    EXPECT_EQ(QPoint(block->x(), block->y()), QPoint(60, 8));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 6);
    EXPECT_EQ(steps[0].a, QPoint(60, 8));  // the origin before

    Move({84, 12});
    EXPECT_EQ(view.CurrentAction(), &view.ExtendAction());
    Drag({84, 12}, {104, 12});
    EXPECT_EQ(QSize(block->Width(), block->Height()), QSize(25, 10));
    EXPECT_EQ(steps.size(), 1u);
}

// A block resized by its edge takes its links with it: the link from its
// output starts at the output's new place.
TEST_F(FbdView, ABlockResizedByItsEdgeTakesItsLinksWithIt) {
    PlaceAt(OneInOneOut("NOT", kBool, kBool), {60, 8});
    PlaceAt(new EDFB_CEltVariable(0, "B", 0, 0, 25, 5), {120, 10});
    EDFB_CElt* block = elements[0];
    // The block's output ends at (60 + 15 + 3, 8 + 10 / 2); the variable's
    // input at (120 - 3, 10 + 5 / 2).
    Key(Qt::Key_F4);
    Drag({78, 13}, {117, 12});
    EDFB_CLnk* link = OnlyLink();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Points().front(), QPoint(78, 13));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({65, 12}));
    ASSERT_EQ(view.Context().GetSelection(), EDFB_CEltList{block});
    Move({74, 12});
    ASSERT_EQ(view.CurrentAction(), &view.ExtendAction());
    Drag({74, 12}, {84, 12});
    ASSERT_EQ(block->Width(), 25);
    EXPECT_EQ(link->Points().front(), QPoint(88, 13));
    EXPECT_EQ(link->Points().back(), QPoint(117, 12));
    Shot("fbd-resized-block-takes-its-link.png");
}

TEST_F(FbdView, RectangleSelectsWhatLiesWhollyInsideAndZoomToolZoomsIn) {
    PlaceAt(new EDFB_CEltVariable(0, "A", 0, 0, 25, 5), {10, 10});
    PlaceAt(OneInOneOut("NOT", kBool, kBool), {60, 8});
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    // From empty space around the variable only; the rectangle cuts the block.
    Drag({2, 2}, {65, 20});
    ASSERT_EQ(view.Context().GetSelection().size(), 1u);
    EXPECT_EQ(view.Context().GetSelection()[0], elements[0]);
    Drag({2, 2}, {90, 30});
    EXPECT_EQ(view.Context().GetSelection().size(), 2u);

    view.ZoomTool();
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({5, 5}));
    EXPECT_EQ(view.Context().GetZoom(), 120);
    EXPECT_EQ(view.CurrentAction(), &view.ChoiseAction());
    view.SetZoom(290);
    view.ZoomTool();
    QTest::mouseClick(Port(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(view.Context().GetZoom(), 300);
}

// The selection rectangle dragged below the window scrolls the view and
// keeps following the pointer: one rectangle, from the press to the pointer,
// and none of the one from before the scroll.
TEST_F(FbdView, SelectionRectangleDraggedOutOfTheWindowScrollsAndStaysOne) {
    PlaceAt(new EDFB_CEltVariable(0, "FAR", 0, 0, 25, 5), {10, 300});
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    view.verticalScrollBar()->setValue(0);
    QTest::mousePress(Port(), Qt::LeftButton, {}, {100, 150});
    QTest::mouseMove(Port(), {200, 300});
    QTest::mouseMove(Port(), {200, Port()->height() + 30});
    QTRY_VERIFY_WITH_TIMEOUT(view.verticalScrollBar()->value() > 0, 2000);
    QTest::mouseMove(Port(), {210, 300});
    const int scrolled = view.verticalScrollBar()->value();
    const QImage held = Port()->grab().toImage();
    Shot("fbd-selection-rectangle-after-scroll.png");
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, {210, 300});
    ASSERT_EQ(view.verticalScrollBar()->value(), scrolled);
    const QImage after = Port()->grab().toImage();
    // Rows of the rectangle's sides in the columns 150 to 153 (dotted).
    std::vector<int> rows;
    for (int y = 0; y < held.height(); ++y)
        for (int x = 150; x < 154; ++x)
            if (held.pixel(x, y) != after.pixel(x, y)) {
                rows.push_back(y);
                break;
            }
    const std::vector<int> expected = {150 - scrolled, 300};
    EXPECT_EQ(rows, expected) << "scrolled by " << scrolled;
}

// While the zoom tool's button is held, a box of 60 by 40 pixels follows the
// pointer; the box at the press goes when the pointer moves on.
TEST_F(FbdView, ZoomToolShowsItsBoxAroundThePointerWhileTheButtonIsHeld) {
    view.ZoomTool();
    const QImage before = Port()->grab().toImage();
    QTest::mousePress(Port(), Qt::LeftButton, {}, {150, 100});
    const QImage pressed = Port()->grab().toImage();
    // The press box's right and top sides.
    EXPECT_NE(pressed.pixel(180, 85), before.pixel(180, 85));
    EXPECT_NE(pressed.pixel(160, 80), before.pixel(160, 80));
    EXPECT_EQ(pressed.pixel(150, 100), before.pixel(150, 100));
    QTest::mouseMove(Port(), {160, 110});
    const QImage moved = Port()->grab().toImage();
    EXPECT_NE(moved.pixel(190, 110), before.pixel(190, 110));
    EXPECT_NE(moved.pixel(170, 90), before.pixel(170, 90));
    EXPECT_EQ(moved.pixel(180, 85), before.pixel(180, 85));
    EXPECT_EQ(moved.pixel(160, 80), before.pixel(160, 80));
    Shot("fbd-zoom-box.png");
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, {160, 110});
    EXPECT_EQ(view.Context().GetZoom(), 120);
    const QImage released = Port()->grab().toImage();
    EXPECT_EQ(released.pixel(190, 110), released.pixel(200, 110));
}

TEST_F(FbdView, InsertKeysPlaceTheirElementsAndLadderOnesStayOutOfIec61499Pous) {
    struct Case {
        Qt::Key key;
        int32_t kind;
        bool inIec61499;
    } const cases[] = {
        {Qt::Key_F2, EDFB_KIND_VARIABLE, true},  {Qt::Key_F3, EDFB_KIND_BLOCK, true},
        {Qt::Key_F6, EDFB_KIND_CORNER, true},    {Qt::Key_F7, EDFB_KIND_JUMP, false},
        {Qt::Key_F8, EDFB_KIND_LABEL, false},    {Qt::Key_F9, EDFB_KIND_RETURN, false},
        {Qt::Key_F10, EDFB_KIND_CONTACT, false}, {Qt::Key_F11, EDFB_KIND_CONTACT, false},
        {Qt::Key_F12, EDFB_KIND_COMMENT, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t before = elements.size();
        Key(c.key);
        EXPECT_EQ(view.CurrentAction(), &view.PlaceAction());
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({10 + (i % 4) * 45, 10 + (i / 4) * 25}));
        ++i;
        ASSERT_EQ(elements.size(), before + 1);
        EXPECT_EQ(elements.back()->GetKind(), c.kind);
        EXPECT_EQ(elements.back()->x(), 10 + ((i - 1) % 4) * 45);
    }
    // F11 placed a coil: Space steps the selected coil to its next variant
    // and records the variant it had.
    auto* coil = dynamic_cast<EDFB_CEltContact*>(elements[7]);
    ASSERT_NE(coil, nullptr);
    EXPECT_TRUE(coil->IsCoil());
    const int32_t variant = coil->GetVariant();
    view.Context().ClearSelection();
    view.Context().SelectList({coil});
    steps.clear();
    Key(Qt::Key_Space);
    EXPECT_NE(coil->GetVariant(), variant);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 7);
    EXPECT_EQ(steps[0].a.x(), variant);

    // In an IEC 61499 POU the ladder, jump, label and return keys arm
    // nothing; F3 arms the IEC 61499 block.
    view.SetIec61499(true);
    for (const Case& c : cases) {
        view.SelectTool();
        Key(c.key);
        EXPECT_EQ(view.CurrentAction() == &view.PlaceAction(), c.inIec61499) << c.key;
    }
}

namespace fbdview {

// A window of 200 by 100 pixels that counts the auto-scroll timer.
struct ScrollingView : EDFB_IView {
    int timerRunning = 0;
    QSize GetClientSize() const override { return {200, 100}; }
    void StartTimer(int id, int) override { timerRunning += id == 1; }
    void KillTimer(int id) override {
        if (id == 1) timerRunning = 0;
    }
};

}  // namespace fbdview

TEST(FbdPointerAction, AutoScrollStepsTowardsThePointerAndStopsAtTheRelease) {
    vekdbg::App();  // the actions' cursors are pixmaps
    ScrollingView window;
    EDFB_CEltList none;
    EDFBCtx ctx(&window);
    ctx.SetElementList(&none);
    ctx.SetScrollPosition({300, 0});
    EDFB_CPAChoise action;
    struct Case {
        QPoint client;
        QPoint step;
    } const cases[] = {
        {{-1, 50}, {-100, 0}},
        {{201, 50}, {100, 0}},
        {{50, -1}, {0, -100}},
        {{50, 101}, {0, 100}},
    };
    for (const Case& c : cases) {
        ctx.RecordButtonDown({100, 50});
        action.OnButtonDown(ctx);
        ctx.RecordMove(c.client);
        action.OnMouseMove(ctx);
        EXPECT_EQ(action.GetScrollStep(), c.step) << c.client.x() << "," << c.client.y();
        EXPECT_EQ(window.timerRunning, 1);
        // The release stops scrolling although the pointer is still outside.
        ctx.RecordButtonUp(c.client);
        action.OnButtonUp(ctx);
        EXPECT_EQ(window.timerRunning, 0);
    }
}

namespace fbdview {

// A diagram of `count` variables 8 by 2 units, 20 to a row, far enough
// apart that none connects to another.
struct GridOfVariables {
    explicit GridOfVariables(int count) {
        for (int i = 0; i < count; ++i)
            elements.push_back(new EDFB_CEltVariable(i + 1, "V" + std::to_string(i), 10 + (i % 20) * 40,
                                                     10 + (i / 20) * 30, 8, 2));
        ctx.SetElementList(&elements);
    }
    ~GridOfVariables() {
        ctx.SetElementList(nullptr);
        for (EDFB_CElt* e : elements) delete e;
    }
    EDFB_IView window;
    EDFB_CEltList elements;
    EDFBCtx ctx{&window};
};

}  // namespace fbdview

// Putting back the elements a drag moved, however many they are, takes them
// out of the diagram's list and in again in one pass over it.
TEST(FbdPointerAction, ElementsMovedByADragArePlacedAgainInTimeLinearInTheirNumber) {
    {
        // The others keep their order; the moved ones follow them.
        GridOfVariables grid(4);
        const EDFB_CEltList before = grid.elements;
        EDFB_CEltList moved{before[2], before[0]};
        ASSERT_TRUE(grid.ctx.ReplaceElements(moved));
        EXPECT_EQ(grid.elements, (EDFB_CEltList{before[1], before[3], before[2], before[0]}));
    }
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            GridOfVariables grid(count);
            const EDFBCtx::KeptIndex kept(grid.ctx);
            grid.ctx.ElementIndex();
            EDFB_CEltList moved = grid.elements;
            const double seconds = plat::testsupport::SecondsOf([&] { EXPECT_TRUE(grid.ctx.ReplaceElements(moved)); });
            EXPECT_EQ(grid.elements.size(), static_cast<std::size_t>(count));
            return seconds;
        },
        2000);
}

// A rectangle drawn with Ctrl held over elements selected and unselected
// turns each over; its time grows with the number of elements alone.
TEST(FbdPointerAction, CtrlRectangleTurnsTheSelectionOverInTimeLinearInItsSize) {
    vekdbg::App();  // the actions' cursors are pixmaps
    const auto toggleAll = [](GridOfVariables& grid) {
        // Every other element selected, the last first.
        EDFB_CEltList selected;
        for (std::size_t i = grid.elements.size(); i-- > 0;)
            if (i % 2 == 0) selected.push_back(grid.elements[i]);
        grid.ctx.SelectList(selected);
        EDFB_CPAChoise action;
        action.SetToggle(true);
        const QPoint corner = grid.ctx.UnitsToDevice(QPoint(900, 10 + static_cast<int>(grid.elements.size() / 20 + 1) * 30));
        return plat::testsupport::SecondsOf([&] {
            grid.ctx.RecordButtonDown({0, 0});
            action.OnButtonDown(grid.ctx);
            grid.ctx.RecordMove(corner);
            action.OnMouseMove(grid.ctx);
            grid.ctx.RecordButtonUp(corner);
            action.OnButtonUp(grid.ctx);
        });
    };
    {
        GridOfVariables grid(5);
        toggleAll(grid);
        EXPECT_EQ(grid.ctx.GetSelection(), (EDFB_CEltList{grid.elements[1], grid.elements[3]}));
    }
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            GridOfVariables grid(count);
            const double seconds = toggleAll(grid);
            EXPECT_EQ(grid.ctx.GetSelection().size(), static_cast<std::size_t>(count / 2));
            return seconds;
        },
        2000);
}

namespace fbdview {

// The program opening an FBD POU of the sample project in a window.
class FbdViewInFrame : public vektest::EditorTest {
protected:
    void SetUp() override {
        vektest::EditorTest::SetUp();
        EDFB_InstallOpener();
    }
    void TearDown() override {
        Vek_CDocTemplate::SetFbdOpener(nullptr);
        vektest::EditorTest::TearDown();
    }
    // Main: a TON block between the variables Start and Lamp (five
    // elements with the two links), opened from the workbench, in place of
    // the sample's own Main.
    // `declarations`: more rows for the project before it opens; `source`:
    // another diagram in place of that one.
    void OpenMain(const std::string& declarations = "", const std::string& source = "") {
        Sql("DELETE FROM POUs WHERE RefPOUs = 122; DELETE FROM Programs WHERE RefPOUs = 122;"
            "DELETE FROM Symbols WHERE RefResourcePOU = 122;"
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, "
            "RefLocalization, \"Order\") "
            "VALUES (103, 'Main', 1, 1, 5, 4, 2);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 0, 0);" +
            declarations);
        const std::string main = Sample("Config1/Res1/Main.stf");
        zamtest::WriteText(main, source.empty()
                                     ? zamtest::ReadText(std::string(VEK_TEST_DATA_DIR) + "/Main.fbd.golden")
                                     : source);
        ASSERT_TRUE(Start(Counter()));
        doc = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(main));
        ASSERT_NE(doc, nullptr);
        view = Frame()->findChild<EDFB_CView*>();
        ASSERT_NE(view, nullptr);
    }

    // Main shown with Manual Input on, as names are typed in place.
    void OpenMainToType() {
        ASSERT_NO_FATAL_FAILURE(OpenMain());
        Frame()->m_bManualInput = 1;
        Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }

    // Main made a composite IEC 61499 function block with the parameter
    // rows given, an AND block of BOOL pins at (60, 8) in it, shown; `in`
    // is the block's input.
    void OpenCompositeMain(const std::string& parameterRows, EDFB_CElt*& in) {
        ASSERT_NO_FATAL_FAILURE(OpenMain(
            "UPDATE POUs SET Is1499 = 1, RefPOUtype = 3 WHERE RefPOUs = 103;"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);"
            "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
            "\"Order\", RefParamInstance) VALUES " + parameterRows + ";",
            "FUNCTION_BLOCK Main\r\n#info= FBD\r\n#end_info\r\n#info= ID_MAX\r\nNextId=0\r\n#end_info\r\n"
            "END_FUNCTION_BLOCK"));
        ASSERT_TRUE(doc->IsIec61499CompositeBlock());
        EDFB_CEltFB* gate = OneInOneOut("AND", kBool, kBool);
        gate->SetPosition({60, 8});
        doc->GetElements().push_back(gate);
        view->Context().UpdateExtents();
        Frame()->m_bManualInput = 1;
        Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        in = gate->InputPins()[0];
    }

    EDFB_CDoc* doc = nullptr;
    EDFB_CView* view = nullptr;
};

}  // namespace fbdview

TEST_F(FbdViewInFrame, FbdPouOpensInItsViewWhereAMoveMarksTheDocumentAndIsUndone) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ASSERT_EQ(view->Context().GetElementList(), &doc->GetElements());
    ASSERT_EQ(doc->GetElements().size(), 5u);
    EDFB_CElt* start = doc->GetElements()[1];
    ASSERT_EQ(start->GetName(), "Start");
    EXPECT_FALSE(doc->IsModified());

    // Start stands at (5, 12) units, 8 by 2; at 100 % a unit is 3 by 5
    // pixels. Dragging it 8 units up moves it, marks the document and
    // records one step that undo takes back.
    EXPECT_FALSE(view->IsReadOnly());
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, {7 * 3 + 1, 13 * 5 + 2});
    QTest::mouseMove(port, {7 * 3 + 1, 9 * 5 + 2});
    QTest::mouseMove(port, {7 * 3 + 1, 5 * 5 + 2});
    QTest::mouseRelease(port, Qt::LeftButton, {}, {7 * 3 + 1, 5 * 5 + 2});
    EXPECT_EQ(QPoint(start->x(), start->y()), QPoint(5, 4));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), 1u);
    Screenshot("fbd_view_in_frame.png");
    doc->OnEditUndo();
    EXPECT_EQ(QPoint(start->x(), start->y()), QPoint(5, 12));
}

// The window keeps its element index through Undo and Redo: each click
// after a step finds the element that stands under it now, the paint
// before it drawn from that index.
TEST_F(FbdViewInFrame, AfterUndoAndRedoAClickFindsWhatStandsUnderItNow) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QWidget* port = view->viewport();
    const auto px = [](QPoint u) { return QPoint(u.x() * 3 + 1, u.y() * 5 + 2); };
    QImage canvas(port->size(), QImage::Format_RGB32);
    // What a click at the unit point selects alone after a paint; Esc
    // clears the selection again.
    const auto at = [&](QPoint u) -> EDFB_CElt* {
        port->render(&canvas);
        QTest::mouseClick(port, Qt::LeftButton, {}, px(u));
        const EDFB_CEltList selection = view->Context().GetSelection();
        QTest::keyClick(view, Qt::Key_Escape);
        return selection.size() == 1 ? selection.front() : nullptr;
    };
    EDFB_CEltList& diagram = doc->GetElements();
    EDFB_CElt* start = diagram[1];
    ASSERT_EQ(start->GetName(), "Start");
    // Start at (5, 12), 8 by 2, its link to the block along y = 13.
    const QPoint home(7, 13), up(7, 5), onLink(16, 13);
    ASSERT_EQ(at(home), start);
    EDFB_CElt* link = at(onLink);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetKind(), EDFB_KIND_LINK);

    // A move of Start 8 units up, undone and done again.
    QTest::mousePress(port, Qt::LeftButton, {}, px(home));
    QTest::mouseMove(port, px({7, 9}));
    QTest::mouseMove(port, px(up));
    QTest::mouseRelease(port, Qt::LeftButton, {}, px(up));
    ASSERT_EQ(QPoint(start->x(), start->y()), QPoint(5, 4));
    EXPECT_EQ(at(up), start);
    doc->OnEditUndo();
    EXPECT_EQ(at(home), start);
    EXPECT_EQ(at(up), nullptr);
    doc->OnEditRedo();
    EXPECT_EQ(at(up), start);
    EXPECT_EQ(at(home), nullptr);
    doc->OnEditUndo();
    ASSERT_EQ(QPoint(start->x(), start->y()), QPoint(5, 12));

    // Start deleted with its link, back by Undo, gone again by Redo.
    QTest::mouseClick(port, Qt::LeftButton, {}, px(home));
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(diagram.size(), 3u);
    EXPECT_EQ(at(home), nullptr);
    doc->OnEditUndo();
    ASSERT_EQ(diagram.size(), 5u);
    EXPECT_EQ(at(home), start);
    EXPECT_EQ(at(onLink), link);
    doc->OnEditRedo();
    EXPECT_EQ(at(home), nullptr);
    EXPECT_EQ(at(onLink), nullptr);
    doc->OnEditUndo();
    EXPECT_EQ(at(onLink), link);

    // A variable placed below, taken out by Undo and put back by Redo.
    const QPoint below(20, 40);
    view->InsertElementTemplate(new EDFB_CEltVariable(0, "Extra", 0, 0, 8, 2));
    QTest::mouseClick(port, Qt::LeftButton, {}, px(below));
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(diagram.size(), 6u);
    EDFB_CElt* extra = diagram.back();
    const QPoint onExtra(extra->x() + 2, extra->y() + 1);
    EXPECT_EQ(at(onExtra), extra);
    doc->OnEditUndo();
    ASSERT_EQ(diagram.size(), 5u);
    EXPECT_EQ(at(onExtra), nullptr);
    doc->OnEditRedo();
    EXPECT_EQ(at(onExtra), extra);
    EXPECT_EQ(at(home), start);
    Screenshot("fbd-index-after-undo-redo.png");
}

// A block given a name wider than its box widens when it is next drawn;
// a click on the widened part finds it.
TEST_F(FbdView, ABlockWidenedByItsPaintIsFoundWhereItGrew) {
    auto* block = OneInOneOut("A_RATHER_LONG_BLOCK_NAME", kBool, kBool);
    block->SetPosition({10, 10});
    block->LayoutPins();
    block->SetFitPending(1);
    elements.push_back(block);
    view.SetElementList(&elements);
    ASSERT_EQ(block->Width(), 15);
    QImage canvas(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&canvas);
    ASSERT_GT(block->Width(), 30);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Px({block->x() + block->Width() - 3, block->y() + 5}));
    EXPECT_EQ(view.Context().GetSelection(), EDFB_CEltList{block});
}

TEST_F(FbdViewInFrame, CopiedVariableTravelsAsFbdTextAndEachPasteIsOneStep) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    QWidget* port = view->viewport();
    const auto px = [](int x, int y) { return QPoint(x * 3 + 1, y * 5 + 2); };

    // Start (at 5, 12) selected alone and copied: its record between the
    // two marker lines, each line ended by a line feed.
    QTest::mouseClick(port, Qt::LeftButton, {}, px(7, 13));
    ASSERT_EQ(view->Context().GetSelection().size(), 1u);
    EXPECT_EQ(doc->GetElements().size(), 5u);  // a click adds no link
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text.rfind("FBD_COPY\n@VAR:", 0), 0u) << text;
    EXPECT_NE(text.find("X=Start\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 13), "FBD_COPY_END\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(EDFB_CPAPaste::CanPaste());

    // Two pastes at two places: two independent copies, two undo steps; the
    // group's corner lies at the pointer. A drop onto a copy adds nothing.
    const std::size_t before = doc->GetUndoRedo().UndoCount();
    for (QPoint at : {QPoint(5, 30), QPoint(30, 30), QPoint(6, 30)}) {
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(port, Qt::LeftButton, {}, px(at.x(), at.y()));
        EXPECT_EQ(view->CurrentAction(), &view->ChoiseAction());
    }
    ASSERT_EQ(doc->GetElements().size(), 7u);
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), before + 2);
    EDFB_CElt* first = doc->GetElements()[5];
    EDFB_CElt* second = doc->GetElements()[6];
    EXPECT_EQ(first->GetName(), "Start");
    EXPECT_EQ(QPoint(first->x(), first->y()), QPoint(5, 30));
    EXPECT_EQ(QPoint(second->x(), second->y()), QPoint(30, 30));
    Screenshot("fbd_view_pasted.png");

    // Text with carriage returns counts as FBD text but pastes nothing.
    QGuiApplication::clipboard()->setText(
        "FBD_COPY\r\n@VAR:9,P=(60,30),S=(8,2),C=(1,1),X=Lamp\r\nFBD_COPY_END\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString().substr(0, 10), "FBD_COPY\r\n");
    EXPECT_TRUE(EDFB_CPAPaste::CanPaste());
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(port, Qt::LeftButton, {}, px(60, 30));
    EXPECT_EQ(doc->GetElements().size(), 7u);
}

TEST_F(FbdViewInFrame, ElementsCopiedInOneDiagramArePastedIntoAnotherOneStepEach) {
    // A second FBD program of Res1, new and empty.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
        "VALUES (104, 'Other', 1, 1, 5, 4, 3);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (104, 0, 0);");
    const std::string other = Sample("Config1/Res1/Other.stf");
    zamtest::WriteText(other, "PROGRAM Other\r\n#info= FBD\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const auto px = [](int x, int y) { return QPoint(x * 3 + 1, y * 5 + 2); };

    // In Main a rectangle from empty space takes Start (5, 12), the TON
    // (20, 10) and the link between them; Lamp at 40 and its link stay out.
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, px(1, 7));
    QTest::mouseMove(port, px(20, 15));
    QTest::mouseMove(port, px(35, 20));
    QTest::mouseRelease(port, Qt::LeftButton, {}, px(35, 20));
    ASSERT_EQ(view->Context().GetSelection().size(), 3u);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);

    auto* second = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(other));
    ASSERT_NE(second, nullptr);
    EDFB_CView* target = nullptr;
    for (EDFB_CView* v : Frame()->findChildren<EDFB_CView*>())
        if (v->Context().GetElementList() == &second->GetElements()) target = v;
    ASSERT_NE(target, nullptr);
    QWidget* into = target->viewport();
    // Two drops, each one undo step of Other; a third onto the first
    // copy is refused; Main is left as it was.
    for (QPoint at : {QPoint(10, 10), QPoint(10, 30), QPoint(11, 10)}) {
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(into, Qt::LeftButton, {}, px(at.x(), at.y()));
    }
    EDFB_CEltList& pasted = second->GetElements();
    ASSERT_EQ(pasted.size(), 6u);
    EXPECT_EQ(second->GetUndoRedo().UndoCount(), 2u);
    EXPECT_EQ(doc->GetElements().size(), 5u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(second->IsModified());
    // Each copy keeps its link: from its own Start to its own TON's input,
    // the group's corner (Start's input pin end at 5 - 3) at the pointer.
    for (std::size_t group : {0u, 3u}) {
        SCOPED_TRACE(group);
        std::vector<EDFB_CElt*> start, ton;
        EDFB_CLnk* link = nullptr;
        for (std::size_t i = group; i < group + 3; ++i) {
            EDFB_CElt* e = pasted[i];
            if (e->GetKind() == EDFB_KIND_LINK) link = static_cast<EDFB_CLnk*>(e);
            else (e->GetName() == "Start" ? start : ton).push_back(e);
        }
        ASSERT_EQ(start.size(), 1u);
        ASSERT_EQ(ton.size(), 1u);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(ton[0]->GetName(), "TON");
        EXPECT_EQ(link->GetSource(), start[0]->FirstOutputPin());
        EXPECT_EQ(link->GetDestination(), ton[0]->FirstInputPin());
        EXPECT_EQ(ton[0]->x() - start[0]->x(), 15);
        EXPECT_EQ(ton[0]->y() - start[0]->y(), -2);
    }
    Screenshot("fbd_view_pasted_between.png");
    // Undo takes back the second drop whole, then the first.
    second->OnEditUndo();
    EXPECT_EQ(pasted.size(), 3u);
    second->OnEditUndo();
    EXPECT_TRUE(pasted.empty());
}

TEST(FbdDiagram, BackgroundGridStylesPaintTheirPixelsFromTheOffsets) {
    // At 100 % a cell is 16 x 12 units of 3 x 5 pixels: steps of 48 x 60.
    // Grey grid 0x808080 on the background 0xC0C0C0 of a new painter.
    const QRgb grid = qRgb(128, 128, 128), back = qRgb(192, 192, 192);
    struct Case {
        const char* what;
        int style;
        QPoint offset;
        std::vector<QPoint> gridAt, backAt;
    } const cases[] = {
        {"plain", 0, {0, 0}, {}, {{0, 0}, {48, 60}, {100, 100}}},
        {"lines", 1, {-10, -20}, {{0, 33}, {48, 33}, {96, 1}, {33, 0}, {33, 120}},
         {{47, 33}, {49, 33}, {33, 59}}},
        // A 3-pixel cross at every corner, the corners moved by the offset.
        {"crosses", 2, {0, 0}, {{48, 60}, {47, 60}, {49, 60}, {48, 59}, {48, 61}, {0, 0}, {96, 120}},
         {{46, 60}, {50, 60}, {48, 58}, {48, 62}, {47, 59}, {24, 30}}},
        {"scrolled crosses", 2, {-10, -20}, {{38, 40}, {37, 40}, {39, 40}, {38, 39}, {38, 41}, {86, 100}},
         {{48, 60}, {0, 0}, {40, 40}}},
        // Dashes of 10 with gaps of 30 down and 50 across, centred on the
        // grid lines' starts.
        {"dashed", 3, {0, 0}, {{0, 0}, {0, 4}, {0, 35}, {0, 44}, {4, 0}, {55, 0}, {64, 0}, {48, 3}},
         {{0, 5}, {0, 34}, {0, 45}, {5, 0}, {54, 0}, {65, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        EDFB_CBkg background;
        background.SetStyle(c.style);
        {
            QPainter painter(&image);
            background.Paint(painter, image.rect(), 48, 60, c.offset.x(), c.offset.y());
        }
        EXPECT_EQ(background.GetOffset(), c.offset);
        for (QPoint p : c.gridAt) EXPECT_EQ(image.pixel(p), grid) << p.x() << "," << p.y();
        for (QPoint p : c.backAt) EXPECT_EQ(image.pixel(p), back) << p.x() << "," << p.y();
    }
}

TEST_F(FbdView, GridCommandHidesTheCrossesOrShowsThemFromAnyOtherStyle) {
    std::vector<bool> kept;
    view.SetGridHook([&](bool shown) { kept.push_back(shown); });
    EXPECT_EQ(view.GetGridStyle(), 2);
    const std::pair<int, int> cases[] = {{2, 0}, {0, 2}, {1, 2}, {3, 2}};
    for (auto [from, to] : cases) {
        view.Background().SetStyle(from);
        view.ToggleGrid();
        EXPECT_EQ(view.GetGridStyle(), to) << "from " << from;
    }
    EXPECT_EQ(kept, (std::vector<bool>{false, true, true, true}));
}

TEST_F(FbdViewInFrame, DiagramTakesTheProgramsColoursAndGrid) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    // Without an options module the FBD colour set keeps its defaults:
    // black lines on white, the grid in grey.
    EXPECT_EQ(view->Background().GetBackgroundColour(), 0xFFFFFFu);
    EXPECT_EQ(view->Background().GetGridColour(), 0x808080u);
    EXPECT_EQ(view->Context().GetLineColor(), 0u);
    EXPECT_EQ(view->GetGridStyle(), 2);
    Screenshot("fbd_view_colours.png");
    QImage shot = view->viewport()->grab().toImage();
    // (24, 30) is no cell corner and lies above every element.
    EXPECT_EQ(shot.pixel(24, 30), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(48, 60), qRgb(128, 128, 128));

    // Changed options reach the view at once, any other change of the
    // settings at the next paint; the grid command keeps its choice in the
    // program's settings.
    Frame()->m_colorsFBD.SetColor(1, 0x0000CC);
    Frame()->RefreshViews();
    EXPECT_EQ(view->Context().GetLineColor(), 0x0000CCu);
    Frame()->m_colorsFBD.SetColor(2, 0x00FFEE);  // 0x00BBGGRR
    shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(24, 30), qRgb(0xEE, 0xFF, 0x00));
    view->ToggleGrid();
    EXPECT_EQ(plat::profile::GetInt(Frame()->GetProfileFile(), "FBD", "ShowGrid", 1), 0);
    shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(48, 60), qRgb(0xEE, 0xFF, 0x00));
    view->ToggleGrid();
    EXPECT_EQ(plat::profile::GetInt(Frame()->GetProfileFile(), "FBD", "ShowGrid", 0), 1);
}

TEST_F(FbdViewInFrame, LinkToABlockPinOfAnotherTypeIsRefusedWithTheProjectsTypeName) {
    // The TON block's pins come from the standard library: IN BOOL, PT
    // TIME. Res1 declares Count DINT and Wrapped BOOL, here also Delay TIME.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, \"Order\") VALUES ('Delay', 1, 1, 1, 5, 3, 0, 10);");
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    EDFB_CElt* ton = doc->GetElements()[0];
    ASSERT_EQ(ton->GetName(), "TON");
    ASSERT_EQ(ton->InputPins().size(), 2u);
    EXPECT_EQ(view->GetTypeName(1), "BOOL");
    EXPECT_EQ(view->GetVariableTypeText("count"), "DINT");
    EXPECT_EQ(view->GetVariableTypeText("Wrapped.x"), "BOOL");
    EXPECT_EQ(view->GetVariableTypeText("Start"), "");
    EDFB_CElt* pt = ton->InputPins()[1];
    QWidget* port = view->viewport();
    const auto px = [](QPoint u) { return QPoint(u.x() * 3 + 1, u.y() * 5 + 2); };
    struct Case {
        const char* name;
        bool accepted;
        const char* tip;
    } const cases[] = {{"Count", false, "TIME"}, {"Wrapped", false, "TIME"}, {"Delay", true, nullptr}};
    int row = pt->y() + 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = doc->GetElements().size();
        // Variables placed one below the other under Start, linked up to PT.
        view->InsertElementTemplate(new EDFB_CEltVariable(0, c.name, 0, 0, 8, 2));
        QTest::mouseClick(port, Qt::LeftButton, {}, px({5, row}));
        row += 5;
        ASSERT_EQ(doc->GetElements().size(), before + 1);
        EDFB_CElt* variable = doc->GetElements().back();
        EDFB_CElt* out = variable->FirstOutputPin();
        ASSERT_NE(out, nullptr);
        view->LinkTool(0);
        QTest::mousePress(port, Qt::LeftButton, {}, px({out->x(), out->y()}));
        QTest::mouseMove(port, px({(out->x() + pt->x()) / 2, pt->y()}));
        QTest::mouseMove(port, px({pt->x(), pt->y()}));
        QTest::mouseRelease(port, Qt::LeftButton, {}, px({pt->x(), pt->y()}));
        EXPECT_EQ(doc->GetElements().size(), before + (c.accepted ? 2 : 1));
        // A refusal names the pin's type for three seconds.
        if (!c.accepted) EXPECT_EQ(view->MessageTip(), c.tip);
        if (std::string(c.name) == "Count") Screenshot("fbd_view_frame_refused.png");
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Escape);
    }
}

// Main made a composite IEC 61499 function block with the input GO and the
// output DONE, both BOOL: drawn as a person would, a link from GO into an
// inner block's input is taken, one from the output DONE is refused by the
// IEC 61499 interface rules, though both are BOOL.
TEST_F(FbdViewInFrame, InACompositeBlockTheInterfaceDirectionDecidesTheLink) {
    EDFB_CElt* in = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCompositeMain("(103, 'GO', 1, 1, 1, 1), (103, 'DONE', 1, 3, 2, 1)", in));
    QWidget* port = view->viewport();
    const auto px = [](QPoint u) { return QPoint(u.x() * 3 + 1, u.y() * 5 + 2); };
    struct Case {
        const char* name;
        bool accepted;
    } const cases[] = {{"DONE", false}, {"GO", true}};
    int row = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = doc->GetElements().size();
        view->InsertElementTemplate(new EDFB_CEltVariable(0, c.name, 0, 0, 8, 2));
        QTest::mouseClick(port, Qt::LeftButton, {}, px({5, row}));
        row += 20;
        ASSERT_EQ(doc->GetElements().size(), before + 1);
        EDFB_CElt* out = doc->GetElements().back()->FirstOutputPin();
        ASSERT_NE(out, nullptr);
        view->LinkTool(0);
        QTest::mousePress(port, Qt::LeftButton, {}, px({out->x(), out->y()}));
        QTest::mouseMove(port, px({(out->x() + in->x()) / 2, in->y()}));
        QTest::mouseMove(port, px({in->x(), in->y()}));
        QTest::mouseRelease(port, Qt::LeftButton, {}, px({in->x(), in->y()}));
        EXPECT_EQ(doc->GetElements().size(), before + (c.accepted ? 2 : 1));
        if (!c.accepted) Screenshot("fbd_composite_link_refused.png");
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Escape);
    }
}

// The interface parameters are read from the project when a link is drawn:
// DONE made an input parameter after Main opened links like GO. A read that
// fails says so once for the gesture, however many moves it has, and DONE
// then links as a variable that is no parameter of the block: not at all.
TEST_F(FbdViewInFrame, ACompositeBlocksParametersAreReadWhenALinkIsDrawnAndAFailedReadIsSaid) {
    EDFB_CElt* in = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCompositeMain("(103, 'DONE', 1, 3, 1, 1)", in));
    QWidget* port = view->viewport();
    const auto px = [](QPoint u) { return QPoint(u.x() * 3 + 1, u.y() * 5 + 2); };
    const std::string said = "Gwi_CDataServer::_ReadParameters, impossible to get parameters";
    const auto timesSaid = [&] {
        return std::count_if(messages_.Entries().begin(), messages_.Entries().end(),
                             [&](const auto& entry) { return entry.text == said; });
    };
    view->InsertElementTemplate(new EDFB_CEltVariable(0, "DONE", 0, 0, 8, 2));
    QTest::mouseClick(port, Qt::LeftButton, {}, px({5, 5}));
    EDFB_CElt* out = doc->GetElements().back()->FirstOutputPin();
    ASSERT_NE(out, nullptr);
    const auto drawLink = [&] {
        view->LinkTool(0);
        QTest::mousePress(port, Qt::LeftButton, {}, px({out->x(), out->y()}));
        for (int x = out->x() + 2; x < in->x(); x += 4) QTest::mouseMove(port, px({x, in->y()}));
        QTest::mouseMove(port, px({in->x(), in->y()}));
        QTest::mouseRelease(port, Qt::LeftButton, {}, px({in->x(), in->y()}));
    };
    Sql("UPDATE \"Functions and FB Parameters\" SET RefParDirection = 1 WHERE RefPOUs = 103;");
    std::size_t before = doc->GetElements().size();
    drawLink();
    EXPECT_EQ(doc->GetElements().size(), before + 1) << "DONE is an input parameter now";
    EXPECT_EQ(timesSaid(), 0);
    doc->OnEditUndo();

    Sql("ALTER TABLE \"Functions and FB Parameters\" RENAME TO \"Parameters gone\";");
    before = doc->GetElements().size();
    drawLink();
    EXPECT_EQ(timesSaid(), 1);
    EXPECT_EQ(doc->GetElements().size(), before) << "DONE is no parameter of the block now";
    Screenshot("fbd_composite_parameters_unread.png");
    Sql("ALTER TABLE \"Parameters gone\" RENAME TO \"Functions and FB Parameters\";");
}

namespace fbdview {

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void DragMouse(QWidget* target, QPoint from, QPoint to) {
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace fbdview

TEST_F(FbdViewInFrame, AreaTitlesStandAboveTheDiagramWhoseSeparatorsTheyDrive) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    auto* frame = dynamic_cast<EDFB_CChildFrame*>(doc->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->resize(700, 420);
    EDFB_CAreaTitlesView* titles = frame->GetAreaTitles();
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(frame->GetSplitter()->widget(1), view);
    const int widths[5] = {30, 20, 60, 15, 25};  // Inputs, From, Logics, To, Outputs
    for (int i = 0; i < 5; ++i) {
        app_->m_guidelines[i].width = widths[i];
        app_->m_guidelines[i].visible = 1;
    }
    titles->FillItems();
    QCoreApplication::processEvents();
    EXPECT_EQ(titles->height(), 20);
    QHeaderView* header = titles->Header();
    ASSERT_EQ(header->count(), 5);
    EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Logics");
    for (int s = 0; s < 5; ++s) EXPECT_EQ(header->sectionSize(s), widths[s] * 3) << s;
    // Separators one pixel left of each area's right edge: 89, 149, 329.
    QImage shot = view->viewport()->grab().toImage();
    for (int x : {89, 149, 329}) EXPECT_EQ(shot.pixel(x, 150), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(shot.pixel(88, 150), qRgb(255, 255, 255));
    Screenshot("fbd_view_areas.png", frame);

    // "From" dragged to 10 pixels keeps its minimum of 17 units.
    DragMouse(header->viewport(), {149, 10}, {100, 10});
    QCoreApplication::processEvents();
    EXPECT_EQ(app_->m_guidelines[1].width, 17);
    EXPECT_EQ(header->sectionSize(1), 51);

    // The gap between the strip and the diagram does not move; the wheel
    // over the strip scrolls the diagram and not the titles.
    DragMouse(frame->GetSplitter()->handle(1), {5, 0}, {5, 80});
    EXPECT_EQ(titles->height(), 20);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    QWheelEvent wheel(QPointF(20, 10), header->viewport()->mapToGlobal(QPointF(20, 10)), {}, {0, -120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(header->viewport(), &wheel);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(header->offset(), 0);

    // With every area hidden no title and no separator is left.
    for (Vek_SGuidelineArea& area : app_->m_guidelines) area.visible = 0;
    titles->FillItems();
    EXPECT_EQ(header->count(), 0);
    view->ScrollTo({0, 0});
    shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(89, 150), qRgb(255, 255, 255));
}

// "Page Width" and "Selection" picked in the option bar's zoom box fit the
// diagram's width, or the selected elements' box, into the window; a
// selection small enough gets the largest zoom.
TEST_F(FbdViewInFrame, ZoomBoxFitsTheDiagramOrTheSelectionIntoTheWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(Frame()->GetOptionBar()->GetZoomBox()->isEnabled());
    const auto pick = [&](const char* entry) {
        vektest::PickZoomEntry(*Frame(), entry);
        return view->GetZoom();
    };
    // The diagram's width in units to the zoom that shows it whole in the
    // window as it is now.
    const auto fitted = [&] {
        const int width = view->viewport()->width();
        return std::clamp(static_cast<int>(std::floor(width / view->GetFitWidth() * 250 + 350)) / 12, 50, 300);
    };
    EXPECT_EQ(pick("Page Width"), fitted());
    // A variable far to the right makes it about 500 units wide.
    doc->GetElements().push_back(new EDFB_CEltVariable(0, "Far", 492, 12, 8, 2));
    view->Context().UpdateExtents();
    ASSERT_GT(view->GetFitWidth(), 500);
    ASSERT_GT(fitted(), 50);
    ASSERT_LT(fitted(), 100);
    EXPECT_EQ(pick("Page Width"), fitted());
    Screenshot("fbd_zoom_page_width.png");
    // All of it selected: its box is as wide and a few units high.
    QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
    const QPoint origin = EDFBCtx::GetElementsOrigin(view->Context().GetSelection());
    const QSize extent = EDFBCtx::GetElementsExtent(view->Context().GetSelection());
    const int across = extent.width() - origin.x(), high = extent.height() - origin.y();
    ASSERT_GT(across, 500);
    const int width = view->viewport()->width(), height = view->viewport()->height();
    const int boxed = std::min(static_cast<int>(std::floor(width * 250.0 / across + 350)) / 12,
                               static_cast<int>(std::floor(height * 250.0 / high + 300)) / 16);
    ASSERT_GT(boxed, 50);
    EXPECT_EQ(pick("Selection"), std::clamp(boxed, 50, 300));
    // Start alone fits at the largest zoom.
    view->ScrollTo({0, 0});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->Context().UnitsToDevice({7, 13}));
    ASSERT_EQ(view->Context().GetSelection().size(), 1u);
    EXPECT_EQ(pick("Selection"), 300);
}

// A click of the zoom tool zooms the window in by 20, and the option bar's
// zoom box shows the new zoom.
TEST_F(FbdViewInFrame, TheZoomBoxFollowsTheZoomTool) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    vektest::PickZoomEntry(*Frame(), "100%");
    ASSERT_EQ(view->GetZoom(), 100);
    view->ZoomTool();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(view->Context().GetZoom(), 120);
    EXPECT_EQ(Frame()->GetOptionBar()->GetZoomBox()->currentText(), QStringLiteral("120%"));
    Screenshot("fbd_zoom_box_follows_the_zoom_tool.png");
}

// Activating an FBD window after a text POU's shows the FBD bar in place of
// the text bar and this view's zoom in the option bar.
TEST_F(FbdViewInFrame, AnActivatedFbdWindowShowsItsBarAndZoom) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->SetZoom(150);
    vektest::ExpectActivatedViewShowsItsBarAndZoom(*app_, doc, VEK_LANG_FBD, Counter());
}

// The main frame enables the diagram's commands by the document's rules: the
// editing ones while the POU may be edited, the elements of a plain POU or of
// an IEC 61499 POU, the clipboard and identifier commands by the selection.
TEST_F(FbdViewInFrame, TheDiagramsCommandsAreEnabledByTheDocumentsRules) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ASSERT_EQ(Frame()->GetActiveDiagramView(), dynamic_cast<Vek_IDiagramView*>(view));
    QApplication::clipboard()->setText("not a diagram");
    const int ids[] = {769, 767, 895, 817, 823, 854, 841, 771, 57634, 57637, 764, 889};
    const auto states = [&] {
        std::vector<bool> on;
        for (int id : ids) on.push_back(Frame()->IsCommandEnabled(id));
        return on;
    };
    using On = std::vector<bool>;
    //                 769    767    895    817    823    854    841    771    copy   paste  764    889
    EXPECT_EQ(states(), (On{true, true, false, true, true, true, true, false, false, false, false, false}));
    // Start selected, FBD text on the clipboard.
    view->Context().SelectList({doc->GetElements()[1]});
    QApplication::clipboard()->setText("FBD_COPY\nFBD_COPY_END\n");
    EXPECT_EQ(states(), (On{true, true, false, true, true, true, true, true, true, true, true, false}));
    // An IEC 61499 POU: its own block, no other block, ladder element,
    // jump nor execution order.
    view->SetIec61499(true);
    EXPECT_EQ(states(), (On{true, false, true, false, false, false, false, true, true, true, true, false}));
    view->SetIec61499(false);
    // Read-only: only the execution order is left.
    view->SetReadOnly(true);
    EXPECT_EQ(states(), (On{false, false, false, false, false, false, true, false, false, false, false, false}));
    view->SetReadOnly(false);
}

TEST_F(FbdViewInFrame, MainFrameReachesTheViewAsAnFbdDiagramWithItsCommands) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Vek_IDiagramView* diagram = Frame()->GetActiveDiagramView();
    ASSERT_EQ(diagram, dynamic_cast<Vek_IDiagramView*>(view));
    EXPECT_EQ(diagram->GetDiagramKind(), Vek_IDiagramView::kFbd);
    // 301 % is taken as 300: (300 x 12 - 350) / 250 = 13 and
    // (300 x 16 - 300) / 250 = 18 pixels a unit.
    diagram->SetZoom(301);
    EXPECT_EQ(diagram->GetZoom(), 300);
    EXPECT_EQ(view->Context().GetScale(), QSize(13, 18));
    diagram->SetZoom(100);
    // Lamp, the rightmost element, 10 units further right widens the
    // diagram by 10 units.
    const double width = diagram->GetFitWidth();
    EDFB_CElt* lamp = doc->GetElements()[2];
    ASSERT_EQ(lamp->GetName(), "Lamp");
    lamp->SetPosition({50, 12});
    EXPECT_EQ(diagram->GetFitWidth(), width + 10);
    lamp->SetPosition({40, 12});
    EXPECT_TRUE(diagram->IsGridShown());
    diagram->ToggleGrid();
    EXPECT_FALSE(diagram->IsGridShown());

    // Go to a position: units with flag 0, a cell of 16 x 12 units
    // otherwise. Extra shares Start's cell (0, 1).
    auto* extra = new EDFB_CEltVariable(0, "Extra", 1, 16, 8, 2);
    doc->GetElements().push_back(extra);
    EDFB_CElt* start = doc->GetElements()[1];
    EDFB_CElt* ton = doc->GetElements()[0];
    struct Case {
        int flag, x, y;
        EDFB_CEltList selected;
    } const cases[] = {
        {0, 5, 12, {start}},   {0, 6, 12, {start}},  // nothing there: the selection stays
        {1, 1, 0, {ton}},      {1, 0, 1, {start, extra}},
        {0, 20, 10, {ton}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
        diagram->GoToPosition(c.flag, c.x, c.y);
        EXPECT_EQ(view->Context().GetSelection(), c.selected);
    }

    // The status pane shows the pointer's cell while the view has the focus.
    view->setFocus();
    QTest::mouseMove(view->viewport(), {50 * 3 + 1, 25 * 5 + 2});
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(1), "(3,2)");
    view->clearFocus();
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(1), " ");

    // The FBD bar's buttons are on and reach the view.
    for (int id : {765, 769, 767, 761, 853, 826, 841}) EXPECT_TRUE(Frame()->GetCommandAction(id)->isEnabled()) << id;
    struct Tool {
        int id;
        EDFB_CPA* current;
        bool orderShown;
    } const tools[] = {
        {769, &view->PlaceAction(), false}, {765, &view->ChoiseAction(), false},
        {853, &view->LinkAction(), false},  {841, &view->LinkAction(), true},
        {841, &view->LinkAction(), false},  {870, &view->ZoomAction(), false},
    };
    for (const Tool& s : tools) {
        SCOPED_TRACE(s.id);
        Frame()->RouteCommand(s.id);
        EXPECT_EQ(view->CurrentAction(), s.current);
        EXPECT_EQ(view->IsExecutionOrderShown(), s.orderShown);
    }
    EXPECT_EQ(view->LinkAction().GetNegatedMode(), 1);

    // The comment settings reach the view and are kept in the settings.
    const std::string settings = app_->m_strSettingsFile;
    ASSERT_FALSE(settings.empty());
    struct Setting {
        int id;
        const char* key;
        int io, internal;
    } const settingSteps[] = {
        {891, "ShowIOVariableComments", 1, 0},
        {904, "ShowInternalVariableComments", 1, 1},
        {892, "ShowIOVariableComments", 0, 1},
        {905, "ShowInternalVariableComments", 0, 0},
    };
    for (const Setting& s : settingSteps) {
        SCOPED_TRACE(s.id);
        Frame()->RouteCommand(s.id);
        EXPECT_EQ(view->Context().Settings().showIOVariableComments, s.io);
        EXPECT_EQ(view->Context().Settings().showInternalVariableComments, s.internal);
        EXPECT_EQ(plat::profile::GetInt(settings, "Settings", s.key, -1), s.id == 891 || s.id == 904 ? 1 : 0);
    }
    // From the Options menu, each of the four is checked while its setting
    // holds.
    for (const Setting& s : settingSteps) {
        SCOPED_TRACE(s.id);
        Frame()->GetCommandAction(s.id)->trigger();
        EXPECT_EQ(view->Context().Settings().showIOVariableComments, s.io);
        const std::pair<int, bool> checks[] = {
            {891, s.io == 1}, {892, s.io == 0}, {904, s.internal == 1}, {905, s.internal == 0}};
        for (const auto& [id, checked] : checks) {
            EXPECT_TRUE(Frame()->GetCommandAction(id)->isCheckable()) << id;
            EXPECT_EQ(Frame()->GetCommandAction(id)->isChecked(), checked) << id;
        }
    }
    // The FBD bar's buttons read as words, not as command numbers.
    QToolBar* bar = nullptr;
    for (QToolBar* b : Frame()->findChildren<QToolBar*>())
        if (b->windowTitle() == "FBD") bar = b;
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        bool number = false;
        a->text().toInt(&number);
        EXPECT_FALSE(number) << a->text().toStdString();
    }
}

// Names and comments are typed in place: a double click opens an edit over
// the element with its text; Enter (a name) or a click in the diagram (a
// comment) keeps what was typed as one undo step, Esc drops it. Names are
// typed only with Manual Input on.
// A compiler's FBD message names the grid cell of its element (16 x 12
// units): a double click on it in the editor's output selects the element.
TEST_F(FbdViewInFrame, ADoubleClickOnAMessageSelectsTheElementOfItsCell) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    auto* bar = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    bar->show();
    QListWidget* list = bar->GetTraceList();
    const std::string source = Sample("Config1/Res1/Main");
    EDFB_CElt* ton = doc->GetElements()[0];
    EDFB_CElt* start = doc->GetElements()[1];
    EDFB_CElt* lamp = doc->GetElements()[2];
    const struct {
        const char* cell;
        EDFB_CEltList selected;
    } cases[] = {{"1,0", {ton}}, {"0,1", {start}}, {"2,1", {lamp}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        bar->Clear();
        bar->AddBuildLine(2, "2:" + source + ":" + c.cell + ":0016-0007:X:inputs missing");
        ASSERT_EQ(list->count(), 1);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(view->Context().GetSelection(), c.selected);
    }
}

// The pointer over the text typed in place is the program's I-beam in the
// FBD cursor colours, taken again each time it comes in; over a comment's
// scroll bar it stays the standard one.
TEST_F(FbdViewInFrame, TextTypedInPlaceShowsTheIBeamInTheFbdCursorColours) {
    ASSERT_NO_FATAL_FAILURE(OpenMainToType());
    QWidget* port = view->viewport();
    const auto pixel = [](const QCursor& cursor, int x, int y) {
        const QColor c = cursor.pixmap().toImage().pixelColor(x, y);
        return c.red() | (c.green() << 8) | (c.blue() << 16);
    };
    const auto comeIn = [](QWidget* area) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(area, &enter);
        return area->cursor();
    };
    Frame()->m_colorsFBD.SetColor(12, 0x00AA00);  // the core
    Frame()->m_colorsFBD.SetColor(13, 0x0000CC);  // the stem
    QTest::mouseClick(port, Qt::LeftButton, {}, {6 * 3 + 1, 12 * 5 + 2});
    QTest::mouseDClick(port, Qt::LeftButton, {}, {6 * 3 + 1, 12 * 5 + 2});
    auto* name = qobject_cast<QLineEdit*>(view->InPlaceEditor());
    ASSERT_NE(name, nullptr);
    QCursor cursor = comeIn(name);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pixel(cursor, 4, 7), 0x0000CC);
    EXPECT_EQ(pixel(cursor, 5, 7), 0x00AA00);
    Screenshot("fbd_in_place_cursor.png", doc->GetFrame());
    QTest::keyClick(name, Qt::Key_Escape);

    Frame()->m_colorsFBD.SetColor(13, 0x332211);
    auto* note = new EDFB_CEltComment(0, "old", 60, 30, 30, 10);
    doc->GetElements().push_back(note);
    view->Context().UpdateExtents();
    QTest::mouseClick(port, Qt::LeftButton, {}, {65 * 3, 33 * 5});
    QTest::mouseDClick(port, Qt::LeftButton, {}, {65 * 3, 33 * 5});
    auto* text = qobject_cast<QPlainTextEdit*>(view->InPlaceEditor());
    ASSERT_NE(text, nullptr);
    cursor = comeIn(text->viewport());
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pixel(cursor, 4, 7), 0x332211);
    EXPECT_NE(text->verticalScrollBar()->cursor().shape(), Qt::BitmapCursor);
    QTest::keyClick(text, Qt::Key_Escape);
}

// A save, from the keys or the menu, first takes the text being typed in place
// into the diagram and switches the execution order off, so the file holds
// what the window shows.
TEST_F(FbdViewInFrame, SavingTakesTheNameBeingTypedAndEndsTheExecutionOrder) {
    ASSERT_NO_FATAL_FAILURE(OpenMainToType());
    QWidget* port = view->viewport();
    EDFB_CElt* start = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    ASSERT_NE(start, nullptr);
    const std::string main = doc->GetPathName();
    const struct Case {
        const char* how;
        const char* typed;
        std::function<void(QWidget* editor)> save;
    } cases[] = {
        {"Ctrl+S in the edit", "Go", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier); }},
        {"File Save in the menu", "Run", [this](QWidget*) { Frame()->GetCommandAction(57603)->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QTest::mouseClick(port, Qt::LeftButton, {}, {6 * 3 + 1, 12 * 5 + 2});
        QTest::mouseDClick(port, Qt::LeftButton, {}, {6 * 3 + 1, 12 * 5 + 2});
        QWidget* editor = view->InPlaceEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, c.typed);  // the whole name was selected
        c.save(editor);
        EXPECT_EQ(view->InPlaceElement(), nullptr);
        EXPECT_EQ(start->GetName(), c.typed);
        const std::string saved = zamtest::ReadText(main);
        EXPECT_NE(saved.find(std::string("X=") + c.typed + "\r\n"), std::string::npos) << saved;
        EXPECT_FALSE(doc->IsModified());
    }
    Screenshot("fbd_saved_while_typing.png", doc->GetFrame());

    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(view->IsExecutionOrderShown());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(view->IsExecutionOrderShown());
}

TEST_F(FbdViewInFrame, NamesAndCommentsAreTypedInPlaceAsOneUndoStep) {
    ASSERT_NO_FATAL_FAILURE(OpenMainToType());
    QWidget* port = view->viewport();
    EDFB_CElt* start = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->GetName(), "Start");
    // Start's box is (5, 12) to (13, 14) in units, 3 by 5 pixels a unit.
    const QPoint inStart(6 * 3 + 1, 12 * 5 + 2);
    // A double click as the user makes it: a click, then the second press.
    const auto doubleClick = [port](QPoint at) {
        QTest::mouseClick(port, Qt::LeftButton, {}, at);
        QTest::mouseDClick(port, Qt::LeftButton, {}, at);
    };

    doubleClick(inStart);
    ASSERT_EQ(view->InPlaceElement(), start);
    auto* edit = qobject_cast<QLineEdit*>(view->InPlaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text().toStdString(), "Start");
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(5 * 3 + 2, 12 * 5 + 2));
    EXPECT_EQ(edit->geometry().right(), 13 * 3 - 1);
    QTest::keyClicks(edit, "Other");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(view->InPlaceElement(), nullptr);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());

    doubleClick(inStart);
    ASSERT_EQ(view->InPlaceEditor(), edit);
    QTest::keyClicks(edit, "Go");  // the whole name was selected
    Screenshot("fbd_view_in_place_name.png", doc->GetFrame());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(view->InPlaceElement(), nullptr);
    EXPECT_EQ(start->GetName(), "Go");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->CanUndo());
    // Undo from the Edit menu gives the old name back, Redo the new one.
    EXPECT_TRUE(Frame()->IsCommandEnabled(57643));
    Frame()->GetCommandAction(57643)->trigger();
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(Frame()->IsCommandEnabled(57643));
    EXPECT_TRUE(Frame()->IsCommandEnabled(57644));
    Frame()->GetCommandAction(57644)->trigger();
    EXPECT_EQ(start->GetName(), "Go");
    // While a name is typed, Undo takes back the typing, not the rename.
    doubleClick(inStart);
    ASSERT_EQ(view->InPlaceEditor(), edit);
    QTest::keyClicks(edit, "X");
    Frame()->GetCommandAction(57643)->trigger();
    EXPECT_EQ(edit->text().toStdString(), "Go");
    EXPECT_EQ(start->GetName(), "Go");
    QTest::keyClick(edit, Qt::Key_Escape);
    doc->OnEditUndo();
    EXPECT_EQ(start->GetName(), "Start");

    // A comment at (60, 30), 30 by 10 units: two lines typed, kept by a
    // click elsewhere in the diagram.
    auto* note = new EDFB_CEltComment(0, "old", 60, 30, 30, 10);
    doc->GetElements().push_back(note);
    view->Context().UpdateExtents();
    doubleClick({65 * 3, 33 * 5});
    ASSERT_EQ(view->InPlaceElement(), note);
    auto* text = qobject_cast<QPlainTextEdit*>(view->InPlaceEditor());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText().toStdString(), "old");
    QTest::keyClicks(text, "line 1");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "line 2");
    EXPECT_EQ(view->InPlaceElement(), note);  // Enter makes a new line
    QTest::mouseClick(port, Qt::LeftButton, {}, {150 * 3, 60 * 5});
    EXPECT_EQ(view->InPlaceElement(), nullptr);
    EXPECT_EQ(note->GetName(), "line 1\nline 2");
    doc->OnEditUndo();
    EXPECT_EQ(note->GetName(), "old");

    // A contact at (60, 18), 6 by 8 units, with the view scrolled by
    // (30, 10) pixels: its name is typed over (40, 17) to (80, 20) units,
    // that is (120, 85) to (240, 100) pixels less the scroll.
    auto* contact = new EDFB_CEltContact(1, 0, 60, 18, 6, 8, "Run");
    doc->GetElements().push_back(contact);
    // A variable far to the right and below lets any window scroll.
    doc->GetElements().push_back(new EDFB_CEltVariable(0, "Far", 600, 400, 25, 5));
    view->Context().UpdateExtents();
    view->ScrollTo({30, 10});
    ASSERT_EQ(view->GetScrollPosition(), QPoint(30, 10));
    doubleClick({62 * 3 - 30, 22 * 5 - 10});
    ASSERT_EQ(view->InPlaceElement(), contact);
    ASSERT_EQ(view->InPlaceEditor(), edit);
    EXPECT_EQ(edit->text().toStdString(), "Run");
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(120 - 30, 85 - 10));
    EXPECT_EQ(edit->geometry().right(), 240 - 30);
    EXPECT_GE(edit->geometry().bottom(), 100 - 10);
    Screenshot("fbd_view_in_place_contact.png", doc->GetFrame());
    QTest::keyClicks(edit, "Stop");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(contact->GetName(), "Stop");
    doc->OnEditUndo();
    EXPECT_EQ(contact->GetName(), "Run");

    // With the comment option the comment's frame shows while it is
    // edited, and the edit covers it one pixel more to the right and below:
    // (60, 30) to (90, 40) units are (180, 150) to (270, 200) pixels.
    // Opening the edit records and marks nothing.
    view->Context().SetCommentOption(1);
    const std::size_t steps = doc->GetUndoRedo().UndoCount();
    doc->SetModifiedFlag(false);
    doubleClick({65 * 3 - 30, 33 * 5 - 10});
    ASSERT_EQ(view->InPlaceElement(), note);
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), steps);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(text->geometry(), QRect(QPoint(180 + 2 - 30, 150 + 2 - 10), QPoint(270 - 30, 200 - 10)));
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(note->GetName(), "old");
    view->Context().SetCommentOption(0);
}

// Names and comments are 8-bit text: typed in place as key events, what the
// code page holds is kept as its bytes and a character it cannot hold is
// refused with the message in the tip; the source is written with those
// bytes, a comment that was not edited keeps its own (0x81, the no-break
// space), and the document read again shows the same texts.
TEST_F(FbdViewInFrame, NamesAndCommentsTypedInPlaceKeepTheCodePage) {
    ASSERT_NO_FATAL_FAILURE(OpenMainToType());
    QWidget* port = view->viewport();
    EDFB_CElt* start = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    ASSERT_NE(start, nullptr);
    auto* note = new EDFB_CEltComment(0, "old", 60, 30, 30, 10);
    const std::string odd = "(\xE9\x81\xA0)";
    auto* kept = new EDFB_CEltComment(0, odd, 60, 50, 30, 10);
    doc->GetElements().push_back(note);
    doc->GetElements().push_back(kept);
    view->Context().UpdateExtents();
    const std::string refusal = plat::codepage::QRefusalMessage(U'Ω').toStdString();
    const struct Case {
        const char* what;
        EDFB_CElt* element;
        QPoint at;  // in the element, in pixels (3 by 5 a unit)
    } cases[] = {
        {"a variable's name", start, {6 * 3 + 1, 12 * 5 + 2}},
        {"a comment", note, {65 * 3, 33 * 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(port, Qt::LeftButton, {}, c.at);
        QTest::mouseDClick(port, Qt::LeftButton, {}, c.at);
        ASSERT_EQ(view->InPlaceElement(), c.element);
        QWidget* editor = view->InPlaceEditor();
        ASSERT_NE(editor, nullptr);
        testsupport::TypeText(editor, QString::fromUtf8("caféΩ €"));
        EXPECT_EQ(view->MessageTip(), refusal);
        Screenshot("fbd_view_codepage.png", doc->GetFrame());
        // Return keeps a name; a click elsewhere keeps a comment.
        if (qobject_cast<QLineEdit*>(editor)) QTest::keyClick(editor, Qt::Key_Return);
        else QTest::mouseClick(port, Qt::LeftButton, {}, {150 * 3, 60 * 5});
        EXPECT_EQ(view->InPlaceElement(), nullptr);
        EXPECT_EQ(c.element->GetName(), "caf\xE9 \x80");
    }

    const std::string main = doc->GetPathName();
    ASSERT_TRUE(doc->OnSaveDocument(main));
    const std::string saved = zamtest::ReadText(main);
    EXPECT_NE(saved.find("X=caf\xE9 \x80\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(odd), std::string::npos) << saved;
    EDFB_CDoc again;
    ASSERT_TRUE(again.OnOpenDocument(main));
    std::vector<std::string> names;
    for (EDFB_CElt* e : again.GetElements())
        if (e->GetName().find('(') == 0 || e->GetName().find("caf") == 0) names.push_back(e->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xE9 \x80", "caf\xE9 \x80", odd}));
    // Opened in place again, the name shows as it was typed.
    QTest::mouseClick(port, Qt::LeftButton, {}, cases[0].at);
    QTest::mouseDClick(port, Qt::LeftButton, {}, cases[0].at);
    auto* edit = qobject_cast<QLineEdit*>(view->InPlaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8("café €"));
    QTest::keyClick(edit, Qt::Key_Escape);
}

// The comments under the elements come from the declarations of what they
// show: an input's is its I/O comment, a local's or a global's its internal
// one, a member or array element takes its variable's, a defined word its
// own; an undeclared name keeps what it had. A defined word's definition is
// what the diagram knows it by, and a structure member has its field's type.
TEST_F(FbdViewInFrame, DeclarationsGiveTheShownVariablesTheirCommentsTypesAndDefinitions) {
    ASSERT_NO_FATAL_FAILURE(OpenMain(
        "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, SingleTextLine, \"Order\") VALUES "
        "('Start', 1, 103, 2, 1, 3, 1, 'Push button', 1), ('Lamp', 1, 103, 2, 1, 3, 3, 'Lit after the delay', 2),"
        "('Pos', 1, 103, 2, 200, 3, 3, '', 3);"
        "INSERT INTO Defines (Name, Define, SingleTextLine, \"Order\") VALUES ('LIMIT', '100', 'Top count', 1);"
        "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType) VALUES (200, 'Point', 5);"
        "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (200, 'X', 3, 1), (200, 'Ok', 1, 2);"));
    // Types: the variable's, or with a member its field's (any case).
    const std::pair<const char*, const char*> types[] = {
        {"Pos", "Point"}, {"pos.x", "DINT"}, {"Pos.OK", "BOOL"}, {"Pos.Nope", "Point"}, {"LIMIT", ""}};
    for (const auto& [name, type] : types) EXPECT_EQ(view->GetVariableTypeText(name), type) << name;
    EDFB_CElt* start = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    EDFB_CElt* lamp = EDFB_CDoc::FindElementByNumber(3, doc->GetElements());
    ASSERT_NE(start, nullptr);
    ASSERT_NE(lamp, nullptr);
    struct Case {
        const char* name;
        const char* internal;
        const char* io;
    };
    // The global Count of the sample: "Current count", not an input.
    const Case added[] = {{"Count[2]", "Current count", ""}, {"LIMIT", "Top count", ""}, {"Other", "kept", "kept io"}};
    std::vector<EDFB_CElt*> variables;
    int y = 20;
    for (const Case& c : added) {
        auto* variable = new EDFB_CEltVariable(0, c.name, 5, y, 8, 2);
        variable->SetComment("kept");
        variable->SetIOComment("kept io");
        doc->GetElements().push_back(variable);
        variables.push_back(variable);
        y += 5;
    }
    view->Context().UpdateExtents();
    view->grab();
    EXPECT_EQ(start->GetIOComment(), "Push button");
    EXPECT_EQ(start->GetComment(), "");
    EXPECT_EQ(lamp->GetComment(), "Lit after the delay");
    EXPECT_EQ(lamp->GetIOComment(), "");
    for (std::size_t i = 0; i < variables.size(); ++i) {
        EXPECT_EQ(variables[i]->GetComment(), added[i].internal) << added[i].name;
        EXPECT_EQ(variables[i]->GetIOComment(), added[i].io) << added[i].name;
    }
    std::string definition;
    EXPECT_TRUE(view->GetDefinedWord("LIMIT", &definition));
    EXPECT_EQ(definition, "100");
    EXPECT_FALSE(view->GetDefinedWord("Lamp", &definition));
    EXPECT_EQ(view->Context().IsDefinedWord(*variables[1]), 1);
    EXPECT_EQ(view->Context().IsDefinedWord(*lamp), 0);
    // The tip of a defined word starts with its definition.
    const std::string tip = variables[1]->GetToolTip(view->Context(), 6, 26);
    EXPECT_EQ(tip.substr(0, 3), "100") << tip;
}

// A release in the diagram ends a link drawing: a link just drawn from an
// IEC 61499 block's data output back to its left is routed under the block
// whose pin it started from.
TEST_F(FbdViewInFrame, ALinkDrawnBackFromAnIec61499OutputRunsUnderTheBlock) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const auto row = [](const char* name, int32_t direction) {
        EDFB_SParamRow r;
        r.name = name;
        r.direction = direction;
        r.refDefType = 1;
        return r;
    };
    const EDFB_ParamRows rows{row("E1", 5), row("D1", 1), row("O1", 3), row("EO", 6)};
    // Two blocks, 30 by 45 units, at (60, 20) and (120, 20).
    auto* from = new EDFB_CEltFB1499(10, "FB1", 60, 20, 30, 45, 1, 1, 1, 1, rows, EDFB_CEltFB::kInstance, "MAIN", 0, 1);
    auto* other = new EDFB_CEltFB1499(11, "FB2", 120, 20, 30, 45, 1, 1, 1, 1, rows, EDFB_CEltFB::kInstance, "MAIN", 0, 1);
    doc->GetElements().push_back(from);
    doc->GetElements().push_back(other);
    EDFB_CElt* out = nullptr;
    for (EDFB_CElt* pin : from->OutputPins())
        if (pin->GetKind() == EDFB_KIND_OUTPUT) out = pin;
    ASSERT_NE(out, nullptr);
    auto* link = new EDFB_CLnk;
    link->Points() = {{out->x() + 3, out->y()}, {out->x() + 6, out->y()}, {40, out->y()}, {40, 30}};
    doc->GetElements().push_back(link);
    from->SetPinHit(1);
    other->SetPinHit(0);
    view->Context().UpdateExtents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {3 * 3 + 1, 28 * 5 + 2});
    // Under the block: its y, its height and 3 more.
    EXPECT_EQ(link->Points()[1].y(), 20 + 45 + 3);
    EXPECT_EQ(link->Points()[2].y(), 20 + 45 + 3);
    EXPECT_EQ(link->Points()[3], QPoint(40, 30));
    EXPECT_EQ(from->GetPinHit(), 0);
}

namespace fbdview {

// The areas the window repaints, as its paint events give them.
class FbdPaintAreas : public QObject {
public:
    explicit FbdPaintAreas(QWidget* port) { port->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

}  // namespace fbdview

// While debugging, a new value repaints what shows it and no more: a block
// output's value box above its pin, or, for TRUE, the pin and the link it
// colours; a zoom draws every value box afresh.
TEST_F(FbdViewInFrame, ALiveValueRepaintsOnlyWhatShowsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QWidget* port = view->viewport();
    ASSERT_GT(port->width(), 300);
    ASSERT_GT(port->height(), 150);
    EDFBCtx& ctx = view->Context();
    ctx.SetDebugMode(1);
    ctx.Settings().showMonitoring = 1;
    EDFB_CElt* ton = EDFB_CDoc::FindElementByNumber(1, doc->GetElements());
    ASSERT_NE(ton, nullptr);
    EDFB_CEltConnect* q = nullptr;
    EDFB_CEltConnect* et = nullptr;
    for (EDFB_CElt* pin : ton->OutputPins()) {
        if (pin->GetName() == "Q") q = dynamic_cast<EDFB_CEltConnect*>(pin);
        if (pin->GetName() == "ET") et = dynamic_cast<EDFB_CEltConnect*>(pin);
    }
    ASSERT_NE(q, nullptr);
    ASSERT_NE(et, nullptr);
    // Q's link runs from (30, 13) to Lamp's input at (40, 13).
    q->SetMonitorName("__INST1TON.Q@MAIN");
    et->SetMonitorName("__INST1TON.ET@MAIN");
    port->repaint();
    EDFB_CViewMonitor& monitor = *doc->GetMonitor();
    fbdview::FbdPaintAreas areas(port);
    const auto paintedAfter = [&](auto change) {
        QCoreApplication::processEvents();
        areas.painted = QRegion();
        change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !areas.painted.isEmpty(); }, 2000));
        return areas.painted;
    };
    // Pixels of a box in units at 3 by 5 pixels a unit.
    const auto px = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left * 3, top * 5), QPoint(right * 3 - 1, bottom * 5 - 1));
    };
    const QRect startBox = px(5, 12, 13, 14), tonLeft = px(20, 10, 23, 18);
    const auto pixels = [](const QRegion& region) {
        int64_t n = 0;
        for (const QRect& r : region) n += int64_t(r.width()) * r.height();
        return n;
    };

    // ET's box: left at 3 * x + 1, top at 5 * (y - 3) - 2 pixels.
    const QPoint etBox(3 * et->x() + 1, 5 * (et->y() - 3) - 2);
    // The frame settles first: its last layout repaints part of the window.
    for (int round = 0; round < 20; ++round) {
        areas.painted = QRegion();
        if (!QTest::qWaitFor([&] { return !areas.painted.isEmpty(); }, 150)) break;
    }
    QRegion painted = paintedAfter([&] { monitor.ShowValueChange("__INST1TON.ET@MAIN", "T#1s200ms", "", ""); });
    EXPECT_EQ(et->GetValueText(), "T#1s200ms");
    EXPECT_TRUE(painted.contains(etBox)) << painted.boundingRect().x() << "," << painted.boundingRect().y();
    EXPECT_TRUE(painted.contains(etBox + QPoint(20, 5)));
    EXPECT_LE(painted.boundingRect().top(), etBox.y());
    EXPECT_GE(painted.boundingRect().top(), etBox.y() - 2);
    // With it ET's pin and name, 10 units to the left of the pin and
    // from 1 above to 4 below it.
    EXPECT_TRUE(painted.contains(QPoint(3 * et->x() - 3, 5 * et->y())));
    EXPECT_LE(painted.boundingRect().bottom(), 5 * (et->y() + 4) + 1);
    for (const QRect& away : {startBox, tonLeft}) EXPECT_FALSE(painted.intersects(away));
    EXPECT_LT(pixels(painted) * 8, int64_t(port->width()) * port->height());
    EXPECT_EQ(et->GetOutputDrawn(), 1);
    EXPECT_EQ(et->GetValueReceived(), 1);
    Screenshot("fbd_view_output_value.png", doc->GetFrame());

    // Q TRUE: the pin and its link to Lamp, not Start nor ET's box.
    painted = paintedAfter([&] { monitor.ShowValueChange("__inst1ton.q@main", "TRUE", "", ""); });
    EXPECT_EQ(q->GetState(), EDFB_CEltMonitor::kTrue);
    for (int x : {31, 35, 39}) EXPECT_TRUE(painted.contains(QPoint(x * 3, 13 * 5))) << x;
    EXPECT_FALSE(painted.intersects(startBox));
    EXPECT_FALSE(painted.contains(etBox + QPoint(20, 5)));
    EXPECT_LT(pixels(painted) * 8, int64_t(port->width()) * port->height());
    // A name no element shows repaints nothing.
    QCoreApplication::processEvents();
    areas.painted = QRegion();
    monitor.ShowValueChange("OTHER@MAIN", "TRUE", "", "");
    QCoreApplication::processEvents();
    EXPECT_TRUE(areas.painted.isEmpty());

    // A zoom: the marks go, and the next painting draws every box again.
    view->SetZoom(200);
    EXPECT_EQ(et->GetOutputDrawn(), 0);
    EXPECT_EQ(q->GetOutputDrawn(), 0);
    port->repaint();
    EXPECT_EQ(et->GetOutputDrawn(), 1);
    ctx.SetDebugMode(0);
}

// Without Manual Input a double click on a variable opens the variable
// selector, not an edit: the chosen name is taken as one undo step, a
// cancelled choice changes nothing.
TEST_F(FbdViewInFrame, WithoutManualInputTheVariableSelectorNamesTheElement) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->m_bManualInput = 0;
    QWidget* port = view->viewport();
    EDFB_CElt* start = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->GetName(), "Start");
    const QPoint inStart(6 * 3 + 1, 12 * 5 + 2);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    QTest::mouseClick(port, Qt::LeftButton, {}, inStart);
    QTest::mouseDClick(port, Qt::LeftButton, {}, inStart);
    EXPECT_EQ(view->InPlaceElement(), nullptr);
    EXPECT_TRUE(selector.IsSelecting());
    selector.Gwi_NotifySymbolSelection(view, 1, nullptr, "Ignored");
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_FALSE(doc->IsModified());

    QTest::mouseDClick(port, Qt::LeftButton, {}, inStart);
    ASSERT_TRUE(selector.IsSelecting());
    if (selector.Dialog()) Screenshot("fbd_view_variable_selector.png", selector.Dialog());
    selector.Gwi_NotifySymbolSelection(view, 0, nullptr, "Lamp");
    EXPECT_EQ(start->GetName(), "Lamp");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->CanUndo());
    doc->OnEditUndo();
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_FALSE(doc->CanUndo());
}

// "Select variable" comes up over the editor whose variable was double
// clicked, wherever the editor stands, not at the screen's corner; a place
// the user gives it over the editor is where it comes back.
TEST_F(FbdViewInFrame, TheVariableSelectorOpensOverTheEditorThatAskedForIt) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->m_bManualInput = 0;
    Frame()->setGeometry(200, 150, 560, 420);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QWidget* port = view->viewport();
    const QPoint inStart(6 * 3 + 1, 12 * 5 + 2);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    const auto opened = [&]() -> QWidget* {
        QTest::mouseClick(port, Qt::LeftButton, {}, inStart);
        QTest::mouseDClick(port, Qt::LeftButton, {}, inStart);
        QWidget* dialog = selector.Dialog();
        return selector.IsSelecting() && dialog && dialog->isVisible() ? dialog : nullptr;
    };
    QWidget* dialog = opened();
    ASSERT_NE(dialog, nullptr);
    const QRect editor = Frame()->frameGeometry();
    EXPECT_NE(dialog->pos(), QPoint(0, 0));
    EXPECT_TRUE(editor.contains(dialog->frameGeometry().center()))
        << dialog->x() << "," << dialog->y() << " over " << editor.x() << "," << editor.y();
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testsupport::SaveScreenPicture(
        QString::fromStdString((folder / "fbd-variable-selector-over-the-editor.png").string()),
        {Frame(), dialog}));

    // Moved by the user over the editor, cancelled with Escape: the next
    // double click opens it there.
    const QPoint moved = editor.topLeft() + QPoint(30, 60);
    dialog->move(moved);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(selector.IsSelecting());
    dialog = opened();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pos(), moved);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(doc->GetElements()[1]->GetName(), "Start");
    selector.Gwi_Close();
}

// The variable selector opened on an element is told the POU's target:
// a target without LREAL (but with the 64-bit and extended integer types)
// offers every type but LREAL. The configuration's generation-3 flag is
// the configuration's own.
TEST_F(FbdViewInFrame, VariableSelectorOffersTheTypesOfTheTarget) {
    ASSERT_NO_FATAL_FAILURE(OpenMain(std::string(vektest::kTargetWithoutLReal) +
                                     "UPDATE Configurations SET IsVelmora3 = 1; UPDATE Target SET IsVelmora3 = 1;"));
    EXPECT_TRUE(doc->IsGeneration3Configuration());
    // The diagram works by the target's generation (it was never told).
    EXPECT_EQ(view->Context().GetGeneration3Target(), 1);
    Frame()->m_bManualInput = 0;
    QWidget* port = view->viewport();
    const QPoint inStart(6 * 3 + 1, 12 * 5 + 2);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    QTest::mouseClick(port, Qt::LeftButton, {}, inStart);
    QTest::mouseDClick(port, Qt::LeftButton, {}, inStart);
    ASSERT_TRUE(selector.IsSelecting());
    vektest::ExpectTypesOfTheTargetWithoutLReal(selector);
    selector.Gwi_NotifySymbolSelection(view, 1, nullptr, "");
    selector.Gwi_Close();
}

TEST_F(FbdViewInFrame, ContextMenuOffersTheEditingEntriesAndOpensByTheMenuKey) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    QWidget* port = view->viewport();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, {0, 0}, port->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(port, &key);
    QMenu* menu = view->OpenContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(view->ContextMenuPoint({300, 300}, true), port->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(view->ContextMenuPoint({300, 300}, false), QPoint(300, 300));
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Cu&t", "&Copy", "&Paste", "&Delete", "Insert/Set Identifier",
                                  "Sh&ow Comment", "&Hide Comment", "R&eset Default",
                                  "&Write Variable...\tEnter", "&Spy Selection", "Debug FB",
                                  "&Browser", "&Full screen\tCtrl+1"}));
    // Nothing is selected: the entries that work on a selection are off.
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[3]->isEnabled());
    menu->close();

    // Start selected: Delete takes it out of the diagram with its link, in
    // one undo step (it was recorded twice, and both steps freed the
    // removed elements) that gives both back.
    QTest::mouseClick(port, Qt::LeftButton, {}, {7 * 3 + 1, 13 * 5 + 2});
    ASSERT_EQ(view->Context().GetSelection().size(), 1u);
    EDFB_CElt* start = view->Context().GetSelection().front();
    // The comment entries: Start has its kind's default, so Reset Default
    // is checked; Show Comment makes it "S" and checks that entry instead.
    const auto commentEntries = [&] {
        std::unique_ptr<QMenu> shown(view->BuildContextMenu());
        std::vector<std::pair<bool, bool>> states;  // enabled, checked
        for (int i : {5, 6, 7}) states.emplace_back(shown->actions()[i]->isEnabled(), shown->actions()[i]->isChecked());
        return states;
    };
    using States = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(commentEntries(), (States{{true, false}, {true, false}, {true, true}}));
    {
        std::unique_ptr<QMenu> shown(view->BuildContextMenu());
        shown->actions()[5]->trigger();
    }
    EXPECT_EQ(start->GetCommentOverride(), "S");
    EXPECT_EQ(commentEntries(), (States{{true, true}, {true, false}, {true, false}}));
    doc->OnEditUndo();
    EXPECT_EQ(start->GetCommentOverride(), "");
    // A link alone has no comment: the entries are off, Cut is not.
    EDFB_CElt* link = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_LINK) link = e;
    ASSERT_NE(link, nullptr);
    view->Context().SelectList({link});
    EXPECT_EQ(commentEntries(), (States{{false, false}, {false, false}, {false, false}}));
    {
        std::unique_ptr<QMenu> shown(view->BuildContextMenu());
        EXPECT_TRUE(shown->actions()[0]->isEnabled());
    }
    view->Context().SelectList({start});
    const std::size_t steps = doc->GetUndoRedo().UndoCount();
    menu = view->BuildContextMenu();
    ASSERT_TRUE(menu->actions()[3]->isEnabled());
    menu->actions()[3]->trigger();
    EXPECT_EQ(doc->GetElements().size(), 3u);
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), steps + 1);
    delete menu;
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetElements().size(), 5u);
    doc->OnEditRedo();
    EXPECT_EQ(doc->GetElements().size(), 3u);
}

// The context menu's editing entries are the menu's commands and are on
// exactly when those are: Insert/Set Identifier takes one selected element,
// Copy an editable POU.
TEST_F(FbdViewInFrame, ContextMenuEditingEntriesFollowTheCommandsRules) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    QWidget* port = view->viewport();
    QApplication::clipboard()->setText("FBD_COPY\nFBD_COPY_END\n");
    const int ids[] = {57635, 57634, 57637, 771, 764};
    const auto rightClick = [&](QPoint at) {
        QTest::mousePress(port, Qt::RightButton, {}, at);
        QTest::mouseRelease(port, Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QCoreApplication::sendEvent(port, &menuEvent);
        QMenu* menu = view->OpenContextMenu();
        std::vector<std::pair<bool, bool>> states;  // entry, command
        for (int i = 0; i < 5; ++i)
            states.emplace_back(menu->actions()[i]->isEnabled(), Frame()->IsCommandEnabled(ids[i]));
        menu->close();
        return states;
    };
    const auto agree = [](const std::vector<std::pair<bool, bool>>& states) {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].first != states[i].second) return static_cast<int>(i);
        return -1;
    };
    // An empty place: nothing selected.
    const auto empty = rightClick({400, 400});
    EXPECT_TRUE(view->Context().GetSelection().empty());
    EXPECT_EQ(agree(empty), -1);
    EXPECT_FALSE(empty[4].first);  // Insert/Set Identifier
    // All selected (two variables, a block, links): still no identifier.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    ASSERT_GT(view->Context().GetSelection().size(), 1u);
    const auto all = rightClick({400, 400});
    EXPECT_EQ(agree(all), -1);
    EXPECT_FALSE(all[4].first);
    // Start alone: the identifier opens.
    QTest::mouseClick(port, Qt::LeftButton, {}, {7 * 3 + 1, 13 * 5 + 2});
    ASSERT_EQ(view->Context().GetSelection().size(), 1u);
    const auto one = rightClick({7 * 3 + 1, 13 * 5 + 2});
    EXPECT_EQ(agree(one), -1);
    EXPECT_TRUE(one[4].first);
    EXPECT_TRUE(one[1].first);
    // Read-only: nothing of the editing entries, Copy included.
    view->SetReadOnly(true);
    const auto locked = rightClick({7 * 3 + 1, 13 * 5 + 2});
    Screenshot("fbd_context_menu_read_only.png");
    view->SetReadOnly(false);
    EXPECT_EQ(agree(locked), -1);
    for (const auto& [entry, command] : locked) EXPECT_FALSE(entry);
}

// The keys of Copy and Select All take the commands' rules: on a POU that
// may not be edited neither copies nor selects, whatever is selected.
TEST_F(FbdViewInFrame, CopyAndSelectAllKeysDoNothingOnAReadOnlyPou) {
    ASSERT_NO_FATAL_FAILURE(OpenMainToType());
    QWidget* port = view->viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, {7 * 3 + 1, 13 * 5 + 2});
    ASSERT_EQ(view->Context().GetSelection().size(), 1u);
    view->SetReadOnly(true);
    QApplication::clipboard()->setText("kept");
    for (const QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}) {
        QTest::keySequence(port, keys);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept") << keys.toString().toStdString();
    }
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->Context().GetSelection().size(), 1u);
    Screenshot("fbd_read_only_keys.png");
    // Editable again, the same keys copy and select.
    view->SetReadOnly(false);
    QTest::keyClick(port, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().rfind("FBD_COPY", 0), 0u);
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->Context().GetSelection().size(), doc->GetElements().size());
}

// Ctrl+W shows on every element the place the build library gives it in the
// execution order; the numbers are worked out by hand from the data flow: a
// block runs after the blocks and assigned variables it reads, a variable
// that is only read has no place, and a function block with an open input
// runs as the compiled program calls it, the input keeping its own value.
TEST_F(FbdViewInFrame, ExecutionOrderShownOnTheElementsIsTheBuildLibrarysOrder) {
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
        "VALUES (104, 'Chain', 1, 1, 5, 4, 3), (105, 'Relay', 1, 1, 5, 4, 4);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (104, 1, 0), (105, 2, 0);");
    const auto text = [](const char* name, const std::string& records, int next) {
        return std::string("PROGRAM ") + name + "\r\n#info= FBD\r\n" + records +
               "#end_info\r\n#info= ID_MAX\r\nNextId=" + std::to_string(next) + "\r\n#end_info\r\nEND_PROGRAM " +
               name;
    };
    struct Case {
        const char* what;
        const char* pou;
        std::string source;
        std::vector<std::pair<int32_t, int32_t>> orders;  // element number, place
    } const cases[] = {
        // TON's preset is open and keeps its value: the timer runs, then
        // Lamp is assigned.
        {"Main: a timer with an open preset", "Main", "", {{1, 1}, {2, 0}, {3, 2}}},
        // Start -> NOT 2 -> NOT 1 -> Lamp, the second inverter listed first.
        {"Chain: two inverters listed against the flow", "Chain",
         text("Chain",
              "@@NBID=4\r\n@BOX:1,P=(40,10),S=(15,10),C=(1,1),X=NOT\r\nT=0\r\n"
              "@BOX:2,P=(20,10),S=(15,10),C=(1,1),X=NOT\r\nT=0\r\n"
              "@VAR:3,P=(0,12),S=(8,2),C=(1,1),X=Start\r\n@VAR:4,P=(70,12),S=(8,2),C=(1,1),X=Lamp\r\n"
              "@ARC:D=0,Z=(0,0),F=(3,0),T=(2,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\nP=(\r\n"
              "@ARC:D=0,Z=(0,0),F=(1,0),T=(4,0)\r\nP=(\r\n",
              4),
         {{2, 1}, {1, 2}, {4, 3}, {3, 0}}},
        // Start -> NOT 1 -> Mid -> NOT 3 -> Lamp: the variable in the middle
        // is assigned before the inverter that reads it.
        {"Relay: a variable between two inverters", "Relay",
         text("Relay",
              "@@NBID=5\r\n@BOX:3,P=(60,10),S=(15,10),C=(1,1),X=NOT\r\nT=0\r\n"
              "@VAR:4,P=(90,12),S=(8,2),C=(1,1),X=Lamp\r\n@VAR:2,P=(40,12),S=(8,2),C=(1,1),X=Mid\r\n"
              "@BOX:1,P=(20,10),S=(15,10),C=(1,1),X=NOT\r\nT=0\r\n@VAR:5,P=(0,12),S=(8,2),C=(1,1),X=Start\r\n"
              "@ARC:D=0,Z=(0,0),F=(5,0),T=(1,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(\r\n"
              "@ARC:D=0,Z=(0,0),F=(2,0),T=(3,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(3,0),T=(4,0)\r\nP=(\r\n",
              5),
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.source.empty()) {
            ASSERT_NO_FATAL_FAILURE(OpenMain());
        } else {
            const std::string path = Sample(std::string("Config1/Res1/") + c.pou + ".stf");
            zamtest::WriteText(path, c.source);
            doc = dynamic_cast<EDFB_CDoc*>(app_->OpenDocumentFile(path));
            ASSERT_NE(doc, nullptr);
            view = doc->GetFrame()->findChild<EDFB_CView*>();
            ASSERT_NE(view, nullptr);
        }
        ASSERT_EQ(Frame()->GetActiveView(), view);
        EXPECT_FALSE(view->IsExecutionOrderShown());
        QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(view->IsExecutionOrderShown());
        for (const auto& [number, place] : c.orders) {
            const EDFB_CElt* element = EDFB_CDoc::FindElementByNumber(number, doc->GetElements());
            ASSERT_NE(element, nullptr) << number;
            EXPECT_EQ(element->GetExecutionOrder(), place) << element->GetName() << " " << number;
        }
        if (std::string(c.pou) == "Relay") Screenshot("fbd_view_execution_order.png", doc->GetFrame());
        // The command again, or a click in the diagram, hides the order.
        if (std::string(c.pou) == "Chain") {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {10, 250});
        } else {
            QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
        }
        EXPECT_FALSE(view->IsExecutionOrderShown());
        for (const EDFB_CElt* e : doc->GetElements()) EXPECT_EQ(e->GetExecutionOrder(), 0) << e->GetName();
    }
}

TEST_F(FbdViewInFrame, AreasDialogShowsAndHidesAreasOnlyInAnEditablePou) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    auto* frame = dynamic_cast<EDFB_CChildFrame*>(doc->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->resize(700, 420);
    const int widths[5] = {30, 20, 60, 15, 25};
    const auto reset = [&] {
        for (int i = 0; i < 5; ++i) app_->m_guidelines[i] = {widths[i], app_->m_guidelines[i].minimumWidth, 1,
                                                            app_->m_guidelines[i].name};
        frame->GetAreaTitles()->FillItems();
    };
    const auto press = [](EDFB_CDlgAreaTitles& d, std::initializer_list<int> ids) {
        for (int id : ids) d.Button(id)->click();
    };
    struct Case {
        const char* what;
        bool readOnly;
        std::function<int(EDFB_CDlgAreaTitles&)> run;
        std::vector<int> visible;  // expected, table order
        bool defaultWidths;
    } const cases[] = {
        {"Inputs unchecked", false,
         [](EDFB_CDlgAreaTitles& d) {
             d.CheckBox(0)->click();
             return int(QDialog::Accepted);
         },
         {0, 1, 1, 1, 1}, false},
        {"restore, then Cancel", false,
         [&](EDFB_CDlgAreaTitles& d) {
             press(d, {569, 570});
             return int(QDialog::Rejected);
         },
         {1, 1, 1, 1, 1}, false},
        {"uncheck all, check all, restore", false,
         [&](EDFB_CDlgAreaTitles& d) {
             press(d, {569, 568, 570});
             return int(QDialog::Accepted);
         },
         {1, 1, 1, 1, 1}, true},
        {"read-only POU", true,
         [&](EDFB_CDlgAreaTitles& d) {
             press(d, {569});
             return int(QDialog::Accepted);
         },
         {1, 1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        app_->m_nTestModeFlag = c.readOnly ? 1 : 0;
        bool shownInDialog = true;
        frame->OnAreasCommand([&](EDFB_CDlgAreaTitles& d) {
            for (int i = 0; i < 5; ++i) shownInDialog = shownInDialog && d.IsShown(i);
            return c.run(d);
        });
        app_->m_nTestModeFlag = 0;
        EXPECT_TRUE(shownInDialog);
        std::vector<int> visible;
        for (const Vek_SGuidelineArea& a : app_->m_guidelines) visible.push_back(a.visible);
        EXPECT_EQ(visible, c.visible);
        const int first = app_->m_guidelines[0].width;
        if (c.defaultWidths) {
            EXPECT_NE(first, widths[0]);
            for (int i : {1, 3, 4}) EXPECT_EQ(app_->m_guidelines[i].width, first);
        } else {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(app_->m_guidelines[i].width, widths[i]);
        }
        EXPECT_EQ(frame->GetAreaTitles()->Header()->count(),
                  static_cast<int>(std::count(c.visible.begin(), c.visible.end(), 1)));
    }
    // With Inputs hidden the first separator stands at From's right edge,
    // 20 x 3 - 1; the choice is kept in the guidelines file.
    reset();
    frame->OnAreasCommand([](EDFB_CDlgAreaTitles& d) {
        d.CheckBox(0)->click();
        return int(QDialog::Accepted);
    });
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(59, 150), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(89, 150), qRgb(255, 255, 255));
    EXPECT_EQ(plat::profile::GetInt(app_->GetGuidelinesFile(), "GUIDELINES", "Inputs_Visible", 1), 0);
    EXPECT_EQ(plat::profile::GetInt(app_->GetGuidelinesFile(), "GUIDELINES", "From_Width", 0), 20);
}

namespace fbdview {

// Comments holding the texts, one below the other.
void AddComments(EDFB_CEltList& elements, std::initializer_list<const char*> texts) {
    int y = 0;
    for (const char* text : texts) {
        elements.push_back(new EDFB_CEltComment(static_cast<int32_t>(elements.size() + 1), text, 0, y, 20, 4));
        y += 10;
    }
}

}  // namespace fbdview

TEST_F(FbdView, FindNextTakesWholeWordsCaseAndWrapAsAsked) {
    AddComments(elements, {"X AB", "AB\tY", "AB_1", "(AB)"});
    view.SetElementList(&elements);
    struct Step {
        const char* text;
        bool matchCase, wholeWord, wrap;
        int found;
        int selected;  // -1: none
        int position;
    } const steps[] = {
        {"ab", false, true, false, 1, 0, 2},  {"ab", false, true, false, 1, 1, 0},
        {"ab", false, true, false, 0, 1, -1},  // AB_1 and (AB) are no whole words
        {"ab", true, false, true, 0, 1, -1},   // nothing in small letters
        {"AB", false, false, true, 1, 2, 0},   {"AB", false, false, true, 1, 3, 1},
        {"AB", false, false, true, 1, 0, 2},   // round the end to the first
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.text) + " then " + std::to_string(s.selected));
        EXPECT_EQ(view.FindNext(s.text, s.matchCase, s.wholeWord, s.wrap), s.found);
        EXPECT_EQ(view.GetFindPosition(), s.position);
        ASSERT_EQ(view.Context().GetSelection().size(), 1u);
        EXPECT_EQ(view.Context().GetSelection().front(), elements[s.selected]);
    }
}

// Find/replace (57641) hands the workbench's dialog the text of the first
// selected element.
TEST(FbdDiagramView, FindReplaceProposesTheFirstSelectedText) {
    vekdbg::App();
    EDFB_CDiagramView view(nullptr, 100);
    EDFB_CEltList elements;
    fbdview::AddComments(elements, {"X AB", "Tank"});
    view.SetElementList(&elements);
    std::vector<std::string> proposed;
    view.SetFindDialogHook([&](const std::string& text) { proposed.push_back(text); });
    EXPECT_TRUE(view.OnCommand(EDFB_CDiagramView::kCmdFindDialog));
    view.Context().SelectList({elements[1], elements[0]});
    EXPECT_TRUE(view.OnCommand(EDFB_CDiagramView::kCmdFindDialog));
    EXPECT_EQ(proposed, (std::vector<std::string>{"", "Tank"}));
    view.SetElementList(nullptr);
    for (EDFB_CElt* e : elements) delete e;
}

TEST_F(FbdView, FindNextStopsAfterOneRoundAndLooksAgainAfterAChange) {
    AddComments(elements, {"AB AB", "B"});
    view.SetElementList(&elements);
    EXPECT_EQ(view.FindNext("AB", false, false, true), 1);
    EXPECT_EQ(view.FindNext("AB", false, false, true), 1);
    EXPECT_EQ(view.GetFindPosition(), 3);
    // After AB at 3 the round visits B and ends before AB at 0.
    EXPECT_EQ(view.FindNext("AB", false, false, true), 0);
    EXPECT_EQ(view.GetFindPosition(), -1);
    view.Context().ClearSelection();
    view.Context().SelectList({elements[0]});
    EXPECT_EQ(view.FindNext("AB", false, false, false), 0);  // starts after the selected element
    // A change of the document: the search starts at index 1 of the
    // selected element again and finds the second AB.
    view.SetModified();
    EXPECT_EQ(view.GetFindPosition(), 0);
    EXPECT_EQ(view.FindNext("AB", false, false, false), 1);
    EXPECT_EQ(view.Context().GetSelection().front(), elements[0]);
    EXPECT_EQ(view.GetFindPosition(), 3);
}

TEST_F(FbdView, ReplaceChangesTheOneSelectedTextAndReplaceAllEveryText) {
    AddComments(elements, {"A A", "A A", "no match"});
    view.SetElementList(&elements);
    // Two selected elements: nothing happens.
    view.Context().SelectList({elements[0], elements[1]});
    view.Replace("A", false, "B", false);
    EXPECT_EQ(elements[0]->GetName(), "A A");
    EXPECT_TRUE(steps.empty());

    // One selected: the first A from the find position, then the next.
    view.Context().ClearSelection();
    view.Context().SelectList({elements[0]});
    view.Replace("a", false, "B", false);
    EXPECT_EQ(elements[0]->GetName(), "B A");
    EXPECT_EQ(view.GetFindPosition(), 1);
    view.Replace("a", false, "B", false);
    EXPECT_EQ(elements[0]->GetName(), "B B");
    EXPECT_EQ(view.GetFindPosition(), -1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].kind, 4);
    EXPECT_EQ(steps[1].elements, 1u);

    // A by AA everywhere: the inserted text is not searched again; one step.
    view.ReplaceAll("A", "AA", true, false);
    EXPECT_EQ(elements[0]->GetName(), "B B");
    EXPECT_EQ(elements[1]->GetName(), "AA AA");
    EXPECT_EQ(elements[2]->GetName(), "no match");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].kind, 4);
    // With whole words only "A" alone is replaced.
    elements[2]->SetName("A AB A");
    view.ReplaceAll("A", "C", true, true);
    EXPECT_EQ(elements[2]->GetName(), "C AB C");
}



namespace fbdview {

// The pins of a block: its input names, then its output names.
std::string PinNames(const EDFB_CElt& block) {
    std::string text;
    for (const EDFB_CEltList& pins : {block.InputPins(), block.OutputPins()}) {
        for (const EDFB_CElt* pin : pins) text += pin->GetName() + ",";
        text += ";";
    }
    return text;
}

}  // namespace fbdview

// A block takes its type from the block selector: on a double click, by
// Insert/Set Identifier (Ctrl+I) and by Edit > Insert/Set Block; a cancel
// leaves it as it was; the change is one undo step. With nothing selected
// Insert/Set Block places a new block, whose type the selector gives at once
// under Auto Input.
TEST_F(FbdViewInFrame, TheBlockSelectorGivesABlockItsType) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ShowActive();
    view->setFocus();
    EDFB_CElt* ton = EDFB_CDoc::FindElementByNumber(1, doc->GetElements());
    ASSERT_NE(ton, nullptr);
    ASSERT_EQ(ton->GetName(), "TON");
    QWidget* port = view->viewport();
    // The TON stands at (20, 10), 10 by 8 units.
    const QPoint inTon(25 * 3 + 1, 14 * 5 + 2);
    bool shown = false;
    vektest::ChooseBlockWhenShown("TOF", &shown, true,
                                  [this](QWidget* dialog) { Screenshot("fbd-block-selector.png", dialog); });
    QTest::mouseClick(port, Qt::LeftButton, {}, inTon);
    QTest::mouseDClick(port, Qt::LeftButton, {}, inTon);
    ASSERT_TRUE(shown);
    EXPECT_EQ(ton->GetName(), "TOF");
    EXPECT_EQ(PinNames(*ton), "IN,PT,;Q,ET,;");
    EXPECT_TRUE(doc->IsModified());
    doc->OnEditUndo();
    EXPECT_EQ(ton->GetName(), "TON");

    // Ctrl+I with the block selected: cancelled, nothing changes.
    view->Context().ClearSelection();
    view->Context().SelectList({ton});
    ASSERT_TRUE(Frame()->IsCommandEnabled(764));
    shown = false;
    vektest::ChooseBlockWhenShown("CTU", &shown, false);
    // The selector took the activation; the editor's window gets it back.
    ShowActive();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(ton->GetName(), "TON");
    // Edit > Insert/Set Block.
    ASSERT_TRUE(Frame()->IsCommandEnabled(759));
    shown = false;
    vektest::ChooseBlockWhenShown("TP", &shown);
    Frame()->GetCommandAction(759)->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ton->GetName(), "TP");

    // Nothing selected: Insert/Set Block places a block; the click that
    // places it shows the selector.
    ASSERT_NE(Frame()->m_bAutoInput, 0);
    view->Context().ClearSelection();
    Frame()->GetCommandAction(759)->trigger();
    ASSERT_EQ(view->CurrentAction(), &view->PlaceAction());
    const size_t before = doc->GetElements().size();
    shown = false;
    vektest::ChooseBlockWhenShown("AND", &shown);
    QTest::mouseClick(port, Qt::LeftButton, {}, {60 * 3 + 1, 30 * 5 + 2});
    ASSERT_TRUE(shown);
    ASSERT_EQ(doc->GetElements().size(), before + 1);
    const EDFB_CElt* added = doc->GetElements().back();
    EXPECT_EQ(added->GetName(), "AND");
    // An operator: two inputs and an output, none named.
    EXPECT_EQ(PinNames(*added), ",,;,;");
    Screenshot("fbd-block-typed.png");
}

// The access the workbench gives the POU (its message 1107 after an element
// was locked or unlocked) reaches the open chart: with read access only the
// Delete key leaves the selected block, with write access again it deletes it.
TEST_F(FbdViewInFrame, AnAccessChangeInTheWorkbenchReachesTheOpenChart) {
    ASSERT_GE(QeshGetNotifyFd(), 0);  // the session of this test
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ShowActive();
    view->setFocus();
    const auto tell = [this](int32_t attribute) {
        ASSERT_EQ(QeshSetPOUEnteredAttributes(0, 103, "", attribute), 1);
        QeshNotification n{};
        n.message = QESH_MSG_UPDATE_DOCUMENTS;
        EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
        QApplication::processEvents();
    };
    const QPoint inTon(25 * 3 + 1, 14 * 5 + 2);  // the TON at (20, 10), 10 by 8 units
    const auto deleteTon = [&] {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inTon);
        QTest::keyClick(view, Qt::Key_Delete);
        return EDFB_CDoc::FindElementByNumber(1, doc->GetElements()) == nullptr;
    };
    tell(2);
    EXPECT_TRUE(view->IsReadOnly());
    EXPECT_FALSE(deleteTon());
    Screenshot("fbd-read-access-from-the-workbench.png");
    tell(1);
    EXPECT_FALSE(view->IsReadOnly());
    EXPECT_TRUE(deleteTon());
}

// The pins of a block take the standard code of their parameter's type: a
// WORD numbered otherwise by the project (140) is WORD's 16, read from the
// source and chosen in the block selector alike, and is named in the tip.
TEST_F(FbdViewInFrame, BlockPinsTakeTheStandardCodeOfTheirParametersType) {
    ASSERT_NO_FATAL_FAILURE(OpenMain(
        "INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, RefTypeAccess) "
        "VALUES (140, 'WORD', 1, 0, 2);"
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
        "VALUES (150, 'Pulse', 1, 3, 2, 4, 3);"
        "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (150, 1);"
        "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, ShortName, RefDefType, RefParDirection, "
        "\"Order\", RefParamInstance) VALUES (150, 'IN', 'IN', 140, 1, 1, 1), (150, 'Q', 'Q', 140, 3, 2, 1);",
        "PROGRAM Main\n#info= FBD\n@@NBID=2\n"
        "@BOX:1,P=(20,10),S=(10,8),C=(1,1),X=Pulse\nT=Pulse\n"
        "@BOX:2,P=(20,30),S=(10,8),C=(2,2),X=TON\nT=TON\n"
        "#end_info\n#info= ID_MAX\nNextId=2\n#end_info\nEND_PROGRAM"));
    ShowActive();
    view->setFocus();
    const auto references = [](const EDFB_CElt& block) {
        std::vector<int32_t> found;
        for (const EDFB_CEltList& pins : {block.InputPins(), block.OutputPins()})
            for (const EDFB_CElt* pin : pins) found.push_back(pin->GetReference());
        return found;
    };
    EDFB_CElt* read = EDFB_CDoc::FindElementByNumber(1, doc->GetElements());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(references(*read), (std::vector<int32_t>{16, 16}));
    EXPECT_EQ(view->GetTypeName(16), "WORD");

    EDFB_CElt* changed = EDFB_CDoc::FindElementByNumber(2, doc->GetElements());
    ASSERT_NE(changed, nullptr);
    const QPoint inTon(25 * 3 + 1, 34 * 5 + 2);
    bool shown = false;
    vektest::ChooseBlockWhenShown("Pulse", &shown);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inTon);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, inTon);
    ASSERT_TRUE(shown);
    ASSERT_EQ(changed->GetName(), "Pulse");
    EXPECT_EQ(references(*changed), (std::vector<int32_t>{16, 16}));
}

// A function block changed into a function or an operator is saved as a
// call, "T=0", and its outputs no longer carry the timer's monitor names.
TEST_F(FbdViewInFrame, ABlockChangedFromAFunctionBlockIntoACallIsSavedAsACall) {
    // Two on-delay timers without instance, at (20, 10) and (20, 30).
    ASSERT_NO_FATAL_FAILURE(OpenMain("", "PROGRAM Main\n#info= FBD\n@@NBID=2\n"
                                         "@BOX:1,P=(20,10),S=(10,8),C=(2,2),X=TON\nT=TON\n"
                                         "@BOX:2,P=(20,30),S=(10,8),C=(2,2),X=TON\nT=TON\n"
                                         "#end_info\n#info= ID_MAX\nNextId=2\n#end_info\nEND_PROGRAM"));
    ShowActive();
    view->setFocus();
    const struct {
        int number;
        const char* chosen;  // an operator, a function
        QPoint at;
    } cases[] = {{1, "AND", {25 * 3 + 1, 14 * 5 + 2}}, {2, "ABS", {25 * 3 + 1, 34 * 5 + 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EDFB_CElt* block = EDFB_CDoc::FindElementByNumber(c.number, doc->GetElements());
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->GetName(), "TON");
        bool shown = false;
        vektest::ChooseBlockWhenShown(c.chosen, &shown);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, c.at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, c.at);
        ASSERT_TRUE(shown);
        ASSERT_EQ(block->GetName(), c.chosen);
        for (const EDFB_CElt* pin : block->OutputPins())
            if (const auto* monitor = dynamic_cast<const EDFB_CEltMonitor*>(pin))
                EXPECT_EQ(monitor->GetMonitorName().find("__Inst"), std::string::npos) << monitor->GetMonitorName();
    }
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    const std::string saved = zamtest::ReadText(Sample("Config1/Res1/Main.stf"));
    for (const auto& c : cases)
        EXPECT_NE(saved.find(std::string(",X=") + c.chosen + "\r\nT=0\r\n"), std::string::npos) << saved;
    Screenshot("fbd-block-changed-into-a-call.png");
}

// At the window's first size every tool of the FBD bar is a button in
// sight (none behind the bar's extension arrow) with its picture and tip,
// and a click on it takes that tool.
TEST_F(FbdViewInFrame, TheDrawingToolsAreButtonsInSightWithPicturesThatTakeTheirTool) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QApplication::processEvents();
    QToolBar* bar = nullptr;
    for (QToolBar* candidate : Frame()->findChildren<QToolBar*>())
        if (candidate->windowTitle() == QLatin1String("FBD") && candidate->isVisible())
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    const auto buttonOf = [bar](int command) -> QToolButton* {
        for (QAction* action : bar->actions())
            if (action->data().toInt() == command)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        return nullptr;
    };
    int tools = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        ++tools;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->data().toInt();
        EXPECT_TRUE(button->isVisible())
            << action->toolTip().toStdString() << " is behind the extension";
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << action->toolTip().toStdString();
        EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly)
            << action->toolTip().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty());
        EXPECT_FALSE(action->toolTip().contains(QLatin1Char('&')));
    }
    EXPECT_GE(tools, 17);
    vektest::EditorTest::Screenshot("vek-fbd-tool-bar.png");

    const struct {
        int command;
        EDFB_CPA* tool;
    } clicks[] = {{769, &view->PlaceAction()},  {761, &view->LinkAction()},
                  {765, &view->ChoiseAction()}, {853, &view->LinkAction()},
                  {760, &view->PlaceAction()},  {765, &view->ChoiseAction()}};
    for (const auto& click : clicks) {
        QToolButton* button = buttonOf(click.command);
        ASSERT_NE(button, nullptr) << click.command;
        ASSERT_TRUE(button->isEnabled()) << click.command;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(view->CurrentAction(), click.tool) << click.command;
    }
}

namespace fbdview {

// What a drawing paints: its ellipses and filled rectangles, in pixels.
class ShapeRecorder : public EDFB_CAreaPainter {
public:
    ShapeRecorder() : EDFB_CAreaPainter({-100000, -100000, 100000, 100000}) {}
    void Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) override {
        EDFB_CAreaPainter::Ellipse(box, pen, fill);
        ellipses.push_back(box);
    }
    void FillRect(const EDFB_SRect& rect, EDFB_Color fill) override {
        EDFB_CAreaPainter::FillRect(rect, fill);
        filled.push_back(rect);
    }
    std::vector<EDFB_SRect> ellipses, filled;
};

}  // namespace fbdview

// A negated link ends in its circle at the destination; selected alone it
// shows a handle in the middle of each segment, and the handle of its
// middle segment moves that segment with the mouse, one undo step that
// undo takes back.
TEST_F(FbdViewInFrame, ANegatedLinkShowsItsCircleAndItsSegmentMovesByItsHandle) {
    ASSERT_NO_FATAL_FAILURE(OpenMain("", "PROGRAM Main\r\n#info= FBD\r\n@@NBID=2\r\n"
                                         "@VAR:1,P=(5,12),S=(8,2),C=(1,1),X=Start\r\n"
                                         "@VAR:2,P=(60,30),S=(8,2),C=(1,1),X=Lamp\r\n"
                                         "@NOT:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(13.13;30.13;30.31;60.31)\r\n"
                                         "#end_info\r\n#info= ID_MAX\r\nNextId=2\r\n#end_info\r\n"
                                         "END_PROGRAM"));
    EDFB_CLnk* link = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_LINK) link = static_cast<EDFB_CLnk*>(e);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->IsNegated());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EDFBCtx& ctx = view->Context();
    const auto draw = [&] {
        ShapeRecorder recorder;
        EDFB_CPainter* before = ctx.GetDC();
        ctx.PrepareDC(&recorder);
        link->Draw(ctx, 0);
        ctx.SetDC(before);
        return recorder;
    };
    // The circle's right side at the last point (60, 31): 180, 155 pixels.
    const ShapeRecorder plain = draw();
    ASSERT_EQ(plain.ellipses.size(), 1u);
    EXPECT_EQ(plain.ellipses[0].right, 180);
    EXPECT_EQ((plain.ellipses[0].top + plain.ellipses[0].bottom) / 2, 155);
    EXPECT_TRUE(plain.filled.empty());

    QWidget* port = view->viewport();
    const auto px = [](QPoint u) { return QPoint(u.x() * 3 + 1, u.y() * 5 + 2); };
    QTest::mouseClick(port, Qt::LeftButton, {}, px({20, 13}));
    ASSERT_EQ(ctx.GetSelection().size(), 1u);
    ASSERT_EQ(ctx.GetSelection()[0], link);
    // Three segments, three handles; the middle one at (30, 22).
    const ShapeRecorder selected = draw();
    ASSERT_EQ(selected.filled.size(), 3u);
    EXPECT_TRUE(std::any_of(selected.filled.begin(), selected.filled.end(), [](const EDFB_SRect& r) {
        return r.Contains({90, 110});
    }));
    Screenshot("fbd_link_handles.png");

    QTest::mouseMove(port, px({30, 22}));
    ASSERT_EQ(view->CurrentAction(), &view->ExtendAction());
    EXPECT_EQ(view->ExtendAction().GetZone(), EDFB_ZONE_VERTICAL_SEGMENT);
    const size_t steps = doc->GetUndoRedo().UndoCount();
    QTest::mousePress(port, Qt::LeftButton, {}, px({30, 22}));
    QTest::mouseMove(port, px({35, 22}));
    QTest::mouseMove(port, px({40, 22}));
    QTest::mouseRelease(port, Qt::LeftButton, {}, px({40, 22}));
    EXPECT_EQ(link->Points(), (std::vector<QPoint>{{13, 13}, {40, 13}, {40, 31}, {60, 31}}));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetUndoRedo().UndoCount(), steps + 1);
    doc->OnEditUndo();
    EXPECT_EQ(link->Points(), (std::vector<QPoint>{{13, 13}, {30, 13}, {30, 31}, {60, 31}}));

    // Insert/Set Identifier on the link's last units takes its negation
    // away, one undo step: Undo gives it back, Redo takes it again.
    QTest::mouseClick(port, Qt::LeftButton, {}, px({55, 31}));
    ASSERT_EQ(ctx.GetSelection().size(), 1u);
    ASSERT_EQ(ctx.GetSelection()[0], link);
    const size_t before = doc->GetUndoRedo().UndoCount();
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(link->IsNegated());
    ASSERT_EQ(doc->GetUndoRedo().UndoCount(), before + 1);
    doc->OnEditUndo();
    EXPECT_TRUE(link->IsNegated());
    doc->OnEditRedo();
    EXPECT_FALSE(link->IsNegated());
}

// The straight link from TON.Q to Lamp: its one segment, dragged down by its
// handle, shows its preview while the button is held (a line that stands out
// from the diagram's colours) and moves with two new end points, so that both
// ends stay on their pins; Undo is offered at once, and Ctrl+Z repaints the
// straight line.
TEST_F(FbdViewInFrame, AStraightLinksSegmentShowsItsPreviewAndUndoStraightensIt) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EDFBCtx& ctx = view->Context();
    EDFB_CLnk* link = nullptr;
    for (EDFB_CElt* e : doc->GetElements())
        if (e->GetKind() == EDFB_KIND_LINK && static_cast<EDFB_CLnk*>(e)->Points().front() == QPoint(30, 13))
            link = static_cast<EDFB_CLnk*>(e);
    ASSERT_NE(link, nullptr);
    const std::vector<QPoint> straight{{30, 13}, {40, 13}};
    ASSERT_EQ(link->Points(), straight);
    QWidget* port = view->viewport();
    const QPoint scroll = ctx.GetScrollPosition();
    const auto px = [&](QPoint u) { return QPoint(u.x() * ctx.Kx(), u.y() * ctx.Ky()) - scroll; };
    QTest::mouseClick(port, Qt::LeftButton, {}, px({33, 13}));
    ASSERT_EQ(ctx.GetSelection().size(), 1u);
    ASSERT_EQ(ctx.GetSelection()[0], link);
    QTest::mouseMove(port, px({35, 13}));
    ASSERT_EQ(view->CurrentAction(), &view->ExtendAction());
    const size_t steps = doc->GetUndoRedo().UndoCount();
    // The preview of the segment at y = 20 differs from the diagram there
    // along most of its length.
    const int y = px({32, 20}).y(), from = px({32, 20}).x(), to = px({38, 20}).x();
    const QImage before = port->grab().toImage();
    QTest::mousePress(port, Qt::LeftButton, {}, px({35, 13}));
    QTest::mouseMove(port, px({35, 16}));
    QTest::mouseMove(port, px({35, 20}));
    const QImage during = port->grab().toImage();
    int marked = 0;
    for (int x = from; x <= to; ++x)
        if (during.pixel(x, y) != before.pixel(x, y)) ++marked;
    EXPECT_GT(marked, (to - from) / 2) << "background " << std::hex << before.pixel(from, y);
    Screenshot("fbd-link-segment-preview.png");
    QTest::mouseRelease(port, Qt::LeftButton, {}, px({35, 20}));
    EXPECT_EQ(link->Points(), (std::vector<QPoint>{{30, 13}, {30, 20}, {40, 20}, {40, 13}}));
    ASSERT_EQ(doc->GetUndoRedo().UndoCount(), steps + 1);
    // Undo is offered at once, and Ctrl+Z repaints the straight line.
    QAction* undo = Frame()->GetCommandAction(57643);
    EXPECT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled(); }, 1000));
    QTest::qWait(20);
    const fbdview::FbdPaintAreas repainted(port);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(link->Points(), straight);
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), steps);
    EXPECT_TRUE(QTest::qWaitFor([&] { return repainted.painted.contains(px({35, 20})); }, 1000));
    const QImage after = port->grab().toImage();
    int left = 0;
    for (int x = from; x <= to; ++x)
        if (after.pixel(x, y) != before.pixel(x, y)) ++left;
    EXPECT_EQ(left, 0);
    Screenshot("fbd-link-segment-undone.png");
}

// A double click on a jump opens the "Jump Label" dialog with the labels of
// the diagram; the label picked there with the mouse names the jump in one
// undo step, and picking the same one again changes nothing.
TEST_F(FbdViewInFrame, ADoubleClickedJumpTakesTheLabelPickedInTheJumpDialog) {
    ASSERT_NO_FATAL_FAILURE(OpenMain("", "PROGRAM Main\n#info= FBD\n@@NBID=3\n"
                                         "@JMP:1,P=(10,10),S=(30,2),C=(1,0),X=\n"
                                         "@LAB:2,P=(10,30),S=(30,2),C=(0,0),X=Start\n"
                                         "@LAB:3,P=(10,40),S=(30,2),C=(0,0),X=Again\n"
                                         "#end_info\n#info= ID_MAX\nNextId=3\n#end_info\nEND_PROGRAM"));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EDFB_CElt* jump = EDFB_CDoc::FindElementByNumber(1, doc->GetElements());
    ASSERT_NE(jump, nullptr);
    QWidget* port = view->viewport();
    const QPoint onJump(20 * 3 + 1, 11 * 5);
    std::vector<std::string> listed;
    // The dialog, once the double click opened it: `label` picked in its
    // list with the mouse, then OK.
    const auto pick = [&](const QString& label) {
        listed.clear();
        QTimer::singleShot(0, view, [&, label] {
            auto* dialog = qobject_cast<Vek_CDlgJump*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* list = dialog->findChild<QListWidget*>();
            for (int row = 0; row < list->count(); ++row) listed.push_back(list->item(row)->text().toStdString());
            const QList<QListWidgetItem*> found = list->findItems(label, Qt::MatchExactly);
            if (found.size() == 1)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            Screenshot("fbd-jump-label-dialog.png", dialog);
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("OK")) QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::mouseClick(port, Qt::LeftButton, {}, onJump);
        QTest::mouseDClick(port, Qt::LeftButton, {}, onJump);
    };
    pick(QStringLiteral("Start"));
    EXPECT_EQ(listed, (std::vector<std::string>{"", "Start", "Again"}));
    EXPECT_EQ(jump->GetName(), "Start");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), 1u);
    pick(QStringLiteral("Start"));
    EXPECT_EQ(listed, (std::vector<std::string>{"Start", "Again"}));
    EXPECT_EQ(doc->GetUndoRedo().UndoCount(), 1u);
    doc->OnEditUndo();
    EXPECT_EQ(jump->GetName(), "");
}

// The workbench's Save All with nothing left to save still tells it of the
// programs that an IEC 61499 block of an open diagram added to a resource.
TEST_F(FbdViewInFrame, SaveAllWithNothingModifiedAnnouncesTheProgramsIec61499BlocksAdded) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    auto* added = new EDFB_CEltFB1499();
    added->SetAddedPou(4242, 1);
    doc->GetElements().push_back(added);
    ASSERT_FALSE(doc->IsModified());
    EXPECT_TRUE(app_->SaveAllModified());
    EXPECT_EQ(added->GetAddedPouFlag(), 0);
}
