// CI instructions: the text forms, reading them back, operand typing.
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace gclb;

namespace {

// Replaces the base fixture's plain symbol table with a cls_gctr0tsy holding four DINT locals and
// a function, so operand names in CI text resolve against "pou".
struct InstructionTest : CoreFixture {
    InstructionTest() {
        ciOps.FillTable1();
        ctx.SetCiOperatorTable(&ciOps);
        ctx.SetSymbolTable(&pou);
        for (const char* name : {"X", "Y", "Z", "C"}) Make(pou, OBJ_V, name, STO_L | T_DINT);
        Make(pou, OBJ_F, "F", 0);
        // The file is named after the running test, so tests run side by side do not overwrite
        // each other's file.
        path = ::testing::TempDir() + "ci_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ic";
    }

    // The name must already be in the table, as the result of the lookup is used without a null
    // check.
    int32_t N(const char* name) { return pou.FindByName(name)->GetNumber(); }

    // An operand left at -1 is unset. The operator comes last here although the text shows it
    // between the operands.
    cls_gclb0cin Record(uint8_t code, int32_t a1 = -1, int32_t a2 = -1, int32_t a3 = -1, int32_t oper = -1) {
        cls_gclb0cin r(&ctx);
        r._m_ucCodeCi = code;
        r._m_lArg1 = a1, r._m_lArg2 = a2, r._m_lArg3 = a3, r._m_lOper = oper;
        return r;
    }

