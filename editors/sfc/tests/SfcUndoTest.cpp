// Edit commands with undo and redo: every edit taken back restores the
// identical text, and the elements out of the chart are freed exactly once.
#include <gtest/gtest.h>

#include "editors/sfc/tests/SfcChartFixture.h"

namespace {

using sfc_test::Chart;

// S1 - T1 - S2 with the links between them: the smallest chart that has a
// step after a transition.
struct Fill : Chart {
    Fill() {
        s1 = Step("S1", 48, 12, 1);
        s1->AddActionRow("A1", 0, "Pump := TRUE;", "N");
        t1 = Transition("T1", 48, 36, "Level > 80");
        s2 = Step("S2", 48, 60);
        Link(s1, t1);
        Link(t1, s2);
    }
    Lyrsf_CStep* s1;
    Lyrsf_CTrs* t1;
    Lyrsf_CStep* s2;
};

TEST(SfcUndoTest, EmptyListsChangeNothing) {
    Fill c;
    const std::string before = c.Text();
    EXPECT_EQ(c.undo.Undo(), 0);
    EXPECT_EQ(c.undo.Redo(), 0);
    EXPECT_EQ(c.Text(), before);
}

TEST(SfcUndoTest, DeleteUndoDeleteRedoClearsOnce) {
    Fill c;
    const std::string before = c.Text();
    c.context.SelectList({c.s2});
    c.context.DeleteSelection();
    const std::string deleted = c.Text();
    EXPECT_EQ(c.undo.Undo(), 0);
    EXPECT_EQ(c.Text(), before);
    EXPECT_EQ(c.undo.GetRedoCount(), 1);
    c.context.SelectList({c.s2});
    c.context.DeleteSelection();
    // The new command superseded the undone one.
    EXPECT_EQ(c.undo.GetRedoCount(), 0);
    EXPECT_EQ(c.undo.Redo(), 0);
    EXPECT_EQ(c.Text(), deleted);
    EXPECT_EQ(c.undo.Undo(), 0);
    EXPECT_EQ(c.Text(), before);
    EXPECT_EQ(c.undo.Redo(), 0);
    c.undo.Clear();  // frees S2 and its link, once (checked by the sanitizer)
    EXPECT_EQ(c.undo.GetUndoCount(), 0);
}

TEST(SfcUndoTest, InsertionUndoneAndRedone) {
    Fill c;
    const std::string before = c.Text();
    auto* t2 = new Lyrsf_CTrs();
    t2->AddCodeRow("", 0, "done");
    t2->SetPosition(48, 84);  // input (56, 85) on no output: joined by a link
    Lyrsf_CEltList added{t2};
    c.context.InsertElements(added, 1);
    EXPECT_EQ(t2->GetName(), "T3");
    const std::string inserted = c.Text();
    ASSERT_NE(inserted, before);
    EXPECT_EQ(c.undo.Undo(), 0);
    EXPECT_EQ(c.Text(), before);
    EXPECT_EQ(c.undo.Redo(), 0);
    EXPECT_EQ(c.Text(), inserted);
    EXPECT_EQ(c.undo.Undo(), 0);
    // Clearing with the insertion undone frees the transition.
}

TEST(SfcUndoTest, DeletingAStepWithAJumpIntoItRestoresTheText) {
    Fill c;
    Lyrsf_CLnk* jump = c.Jump(c.s2);
    c.s1->ConnectFrom(c.s1->InputPoint(), c.context, jump);
    const std::string before = c.Text();
    c.context.SelectList({c.s1});
    c.context.DeleteSelection();
    EXPECT_EQ(c.Text().find("ORCONVCONNECT"), std::string::npos);
    c.undo.Undo();
    EXPECT_EQ(c.Text(), before);
    c.undo.Redo();
    EXPECT_EQ(c.Text().find("ORCONVCONNECT"), std::string::npos);
    c.undo.Undo();
    EXPECT_EQ(c.Text(), before);
}

TEST(SfcUndoTest, MoveOffsetChangesSignOnEachExecution) {
    Fill c;
    const std::string before = c.Text();
    c.context.OffsetElements({c.s2}, 32, 12);
    const Lyrsf_Point back{-32, -12};
    c.undo.Add(&c.context, Lyrsf_CCommand::KIND_MOVE, {c.s2}, &back);
    c.undo.Undo();
    EXPECT_EQ(c.s2->GetPosition(), (Lyrsf_Point{48, 60}));
    EXPECT_EQ(c.undo.Undo(), 0);
    c.undo.Redo();
    EXPECT_EQ(c.s2->GetPosition(), (Lyrsf_Point{80, 72}));
    EXPECT_EQ(c.undo.LastUndo()->GetOffset(), (Lyrsf_Point{-32, -12}));
    c.undo.Undo();
    EXPECT_EQ(c.Text(), before);
}

TEST(SfcUndoTest, RenamesAreExchanged) {
    Fill c;
    const std::string before = c.Text();
    for (Lyrsf_CElt* e : {static_cast<Lyrsf_CElt*>(c.s2), static_cast<Lyrsf_CElt*>(c.t1)}) {
        c.undo.Add(&c.context, Lyrsf_CCommand::KIND_RENAME, {e});
        e->SetName(e == c.t1 ? "" : "Full");
    }
    EXPECT_EQ(c.t1->GetName(), "");
    c.undo.Undo();
    c.undo.Undo();
    EXPECT_EQ(c.Text(), before);
    c.undo.Redo();
    EXPECT_EQ(c.s2->GetName(), "Full");
    c.undo.Redo();
    EXPECT_EQ(c.t1->GetName(), "");
    // A transition's comment comes back with its name.
    c.t1->SetName("T1 (* wait *)");
    c.undo.Add(&c.context, Lyrsf_CCommand::KIND_RENAME, {c.t1});
    c.t1->SetName("T9");
    c.undo.Undo();
    EXPECT_EQ(c.t1->GetNameCell(), "T1 (* wait *)");
}

TEST(SfcUndoTest, ReplacedDivergenceExchangesVersions) {
    Chart c;
    Lyrsf_CTrs* t = c.Transition("T1", 48, 12);
    auto* div = new Lyrsf_CDiv();
    div->SetType(1);
    div->MoveTo({48, 24});
    c.elements.push_back(div);
    div->AddPrevious(t);
    t->AddNext(div);
    c.undo.Add(&c.context, Lyrsf_CCommand::KIND_REPLACE_DIV, {div});
    c.undo.Undo();
    EXPECT_FALSE(c.context.InChart(div));
    ASSERT_EQ(t->GetNextList().size(), 1u);
    Lyrsf_CElt* copy = t->FirstNext();
    EXPECT_NE(copy, div);
    EXPECT_TRUE(c.context.InChart(copy));
    c.undo.Redo();
    EXPECT_TRUE(c.context.InChart(div));
    EXPECT_EQ(t->FirstNext(), div);
}

}  // namespace

