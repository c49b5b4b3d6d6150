// The expression DAG's node operations on identifiers, its own walk actions,
// and the reuse of earlier nodes by copy and operation matching.
#include "toolchain/optimizer/Gclb_Dag.h"
#include "toolchain/optimizer/tests/OptimizerFixture.h"
#include "platform/trace/QzCTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <fstream>
#include <iterator>

using namespace gclb;

namespace {

// Collects the trace lines written while it lives.
class TraceCapture {
public:
    // The process id in the name keeps test processes that run side by side apart. Two captures
    // alive at once in one process would share the file, so each test makes its capture once and
    // late, after the steps whose traces do not matter.
    TraceCapture()
        : m_path((std::filesystem::temp_directory_path() / ("velmora_dag_trace_" + std::to_string(getpid()) + ".txt")).string()) {
        // The file is removed before tracing starts, so that text left by an earlier process with
        // the same id cannot satisfy Has().
        std::remove(m_path.c_str());
        plat::trace::SetTraceFile(m_path);
    }
    ~TraceCapture() {
        plat::trace::SetTraceFile("");
        std::remove(m_path.c_str());
    }
    // Reads the whole file anew at each call, so lines traced between two calls are seen by the
    // second. A file that cannot be opened gives an empty text, and Has() then fails.
    std::string Text() const {
        std::ifstream in(m_path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Looks for a part of the text, not a whole line: "cls_gclb0ndg::AffectVTs <" matches whatever
    // follows the bracket.
    bool Has(const std::string& line) const { return Text().find(line) != std::string::npos; }

private:
    std::string m_path;
};

// One DAG over the fixture's context. A test fills the inherited list with the A1, A2, A3 and
// similar helpers, calls Build() and then reads or changes the nodes directly.
struct DagTest : OptimizerFixture {
    cls_gclb0dag dag{&ctx};

    // Adds to what the DAG already holds. A second program in the same test first needs
    // list.clear(), dag.Clear() and ListedCount() set to 0.
    void Build() {
        for (const auto& I : list) dag.AddInstruction(*I);
    }
    // Counts in the order of m_nodes, leaves included, so an index depends on which operands
    // already had a node. The index must be below the number of nodes.
    cls_gclb0ndg* Node(size_t i) {
        return cls_gclb0dag::At(std::next(dag.m_nodes.begin(), static_cast<long>(i)));
    }
    // The instruction node that gives `value`.
    cls_gclb0ndg* NodeOf(int32_t value) {
        // A symbol that was read but not computed has a leaf as its latest node. That counts as a
        // failure here, because the callers want the node of the computing instruction.
        cls_gclb0ndg* n = dag.LatestNode(value);
        EXPECT_TRUE(n && !n->IsLeaf()) << Name(value);
        return n;
    }
    // Writes into a list of its own, so the program in `list` stays as it was and can be compared
    // with the result.
    std::string WrittenBack() {
        GCLB_CodeList out;
        dag.ListCodeCi(out);
        return Text(out);
    }
    // Judges by the name alone, so it is also true for a REAL constant, whose generated name looks
    // like a temporary's.
    bool IsTmpSymbol(int32_t n) const { return cls_gclb0tmp::IsTmpName(pou.GetAt(n)->GetName()); }
};

// ---------------------------------------------------------------- identifiers

TEST_F(DagTest, IdentifiersOfAValue) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), b = Var("B");
    const int32_t e = Var("E"), i = Var("I");
    A2(x, a, GCLB_OP_ADD, b);
    list.push_back(Ci(CI_A6, e, i, x));
    C2(Var("C", T_BOOL), Label("L1"));
    Build();
    cls_gclb0ndg* sum = NodeOf(x);
    // The 99 must be gone after the first call: GetListIdent replaces the caller's list and does
    // not append to it.
    std::vector<int32_t> ids = {99};

