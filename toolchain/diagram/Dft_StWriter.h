#pragma once
// The ST writer of one diagram translation.
//
// After CreateTree the writer checks every element (blocks must be operators
// of the table, functions or function blocks; variables must be declared and
// wired to pins of their type), then translates the networks in reading order
// of their top-left element. A network pass walks the elements from their
// start elements back over their predecessors and on along their successors;
// each link appends the source's text to the target's (calls as name(a,b),
// infix operators in parentheses with single blanks, contacts ANDed with "&",
// OR rails as (a OR b)); a source whose text was taken in whole leaves the
// network. Every element gets a sequence number when nothing feeds it any
// more; the elements left carry statements, written in the order of their
// sequence numbers. Loops are cut before the walk by feedback variables.
// An edge contact's memory takes the value the contact read right after the
// last statement that reads the contact. Every body ends with the end label
// "__GL __LG0000;" (with "_" and the body's number after the POU's first
// body). In order mode nothing is written: the numbers of the
// elements in execution order are reported instead.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolchain/diagram/Dft_Diagram.h"
#include "toolchain/diagram/Dft_Messages.h"
#include "toolchain/diagram/Dft_Operators.h"

// What the symbol table says of a name an element carries.
struct Dft_CSymbolInfo {
    bool found = false;
    bool variable = false;  // a variable (an array or structure variable too)
    bool constant = false;
    bool input = false;     // an input parameter
    uint16_t access = 3;    // 1 write only, 2 read only, 3 free
    bool scalar = true;     // neither an array nor of an array or structure type
    bool array = false;
    std::string typeName;   // an array or structure: the name of its type (or its shape)
    std::string elementType;  // an array: the diagram name of its elements' type
    bool sfcChild = false;  // an SFC child block, or an instance of one
};

// What the writer needs to know of the POU's names (the compiler's symbol
// table behind it, or a test's table).
class Dft_ISymbols {
public:
    enum BlockKind { NONE, FUNCTION, FB_TYPE, FB_INSTANCE };
    virtual ~Dft_ISymbols() = default;
    virtual BlockKind KindOfBlock(const std::string& upperName) const = 0;
    // The type name of a declared variable ("BOOLEAN", "DINT", ...); empty when undeclared.
    virtual std::string VariableType(const std::string& upperName) const = 0;
    // Output parameter pin of a function block type (of an instance's type); empty when none.
    virtual std::string OutputName(const std::string& upperBlock, uint16_t pin) const = 0;
    // Declares a variable the translation needs (temporaries, edge memories)
    // of an elementary type, and an instance of a function block type; false
    // when it cannot be declared.
    virtual bool DeclareVariable(const std::string& name, const std::string& typeName) = 0;
    virtual bool DeclareInstance(const std::string& name, const std::string& upperBlock) = 0;
    // Declares a variable that stores output pin of a block (a function's
    // result): of the output's shape when that is an array, else as
    // DeclareVariable does.
    virtual bool DeclareValueVariable(const std::string& name, const std::string& typeName,
                                      const std::string& /*upperBlock*/, uint16_t /*pin*/) {
        return DeclareVariable(name, typeName);
    }
    // Declares a temporary of the translation ("__EDTMP"): as
    // DeclareValueVariable, with temporary storage outside a function block.
    virtual bool DeclareTemporary(const std::string& name, const std::string& typeName, const std::string& upperBlock,
                                  uint16_t pin) {
        return DeclareValueVariable(name, typeName, upperBlock, pin);
    }
    // The number of input (output) parameters of a function or function
    // block (of an instance's type); -1 when not known.
    virtual int PinCount(const std::string& /*upperBlock*/, bool /*output*/) const { return -1; }
    virtual std::string InputType(const std::string& /*upperBlock*/, uint16_t /*pin*/) const { return {}; }
    // The name of input parameter pin of a function block (of an instance's
    // type), without the type's name; empty when unknown.
    virtual std::string InputName(const std::string& /*upperBlock*/, uint16_t /*pin*/) const { return {}; }
    // The type name of output pin of a function (its result) or function
    // block (of an instance's type); empty when unknown.
    virtual std::string OutputType(const std::string& /*upperBlock*/, uint16_t /*pin*/) const { return {}; }

