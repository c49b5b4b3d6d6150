#pragma once
// The ST compiler: statements, expressions, variable references and calls
// compiled into CI lines while the ST lexer reads them.
//
// Takes: the lexer attached to the text (Gcst_Lexer.h) and its compile
// context: keyword, POU symbol, type, label and CI operator tables, the CI
// writer and the open output file. Leaves: CI lines in the output file,
// temporaries, labels and constants in the POU's tables, numbered messages
// of module 0. Needs before: gcst0lex_Init and gcst0lex_Attach.
//
// With the context's structured-C flag set (C mode) no CI line is written:
// every expression record carries its C text as pieces (m_c) and the
// statements hand them to the C source generator (toolchain/codegen/Gcsc_Scc.h),
// which writes C lines into the same output file. Constructs the C half
// does not cover yet report message 910.
//
// Results: the statement rules give 0 when their construct was recognised
// (errors inside included) and 1 when it was not; the expression levels 0
// on success and 1 on failure.
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Operand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;
class gcsc0scc_CScc;
enum GCST_Keyword : uint32_t;

namespace gcst {

using Pieces = std::vector<std::string>;
// Members selected one after the other, each with its offset constant
// (none for a step's field).
using Selections = std::vector<std::pair<cls_gclb0smb*, cls_gclb0smb*>>;

// True while the POU is compiled for a Structured-C target.
bool CMode();
// The C source generator of the compile in C mode (made on first use).
gcsc0scc_CScc& Scc();
// Ends the generator of the compile; the next C compile makes a new one.
void EndScc();
// Pushes pieces onto the generator's pending statement.
void PushPieces(const Pieces& pieces);
// Runs `write` on an expression stack of its own and gives what it left
// there; the pending pieces of the statement are kept as they were.
Pieces OnOwnStack(const std::function<void()>& write);
// The keyword table's symbol of a keyword ("[", "]", "."), which the
// generator's access path takes as an element; nullptr without one.
cls_gclb0smb* KeywordSymbol(GCST_Keyword keyword);
// Reports that a construct has no C form yet (message 910).
void NotInC(const std::string& what);
// Writes the C assignment of the pieces to an elementary symbol; a
// `literal` value (of literals alone) is cast to an integer target's type.
void WriteCAssignment(cls_gclb0smb& target, const Pieces& value, bool literal = false);
// Writes the C assignment of the value's pieces to the target's pieces, an
// elementary place (a member or element) of `element`'s type; `literal` as
// for WriteCAssignment.
void WriteCStore(const cls_gclb0smb& element, const Pieces& target, const Pieces& value, bool literal = false);

cls_gclb0ctx& Ctx();
// The context's CI writer, or a plain one when the context has none.
cls_gclb0cin& Writer();

// The elementary type code of a symbol (its own, else its type symbol's);
// 0 for a user type.
uint32_t TypeOf(const cls_gclb0smb* s);
bool IsElementary(uint32_t type);
bool IsInteger(uint32_t type);
bool IsWriteOnly(const cls_gclb0smb* s);
bool IsVarOrConst(const cls_gclb0smb* s);
// A compiler temporary that an operation may overwrite with its result.
bool IsReusableTemp(const cls_gclb0smb* s);
// How a message names an operand: a compiler constant by its value.
std::string OperandText(const cls_gclb0smb* s);

cls_gclb0smb* NewTemp(uint32_t type);
cls_gclb0smb* NewPointedTemp(cls_gclb0smb* related);
cls_gclb0smb* DintConstant(int64_t value);
// Keeps a temporary from being handed back at the end of a statement.
void Lock(cls_gclb0smb* s);
void Unlock(cls_gclb0smb* s);
void ReleaseTemps();

// A member of the function block being compiled lives in the block's data:
// gives that data's symbol ("__" and the block's name) and the member's
// offset there as a DINT constant; nullptr for any other symbol.
cls_gclb0smb* OwnBlockData(const cls_gclb0smb* s, cls_gclb0smb*& offset);

// The destination type of the value compiled while it lives (an
// assignment's target, a typed input of a call), the one before restored
// after it.
class DestinationScope {
public:
    DestinationScope(cls_gclb0ctx& ctx, uint32_t type);
    ~DestinationScope();
    DestinationScope(const DestinationScope&) = delete;
    DestinationScope& operator=(const DestinationScope&) = delete;

private:
    cls_gclb0ctx& m_ctx;
    uint32_t m_before;
};

int32_t NewLabel();
cls_gclb0smb* LabelSymbol(int32_t n);

// CI lines.
void A1(cls_gclb0smb* r, const char* op, cls_gclb0smb* x);
void A2(cls_gclb0smb* r, cls_gclb0smb* a, const char* op, cls_gclb0smb* b);
void A2(cls_gclb0smb* r, cls_gclb0smb* a, cls_gclb0smb* op, cls_gclb0smb* b);
void A3(cls_gclb0smb* r, cls_gclb0smb* x);
void A4(cls_gclb0smb* r, cls_gclb0smb* f);
// r := _CALL f for a called function or block; a POU of the project or of a
// library is framed by call-stack marks when the request asks for them.
void CallA4(cls_gclb0smb* r, cls_gclb0smb* f);
void A5(cls_gclb0smb* r, cls_gclb0smb* base, cls_gclb0smb* offset);
void A6(cls_gclb0smb* base, cls_gclb0smb* offset, cls_gclb0smb* value);
void IfNotGoto(cls_gclb0smb* c, int32_t label);
void IfGoto(cls_gclb0smb* c, int32_t label);
void Goto(int32_t label);
void PlaceLabel(int32_t label);
void Push(cls_gclb0smb* x);
void Return();
// The writer's statement-start hook.
void StatementMark();

// Reports a message of module 0 at a line (0: the current line).
void Err(int32_t number, const std::string& text, int32_t line = 0);
// Reports a message of module 0 at the current line as a warning: counted
// among the warnings, not the errors, and the statement goes on.
void Warn(int32_t number, const std::string& text);
// The current token's line.
int32_t CurrentLine();

// Advances past the current token without reporting an unknown next word.
void NextQuiet();

// Records in the resource's uses that the POU being compiled calls `called`
// (`kind` "F" for a function, "FB" for a block instance) and refuses the call
// (message 175, at the current line) when it closes a cycle of calls: the
// called POU calls back, directly or through other POUs, as their uses
// record. Only the uses of POUs compiled since their last change are
// followed; the others are compiled later in the build and check their own
// calls then.
void RecordCall(const std::string& kind, const cls_gclb0smb& called);

}  // namespace gcst

