// The document's item store: default chart, numbering, lookup, order,
// extent and deletion.
#include <gtest/gtest.h>

#include "FcTestSupport.h"

namespace {

// The document is given the host's address, so host stands before doc: members are built in this
// order and destroyed in reverse. The tests create items with new and the document as first
// argument, which alone enters them in its store; no test deletes one itself.
struct StoreFixture : ::testing::Test {
    fc_test::RecordingHost host;
    Orkfc_CDoc doc{&host};
};

}  // namespace

TEST_F(StoreFixture, DefaultChart) {
    doc.CreateDefaultChart(false);
    ASSERT_EQ(doc.Items().size(), 3u);
    EXPECT_EQ(doc.Begin()->Number(), 1);
    EXPECT_EQ(doc.End()->Number(), 2);
    Orkfc_CItem* link = doc.Begin()->GetNext();
    ASSERT_NE(link, nullptr);
    // Links count in a sequence of their own, so this link and END both carry number 2.
    EXPECT_EQ(link->Number(), 2);
    EXPECT_EQ(link->GetNext(), doc.End());
    EXPECT_EQ(doc.ItemCounter(), 2);
    EXPECT_EQ(doc.LinkCounter(), 2);
    EXPECT_EQ(doc.CommentCounter(), 1);
    // BEGIN's bottom is 40 + 12; END goes 70 below it, snapped: (100, 120).
    EXPECT_EQ(doc.End()->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{100, 120}));
    EXPECT_EQ(doc.ChartWidth(), 1000);
    EXPECT_EQ(doc.ChartHeight(), 1000);
}

// A step, a comment and a link all get number 3 here. The second argument picks the sequence, 6
// for links and 9 for comments; without it the lookup finds the step, and for 2 it finds END, not
// the default chart's link 2.
TEST_F(StoreFixture, FindItemByIdKeepsTheSequencesApart) {
    doc.CreateDefaultChart(false);
    auto* step = new Orkfc_CStep(&doc, 3, 100, 300, 0, 0, 1, true);
    auto* comment = new Orkfc_CComment(&doc, 3, 300, 300, 0, 0, true);
    Orkfc_CLink* link = doc.AddLink(step, doc.End(), 0);  // number 3
    ASSERT_EQ(link->Number(), 3);
    EXPECT_EQ(doc.FindItemById(3), step);
    EXPECT_EQ(doc.FindItemById(3, 6), link);
    EXPECT_EQ(doc.FindItemById(3, 9), comment);
    EXPECT_EQ(doc.FindItemById(2), doc.End());
    EXPECT_EQ(doc.FindItemById(4), nullptr);
}

// The step c at height 50 comes first, then b and d at (100,100), then a, further right at 200.
// The tie between b and d falls to the order of creation, and the link is left out.
TEST_F(StoreFixture, SortedItemsByHeightThenLeftThenListOrder) {
    auto* a = new Orkfc_CStep(&doc, 1, 200, 100, 80, 30, 1, true);
    auto* b = new Orkfc_CStep(&doc, 2, 100, 100, 80, 30, 1, true);
    auto* c = new Orkfc_CStep(&doc, 3, 100, 50, 80, 30, 1, true);
    auto* d = new Orkfc_CStep(&doc, 4, 100, 100, 80, 30, 1, true);
    doc.AddLink(a, b, 0);
    EXPECT_EQ(doc.GetSortedItems(), (std::vector<Orkfc_CItem*>{c, b, d, a}));
}

