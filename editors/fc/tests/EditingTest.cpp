// Editing operations, the delete command and undo/redo, each step checked
// against a hand-written snapshot.
#include <gtest/gtest.h>

#include <set>

#include "FcTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

namespace {

struct EditFixture : ::testing::Test {
    fc_test::RecordingHost host;
    Orkfc_CDoc doc{&host};
    void SetUp() override { doc.CreateDefaultChart(false); }
    Orkfc_CLink* LinkInto(Orkfc_CItem* target) {
        for (Orkfc_CItem* i : doc.Items())
            if (i->Is(Orkfc_Kind::link) && static_cast<Orkfc_CLink*>(i)->Target() == target)
                return static_cast<Orkfc_CLink*>(i);
        return nullptr;
    }
};

// Font 16 high: a default step is 22 high.
struct TallFontHost : fc_test::RecordingHost {
    int32_t FontHeight() override { return 16; }
};

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    size_t p = s.find(what);
    EXPECT_NE(p, std::string::npos) << what;
    if (p != std::string::npos) s.replace(p, what.size(), with);
    return s;
}

std::set<Orkfc_CItem*> AsSet(const OrkfcItemList& l) { return {l.begin(), l.end()}; }

}  // namespace

TEST_F(EditFixture, StructuresDeleteUndoAndRedoStepByStep) {
    const std::string step1 = fc_test::Fixture("edit1_ifthenelse.mem");
    const std::string step2 = fc_test::Fixture("edit2_dowhile.mem");
    const std::string step3 = fc_test::Fixture("edit3_deleted.mem");
    const std::string withConnector =
        Replace(step2, "#end_info\nPOINT P04\n",
                "#end_info\nCONNECTOR J07\nTO T06\n#info= Orkfc_CONNECTOR\niNb=7\nName=Connect\nPos=300,100\n"
                "ItemSize=30,30\n#end_info\nEND_CONNECTOR\nPOINT P04\n");
    const std::string start = fc_test::Snapshot(doc);

    // If-then-else on the link of the default chart; END moves 130 down.
    Orkfc_CTest* k = doc.InsertIfThenElse(LinkInto(doc.End()), 100, 80);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(fc_test::Snapshot(doc), step1);
    EXPECT_TRUE(doc.IsModified());

    // A do-while loop on the link from the convergence point to END.
    Orkfc_CTest* k2 = doc.InsertDoWhile(LinkInto(doc.End()), 100, 200);
    ASSERT_NE(k2, nullptr);
    EXPECT_EQ(k2->Number(), 6);
    EXPECT_EQ(fc_test::Snapshot(doc), step2);

    // A connector to the loop's test, then the test deleted: the link into
    // it goes on to END, the connector loses its target.
    host.connectorChoice = 6;
    Orkfc_CConnector* j = doc.InsertConnector(300, 100);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->GetTarget(), k2);
    EXPECT_EQ(fc_test::Snapshot(doc), withConnector);
    doc.DeleteItems({k2});
    EXPECT_EQ(j->TargetNumber(), 0);
    EXPECT_EQ(fc_test::Snapshot(doc), step3);

    // Undo walks back through every step; redo forward again.
    const std::string* back[] = {&withConnector, &step2, &step1, &start};
    for (const std::string* expected : back) {
        ASSERT_TRUE(doc.CanUndo());
        doc.Undo();
        EXPECT_EQ(fc_test::Snapshot(doc), *expected);
    }
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();  // nothing left: no change, no redo record
    EXPECT_EQ(fc_test::Snapshot(doc), start);
    const std::string* forward[] = {&step1, &step2, &withConnector, &step3};
    for (const std::string* expected : forward) {
        ASSERT_TRUE(doc.CanRedo());
        doc.Redo();
        EXPECT_EQ(fc_test::Snapshot(doc), *expected);
    }
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(EditFixture, UndoRedoAcrossANewEdit) {
    // Edit A, undo, edit B, redo: the chart after A; undo again: after B.
    doc.InsertStep(nullptr, 400, 100);
    const std::string afterA = fc_test::Snapshot(doc);
    doc.Undo();
    doc.InsertStep(nullptr, 400, 300);
    const std::string afterB = fc_test::Snapshot(doc);
    doc.Redo();
    EXPECT_EQ(fc_test::Snapshot(doc), afterA);
    doc.Undo();
    EXPECT_EQ(fc_test::Snapshot(doc), afterB);
    EXPECT_NE(afterA, afterB);
}