    // Reads in binary so that blanks and line ends are compared exactly as written.
    std::string FileText() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void WriteFile(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Reads the file through the context's own out file. "clean" receives FileToMem's result,
    // while the list returned still holds the records that were accepted, so a test can check
    // both.
    std::list<std::unique_ptr<cls_gclb0cin>> ReadBack(bool* clean = nullptr) {
        std::list<std::unique_ptr<cls_gclb0cin>> list;
        EXPECT_TRUE(ctx.Out().Fopen(path, "r"));
        const bool ok = cls_gclb0cin(&ctx).FileToMem(&list);
        if (clean) *clean = ok;
        ctx.Out().Close();
        return list;
    }

    cls_gclb0cio ciOps;
    cls_gctr0tsy pou{&layout, &ctx};
    std::string path;
};

TEST_F(InstructionTest, EveryTextFormWritesItsLineAndReadsBackTheSameRecord) {
    std::string label = "L";
    // The label has to be in the table before the jump and label records refer to it by number.
    const int32_t l = labels.AddLabel(&label);
    const int32_t minus = ciOps.OperatorNumber("-");
    struct Case {
        cls_gclb0cin record;
        const char* line;
    };
    // Operands are symbol numbers except where the form says otherwise: jumps and labels carry a
    // label number, the line mark and the bound check plain integers. A CI_A4 without a second
    // argument has a text of its own, "_CALL_IEC_SFC_FB".
    const Case cases[] = {
        {Record(CI_A1, N("X"), N("Y"), -1, minus), "X := - Y \n"},
        {Record(CI_A2, N("X"), N("Y"), N("Z"), ciOps.OperatorNumber("<>")), "X := Y <> Z \n"},
        {Record(CI_A3, N("X"), N("Y")), "X := Y \n"},
        {Record(CI_A4, N("X"), N("F")), "X := _CALL F \n"},
        {Record(CI_A4, N("X")), "X := _CALL_IEC_SFC_FB\n"},
        {Record(CI_A5, N("X"), N("Y"), N("Z")), "X := Y [ Z ]\n"},
        {Record(CI_A6, N("X"), N("Y"), N("Z")), "X [ Y ] := Z \n"},
        {Record(CI_C1, N("C"), l), "_IF C _GOTO L \n"},
        {Record(CI_C2, N("C"), l), "_IF _NOT C _GOTO L \n"},
        {Record(CI_I1, l), "_GOTO L \n"},
        {Record(CI_I2), "_RET\n"},
        {Record(CI_P1, N("X")), "_PUSH_PAR X \n"},
        {Record(CI_L1, l, 0), "L : \n"},
        {Record(13, N("X"), N("Y"), N("Z")), "X := GSTART Y  Z \n"},
        {Record(14, N("X"), N("Y"), N("Z")), "X := GFREEZE Y  Z \n"},
        {Record(15, N("X"), N("Y"), N("Z")), "X := GKILL Y  Z \n"},
        {Record(16, N("X"), N("Y"), N("Z")), "X := GRST Y  Z \n"},
        {Record(43, N("X"), N("Y"), N("Z")), "X := GSTART_EXT Y  Z \n"},
        {Record(44, N("X"), N("Y"), N("Z")), "X := GRST_EXT Y  Z \n"},
        {Record(CI_STATUS, N("X"), N("Y"), N("Z")), "X := _CALL GSTATUS Y  Z \n"},
        {Record(CI_LINEMARK, 0, 42), "_STEP 2 0 42\n"},
        {Record(CI_PUSHCSTK), "_PUSH_CSTK\n"},
        {Record(CI_POPCSTK), "_POP_CSTK\n"},
        {Record(CI_BOUNDCHK, 0, 9, N("Z")), "__BOUNDCHK 0 9 Z \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(ctx.Out().Fopen(path, "w"));
        // Printing works on a copy, which leaves the case's record untouched for the comparison
        // after reading back.
        cls_gclb0cin record = c.record;
        EXPECT_TRUE(record.PrintRecord());
        ctx.Out().Close();
        EXPECT_EQ(FileText(), c.line);
        auto list = ReadBack();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list.front()->SameRecord(c.record));
    }
    EXPECT_TRUE(sink.lines.empty());
}

// A CI line falls into the words between blanks and line ends, however
// many of them stand together; nothing else separates.
TEST(CiWordsTest, SplitWordsKeepsEveryWordAndOnlyTheWords) {
    const std::string longWord(40, 'W');  // longer than a short string holds
    const struct {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \n  \n", {}},
        {"_RET", {"_RET"}},
        {"X:= Y + Z\n", {"X:=", "Y", "+", "Z"}},
        {"  _IF   X_GOTO __LAB1 \n", {"_IF", "X_GOTO", "__LAB1"}},
        {"A\nB\n\nC", {"A", "B", "C"}},
        {"TAB\tSTAYS\rIN", {"TAB\tSTAYS\rIN"}},
        {longWord + " " + longWord + "X", {longWord, longWord + "X"}},
        {"x", {"x"}},
        {" y", {"y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(GCLB_SplitWords(c.line), c.words) << c.line;
    // One list split into line after line, longer and shorter, as the reader
    // does: each time the words of that line alone.
    std::vector<std::string> reused;
    // The second round starts with the empty line right after " y", so a "y" left in the reused
    // list would show.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            GCLB_SplitWordsInto(c.line, reused);
            EXPECT_EQ(reused, c.words) << c.line;
        }
}

// The out file reads back each line without its line end: a '\n', or
// "\r\n", or nothing on the last line; a '\r' elsewhere and NUL bytes
// stay, a line of any length comes whole, and after the last line there is
// none. A file opened again is read from its start.
TEST(OutFileTest, ReadLineGivesEachLineWithoutItsEndAndNothingMore) {
    const std::string path = ::testing::TempDir() + "out_file_lines.ic";
    // One '\r' goes with the line end, so "A\rB\r\r\n" keeps its second '\r', and the '\r' that
    // ends the file is dropped even without a '\n'. The NUL strings are built with an explicit
    // length of 6, since a plain literal would stop at the NUL.
    const struct {
        std::string written;  // the line as written, with its end
        std::string read;     // what ReadLine gives
    } lines[] = {
        {"X:= Y\n", "X:= Y"},
        {"\n", ""},
        {"_RET\r\n", "_RET"},
        {"\r\n", ""},
        {"A\rB\r\r\n", "A\rB\r"},
        {std::string("NUL\0IN", 6) + "\n", std::string("NUL\0IN", 6)},
        {std::string(100000, 'L') + "\n", std::string(100000, 'L')},
        {"LAST\r", "LAST"},
    };
    std::string text;
    for (const auto& l : lines) text += l.written;
    {
        // The inner scope closes the stream, so the whole text is on disk before it is read.
        std::ofstream file(path, std::ios::binary);
        file << text;
    }
    cls_gclb0out out;
    // The second pass calls Fopen without a Close in between, which has to put the reading
    // position back at the start.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(out.Fopen(path, "r"));
        // Old content shows whether ReadLine replaces the string or adds to it.
        std::string line = "left over";
        for (const auto& l : lines) {
            ASSERT_TRUE(out.ReadLine(line)) << l.read.substr(0, 20);
            EXPECT_EQ(line, l.read);
        }
        EXPECT_FALSE(out.ReadLine(line));
        EXPECT_EQ(line, "");
        // A further call after the end must fail again rather than deliver the last line a second
        // time.
        EXPECT_FALSE(out.ReadLine(line));
    }
    out.Close();
    std::remove(path.c_str());
}

TEST_F(InstructionTest, PrintOperationsRefuseCodesOfOtherForms) {
    ASSERT_TRUE(ctx.Out().Fopen(path, "w"));
    cls_gclb0cin w(&ctx);
    // CI_A3 is a copy, not an operation, so PrintInsA2 writes nothing; the CI_A1 given to
    // PrintInsI2 is dropped likewise. Only the two matching calls below leave a line.
    w.PrintInsA2(CI_A3, pou.FindByName("X"), pou.FindByName("Y"), ciOps.FindByName("+"), pou.FindByName("Z"));
    w.PrintInsI2(CI_A1);
    w.PrintInsA3(CI_A3, pou.FindByName("X"), pou.FindByName("Y"));
    w.PrintBoundCheck(0, 9, pou.FindByName("Z"));
    ctx.Out().Close();
    EXPECT_EQ(FileText(), "X := Y \n__BOUNDCHK 0 9 Z \n");
}

TEST_F(InstructionTest, AMissingOperandIsACompileErrorAndNeverShiftsTheOthers) {
    ASSERT_TRUE(ctx.Out().Fopen(path, "w"));
    cls_gclb0cin w(&ctx);
    w.PrintInsA2(CI_A2, pou.FindByName("X"), nullptr, ciOps.FindByName("+"), pou.FindByName("Z"));
    ctx.Out().Close();
    // A "?" holds the place of the null operand. Were it left out, "+" would move into the
    // operand's position and the line could be read as another form.
    EXPECT_EQ(FileText(), "X := ? + Z \n");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::CI_SYMBOL_MISSING);
    bool clean = true;
    // "?" names no symbol, so the reader refuses the line too and posts a second message, this one
    // with the file and line.
    EXPECT_TRUE(ReadBack(&clean).empty());
    EXPECT_FALSE(clean);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[1].number, tov_msg::CI_SYMBOL_MISSING);
    EXPECT_NE(sink.lines[1].text.find(path + "(1)"), std::string::npos);
}

TEST_F(InstructionTest, LongLinesAndEmptyLinesAreReadWhole) {
    // The third line is empty and the fourth is 1,000 characters long.
    WriteFile("X := Y \n_RET\n\nX := Y " + std::string(993, ' ') + "Z\n_POP_CSTK\n");
    bool clean = true;
    // The fourth line has one word too many for a copy. A reader that cut it short would see only
    // "X := Y" and accept it, so the error proves that the end was read.
    auto list = ReadBack(&clean);
    EXPECT_FALSE(clean);
    // The copy, the return and the pop remain: reading goes on after the malformed line, and the
    // empty line gives neither a record nor a message.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back()->_m_ucCodeCi, CI_POPCSTK);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::CI_LINE_MALFORMED);
    EXPECT_NE(sink.lines[0].text.find(path + "(4)"), std::string::npos);
    EXPECT_EQ(ctx.GetErrorCount(), 1);
}

TEST_F(InstructionTest, AssignedNameThatIsNoSymbolIsRefused) {
    // Q is not in the table. In the second line the tab does not separate words, so "Y\tZ" is
    // looked up as one unknown name. The third line is valid however many blanks stand between its
    // words.
    WriteFile("Q := Y \nX := Y\tZ \nX  :=   -   Y\n");
    bool clean = true;
    auto list = ReadBack(&clean);
    EXPECT_FALSE(clean);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->_m_ucCodeCi, CI_A1);
    EXPECT_EQ(sink.lines.size(), 2u);
}

