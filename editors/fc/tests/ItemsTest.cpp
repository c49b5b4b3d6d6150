// Layout, handles, connection points, links and drawing of the items.
#include <gtest/gtest.h>

#include <algorithm>

#include "FcTestSupport.h"

namespace {

struct ItemsFixture : ::testing::Test {
    fc_test::RecordingHost host;
    Orkfc_CDoc doc{&host};
};

Orkfc_CLink* Join(Orkfc_CDoc& doc, Orkfc_CItem* a, Orkfc_CItem* b, int32_t exit = 0) {
    Orkfc_CLink* l = doc.AddLink(a, b, exit);
    EXPECT_TRUE(l->Route());
    return l;
}

bool Has(const std::vector<std::string>& calls, const std::string& needle) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(needle) != std::string::npos; });
}

}  // namespace

TEST_F(ItemsFixture, LayoutsSnapTheAnchor) {
    // BEGIN at (105, 47): 8 x 7 wide, 14 + 10 high, around (100, 40).
    Orkfc_CBeginEnd begin(&doc, 1, 105, 47, true);
    EXPECT_EQ(begin.Anchor(), (Orkfc_Point{100, 40}));
    EXPECT_EQ(begin.ItemRect(), (Orkfc_Rect{72, 28, 128, 52}));
    EXPECT_EQ(doc.Begin(), &begin);

    // A default step: 10 x 7 + 1 by 14 + 6; the odd width loses one unit;
    // the anchor's y is the bottom edge.
    Orkfc_CStep step(&doc, 2, 104, 113, 0, 0, 1, true);
    EXPECT_EQ(step.ItemRect(), (Orkfc_Rect{65, 100, 135, 120}));
    EXPECT_EQ(step.Anchor(), (Orkfc_Point{100, 120}));
    EXPECT_EQ(step.Region().Box(), (Orkfc_Rect{61, 96, 139, 124}));

    Orkfc_CConnector j(&doc, 3, 203, 118, true);
    EXPECT_EQ(j.ItemRect(), (Orkfc_Rect{185, 95, 215, 125}));
    EXPECT_EQ(j.Anchor().y, 125);

    Orkfc_CTest t(&doc, 4, 300, 300, 1, 0, 0, true, true);
    EXPECT_EQ(t.GetWidth(), 84);  // 12 x 7
    EXPECT_EQ(t.GetHeight(), 18);
    Orkfc_CSubProg u(&doc, 5, 300, 400, 0, 0, true);
    EXPECT_EQ(u.GetWidth(), 88);  // 12 x 7 + 4
    doc.Items().clear();
    doc.SetBegin(nullptr);
}

TEST_F(ItemsFixture, PlaceInRectKeepsTheSizeAndSnapsTheCentre) {
    auto* step = new Orkfc_CStep(&doc, 2, 100, 100, 0, 0, 1, true);
    step->PlaceInRect({10, 10, 110, 50});
    EXPECT_EQ(step->ItemRect(), (Orkfc_Rect{14, 14, 106, 46}));
    EXPECT_EQ(step->Anchor(), (Orkfc_Point{60, 30}));

    Orkfc_Rect before = step->TrackRect();
    step->SetTrackRect({0, 0, 19, 100});
    EXPECT_EQ(step->TrackRect(), before);
    step->ResetTrackRect();
    EXPECT_EQ(step->TrackRect(), (Orkfc_Rect{10, 10, 110, 50}));

    auto* p = new Orkfc_CConverge(&doc, 3, 0, 0, true);
    p->PlaceInRect({47, 12, 57, 22});
    EXPECT_EQ(p->ItemRect(), (Orkfc_Rect{45, 5, 55, 15}));

    auto* t = new Orkfc_CTest(&doc, 4, 200, 200, 1, 80, 40, true, true);
    Orkfc_Rect tBefore = t->TrackRect();
    t->SetTrackRect({0, 0, 59, 40});  // width - height < 20
    EXPECT_EQ(t->TrackRect(), tBefore);
}