// An operand record of the expression compiler, and the OR level
// (cls_gcst0exp::Compile). m_pSymbol is the operand, m_pSecond the byte
// offset of an element or member, m_pType the type symbol, m_lKind 1 for a
// literal and 2 otherwise.
class cls_gcst0exp : public cls_gclb0sym {
public:
    explicit cls_gcst0exp(cls_gclb0ctx* ctx);

    int Compile() { return ParseOrExp(); }
    int32_t Line() const { return m_lValues[0]; }
    void SetLine(int32_t n) { m_lValues[0] = n; }
    bool IsLiteral() const { return m_lKind == 1; }
    // The element or member a reference addresses (the symbol itself for a
    // whole variable).
    cls_gclb0smb* m_pElement = nullptr;
    // A pending bit number of an assignment target.
    cls_gclb0smb* m_pBit = nullptr;
    // The array member (an array output of an instance, an array field)
    // that the reference ends on without subscripts: a whole array.
    cls_gclb0smb* m_pWholeMember = nullptr;
    // C mode: the C text of the operand, as the generator's pieces.
    gcst::Pieces m_c;
    // C mode: what was selected after the variable, in order: a member
    // with its offset constant, or the subscripts of one array (the symbol
    // that carries its bounds), each held by a symbol.
    struct CSelection {
        cls_gclb0smb* member = nullptr;
        cls_gclb0smb* offset = nullptr;
        cls_gclb0smb* array = nullptr;
        std::vector<cls_gclb0smb*> subscripts;
    };
    std::vector<CSelection> m_cPath;
    // C mode: the last selection was an array subscript (not a member).
    bool m_cIndexed = false;
    // C mode: the symbols that hold the subscripts being read, one per
    // dimension, and the access of an element of an array of elementary
    // values that the generator's access path rendered for them.
    std::vector<cls_gclb0smb*> m_cSubscripts;
    std::string m_cElement;
    // C mode: the members selected after the variable, each with its offset
    // constant, while no subscript came between them.
    gcst::Selections m_cMembers;
    // C mode: only members follow the variable or its first subscripts.
    bool m_cMembersOnly = true;
    // C mode: the virtual address of a whole variable or of the structured
    // element the record references; empty when it has none.
    std::string CAddressText() const;
    // C mode: the element is a structure or a whole array, which is copied
    // as memory.
    bool IsCStructuredElement() const;
    // The array type of an operand that is a whole array (an array variable
    // without subscripts, or a variable, member or element whose type is an
    // array: a row of an array of arrays); nullptr for any other operand.
    // An array symbol carries its element's type code, which is not the
    // type of the whole.
    cls_gclb0smb* WholeArrayType() const;
    // C mode: the pieces of a symbol read as an operand.
    void SetCOperand(cls_gclb0smb* symbol);

