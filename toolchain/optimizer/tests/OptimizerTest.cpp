// The optimizer driver: passes and switches, and a differential check that
// runs the CI list before and after optimisation on a small interpreter of
// our own and finds the same results.
#include "toolchain/optimizer/Gclb_Dag.h"
#include "toolchain/optimizer/Gclb_OptMessages.h"
#include "toolchain/optimizer/Gclb_Optimizer.h"
#include "toolchain/optimizer/tests/OptimizerFixture.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

using namespace gclb;

namespace {

// Sets no switches itself; each test chooses its passes before it calls the optimizer.
struct OptimizerTest : OptimizerFixture {};

// The list holds a sum that could be folded, a temporary that could go and a jump to the next
// label, so a pass run by mistake would show.
TEST_F(OptimizerTest, ZeroPassesLeaveTheListAsItCame) {
    SwitchOn(true, true);
    request.m_lOptimisationPasses = 0;
    const int32_t x = Var("X"), t = Tmp();
    A2(t, Const("2"), GCLB_OP_ADD, Const("3"));
    A3(x, t);
    Goto(Label("L1"));
    L1(Label("L1"));
    // Compares the addresses of the instructions too, because a list that was taken apart and
    // rebuilt could still read the same.
    std::vector<const cls_gclb0cin*> before;
    for (const auto& I : list) before.push_back(I.get());
    const std::string text = Text(list);
    EXPECT_EQ(gclb0gfc_optimise(ctx, &list), 1);
    std::vector<const cls_gclb0cin*> after;
    for (const auto& I : list) after.push_back(I.get());
    EXPECT_EQ(after, before);
    EXPECT_EQ(Text(list), text);
}

// The local pass and one global switch are off, so the text stays the same, yet the instructions
// in the list are new objects. A pointer into the list taken before a pass must not be used after
// it.
TEST_F(OptimizerTest, EveryPassWritesNewInstructions) {
    SwitchOn(false, true);
    request.m_global.m_lDL = 0;
    const int32_t x = Var("X"), y = Var("Y");
    A2(x, y, GCLB_OP_ADD, Const("0"));
    Goto(Label("L1"));
    L1(Label("L1"));
    Ret();
    // Kept only to be compared; the instruction behind it may be gone after the call.
    const cls_gclb0cin* first = list.front().get();
    const std::string text = Text(list);
    gclb0gfc_optimise(ctx, &list);
    EXPECT_EQ(Text(list), text);
    EXPECT_NE(list.front().get(), first);

    // An empty list and a null list both count as success and return 1.
    GCLB_CodeList empty;
    SwitchOn(true, true);
    EXPECT_EQ(gclb0gfc_optimise(ctx, &empty), 1);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(gclb0gfc_optimise(ctx, nullptr), 1);
}

// Shows the passes building on each other. 3 - 7 folds to -4 and reaches X without its temporary,
// and Y takes X * 1 as X. The jump to the label that follows goes, L1 merges into L2 and the
// conditional jump is redirected there. The BOOL temporary stays, since that jump reads it.
TEST_F(OptimizerTest, LocalAndGlobalPassesTogether) {
    SwitchOn(true, true);
    const int32_t x = Var("X"), y = Var("Y"), c = Var("C", T_BOOL), t = Tmp(), tb = Tmp(T_BOOL);
    const int32_t l1 = Label("L1"), l2 = Label("L2");
    A2(tb, x, GCLB_OP_LT, Const("3"));
    C2(tb, l1);
    A2(t, Const("3"), GCLB_OP_SUB, Const("7"));
    A3(x, t);
    Goto(l1);
    L1(l1);
    L1(l2);
    A2(y, x, GCLB_OP_MUL, Const("1"));
    C1(c, l2);
    EXPECT_EQ(gclb0gfc_optimise(ctx, &list), 1);
    EXPECT_EQ(
        Text(list),
        "__TMPB1 := X < 3\n_IF _NOT __TMPB1 _GOTO L2\nX := - 4\nL2 :\nY := X\n_IF C _GOTO L2\n");
}

// 2 + 3 folds and its temporary goes even without any switch, while Y * 1 and U - 0 stay because
// they depend on the switches for multiplication and subtraction.
TEST_F(OptimizerTest, WithEverySimplificationOffFoldingAndTemporariesStillApply) {
    SwitchOn(true, false);
    auto& o = request.m_local;
    o.m_lAdd = o.m_lSub = o.m_lMul = o.m_lDiv = o.m_lAnd = o.m_lOr = o.m_lXor = 0;
    const int32_t x = Var("X"), y = Var("Y"), t = Tmp(), u = Tmp();
    A2(t, Const("2"), GCLB_OP_ADD, Const("3"));
    A3(x, t);
    A2(u, y, GCLB_OP_MUL, Const("1"));
    A2(y, u, GCLB_OP_SUB, Const("0"));
    gclb0gfc_optimise(ctx, &list);
    EXPECT_EQ(Text(list), "X := 5\n" + Name(u) + " := Y * 1\nY := " + Name(u) + " - 0\n");
}

// A long straight-line block: each statement reads constants first met at
// the start of the block and copies a temporary into a variable. Finding the
// node of a value does not walk the block, so four times the statements
// take about four times as long.
TEST_F(OptimizerTest, ALongBlockIsOptimisedInTimeLinearInItsStatements) {
    SwitchOn(true, true);
    const int32_t one = Const("1"), two = Const("2");
    std::vector<int32_t> vars;
    for (int k = 0; k < 8; ++k) vars.push_back(Var("V" + std::to_string(k)));
    const int32_t t = Tmp();
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // The function is called for several sizes, and each must start from an empty list.
            list.clear();
            for (int i = 0; i < count; ++i) {
                // The two indexes are 3 apart modulo 8, so the variable written and the one
                // multiplied are never the same.
                const int32_t v = vars[i % vars.size()], w = vars[(i + 3) % vars.size()];
                A2(v, v, GCLB_OP_ADD, one);
                // One temporary serves every statement: it is written here and read once by the
                // next instruction, before the following round writes it again.
                A2(t, w, GCLB_OP_MUL, two);
                A3(v, t);
            }
            // Only the optimizer is timed; building the list lies outside the measurement.
            const double seconds =
                plat::testsupport::SecondsOf([&] { gclb0gfc_optimise(ctx, &list); });
            // The copies of the temporary are gone, the sums stay.
            EXPECT_EQ(list.size(), static_cast<size_t>(2 * count));
            return seconds;
        },
        3000);
}

