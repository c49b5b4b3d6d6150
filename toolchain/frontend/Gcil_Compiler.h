#pragma once
// The Instruction List compiler: IL text to CI lines.
//
// Takes: the compile context of a POU compile (symbol, type, label, IL
// operator and separator tables; the error service and sink), the IL text.
// Leaves: the CI lines of the text in the context's current output file, one
// IL line after the other, and the messages of the first line that failed
// (the compile stops there). The IL current result lives in one register
// variable per accumulator type ("_REG_BOOL", "_REG_DINT", "_REG_SINT",
// "_REG_REAL", "_REG_STRING", "_REG_TIME" of the symbol table); a function's
// result is the accumulator of its type at the end of the text. Needs
// before: the POU's symbols declared, the output file open.
//
// The rule objects return 0 when their construct was compiled (errors
// inside included) and 1 when it was not theirs or it failed.
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/frontend/Gcil_Scanner.h"

#include <cstdint>
#include <string>
#include <vector>

// Codes of the IL operator table's separators.
enum : uint32_t {
    GCIL_COLON_CODE = 48,
    GCIL_CLOSE_CODE = 50,
    GCIL_COMMA_CODE = 51,
    GCIL_NEWLINE_CODE = 53,
    GCIL_OPEN_BRACKET_CODE = 58,
    GCIL_CLOSE_BRACKET_CODE = 59,
};

// The code of the current token when it is an entry of the IL operator table
// (its descriptor word carries it), else 0.
uint32_t GCIL_IlCode(const gcil0lex& lex);

// The operands of a function call given to parameters of a generic type
// (ANY_NUM ...): the type of the first, which numbers take when they fit it,
// and the type of the last, which the result takes (0: none yet).
struct GCIL_GenericCall {
    uint32_t type = 0;
    uint32_t last = 0;
};

// State one IL compile shares between its rule objects: the scanner, the
// symbol last asked for an accumulator and the accumulator last used.
struct GCIL_CState {
    gcil0lex lex;
    cls_gclb0smb* lastSymbol = nullptr;
    cls_gclb0smb* lastUse = nullptr;
};

// The IL accumulators: the register symbol of each accumulator type, and the
// base of every IL rule object.
class cls_gcil0sym : public cls_gclb0sym {
public:
    cls_gcil0sym(cls_gclb0ctx* ctx, GCIL_CState* il);
    ~cls_gcil0sym() override = default;

    // Accumulator slots B (BOOL), E (DINT), Y (SINT), R (REAL), M (STRING)
    // and T (TIME). A missing register is stored and handed out all the
    // same, and traced.
    enum : int { ACC_B, ACC_E, ACC_Y, ACC_R, ACC_M, ACC_T, ACCUMULATORS };
    void PutAccB(cls_gclb0smb* s) { PutAcc(ACC_B, s); }
    void PutAccE(cls_gclb0smb* s) { PutAcc(ACC_E, s); }
    void PutAccY(cls_gclb0smb* s) { PutAcc(ACC_Y, s); }
    void PutAccR(cls_gclb0smb* s) { PutAcc(ACC_R, s); }
    void PutAccM(cls_gclb0smb* s) { PutAcc(ACC_M, s); }
    void PutAccT(cls_gclb0smb* s) { PutAcc(ACC_T, s); }
    cls_gclb0smb* GetAccB() const { return GetAcc(ACC_B); }
    cls_gclb0smb* GetAccE() const { return GetAcc(ACC_E); }
    cls_gclb0smb* GetAccY() const { return GetAcc(ACC_Y); }
    cls_gclb0smb* GetAccR() const { return GetAcc(ACC_R); }
    cls_gclb0smb* GetAccM() const { return GetAcc(ACC_M); }
    cls_gclb0smb* GetAccT() const { return GetAcc(ACC_T); }

    // The accumulator of the symbol's type (it becomes the last used one);
    // nullptr, traced, for no symbol or a type without accumulator. The
    // symbol becomes the last symbol in every case.
    cls_gclb0smb* GetAccType(cls_gclb0smb* symbol);
    // True when the type has an accumulator (BOOL, DINT, SINT, REAL, STRING,
    // TIME).
    static bool HasAccumulator(uint32_t type);
    cls_gclb0smb* GetLastUse() const;
    void SetLastUse(cls_gclb0smb* s);
    void SetLastSymbol(cls_gclb0smb* s);
    cls_gclb0smb* GetLastSymbol() const;
    void CopyAccumulators(cls_gcil0sym* target) const;

    // 1 when the two operands may meet in one IL operation: a missing first
    // operand, equal types, BOOL with a DINT constant "1" or "0", SINT with a
    // DINT constant from -128 to 127.
    static int IsCompatible(const cls_gclb0smb* operand, const cls_gclb0smb* other);

