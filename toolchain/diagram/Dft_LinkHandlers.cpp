// The link handlers of the ST writer: what one link adds to the text of its
// target for every kind of source and target. Each returns 1 when the
// source's text was taken in whole, 0 when the source keeps a statement.
#include "toolchain/diagram/Dft_StWriter.h"
#include "platform/text/Text.h"

namespace {

using plat::text::ToUpperAscii;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The pin asked about is negationIndex, not currentInputPin, so both counters have to be set for
// the link before a handler runs. An index past the end of inputNegation counts as not negated.
bool NegatedPin(const Dft_CElement* target) {
    const size_t at = target->negationIndex;
    return at < target->inputNegation.size() && target->inputNegation[at] == 1;
}

// currentInputPin counts from 0, so with three inputs it is 2 that closes the text. The handlers
// rely on this to write the closing parenthesis, so the links of a target must arrive in pin
// order.
bool LastPin(const Dft_CElement* target) {
    return target->currentInputPin + 1 == static_cast<int32_t>(target->inputs.size());
}

// The element must still be a DFT_BOX. NegOperator and NotOperator copy the translation kind of a
// function block to their target but make it a DFT_VAR, and such a target no longer counts as a
// function block here.
bool IsFunctionBlock(const Dft_CElement* e) {
    return e->kind == DFT_BOX &&
           (e->translationKind == DFT_TK_FB_TYPE || e->translationKind == DFT_TK_FB_INSTANCE);
}

bool IsCallOrConversion(uint16_t translationKind) {
    return translationKind == DFT_TK_CONVERSION || translationKind == DFT_TK_FUNCTION;
}

// Looks at the translation kind alone: a finished operator or OR has the kind DFT_VAR by then, and
// this is what tells it from a plain variable.
bool IsExpression(const Dft_CElement* e) {
    return e->translationKind == DFT_TK_OPERATOR || e->translationKind == DFT_TK_EXPRESSION;
}

// A variable's value as an operand: its expression, else its name (result 0
// when its text holds a statement).
std::string VariableOperand(const Dft_CElement* s, int& result) {
    // A finished operator such as "(a AND b)" has its value in its text, while its name is still
    // the operator's. For a plain variable it is the other way round: the name is the value, and a
    // differing text is a statement that has to be written on its own.
    if (IsExpression(s)) return s->text;
    if (s->text != s->name) result = 0;
    return s->name;
}

}  // namespace

// ---- calls ----

int Dft_CStWriter::AppendArgument(Dft_CElement* source, Dft_CElement* target) {
    if (target->translationKind == DFT_TK_OPERATOR) return AppendOperand(source, target);
    // This replaces the text instead of appending to it, so it fits the first argument alone.
    // Later arguments are kept only if the target has left DFT_TK_FB_TYPE by then.
    if (target->translationKind == DFT_TK_FB_TYPE) target->text = MakeInstanceName(target) + "(";
    int result = 1;
    std::string a;
    bool wrap = true;
    if (source->kind == DFT_LPR) {
        // The negation is already worked into the constant, so wrap is cleared; wrapping it as
        // well would negate it twice.
        a = NegatedPin(target) ? "FALSE" : "TRUE";
        wrap = false;
    } else if (Dft_IsVariableLike(source->kind)) {
        a = VariableOperand(source, result);
        if (target->translationKind == DFT_TK_FB_INSTANCE && Contains(source->text, ":=")) result = 0;
    } else if (Dft_IsContact(source->kind)) {
        a = source->text;
    } else if (Dft_IsCoil(source->kind)) {
        // The argument gets the signal at the coil's right side, not the coil's variable, and the
        // coil still needs its own statement, hence result 0.
        a = source->passThrough;
        result = 0;
    } else if (IsFunctionBlock(source)) {
        // The text of a function block is its call, which must stay a statement of its own; the
        // argument reads one of its outputs.
        a = OutputReference(source, target);
        result = 0;
    } else {
        a = source->text;
    }
    // With "F(" as the target's text and two inputs a and b, the first link gives "F(a," and the
    // second "F(a,b)".
    target->text += (wrap ? Dft_WrapIf(NegatedPin(target), a) : a) + (LastPin(target) ? ")" : ",");
    return result;
}

