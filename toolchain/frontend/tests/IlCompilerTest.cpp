// The IL compiler: CI of instruction lists written by hand from the CI text
// forms, the accumulators, and the messages of failing lines.
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/tests/IlFixture.h"
#include "platform/trace/QzCTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

using namespace gclb;

namespace {

// Joins the compiler to a real output file, because the compiler writes through the context and
// returns only a count. Messages pile up in `sink` across compiles, so a test that compiles more
// than once clears `sink.lines` before it checks them again.
struct IlCompilerTest : IlFixture {
    // Compiles the text into the CI file and gives the file's text.
    std::string Compile(const std::string& text, int32_t* errors = nullptr) {
        // The output has to be open before the compiler runs and closed before the file is read,
        // or buffered text could be missing. EXPECT is used because the ASSERT macros return
        // without a value and do not compile in a function that returns one.
        EXPECT_TRUE(ctx.Out().Fopen(path, "w"));
        cls_gcil0cmp compiler(&ctx);
        const int32_t count = compiler.Compile(&text);
        EXPECT_EQ(count, compiler.GetErrorCount());
        if (errors) *errors = count;
        ctx.Out().Close();
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // True when every line of the CI file reads back as one instruction.
    bool ReadsBack(const std::string& ci) {
        // Reads the file of the last Compile, so `ci` has to be the text that call returned.
        // Comparing the list with the number of newlines catches a line that is dropped or split
        // although the reader reports success.
        std::list<std::unique_ptr<cls_gclb0cin>> list;
        EXPECT_TRUE(ctx.Out().Fopen(path, "r"));
        const bool clean = cls_gclb0cin(&ctx).FileToMem(&list);
        ctx.Out().Close();
        return clean && list.size() == static_cast<size_t>(std::count(ci.begin(), ci.end(), '\n'));
    }

    // Each text, compiled alone, posts its message and no other.
    void ExpectRefusals(const std::vector<std::pair<std::string, int32_t>>& cases) {
        for (const auto& [text, number] : cases) {
            SCOPED_TRACE(text);
            sink.lines.clear();
            Compile(text);
            // The whole list is compared, so a second message that follows from the first fails
            // the case as much as a missing one.
            EXPECT_EQ(Numbers(), std::vector<int32_t>{number}) << Lines();
        }
    }

    // The trace the action writes.
    std::string Traced(const std::function<void()>& action) {
        const std::string file = path + ".trace";
        // A trace left by an earlier call or run could satisfy a search for a message that the
        // action did not write.
        std::remove(file.c_str());
        // The trace file is a setting outside the fixture, so the earlier one is put back for the
        // tests that follow.
        const std::string before = plat::trace::TraceFile();
        plat::trace::SetTraceFile(file);
        action();
        plat::trace::SetTraceFile(before);
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Named after the running test, so tests with different names do not overwrite each other's
    // file. The name is available here because the framework builds the fixture when the test is
    // already current.
    std::string path =
        ::testing::TempDir() + "il_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ic";
};

TEST_F(IlCompilerTest, OperatorsLabelsAndJumps) {
    const std::string ci = Compile(
        "LD A\n"
        "AND B\n"
        "ANDN C (* a comment *)\n"
        "ST A\n"
        "START: LD X\n"
        "\n"
        "ADD 5\n"
        "ST Y\n"
        "GT 10\n"
        "JMPC START\n"
        "LDN A\n"
        "JMPCN END\n"
        "RET\n"
        "END: RETC\n");
    // ANDN first puts the negated operand into a temporary, since the AND line takes a plain
    // operand. GT compares in the DINT register but leaves its answer in the BOOL one, which JMPC
    // then tests. RETC becomes a jump around _RET on the opposite condition. Constants are named
    // by their value in eight hexadecimal digits, so 10 is __CDINT0000000A.
    EXPECT_EQ(ci,
              "_REG_BOOL := A \n"
              "_REG_BOOL := _REG_BOOL _AND B \n"
              "__TMPB1 := _NOT C \n"
              "_REG_BOOL := _REG_BOOL _AND __TMPB1 \n"
              "A := _REG_BOOL \n"
              "START : \n"
              "_REG_DINT := X \n"
              "_REG_DINT := _REG_DINT + __CDINT00000005 \n"
              "Y := _REG_DINT \n"
              "_REG_BOOL := _REG_DINT > __CDINT0000000A \n"
              "_IF _REG_BOOL _GOTO START \n"
              "_REG_BOOL := _NOT A \n"
              "_IF _NOT _REG_BOOL _GOTO END \n"
              "_RET\n"
              "END : \n"
              "_IF _NOT _REG_BOOL _GOTO __LAB3 \n"
              "_RET\n"
              "__LAB3 : \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    EXPECT_TRUE(ReadsBack(ci)) << Lines();
}

TEST_F(IlCompilerTest, DeferredOperatorsCallsSetResetAndConversions) {
    const std::string ci = Compile(
        "LD A\n"
        "AND( B\n"
        "OR C\n"
        ")\n"
        "ST A\n"
        "CALC TON1\n"
        "CALCN TON1\n"
        "CAL TON1\n"
        "LD X\n"
        "SUB( Y\n"
        "MUL 2 )\n"
        "ST RV\n"
        "S B\n"
        "R C\n");
    // An open parenthesis saves the current result in a temporary, lets the inner lines use the
    // register, and combines both at the closing one with the saved value on the left. The order
    // matters for SUB: X - (Y * 2) is __TMPI1 - _REG_DINT. Each type has its own register, so S
    // and R at the end still test the BOOL result left by the lines before the arithmetic.
    EXPECT_EQ(ci,
              "_REG_BOOL := A \n"
              "__TMPB1 := _REG_BOOL \n"
              "_REG_BOOL := B \n"
              "_REG_BOOL := _REG_BOOL _OR C \n"
              "_REG_BOOL := __TMPB1 _AND _REG_BOOL \n"
              "A := _REG_BOOL \n"
              "_IF _NOT _REG_BOOL _GOTO __LAB1 \n"
              "_PUSH_PAR TON1 \n"
              "__FBL_RET := _CALL TON \n"
              "__LAB1 : \n"
              "_IF _REG_BOOL _GOTO __LAB2 \n"
              "_PUSH_PAR TON1 \n"
              "__FBL_RET := _CALL TON \n"
              "__LAB2 : \n"
              "_PUSH_PAR TON1 \n"
              "__FBL_RET := _CALL TON \n"
              "_REG_DINT := X \n"
              "__TMPI1 := _REG_DINT \n"
              "_REG_DINT := Y \n"
              "_REG_DINT := _REG_DINT * __CDINT00000002 \n"
              "_REG_DINT := __TMPI1 - _REG_DINT \n"
              "__TMPI2 := _REG_DINT \n"
              "_PUSH_PAR __TMPI2 \n"
              "_REG_REAL := _CALL ANY_TO_DINT \n"
              "RV := _REG_REAL \n"
              "_IF _NOT _REG_BOOL _GOTO __LAB3 \n"
              "B := TRUE \n"
              "__LAB3 : \n"
              "_IF _NOT _REG_BOOL _GOTO __LAB4 \n"
              "C := FALSE \n"
              "__LAB4 : \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    EXPECT_TRUE(ReadsBack(ci)) << Lines();
    EXPECT_EQ(pou.FindByName("ANY_TO_DINT")->GetValueC(), 25);
}

TEST_F(IlCompilerTest, SourceSteppingMarksTheFirstInstructionOfEachLine) {
    request.m_lDebugInfo = 1;
    EXPECT_EQ(Compile("LD A\n\nST B\nST C\n"),
              "_STEP 2 0 1\n"
              "_REG_BOOL := A \n"
              "_STEP 2 0 3\n"
              "B := _REG_BOOL \n"
              "_STEP 2 0 4\n"
              "C := _REG_BOOL \n");
}

// An element lies at its zero-based index times the element's size from
// the array's start, ARR : ARRAY[5..7] OF DINT: a constant index gives a
// constant offset, a variable one the offset computed in a temporary; an
// element is read through a temporary and written in place.
TEST_F(IlCompilerTest, ArrayElementsAreReadThroughATemporaryAndWrittenInPlaceAtTheirOffset) {
    cls_gclb0smb* arr = pou.FindByName("ARR");
    // The count is the number of dimensions, not of elements; the bounds are then set for each
    // dimension by its index from 0.
    arr->SetCount(1);
    arr->SetLowBound(0, 5);
    arr->SetHighBound(0, 7);
    const std::string ci = Compile(
        "LD ARR[X]\n"
        "ST ARR [ Y ]\n"
        "ST ARR[7]\n"
        "LD ARR[5]\n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    // ARR[7] lies at (7 - 5) * 4 = 8 bytes and ARR[5] at 0, for which the constant is named
    // __DINT_NULL instead of __CDINT00000000. The spaces in "ARR [ Y ]" make no difference to the
    // code.
    EXPECT_EQ(ci,
              "__TMPI1 := X - __CDINT00000005 \n"
              "__TMPI1 := __TMPI1 * __CDINT00000004 \n"
              "__TMPI2 := ARR [ __TMPI1 ]\n"
              "_REG_DINT := __TMPI2 \n"
              "__TMPI3 := Y - __CDINT00000005 \n"
              "__TMPI3 := __TMPI3 * __CDINT00000004 \n"
              "ARR [ __TMPI3 ] := _REG_DINT \n"
              "ARR [ __CDINT00000008 ] := _REG_DINT \n"
              "__TMPI4 := ARR [ __DINT_NULL ]\n"
              "_REG_DINT := __TMPI4 \n");
    EXPECT_TRUE(ReadsBack(ci));
}

// M : ARRAY[1..2, 0..2] OF DINT: the linear index is the first index less
// its lower bound times the second dimension's length, plus the second
// index less its own.
TEST_F(IlCompilerTest, AnElementOfTwoDimensionsIsAtItsLinearIndex) {
    cls_gclb0smb* m = Make(pou, OBJ_A, "M", STO_L | T_DINT);
    m->SetTypeSymbol(typeTable.FindByName("DINT"));
    m->SetCount(2);
    m->SetLowBound(0, 1);
    m->SetHighBound(0, 2);
    m->SetLowBound(1, 0);
    m->SetHighBound(1, 2);
    const std::string ci = Compile(
        "LD M[2, 1]\n"
        "ST M[X, Y]\n"
        "ST M[2, Y]\n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    // M[2, 1] is folded to ((2 - 1) * 3 + 1) * 4 = 16, hexadecimal 10. With two variable indexes
    // each lower bound is subtracted, even a bound of 0. In M[2, Y] the constant index is folded
    // to (2 - 1) * 3 = 3 and added to the variable part before the multiplication by the element
    // size.
    EXPECT_EQ(ci,
              "__TMPI1 := M [ __CDINT00000010 ]\n"
              "_REG_DINT := __TMPI1 \n"
              "__TMPI2 := X - __CDINT00000001 \n"
              "__TMPI3 := Y - __DINT_NULL \n"
              "__TMPI2 := __TMPI2 * __CDINT00000003 \n"
              "__TMPI2 := __TMPI2 + __TMPI3 \n"
              "__TMPI2 := __TMPI2 * __CDINT00000004 \n"
              "M [ __TMPI2 ] := _REG_DINT \n"
              "__TMPI4 := Y - __DINT_NULL \n"
              "__TMPI4 := __TMPI4 + __CDINT00000003 \n"
              "__TMPI4 := __TMPI4 * __CDINT00000004 \n"
              "M [ __TMPI4 ] := _REG_DINT \n");
    EXPECT_TRUE(ReadsBack(ci));
    // A constant index outside its dimension, and a number of indexes
    // other than the dimensions', are refused at the line.
    ExpectRefusals({{"LD 1\nST M[3, 0]\n", GCIL_MSG_INDEX_OUT_OF_BOUNDS},
                    {"LD M[1, 3]\n", GCIL_MSG_INDEX_OUT_OF_BOUNDS},
                    {"LD M[1]\n", GCIL_MSG_INDEX_COUNT},
                    {"LD M[1, 1, 1]\n", GCIL_MSG_INDEX_COUNT}});
}

// POOL : ARRAY[1..3] OF CNT, CNT a block of the project with the input UP
// (BOOL) and the output C (DINT).
struct IlElementTest : IlCompilerTest {
    // CNT exists twice under one name: as a structure in the type table, which holds the members,
    // and as a block in the POU's table, which is what a call names. The block's type symbol
    // points to the structure, and so does that of POOL. The two links let the compiler get from
    // an element of the array back to the block to call.
    IlElementTest() {
        typeTable.DeclareStructure("CNT", ACC_F,
                                   {{".UP", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                    {".C", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_R}},
                                   typeTable.GetCount());
        cls_gclb0smb* layout = typeTable.FindByName("CNT");
        layout->SetCode(OBJ_S | GEN_T);
        cls_gclb0smb* block = Make(pou, OBJ_B, "CNT", STO_G | ORG_PRJ);
        block->SetTypeSymbol(layout);
        cls_gclb0smb* pool = Make(pou, OBJ_A, "POOL", STO_L | ACC_F);
        pool->SetTypeSymbol(layout);
        pool->SetCount(1);
        pool->SetLowBound(0, 1);
        pool->SetHighBound(0, 3);
    }

    // The name of the DINT constant of a value.
    static std::string Constant(int64_t value) {
        char name[32];
        std::snprintf(name, sizeof name, "__CDINT%08llX", static_cast<unsigned long long>(value));
        return name;
    }
};

// An element's byte offset is its zero-based index times the block's size;
// a member's adds the member's offset. A call takes the element's address.
TEST_F(IlElementTest, AnElementIsCalledAtItsAddressAndItsMembersAtTheirOffsets) {
    // Size and member offset are asked from the type table, so the test holds for whatever layout
    // the table chooses. The member is looked up without the dot it was declared with. The ASSERT
    // stops the test before an offset of -1 could get into the expected text.
    int32_t c = -1;
    ASSERT_TRUE(typeTable.FindByName("CNT")->FindField("C", c));
    const std::string size = Constant(typeTable.FindByName("CNT")->GetSize());
    const std::string ci = Compile(
        "LD TRUE\n"
        "ST POOL[2].UP\n"
        "CAL POOL[2]\n"
        "LD POOL[X].C\n"
        "ST Y\n"
        "LD A\n"
        "CALC POOL[X]\n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    // POOL[2] has the zero-based index 1, so its offset is the size itself, and UP as the first
    // member adds nothing to it. For CALC the jump comes before the index arithmetic, so a false
    // condition skips the address computation along with the call.
    EXPECT_EQ(ci,
              "_REG_BOOL := TRUE \n"
              "POOL [ " + size + " ] := _REG_BOOL \n"
              "__TMPV1 := POOL [ " + size + " ]\n"
              "_PUSH_PAR __TMPV1 \n"
              "__FBL_RET := _CALL CNT \n"
              "__TMPI1 := X - __CDINT00000001 \n"
              "__TMPI1 := __TMPI1 * " + size + " \n"
              "__TMPI1 := __TMPI1 + " + Constant(c) + " \n"
              "__TMPI2 := POOL [ __TMPI1 ]\n"
              "_REG_DINT := __TMPI2 \n"
              "Y := _REG_DINT \n"
              "_REG_BOOL := A \n"
              "_IF _NOT _REG_BOOL _GOTO __LAB1 \n"
              "__TMPI3 := X - __CDINT00000001 \n"
              "__TMPI3 := __TMPI3 * " + size + " \n"
              "__TMPV2 := POOL [ __TMPI3 ]\n"
              "_PUSH_PAR __TMPV2 \n"
              "__FBL_RET := _CALL CNT \n"
              "__LAB1 : \n");
    EXPECT_TRUE(ReadsBack(ci));
}

// A constant index outside the bounds, an element read whole, an index of
// another type and an input read from outside are refused at the line.
TEST_F(IlElementTest, AnElementOutsideTheArrayOrWithoutAMemberIsRefused) {
    // The store is preceded by LD TRUE so that a current result exists; without one the line could
    // be refused for that reason and the index would not be what is tested.
    ExpectRefusals({{"CAL POOL[4]\n", GCIL_MSG_INDEX_OUT_OF_BOUNDS},
                    {"LD TRUE\nST POOL[0].UP\n", GCIL_MSG_INDEX_OUT_OF_BOUNDS},
                    {"LD POOL[1]\n", GCIL_MSG_NOT_ELEMENTARY},
                    {"CAL POOL[A]\n", GCIL_MSG_DINT_FOLLOWS},
                    {"LD POOL[1].UP\n", GCIL_MSG_WRITE_ONLY}});
}

TEST_F(IlCompilerTest, FunctionsTakeTheCurrentResultAsTheirFirstOperand) {
    // Three DINT parameters, of which the source writes only two: the current result is pushed
    // first, and "LIMIT 0, Y" supplies the second and the third.
    cls_gclb0smb* limit = Make(pou, OBJ_F, "LIMIT", T_DINT | ORG_STD);
    limit->SetCount(3);
    for (int i = 0; i < 3; ++i) limit->SetPar(i, Make(pou, OBJ_P, "LIMIT.P" + std::to_string(i), T_DINT));
    EXPECT_EQ(Compile("LD X\nLIMIT 0, Y\nST Y\n"),
              "_REG_DINT := X \n"
              "_PUSH_PAR _REG_DINT \n"
              "_PUSH_PAR __DINT_NULL \n"
              "_PUSH_PAR Y \n"
              "_REG_DINT := _CALL LIMIT \n"
              "Y := _REG_DINT \n");
    // A current result of another type is refused, none is missing: the
    // call never passes a register that holds no value of its own.
    for (const char* text : {"LD RV\nLIMIT 0, Y\n", "LD A\nLIMIT 0, Y\n"}) {
        sink.lines.clear();
        // Besides the message, no call may be left in the CI, or the function would run with a
        // first argument of the wrong type.
        EXPECT_EQ(Compile(text).find("_CALL LIMIT"), std::string::npos) << text;
        EXPECT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_INCOMPATIBLE}) << text;
    }
    sink.lines.clear();
    // Nothing was loaded before the function, so there is no value for its first parameter. That
    // is a different message from a value of the wrong type.
    Compile("LIMIT 0, Y\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_NO_ACCUMULATOR});
    // A number that fits a SINT parameter is taken in its accumulator.
    cls_gclb0smb* twice = Make(pou, OBJ_F, "TWICE", T_SINT | ORG_STD);
    twice->SetCount(1);
    twice->SetPar(0, Make(pou, OBJ_P, "TWICE.P0", T_SINT));
    sink.lines.clear();
    // LD 5 loads a DINT, as for any plain number. The call then converts the register to SINT
    // before it pushes it, and the conversion function is named after the source type, DINT.
    EXPECT_EQ(Compile("LD 5\nTWICE\n"),
              "_REG_DINT := __CDINT00000005 \n"
              "_PUSH_PAR _REG_DINT \n"
              "_REG_SINT := _CALL ANY_TO_DINT \n"
              "_PUSH_PAR _REG_SINT \n"
              "_REG_SINT := _CALL TWICE \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    sink.lines.clear();
    // The current result counts as an operand: X and 0 are two of the three parameters, and in the
    // next case X, 0, 1 and 2 are four.
    Compile("LD X\nLIMIT 0\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_TOO_FEW_OPERANDS});
    sink.lines.clear();
    Compile("LD X\nLIMIT 0, 1, 2\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_TOO_MANY_OPERANDS});
}

TEST_F(IlCompilerTest, SpecialFunctionsLeaveTheirResultInTheAccumulatorOfTheirType) {
    Make(pou, OBJ_F, "ANY_TO_REAL", T_REAL | ORG_STD);
    Make(pou, OBJ_F, "REDGE", T_BOOL | ORG_STD);
    // ANY_TO_REAL in the source comes out as a call of ANY_TO_DINT: the call names the type that
    // is read, and the register on the left decides the type that is produced. REDGE has two
    // operands, the current result and B, and leaves its answer in the BOOL register.
    EXPECT_EQ(Compile("LD X\nANY_TO_REAL\nST RV\nLD A\nREDGE B\n"),
              "_REG_DINT := X \n"
              "_PUSH_PAR _REG_DINT \n"
              "_REG_REAL := _CALL ANY_TO_DINT \n"
              "RV := _REG_REAL \n"
              "_REG_BOOL := A \n"
              "__LAB1 : \n"
              "_PUSH_PAR _REG_BOOL \n"
              "_PUSH_PAR B \n"
              "_REG_BOOL := _CALL REDGE \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
}

TEST_F(IlCompilerTest, AFunctionsResultIsTheAccumulatorOfItsType) {
    // With a function as the current POU the compiler adds a store of the register into the
    // function's name after the last line. The empty text in the next check shows that the store
    // does not depend on a loaded value.
    ctx.SetPou(Make(pou, OBJ_F, "F1", T_DINT));
    EXPECT_EQ(Compile("LD X\n"), "_REG_DINT := X \nF1 := _REG_DINT \n");
    EXPECT_EQ(Compile(""), "F1 := _REG_DINT \n");
    // A function block has no result of its own.
    ctx.SetPou(Make(pou, OBJ_B, "FB1", 0));
    EXPECT_EQ(Compile("LD X\n"), "_REG_DINT := X \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
}

TEST_F(IlCompilerTest, ATypeWithoutAccumulatorIsACompileErrorAtItsFirstUse) {
    int32_t errors = 0;
    // The compile goes on; the POU fails with the error.
    EXPECT_EQ(Compile("LD X\nLD I\nST Y\n", &errors), "_REG_DINT := X \nY := _REG_DINT \n");
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_TYPE_WITHOUT_ACCUMULATOR});
    EXPECT_NE(sink.lines[0].text.find("INT"), std::string::npos);
    EXPECT_EQ(sink.lines[0].line, 2);
}

// The result of a function whose type has no accumulator is not taken from
// one: the fault is traced, no message is given, and the function keeps the
// initial value of its result.
TEST_F(IlCompilerTest, AFunctionWhoseTypeHasNoAccumulatorIsTracedNotReported) {
    // The number of the type is part of the name, so each round declares a function of its own in
    // the shared table.
    for (uint32_t type : {T_LREAL, T_INT, T_UDINT}) {
        sink.lines.clear();
        ctx.SetPou(Make(pou, OBJ_F, "F" + std::to_string(type), type));
        // Starts at -1 so that the check for 0 errors proves that the compile has set it.
        int32_t errors = -1;
        std::string ci;
        const std::string trace = Traced([&] { ci = Compile("LD X\n", &errors); });
        // Only the load is written. The store into the function's name, which closes a function of
        // a type with an accumulator, is missing here.
        EXPECT_EQ(ci, "_REG_DINT := X \n") << type;
        EXPECT_EQ(errors, 0) << type;
        EXPECT_TRUE(sink.lines.empty()) << Lines();
        EXPECT_NE(trace.find("cls_gcil0sym::GetAccType: type of symb incompatible"), std::string::npos) << type;
    }
}

TEST_F(IlCompilerTest, AFailingFirstInstructionOnAnUnknownWordNamesTheWordOnce) {
    // The unknown word stands where an operand is expected, after a label, and behind a complete
    // instruction. These are different ways through the rules, and more than one of them could
    // report the same word.
    for (const char* text : {"LD FOO\nST X\n", "L1: FOO\n", "LD X FOO\n"}) {
        sink.lines.clear();
        int32_t errors = 0;
        Compile(text, &errors);
        int count60 = 0;
        for (const Tov_OutputLine& line : sink.lines) {
            if (line.number != GCIL_MSG_UNKNOWN_WORD) continue;
            ++count60;
            EXPECT_NE(line.text.find("FOO"), std::string::npos) << text;
            EXPECT_EQ(line.line, 1) << text;
        }
        // Other messages may come along, but the word itself is named once, and the error count
        // equals the number of messages posted.
        EXPECT_EQ(count60, 1) << text;
        EXPECT_EQ(errors, static_cast<int32_t>(sink.lines.size())) << text;
    }
}

TEST_F(IlCompilerTest, MessagesOfFailingLines) {
    struct Case {
        // Each case is compiled alone. `numbers` is the complete list of messages in order, while
        // `item` is searched only in the first of them.
        const char* text;
        std::vector<int32_t> numbers;
        const char* item;  // in the first message's line
    };
    const Case cases[] = {
        {"L1 LD X\n", {GCIL_MSG_COLON_EXPECTED}, "LD"},
        // A declared name is never a label.
        {"X: LD A\n", {GCIL_MSG_LINE_NOT_ENDED}, "X"},
        {"LD X Y\n", {GCIL_MSG_LINE_NOT_ENDED}, "Y"},
        {"ST X\n", {GCIL_MSG_NO_ACCUMULATOR}, "ST"},
        {"GT X\n", {GCIL_MSG_NO_ACCUMULATOR}, "GT"},
        {"LD X\nST 7\n", {GCIL_MSG_READ_ONLY}, "7"},
        {"LD X\nLDN Y\n", {GCIL_MSG_BOOL_FOLLOWS}, "LDN"},
        {"LD A\nADD B\n", {GCIL_MSG_NO_BOOL_OPERAND}, "B"},
        {"LD X\nAND B\n", {GCIL_MSG_INCOMPATIBLE}, "X"},
        {"LD TM\nMUL TM\n", {GCIL_MSG_NO_TIME_OPERAND}, "TM"},
        {"LD X\nJMP\n", {GCIL_MSG_LABEL_EXPECTED}, "EOL"},
        {"LD A\nAND( B\nOR C\n", {GCIL_MSG_PAREN_NOT_CLOSED}, ""},
        {"LD A\nAND( B C\n", {GCIL_MSG_LINE_NOT_ENDED}, "C"},
        {"CAL X\n", {GCIL_MSG_NOT_AN_INSTANCE}, "CAL"},
        {"LD\n", {GCIL_MSG_OPERAND_MISSING}, "LD"},
        // After a failed operator the rest of the line is not read as another instruction.
        {"LD\nST AND( A\n", {GCIL_MSG_OPERAND_MISSING, GCIL_MSG_OPERAND_MISSING}, "LD"},
        {"LD ARR X\n", {GCIL_MSG_BRACKET_EXPECTED}, "X"},
        {"LD ARR[A]\n", {GCIL_MSG_DINT_FOLLOWS}, "["},
        {"LD ARR[X\n", {GCIL_MSG_BRACKET_NOT_CLOSED}, "EOL"},
        {"LD TON1.Q\n", {GCIL_MSG_WRITE_ONLY}, "TON1.Q"},
        {"LD POINT\n", {GCIL_MSG_NOT_ELEMENTARY}, "POINT"},
        // An instance is no value of an accumulator, read or written.
        {"LD TON1\n", {GCIL_MSG_NOT_ELEMENTARY}, "TON1"},
        {"LD X\nST TON1\n", {GCIL_MSG_NOT_ELEMENTARY}, "TON1"},
        {"LD A\nAND( TON1\n", {GCIL_MSG_NOT_ELEMENTARY}, "TON1"},
    };
    // Declared before the loop because one case loads it: a variable without an elementary type,
    // which gives NOT_ELEMENTARY and not an unknown word.
    Make(pou, OBJ_V, "POINT", STO_L);
    for (const Case& c : cases) {
        sink.lines.clear();
        Compile(c.text);
        EXPECT_EQ(Numbers(), c.numbers) << c.text;
        // EXPECT lets the test go on after a mismatch, so the first message is read only if there
        // is one.
        if (!sink.lines.empty()) {
            EXPECT_NE(sink.lines[0].text.find(c.item), std::string::npos) << c.text;
        }
    }
}

TEST_F(IlCompilerTest, AnErrorInsideALineDoesNotStopTheLinesAfterIt) {
    int32_t errors = 0;
    const std::string ci = Compile("ST X\nLD 7\nST 7\nLD Y\nST X\n", &errors);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{GCIL_MSG_NO_ACCUMULATOR, GCIL_MSG_READ_ONLY}));
    EXPECT_EQ(ci, "_REG_DINT := __CDINT00000007 \n_REG_DINT := Y \nX := _REG_DINT \n");
}

TEST_F(IlCompilerTest, AMissingRegisterIsTracedAndItsLineRefused) {
    cls_gclb0smb* reg = pou.FindByName("_REG_DINT");
    // Removing the symbol only takes it out of the table; the test then owns it and deletes it.
    pou.Remove(reg);
    delete reg;
    const std::string trace = Traced([&] { Compile("LD X\nLD A\n"); });
    // The traced texts are searched word for word, spaces included, so a change of their wording
    // has to be made here too. One comes from setting the missing register, the other from asking
    // for it.
    EXPECT_NE(trace.find("PutAccE() : sym est NULL "), std::string::npos);
    EXPECT_NE(trace.find("GetAccE() :accu_E est NULL "), std::string::npos);
    // The line without its accumulator is a compile error, not a CI line
    // with an operand left out.
    EXPECT_EQ(Numbers(), std::vector<int32_t>{tov_msg::CI_SYMBOL_MISSING});
}

TEST_F(IlCompilerTest, OperatorTokens) {
    Make(pou, OBJ_F, "LIMIT", T_DINT);
    GCIL_CState il;
    // Without a compiler object the scanner has to be given its tables and text by hand, in this
    // order, and closed at the end.
    il.lex.Init(&ctx, &ilOperators, &ilSeparators, &pou);
    il.lex.Attach("LD ) LIMIT X :");
    std::vector<int> answers;
    for (int i = 0; i < 5; ++i, il.lex.Next()) {
        // A fresh rule for each token, so a code left by an earlier match cannot be taken for the
        // answer to the next.
        cls_gcil0opr rule(&ctx, &il);
        answers.push_back(rule.ParseIlOperatorToken());
        if (i == 0) {
            EXPECT_EQ(rule.m_ulCode, ilOperators.FindByName("LD")->GetCode());
        }
    }
    // 0 means that the token was taken as an operator. LD, the closing parenthesis and the name of
    // a declared function are; the variable X and the colon are not.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 1, 1}));
    il.lex.Close();
}

TEST_F(IlCompilerTest, NoTextCompilesNothing) {
    // A count set beforehand tells the two possible answers apart: the compiler gives back the
    // errors already in the context, not 0. The registers can be found even though nothing was
    // compiled.
    ctx.SetErrorCount(3);
    cls_gcil0cmp compiler(&ctx);
    EXPECT_EQ(compiler.Compile(nullptr), 3);
    EXPECT_EQ(compiler.FindRegister("BOOL", "_REG_BOOL"), pou.FindByName("_REG_BOOL"));
}

// ---------------------------------------------------------------- accumulators

struct IlAccumulatorTest : IlCompilerTest {
    // Puts the registers in by hand, without a compile. The order of the names is the slot number
    // that the tests use: 0 BOOL, 1 DINT, 2 SINT, 3 REAL, 4 STRING, 5 TIME. The calls below have
    // to stay in step with it.
    IlAccumulatorTest() {
        for (const char* name : {"_REG_BOOL", "_REG_DINT", "_REG_SINT", "_REG_REAL", "_REG_STRING", "_REG_TIME"})
            registers.push_back(pou.FindByName(name));
        acc.PutAccB(registers[0]);
        acc.PutAccE(registers[1]);
        acc.PutAccY(registers[2]);
        acc.PutAccR(registers[3]);
        acc.PutAccM(registers[4]);
        acc.PutAccT(registers[5]);
    }
    cls_gclb0smb* DintConstant(const std::string& value) {
        return pou.DeclareIntegerConstant(T_DINT, value);
    }

    // Declared before `acc`, which is built with its address and, by the rules of member order, is
    // destroyed first.
    GCIL_CState il;
    cls_gcil0sym acc{&ctx, &il};
    std::vector<cls_gclb0smb*> registers;
};

TEST_F(IlAccumulatorTest, EachElementaryTypeOfTheTableHasItsRegister) {
    const std::pair<const char*, size_t> cases[] = {{"A", 0}, {"X", 1}, {"S", 2}, {"RV", 3}, {"TM", 5}};
    for (const auto& [name, slot] : cases) {
        cls_gclb0smb* s = pou.FindByName(name);
        // Asking for the register of a symbol also records the register as the last use and the
        // symbol as the last one, so the three checks belong to the same call. No case here covers
        // STRING, slot 4; it is checked through the copy below.
        EXPECT_EQ(acc.GetAccType(s), registers[slot]) << name;
        EXPECT_EQ(acc.GetLastUse(), registers[slot]) << name;
        EXPECT_EQ(acc.GetLastSymbol(), s) << name;
    }
    cls_gcil0sym copy(&ctx, &il);
    acc.CopyAccumulators(&copy);
    EXPECT_EQ(copy.GetAccM(), registers[4]);
}

TEST_F(IlAccumulatorTest, ATypeWithoutAccumulatorGivesNoneAndKeepsTheLastUse) {
    // Sets the last use to the DINT register, so that the loop can show that it stays there. The
    // last symbol does move on to the refused one, so after a failure the two no longer belong
    // together.
    acc.GetAccType(pou.FindByName("X"));
    for (uint32_t type : {T_INT, T_LREAL, T_UDINT, 0u}) {
        cls_gclb0smb* s = Var("V" + std::to_string(type), type);
        std::string trace = Traced([&] { EXPECT_EQ(acc.GetAccType(s), nullptr); });
        EXPECT_NE(trace.find("type of symb incompatible"), std::string::npos);
        EXPECT_EQ(acc.GetLastUse(), registers[1]);
        EXPECT_EQ(acc.GetLastSymbol(), s);
    }
    // No register has been put into this one, so asking for the TIME register gives nullptr and a
    // trace.
    cls_gcil0sym empty(&ctx, &il);
    std::string trace = Traced([&] { EXPECT_EQ(empty.GetAccT(), nullptr); });
    EXPECT_NE(trace.find("GetAccT() :accu_T est NULL "), std::string::npos);
}

TEST_F(IlAccumulatorTest, Compatibility) {
    cls_gclb0smb* boolVar = pou.FindByName("A");
    cls_gclb0smb* sintVar = pou.FindByName("S");
    cls_gclb0smb* dintVar = pou.FindByName("X");
    struct Case {
        cls_gclb0smb* a;
        cls_gclb0smb* b;
        int expected;
    };
    // Constants are judged by value and variables by type. 0 and 1 go with BOOL, and -128 to 127
    // with SINT, in either operand order; 2, 128 and -129 do not. A DINT variable is refused for
    // SINT whatever it may hold. A missing symbol is compatible.
    const Case cases[] = {
        {nullptr, dintVar, 1},
        {dintVar, pou.FindByName("Y"), 1},
        {boolVar, DintConstant("1"), 1},
        {DintConstant("0"), boolVar, 1},
        {boolVar, DintConstant("2"), 0},
        {boolVar, dintVar, 0},
        {sintVar, DintConstant("127"), 1},
        {sintVar, DintConstant("-128"), 1},
        {sintVar, DintConstant("128"), 0},
        {DintConstant("-129"), sintVar, 0},
        {sintVar, dintVar, 0},
        {pou.FindByName("RV"), dintVar, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cls_gcil0sym::IsCompatible(cases[i].a, cases[i].b), cases[i].expected) << i;
}

}  // namespace

namespace il_compiler_test {

// The name and the pushed operand of every conversion call of a CI text:
// "_PUSH_PAR <operand>" followed by "<result> := _CALL ANY_TO_<type>".
std::vector<std::pair<std::string, std::string>> Conversions(const std::string& ci) {
    // Works line by line with one piece of memory: the operand pushed by the line directly before.
    // Any line that is no push clears it, so a call that does not directly follow its push is
    // listed with an empty operand instead of a stale one.
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream in(ci);
    std::string line, pushed;
    while (std::getline(in, line)) {
        const size_t call = line.find("_CALL ANY_TO_");
        if (call != std::string::npos) {
            // 6 is the length of "_CALL ", so the name starts at ANY_TO_. In the same way the 10
            // below is the length of "_PUSH_PAR ": "_PUSH_PAR __TMPI2 " gives "__TMPI2".
            std::string name = line.substr(call + 6);
            name = name.substr(0, name.find(' '));
            found.emplace_back(name, pushed);
        }
        // Updated after the test for a call; the other way round the call's own line would clear
        // the operand before it is recorded.
        pushed = line.rfind("_PUSH_PAR ", 0) == 0 ? line.substr(10, line.find(' ', 10) - 10) : std::string();
    }
    return found;
}

}  // namespace il_compiler_test

TEST_F(IlCompilerTest, AConversionIsNamedAfterTheTypeOfTheValueItConverts) {
    Var("SV", T_SINT);  // S is the IL operator
    // The target reads its source in the type the conversion names: a SINT
    // converted as a DINT reads four bytes of which one is the SINT.
    EXPECT_EQ(Compile("LD SV\nADD 1\nST SV\n"),
              "_REG_SINT := SV \n"
              "_PUSH_PAR _REG_SINT \n"
              "_REG_DINT := _CALL ANY_TO_SINT \n"
              "_REG_DINT := _REG_DINT + __CDINT00000001 \n"
              "__TMPI1 := _REG_DINT \n"
              "_PUSH_PAR __TMPI1 \n"
              "_REG_SINT := _CALL ANY_TO_DINT \n"
              "SV := _REG_SINT \n");
    // Every rule that converts: store, both arithmetic orders, a logical
    // operator on a number, a conditional jump, the written conversion.
    Make(pou, OBJ_F, "ANY_TO_REAL", T_REAL | ORG_STD);
    const char* texts[] = {
        "LD X\nST RV\n", "LD RV\nST X\n",         "LD 5\nADD SV\n",         "LD SV\nSUB 3\n",
        "LD A\nAND 1\n", "LD X\nJMPC L1\nL1: RET\n", "LD SV\nANY_TO_REAL\n", "LD TM\nST X\n",
    };
    for (const char* text : texts) {
        sink.lines.clear();
        cls_gclb0tmp::ResetCounters(ctx);
        const std::string ci = Compile(text);
        EXPECT_TRUE(sink.lines.empty()) << text << Lines();
        const auto conversions = il_compiler_test::Conversions(ci);
        // Without this a text that converts nothing would pass, because the loop below would have
        // no rounds.
        EXPECT_FALSE(conversions.empty()) << text << ci;
        for (const auto& [name, operand] : conversions) {
            // Pushed registers and temporaries are still in the POU's table after the compile, so
            // their type can be compared with the name of the call. The ASSERT guards the use of
            // the pointer in the comparison.
            const cls_gclb0smb* pushed = pou.FindByName(operand);
            ASSERT_NE(pushed, nullptr) << text << ci;
            EXPECT_EQ(name, "ANY_TO_" + cls_gclb0smb::TypeName(pushed->GetType())) << text << ci;
        }
    }
}

TEST_F(IlCompilerTest, MembersOfAnInstanceAreReadAndWrittenAtTheirOffsetsAndCalWithoutParameters) {
    // A counter as the build declares it: the block's structure, inputs
    // written from outside, outputs read.
    typeTable.DeclareStructure("CTU", ACC_F,
                               {{".CU", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                {".PV", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_W},
                                {".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R},
                                {".CV", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_R}},
                               typeTable.GetCount());
    cls_gclb0smb* block = Make(pou, OBJ_B, "CTU", ORG_STD);
    block->SetTypeSymbol(typeTable.FindByName("CTU"));
    // The block's inputs are the member symbols of the structure, found under their full names
    // such as CTU.CU. The instance below refers to the same symbols instead of having its own.
    block->SetInputCount(2);
    block->SetInput(0, typeTable.FindByName("CTU.CU"));
    block->SetInput(1, typeTable.FindByName("CTU.PV"));
    cls_gclb0smb* c1 = Make(pou, OBJ_O, "C1", STO_L);
    // The instance names the block both as its block type and as its type symbol, unlike an array
    // of instances, whose type symbol is the block's structure.
    c1->SetBlockType(block);
    c1->SetTypeSymbol(block);
    c1->SetInputCount(2);
    c1->SetInput(0, block->GetInput(0));
    c1->SetInput(1, block->GetInput(1));
    // The inputs are stored one by one before the call, so CAL pushes nothing but the instance. In
    // the expected text CU is at 0, PV at 4, Q at 8 and CV at 12, hexadecimal C: a BOOL in front
    // of a DINT takes up four bytes here.
    EXPECT_EQ(Compile("LD A\nST C1.CU\nLD 5\nST C1.PV\nCAL C1\nLD C1.Q\nST B\nLD C1.CV\nST Y\n"),
              "_REG_BOOL := A \n"
              "C1 [ __DINT_NULL ] := _REG_BOOL \n"
              "_REG_DINT := __CDINT00000005 \n"
              "C1 [ __CDINT00000004 ] := _REG_DINT \n"
              "_PUSH_PAR C1 \n"
              "__FBL_RET := _CALL CTU \n"
              "__TMPB1 := C1 [ __CDINT00000008 ]\n"
              "_REG_BOOL := __TMPB1 \n"
              "B := _REG_BOOL \n"
              "__TMPI1 := C1 [ __CDINT0000000C ]\n"
              "_REG_DINT := __TMPI1 \n"
              "Y := _REG_DINT \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    // An output is not written from outside, an input not read; a name the
    // block does not have is an unknown word like any other.
    const std::pair<const char*, std::vector<int32_t>> refused[] = {
        {"LD A\nST C1.Q\n", {GCIL_MSG_READ_ONLY}},
        {"LD C1.CU\n", {GCIL_MSG_WRITE_ONLY}},
    };
    for (const auto& [text, numbers] : refused) {
        sink.lines.clear();
        Compile(text);
        EXPECT_EQ(Numbers(), numbers) << text;
    }
    sink.lines.clear();
    Compile("LD C1.NONE\n");
    // Compared with what a plain unknown name gives, not with fixed numbers, so the test states
    // that the two behave alike and leaves open which messages they post.
    const std::vector<int32_t> unknown = Numbers();
    sink.lines.clear();
    Compile("LD NONE\n");
    EXPECT_EQ(unknown, Numbers());
}

TEST_F(IlCompilerTest, AFunctionStoresIntoAndLoadsItsOwnResult) {
    ctx.SetPou(Make(pou, OBJ_F, "SQ", T_DINT | ORG_PRJ));
    // The function's name is an ordinary variable inside its own body, and the closing store is
    // still added. With X = 3 the body stores 9, loads it again and adds 1, and the last store
    // leaves 10 as the result.
    EXPECT_EQ(Compile("LD X\nMUL X\nST SQ\nLD SQ\nADD 1\n"),
              "_REG_DINT := X \n"
              "_REG_DINT := _REG_DINT * X \n"
              "SQ := _REG_DINT \n"
              "_REG_DINT := SQ \n"
              "_REG_DINT := _REG_DINT + __CDINT00000001 \n"
              "SQ := _REG_DINT \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
}

TEST_F(IlCompilerTest, StandardFunctionsOfGenericParametersTakeTheTypesOfTheirOperands) {
    // The library declares generic parameters and results without a type.
    auto generic = [&](const std::string& name, std::vector<uint32_t> types) {
        // The function itself is declared without a result type. A 0 in `types` marks a parameter
        // without a type, and the length of the list is the number of parameters, current result
        // included.
        cls_gclb0smb* f = Make(pou, OBJ_F, name, ORG_STD);
        f->SetCount(static_cast<int32_t>(types.size()));
        for (size_t i = 0; i < types.size(); ++i)
            f->SetPar(static_cast<int32_t>(i), Make(pou, OBJ_V, name + ".P" + std::to_string(i), DC_PARAM | types[i]));
    };
    generic("LIMIT", {0, 0, 0});
    generic("MAX", {0, 0});
    generic("ABS", {0});
    generic("SEL", {T_BOOL, 0, 0});
    Var("SV", T_SINT);
    // The open types are settled call by call. LIMIT works on DINT after LD X, and ABS and MAX on
    // REAL after LD RV. After LD SV the literal 3 becomes a SINT constant to match the current
    // result. For SEL the current result is the BOOL selector, so the type comes from RV: 1.5 is
    // taken as REAL and the answer is left in the REAL register.
    EXPECT_EQ(Compile("LD X\nLIMIT 0, Y\nST Y\nLD RV\nABS\nMAX 2.5\nST RV\nLD SV\nMAX 3\nST SV\nLD A\nSEL RV, 1.5\n"),
              "_REG_DINT := X \n"
              "_PUSH_PAR _REG_DINT \n"
              "_PUSH_PAR __DINT_NULL \n"
              "_PUSH_PAR Y \n"
              "_REG_DINT := _CALL LIMIT \n"
              "Y := _REG_DINT \n"
              "_REG_REAL := RV \n"
              "_PUSH_PAR _REG_REAL \n"
              "_REG_REAL := _CALL ABS \n"
              "_PUSH_PAR _REG_REAL \n"
              "_PUSH_PAR __TMPR1 \n"
              "_REG_REAL := _CALL MAX \n"
              "RV := _REG_REAL \n"
              "_REG_SINT := SV \n"
              "_PUSH_PAR _REG_SINT \n"
              "_PUSH_PAR __CSINT00000003 \n"
              "_REG_SINT := _CALL MAX \n"
              "SV := _REG_SINT \n"
              "_REG_BOOL := A \n"
              "_PUSH_PAR _REG_BOOL \n"
              "_PUSH_PAR RV \n"
              "_PUSH_PAR __TMPR2 \n"
              "_REG_REAL := _CALL SEL \n");
    EXPECT_TRUE(sink.lines.empty()) << Lines();
    EXPECT_TRUE(ReadsBack(Compile("LD X\nLIMIT 0, Y\n"))) << Lines();
    // A generic function needs a current result.
    sink.lines.clear();
    Compile("ABS\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_NO_ACCUMULATOR});
}