    // The levels, from OR down to the operands.
    int ParseOrExp();
    int ParseXorExp();
    int ParseAndExp();
    int ParseCompareExp();
    int ParseAddExp();
    int ParseMulExp();
    int ParseFactor();
    int ParseUnaryExp();
    int ParseOperand();
    int ParseLiteralOperand();
    int ParseVariableOperand();
    int ParseParenExp();
    int ParseFunctionCall();
    // Standard functions of kind F (0x50) or special blocks of kind X (0x90).
    int ParseStdCall(uint32_t kind);

    // Variable references: the name, subscripts and members at the current
    // token; `write` leaves an element unread for a store.
    int ParseVariableRefRule(int kind, bool write = false);
    // "." and a bit number after an integer variable: the bit read into a
    // BOOL temporary; 1 when no bit selection follows.
    int ReadBitSelection();
    // Reads the element an offset addresses into a temporary.
    void ReadElement();
    // C mode: the C text of an elementary member of an instance or of a
    // structure variable (m_pSymbol the instance or variable, m_pElement the
    // member) or of an element of an array of elementary values; false when
    // it has none.
    bool SetCMember();
    // C mode: this STRING compared with `right` by the kernel's string
    // comparison; false after a message.
    bool CompareStringsC(const cls_gclb0smb& op, const cls_gcst0exp& right);

    void Take(const cls_gcst0exp& other);
    // C mode: the element the generator's access path renders from the
    // variable and every selection after it, for the members and elements
    // the forms of SetCMember leave: an elementary one through the C types,
    // a STRING one and a structured one as their address. The variable is
    // one of the POU or a global one, or, for a structured element, a
    // member of the block's own data (at its place in the block's
    // instance). False when it has none.
    bool SetCPathElement();
    // A computed operand (a temporary) becomes the record's result.
    void SetResult(cls_gclb0smb* result);

private:
    int ParseBinaryLevel(int level);
    int ParseSubscripts(cls_gclb0smb* array, int dimension, cls_gclb0smb*& linear);
    int ParseArrayIndex(cls_gclb0smb* array);
    int ParseMember();

    int ParseSfcControlCall();
    int ParseTimerCall();
    int ParseGstatusCall();
    int ParseAnyToCall();
    int ParseSubDateDateCall();
    int ParseSystemCall();
    int ParseOperateCall();
    int ParseEdgeCall();
    // The POU being compiled is a function block.
    static bool InFunctionBlock();
    bool EdgeC(bool rising, const cls_gcst0exp& value, const cls_gcst0exp& memory, cls_gclb0smb* kept,
               cls_gclb0smb* edge);
    // The std function of `group` at the current token, of that kind.
    bool IsStdCall(uint32_t kind, int group) const;
    // An argument expression of one of the types (0 ends the list); the
    // message with `text` when it does not compile or has another type.
    bool TypedArgument(cls_gcst0exp& arg, std::initializer_list<uint32_t> types, int32_t typeMessage,
                       int32_t failMessage, const std::string& text);
    bool Expect(uint32_t keyword, const std::string& text, int32_t message = 57);