// A parameter element closes the call when it is the block's last input.
int Dft_CStWriter::AppendParameter(Dft_CElement* source, Dft_CElement* target) {
    const uint16_t k = target->translationKind;
    // Other blocks take no parameter text; the link still reports 1, so nothing is left over for
    // the source.
    if (k != DFT_TK_FUNCTION && k != DFT_TK_FB_TYPE && k != DFT_TK_FB_INSTANCE) return 1;
    if (k == DFT_TK_FB_TYPE) target->text = MakeInstanceName(target) + "(";
    const Dft_CElement* last = target->inputs.empty() ? nullptr : target->inputs.back();
    // The end is found by comparing element numbers with the last input, not by currentInputPin as
    // in LastPin. A block without inputs gets a comma.
    const bool closes = last != nullptr && last->number == source->number;
    target->text += source->name + (closes ? ")" : ",");
    return 1;
}

// ---- operators ----

int Dft_CStWriter::AppendOperand(Dft_CElement* source, Dft_CElement* target) {
    if (source->translationKind == DFT_TK_OPERATOR) SintCheck(source);
    const std::string op = ToUpperAscii(target->name);
    // These three operators rewrite the target completely, its name included, so they branch off
    // before the infix text is built.
    if (op == "1") return PassThroughOperator(source, target);
    if (op == "NEG" && source->kind != DFT_LPR) return NegOperator(source, target);
    if (op == "NOT") return NotOperator(source, target);
    int result = 1;
    const bool negated = NegatedPin(target);
    const bool many = target->inputs.size() > 2;
    std::string s;
    if (source->kind == DFT_LPR) {
        s = negated ? "FALSE" : "TRUE";
    } else {
        if (Dft_IsVariableLike(source->kind)) s = VariableOperand(source, result);
        else if (Dft_IsContact(source->kind)) s = source->text;
        else if (Dft_IsCoil(source->kind)) {
            const bool middle = many && target->currentInputPin > 0 && !LastPin(target);
            s = middle ? source->name : source->passThrough;
            result = 0;
        } else {
            result = SourceValue(source, target, s);
        }
        s = Dft_WrapIf(negated, s);
    }
    const std::string& t = target->text;
    if (!LastPin(target)) {
        // The text starts as the operator's name. For AND with inputs a, b, c it grows from "AND"
        // to "a AND", then "a AND b AND", and the last pin makes "(a AND b AND c)". The comparison
        // with the name tells the first operand from the middle ones.
        target->text = (many && t != target->name) ? t + " " + s + " " + target->name : s + " " + t;
    } else {
        target->text = "(" + t + " " + s + ")";
        // The finished operator is from now on read like a variable. Its translation kind stays as
        // it was, which lets VariableOperand return the whole text instead of the name.
        target->kind = DFT_VAR;
    }
    return result;
}

// The value of a source in an operator: a function block's output, the
// name of a source whose text holds a statement (result 0), else its text.
int Dft_CStWriter::SourceValue(Dft_CElement* source, const Dft_CElement* target, std::string& s) {
    if (IsFunctionBlock(source)) {
        s = OutputReference(source, target);
        return 0;
    }
    s = source->text;
    // An assignment cannot stand inside an expression, so the operand becomes the name and the
    // source keeps its statement.
    if (!Contains(s, ":=")) return 1;
    s = source->name;
    return 0;
}