namespace {

// A jump drawn from T2 (under S2) to a step: into S1, which has nothing
// above it, and into S2, where the link from T1 stands; either target
// takes a connect-form convergence for the jump. Undone, the convergence
// goes with the jump and the chart is the one before; redone, both return.
TEST(SfcUndoTest, AJumpUndoneTakesItsConvergenceAlong) {
    for (const char* target : {"S1", "S2"}) {
        Fill c;
        Lyrsf_CTrs* t2 = c.Transition("T2", 48, 96, "done");
        c.Link(c.s2, t2);
        Lyrsf_CStep* step = std::string(target) == "S1" ? c.s1 : c.s2;
        const std::string before = c.Text();
        auto* jump = new Lyrsf_CLnk();
        jump->SetTypeCode(Lyrsf_CLnk::TYPE_JUMP);
        const size_t size = c.elements.size();
        step->ConnectFrom(step->GetPosition(), c.context, jump);
        ASSERT_EQ(c.elements.size(), size + 1) << target;
        Lyrsf_CElt* conv = c.elements.back();
        ASSERT_EQ(conv->GetKind(), Lyrsf_CElt::KIND_OR_CONV) << target;
        jump->SetPosition(56, 114);
        jump->AddPreviousAt(t2, 56, 114);
        t2->AddNextAt(jump, 56, 114);
        jump->RecomputeRoute(c.context);
        Lyrsf_CEltList list{jump};
        c.context.InsertElements(list, 0);
        c.undo.Add(&c.context, Lyrsf_CCommand::KIND_INSERT_LINK, {jump, conv});
        const std::string after = c.Text();
        ASSERT_NE(after.find("TO " + std::string(target) + " :"), std::string::npos) << after;
        c.undo.Undo();
        EXPECT_EQ(c.Text(), before) << target;
        c.undo.Redo();
        EXPECT_EQ(c.Text(), after) << target;
        c.undo.Undo();
        EXPECT_EQ(c.Text(), before) << target;
        c.undo.Clear();  // frees the jump and its convergence, once
    }
}

}  // namespace
