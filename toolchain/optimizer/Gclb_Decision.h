#pragma once
// Decision graphs of boolean values: decision nodes (cls_gclb0nbd) that
// test a variable and branch to two children, held by the record
// (cls_gclb0bdd) that every DAG node owns, and their translation into
// conditional jumps, labels and copies.
//
// Takes: a decision graph and the compile context (label table, CI operator
// and TRUE constant). Leaves: CI instructions appended to a code list.
// No pass of the optimizer fills a decision graph yet: every DAG node's
// record stays empty and its translation writes nothing.
#include "toolchain/optimizer/Gclb_Node.h"

#include <list>
#include <memory>

class cls_gclb0cin;
class cls_gclb0ctx;
using GCLB_CodeList = std::list<std::unique_ptr<cls_gclb0cin>>;

class cls_gclb0nbd : public cls_gclb0nod {
public:
    // InitDecisionNode.
    explicit cls_gclb0nbd(cls_gclb0ctx* ctx) : m_pCtx(ctx) {}

    int32_t etiquette = -1;
    std::vector<int32_t> result;
    int32_t objet = -1;
    uint8_t traduit = 0;

    // Kinds 1 to 9 by the children and their objects; 0 for a shape outside.
    int GetDecisionKind() const;
    bool IsTerminal() const;
    int32_t temps_noeud() const;
    // Writes this node's instructions for the graph whose root is `root`.
    void GenCode(const cls_gclb0nbd& root, GCLB_CodeList& list) const;
    void GenLabel(GCLB_CodeList& list) const;
    void GenResults(GCLB_CodeList& list) const;

    void Dump() const override;
    void FreeContents() override;

private:
    bool IsTrue() const;
    cls_gclb0nbd* Child(size_t i) const;
    cls_gclb0ctx* m_pCtx;
};

// Action cases of the decision graph list.
enum : uint8_t { BDD_LABEL = 1, BDD_COUNT = 3, BDD_CODE = 4 };

// The decision-graph record of a DAG node.
class cls_gclb0bdd : public cls_gclb0gra {
public:
    explicit cls_gclb0bdd(cls_gclb0ctx* ctx) : m_pCtx(ctx) {}

    bool IsEmpty() const { return m_nodes.empty(); }
    // Appends a new decision node owned by the record.
    cls_gclb0nbd* NewNode();
    // The first node without parents, or null.
    cls_gclb0nbd* Root() const;
    // Writes the CI code of the graph below the root; false without a root.
    bool Translate(GCLB_CodeList& list);

    int ActionGo(GCLB_Cursor& cursor) override;
    void ActionBack(GCLB_Cursor& cursor) override;

    // Counting action: paths ending in terminal kinds and the longest total.
    struct Count {
        int32_t total = 0;
        int32_t paths = 0;
        int32_t longest = 0;
    };

private:
    cls_gclb0ctx* m_pCtx;
};