TEST_F(ItemsFixture, HitHandleTable) {
    auto* step = new Orkfc_CStep(&doc, 2, 100, 110, 0, 0, 1, true);  // (65,100)-(135,120)
    // Grown by 4: (61,96)-(139,124), centre (100, 110).
    const struct {
        int32_t x, y, code;
    } cases[] = {
        {100, 110, 8}, {65, 100, 8}, {135, 110, 5}, {62, 97, 0}, {137, 97, 1}, {62, 122, 3},
        {137, 122, 2}, {100, 97, 4}, {100, 122, 6}, {62, 110, 7}, {100, 140, -1}, {70, 97, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(step->HitHandle(c.x, c.y), c.code) << c.x << "," << c.y;
    EXPECT_EQ(step->HandleCursor(137, 97), Orkfc_Cursor::sizeNesw);
    EXPECT_EQ(step->HandleCursor(100, 110), Orkfc_Cursor::move);
}

TEST_F(ItemsFixture, LinkRoutes) {
    auto* begin = new Orkfc_CBeginEnd(&doc, 1, 100, 40, true, 60, 30);  // bottom (100, 55)
    auto* below = new Orkfc_CStep(&doc, 2, 100, 140, 80, 40, 1, true);   // top (100, 120)
    auto* right = new Orkfc_CStep(&doc, 3, 200, 160, 80, 40, 1, true);   // top (200, 140)
    EXPECT_EQ(Join(doc, begin, below)->RoutePoints(), (std::vector<Orkfc_Point>{{100, 55}, {100, 120}}));
    EXPECT_EQ(Join(doc, begin, right)->RoutePoints(),
              (std::vector<Orkfc_Point>{{100, 55}, {100, 97}, {200, 97}, {200, 140}}));

    // A loop from a bottom at (300, 200) back to a top at (100, 80).
    auto* low = new Orkfc_CStep(&doc, 4, 300, 180, 80, 40, 1, true);
    auto* high = new Orkfc_CStep(&doc, 5, 100, 100, 80, 40, 1, true);
    Orkfc_CLink* loop = Join(doc, low, high);
    EXPECT_EQ(loop->RoutePoints(), (std::vector<Orkfc_Point>{{300, 200}, {300, 230}, {50, 230}, {50, 70}, {100, 70}, {100, 80}}));
    EXPECT_TRUE(loop->GoesDownFirst());
    EXPECT_EQ(loop->GetConnectionPoint(ORKFC_SIDE_BOTTOM), (Orkfc_Point{50, 70}));  // the fourth point
    EXPECT_EQ(loop->ItemRect(), (Orkfc_Rect{50, 70, 300, 230}));

    // Into a convergence point lower and to the right: down, then across.
    auto* conv = new Orkfc_CConverge(&doc, 6, 200, 300, true);
    Orkfc_CLink* in = Join(doc, below, conv);
    EXPECT_EQ(in->RoutePoints(), (std::vector<Orkfc_Point>{{100, 160}, {100, 300}, {200, 300}}));
    EXPECT_EQ(in->GetConnectionPoint(ORKFC_SIDE_BOTTOM), (Orkfc_Point{200, 300}));

    // A link whose target left the document fails to route and is deleted
    // when drawn.
    Orkfc_CLink* gone = Join(doc, right, high);
    doc.DeleteItem(high);
    EXPECT_EQ(gone->Target(), nullptr);
    Orkfc_RecordingPainter painter;
    Orkfc_DrawContext dc;
    dc.painter = &painter;
    doc.DrawItems(dc, {0, 0, 1000, 1000});
    EXPECT_FALSE(doc.IsInList(gone));
}

TEST_F(ItemsFixture, TestSideLinkLeavesLeftAndSwingsFurther) {
    auto* t = new Orkfc_CTest(&doc, 2, 300, 100, 1, 80, 40, true, true);  // (260,80)-(340,120), left (260,100)
    auto* target = new Orkfc_CStep(&doc, 3, 150, 220, 80, 40, 1, true);  // top (150, 200)
    Orkfc_CLink* side = Join(doc, t, target, 1);
    t->SetSideLink(side);
    // x1 = snap(260 - max(260 - 150, 50)) = 150; y' = snap(190) = 190.
    EXPECT_EQ(side->RoutePoints(),
              (std::vector<Orkfc_Point>{{260, 100}, {150, 100}, {150, 190}, {150, 190}, {150, 200}}));
    t->LayoutLabels(nullptr);
    EXPECT_FALSE(t->IsSideLabelRight());
    EXPECT_EQ(t->SideLabelRect().right, 255);
    Orkfc_CLink* bottom = Join(doc, t, target, 0);
    EXPECT_EQ(t->GetNext(), bottom);
}

TEST_F(ItemsFixture, LoopBackOnTheLeftOnlyWhileTheAreaIsFree) {
    auto* target = new Orkfc_CStep(&doc, 2, 100, 70, 80, 40, 1, true);   // top (100, 50)
    auto* t = new Orkfc_CTest(&doc, 3, 300, 200, 1, 80, 40, true, true);  // left (260, 200), right (340, 200)
    Orkfc_CLink* side = Join(doc, t, target, 1);
    // Area (100,50)-(260,200) holds the target's own box: the link leaves
    // from the right point.
    EXPECT_EQ(side->RoutePoints().front(), (Orkfc_Point{340, 200}));
    EXPECT_EQ(side->RoutePoints()[1], (Orkfc_Point{390, 200}));
    EXPECT_FALSE(side->GoesDownFirst());
}

TEST_F(ItemsFixture, InsertionPointOnAVerticalSegment) {
    auto* a = new Orkfc_CStep(&doc, 2, 100, 80, 80, 40, 1, true);   // bottom (100, 100)
    auto* b = new Orkfc_CStep(&doc, 3, 100, 320, 80, 40, 1, true);  // top (100, 300)
    Orkfc_CLink* l = Join(doc, a, b);
    EXPECT_EQ(l->GetInsertionPoint(103, 120), (Orkfc_Point{100, 150}));
    EXPECT_EQ(l->GetInsertionPoint(100, 250), (Orkfc_Point{100, 250}));
}

TEST_F(ItemsFixture, NextAndPreviousSkipTheSideRoles) {
    auto* t = new Orkfc_CTest(&doc, 2, 100, 100, 1, 80, 40, true, true);
    auto* p = new Orkfc_CConverge(&doc, 3, 100, 200, true);
    Orkfc_CLink* side = doc.AddLink(t, p, 1);
    Orkfc_CLink* main = doc.AddLink(t, p, 0);
    t->SetSideLink(side);
    p->SetSecondIncoming(side);
    EXPECT_EQ(t->GetNext(), main);
    EXPECT_EQ(p->GetPrevious(), main);
    p->SetSecondIncoming(main);
    EXPECT_EQ(p->GetPrevious(), side);
    EXPECT_EQ(main->GetNext(), p);
    EXPECT_EQ(main->GetPrevious(), t);
}

TEST_F(ItemsFixture, DrawingFollowsSelectionFocusAndDebugState) {
    auto* step = new Orkfc_CStep(&doc, 7, 100, 100, 80, 30, 1, true);
    step->SetName("A name far too long for the box", false);
    auto* p = new Orkfc_CConverge(&doc, 8, 300, 100, true);
    Orkfc_RecordingPainter painter;
    Orkfc_DrawContext dc;
    dc.painter = &painter;
    dc.itemColor = 0x00112233;
    dc.highlight = 0x00445566;
    dc.selection = {step, p};
    dc.highlightAllowed = false;  // the view without the focus
    step->Draw(dc);
    p->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "fill (62,87,138,113) 112233"));  // face shrunk by 2
    EXPECT_TRUE(Has(painter.calls, "text \"07\""));                  // title too wide: number alone
    EXPECT_TRUE(Has(painter.calls, "brush 445566"));                 // the point is highlighted anyway
    EXPECT_FALSE(Has(painter.calls, "fill (62,87,138,113) 445566"));

    painter.calls.clear();
    dc.editingLocked = true;
    step->SetDebugActive(true);
    dc.highlightAllowed = true;
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "fill (62,87,138,113) A4A0A0"));

    painter.calls.clear();
    dc.zoom = 200;
    step->SetName("S", false);
    dc.selection.clear();
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "3d (120,170,280,230)"));
    EXPECT_TRUE(Has(painter.calls, "text \"07:S\""));

    // The code preview: below the title, in three quarters of the code font
    // scaled by the zoom: 16 * 3 / 4 = 12, times 2.
    painter.calls.clear();
    step->SetCode("x := 1;");
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "codefont 24"));
    // Title top 2 * (85 + 3) = 176, plus 14 + 3; sides 2 * 62 and 2 * 138;
    // shrunk by 3.
    EXPECT_TRUE(Has(painter.calls, "wrapped \"x := 1;\" (127,196,273,227)"));
}

