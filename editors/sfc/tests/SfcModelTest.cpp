// The chart elements, their connections, the chart context and drawing.
#include <gtest/gtest.h>

#include <climits>

#include "editors/sfc/tests/SfcChartFixture.h"

namespace {

using sfc_test::Chart;

// A step at (x, y) covers 48 by 12 units, takes its input at (x + 8, y + 1) and gives its output
// at (x + 8, y + 11), so (32, 24) gives (40, 25) and (40, 35). Many coordinates in the later tests
// are derived from these offsets.
TEST(SfcElementTest, StepGeometryBeforeAndAfterLayout) {
    Lyrsf_CStep step;
    EXPECT_EQ(step.GetKind(), 2);
    EXPECT_EQ(step.GetType(), 0);
    step.SetPosition(32, 24);
    Lyrsf_Rect r;
    ASSERT_TRUE(step.GetRect(r, nullptr));
    EXPECT_EQ(r, (Lyrsf_Rect{32, 24, 80, 36}));
    EXPECT_EQ(step.InputPoint(), (Lyrsf_Point{40, 25}));
    EXPECT_EQ(step.OutputPoint(), (Lyrsf_Point{40, 35}));
    Lyrsf_Rect extent;
    step.GetExtent(extent, nullptr);
    // The extent is the rectangle moved in by one unit at the top, right and bottom but moved out
    // by one on the left: 32 becomes 31 and 80 becomes 79.
    EXPECT_EQ(extent, (Lyrsf_Rect{31, 25, 79, 35}));
    step.SetPosition(0, 0);
    step.GetExtent(extent, nullptr);
    // At x 0 the extra unit on the left would give -1, so the extent is held at 0.
    EXPECT_EQ(extent.left, 0);
}

TEST(SfcElementTest, ConnectionRulesOfStepsAndTransitions) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 0, 24);
    const Lyrsf_Point in = s->InputPoint();
    const Lyrsf_Point out = s->OutputPoint();
    // Each flag says whether an element of the given kind may be joined above (at the input) or
    // below (at the output) a step or a transition. Kind 2 is a step, 3 a transition, 4 a link and
    // 8 a convergence. Steps and transitions refuse their own kind on both sides, while a link is
    // accepted everywhere.
    struct Case {
        int32_t kind;
        bool stepAbove, stepBelow, trsAbove, trsBelow;
    } cases[] = {
        {2, false, false, true, true},  {3, true, true, false, false}, {4, true, true, true, true},
        {5, false, true, true, false},  {6, true, false, false, true}, {7, false, false, true, false},
        {8, true, false, false, true},
    };
    // Every query is made exactly at the connection point, so a refusal here can come only from
    // the kind and not from the distance.
    for (const Case& k : cases) {
        Lyrsf_Point q;
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(s->FindInputNear(in, q, k.kind, c.context) == 1, k.stepAbove);
        EXPECT_EQ(s->FindOutputNear(out, q, k.kind, c.context) == 1, k.stepBelow);
        EXPECT_EQ(t->FindInputNear(t->InputPoint(), q, k.kind, c.context) == 1, k.trsAbove);
        EXPECT_EQ(t->FindOutputNear(t->OutputPoint(), q, k.kind, c.context) == 1, k.trsBelow);
    }
    // Within the snap radius (squared distance below 17), not beyond it.
    Lyrsf_Point q;
    // An offset of 4 units gives 4 * 4 = 16, which is just inside. The point handed back is the
    // connection point itself, not the point asked about, so the caller can snap to it.
    EXPECT_TRUE(s->FindInputNear({in.x + 4, in.y}, q, 3, c.context));
    EXPECT_EQ(q, in);
    // 4 * 4 + 1 * 1 = 17 is the first squared distance that is refused.
    EXPECT_FALSE(s->FindInputNear({in.x + 4, in.y + 1}, q, 3, c.context));
    // Taken inputs offer nothing.
    c.Link(t, s);
    EXPECT_FALSE(s->FindInputNear(in, q, 3, c.context));
}

// The next number follows the highest one carried by any step or transition. Here 1, 1, 2 and 10
// are in use, so the new step gets 11 and the new transition 12; separate counters would have
// given S3 and T11. "Start" has no number and does not count.
TEST(SfcElementTest, InsertionNamesShareOneCounter) {
    struct Case {
        int generation3;
        const char* step;
        const char* transition;
    } cases[] = {{0, "S11", "T12"}, {1, "GS11", "GT12"}};
    for (const Case& k : cases) {
        Chart c;
        c.host.generation3 = k.generation3;
        c.Step("S1", 0, 0);
        c.Transition("T1", 0, 24);
        c.Step("S2", 0, 48);
        c.Transition("T10", 0, 72);
        c.Step("Start", 200, 0);
        // The order of this list decides the numbers, the step being numbered first. After
        // AddElements the chart's element list holds both, and the fixture's destructor deletes
        // them, so the test must not.
        Lyrsf_CEltList added{new Lyrsf_CStep(0), new Lyrsf_CTrs()};
        added[0]->SetPosition(200, 100);
        added[1]->SetPosition(200, 200);
        c.context.AddElements(added, 1);
        EXPECT_EQ(added[0]->GetName(), k.step);
        EXPECT_EQ(added[1]->GetName(), k.transition);
        EXPECT_EQ(c.elements.size(), 7u);
        EXPECT_TRUE(c.host.modified);
    }
    Lyrsf_CEltList none;
    // With no elements at all the highest number is 0 rather than an error.
    EXPECT_EQ(Lyrsf_CCtx::HighestNumber(2, none), 0);
}