// ---------------------------------------------------------------- interpreter

// The values of a CI list's symbols, kept as the target keeps them: integers
// in their type's width, REAL as float, LREAL as double.
struct Value {
    uint64_t bits = 0;
    double real = 0;
};

// The defaults describe a 32 bit signed integer, so an entry names only what differs.
struct TypeModel {
    int width = 32;
    bool isSigned = true;
    bool isReal = false;
    bool isSingle = false;
};

// BOOL is an unsigned integer of one bit. Types without a case, DINT among them, are taken as 32
// bits signed.
TypeModel ModelOf(uint32_t type) {
    switch (type) {
        case T_BOOL:
            return {1, false};
        case T_SINT:
            return {8, true};
        case T_USINT:
            return {8, false};
        case T_INT:
            return {16, true};
        case T_UINT:
            return {16, false};
        case T_UDINT:
            return {32, false};
        case T_LINT:
            return {64, true};
        case T_ULINT:
            return {64, false};
        case T_REAL:
            return {32, true, true, true};
        case T_LREAL:
            return {64, true, true, false};
        default:
            return {32, true};
    }
}

// Keeps the low `width` bits: 300 in 8 bits gives 44. Width 64 is handled apart because shifting a
// 64 bit value by 64 is undefined.
uint64_t Wrap(uint64_t v, int width) { return width >= 64 ? v : v & ((uint64_t{1} << width) - 1); }
// Reads the low bits as two's complement. For 200 in 8 bits the top bit is set, so the result is
// 200 - 256 = -56; 100 stays 100.
int64_t Signed(uint64_t v, int width) {
    if (width >= 64) return static_cast<int64_t>(v);
    v = Wrap(v, width);
    return (v >> (width - 1)) & 1 ? static_cast<int64_t>(v) - (int64_t{1} << width)
                                  : static_cast<int64_t>(v);
}

// Executes a CI list directly, without using the optimizer's folding, so an error there cannot
// hide by appearing on both sides of the comparison. The caller fills `state`, calls Run() and
// then reads `state` and `trapped`. The symbol table is held by reference and must outlive the
// machine.
class Machine {
public:
    Machine(const cls_gclb0tsy& symbols, const cls_gclb0tsy& operators, int32_t trueConstant)
        : m_symbols(symbols), m_operators(operators), m_true(trueConstant) {}

