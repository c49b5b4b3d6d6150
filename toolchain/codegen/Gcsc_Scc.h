#pragma once
// The C source generator (gcsc0scc_CScc) of Structured-C targets: driven
// statement by statement while a POU body is compiled for a C target, it
// keeps the pieces of the statement being compiled on a stack of texts and
// writes finished statements, indented with tabs, to the compile context's
// current output file.
//
// Takes: the compile context (its current output file, its request's POU
// name and output folder, the symbol and type tables, the source name) and
// the symbols the front end hands it. Leaves: C lines in the output file,
// the names of the C locals it introduced in "_Scc_LocalVarFile.ic" of the
// output folder, and the USED mark (0x10000000) on every symbol the text
// refers to.
//
// Every division written (statement, condition, loop header, return,
// temporary or assignment) is guarded: a zero divisor sets the resource
// mode, posts the kernel's division warning of the division's type and
// leaves the code function with 0.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/codegen/Gcsc_Line.h"

class cls_gclb0ctx;
class cls_gclb0smb;
class gcsc0scc_CAccessPath;

// Pushed at the start of an expression that may be assigned as a whole and
// at the start of an IF chain; never written.
inline constexpr const char* GCSC_BEGIN_MARK = "_SCC_IsBeginOfExp";
// The piece between the dividend and the divisor of a DINT or LINT quotient,
// written as a call of the kernel's kerDivDint or kerDivLint: the divisor
// after it is checked for zero as one after a " / " is.
inline constexpr const char* GCSC_QUOTIENT_SEPARATOR = " , ";
// The first piece of a transition condition's return statement.
inline constexpr const char* GCSC_RETURN_OPEN = "return( ( uchar ) ( ";

using GCSC_TextList = std::list<std::string>;

// One parameter of a child SFC started or restarted with parameters: the
// value and the two constants that go with it.
struct GCSC_SfcParameter {
    cls_gclb0smb* value = nullptr;
    cls_gclb0smb* first = nullptr;
    cls_gclb0smb* second = nullptr;
};

// The generator's state. It is process-wide: the front end, the POU
// compiler and the C file writer create generators of their own that share
// it. Only one generator runs at a time, on the build worker thread under
// the build's compiler lock; constructing a generator replaces the
// containers and keeps the modes. Tests start from gcsc0scc_ResetState().
struct gcsc0scc_CState {
    int32_t indent = 0;
    GCSC_TextList expressions;  // pieces of the statement; the tail is the top
    GCSC_TextList blocks;       // begin markers and pending "}" of IF chains
    GCSC_TextList deferred;     // whole lines written before the next ended statement
    std::unique_ptr<gcsc0scc_CAccessPath> path;
    cls_gclb0smb* pendingOffset = nullptr;
    std::FILE* localVarFile = nullptr;
    int32_t functionMode = 0;
    // The local that gives the result of the function being compiled its
    // place, and the line that sets the result to its type's initial value
    // at the start of each call.
    cls_gclb0smb* functionResult = nullptr;
    std::string functionResultStart;
    int32_t fbMode = 0;
    std::string pouName;
    int32_t paramValueMode = 0;
    int32_t timeCaptureMode = 0;
    std::string firstTime, secondTime;
    int32_t paramCounter = 0;
    uint8_t divisionType = 0;
    // Divisors of open loop headers, checked again at the end of each pass
    // through the loop body (the header's condition is evaluated again).
    struct LoopCheck {
        int32_t indent = 0;
        std::vector<std::string> divisors;
        uint8_t divisionType = 0;
    };
    std::vector<LoopCheck> loopChecks;
    // The generator that made the containers; only it deletes them.
    const void* owner = nullptr;
};

gcsc0scc_CState& gcsc0scc_State();
// Back to the state of a freshly loaded library (no generator may be alive).
void gcsc0scc_ResetState();
// The local variable file of the compile request's output folder; empty
// when the context has no request or the request no output folder (the
// file is then neither written nor read).
std::string gcsc0scc_LocalVarFilePath(const cls_gclb0ctx& ctx);

