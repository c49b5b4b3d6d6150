// C expressions, assignments and statements of the C source generator.
#include <iterator>

#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"

using namespace gclb;

namespace {

// A symbol without a value gives an empty text, so the pointer is not dereferenced when null.
std::string ValueOf(const cls_gclb0smb& s) {
    const std::string* value = s.get_valeur();
    return value ? *value : std::string();
}

// Pointers of type T_TYPVA are excluded even without a structure or array type, which sends them
// to the memory copy path of BeginTarget.
bool IsElementaryVariable(const cls_gclb0smb& s) {
    const cls_gclb0smb* type = s.GetTypeSymbol();
    return (s.GetObject() == OBJ_V || s.GetObject() == OBJ_P) &&
           !(type && (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A)) &&
           s.GetType() != T_TYPVA;
}

}  // namespace

// ---- Operators.

void gcsc0scc_CScc::GenCompareOperator(const cls_gclb0smb& op) {
    const std::string& n = op.GetName();
    // The chain has no error case: a name it does not list becomes " != ".
    PushExpression(n == "<"    ? " < "
                   : n == ">"  ? " > "
                   : n == "<=" ? " <= "
                   : n == ">=" ? " >= "
                   : n == "="  ? " == "
                               : " != ");
}

void gcsc0scc_CScc::GenAddOperator(const cls_gclb0smb& op) {
    PushExpression(op.GetName() == "+" ? " + " : " - ");
}

void gcsc0scc_CScc::GenMulOperator(const cls_gclb0smb& op) {
    PushExpression(op.GetName() == "*" ? " * " : " / ");
}

void gcsc0scc_CScc::GenUnaryOperator(const cls_gclb0smb& op) {
    // A name other than "-" is taken as logical negation.
    PushExpression(op.GetName() == "-" ? " - " : " ! ");
}

void gcsc0scc_CScc::GenStringCompare(const cls_gclb0smb& left, const cls_gclb0smb& op,
                                     const cls_gclb0smb& right) {
    const std::string l = SymbolText(left), r = SymbolText(right);
    // Takes the operands off from the end: right, operator, left. An operand is popped only if its
    // text is at the tail, while the operator is popped unconditionally, so it must be there. A
    // single call then replaces them.
    if (GetTailText() == r) PopExpression();
    PopExpression();
    if (GetTailText() == l) PopExpression();
    const std::string call = "( " + l + ", " + r + " )";
    const std::string& n = op.GetName();
    if (n == "=")
        PushExpression("kerStrEqu" + call);
    else if (n == "<>")
        PushExpression("!kerStrEqu" + call);
    else
        PushExpression("kerStrLexCmp" + call + " " + n + " 0");
}

// ---- Assignments.

int32_t gcsc0scc_CScc::AssignStat(cls_gclb0smb& target, cls_gclb0smb* value, cls_gclb0smb* extra) {
    // The order of these tests matters. A transition wins over everything else, and STRING is
    // tested before the output attribute, so a string output lands in the string case, which has
    // to write the I/O reference itself.
    int32_t kind = GCSC_ASSIGN_PLAIN;
    if (target.GetDataClass() == DC_TRANS)
        kind = GCSC_ASSIGN_TRANSITION;
    else if (target.GetType() == T_STRING && target.GetObject() != OBJ_A)
        kind = GCSC_ASSIGN_STRING;
    else if (target.GetAttribute() == ATT_OUTPUT)
        kind = GCSC_ASSIGN_OUTPUT;
    else if (target.GetObject() == OBJ_F)
        kind = GCSC_ASSIGN_FUNCTION;

    switch (kind) {
        case GCSC_ASSIGN_TRANSITION:
            PushReturnOpen();
            break;
        case GCSC_ASSIGN_OUTPUT:
            GenIoRef(target);
            BeginTarget(target, value, nullptr);
            break;
        case GCSC_ASSIGN_PLAIN:
            BeginTarget(target, value, nullptr);
            break;
        case GCSC_ASSIGN_FUNCTION:
            if (Path().IsStringPath()) {
                GCSC_TextList& e = gcsc0scc_State().expressions;
                e.clear();
                e.push_back("kerStrCpy( ");
                e.push_back("( typVa )( ");
                Path().Resolve(0);
                // The copy's opening text was pushed first, so the mark is now inside the argument
                // and must be taken out before the pieces are joined into C text.
                RemoveExpressionAt(FindExpression(GCSC_BEGIN_MARK));
                e.push_back(" )");
                e.push_back(", ");
                // The returned kind changes with it, because a string copy call has been opened
                // and not a plain assignment.
                kind = GCSC_ASSIGN_STRING;
            } else {
                BeginTarget(target, value, extra);
            }
            break;
        case GCSC_ASSIGN_STRING: {
            if (target.GetAttribute() == ATT_OUTPUT) GenIoRef(target);
            PushExpression("kerStrCpy( ");
            std::string instance, local;
            if (IsOwnFbMember(target, instance, local)) {
                PushExpression("( typVa )( ");
                PushOwnMemberAddress(instance, local, target, 0);
                PushExpression(" )");
            } else {
                PushExpression(SymbolText(target));
            }
            PushExpression(", ");
            break;
        }
        default:
            Trace("gcsc0scc_CScc::AssignStat -> assignment not managed");
    }
    return kind;
}

