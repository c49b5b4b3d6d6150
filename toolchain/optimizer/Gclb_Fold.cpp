/*
 * Simplifies the binary operator nodes of one block's DAG in place. RunLocal walks them in list
 * order and turns each, where it can, into a copy or a negation, through an algebraic identity
 * (Simplify) or else by evaluating two known constants (Fold). When a temporary becomes a copy,
 * its users are linked to the source at once if that is possible, so later nodes of the same walk
 * can see a constant: t := 2 + 3 followed by t * 4 ends as 20. MergeTemps comes last, since the
 * copies it removes may come from this walk.
 */
#include "toolchain/optimizer/Gclb_Fold.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/optimizer/Gclb_Dag.h"
#include "toolchain/optimizer/Gclb_Operators.h"
#include "toolchain/optimizer/Gclb_OptMessages.h"
#include "shared/checks/LIT_Literals.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

using namespace gclb;

namespace {

using Nodes = cls_gclb0gra::Nodes;

// ---------------------------------------------------------------- values

struct Operand {
    cls_gclb0ndg* node = nullptr;
    bool constant = false;
    // Meaningful only when `constant` is set, and even then `known` may be false: test both before
    // using the number or text.
    GCLB_ConstValue value;
};

Operand Look(cls_gclb0ndg* n) {
    Operand o;
    o.node = n;
    o.constant = n && n->noeud_cte(o.value) == 0;
    return o;
}

// How an integer type computes on the target.
struct IntModel {
    int width;
    bool isSigned;
};

std::optional<IntModel> ModelOf(uint32_t type) {
    // BOOL and TIME are computed as 32-bit signed numbers. A type that is not an integer gives no
    // model, which stops the evaluation.
    if (type == T_BOOL || type == T_TIME) return IntModel{32, true};
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !t->range.isInteger) return std::nullopt;
    const int width = t->sizeKind == SizeKind::Bits8    ? 8
                      : t->sizeKind == SizeKind::Bits16 ? 16
                      : t->sizeKind == SizeKind::Bits64 ? 64
                                                        : 32;
    return IntModel{width, t->range.negativeLimit > 0};
}

uint64_t Truncate(uint64_t v, int width) {
    // A width of 64 is handled apart because shifting a 64-bit value by 64 places is undefined.
    return width >= 64 ? v : v & ((uint64_t{1} << width) - 1);
}

int64_t SignExtend(uint64_t v, int width) {
    if (width >= 64) return static_cast<int64_t>(v);
    const uint64_t sign = uint64_t{1} << (width - 1);
    // For width 8 and v = 0xFE, 0xFE ^ 0x80 is 0x7E, and 0x7E - 0x80 is -2. With a clear sign bit
    // the two steps cancel out: 0x05 becomes 0x85, then 5 again.
    return static_cast<int64_t>((Truncate(v, width) ^ sign) - sign);
}

bool IsNumeric(uint32_t type) {
    return IsIntegerTypeCode(type) || type == T_TIME || IsRealTypeCode(type);
}

// The value is 0 (or 1) in its own width.
bool IsValue(const Operand& o, int64_t wanted) {
    // A constant without a known value matches neither 0 nor 1, so no identity rests on it. For
    // reals, -0.0 also compares equal to 0.
    if (!o.constant || !o.value.known) return false;
    if (o.value.type == T_REAL) return o.value.real == static_cast<float>(wanted);
    if (o.value.type == T_LREAL) return o.value.lreal == static_cast<double>(wanted);
    const std::optional<IntModel> m = ModelOf(o.value.type);
    return m && SignExtend(o.value.bits, m->width) == wanted;
}
bool IsZero(const Operand& o) { return IsValue(o, 0); }
bool IsOne(const Operand& o) { return IsValue(o, 1); }
bool IsNonZeroConstant(const Operand& o) {
    // IsZero is false for an unknown value too, so its negation alone would prove nothing about a
    // divisor.
    return o.constant && o.value.known && IsNumeric(o.value.type) && !IsZero(o);
}

// ---------------------------------------------------------------- rewriting

void ClearOperands(cls_gclb0ndg* n) {
    n->SetLeft(nullptr);
    n->SetRight(nullptr);
}

