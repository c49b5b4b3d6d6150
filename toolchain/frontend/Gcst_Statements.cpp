// The statements of the ST compiler: dispatch, IF with ELSIF, CASE with its
// elements, FOR, WHILE, REPEAT, RETURN, calls and the generated jumps and
// labels.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_Messages.h"

using namespace gclb;
using namespace gcst;

namespace {

std::string KeywordText(GCST_Keyword k) { return gcst0lex_KeywordText(k); }

// Requires the keyword; reports `message` with its text otherwise.
bool Require(GCST_Keyword k, int32_t message) {
    if (gcst0lex_Is(k)) return true;
    gcst::Err(message, KeywordText(k));
    return false;
}

// A condition of IF, ELSIF, WHILE or UNTIL: readable and BOOL.
bool Condition(cls_gcst0exp& c, GCST_Keyword keyword, int32_t line) {
    if (c.Compile()) return false;
    if (IsWriteOnly(c.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(c.m_pSymbol));
        return false;
    }
    if (TypeOf(c.m_pSymbol) != T_BOOL) {
        gcst::Err(gcst_msg::BOOL_EXPECTED_AFTER, KeywordText(keyword), line);
        return false;
    }
    return true;
}

// The body of a loop, with the loop's exit label.
void LoopBody(int32_t exitLabel) {
    cls_gclb0ctx& ctx = Ctx();
    const int32_t saved = ctx.GetExitLabel();
    ctx.SetExitLabel(exitLabel);
    cls_gclb0sym list(&ctx);
    gcst0stl_ParseStatementList(&list);
    ctx.SetExitLabel(saved);
}

void StatementList() {
    cls_gclb0sym list(&Ctx());
    gcst0stl_ParseStatementList(&list);
}

// WHILE and REPEAT may loop without end inside one cycle: a warning.
void LoopWarning() { gcst::Warn(gcst_msg::LOOP_WARNING, ""); }

// C mode: one line complete as it stands.
void CLine(const std::string& text) {
    Scc().PushExpression(text);
    Scc().FlushStatement();
}

// C mode: a header line made of `head`, the pieces and " )", then the
// opening brace of its block.
void CBlockHead(const std::string& head, const Pieces& pieces) {
    Scc().PushExpression(head);
    PushPieces(pieces);
    Scc().PushExpression(" )");
    Scc().FlushStatement();
    CLine("{");
    Scc().IncIndent();
}

// C mode: the body of a loop and its closing brace; with `leave`, the
// body ends with "if ( <leave> ) break;".
void CLoopBody(int32_t exitLabel, const Pieces& leave = {}) {
    gcst0stl_EnterCLoop(exitLabel);
    LoopBody(exitLabel);
    if (!leave.empty()) {
        CBlockHead("if ( ", leave);
        Scc().GenBreak();
        Scc().GenEndBlock();
    }
    Scc().GenEndBlock();
    gcst0stl_LeaveCLoop();
}

Pieces& operator+=(Pieces& pieces, const Pieces& more) {
    pieces.insert(pieces.end(), more.begin(), more.end());
    return pieces;
}

template <class Rule>
int Try() {
    Rule rule(&Ctx());
    return rule.Compile();
}

}  // namespace

// ---------------------------------------------------------------- dispatch

int cls_gcst0stm::Compile() {
    if (gcst0lex_GetToken() == GCST_TOKEN_END) return 2;
    if (gcst0lex_Is(GCST_KW_SEMICOLON)) return 0;
    cls_gclb0ctx& ctx = Ctx();
    int (*const rules[])() = {&Try<cls_gcst0asg>, &Try<cls_gcst0ret>, &Try<cls_gcst0sel>,
                              &Try<cls_gcst0itr>, &Try<cls_gcst0gto>, &Try<cls_gcst0lbl>};
    int result = 1;
    for (auto rule : rules) {
        if ((result = rule()) == 0 || !ctx.NoErrorYet()) break;
    }
    // Pieces of a statement that did not compile are never written.
    if (result != 0 && CMode()) Scc().ClearExpressions();
    return result == 0 ? 0 : 1;
}

int cls_gcst0sel::Compile() {
    if (Try<cls_gcst0ift>() == 0) return 0;
    if (!Ctx().NoErrorYet()) return 1;
    return Try<cls_gcst0cas>();
}