    // Values by symbol number. A variable or temporary without an entry reads as zero.
    std::map<int32_t, Value> state;
    // Set by a failing division, after which the run stops with the stores made so far.
    bool trapped = false;

    void Run(const GCLB_CodeList& list) {
        std::vector<const cls_gclb0cin*> code;
        std::map<int32_t, size_t> labels;
        for (const auto& I : list) {
            // Labels are gathered before anything runs, so a jump can go forward. A label stands
            // for the position of its own instruction, which does nothing when reached.
            if (I->_m_ucCodeCi == CI_L1) labels[I->_m_lArg1] = code.size();
            code.push_back(I.get());
        }
        // The step limit ends a list that would loop forever. It reports no failure; the values
        // reached by then simply remain.
        for (size_t pc = 0, steps = 0; pc < code.size() && !trapped && steps < 10000; ++steps) {
            // The position moves on before the instruction runs, so a jump can simply overwrite
            // it.
            const cls_gclb0cin& I = *code[pc++];
            switch (I._m_ucCodeCi) {
                case CI_A1:
                    Store(I._m_lArg1, Unary(I._m_lOper, I._m_lArg2));
                    break;
                case CI_A2:
                    // After a trap this still stores a value, but the loop ends at once and the
                    // caller does not compare the values of trapped runs.
                    Store(I._m_lArg1, Binary(I._m_lOper, I._m_lArg2, I._m_lArg3));
                    break;
                case CI_A3:
                    Store(I._m_lArg1,
                          Convert(Load(I._m_lArg2), Type(I._m_lArg2), Type(I._m_lArg1)));
                    break;
                case CI_C1:
                case CI_C2:
                    // C1 jumps on a condition that is not zero and C2 on zero: both sides are
                    // compared as truth values. A label missing from the list makes at() throw
                    // instead of letting the run go astray.
                    if ((Load(I._m_lArg1).bits != 0) == (I._m_ucCodeCi == CI_C1))
                        pc = labels.at(I._m_lArg2);
                    break;
                case CI_I1:
                    pc = labels.at(I._m_lArg1);
                    break;
                case CI_I2:
                    pc = code.size();
                    break;
                case CI_LIST1:
                case CI_LIST2:
                    Conditional(I);
                    break;
                case CI_L1:
                    break;
                default:
                    ADD_FAILURE() << "code " << int(I._m_ucCodeCi);
            }
        }
    }

private:
    uint32_t Type(int32_t n) const { return m_symbols.GetAt(n)->GetType(); }

    // The conditional instructions as the object code generator writes
    // them: destination, condition, operand count, operands. A comparison
    // stores "first OP second" into its destination; an arithmetic
    // instruction stores the other operands combined from left to right into
    // its first operand and gives its destination the condition. Nothing is
    // computed when the condition is FALSE.
    void Conditional(const cls_gclb0cin& I) {
        const std::vector<int32_t>& ops = I.m_operands;
        ASSERT_EQ(static_cast<size_t>(I._m_lArg3), ops.size());
        // Read before anything is stored, because the first operand or the destination may be the
        // condition's own symbol.
        const Value enable = Load(I._m_lArg2);
        if (I._m_ucCodeCi == CI_LIST1) {
            ASSERT_EQ(ops.size(), 2u);
            // With a FALSE condition the destination keeps its old value, unlike the arithmetic
            // form below, which always writes it.
            if (enable.bits) Store(I._m_lArg1, Binary(I._m_lOper, ops[0], ops[1]));
            return;
        }
        ASSERT_GE(ops.size(), 3u);
        if (enable.bits) {
            Value v = Load(ops[1]);
            // Operands {r, a, b, c} with SUB store (a - b) - c in r. The type of a governs each
            // step, and every step wraps before the next one.
            for (size_t k = 2; k < ops.size(); ++k)
                v = Binary(I._m_lOper, v, Load(ops[k]), Type(ops[1]));
            // After a trap there is no result, so r keeps its value.
            if (!trapped) Store(ops[0], v);
        }
        // Happens for a FALSE condition too, so the destination always ends up equal to the
        // condition.
        Store(I._m_lArg1, Convert(enable, T_BOOL, Type(I._m_lArg1)));
    }

