#pragma once
// The expression DAG of a basic block: cls_gclb0dag, a list of cls_gclb0ndg
// nodes in creation order, one leaf for each value the block reads and one
// node for each instruction, and the write-back of the DAG as CI code.
//
// Takes: the instructions of one block, in order, and the compile context
// (symbol table, CI operators, TRUE and FALSE constants). Leaves: a DAG the
// local optimisation rewrites, and new CI instructions written back from it.
// A value read by an instruction is linked to the latest node of the block
// that gives it. Labels, step numbers and bounds get leaves of their own, so
// that a number never meets a symbol of the same number.
//
// The DAG relies on what the compiler guarantees of its "__TMP" temporaries:
// each is assigned once and read once, after its assignment, in the same
// block. The renamings below change a temporary's assignment only where that
// holds for the block and no other access to the renamed variable lies
// between.
#include "toolchain/optimizer/Gclb_Decision.h"
#include "toolchain/optimizer/Gclb_Node.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class cls_gclb0cin;
class cls_gclb0ctx;
class cls_gclb0dag;
class cls_gclb0smb;

// A constant node's value (noeud_cte).
struct GCLB_ConstValue {
    uint32_t type = 0;
    bool known = false;  // false: a constant of a type without a value here
    uint64_t bits = 0;   // integer types, BOOL, TIME, DATE: two's complement
    float real = 0;      // REAL
    double lreal = 0;    // LREAL
    std::string text;    // STRING: the characters
};

// What the value of a leaf is.
enum class GCLB_LeafKind : uint8_t { Symbol, Label, Number };

class cls_gclb0ndg : public cls_gclb0nod {
public:
    // NewNode + InitDagNode.
    explicit cls_gclb0ndg(cls_gclb0ctx* ctx);

    int32_t etiquette = -1;
    int32_t val_init = -1;
    std::vector<int32_t> identif;
    std::vector<int32_t> Diff;
    std::unique_ptr<cls_gclb0bdd> fb;
    uint8_t type = 0;
    uint8_t indic = 0;
    uint8_t regis = 0;
    uint8_t TypExp = 0;
    int32_t m_lListable = 1;
    GCLB_LeafKind m_leafKind = GCLB_LeafKind::Symbol;
    // An instruction the DAG does not model, written back as it came.
    std::unique_ptr<cls_gclb0cin> m_pKept;
    // Where the node stands in the list of the DAG that holds it: its place
    // and a key that grows along the list (set by that DAG).
    const cls_gclb0dag* m_pOwner = nullptr;
    cls_gclb0gra::Nodes::iterator m_self;
    int64_t m_lOrder = 0;

    // ---- common operations
    void Dump() const override;
    void FreeContents() override;
    void Reset() override;
    uint8_t GetIndic() const override { return indic; }
    void SetIndic(uint8_t v) override { indic = v; }

    // ---- setters that check their values
    void PutValInit(int32_t value);
    void ecrire_etiq(int32_t oper);
    void ecrire_regis(int16_t value);

    // ---- queries
    cls_gclb0smb* Symbol() const;
    bool IsTmpNode() const;
    // 0 when the node is a constant (its value in `value`), 1 otherwise.
    int noeud_cte(GCLB_ConstValue& value) const;
    int32_t GetFirstIdent() const;
    // The first identifier that is not a temporary, -1 when none.
    int32_t GetFirstIdentNonVt() const;
    // The symbol that holds the value: the first identifier, else val_init.
    int32_t GetValue() const;
    // Adds a further identifier of the value; a negative one is refused.
    void AddIdent(int32_t ident);
    // One copy from the first identifier into each further one.
    void ListOtherAffect(GCLB_CodeList& list) const;
    // Appends each identifier of `list` (AddIdent); null is refused.
    void AddListIdent(const std::vector<int32_t>* list);
    // The identifiers of the node's value into `list` (emptied first): the
    // further identifiers, else val_init. False, with a trace line, for a
    // null list, a node that gives no value of its own, or a value without
    // any identifier.
    bool GetListIdent(std::vector<int32_t>* list) const;
    // A node that gives a value but has no identifier at all gets a new
    // temporary of its value's type as val_init. False when the node needed
    // one and none could be made.
    bool AffectVTs();
    // Keeps the first further identifier and every one that is not a
    // temporary; the other temporaries leave the list.
    void DelAllVtWithoutFirst();
    // Replaces the further identifiers; null is refused.
    void ecrire_ident(const std::vector<int32_t>* list);
    // Replaces the decision-graph record; null is refused.
    void ecrire_fb(std::unique_ptr<cls_gclb0bdd> record);
    // The node is written back: its write-back flag is 1 and it has an
    // operand or is an instruction without any.
    bool IsListable() const;
    // An instruction node that may read or write any variable (calls,
    // standard operators, instructions kept as they came).
    bool IsBarrier() const;
    // The node writes a symbol: an assignment whose destination is val_init.
    bool Assigns() const;
    bool Reads(int32_t value) const;
    void KeepTmp() const;
    // Writes the node back as a new instruction when it is listable.
    void ListCodeNode(GCLB_CodeList& list);
    std::unique_ptr<cls_gclb0cin> recupere_code() const;

