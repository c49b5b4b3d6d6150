// Conditional-instruction patterns on a CI list.
#include "build/optimizer/Gclb_Optimizer.h"
#include "build/optimizer/Gclb_Patterns.h"
#include "build/optimizer/tests/OptimizerFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

// Runs the pattern pass once over the fixture's list, in place, and gives the list as text, so a
// test can compare it with the text taken before.
struct PatternTest : OptimizerFixture {
    std::string Run() {
        GCLB_CPatternPass(ctx).RunPatterns(list);
        return Text(list);
    }
};

// Jump, comparison and label shrink to one instruction, while the assignment after the label
// stays. The new instruction carries the target X, the condition C, the operator and the operand
// count 2, with A and B in m_operands.
TEST_F(PatternTest, AComparisonUnderANegatedJumpBecomesOneInstruction) {
    const int32_t x = Var("X", T_BOOL), a = Var("A"), b = Var("B"), c = Var("C", T_BOOL);
    const int32_t l1 = Label("L1");
    C2(c, l1);
    A2(x, a, GCLB_OP_LT, b);
    L1(l1);
    A3(a, b);
    EXPECT_EQ(Run(), "code 45\nA := B\n");
    const cls_gclb0cin& n = *list.front();
    EXPECT_EQ(n._m_lArg1, x);
    EXPECT_EQ(n._m_lArg2, c);
    EXPECT_EQ(n._m_lOper, Op(GCLB_OP_LT));
    EXPECT_EQ(n._m_lArg3, 2);
    EXPECT_EQ(n.m_operands, (std::vector<int32_t>{a, b}));

    // A REAL constant is named like a temporary and stays an operand.
    list.clear();
    const int32_t r = Var("R", T_REAL), half = Const("0.5", T_REAL);
    C2(c, l1);
    A2(x, r, GCLB_OP_GT, half);
    L1(l1);
    Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->m_operands, (std::vector<int32_t>{r, half}));
}

TEST_F(PatternTest, OccurrencesThatCannotBeReplacedStay) {
    // The jumps share one list, so a replacement of either would show in the text compared below.
    const int32_t a = Var("A"), b = Var("B"), c = Var("C", T_BOOL), t = Tmp(T_BOOL);
    const int32_t l1 = Label("L1"), l2 = Label("L2");
    // Nothing between the jump and its label: no operand.
    C2(c, l1);
    L1(l1);
    // Only temporaries assigned.
    C2(c, l2);
    A2(t, a, GCLB_OP_LT, b);
    L1(l2);
    std::string text = Text(list);
    EXPECT_EQ(Run(), text);

    // A jump from outside into the occurrence keeps it.
    list.clear();
    const int32_t x = Var("X", T_BOOL), l3 = Label("L3");
    // This jump also needs L3, which would vanish with the occurrence if that were replaced.
    Goto(l3);
    C2(c, l3);
    A2(x, a, GCLB_OP_LT, b);
    L1(l3);
    text = Text(list);
    EXPECT_EQ(Run(), text);
}

TEST_F(PatternTest, AJumpRightAfterAJumpIsConsumedByTheFirstStart) {
    const int32_t x = Var("X", T_BOOL), a = Var("A"), c = Var("C", T_BOOL), d = Var("D", T_BOOL);
    const int32_t l1 = Label("L1");
    C2(c, l1);
    C2(d, l1);
    A2(x, a, GCLB_OP_LT, a);
    L1(l1);
    GCLB_CodeList::iterator first, last;
    // From the second jump on, the list has the jump, comparison, label shape of the first test,
    // yet no match is reported.
    EXPECT_EQ(GCLB_CPatternPass(ctx).Match(GCLB_Patterns()[1], list, first, last), 0);
}

TEST_F(PatternTest, ThePassRunsOnlyForTheCodeKindThatTakesIt) {
    SwitchOn(false, false);
    request.m_local.m_lUnlabelled = 1;
    const int32_t x = Var("X", T_BOOL), a = Var("A"), b = Var("B"), c = Var("C", T_BOOL);
    const int32_t l1 = Label("L1");
    C2(c, l1);
    A2(x, a, GCLB_OP_EQ, b);
    L1(l1);
    const std::string text = Text(list);
    gclb0gfc_optimise(ctx, &list);
    // The first run leaves the list alone; setting m_lCodeKind to 1 is all that changes before the
    // second run, which replaces it.
    EXPECT_EQ(Text(list), text);
    request.m_lCodeKind = 1;
    gclb0gfc_optimise(ctx, &list);
    EXPECT_EQ(Text(list), "code 45\n");

    // A further pass keeps the conditional instruction as it is.
    request.m_lOptimisationPasses = 2;
    request.m_local.m_lEnabled = request.m_global.m_lEnabled = 1;
    // A copy is taken because the next pass works on the same list in place.
    const cls_gclb0cin before = *list.front();
    gclb0gfc_optimise(ctx, &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.front()->SameRecord(before));
}

}  // namespace