    // Compiles the text line by line: 2 when the whole text was read, 1 when
    // a line failed. A function's result is then assigned from the
    // accumulator of its type.
    int ParseInstructionList();

protected:
    cls_gclb0ctx* Ctx() const { return m_pIlCtx; }
    GCIL_CState* Il() const { return m_pIl; }
    gcil0lex& Lex() const { return m_pIl->lex; }
    cls_gclb0cin& Ci();
    // The current token's symbol and its descriptor code (0 without one).
    cls_gclb0smb* Token() const { return Lex().GetSymbol(); }
    uint32_t TokenCode() const;
    // The text a message shows for a symbol: a constant's value, else its name.
    static std::string TextOf(const cls_gclb0smb* s);
    std::string TokenText() const { return TextOf(Token()); }
    // Reports a message of module 0 at the current line; returns 1.
    int Report(int32_t number, const std::string& text) const;
    // The accumulator of an operand's type; a type without one is message 906
    // (nullptr then). A missing register is only traced (nullptr as well).
    cls_gclb0smb* AccOf(cls_gclb0smb* operand, bool& refused);
    // The accumulator of a type, which becomes the last used one (nullptr for
    // a type without one).
    cls_gclb0smb* AccOfType(uint32_t type);
    // The register of a type's accumulator, the last used one unchanged.
    cls_gclb0smb* RegisterOf(uint32_t type) const;
    // True for a parameter of a generic type, which the library declares
    // without a type of its own.
    static bool IsGenericParameter(const cls_gclb0smb* p);
    // A statement mark of the CI writer.
    void Mark();
    // True when calls of project and library code are framed by call-stack marks.
    bool WantsCallStackMarks() const;
    cls_gclb0smb* NewTemp(uint32_t type) const { return NewTmpVar(type, false, false); }
    // After the token of an array of block instances: "[" index "]", the
    // index a DINT constant, variable or parameter that can be read (a
    // constant one within the bounds). Gives the element's byte offset in
    // the array, a constant or a temporary computed from the index, and
    // moves past "]". 1 after a message.
    int ParseElementOffset(const cls_gclb0smb& array, cls_gclb0smb*& offset);
    // The byte offset of the element of `array` the indexes (DINT
    // constants, variables or parameters, one a dimension) name, its
    // elements `size` bytes apart: a constant, or a DINT temporary the CI
    // lines written compute. 1 after a message (a constant index outside
    // its dimension's bounds).
    int ElementOffset(const cls_gclb0smb& array, const std::vector<cls_gclb0smb*>& indexes, int64_t size,
                      cls_gclb0smb*& offset);
    // The conversion function of a source type: the intermediate code names a
    // conversion after the type of the value pushed ("ANY_TO_SINT" converts a
    // SINT), the result's type is its target's. Declared in the symbol table
    // as a standard function when missing.
    cls_gclb0smb* Conversion(uint32_t type);
    int32_t NewLabel();
    cls_gclb0smb* Label(int32_t n) const { return GetLabel(n); }

private:
    void PutAcc(int slot, cls_gclb0smb* s);
    cls_gclb0smb* GetAcc(int slot) const;
    // The assignment of a function's result from its accumulator.
    void AssignResult();

    cls_gclb0smb* m_acc[ACCUMULATORS] = {};
    cls_gclb0ctx* m_pIlCtx;
    GCIL_CState* m_pIl;
    cls_gclb0cin m_localCi;
};

// One IL line: an optional label, then a special call, an instruction or a
// function-block call, then the end of the line.
class cls_gcil0lin : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    // 0 when the line was compiled, 1 when it failed.
    int Parse();
};

// A label at the start of a line: a name that is no IL operator and no symbol.
class cls_gcil0lbl : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    // 0 (the word taken) when the current word is a label, else 1.
    int Parse();
    const std::string& GetLabelName() const { return m_strLabel; }

private:
    std::string m_strLabel;
};

// The operator of an IL line: an IL operator, a function or ")".
class cls_gcil0opr : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    int ParseIlOperatorToken();
    uint32_t m_ulCode = 0;
};

