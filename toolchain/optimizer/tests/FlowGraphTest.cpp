// A block's expression DAG and its write-back, the flow graph of a list,
// the jump clean-up and the data-flow sets of a block.
#include "toolchain/optimizer/Gclb_Block.h"
#include "toolchain/optimizer/tests/OptimizerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace gclb;

namespace {

// Holds no graph or DAG of its own: the helpers build one per call from the inherited list, so
// several programs can follow each other in a test.
struct FlowGraphTest : OptimizerFixture {
    // The list through one block's DAG and back.
    std::string ThroughDag() {
        cls_gclb0dag dag(&ctx);
        for (const auto& I : list) dag.AddInstruction(*I);
        GCLB_CodeList out;
        dag.ListCodeCi(out);
        return Text(out);
    }
    // The text is made after FreeGraph, which works because `out` owns the instructions written
    // into it.
    std::string Cleaned() {
        GCLB_FlowGraph graph = BuildGraph(ctx, list);
        CleanJumps(graph);
        GCLB_CodeList out;
        ListCodeCi(graph, out);
        FreeGraph(graph);
        return Text(out);
    }
    static size_t Index(const GCLB_FlowGraph& graph, const cls_gclb0nod* block) {
        size_t i = 0;
        for (const auto& b : graph) {
            if (b.get() == block) return i;
            ++i;
        }
        // Stands for a block that is not in the graph. The graphs compared here have at most five
        // blocks, so 99 cannot be mistaken for a position.
        return 99;
    }
    // Gives the successors as positions in edge order and keeps duplicates, so a block with two
    // edges to one target shows both.
    static std::vector<size_t> Succ(const GCLB_FlowGraph& graph, size_t i) {
        std::vector<size_t> out;
        for (const cls_gclb0nod* s : std::next(graph.begin(), static_cast<long>(i))->get()->Succ)
            out.push_back(Index(graph, s));
        return out;
    }
};

TEST_F(FlowGraphTest, ATemporaryCopiedInItsBlockIsComputedIntoTheCopy) {
    const int32_t a = Var("A"), b = Var("B"), x = Var("X"), t = Tmp(), u = Tmp();
    // T is computed here and copied into X, so the sum goes straight into X and both T and the
    // copy vanish. U has no computing node in the block, so its copy must stay.
    A2(t, a, GCLB_OP_ADD, b);
    A3(x, t);
    A3(x, u);  // a temporary the block does not compute
    Ret();
    list.push_back(Ci(CI_PUSHCSTK));
    list.push_back(Ci(CI_POPCSTK));
    EXPECT_EQ(ThroughDag(), "X := A + B\nX := " + Name(u) + "\n_RET\ncode 31\ncode 32\n");
}

TEST_F(FlowGraphTest, ACopyDoesNotMoveAWriteBeforeAReadOfItsDestination) {
    const int32_t a = Var("A"), x = Var("X"), y = Var("Y"), t = Tmp();
    A2(t, a, GCLB_OP_ADD, Const("1"));
    // Folding the copy would put X := A + 1 in the place of T, before this line, and Y would get
    // the new X instead of the old one.
    A3(y, x);
    A3(x, t);
    const std::string text = Text(list);
    EXPECT_EQ(ThroughDag(), text);
}

TEST_F(FlowGraphTest, LabelsAndNumbersNeverMeetSymbols) {
    const int32_t a = Var("A"), x = Var("X"), y = Var("Y"), t = Tmp();
    // Bounds whose numbers are the temporary's symbol number.
    A2(t, a, GCLB_OP_ADD, Const("1"));
    // The two bounds equal T's symbol number. Taken for reads of T, they would keep T alive and
    // prevent the fold into X.
    list.push_back(Ci(CI_BOUNDCHK, t, t, a));
    A3(x, t);
    EXPECT_EQ(ThroughDag(), "X := A + 1\ncode 33\n");

    // A jump whose label number is a variable's symbol number.
    int32_t l = -1;
    while (l < y) l = Label("L" + std::to_string(labels.GetCount()));
    ASSERT_EQ(l, y);
    list.clear();
    A2(y, a, GCLB_OP_ADD, Const("1"));
    Goto(l);
    cls_gclb0dag dag(&ctx);
    for (const auto& I : list) dag.AddInstruction(*I);
    // 0x7000 is 28672, the label in the expected text. The node that computes Y carries the same
    // number as the old label and must keep its name.
    dag.RetargetJumps(0x7000);
    GCLB_CodeList out;
    dag.ListCodeCi(out);
    EXPECT_EQ(Text(out), "Y := A + 1\n_GOTO L28672\n");

    // The label and the jump share a leaf; the conditional jump has its own.
    const int32_t m = Label("LX");
    list.clear();
    L1(m);
    Goto(m);
    C1(x, m);
    cls_gclb0dag shared(&ctx);
    for (const auto& I : list) shared.AddInstruction(*I);
    auto at = [&](size_t i) {
        return cls_gclb0dag::At(std::next(shared.m_nodes.begin(), static_cast<long>(i)));
    };
    // Nodes 0 to 5 are the shared label leaf, the label, the jump, the leaf of X, the second label
    // leaf and the conditional jump. The size is checked before the positions are used.
    ASSERT_EQ(shared.m_nodes.size(), 6u);
    EXPECT_EQ(at(1)->Left(), at(0));
    EXPECT_EQ(at(2)->Left(), at(0));
    EXPECT_EQ(at(5)->Left(), at(3));
    EXPECT_EQ(at(5)->Right(), at(4));
    // Leaves are not counted: the three are the label and the two jumps.
    EXPECT_EQ(shared.GetListedCount(), 3);
}

TEST_F(FlowGraphTest, BlocksAndTheirEdges) {
    const int32_t x = Var("X"), y = Var("Y");
    A3(x, y);
    A3(y, x);
    GCLB_FlowGraph graph = BuildGraph(ctx, list);
    // The two copies make one block, and the graph adds an entry block before it and an exit block
    // after it.
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_EQ(Succ(graph, 0), std::vector<size_t>{1});
    EXPECT_EQ(Succ(graph, 1), std::vector<size_t>{2});
    EXPECT_EQ(graph.front()->queue, BKB_NO_JUMP);
    EXPECT_EQ(graph.back()->label, BKB_EXIT);
    FreeGraph(graph);

    // A return leads to the exit through its label, with no fall-through.
    const int32_t l = Label("L1");
    list.clear();
    C2(x, l);
    Ret();
    L1(l);
    A3(x, y);
    Goto(l);
    graph = BuildGraph(ctx, list);
    ASSERT_EQ(graph.size(), 5u);
    // Block 1 is the conditional jump, with the fall-through to the return first and the label's
    // block second.
    EXPECT_EQ(Succ(graph, 1), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(Succ(graph, 2), std::vector<size_t>{4});
    // The closing _GOTO leads back to its own block and appears twice, so code that walks or
    // counts edges has to bear duplicates.
    EXPECT_EQ(Succ(graph, 3), (std::vector<size_t>{3, 3}));
    FreeGraph(graph);
}

TEST_F(FlowGraphTest, JumpCleanUp) {
    const int32_t x = Var("X"), y = Var("Y"), c = Var("C", T_BOOL), tb = Tmp(T_BOOL);
    const int32_t l1 = Label("L1"), l2 = Label("L2"), l3 = Label("L3");
    A3(x, y);
    Goto(l1);
    L1(l1);  // a jump to the next block goes, its label stays
    // TB stays in the result although the jump that read it goes: the clean-up removes jumps and
    // labels, not computations.
    A2(tb, x, GCLB_OP_LT, y);
    C2(tb, l2);  // the conditional jump to the next block goes, its condition stays
    L1(l2);
    C1(c, l3);
    A3(x, y);
    L1(l3);  // a label-only block before another label goes
    L1(Label("L4"));
    A3(y, x);
    // L3 disappears with its block, so both jumps to it, the earlier conditional one and this one
    // from below, must be led to L4.
    Goto(l3);
    EXPECT_EQ(
        Cleaned(),
        "X := Y\nL1 :\n__TMPB1 := X < Y\nL2 :\n_IF C _GOTO L4\nX := Y\nL4 :\nY := X\n_GOTO L4\n");
}

// Each rule changes only its own block and the one before it: the scan goes
// on from there, so the clean-up of many jumps grows with their number.
TEST_F(FlowGraphTest, TheJumpCleanUpOfManyBlocksGrowsLinearly) {
    const int32_t x = Var("X"), y = Var("Y");
    constexpr int kJumps = 20000;
    for (int k = 0; k < kJumps; ++k) {
        const int32_t l = Label("L" + std::to_string(k));
        A3(x, y);
        Goto(l);  // to the next block: goes
        L1(l);
    }
    // The time covers building the graph, cleaning it and writing it back, but not filling the
    // list.
    const auto started = std::chrono::steady_clock::now();
    const std::string text = Cleaned();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(text.find("_GOTO"), std::string::npos);
    // The 19 characters are 7 for the assignment, 5 for the label line and 7 for the next
    // assignment: the jump is gone and its label stays.
    EXPECT_EQ(text.substr(0, 19), "X := Y\nL0 :\nX := Y\n");
    // A scan from the first block after every change takes minutes here.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST_F(FlowGraphTest, DataFlowSets) {
    cls_gclb0bkb a(&ctx), b(&ctx), block(&ctx);
    block.SizeSets(0, 0);
    // Even no facts at all give one word of 16 bits, so the valid bits here are 0 to 15 and bit 16
    // is refused below.
    EXPECT_EQ(block.IN.size(), 1u);
    EXPECT_EQ(block.GetSetBits(), 16);
    EXPECT_EQ(block.action_ens(16, SET_SET, SET_IN), 0);
    EXPECT_EQ(block.action_ens(3, SET_SET, SET_PROD), 1);
    EXPECT_EQ(block.action_ens(3, SET_TEST, SET_PROD), 1);
    EXPECT_EQ(block.action_ens(3, SET_CLEAR, SET_PROD), 1);
    EXPECT_EQ(block.action_ens(3, SET_TEST, SET_PROD), 0);
    // A set number that does not exist gives 0, like a bit out of range.
    EXPECT_EQ(block.action_ens(3, SET_SET, 9), 0);

    a.SizeSets(32, 0);
    b.SizeSets(32, 0);
    block.SizeSets(32, 0x1234);
    // The size is the number of facts divided by 16, plus one: 32 facts give 3 words, as 0 facts
    // gave 1.
    EXPECT_EQ(block.IN.size(), 3u);
    a.EX = {0x00FF, 0, 0};
    b.EX = {0x0F0F, 0, 0};
    a.AddEdge(&block);
    b.AddEdge(&block);
    block.MeetPredecessors();
    // The meet keeps the bits that both predecessors have: 0x00FF and 0x0F0F leave 0x000F.
    EXPECT_EQ(block.IN[0], 0x000F);
    block.SUPP = {0x0003, 0, 0};
    block.PROD = {0x0100, 0, 0};
    block.TransfertFunc(SET_EX, SET_IN);
    // EX is IN without SUPP, together with PROD: 0x000F without 0x0003 is 0x000C, and 0x0100 added
    // gives 0x010C.
    EXPECT_EQ(block.EX[0], 0x010C);
    EXPECT_EQ(block.SetCompare({0x010C, 0, 0}, SET_EX), 1);
    a.IN = {0x8000, 0, 0};
    block.AddEdge(&a);
    block.JoinSuccessors();
    // Joining adds the successor's IN to the EX already there: 0x010C with 0x8000 gives 0x810C.
    EXPECT_EQ(block.EX[0], 0x810C);
    std::vector<uint16_t> saved;
    // Despite its name, the call fills the vector passed in from the block's set; EX itself is the
    // source.
    block.RestoreSet(saved, SET_EX);
    EXPECT_EQ(saved, block.EX);
}

TEST_F(FlowGraphTest, FactTablesOfCopiesAndExpressions) {
    const int32_t x = Var("X"), y = Var("Y"), z = Var("Z");
    GCLB_CodeList copies;
    copies.push_back(Ci(CI_A3, x, y));
    copies.push_back(Ci(CI_A3, z, x));
    cls_gclb0bkb block(&ctx);
    block.SizeSets(2, 0);
    // The index is the position in the table and also the fact's bit in the sets. A null table
    // gives -1.
    EXPECT_EQ(index_couple(&copies, *copies.back()), 1);
    EXPECT_EQ(index_couple(nullptr, *copies.back()), -1);
    ProduceCopies(ctx, copies, block, *Ci(CI_A3, x, y));
    EXPECT_EQ(block.PROD[0], 0x0001);
    EXPECT_EQ(block.SUPP[0], 0x0002);  // Z := X no longer holds once X is assigned

    GCLB_CodeList expressions;
    expressions.push_back(Ci(CI_A2, z, x, y, Op(GCLB_OP_ADD)));
    expressions.push_back(Ci(CI_A1, z, y, -1, Op(GCLB_OP_SUB)));
    cls_gclb0bkb other(&ctx);
    other.SizeSets(2, 0);
    // The destination does not count in the search: X := X + Y finds entry 0, which was entered
    // with Z.
    EXPECT_EQ(index_exp(expressions, *Ci(CI_A2, x, x, y, Op(GCLB_OP_ADD))), 0);
    CalculCoeff(expressions, other, *Ci(CI_A3, y, z));
    // Both expressions read Y, so assigning it ends bits 0 and 1, together 0x0003.
    EXPECT_EQ(other.SUPP[0], 0x0003);
    CalculCoeff(expressions, other, *Ci(CI_A4, x, z));
    // A call ends the whole word, including bits beyond the two expressions of the table, and
    // produces nothing.
    EXPECT_EQ(other.SUPP[0], 0xFFFF);
    EXPECT_EQ(other.PROD[0], 0x0000);
}

TEST_F(FlowGraphTest, DecisionGraphsTranslateIntoJumpsAndCopies) {
    const int32_t c = Var("C", T_BOOL), d = Var("D", T_BOOL), v = Var("V", T_BOOL),
                  w = Var("W", T_BOOL);
    cls_gclb0bdd graph(&ctx);
    cls_gclb0nbd* root = graph.NewNode();
    cls_gclb0nbd* inner = graph.NewNode();
    cls_gclb0nbd* yes = graph.NewNode();
    cls_gclb0nbd* no = graph.NewNode();
    root->objet = c, inner->objet = d, yes->objet = ctx.GetCstTrue(), no->objet = ctx.GetCstFalse();
    root->result = {v, w};
    // The first edge is taken when the object is FALSE, the second when it is TRUE: C TRUE leads
    // to FALSE, and C FALSE leads to the test of D.
    root->AddEdge(inner);
    root->AddEdge(no);
    inner->AddEdge(yes);
    inner->AddEdge(no);
    EXPECT_EQ(root->GetDecisionKind(), 4);
    // The inner node has both constants as successors, so it becomes the single assignment V :=
    // _NOT D without a jump.
    EXPECT_EQ(inner->GetDecisionKind(), 1);
    EXPECT_TRUE(no->IsTerminal());
    EXPECT_EQ(graph.Root(), root);
    GCLB_CodeList out;
    ASSERT_TRUE(graph.Translate(out));
    // The label numbers are read from the nodes after the translation, so the expected text does
    // not depend on which numbers were free.
    const std::string end = LabelName(root->etiquette), second = LabelName(no->etiquette);
    // The first result gets the value and the second a copy of it, on both ways through the graph.
    EXPECT_EQ(Text(out), "_IF C _GOTO " + second + "\nV := _NOT D\nW := V\n_GOTO " + end + "\n" +
                             second + " :\nV := FALSE\nW := V\n_GOTO " + end + "\n" + end + " :\n");

    // A node's further identifiers get copies of its value.
    cls_gclb0ndg node(&ctx);
    node.AddIdent(Tmp(T_BOOL));
    node.AddIdent(v);
    // A negative identifier is refused and leaves no copy in the text below.
    node.AddIdent(-1);
    node.AddIdent(w);
    EXPECT_EQ(node.GetFirstIdentNonVt(), v);
    out.clear();
    node.ListOtherAffect(out);
    // The copies read the first identifier, here the temporary, not the first variable that
    // GetFirstIdentNonVt gave.
    EXPECT_EQ(Text(out), "V := __TMPB1\nW := __TMPB1\n");
}

TEST_F(FlowGraphTest, TheAvailabilityWalkCopiesEachEvaluationOfTheFollowedExpression) {
    const int32_t x = Var("X"), y = Var("Y"), z = Var("Z"), t = Var("T");
    const int32_t l = Label("L1");
    A2(z, x, GCLB_OP_ADD, y);
    A3(x, z);
    L1(l);
    A2(y, x, GCLB_OP_ADD, y);
    A2(z, x, GCLB_OP_SUB, y);
    GCLB_CodeList table;
    // The one followed expression, at index 0 of the table. Y := X + Y counts as an evaluation of
    // it although its destination differs from Z.
    table.push_back(Ci(CI_A2, z, x, y, Op(GCLB_OP_ADD)));
    GCLB_FlowGraph graph = BuildGraph(ctx, list);
    GCLB_CAvailability walk(ctx, table, 0, t);
    // The walk starts at the entry block and reaches the code before and after the label through
    // the edges.
    GCLB_Cursor cursor{graph.front().get(), graph.front().get(), nullptr, 1};
    walk.Traverse(cursor);
    GCLB_CodeList out;
    ListCodeCi(graph, out);
    FreeGraph(graph);
    // T is copied from the destination right after each evaluation. Evaluating X + Y again there
    // would be wrong after the second one, which has just changed Y.
    EXPECT_EQ(Text(out), "Z := X + Y\nT := Z\nX := Z\nL1 :\nY := X + Y\nT := Y\nZ := X - Y\n");
}

}  // namespace