int cls_gcst0itr::Compile() {
    cls_gclb0ctx& ctx = Ctx();
    if (Try<cls_gcst0for>() == 0) return 0;
    if (!ctx.NoErrorYet()) return 1;
    if (Try<cls_gcst0whl>() == 0) return 0;
    if (!ctx.NoErrorYet()) return 1;
    if (Try<cls_gcst0rpt>() == 0) return 0;
    if (!ctx.NoErrorYet()) return 1;
    return gcst0stl_ExitStatement();
}

// ---------------------------------------------------------------- IF

int cls_gcst0ift::Compile() {
    if (!gcst0lex_Is(GCST_KW_IF)) return 1;
    StatementMark();
    const int32_t line = CurrentLine();
    gcst0lex_Next();
    cls_gcst0exp condition(&Ctx());
    if (!Condition(condition, GCST_KW_IF, line)) return 1;
    if (!Require(GCST_KW_THEN, gcst_msg::TOKEN_EXPECTED)) return 1;
    gcst0lex_Next();
    if (CMode()) {
        // Every branch of the chain adds a closer; END_IF writes them all.
        Scc().PushExpression("if ( ");
        Scc().OpenBlockScope();
        Scc().PushBlockCloser();
        PushPieces(condition.m_c);
        Scc().GenThen();
    }
    const int32_t next = NewLabel();
    IfNotGoto(condition.m_pSymbol, next);
    StatementList();
    const int32_t end = NewLabel();
    Goto(end);
    PlaceLabel(next);
    if (gcst0lex_Is(GCST_KW_ELSIF)) {
        StatementMark();
        const int32_t elsifLine = CurrentLine();
        gcst0lex_Next();
        cls_gcst0eif clause(&Ctx());
        if (clause.Compile(end, elsifLine)) return 1;
    }
    if (gcst0lex_Is(GCST_KW_ELSE)) {
        if (CMode()) Scc().GenElse();
        gcst0lex_Next();
        StatementList();
    }
    PlaceLabel(end);
    if (CMode()) Scc().CloseBlockScope();
    if (Require(GCST_KW_END_IF, gcst_msg::END_EXPECTED)) gcst0lex_Next();
    return 0;
}

int cls_gcst0eif::Compile(int32_t endLabel, int32_t line) {
    // C mode: the lines the condition needs (calls, subscripts) belong to
    // the else branch, not to the branch before it.
    if (CMode()) Scc().GenElse();
    cls_gcst0exp condition(&Ctx());
    if (!Condition(condition, GCST_KW_ELSIF, line)) return 1;
    if (!Require(GCST_KW_THEN, gcst_msg::TOKEN_EXPECTED)) return 1;
    gcst0lex_Next();
    if (CMode()) {
        Scc().PushExpression("if ( ");
        Scc().PushBlockCloser();
        PushPieces(condition.m_c);
        Scc().GenThen();
    }
    const int32_t next = NewLabel();
    IfNotGoto(condition.m_pSymbol, next);
    StatementList();
    Goto(endLabel);
    PlaceLabel(next);
    if (!gcst0lex_Is(GCST_KW_ELSIF)) return 0;
    const int32_t nextLine = CurrentLine();
    gcst0lex_Next();
    cls_gcst0eif clause(&Ctx());
    return clause.Compile(endLabel, nextLine);
}

// ---------------------------------------------------------------- CASE

