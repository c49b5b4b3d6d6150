// The optimizer's node links, graph walks and list texts.
#include "toolchain/optimizer/Gclb_Node.h"

#include <gtest/gtest.h>

namespace {

// Owns the nodes of one test. The container holds pointers, so the raw pointers returned by Add()
// stay valid while further nodes are added.
struct Graph {
    cls_gclb0gra list;
    cls_gclb0nod* Add() {
        list.m_nodes.push_back(std::make_unique<cls_gclb0nod>());
        return list.m_nodes.back().get();
    }
};

// The double edge from p shows that every occurrence is replaced: p ends with r twice, and r has p
// twice as predecessor. The edge to s is cut and not handed on to r.
TEST(NodeGraphTest, UnlinkReplacesEveryOccurrenceAndLeavesTheSuccessors) {
    Graph g;
    cls_gclb0nod *p = g.Add(), *n = g.Add(), *r = g.Add(), *s = g.Add();
    p->AddEdge(n);
    p->AddEdge(n);
    n->AddEdge(s);
    n->Unlink(r);
    EXPECT_EQ(p->Succ, (GCLB_NodeList{r, r}));
    EXPECT_EQ(r->Pred, (GCLB_NodeList{p, p}));
    EXPECT_TRUE(s->Pred.empty());
    EXPECT_FALSE(n->HasPred() || n->HasSucc());

    // One call removes both parallel edges, at both ends.
    p->RemoveEdge(r);
    EXPECT_TRUE(p->Succ.empty() && r->Pred.empty());
    EXPECT_EQ(p->GetSecondSucc(), nullptr);
}

TEST(NodeGraphTest, OperandsKeepTheirUsers) {
    Graph g;
    cls_gclb0nod *n = g.Add(), *a = g.Add(), *b = g.Add();
    n->SetLeft(a);
    n->SetRight(a);
    // A node used as left and right operand lists its user twice, so clearing one side below takes
    // away just one entry.
    EXPECT_EQ(a->Pred, (GCLB_NodeList{n, n}));
    EXPECT_EQ(n->GetOperandCount(), 2);
    n->SetLeft(nullptr);
    EXPECT_EQ(a->Pred, (GCLB_NodeList{n}));
    n->SetRight(b);  // a non-null operand replaced: the old one keeps n
    EXPECT_EQ(a->Pred, (GCLB_NodeList{n}));
    EXPECT_EQ(b->Pred, (GCLB_NodeList{n}));
    EXPECT_FALSE(n->IsLeaf());
}

// A diamond: a leads to b and c, and both lead to d. Each walk collects d once, and the pre-order
// list leaves out the start node while the post-order list ends with it.
TEST(NodeGraphTest, TraversalsCollectInPreOrderAndPostOrder) {
    Graph g;
    cls_gclb0nod *a = g.Add(), *b = g.Add(), *c = g.Add(), *d = g.Add();
    a->AddEdge(b);
    a->AddEdge(c);
    b->AddEdge(d);
    c->AddEdge(d);
    GCLB_NodeList pre, post;
    GCLB_Cursor cursor{a, a, &pre, GRA_COLLECT_PREORDER};
    g.list.Traverse(cursor);
    EXPECT_EQ(pre, (GCLB_NodeList{b, d, c}));
    // The second walk starts from a again and meets every node, so the first one leaves no visited
    // state that would stop it.
    cursor = GCLB_Cursor{a, a, &post, GRA_COLLECT_POSTORDER};
    g.list.Traverse(cursor);
    EXPECT_EQ(post, (GCLB_NodeList{d, b, c, a}));

    // From a node without successors only its ActionBack runs.
    GCLB_NodeList single;
    cursor = GCLB_Cursor{d, d, &single, GRA_COLLECT_POSTORDER};
    g.list.Traverse(cursor);
    EXPECT_EQ(single, (GCLB_NodeList{d}));
}

// The text is replaced, not appended to, and every value is followed by a space, the last one too.
TEST(NodeGraphTest, ListTexts) {
    std::string text = "old";
    LstToStr({}, text, LST_DECIMAL);
    EXPECT_EQ(text, "");
    LstToStr({1, -2, 255}, text, LST_DECIMAL);
    EXPECT_EQ(text, "1 -2 255 ");
    LstToStr({255, 16}, text, LST_HEX);
    EXPECT_EQ(text, "ff 10 ");
    // Values that would pass 254 characters are left out; later short ones still fit.
    std::vector<int64_t> many(30, 123456789);
    // Each of the long values takes 10 characters with its space. 25 of them make 250, a 26th
    // would make 260 and is left out, and "7 " still fits, giving 252.
    many.push_back(7);
    LstToStr(many, text, LST_DECIMAL);
    EXPECT_EQ(text.size(), 252u);
    EXPECT_EQ(text.substr(text.size() - 2), "7 ");
    // A format that is neither decimal nor hexadecimal empties the text.
    LstToStr({1}, text, 9);
    EXPECT_EQ(text, "");
}

}  // namespace