// "1" passes its input through: the target takes the source's place.
int Dft_CStWriter::PassThroughOperator(Dft_CElement* source, Dft_CElement* target) {
    const bool negated = NegatedPin(target);
    if (source->kind == DFT_LPR) {
        // Text and name are set alike because VariableOperand takes a text that differs from the
        // name for a statement, and would then return the name, here "1".
        target->text = target->name = negated ? "FALSE" : "TRUE";
        target->kind = DFT_VAR;
        target->translationKind = DFT_VAR;
        return 1;
    }
    if (Dft_IsCoil(source->kind)) {
        target->text = Dft_WrapIf(negated, source->passThrough);
        target->kind = DFT_VAR;
        target->name = source->name;
        return 0;
    }
    std::string s;
    const int result = SourceValue(source, target, s);
    target->text = Dft_WrapIf(negated, s);
    target->name = source->name;
    // When the source's translation kind is DFT_VAR the target keeps its own. A target that came
    // in as DFT_TK_OPERATOR is then still read by its text, so a negation added above is not lost.
    if (source->translationKind != DFT_VAR) target->translationKind = source->translationKind;
    // A call or conversion hands on its own kind, so that PowerFlow still accepts the target as a
    // call.
    target->kind = IsCallOrConversion(source->translationKind) ? source->kind : static_cast<uint16_t>(DFT_VAR);
    if (Dft_IsContact(source->kind)) target->kind = source->kind;
    return result;
}

int Dft_CStWriter::NegOperator(Dft_CElement* source, Dft_CElement* target) {
    if (Dft_IsCoil(source->kind)) {
        target->text = "-(" + source->name + ")";
        target->kind = source->kind;
        target->name = source->name;
        return 0;
    }
    std::string s;
    const int result = SourceValue(source, target, s);
    // Together with the kind DFT_VAR set below, this makes IntoOr and Conditional use the text
    // "-(...)" as it stands instead of asking for an output reference again.
    if (IsFunctionBlock(source)) target->translationKind = source->translationKind;
    target->text = "-(" + s + ")";
    target->name = source->name;
    target->kind = DFT_VAR;
    if (IsCallOrConversion(source->translationKind)) {
        target->kind = source->kind;
        target->translationKind = source->translationKind;
    }
    if (Dft_IsContact(source->kind)) target->kind = source->kind;
    return result;
}

int Dft_CStWriter::NotOperator(Dft_CElement* source, Dft_CElement* target) {
    // NOT has a single operand, so the negation is read from pin 0 directly and negationIndex
    // plays no part.
    const bool negated = !target->inputNegation.empty() && target->inputNegation[0] == 1;
    if (Dft_IsCoil(source->kind)) {
        target->text = Dft_Not(Dft_WrapIf(negated, source->passThrough));
        target->kind = DFT_VAR;
        target->name = source->name;
        return 0;
    }
    if (source->kind == DFT_LPR) {
        // Both negations are folded: a negated pin under NOT gives back TRUE, a plain one FALSE.
        target->text = negated ? "TRUE" : "FALSE";
        target->kind = DFT_VAR;
        return 1;
    }
    int result = 1;
    const uint16_t k = source->translationKind;
    std::string x;
    if (k == DFT_TK_CONVERSION || k == DFT_TK_OPERATOR || k == DFT_TK_FUNCTION || k == DFT_TK_FB_INSTANCE ||
        Dft_IsContact(source->kind)) {
        std::string s;
        result = SourceValue(source, target, s);
        x = negated ? Dft_Not(s) : "(" + s + ")";
    } else if (k == DFT_TK_EXPRESSION) {
        x = negated ? "NOT" + source->text : source->text;
    } else {
        // Here the operand is the source's name, so a text that differs from it is a statement the
        // source has to keep.
        if (source->text != source->name) result = 0;
        x = negated ? Dft_Not(source->name) : "(" + source->name + ")";
    }
    // x brings its own parentheses when the pin is not negated: for a variable a it is "(a)",
    // which gives "NOT(a)".
    target->text = negated ? "NOT(" + x + ")" : "NOT" + x;
    target->kind = source->kind;
    target->name = source->name;
    if (k == DFT_TK_FB_INSTANCE) {
        target->kind = DFT_VAR;
        target->translationKind = DFT_TK_FB_INSTANCE;
    }
    if (IsCallOrConversion(k)) target->translationKind = k;
    return result;
}