int cls_gcst0cas::Compile() {
    if (!gcst0lex_Is(GCST_KW_CASE)) return 1;
    StatementMark();
    const int32_t line = CurrentLine();
    gcst0lex_Next();
    cls_gcst0exp selector(&Ctx());
    if (selector.Compile()) return 1;
    if (IsWriteOnly(selector.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(selector.m_pSymbol));
        return 1;
    }
    const uint32_t type = TypeOf(selector.m_pSymbol);
    if (!IsInteger(type)) {
        gcst::Err(gcst_msg::CASE_SELECTOR_NOT_INTEGER, KeywordText(GCST_KW_CASE), line);
        return 1;
    }
    if (!Require(GCST_KW_OF, gcst_msg::TOKEN_EXPECTED)) return 1;
    gcst0lex_Next();
    const int32_t end = NewLabel();
    cls_gclb0smb* value = selector.m_pSymbol;
    if (CMode()) {
        // C compares the selector's own type; one narrower than a DINT is
        // widened to it, as the intermediate code converts it, so that a
        // label past the type's range matches nothing instead of making
        // the C compiler refuse the switch.
        Pieces head = selector.m_c;
        if (type == T_SINT || type == T_USINT || type == T_INT || type == T_UINT) {
            head = {"( ", "( int32 )", "( "};
            head.insert(head.end(), selector.m_c.begin(), selector.m_c.end());
            head.push_back(" )");
            head.push_back(" )");
        }
        CBlockHead("switch ( ", head);
        gcst0stl_EnterCSwitch();
    } else if (type != T_DINT) {
        // The elements compare DINT values: the selector is converted first.
        cls_gclb0smb* convert = FindSymbol("ANY_TO_" + cls_gclb0smb::TypeName(type));
        cls_gclb0smb* t = NewTemp(T_DINT);
        if (!convert) {
            gcst::Err(gcst_msg::MISSING_SYMBOL, "ANY_TO_" + cls_gclb0smb::TypeName(type));
            return 1;
        }
        Push(value);
        A4(t, convert);
        value = t;
    }
    Lock(value);
    cls_gcst0cel first(&Ctx());
    const int elements = first.Compile(end, value);
    if (elements != 0 && Ctx().NoErrorYet()) {
        // A CASE takes at least one case element before its ELSE or END_CASE.
        Unlock(value);
        gcst::Err(gcst_msg::UNEXPECTED_TOKEN, gcst0lex_GetText());
        return 1;
    }
    while (elements == 0) {
        cls_gcst0cel element(&Ctx());
        if (element.Compile(end, value)) break;
    }
    Unlock(value);
    if (gcst0lex_Is(GCST_KW_ELSE)) {
        gcst0lex_Next();
        if (CMode()) {
            CLine("default : ");
            Scc().IncIndent();
        }
        StatementList();
        if (CMode()) {
            CLine("break;");
            Scc().DecIndent();
        }
    }
    if (CMode()) {
        gcst0stl_LeaveCSwitch();
        Scc().GenEndBlock();
    }
    if (!Require(GCST_KW_END_CASE, gcst_msg::END_EXPECTED)) return 1;
    gcst0lex_Next();
    PlaceLabel(end);
    return 0;
}

namespace {

// One case value: an optional sign and a DINT constant; nullptr when none.
// `c` receives its C text.
cls_gclb0smb* CaseValue(std::string& text) {
    bool minus = false;
    if (gcst0lex_Is(GCST_KW_MINUS) || gcst0lex_Is(GCST_KW_PLUS)) {
        minus = gcst0lex_Is(GCST_KW_MINUS);
        // A sign before anything but a constant leaves the element list.
        if (gcst0lex_PeekToken() < 0) return nullptr;
        gcst0lex_Next();
    }
    cls_gclb0smb* c = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !c || c->GetObject() != OBJ_C || c->GetType() != T_DINT) return nullptr;
    gcst0lex_Next();
    if (CMode()) text = std::string(minus ? "-" : "").append(Scc().OperandText(*c));
    if (!minus) return c;
    cls_gclb0smb* t = NewTemp(T_DINT);
    A1(t, "-", c);
    return t;
}

}  // namespace

int cls_gcst0cel::Compile(int32_t endLabel, cls_gclb0smb* selector) {
    std::vector<std::string> labels(1);
    cls_gclb0smb* firstValue = CaseValue(labels.back());
    if (!firstValue) return 1;
    cls_gclb0smb* result = NewTemp(T_BOOL);
    A2(result, selector, "<>", firstValue);
    while (gcst0lex_Is(GCST_KW_COMMA)) {
        gcst0lex_Next();
        labels.emplace_back();
        cls_gclb0smb* value = CaseValue(labels.back());
        if (!value) return 1;
        cls_gclb0smb* t = NewTemp(T_BOOL);
        A2(t, selector, "<>", value);
        A2(result, result, "_AND", t);
    }
    if (!Require(GCST_KW_COLON, gcst_msg::TOKEN_EXPECTED)) return 1;
    gcst0lex_Next();
    const int32_t label = NewLabel();
    IfGoto(result, label);
    if (CMode()) {
        for (const std::string& text : labels) CLine("case " + text + " :");
        CLine("{");
        Scc().IncIndent();
    }
    StatementList();
    if (CMode()) {
        CLine("break;");
        Scc().GenEndBlock();
    }
    Goto(endLabel);
    PlaceLabel(label);
    return 0;
}