TEST_F(EditFixture, WhileDoLoopLeavesThroughTheSide) {
    Orkfc_CTest* k = doc.InsertWhileDo(LinkInto(doc.End()), 100, 80);
    ASSERT_NE(k, nullptr);
    auto* c = static_cast<Orkfc_CConverge*>(doc.FindItemById(3));
    ASSERT_TRUE(c && c->Is(Orkfc_Kind::converge));
    // The point at the snapped insertion point (100, 100); the test 17 below
    // its bottom vertex, (100, 122), snapped.
    EXPECT_EQ(k->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{100, 120}));
    ASSERT_NE(k->SideLink(), nullptr);
    EXPECT_EQ(k->SideLink()->Target(), doc.End());
    EXPECT_EQ(k->SideLink()->ExitSide(), 1);
    ASSERT_NE(c->SecondIncoming(), nullptr);
    EXPECT_EQ(c->SecondIncoming()->Source(), k);
    EXPECT_EQ(c->SecondIncoming()->ExitSide(), 0);
    EXPECT_EQ(doc.InsertIfThenElse(nullptr, 10, 10), nullptr);
    EXPECT_EQ(doc.InsertDoWhile(nullptr, 10, 10), nullptr);
}

TEST(OrkfcEditing, RoomBelowAnInsertion) {
    TallFontHost host;
    Orkfc_CDoc doc(&host);
    auto* begin = new Orkfc_CBeginEnd(&doc, 1, 100, 40, true);        // bottom 53
    auto* below = new Orkfc_CStep(&doc, 2, 100, 190, 80, 20, 1, true);  // top 180
    auto* aside = new Orkfc_CStep(&doc, 3, 400, 300, 80, 20, 1, true);
    doc.SetItemCounter(3);
    Orkfc_CLink* l = doc.AddLink(begin, below, 0);
    doc.UpdateExtent();
    // Point (100, 150), 30 above the end; needed 22 + 50 = 72; amount 42
    // moves by 40.
    Orkfc_CStep* s = doc.InsertStep(l, 100, 150);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetHeight(), 22);
    EXPECT_EQ(below->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{100, 230}));
    EXPECT_EQ(aside->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{400, 300}));
    EXPECT_EQ(l->Target(), s);
    EXPECT_EQ(s->GetNext()->GetNext(), below);

    // 200 below: nothing moves.
    Orkfc_CStep* far = new Orkfc_CStep(&doc, 9, 100, 600, 80, 20, 1, true);
    Orkfc_CLink* l3 = doc.AddLink(below, far, 0);
    doc.UpdateExtent();
    ASSERT_TRUE(doc.InsertStep(l3, 100, 300));
    EXPECT_EQ(far->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{100, 600}));

    const struct {
        int32_t amount, moved;
    } amounts[] = {{7, 10}, {10, 10}, {37, 30}, {0, 10}};
    for (const auto& a : amounts) {
        int32_t y0 = aside->GetConnectionPoint(ORKFC_SIDE_CENTRE).y;
        doc.MakeRoom(nullptr, nullptr, 400, 250, a.amount);
        EXPECT_EQ(aside->GetConnectionPoint(ORKFC_SIDE_CENTRE).y - y0, a.moved) << a.amount;
    }
}