// The scale is a pair of whole factors, horizontal and vertical, that turns chart units into
// device units. It stays at (1, 2) from zoom 50 downwards and at (13, 18) from 300 upwards.
TEST(SfcContextTest, ZoomGivesTheScale) {
    Lyrsf_CCtx ctx;
    EXPECT_EQ(ctx.GetZoom(), 50);
    const struct {
        int zoom, x, y;
    } cases[] = {{20, 1, 2},   {50, 1, 2},   {70, 1, 3},   {90, 2, 4},    {100, 3, 5},
                 {130, 4, 7},  {150, 5, 8},  {190, 7, 10}, {210, 8, 12},  {270, 11, 16},
                 {290, 12, 17}, {300, 13, 18}, {1000, 13, 18}};
    for (const auto& k : cases) {
        ctx.SetZoom(k.zoom);
        EXPECT_EQ(ctx.GetScale(), (Lyrsf_Point{k.x, k.y})) << k.zoom;
    }
    ctx.SetZoom(60);
    // The return value tells whether the zoom changed: 60 goes to 50 and gives 1, then 50 is the
    // floor and gives 0.
    EXPECT_EQ(ctx.ZoomOut(), 1);
    EXPECT_EQ(ctx.GetZoom(), 50);
    EXPECT_EQ(ctx.ZoomOut(), 0);
    EXPECT_EQ(ctx.GetZoom(), 50);
}

TEST(SfcContextTest, NearnessOfFarPoints) {
    Lyrsf_CCtx ctx;
    int32_t squared = 0;
    // The points are 48000 units apart, and 48000 * 48000 = 2304000000 does not fit in 32 signed
    // bits. The result has to saturate, because a wrapped value would be negative and would pass
    // the test for being below the snap radius.
    EXPECT_EQ(ctx.IsNear({56, 13}, {56, 48013}, &squared), 0);
    EXPECT_EQ(squared, INT32_MAX);
    EXPECT_EQ(ctx.IsNear({0, 0}, {4, 0}, &squared), 1);
    EXPECT_EQ(squared, 16);
}

// ScrollByCells returns 1 only when the view origin really moves. A move to the left from the
// origin gives 0, and so does a move further down when the origin already stands at the last row.
TEST(SfcContextTest, ScrollingIsClampedToTheExtent) {
    Lyrsf_CCtx ctx;
    EXPECT_EQ(ctx.ScrollByCells(-3, 0, 1), 0);
    ctx.SetExtent({10, 8});
    // Each axis is clamped on its own: 4 columns fit into the extent of 10 and are taken in full,
    // while 20 rows are cut to 8.
    EXPECT_EQ(ctx.ScrollByCells(4, 20, 1), 1);
    EXPECT_EQ(ctx.GetViewOrigin(), (Lyrsf_Point{4, 8}));
    EXPECT_EQ(ctx.ScrollByCells(0, 5, 1), 0);
    ctx.ScrollToCell(0, 0, 1);
    EXPECT_EQ(ctx.GetViewOrigin(), (Lyrsf_Point{0, 0}));
    // Mouse points are kept in chart device units.
    ctx.ScrollToCell(2, 1, 1);
    ctx.OnLButtonDown(QPoint(5, 6));
    // A cell is 16 by 12 units and the default scale is (1, 2), so a view scrolled by 2 columns
    // and 1 row adds 32 and 24, and the press at (5, 6) is kept as (37, 30).
    EXPECT_EQ(ctx.GetPressPoint(), QPoint(5 + 2 * 16 * 1, 6 + 1 * 12 * 2));
}

TEST(SfcContextTest, PlacementRefusesOverlapOnly) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 0, 0);
    Lyrsf_CStep* s3 = c.Step("S3", 0, 48);
    c.Link(s1, s3);  // crosses the space between them
    // The candidates live on the stack and are only offered to the context. They must not enter
    // the chart's element list, whose members are deleted by the fixture.
    Lyrsf_CStep touching;
    touching.SetPosition(48, 0);  // right edge of S1 is its left edge
    Lyrsf_CStep overlapping;
    overlapping.SetPosition(32, 0);
    Lyrsf_CStep acrossLink;
    acrossLink.SetPosition(0, 24);
    EXPECT_EQ(c.context.CanPlaceElements({&touching}), 1);
    EXPECT_EQ(c.context.CanPlaceElements({&overlapping}), 0);
    // S1 ends at y 12 and S3 starts at y 48, so a step from 24 to 36 meets neither. It does lie
    // across the link, which runs down x 8, and links do not count as obstacles.
    EXPECT_EQ(c.context.CanPlaceElements({&acrossLink}), 1);
    // An empty list cannot be placed, whereas CanStayAt accepts an empty one, as the last check of
    // this test shows.
    EXPECT_EQ(c.context.CanPlaceElements({}), 0);
    // A link without a segment is reported and does not block.
    auto* broken = new Lyrsf_CLnk();
    broken->AppendPoint({10, 2});
    c.elements.push_back(broken);
    EXPECT_EQ(c.context.CanPlaceElements({&touching}), 1);
    // Comparing the whole vector also proves that the earlier placements reported nothing and that
    // the broken link is reported once per check.
    EXPECT_EQ(c.host.messages, (std::vector<std::string>{"link : only 1 position"}));
    EXPECT_EQ(c.context.CanStayAt({}), 1);
}