// Writes the pieces behind the last begin mark as the right side of an assignment to the target,
// then removes them and the mark. Pieces in front of the mark belong to an enclosing expression
// and are kept. Without a mark nothing is written.
void gcsc0scc_CScc::GenAssign(cls_gclb0smb& target, int32_t mode) {
    const bool pointer = target.GetType() == T_TYPVA && IsComplexType(DesignatedTypeNumber(target));
    if (pointer)
        Path().ResolveForCopy(1);
    else
        Path().Resolve(1);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    const Position mark = FindLastMark();
    if (mark == e.end()) return;
    if (std::next(mark) == e.end()) {
        e.erase(mark);
        return;
    }
    // A lone piece equal to the target would be an assignment to itself, so nothing is written.
    // With mode 0 any lone piece is dropped, which GenBitWrite uses when the value needs no
    // computing.
    if (std::next(mark, 2) == e.end() && (mode == 0 || *std::next(mark) == OperandText(target))) {
        e.erase(mark, e.end());
        return;
    }
    // Has to see the pieces before WriteAndErase consumes them.
    GuardDivisions(std::next(mark), e.end());
    if (!pointer) MarkReferenced(target);
    WriteIndent();
    const uint32_t type = target.GetType();
    if (type != T_STRING) {
        if (pointer) {
            // A pointer target is written by its bare name, because the pointer itself is set and
            // not a value reached through a KBF macro.
            const std::string text = SymbolText(target);
            Write(text);
            AddLocalVariable(text);
            const gcsc0scc_CState& s = gcsc0scc_State();
            // SymbolText may just have marked the pointer as referenced; in function and FB mode
            // that mark is taken back for a prefixed name.
            if ((target.GetCode() & USED_OPT_MARK) && (s.functionMode || s.fbMode) &&
                NeedsPouPrefix(target))
                UnmarkReferenced(target);
        } else {
            Write(OperandText(target));
        }
        Write(" = ");
        if (type == T_BOOL) Write("( uchar ) ( ");
    } else {
        Write("kerStrCpy( " + OperandText(target) + ", ( typVa )( ");
    }
    WriteAndErase(std::next(mark), e.end());
    // Closes what was opened before the right side: one parenthesis for the BOOL cast, two for the
    // string copy and its cast.
    Write(type == T_BOOL ? " );\n" : type == T_STRING ? " ) );\n" : ";\n");
    e.erase(FindLastMark());
}

// Both ways through end alike: the first two pieces stay and the temporary's own text follows them
// as the operand for the next step.
void gcsc0scc_CScc::GenTemporaryAssign(cls_gclb0smb& temporary) {
    Path().Resolve(1);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    const size_t n = e.size();
    const std::string text = OperandText(temporary);
    // The right side is already the temporary, so no statement is needed. For a BOOL there may be
    // one extra piece in front of it, which is dropped too.
    if ((n == 3 || (n == 4 && temporary.GetType() == T_BOOL)) && e.back() == text) {
        e.pop_back();
        if (n == 4) e.pop_back();
        PushExpression(text);
        return;
    }
    const Position first = n >= 2 ? std::next(e.begin(), 2) : e.end();
    GuardDivisions(first, e.end());
    WriteIndent();
    Write(text + " = ");
    WriteAndErase(first, e.end());
    if (temporary.GetType() == T_BOOL) Write(" )");
    // The parenthesis closed here and in the BOOL case must already be open among the pieces,
    // since this method writes no opening one.
    if (temporary.GetType() == T_TIME) Write(" ) % VMO_MODULO_TIME");
    Write(";\n");
    PushExpression(text);
    MarkReferenced(temporary);
}