// ---------------------------------------------------------------- loops

namespace {

// The message that refuses a negative value for an unsigned type; 0 for a
// signed type.
int32_t NegativeValueMessage(uint32_t type) {
    switch (type) {
    case T_USINT: return gcst_msg::NEGATIVE_USINT;
    case T_UINT: return gcst_msg::NEGATIVE_UINT;
    case T_UDINT: return gcst_msg::NEGATIVE_UDINT;
    case T_ULINT: return gcst_msg::NEGATIVE_ULINT;
    default: return 0;
    }
}

}  // namespace

int cls_gcst0for::Compile() {
    if (!gcst0lex_Is(GCST_KW_FOR)) return 1;
    StatementMark();
    const int32_t line = CurrentLine();
    cls_gclb0ctx& ctx = Ctx();
    const int32_t a = NewLabel(), b = NewLabel(), c = NewLabel(), d = NewLabel(), e = NewLabel(), f = NewLabel();
    cls_gclb0smb* first = NewTemp(T_BOOL);
    Lock(first);
    cls_gclb0smb* falseConstant = ctx.GetSymbolTable()->GetAt(ctx.GetCstFalse());
    cls_gclb0smb* trueConstant = ctx.GetSymbolTable()->GetAt(ctx.GetCstTrue());
    A3(first, falseConstant);
    gcst0lex_Next();
    cls_gcst0exp target(&ctx);
    if (GCST_CompileAssignment(&target, CMode())) {
        Unlock(first);
        return 1;
    }
    PlaceLabel(e);
    cls_gclb0smb* v = target.m_pElement ? target.m_pElement : target.m_pSymbol;
    const uint32_t controlType = TypeOf(v);
    auto fail = [&] {
        Unlock(first);
        return 1;
    };
    if (!IsInteger(controlType) || target.m_pSecond) {
        gcst::Err(gcst_msg::FOR_CONTROL_NOT_INTEGER, KeywordText(GCST_KW_FOR), line);
        return fail();
    }
    if (!Require(GCST_KW_TO, gcst_msg::TOKEN_EXPECTED)) return fail();
    gcst0lex_Next();
    // Bound and step: a variable of the control's type or a constant that fits it.
    auto bound = [&](cls_gcst0exp& x, GCST_Keyword keyword) {
        cls_gclb0smb* s = gcst0lex_GetSymbol();
        if (gcst0lex_GetToken() >= 0 && s && s->GetObject() == OBJ_V && IsElementary(TypeOf(s)) &&
            TypeOf(s) != controlType) {
            gcst::Err(gcst_msg::FOR_VARIABLE_TYPE, s->GetName());
            return false;
        }
        const bool negated = gcst0lex_Keyword() == GCST_KW_MINUS;
        if (x.Compile()) return false;
        // A negated literal cannot be a bound or a step of an unsigned
        // control variable, as it cannot be assigned to one.
        if (negated && x.IsLiteral()) {
            if (const int32_t message = NegativeValueMessage(controlType)) {
                gcst::Err(message, "-");
                return false;
            }
        }
        if (x.IsLiteral() && x.m_pSymbol->GetObject() == OBJ_C) {
            int changed = 0;
            const int32_t errors = ctx.GetErrorCount();
            x.ConvertOperand(controlType, &x, false, changed);
            if (TypeOf(x.m_pSymbol) != controlType && ctx.GetErrorCount() == errors) {
                gcst::Err(gcst_msg::FOR_CONSTANT_TYPE, OperandText(x.m_pSymbol));
                return false;
            }
        } else if (x.IsLiteral() && IsInteger(TypeOf(x.m_pSymbol)) && TypeOf(x.m_pSymbol) != controlType) {
            // A computed constant such as -2 is held in a DINT temporary:
            // the loop counts in the control variable's own type.
            int changed = 0;
            x.ConvertOperand(controlType, &x, false, changed);
        }
        if (IsWriteOnly(x.m_pSymbol)) {
            gcst::Err(gcst_msg::WRITE_ONLY, OperandText(x.m_pSymbol));
            return false;
        }
        if (!IsInteger(TypeOf(x.m_pSymbol))) {
            gcst::Err(gcst_msg::BAD_FOR_END_TYPE, KeywordText(keyword));
            return false;
        }
        return true;
    };
    cls_gcst0exp end(&ctx), step(&ctx);
    if (!bound(end, GCST_KW_TO)) return fail();
    cls_gclb0smb* stepValue = nullptr;
    if (gcst0lex_Is(GCST_KW_BY)) {
        gcst0lex_Next();
        if (!bound(step, GCST_KW_BY)) return fail();
        stepValue = step.m_pSymbol;
    } else {
        stepValue = cls_gclb0tmp::ConstantOfType(ctx, controlType, false, "1");
    }
    if (!Require(GCST_KW_DO, gcst_msg::END_EXPECTED)) return fail();
    gcst0lex_Next();
    const ElementaryType* controlEntry = FindElementaryType(controlType);
    const bool signedControl = controlEntry && controlEntry->range.negativeLimit != 0;
    if (CMode()) {
        // A negative constant step counts down to the end value; a step
        // held in a variable of a signed type tests by its sign at each
        // pass, as the CI loop does.
        const bool down = step.IsLiteral() && step.m_c.size() > 1 && step.m_c[1] == " - ";
        const bool bySign = stepValue == step.m_pSymbol && !step.IsLiteral() && signedControl;
        const std::string control = Scc().OperandText(*v);
        const Pieces stepText = stepValue == step.m_pSymbol ? step.m_c : Pieces{"1"};
        const auto test = [&](bool downwards) {
            Pieces t{control, downwards ? " >= " : " <= "};
            return t += end.m_c;
        };
        // Whether the next step would pass the type's end: then this pass
        // was the last one, and the control variable does not wrap.
        const auto passes = [&](bool downwards) {
            Pieces t{control, downwards ? " < " : " > ",
                     gcsc0scc_CScc::IntegerLimitText(controlType, !downwards), " - ( "};
            t += stepText;
            t.push_back(" )");
            return t;
        };
        const auto bySignOf = [&](const Pieces& downwards, const Pieces& upwards) {
            Pieces t{"( ( "};
            t += stepText;
            t.push_back(" ) < 0 ? ");
            t += downwards;
            t.push_back(" : ");
            t += upwards;
            t.push_back(" )");
            return t;
        };
        Pieces header{control, " = "};
        header += target.m_c;
        header.push_back("; ");
        header += bySign ? bySignOf(test(true), test(false)) : test(down);
        header.insert(header.end(), {"; ", control, " = ", control, " + "});
        header += stepText;
        Unlock(first);
        CBlockHead("for( ", header);
        CLoopBody(d, bySign ? bySignOf(passes(true), passes(false)) : passes(down));
        if (!Require(GCST_KW_END_FOR, gcst_msg::END_EXPECTED)) return 1;
        gcst0lex_Next();
        return 0;
    }
    cls_gclb0smb* t1 = NewTemp(T_BOOL);
    Lock(t1);
    cls_gclb0smb* t2 = NewTemp(T_BOOL);
    Lock(t2);
    Lock(end.m_pSymbol);
    Lock(stepValue);
    cls_gclb0smb* zero = cls_gclb0tmp::ConstantOfType(ctx, controlType, false, "0");
    // A control variable in the data of the block being compiled is tested
    // and counted in a copy.
    cls_gclb0smb* offset = nullptr;
    cls_gclb0smb* data = OwnBlockData(v, offset);
    cls_gclb0smb* counter = v;
    if (data) {
        counter = NewTemp(controlType);
        Lock(counter);
        A5(counter, data, offset);
    }
    IfGoto(first, f);
    PlaceLabel(a);
    A2(t1, stepValue, "<", zero);
    IfGoto(t1, b);
    A2(t2, counter, ">", end.m_pSymbol);
    IfGoto(t2, d);
    Goto(c);
    PlaceLabel(b);
    A2(t2, counter, "<", end.m_pSymbol);
    IfGoto(t2, d);
    PlaceLabel(c);
    LoopBody(d);
    StatementMark();
    A3(first, trueConstant);
    Goto(e);
    PlaceLabel(f);
    A3(first, falseConstant);
    if (data) A5(counter, data, offset);
    // The step is taken only when the sum stays within the control's type:
    // a sum that wraps past the type's end (it comes out below the control
    // going up, above it going down) ends the loop after its last pass.
    cls_gclb0smb* next = NewTemp(controlType);
    A2(next, counter, "+", stepValue);
    const int32_t downwards = signedControl ? NewLabel() : 0, take = signedControl ? NewLabel() : 0;
    if (signedControl) {
        A2(t1, stepValue, "<", zero);
        IfGoto(t1, downwards);
    }
    A2(t2, next, "<", counter);
    IfGoto(t2, d);
    if (signedControl) {
        Goto(take);
        PlaceLabel(downwards);
        A2(t2, next, ">", counter);
        IfGoto(t2, d);
        PlaceLabel(take);
    }
    A3(counter, next);
    if (data) A6(data, offset, counter);
    Goto(e);
    PlaceLabel(d);
    for (cls_gclb0smb* s : {first, t1, t2, end.m_pSymbol, stepValue}) Unlock(s);
    if (data) Unlock(counter);
    if (!Require(GCST_KW_END_FOR, gcst_msg::END_EXPECTED)) return 1;
    gcst0lex_Next();
    return 0;
}