// An LD step's preview is its rungs, drawn by the painter into the code
// rectangle over the item's face (on paper white, within a margin of 3); a
// painter without LD drawing shows the code as text.
TEST_F(ItemsFixture, LadderCodePreviewShowsTheRungs) {
    auto* step = new Orkfc_CStep(&doc, 7, 100, 100, 80, 30, ORKFC_LANG_LD, true);  // (60,85)-(140,115)
    step->SetName("S", false);
    const std::string code = "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) EOR [2,0]\r\n"
                             "EOF\r\n#end_info\r\n";
    step->SetCode(code);
    Orkfc_RecordingPainter painter;
    painter.drawsLadder = true;
    Orkfc_DrawContext dc;
    dc.painter = &painter;
    dc.itemColor = 0x00112233;
    dc.zoom = 200;
    const std::string size = std::to_string(code.size());
    // Below the title: top 2 * (85 + 3) + 14 + 3, sides 2 * 62 and 2 * 138.
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "ladder " + size + " (124,193,276,230) 200 112233"));
    EXPECT_FALSE(Has(painter.calls, "wrapped"));
    painter.calls.clear();
    dc.printing = true;
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "ladder " + size + " (123,196,277,227) 200 FFFFFF"));
    painter.calls.clear();
    dc.printing = false;
    painter.drawsLadder = false;
    step->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "wrapped"));
}

