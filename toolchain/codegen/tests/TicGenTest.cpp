// The TIC code generator: jump encodings, block outputs, memory copies, bit
// access, and the faults it refuses (no code, a jump out of reach, a
// missing label, code too large, a result never assigned).
#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/codegen/Gcob_TicGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gclb;

namespace {

struct TicGenTest : CodegenFixture {
    TicGenTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("C", T_BOOL);
        Var("TRI", T_DINT | DC_TRANS);
    }

    // The callers open the object file before they call this. SetUpCodeWriter is for tests that
    // call a GenIns method directly; GenerateOneByteItems does without it because it goes through
    // GenCiToObj. Both builders set m_lRefSize before SetAddressMode, and new ones should keep
    // that order.
    std::unique_ptr<gcob0gpc> Generator(int mode) {
        auto gen = std::make_unique<gcob0gpc>(ctx);
        gen->m_lRefSize = mode == 2 ? 4 : 2;
        gen->SetAddressMode(mode);
        gen->SetUpCodeWriter();
        return gen;
    }

    // A plain POU body of CI text, generated in address mode `mode`.
    std::vector<CodegenRecord> GenerateBody(const std::string& ci, int32_t& result, gcob0gpc** kept = nullptr,
                                            int mode = 1) {
        // The element, the blocks and the generator are kept in members because the blocks point
        // into the element's code lists and tests read sizes and error counts after the call. A
        // second call replaces all three, so pointers from an earlier call, `kept` included, are
        // then no longer valid.
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = ReadCi(ci);
        blocks = DCP_BuildCodeBlocks({body.get()});
        OpenObject();
        gen = Generator(mode);
        result = gen->GenCiToObj("P", &blocks);
        if (kept) *kept = gen.get();
        return CloseAndRead();
    }

    // Generates `blocks` with one-byte items and no code alignment: a copy is
    // 3 bytes, a return 1, the end of a block 1.
    int32_t GenerateOneByteItems() {
        OpenObject();
        gen = std::make_unique<gcob0gpc>(ctx);
        gen->m_lRefSize = 1;
        gen->m_lCodeAlign = 1;
        gen->SetAddressMode(1);
        const int32_t result = gen->GenCiToObj("P", &blocks);
        // The records are dropped, as the callers look only at the result, the sizes and the
        // messages.
        CloseAndRead();
        return result;
    }

    // Message numbers in the order they were posted. The sink gathers lines over the whole test,
    // so a loop that checks one case at a time has to clear sink.lines first.
    std::vector<int32_t> Posted() const {
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines) numbers.push_back(l.number);
        return numbers;
    }

    // Looks for a tag 24 record whose first two bytes are both zero, which is how an instruction
    // without a code would show in the output.
    static bool HasCodeZero(const std::vector<CodegenRecord>& records) {
        for (const CodegenRecord& r : records)
            if (r.tag == 24 && r.payload[0] == 0 && r.payload[1] == 0) return true;
        return false;
    }

    // `blocks` holds plain pointers into `body`, so `body` must live as long as the blocks are in
    // use. Tests that build their own elements keep them in local variables and fill only
    // `blocks`.
    std::unique_ptr<DCP_CSfcObject> body;
    GCOB_BlockList blocks;
    std::unique_ptr<gcob0gpc> gen;
};