    // The module-0 message the compiler's name resolution gives a variable
    // name it cannot resolve (an index not closed, a member or a count of
    // indexes its type does not have, a bit beyond its bits); 60, an
    // unknown word, when it gives none.
    virtual int32_t UnresolvedMessage(const std::string& /*upperName*/) const { return dft_msg::UNKNOWN_WORD; }
    // What the symbol table says of a name; not found by default.
    virtual Dft_CSymbolInfo Describe(const std::string& /*upperName*/) const { return {}; }
    // The same of what a path of members and elements ("S.ARR", "T[2].V")
    // reaches, read part by part; not found by default.
    virtual Dft_CSymbolInfo DescribePath(const std::string& /*upperName*/) const { return {}; }
    // The same of input (output) parameter pin of a function or function
    // block (of an instance's type); not found by default.
    virtual Dft_CSymbolInfo ParameterShape(const std::string& /*upperBlock*/, uint16_t /*pin*/, bool /*output*/) const {
        return {};
    }
    // A block written in C, whose array parameters take arrays of the same
    // elements whatever their bounds (with a warning).
    virtual bool IsCBlock(const std::string& /*upperBlock*/) const { return false; }
    // Output pin of a function (its result) or function block is an array or
    // a structure.
    virtual bool IsCompositeOutput(const std::string& /*upperBlock*/, uint16_t /*pin*/) const { return false; }

    // The function block being compiled (nothing without one). In a block
    // DeclareVariable and DeclareInstance add members to its instance data.
    // A name of the block's own data, written with the block's name before it.
    virtual bool IsBlockMember(const std::string& /*upperName*/) const { return false; }
    // The size of the block's data with its layout computed again.
    virtual int32_t BlockDataSize() { return 0; }
    // The size the resource's previous build recorded for the block; false when none.
    virtual bool PreviousBlockSize(int32_t& size) const {
        size = 0;
        return false;
    }
    // The bytes a variable of an elementary type takes.
    virtual int32_t TypeSize(const std::string& /*typeName*/) const { return 0; }
    // The BOOL array "__MO_BARRAY_<block>" [0..count-1] and the block's
    // member "__MO_BPARAM" of that type, which fill its data up.
    virtual bool DeclareFiller(int32_t /*count*/) { return false; }
    // After the translation: when members were added, the block's layout is
    // computed again and its symbol takes the new size.
    virtual void RefreshBlockLayout() {}
};

// What the compile request tells the translation about the POU.
struct Dft_CCompileSettings {
    enum PouKind { PROGRAM, FUNCTION, FUNCTION_BLOCK };
    PouKind pouKind = PROGRAM;
    bool parameterMemory = false;  // block outputs kept in "__MO_" memories
    bool reserve = false;          // memories declared and listed in the ".fmo" file
    int32_t reserveSize = 0;
    bool simulator = false;        // the target is the simulator
    // The diagram's place among the diagram bodies of its POU (the body, or
    // the actions and conditions of a chart), from 0: the edge memories of
    // every body but the first carry it, as each body numbers its elements
    // from 1 again.
    int32_t body = 0;
};

// "BOOL" for "BOOLEAN", the unsigned integers for the bit strings, the other
// elementary names themselves; empty for any other name.
std::string Dft_CanonicalTypeName(const std::string& name);

// from widens to to: equal names, or an integer type into a wider one.
bool Dft_CanWiden(const std::string& from, const std::string& to);

// "NOT(x)", and x negated when negated is set.
inline std::string Dft_Not(const std::string& x) { return "NOT(" + x + ")"; }
inline std::string Dft_WrapIf(bool negated, const std::string& x) { return negated ? Dft_Not(x) : x; }

class Dft_CStWriter {
public:
    Dft_CStWriter(Dft_CDiagram& diagram, const Dft_COperatorTable& operators, Dft_ISymbols& symbols,
                  const dft_msg::Reporter& reporter)
        : m_diagram(diagram), m_operators(operators), m_symbols(symbols), m_reporter(reporter) {}

    // Files every parameter element under the record of its block (its pin
    // beside it) and gives it one input and one output; before CreateTree.
    void GroupParameters();
    // Names and pin types of every element: the number of faults reported.
    int CheckElements();
    // Its two halves: the names and types of the elements (before the links
    // are connected), then the links each element needs and the pin types.
    int FirstCheck();
    // An input of a function block that no link feeds keeps its value: the
    // call passes the instance's own input (a variable element and its link
    // are added before the tree is made).
    void FeedOpenBlockInputs();
    int SecondCheck();
    // Orders the networks and translates each: 1, or 0 when an instance
    // could not be declared (traced).
    int TranslateNetworks();
    // Writes the statements of every network in execution order and the
    // closing text (not in order mode). The numbers of the executed blocks
    // go to orderArray in the order their statements run, those of the other
    // elements that count for the order to otherArray (its count through
    // otherCount); the result is the count of orderArray. Both lists stay
    // for Executed and NotExecuted.
    int32_t EmitNetworks(int32_t* otherCount = nullptr, int32_t* orderArray = nullptr, int32_t* otherArray = nullptr);
    const std::vector<int32_t>& Executed() const { return m_executed; }
    const std::vector<int32_t>& NotExecuted() const { return m_notExecuted; }
    void SetOrderMode(bool on) { m_orderMode = on; }
    // The literals the name check recorded.
    void SetConstants(const std::vector<Dft_CConstant>& constants) { m_constants = constants; }
    bool IsLiteralConstant(const std::string& text) const;
    const std::string& Text() const { return m_text; }
    int32_t WarningCount() const { return m_warnings; }
    void SetSettings(const Dft_CCompileSettings& settings) { m_settings = settings; }