TEST(SfcContextTest, SelectionTakesDegenerateLinksAndSingleSelectionSkipsLinks) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 0, 10);
    // Output of S1 (8, 11) and input of T1 (8, 11) coincide.
    Lyrsf_CLnk* l = c.Link(s, t);
    ASSERT_TRUE(l->IsDegenerateLink(s));
    // The rectangle has no size, so this acts like a click at (10, 5). That point is inside S1 and
    // above T1, which starts at y 10. The link has no length to click on, so it must come along
    // with its step.
    c.context.SelectOnly({10, 5, 10, 5});
    EXPECT_TRUE(c.context.IsSelected(s));
    EXPECT_TRUE(c.context.IsSelected(l));
    // Two elements are selected, but the link is passed over, so the step still counts as a single
    // selection.
    EXPECT_EQ(c.context.GetSingleSelection(), s);
}

TEST(SfcContextTest, DeletingAStepTakesItsLinksAndTheConvergenceAboveIt) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12, 1);
    Lyrsf_CTrs* t1 = c.Transition("T1", 48, 36);
    Lyrsf_CStep* s2 = c.Step("S2", 48, 60);
    Lyrsf_CLnk* b = c.Link(t1, s2);
    c.Link(s1, t1);
    // Attach a second link to S2 through a connect-form convergence.
    auto* second = new Lyrsf_CLnk();
    // All three points coincide, so this link has no length and no neighbour yet; only the call to
    // ConnectFrom joins it to the chart.
    second->SetThreePoints(200, 0, 200, 0, 200, 0);
    c.elements.push_back(second);
    // S2 already has a link at its input, so the convergence is put in between, and the first link
    // has to be moved over to it together with the new one.
    s2->ConnectFrom(s2->InputPoint(), c.context, second);
    Lyrsf_CElt* conv = s2->FirstPrevious();
    ASSERT_NE(conv, nullptr);
    ASSERT_EQ(conv->GetKind(), 8);
    EXPECT_TRUE(static_cast<Lyrsf_CConv*>(conv)->IsConnectForm());
    EXPECT_TRUE(conv->HasPrevious(b));
    EXPECT_TRUE(conv->HasPrevious(second));

    c.context.SelectList({s2});
    c.context.DeleteSelection();
    // The deletion spreads upwards from the step through the convergence to both links that ended
    // in it, and it stops at the transition.
    for (Lyrsf_CElt* gone : {static_cast<Lyrsf_CElt*>(s2), conv, static_cast<Lyrsf_CElt*>(b),
                             static_cast<Lyrsf_CElt*>(second)})
        EXPECT_FALSE(c.context.InChart(gone));
    EXPECT_TRUE(c.context.InChart(t1));
    // T1 stays in the chart, so its reference to the deleted link must have been cleared as well.
    EXPECT_TRUE(t1->HasNoNext());
    ASSERT_NE(c.undo.LastUndo(), nullptr);
    EXPECT_EQ(c.undo.LastUndo()->GetKind(), Lyrsf_CCommand::KIND_DELETE);
}

TEST(SfcElementTest, AttachingAboveAStep) {
    {
        // A plain link joins a free step directly; a jump through a new
        // connect-form convergence.
        Chart c;
        Lyrsf_CStep* s = c.Step("S1", 48, 12);
        auto* link = new Lyrsf_CLnk();
        c.elements.push_back(link);
        s->ConnectFrom(s->InputPoint(), c.context, link);
        // A connection is stored at both of its ends, so both directions are checked; a join that
        // updated just one side would pass a single check.
        EXPECT_EQ(s->FirstPrevious(), link);
        EXPECT_EQ(link->FirstNext(), s);

        Lyrsf_CStep* s2 = c.Step("S2", 148, 12);
        Lyrsf_CLnk* jump = c.Jump();
        s2->ConnectFrom(s2->InputPoint(), c.context, jump);
        Lyrsf_CElt* conv = s2->FirstPrevious();
        ASSERT_NE(conv, nullptr);
        EXPECT_EQ(conv->GetKind(), 8);
        EXPECT_EQ(jump->FirstNext(), conv);
        EXPECT_TRUE(conv->HasPrevious(jump));
        EXPECT_TRUE(c.context.InChart(conv));
    }
    {
        // A step fed by a transition gets a convergence between; a second
        // extra link goes to the same convergence.
        Chart c;
        Lyrsf_CTrs* t = c.Transition("T1", 48, 12);
        Lyrsf_CStep* s = c.Step("S1", 48, 36);
        Lyrsf_CLnk* l = c.Link(t, s);
        auto* extra = new Lyrsf_CLnk();
        c.elements.push_back(extra);
        s->ConnectFrom(s->InputPoint(), c.context, extra);
        Lyrsf_CElt* conv = s->FirstPrevious();
        ASSERT_EQ(conv->GetKind(), 8);
        // The old link pointed at the step directly. It has to be turned to the convergence, or
        // the step would be bypassed by its own first input.
        EXPECT_EQ(l->FirstNext(), conv);
        EXPECT_TRUE(conv->HasPrevious(l));
        EXPECT_TRUE(conv->HasPrevious(extra));
        const size_t count = c.elements.size();
        auto* third = new Lyrsf_CLnk();
        c.elements.push_back(third);
        s->ConnectFrom(s->InputPoint(), c.context, third);
        EXPECT_EQ(s->FirstPrevious(), conv);
        EXPECT_TRUE(conv->HasPrevious(third));
        // The count was taken when the convergence already existed. The one additional element is
        // the third link itself, so no second convergence was made.
        EXPECT_EQ(c.elements.size(), count + 1);
    }
}