// One operand of an instruction: a constant, variable or parameter, the
// function's own result in a function, or an array element or a member of an
// instance ("T1.Q"), read into a temporary, or kept as array (instance) and
// index (offset) for a store.
class cls_gcil0opd : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    // Read flag 1: the operand is read. 0 with the operand in m_pSymbol (and
    // the index in m_pSecond for an element written to), 1 on failure. A
    // member written to leaves the member in m_pSymbol, its offset in
    // m_pSecond and the instance that holds it in m_pHolder.
    int ParseIlOperand(int read);
    cls_gclb0smb* m_pHolder = nullptr;
    // The operands of a function call after its name, from parameter i of f
    // (counted from 0), each pushed as a parameter; the operands of generic
    // parameters are noted in `generic`.
    int ParseIlOperandList(cls_gclb0smb* f, int32_t i, GCIL_GenericCall* generic = nullptr);

private:
    struct Member {
        cls_gclb0smb* instance = nullptr;
        cls_gclb0smb* member = nullptr;
        int32_t offset = 0;
    };
    // The member a word "INST.NAME" names; none when it names none.
    Member FindMember(const std::string& word) const;
    int ParseMemberOperand(int read);
    // A member of an element of an array of block instances,
    // "ARRAY [ index ] .NAME", read into a temporary or kept as the array
    // (the holder) and the member's byte offset in it for a store.
    int ParseElementMemberOperand(cls_gclb0smb& array, int read);
    // Whether the operand read fits the parameter; a number given to a
    // generic parameter is taken in the type of its fellow operands.
    bool AcceptOperand(const cls_gclb0smb* parameter, GCIL_GenericCall* generic);
};

// The IL instruction of a line: a plain operator, a deferred operator, a
// jump or a return.
class cls_gcil0ins : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    int Parse();
    int ParsePlain();
    int il_operation_differee();
    int ParseJump();

private:
    int Load(bool negate, const std::string& name);
    int Store(bool negate, const std::string& name);
    int SetReset(bool set, const std::string& name);
    int Logical(uint32_t code, const std::string& name);
    int Arithmetic(uint32_t code, const std::string& name);
    int Compare(uint32_t code, const std::string& name);
    int FunctionCall(cls_gclb0smb* f);
    // The statement mark, the operand after the operator, read (read 1) or
    // written (read 0); false after the operand's message.
    bool Begin(int read, const std::string& name, cls_gclb0smb*& x, cls_gclb0smb*& index);
    // x := value, or x [ index ] := value; for a member, the instance that
    // holds it [ index ] := value.
    void Put(cls_gclb0smb* x, cls_gclb0smb* index, cls_gclb0smb* value);
    // Reads the operand after the operator; message 64 when there is none.
    bool ReadOperand(int read, const std::string& name, cls_gclb0smb*& x, cls_gclb0smb*& index);
    // The BOOL accumulator holding the current result (converted when it is
    // of another type); nullptr after message 93.
    cls_gclb0smb* CurrentAsBool();

    // The instance holding the member the operand read last is (none for
    // any other operand).
    cls_gclb0smb* m_pHolder = nullptr;
};

// A line that is one of the special functions: SYSTEM, OPERATE, FEDGE, REDGE
// and the ANY_TO_ conversions.
class cls_gcil0spc : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    int Parse();
    int32_t m_lCode = 0;

private:
    int System(cls_gclb0smb* f);
    int Operate(cls_gclb0smb* f);
    int Edge(cls_gclb0smb* f);
    int Convert(cls_gclb0smb* f);
    // Reads an operand of one of the given types; the message otherwise.
    cls_gclb0smb* TypedOperand(std::initializer_list<uint32_t> types, int32_t number, const std::string& text);
    bool Comma();
    // The accumulator of the function's type, or of the fallback type when the
    // function's own type has none.
    cls_gclb0smb* Result(cls_gclb0smb* f, uint32_t fallback);
};

// CAL, CALC, CALCN, CALNC followed by an instance.
class cls_gcil0cal : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    int il_fb_call();
};

// One IL line inside a deferred operation.
class cls_gcil0nst : public cls_gcil0sym {
public:
    using cls_gcil0sym::cls_gcil0sym;
    int ParseIlLine();
};

// The IL compile entry: one object per compile, the counts read after it.
class cls_gcil0cmp {
public:
    explicit cls_gcil0cmp(cls_gclb0ctx* ctx);
    virtual ~cls_gcil0cmp() = default;

    // Compiles the IL text into the context's current output file and returns
    // the error count; with no text nothing is compiled and the context's
    // current error count is returned. When the compile request asks for
    // source stepping, a step mark precedes the first instruction of each line.
    int32_t Compile(const std::string* text);
    // The symbol of a register in the current symbol table (the type name is
    // not used by the look-up).
    cls_gclb0smb* FindRegister(const std::string& typeName, const std::string& registerName) const;

    int32_t GetErrorCount() const { return m_lErrors; }
    int32_t GetWarningCount() const { return m_lWarnings; }

private:
    cls_gclb0ctx* m_pCtx;
    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
};