    Value Load(int32_t n) const {
        const cls_gclb0smb* s = m_symbols.GetAt(n);
        if (s->GetObject() != OBJ_C) {
            auto it = state.find(n);
            return it == state.end() ? Value{} : it->second;
        }
        const std::string& text = *s->get_valeur();
        const TypeModel m = ModelOf(s->GetType());
        Value v;
        // A REAL text is rounded straight to float, since going through double could round twice.
        // A negative integer is read as signed and then cut to its width, so -1 in SINT becomes
        // 255; other integers are read as unsigned, so that the largest ULINT fits.
        if (s->GetType() == T_BOOL)
            v.bits = n == m_true || text == "1" ? 1 : 0;
        else if (m.isReal)
            v.real = m.isSingle ? std::strtof(text.c_str(), nullptr)
                                : std::strtod(text.c_str(), nullptr);
        else
            v.bits =
                Wrap(text[0] == '-' ? static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10))
                                    : std::strtoull(text.c_str(), nullptr, 10),
                     m.width);
        return v;
    }

    void Store(int32_t n, Value v) { state[n] = v; }

    static Value Convert(Value v, uint32_t from, uint32_t to) {
        const TypeModel f = ModelOf(from), t = ModelOf(to);
        if (f.isReal || t.isReal) return v;  // the lists copy reals only into their own type
        // Widens by the source's signedness before cutting to the target. SINT -1 is held as 255
        // and becomes 65535 in INT, still -1; USINT 255 stays 255.
        const uint64_t wide = f.isSigned ? static_cast<uint64_t>(Signed(v.bits, f.width)) : v.bits;
        // BOOL takes any value other than zero as 1. Cutting to one bit would turn 2 into 0.
        v.bits = to == T_BOOL ? (wide != 0 ? 1 : 0) : Wrap(wide, t.width);
        return v;
    }

    // Any operator other than NOT is taken as a minus. NOT flips just the lowest bit, which fits
    // BOOL only. A real is negated and not subtracted from zero, since 0.0 - 0.0 is 0.0 while the
    // negation of 0.0 is -0.0.
    Value Unary(int32_t oper, int32_t y) {
        const uint32_t d = GCLB_OperatorDescriptor(oper);
        const TypeModel m = ModelOf(Type(y));
        Value v = Load(y);
        if (d == GCLB_OP_NOT)
            v.bits ^= 1;
        else if (m.isReal)
            v.real = m.isSingle ? static_cast<double>(-static_cast<float>(v.real)) : -v.real;
        else
            v.bits = Wrap(0 - v.bits, m.width);
        return v;
    }

    // T carries the signedness or precision: 255 > 1 holds for unsigned values, while the same 8
    // bits read as signed give -1 > 1, which does not. The last branch is "not equal", the one
    // comparison that is true for NaN.
    template <class T>
    Value Compared(uint32_t d, T a, T b) {
        Value v;
        v.bits = d == GCLB_OP_LT   ? a < b
                 : d == GCLB_OP_GT ? a > b
                 : d == GCLB_OP_LE ? a <= b
                 : d == GCLB_OP_GE ? a >= b
                 : d == GCLB_OP_EQ ? a == b
                                   : a != b;
        return v;
    }

    // With T as float the result is rounded to REAL precision, so 1.0 / 3.0 gives the float
    // nearest to a third. Dividing by zero traps instead of giving infinity, and -0.0 counts as
    // zero as well.
    template <class T>
    Value RealOperation(uint32_t d, T a, T b) {
        if (GCLB_IsComparison(d)) return Compared(d, a, b);
        Value v;
        if (d == GCLB_OP_DIV && b == 0)
            trapped = true;
        else
            v.real = d == GCLB_OP_ADD   ? a + b
                     : d == GCLB_OP_SUB ? a - b
                     : d == GCLB_OP_MUL ? a * b
                                        : a / b;
        return v;
    }

    Value Binary(int32_t oper, int32_t y, int32_t z) {
        // The left operand's type decides, not the destination's: a comparison stores a BOOL but
        // has to compare in the type of its operands.
        return Binary(oper, Load(y), Load(z), Type(y));
    }

    Value Binary(int32_t oper, const Value& a, const Value& b, uint32_t type) {
        const uint32_t d = GCLB_OperatorDescriptor(oper);
        const TypeModel m = ModelOf(type);
        if (m.isReal) {
            return m.isSingle
                       ? RealOperation(d, static_cast<float>(a.real), static_cast<float>(b.real))
                       : RealOperation(d, a.real, b.real);
        }
        // The same bits seen as signed numbers, used by signed comparisons and by division.
        const int64_t sa = Signed(a.bits, m.width), sb = Signed(b.bits, m.width);
        if (GCLB_IsComparison(d))
            return m.isSigned ? Compared(d, sa, sb) : Compared(d, a.bits, b.bits);
        Value v;
        switch (d) {
            case GCLB_OP_ADD:
                // Sums, differences and products have the same low bits for signed and unsigned
                // numbers, so one unsigned operation serves both, and the cut at the end brings it
                // to the type's width. SINT 100 + 100 ends as 200, read as -56.
                v.bits = a.bits + b.bits;
                break;
            case GCLB_OP_SUB:
                v.bits = a.bits - b.bits;
                break;
            case GCLB_OP_MUL:
                v.bits = a.bits * b.bits;
                break;
            case GCLB_OP_AND:
                v.bits = a.bits & b.bits;
                break;
            case GCLB_OP_OR:
                v.bits = a.bits | b.bits;
                break;
            case GCLB_OP_XOR:
                v.bits = a.bits ^ b.bits;
                break;
            case GCLB_OP_DIV:
                // A division by zero, or of the lowest value by -1, traps.
                if (b.bits == 0 || (m.isSigned && sb == -1 &&
                                    sa == Signed(uint64_t{1} << (m.width - 1), m.width))) {
                    trapped = true;
                    break;
                }
                // Signed division drops the fraction towards zero, so -7 / 2 is -3, as the folding
                // tests expect too.
                v.bits = m.isSigned ? static_cast<uint64_t>(sa / sb) : a.bits / b.bits;
                break;
            default:
                ADD_FAILURE() << "operator " << oper;
        }
        v.bits = Wrap(v.bits, m.width);
        return v;
    }

    const cls_gclb0tsy& m_symbols;
    const cls_gclb0tsy& m_operators;
    int32_t m_true;
};