TEST_F(ItemsFixture, LinkIntoAConvergencePointStopsShortOfTheCentre) {
    auto* a = new Orkfc_CStep(&doc, 2, 100, 140, 80, 40, 1, true);  // bottom (100, 160)
    auto* p = new Orkfc_CConverge(&doc, 3, 200, 300, true);
    Orkfc_CLink* l = Join(doc, a, p);
    EXPECT_TRUE(l->Region().Contains({190, 300}));
    EXPECT_FALSE(l->Region().Contains({197, 300}));  // the band ends 5 short
    Orkfc_RecordingPainter painter;
    Orkfc_DrawContext dc;
    dc.painter = &painter;
    l->Draw(dc);
    EXPECT_TRUE(Has(painter.calls, "polyline (100,160)(100,300)(195,300)"));
    EXPECT_TRUE(Has(painter.calls, "polygon (195,300)(189,297)(189,303)(195,300)"));
    EXPECT_TRUE(Has(painter.calls, "polyline (99,159)(99,299)(194,299)"));  // the light line
}

// A double click on a test's label swaps its exits unless the document is
// read-only or editing is locked (debugging); inside the test it opens the
// code. A subprogram takes a newly chosen name only when it differs.
TEST_F(ItemsFixture, DoubleClicksOnTestLabelsAndSubprograms) {
    struct Case {
        bool locked, readOnly, onLabel;
        bool toggled;
        int codeShown;
    } cases[] = {
        {false, false, true, true, 0}, {true, false, true, false, 0}, {false, true, true, false, 0},
        {false, false, false, false, 1}, {true, false, false, false, 1},
    };
    for (const Case& c : cases) {
        Orkfc_CDoc chart(&host);
        auto* t = new Orkfc_CTest(&chart, 2, 300, 100, 1, 80, 40, true, true);
        t->LayoutLabels(nullptr);
        host.locked = c.locked;
        host.readOnly = c.readOnly;
        host.codeShown = 0;
        const Orkfc_Rect& label = c.onLabel ? t->SideLabelRect() : t->ItemRect();
        t->Edit(nullptr, 0, label.left + 1, label.top + 1);
        EXPECT_EQ(t->IsYesDown(), !c.toggled) << c.locked << c.readOnly << c.onLabel;
        EXPECT_EQ(chart.IsModified(), c.toggled);
        EXPECT_EQ(host.codeShown, c.codeShown);
    }
    host.locked = host.readOnly = false;
    auto* sub = new Orkfc_CSubProg(&doc, 3, 200, 200, 0, 0, true);
    sub->SetName("Pump", false);
    host.subProgram = "Pump";
    sub->Edit(nullptr, 0, sub->ItemRect().left + 1, sub->ItemRect().top + 1);
    EXPECT_FALSE(doc.IsModified());
    host.subProgram = "Valve";
    sub->Edit(nullptr, 0, sub->ItemRect().right + 10, sub->ItemRect().top + 1);
    EXPECT_EQ(sub->GetName(), "Pump");
    sub->Edit(nullptr, 0, sub->ItemRect().left + 1, sub->ItemRect().top + 1);
    EXPECT_EQ(sub->GetName(), "Valve");
    EXPECT_TRUE(doc.IsModified());
}