TEST(SfcLinkTest, RoutesDownwardAcrossThenDownAndUpwardOnTheLeft) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 32, 36);
    Lyrsf_CLnk* down = c.Link(s, t);
    // The output of S1 is (8, 11) and the input of T1 is (40, 37). The link leaves sideways at the
    // height of the output, then drops at the x of the input.
    EXPECT_EQ(down->GetPoints(), (std::vector<Lyrsf_Point>{{8, 11}, {40, 11}, {40, 37}}));

    Lyrsf_CTrs* t2 = c.Transition("T2", 64, 72);
    Lyrsf_CStep* s2 = c.Step("S2", 96, 12);
    Lyrsf_CLnk* up = c.Link(t2, s2);
    // Extents start one unit left of 64 and 96: the detour runs at x 63.
    EXPECT_EQ(up->GetPoints(),
              (std::vector<Lyrsf_Point>{{72, 83}, {63, 83}, {63, 13}, {104, 13}}));
}

// The free lower end of a link answers on behalf of the element at its upper end. Below the
// divergence of type 1 it accepts a step and refuses a transition; below a step it is the other
// way round.
TEST(SfcLinkTest, FreeEndsAcceptByTheKindAtTheOtherEnd) {
    Chart c;
    auto* div = new Lyrsf_CDiv();
    div->SetType(1);
    c.elements.push_back(div);
    auto* fromDiv = new Lyrsf_CLnk();
    fromDiv->SetThreePoints(8, 11, 8, 30, 8, 30);
    // The connection is entered by hand on both sides, in the link and in the element, because the
    // answer depends on the link finding its upper neighbour.
    fromDiv->AddPrevious(div);
    div->AddNextAt(fromDiv, 8, 11);
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    auto* fromStep = new Lyrsf_CLnk();
    fromStep->SetThreePoints(8, 11, 8, 30, 8, 30);
    fromStep->AddPrevious(s);
    s->AddNextAt(fromStep, 8, 11);
    c.elements.push_back(fromDiv);
    c.elements.push_back(fromStep);
    Lyrsf_Point q;
    EXPECT_TRUE(fromDiv->FindOutputNear({8, 30}, q, 2, c.context));
    EXPECT_FALSE(fromDiv->FindOutputNear({8, 30}, q, 3, c.context));
    EXPECT_TRUE(fromStep->FindOutputNear({8, 30}, q, 3, c.context));
    EXPECT_FALSE(fromStep->FindOutputNear({8, 30}, q, 2, c.context));
}

TEST(SfcBranchTest, NewBranchAndFreedBranchPoints) {
    Chart c;
    auto* conv = new Lyrsf_CConv();
    c.elements.push_back(conv);
    conv->ResetInputs(24, 11);
    for (int x : {8, 56, 104}) conv->AppendInputPoint(x, 0);
    Lyrsf_CStep dummy;
    conv->Branches().back().m_pElt = &dummy;
    conv->AddBranch(c.context);
    ASSERT_EQ(conv->GetBranches().size(), 4u);
    // A new branch is placed 48 units, the width of a step, to the right of the last one: 104 + 48
    // = 152. It lies on the same line as the others, 10 units above the stem's end at y 11.
    EXPECT_EQ(conv->GetBranches().back().m_nX, 152);
    EXPECT_EQ(conv->GetBranches().back().m_nY, 1);
    conv->Branches().pop_back();
    // The last branch is now a free one, and the next branch must still land at 152. Clearing the
    // pointer also matters for lifetime: the dummy is destroyed before the chart that owns the
    // convergence.
    conv->Branches().back().m_pElt = nullptr;
    conv->AddBranch(c.context);
    EXPECT_EQ(conv->GetBranches().back().m_nX, 152);

    // The rightmost of 8, 56, 104 goes when the stem stands left of 56.
    for (const auto& [x, left] : {std::pair{24, 2u}, std::pair{72, 3u}}) {
        Lyrsf_CConv k;
        k.ResetInputs(x, 11);
        for (int bx : {8, 56, 104}) k.AppendInputPoint(bx, 0);
        k.Branches().back().m_pElt = &dummy;
        k.RemovePrevious(&dummy);
        // With the stem at 24, the remaining branches 8 and 56 still span it, so the freed branch
        // at 104 can go. With the stem at 72, a bar from 8 to 56 would no longer reach it, so the
        // free point stays and three are left.
        EXPECT_EQ(k.GetBranches().size(), left) << x;
    }
    // A divergence keeps its two ends.
    Lyrsf_CDiv div;
    Lyrsf_CStep a;
    Lyrsf_CStep b;
    div.AddNextAt(&a, 8, 11);
    div.AddNextAt(&b, 56, 11);
    div.RemoveNext(&a);
    div.RemoveNext(&b);
    EXPECT_EQ(div.GetBranches().size(), 2u);
}