// With no begin mark the whole list is the right side. The target goes straight to the output,
// because GetOperandText is called with noWrite 0.
void gcsc0scc_CScc::GenAssignFromExpression(cls_gclb0smb& target) {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    const Position mark = FindLastMark();
    const Position first = mark == e.end() ? e.begin() : std::next(mark);
    GuardDivisions(first, e.end());
    WriteIndent();
    std::string text;
    GetOperandText(target, 0, text, 0, 0);
    Write(" = ");
    WriteAndErase(first, e.end());
    Write(";\n");
    if (mark != e.end()) e.erase(mark);
}

void gcsc0scc_CScc::GenIoRef(const cls_gclb0smb& output) {
    WriteIndent();
    Write(IoRefMacro(output) + "( " + SymbolText(output) + ", 0 );\n");
}

int32_t gcsc0scc_CScc::IsComplexTarget(const cls_gclb0smb& target,
                                       const cls_gclb0smb* value) const {
    // A function's result is assigned as a plain operand. Otherwise the value, if there is one,
    // decides and not the target, and a constant is not complex.
    if (target.GetObject() == OBJ_F) return 0;
    const cls_gclb0smb& s = value ? *value : target;
    return s.GetObject() != OBJ_C && !IsElementaryVariable(s) ? 1 : 0;
}

void gcsc0scc_CScc::BeginTarget(cls_gclb0smb& target, cls_gclb0smb* value, cls_gclb0smb* extra) {
    if (IsComplexTarget(target, value))
        GenMemCopyOpen(target, extra ? 1 : 0);
    else
        PushExpression(OperandText(target));
}

// ---- TIME arithmetic.

void gcsc0scc_CScc::InsertModuloTimeAdd() {
    // For a subtraction the text becomes "VMO_MODULO_TIME + a - b". With a = 5 and b = 8 the sum
    // is 3 below the modulus instead of below zero, and the remainder taken in GenTemporaryAssign
    // brings it back into range.
    GCSC_TextList& e = gcsc0scc_State().expressions;
    if (FindExpression(" - ") == e.end() || e.size() < 3) return;
    const Position after = std::next(e.begin(), 3);
    e.insert(after, "VMO_MODULO_TIME");
    // Both inserts go before the same element, so the second text lands behind the first.
    e.insert(after, " + ");
}

int32_t gcsc0scc_CScc::DropTimeParenthesis() {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    // Only a list of exactly four pieces has its third one removed. The result is 0 when that was
    // done and 1 when the list was left alone.
    if (e.size() != 4) return 1;
    e.erase(std::next(e.begin(), 2));
    return 0;
}

void gcsc0scc_CScc::GenTimeDifference() {
    gcsc0scc_CState& s = gcsc0scc_State();
    GuardDivisions(s.expressions.begin(), s.expressions.end());
    std::string all;
    // The pieces are joined once, without begin marks, as the common start of all three branches.
    // They leave one parenthesis open, which each branch's body closes.
    for (const std::string& piece : s.expressions)
        if (piece != GCSC_BEGIN_MARK) all += piece;
    const std::string& a = s.firstTime;
    const std::string& b = s.secondTime;
    auto branch = [&](const std::string& head, const std::string& body) {
        WriteIndent();
        Write(head + "\n");
        WriteIndent();
        Write("{\n");
        IncIndent();
        WriteIndent();
        Write(body + "\n");
        DecIndent();
        WriteIndent();
        Write("}\n");
    };
    branch("if ( " + a + " < " + b + " )", all + "VMO_TIME_WRAP );");
    // Reached only when a is not below b, so the difference can't go below zero. It catches
    // differences too large for the multiplication by 1000 in the last branch.
    branch("else if ( (" + a + " - " + b + ") > VMO_MAX_UINT32/1000 )", all + "VMO_TIME_WRAP );");
    branch("else", all + a + " - " + b + " ) * 1000;");
    s.expressions.clear();
    s.paramCounter = 0;
}