TEST_F(InstructionTest, OperandTypingSetsTypesAndFlags) {
    cls_gclb0smb* out = Make(pou, OBJ_V, "OUTP", STO_L | T_BOOL | DC_PARAM | ACC_W);
    cls_gclb0cin a3 = Record(CI_A3, out->GetNumber(), N("Y"));
    a3.TrtCodeCi();
    // OUTP is a written parameter, which sets the function output flag.
    EXPECT_EQ(a3._m_ucOutFnc, 1);
    EXPECT_EQ(a3._m_ucTypArg1, 2);
    EXPECT_EQ(a3._m_ucTypArg2, 1);
    // The record's type is that of the assigned argument, 2 for BOOL, and not that of the DINT
    // source, which is 1.
    EXPECT_EQ(a3.GetType(), 2);
    // The two translations are not inverse: T_TYPVA becomes 9, but 9 turns back into T_NIL. Code
    // 19 has no symbol type and gives 0.
    EXPECT_EQ(cls_gclb0cin::TradTypeCiToSmb(9), T_NIL);
    EXPECT_EQ(cls_gclb0cin::TradTypeSmbToCi(T_TYPVA), 9);
    EXPECT_EQ(cls_gclb0cin::TradTypeCiToSmb(19), 0u);
}

// Each argument's flags come from that argument's own symbol, in every form
// the typing knows: symbols that differ in type and in each flag show an
// argument read in another's place.
TEST_F(InstructionTest, OperandTypingReadsEachArgumentFromItsOwnSymbol) {
    const int32_t outPar = Make(pou, OBJ_V, "OUTPAR", STO_L | T_BOOL | DC_PARAM | ACC_W)->GetNumber();
    const int32_t outVar = Make(pou, OBJ_V, "OUTVAR", STO_L | T_DINT | ATT_OUTPUT)->GetNumber();
    const int32_t inPar = Make(pou, OBJ_P, "INPAR", STO_L | T_UINT | DC_PARAM | ACC_R)->GetNumber();
    const int32_t trans = Make(pou, OBJ_V, "TRANS", STO_L | T_BOOL | DC_TRANS)->GetNumber();
    const int32_t real = Make(pou, OBJ_V, "REAL", STO_L | T_LREAL)->GetNumber();
    // Expected types are taken from the translation itself, so the table below states which symbol
    // is read and not the code numbers.
    const uint8_t b = cls_gclb0cin::TradTypeSmbToCi(T_BOOL), d = cls_gclb0cin::TradTypeSmbToCi(T_DINT),
                  u = cls_gclb0cin::TradTypeSmbToCi(T_UINT), l = cls_gclb0cin::TradTypeSmbToCi(T_LREAL);
    struct Case {
        const char* what;
        cls_gclb0cin ci;
        std::vector<int32_t> operands;
        uint8_t typ1, typ2, typ3, outBlk, outFnc, outVar, trans;
    };
    // Reading INPAR sets outBlk, OUTPAR sets outFnc and assigning to OUTVAR sets outVar. The
    // transition flag follows the first argument except in a call, where the called symbol
    // decides: calling TRANS sets it, assigning a call's result to TRANS does not. In the list
    // forms the first operand fills the third place, so {INPAR, OUTPAR} gives UINT and outBlk, and
    // the OUTPAR behind it adds nothing.
    const Case cases[] = {
        {"copy to an output parameter", Record(CI_A3, outPar, inPar), {}, b, u, 0, 1, 1, 0, 0},
        {"copy in a transition", Record(CI_A3, trans, real), {}, b, l, 0, 0, 0, 0, 1},
        {"operation, input third", Record(CI_A2, outVar, real, inPar), {}, d, l, u, 1, 0, 1, 0},
        {"indexed write in a transition", Record(CI_A6, trans, inPar, real), {}, b, u, l, 1, 0, 0, 1},
        {"call of a transition", Record(CI_A4, outPar, trans), {}, b, b, 0, 0, 1, 0, 1},
        {"call from a transition", Record(CI_A4, trans, real), {}, b, l, 0, 0, 0, 0, 0},
        {"indexed read", Record(CI_A5, outVar, inPar, N("Z")), {}, d, u, 0, 1, 0, 1, 0},
        {"jump on an input", Record(CI_C1, inPar), {}, u, 0, 0, 1, 0, 0, 0},
        {"push", Record(CI_P1, real), {}, l, 0, 0, 0, 0, 0, 0},
        {"list into a transition", Record(CI_LIST1, trans, real), {inPar, outPar}, b, l, u, 1, 0, 0, 1},
        {"list of an output parameter into an output", Record(CI_LIST2, outVar, real), {outPar}, d, l, b, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        cls_gclb0cin ci = c.ci;
        // The operand list is set separately because Record fills only the three arguments and the
        // operator.
        ci.m_operands = c.operands;
        ci.TrtCodeCi();
        EXPECT_EQ(ci._m_ucTypArg1, c.typ1) << c.what;
        EXPECT_EQ(ci._m_ucTypArg2, c.typ2) << c.what;
        EXPECT_EQ(ci._m_ucTypArg3, c.typ3) << c.what;
        EXPECT_EQ(ci._m_ucOutBlk, c.outBlk) << c.what;
        EXPECT_EQ(ci._m_ucOutFnc, c.outFnc) << c.what;
        EXPECT_EQ(ci._m_ucOutVar, c.outVar) << c.what;
        EXPECT_EQ(ci._m_ucTrans, c.trans) << c.what;
    }
}

TEST_F(InstructionTest, CallsAndStepElements) {
    cls_gclb0smb* std = Make(pou, OBJ_B, "TON", ORG_STD);
    std->SetValueC(7);
    cls_gclb0smb* inst = Make(pou, OBJ_O, "T1", STO_L);
    // The call names the instance T1, not the block. Its origin and the value 7 are reached
    // through this block type.
    inst->SetBlockType(std);
    cls_gclb0cin call = Record(CI_A4, N("X"), inst->GetNumber());
    EXPECT_TRUE(call.IsCallOf(ORG_STD));
    EXPECT_TRUE(call.IsSystemCall());
    EXPECT_EQ(call.StdCallValue(), 7);
    // F is called as well, but its symbol carries no standard origin.
    EXPECT_FALSE(Record(CI_A4, N("X"), N("F")).IsSystemCall());
    // The same instance in a copy is not a call, so the instruction code counts as much as the
    // operand.
    EXPECT_FALSE(Record(CI_A3, N("X"), inst->GetNumber()).IsCallOf(ORG_STD));

    cls_gclb0smb* step = Make(pou, OBJ_V, "S1", STO_L | T_BOOL | DC_STEP);
    cls_gclb0cin read = Record(CI_A5, N("X"), step->GetNumber(), N("Z"));
    read.TrtCodeCi();
    // Reading an element of a step marks step activity when the target is the DINT X; the same
    // read into a TIME variable, below, does not.
    EXPECT_EQ(read._m_ucStpAct, 1);
    cls_gclb0smb* time = Make(pou, OBJ_V, "TM", STO_L | T_TIME);
    cls_gclb0cin timed = Record(CI_A5, time->GetNumber(), step->GetNumber(), N("Z"));
    timed.TrtCodeCi();
    EXPECT_EQ(timed._m_ucStpAct, 0);
    EXPECT_TRUE(Record(17).IsSfcAction());
    EXPECT_FALSE(Record(CI_A1).IsSfcAction());
}

TEST_F(InstructionTest, StandardOperators) {
    // Code 36 is shared: it gives the name "ANY_TO_UINT", yet the symbol "ANY_TO_WORD" also
    // translates to 36. Going from name to code and back may therefore end at another name. Code
    // 30 has no name and gives an empty string.
    EXPECT_EQ(cls_gclb0cin::GetStdOperatorName(36), "ANY_TO_UINT");
    EXPECT_EQ(cls_gclb0cin::GetStdOperatorName(30), "");
    Make(pou, OBJ_F, "ANY_TO_WORD", 0);
    cls_gclb0cin ci(&ctx);
    EXPECT_EQ(ci.GetStdOperatorCode(N("ANY_TO_WORD")), 36);
    // The result is 0 for a match and 1 otherwise, so it must not be read as a truth value. X is
    // no standard operator and does not match even 0.
    EXPECT_EQ(ci.CompareStdOperator(N("ANY_TO_WORD"), 8), 0);
    EXPECT_EQ(ci.CompareStdOperator(N("ANY_TO_WORD"), 1), 1);
    EXPECT_EQ(ci.CompareStdOperator(N("X"), 0), 1);
    EXPECT_EQ(cls_gclb0cin::GetSfcActionCode("GRST_EXT"), 44);
    EXPECT_EQ(ci.GetCiOperatorDescriptor(5), 0x201500A0u);
}

}  // namespace