int cls_gcst0whl::Compile() {
    if (!gcst0lex_Is(GCST_KW_WHILE)) return 1;
    const int32_t line = CurrentLine();
    if (!CMode()) LoopWarning();
    gcst0lex_Next();
    const int32_t a = NewLabel();
    PlaceLabel(a);
    StatementMark();
    // C mode: the condition is read at the top of every pass, after the
    // lines it needs (calls, subscripts), and ends the loop when it is false.
    if (CMode()) CBlockHead("while ( ", {"1"});
    cls_gcst0exp condition(&Ctx());
    if (!Condition(condition, GCST_KW_WHILE, line)) return 1;
    const int32_t b = NewLabel();
    IfNotGoto(condition.m_pSymbol, b);
    if (!Require(GCST_KW_DO, gcst_msg::END_EXPECTED)) return 1;
    gcst0lex_Next();
    if (CMode()) {
        Pieces test{"! ( "};
        test.insert(test.end(), condition.m_c.begin(), condition.m_c.end());
        test.push_back(" )");
        CBlockHead("if ( ", test);
        Scc().GenBreak();
        Scc().GenEndBlock();
        CLoopBody(b);
    } else {
        LoopBody(b);
    }
    if (!Require(GCST_KW_END_WHILE, gcst_msg::END_EXPECTED)) return 1;
    gcst0lex_Next();
    Goto(a);
    PlaceLabel(b);
    return 0;
}