// ---------------------------------------------------------------- programs

struct TypeCase {
    uint32_t type;
    std::vector<std::string> constants;  // 0 and the extremes among them
    std::vector<Value> inputs;
};

// Cuts the number to the type, so -1 becomes 255 for USINT.
Value Int(int64_t v, uint32_t type) {
    return Value{Wrap(static_cast<uint64_t>(v), ModelOf(type).width), 0};
}
Value Real(double v) { return Value{0, v}; }

std::vector<TypeCase> TypeCases() {
    // `high` is unsigned so that the largest ULINT can be passed and printed.
    auto ints = [](uint32_t type, int64_t low, uint64_t high) {
        TypeCase c{type, {"0", "1", "2", "7", std::to_string(high)}, {}};
        if (low < 0) c.constants.insert(c.constants.end(), {"-1", std::to_string(low)});
        // Unsigned types get -1 as well, which wraps to their largest value. The largest ULINT
        // becomes -1 in the cast and returns to all ones in Int(), so nothing is lost.
        for (int64_t v :
             {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{3}, low, static_cast<int64_t>(high)})
            c.inputs.push_back(Int(v, type));
        return c;
    };
    return {
        ints(T_SINT, INT8_MIN, INT8_MAX),
        ints(T_USINT, 0, UINT8_MAX),
        ints(T_INT, INT16_MIN, INT16_MAX),
        ints(T_UINT, 0, UINT16_MAX),
        ints(T_DINT, INT32_MIN, INT32_MAX),
        ints(T_UDINT, 0, UINT32_MAX),
        ints(T_LINT, INT64_MIN, INT64_MAX),
        ints(T_ULINT, 0, UINT64_MAX),
        {T_REAL,
         {"0.0", "1.0", "2.5", "-1.0", "3.4028235E38", "1.17549435E-38"},
         {Real(0), Real(1), Real(-1), Real(FLT_MAX), Real(-FLT_MAX), Real(FLT_MIN), Real(0.1f)}},
        {T_LREAL,
         {"0.0", "1.0", "0.1", "-2.0", "1.7976931348623157E308", "2.2250738585072014E-308"},
         {Real(0), Real(1), Real(-1), Real(DBL_MAX), Real(-DBL_MAX), Real(DBL_MIN), Real(0.3)}},
    };
}

// Declared ahead because the fixture below calls it before its definition.
bool Same(const Value& a, const Value& b, bool isReal);