// The short form covers -32768 to 32767, and one step past either end selects a long code that
// depends on the direction: 32768 gives 346 and -32769 gives 347 for CI_C1. The conditional jumps
// keep the sign of a long displacement, but a long backward CI_I1 writes its distance as a
// positive number, so -40000 becomes code 345 with 40000.
TEST_F(TicGenTest, JumpsTakeTheLongFormBeyondSixteenBits) {
    const struct {
        uint8_t ci;
        int32_t displacement;
        uint16_t code;
        int32_t written;
    } cases[] = {
        {CI_C1, 32767, 65, 32767},   {CI_C1, 32768, 346, 32768},   {CI_C1, -32768, 65, -32768},
        {CI_C1, -32769, 347, -32769}, {CI_C2, 40000, 348, 40000},  {CI_C2, -40000, 349, -40000},
        {CI_I1, -40000, 345, 40000},  {CI_I1, 40000, 344, 40000},  {CI_I1, -32768, 67, -32768},
    };
    for (int mode : {1, 2}) {
        for (const auto& c : cases) {
            OpenObject();
            auto g = Generator(mode);
            // CI_I1 has no condition operand, so it makes two items where the conditional jumps
            // make three. The expected records and the size check below follow from that.
            cls_gclb0cin ci = c.ci == CI_I1 ? Ins(CI_I1, 0) : Ins(c.ci, N("C"), 0);
            // The displacement is set by hand because the GenIns method is called directly,
            // without the pass of GenCiToObj that would place labels and jumps.
            ci._m_lOffset = c.displacement;
            const int32_t size = c.ci == CI_I1 ? g->GenInsGoto(ci, GCOB_EMIT)
                                 : c.ci == CI_C1 ? g->GenInsCI_C1(ci, GCOB_EMIT)
                                                 : g->GenInsCI_C2(ci, GCOB_EMIT);
            const ModeRecords m{mode};
            std::vector<CodegenRecord> expected = {m.Code(c.code)};
            if (c.ci != CI_I1) expected.push_back(m.Sym(N("C")));
            expected.push_back(m.Num(c.written));
            EXPECT_EQ(CloseAndRead(), expected) << c.displacement;
            EXPECT_EQ(size, static_cast<int32_t>(expected.size()) * g->m_lItemSize);
            // A displacement such as 40000 takes the long form silently in both modes. The warning
            // checked in the next test comes with 70000, which is past 65535.
            EXPECT_EQ(g->m_lErrors + g->m_lWarnings, 0);
        }
    }
}

TEST_F(TicGenTest, AJumpOutOfReachOfSixteenBitsIsAnErrorAndNotWritten) {
    OpenObject();
    auto g = Generator(1);
    cls_gclb0cin ci = Ins(CI_C1, N("C"), 0);
    ci._m_lOffset = 70000;
    // The size is still returned, three items of two bytes, although the file stays empty. Failure
    // shows in m_lErrors and the posted message, so a caller cannot detect it from the size.
    EXPECT_EQ(g->GenInsCI_C1(ci, GCOB_EMIT), 3 * 2);
    EXPECT_TRUE(CloseAndRead().empty());
    EXPECT_EQ(g->m_lErrors, 1);
    EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::JUMP_TOO_FAR});

    // Thirty-two bits carry it: the long form, with the warning.
    sink.lines.clear();
    OpenObject();
    // The same instruction object goes through the second generator, so the different outcome
    // comes from the address mode alone.
    auto wide = Generator(2);
    wide->GenInsCI_C1(ci, GCOB_EMIT);
    const ModeRecords m{2};
    EXPECT_EQ(CloseAndRead(), (std::vector<CodegenRecord>{m.Code(346), m.Sym(N("C")), m.Num(70000)}));
    EXPECT_EQ(wide->m_lErrors, 0);
    EXPECT_EQ(wide->m_lWarnings, 1);
}

TEST_F(TicGenTest, ReadingTheOutputOfAnInstanceFetchesItFirst) {
    Sym(OBJ_B, "CTU", ORG_STD);
    cls_gclb0smb* type = pou.FindByName("CTU");
    const char* inputs[] = {"CTU.CU", "CTU.R"};
    const char* outputs[] = {"CTU.CV", "CTU.Q"};
    // The counts are set before the inputs and outputs are filled in by index. CTU.Q goes in at
    // index 1, which agrees with the 1 written in the fetch below.
    type->SetInputCount(2), type->SetOutputCount(2);
    for (int i = 0; i < 2; ++i) {
        type->SetInput(i, Sym(OBJ_P, inputs[i], DC_PARAM | ACC_R | T_BOOL));
        type->SetOutput(i, Sym(OBJ_P, outputs[i], DC_PARAM | ACC_W | T_DINT));
    }
    // The instance C1 is tied to its type with SetBlockType, and its output has a symbol of its
    // own, C1.Q, which is what the copy reads. The fetch names both the output and the instance.
    Sym(OBJ_O, "C1", STO_L)->SetBlockType(type);
    Sym(OBJ_P, "C1.Q", DC_PARAM | ACC_R | T_DINT);
    GCOB_CiList code;
    code.push_back(std::make_unique<cls_gclb0cin>(Ins(CI_A3, N("A"), N("C1.Q"))));
    OpenObject();
    auto g = Generator(1);
    // Seven items of two bytes: four for the fetch (182, the output, its index, the instance) and
    // three for the copy (45 and two operands). The fetch counts towards the size of the code,
    // since jumps over it depend on that.
    EXPECT_EQ(g->GenCode(code, GCOB_EMIT), 7 * 2);
    const ModeRecords m{1};
    const std::vector<CodegenRecord> expected = {
        m.Code(182), m.Sym(N("C1.Q")), m.Num(1), m.Sym(N("C1")),
        m.Code(45), m.Sym(N("A")), m.Sym(N("C1.Q")),
    };
    EXPECT_EQ(CloseAndRead(), expected);
}