int cls_gcst0rpt::Compile() {
    if (!gcst0lex_Is(GCST_KW_REPEAT)) return 1;
    if (!CMode()) LoopWarning();
    gcst0lex_Next();
    const int32_t a = NewLabel(), b = NewLabel();
    PlaceLabel(a);
    if (CMode()) {
        CLine("do");
        CLine("{");
        Scc().IncIndent();
        gcst0stl_EnterCLoop(b);
        LoopBody(b);
        Scc().DecIndent();
    } else {
        LoopBody(b);
    }
    if (!Require(GCST_KW_UNTIL, gcst_msg::END_EXPECTED)) return 1;
    StatementMark();
    const int32_t line = CurrentLine();
    gcst0lex_Next();
    cls_gcst0exp condition(&Ctx());
    if (!Condition(condition, GCST_KW_UNTIL, line)) return 1;
    IfGoto(condition.m_pSymbol, b);
    if (CMode()) {
        Scc().PushExpression("}while ( ! ( ");
        PushPieces(condition.m_c);
        for (const char* piece : {" )", " )", ";"}) Scc().PushExpression(piece);
        Scc().FlushStatement();
        gcst0stl_LeaveCLoop();
    }
    if (!Require(GCST_KW_END_REPEAT, gcst_msg::END_EXPECTED)) return 1;
    gcst0lex_Next();
    Goto(a);
    PlaceLabel(b);
    return 0;
}

// ---------------------------------------------------------------- calls and RETURN

int cls_gcst0ret::Compile() {
    if (Try<cls_gcst0cal>() == 0) return 0;
    if (!Ctx().NoErrorYet()) return 1;
    if (!gcst0lex_Is(GCST_KW_RETURN)) return 1;
    StatementMark();
    gcst0lex_Next();
    if (CMode()) Scc().GenReturn();
    Return();
    return 0;
}