// Writes random programs and compares runs of two versions of each. Declare() must come first, as
// it creates the variables and the enable that Generate() uses; ExpectSameRuns() then executes
// both lists from equal inputs.
struct DifferentialTest : OptimizerFixture {
    // The fixed seed makes a failure repeatable with the same build. Another compiler or library
    // may give other programs, because the order in which call arguments draw numbers and the
    // mapping of the distribution are not fixed by the language.
    std::mt19937 random{20261217};

    // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap. Pick(2) serves as an even choice,
    // and Pick(3) used as a condition holds two times in three.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    // One program of statements as the compilers write them: expression
    // temporaries read once in their block, labels after the jumps to them.
    // The enable passed on by an arithmetic under a negated jump.
    int32_t eno = -1;

    // Appends to `list` without clearing it. With `straight` set it writes assignments only, so
    // the program has no jumps or labels.
    void Generate(const TypeCase& c, const std::vector<int32_t>& vars, int32_t flag,
                  bool straight = false) {
        std::vector<int32_t> constants;
        for (const std::string& v : c.constants) constants.push_back(Const(v, c.type));
        const bool isReal = IsRealTypeCode(c.type);
        std::vector<uint32_t> ops = {GCLB_OP_ADD, GCLB_OP_SUB, GCLB_OP_MUL, GCLB_OP_DIV};
        // Bit operations have no meaning on reals, so only integer types get them.
        if (!isReal) ops.insert(ops.end(), {GCLB_OP_AND, GCLB_OP_OR, GCLB_OP_XOR});
        const std::vector<uint32_t> comparisons = {GCLB_OP_LT, GCLB_OP_GT, GCLB_OP_LE,
                                                   GCLB_OP_GE, GCLB_OP_EQ, GCLB_OP_NE};
        auto operand = [&] {
            return Pick(2) ? vars[Pick(vars.size())] : constants[Pick(constants.size())];
        };
        auto var = [&] { return vars[Pick(vars.size())]; };
        auto op = [&] { return ops[Pick(ops.size())]; };
        auto assignment = [&] {
            switch (Pick(7)) {
                case 5: {
                    // An operation repeated after its temporary was read,
                    // perhaps with swapped operands or a copy in between.
                    const int32_t t = Tmp(c.type), y = operand(), z = operand();
                    const uint32_t o = op();
                    // Swapped operands give the same result for ADD but not for SUB or DIV, so an
                    // optimizer that matched them regardless of order would be found out.
                    const bool swap = Pick(2), readFirst = Pick(3) != 0;
                    A2(t, y, o, z);
                    if (readFirst) A2(var(), t, op(), operand());
                    if (Pick(2)) A3(var(), operand());
                    A2(var(), swap ? z : y, o, swap ? y : z);
                    // The temporary is read only after the repeated operation, so its value must
                    // survive the copy and the second store.
                    if (!readFirst) A2(var(), t, op(), operand());
                    break;
                }
                case 0:
                    A2(var(), operand(), op(), operand());
                    break;
                case 1: {
                    const int32_t t = Tmp(c.type);
                    A2(t, operand(), op(), operand());
                    A3(var(), t);
                    break;
                }
                case 2: {
                    const int32_t t1 = Tmp(c.type), t2 = Tmp(c.type);
                    A2(t1, operand(), op(), operand());
                    // The first temporary may be read on both sides, on one or not at all.
                    A2(t2, Pick(2) ? t1 : operand(), op(), Pick(2) ? operand() : t1);
                    A3(var(), t2);
                    break;
                }
                case 3:
                    A3(var(), operand());
                    break;
                case 4: {
                    // The destination of the temporary's copy is read, or a
                    // source of the temporary written, between the two.
                    const int32_t t = Tmp(c.type), v = var(), w = var();
                    A2(t, Pick(2) ? v : operand(), op(), operand());
                    // May overwrite v after the temporary was computed from it. If the optimizer
                    // moved that computation below this copy, it would read the new value.
                    A3(Pick(2) ? v : w, Pick(2) ? w : operand());
                    if (Pick(2))
                        A3(v, t);
                    else
                        A2(v, t, op(), operand());
                    break;
                }
                default: {
                    const int32_t t = Tmp(c.type);
                    A2(t, operand(), op(), operand());
                    A2(var(), t, op(), operand());
                }
            }
        };
        // The label count makes each name new within the whole test.
        auto newLabel = [&] { return Label("L" + std::to_string(labels.GetCount())); };
        // Operations only under a negated jump on the flag, with or without
        // the copy of the flag after the label, or with an else branch.
        auto underFlag = [&] {
            const int32_t label = newLabel();
            C2(flag, label);
            const uint32_t o = op();
            const int32_t v = var();
            if (Pick(3) == 0) {
                A2(eno, operand(), comparisons[Pick(comparisons.size())], operand());
            } else if (Pick(2)) {
                const int32_t t = Tmp(c.type);
                A2(t, operand(), o, operand());
                // Usually repeats the operator, which gives chains such as t := a + b, v := t + c
                // that can become one conditional instruction with several operands.
                A2(v, t, Pick(3) ? o : op(), operand());
            } else {
                A2(v, operand(), o, operand());
            }
            // One time in four the FALSE path assigns v as well, so the operation is no longer the
            // only thing the jump decides.
            if (Pick(4) == 0) {
                const int32_t end = newLabel();
                Goto(end);
                L1(label);
                A3(v, operand());
                L1(end);
                return;
            }
            L1(label);
            // Hands the flag on in two cases out of three, matching the destination of a
            // conditional arithmetic instruction, which receives its condition.
            if (Pick(3)) A3(eno, flag);
        };
        const size_t statements = 3 + Pick(8);
        for (size_t i = 0; i < statements; ++i) {
            // Of the seven kinds, 2 to 5 are plain assignments, and a straight program always
            // takes 2.
            switch (straight ? 2 : Pick(7)) {
                case 6:
                    underFlag();
                    break;
                case 0: {
                    const int32_t tb = Tmp(T_BOOL);
                    const int32_t label = Label("L" + std::to_string(labels.GetCount()));
                    A2(tb, operand(), comparisons[Pick(comparisons.size())], operand());
                    C2(tb, label);
                    assignment();
                    // A jump to the label right behind it, which changes nothing and may be
                    // removed.
                    if (Pick(2)) Goto(label);
                    L1(label);
                    // A second label next to the first that nothing jumps to.
                    if (Pick(2)) L1(Label("L" + std::to_string(labels.GetCount())));
                    break;
                }
                case 1:
                    A2(flag, operand(), comparisons[Pick(comparisons.size())], operand());
                    break;
                default:
                    assignment();
            }
        }
        if (Pick(2)) Ret();
    }