// ---- Bits, edges, conversions and strings.

void gcsc0scc_CScc::GenBitRead(cls_gclb0smb& source, const cls_gclb0smb& bit,
                               cls_gclb0smb& target) {
    // In FB mode the text of a temporary source is already at the tail of the list and is taken
    // from there.
    const std::string sourceText =
        IsFbMode() && source.GetStorage() == STO_T ? GetTailText() : OperandText(source);
    std::string mask;
    GetBitMaskLiteral(source, mask);
    WriteIndent();
    std::string targetText;
    // Moves the wanted bit down to bit 0 and compares: bit 3 of a USINT gives "( ( 0x01 & ( x >> 3
    // ) ) == 0x01 )".
    GetOperandText(target, 0, targetText, 0, 0);
    Write(" = (uchar) ( ( " + mask + " & ( " + sourceText + " >> " + ValueOf(bit) +
          " ) ) == " + mask + " );\n");
    // The target's text takes the place of the source at the tail, so the surrounding expression
    // goes on with the extracted bit.
    PopExpression();
    PushExpression(targetText);
}

// Makes sure the value is computed before the bit is stored. Pieces behind a begin mark go through
// GenAssign; otherwise those after " = " are written as an assignment to the value, but only if
// there are at least two. A single piece is already the value.
void gcsc0scc_CScc::GenBitWrite(cls_gclb0smb& target, cls_gclb0smb& value,
                                const cls_gclb0smb& bit) {
    const std::string valueText = OperandText(value);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    std::string targetText = OperandText(target);
    if (FindExpression(GCSC_BEGIN_MARK) != e.end()) {
        GenAssign(value, 0);
    } else {
        const Position assign = FindExpression(" = ");
        const Position first = assign == e.end() ? e.end() : std::next(assign);
        // Must be read before the list is cleared below.
        if (IsFbMode() && target.GetStorage() == STO_T && !e.empty()) targetText = e.front();
        if (first != e.end() && std::next(first) != e.end()) {
            GuardDivisions(first, e.end());
            WriteIndent();
            Write(valueText + " = ");
            WriteAndErase(first, e.end());
            Write(";\n");
        }
        e.clear();
    }
    WriteBitStore(targetText, target, valueText, bit);
}

// For an element whose C access text is already built. The element symbol serves only to pick the
// mask.
void gcsc0scc_CScc::GenBitWriteAt(const std::string& access, const cls_gclb0smb& element,
                                  cls_gclb0smb& value, const cls_gclb0smb& bit) {
    WriteBitStore(access, element, OperandText(value), bit);
}

// The store reads and rewrites the target so that its other bits survive. For bit 5 of a DINT the
// mask is "( 0x00000001u << 5 )", set with |= or cleared with &= ~ depending on the value.
void gcsc0scc_CScc::WriteBitStore(const std::string& target, const cls_gclb0smb& typed,
                                  const std::string& value, const cls_gclb0smb& bit) {
    std::string mask;
    GetBitMaskLiteral(typed, mask);
    const std::string shifted = "( " + mask + " << " + ValueOf(bit) + " )";
    WriteIndent();
    Write("if ( " + value + " )\n");
    IncIndent();
    WriteIndent();
    Write(target + " |= " + shifted + ";\n");
    DecIndent();
    WriteIndent();
    Write("else\n");
    IncIndent();
    WriteIndent();
    Write(target + " &= ~ " + shifted + ";\n");
    DecIndent();
}

// Kind 9 detects a rising edge, input and not memory; kind 10 a falling one, not input and memory.
// The operands are written by GetOperandText itself, so its calls must stay in step with the
// operators around them.
void gcsc0scc_CScc::GenEdge(cls_gclb0smb& result, cls_gclb0smb& input, cls_gclb0smb& memory,
                            int32_t kind) {
    std::string q, i, m;
    WriteIndent();
    GetOperandText(result, 0, q, 0, 0);
    Write(kind == 10 ? " =  ! " : " = ");
    GetOperandText(input, 0, i, 0, 0);
    Write(kind == 9 ? " &&  ! " : " && ");
    GetOperandText(memory, 0, m, 0, 0);
    Write(";\n");
    WriteIndent();
    // The input is remembered after the result is computed; the other way round the old state
    // would be lost. On a rising input with memory 0 the result is 1, and the next pass gives 0
    // because memory is then 1.
    Write(m + " = " + i + ";\n");
    PopExpression();
    PushExpression(q);
}