TEST_F(EditFixture, EmptySpaceInsertionsRefuseOverlaps) {
    Orkfc_CStep* s = doc.InsertStep(nullptr, 300, 300);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Number(), 3);
    EXPECT_EQ(doc.InsertStep(nullptr, 305, 300), nullptr);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(doc.InsertStep(nullptr, 300, 500)->Number(), 4);  // the refused number again
    EXPECT_EQ(doc.InsertConnector(300, 300), nullptr);         // the connector's number is spent
    EXPECT_EQ(doc.InsertStep(nullptr, 300, 700)->Number(), 6);
    EXPECT_EQ(doc.InsertComment(300, 700), nullptr);
    EXPECT_EQ(host.beeps, 3);
    Orkfc_CComment* c = doc.InsertComment(600, 100);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Number(), 3);  // comments 2 (refused) and 3
}

TEST_F(EditFixture, DragSetFollowsTheMainPathButNotLoopsBack) {
    doc.InsertIfThenElse(LinkInto(doc.End()), 100, 80);
    Orkfc_CTest* k2 = doc.InsertDoWhile(LinkInto(doc.End()), 100, 200);
    auto* k = static_cast<Orkfc_CTest*>(doc.FindItemById(3));
    auto* c = doc.FindItemById(4);
    auto* c2 = doc.FindItemById(5);
    Orkfc_CItem* a = k->GetNext();
    Orkfc_CItem* d = c->GetNext();
    Orkfc_CItem* e = c2->GetNext();
    Orkfc_CItem* f = k2->GetNext();
    doc.CollectBlock(k);
    EXPECT_EQ(AsSet(doc.DragSet()), (std::set<Orkfc_CItem*>{k, k->SideLink(), a, c, d, c2, e, k2, k2->SideLink(), f,
                                                            doc.End()}));
    doc.DragSet().clear();
    doc.CollectBlock(k2);
    EXPECT_EQ(AsSet(doc.DragSet()), (std::set<Orkfc_CItem*>{k2, k2->SideLink(), f, doc.End()}));

    // The drop check: a tracking rectangle at the left edge collides; one
    // in free space does not; one on an item outside the set does.
    for (Orkfc_CItem* i : doc.DragSet()) i->ResetTrackRect();
    EXPECT_FALSE(doc.HasCollisions());
    k2->SetTrackRect({0, 500, 100, 520});
    EXPECT_TRUE(doc.HasCollisions());
    k2->SetTrackRect({500, 500, 600, 520});
    EXPECT_FALSE(doc.HasCollisions());
    k2->SetTrackRect(k->Region().Box());
    EXPECT_TRUE(doc.HasCollisions());
}

TEST_F(EditFixture, DeleteBridgesAStepAndKeepsTheSideEntry) {
    // BEGIN > S3 > END; deleting S3 joins BEGIN to END with the incoming
    // link, and the outgoing link goes with the step.
    Orkfc_CStep* s = doc.InsertStep(LinkInto(doc.End()), 100, 80);
    ASSERT_NE(s, nullptr);
    Orkfc_CLink* in = LinkInto(s);
    doc.DeleteItems({s, doc.Begin(), doc.End()});
    EXPECT_TRUE(doc.IsInList(in));
    EXPECT_EQ(in->Target(), doc.End());
    EXPECT_EQ(doc.Items().size(), 3u);

    // A step on a convergence point's second incoming link: deleting it
    // hands the side entry back to the link that enters it.
    Orkfc_CTest* k = doc.InsertIfThenElse(LinkInto(doc.End()), 100, 80);
    auto* c = static_cast<Orkfc_CConverge*>(doc.FindItemById(5));
    ASSERT_TRUE(c && c->Is(Orkfc_Kind::converge));
    Orkfc_CLink* side = k->SideLink();
    Orkfc_CStep* onSide = doc.InsertStep(side, 200, 150);
    ASSERT_NE(onSide, nullptr);
    EXPECT_EQ(c->SecondIncoming(), onSide->GetNext());
    doc.DeleteItems({onSide});
    EXPECT_EQ(c->SecondIncoming(), side);
    EXPECT_EQ(side->Target(), c);

    // Deleting the test drops its side link, and the point forgets it.
    doc.DeleteItems({k});
    EXPECT_EQ(c->SecondIncoming(), nullptr);
    EXPECT_FALSE(doc.IsInList(side));
}