// The users of a temporary that is a copy of c read c instead, when c's
// value cannot change before they read it; the temporary is then no longer
// written back.
int ReplaceTmpNode(cls_gclb0dag& dag, cls_gclb0ndg* n, cls_gclb0ndg* c) {
    // Relinking is all or nothing: the value must be stable up to every user before the first one
    // is changed. With t := x + 0, x := 5, z := t * 2, letting z read x directly would always give
    // 10, so t stays a copy.
    if (!n->IsTmpNode() || !n->HasPred()) return 0;
    // The set visits a user such as t * t once, and being a separate copy it stays intact while
    // operands are relinked.
    const std::set<cls_gclb0nod*> users(n->Pred.begin(), n->Pred.end());
    for (cls_gclb0nod* u : users)
        if (!dag.StableBetween(c->val_init, n, u)) return 0;
    for (cls_gclb0nod* u : users) {
        while (u->GetLeft() == n) {
            u->SetLeft(nullptr);
            u->SetLeft(c);
        }
        if (u->GetRight() == n) {
            u->SetRight(nullptr);
            u->SetRight(c);
        }
    }
    n->Reset();
    return 1;
}

void MakeCopy(cls_gclb0dag& dag, cls_gclb0ndg* n, cls_gclb0ndg* c, bool redirect = true) {
    ClearOperands(n);
    n->type = CI_A3;
    n->SetLeft(c);
    // Redirecting comes last, once n is a complete copy, because it may Reset n. If it is refused
    // or not asked for, n stays an ordinary copy.
    if (redirect) ReplaceTmpNode(dag, n, c);
}

// Unlike MakeCopy, this leaves the users of n linked to n, since its value is no longer that of c.
// The descriptor selects a logical negation (NOT) or a change of sign (SUB).
void MakeNegation(cls_gclb0ndg* n, cls_gclb0ndg* c, uint32_t descriptor) {
    ClearOperands(n);
    n->type = CI_A1;
    n->etiquette = GCLB_OperatorNumber(descriptor);
    n->SetLeft(c);
}

// The node of a constant symbol, a new leaf before `it` when the block has none.
cls_gclb0ndg* ConstantNode(cls_gclb0dag& dag, Nodes::iterator it, int32_t number) {
    return dag.LeafBefore(number, it);
}

// The constant of a type and value text, made when missing; -1 when none.
int32_t Constant(cls_gclb0ctx& ctx, uint32_t type, const std::string& text) {
    const cls_gclb0smb* c = cls_gclb0tmp::ConstantOfType(ctx, type, false, text);
    return c ? c->GetNumber() : -1;
}

// Goes by the symbol that holds the result, so a type is found even when neither operand is a
// constant; 0 when there is no such symbol.
uint32_t ValueType(const cls_gclb0ndg* n) {
    cls_gclb0tsy* table = n->Context() ? n->Context()->GetSymbolTable() : nullptr;
    const cls_gclb0smb* s = table ? table->GetAt(n->GetFirstIdent()) : nullptr;
    return s ? s->GetType() : 0;
}

// ---------------------------------------------------------------- identities

enum class Verdict { Next, Stop, Applied };

// Rules of the commutative operators: x is tried as the left operand, then
// as the right one; the other operand k must be a constant.
template <class Rule>
bool BothOrders(Operand& L, Operand& R, Rule&& rule) {
    // A rule runs only when exactly one operand is constant. Two constants skip both rounds and
    // are left to Fold; two variables end at once. For 0 + y the first round is skipped and the
    // second calls the rule with x = y and k = 0.
    for (int order = 0; order < 2; ++order) {
        Operand& x = order ? R : L;
        Operand& k = order ? L : R;
        if (x.constant) continue;
        if (!k.constant) return false;
        const Verdict v = rule(x, k);
        if (v == Verdict::Applied) return true;
        if (v == Verdict::Stop) return false;
    }
    return false;
}

bool IsBool(const Operand& k) { return k.value.type == T_BOOL && k.value.known; }

