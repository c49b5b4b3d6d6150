// Function blocks whose body is an SFC: field-offset tables, the instance
// pointer as interface, the instance forms of the SFC operators and the
// time of a step read through its "T" field.
#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/codegen/Gpc_SfcFbGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

// Sets up a block FB1 whose chart elements are fields of its own type, so that the generator can
// name a step or transition by its offset in the instance. The variables A, B, C and T1 serve as
// operands in the tests, and __FB1 holds the instance pointer that generated code fetches first.
struct SfcFbGenTest : CodegenFixture {
    SfcFbGenTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("C", T_BOOL);
        Var("T1", T_BOOL | DC_TRANS);
        Var("__FB1", T_TYPVA);
        block = Sym(OBJ_B, "FB1", ORG_PRJ);
        block->SetIndex(1);
        ctx.SetPou(block);
        // The block's type: a step type with its time, and one field per
        // element of the chart at offsets 0, 8 and 12.
        stepType = Make(types, OBJ_S, "STEPT", 0);
        // X takes bytes 0 to 3, so T sits at offset 4 inside a step. The time test adds this 4 to
        // the offset of the step itself.
        AddFields(stepType, {{"STEPT.X", 4, 0}, {"STEPT.T", 4, 0}});
        own = Make(types, OBJ_S, "FB1", 0);
        AddFields(own, {{"FB1.S1", 8, DC_STEP}, {"FB1.T1", 4, DC_TRANS}, {"FB1.S2", 8, DC_STEP}});
        // The step type is attached after the layout is computed, so the offsets rest on the sizes
        // given by hand; the 8 given for a step has to match the two 4-byte fields of STEPT.
        own->GetField(0)->SetTypeSymbol(stepType);
        own->GetField(2)->SetTypeSymbol(stepType);
    }

    struct Field {
        const char* name;
        int32_t size;
        uint32_t dataClass;
    };
    // Adds the fields in list order, which fixes their offsets: sizes 8, 4 and 8 with alignment 4
    // give 0, 8 and 12. The field count and the alignment are set before ComputeLayout, which
    // works from them.
    void AddFields(cls_gclb0smb* type, std::initializer_list<Field> fields) {
        int32_t i = 0;
        for (const Field& f : fields) {
            cls_gclb0smb* s = Make(types, OBJ_V, f.name, f.dataClass);
            s->SetSize(f.size);
            s->SetAlignment(4);
            type->AddField(i++, s);
        }
        type->SetFieldCount(i);
        type->SetAlignment(4);
        type->ComputeLayout();
    }

    std::unique_ptr<GPC_CSfcFbGpc> Generator() {
        auto gen = std::make_unique<GPC_CSfcFbGpc>(ctx);
        // An ordinary operand takes 2 bytes and a reference into the instance 4. The tables and
        // instruction lengths expected below depend on both sizes.
        gen->m_lRefSize = 2;
        gen->m_lInstanceRefSize = 4;
        gen->SetAddressMode(1);
        gen->SetUpCodeWriter();
        return gen;
    }

    cls_gclb0smb* block = nullptr;
    cls_gclb0smb* stepType = nullptr;
    cls_gclb0smb* own = nullptr;
    const ModeRecords m{1};
};