    cls_gclb0ctx* m_pContext;
};

namespace gcst {
// C mode: the symbol that holds a value for an operation that takes
// symbols (call parameters, bit access). A value computed from several
// operands is assigned to its temporary first; nullptr after a message
// when it has no C form.
cls_gclb0smb* CValueSymbol(const cls_gcst0exp& value);
// C mode: the symbol a call argument passes: a whole structure or array
// variable itself, any other value as CValueSymbol.
cls_gclb0smb* CArgumentSymbol(const cls_gcst0exp& value);
// C mode: how the generator's access path renders a selection: through
// the C types, as the address of a STRING, or as the address of a
// structure or array that is copied as memory.
enum class CForm { Typed, String, Copy };
using CPath = std::vector<cls_gcst0exp::CSelection>;
// C mode: the access the generator's access path renders for `base` (a
// variable, an instance, an array or a step) and the selections after it:
// "." and each member, and for each array's subscripts an index temporary
// that takes their zero-based linear index (a later dimension's own
// subscript made zero-based first); empty after a message.
std::string CSelectionAccess(cls_gclb0smb& base, const CPath& path, CForm form);
// C mode: the access rendered for an element of an array and the members
// selected after it, through the C types; empty after a message.
std::string CArrayAccess(cls_gclb0smb& array, const std::vector<cls_gclb0smb*>& subscripts,
                         const Selections& members);
// C mode: a whole structure or array variable of its own (not a member, an
// element or a temporary), which a copy or a call reaches by its address.
bool IsWholeComplex(const cls_gclb0smb* s);
// A structure or array variable or member (of an array or structure type
// or declared with bounds), which is read by its address and copied whole.
bool IsWholeAggregate(const cls_gclb0smb* s);
// The structure or array type of a structured operand. An element of an
// array of structures is its structure type itself; a member or element
// read through its address is a pointer temporary that points to the field
// or type it reads; a field stands for its own type.
const cls_gclb0smb* StructuredTypeOf(const cls_gclb0smb* operand);
}  // namespace gcst

// The level below OR.
class cls_gcst0xor : public cls_gcst0exp {
public:
    using cls_gcst0exp::cls_gcst0exp;
    int Compile() { return ParseXorExp(); }
};

// Call arguments: one argument (formal or positional) and the list of a call.
class cls_gcst0prm : public cls_gcst0exp {
public:
    using cls_gcst0exp::cls_gcst0exp;
    // form: 1 not yet known, 2 formal, 3 positional; set by the first argument.
    int Compile(cls_gclb0smb* called, int32_t number, int& form);

private:
    int ParseFormalArgument(cls_gclb0smb* called, int32_t number);
    int ParsePositionalArgument(cls_gclb0smb* called, int32_t number);
};

// The formal parameter `number` (from 1) of a function or block.
cls_gclb0smb* GCST_Parameter(const cls_gclb0smb* called, int32_t number);
int32_t GCST_ParameterCount(const cls_gclb0smb* called);
// The number of arguments a call may give: the declared inputs, and the
// repetitions of a last input that may be repeated.
int32_t GCST_MaxArgumentCount(const cls_gclb0smb* called);
// An element of an array of block instances being called: the array (or
// the block's data that holds it), the element's byte offset there (a
// locked temporary or a constant) and the pointed temporary that holds the
// element's address (none in C mode, where the address is the generator's).
struct GCST_Element {
    cls_gclb0smb* array = nullptr;
    cls_gclb0smb* offset = nullptr;
    cls_gclb0smb* pointer = nullptr;
};
// Parses the arguments after "(" up to ")", and passes them: pushed for a
// function, stored into the instance for a block instance. True on success.
// For a function of a generic result (a standard function), `resultType`
// gets the type its arguments give the result. With `element`, `called` is
// the element's block and the inputs are stored into the element.
bool GCST_ParseCallArguments(cls_gclb0smb* called, int mode = 1, uint32_t* resultType = nullptr,
                             const GCST_Element* element = nullptr);