TEST_F(TicGenTest, AMemoryCopyCountsFiveItemsAndAJumpOverItToo) {
    cls_gclb0smb* record = Make(types, OBJ_S, "REC", 0);
    // X and Y get both the record type and its size of 12 bytes. That size becomes the last item
    // of the copy, and the assignment turns into code 335 instead of a typed copy.
    record->SetSize(12);
    for (const char* name : {"X", "Y"}) {
        cls_gclb0smb* v = Var(name, 0);
        v->SetTypeSymbol(record);
        v->SetSize(12);
    }
    for (int mode : {1, 2}) {
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = ReadCi("_GOTO L\nX := Y\nL :\n");
        blocks = DCP_BuildCodeBlocks({body.get()});
        OpenObject();
        gen = Generator(mode);
        ASSERT_EQ(gen->GenCiToObj("P", &blocks), 0);
        const int32_t w = gen->m_lItemSize;
        const ModeRecords m{mode};
        const std::vector<CodegenRecord> records = CloseAndRead();
        // The jump's displacement is exactly the size of the copy, so it is counted from the end
        // of the jump to the label. If the copy were sized differently from what is written, the
        // jump would land inside it or beyond the label.
        const std::vector<CodegenRecord> code = {
            m.Code(67), m.Num(GCOB_MemCopySize(w)),
            m.Code(335), Rec(18, 0, 2), m.Sym(N("X")), m.Sym(N("Y")), m.Num(12),
            m.Code(76), m.Num(0),
            m.Code(234),
        };
        // The object also holds records before and after the code, so the expected run is searched
        // for as a whole instead of comparing the complete list.
        EXPECT_NE(std::search(records.begin(), records.end(), code.begin(), code.end()), records.end()) << mode;
        EXPECT_EQ(std::next(body->m_pCodeP1->begin())->get()->_m_lSizeObj, 5 * w);
        // The jump takes two items, the copy five, the label two and the end of the block one.
        // With two-byte items that makes 20 bytes.
        EXPECT_EQ(body->m_lCodeSize, 2 * w + 5 * w + 2 * w + w);  // a multiple of 4: no padding
    }
}

TEST_F(TicGenTest, BitWriteOnAnIntUsesItsTypedCode) {
    Var("V", T_INT);
    Var("I", T_INT);
    Sym(OBJ_C, "K3", T_DINT)->put_valeur("3");
    Sym(OBJ_F, "__ANAWBIT", ORG_SYS);
    // Starts at -1 so that the 0 checked below must have been stored by the generation.
    int32_t result = -1;
    const std::vector<CodegenRecord> records =
        GenerateBody("_PUSH_PAR V\n_PUSH_PAR I\n_PUSH_PAR K3\nA := _CALL __ANAWBIT\n", result);
    EXPECT_EQ(result, 0);
    const ModeRecords m{1};
    // The three pushes and the call collapse into one instruction of four items. The second
    // parameter pushed, I, comes first in the code, then V, and the constant K3 is written as its
    // value 3 and not as a symbol reference.
    const std::vector<CodegenRecord> code = {m.Code(730), m.Sym(N("I")), m.Sym(N("V")), m.Num(3), m.Code(234)};
    EXPECT_NE(std::search(records.begin(), records.end(), code.begin(), code.end()), records.end());
}

TEST_F(TicGenTest, AnInstructionWithoutCodeFailsThePouAndWritesNoCodeZero) {
    const char* const bodies[] = {
        "TRI := A + B\n",  // additions have no form inside a transition condition
        "A := B\n",        // with an unknown CI code, below
    };
    for (const char* text : bodies) {
        sink.lines.clear();
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = ReadCi(text);
        // The code is overwritten after the text has been read, so the instruction keeps valid
        // operands and only its CI code is unknown to the generator.
        if (std::string(text) == "A := B\n") body->m_pCodeP1->front()->_m_ucCodeCi = 99;
        blocks = DCP_BuildCodeBlocks({body.get()});
        OpenObject();
        gen = Generator(1);
        EXPECT_EQ(gen->GenCiToObj("P", &blocks), -1) << text;
        EXPECT_EQ(gen->m_lErrors, 1) << text;
        EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::NOT_TRANSLATABLE}) << text;
        // The file is still closed and read after the failure. It must contain neither a zero code
        // in place of the instruction nor a record with tag 19.
        const std::vector<CodegenRecord> records = CloseAndRead();
        EXPECT_FALSE(HasCodeZero(records));
        EXPECT_TRUE(From(records, 19).empty());
    }
}