    // Without further identifiers the value is known by val_init.
    EXPECT_TRUE(sum->GetListIdent(&ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{x}));
    const std::vector<int32_t> more = {y, -4, a};
    sum->AddListIdent(&more);
    EXPECT_EQ(sum->identif, (std::vector<int32_t>{y, a})) << "a negative identifier is refused";
    EXPECT_TRUE(sum->GetListIdent(&ids));
    // X is no longer listed: val_init stands in only while identif is empty.
    EXPECT_EQ(ids, (std::vector<int32_t>{y, a}));
    const std::vector<int32_t> replaced = {b};
    sum->ecrire_ident(&replaced);
    // Y and A are gone, since ecrire_ident replaces the identifiers where AddListIdent appends to
    // them.
    EXPECT_EQ(sum->identif, replaced);

    // A leaf is known by the symbol it reads.
    EXPECT_TRUE(dag.LatestNode(a)->GetListIdent(&ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{a}));

    TraceCapture trace;
    // A null list is refused with a trace line in all three methods, and the identifiers stay as
    // they were.
    EXPECT_FALSE(sum->GetListIdent(nullptr));
    sum->AddListIdent(nullptr);
    sum->ecrire_ident(nullptr);
    EXPECT_EQ(sum->identif, replaced);
    // An element assignment and a jump give no value of their own.
    cls_gclb0ndg* store = Node(5);
    cls_gclb0ndg* jump = cls_gclb0dag::At(std::prev(dag.m_nodes.end()));
    ASSERT_EQ(store->type, CI_A6);
    ASSERT_EQ(jump->type, CI_C2);
    EXPECT_FALSE(store->GetListIdent(&ids));
    EXPECT_FALSE(jump->GetListIdent(&ids));
    // The list held A from the leaf before these calls, so a refused call also empties it.
    EXPECT_TRUE(ids.empty());
    // Both sources of a name have to go, identif and val_init, before a computing node fails.
    sum->identif.clear();
    sum->val_init = -1;
    EXPECT_FALSE(sum->GetListIdent(&ids));
    EXPECT_TRUE(trace.Has("gclb0ndg : GetListIdent : lst is NULL"));
    EXPECT_TRUE(trace.Has("gclb0ndg : AddListIdent : ident is NULL"));
    EXPECT_TRUE(trace.Has("gclb0ndg, ecrire_ident : parameter (list identifier) null"));
    EXPECT_TRUE(trace.Has("gclb0ndg : GetListIdent : node is affectation type(6)"));
    EXPECT_TRUE(trace.Has("gclb0ndg : GetListIdent : node is affectation type(8)"));
    EXPECT_TRUE(trace.Has("gclb0ndg : GetListIdent : identif is empty or val_init (-1) is negative"));
}

TEST_F(DagTest, TheFirstIdentifierOfAValue) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), t1 = Tmp(), t2 = Tmp();
    A1(x, GCLB_OP_NOT, a);
    Build();
    cls_gclb0ndg* n = NodeOf(x);
    // With identif empty, all three getters fall back on val_init, which is X.
    EXPECT_EQ(n->GetFirstIdent(), x);
    EXPECT_EQ(n->GetValue(), x);
    EXPECT_EQ(n->GetFirstIdentNonVt(), x);
    // The order in identif decides. GetFirstIdent and GetValue take T1 although it is a temporary;
    // GetFirstIdentNonVt passes over T1 and T2 and gives Y.
    n->identif = {t1, t2, y};
    EXPECT_EQ(n->GetFirstIdent(), t1);
    EXPECT_EQ(n->GetValue(), t1);
    EXPECT_EQ(n->GetFirstIdentNonVt(), y);

    TraceCapture trace;
    // val_init is still X here, which is no temporary, yet the result is -1: a filled identif
    // hides val_init even when it has nothing suitable.
    n->identif = {t1, t2};
    EXPECT_EQ(n->GetFirstIdentNonVt(), -1);
    n->identif.clear();
    n->val_init = -1;
    EXPECT_EQ(n->GetFirstIdent(), -1);
    EXPECT_EQ(n->GetValue(), -1);
    EXPECT_TRUE(trace.Has("cls_gclb0ndg::GetFirstIdentNonVt : ident < 0 (-1) type 1"));
    EXPECT_TRUE(trace.Has("cls_gclb0ndg : GetFirstIdent : ident < 0 (-1) type 1"));
    EXPECT_TRUE(trace.Has("cls_gclb0ndg : GetValue : ident < 0 (-1) type 1"));
}

