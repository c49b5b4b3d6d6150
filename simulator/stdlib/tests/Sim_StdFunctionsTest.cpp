// The standard functions by number: each family as a table of calls with
// their expected result, status and warning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulator/stdlib/Sim_CStdFunctions.h"

namespace sim_std_functions_test {

// Runs tables of calls through Sim_CStdFunctions::Call and compares what comes back with the
// expected result, status and warning. The short makers build typed operands so that a row fits on
// a line, and a Case holds one such row. Check walks a table with a new destination value for each
// row, so no row depends on the one before it. Two tests call the library directly: one for the
// operand limit, one for a destination whose type matters. The last test walks the function table
// itself instead of calling functions.
Sim_Value B(bool v) { return Sim_Value::Bool(v); }
// The value is wrapped to the type's width, for operands and expected values alike: Si(200) is the
// same value as Si(-56). Writing an expected value in range keeps the row readable as the result
// it really asks for.
Sim_Value Si(int64_t v) { return Sim_Value::Integer(SIM_TIC_SINT, v); }
Sim_Value I(int64_t v) { return Sim_Value::Integer(SIM_TIC_INT, v); }
Sim_Value Di(int64_t v) { return Sim_Value::Integer(SIM_TIC_DINT, v); }
Sim_Value Li(int64_t v) { return Sim_Value::Integer(SIM_TIC_LINT, v); }
Sim_Value Us(uint64_t v) { return Sim_Value::Unsigned(SIM_TIC_USINT, v); }
Sim_Value Ui(uint64_t v) { return Sim_Value::Unsigned(SIM_TIC_UINT, v); }
Sim_Value Ud(uint64_t v) { return Sim_Value::Unsigned(SIM_TIC_UDINT, v); }
Sim_Value Ul(uint64_t v) { return Sim_Value::Unsigned(SIM_TIC_ULINT, v); }
// Rounds to single precision, so R(2.6) already holds the nearest REAL and not the double 2.6. Lr
// below keeps the full double, which is why rows that need exact doubles use it.
Sim_Value R(double v) { return Sim_Value::Real(v); }
Sim_Value Lr(double v) { return Sim_Value::LReal(v); }
Sim_Value T(uint32_t v) { return Sim_Value::Time(v); }
// Counts seconds, while T counts milliseconds; a row that mixes the two has to allow for the
// factor of 1000.
Sim_Value D(uint32_t v) { return Sim_Value::Unsigned(SIM_TIC_DATE, v); }
// The capacity is the default 255, so a longer literal would be cut here, before the function
// under test sees it. Rows about truncation therefore start from operands that fit.
Sim_Value S(std::string_view v) { return Sim_Value::String(v); }

// One row of a table. The last two members have defaults, so a row that stops after its expected
// value demands success and no warning.
struct Case {
    const char* what;
    int32_t number;
    std::vector<Sim_Value> args;
    // Type and value are both compared, also for results that come with a domain error, a zero
    // divisor or a cut text. For a wrong argument type or count and for an unknown number it is
    // only a filler that Check doesn't look at.
    Sim_Value expected;
    int32_t status = SIM_STD_OK;
    // Compared for every row, so leaving it out states that the call posts no warning, even when
    // the call fails.
    uint32_t warning = 0;
};

// Runs each row and reports mismatches with EXPECT macros, which don't stop the loop: one run
// shows all failing rows of a table. The capacity applies to the whole table, so rows for another
// STRING size need a call of their own.
void Check(const std::vector<Case>& cases, uint32_t capacity = SIM_STRING_MAX) {
    for (const Case& c : cases) {
        // Adds the row's label to the failures reported in this pass; without it they would all
        // point at the same lines of this loop.
        SCOPED_TRACE(c.what);
        // Starts as BOOL FALSE, so the type found after the call is the one the function gave it.
        // A function that looks at its destination's type sees BOOL here, which is how the TRUNC
        // rows come to expect a DINT.
        Sim_Value result;
        // Has to come before the call, since the call cuts a STRING result at the capacity it
        // finds in the destination.
        result.SetCapacity(capacity);
        const Sim_StdResult r = Sim_CStdFunctions::Call(c.number, c.args, result);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.warning, c.warning);
        // These three statuses refuse the call itself, so the destination's content is not part of
        // the expectation. Other failures, such as SIM_STD_BAD_ARGUMENT and SIM_STD_DIV_ZERO, go
        // on to the comparison because they still define a result.
        if (r.status == SIM_STD_ARG_TYPE || r.status == SIM_STD_ARG_COUNT || r.status == SIM_STD_UNKNOWN) continue;
        EXPECT_EQ(result.GetType(), c.expected.GetType());
        const double want = c.expected.AsReal();
        // NaN is unequal even to itself, so it needs its own test. Infinities are compared
        // exactly, sign included, because the difference of two equal infinities is NaN and fits
        // no tolerance. Finite reals may differ by an absolute 1e-6, which absorbs the rounding of
        // the math functions; near 2^64 doubles lie thousands apart, so there it amounts to
        // equality. Other types must match exactly, STRINGs by text without their capacity.
        if (c.expected.GetFamily() == Sim_TypeFamily::Real && std::isnan(want))
            EXPECT_TRUE(std::isnan(result.AsReal()));
        else if (c.expected.GetFamily() == Sim_TypeFamily::Real && std::isinf(want))
            EXPECT_EQ(result.AsReal(), want);
        else if (c.expected.GetFamily() == Sim_TypeFamily::Real)
            EXPECT_NEAR(result.AsReal(), want, 1e-6);
        else
            EXPECT_TRUE(result == c.expected) << "got bits " << result.Bits() << " text " << result.Text();
    }
}

