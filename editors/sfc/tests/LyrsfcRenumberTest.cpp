// Renumbering the numbered steps and transitions of a chart (F12).
#include <gtest/gtest.h>

#include "editors/sfc/Lyrsf_Renumber.h"
#include "editors/sfc/tests/SfcChartFixture.h"

namespace {

using sfc_test::Chart;

TEST(LyrsfcRenumber, ReadingOrderThenTheFlowBelow) {
    Chart c;
    // Left column S1 - T7 - S2 from the top; S9 in a column of its own
    // between their rows; T3 below T7 on the left.
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12, 1);
    Lyrsf_CTrs* t7 = c.Transition("T7", 48, 36);
    Lyrsf_CStep* s2 = c.Step("S2 (* fill *)", 48, 60);
    Lyrsf_CTrs* t3 = c.Transition("T3", 48, 84);
    Lyrsf_CStep* s9 = c.Step("S9", 160, 24);
    Lyrsf_CStep* start = c.Step("Start", 160, 0);
    c.Link(s1, t7);
    c.Link(t7, s2);
    c.Link(s2, t3);
    Lyrsf_CRenumber renumber(0);
    EXPECT_TRUE(renumber.Run(c.elements));
    EXPECT_EQ(t7->GetName(), "T1");
    EXPECT_EQ(t3->GetName(), "T2");
    // S1 is first in reading order and takes S2 below it along; S9, above
    // S2 in reading order but not below S1, comes after. The comment stays.
    EXPECT_EQ(s1->GetName(), "S1");
    EXPECT_EQ(s2->GetName(), "S2 (* fill *)");
    EXPECT_EQ(s9->GetName(), "S3");
    EXPECT_EQ(start->GetName(), "Start");
    // Old step numbers by new number.
    EXPECT_EQ(renumber.GetStepTable(), (std::vector<int32_t>{0, 1, 2, 9}));
}

TEST(LyrsfcRenumber, ANameInUseStepsAsideUntilItGetsItsOwn) {
    Chart c;
    Lyrsf_CTrs* wait = c.Transition("T2 (* wait *)", 48, 12);
    Lyrsf_CTrs* other = c.Transition("T1", 48, 60);
    Lyrsf_CStep* a = c.Step("S2", 48, 36);
    Lyrsf_CStep* b = c.Step("S1", 48, 84);
    Lyrsf_CRenumber renumber(0);
    renumber.Run(c.elements);
    EXPECT_EQ(wait->GetNameCell(), "T1 (* wait *)");
    EXPECT_EQ(other->GetName(), "T2");
    EXPECT_EQ(a->GetName(), "S1");
    EXPECT_EQ(b->GetName(), "S2");
    // The old numbers are those the steps had, not the names they had while
    // stepping aside.
    EXPECT_EQ(renumber.GetStepTable(), (std::vector<int32_t>{0, 2, 1}));
}

TEST(LyrsfcRenumber, GenerationThreeNamesNeverClash) {
    Chart c;
    // GS1 and GT1 are no numbered names: they keep their names, and the
    // elements renumbered to GS1 and GT1 push them aside, so that no two
    // steps (or transitions) end with one name.
    Lyrsf_CStep* kept = c.Step("GS1", 48, 12);
    Lyrsf_CStep* s7 = c.Step("S7", 48, 60);
    Lyrsf_CTrs* keptT = c.Transition("GT1", 48, 36);
    Lyrsf_CTrs* t5 = c.Transition("T5", 48, 84);
    Lyrsf_CRenumber renumber(1);
    renumber.Run(c.elements);
    EXPECT_EQ(s7->GetName(), "GS1");
    EXPECT_EQ(t5->GetName(), "GT1");
    EXPECT_NE(kept->GetName(), s7->GetName());
    EXPECT_NE(keptT->GetName(), t5->GetName());
    EXPECT_EQ(kept->GetName(), "__GS1");
    EXPECT_EQ(keptT->GetName(), "__GT1");
}

TEST(LyrsfcRenumber, NothingNumberedChangesNothing) {
    Chart c;
    Lyrsf_CStep* start = c.Step("Start", 48, 12);
    Lyrsf_CTrs* go = c.Transition("Go", 48, 36);
    Lyrsf_CRenumber renumber(0);
    EXPECT_FALSE(renumber.Run(c.elements));
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_EQ(go->GetName(), "Go");
    EXPECT_TRUE(renumber.GetStepTable().empty());
}

// Rename (872) takes the one step or transition of the selection; it can be
// undone and redone, and a transition's comment goes with its name.
TEST(LyrsfcRename, TheOneSelectedStepOrTransitionTakesTheNameAndUndoGivesItBack) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12, 1);
    Lyrsf_CTrs* t1 = c.Transition("T1 (* go *)", 48, 36);
    Lyrsf_CStep* s2 = c.Step("S2", 48, 60);
    EXPECT_EQ(Lyrsf_RenameTarget({}), nullptr);
    EXPECT_EQ(Lyrsf_RenameTarget({s1, s2}), nullptr);
    EXPECT_FALSE(Lyrsf_Rename(c.context, {s1, t1}, "Fill"));
    EXPECT_FALSE(c.host.modified);

    ASSERT_TRUE(Lyrsf_Rename(c.context, {s2}, "Fill"));
    EXPECT_TRUE(c.host.modified);
    EXPECT_EQ(s2->GetName(), "Fill");
    ASSERT_TRUE(Lyrsf_Rename(c.context, {t1}, "Full (* level *)"));
    EXPECT_EQ(t1->GetName(), "Full");
    EXPECT_EQ(t1->GetNameCell(), "Full (* level *)");
    ASSERT_EQ(c.undo.GetUndoCount(), 2);
    c.undo.Undo();
    EXPECT_EQ(t1->GetNameCell(), "T1 (* go *)");
    c.undo.Undo();
    EXPECT_EQ(s2->GetName(), "S2");
    c.undo.Redo();
    EXPECT_EQ(s2->GetName(), "Fill");
}

}  // namespace