// ---- assignments ----

int Dft_CStWriter::AssignFromVariable(Dft_CElement* q, Dft_CElement* v) {
    const bool negated = v->negated != 0;
    SintCheck(q);
    // An OR expression is taken whole, but when it feeds more than one successor the result is 0,
    // as the others still need it.
    if (q->translationKind == DFT_TK_EXPRESSION) {
        v->text = v->name + " := " + Dft_WrapIf(negated, q->text);
        return q->successors.size() > 1 ? 0 : 1;
    }
    // v already holds a statement from an earlier link. The new assignment goes into the source's
    // text so that the earlier one is not overwritten.
    if (v->text != v->name) {
        q->text = v->name + " := " + Dft_WrapIf(negated, q->text);
        return 0;
    }
    // A differing text means a statement, except for the two kinds named here: a finished
    // operator, or a NOT or NEG of a function block output, has a differing text that is a plain
    // value.
    if (q->text != q->name && q->translationKind != DFT_TK_OPERATOR && q->translationKind != DFT_TK_FB_INSTANCE) {
        v->text = v->name + " := " + Dft_WrapIf(negated, q->name);
        return 0;
    }
    const std::string assignment = v->text + " := " + Dft_WrapIf(negated, q->text);
    // v is read further on, so its text has to stay equal to its name. For x feeding v feeding w,
    // the text of x becomes "v := x" and w later gets "w := v". This is possible only if no other
    // successor needs the text of x.
    if (!v->successors.empty() && q->successors.size() == 1) {
        q->text = assignment;
        return 0;
    }
    v->text = assignment;
    return 1;
}

// The assignment is placed in v when v is the end of the chain and still has its plain text.
// Otherwise the block carries it, v keeps its text, and the result is 0.
int Dft_CStWriter::AssignFromBlock(Dft_CElement* q, Dft_CElement* v) {
    const std::string assignment = v->name + " := " + Dft_WrapIf(v->negated != 0, q->text);
    if (v->text != v->name || !v->successors.empty()) {
        q->text = assignment;
        return 0;
    }
    v->text = assignment;
    return 1;
}

int Dft_CStWriter::AssignFromFunctionBlock(Dft_CElement* q, Dft_CElement* v) {
    // An output reference ("T1.Q"), not a call whose arguments hold a dot.
    const size_t dot = q->text.find_first_of(".(");
    if (q->translationKind == DFT_TK_FB_INSTANCE && dot != std::string::npos && q->text[dot] == '.') {
        const std::string head = q->text.substr(0, dot);
        // The text before the dot need only end with the instance name; whatever stands in front
        // of it does not matter.
        if (head.size() >= q->name.size() && head.compare(head.size() - q->name.size(), q->name.size(), q->name) == 0) {
            const int result = AssignFromBlock(q, v);
            if (result == 0) v->text = q->text;
            return result;
        }
    }
    // AssignFromBlock works on q's text, so the call is swapped for the output reference and put
    // back afterwards. From the call "T1(a)" and the reference "T1.Q", v ends up with "v := T1.Q"
    // and q with "T1(a)"; the result is 0 because the call must still be written.
    const std::string call = q->text;
    q->text = OutputReference(q, v);
    if (AssignFromBlock(q, v) == 0) v->text = q->text;
    q->text = call;
    return 0;
}

int Dft_CStWriter::AssignFromLadder(Dft_CElement* q, Dft_CElement* v) {
    if (Dft_IsCoil(q->kind)) {
        v->text = v->text + " := " + q->passThrough;
        return 0;
    }
    const std::string assignment = v->text + " := " + q->text;
    if (v->successors.empty()) {
        v->text = assignment;
        return 1;
    }
    q->text = assignment;
    // The text is a statement now. As a contact, q would have it pasted whole into the next
    // element's expression; with v's kind it goes through VariableOperand or PowerFlow, which look
    // for a statement first.
    q->kind = v->kind;
    return 0;
}