// Integer results keep the low bits of their type: 300 * 300 = 90000, less 65536, is INT 24464,
// and USINT 250 + 10 = 260 becomes 4. The smallest LINT divided by -1 gives 2^63, which no LINT
// can hold and which C++ leaves undefined for a plain signed division; the expected result is the
// smallest LINT again, and its MOD is 0.
TEST(Sim_StdFunctionsTest, ArithmeticWrapsInItsTypeAndWarnsOnZeroDivisors) {
    // A zero divisor gives the zero of the operand type, for reals too, where plain floating-point
    // division would give an infinity. The warning depends on the type, so each type has its own
    // row, spread over DIV and MOD. Operands of one ADD must share a type, while EXPT accepts a
    // REAL base with a DINT exponent.
    Check({
        {"ADD DINT", SIM_USF_ADD, {Di(2), Di(3), Di(-10)}, Di(-5)},
        {"ADD SINT wraps", SIM_USF_ADD, {Si(127), Si(1)}, Si(-128)},
        {"ADD USINT wraps", SIM_USF_ADD, {Us(250), Us(10)}, Us(4)},
        {"ADD UDINT wraps", SIM_USF_ADD, {Ud(0xFFFFFFFF), Ud(2)}, Ud(1)},
        {"ADD LINT wraps", SIM_USF_ADD, {Li(INT64_MAX), Li(1)}, Li(INT64_MIN)},
        {"ADD REAL", SIM_USF_ADD, {R(1.5), R(2.25)}, R(3.75)},
        {"ADD TIME T#23h + T#2h", SIM_USF_ADD, {T(82800000), T(7200000)}, T(90000000)},
        {"ADD TIME wraps in 32 bits", SIM_USF_ADD, {T(4294967000u), T(1000)}, T(704)},
        {"SUB TIME below zero wraps in 32 bits", SIM_USF_SUB, {T(1000), T(3000)}, T(4294965296u)},
        {"SUB INT wraps", SIM_USF_SUB, {I(-32768), I(1)}, I(32767)},
        {"MUL INT wraps", SIM_USF_MUL, {I(300), I(300)}, I(24464)},
        {"MUL LREAL", SIM_USF_MUL, {Lr(1.5), Lr(-2), Lr(2)}, Lr(-6)},
        {"DIV truncates toward zero", SIM_USF_DIV, {Di(-7), Di(2)}, Di(-3)},
        {"DIV LINT min by -1 wraps", SIM_USF_DIV, {Li(INT64_MIN), Li(-1)}, Li(INT64_MIN)},
        {"DIV SINT min by -1 wraps", SIM_USF_DIV, {Si(-128), Si(-1)}, Si(-128)},
        {"MOD keeps the dividend's sign", SIM_USF_MOD, {Di(-7), Di(3)}, Di(-1)},
        {"MOD LINT min by -1", SIM_USF_MOD, {Li(INT64_MIN), Li(-1)}, Li(0)},
        {"DIV DINT by zero", SIM_USF_DIV, {Di(5), Di(0)}, Di(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICDINTDIVZ},
        {"DIV SINT by zero", SIM_USF_DIV, {Si(5), Si(0)}, Si(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICSINTDIVZ},
        {"DIV INT by zero", SIM_USF_DIV, {I(5), I(0)}, I(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICINTDIVZ},
        {"DIV USINT by zero", SIM_USF_DIV, {Us(5), Us(0)}, Us(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICUSINTDIVZ},
        {"DIV UINT by zero", SIM_USF_DIV, {Ui(5), Ui(0)}, Ui(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICUINTDIVZ},
        {"MOD UDINT by zero", SIM_USF_MOD, {Ud(5), Ud(0)}, Ud(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICUDINTDIVZ},
        {"DIV LINT by zero", SIM_USF_DIV, {Li(5), Li(0)}, Li(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICLINTDIVZ},
        {"MOD ULINT by zero", SIM_USF_MOD, {Ul(5), Ul(0)}, Ul(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICULINTDIVZ},
        {"DIV REAL by zero", SIM_USF_DIV, {R(5), R(0)}, R(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICDIVZ},
        {"DIV LREAL by zero", SIM_USF_DIV, {Lr(5), Lr(0)}, Lr(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICLREALDIVZ},
        {"EXPT", SIM_USF_EXPT, {R(2), Di(10)}, R(1024)},
        {"EXPT negative base, fraction", SIM_USF_EXPT, {Lr(-8), Lr(0.5)}, Lr(NAN), SIM_STD_BAD_ARGUMENT},
        {"MOVE", SIM_USF_MOVE, {Ud(77)}, Ud(77)},
        {"ADD mixed types", SIM_USF_ADD, {Di(1), I(1)}, Di(0), SIM_STD_ARG_TYPE},
        {"MUL TIME", SIM_USF_MUL, {T(1), T(2)}, T(0), SIM_STD_ARG_TYPE},
        {"MOD REAL", SIM_USF_MOD, {R(1), R(2)}, R(0), SIM_STD_ARG_TYPE},
        {"ADD STRING", SIM_USF_ADD, {S("a"), S("b")}, S(""), SIM_STD_ARG_TYPE},
        {"SUB one argument", SIM_USF_SUB, {Di(1)}, Di(0), SIM_STD_ARG_COUNT},
        {"ADD eighteen arguments", SIM_USF_ADD, std::vector<Sim_Value>(18, Di(1)), Di(0), SIM_STD_ARG_COUNT},
        {"unknown number", 99, {Di(1)}, Di(0), SIM_STD_UNKNOWN},
    });
}

// The accepting side of the operand limit: 17 operands of 2 add up to 34. The row with eighteen
// arguments in the table above is the refusing side, so the two must change together.
TEST(Sim_StdFunctionsTest, ExtensibleInputsTakeSeventeenOperands) {
    Sim_Value result;
    const std::vector<Sim_Value> args(17, Di(2));
    EXPECT_TRUE(Sim_CStdFunctions::Call(SIM_USF_ADD, args, result).Ok());
    EXPECT_EQ(result.AsSigned(), 34);
}

// A domain error still delivers the floating-point outcome next to its status: NaN for SQRT of -1,
// minus infinity for LN of 0. EXP of 100 is about 2.7e43, which a double holds but a REAL, ending
// near 3.4e38, does not, so the overflow shows only once the result is rounded to single
// precision. ABS of -32768 would be 32768, which wraps back to -32768 in 16 bits.
TEST(Sim_StdFunctionsTest, NumericFunctionsFlagTheirDomainErrors) {
    Check({
        {"ABS INT", SIM_USF_ABS, {I(-5)}, I(5)},
        {"ABS of the smallest INT wraps", SIM_USF_ABS, {I(-32768)}, I(-32768)},
        {"ABS REAL", SIM_USF_ABS, {R(-2.5)}, R(2.5)},
        {"ABS UDINT", SIM_USF_ABS, {Ud(9)}, Ud(9)},
        {"SQRT", SIM_USF_SQRT, {R(16)}, R(4)},
        {"SQRT negative", SIM_USF_SQRT, {R(-1)}, R(NAN), SIM_STD_BAD_ARGUMENT},
        {"LN", SIM_USF_LN, {Lr(std::exp(2.0))}, Lr(2)},
        {"LN zero", SIM_USF_LN, {Lr(0)}, Lr(-INFINITY), SIM_STD_BAD_ARGUMENT},
        {"LOG", SIM_USF_LOG, {R(1000)}, R(3)},
        {"EXP", SIM_USF_EXP, {Lr(0)}, Lr(1)},
        {"EXP overflows REAL", SIM_USF_EXP, {R(100)}, R(INFINITY), SIM_STD_BAD_ARGUMENT},
        {"SIN", SIM_USF_SIN, {Lr(M_PI / 2)}, Lr(1)},
        {"COS", SIM_USF_COS, {Lr(0)}, Lr(1)},
        {"TAN", SIM_USF_TAN, {Lr(0)}, Lr(0)},
        {"ASIN", SIM_USF_ASIN, {Lr(1)}, Lr(M_PI / 2)},
        {"ACOS out of domain", SIM_USF_ACOS, {R(2)}, R(NAN), SIM_STD_BAD_ARGUMENT},
        {"ATAN", SIM_USF_ATAN, {Lr(1)}, Lr(M_PI / 4)},
        {"TRUNC to DINT", SIM_USF_TRUNC, {R(-2.7)}, Di(-2)},
        {"TRUNC beyond 64 bits", SIM_USF_TRUNC, {Lr(1e30)}, Di(0), SIM_STD_BAD_ARGUMENT},
        {"SQRT of an integer", SIM_USF_SQRT, {Di(4)}, Di(0), SIM_STD_ARG_TYPE},
        {"ABS of a STRING", SIM_USF_ABS, {S("x")}, S(""), SIM_STD_ARG_TYPE},
    });
    // Called directly because Check always passes a BOOL destination. Truncation gives 300, and
    // 300 - 256 = 44 is what remains in a SINT.
    Sim_Value result = Si(0);  // the destination chooses TRUNC's integer type
    EXPECT_TRUE(Sim_CStdFunctions::Call(SIM_USF_TRUNC, std::vector{R(300.9)}, result).Ok());
    EXPECT_TRUE(result == Si(44));
}

// Integers are held sign-extended in 64 bits, so SHR has to reduce the operand to its width first:
// SINT -128 is 0x80, and shifted by 7 it gives 1, whereas the extended sign bits would give -1.
// Rotation counts are taken modulo the width, so 9 turns a USINT by 1, but a shift by the full
// width clears the value.
TEST(Sim_StdFunctionsTest, BitFunctionsWorkInTheOperandsWidth) {
    // The count may be of another integer type than the operand. A negative count is flagged and
    // hands the operand back unchanged. NOT of a BOOL must work on its single bit: inverting all
    // the bits of 1 leaves a nonzero value, which would still read as TRUE.
    Check({
        {"SHL USINT drops high bits", SIM_USF_SHL, {Us(0x81), Di(1)}, Us(0x02)},
        {"SHL by the width", SIM_USF_SHL, {Ui(0xFFFF), Di(16)}, Ui(0)},
        {"SHR UDINT", SIM_USF_SHR, {Ud(0x80000000), I(31)}, Ud(1)},
        {"SHR of a negative SINT is logical", SIM_USF_SHR, {Si(-128), Di(7)}, Si(1)},
        {"ROL USINT", SIM_USF_ROL, {Us(0x81), Di(1)}, Us(0x03)},
        {"ROR UINT", SIM_USF_ROR, {Ui(0x0001), Di(1)}, Ui(0x8000)},
        {"ROL by more than the width", SIM_USF_ROL, {Us(0x01), Di(9)}, Us(0x02)},
        {"ROR ULINT", SIM_USF_ROR, {Ul(1), Di(1)}, Ul(0x8000000000000000ull)},
        {"ROL BOOL", SIM_USF_ROL, {B(true), Di(5)}, B(true)},
        {"SHL by a negative count", SIM_USF_SHL, {Us(3), Di(-1)}, Us(3), SIM_STD_BAD_ARGUMENT},
        {"AND", SIM_USF_AND, {Ui(0xF0F0), Ui(0xFF00), Ui(0x3FFF)}, Ui(0x3000)},
        {"OR BOOL", SIM_USF_OR, {B(false), B(false), B(true)}, B(true)},
        {"XOR", SIM_USF_XOR, {Us(0xFF), Us(0x0F)}, Us(0xF0)},
        {"NOT USINT", SIM_USF_NOT, {Us(0x0F)}, Us(0xF0)},
        {"NOT BOOL", SIM_USF_NOT, {B(true)}, B(false)},
        {"NOT DINT", SIM_USF_NOT, {Di(0)}, Di(-1)},
        {"AND of REALs", SIM_USF_AND, {R(1), R(1)}, R(0), SIM_STD_ARG_TYPE},
        {"SHL by a REAL", SIM_USF_SHL, {Us(1), R(1)}, Us(0), SIM_STD_ARG_TYPE},
    });
}

// MUX counts its inputs from 0, so selector 2 picks the third, 12. A selector outside the inputs
// gives the first one together with SIM_STD_BAD_ARGUMENT. The ordering functions compare
// neighbours along the whole list: GT of 3, 3, 1 fails at the first pair, where GE passes.
TEST(Sim_StdFunctionsTest, SelectionAndComparison) {
    // The unsigned rows use values with the top bit set, since 0xFFFFFFFF read as a signed 32-bit
    // number is -1 and would win MIN. STRINGs compare byte by byte and a prefix sorts first, hence
    // "ab" < "abc" < "b".
    Check({
        {"SEL FALSE", SIM_USF_SEL, {B(false), Di(1), Di(2)}, Di(1)},
        {"SEL TRUE", SIM_USF_SEL, {B(true), S("a"), S("b")}, S("b")},
        {"SEL by an integer", SIM_USF_SEL, {Di(1), Di(1), Di(2)}, Di(0), SIM_STD_ARG_TYPE},
        {"MAX", SIM_USF_MAX, {I(3), I(-9), I(7), I(7)}, I(7)},
        {"MIN of TIMEs", SIM_USF_MIN, {T(30), T(10), T(20)}, T(10)},
        {"MAX of STRINGs", SIM_USF_MAX, {S("ab"), S("abc"), S("a")}, S("abc")},
        {"MIN unsigned is not signed", SIM_USF_MIN, {Ud(0xFFFFFFFF), Ud(1)}, Ud(1)},
        {"LIMIT below", SIM_USF_LIMIT, {Di(0), Di(-5), Di(10)}, Di(0)},
        {"LIMIT inside", SIM_USF_LIMIT, {R(0), R(2.5), R(10)}, R(2.5)},
        {"LIMIT above", SIM_USF_LIMIT, {Di(0), Di(50), Di(10)}, Di(10)},
        {"MUX", SIM_USF_MUX, {Di(2), I(10), I(11), I(12)}, I(12)},
        {"MUX out of range", SIM_USF_MUX, {Di(3), I(10), I(11), I(12)}, I(10), SIM_STD_BAD_ARGUMENT},
        {"MUX negative", SIM_USF_MUX, {Si(-1), I(10), I(11)}, I(10), SIM_STD_BAD_ARGUMENT},
        {"MUX mixed inputs", SIM_USF_MUX, {Di(0), I(10), Di(11)}, I(0), SIM_STD_ARG_TYPE},
        {"GT sequence", SIM_USF_GT, {Di(3), Di(2), Di(1)}, B(true)},
        {"GT not decreasing", SIM_USF_GT, {Di(3), Di(3), Di(1)}, B(false)},
        {"GE monotonic", SIM_USF_GE, {Di(3), Di(3), Di(1)}, B(true)},
        {"EQ", SIM_USF_EQ, {R(1.5), R(1.5), R(1.5)}, B(true)},
        {"LE", SIM_USF_LE, {T(1), T(2), T(2)}, B(true)},
        {"LT of STRINGs: bytes then length", SIM_USF_LT, {S("ab"), S("abc"), S("b")}, B(true)},
        {"LT unsigned", SIM_USF_LT, {Ul(1), Ul(0xFFFFFFFFFFFFFFFFull)}, B(true)},
        {"LT signed", SIM_USF_LT, {Li(-1), Li(1)}, B(true)},
        {"NE", SIM_USF_NE, {S("a"), S("b")}, B(true)},
        {"NE takes two", SIM_USF_NE, {Di(1), Di(2), Di(3)}, B(false), SIM_STD_ARG_COUNT},
        {"EQ of NaN", SIM_USF_EQ, {R(NAN), R(NAN)}, B(false)},
        {"GT mixed types", SIM_USF_GT, {Di(1), R(0)}, B(false), SIM_STD_ARG_TYPE},
    });
}

// Characters are numbered from 1, and the length comes before the position: MID of "hello" with 3,
// 2 is "ell". INSERT's position is instead the number of characters kept in front, so 0 and the
// full length are both valid. A length that runs past the end is clipped without an error. After a
// bad position or length, LEFT and MID give an empty text, while INSERT, DELETE and REPLACE give
// their first operand unchanged.
TEST(Sim_StdFunctionsTest, StringFunctionsKeepTheirLimits) {
    // Exactly SIM_STRING_MAX characters, so appending a single one is enough to overflow the
    // result.
    const std::string full(255, 'x');
    Check({
        {"LEN", SIM_USF_LEN, {S("hello")}, I(5)},
        {"LEN empty", SIM_USF_LEN, {S("")}, I(0)},
        {"LEFT", SIM_USF_LEFT, {S("hello"), I(2)}, S("he")},
        {"LEFT longer than the string", SIM_USF_LEFT, {S("hi"), I(9)}, S("hi")},
        {"LEFT negative", SIM_USF_LEFT, {S("hi"), I(-1)}, S(""), SIM_STD_BAD_ARGUMENT},
        {"RIGHT", SIM_USF_RIGHT, {S("hello"), Di(3)}, S("llo")},
        {"MID", SIM_USF_MID, {S("hello"), I(3), I(2)}, S("ell")},
        {"MID to the end", SIM_USF_MID, {S("hello"), I(9), I(4)}, S("lo")},
        {"MID position 0", SIM_USF_MID, {S("hello"), I(1), I(0)}, S(""), SIM_STD_BAD_ARGUMENT},
        {"MID past the end", SIM_USF_MID, {S("hello"), I(1), I(6)}, S(""), SIM_STD_BAD_ARGUMENT},
        {"CONCAT", SIM_USF_CONCAT, {S("ab"), S(""), S("cd")}, S("abcd")},
        {"CONCAT cut at 255", SIM_USF_CONCAT, {S(full), S("y")}, S(full), SIM_STD_STRING_TRUNCATED},
        {"INSERT", SIM_USF_INSERT, {S("heo"), S("ll"), I(2)}, S("hello")},
        {"INSERT at the start", SIM_USF_INSERT, {S("bc"), S("a"), I(0)}, S("abc")},
        {"INSERT at the end", SIM_USF_INSERT, {S("ab"), S("c"), I(2)}, S("abc")},
        {"INSERT past the end", SIM_USF_INSERT, {S("ab"), S("c"), I(3)}, S("ab"), SIM_STD_BAD_ARGUMENT},
        {"DELETE", SIM_USF_DELETE, {S("hello"), I(2), I(2)}, S("hlo")},
        {"DELETE more than there is", SIM_USF_DELETE, {S("hello"), I(99), I(4)}, S("hel")},
        {"DELETE position 0", SIM_USF_DELETE, {S("hello"), I(1), I(0)}, S("hello"), SIM_STD_BAD_ARGUMENT},
        {"REPLACE", SIM_USF_REPLACE, {S("hello"), S("ipp"), I(2), I(3)}, S("heippo")},
        {"REPLACE negative length", SIM_USF_REPLACE, {S("ab"), S("x"), I(-1), I(1)}, S("ab"),
         SIM_STD_BAD_ARGUMENT},
        {"FIND", SIM_USF_FIND, {S("hello"), S("ll")}, I(3)},
        {"FIND missing", SIM_USF_FIND, {S("hello"), S("z")}, I(0)},
        {"FIND empty", SIM_USF_FIND, {S("hello"), S("")}, I(0)},
        {"LEN of an integer", SIM_USF_LEN, {Di(1)}, I(0), SIM_STD_ARG_TYPE},
        {"LEFT by a REAL", SIM_USF_LEFT, {S("a"), R(1)}, S(""), SIM_STD_ARG_TYPE},
        {"DELETE of an integer", SIM_USF_DELETE, {Di(5), I(1), I(1)}, S(""), SIM_STD_ARG_TYPE},
        {"REPLACE by an integer", SIM_USF_REPLACE, {S("ab"), Di(5), I(1), I(1)}, S(""), SIM_STD_ARG_TYPE},
    });
}

// The cut is made on the finished text whatever it means: -12345 becomes "-123", and only the
// status tells that digits are gone. A text of exactly 4 characters fits and reports success. The
// expected values have capacity 255, which does no harm because equality ignores capacity.
TEST(Sim_StdFunctionsTest, StringResultsAreCutAtTheDestinationCapacity) {
    Check(
        {
            {"CONCAT into STRING(4)", SIM_USF_CONCAT, {S("abc"), S("def")}, S("abcd"), SIM_STD_STRING_TRUNCATED},
            {"MOVE into STRING(4)", SIM_USF_MOVE, {S("abcdef")}, S("abcd"), SIM_STD_STRING_TRUNCATED},
            {"SEL into STRING(4)", SIM_USF_SEL, {B(false), S("abcde"), S("")}, S("abcd"), SIM_STD_STRING_TRUNCATED},
            {"ANY_TO_STRING into STRING(4)", SIM_USF_ANY_TO_STRING, {Di(-12345)}, S("-123"),
             SIM_STD_STRING_TRUNCATED},
            {"fits", SIM_USF_LEFT, {S("abcdef"), I(4)}, S("abcd")},
        },
        4);
}

TEST(Sim_StdFunctionsTest, ConversionsFollowTheKernelsRules) {
    // A real goes to BOOL by being nonzero, not by rounding, so 0.25 is TRUE. The largest 64-bit
    // integers have to be read from text as integers: a double has 53 significant bits and would
    // turn 18446744073709551615 into 2^64. A text that is no number gives 0 with success.
    Check({
        {"REAL to DINT rounds halves to even", SIM_USF_ANY_TO_DINT, {R(2.5)}, Di(2)},
        {"negative REAL to DINT", SIM_USF_ANY_TO_DINT, {R(-2.5)}, Di(-2)},
        {"REAL 0.5 to DINT", SIM_USF_ANY_TO_DINT, {R(0.5)}, Di(0)},
        {"REAL 1.5 to DINT", SIM_USF_ANY_TO_DINT, {R(1.5)}, Di(2)},
        {"REAL 2.6 to DINT is the nearest", SIM_USF_ANY_TO_DINT, {R(2.6)}, Di(3)},
        {"LREAL -3.5 to INT", SIM_USF_ANY_TO_INT, {Lr(-3.5)}, I(-4)},
        {"DINT to SINT wraps", SIM_USF_ANY_TO_SINT, {Di(200)}, Si(-56)},
        {"negative INT to UINT wraps", SIM_USF_ANY_TO_UINT, {I(-1)}, Ui(0xFFFF)},
        {"UDINT to LINT", SIM_USF_ANY_TO_LINT, {Ud(0xFFFFFFFF)}, Li(0xFFFFFFFF)},
        {"ULINT to LREAL", SIM_USF_ANY_TO_LREAL, {Ul(0xFFFFFFFFFFFFFFFFull)}, Lr(18446744073709551615.0)},
        {"DINT to REAL", SIM_USF_ANY_TO_REAL, {Di(-7)}, R(-7)},
        {"REAL to BOOL", SIM_USF_ANY_TO_BOOL, {R(0.25)}, B(true)},
        {"zero to BOOL", SIM_USF_ANY_TO_BOOL, {Di(0)}, B(false)},
        {"DINT to TIME", SIM_USF_ANY_TO_TIME, {Di(1500)}, T(1500)},
        {"TIME to DINT", SIM_USF_ANY_TO_DINT, {T(86399999)}, Di(86399999)},
        {"UDINT to DATE", SIM_USF_ANY_TO_DATE, {Ud(86400)}, D(86400)},
        {"USINT from STRING", SIM_USF_ANY_TO_USINT, {S("300")}, Us(44)},
        {"DINT from a real STRING", SIM_USF_ANY_TO_DINT, {S("2.6")}, Di(3)},
        {"BOOL from TRUE", SIM_USF_ANY_TO_BOOL, {S("TRUE")}, B(true)},
        {"DINT from a word", SIM_USF_ANY_TO_DINT, {S("abc")}, Di(0)},
        {"LREAL from STRING", SIM_USF_ANY_TO_LREAL, {S("1e3")}, Lr(1000)},
        {"ULINT from its largest value", SIM_USF_ANY_TO_ULINT, {S("18446744073709551615")}, Ul(UINT64_MAX)},
        {"ULINT from 2^63", SIM_USF_ANY_TO_ULINT, {S("9223372036854775808")}, Ul(9223372036854775808ull)},
        {"LINT from its smallest value", SIM_USF_ANY_TO_LINT, {S("-9223372036854775808")}, Li(INT64_MIN)},
        {"LINT from its largest value", SIM_USF_ANY_TO_LINT, {S("9223372036854775807")}, Li(INT64_MAX)},
        {"UDINT from its largest value", SIM_USF_ANY_TO_UDINT, {S("4294967295")}, Ud(4294967295u)},
        {"DINT from its smallest value", SIM_USF_ANY_TO_DINT, {S("-2147483648")}, Di(INT32_MIN)},
        {"LREAL from the largest ULINT", SIM_USF_ANY_TO_LREAL, {S("18446744073709551615")},
         Lr(18446744073709551615.0)},
        {"BOOL to STRING", SIM_USF_ANY_TO_STRING, {B(true)}, S("TRUE")},
        {"REAL to STRING", SIM_USF_ANY_TO_STRING, {R(1.5)}, S("1.5")},
        {"ULINT to STRING", SIM_USF_ANY_TO_STRING, {Ul(18446744073709551615ull)}, S("18446744073709551615")},
        {"LINT to STRING", SIM_USF_ANY_TO_STRING, {Li(INT64_MIN)}, S("-9223372036854775808")},
        {"TIME to STRING counts milliseconds", SIM_USF_ANY_TO_STRING, {T(1500)}, S("1500")},
        {"STRING to STRING", SIM_USF_ANY_TO_STRING, {S("same")}, S("same")},
        {"huge REAL to INT", SIM_USF_ANY_TO_INT, {Lr(1e300)}, I(0), SIM_STD_BAD_ARGUMENT},
        {"NaN to DINT", SIM_USF_ANY_TO_DINT, {R(NAN)}, Di(0), SIM_STD_BAD_ARGUMENT},
    });
}

// Ten days are 864,000,000 ms; TIME wraps in its 32 bits; a real factor or
// divisor rounds the milliseconds to the nearest, halves to the even one.
TEST(Sim_StdFunctionsTest, DateAndTimeFunctions) {
    // Ten days apart, in seconds: 864000 s, which SUB_DATE_DATE has to return as 864000000 ms.
    const uint32_t march1 = 1709251200, march11 = march1 + 10 * 86400;
    // SUB_DATE_DATE doesn't wrap: a negative difference and one beyond TIME both give 0xFFFFFFFF
    // with success. Fifty days are 4320000000 ms, just over the 4294967295 that TIME can hold.
    // ADD_TIME, SUB_TIME and MUL_TIME do wrap, so 1000 * -2 becomes 4294967296 - 2000 =
    // 4294965296. DIV_TIME posts the same warning for an integer and a REAL zero, where DIV has
    // one per type.
    Check({
        {"SUB_DATE_DATE", SIM_USF_SUB_DATE_DATE, {D(march11), D(march1)}, T(864000000)},
        {"SUB_DATE_DATE negative", SIM_USF_SUB_DATE_DATE, {D(march1), D(march11)}, T(0xFFFFFFFFu)},
        {"SUB_DATE_DATE beyond TIME", SIM_USF_SUB_DATE_DATE, {D(march1 + 50 * 86400), D(march1)}, T(0xFFFFFFFFu)},
        {"SUB_DATE_DATE of TIMEs", SIM_USF_SUB_DATE_DATE, {T(1), T(2)}, T(0), SIM_STD_ARG_TYPE},
        {"ADD_TIME", SIM_USF_ADD_TIME, {T(3600000), T(1800000)}, T(5400000)},
        {"ADD_TIME wraps", SIM_USF_ADD_TIME, {T(4294967000u), T(1000)}, T(704)},
        {"SUB_TIME wraps", SIM_USF_SUB_TIME, {T(1000), T(3000)}, T(4294965296u)},
        {"ADD_TIME of DINTs", SIM_USF_ADD_TIME, {Di(1), Di(2)}, T(0), SIM_STD_ARG_TYPE},
        {"MUL_TIME by DINT", SIM_USF_MUL_TIME, {T(1500), Di(3)}, T(4500)},
        {"MUL_TIME by a negative SINT wraps", SIM_USF_MUL_TIME, {T(1000), Si(-2)}, T(4294965296u)},
        {"MUL_TIME by REAL", SIM_USF_MUL_TIME, {T(2000), R(1.25)}, T(2500)},
        {"MUL_TIME by LREAL, halves to even", SIM_USF_MUL_TIME, {T(5), Lr(0.5)}, T(2)},
        {"DIV_TIME by INT truncates", SIM_USF_DIV_TIME, {T(10001), I(4)}, T(2500)},
        {"DIV_TIME by REAL", SIM_USF_DIV_TIME, {T(1000), R(0.5)}, T(2000)},
        {"DIV_TIME by zero", SIM_USF_DIV_TIME, {T(1000), Di(0)}, T(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICDIVZ},
        {"DIV_TIME by REAL zero", SIM_USF_DIV_TIME, {T(1000), R(0)}, T(0), SIM_STD_DIV_ZERO, SIM_KWNG_TICDIVZ},
        {"MUL_TIME by STRING", SIM_USF_MUL_TIME, {T(1), S("2")}, T(0), SIM_STD_ARG_TYPE},
        {"MUL_TIME of a DINT", SIM_USF_MUL_TIME, {Di(1), Di(2)}, T(0), SIM_STD_ARG_TYPE},
    });
}

TEST(Sim_StdFunctionsTest, TheTableMatchesTheLibraryNumbering) {
    // Numbers 11 to 76, each once, found by name too.
    int32_t expected = SIM_USF_ABS;
    // The counter moves on with every entry, so a gap, a repeated number or an entry out of order
    // fails here.
    for (const Sim_StdFunctionInfo& f : Sim_CStdFunctions::All()) {
        EXPECT_EQ(f.number, expected++);
        // Compares the entries' addresses, so both lookups must lead to the same entry and not
        // merely to equal data.
        EXPECT_EQ(Sim_CStdFunctions::FindByName(f.name), Sim_CStdFunctions::Find(f.number));
    }
    // One past the last number; catches a table that ends early or runs on, which the loop alone
    // would accept.
    EXPECT_EQ(expected, SIM_USF_DIV_TIME + 1);
    // Looks the name up in lower case and checks a literal number, so a renumbering of the SIM_USF
    // constants shows up here.
    EXPECT_EQ(Sim_CStdFunctions::FindByName("any_to_dint")->number, 61);
    // The number just below the first entry has to be reported as not found.
    EXPECT_EQ(Sim_CStdFunctions::Find(10), nullptr);
}

}  // namespace sim_std_functions_test