TEST_F(DagTest, OnlyTheFirstTemporaryIdentifierStays) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A");
    const int32_t t1 = Tmp(), t2 = Tmp(), t3 = Tmp();
    // A REAL constant is named like a temporary but is none.
    const int32_t half = Const("0.5", T_REAL);
    ASSERT_TRUE(IsTmpSymbol(half));
    A1(x, GCLB_OP_NOT, a);
    Build();
    cls_gclb0ndg* n = NodeOf(x);
    // T1 stays as the first entry, and T2 and T3 go. The constant stays although its name looks
    // like a temporary's, so the name alone must not decide.
    n->identif = {t1, x, t2, half, y, t3};
    n->DelAllVtWithoutFirst();
    EXPECT_EQ(n->identif, (std::vector<int32_t>{t1, x, half, y}));
    // The exception is for the first entry of the list, not for the first temporary in it: T1 goes
    // here because X stands before it.
    n->identif = {x, t1};
    n->DelAllVtWithoutFirst();
    EXPECT_EQ(n->identif, (std::vector<int32_t>{x}));

    TraceCapture trace;
    n->identif.clear();
    n->DelAllVtWithoutFirst();
    EXPECT_TRUE(trace.Has("cls_gclb0ndg::DelAllVtWithoutFirst <"));
}

TEST_F(DagTest, AValueWithoutIdentifierGetsATemporaryOfItsType) {
    const int32_t x = Var("X"), flag = Var("F", T_BOOL), a = Var("A"), b = Var("B");
    const int32_t r = Var("R", T_LREAL), s = Var("S", T_LREAL);
    A2(x, a, GCLB_OP_MUL, b);
    A2(flag, a, GCLB_OP_LT, b);
    A2(r, s, GCLB_OP_ADD, s);
    Build();
    struct Case {
        int32_t destination;
        uint32_t type;
    };
    // The comparison reads the same A and B as the product but must get a T_BOOL temporary: the
    // type is that of the result, not of the operands.
    for (const Case& c : {Case{x, T_DINT}, Case{flag, T_BOOL}, Case{r, T_LREAL}}) {
        cls_gclb0ndg* n = NodeOf(c.destination);
        // Takes the name away, so that AffectVTs finds a value without an identifier.
        n->val_init = -1;
        EXPECT_TRUE(n->AffectVTs());
        ASSERT_GE(n->val_init, 0);
        EXPECT_TRUE(IsTmpSymbol(n->val_init)) << Name(n->val_init);
        EXPECT_EQ(pou.GetAt(n->val_init)->GetType(), c.type) << Name(c.destination);
        // A value that has an identifier keeps it.
        const int32_t given = n->val_init;
        // A second call must not make another temporary, or instructions that already name the
        // first would read a value nothing computes.
        EXPECT_TRUE(n->AffectVTs());
        EXPECT_EQ(n->val_init, given);
    }
    // Further identifiers are enough; leaves are left alone.
    cls_gclb0ndg* named = cls_gclb0dag::At(std::prev(dag.m_nodes.end()));
    const int32_t before = named->val_init;
    named->val_init = -1;
    named->identif = {x};
    EXPECT_TRUE(named->AffectVTs());
    EXPECT_EQ(named->val_init, -1);
    named->identif.clear();
    named->val_init = before;
    cls_gclb0ndg* leaf = dag.LatestNode(a);
    // Success is reported although nothing was assigned: a leaf reads a symbol and needs no
    // temporary for a result.
    leaf->val_init = -1;
    EXPECT_TRUE(leaf->AffectVTs());
    EXPECT_EQ(leaf->val_init, -1);

    // A value of no known type gets none.
    TraceCapture trace;
    named->val_init = -1;
    // The temporary's type comes from TypExp. With 0 there is none to make, so the call fails and
    // val_init stays -1.
    named->TypExp = 0;
    EXPECT_FALSE(named->AffectVTs());
    EXPECT_EQ(named->val_init, -1);
    EXPECT_TRUE(trace.Has("cls_gclb0ndg::AffectVTs <"));
}