int cls_gcst0cal::Compile() {
    cls_gclb0smb* called = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !called) return 1;
    const uint32_t kind = called->GetObject();
    if (CMode() && kind == OBJ_F && !IsElementary(called->GetType())) {
        std::string next;
        gcst0lex_PeekToken(&next);
        // The POU's own result as a target is an assignment.
        if (next == ":=") return 1;
        NotInC(called->GetName());
        return 1;
    }
    if (kind == OBJ_X) {
        cls_gcst0exp call(&Ctx());
        return call.ParseStdCall(OBJ_X) == 0 ? 0 : 1;
    }
    if (kind != OBJ_O && kind != OBJ_F) return 1;
    cls_gclb0smb* block = kind == OBJ_O ? called->GetBlockType() : called;
    if (kind == OBJ_F && !Writer().CompareStdOperator(gcst0lex_GetToken(), 0)) {
        cls_gcst0exp call(&Ctx());
        return call.ParseStdCall(OBJ_F) == 0 ? 0 : 1;
    }
    cls_gclb0ctx& ctx = Ctx();
    gcst0lex_Next();
    ctx.SetCurrentVar(called);
    if (TypeOf(called) == T_CHILD) {
        gcst::Err(gcst_msg::CHILD_CALL, cls_gclb0smb::TypeName(T_CHILD));
        return 1;
    }
    if (!gcst0lex_Is(GCST_KW_LPAREN)) {
        gcst::Err(gcst_msg::PAREN_EXPECTED, called->GetName());
        return 1;
    }
    // A call only once its "(" is there; a function called as a statement
    // is used as one called in an expression is.
    if (block && (block->GetOriginField() == ORG_LIB || block->GetOriginField() == ORG_PRJ))
        RecordCall(kind == OBJ_O ? "FB" : "F", *block);
    StatementMark();
    gcst::NextQuiet();
    if (!GCST_ParseCallArguments(called)) return 1;
    if (!gcst0lex_Is(GCST_KW_RPAREN)) {
        gcst::Err(gcst_msg::END_EXPECTED, ")");
        return 1;
    }
    gcst0lex_Next();
    if (CMode() && kind == OBJ_O) {
        // The instance's inputs are copied; the block finds its instance in
        // the first slot of the parameter table.
        Scc().GenParamValue(5, *called);
        Scc().GenFbCall(*called);
        Scc().ClearExpressions();
        m_pSymbol = nullptr;
        ctx.ClearCurrentVar();
        return 0;
    }
    cls_gclb0smb* result = nullptr;
    if (kind == OBJ_F) {
        result = IsElementary(called->GetType()) ? NewTemp(called->GetType()) : NewPointedTemp(called);
    } else {
        result = FindSymbol("__FBL_RET");
        if (!result) {
            gcst::Err(gcst_msg::MISSING_SYMBOL, "__FBL_RET");
            return 1;
        }
    }
    CallA4(result, block);
    if (CMode() && result) {
        // The call as a statement of its own; its result is not used.
        Scc().WriteCallFct(*result, *called);
        Scc().ClearExpressions();
    }
    m_pSymbol = result;
    ctx.ClearCurrentVar();
    return 0;
}

// ---------------------------------------------------------------- generated jumps and labels

namespace {

int JumpOrLabel(GCST_Keyword keyword) {
    if (!gcst0lex_Is(keyword)) return 1;
    std::string name;
    gcst0lex_PeekToken(&name);
    cls_gclb0tsy* labels = Ctx().GetLabelTable();
    if (!labels || !labels->IsGlobalLabelName(name)) return 1;
    const int32_t n = labels->AddLabel(&name);
    gcst::NextQuiet();
    gcst0lex_Next();
    if (CMode() && LabelSymbol(n)) {
        if (keyword == GCST_KW_GJ)
            Scc().GenGoto(*LabelSymbol(n));
        else
            Scc().GenLabel(*LabelSymbol(n));
    }
    if (keyword == GCST_KW_GJ)
        Goto(n);
    else
        PlaceLabel(n);
    return 0;
}

}  // namespace

int cls_gcst0gto::Compile() { return JumpOrLabel(GCST_KW_GJ); }
int cls_gcst0lbl::Compile() { return JumpOrLabel(GCST_KW_GL); }