bool Simplify(cls_gclb0dag& dag, Nodes::iterator it, const GCLB_OptSwitches& sw) {
    cls_gclb0ndg* n = cls_gclb0dag::At(it);
    Operand L = Look(n->Left()), R = Look(n->Right());
    const bool same = L.node == R.node;
    auto copy = [&](const Operand& c, bool redirect = true) {
        MakeCopy(dag, n, c.node, redirect);
        return Verdict::Applied;
    };
    cls_gclb0ctx& ctx = *dag.Context();
    switch (GCLB_OperatorDescriptor(n->etiquette)) {
        case GCLB_OP_ADD:
            return sw.add && BothOrders(L, R, [&](Operand& x, Operand& k) {
                       // The operator also joins STRING values, for which a numeric zero has no
                       // meaning.
                       if (!IsNumeric(k.value.type)) return Verdict::Stop;
                       // -0.0 + 0.0 is 0.0: only integers keep x.
                       return IsZero(k) && !IsRealTypeCode(k.value.type) ? copy(x) : Verdict::Next;
                   });
        case GCLB_OP_MUL:
            return sw.mul && BothOrders(L, R, [&](Operand& x, Operand& k) {
                       if (!IsNumeric(k.value.type)) return Verdict::Stop;
                       // Multiplying by 1 is exact for reals too, unlike the rule for 0.
                       if (IsOne(k)) return copy(x);
                       // x * 0.0 is not 0.0 for an infinite x: only integers.
                       if (IsZero(k) && !IsRealTypeCode(k.value.type)) return copy(k);
                       return Verdict::Next;
                   });
        case GCLB_OP_OR:
            if (!sw.disj) return false;
            // x _OR x equals x bit by bit, so no BOOL test is needed here, while the constant
            // rules below do require one.
            if (same) return copy(L, false) == Verdict::Applied;
            return BothOrders(L, R, [&](Operand& x, Operand& k) {
                if (!IsBool(k)) return Verdict::Stop;
                return k.value.bits == 0 ? copy(x) : copy(k);
            });
        case GCLB_OP_AND:
            if (!sw.conj) return false;
            if (same) return copy(L, false) == Verdict::Applied;
            return BothOrders(L, R, [&](Operand& x, Operand& k) {
                if (!IsBool(k)) return Verdict::Stop;
                // The reverse of _OR: TRUE leaves x, and FALSE decides the result alone.
                return k.value.bits != 0 ? copy(x) : copy(k);
            });
        case GCLB_OP_XOR:
            if (!sw.exdisj) return false;
            if (same) {
                // x _XOR x of a BOOL x is FALSE; other types keep their bits.
                if (ValueType(n) != T_BOOL || ctx.GetCstFalse() < 0) return false;
                MakeCopy(dag, n, ConstantNode(dag, it, ctx.GetCstFalse()));
                return true;
            }
            return BothOrders(L, R, [&](Operand& x, Operand& k) {
                if (!IsBool(k)) return Verdict::Stop;
                if (k.value.bits == 0) return copy(x);
                // The constant is TRUE at this point, and x _XOR TRUE is the negation of x.
                MakeNegation(n, x.node, GCLB_OP_NOT);
                return Verdict::Applied;
            });
        case GCLB_OP_SUB: {
            if (!sw.sub) return false;
            if (same) {
                // x - x is 0 for integers; for reals an infinite x gives NaN.
                const uint32_t type = ValueType(n);
                if (!IsIntegerTypeCode(type)) return false;
                const int32_t zero = Constant(ctx, T_DINT, "0");
                if (zero < 0) return false;
                MakeCopy(dag, n, ConstantNode(dag, it, zero));
                return true;
            }
            if (!L.constant) {
                // Reals are allowed here, unlike for x + 0.0: -0.0 - 0.0 is still -0.0, so x is
                // kept exactly.
                if (R.constant && IsNumeric(R.value.type) && IsZero(R))
                    return copy(L) == Verdict::Applied;
                return false;
            }
            // 0 - y is - y for signed integers (0.0 - 0.0 is 0.0, not -0.0).
            const uint32_t t = L.value.type;
            const bool signedZero = t == T_INT || t == T_DINT || t == T_SINT || t == T_LINT;
            if (!signedZero || !IsZero(L)) return false;
            MakeNegation(n, R.node, GCLB_OP_SUB);
            return true;
        }
        case GCLB_OP_DIV: {
            if (!sw.div) return false;
            if (same) {
                // x / x is 1 only for a divisor known not to be 0.
                if (!IsNonZeroConstant(L)) return false;
                const uint32_t type = ValueType(n);
                std::string one;
                if (IsRealTypeCode(type))
                    one = "1.0";
                else if (IsIntegerTypeCode(type))
                    one = "1";
                else
                    return false;
                const int32_t c = Constant(ctx, type, one);
                if (c < 0) return false;
                MakeCopy(dag, n, ConstantNode(dag, it, c));
                return true;
            }
            if (!L.constant) {
                if (R.constant && IsNumeric(R.value.type) && IsOne(R))
                    return copy(L) == Verdict::Applied;
                return false;
            }
            // 0 / y is 0 only for a divisor known not to be 0 (and, for reals,
            // positive: 0.0 / -2.0 is -0.0).
            const bool positive = R.value.type == T_REAL    ? R.value.real > 0
                                  : R.value.type == T_LREAL ? R.value.lreal > 0
                                                            : true;
            if (IsNumeric(L.value.type) && IsZero(L) && IsNonZeroConstant(R) && positive)
                return copy(L) == Verdict::Applied;
            return false;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- folding

// A folded value: a truth value, or a magnitude text with its sign.
struct Folded {
    bool truth = false;
    bool isTruth = false;
    std::string text;
    // Kept apart from the text because the constant is made from the magnitude alone; Fold adds
    // the sign with a negation.
    bool negative = false;
};

void UnknownOperator(uint32_t descriptor) {
    GCLB_OptTrace(GCLB_Format("Error : %03d : code symbol Oper (%lx) undefined", 1386,
                              static_cast<unsigned long>(descriptor)));
}

std::optional<Folded> Truth(bool value) {
    Folded f;
    f.isTruth = true;
    f.truth = value;
    return f;
}

template <class T>
std::optional<Folded> Compare(uint32_t d, T a, T b) {
    switch (d) {
        case GCLB_OP_LT:
            return Truth(a < b);
        case GCLB_OP_GT:
            return Truth(a > b);
        case GCLB_OP_LE:
            return Truth(a <= b);
        case GCLB_OP_GE:
            return Truth(a >= b);
        case GCLB_OP_EQ:
            return Truth(a == b);
        case GCLB_OP_NE:
            return Truth(a != b);
        default:
            return std::nullopt;
    }
}

std::optional<Folded> FoldIntegers(uint32_t d, IntModel m, uint64_t left, uint64_t right) {
    // Both readings of the bits are needed. For a signed 32-bit type 0xFFFFFFFF < 1 is true, as
    // the left side reads as -1; for an unsigned one it is false.
    const uint64_t ua = Truncate(left, m.width), ub = Truncate(right, m.width);
    const int64_t sa = SignExtend(left, m.width), sb = SignExtend(right, m.width);
    if (GCLB_IsComparison(d)) return m.isSigned ? Compare(d, sa, sb) : Compare(d, ua, ub);
    uint64_t r = 0;
    switch (d) {
        case GCLB_OP_ADD:
            r = ua + ub;
            break;
        case GCLB_OP_SUB:
            r = ua - ub;
            break;
        case GCLB_OP_MUL:
            r = ua * ub;
            break;
        case GCLB_OP_DIV:
            if (m.isSigned) {
                // The quotient of the lowest value by -1 does not fit: left to run time.
                if (sb == -1 && sa == SignExtend(uint64_t{1} << (m.width - 1), m.width))
                    return std::nullopt;
                // Division cannot work on the unsigned forms as the other operators do. For -6 / 2
                // in 8 bits, ua is 250 and 250 / 2 is 125, while sa / sb gives the right -3.
                r = static_cast<uint64_t>(sa / sb);
            } else {
                r = ua / ub;
            }
            break;
        case GCLB_OP_OR:
            r = ua | ub;
            break;
        case GCLB_OP_XOR:
            r = ua ^ ub;
            break;
        case GCLB_OP_AND:
            r = ua & ub;
            break;
        default:
            UnknownOperator(d);
            return std::nullopt;
    }
    Folded f;
    // The result wraps at the width of the type. In 8 signed bits, 100 + 100 is 200, or 0xC8,
    // which reads as -56: `negative` is set and the text becomes "56".
    uint64_t magnitude = Truncate(r, m.width);
    if (m.isSigned && SignExtend(r, m.width) < 0) {
        f.negative = true;
        // Subtracting as unsigned also works for the lowest 64-bit value, whose magnitude 2^63 no
        // int64_t can hold.
        magnitude = 0 - static_cast<uint64_t>(SignExtend(r, m.width));
    }
    f.text = std::to_string(magnitude);
    return f;
}

template <class T>
std::optional<Folded> FoldReals(uint32_t d, T a, T b) {
    if (GCLB_IsComparison(d)) return Compare(d, a, b);
    // T is the operands' own type, float for REAL and double for LREAL, so the result is held in
    // that precision.
    T r = 0;
    switch (d) {
        case GCLB_OP_ADD:
            r = a + b;
            break;
        case GCLB_OP_SUB:
            r = a - b;
            break;
        case GCLB_OP_MUL:
            r = a * b;
            break;
        case GCLB_OP_DIV:
            r = a / b;
            break;
        default:
            UnknownOperator(d);
            return std::nullopt;
    }
    // An overflow is left to run time.
    if (!std::isfinite(r)) return std::nullopt;
    Folded f;
    f.negative = r < 0;
    const T magnitude = f.negative ? -r : r;
    if constexpr (sizeof(T) == sizeof(float))
        f.text = GCLB_RealText(magnitude);
    else
        f.text = GCLB_LRealText(magnitude);
    return f;
}

// Longest STRING value.
constexpr size_t kMaxString = 255;

std::optional<Folded> FoldStrings(uint32_t d, const std::string& a, const std::string& b) {
    if (GCLB_IsComparison(d)) {
        // Each comparison operator is applied to the result of strcmp and 0: for "AB" < "B", c is
        // negative, so c < 0 gives true.
        const int c = std::strcmp(a.c_str(), b.c_str());
        return Compare(d, c, 0);
    }
    // Joining is the only other operation evaluated, and only when the result fits: 200 + 55
    // characters fold, 200 + 56 do not.
    if (d != GCLB_OP_ADD || a.size() + b.size() > kMaxString) return std::nullopt;
    Folded f;
    // The text takes the literal form, not the bare characters; Fold decodes it again to find the
    // length.
    LIT_EncodeString(a + b, f.text);
    return f;
}

// The operand types fit one evaluation: the same type, or a TIME scaled by
// an integer.
bool FoldableTypes(uint32_t d, const GCLB_ConstValue& a, const GCLB_ConstValue& b) {
    if (a.type == b.type) return a.type != T_DATE;
    // The TIME must be on the left: a TIME times 3 can fold, 3 times a TIME does not.
    return a.type == T_TIME && IsIntegerTypeCode(b.type) && (d == GCLB_OP_MUL || d == GCLB_OP_DIV);
}

std::optional<Folded> Evaluate(uint32_t d, const GCLB_ConstValue& a, const GCLB_ConstValue& b) {
    switch (a.type) {
        case T_REAL:
            return FoldReals(d, a.real, b.real);
        case T_LREAL:
            return FoldReals(d, a.lreal, b.lreal);
        case T_STRING:
            return FoldStrings(d, a.text, b.text);
        default:
            break;
    }
    const std::optional<IntModel> m = ModelOf(a.type);
    if (!m) return std::nullopt;
    uint64_t right = b.bits;
    if (b.type != a.type) {
        // The integer factor of a TIME, by its own type's value.
        const std::optional<IntModel> mb = ModelOf(b.type);
        if (!mb) return std::nullopt;
        const uint64_t raw = Truncate(b.bits, mb->width);
        // The factor must fit in 32 signed bits, the width TIME is computed in. An unsigned
        // 3000000000 would be read there as -1294967296, so such a node is not folded.
        if (mb->isSigned
                ? (SignExtend(raw, mb->width) < INT32_MIN || SignExtend(raw, mb->width) > INT32_MAX)
                : raw > INT32_MAX)
            return std::nullopt;
        right = mb->isSigned ? static_cast<uint64_t>(SignExtend(raw, mb->width)) : raw;
    }
    std::optional<Folded> f = FoldIntegers(d, *m, a.bits, right);
    // The logical operators return the text of a number. As a truth value it leads Fold to the
    // context's TRUE and FALSE constants, as comparisons do: TRUE _AND FALSE gives "0", hence
    // false.
    if (f && a.type == T_BOOL && !f->isTruth) return Truth(f->text != "0");
    return f;
}

void ReportDivisionByZero(cls_gclb0dag& dag, const cls_gclb0ndg* n) {
    // The error is counted even without a context to report it to.
    ++dag.ErrorCount();
    cls_gclb0ctx* ctx = dag.Context();
    cls_gclb0tsy* table = ctx ? ctx->GetSymbolTable() : nullptr;
    const cls_gclb0smb* destination = table ? table->GetAt(n->val_init) : nullptr;
    if (ctx)
        ctx->ReportError(tov_msg::MODULE_COMPILER, tov_msg::OPT_DIVISION_BY_ZERO,
                         destination ? destination->GetName() : std::string(), TOV_NO_LINE);
}

// Each return of false leaves the node as it was, so its operation is still computed at run time.
bool Fold(cls_gclb0dag& dag, Nodes::iterator it) {
    cls_gclb0ndg* n = cls_gclb0dag::At(it);
    const Operand L = Look(n->Left()), R = Look(n->Right());
    if (!L.constant || !R.constant || !L.value.known || !R.value.known) return false;
    const uint32_t d = GCLB_OperatorDescriptor(n->etiquette);
    if (!FoldableTypes(d, L.value, R.value)) return false;
    const std::optional<Folded> f = Evaluate(d, L.value, R.value);
    if (!f) return false;
    cls_gclb0ctx& ctx = *dag.Context();
    int32_t number = -1;
    if (f->isTruth) {
        number = f->truth ? ctx.GetCstTrue() : ctx.GetCstFalse();
    } else {
        // A negative TIME is refused instead of being written as a negation; it still adds to the
        // DAG's error count.
        if (f->negative && L.value.type == T_TIME) {
            ++dag.ErrorCount();
            GCLB_OptTrace(GCLB_Format("Warng : %03d : Negative time calculated", 1385));
            return false;
        }
        // This has to be asked before Constant runs, which makes a missing symbol. Only a new
        // string gets its length set below; an existing one keeps its own.
        const bool isNew = L.value.type == T_STRING && ctx.GetSymbolTable() &&
                           ctx.GetSymbolTable()->FindConstant(T_STRING, f->text) < 0;
        number = Constant(ctx, L.value.type, f->text);
        if (isNew && number >= 0) {
            std::string characters;
            LIT_CStringLiteral().Decode(f->text, characters);
            ctx.GetSymbolTable()->GetAt(number)->SetLength(static_cast<int32_t>(characters.size()));
        }
    }
    if (number < 0) return false;
    cls_gclb0ndg* c = ConstantNode(dag, it, number);
    // 2 - 5 arrives here as the text "3" with `negative` set, and the node becomes the negation of
    // the constant 3.
    if (f->negative)
        MakeNegation(n, c, GCLB_OP_SUB);
    else
        MakeCopy(dag, n, c);
    return true;
}

// ---------------------------------------------------------------- temporaries

void MergeTemps(cls_gclb0dag& dag) {
    // Joins t := a + b and x := t into x := a + b, with p the node of the temporary and q the copy
    // that reads it. Copies made by Simplify qualify too: x := t + 0 has become x := t by now.
    for (auto& item : dag.m_nodes) {
        auto* p = static_cast<cls_gclb0ndg*>(item.get());
        if (p->type < CI_A1 || p->type > CI_A6 || p->IsLeaf() || !p->Assigns() || !p->IsTmpNode() ||
            !p->HasPred())
            continue;
        auto* q = static_cast<cls_gclb0ndg*>(p->Pred.front());
        if (q->GetOperandCount() != 1 || q->IsTmpNode() || q->val_init == -1 || q->type != CI_A3 ||
            !q->m_lListable || q->GetLeft() != p)
            continue;
        // p now computes x: nothing between p and the copy may touch x.
        if (!dag.UntouchedBetween(q->val_init, p, q)) continue;
        // A read of x in between forbids the renaming just as a write does: with t := a + b, y :=
        // x, x := t, computing x early would give y the new value.
        dag.Rename(*p, q->val_init);
        for (cls_gclb0nod* u : q->Pred) p->Pred.push_back(u);
        // The assignment to x now happens at p, so the copy itself is dropped.
        q->Reset();
    }
}

bool IsDivisionByZero(const cls_gclb0ndg* n) {
    if (GCLB_OperatorDescriptor(n->etiquette) != GCLB_OP_DIV) return false;
    const Operand R = Look(n->Right());
    return R.constant && R.value.known && IsNumeric(R.value.type) && IsZero(R);
}

}  // namespace

void RunLocal(cls_gclb0dag& dag, const GCLB_OptSwitches& switches) {
    // Constant leaves are inserted before `it`, so this walk does not visit them.
    for (auto it = dag.m_nodes.begin(); it != dag.m_nodes.end(); ++it) {
        cls_gclb0ndg* n = cls_gclb0dag::At(it);
        if (n->type != CI_A2 || !n->m_lListable || !n->Left() || !n->Right()) continue;
        // Tested before any rewriting because FoldIntegers divides without a zero check of its
        // own. The node is reported and otherwise left alone.
        if (IsDivisionByZero(n)) {
            ReportDivisionByZero(dag, n);
            continue;
        }
        // Fold must not follow a successful Simplify: n is then no longer a binary operation and
        // may even have been reset.
        if (!Simplify(dag, it, switches)) Fold(dag, it);
    }
    MergeTemps(dag);
}