    // Memory variables: kept in eight lists by type; the combined list is
    // BOOL, SINT/USINT, DINT/UDINT, REAL, TIME/DATE, STRING, INT/UINT, then
    // the 64-bit types. AddMemoryVariable returns 1 (nothing kept) for a type
    // of no list.
    int AddMemoryVariable(const std::string& name, const std::string& type);
    std::vector<std::pair<std::string, std::string>> CombinedMemoryList() const;
    // Declares the memories: a program's when the request reserves them; a
    // function block's as members, counted against the size its previous
    // build recorded (or the request's reserve on a first build) and filled
    // up to it. 1, or 0 when they do not fit (message 65; the simulator
    // takes them all the same).
    int DeclareMemoryVariables();
    // Writes outputPath + ".fmo" (one "name,type" line per memory) when the
    // request reserves memories and there are some; else deletes it.
    void WriteMemoryList(const std::string& outputPath) const;

private:
    // Element texts.
    void InitElementText(Dft_CElement* e);
    void ClassifyBlock(Dft_CElement* box);
    std::string MakeInstanceName(Dft_CElement* box);
    std::string MakeMemo(const Dft_CElement* contact);
    // Declares a BOOL of the translation unless it exists; a failure is
    // reported at the element.
    void DeclareEdgeVariable(const std::string& name, const Dft_CElement& at);
    // For each statement of a network in the order written, what runs
    // before it and the updates of the edge memories it is the last to read
    // ("" for most).
    struct MemoUpdate {
        std::string before, after;
    };
    std::vector<MemoUpdate> MemoUpdates(const std::vector<Dft_CElement*>& work);
    // Appends what runs before e, e's statement, its trailer and then the
    // memory updates; a conditional jump or return takes them also before
    // it jumps.
    void EmitStatement(const Dft_CElement& e, const MemoUpdate& updates);
    // The labels of the diagram's jumps and of its end (where a return
    // jumps): those of every body but the POU's first carry its number, as
    // the bodies of one step of a chart run in one piece of code.
    std::string JumpLabel(const std::string& name) const;
    std::string EndLabel() const;
    std::string OutputReference(Dft_CElement* source, const Dft_CElement* target);
    bool WrapConstantOperation(Dft_CElement* e);
    void SintCheck(Dft_CElement* q);
    void DeclareTemporaries();
    // The type a variable element takes from its neighbours: what it feeds
    // first, else what feeds it; unchanged when neither says.
    std::string InferVariableType(Dft_CElement* v);
    // The type of a temporary holding output pin of source: the output's
    // type for a function block, else what its neighbours give.
    std::string OutputTypeForTemporary(Dft_CElement* temporary, const Dft_CElement* source, uint16_t pin);
    std::string BlockSymbolName(const Dft_CElement* box) const;
    int DeclareBlockMemories(const std::vector<std::pair<std::string, std::string>>& memories);
    Dft_ISymbols::BlockKind KindOfBlock(const Dft_CElement* box) const;

    // The network pass.
    std::vector<Dft_CNetworkRecord*> OrderNetworks();
    void TranslateNetwork(Dft_CNetworkRecord& network);
    std::vector<Dft_CElement*> CollectStartElements() const;
    void TranslateElement(Dft_CElement* p);
    void TranslateElementWalk(Dft_CElement* p);
    void Sequence(Dft_CElement* s, Dft_CElement* p);
    void TranslateInputs(Dft_CElement* p);
    void FollowOutputs(Dft_CElement* p);
    void TranslateLink(Dft_CElement* source, Dft_CElement* target);
    void ReleaseSource(Dft_CElement* source, int result);
    int NextSequence() { return m_sequence++; }