    // Four variables of the type, a BOOL flag, and the enable passed on.
    std::vector<int32_t> Declare(const TypeCase& c, int32_t& flag) {
        // The type's name in front keeps the variables apart, since one test declares a set for
        // every type in the same table.
        const std::string type = cls_gclb0smb::TypeName(c.type);
        std::vector<int32_t> vars;
        for (int i = 0; i < 4; ++i) vars.push_back(Var(type + "_V" + std::to_string(i), c.type));
        flag = Var(type + "_B", T_BOOL);
        eno = Var(type + "_ENO", T_BOOL);
        return vars;
    }

    // Both lists, run from the same random inputs, leave the same values.
    void ExpectSameRuns(const TypeCase& c, const std::vector<int32_t>& vars, int32_t flag,
                        const GCLB_CodeList& original, const GCLB_CodeList& optimised) {
        const bool isReal = IsRealTypeCode(c.type);
        const std::string type = cls_gclb0smb::TypeName(c.type);
        for (int run = 0; run < 12; ++run) {
            Machine before(pou, operators, ctx.GetCstTrue()),
                after(pou, operators, ctx.GetCstTrue());
            for (int32_t v : vars) {
                const Value input = c.inputs[Pick(c.inputs.size())];
                // Both machines start from the same value, so any later difference comes from the
                // lists.
                before.state[v] = after.state[v] = input;
            }
            for (int32_t b : {flag, eno}) before.state[b] = after.state[b] = Value{Pick(2), 0};
            before.Run(original);
            after.Run(optimised);
            // A division that traps must not be optimised away, nor may a new one appear. A failed
            // assertion only leaves this function, so the callers check for it themselves.
            ASSERT_EQ(before.trapped, after.trapped) << type << "\n"
                                                     << Text(original) << "--\n"
                                                     << Text(optimised);
            // A trap stops each list at its own point, and the stores before it need not agree.
            if (before.trapped) continue;
            // Temporaries are not compared, because the optimizer may drop them.
            for (int32_t v : vars) {
                ASSERT_TRUE(Same(before.state[v], after.state[v], isReal))
                    << type << " " << Name(v) << "\n"
                    << Text(original) << "--\n"
                    << Text(optimised);
            }
            for (int32_t b : {flag, eno})
                ASSERT_EQ(before.state[b].bits, after.state[b].bits) << Name(b) << "\n"
                                                                     << Text(original) << "--\n"
                                                                     << Text(optimised);
        }
    }
};