TEST(SfcBranchTest, DraggingHandles) {
    Lyrsf_CCtx ctx;
    Lyrsf_CStep held;
    // An OR convergence with its output at (56, 11), branches at 40 and 88
    // on line 1 and its bar on line 5.
    const auto conv = [] {
        // Each case gets a fresh convergence, since DragHandle changes the element it is called
        // on.
        auto c = std::make_unique<Lyrsf_CConv>();
        c->ResetInputs(56, 11);
        c->AppendInputPoint(40, 0);
        c->AppendInputPoint(88, 0);
        return c;
    };
    const auto xs = [](const Lyrsf_CBranchElt& e) {
        // The positions are returned in stored order, so the comparisons below also check that the
        // branches stay sorted from left to right.
        std::vector<int32_t> v;
        for (const Lyrsf_CPtCnt& b : e.GetBranches()) v.push_back(b.m_nX);
        return v;
    };
    {
        auto c = conv();  // the stem follows to the centre of the cell
        c->DragHandle(56, 11, 80, 11, ctx);
        EXPECT_EQ(c->HitCode(88, 11), 13);
        // Code 11 means that nothing is hit, so the stem has left its old place.
        EXPECT_EQ(c->HitCode(56, 11), 11);
    }
    {
        auto c = conv();  // the left end pulled out beyond the bar
        c->DragHandle(40, 5, 10, 5, ctx);
        // The drop at 10 is in the first cell, 0 to 16, so the end goes to its centre at 8.
        EXPECT_EQ(xs(*c), (std::vector<int32_t>{8, 88}));
    }
    {
        auto c = conv();  // the left end pushed in stops at the stem
        c->DragHandle(40, 5, 72, 5, ctx);
        // 72 would be past the stem at 56, and the bar would lose contact with it, so the end is
        // held at 56.
        EXPECT_EQ(xs(*c), (std::vector<int32_t>{56, 88}));
    }
    {
        auto c = conv();  // an attached branch moves; its old end point stays free
        c->Branches()[0].m_pElt = &held;
        c->DragHandle(40, 1, 72, 1, ctx);
        // The old left end at 40 remains as a free point, so the bar keeps its width, and the
        // moved branch is sorted in between 40 and 88. That is why the held element is now found
        // at index 1.
        EXPECT_EQ(xs(*c), (std::vector<int32_t>{40, 72, 88}));
        EXPECT_EQ(c->GetBranches()[1].m_pElt, &held);
        EXPECT_EQ(c->GetBranches()[0].m_pElt, nullptr);
    }
    {
        Lyrsf_CDiv d;  // input (56, 1), branches on line 11
        d.ResetBranches(56, 1);
        d.AppendBranchPoint(40, 11);
        d.AppendBranchPoint(88, 11);
        d.Branches()[1].m_pElt = &held;
        d.DragHandle(88, 11, 72, 11, ctx);
        // This mirrors the case above: the right end at 88 stays free, and the attached branch
        // moves inwards to 72.
        EXPECT_EQ(xs(d), (std::vector<int32_t>{40, 72, 88}));
        EXPECT_EQ(d.GetBranches()[1].m_pElt, &held);
    }
    // Feedback: the stem where the drop would put it, in XOR.
    Lyrsf_CRecordingPainter painter;
    ctx.PrepareDC(&painter);
    conv()->DrawDragFeedback(56, 11, 80, 11, ctx);
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"line 88 22 88 10 ffffff"}));
    // The mode has to be switched back afterwards, or all later drawing would be inverted.
    EXPECT_EQ(ctx.IsXorMode(), 0);
}

TEST(SfcLinkTest, JumpTargetChosenByName) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12);
    Lyrsf_CTrs* t1 = c.Transition("T1", 48, 36);
    Lyrsf_CStep* s2 = c.Step("S2", 148, 12);
    c.Link(s1, t1);
    Lyrsf_CLnk* jump = c.Jump(t1);
    c.host.jumpTarget = "S2";
    jump->ChooseJumpTarget(c.context);
    // Only steps are offered; T1 is in the chart as well but cannot be a jump target.
    EXPECT_EQ(c.host.offered, (std::vector<std::string>{"S1", "S2"}));
    Lyrsf_CElt* conv2 = jump->FirstNext();
    ASSERT_NE(conv2, nullptr);
    // A jump does not hold the step directly. It leads to a convergence, and the convergence leads
    // to the step.
    EXPECT_EQ(conv2->FirstNext(), s2);
    // Another target detaches the jump from the old step.
    c.host.jumpTarget = "S1";
    jump->ChooseJumpTarget(c.context);
    EXPECT_FALSE(conv2->HasPrevious(jump));
    ASSERT_NE(jump->FirstNext(), nullptr);
    EXPECT_EQ(jump->FirstNext()->FirstNext(), s1);
    // The new target replaces the old one. A jump with two next elements would point at two steps
    // at once.
    EXPECT_EQ(jump->GetNextList().size(), 1u);
    // Cancelled: nothing changes.
    c.host.jumpTarget = "";
    Lyrsf_CElt* before = jump->FirstNext();
    jump->ChooseJumpTarget(c.context);
    EXPECT_EQ(jump->FirstNext(), before);
}

TEST(SfcLinkTest, DraggingASegmentSideways) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 64, 48);
    Lyrsf_CLnk* l = c.Link(s, t);
    ASSERT_EQ(l->GetPoints(), (std::vector<Lyrsf_Point>{{8, 11}, {72, 11}, {72, 49}}));
    // The hit code tells the segments apart: 12 is the first, from (8, 11) to (72, 11), and 13 the
    // second, from (72, 11) to (72, 49).
    EXPECT_EQ(l->HitCode(72, 30), 13);
    EXPECT_EQ(l->HitCode(40, 11), 12);
    l->DragHandle(72, 30, 88, 30, c.context);
    // The vertical segment moves from x 72 to x 88. The input of T1 stays where it is, so a fourth
    // point is added to lead back from (88, 49) to (72, 49), and both connections survive.
    EXPECT_EQ(l->GetPoints(), (std::vector<Lyrsf_Point>{{8, 11}, {88, 11}, {88, 49}, {72, 49}}));
    EXPECT_EQ(l->FirstPrevious(), s);
    EXPECT_EQ(l->FirstNext(), t);
}