    cls_gclb0ndg* Left() const { return static_cast<cls_gclb0ndg*>(GetLeft()); }
    cls_gclb0ndg* Right() const { return static_cast<cls_gclb0ndg*>(GetRight()); }
    cls_gclb0ctx* Context() const { return m_pCtx; }

private:
    // The first identifier, else val_init; a negative one is traced.
    int32_t FirstIdent(const char* operation) const;

    cls_gclb0ctx* m_pCtx;
};

// Action cases of the DAG list's walks. The cursor's data is a GCLB_DagWalk.
enum : uint8_t {
    DAG_COLLECT_1 = 1,      // ActionGo collects listable assignment nodes
    DAG_COLLECT_2 = 2,      // the same; ActionBack also collects every node
    DAG_COLLECT_MARK = 3,   // the same; ActionBack marks every node but the start
    DAG_COUNT_REGISTERS = 4 // ActionGo counts the registers a value needs
};

struct GCLB_DagWalk {
    GCLB_NodeList nodes;
    uint8_t mark = 0;  // the indic that case 3 stores
};

class cls_gclb0dag : public cls_gclb0gra {
public:
    explicit cls_gclb0dag(cls_gclb0ctx* ctx) : m_pCtx(ctx) {}

    int32_t& ErrorCount() { return m_lFields[0]; }
    int32_t& CopyMatching() { return m_lFields[2]; }
    int32_t& OperationMatching() { return m_lFields[3]; }
    int32_t& ListedCount() { return m_lFields[4]; }
    int32_t GetListedCount() const { return m_lFields[4]; }
    cls_gclb0ctx* Context() const { return m_pCtx; }

    static cls_gclb0ndg* At(const Nodes::iterator& it) {
        return static_cast<cls_gclb0ndg*>(it->get());
    }
    static const cls_gclb0ndg* At(const Nodes::const_iterator& it) {
        return static_cast<const cls_gclb0ndg*>(it->get());
    }

    // The node nearest the end that gives the value of symbol `value`.
    cls_gclb0ndg* LatestNode(int32_t value) const;
    // LatestNode, else a new leaf appended (symbols; negative values always
    // get a fresh leaf).
    cls_gclb0ndg* Leaf(int32_t value);
    // LatestNode, else a new leaf inserted before `position`.
    cls_gclb0ndg* LeafBefore(int32_t value, Nodes::iterator position);
    // Always a new leaf, appended.
    cls_gclb0ndg* FreshLeaf(int32_t value, GCLB_LeafKind kind = GCLB_LeafKind::Symbol);
    // The leaf of a label, shared by the jumps and the label of the block.
    cls_gclb0ndg* LabelLeaf(int32_t label);

    void AddInstruction(const cls_gclb0cin& instruction);
    // The node holds its value in symbol `value` from now on.
    void Rename(cls_gclb0ndg& node, int32_t value);
    // Frees and deletes every node.
    void Clear() override;
    // KeepTmp and the count of users of every assignment node.
    void Prepare();
    // Every node, in order, written back.
    void ListCodeCi(GCLB_CodeList& list);
    void DeleteNodesOfType(uint8_t type);
    void RetargetJumps(int32_t label);

    // Walk actions (cases above); other cases are traced and stop the walk.
    int ActionGo(GCLB_Cursor& cursor) override;
    void ActionBack(GCLB_Cursor& cursor) override;

    // No node strictly between `from` and `to` writes symbol `value`, and
    // no barrier lies between (constants never change).
    bool StableBetween(int32_t value, const cls_gclb0nod* from, const cls_gclb0nod* to) const;
    // No node strictly between reads or writes `value`, and no barrier.
    bool UntouchedBetween(int32_t value, const cls_gclb0nod* from, const cls_gclb0nod* to) const;

private:
    cls_gclb0ndg* Append(std::unique_ptr<cls_gclb0ndg> node);
    void BuildNode(cls_gclb0ndg& node, const cls_gclb0cin& instruction);
    // Step 2 of adding a copy x := t: the node that computed t computes x.
    bool RenameOnCopy(const cls_gclb0cin& instruction);
    // With copy or operation matching on: an earlier temporary node that
    // computes the same operation of the same operand nodes computes the
    // instruction's destination instead.
    bool ReuseMatching(const cls_gclb0cin& instruction, cls_gclb0ndg* left, cls_gclb0ndg* right);
    template <class F>
    bool NoneBetween(const cls_gclb0nod* from, const cls_gclb0nod* to, F&& bad) const;
    // The node's key between the nodes around `position`, where it goes.
    int64_t OrderBefore(Nodes::iterator position);
    // The node is one LatestNode may give for its val_init.
    static bool Gives(const cls_gclb0ndg& node);
    void Index(cls_gclb0ndg* node);
    void Unindex(cls_gclb0ndg* node);

    cls_gclb0ctx* m_pCtx;
    // For each symbol, the nodes that give its value, in list order: the
    // latest is found without walking the list.
    std::unordered_map<int32_t, std::vector<cls_gclb0ndg*>> m_givers;
    int64_t m_lNextOrder = 0;
};