TEST_F(DagTest, TheDecisionGraphRecordIsReplacedButNeverByNull) {
    const int32_t x = Var("X"), a = Var("A");
    A3(x, a);
    Build();
    cls_gclb0ndg* n = NodeOf(x);
    auto record = std::make_unique<cls_gclb0bdd>(&ctx);
    record->NewNode();
    // The plain pointer is taken before the move, since the node owns the record afterwards and
    // the unique_ptr here is empty.
    const cls_gclb0bdd* given = record.get();
    n->ecrire_fb(std::move(record));
    EXPECT_EQ(n->fb.get(), given);
    TraceCapture trace;
    // The null is refused before the old record is given up, so `given` still points to a live
    // record.
    n->ecrire_fb(nullptr);
    EXPECT_EQ(n->fb.get(), given);
    EXPECT_TRUE(trace.Has("gclb0ndg, ecrire_fb : parameter (list fb) null"));
}

// ---------------------------------------------------------------- walks

TEST_F(DagTest, WalkActionsCollectListableAssignmentsAndMarkNodes) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), b = Var("B"), t = Tmp();
    const int32_t l1 = Label("L1");
    A2(t, a, GCLB_OP_ADD, b);
    A2(x, t, GCLB_OP_MUL, b);
    A3(y, x);
    Goto(l1);
    Build();
    cls_gclb0ndg* sum = NodeOf(t);
    cls_gclb0ndg* product = NodeOf(x);
    cls_gclb0ndg* copy = NodeOf(y);
    cls_gclb0ndg* jump = cls_gclb0dag::At(std::prev(dag.m_nodes.end()));
    cls_gclb0ndg* leaf = dag.LatestNode(a);
    copy->Reset();  // no longer written back

    for (uint8_t action : {DAG_COLLECT_1, DAG_COLLECT_2, DAG_COLLECT_MARK}) {
        // ActionGo is called on one node at a time here, so the result shows the action's own
        // decision without successor links or a traversal.
        GCLB_DagWalk walk;
        GCLB_Cursor cursor;
        cursor.data = &walk;
        cursor.action = action;
        std::vector<int> results;
        for (cls_gclb0ndg* n : {sum, product, copy, jump, leaf}) {
            cursor.current = n;
            results.push_back(dag.ActionGo(cursor));
        }
        // The descent stops at a collected node only.
        EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 0, 0})) << int(action);
        EXPECT_EQ(walk.nodes, (GCLB_NodeList{sum, product})) << int(action);
    }

    // The walk follows successor links, which only a caller draws in a DAG.
    sum->AddEdge(product);
    product->AddEdge(leaf);
    sum->AddEdge(jump);
    GCLB_DagWalk walk;
    walk.mark = 7;
    GCLB_Cursor cursor;
    cursor.data = &walk;
    cursor.current = cursor.start = sum;
    cursor.action = DAG_COLLECT_2;
    dag.Traverse(cursor);
    // The product is collected on the way down and stops the descent.
    EXPECT_EQ(walk.nodes, (GCLB_NodeList{product, jump, sum}));

    walk.nodes.clear();
    cursor.current = sum;
    cursor.action = DAG_COLLECT_MARK;
    for (cls_gclb0ndg* n : {sum, product, jump, leaf}) n->indic = 0;
    // A product that cannot be listed is not collected, so it no longer stops the descent and the
    // mark 7 gets through to the leaf.
    product->m_lListable = 0;
    dag.Traverse(cursor);
    EXPECT_EQ(sum->indic, 0) << "the start node keeps its mark";
    EXPECT_EQ(product->indic, 7);
    EXPECT_EQ(leaf->indic, 7);
    EXPECT_EQ(jump->indic, 7);

    TraceCapture trace;
    cursor.action = 9;
    cursor.current = product;
    // An unknown action gives a value other than 0, which stops the descent as a collected node
    // does.
    EXPECT_NE(dag.ActionGo(cursor), 0);
    dag.ActionBack(cursor);
    EXPECT_TRUE(trace.Has("gclb0dag : ActionGo : case not managed 9"));
    EXPECT_TRUE(trace.Has("gclb0dag : ActionBack : case not managed 9"));
}