TEST_F(TicGenTest, AMissingLabelIsReportedForTheFirstOpenJumpOfASection) {
    // A return before the jump does not hide its missing label.
    for (const char* text : {"_GOTO L1\n_GOTO L2\n_RET\n", "_RET\n_GOTO L1\n_GOTO L2\n"}) {
        sink.lines.clear();
        int32_t result = 0;
        const std::vector<CodegenRecord> records = GenerateBody(text, result);
        EXPECT_EQ(result, -1) << text;
        // Two labels are missing but only one error is counted: the report stops at the first open
        // jump of the section, L1, whose name stands between colons in the message.
        EXPECT_EQ(gen->m_lErrors, 1) << text;
        ASSERT_EQ(Posted(), std::vector<int32_t>{gcob_msg::LABEL_MISSING}) << text;
        EXPECT_NE(sink.lines[0].text.find(":L1:"), std::string::npos) << sink.lines[0].text;
        EXPECT_TRUE(From(records, 19).empty()) << text;
    }
}

TEST_F(TicGenTest, CodeOfMoreThan65535BytesIsAnError) {
    // The copies make 21844 x 3 = 65532 bytes. Two returns and the end of the block bring that to
    // 65535, the largest size accepted; a third return makes 65536 and fails.
    for (int returns : {2, 3}) {
        sink.lines.clear();
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = std::make_unique<GCOB_CiList>();
        // One-byte items: a copy is 3, a return 1, the end of the block 1.
        for (int i = 0; i < 21844; ++i)
            body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_A3, N("A"), N("B"))));
        for (int i = 0; i < returns; ++i) body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_I2)));
        blocks = DCP_BuildCodeBlocks({body.get()});
        const int32_t result = GenerateOneByteItems();
        if (returns == 2) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(body->m_lCodeSize, 65535);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::CODE_TOO_LARGE});
        }
    }
}

// The code offsets of the descriptions hold 16 bits: code within the limit
// whose last block starts past 65535 behind the descriptions is refused too.
TEST_F(TicGenTest, ABlockStartingPastSixteenBitOffsetsIsAnError) {
    // Two elements are needed because the offset at fault is that of the second block. Its code
    // starts 65530 bytes into the code, and the descriptions in front, 12 bytes of values for each
    // plain element, push it past 65535, while the code alone stays within the limit.
    std::unique_ptr<DCP_CSfcObject> first = DCP_NewSfcElement(DCP_KIND_PLAIN);
    std::unique_ptr<DCP_CSfcObject> second = DCP_NewSfcElement(DCP_KIND_PLAIN);
    first->SetName("P");
    second->SetName("Q");
    first->m_pCodeP1 = std::make_unique<GCOB_CiList>();
    second->m_pCodeP1 = std::make_unique<GCOB_CiList>();
    // 21843 copies and the end of the block make 65530 bytes; a return and
    // the end of the block 2 more, 65532 in all.
    for (int i = 0; i < 21843; ++i)
        first->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_A3, N("A"), N("B"))));
    second->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_I2)));
    blocks = DCP_BuildCodeBlocks({first.get(), second.get()});
    const int32_t result = GenerateOneByteItems();
    // The size of the first block is set even though the POU is refused. The check shows that the
    // refusal is due to the offset and not to an unexpected size: 21843 x 3 + 1 = 65530.
    EXPECT_EQ(first->m_lCodeSize, 65530);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::CODE_TOO_LARGE});
}

