// The FBD diagram model without a screen: hit zones and handles, the
// coordinate system and zoom, placing without overlap, automatic
// connection, blocks sized from their pins, monitored values, and the
// drawing primitives through a recording painter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <map>
#include <memory>
#include <utility>

#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltIndex.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CHeaderCtrl.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_Force.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"

namespace {

// Distinct colours, so that a recorded colour names its role.
constexpr EDFB_Color kLine = EDFB_RGB(1, 0, 0), kShadowLine = EDFB_RGB(2, 0, 0), kSelection = EDFB_RGB(3, 0, 0),
                     kText = EDFB_RGB(4, 0, 0), kTrue = EDFB_RGB(6, 0, 0), kFalse = EDFB_RGB(7, 0, 0),
                     kComment = EDFB_RGB(8, 0, 0), kTextBack = EDFB_RGB(9, 0, 0), kBlockFill = EDFB_RGB(10, 0, 0),
                     kForced = EDFB_RGB(11, 0, 0), kShadowFill = EDFB_RGB(12, 0, 0),
                     kBackground = EDFB_RGB(13, 0, 0);

struct RecordingView : EDFB_IView {
    struct Record {
        int kind;
        EDFB_CEltList elements;
        int group;
        std::string text;
    };
    std::vector<Record> records;
    int modified = 0;
    bool readOnly = false;
    std::unique_ptr<Tuvy_CObBlock> nextChoice;
    int32_t chosenResource = -1;
    std::string chosenResourceName;

    void RecordUndo(int kind, const EDFB_CEltList& list, int group, const std::string& text) override {
        records.push_back({kind, list, group, text});
    }
    void SetModified() override { ++modified; }
    bool IsReadOnly() const override { return readOnly; }
    std::string GetTypeName(int32_t reference) const override { return reference == 1 ? "BOOL" : "TIME"; }
    std::unique_ptr<Tuvy_CObBlock> lastChoice;
    Tuvy_CObBlock* ChooseBlock(const EDFB_SBlockChoice&) override {
        lastChoice = std::move(nextChoice);
        return lastChoice.get();
    }
    void GetChosenResource(int32_t& resource, int32_t& configuration, std::string& name) const override {
        if (chosenResource < 0) return;
        resource = chosenResource;
        configuration = 1;
        name = chosenResourceName;
    }
};

// A diagram that owns its objects, with a context drawing on a recorder.
struct Diagram {
    RecordingView view;
    EDFB_CEltList elements;
    EDFBCtx ctx{&view};
    EDFB_CRecordPainter painter;
    EDFB_CEltList outside;  // objects taken out of the diagram

    Diagram() {
        ctx.SetElementList(&elements);
        ctx.SetDC(&painter);
        ctx.SetColors(kLine, kShadowLine, kSelection, kText, EDFB_RGB(5, 0, 0), kTrue, kFalse, kComment, kTextBack,
                      kBlockFill, kForced, kShadowFill, kBackground);
    }
    ~Diagram() {
        for (EDFB_CElt* e : elements) delete e;
        for (EDFB_CElt* e : outside) delete e;
    }
    template <class T>
    T* Add(T* element) {
        elements.push_back(element);
        return element;
    }
    EDFB_CLnk* FirstLink() const {
        for (EDFB_CElt* e : elements)
            if (e->GetKind() == EDFB_KIND_LINK) return static_cast<EDFB_CLnk*>(e);
        return nullptr;
    }
    int Links() const {
        int n = 0;
        for (const EDFB_CElt* e : elements) n += e->GetKind() == EDFB_KIND_LINK;
        return n;
    }
};

EDFB_SParamRow Row(const std::string& name, int32_t direction, int32_t type = 1) {
    EDFB_SParamRow row;
    row.name = name;
    row.shortName = name;
    row.refDefType = type;
    row.direction = direction;
    return row;
}

Ruk_CQParameterOfFFB* Record(const std::string& name, int32_t direction) {
    auto* row = new Ruk_CQParameterOfFFB;
    row->m_Name = name;
    row->m_ShortName = name;
    row->m_RefDefType = 1;
    row->m_RefParDirection = direction;
    return row;
}

QPoint PinAt(const EDFB_CElt* pin) { return {pin->x(), pin->y()}; }

}  // namespace

// ---------------------------------------------------------------- geometry

TEST(FbdDiagram, HitZonesOfBlocksRailsAndSmallElements) {
    EDFB_CEltFB block;
    block.SetPosition({20, 10});
    block.SetSize({15, 10});
    const struct {
        int x, y, zone;
    } blockCases[] = {{19, 9, 22}, {33, 18, 21}, {25, 9, 16}, {25, 17, 10}, {25, 18, 17}, {36, 12, 0},
                      {17, 12, 15}, {34, 12, 14}, {34, 8, 20}, {18, 19, 23}, {17, 7, 22}, {16, 12, 0}};
    for (const auto& c : blockCases) EXPECT_EQ(block.HitTest(c.x, c.y), c.zone) << c.x << "," << c.y;

    // Rails know only the vertical zones.
    EDFB_CEltPowerRail rail(EDFB_KIND_RIGHT_RAIL);
    rail.SetPosition({40, 10});
    EXPECT_EQ(rail.HitTest(39, 9), EDFB_ZONE_TOP);
    EXPECT_EQ(rail.HitTest(41, 20), EDFB_ZONE_INSIDE);
    EXPECT_EQ(rail.HitTest(41, 28), EDFB_ZONE_BOTTOM);
    EXPECT_EQ(rail.HitTest(43, 20), EDFB_ZONE_OUTSIDE);

    // Contacts answer 10 in their slightly widened box, never a handle.
    EDFB_CEltContact contact(1);
    contact.SetPosition({10, 10});
    EXPECT_EQ(contact.HitTest(7, 9), EDFB_ZONE_INSIDE);
    EXPECT_EQ(contact.HitTest(14, 16), EDFB_ZONE_INSIDE);
    EXPECT_EQ(contact.HitTest(15, 16), EDFB_ZONE_OUTSIDE);
    EXPECT_EQ(contact.HitTest(10, 8), EDFB_ZONE_OUTSIDE);
}

TEST(FbdDiagram, HandlesKeepTheOppositeEdgeAndTheMinimumSize) {
    Diagram d;
    EDFB_CEltFB block;
    block.SetPosition({20, 10});
    block.SetSize({15, 10});
    block.ResizeByHandle(20, 15, 40, 15, d.ctx, EDFB_ZONE_LEFT);
    EXPECT_EQ(block.Width(), 10);
    EXPECT_EQ(block.x(), 25);
    EXPECT_EQ(block.x() + block.Width(), 35);
    EXPECT_EQ(block.Height(), 10);

    // The top handle of a rail changes only its height and y, never below 10.
    EDFB_CEltPowerRail rail(EDFB_KIND_RIGHT_RAIL);
    rail.SetPosition({40, 10});
    rail.ResizeByHandle(41, 10, 45, 16, d.ctx, EDFB_ZONE_TOP);
    EXPECT_EQ(rail.x(), 40);
    EXPECT_EQ(rail.Width(), 2);
    EXPECT_EQ(rail.y(), 16);
    EXPECT_EQ(rail.Height(), 14);
    rail.ResizeByHandle(41, 16, 41, 30, d.ctx, EDFB_ZONE_TOP);
    EXPECT_EQ(rail.Height(), 10);
    EXPECT_EQ(rail.y(), 20);

    // A comment of 10 x 5 cannot be made smaller.
    EDFB_CEltComment comment(0, "x", 10, 10, 10, 5);
    comment.ResizeByHandle(20, 15, 12, 11, d.ctx, EDFB_ZONE_BOTTOM_RIGHT);
    EXPECT_EQ(comment.Width(), 10);
    EXPECT_EQ(comment.Height(), 5);
}

TEST(FbdDiagram, ZoomScalesAndCells) {
    EDFBCtx ctx;
    EXPECT_EQ(ctx.GetZoom(), 100);
    EXPECT_EQ(ctx.GetScale(), QSize(3, 5));
    const struct {
        int percent, zoom, kx, ky;
    } cases[] = {{50, 50, 1, 2}, {100, 100, 3, 5}, {200, 200, 8, 11}, {300, 300, 13, 18}, {40, 50, 1, 2},
                 {400, 300, 13, 18}};
    for (const auto& c : cases) {
        ctx.SetZoom(c.percent);
        EXPECT_EQ(ctx.GetZoom(), c.zoom);
        EXPECT_EQ(ctx.GetScale(), QSize(c.kx, c.ky)) << c.percent;
    }
    ctx.SetZoom(60);
    EXPECT_EQ(ctx.ZoomOut(), 1);
    EXPECT_EQ(ctx.GetZoom(), 50);
    EXPECT_EQ(ctx.ZoomOut(), 0);
    EXPECT_EQ(ctx.GetZoom(), 50);

    // At 3 x 5 a cell is 48 x 60 pixels; the nearest cell rounds.
    ctx.SetZoom(100);
    EXPECT_EQ(ctx.DeviceToCell({71, 89}), QPoint(1, 1));
    EXPECT_EQ(ctx.DeviceToCell({73, 91}), QPoint(2, 2));
    EXPECT_EQ(ctx.DeviceToUnits({100, 100}), QPoint(33, 20));
    EXPECT_EQ(ctx.CellToDevice({2, 1}), QPoint(96, 60));

    // The pointer is clamped to the allowed width (100 cells).
    ctx.RecordMove({-3, -1});
    EXPECT_EQ(ctx.GetMouseUnits(), QPoint(0, 0));
    ctx.RecordMove({6000, 50});
    EXPECT_EQ(ctx.GetMouseUnits(), QPoint(1600, 10));
}