TEST_F(DagTest, RegisterCountsOverSuccessors) {
    const int32_t a = Var("A");
    A3(Var("X"), a);
    Build();
    // Nodes with hand-drawn successor links; a node without successors
    // needs one register.
    auto fresh = [&] { return dag.FreshLeaf(a); };
    // Each call makes a new node although all of them read A, so the links drawn below do not run
    // together in one shared leaf.
    cls_gclb0ndg* l1 = fresh();
    cls_gclb0ndg* l2 = fresh();
    cls_gclb0ndg* l3 = fresh();
    cls_gclb0ndg* l4 = fresh();
    cls_gclb0ndg* pair = fresh();
    cls_gclb0ndg* other = fresh();
    cls_gclb0ndg* single = fresh();
    cls_gclb0ndg* top = fresh();
    cls_gclb0ndg* mixed = fresh();
    // Equal needs of two successors cost one register more, unequal ones cost the larger: 1 and 1
    // give 2 for the pair, 2 and 2 give 3 for the top, 2 and 1 give 2 for the mixed node.
    pair->AddEdge(l1), pair->AddEdge(l2);
    other->AddEdge(l3), other->AddEdge(l4);
    single->AddEdge(l1);
    top->AddEdge(pair), top->AddEdge(other);
    mixed->AddEdge(pair), mixed->AddEdge(l3);
    GCLB_Cursor cursor;
    cursor.action = DAG_COUNT_REGISTERS;
    auto count = [&](cls_gclb0ndg* n) {
        cursor.current = n;
        EXPECT_EQ(dag.ActionGo(cursor), 0);
        return n->regis;
    };
    // Successors are counted before the nodes above them, so that the counts of the top and the
    // mixed node find the regis values they build on.
    EXPECT_EQ(count(pair), 2);
    EXPECT_EQ(count(other), 2);
    EXPECT_EQ(count(single), 1);
    EXPECT_EQ(count(top), 3);
    EXPECT_EQ(count(mixed), 2);
    l1->regis = 5;
    EXPECT_EQ(count(l1), 5) << "a node without successors is left alone";
}

// ---------------------------------------------------------------- matching

TEST_F(DagTest, MatchingIsOffUnlessSwitchedOn) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), b = Var("B"), t = Tmp();
    A2(t, a, GCLB_OP_ADD, b);
    A2(y, t, GCLB_OP_MUL, b);
    A2(x, a, GCLB_OP_ADD, b);
    const std::string text = Text(list);
    Build();
    // X repeats the sum of T, but with both switches left alone it gets its own node: three
    // instructions in, three listed.
    EXPECT_EQ(dag.GetListedCount(), 3);
    EXPECT_EQ(WrittenBack(), text);
}

TEST_F(DagTest, AnEarlierTemporaryComputesTheSameOperationIntoTheDestination) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), b = Var("B");
    const int32_t f = Var("F", T_BOOL), g = Var("G", T_BOOL), c = Var("C", T_BOOL);
    const int32_t t1 = Tmp(), t2 = Tmp(), tb = Tmp(T_BOOL);
    // The two switches are separate: operation matching covers the A2 instructions here, copy
    // matching the NOTs.
    dag.CopyMatching() = dag.OperationMatching() = 1;
    A2(t1, a, GCLB_OP_ADD, b);
    A2(y, t1, GCLB_OP_MUL, b);
    A2(x, b, GCLB_OP_ADD, a);  // swapped operands of a symmetric operator
    A1(tb, GCLB_OP_NOT, c);
    A2(g, tb, GCLB_OP_AND, f);
    // Computing F in the place of the first NOT would make G := TB _AND F read the new F, so the
    // temporary and both NOTs stay.
    A1(f, GCLB_OP_NOT, c);
    A2(t2, a, GCLB_OP_SUB, b);
    A2(y, t2, GCLB_OP_SUB, b);
    A2(x, b, GCLB_OP_SUB, a);  // not symmetric: a new node
    Build();
    // Nine instructions go in and one is matched. X := B + A adds no instruction; the first sum
    // writes X instead of T1, and Y reads X.
    EXPECT_EQ(dag.GetListedCount(), 8);
    // F is read between the two NOTs: the copy matching is refused.
    EXPECT_EQ(WrittenBack(),
              "X := A + B\nY := X * B\n" + Name(tb) + " := _NOT C\nG := " + Name(tb) +
                  " _AND F\nF := _NOT C\n" + Name(t2) + " := A - B\nY := " + Name(t2) +
                  " - B\nX := B - A\n");

    // Without a read of the destination in between, the copy is matched too.
    list.clear();
    dag.Clear();
    // The count is set back by hand, so that the 2 expected below covers this program alone. The
    // matching switches stay on.
    dag.ListedCount() = 0;
    A1(tb, GCLB_OP_NOT, c);
    A2(g, tb, GCLB_OP_AND, c);
    A1(f, GCLB_OP_NOT, c);
    Build();
    // Three instructions become two: the first NOT writes F, and G reads F where it read the
    // temporary.
    EXPECT_EQ(dag.GetListedCount(), 2);
    EXPECT_EQ(WrittenBack(), "F := _NOT C\nG := F _AND C\n");
}