namespace {

// BEGIN, `steps` steps one under the other and END, each joined to the
// next by a link; the steps are given in their order.
std::vector<Orkfc_CItem*> BuildColumn(Orkfc_CDoc& doc, int steps) {
    doc.DeleteContents();
    auto* begin = new Orkfc_CBeginEnd(&doc, 1, 100, 40, true);
    doc.SetBegin(begin);
    std::vector<Orkfc_CItem*> column;
    Orkfc_CItem* previous = begin;
    for (int i = 0; i < steps; ++i) {
        auto* step = new Orkfc_CStep(&doc, i + 2, 100, 110 + 70 * i, 80, 20, 1, true);
        doc.AddLink(previous, step, 0);
        column.push_back(step);
        previous = step;
    }
    auto* end = new Orkfc_CBeginEnd(&doc, steps + 2, 100, 110 + 70 * steps, false);
    doc.SetEnd(end);
    doc.AddLink(previous, end, 0);
    doc.SetItemCounter(steps + 2);
    doc.UpdateExtent();
    return column;
}

}  // namespace

// Walking a chart from link to item and back takes a time that grows with
// its items, not with their square: each item finds its links at once, and
// finds them again after links change.
TEST_F(EditFixture, AWalkAlongTheChartTakesLinearTime) {
    const auto walk = [this] {
        int forth = 0, back = 0;
        for (Orkfc_CItem* i = doc.Begin(); i && i != doc.End(); i = i->GetNext()) ++forth;
        for (Orkfc_CItem* i = doc.End(); i && i != doc.Begin(); i = i->GetPrevious()) ++back;
        return std::make_pair(forth, back);
    };
    const std::vector<Orkfc_CItem*> column = BuildColumn(doc, 3);
    EXPECT_EQ(walk(), std::make_pair(8, 8));
    // A step taken out: its links go, the walk passes straight on.
    doc.DeleteItems({column[1]}, false);
    EXPECT_EQ(walk(), std::make_pair(6, 6));
    EXPECT_EQ(column[0]->GetNext()->GetNext(), column[2]);
    plat::testsupport::ExpectLinearGrowth(
        [&](int steps) {
            BuildColumn(doc, steps);
            std::pair<int, int> walked;
            const double seconds = plat::testsupport::SecondsOf([&] { walked = walk(); });
            EXPECT_EQ(walked, std::make_pair(2 * steps + 2, 2 * steps + 2));
            return seconds;
        },
        2000);
}

// Deleting many items bridges and removes them in one walk of the chart:
// every step of a column deleted at once leaves BEGIN joined to END.
TEST_F(EditFixture, DeletingManyItemsTakesLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int steps) {
            const std::vector<Orkfc_CItem*> column = BuildColumn(doc, steps);
            const double seconds = plat::testsupport::SecondsOf([&] { doc.DeleteItems(column, false); });
            EXPECT_EQ(doc.Items().size(), 3u);
            EXPECT_EQ(doc.Begin()->GetNext()->GetNext(), doc.End());
            return seconds;
        },
        1000);
}

// The drop check of a dragged block compares each dragged item with the
// items near its tracking rectangle only: a column dragged to free space
// collides with nothing, one dragged onto a step outside it collides.
TEST_F(EditFixture, TheDropCheckOfALongBlockTakesLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int steps) {
            const std::vector<Orkfc_CItem*> column = BuildColumn(doc, steps);
            doc.DragSet().clear();
            doc.CollectBlock(column[static_cast<size_t>(steps / 2)]);
            for (Orkfc_CItem* i : doc.DragSet()) {
                i->ResetTrackRect();
                i->SetTrackRect(i->TrackRect().Moved(400, 0));
            }
            bool collides = true;
            const double seconds = plat::testsupport::SecondsOf([&] { collides = doc.HasCollisions(); });
            EXPECT_FALSE(collides);
            Orkfc_CItem* last = doc.DragSet().back();
            last->SetTrackRect(column[0]->Region().Box());
            EXPECT_TRUE(doc.HasCollisions());
            last->ResetTrackRect();
            last->SetTrackRect(last->TrackRect().Moved(400, 0));
            return seconds;
        },
        1000);
}