// Checks the whole object from record 12 on: first the link tables, then after record 13 the
// descriptions and code. Link offsets count from the start of the link tables: the step table at
// 16 holds three pairs of 2-byte values, so the transition table starts at 28, and its two pairs
// end at 36, where the first link list begins. Each list is a 4-byte item and a 4-byte end, which
// gives 36, 44, 52 and 60. An offset of 0 in a pair means that there is no such list.
TEST_F(SfcFbGenTest, TheTablesHoldFieldOffsetsAndOnlyBlocksWithCodeFetchTheInstance) {
    Chart chart;
    chart.s1->m_pCodeP1 = ReadCi("A := B\n");
    chart.s1->m_pCodeN = std::make_unique<GCOB_CiList>();  // an empty action
    chart.t1->m_pCodeP1 = ReadCi("T1 := C\n");
    GCOB_BlockList blocks = chart.Blocks();
    OpenObject();
    auto gen = Generator();
    EXPECT_EQ(gen->GenCiToObj("FB1", &blocks), 0);
    EXPECT_EQ(gen->m_lErrors, 0);

    // Header of two 4-byte offsets and four values: 16 bytes; list items 4.
    const CodegenRecord end = Short(0);  // a 4-byte item ends with two 2-byte zeros
    // The fetch is 6 bytes: code, symbol and number at 2 bytes each. It opens the code of S1 and
    // of T1 but not the empty N action or S2, which have no code and keep zeros in their
    // description.
    const std::vector<CodegenRecord> fetch = {m.Code(297), m.Sym(N("__FB1")), m.Num(0)};
    // After record 13 the offsets start again from zero. The header takes 4 bytes and S1 three
    // pairs of offset and length, 12 bytes, so transitions start at 16; T1 takes 4 and S2 12,
    // which puts the first code at 32. S1 fills 16 bytes, so T1 starts at 48 with a length of 12,
    // its fetch of 6 and its copy of 6.
    std::vector<CodegenRecord> expected = {
        Empty(12), Rec(40, 0xFFFE, 2),
        Rec(54, 8, 4), Comment("  * Offset of the first transition"),
        Rec(54, 0, 4), Comment("  * Offset of the first step"),
        Short(1), Comment("  * number of transition"),
        Short(2), Comment("  * number of step"),
        Short(16), Comment("  * Offset -> link step table"),
        Short(28), Comment("  * Offset -> link transition table"),
        Short(0), Short(36), Comment("  * Offsets -> predecessor and successor of S1"),
        Short(44), Short(0), Comment("  * Offsets -> predecessor and successor of S2"),
        Short(0), Short(0), Comment(" * Terminated"),
        Short(52), Short(60), Comment("  * Offsets -> predecessor and successor of T1"),
        Short(0), Short(0), Comment(" * Terminated"),
        Rec(54, 8, 4), Comment("  * successor of the step S1"), end, end, Comment("  * Terminated"),
        Rec(54, 8, 4), Comment("  * predecessor of the step S2"), end, end, Comment("  * Terminated"),
        Rec(54, 0, 4), Comment("  * predecessor of the transition T1"), end, end, Comment("  * Terminated"),
        Rec(54, 12, 4), Comment("  * successor of the transition T1"), end, end, Comment("  * Terminated"),
        Empty(13),
        Short(4), Comment("  * Offset -> step or non SFC description list"),
        Short(16), Comment("  * Offset -> transition description list"),
        // S1: fetch 6, copy 6, end 2, padded to 16; its empty N action has no code.
        Short(32), Short(16), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :S1"),
        Short(48), Short(12), Comment("  * end sequence :T1"),
        Short(0), Short(0), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :S2"),
    };
    expected.insert(expected.end(), fetch.begin(), fetch.end());
    expected.insert(expected.end(), {m.Code(45), m.Sym(N("A")), m.Sym(N("B")), m.Code(234), Zero(), Zero(),
                                     Comment("  * end block :S1")});
    expected.insert(expected.end(), fetch.begin(), fetch.end());
    expected.insert(expected.end(), {m.Code(107), m.Sym(N("T1")), m.Sym(N("C")), Comment("  * end block :T1"),
                                     Empty(19), Empty(11)});
    EXPECT_EQ(From(CloseAndRead(), 12), expected);
}