// Compiles the call of an element of an array of block instances, `target`
// the element just read (the current token its "("), `block` the element's
// block: the element's address is taken, the inputs are stored into it and
// the block is called on it. 0 when compiled, 1 after a message.
int GCST_CompileElementCall(cls_gcst0exp& target, cls_gclb0smb& block);

// ---- statements
class cls_gcst0stm : public cls_gclb0sym {
public:
    using cls_gclb0sym::cls_gclb0sym;
    // 0 a statement was compiled, 1 none, 2 the end of the text.
    int Compile();
};

#define GCST_STATEMENT(name)                  \
    class name : public cls_gclb0sym {        \
    public:                                   \
        using cls_gclb0sym::cls_gclb0sym;     \
        int Compile();                        \
    }
GCST_STATEMENT(cls_gcst0asg);
GCST_STATEMENT(cls_gcst0sel);
GCST_STATEMENT(cls_gcst0ift);
GCST_STATEMENT(cls_gcst0cas);
GCST_STATEMENT(cls_gcst0itr);
GCST_STATEMENT(cls_gcst0for);
GCST_STATEMENT(cls_gcst0whl);
GCST_STATEMENT(cls_gcst0rpt);
GCST_STATEMENT(cls_gcst0ret);
GCST_STATEMENT(cls_gcst0cal);
GCST_STATEMENT(cls_gcst0gto);
GCST_STATEMENT(cls_gcst0lbl);
#undef GCST_STATEMENT

// The ELSIF clause of an IF (after "ELSIF" was read), 0 on success.
class cls_gcst0eif : public cls_gclb0sym {
public:
    using cls_gclb0sym::cls_gclb0sym;
    int Compile(int32_t endLabel, int32_t line);
};

// One CASE element: 0 when one was compiled, 1 when none starts here.
class cls_gcst0cel : public cls_gclb0sym {
public:
    using cls_gclb0sym::cls_gclb0sym;
    int Compile(int32_t endLabel, cls_gclb0smb* selector);
};

// The assignment whose target the FOR statement needs (its control
// variable). In C mode with `keepC` the value's pieces are left in
// target->m_c instead of a C statement being written.
int GCST_CompileAssignment(cls_gcst0exp* target, bool keepC = false);

// ---- statement list
// 0 the list ended normally, 1 it failed.
int gcst0stl_ParseStatementList(cls_gclb0sym* context);
bool gcst0stl_Recover(int& result);
void gcst0stl_SkipToSemicolon();
int gcst0stl_ExitStatement();
// Whether the statement list hands temporaries back after each statement.
void gcst0stl_SetReleaseTemps(bool on);
// C mode: the loops and CASE statements around an EXIT. EXIT leaves the
// innermost loop with "break;", or, from inside a switch of that loop, with
// a jump to a label that leaving the loop places after it.
void gcst0stl_EnterCLoop(int32_t exitLabel);
void gcst0stl_LeaveCLoop();
void gcst0stl_EnterCSwitch();
void gcst0stl_LeaveCSwitch();
void gcst0stl_ResetCLoops();

// CI writers with step markers: one at each step pragma, or one at each
// statement on a new line.
class cls_gcst0stp : public cls_gclb0cin {
public:
    using cls_gclb0cin::cls_gclb0cin;
    void StepMark(int32_t y) override;
};

class cls_gcst0lin : public cls_gclb0cin {
public:
    using cls_gclb0cin::cls_gclb0cin;
    void LineMark() override;
    void NextMarkNumber() override;
    int32_t m_lLastLine = 0;
    int32_t m_lLineOffset = 0;
};