TEST(SfcBranchTest, ConvergenceHitCodes) {
    Lyrsf_CConv conv;  // output (24, 11), branches at 8 and 56 on y 1
    EXPECT_EQ(conv.HitCode(24, 11), 13);
    // The point (32, 5) lies on the bar between the branches at 8 and 56. Stem, bar and empty
    // space give three different codes.
    EXPECT_EQ(conv.HitCode(32, 5), 10);
    EXPECT_EQ(conv.HitCode(100, 40), 11);
    // An AND convergence refuses a transition above it; takes an OR divergence below.
    Lyrsf_CCtx ctx;
    conv.SetType(1);
    Lyrsf_Point q;
    EXPECT_FALSE(conv.FindInputNear({8, 1}, q, 3, ctx));
    EXPECT_TRUE(conv.FindInputNear({8, 1}, q, 2, ctx));
    EXPECT_TRUE(conv.FindOutputNear({24, 11}, q, 7, ctx));
}

TEST(SfcBranchTest, ConvergenceLinksTwoTransitionsAboveIt) {
    Chart c;
    // Outputs at (8, 25) and (56, 25), on the branch line.
    Lyrsf_CTrs* t1 = c.Transition("T1", 0, 14);
    Lyrsf_CTrs* t2 = c.Transition("T2", 48, 14);
    auto* conv = new Lyrsf_CConv();
    // The branch ends start at (8, 1) and (56, 1), so this move brings them to (8, 25) and (56,
    // 25), exactly onto the outputs of the two transitions.
    conv->MoveTo({0, 24});  // output (8, 35), branch line 25
    Lyrsf_CEltList added{conv};
    c.context.InsertElements(added, 0);
    ASSERT_FALSE(t1->HasNoNext());
    ASSERT_FALSE(t2->HasNoNext());
    // The convergence is not joined to the transitions directly. Inserting it creates a link, kind
    // 4, for each of them, although the points coincide.
    EXPECT_EQ(t1->FirstNext()->GetKind(), 4);
    EXPECT_EQ(t2->FirstNext()->GetKind(), 4);
    EXPECT_TRUE(conv->HasPrevious(t1->FirstNext()));
    EXPECT_TRUE(conv->HasPrevious(t2->FirstNext()));
}

TEST(SfcDrawTest, PrimitivesScaleAndModes) {
    Lyrsf_CRecordingPainter painter;
    Lyrsf_CCtx ctx;
    ctx.PrepareDC(&painter);
    ctx.SetZoom(100);  // scale 3, 5
    ctx.DrawHandle(10, 10);
    // The centre is (10 * 3, 10 * 5) = (30, 50), and the square reaches 2 device units to each
    // side.
    EXPECT_EQ(painter.calls.back(), "fill 28 48 32 52 0000ff");

    // Box shadows: 5 * scale x / 2.
    for (const auto& [zoom, offset] : {std::pair{50, 2}, std::pair{100, 7}}) {
        painter.calls.clear();
        ctx.SetZoom(zoom);
        ctx.DrawBox(0, 0, 10, 10, 0, 1);
        const Lyrsf_Point s = ctx.GetScale();
        // The shadow is the first call, so the box is painted over it. The division is a whole
        // one, 5 * 1 / 2 = 2 and 5 * 3 / 2 = 7, and the horizontal factor is used for both
        // directions.
        EXPECT_EQ(painter.calls.front(), "fill " + std::to_string(offset) + " " + std::to_string(offset) +
                                             " " + std::to_string(10 * s.x + offset) + " " +
                                             std::to_string(10 * s.y + offset) + " cccccc");
    }
    // On paper a selected line prints as an unselected one: the grey pass only.
    for (int selected : {0, 1}) {
        painter.calls.clear();
        ctx.SetPrintMode(1);
        ctx.DrawLine(0, 0, 4, 0, selected);
        // The zoom is still 100 from the loop above, so 4 units become 12, and the grey pass is
        // shifted by 1 to run from 1 to 13.
        EXPECT_EQ(painter.calls, (std::vector<std::string>{"line 1 1 13 1 808080"})) << selected;
    }
    ctx.SetPrintMode(0);
    painter.calls.clear();
    ctx.SetXorMode(1);
    ctx.DrawLine(0, 0, 4, 0, 1);
    // In XOR mode there is a single unshifted pass. Drawing the same line a second time restores
    // the pixels, which a second, shifted pass would complicate.
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"line 0 0 12 0 ffffff"}));
    ctx.SetXorMode(0);

    // Texts are cut at their end to fit (6 units a character here).
    painter.calls.clear();
    ctx.SetZoom(50);
    ctx.DrawTextInRect("ABCDEFGHIJ", {0, 0, 20, 6}, Lyrsf_CDraw::ALIGN_LEFT);
    ctx.DrawTextInRect("ABC", {0, 0, 5, 6}, Lyrsf_CDraw::ALIGN_LEFT);
    ASSERT_EQ(painter.calls.size(), 1u);
    // Three characters take 18 of the 20 units and a fourth would need 24. The second text does
    // not get even one character into 5 units, so it makes no call at all.
    EXPECT_EQ(painter.calls.front(), "text-l 1 1 ABC");

    // A transition breakpoint at zoom 50 shows the generic mark, as one on
    // step activation does; one on deactivation keeps its own picture in
    // the same square.
    painter.calls.clear();
    ctx.DrawBreakMark(2, 2, 14, 10, 4);
    ctx.DrawBreakMark(2, 2, 14, 10, 1);
    ctx.DrawBreakMark(2, 2, 14, 10, 2);
    ASSERT_EQ(painter.calls.size(), 3u);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(painter.calls[0].rfind("picture IDR_BREAK_GENERIC", 0), 0u);
    EXPECT_EQ(painter.calls[1], painter.calls[0]);
    EXPECT_EQ(painter.calls[2],
              "picture IDR_BREAK_STEP_DEACT" +
                  painter.calls[0].substr(std::string("picture IDR_BREAK_GENERIC").size()));
    ctx.SetZoom(100);
    painter.calls.clear();
    ctx.DrawBreakMark(2, 2, 14, 10, 4);
    // From zoom 100 a transition has its own picture. The square (2, 2) to (14, 10) becomes (6,
    // 10) to (42, 50) at scale (3, 5).
    EXPECT_EQ(painter.calls.front(), "picture IDR_BREAK_TRS 6 10 42 50");
}