// Division type codes: the type of a division's operands.
enum : uint8_t {
    GCSC_DIV_OTHER = 0,
    GCSC_DIV_SINT = 1,
    GCSC_DIV_DINT = 2,
    GCSC_DIV_REAL = 3,
    GCSC_DIV_INT = 4,
    GCSC_DIV_USINT = 5,
    GCSC_DIV_UINT = 6,
    GCSC_DIV_UDINT = 7,
    GCSC_DIV_LINT = 8,
    GCSC_DIV_ULINT = 9,
    GCSC_DIV_DATE = 10,
    GCSC_DIV_LREAL = 11,
};

// Kinds AssignStat returns.
enum : int32_t {
    GCSC_ASSIGN_TRANSITION = 1,
    GCSC_ASSIGN_OUTPUT = 2,
    GCSC_ASSIGN_FUNCTION = 3,
    GCSC_ASSIGN_STRING = 7,
    GCSC_ASSIGN_PLAIN = 8,
};

class gcsc0scc_CScc {
public:
    using Position = GCSC_TextList::iterator;

    explicit gcsc0scc_CScc(cls_gclb0ctx& ctx);
    virtual ~gcsc0scc_CScc();
    gcsc0scc_CScc(const gcsc0scc_CScc&) = delete;
    gcsc0scc_CScc& operator=(const gcsc0scc_CScc&) = delete;

    cls_gclb0ctx& Context() const { return m_rCtx; }
    gcsc0scc_CAccessPath& Path();

    // ---- Modes.
    void SetFunctionMode(int32_t flag) { gcsc0scc_State().functionMode = flag; }
    void SetFbMode(int32_t flag) { gcsc0scc_State().fbMode = flag; }
    int32_t IsFbMode() const { return gcsc0scc_State().fbMode; }
    void SetPouName(const std::string& name) { gcsc0scc_State().pouName = name; }
    // The names the POU compiler sets the modes by.
    void SetFunction(int32_t flag) { SetFunctionMode(flag); }
    // Before the code of a function: a temporary of its own for its result
    // (no other temporary shares its place); nothing for another POU.
    void StartFunctionResult();
    // A function's STRING input has a place of its own in the function's
    // data, as long as the input is declared: the code copies the caller's
    // string into it (cut to that length) instead of reading the caller's.
    static bool IsCopiedStringInput(const cls_gclb0smb& parameter);
    void SetFunctionBlock(int32_t flag) { SetFbMode(flag); }
    void SetBlockName(const std::string& name) { SetPouName(name); }
    std::string GetPouName() const { return gcsc0scc_State().pouName; }
    void SetParamValueMode(int32_t flag) { gcsc0scc_State().paramValueMode = flag; }
    // Off also empties the two captured time operands.
    void SetTimeCaptureMode(int32_t flag);
    // Set by the front end before it ends a statement that divides.
    void SetDivisionType(uint8_t code) { gcsc0scc_State().divisionType = code; }
    // The division type code of an operand's type.
    static uint8_t DivisionTypeOf(const cls_gclb0smb& operand);

    // ---- The expression stack.
    void PushExpression(const std::string& text);
    void PushExpressionText(const char* text) {
        PushExpression(text ? std::string(text) : std::string());
    }
    void PopExpression();
    void ClearExpressions();
    void DropExpression();
    int32_t HasExpressions() const;
    std::string GetHeadText() const;
    std::string GetTailText() const;
    Position GetHeadPosition();
    Position NextPosition(Position position);
    Position EndPosition();
    std::string GetTextAt(Position position) const { return *position; }
    Position FindExpression(const std::string& text);
    void RemoveExpressionAt(Position position);
    static int32_t IsOperatorText(const std::string& text);

    // ---- Lines.
    void WriteIndent();
    void IncIndent() { ++gcsc0scc_State().indent; }
    void DecIndent() { --gcsc0scc_State().indent; }
    // A line complete as it stands (if, else, braces, loop headers).
    void FlushStatement();
    // An ordinary statement: deferred lines, division guard, pieces, ";".
    void EndStatement();
    // 1 when it did nothing, 0 when it wrote the statement.
    int32_t GenDivisionGuard();
    void WriteCloseBrace();
    void WriteElseOpen();
    void WriteConditionEnd();
    void OpenBlockScope();
    void PushBlockCloser();
    void CloseBlockScope();
    // Appends a whole line (with its line end) to the deferred lines.
    void DeferLine(const std::string& line) { gcsc0scc_State().deferred.push_back(line); }
    // A C local to declare: written to the local variable file.
    void AddLocalVariable(const std::string& name);

