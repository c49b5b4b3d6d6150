// Conditional-instruction patterns on a CI list.
#include "toolchain/optimizer/Gclb_Optimizer.h"
#include "toolchain/optimizer/Gclb_Patterns.h"
#include "toolchain/optimizer/tests/OptimizerFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gclb;

namespace {

// Checks which short jump-to-label sequences the pattern pass folds into one conditional
// instruction and which it must leave alone. A test appends a small program to the fixture's
// shared list, runs the pass on it, and compares the list's text with the expected result. Because
// that text shows a folded instruction only by its code number, the tests of successful folds also
// read the fields of the first element. The last test goes through the whole optimiser instead, to
// check when the pass is applied.
struct PatternTest : OptimizerFixture {
    // Rewrites the shared list in place, so a test that expects no change has to take the text
    // before calling this.
    std::string Run() {
        GCLB_CPatternPass(ctx).RunPatterns(list);
        return Text(list);
    }
};

TEST_F(PatternTest, AComparisonUnderANegatedJumpBecomesOneInstruction) {
    const int32_t x = Var("X", T_BOOL), a = Var("A"), b = Var("B"), c = Var("C", T_BOOL);
    const int32_t l1 = Label("L1");
    C2(c, l1);
    A2(x, a, GCLB_OP_LT, b);
    L1(l1);
    A3(a, b);
    EXPECT_EQ(Run(), "code 45\nA := B\n");
    const cls_gclb0cin& n = *list.front();
    // For a comparison, the first argument is the variable assigned and the second the condition.
    // The third counts the operands, here 2 for A and B.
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
    const int32_t a = Var("A"), b = Var("B"), c = Var("C", T_BOOL), t = Tmp(T_BOOL);
    const int32_t l1 = Label("L1"), l2 = Label("L2");
    // Nothing between the jump and its label: no operand.
    C2(c, l1);
    L1(l1);
    // Only temporaries assigned.
    C2(c, l2);
    A2(t, a, GCLB_OP_LT, b);
    L1(l2);
    // Both programs are in the list by now, so a single run has to leave the two of them
    // unchanged.
    std::string text = Text(list);
    EXPECT_EQ(Run(), text);

    // A jump from outside into the occurrence keeps it.
    list.clear();
    const int32_t x = Var("X", T_BOOL), l3 = Label("L3");
    // Folding removes the label along with the jump, which would leave this outside jump without a
    // target.
    Goto(l3);
    C2(c, l3);
    A2(x, a, GCLB_OP_LT, b);
    L1(l3);
    text = Text(list);
    EXPECT_EQ(Run(), text);
}

TEST_F(PatternTest, AnElseCopyKeepsItsOccurrence) {
    // The conditional instruction leaves X alone when C is FALSE; the
    // original gives it B then.
    const int32_t x = Var("X"), a = Var("A"), b = Var("B"), c = Var("C", T_BOOL);
    const int32_t l1 = Label("L1"), l2 = Label("L2");
    for (uint32_t op : {GCLB_OP_LT, GCLB_OP_ADD}) {
        list.clear();
        C2(c, l1);
        A2(op == GCLB_OP_LT ? Var("F" + std::to_string(op), T_BOOL) : x, a, op, b);
        Goto(l2);
        L1(l1);
        A3(x, b);
        L1(l2);
        GCLB_CodeList::iterator first, last;
        // Proves that the first pattern does find the sequence. The unchanged text below therefore
        // comes from refusing the replacement, not from failing to match.
        ASSERT_EQ(GCLB_CPatternPass(ctx).Match(GCLB_Patterns()[0], list, first, last), 1);
        const std::string text = Text(list);
        EXPECT_EQ(Run(), text);
    }
}

TEST_F(PatternTest, AnArithmeticInstructionPassesItsConditionOn) {
    const int32_t v = Var("V"), a = Var("A"), b = Var("B"), d = Var("D");
    const int32_t c = Var("C", T_BOOL), e = Var("E", T_BOOL), t = Tmp();
    const int32_t l1 = Label("L1");
    C2(c, l1);
    A2(t, a, GCLB_OP_ADD, b);
    A2(v, t, GCLB_OP_ADD, d);
    L1(l1);
    A3(e, c);
    A3(a, b);
    EXPECT_EQ(Run(), "code 46\nA := B\n");
    const cls_gclb0cin& n = *list.front();
    // In the arithmetic form the first argument is the target of the condition's copy, so the
    // result variable moves to the head of the operands. T := A + B and V := T + D become V, A, B,
    // D: four entries, with the temporary gone.
    EXPECT_EQ(n._m_lArg1, e);
    EXPECT_EQ(n._m_lArg2, c);
    EXPECT_EQ(n._m_lOper, Op(GCLB_OP_ADD));
    EXPECT_EQ(n._m_lArg3, 4);
    EXPECT_EQ(n.m_operands, (std::vector<int32_t>{v, a, b, d}));
}

TEST_F(PatternTest, OccurrencesThatDoMoreThanTheInstructionStay) {
    const int32_t v = Var("V"), w = Var("W"), a = Var("A"), b = Var("B"), d = Var("D");
    const int32_t c = Var("C", T_BOOL), e = Var("E", T_BOOL), x = Var("X", T_BOOL);
    const int32_t l1 = Label("L1");
    struct Case {
        const char* what;
        // Captures the test's locals by reference and appends to the shared list, so it must run
        // inside this test and on a cleared list.
        std::function<void()> program;
    };
    const std::vector<Case> cases = {
        {"a statement after the label is no copy of the condition",
         [&] {
             C2(c, l1);
             A2(v, a, GCLB_OP_ADD, b);
             L1(l1);
             A2(w, d, GCLB_OP_MUL, b);
         }},
        {"the copy after the label is not of the condition",
         [&] {
             C2(c, l1);
             A2(v, a, GCLB_OP_ADD, b);
             L1(l1);
             A3(e, x);
         }},
        {"a chain of different operators",
         [&] {
             const int32_t t = Tmp();
             C2(c, l1);
             A2(t, a, GCLB_OP_ADD, b);
             // The instruction has one operator field, so it cannot hold an addition followed by a
             // multiplication.
             A2(v, t, GCLB_OP_MUL, d);
             L1(l1);
             A3(e, c);
         }},
        {"a chain that reads its temporary on the right",
         [&] {
             const int32_t t = Tmp();
             C2(c, l1);
             A2(t, a, GCLB_OP_SUB, b);
             // Subtraction is not associative. With A 5, B 3 and D 10 this gives 10 - 2 = 8, while
             // D - A - B taken left to right gives 2.
             A2(v, d, GCLB_OP_SUB, t);
             L1(l1);
             A3(e, c);
         }},
        {"an operand computed before the jump",
         [&] {
             const int32_t t = Tmp();
             A2(t, a, GCLB_OP_MUL, b);
             C2(c, l1);
             A2(x, t, GCLB_OP_LT, d);
             L1(l1);
         }},
        {"a temporary computed after the label for a later statement",
         [&] {
             const int32_t t = Tmp();
             C2(c, l1);
             A2(v, a, GCLB_OP_ADD, b);
             L1(l1);
             // Falls between the label and the copy of the condition. Swallowing it with the
             // occurrence would leave the final statement reading a temporary that was never
             // computed.
             A2(t, a, GCLB_OP_MUL, b);
             A3(e, c);
             A3(w, t);
         }},
    };
    for (const Case& k : cases) {
        list.clear();
        k.program();
        const std::string text = Text(list);
        EXPECT_EQ(Run(), text) << k.what;
    }

    // An arithmetic operation seen at an earlier start draws the statement
    // after a comparison's label into its occurrence; the statement stays.
    list.clear();
    const int32_t l2 = Label("L2");
    C2(c, l2);
    A2(v, a, GCLB_OP_ADD, b);
    A3(w, a);
    L1(l2);
    // Taken before the second program is appended, so the final check can require this first part
    // to survive word for word.
    const std::string kept = Text(list);
    C2(c, l1);
    A2(x, a, GCLB_OP_LT, b);
    L1(l1);
    A2(w, d, GCLB_OP_MUL, b);
    GCLB_CodeList::iterator first, last;
    ASSERT_EQ(GCLB_CPatternPass(ctx).Match(GCLB_Patterns()[1], list, first, last), 1);
    // The end iterator is inclusive: it points at W := D * B, the statement after the label, which
    // the replacement must put back.
    EXPECT_EQ((*last)->_m_ucCodeCi, CI_A2);
    EXPECT_EQ(Run(), kept + "code 45\nW := D * B\n");
}

TEST_F(PatternTest, AJumpRightAfterAJumpIsConsumedByTheFirstStart) {
    const int32_t x = Var("X", T_BOOL), a = Var("A"), c = Var("C", T_BOOL), d = Var("D", T_BOOL);
    const int32_t l1 = Label("L1");
    C2(c, l1);
    C2(d, l1);
    A2(x, a, GCLB_OP_LT, a);
    L1(l1);
    GCLB_CodeList::iterator first, last;
    // The second jump, the comparison and the label would look like an occurrence by themselves,
    // but the search does not start again inside the part already consumed.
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
    EXPECT_EQ(Text(list), text);
    // The only setting changed between the two calls, so it alone accounts for the fold.
    request.m_lCodeKind = 1;
    gclb0gfc_optimise(ctx, &list);
    EXPECT_EQ(Text(list), "code 45\n");

    // A further pass keeps the conditional instruction as it is.
    request.m_lOptimisationPasses = 2;
    request.m_local.m_lEnabled = request.m_global.m_lEnabled = 1;
    // A copy rather than a reference, because the next call may alter or replace the element it is
    // compared with.
    const cls_gclb0cin before = *list.front();
    gclb0gfc_optimise(ctx, &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.front()->SameRecord(before));
}

}  // namespace