    // Link handlers: 1 when the source was absorbed into the target.
    int AppendArgument(Dft_CElement* source, Dft_CElement* target);
    int AppendParameter(Dft_CElement* source, Dft_CElement* target);
    int AppendOperand(Dft_CElement* source, Dft_CElement* target);
    int SourceValue(Dft_CElement* source, const Dft_CElement* target, std::string& s);
    int PassThroughOperator(Dft_CElement* source, Dft_CElement* target);
    int NegOperator(Dft_CElement* source, Dft_CElement* target);
    int NotOperator(Dft_CElement* source, Dft_CElement* target);
    int AssignFromVariable(Dft_CElement* q, Dft_CElement* v);
    int AssignFromBlock(Dft_CElement* q, Dft_CElement* v);
    int AssignFromFunctionBlock(Dft_CElement* q, Dft_CElement* v);
    int AssignFromLadder(Dft_CElement* q, Dft_CElement* v);
    int AssignFromRail(Dft_CElement* v);
    int PowerFlow(Dft_CElement* source, const Dft_CElement* target, std::string& p);
    int IntoContact(Dft_CElement* source, Dft_CElement* contact);
    int IntoCoil(Dft_CElement* source, Dft_CElement* coil);
    int IntoOr(Dft_CElement* source, Dft_CElement* orr);
    int Conditional(Dft_CElement* source, Dft_CElement* target);

    // Feedback loops.
    void MarkFeedback();
    void BreakFeedback();
    // Cuts the links of c to the successors of its own loop (loops: Dft_LoopNumbers of the network).
    void CutLoops(Dft_CElement* c, const std::unordered_map<const Dft_CElement*, int>& loops);
    Dft_CElement* MakeFeedbackTemporary(Dft_CElement* c, uint16_t pin);
    void Renumber();
    // What one renumbering keeps between the elements it counts.
    struct AncestorWalk {
        std::unordered_set<const Dft_CElement*> inList;  // the network's elements
        std::vector<Dft_CElement*> marked;              // marks to clear after an element
        std::unordered_map<const Dft_CElement*, int> alone;
    };
    int CountAncestors(Dft_CElement* e, AncestorWalk& walk);
    int CountAlone(const Dft_CElement* p, const Dft_CElement* successor, AncestorWalk& walk);

    int CheckBlock(Dft_CElement* box);
    int CheckConnections();
    int CheckElementLinks();
    int CheckSymbolBlock(Dft_CElement* b);
    int CheckSymbolBlockInputs(Dft_CElement* b);
    int CheckSymbolBlockOutputs(Dft_CElement* b);
    int CheckInputPin(Dft_CElement* b, size_t pin, const std::string& t, const Dft_CSymbolInfo& q = {});
    int CheckVariableType(Dft_CElement* e, const std::string& required);
    int ApplyOrCheckType(Dft_CElement* e, const std::string& t);
    int CheckVariable(Dft_CElement* e, const std::string& required);
    int CheckOutputTargets(Dft_CElement* e);
    int CheckAccess(Dft_CElement* e);
    int CheckVariableSources(Dft_CElement* v);
    int CheckParameterLink(Dft_CElement* b, Dft_CElement* s, const Dft_CSymbolInfo& q, const std::string& t,
                           bool output);
    int CheckOperatorPins(Dft_CElement* box, const Dft_COperator& op);
    int CheckOperatorOutputs(Dft_CElement* b, const Dft_COperator& op);
    int CheckOperatorInputs(Dft_CElement* b, const Dft_COperator& op);
    int CheckOperatorBlockSource(Dft_CElement* b, size_t pin, Dft_CElement* s, const std::string& p, int family);
    int UnifyTypes(Dft_CElement* s, Dft_CElement* b);
    int Mismatch(int32_t number, Dft_CElement* at, const std::string& type);

    Dft_CDiagram& m_diagram;
    const Dft_COperatorTable& m_operators;
    Dft_ISymbols& m_symbols;
    const dft_msg::Reporter& m_reporter;
    std::string m_text;
    // The edge memories, each with the name of the variable its contact reads.
    std::map<std::string, std::string> m_memos;
    std::set<std::string> m_instances;
    std::set<std::string> m_declared;
    std::vector<Dft_CConstant> m_constants;
    std::vector<Dft_CNetworkRecord*> m_order;
    std::vector<int32_t> m_executed, m_notExecuted;
    std::vector<Dft_CElement*>* m_current = nullptr;
    std::vector<Dft_CElement*> m_deferred;
    // The elements the walk of the current network released: they leave its
    // list when the walk ends.
    std::unordered_set<const Dft_CElement*> m_released;
    int32_t m_sequence = 1;
    int m_walkDepth = 0;
    int m_walkLimit = 0;
    bool m_walkFailed = false;
    int32_t m_instanceErrors = 0;
    int32_t m_warnings = 0;
    bool m_orderMode = false;
    Dft_CCompileSettings m_settings;
    std::vector<std::pair<std::string, std::string>> m_memories[8];
};