    // ---- Names, constants and type texts.
    void GetSymbolText(const cls_gclb0smb& symbol, std::string& out);
    std::string SymbolText(const cls_gclb0smb& symbol);
    int32_t IsFoldedConstant(const cls_gclb0smb& symbol) const;
    int32_t NeedsPouPrefix(const cls_gclb0smb& symbol);
    void GetBaseName(const cls_gclb0smb& symbol, std::string& out);
    void GetConstantName(const cls_gclb0smb& constant, std::string& out);
    void _ConvertInCteNull(const cls_gclb0smb& constant, std::string& out) const;
    static int32_t IsTemporary(const cls_gclb0smb& symbol);
    static int32_t IsArrayLike(const cls_gclb0smb& symbol);
    int32_t IsComplexType(int32_t typeNumber) const;
    // The type a __TYPVA pointer designates: that of the symbol it points at.
    int32_t DesignatedTypeNumber(const cls_gclb0smb& symbol) const;
    void MarkReferenced(cls_gclb0smb& symbol);
    static void UnmarkReferenced(cls_gclb0smb& symbol);
    void GetOperandText(cls_gclb0smb& symbol, int32_t push, std::string& out, int32_t noWrite,
                        int32_t date);
    // The operand text, neither pushed nor written.
    std::string OperandText(cls_gclb0smb& symbol);
    void GetKbfOpen(const cls_gclb0smb& symbol, int32_t write, std::string& out, int32_t date);
    void WriteTypeMacro(const cls_gclb0smb& symbol);
    static std::string TypeMacroText(const cls_gclb0smb& symbol);
    void WriteTicType(const cls_gclb0smb& symbol);
    static std::string TicTypeText(const cls_gclb0smb& symbol);
    // The largest (or the smallest) value of an integer type as a C
    // constant of that value ("255", "( -2147483647 - 1 )",
    // "18446744073709551615ULL"); empty for another type.
    static std::string IntegerLimitText(uint32_t type, bool largest);
    static void GetCTypeName(const cls_gclb0smb& symbol, std::string& out);
    // The C type of a value of an elementary type ("uchar", "int16"); empty
    // for another type.
    static std::string CTypeName(uint32_t type);
    // The offset of a member in a structure or block type, by its short or
    // whole name (the type's fields are known by their whole names); -1 for
    // no such member.
    static int32_t FieldOffset(const cls_gclb0smb* type, const std::string& member);
    static void GetBitMaskLiteral(const cls_gclb0smb& symbol, std::string& out);
    static std::string IoRefMacro(const cls_gclb0smb& symbol);
    void GetFunctionName(const cls_gclb0smb& function, int32_t write, std::string& out);
    static void GetMemberName(const cls_gclb0smb& symbol, std::string& out);
    int32_t IsOwnFbMember(const cls_gclb0smb& symbol, std::string& instance,
                          std::string& memberLocal) const;
    static void SplitMemberName(const cls_gclb0smb& symbol, std::string& instance,
                                std::string& member, std::string& memberLocal,
                                std::string& instancePointer);
    // The array an element is taken from, as a C array: "( *( _SCC_tb<type>
    // * )KVA_ADDRESS( <array> ) )"; an array symbol's own type is named
    // after it (and after the source for a local).
    std::string ArrayBaseText(const cls_gclb0smb& array);
    // The C type of that array: "_SCC_tb" and the name above.
    std::string ArrayTypeText(const cls_gclb0smb& array) const;
    void FormatMemberAccess(const std::string& typeName, const cls_gclb0smb* symbol,
                            const std::string& pointer, const std::string& member, std::string& out,
                            int32_t date);
    void GetOwnMemberAccess(const std::string& instance, const std::string& memberLocal,
                            std::string& out, int32_t date);