int Dft_CStWriter::AssignFromRail(Dft_CElement* v) {
    // A rail has no statement of its own, so the result is 1 in each case. A target of another
    // kind than DFT_VAR is changed only when it is negated.
    if (v->kind == DFT_VAR) v->text = v->name + " := " + Dft_WrapIf(v->negated != 0, "TRUE");
    else if (v->negated) v->text = Dft_Not(v->name) + " & " + v->text;
    return 1;
}

// ---- ladder ----

// The power flow p a contact or coil takes from a variable or block: the
// source's text, or when that holds a statement the source's name (for a coil
// and an OR expression the variable they assign); a function block
// instance's output. The result of the link, -1 when the source gives none
// (a block type, an operator).
int Dft_CStWriter::PowerFlow(Dft_CElement* source, const Dft_CElement* target, std::string& p) {
    // Function blocks are dealt with first because they are DFT_BOX too and the next test would
    // refuse them.
    if (IsFunctionBlock(source)) {
        if (source->translationKind != DFT_TK_FB_INSTANCE) return -1;
        p = OutputReference(source, target);
        return 0;
    }
    if (source->kind == DFT_BOX && !IsCallOrConversion(source->translationKind)) return -1;
    p = source->text;
    const size_t at = p.find(":=");
    if (at == std::string::npos) return 1;
    if (Dft_IsCoil(target->kind)) {
        p = p.substr(0, at);
    } else if (source->translationKind == DFT_TK_EXPRESSION) {
        // An OR expression assigned on its way: the contact reads the variable.
        p = p.substr(0, p.find_last_not_of(' ', at - 1) + 1);
    } else {
        p = source->name;
    }
    return 0;
}

// The contact's negation is applied to the flow coming in from the left, not to its own operand c.
// In a series A, B, C the text grows to "(A & B)" and then "((A & B) & C)"; the parentheses keep
// each step together when it is used in a larger expression.
int Dft_CStWriter::IntoContact(Dft_CElement* source, Dft_CElement* contact) {
    const bool negated = contact->negated != 0;
    const std::string c = contact->text;
    if (source->kind == DFT_LPR) {
        if (negated) contact->text = Dft_Not("TRUE") + " & " + c;
        return 1;
    }
    if (Dft_IsContact(source->kind)) {
        contact->text = "(" + Dft_WrapIf(negated, source->text) + " & " + c + ")";
        return 1;
    }
    if (Dft_IsCoil(source->kind)) {
        contact->text = "(" + Dft_WrapIf(negated, source->name) + " & " + c + ")";
        return 0;
    }
    std::string p;
    const int result = PowerFlow(source, contact, p);
    // PowerFlow's -1 stops here: the contact keeps its text and callers see just 0 or 1.
    if (result < 0) return 1;
    contact->text = "(" + Dft_WrapIf(negated, p) + " & " + c + ")";
    return result;
}

namespace {

// A set or reset coil writes its variable only while f is true and otherwise leaves the old value,
// hence the "if" form. The inner assignment needs its own semicolon, while the text as a whole
// ends without one, like the plain assignments.
std::string CoilStatement(uint16_t kind, const std::string& k, const std::string& f) {
    switch (kind) {
    case DFT_RLI: return k + " := " + Dft_Not(f);
    case DFT_RLS: return "if " + f + " then " + k + " := TRUE; end_if";
    case DFT_RLR: return "if " + f + " then " + k + " := FALSE; end_if";
    default: return k + " := " + f;
    }
}

}  // namespace