TEST(FbdDiagram, ExtentsLeaveOutLinksAndCorners) {
    EDFB_CEltList list;
    EDFB_CEltVariable variable(1, "A", 10, 10, 25, 5);
    EDFB_CEltCorner corner(2, 200, 200);
    list = {&variable, &corner};
    // The variable's extent is its box, 5 aside and 3 above and below.
    EXPECT_EQ(EDFBCtx::GetElementsExtent(list), QSize(40, 18));
    EXPECT_EQ(EDFBCtx::GetElementsOrigin({&variable}), QPoint(5, 7));
    EXPECT_EQ(EDFBCtx::GetElementsOrigin({}), QPoint(-1, -1));
    // A corner read from the source keeps 2 x 2.
    EXPECT_EQ(corner.Width(), 2);
    EXPECT_EQ(corner.Height(), 2);
    EXPECT_EQ(PinAt(corner.FirstInputPin()), QPoint(201, 201));
}

// The element index answers, after moves, additions and removals, what the
// list itself would: the elements meeting an area in list order, and the
// extent.
TEST(FbdDiagram, ElementIndexFollowsMovesAdditionsAndRemovals) {
    EDFB_CEltVariable a(1, "A", 0, 0, 25, 5), b(2, "B", 0, 100, 25, 5), c(3, "C", 200, 50, 25, 5),
        d(4, "D", 300, 400, 25, 5);
    EDFB_CEltList list{&a, &b, &c};
    EDFB_CEltIndex index;
    index.Follow(list);
    const EDFB_SRect all{-2000, -2000, 2000, 2000};
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(index.Extent(), EDFBCtx::GetElementsExtent(list));
        EXPECT_EQ(index.Meeting(all), list);
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(index.PositionIn(list, list[i]), i);
    };
    check("made");
    EXPECT_EQ(index.Meeting({0, 95, 10, 110}), EDFB_CEltList{&b});

    // The bottom element moved up: the extent shrinks, B is found anew.
    b.MoveBy(0, -90);
    index.Changed(&b);
    check("moved");
    EXPECT_TRUE(index.Meeting({0, 95, 10, 110}).empty());
    EXPECT_EQ(index.Meeting({0, 11, 0, 11}), EDFB_CEltList{&b});

    // The rightmost one removed, another put at the end.
    list.erase(list.begin() + 2);
    index.Removed({&c});
    check("removed");
    EXPECT_TRUE(index.Meeting({200, 50, 210, 55}).empty());
    list.push_back(&d);
    index.Appended({&d});
    check("appended");
    // A moved element goes to the end of the list, as a drop puts it.
    list.erase(list.begin());
    list.push_back(&a);
    index.Appended({&a});
    check("put at the end");
    EXPECT_EQ(index.CountOf(EDFB_KIND_VARIABLE), 3u);

    // Far above the diagram's top, A leaves the index to be made again.
    a.MoveBy(0, -1000);
    index.Changed(&a);
    EXPECT_FALSE(index.IsMade());
    index.Follow(list);
    check("made again");
    EXPECT_EQ(index.Meeting({0, -1000, 0, -1000}), EDFB_CEltList{&a});
}

// A second index over the same list (a second view of the diagram) and
// copies of held elements leave each index its own answers; a list put in
// another order behind the index's back is still answered right.
TEST(FbdDiagram, ElementPositionsHoldWithTwoIndexesCopiesAndAnotherOrder) {
    EDFB_CEltVariable a(1, "A", 0, 0, 25, 5), b(2, "B", 0, 100, 25, 5), c(3, "C", 0, 200, 25, 5);
    EDFB_CEltList list{&a, &b, &c};
    EDFB_CEltIndex first, second;
    first.Follow(list);
    list.erase(list.begin());
    first.Removed({&a});
    // The second is made over the list without A: its slots differ.
    second.Follow(list);
    list.push_back(&a);
    first.Appended({&a});
    second.Appended({&a});
    for (EDFB_CEltIndex* index : {&first, &second}) {
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(index->PositionIn(list, list[i]), i);
        index->Changed(&b);
        EXPECT_EQ(index->Meeting({0, 100, 0, 100}), EDFB_CEltList{&b});
    }
    std::unique_ptr<EDFB_CElt> copy(b.Clone(0));
    EXPECT_EQ(first.PositionIn(list, copy.get()), EDFB_CEltMove::npos);
    first.Removed({copy.get()});
    EXPECT_EQ(first.Meeting({0, 100, 0, 100}), EDFB_CEltList{&b});
    std::swap(list[0], list[2]);
    EXPECT_EQ(first.PositionIn(list, &b), 2u);
}

// A move takes what `from` holds once, in the order asked, and leaves the
// rest of `from` in its order, whether it looks through `from` or is told
// where each element stands.
TEST(FbdDiagram, ElementMoveTakesWhatTheListHoldsOnceAndKeepsTheOrderOfTheRest) {
    EDFB_CEltVariable a(1, "A", 0, 0, 5, 5), b(2, "B", 0, 10, 5, 5), c(3, "C", 0, 20, 5, 5),
        d(4, "D", 0, 30, 5, 5), e(5, "E", 0, 40, 5, 5), f(6, "F", 0, 50, 5, 5);
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told" : "looked through");
        EDFB_CEltList from{&a, &b, &c, &d, &e}, to;
        EDFB_CEltIndex index;
        index.Follow(from);
        {
            EDFB_CEltMove::Locator locate;
            if (told) locate = [&](const EDFB_CElt* x) { return index.PositionIn(from, x); };
            EDFB_CEltMove move(from, to, locate);
            for (EDFB_CElt* x : {&d, &b, &f, &d, &e}) move.Take(x);
            // Nothing leaves `from` before the move ends.
            EXPECT_EQ(from.size(), 5u);
        }
        EXPECT_EQ(to, (EDFB_CEltList{&d, &b, &e}));
        EXPECT_EQ(from, (EDFB_CEltList{&a, &c}));
    }
}

// --------------------------------------------------------------- placement

TEST(FbdDiagram, PlacingRefusesOverlapTouchAndTheAllowedArea) {
    Diagram d;
    d.Add(new EDFB_CEltVariable(1, "A", 10, 10, 25, 5));  // redraw rectangle 7..38 x 10..16
    const struct {
        int x, y;
        int placed;
    } cases[] = {
        {40, 15, 0},    // overlaps
        {41, 15, 0},    // touches: its redraw rectangle starts where A's ends
        {42, 15, 1},    // one unit apart (and too low for A's output pin)
        {3, 0, 1},      // the sides at coordinate 0 are not grown
        {2, 20, 0},     // left edge below 0
        {1573, 30, 0},  // right edge 1601 beyond 100 cells
        {1572, 30, 1},
    };
    for (const auto& c : cases) {
        EDFB_CEltVariable dropped(0, "B", c.x, c.y, 25, 5);
        EDFB_CEltList list{&dropped};
        const size_t before = d.elements.size();
        EXPECT_EQ(d.ctx.PlaceElements(list, 1, 0), c.placed) << c.x << "," << c.y;
        EXPECT_EQ(d.elements.size(), before + size_t(c.placed));
        if (c.placed) {
            // The placed copy is selected and the insertion recorded.
            ASSERT_EQ(d.ctx.GetSelection().size(), 1u);
            EXPECT_EQ(d.ctx.GetSelection().front(), d.elements.back());
            EXPECT_NE(d.elements.back(), &dropped);
            EXPECT_EQ(d.view.records.back().kind, 1);
            d.ctx.DeleteSelection();
            d.outside.insert(d.outside.end(), d.view.records.back().elements.begin(),
                             d.view.records.back().elements.end());
        }
    }
}

TEST(FbdDiagram, MovedElementsArePlacedAgainOrPutBack) {
    Diagram d;
    auto* a = d.Add(new EDFB_CEltVariable(1, "A", 10, 10, 25, 5));
    auto* b = d.Add(new EDFB_CEltVariable(2, "B", 60, 30, 25, 5));
    EDFB_CEltList moved{b};
    b->MoveBy(-45, -20);  // onto A
    EXPECT_EQ(d.ctx.ReplaceElements(moved), 0);
    EXPECT_EQ(d.elements, (EDFB_CEltList{a, b}));
    b->MoveBy(85, 20);
    EXPECT_EQ(d.ctx.ReplaceElements(moved), 1);
    EXPECT_EQ(d.elements, (EDFB_CEltList{a, b}));
    EXPECT_EQ(b->x(), 100);
    EXPECT_TRUE(d.view.records.empty());
}

TEST(FbdDiagram, NamedInputDecidesWhetherANewElementIsInserted) {
    Diagram d;
    d.ctx.Settings().autoInput = 1;
    // The block selector is cancelled: the block keeps no name.
    EDFB_CEltFB block;
    block.SetPosition({20, 20});
    EDFB_CEltList blocks{&block};
    EXPECT_EQ(d.ctx.PlaceElements(blocks, 1, 1), 1);
    EXPECT_TRUE(d.elements.empty());
    EXPECT_FALSE(d.ctx.HasSelection());
    // A variable without a name is inserted all the same.
    EDFB_CEltVariable variable;
    variable.SetPosition({20, 20});
    EDFB_CEltList variables{&variable};
    EXPECT_EQ(d.ctx.PlaceElements(variables, 1, 1), 1);
    EXPECT_EQ(d.elements.size(), 1u);
}