// A link is resolved to a field of the block's type, so a name without a field has no offset to
// write. Generation then returns -1 before record 13, the start of the descriptions and code, is
// written.
TEST_F(SfcFbGenTest, ALinkToAnElementThatIsNoFieldFailsTheFile) {
    auto s1 = DCP_NewSfcElement(DCP_KIND_STEP);
    auto t1 = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    s1->SetName("S1"), t1->SetName("T1");
    // The compile named the link "__NOWHERE"; the message says what the user wrote.
    s1->SetSuccessors({"__NOWHERE"});
    GCOB_BlockList blocks = DCP_BuildCodeBlocks({s1.get(), t1.get()});
    OpenObject();
    auto gen = Generator();
    EXPECT_EQ(gen->GenCiToObj("FB1", &blocks), -1);
    EXPECT_TRUE(From(CloseAndRead(), 13).empty());
    // Stops the test unless there is exactly one message, since the checks below index the first
    // line.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, gcob_msg::SFC_LINK_UNKNOWN);
    EXPECT_NE(sink.lines[0].text.find("NOWHERE"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(sink.lines[0].text.find("__"), std::string::npos) << sink.lines[0].text;
}

// Each operator must come out as 6 bytes, a code and two operands: the child and the third
// argument. The first argument, C, is dropped.
TEST_F(SfcFbGenTest, SfcOperatorsTakeTheirInstanceForms) {
    Var("CH", T_CHILD);
    const struct {
        uint8_t ci;
        uint16_t code;
    } cases[] = {{13, 352}, {14, 354}, {15, 353}, {16, 355}, {43, 751}, {44, 752}};
    // The codes do not follow the operator numbers in step, as 14 gives 354 and 15 gives 353, so
    // each pair is listed. A new object and generator per pass keep one instruction in each file.
    for (const auto& c : cases) {
        OpenObject();
        auto gen = Generator();
        cls_gclb0cin ci = Ins(c.ci, N("C"), N("CH"), N("A"));
        EXPECT_EQ(gen->GenInsSfcOperator(ci, GCOB_EMIT), 6);
        EXPECT_EQ(CloseAndRead(), (std::vector<CodegenRecord>{m.Code(c.code), m.Sym(N("CH")), m.Sym(N("A"))}));
    }
    OpenObject();
    auto gen = Generator();
    // The status operator returns a value, so here the first argument is kept and comes out as the
    // first operand, ahead of the child.
    cls_gclb0cin status = Ins(CI_STATUS, N("C"), N("CH"), N("A"));
    gen->GenInsSfcOperator(status, GCOB_EMIT);
    EXPECT_EQ(CloseAndRead(),
              (std::vector<CodegenRecord>{m.Code(356), m.Sym(N("C")), m.Sym(N("CH")), m.Sym(N("A"))}));
}

// An indexed read of the instance at a step's offset, with a TIME target, has to be moved on to
// the step's T field. For S2 that is 12 + 4 = 16, and the index operand must then name a constant
// for 16 in place of the one for 12.
TEST_F(SfcFbGenTest, TheTimeOfAStepIsReadFromItsTField) {
    Var("TM", T_TIME);
    cls_gclb0smb* twelve = Sym(OBJ_C, "__CDINT12", T_DINT);
    twelve->put_valeur("12");
    pou.RegisterConstant(twelve);
    cls_gclb0smb* zero = Sym(OBJ_C, "__CDINT0", T_DINT);
    zero->put_valeur("0");
    pou.RegisterConstant(zero);
    Sym(OBJ_O, "SELF", STO_L);
    auto gen = Generator();
    cls_gclb0cin read = Ins(CI_A5, N("TM"), N("SELF"), N("__CDINT12"));  // S2 sits at 12, its T at 4 inside
    // The access is announced to the generator before the lookup. The test itself registers
    // constants for 12 and 0 but none for 16, yet the lookup has to return one.
    gen->OnIndexedAccess(read);
    bool found = false;
    int32_t offset = 0;
    const cls_gclb0smb* constant = gen->FindStepTimeField(read._m_lArg3, read._m_lArg1, found, offset);
    ASSERT_TRUE(found);
    EXPECT_EQ(offset, 16);
    ASSERT_NE(constant, nullptr);
    // AdjustIndex changes the index it is given, so a copy is passed and the number it leaves
    // there is compared with that of the constant found.
    int32_t index = read._m_lArg3;
    gen->AdjustIndex(read, index);
    EXPECT_EQ(index, constant->GetNumber());

    // The step itself is read when the target is no TIME.
    cls_gclb0cin plain = Ins(CI_A5, N("A"), N("SELF"), N("__CDINT0"));
    index = plain._m_lArg3;
    gen->AdjustIndex(plain, index);
    EXPECT_EQ(index, plain._m_lArg3);
}

}  // namespace