// The SFC link tables, their lists and the transition description list are
// found by 16-bit offsets: a chart whose last list or transition list starts
// past 65535 is refused with its message, not written with wrapped offsets.
// Each step has a link entry of 4 bytes, a successor list of 4 (one name and
// the end) and a description of 12: the last list starts at 8 x steps + 20,
// and a transition behind the steps is described at 12 x steps + 4.
TEST_F(TicGenTest, SfcTablesPastSixteenBitOffsetsAreRefused) {
    Var("S0", T_BOOL | DC_STEP);
    Var("T1", T_BOOL | DC_TRANS);
    struct Case {
        int steps;
        bool transitionFirst;
        bool accepted;
    };
    // Each pair sits on both sides of one limit. With the transition first, the last list starts
    // at 8 x 8189 + 20 = 65532, then at 8 x 8190 + 20 = 65540. With it last, its description
    // starts at 12 x 5460 + 4 = 65524, then at 12 x 5461 + 4 = 65536, while the lists stay far
    // below the limit.
    const Case cases[] = {{8189, true, true}, {8190, true, false}, {5460, false, true}, {5461, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        sink.lines.clear();
        std::vector<std::unique_ptr<DCP_CSfcObject>> steps;
        // Plain pointers for DCP_BuildCodeBlocks; `steps` and `transition` own the elements and
        // must outlive the generation.
        std::vector<DCP_CSfcObject*> elements;
        for (int i = 0; i < c.steps; ++i) {
            steps.push_back(DCP_NewSfcElement(DCP_KIND_STEP));
            steps.back()->SetName("S" + std::to_string(i));
            steps.back()->SetSuccessors({"T1"});
            elements.push_back(steps.back().get());
        }
        std::unique_ptr<DCP_CSfcObject> transition = DCP_NewSfcElement(DCP_KIND_TRANSITION);
        transition->SetName("T1");
        // The position decides which limit is reached: in front, the transition is described near
        // the start and only the lists can run over; behind the steps, its description is moved on
        // by 12 bytes for each of them.
        elements.insert(c.transitionFirst ? elements.begin() : elements.end(), transition.get());
        blocks = DCP_BuildCodeBlocks(elements);
        OpenObject();
        gen = Generator(1);
        const int32_t result = gen->GenCiToObj("P", &blocks);
        const std::vector<CodegenRecord> records = CloseAndRead();
        if (c.accepted) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(sink.lines.empty());
            EXPECT_FALSE(From(records, 11).empty());
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(gen->m_lErrors, 1);
            EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::SFC_TABLES_TOO_LARGE});
            // The message names the offset that did not fit, which tells the two kinds of overflow
            // apart although they share one message number.
            EXPECT_NE(sink.lines[0].text.find(c.transitionFirst ? "65540" : "65536"), std::string::npos)
                << sink.lines[0].text;
            EXPECT_TRUE(From(records, 19).empty());
        }
    }
}

// The symbols of a resource are numbered on from POU to POU: a reference
// of a 16-bit target's code holds the low 16 bits of a larger number only,
// which names another symbol. The POU fails with the resource named; a
// 32-bit target writes the number whole.
TEST_F(TicGenTest, ASymbolNumberPastSixteenBitsFailsTheCodeOfASixteenBitTarget) {
    cls_gclb0smb* far = pou.NewSymbol(OBJ_V);
    far->SetCode(OBJ_V | STO_L | T_DINT);
    far->put_text("FAR");
    // 0x10005 is the first number range past 16 bits with 5 in its low half, so a cut reference
    // would silently point to symbol 5.
    far->SetNumber(0x10005);
    pou.Add(far);
    cls_gctr0cmd request;
    // The resource name in the message is the last folder of this path, so the context has to be
    // initialised with the request before anything is generated.
    request.m_strOutputFolder = "/p/CONFIG1/RESOURCE1/";
    ctx.Init(&request);
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        sink.lines.clear();
        int32_t result = 0;
        const std::vector<CodegenRecord> records = GenerateBody("FAR := B\n_RET\n", result, nullptr, mode);
        if (mode == 1) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(gen->m_lErrors, 1);
            ASSERT_EQ(Posted(), std::vector<int32_t>{gcob_msg::REFERENCE_TOO_WIDE});
            EXPECT_NE(sink.lines[0].text.find(":RESOURCE1:"), std::string::npos) << sink.lines[0].text;
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(sink.lines.empty());
            const std::vector<CodegenRecord> code = From(records, 13);
            EXPECT_NE(std::find(code.begin(), code.end(), ModeRecords{2}.Sym(0x10005)), code.end());
        }
    }
}