TEST(SfcDrawTest, StepNameMovesIntoTheSquareWhenZoomedIn) {
    Chart c;
    Lyrsf_CStep* s = c.Step("Fill", 0, 0);
    Lyrsf_CRecordingPainter painter;
    c.context.PrepareDC(&painter);
    // Draws the step afresh at the given zoom and returns its first centred text call, or an empty
    // string if there is none.
    const auto nameAt = [&](int zoom) {
        painter.calls.clear();
        c.context.SetZoom(zoom);
        s->Draw(c.context);
        for (const std::string& call : painter.calls)
            if (call.rfind("text-c", 0) == 0) return call;
        return std::string();
    };
    // Scale 2: centred in the code box (18..46) -> x (36 + 92) / 2 + 1, and
    // no code grid.
    EXPECT_EQ(nameAt(90).substr(0, 10), "text-c 65 ");
    EXPECT_FALSE(c.host.codeShown);
    // Scale 3: centred in the square (2..14) -> (6 + 42) / 2 + 1, and the
    // grid over the code box (18, 2, 46, 10) at scale (3, 5).
    EXPECT_EQ(nameAt(100).substr(0, 10), "text-c 25 ");
    EXPECT_TRUE(c.host.codeShown);
    EXPECT_EQ(c.host.codeBox, (Lyrsf_Rect{54, 10, 138, 50}));
    // On paper the name stays in the wide box.
    c.context.SetPrintMode(1);
    EXPECT_EQ(nameAt(100).substr(0, 10), "text-c 97 ");
    // The previous draw left the code window shown, so drawing on paper has to hide it actively.
    EXPECT_FALSE(c.host.codeShown);
}

TEST(SfcParamTest, BlocksOfStepsAndTransitions) {
    Lyrsf_CParamStep step(0);
    step.AddBlockByLanguageCode("A1", 5, "x", "N");
    step.AddBlockByLanguageCode("_S3_1 (* fill *)", 7, "", "S");
    step.AddBlockByLanguageCode("_S3_3", 0, "y", "N");
    // Each block takes two rows, a heading and its code, so the three blocks start at rows 1, 3
    // and 5, and their code cells are in rows 2, 4 and 6. Names, qualifiers and code are all asked
    // for by the heading row.
    EXPECT_EQ(step.GetBlockCount(), 3);
    // An FBD block keeps its language and cannot be edited.
    EXPECT_EQ(step.GetLanguage(1), "FBD");
    EXPECT_TRUE(step.GetCell(1, 2)->readOnly);
    EXPECT_TRUE(step.GetCell(1, 3)->readOnly);
    EXPECT_TRUE(step.GetCell(2, 1)->readOnly);
    EXPECT_FALSE(step.GetCell(6, 1)->readOnly);
    // The leading generated name is dropped from what is shown and only the remark after it is
    // kept. The third block has no remark, so its name is empty.
    EXPECT_EQ(step.GetBlockName(3), "(* fill *)");
    EXPECT_TRUE(step.GetCell(4, 1)->readOnly);
    EXPECT_EQ(step.GetBlockName(5), "");
    EXPECT_EQ(step.GetCode(5), "y");
    EXPECT_EQ(step.GetQualifier(3), "S");
    EXPECT_NE(step.GetLanguageChoices().find("IL\t"), std::string::npos);
    EXPECT_EQ(Lyrsf_CParamStep(1).GetLanguageChoices().find("IL\t"), std::string::npos);

    Lyrsf_CParam condition;
    condition.AddBlockByLanguageCode("T1", 3, "c", "N");
    // The qualifier "N" is passed in but not kept, since the condition of a transition has none.
    EXPECT_EQ(condition.GetQualifier(1), "");
    EXPECT_EQ(condition.GetCell(2, 1)->control, Lyrsf_CParam::CELL_LD);
}

TEST(SfcParamTest, RenumberStepReferencesAtTheStartOfTheCode) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {{"S5.T > T#2s", "S1.T > T#2s"}, {"S2.X", "S2.X"}, {"S7.x", "S7.x"},
                 {"S5.Tx", "S5.Tx"},             {"a S5.X", "a S5.X"}};
    for (const auto& k : cases) {
        Lyrsf_CParam p;
        p.AddBlock("T1", "ST", k.code, "");
        // The new number is the position in this array counted from 1: step 5 becomes 1 and step 2
        // stays 2. Step 7 is not listed and is left alone. Only a complete reference at the very
        // start is replaced, so "S5.Tx" and "a S5.X" stay as they are.
        const int32_t old[] = {5, 2};
        p.RenumberStepReferences(old, 2);
        EXPECT_EQ(p.GetCode(1), k.expected) << k.code;
    }
}

