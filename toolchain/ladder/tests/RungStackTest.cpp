// The rung expression stack: series contacts, branches and their temporaries.
#include "toolchain/ladder/LCPr_RungStack.h"

#include <gtest/gtest.h>

namespace rung_stack_test {

TEST(LadderRungStack, SeriesTermsAreAnded) {
    LCPr0Exp_CRungStack stack;
    stack.Reset();
    stack.AndTerm("A");
    stack.AndTerm("B");
    std::string out;
    stack.TakeCurrent(out, true);
    EXPECT_EQ(out, "A AND B");
    // After the take with true nothing is left of the expression, and the second take overwrites
    // the old content of out with an empty string.
    stack.TakeCurrent(out, false);
    EXPECT_EQ(out, "");
}

TEST(LadderRungStack, BranchesStartFromTheExpressionBeforeThem) {
    LCPr0Exp_CRungStack stack;
    stack.Reset();
    stack.AndTerm("A");
    std::string before;
    // A single term can be repeated at the start of each branch as it is, so the result is 0. The
    // expression is handed out in either case.
    EXPECT_EQ(stack.OpenBranch(before), 0);
    EXPECT_EQ(before, "A");
    stack.StartBranch();
    std::string out;
    stack.TakeCurrent(out, false);
    EXPECT_EQ(out, "A") << "the branch begins with the start";

    // Reset also drops the branch still open from the first half.
    stack.Reset();
    stack.AndTerm("A");
    stack.AndTerm("B");
    EXPECT_EQ(stack.OpenBranch(before), 1) << "an expression needs a temporary to start from";
    EXPECT_EQ(before, "A AND B");
}

TEST(LadderRungStack, ClosedBranchesAreOredIntoTheOuterExpression) {
    struct Case {
        std::vector<std::string> branches;
        std::string outer;
    };
    // A branch with AND in it is bracketed before it is joined, a single term is not, and a lone
    // branch gets neither OR nor brackets.
    const Case cases[] = {
        {{"t1", "t2"}, "(t1 OR t2)"},
        {{"X AND Y", "t2"}, "((X AND Y) OR t2)"},
        {{"t1", ""}, ""},  // an empty branch conducts
        {{"t1"}, "t1"},
    };
    for (const Case& c : cases) {
        LCPr0Exp_CRungStack stack;
        stack.Reset();
        std::string before;
        stack.OpenBranch(before);
        for (const std::string& branch : c.branches) {
            stack.StartBranch();
            // This replaces the start expression that StartBranch has put in.
            stack.SetCurrent(branch);
        }
        stack.CloseBranch();
        std::string out;
        stack.TakeCurrent(out, false);
        EXPECT_EQ(out, c.outer);
    }
}

}  // namespace rung_stack_test
