// Object files of hand-written CI: a plain ST body and an SFC in both
// address modes, record by record as the object file format lays them out.
#include "toolchain/codegen/Gcob_TicGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

struct ObjectFileTest : CodegenFixture, ::testing::WithParamInterface<int> {
    ObjectFileTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("C", T_BOOL);
    }

    // Generates with the item size of the address mode: 2 bytes in mode 1,
    // 4 in mode 2; table offsets are 2 bytes, code and tables align to 4.
    std::vector<CodegenRecord> Generate(GCOB_BlockList& blocks, int32_t* result = nullptr) {
        OpenObject();
        gcob0gpc gen(ctx);
        gen.m_lRefSize = GetParam() == 2 ? 4 : 2;
        gen.m_lOffsetSize = 2;
        gen.m_lCodeAlign = 4;
        gen.m_lTableAlign = 4;
        gen.SetAddressMode(GetParam());
        const int32_t r = gen.GenCiToObj("P", &blocks);
        if (result) *result = r;
        EXPECT_EQ(gen.m_lErrors, 0);
        return CloseAndRead();
    }

    ModeRecords m{GetParam()};
    int32_t w = GetParam() == 2 ? 4 : 2;
};

TEST_P(ObjectFileTest, PlainBody) {
    auto body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    body->SetName("P");
    body->m_pCodeP1 = ReadCi("C := A < B\n_IF C _GOTO L\nA := B\nL :\n_RET\n");
    GCOB_BlockList blocks = DCP_BuildCodeBlocks({body.get()});
    int32_t result = -1;
    const std::vector<CodegenRecord> records = Generate(blocks, &result);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), Text(10, "P"));

    // Compare 4 items, jump 3, copy 3, label 2, return 1, end of block 1:
    // 14 items; the jump passes over the copy (3 items).
    const std::vector<CodegenRecord> expected = {
        Empty(12), Rec(40, 0xFFFE, 2), Empty(13),
        Short(4), Comment("  * Offset -> step or non SFC description list"),
        Short(0), Comment("  * Offset -> transition description list"),
        Short(16), Short(14 * w), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :P"),
        m.Code(15), m.Sym(N("C")), m.Sym(N("A")), m.Sym(N("B")),
        m.Code(65), m.Sym(N("C")), m.Num(3 * w),
        m.Code(45), m.Sym(N("A")), m.Sym(N("B")),
        m.Code(76), m.Num(0),
        m.Code(68),
        m.Code(234),
        Comment("  * end block :P"),
        Empty(19), Empty(11),
    };
    EXPECT_EQ(From(records, 12), expected);
    for (const CodegenRecord& r : records) {
        if (r.tag == 24) {
            EXPECT_EQ(r.payload.size(), static_cast<size_t>(w));
        }
    }
}

TEST_P(ObjectFileTest, SfcWithTwoStepsAndATransition) {
    Var("S1", T_BOOL | DC_STEP);
    Var("T1", T_BOOL | DC_TRANS);
    Var("S2", T_BOOL | DC_STEP);
    Chart chart;
    chart.s1->m_pCodeP1 = ReadCi("A := B\n");
    chart.t1->m_pCodeP1 = ReadCi("T1 := C\n");
    GCOB_BlockList blocks = chart.Blocks();
    int32_t result = -1;
    const std::vector<CodegenRecord> records = Generate(blocks, &result);
    EXPECT_EQ(result, 0);

    // Header: two symbol items and four 2-byte values; link entries 4 bytes.
    const int32_t h = 2 * w + 8;
    const int32_t lists = h + 5 * 4;  // after 2 step entries, 1 transition entry, 2 ends
    const CodegenRecord end = GetParam() == 2 ? Rec(54, 0, 4) : Short(0);
    // Step S1: copy (3 items) and end of block; T1: copy, padded to 4.
    const int32_t s1Size = 4 * w;
    const int32_t t1Size = 3 * w + (GetParam() == 2 ? 0 : 2);
    std::vector<CodegenRecord> expected = {
        Empty(12), Rec(40, 0xFFFE, 2),
        m.Sym(N("T1")), Comment("  * first transition"),
        m.Sym(N("S1")), Comment("  * first step"),
        Short(1), Comment("  * number of transition"),
        Short(2), Comment("  * number of step"),
        Short(h), Comment("  * Offset -> link step table"),
        Short(h + 12), Comment("  * Offset -> link transition table"),
        Short(0), Short(lists), Comment("  * Offsets -> predecessor and successor of S1"),
        Short(lists + 2 * w), Short(0), Comment("  * Offsets -> predecessor and successor of S2"),
        Short(0), Short(0), Comment(" * Terminated"),
        Short(lists + 4 * w), Short(lists + 6 * w), Comment("  * Offsets -> predecessor and successor of T1"),
        Short(0), Short(0), Comment(" * Terminated"),
        m.Sym(N("T1")), Comment("  * successor of the step S1"), end, Comment("  * Terminated"),
        m.Sym(N("T1")), Comment("  * predecessor of the step S2"), end, Comment("  * Terminated"),
        m.Sym(N("S1")), Comment("  * predecessor of the transition T1"), end, Comment("  * Terminated"),
        m.Sym(N("S2")), Comment("  * successor of the transition T1"), end, Comment("  * Terminated"),
        Empty(13),
        // Descriptions: S1 and T1 before S2; code after 4 + 12 + 4 + 12 bytes.
        Short(4), Comment("  * Offset -> step or non SFC description list"),
        Short(16), Comment("  * Offset -> transition description list"),
        Short(32), Short(s1Size), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :S1"),
        Short(32 + s1Size), Short(t1Size), Comment("  * end sequence :T1"),
        Short(0), Short(0), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :S2"),
        m.Code(45), m.Sym(N("A")), m.Sym(N("B")), m.Code(234), Comment("  * end block :S1"),
        m.Code(107), m.Sym(N("T1")), m.Sym(N("C")),
    };
    if (GetParam() == 1) expected.insert(expected.end(), {Zero(), Zero()});
    expected.insert(expected.end(), {Comment("  * end block :T1"), Empty(19), Empty(11)});
    EXPECT_EQ(From(records, 12), expected);
}

TEST_P(ObjectFileTest, ANullBlockListWritesNothing) {
    OpenObject();
    gcob0gpc gen(ctx);
    gen.SetAddressMode(GetParam());
    EXPECT_EQ(gen.GenCiToObj("P", nullptr), 0);
    EXPECT_EQ(gen.m_lErrors, 0);
    EXPECT_TRUE(CloseAndRead().empty());
}

TEST_P(ObjectFileTest, ElementsWithoutCodeGetDescriptionsOnly) {
    auto body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    body->SetName("P");
    GCOB_BlockList blocks = DCP_BuildCodeBlocks({body.get()});
    EXPECT_EQ(From(Generate(blocks), 12), PlainWithoutCode("P"));
}

INSTANTIATE_TEST_SUITE_P(AddressModes, ObjectFileTest, ::testing::Values(1, 2));

}  // namespace