TEST(SfcCloneTest, CopiesKeepCodeAndLoseNames) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S3", 0, 0, 1);
    s->AddActionRow("A1", 0, "x := 1;", "N");
    Lyrsf_CTrs* t = c.Transition("T1", 0, 24, "a > b");
    Lyrsf_CLnk* l = c.Link(s, t);
    Lyrsf_CEltList clones;
    c.context.CloneElements(clones, {s, t, l});
    ASSERT_EQ(clones.size(), 3u);
    EXPECT_EQ(clones[0]->GetName(), "");
    EXPECT_EQ(clones[0]->GetType(), 1);
    EXPECT_EQ(static_cast<Lyrsf_CStep*>(clones[0])->GetParam().GetCode(1), "x := 1;");
    EXPECT_EQ(clones[1]->GetName(), "");
    EXPECT_EQ(static_cast<Lyrsf_CTrs*>(clones[1])->GetParam().GetCode(1), "a > b");
    // The copied link joins the copies and not the originals, so the copied group is complete in
    // itself.
    EXPECT_EQ(clones[2]->FirstPrevious(), clones[0]);
    EXPECT_EQ(clones[2]->FirstNext(), clones[1]);
    EXPECT_EQ(clones[0]->FirstNext(), clones[2]);
    // The copies were not added to the chart, so the test owns them and has to delete them.
    for (Lyrsf_CElt* e : clones) delete e;

    // Pasting keeps a name the chart does not have yet.
    Lyrsf_CEltList pasted;
    Chart other;
    other.context.CloneForPaste(pasted, {s});
    EXPECT_EQ(pasted[0]->GetName(), "S3");
    delete pasted[0];
    pasted.clear();
    c.context.CloneForPaste(pasted, {s});
    // S3 is already taken in this chart, so the copy comes without a name instead of creating a
    // duplicate.
    EXPECT_EQ(pasted[0]->GetName(), "");
    delete pasted[0];
}

TEST(SfcElementTest, NameEditing) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 48, 12);
    Lyrsf_CTrs* t = c.Transition("T1", 48, 36);
    // Zoom 50 (scale 1, 2), no code window: the name is edited in the code box.
    const Lyrsf_Point inCodeBox{70, 16};
    s->BeginEdit(c.context, &inCodeBox);
    EXPECT_EQ(c.host.editing, 1);
    // The code box lies 18 to 46 units right of the step and 2 to 10 below its top. For a step at
    // (48, 12) that is (66, 14, 94, 22), and at scale (1, 2) the heights double to 28 and 44.
    EXPECT_EQ(c.host.box, (Lyrsf_Rect{66, 28, 94, 44}));
    EXPECT_EQ(c.host.boxText, "S1");
    const struct {
        const char* text;
        const char* message;
        const char* name;
    } cases[] = {{"", "The name is empty!", "S1"}, {"1x", "message 12", "S1"}, {"Fill", nullptr, "Fill"}};
    for (const auto& k : cases) {
        c.host.messages.clear();
        // This refills the box directly and marks it as open again, since every EndEdit closes it,
        // even when the name is refused.
        c.host.ShowEditBox({}, k.text);
        const int32_t commands = c.undo.GetUndoCount();
        s->EndEdit(c.context);
        EXPECT_EQ(s->GetName(), k.name) << k.text;
        EXPECT_EQ(c.host.messages, k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
        // A refused name leaves no undo command, so one undo later goes straight back from "Fill"
        // to "S1".
        EXPECT_EQ(c.undo.GetUndoCount(), commands + (k.message ? 0 : 1));
        EXPECT_EQ(c.host.editing, 0);
    }
    c.undo.Undo();
    EXPECT_EQ(s->GetName(), "S1");
    // A transition takes any text, the empty one too, and records it.
    const Lyrsf_Point inSymbol{52, 40};
    t->BeginEdit(c.context, &inSymbol);
    EXPECT_EQ(c.host.boxText, "T1");
    c.host.boxText = "";
    t->EndEdit(c.context);
    EXPECT_EQ(t->GetName(), "");
    // Undoing the step's name brought the count back to 0, so this 1 is the transition's own
    // command.
    EXPECT_EQ(c.undo.GetUndoCount(), 1);
}

TEST(SfcElementTest, ArrowKeysWalkTheChart) {
    Chart c;
    Lyrsf_CStep* s = c.Step("S1", 0, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 0, 24);
    Lyrsf_CLnk* l = c.Link(s, t);
    c.context.SelectList({s});
    s->OnArrowKey(38, c.context);
    // Key 38 is the up arrow. Nothing is connected above S1, so the selection stays instead of
    // becoming empty.
    EXPECT_EQ(c.context.GetSelection(), (Lyrsf_CEltList{s}));
    s->OnArrowKey(40, c.context);
    // Key 40 is the down arrow. It moves to the next connected element, which is the link and not
    // yet the transition.
    EXPECT_EQ(c.context.GetSelection(), (Lyrsf_CEltList{l}));
    t->OnArrowKey(40, c.context);
    // T1 has nothing below it, so the selection is left untouched, even though it is the link and
    // not T1 that is selected.
    EXPECT_EQ(c.context.GetSelection(), (Lyrsf_CEltList{l}));
}

}  // namespace