    // ---- Expressions, assignments and statements.
    void GenCompareOperator(const cls_gclb0smb& op);
    void GenAddOperator(const cls_gclb0smb& op);
    void GenMulOperator(const cls_gclb0smb& op);
    void GenUnaryOperator(const cls_gclb0smb& op);
    void GenStringCompare(const cls_gclb0smb& left, const cls_gclb0smb& op,
                          const cls_gclb0smb& right);
    int32_t AssignStat(cls_gclb0smb& target, cls_gclb0smb* value, cls_gclb0smb* extra);
    void GenAssign(cls_gclb0smb& target, int32_t mode);
    void GenTemporaryAssign(cls_gclb0smb& temporary);
    void GenAssignFromExpression(cls_gclb0smb& target);
    void PushReturnOpen() { PushExpression(GCSC_RETURN_OPEN); }
    void GenIoRef(const cls_gclb0smb& output);
    void BeginTarget(cls_gclb0smb& target, cls_gclb0smb* value, cls_gclb0smb* extra);
    int32_t IsComplexTarget(const cls_gclb0smb& target, const cls_gclb0smb* value) const;
    void InsertModuloTimeAdd();
    int32_t DropTimeParenthesis();
    void GenTimeDifference();
    void GenBitRead(cls_gclb0smb& source, const cls_gclb0smb& bit, cls_gclb0smb& target);
    void GenBitWrite(cls_gclb0smb& target, cls_gclb0smb& value, const cls_gclb0smb& bit);
    // The same for a bit of an element or a member, written through its C
    // access; `element` gives its type.
    void GenBitWriteAt(const std::string& access, const cls_gclb0smb& element, cls_gclb0smb& value,
                       const cls_gclb0smb& bit);
    // Kinds: 9 rising, 10 falling.
    void GenEdge(cls_gclb0smb& result, cls_gclb0smb& input, cls_gclb0smb& memory, int32_t kind);
    void GenCast(cls_gclb0smb& operand, cls_gclb0smb& result);
    void GenStringConcat(cls_gclb0smb& result, cls_gclb0smb& first, cls_gclb0smb& second);
    void GenThen();
    void GenElse();
    void GenEndBlock();
    void GenForControl(int32_t flag);
    void GenBreak();
    void GenGoto(const cls_gclb0smb& label);
    void GenLabel(const cls_gclb0smb& label);
    void GenReturn();

    // ---- Calls of functions and function blocks.
    void GenParamValue(int32_t kind, cls_gclb0smb& value);
    void GenParamMemberValue(int32_t kind, const cls_gclb0smb& member, const std::string& offset);
    void WriteCallFct(cls_gclb0smb& target, cls_gclb0smb& function);
    void GenCallIecFunction(cls_gclb0smb& target, cls_gclb0smb& function);
    void GenCallCFunction(cls_gclb0smb& target, cls_gclb0smb& function);
    void WriteCFunctionCall(cls_gclb0smb& function);
    void GenFbCall(cls_gclb0smb& instance);
    // The call of `block` on the instance in the first slot of the
    // parameter table.
    void GenBlockCall(cls_gclb0smb& block);
    void GenIecPouCall(cls_gclb0smb& pou);
    void GenSfcFbCall(cls_gclb0smb& block);
    std::string GetParameterCopyLine(const cls_gclb0smb& parameter);
    static std::string GetFbInstanceHeader(const cls_gclb0smb& block);
    static std::string GetFbInstanceHeader(const std::string& blockName);
    void GenFbInputCopy(const cls_gclb0smb& blockType, cls_gclb0smb& instance,
                        cls_gclb0smb& parameter, cls_gclb0smb& value, const cls_gclb0smb* offset);
    // A call of an element of an array of block instances: the element's
    // address (the access path's text) into a local of the C function,
    // then each input copied into the element at that address as
    // GenFbInputCopy copies one into an instance, then the element's block
    // called on it.
    void GenElementAddress(const std::string& address);
    void GenFbElementInputCopy(const cls_gclb0smb& blockType, cls_gclb0smb& parameter,
                               cls_gclb0smb& value, const cls_gclb0smb& offset);
    void GenFbElementCall(cls_gclb0smb& block);
    // The copy of an input's value to `access`, the input's place in an
    // instance: elementary by assignment, structured as memory, a STRING by
    // `stringCopy`.
    void CopyFbInput(const std::string& access, cls_gclb0smb& parameter, cls_gclb0smb& value,
                     const cls_gclb0smb* offset, const std::function<void()>& stringCopy);
    void GenFbStringInputCopy(cls_gclb0smb& instance, cls_gclb0smb& parameter, cls_gclb0smb& value,
                              const cls_gclb0smb* offset);
    void GenFbMemCopy(const cls_gclb0smb* type, cls_gclb0smb& instance,
                      const cls_gclb0smb& parameter, cls_gclb0smb& value,
                      const cls_gclb0smb* offset, const std::string& member);
    void GenMemberPointer(cls_gclb0smb& pointer, cls_gclb0smb& instance,
                          const cls_gclb0smb& member);
    void GenMemCopyOpen(cls_gclb0smb& target, int32_t flag);
    void GenMemCopyClose(const cls_gclb0smb* first, cls_gclb0smb& source);
    void GenMemberCopy(cls_gclb0smb& destination, const cls_gclb0smb& member,
                       const cls_gclb0smb& offset);
    // Mode 1 writes the member's offset line at once, another mode defers it.
    void PushOwnMemberAddress(const std::string& instance, const std::string& memberLocal,
                              const cls_gclb0smb& member, int32_t mode);