int Dft_CStWriter::IntoCoil(Dft_CElement* source, Dft_CElement* coil) {
    const bool negated = coil->negated != 0;
    const std::string k = coil->text;
    if (source->kind == DFT_LPR) {
        // Power from the rail is constant, so no condition is written: direct and set coils get
        // TRUE, inverted and reset coils FALSE.
        const bool on = coil->kind == DFT_RLD || coil->kind == DFT_RLS;
        coil->text = coil->name + " := " + Dft_WrapIf(negated, on ? "TRUE" : "FALSE");
        return 1;
    }
    if (Dft_IsContact(source->kind)) {
        const std::string p = source->text;
        coil->text = CoilStatement(coil->kind, k, coil->kind == DFT_RLD ? Dft_WrapIf(negated, p) : p);
        // What continues to the right is the flow that came in, not the coil's value: contact A
        // before an inverted coil K gives K the negation of A, but elements after K still read A.
        coil->passThrough = p;
        return 1;
    }
    if (Dft_IsCoil(source->kind)) {
        coil->text = CoilStatement(coil->kind, k, source->passThrough);
        coil->passThrough = source->passThrough;
        return 0;
    }
    std::string p;
    const int result = PowerFlow(source, coil, p);
    if (result < 0) return 1;
    coil->text = CoilStatement(coil->kind, k, Dft_WrapIf(negated, p));
    if (Dft_IsVariableLike(source->kind))
        coil->passThrough = source->translationKind == DFT_TK_EXPRESSION ? source->text : source->name;
    else
        coil->passThrough = p;
    return result;
}

int Dft_CStWriter::IntoOr(Dft_CElement* source, Dft_CElement* orr) {
    int result = 1;
    std::string a;
    if (source->kind == DFT_LPR) {
        a = orr->negated ? Dft_Not("TRUE") : "TRUE";
    } else if (Dft_IsCoil(source->kind)) {
        a = source->passThrough;
        result = 0;
    } else {
        if (IsFunctionBlock(source)) {
            a = OutputReference(source, orr);
            result = 0;
        } else {
            a = source->text;
            if (Contains(a, " := ")) {
                a = source->name;
                result = 0;
            }
        }
        a = Dft_WrapIf(NegatedPin(orr), a);
    }
    std::string& t = orr->text;
    const bool single = orr->inputs.size() == 1 && t == "OR";
    // For inputs a, b, c the text goes from "OR" to "a OR", then "b OR a OR", and closes as "(b OR
    // a OR c)"; middle inputs are put in front. A single input replaces the word "OR" and gets no
    // parentheses.
    if (single) t = a;
    else if (LastPin(orr)) t = "(" + t + " " + a + ")";
    else if (orr->inputs.size() > 1 && t != "OR") t = a + " OR " + t;
    else t = a + " " + t;
    if (single || LastPin(orr)) {
        // Set only when the last input is in. From then on the element is read as a variable whose
        // value is its text.
        orr->kind = DFT_VAR;
        orr->translationKind = DFT_TK_EXPRESSION;
    }
    return result;
}

// ---- jumps and returns ----

int Dft_CStWriter::Conditional(Dft_CElement* source, Dft_CElement* target) {
    // A return is written as a jump to the end label, so both kinds share the code below.
    const std::string label = target->kind == DFT_RET ? EndLabel() : JumpLabel(target->name);
    const std::string jump = "__GJ " + label + ";";
    const bool negated = target->negated != 0;
    if (source->kind == DFT_LPR) {
        target->text = negated ? "if " + Dft_Not("TRUE") + " then " + jump + " end_if" : "__GJ " + label;
        return 1;
    }
    int result = 1;
    std::string c = source->text;
    if (Dft_IsCoil(source->kind)) {
        c = source->name;
        result = 0;
    } else if (IsFunctionBlock(source) && source->translationKind == DFT_TK_FB_INSTANCE) {
        c = OutputReference(source, target);
        result = 0;
    } else if (source->translationKind != DFT_TK_FUNCTION && Contains(c, " := ")) {
        c = source->name;
        result = 0;
    }
    target->text = "if " + Dft_WrapIf(negated, c) + " then " + jump + " end_if";
    return result;
}