TEST_F(DagTest, MatchingKeepsWhatWouldChangeTheResult) {
    const int32_t x = Var("X"), y = Var("Y"), a = Var("A"), b = Var("B"), z = Var("Z");
    const int32_t l = Var("L", T_LINT);
    dag.CopyMatching() = dag.OperationMatching() = 1;
    // The program is run inside the loop, after the clearing, and makes its own temporary there,
    // so no case meets the temporary of another.
    struct Case {
        const char* what;
        std::function<void()> program;
    };
    const std::vector<Case> cases = {
        {"the temporary is read after the match",
         [&] {
             const int32_t t = Tmp();
             A2(t, a, GCLB_OP_ADD, b);
             A2(x, a, GCLB_OP_ADD, b);
             // If the first sum wrote X, this line would read a temporary that nothing computes.
             A2(y, t, GCLB_OP_MUL, b);
         }},
        {"the destination is read in between",
         [&] {
             const int32_t t = Tmp();
             A2(t, a, GCLB_OP_ADD, b);
             // This must read the X from before the block; an early write of X would give it the
             // sum.
             A2(y, x, GCLB_OP_MUL, t);
             A2(x, a, GCLB_OP_ADD, b);
         }},
        {"an operand is written in between",
         [&] {
             const int32_t t = Tmp();
             A2(t, a, GCLB_OP_ADD, b);
             A2(y, t, GCLB_OP_MUL, b);
             // The two sums differ from here on: the first used the old A, the second uses the
             // value of Z.
             A3(a, z);
             A2(x, a, GCLB_OP_ADD, b);
         }},
        {"a call may write an operand in between",
         [&] {
             const int32_t t = Tmp();
             A2(t, a, GCLB_OP_ADD, b);
             A2(y, t, GCLB_OP_MUL, b);
             // The call names neither A nor B, but it still ends the reuse. The table's count in
             // the name gives a symbol of its own.
             list.push_back(Ci(CI_A4, z, Var("F_" + std::to_string(pou.GetCount()))));
             A2(x, a, GCLB_OP_ADD, b);
         }},
        {"the destination has another type",
         [&] {
             // The sum is T_LINT and X is not, so writing X in its place would change the type in
             // which L's product reads it.
             const int32_t t = Tmp(T_LINT);
             const int32_t la = Var("LA", T_LINT);
             A2(t, la, GCLB_OP_ADD, la);
             A2(l, t, GCLB_OP_MUL, la);
             A2(x, la, GCLB_OP_ADD, la);
         }},
        {"the earlier node is no temporary",
         [&] {
             // Z is a variable that may be read after the block, so its assignment cannot be
             // dropped in favour of X.
             A2(z, a, GCLB_OP_ADD, b);
             A2(y, z, GCLB_OP_MUL, b);
             A2(x, a, GCLB_OP_ADD, b);
         }},
    };
    for (const Case& c : cases) {
        list.clear();
        dag.Clear();
        dag.ListedCount() = 0;
        c.program();
        // A refused match must give back exactly the program that went in, so the expected text is
        // taken from the list before the DAG sees it.
        const std::string text = Text(list);
        Build();
        EXPECT_EQ(WrittenBack(), text) << c.what;
    }
}

}  // namespace