TEST_F(StoreFixture, RenumberGivesBeginAndEndTheLastNumbers) {
    auto* begin = new Orkfc_CBeginEnd(&doc, 20, 100, 40, true);
    auto* s1 = new Orkfc_CStep(&doc, 30, 100, 100, 0, 0, 1, true);
    auto* s2 = new Orkfc_CStep(&doc, 31, 100, 200, 0, 0, 1, true);
    auto* s3 = new Orkfc_CStep(&doc, 32, 100, 300, 0, 0, 1, true);
    auto* end = new Orkfc_CBeginEnd(&doc, 40, 100, 400, false);
    Orkfc_CLink* l = doc.AddLink(begin, s1, 0);
    int32_t linkNumber = l->Number();
    // Snapshots of the former numbers go: none of them can come back.
    doc.PushUndoSnapshot();
    // Both histories are filled first, so the checks after Renumber show that it empties each of
    // them.
    doc.PushRedoSnapshot();
    doc.Renumber();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(s1->Number(), 2);
    EXPECT_EQ(s2->Number(), 3);
    EXPECT_EQ(s3->Number(), 4);
    // A first pass over the five items uses 1 to 5, which leaves the steps 2, 3 and 4. BEGIN and
    // END then take 6 and 7, the counter ends at 8, and the next step inserted gets 9.
    EXPECT_EQ(begin->Number(), 6);
    EXPECT_EQ(end->Number(), 7);
    EXPECT_EQ(l->Number(), linkNumber);
    Orkfc_CStep* next = doc.InsertStep(nullptr, 400, 600);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Number(), 9);
}

TEST_F(StoreFixture, CreatingAboveTenThousandRenumbersFirst) {
    doc.CreateDefaultChart(false);
    doc.SetItemCounter(10001);
    Orkfc_CStep* s = doc.InsertStep(nullptr, 400, 400);
    ASSERT_NE(s, nullptr);
    // BEGIN 1 and END 2 in the first pass, 3 and 4 in the second; counter 5.
    EXPECT_EQ(doc.Begin()->Number(), 3);
    EXPECT_EQ(doc.End()->Number(), 4);
    EXPECT_EQ(s->Number(), 6);
}

TEST_F(StoreFixture, UpdateExtentMovesAnEndWithoutIncomingLink) {
    new Orkfc_CStep(&doc, 2, 300, 200, 80, 30, 1, true);  // region box bottom 219, grown 229
    auto* end = new Orkfc_CBeginEnd(&doc, 3, 5, 240, false);  // at (0, 240): (-28,228)-(28,252)
    // END is 56 by 24, so a centre snapped to (40, 280) gives 12 to 68 across and 268 to 292 down.
    doc.UpdateExtent();
    // Moved to top 229 + 40 and left 20, (20,269)-(76,293); placing it
    // snaps the centre (48, 281) to (40, 280).
    EXPECT_EQ(end->ItemRect(), (Orkfc_Rect{12, 268, 68, 292}));

    // The same layout in a second document, with a link into END as the only difference: END now
    // keeps its place.
    Orkfc_CDoc linked(&host);
    auto* s = new Orkfc_CStep(&linked, 2, 300, 200, 80, 30, 1, true);
    auto* e2 = new Orkfc_CBeginEnd(&linked, 3, 5, 240, false);
    linked.AddLink(s, e2, 0);
    Orkfc_Rect before = e2->ItemRect();
    linked.UpdateExtent();
    EXPECT_EQ(e2->ItemRect(), before);
}

TEST_F(StoreFixture, DeleteItemRefusesBeginAndEndAndDropsDanglingLinks) {
    doc.CreateDefaultChart(false);
    doc.DeleteItem(doc.Begin());
    doc.DeleteItem(doc.End());
    doc.DeleteItem(nullptr);
    EXPECT_EQ(doc.Items().size(), 3u);

    auto* s = new Orkfc_CStep(&doc, 5, 300, 300, 0, 0, 1, true);
    Orkfc_CLink* l = doc.AddLink(s, doc.End(), 0);
    // Deleting the step clears the link's source but leaves the link in the list until
    // RemoveDanglingLinks, after which l serves only as an address to look up.
    doc.DeleteItem(s);
    EXPECT_EQ(l->Source(), nullptr);
    doc.RemoveDanglingLinks();
    EXPECT_FALSE(doc.IsInList(l));
    EXPECT_EQ(doc.Items().size(), 3u);
}