TEST(FbdDiagram, DroppedElementsConnectToFreePinsAndRailsOnce) {
    Diagram d;
    auto* block = d.Add(new EDFB_CEltFB(1, "NOT", 50, 10, 15, 10, 1, 1, {Row("IN", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0));
    EDFB_CElt* input = block->FirstInputPin();
    ASSERT_EQ(PinAt(input), QPoint(50, 15));

    // The variable's output attach point (46, 15) lies on the free input,
    // its box one unit clear of the block's.
    EDFB_CEltVariable source(0, "A", 18, 13, 25, 5);
    EDFB_CEltList list{&source};
    ASSERT_EQ(d.ctx.PlaceElements(list, 1, 0), 1);
    ASSERT_EQ(d.Links(), 1);
    EDFB_CLnk* link = d.FirstLink();
    EXPECT_EQ(link->GetDestination(), input);
    EXPECT_EQ(link->Points().front(), QPoint(46, 15));
    EXPECT_EQ(link->Points().back(), QPoint(47, 15));
    EXPECT_EQ(d.view.records.front().kind, 1);
    EXPECT_EQ(d.view.records.front().group, 1);

    // A second variable there finds the input taken and stays unlinked.
    EDFB_CEltVariable second(0, "B", 18, 13, 25, 5);
    EDFB_CEltList again{&second};
    EDFB_CEltList copies;
    d.ctx.CopyElements(copies, again);
    copies.front()->AutoConnect(d.elements, d.ctx);
    EXPECT_EQ(d.Links(), 1);
    delete copies.front();

    // Two outputs next to a right rail get one link each, and only once.
    auto* rail = d.Add(new EDFB_CEltPowerRail(EDFB_KIND_RIGHT_RAIL, 2, 100, 30, 2, 40));
    auto* v1 = d.Add(new EDFB_CEltVariable(3, "C", 70, 35, 25, 5));
    auto* v2 = d.Add(new EDFB_CEltVariable(4, "D", 70, 50, 25, 5));
    v1->AutoConnect(d.elements, d.ctx);
    v2->AutoConnect(d.elements, d.ctx);
    EXPECT_EQ(d.Links(), 3);
    EXPECT_EQ(rail->GetUpstreamList().size(), 2u);
    EXPECT_EQ(d.view.records.back().group, 0);
    v1->AutoConnect(d.elements, d.ctx);
    EXPECT_EQ(d.Links(), 3);
    // The rail link ends on the rail's left edge at the output's height.
    EXPECT_EQ(static_cast<EDFB_CLnk*>(d.elements.back())->Points().back(), QPoint(100, 52));
}

TEST(FbdDiagram, DeletingTakesLinksAlongAndRegisteringPutsThemBack) {
    Diagram d;
    auto* block = d.Add(new EDFB_CEltFB(1, "NOT", 50, 10, 15, 10, 1, 1, {Row("IN", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0));
    auto* variable = d.Add(new EDFB_CEltVariable(2, "A", 20, 13, 25, 5));
    variable->AutoConnect(d.elements, d.ctx);
    ASSERT_EQ(d.elements.size(), 3u);
    EDFB_CElt* link = d.elements.back();

    d.ctx.SelectList({variable});
    const EDFB_CEltList removed = d.ctx.DeleteSelection();
    EXPECT_EQ(removed, (EDFB_CEltList{variable, link}));
    EXPECT_EQ(d.elements, EDFB_CEltList{block});
    EXPECT_EQ(block->FirstInputPin()->FirstUpstream(), nullptr);
    EXPECT_EQ(d.view.records.back().kind, 2);
    // The removed link still knows its far end.
    EXPECT_EQ(link->FirstDownstream(), block->FirstInputPin());

    variable->RegisterWithLinks(d.elements);
    EXPECT_EQ(d.elements, (EDFB_CEltList{block, variable, link}));
    EXPECT_EQ(block->FirstInputPin()->FirstUpstream(), link);
    EXPECT_EQ(variable->FirstOutputPin()->GetDownstreamList().size(), 1u);
}

TEST(FbdDiagram, CopiesKeepTheLinksBetweenCopiedElementsOnly) {
    Diagram d;
    auto* block = d.Add(new EDFB_CEltFB(1, "NOT", 50, 10, 15, 10, 1, 1, {Row("IN", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0));
    auto* variable = d.Add(new EDFB_CEltVariable(2, "A", 20, 13, 25, 5));
    auto* other = d.Add(new EDFB_CEltVariable(3, "B", 90, 13, 25, 5));
    variable->AutoConnect(d.elements, d.ctx);
    EDFB_CElt* inner = d.elements.back();
    d.Add(new EDFB_CLnk(block->FirstOutputPin(), 68, 15, other->FirstInputPin(), 87, 15));
    EDFB_CElt* toOther = d.elements.back();

    EDFB_CEltList copies;
    d.ctx.CopyElements(copies, {variable, block, inner, toOther});
    // The link to the element left out is dropped.
    ASSERT_EQ(copies.size(), 3u);
    auto* link = static_cast<EDFB_CLnk*>(copies[2]);
    EXPECT_EQ(link->GetSource(), copies[0]->FirstOutputPin());
    EXPECT_EQ(link->GetDestination(), copies[1]->FirstInputPin());
    EXPECT_EQ(copies[1]->FirstInputPin()->FirstUpstream(), link);
    // The originals are untouched.
    EXPECT_EQ(block->FirstInputPin()->FirstUpstream(), inner);
    for (EDFB_CElt* e : copies) delete e;
}

// ------------------------------------------------------------------ blocks

TEST(FbdDiagram, ChangedBlockSizesItselfFromItsPins) {
    Diagram d;
    d.ctx.SetPouName("MAIN");
    auto* block = d.Add(new EDFB_CEltFB);
    block->SetPosition({10, 10});
    auto chosen = std::make_unique<Tuvy_CObBlock>();
    chosen->AssignName("SEL3");
    chosen->AssignRefPOUType(2);
    chosen->AssignNbInputParameter(3);
    chosen->AssignNbOutputParameter(1);
    for (const char* name : {"G", "IN0", "IN1"}) chosen->AddParameterInList(Record(name, 1));
    chosen->AddParameterInList(Record("OUT", 3));
    d.view.nextChoice = std::move(chosen);
    block->Edit(d.ctx, 1);

    EXPECT_EQ(block->GetName(), "SEL3");
    EXPECT_EQ(block->GetCategory(), EDFB_CEltFB::kStandardFunction);
    EXPECT_EQ(block->Height(), 25);
    const EDFB_CEltList ins = block->InputPins();
    ASSERT_EQ(ins.size(), 3u);
    EXPECT_EQ(PinAt(ins[0]), QPoint(10, 16));
    EXPECT_EQ(PinAt(ins[1]), QPoint(10, 22));
    EXPECT_EQ(PinAt(ins[2]), QPoint(10, 28));
    EXPECT_EQ(ins[1]->GetName(), "IN0");
    EXPECT_EQ(PinAt(block->FirstOutputPin()), QPoint(10 + block->Width(), 22));
    // A changed name is one undo step of kind 3 and drops the number.
    ASSERT_EQ(d.view.records.size(), 1u);
    EXPECT_EQ(d.view.records[0].kind, 3);
    EXPECT_EQ(block->GetNumber(), 0);

    // To two inputs: the third pin and the link at it leave the diagram.
    auto* variable = d.Add(new EDFB_CEltVariable(5, "A", 0, 0, 25, 5));
    auto* link = d.Add(new EDFB_CLnk(variable->FirstOutputPin(), 28, 2, ins[2], 7, 28));
    auto two = std::make_unique<Tuvy_CObBlock>();
    two->AssignName("ADD");
    two->AssignRefPOUType(2);
    two->AssignNbInputParameter(2);
    two->AssignNbOutputParameter(1);
    for (const char* name : {"IN1", "IN2"}) two->AddParameterInList(Record(name, 1));
    two->AddParameterInList(Record("OUT", 3));
    d.view.nextChoice = std::move(two);
    block->Edit(d.ctx, 1);
    EXPECT_EQ(block->InputPins().size(), 2u);
    EXPECT_EQ(block->Height(), 20);
    EXPECT_EQ(d.Links(), 0);
    EXPECT_TRUE(variable->FirstOutputPin()->GetDownstreamList().empty());
    EXPECT_EQ(block->FirstSpareInput(), ins[2]);
    d.outside.push_back(link);
}

TEST(FbdDiagram, NewBlocksWidenToTheirNameOnceUnlessSomethingIsInTheWay) {
    // 12 characters are 72 pixels: 30 + 72 + 12 = 114 pixels, 38 units.
    const struct {
        int otherX;  // 0: nothing beside
        int width;
    } cases[] = {{0, 28}, {41, 28}, {40, 15}};
    for (const auto& c : cases) {
        Diagram d;
        auto* block = d.Add(new EDFB_CEltFB);
        block->SetName("VERYLONGNAME");
        block->SetPosition({10, 10});
        if (c.otherX) d.Add(new EDFB_CEltVariable(2, "A", c.otherX, 12, 25, 5));
        block->Draw(d.ctx, 0);
        EXPECT_EQ(block->Width(), c.width) << c.otherX;
        EXPECT_EQ(block->GetFitPending(), 0);
        block->SetName("EVENLONGERNAMETHANTHAT");
        block->Draw(d.ctx, 0);
        EXPECT_EQ(block->Width(), c.width);
    }
    // A block read from the source keeps its stored width.
    Diagram d;
    auto* stored = d.Add(new EDFB_CEltFB(1, "VERYLONGNAME", 10, 10, 15, 10, 0, 0, {}, 4, "MAIN", 0, 0));
    stored->Draw(d.ctx, 0);
    EXPECT_EQ(stored->Width(), 15);
}

TEST(FbdDiagram, CopyIntoGivesAnotherBlockThisBlocksPinsAndLinks) {
    EDFB_CEltFB source(1, "AND", 10, 10, 15, 15, 2, 1, {Row("IN1", 1), Row("IN2", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0);
    EDFB_CEltFB target(2, "SEL", 30, 30, 20, 20, 3, 1, {Row("G", 1), Row("IN0", 1), Row("IN1", 1), Row("OUT", 3)}, 4,
                       "MAIN", 0, 0);
    EDFB_CEltVariable a(3, "A", 0, 0, 25, 5), q(4, "Q", 60, 0, 25, 5);
    EDFB_CLnk in(a.FirstOutputPin(), 28, 2, source.InputPins()[1], 7, 20);
    EDFB_CLnk out(source.FirstOutputPin(), 28, 17, q.FirstInputPin(), 57, 2);
    const EDFB_CEltList before = target.InputPins();
    source.CopyInto(target);
    EXPECT_EQ(PinAt(target.InputPins()[0]), QPoint(10, 15));
    EXPECT_EQ(target.Width(), 15);
    EXPECT_EQ(target.Height(), 15);
    EXPECT_EQ(target.GetName(), "AND");
    const EDFB_CEltList ins = target.InputPins();
    ASSERT_EQ(ins.size(), 2u);
    // The target's own pins are reused in order; the one left over is parked.
    EXPECT_EQ(ins[0], before[0]);
    EXPECT_EQ(ins[1], before[1]);
    EXPECT_EQ(ins[1]->GetName(), "IN2");
    EXPECT_EQ(PinAt(ins[1]), QPoint(10, 20));
    EXPECT_EQ(ins[1]->FirstUpstream(), &in);
    EXPECT_EQ(ins[0]->FirstUpstream(), nullptr);
    EXPECT_EQ(target.GetSpareInputs(), EDFB_CNode::SpareList{before[2]});
    EXPECT_EQ(target.FirstOutputPin()->FirstDownstream(), &out);
    // The links themselves are not touched.
    EXPECT_EQ(in.GetDestination(), source.InputPins()[1]);
}

TEST(FbdDiagram, OutputMonitorNamesFollowTheBlockCategory) {
    const EDFB_ParamRows ton{Row("IN", 1), Row("PT", 1, 2), Row("Q", 3), Row("ET", 3, 2)};
    EDFB_CEltFB typeUse(7, "TON", 10, 10, 20, 15, 2, 2, ton, EDFB_CEltFB::kStandardFBType, "MAIN", 0, 1);
    auto* q = static_cast<EDFB_CEltConnect*>(typeUse.FirstOutputPin());
    EXPECT_EQ(q->GetMonitorName(), "__Inst7TON.Q@MAIN");
    EXPECT_EQ(q->GetName(), "Q");

    std::unique_ptr<EDFB_CElt> copy(typeUse.Clone(0));
    auto* copied = static_cast<EDFB_CEltFB*>(copy.get());
    auto* copiedQ = static_cast<EDFB_CEltConnect*>(copied->FirstOutputPin());
    EXPECT_EQ(copiedQ->GetMonitorName(), "__Inst0TON.Q@MAIN");
    EXPECT_EQ(copied->GetNumber(), 0);
    EXPECT_EQ(copied->Width(), 20);
    copied->SetNumber(12);
    copied->RenumberInstancePins();
    EXPECT_EQ(copiedQ->GetMonitorName(), "__Inst12TON.Q@MAIN");

    EDFB_CEltFB instance(8, "T1", 10, 10, 20, 15, 2, 2, ton, EDFB_CEltFB::kInstance, "MAIN", 0, 1);
    EXPECT_EQ(static_cast<EDFB_CEltConnect*>(instance.FirstOutputPin())->GetMonitorName(), "T1.Q");

    // Functions: "__MO_" and the number, only with symbol monitoring; short
    // rows leave pins without name.
    EDFB_CEltFB function(9, "ADD", 10, 10, 15, 15, 2, 1, {Row("IN1", 1)}, EDFB_CEltFB::kStandardFunction, "MAIN", 1, 0);
    EXPECT_EQ(static_cast<EDFB_CEltConnect*>(function.FirstOutputPin())->GetMonitorName(), "__MO_9");
    EXPECT_EQ(function.InputPins()[1]->GetName(), "");
    EXPECT_EQ(function.InputPins()[1]->GetReference(), -1);

    // "__Inst12…" does not begin with the number 1.
    EDFB_CEltConnect pin;
    pin.SetMonitorName("__Inst12TON.Q@MAIN");
    pin.NormaliseInstanceName(1);
    EXPECT_EQ(pin.GetMonitorName(), "__Inst12TON.Q@MAIN");
}

using FbdDiagramDatabase = vektest::EditorTest;

TEST_F(FbdDiagramDatabase, BlockPinsComeFromTheTypesParameterRows) {
    Ruk_CDataServer server;
    ASSERT_EQ(server.DsConnect(install_->SampleProject(), 1, 0, nullptr, nullptr, 0), 1);
    // TON of the standard library (POU 9).
    const EDFB_ParamRows rows = EDFB_ReadParameterRows(server, 9, 0);
    server.DsDisconnect(0);
    {
        // Without the database there are no rows, and the user is told.
        plat::usermsg::CollectingMessages said;
        const plat::usermsg::ScopedSink sink(&said);
        EXPECT_TRUE(EDFB_ReadParameterRows(server, 9, 0).empty());
        ASSERT_EQ(said.Entries().size(), 1u);
        EXPECT_EQ(said.Entries()[0].text, "DsGetParameterFromPOU failed!");
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].shortName, "IN");
    EXPECT_EQ(rows[0].direction, 1);
    EXPECT_EQ(rows[3].name, "ET");
    EXPECT_EQ(rows[3].direction, 3);
    EXPECT_EQ(rows[3].singleTextLine, "Elapsed time");
    EDFB_CEltFB ton(7, "TON", 10, 10, 20, 15, 2, 2, rows, EDFB_CEltFB::kStandardFBType, "MAIN", 0, 1);
    const EDFB_CEltList ins = ton.InputPins();
    const EDFB_CEltList outs = ton.OutputPins();
    ASSERT_EQ(ins.size(), 2u);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(ins[1]->GetName(), "PT");
    EXPECT_EQ(ins[1]->GetDescription(), "Delay");
    EXPECT_EQ(outs[0]->GetName(), "Q");
    EXPECT_EQ(static_cast<EDFB_CEltConnect*>(outs[1])->GetMonitorName(), "__Inst7TON.ET@MAIN");
}

TEST_F(FbdDiagramDatabase, ChangedIec61499BlockAddsThePouToItsResource) {
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\", Is1499) "
        "VALUES (110, 'Mixer', 1, 1, 5, 4, 3, 1);"
        "INSERT INTO Programs (RefPOUs, \"Order\") VALUES (110, 3);");
    Ruk_CDataServer server;
    ASSERT_EQ(server.DsConnect(install_->SampleProject(), 1, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(EDFB_CEltFB1499::IsPouInResource(server, "mixer", 1), 1);
    EXPECT_EQ(EDFB_CEltFB1499::IsPouInResource(server, "Mixer", 2), 0);
    EXPECT_EQ(EDFB_CEltFB1499::IsPouInResource(server, "Counter", 1), 0);  // not an IEC 61499 POU

    EDFB_CEltFB1499 block;
    EXPECT_EQ(block.AddPouToResource(server, "Mixer", 110, 2), 1);
    EXPECT_EQ(EDFB_CEltFB1499::IsPouInResource(server, "Mixer", 2), 1);
    EXPECT_EQ(EDFB_CEltFB1499::IsPouInResource(server, "Mixer", 1), 1);
    EXPECT_EQ(block.GetAddedPouFlag(), 1);
    EXPECT_NE(block.GetAddedPou(), 110);
    const int32_t added = block.GetAddedPou();
    // Once there, it is not added again.
    EDFB_CEltFB1499 second;
    EXPECT_EQ(second.AddPouToResource(server, "MIXER", 110, 2), 1);
    EXPECT_EQ(second.GetAddedPouFlag(), 0);
    Ruk_CObList pous;
    server.DsGetPOUs(pous, 2);
    int mixers = 0;
    for (size_t i = 0; i < pous.GetCount(); ++i) mixers += dynamic_cast<const Ruk_CTPOU*>(pous.GetAt(i))->m_Name == "Mixer";
    EXPECT_EQ(mixers, 1);
    EXPECT_GT(added, 0);
    server.DsDisconnect(0);
}

TEST(FbdDiagram, ChangedIec61499BlockFollowsTheTypesParameterOrder) {
    Diagram d;
    d.ctx.SetDocumentReferences(110, 1, 1);
    auto* block = d.Add(new EDFB_CEltFB1499);
    auto chosen = std::make_unique<Tuvy_CObBlock>();
    chosen->AssignName("MIXER_T");
    chosen->AssignInstanceName("FB1");
    chosen->AssignRefPOUType(3);
    chosen->AssignNbInputParameter(3);
    chosen->AssignNbOutputParameter(2);
    chosen->AddParameterInList(Record("REQ", 5));
    chosen->AddParameterInList(Record("SPEED", 1));
    chosen->AddParameterInList(Record("MODE", 7));
    chosen->AddParameterInList(Record("CNF", 6));
    chosen->AddParameterInList(Record("RPM", 3));
    d.view.nextChoice = std::move(chosen);
    d.view.chosenResource = 2;
    d.view.chosenResourceName = "Res2";
    block->Edit(d.ctx, 1);

    EXPECT_EQ(block->GetName(), "FB1");
    EXPECT_EQ(block->GetTypeName(), "MIXER_T");
    EXPECT_EQ(block->GetCategory(), EDFB_CEltFB::kInstance);
    EXPECT_EQ(block->GetResourceReference(), 2);
    EXPECT_EQ(block->GetResourceName(), "RES2");
    ASSERT_EQ(d.view.records.size(), 1u);
    EXPECT_EQ(d.view.records[0].kind, 3);
    std::vector<int32_t> kinds;
    for (EDFB_CElt* pin : block->InputPins()) kinds.push_back(pin->GetKind());
    for (EDFB_CElt* pin : block->OutputPins()) kinds.push_back(pin->GetKind());
    EXPECT_EQ(kinds, (std::vector<int32_t>{20, 6, 22, 21, 7}));
    EXPECT_EQ(block->GetEventInputCount(), 2);
    EXPECT_EQ(block->GetDataOutputCount(), 1);
    EXPECT_EQ(static_cast<EDFB_CEltConnect*>(block->OutputPins()[1])->GetMonitorName(), "FB1.RPM");
}

TEST(FbdDiagram, Iec61499BlockSplitsHeadAndBody) {
    const EDFB_ParamRows rows{Row("D1", 1), Row("D2", 1), Row("D3", 1), Row("E1", 5), Row("E2", 5),
                              Row("O1", 3), Row("O2", 3), Row("EO", 6)};
    EDFB_CEltFB1499 block(1, "FB1", 0, 0, 30, 45, 2, 1, 3, 2, rows, EDFB_CEltFB::kInstance, "MAIN", 0, 1);
    EXPECT_DOUBLE_EQ(block.GetHeadRatio(), 2.0 / 6.0);
    EXPECT_EQ(block.GetHeadHeight(), 14);
    EXPECT_EQ(block.GetDataPartHeight(), 29);
    std::vector<int> eventY, dataY;
    for (EDFB_CElt* pin : block.InputPins())
        (pin->GetKind() == EDFB_KIND_EVENT_INPUT ? eventY : dataY).push_back(pin->y());
    EXPECT_EQ(eventY, (std::vector<int>{6, 10}));
    EXPECT_EQ(dataY, (std::vector<int>{24, 31, 38}));
    EXPECT_EQ(block.InputPins()[3]->GetName(), "E1");

    // One event pin and five data pins on each side: the head keeps 0.25.
    const EDFB_ParamRows many{Row("E", 5), Row("A", 1), Row("B", 1), Row("C", 1), Row("D", 1), Row("F", 1)};
    EDFB_CEltFB1499 tall(2, "FB2", 0, 0, 30, 45, 1, 1, 5, 5, many, EDFB_CEltFB::kInstance, "MAIN", 0, 1);
    EXPECT_DOUBLE_EQ(tall.GetHeadRatio(), 0.25);

    // A new link that leaves a data output and turns back runs under it.
    EDFB_CElt* out = block.OutputPins()[0];
    EDFB_CLnk link;
    link.Points() = {{out->x() + 3, out->y()}, {out->x() + 6, out->y()}, {-10, out->y()}, {-10, 5}};
    EXPECT_EQ(block.AdjustNewLink(&link), 1);
    EXPECT_EQ(link.Points()[1].y(), 48);
    EXPECT_EQ(link.Points()[2].y(), 48);
}

// ------------------------------------------------------- connection points

TEST(FbdDiagram, ConnectionPointsAcceptLinksAsTheirSideAllows) {
    Diagram d;
    EDFB_CEltFB block(1, "AND", 50, 10, 15, 10, 1, 1, {Row("IN1", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0);
    EDFB_CElt* in = block.FirstInputPin();
    EDFB_CElt* out = block.FirstOutputPin();
    EDFB_CElt* found = nullptr;
    QPoint attach;
    EXPECT_EQ(in->FindFreeInputPinAt(found, {47, 15}, attach, 0, d.ctx, 4), 1);
    EXPECT_EQ(attach, QPoint(47, 15));
    EDFB_CEltVariable a(2, "A", 0, 0, 25, 5);
    EDFB_CLnk first(a.FirstOutputPin(), 28, 2, in, 47, 15);
    EXPECT_EQ(in->FindFreeInputPinAt(found, {47, 15}, attach, 0, d.ctx, 4), 0);
    // An output takes any number of links.
    EDFB_CLnk l1(out, 68, 15, nullptr, 0, 0);
    EXPECT_EQ(out->FindOutputPinAt(found, {68, 15}, attach, 0, d.ctx, 4), 1);
    EXPECT_EQ(attach, QPoint(68, 15));

    // Corner points are found for links but draw no pin line.
    EDFB_CEltCorner corner(3, 100, 100);
    EXPECT_EQ(corner.FindOutputPinAt(found, {101, 101}, attach, 0, d.ctx, 10), 1);
    EXPECT_EQ(found, corner.FirstOutputPin());
    d.painter.Clear();
    corner.FirstInputPin()->Draw(d.ctx, 0);
    corner.FirstOutputPin()->Draw(d.ctx, 0);
    EXPECT_TRUE(d.painter.Ops().empty());

    // Tooltips: the type and description inside the hot rectangle only.
    in->SetDescription("first input");
    EXPECT_EQ(in->GetToolTip(d.ctx, 52, 15), "BOOL\nfirst input");
    EXPECT_EQ(in->GetToolTip(d.ctx, 58, 15), "");
    EXPECT_EQ(block.GetToolTip(d.ctx, 45, 15), "");
    l1.Points().clear();
    out->RemoveDownstream(&l1);
    in->RemoveUpstream(&first);
    a.FirstOutputPin()->RemoveDownstream(&first);
}

// -------------------------------------------------------------- monitoring

TEST(FbdDiagram, OnlyExactTrueAndFalseSetTheState) {
    EDFB_CEltVariable variable;
    const struct {
        const char* text;
        int32_t state;
    } cases[] = {{"true", 0}, {"TRUE", 2}, {"???", 2}, {"FALSE", 3}, {"False", 3}, {"TRUE", 2}};
    for (const auto& c : cases) {
        variable.SetValueText(c.text);
        EXPECT_EQ(variable.GetState(), c.state) << c.text;
        EXPECT_EQ(variable.GetValueText(), c.text);
    }
}

TEST(FbdDiagram, MonitoredElementsColourThemselvesAndTheirLinks) {
    Diagram d;
    d.ctx.SetDebugMode(1);
    auto* variable = d.Add(new EDFB_CEltVariable(1, "GO", 10, 10, 25, 5));
    auto* block = d.Add(new EDFB_CEltFB(2, "NOT", 60, 7, 15, 10, 1, 1, {Row("IN", 1), Row("OUT", 3)}, 4, "MAIN", 0, 0));
    auto* link = d.Add(new EDFB_CLnk(variable->FirstOutputPin(), 38, 12, block->FirstInputPin(), 57, 12));
    variable->SetValueText("TRUE");
    d.painter.Clear();
    variable->Draw(d.ctx, 0);
    // The box frame and the text take the TRUE colour, the value follows.
    EXPECT_FALSE(d.painter.OpsOf("polyline").empty());
    EXPECT_EQ(d.painter.OpsOf("polyline").back().pen, kTrue);
    ASSERT_FALSE(d.painter.OpsOf("text").empty());
    EXPECT_EQ(d.painter.OpsOf("text")[0].text, "GO = TRUE");
    EXPECT_EQ(d.painter.OpsOf("text")[0].pen, kTrue);
    // The leaving link is drawn in the TRUE colour.
    bool linkDrawn = false;
    for (const auto& op : d.painter.OpsOf("line"))
        if (op.points == std::vector<QPoint>{{38 * 3, 12 * 5}, {57 * 3, 12 * 5}}) linkDrawn = op.pen == kTrue;
    EXPECT_TRUE(linkDrawn);
    // The block input at the link's end takes the state the link carries,
    // the opposite one when the link is negated.
    auto inputPen = [&] {
        for (const auto& op : d.painter.OpsOf("line"))
            if (op.points == std::vector<QPoint>{{57 * 3, 12 * 5}, {60 * 3, 12 * 5}}) return op.pen;
        return EDFB_Color(0xFFFFFFFF);
    };
    EXPECT_EQ(inputPen(), kTrue);
    link->SetNegated(1);
    d.painter.Clear();
    variable->Draw(d.ctx, 0);
    EXPECT_EQ(inputPen(), kFalse);

    // A constant shows no value; a locked variable shows "* " and the fill.
    auto* constant = d.Add(new EDFB_CEltVariable(3, "12", 10, 30, 25, 5));
    auto* locked = d.Add(new EDFB_CEltVariable(4, "V", 10, 50, 25, 5));
    locked->SetLocked(1);
    d.painter.Clear();
    constant->Draw(d.ctx, 0);
    locked->Draw(d.ctx, 0);
    const auto texts = d.painter.OpsOf("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "12");
    EXPECT_EQ(texts[1].text, "* V = ");
    EXPECT_EQ(d.painter.OpsOf("fillrect").back().fill, kForced);
}

TEST(FbdDiagram, InvertedContactsAndRailsInDebugMode) {
    Diagram d;
    d.ctx.SetDebugMode(1);
    // Bars of an inverted contact: TRUE colour when it reads FALSE and
    // while it has no value yet.
    for (const char* value : {"FALSE", ""}) {
        EDFB_CEltContact contact(2, 1, 10, 10, 4, 6, "X");
        contact.SetValueText(value);
        d.painter.Clear();
        contact.Draw(d.ctx, 0);
        const auto lines = d.painter.OpsOf("line");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back().pen, kTrue) << value;
        EXPECT_EQ(lines[lines.size() - 3].pen, kTrue) << value;
    }
    // A right rail is not drawn while debugging, a left rail is TRUE.
    EDFB_CEltPowerRail right(EDFB_KIND_RIGHT_RAIL, 1, 100, 0, 2, 20);
    EDFB_CEltPowerRail left(EDFB_KIND_LEFT_RAIL, 2, 0, 0, 2, 20);
    d.painter.Clear();
    right.Draw(d.ctx, 0);
    EXPECT_TRUE(d.painter.Ops().empty());
    left.Draw(d.ctx, 0);
    EXPECT_EQ(d.painter.OpsOf("polyline").back().pen, kTrue);
    // A contact without a name draws no text but its bars and pins.
    EDFB_CEltContact unnamed(1, 3, 10, 10, 4, 6, "");
    d.painter.Clear();
    unnamed.Draw(d.ctx, 0);
    EXPECT_TRUE(d.painter.Texts().empty());
    EXPECT_FALSE(d.painter.OpsOf("line").empty());
}

TEST(FbdDiagram, ChosenVariableRenamesWithOneUndoStep) {
    Diagram d;
    Gwi_CInterface selector;
    selector.Gwi_NotifySymbolSelection(nullptr, 0, nullptr, "MOTOR");
    auto* variable = d.Add(new EDFB_CEltVariable(1, "PUMP", 10, 10, 25, 5));
    variable->SetCommentOverride("S");
    variable->SetComment("old comment");
    d.ctx.SelectList({variable});
    d.ctx.ApplyVariableSelection(&selector);
    EXPECT_EQ(variable->GetName(), "MOTOR");
    EXPECT_EQ(variable->GetComment(), "");
    EXPECT_EQ(variable->GetCommentOverride(), "");
    EXPECT_EQ(variable->GetFitPending(), 1);
    ASSERT_EQ(d.view.records.size(), 1u);
    EXPECT_EQ(d.view.records[0].kind, 4);
    EXPECT_EQ(d.view.records[0].text, "PUMP");
    // A first name is no rename: nothing to undo.
    auto* fresh = d.Add(new EDFB_CEltContact(1, 2, 40, 10, 4, 6, ""));
    d.ctx.SelectList({fresh});
    d.ctx.ApplyVariableSelection(&selector);
    EXPECT_EQ(fresh->GetName(), "MOTOR");
    EXPECT_EQ(d.view.records.size(), 1u);
}

TEST(FbdDiagram, VariantsCycleWithinContactsAndCoils) {
    const struct {
        bool coil;
        int32_t from, to;
    } cases[] = {{false, 1, 2}, {false, 4, 1}, {true, 5, 6}, {true, 8, 5}};
    for (const auto& c : cases) {
        std::unique_ptr<EDFB_CEltContact> element(c.coil ? new EDFB_CEltCoil : new EDFB_CEltContact(1));
        element->SetVariant(c.from);
        EXPECT_EQ(element->NextVariant(), c.to);
    }
}

TEST(FbdDiagram, InstancePathsForForcingAndDefinitions) {
    EDFBCtx ctx;
    std::string name = "X";
    int depth = 0;
    EXPECT_EQ(EDFB_CEltContact::MakeForcePath(ctx, name, depth), 0);
    EXPECT_EQ(name, "X");
    EXPECT_EQ(depth, 1);
    ctx.SetInstancePath("MAIN.__Inst3TON@RES1");
    EXPECT_EQ(EDFB_CEltContact::MakeForcePath(ctx, name, depth), 1);
    EXPECT_EQ(name, "MAIN.__Inst3TON.X@RES1");
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(EDFB_CEltFB::QualifyInstancePath("P1.F1", "T1"), "P1.F1.T1");
    EXPECT_EQ(EDFB_CEltFB::QualifyInstancePath("P1@RES", "T1"), "P1.T1@RES");
}

namespace {

// Locals X, ARR (an array: "[0].Value" reaches its elementary member) and
// the instance T1; the parameter P, an instance; the global G.
struct ForceLookup : EDFB_IForceLookup {
    bool Local(const std::string& text, Found& found) const override {
        // Names compare without regard to case.
        const std::string name = QString::fromStdString(text).toUpper().toStdString();
        if (name != "X" && name != "ARR" && name != "T1") return false;
        found.type = name == "ARR" ? 50 : 1;
        found.instance = name == "T1";
        found.direction = name == "X" ? 1 : 3;  // X is an input variable
        return true;
    }
    bool Parameter(const std::string& name, Found& found) const override {
        found.instance = true;
        return name == "P";
    }
    bool Global(const std::string& name, Found&) const override { return name == "G"; }
    bool FBDepth(int32_t, int32_t, const std::string& path, int& depth) const override {
        depth = 1;
        return path.find("INNER") == std::string::npos;
    }
    std::string DisplayMember(int32_t type, int32_t) const override { return type == 50 ? "[0].Value" : ""; }
    // The member ARR of a block instance is an array like the local ARR.
    bool MemberType(const std::string& path, int32_t& type, int32_t&) const override {
        const std::string upper = QString::fromStdString(path).toUpper().toStdString();
        const size_t dot = upper.find('.');
        if (dot == std::string::npos) return false;
        type = upper.substr(dot + 1, 3) == "ARR" ? 50 : 2;
        return true;
    }
};

}  // namespace

TEST(FbdDiagram, ForcingNamesTheVariableForTheDebugger) {
    EDFBCtx ctx;
    ctx.SetPouName("Main");
    const ForceLookup lookup;
    const struct {
        const char* path;
        const char* name;
        bool force;
        const char* target;
        int depth, notLockable;
    } cases[] = {
        {"", "x", true, "X@MAIN", 1, 0},
        {"", "X.speed", true, "X.SPEED@MAIN", 1, 0},
        {"", "ARR", true, "ARR[0].VALUE@MAIN", 1, 0},
        {"", "T1.INNER", true, "T1.INNER@MAIN", 1, 1},
        {"", "G", true, "G", 1, 0},
        {"PROG1.FB1@RES1", "P.Q", true, "PROG1.FB1.P.Q", 3, 0},
        {"", "12", false, "", 1, 0},
        {"", "TRUE", false, "", 1, 0},
    };
    for (const auto& c : cases) {
        ctx.SetInstancePath(c.path);
        const EDFB_SForceTarget target = EDFB_ComputeForceTarget(ctx, c.name, lookup);
        EXPECT_EQ(target.force, c.force) << c.name;
        EXPECT_EQ(target.name, c.target) << c.name;
        EXPECT_EQ(target.depth, c.depth) << c.name;
        EXPECT_EQ(target.notLockable, c.notLockable) << c.name;
    }
}

// The names the view registers with the reader for what the elements show:
// locals with "@" and the POU, parameters qualified by the instance path the
// POU is shown for, globals as they are, unnamed block outputs after the
// POU or the instance path, a type's display member appended.
TEST(FbdDiagram, MonitoringNamesFollowWhereTheVariableLives) {
    const ForceLookup lookup;
    const struct {
        const char* path;
        const char* name;
        const char* monitored;
        uint16_t io;
    } cases[] = {
        {"", "x", "X@MAIN", 1},
        {"", "X.speed", "X.SPEED@MAIN", 1},
        {"", "ARR", "ARR[0].VALUE@MAIN", 0},
        {"", "G", "G", 0},
        {"I1.I2", "P", "I1.I2.P", 0},
        {"PROG1.FB1@RES1", "P.Q", "PROG1.FB1.P.Q@RES1", 0},
        // An instance's member shows its own type's display member.
        {"", "T1.Arr", "T1.ARR[0].VALUE@MAIN", 0},
        {"", "T1.Q", "T1.Q@MAIN", 0},
        {"PROG1.FB1@RES1", "P.Arr", "PROG1.FB1.P.ARR[0].VALUE@RES1", 0},
        {"", "__MO_12", "__MO_12@MAIN", 0},
        {"I1", "__MO_7", "I1.__MO_7", 0},
        {"I1", "Other", "I1.OTHER", 0},
        {"", "Other", "OTHER", 0},
        {"", "TRUE", "", 0},
        {"", "16#FF", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        const EDFB_SMonitorName monitored = EDFB_ComputeMonitoringName(c.name, c.path, "Main", lookup);
        EXPECT_EQ(monitored.name, c.monitored);
        EXPECT_EQ(monitored.ioFlag, c.io);
    }
}

TEST(FbdDiagram, CommentsShowByOverrideOrSetting) {
    EDFBCtx ctx;
    EDFB_CEltVariable variable;
    variable.SetComment("speed");
    std::string text;
    const struct {
        const char* override_;
        int setting;
        bool shown;
        const char* tip;
    } cases[] = {{"", 0, false, "\nspeed"}, {"", 1, true, ""}, {"s", 0, true, ""}, {"H", 1, false, "\nspeed"}};
    for (const auto& c : cases) {
        variable.SetCommentOverride(c.override_);
        ctx.Settings().showInternalVariableComments = c.setting;
        EXPECT_EQ(variable.CommentShown(ctx, &text, false), c.shown) << c.override_ << c.setting;
        EXPECT_EQ(variable.CommentToolTipLine(ctx, false), c.tip);
    }
}

// ----------------------------------------------------------------- drawing

TEST(FbdDiagram, FramesDrawThroughScaledPixels) {
    Diagram d;  // 100 %: 3 x 5
    d.ctx.DrawFrame(10, 10, 20, 15, 0);
    ASSERT_EQ(d.painter.Ops().size(), 2u);
    EXPECT_EQ(d.painter.Ops()[0].points, (std::vector<QPoint>{{61, 51}, {61, 76}, {31, 76}, {31, 51}, {61, 51}}));
    EXPECT_EQ(d.painter.Ops()[0].pen, kShadowLine);
    EXPECT_EQ(d.painter.Ops()[1].points, (std::vector<QPoint>{{60, 50}, {60, 75}, {30, 75}, {30, 50}, {60, 50}}));
    EXPECT_EQ(d.painter.Ops()[1].pen, kLine);

    d.painter.Clear();
    d.ctx.SetFramesVisible(0);
    d.ctx.DrawFrame(10, 10, 20, 15, 0);
    EXPECT_TRUE(d.painter.Ops().empty());
    d.ctx.SetGhostMode(1);
    d.ctx.DrawFrame(10, 10, 20, 15, 0);
    // As feedback, white: laid over by exclusive-or it inverts the diagram.
    ASSERT_EQ(d.painter.Ops().size(), 1u);
    EXPECT_EQ(d.painter.Ops()[0].pen, 0xFFFFFFu);
}

TEST(FbdDiagram, ColourCodesPickTheirColours) {
    Diagram d;
    const struct {
        int code;
        EDFB_Color frame, line, text;
    } cases[] = {{0, kLine, kLine, kText},
                 {1, kLine, kSelection, kText},
                 {2, kTrue, kTrue, kTrue},
                 {3, kFalse, kFalse, kFalse},
                 {4, EDFB_Color(4), EDFB_Color(4), kComment}};
    for (const auto& c : cases) {
        d.painter.Clear();
        d.ctx.DrawFrame(0, 0, 10, 10, EDFB_Color(c.code));
        d.ctx.DrawLine(0, 0, 10, 0, EDFB_Color(c.code), 0);
        d.ctx.DrawTextInRect("T", 0, 0, 10, 5, c.code, EDFB_CDraw::kLeft, 100, 0, 0, -1, 0);
        const auto& ops = d.painter.Ops();
        ASSERT_EQ(ops.size(), 5u);
        EXPECT_EQ(ops[1].pen, c.frame) << c.code;
        EXPECT_EQ(ops[3].pen, c.line) << c.code;
        EXPECT_EQ(ops[4].pen, c.text) << c.code;
        // Comment texts (code 4) alone break at blanks.
        EXPECT_EQ(ops[4].wordBreak, c.code == 4);
    }
    // A forced line takes the forced fill colour.
    d.painter.Clear();
    d.ctx.DrawLine(0, 0, 10, 0, 0, 1);
    EXPECT_EQ(d.painter.Ops().back().pen, kForced);
}

TEST(FbdDiagram, TextsFitWrapAndEndInEllipsis) {
    Diagram d;  // 3 pixels a unit across, 6 pixels a character
    std::string wrapped;
    d.ctx.DrawTextInRect("x", 0, 0, 10, 5, 0, 0, 100, 0, 0, -1, 0);  // selects the font
    d.ctx.WrapText("ab cd ef", 10, wrapped, 0);
    EXPECT_EQ(wrapped, "ab cd\r\nef");
    d.ctx.WrapText("ab cd ef", 10, wrapped, 16);
    EXPECT_EQ(wrapped, "ab cd ef");
    d.ctx.WrapText("abcdefgh", 5, wrapped, 0);
    EXPECT_EQ(wrapped, "ab\r\ncd\r\nef\r\ngh");
    d.ctx.WrapText("ab\ncd", 10, wrapped, 0);
    EXPECT_EQ(wrapped, "abcd");

    // One centred line, cut to what is narrower than the box: the box of
    // 0..10 widens to -2..12, 42 pixels, which holds 6 characters.
    d.painter.Clear();
    d.ctx.DrawTextInRect("ABCDEFGHIJ", 0, 0, 10, 5, 0, EDFB_CDraw::kSingleLine, 100, 0, 0, -1, 0);
    EXPECT_EQ(d.painter.Texts(), std::vector<std::string>{"ABCDEF"});

    // Labels that do not fit: 0..20 is 59 pixels after the right edge loses
    // a unit, "...:" takes 24, so 5 characters stay.
    d.painter.Clear();
    d.ctx.DrawTextInRect("LONGLABEL:", 0, 0, 20, 5, 1, EDFB_CDraw::kLeft, 100, 0, 1, -1, 0);
    d.ctx.DrawTextInRect("LONGLABELNAME", 0, 0, 20, 5, 1, EDFB_CDraw::kLeft, 100, 0, 1, -1, 0);
    d.ctx.DrawTextInRect("SHORT", 0, 0, 20, 5, 1, EDFB_CDraw::kLeft, 100, 0, 1, -1, 0);
    EXPECT_EQ(d.painter.Texts(), (std::vector<std::string>{"LONGL...:", "LONGLA...", "SHORT"}));
}

// A block's name never lies under its pin names: a block as short as the
// sample's TON (10 by 8, pins 2 units apart from y + 2) shows its name
// above the box, inside its redraw area; a block of the usual height (2
// inputs: 2 x 5 + 10 = 20, pins from y + 6) keeps it at its top.
TEST(FbdDiagram, ABlockNameStaysClearOfItsPinNames) {
    const struct {
        int height;
        int nameTop;  // units
        int redrawTop;
    } cases[] = {{8, 5, 5}, {20, 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Diagram d;
        auto* block = d.Add(new EDFB_CEltFB(1, "TON", 20, 10, 10, c.height, 2, 2,
                                            {Row("IN", 1), Row("PT", 1), Row("Q", 3), Row("ET", 3)}, 3, "MAIN", 0, 0));
        block->Draw(d.ctx, 0);
        // The name is one centred line (a text at a point), the pin names
        // texts in their rectangles; 5 pixels a unit.
        std::map<std::string, EDFB_SRect> pins;
        for (const auto& op : d.painter.OpsOf("textrect")) pins.emplace(op.text, op.rect);
        ASSERT_EQ(pins.count("IN"), 1u);
        ASSERT_EQ(pins.count("Q"), 1u);
        const auto names = d.painter.OpsOf("text");
        ASSERT_EQ(names.size(), 1u);
        ASSERT_EQ(names[0].text, "TON");
        const int top = names[0].points[0].y();
        const int bottom = top + d.painter.TextExtent("TON", names[0].font).height();
        EXPECT_GE(top, c.nameTop * 5);
        EXPECT_LE(bottom, (c.nameTop + 5) * 5);
        EXPECT_LE(bottom, pins["IN"].top);
        EXPECT_LE(bottom, pins["Q"].top);
        EDFB_SRect redraw;
        block->GetRedrawRect(redraw, &d.ctx);
        EXPECT_EQ(redraw.top, c.redrawTop);
    }
}

TEST(FbdDiagram, OrderTagsValueBoxesAndHandles) {
    Diagram d;
    d.ctx.DrawOrderTag(-1, 0, 0);
    d.ctx.DrawOrderTag(12, 0, 0);
    EXPECT_EQ(d.painter.Texts(), (std::vector<std::string>{"?", "12"}));

    // A value box only grows: after "123456" it stays 36 + 6 pixels wide.
    int32_t width = 0;
    d.painter.Clear();
    d.ctx.DrawValueBox("123456", 10, 10, width, 0, 100);
    d.ctx.DrawValueBox("7", 10, 10, width, 0, 100);
    const auto boxes = d.painter.OpsOf("rect");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, (EDFB_SRect{31, 33, 73, 48}));
    EXPECT_EQ(boxes[1].rect, boxes[0].rect);
    EXPECT_EQ(width, 36);
    // An empty value draws nothing until a box was shown.
    int32_t none = 0;
    d.painter.Clear();
    d.ctx.DrawValueBox("", 10, 10, none, 0, 100);
    EXPECT_TRUE(d.painter.Ops().empty());

    d.ctx.DrawHandle(10, 10);
    ASSERT_EQ(d.painter.Ops().size(), 1u);
    EXPECT_EQ(d.painter.Ops()[0].fill, EDFB_RGB(255, 0, 0));
    d.ctx.SetPrintMode(1);
    d.ctx.DrawHandle(10, 10);
    EXPECT_EQ(d.painter.Ops().size(), 1u);
}

TEST(FbdDiagram, CommentFramesFollowTheCommentOption) {
    Diagram d;
    EDFB_CEltComment comment(1, "note", 10, 10, 20, 20);
    EDFB_CEltComment empty(2, "", 40, 10, 20, 20);
    auto frames = [&](EDFB_CElt& e) {
        d.painter.Clear();
        e.Draw(d.ctx, 0);
        return d.painter.OpsOf("polyline").size();
    };
    EXPECT_EQ(frames(comment), 2u);
    d.ctx.SetCommentOption(1);
    EXPECT_EQ(frames(comment), 0u);
    EXPECT_EQ(frames(empty), 2u);
    comment.Edit(d.ctx, 0);
    EXPECT_EQ(frames(comment), 2u);
    EXPECT_EQ(frames(comment), 0u);
    // Its text uses the comment colour and breaks at blanks.
    const auto texts = d.painter.OpsOf("textrect");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pen, kComment);
    EXPECT_TRUE(texts[0].wordBreak);
}

TEST(FbdDiagram, JunctionDotsMarkWhereLinksPart) {
    Diagram d;
    auto route = [&](std::vector<QPoint> points) {
        auto* link = d.Add(new EDFB_CLnk);
        link->Points() = std::move(points);
        return link;
    };
    // Together for two segments, then apart: one dot, at the parting point.
    auto* a = route({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    auto* b = route({{0, 0}, {10, 0}, {10, 10}, {10, 20}});
    // A branch leaving the middle of a straight run.
    auto* run = route({{0, 40}, {20, 40}});
    auto* branch = route({{0, 40}, {10, 40}, {10, 50}});
    // Links that share no end.
    auto* lone1 = route({{50, 0}, {60, 0}});
    auto* lone2 = route({{50, 5}, {60, 5}, {60, 3}});
    // Two links meeting at one end from above and below.
    auto* upper = route({{0, 60}, {10, 60}, {10, 70}});
    auto* lower = route({{0, 75}, {10, 75}, {10, 70}});
    d.ctx.ComputeJunctions();
    EXPECT_EQ(upper->GetJunctions(), std::vector<QPoint>{QPoint(10, 70)});
    EXPECT_TRUE(lower->GetJunctions().empty());
    EXPECT_EQ(a->GetJunctions(), std::vector<QPoint>{QPoint(10, 10)});
    EXPECT_TRUE(b->GetJunctions().empty());
    EXPECT_TRUE(run->GetJunctions().empty());
    EXPECT_EQ(branch->GetJunctions(), std::vector<QPoint>{QPoint(10, 40)});
    EXPECT_TRUE(lone1->GetJunctions().empty());
    EXPECT_TRUE(lone2->GetJunctions().empty());

    // The dot is drawn with the link: at 3 x 5, 1.75 x 3 = 5 pixels round.
    d.painter.Clear();
    a->Draw(d.ctx, 0);
    const auto dots = d.painter.OpsOf("ellipse");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect, (EDFB_SRect{26, 46, 36, 56}));
    // Computing again starts afresh.
    d.ctx.ComputeJunctions();
    EXPECT_EQ(a->GetJunctions().size(), 1u);
}

// ------------------------------------------------------------ node, pointer

TEST(FbdDiagram, SpareListsAndPointerState) {
    EDFB_CEltFB block(1, "B", 0, 0, 15, 20, 3, 0, {}, 4, "MAIN", 0, 0);
    const EDFB_CEltList pins = block.InputPins();
    auto* parked = new EDFB_CEltConnect;
    block.AddSpareInput(parked);
    block.ParkAllInputs();
    EXPECT_TRUE(block.GetUpstreamList().empty());
    EXPECT_EQ(block.GetSpareInputs(), (EDFB_CNode::SpareList{pins[0], pins[1], pins[2], parked}));
    EXPECT_EQ(block.AddSpareInput(pins[1]), 0);
    EXPECT_EQ(block.GetSpareInputs().size(), 4u);
    // The block's destructor deletes the parked points (checked by the
    // leak sanitizer).

    EDFB_CMse mouse;
    mouse.RecordButtonDown({5, 7});
    mouse.RecordMove({9, 7});
    int event = 0;
    QPoint point;
    mouse.GetPrevious(event, point);
    EXPECT_EQ(event, EDFB_CMse::kButtonDown);
    EXPECT_EQ(point, QPoint(5, 7));
    mouse.GetCurrent(event, point);
    EXPECT_EQ(event, EDFB_CMse::kMove);
    mouse.GetPressPoint(point);
    EXPECT_EQ(point, QPoint(5, 7));
    mouse.RecordMove({-3, -1});
    mouse.GetCurrentClamped(point, 100);
    EXPECT_EQ(point, QPoint(0, 0));
    mouse.GetCurrent(event, point);
    EXPECT_EQ(point, QPoint(0, 0));
    mouse.RecordMove({250, 4});
    mouse.GetCurrentClamped(point, 100);
    EXPECT_EQ(point, QPoint(100, 4));
}

// ------------------------------------------------------------ on a screen

namespace {

// Records the right-button presses that reach it.
class TitlesView : public QWidget {
public:
    std::vector<QPoint> rightPresses;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) rightPresses.push_back(event->position().toPoint());
    }
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST(FbdDiagram, AreaHeaderDragsOnlyWhileEditingIsAllowed) {
    vekdbg::App();
    TitlesView titles;
    titles.resize(400, 30);
    bool locked = true;
    auto* header = new EDFB_CHeaderCtrl(&titles, [&] { return locked; });
    QStandardItemModel model(0, 3);
    header->setModel(&model);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(10);
    for (int i = 0; i < 3; ++i) header->resizeSection(i, 100);
    header->setGeometry(0, 0, 400, 25);
    titles.show();
    QCoreApplication::processEvents();
    QWidget* area = header->viewport();
    auto drag = [&](int from, int to) {
        SendMouse(area, QEvent::MouseButtonPress, {from, 10}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseMove, {(from + to) / 2, 10}, Qt::NoButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseMove, {to, 10}, Qt::NoButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseButtonRelease, {to, 10}, Qt::LeftButton, Qt::NoButton);
    };
    drag(99, 149);
    EXPECT_EQ(header->sectionSize(0), 100);
    locked = false;
    drag(99, 149);
    EXPECT_EQ(header->sectionSize(0), 150);

    SendMouse(area, QEvent::MouseButtonPress, {220, 10}, Qt::RightButton, Qt::RightButton);
    SendMouse(area, QEvent::MouseButtonRelease, {220, 10}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(titles.rightPresses, std::vector<QPoint>{QPoint(0, 0)});
    EXPECT_TRUE(vekdbg::SaveScreenshot(titles, "fbd-area-header"));
}

TEST(FbdDiagram, DiagramPaintsOnAQPainter) {
    // A small network drawn on an image: the screen path of the painter.
    EDFB_CEltList elements;
    EDFBCtx ctx;
    ctx.SetElementList(&elements);
    auto* in = new EDFB_CEltVariable(1, "START", 14, 13, 25, 5);
    auto* ton = new EDFB_CEltFB(2, "TON", 50, 10, 20, 15, 2, 2,
                                {Row("IN", 1), Row("PT", 1, 2), Row("Q", 3), Row("ET", 3, 2)},
                                EDFB_CEltFB::kStandardFBType, "MAIN", 0, 1);
    auto* out = new EDFB_CEltVariable(3, "LAMP", 76, 13, 25, 5);
    auto* comment = new EDFB_CEltComment(4, "Switches the lamp on after a delay", 10, 35, 40, 15);
    elements = {in, ton, out, comment};
    in->AutoConnect(elements, ctx);
    out->AutoConnect(elements, ctx);
    ASSERT_EQ(elements.size(), 6u);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter qp(&image);
        EDFB_CQPainter painter(qp, {0, 0, 400, 200});
        ctx.SetDC(&painter);
        ctx.SetShadowOffset(4, 4);
        for (EDFB_CElt* e : elements)
            if (e->GetKind() != EDFB_KIND_LINK) e->Draw(ctx, 0);
        for (EDFB_CElt* e : elements)
            if (e->GetKind() == EDFB_KIND_LINK) e->Draw(ctx, 0);
        ctx.SetDC(nullptr);
    }
    // The block fill stands inside the block, the line colour on its frame.
    EXPECT_EQ(image.pixel(60 * 3, 17 * 5), QColor(153, 153, 204).rgb());
    EXPECT_EQ(image.pixel(50 * 3, 17 * 5), QColor(255, 255, 255).rgb());
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    image.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/fbd-diagram.png"));
    for (EDFB_CElt* e : elements) delete e;
}

namespace fbd_diagram_test {

// A function read from the source names its pins from its parameters; its
// result (the parameter named as the function) is the block's own label
// and gets no second one: on line, where the program is read again, an
// AND shows "AND" once, above IN1 and IN2, not between them. A block's
// named outputs keep their labels.
TEST(FbdDiagram, AFunctionsResultIsLabelledOnceByTheBlock) {
    struct Case {
        const char* name;
        int32_t category;
        EDFB_ParamRows rows;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"AND", EDFB_CEltFB::kStandardFunction, {Row("IN1", 1), Row("IN2", 1), Row("AND", 3)}, {"AND", "IN1", "IN2"}},
        {"Scale", EDFB_CEltFB::kFunction, {Row("X", 1), Row("Y", 1), Row("SCALE", 3)}, {"Scale", "X", "Y"}},
        {"SR", EDFB_CEltFB::kStandardFBType, {Row("S1", 1), Row("R", 1), Row("Q1", 3)}, {"SR", "Q1", "S1", "R"}},
    };
    for (const Case& c : cases) {
        Diagram d;
        d.ctx.SetDebugMode(1);
        auto* block = d.Add(new EDFB_CEltFB(1, c.name, 50, 10, 15, 15, 2, 1, c.rows, c.category, "MAIN", 0, 0));
        block->Draw(d.ctx, 0);
        // Each label at one place (the pins are drawn twice over).
        std::map<std::string, std::set<std::tuple<int, int>>> places;
        for (const auto& op : d.painter.Ops())
            if (op.what == "text" || op.what == "textrect") places[op.text].insert({op.rect.left, op.rect.top});
        std::set<std::string> labels;
        for (const auto& [label, at] : places) {
            labels.insert(label);
            EXPECT_EQ(at.size(), 1u) << c.name << ": " << label << " drawn in " << at.size() << " places";
        }
        EXPECT_EQ(labels, std::set<std::string>(c.labels.begin(), c.labels.end())) << c.name;
    }
}

}  // namespace fbd_diagram_test