void gcsc0scc_CScc::GenCast(cls_gclb0smb& operand, cls_gclb0smb& result) {
    WriteIndent();
    // Result and operand are passed by their symbol texts, without KBF macros, and the two TIC
    // codes tell the call how to read and write them.
    Write("ticCast( " + SymbolText(result) + ", " + SymbolText(operand) + ", ( uint16 )" +
          TicTypeText(result) + ", ( uint16 )" + TicTypeText(operand) + " );\n");
    // The operand's piece is removed only when it is at the tail. The list is tested for content
    // first, before its tail is read.
    if (HasExpressions() && GetTailText() == OperandText(operand)) PopExpression();
    PushExpression(OperandText(result));
}

void gcsc0scc_CScc::GenStringConcat(cls_gclb0smb& result, cls_gclb0smb& first,
                                    cls_gclb0smb& second) {
    MarkReferenced(result);
    WriteIndent();
    Write("kerStrCat( " + SymbolText(result) + ", " + SymbolText(first) + ", " +
          SymbolText(second) + " );\n");
    auto generated = [](const cls_gclb0smb& s) { return IsTemporary(s) && s.GetObject() != OBJ_C; };
    // Works back from the tail: the second operand, one piece in any case, then the first. An
    // operand that is a generated temporary takes no pop of its own. The result is not pushed
    // here.
    if (!generated(second)) PopExpression();
    PopExpression();
    if (!generated(first)) PopExpression();
}

// ---- Control statements.

void gcsc0scc_CScc::GenThen() {
    // Ends the condition and opens the block. The indent added here is taken back by GenEndBlock
    // or GenElse, so each call needs one of them later.
    PushExpression(" )");
    FlushStatement();
    PushExpression("{");
    FlushStatement();
    IncIndent();
}

void gcsc0scc_CScc::GenElse() {
    // Closes the THEN block first, so the indent ends up at the same depth for the ELSE block,
    // which needs its own GenEndBlock.
    GenEndBlock();
    PushExpression("else");
    FlushStatement();
    PushExpression("{");
    FlushStatement();
    IncIndent();
}

void gcsc0scc_CScc::GenEndBlock() {
    DecIndent();
    PushExpression("}");
    FlushStatement();
}

void gcsc0scc_CScc::GenForControl(int32_t flag) {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    // Removes a pair of parentheses that encloses everything after the first piece.
    if (e.size() >= 3 && *std::next(e.begin()) == "( " && e.back() == " )") {
        e.erase(std::next(e.begin()));
        e.pop_back();
    }
    if (flag == 1) PushExpression("; ");
    // Repeats the control variable, the pieces between the first one and " = ", at the end of the
    // list. They are collected first because pushing while walking would extend the very list
    // being read.
    std::vector<std::string> control;
    if (!e.empty())
        for (auto it = std::next(e.begin()); it != e.end() && *it != " = "; ++it)
            control.push_back(*it);
    for (const std::string& piece : control) PushExpression(piece);
}

void gcsc0scc_CScc::GenBreak() {
    WriteIndent();
    Write("break;\n");
}

void gcsc0scc_CScc::GenGoto(const cls_gclb0smb& label) {
    WriteIndent();
    Write("goto " + label.GetName() + ";\n");
}

void gcsc0scc_CScc::GenLabel(const cls_gclb0smb& label) {
    WriteIndent();
    // The empty statement lets the label stand at the end of a block, where C requires a statement
    // after it.
    Write(label.GetName() + " : ;\n");
}

void gcsc0scc_CScc::GenReturn() {
    // A function hands its result back through _SCC_VA_RET_SUB, which must be set before the
    // return statement. For a function F the line is "_SCC_VA_RET_SUB = _SCC_F_F;", the bare name
    // and not a value read through KBF.
    if (gcsc0scc_State().functionMode) {
        WriteIndent();
        const std::string pou = RequestPouName();
        Write("_SCC_VA_RET_SUB = _SCC_" + pou + "_" + pou + ";\n");
    }
    WriteIndent();
    Write("return( ( uchar ) 0 );\n");
}
