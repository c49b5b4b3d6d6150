#pragma once
// CI instructions (cls_gclb0cin) and the CI text format.
//
// Takes: the compile context (current symbol, label and CI operator tables,
// current output file). Leaves: instruction lines written in their text
// forms, and CI files read back into records (FileToMem), the operand types
// and flags code generation needs (TrtCodeCi), and the standard operators.
// The text forms are one table (Gclb_CiForms.cpp); writing and reading both
// follow it. Needs before: the tables of the build registered in the context.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;

enum : uint8_t {
    CI_A1 = 1, CI_A2 = 2, CI_A3 = 3, CI_A4 = 4, CI_A5 = 5, CI_A6 = 6, CI_C1 = 7, CI_C2 = 8, CI_I1 = 9,
    CI_I2 = 10, CI_P1 = 11, CI_L1 = 12, CI_STATUS = 17, CI_LINEMARK = 30, CI_PUSHCSTK = 31, CI_POPCSTK = 32,
    CI_BOUNDCHK = 33, CI_LIST1 = 45, CI_LIST2 = 46,
};

// One text form of an instruction: placeholders {a1} {a2} {a3} (symbols of
// the record's operands), {l1} {l2} (labels), {o} (the CI operator), {n1}
// {n2} (decimal numbers) and {g} (the standard operator of the code); a
// symbol, label or operator is written as its name and one blank.
struct GCLB_CiForm {
    uint8_t code;
    const char* text;
    // The code is one of the standard SFC actions (13 to 16, 43, 44).
    bool action = false;
    // The call of the SFC function block (code 4 without a called symbol).
    bool sfcCall = false;
};
const std::vector<GCLB_CiForm>& GCLB_CiForms();

class cls_gclb0cin {
public:
    explicit cls_gclb0cin(cls_gclb0ctx* ctx = nullptr) : m_pCtx(ctx) {}
    virtual ~cls_gclb0cin() = default;

    int32_t _m_lArg1 = -1;
    int32_t _m_lArg2 = -1;
    int32_t _m_lArg3 = -1;
    int32_t _m_lOper = -1;
    int32_t _m_lOffset = 0;
    int32_t _m_lSizeObj = 0;
    uint8_t _m_ucCodeCi = 0;
    uint8_t _m_ucOutFnc = 0, _m_ucStpAct = 0, _m_ucTrans = 0, _m_ucOutBlk = 0, _m_ucOutVar = 0;
    uint8_t _m_ucTypArg1 = 0, _m_ucTypArg2 = 0, _m_ucTypArg3 = 0;
    std::vector<int32_t> m_operands;  // further operands of codes 45 and 46

    bool SameRecord(const cls_gclb0cin& other) const;

    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    cls_gclb0ctx* GetContext() const { return m_pCtx; }

    // Operand types and flags from the operand symbols.
    void TrtCodeCi();
    uint8_t GetType() const;
    uint8_t GetTypeArg(int n) const;
    bool IsCallOf(uint32_t code) const;
    bool IsSystemCall() const;
    // The symbol a call (CI_A4) calls, nullptr for any other instruction: for
    // the tests below, which take it instead of looking it up again.
    const cls_gclb0smb* CalledSymbol() const;
    // IsCallOf and IsSystemCall of an instruction whose CalledSymbol is `called`.
    static bool CallsOf(const cls_gclb0smb* called, uint32_t code);
    static bool CallsSystem(const cls_gclb0smb* called);
    int32_t StdCallValue() const;
    bool IsSfcAction() const;
    void Dump(const std::string& text) const;

    // CI type codes of elementary types and back (9 gives NIL).
    static uint8_t TradTypeSmbToCi(uint32_t type);
    static uint32_t TradTypeCiToSmb(uint8_t ci);

    // Writers of instruction lines into the context's current output file.
    // A missing operand symbol is a compile error; its place is written "?".
    void PrintInsA2(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* y, const cls_gclb0smb* op,
                    const cls_gclb0smb* z);
    void PrintInsA1(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* a, const cls_gclb0smb* b);
    void PrintInsA3(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* y);
    void PrintInsP1(uint8_t code, const cls_gclb0smb* x);
    void PrintInsI2(uint8_t code);
    void PrintBoundCheck(int32_t low, int32_t high, const cls_gclb0smb* x);
    // Writes this record's line, its operands resolved in the context's tables.
    bool PrintRecord();

    // Reads the current output file to its end into `list`; true when every
    // line was an instruction (malformed lines are reported and left out).
    bool FileToMem(std::list<std::unique_ptr<cls_gclb0cin>>* list);

    // Line marks of the front end's writers.
    virtual void LineMark() {}
    virtual void NextMarkNumber() {}
    virtual void StepMark(int32_t) {}

    // Standard operators.
    static std::string GetStdOperatorName(int32_t code);
    int32_t GetStdOperatorCode(int32_t symbolNumber) const;
    // The same of the symbol itself (0 for nullptr).
    static int32_t StdOperatorCodeOf(const cls_gclb0smb* symbol);
    static int32_t GetSfcActionCode(const std::string& name);
    int CompareStdOperator(int32_t symbolNumber, int group) const;
    uint32_t GetCiOperatorDescriptor(int32_t n) const;

    static void Trace(const std::string& text);

private:
    struct Operands {
        const cls_gclb0smb* a[3] = {};
        const cls_gclb0smb* op = nullptr;
        int32_t n[2] = {};
    };
    void Print(uint8_t code, const Operands& operands, bool sfcCall = false);
    cls_gclb0smb* Symbol(int32_t n) const;
    bool ElementBelongsToStep() const;

    cls_gclb0ctx* m_pCtx;
};

// Reads one CI line of the context's current output file into `instruction`:
// 0 when an instruction was read, 1 at the end of the file, 2 for a line that
// is no instruction (reported as a compile error with the file and line).
// Empty lines are passed over. `lineNumber` counts the lines read.
int ReadCiLine(cls_gclb0ctx& ctx, cls_gclb0cin& instruction, int32_t& lineNumber);

// The words of a form as the reader sees them: literal words and the
// placeholders ("{a1}", "{o}", ...) each as one word.
std::vector<std::string> GCLB_FormWords(const GCLB_CiForm& form);
// The words of a CI line: runs of characters other than blanks and line
// feeds (a tab is part of a word).
std::vector<std::string> GCLB_SplitWords(const std::string& line);
// The same into `words`, whose strings are reused: the reader splits every
// line of every POU this way without a heap block per word.
void GCLB_SplitWordsInto(const std::string& line, std::vector<std::string>& words);