// Compares reals by their bytes, so 0.0 and -0.0 differ, which == would not notice. Two NaN values
// count as equal whatever their bits.
bool Same(const Value& a, const Value& b, bool isReal) {
    if (!isReal) return a.bits == b.bits;
    if (std::isnan(a.real) && std::isnan(b.real)) return true;
    return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
}

// Ten types with 40 programs each and 12 runs per program. The pass count and the conditional form
// follow the program number, so program 5, for instance, has both two passes and conditional
// instructions.
TEST_F(DifferentialTest, OptimisedListsComputeWhatTheOriginalsCompute) {
    SwitchOn(true, true);
    int programs = 0, rewritten = 0, conditional45 = 0, conditional46 = 0;
    for (const TypeCase& c : TypeCases()) {
        int32_t flag = -1;
        const std::vector<int32_t> vars = Declare(c, flag);
        for (int program = 0; program < 40; ++program) {
            // Every third program goes through two passes; every other one
            // makes conditional instructions.
            request.m_lOptimisationPasses = program % 3 == 2 ? 2 : 1;
            request.m_local.m_lUnlabelled = request.m_lCodeKind = program % 2;
            list.clear();
            Generate(c, vars, flag);
            GCLB_CodeList original;
            // Copies each instruction, not just the pointers, because the optimizer replaces the
            // contents of `list`.
            for (const auto& I : list) original.push_back(std::make_unique<cls_gclb0cin>(*I));
            gclb0gfc_optimise(ctx, &list);
            ++programs;
            rewritten += Text(list) != Text(original) ? 1 : 0;
            for (const auto& I : list) {
                conditional45 += I->_m_ucCodeCi == CI_LIST1 ? 1 : 0;
                conditional46 += I->_m_ucCodeCi == CI_LIST2 ? 1 : 0;
            }
            ExpectSameRuns(c, vars, flag, original, list);
            // Stops at the first difference; its message already shows both lists.
            if (HasFatalFailure()) return;
        }
    }
    // The check is worth something only when most programs were rewritten.
    EXPECT_GT(rewritten, programs * 3 / 4) << rewritten << " of " << programs;
    // Both conditional instructions were made and run.
    EXPECT_GT(conditional45, 0);
    EXPECT_GT(conditional46, 0);
}

// Tests the DAG's matching alone, without the optimizer driver, so no switches are set and a
// failure points to the matching.
TEST_F(DifferentialTest, MatchedOperationsComputeWhatTheOriginalsCompute) {
    int programs = 0, matched = 0;
    for (const TypeCase& c : TypeCases()) {
        int32_t flag = -1;
        const std::vector<int32_t> vars = Declare(c, flag);
        for (int program = 0; program < 40; ++program) {
            list.clear();
            // Straight programs, because a DAG is built here from one block without jumps.
            Generate(c, vars, flag, true);
            // The block through a DAG without matching and one with it.
            cls_gclb0dag plain(&ctx), dag(&ctx);
            dag.CopyMatching() = dag.OperationMatching() = 1;
            // Both DAGs take the same instructions; `list` itself is only read and later serves as
            // the original.
            for (const auto& I : list) plain.AddInstruction(*I), dag.AddInstruction(*I);
            GCLB_CodeList written;
            dag.ListCodeCi(written);
            ++programs;
            // Fewer listed instructions than without matching means that at least one operation
            // was reused.
            matched += dag.GetListedCount() < plain.GetListedCount() ? 1 : 0;
            ExpectSameRuns(c, vars, flag, list, written);
            if (HasFatalFailure()) return;
        }
    }
    // Worth something only when a fair share of the blocks matched.
    EXPECT_GT(matched, programs / 8) << matched << " of " << programs;
}

// The numbers come from the optimizer's own list, so one added there is checked without a change
// here.
TEST(OptimizerMessageTest, EveryPostedNumberHasAText) {
    ExpectModule00Texts(tov_msg::OptimizerMessageNumbers());
}

}  // namespace