    // ---- Access paths (Gcsc_AccessPath.h).
    void PathBase(cls_gclb0smb& variable);
    void PathPush(cls_gclb0smb& symbol);
    void PathMark(cls_gclb0smb& symbol);
    void PathMemberSelect(cls_gclb0smb& variable, cls_gclb0smb& member, cls_gclb0smb& offset);
    void PathOffset(cls_gclb0smb& offset);
    void PathElementSize(cls_gclb0smb& elementType, cls_gclb0smb* length);
    void GenIndexStart(cls_gclb0smb& temporary, cls_gclb0smb& index, const std::string& lowerBound);
    void GenIndexNext(cls_gclb0smb& temporary, const std::string& dimensionSize,
                      cls_gclb0smb& index);
    void ResolveAccessPath(int32_t mode);

    // ---- SFC.
    // GSTART, GKILL, GFREEZE, GSTATUS or (any other) restart of a child SFC.
    void GenSfcControl(const cls_gclb0smb& function, const cls_gclb0smb& child);
    void GenSfcStartExt(const cls_gclb0smb& function, const cls_gclb0smb& child,
                        const std::vector<GCSC_SfcParameter>& parameters, cls_gclb0smb* firstValue);
    void GenStepTimeRefresh(const cls_gclb0smb& step);
    void GenFbStepTimeRefresh(const cls_gclb0smb& step);
    void GenChildStepTimeRefresh(const cls_gclb0smb& child, const cls_gclb0smb& step);

    // One line to the trace module.
    static void Trace(const std::string& text);
    // Writes through the compile context's current output file.
    void Write(const std::string& text);
    // The POU name of the compile request.
    std::string RequestPouName() const;
    // The symbol of the function being compiled, standing for its result.
    bool IsOwnResult(const cls_gclb0smb& symbol) const;

private:
    // "if ( value ) target |= ( mask << bit ); else target &= ~ ( mask << bit );"
    // with the bit mask of `typed`'s type.
    void WriteBitStore(const std::string& target, const cls_gclb0smb& typed, const std::string& value,
                       const cls_gclb0smb& bit);
    // The divisor text of the " / " at `division`, stopping at `end`;
    // `count` receives the number of pieces after the division it spans.
    std::string GetDivisorText(Position division, Position end, size_t* count = nullptr) const;
    // The divisors of every " / " in [first, end), a divisor that divides
    // after the divisors inside it.
    std::vector<std::string> Divisors(Position first, Position end) const;
    // The warning call of the current division type.
    std::string _FindWngSet() const { return WarningCall(gcsc0scc_State().divisionType); }
    std::string WarningCall(uint8_t divisionType) const;
    // The resource-mode, warning and return lines of a zero divisor.
    void WriteZeroDivisorLines(uint8_t divisionType);
    // Leaves the code function when one of the divisors is zero.
    void WriteDivisionCheck(const std::vector<std::string>& divisors, uint8_t divisionType);
    // Before a line that divides without an else branch of its own: leaves
    // the code function when a divisor of [first, end) is zero.
    void GuardDivisions(Position first, Position end);
    // Writes every piece in [first, end) and removes them.
    void WriteAndErase(Position first, Position end);
    Position FindLastMark();

    cls_gclb0ctx& m_rCtx;
};