TEST_F(TicGenTest, AFunctionThatNeverAssignsItsResultHasNoCodePart) {
    cls_gclb0smb* f = Sym(OBJ_F, "F", ORG_PRJ);
    // The result of a function is the variable that has the function's name. The body below
    // assigns only A, so the check finds no store to it.
    Var("F", T_DINT);
    ctx.SetPou(f);
    int32_t result = 0;
    const std::vector<CodegenRecord> records = GenerateBody("A := B\n", result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Posted(), std::vector<int32_t>{gcob_msg::RESULT_NEVER_ASSIGNED});
    // The error stops the POU before the code part is written, so no record with tag 13 may appear
    // at all.
    EXPECT_TRUE(From(records, 13).empty());
    ctx.SetPou(nullptr);
}

TEST_F(TicGenTest, AFunctionFetchesItsParametersAndStoresItsResultAtEachReturnAndAtTheEnd) {
    cls_gclb0smb* f = Sym(OBJ_F, "F", ORG_PRJ);
    cls_gclb0smb* in = Var("IN", T_DINT | DC_PARAM | ACC_R);
    // The order counts from 1 while SetPar takes an index from 0. The fetch at the start of the
    // code carries the 1.
    in->SetOrder(1);
    f->SetCount(1);
    f->SetPar(0, in);
    cls_gclb0smb* result = Var("F", T_DINT | DC_PARAM | ACC_W);
    ctx.SetPou(f);
    body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    body->SetName("F");
    body->m_pCodeP1 = std::make_unique<GCOB_CiList>();
    // The instructions are built from symbol numbers because the function and its result are both
    // named F, and a name alone would not tell which one is meant.
    body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_A3, result->GetNumber(), in->GetNumber())));
    body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_I2)));
    blocks = DCP_BuildCodeBlocks({body.get()});
    OpenObject();
    gen = Generator(1);
    EXPECT_EQ(gen->GenCiToObj("F", &blocks), 0);
    const ModeRecords m{1};
    // The parameter fetch stands before the first instruction. The result is stored twice: ahead
    // of the return, where it is needed before control leaves, and again before the end of the
    // block for code that runs through to the end. The second store is written even here, where
    // the last instruction is a return.
    const std::vector<CodegenRecord> code = {
        m.Code(171), m.Sym(in->GetNumber()), m.Num(1),
        m.Code(45), m.Sym(result->GetNumber()), m.Sym(in->GetNumber()),
        m.Code(176), m.Num(0), m.Sym(result->GetNumber()), m.Code(68),
        m.Code(176), m.Num(0), m.Sym(result->GetNumber()),
        m.Code(234),
    };
    const std::vector<CodegenRecord> records = CloseAndRead();
    EXPECT_NE(std::search(records.begin(), records.end(), code.begin(), code.end()), records.end());
    // The store at the end belongs to the last instruction's size.
    EXPECT_EQ(body->m_pCodeP1->back()->_m_lSizeObj, 4 * 2 + 3 * 2);
    ctx.SetPou(nullptr);
}

TEST_F(TicGenTest, AnSfcChildThatIsNeverStartedIsAWarning) {
    cls_gclb0smb* program = Sym(OBJ_B, "PRG", ORG_PRJ);
    Var("PRG.__CH1", T_CHILD);
    Var("PRG.__CH2", T_CHILD);
    Sym(OBJ_X, "GSTART", 0);
    ctx.SetPou(program);
    body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    body->SetName("PRG");
    body->m_pCodeP1 = std::make_unique<GCOB_CiList>();
    // CH1 counts as started because it is pushed as the parameter of the GSTART call that follows.
    // CH2 is declared but appears in no instruction, so it alone is reported.
    body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_P1, N("PRG.__CH1"))));
    body->m_pCodeP1->push_back(std::make_unique<cls_gclb0cin>(Ins(CI_A4, N("C"), N("GSTART"))));
    blocks = DCP_BuildCodeBlocks({body.get()});
    OpenObject();
    gen = Generator(1);
    // A child that is never started does not fail the POU: the result stays 0 and only m_lWarnings
    // goes up.
    EXPECT_EQ(gen->GenCiToObj("PRG", &blocks), 0);
    CloseAndRead();
    EXPECT_EQ(gen->m_lWarnings, 1);
    ASSERT_EQ(Posted(), std::vector<int32_t>{gcob_msg::CHILD_NEVER_STARTED});
    // The message shows the child's own name, without the program name and the "__" in front of
    // it.
    EXPECT_NE(sink.lines[0].text.find(":CH2:"), std::string::npos) << sink.lines[0].text;
    ctx.SetPou(nullptr);
}

}  // namespace
