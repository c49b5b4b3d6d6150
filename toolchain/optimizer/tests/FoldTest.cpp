// Local simplification and constant folding of a block, through the
// optimizer's local pass.
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/optimizer/Gclb_OptMessages.h"
#include "toolchain/optimizer/Gclb_Optimizer.h"
#include "toolchain/optimizer/tests/OptimizerFixture.h"
#include "platform/trace/QzCTrace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace gclb;

namespace {

// Runs the local pass alone, with the global pass switched off. A test fills `list`, has it
// optimised in place and compares the text of what is left, so the exact spacing and the order of
// the instructions count.
struct FoldTest : OptimizerFixture {
    FoldTest() { SwitchOn(true, false); }

    // Replaces the contents of `list` by the optimised code, so a text needed for comparison has
    // to be taken before this call.
    std::string Optimised() {
        gclb0gfc_optimise(ctx, &list);
        return Text(list);
    }
    // x := a OP b of two constants of a type, optimised.
    std::string FoldOf(uint32_t type, const std::string& a, uint32_t op, const std::string& b) {
        // Lets one test call this many times. Only the instructions go; variables and constants
        // made by earlier calls stay in `pou`, which the constant lookups after a fold rely on.
        list.clear();
        // The symbol count grows with each new variable, so every call gets a name of its own.
        const int32_t x = Var("X" + std::to_string(pou.GetCount()), type);
        A2(x, Const(a, type), op, Const(b, type));
        gclb0gfc_optimise(ctx, &list);
        const std::string text = Text(list);
        // Cuts off the destination: "X9 := 44\n" gives "44\n". The line feed stays, which is why
        // the expected texts end with one.
        return text.substr(text.find(":= ") + 3);
    }
    // Counts by number and kind together, so a line of another kind under the same number does not
    // pass for an error.
    size_t ErrorLines(int32_t number) const {
        size_t n = 0;
        for (const Tov_OutputLine& l : sink.lines)
            n += l.number == number && l.kind == TOV_LINE_ERROR ? 1 : 0;
        return n;
    }
};

// The type holds for both operands and for the destination; a comparison of two UINT values still
// comes back as TRUE or FALSE.
struct FoldCase {
    uint32_t type;
    const char* a;
    uint32_t op;
    const char* b;
    const char* result;  // the right side written back
};

// SINT 100 + 100 is 200, which wraps to 200 - 256 = -56; INT 300 * 300 is 90000, which wraps to
// 90000 - 65536 = 24464. A negative result is written as a minus operator before a positive
// constant, hence the space in "- 56". INT 32767 + 1 would wrap to -32768, whose magnitude 32768
// is beyond INT, and the sum is expected to stay.
TEST_F(FoldTest, ConstantsFoldInTheWidthAndSignednessOfTheirType) {
    const FoldCase cases[] = {
        {T_DINT, "3", GCLB_OP_SUB, "7", "- 4\n"},
        {T_SINT, "100", GCLB_OP_ADD, "100", "- 56\n"},
        {T_USINT, "200", GCLB_OP_ADD, "100", "44\n"},
        {T_UINT, "0", GCLB_OP_SUB, "1", "65535\n"},
        {T_UDINT, "0", GCLB_OP_SUB, "1", "4294967295\n"},
        {T_INT, "300", GCLB_OP_MUL, "300", "24464\n"},
        {T_SINT, "-7", GCLB_OP_DIV, "2", "- 3\n"},
        {T_USINT, "255", GCLB_OP_DIV, "2", "127\n"},
        {T_LINT, "9223372036854775807", GCLB_OP_ADD, "-9223372036854775807", "0\n"},
        {T_LINT, "12", GCLB_OP_AND, "10", "8\n"},
        {T_LINT, "12", GCLB_OP_OR, "3", "15\n"},
        {T_ULINT, "18446744073709551615", GCLB_OP_XOR, "1", "18446744073709551614\n"},
        {T_ULINT, "18446744073709551615", GCLB_OP_DIV, "2", "9223372036854775807\n"},
        {T_UDINT, "4294967295", GCLB_OP_AND, "255", "255\n"},
        // Comparisons by the type's signedness.
        {T_UINT, "65535", GCLB_OP_GT, "1", "TRUE\n"},
        {T_SINT, "-1", GCLB_OP_LT, "1", "TRUE\n"},
        {T_ULINT, "18446744073709551615", GCLB_OP_LT, "1", "FALSE\n"},
        {T_BOOL, "1", GCLB_OP_AND, "0", "FALSE\n"},
        {T_TIME, "1500", GCLB_OP_ADD, "500", "2000\n"},
        // Reals in their shortest round-trip form; small values stay.
        {T_REAL, "1.0", GCLB_OP_DIV, "3.0", "0.33333334\n"},
        {T_REAL, "0.001", GCLB_OP_MUL, "0.001", "1.0000001E-6\n"},
        {T_REAL, "2.5", GCLB_OP_SUB, "4.0", "- 1.5\n"},
        {T_LREAL, "0.1", GCLB_OP_ADD, "0.2", "0.30000000000000004\n"},
        {T_LREAL, "1.0E300", GCLB_OP_MUL, "10.0", "1.0E301\n"},
        {T_STRING, "'ab'", GCLB_OP_ADD, "'cd'", "'abcd'\n"},
        {T_STRING, "'ab'", GCLB_OP_LT, "'b'", "TRUE\n"},
        // Results the type cannot hold, and overflows, are left to run time.
        {T_INT, "32767", GCLB_OP_ADD, "1", "32767 + 1\n"},
        {T_DINT, "-2147483648", GCLB_OP_DIV, "-1", "-2147483648 / -1\n"},
        {T_REAL, "3.0E38", GCLB_OP_MUL, "10.0", "3.0E38 * 10.0\n"},
        {T_DATE, "100", GCLB_OP_ADD, "1", "100 + 1\n"},
    };
    for (const FoldCase& c : cases)
        EXPECT_EQ(FoldOf(c.type, c.a, c.op, c.b), c.result) << c.a << " " << c.b;
}

// A fold enters its result in the symbol table as a constant. Real constants are looked up by
// value there, so 1.5, 15.0E-1 and 1.500_0 must all lead to one symbol.
TEST_F(FoldTest, FoldedRealConstantsAreFoundByAnyTextOfTheirValue) {
    EXPECT_EQ(FoldOf(T_REAL, "1.0", GCLB_OP_ADD, "0.5"), "1.5\n");
    const int32_t folded = pou.FindConstant(T_REAL, "1.5");
    // Without this check the two comparisons below could hold merely because every lookup failed
    // alike.
    EXPECT_GE(folded, 0);
    EXPECT_EQ(pou.FindConstant(T_REAL, "15.0E-1"), folded);
    EXPECT_EQ(pou.FindConstant(T_REAL, "1.500_0"), folded);
    EXPECT_EQ(GCLB_CanonicalRealText(T_LREAL, "100000000000000000000000.0"), "1.0E23");
    EXPECT_EQ(GCLB_CanonicalRealText(T_REAL, "0.1"), "0.1");
}

TEST_F(FoldTest, StringJoinsBeyondTheLongestStringStay) {
    // 200 + 56 characters make 256, one more than a string may hold, so the join stays; with 55 it
    // is exactly 255 and folds. The quotes are not counted.
    const std::string a = "'" + std::string(200, 'a') + "'", b = "'" + std::string(56, 'b') + "'";
    EXPECT_EQ(FoldOf(T_STRING, a, GCLB_OP_ADD, b), a + " + " + b + "\n");
    const std::string c = "'" + std::string(55, 'c') + "'";
    const std::string joined = FoldOf(T_STRING, a, GCLB_OP_ADD, c);
    EXPECT_EQ(joined, "'" + std::string(200, 'a') + std::string(55, 'c') + "'\n");
    // The last character of `joined` is the line feed of the text, not part of the constant, and
    // is cut off before the lookup.
    EXPECT_EQ(
        pou.GetAt(pou.FindConstant(T_STRING, joined.substr(0, joined.size() - 1)))->GetLength(),
        255);
}

// Covers a constant dividend, a variable dividend and a REAL division. Each posts one error, and
// the instructions stay as they were written.
TEST_F(FoldTest, DivisionByAConstantZeroIsACompileError) {
    const int32_t x = Var("X"), y = Var("Y");
    const int32_t r = Var("R", T_REAL);
    A2(x, Const("5"), GCLB_OP_DIV, Const("0"));
    A2(x, y, GCLB_OP_DIV, Const("0"));
    A2(r, Const("5.0", T_REAL), GCLB_OP_DIV, Const("0.0", T_REAL));
    const std::string before = Text(list);
    // The count is compared with its earlier value, so errors posted before the call do not
    // matter.
    const int32_t errors = ctx.GetErrorCount();
    EXPECT_EQ(Optimised(), before);
    EXPECT_EQ(ctx.GetErrorCount(), errors + 3);
    EXPECT_EQ(ErrorLines(tov_msg::OPT_DIVISION_BY_ZERO), 3u);
    // Ends the test here if nothing was posted, because front() of an empty container is
    // undefined.
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_NE(sink.lines.front().text.find("Division by a constant zero"), std::string::npos);
}

// Y / Y and 0 / Y must stay, since Y may be zero at run time and the division would then vanish.
// The divisors 5, 1 and 6 are known, so those three are simplified. All five stores to X remain,
// although each overwrites the one before.
TEST_F(FoldTest, DivisionIdentitiesNeedADivisorKnownNotToBeZero) {
    const int32_t x = Var("X"), y = Var("Y");
    A2(x, y, GCLB_OP_DIV, y);
    A2(x, Const("0"), GCLB_OP_DIV, y);
    A2(x, Const("0"), GCLB_OP_DIV, Const("5"));
    A2(x, y, GCLB_OP_DIV, Const("1"));
    A2(x, Const("6"), GCLB_OP_DIV, Const("6"));
    EXPECT_EQ(Optimised(), "X := Y / Y\nX := 0 / Y\nX := 0\nX := Y\nX := 1\n");
}

TEST_F(FoldTest, IdentitiesOfEachOperator) {
    const int32_t x = Var("X"), y = Var("Y");
    const int32_t b = Var("B", T_BOOL), c = Var("C", T_BOOL);
    const int32_t r = Var("R", T_REAL), s = Var("S", T_REAL);
    const int32_t T = ctx.GetCstTrue(), F = ctx.GetCstFalse();
    A2(x, Const("0"), GCLB_OP_ADD, y);
    A2(x, y, GCLB_OP_MUL, Const("1"));
    A2(x, Const("0"), GCLB_OP_MUL, y);
    A2(r, s, GCLB_OP_MUL, Const("0.0", T_REAL));  // an infinite S gives NaN
    A2(x, y, GCLB_OP_SUB, y);
    // Unlike the integer Y - Y above it, this is not zero for every value: infinity minus infinity
    // is NaN, so the subtraction stays.
    A2(r, s, GCLB_OP_SUB, s);
    A2(x, Const("0"), GCLB_OP_SUB, y);
    A2(b, c, GCLB_OP_OR, F);
    A2(b, T, GCLB_OP_OR, c);
    A2(b, c, GCLB_OP_AND, F);
    A2(b, c, GCLB_OP_AND, c);
    A2(b, c, GCLB_OP_XOR, T);
    A2(b, c, GCLB_OP_XOR, c);
    EXPECT_EQ(Optimised(),
              "X := Y\nX := Y\nX := 0\nR := S * 0.0\nX := 0\nR := S - S\nX := - Y\n"
              "B := C\nB := TRUE\nB := FALSE\nB := C\nB := _NOT C\nB := FALSE\n");
}

// X + 0 reduces to a copy of X, so the temporary's reader can take X directly and the temporary
// disappears.
TEST_F(FoldTest, ATemporaryCopyIsReadThroughItsSource) {
    const int32_t x = Var("X"), y = Var("Y"), t = Tmp();
    A2(t, x, GCLB_OP_ADD, Const("0"));
    A2(y, t, GCLB_OP_MUL, Const("2"));
    EXPECT_EQ(Optimised(), "Y := X * 2\n");

    // The same statements with a named variable: U keeps its assignment and its reader still reads
    // U, because a variable's value can matter after the block.
    list.clear();
    const int32_t u = Var("U");
    A2(u, x, GCLB_OP_ADD, Const("0"));
    A2(y, u, GCLB_OP_MUL, Const("2"));
    EXPECT_EQ(Optimised(), "U := X\nY := U * 2\n");
}

// The temporary holds X from before the assignment of 5. Reading X instead would make Y 10
// whatever X had been, so the copy must stay.
TEST_F(FoldTest, ATemporaryIsNotReadThroughASourceWrittenBeforeItsUse) {
    const int32_t x = Var("X"), y = Var("Y"), t = Tmp();
    A2(t, x, GCLB_OP_ADD, Const("0"));
    A3(x, Const("5"));
    A2(y, t, GCLB_OP_MUL, Const("2"));
    const std::string text = Optimised();
    EXPECT_EQ(text, Name(t) + " := X\nX := 5\nY := " + Name(t) + " * 2\n");
}

// With the switch for additions at 0, Y + 0 stays as written, while 2 + 3 still folds to 5.
TEST_F(FoldTest, SwitchesOffKeepTheIdentitiesButNotTheFolding) {
    // The constructor has already set every switch to 1, so this takes back a single one.
    request.m_local.m_lAdd = 0;
    const int32_t x = Var("X"), y = Var("Y");
    A2(x, y, GCLB_OP_ADD, Const("0"));
    A2(x, Const("2"), GCLB_OP_ADD, Const("3"));
    EXPECT_EQ(Optimised(), "X := Y + 0\nX := 5\n");
}

// 500 - 1500 would be -1000. Where UDINT wraps below zero, TIME keeps the subtraction, and a
// warning goes to the trace.
TEST_F(FoldTest, ANegativeTimeIsNotFolded) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's file.
    const std::string trace =
        (std::filesystem::temp_directory_path() / ("velmora_fold_trace_" + std::to_string(getpid()) + ".txt")).string();
    // A file left behind by an earlier run could already contain the warning and let the test pass
    // without a new one.
    std::remove(trace.c_str());
    plat::trace::SetTraceFile(trace);
    EXPECT_EQ(FoldOf(T_TIME, "500", GCLB_OP_SUB, "1500"), "500 - 1500\n");
    plat::trace::SetTraceFile("");
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SMB :Warng : 1385 : Negative time calculated"), std::string::npos);
    std::remove(trace.c_str());
}

}  // namespace
