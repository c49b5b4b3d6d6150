// SFC element records: sizes, offsets, descriptions and the code blocks of
// a list of elements.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/codegen/tests/CodegenFixture.h"
#include "toolchain/linker/Dri_Crwof.h"

#include <gtest/gtest.h>

namespace {

using SfcObjectTest = CodegenFixture;

// The padding is the number of bytes up to the next multiple of the alignment: 6 needs 2 to reach
// 8, and 12 is already a multiple of 4. An alignment of 0 must give 0, since a plain remainder
// would divide by zero.
TEST(SfcObjectPadding, PadsUpToTheAlignment) {
    EXPECT_EQ(DCP_CSfcObject::GetPadding(12, 4), 0);
    EXPECT_EQ(DCP_CSfcObject::GetPadding(6, 4), 2);
    EXPECT_EQ(DCP_CSfcObject::GetPadding(4, 8), 4);
    EXPECT_EQ(DCP_CSfcObject::GetPadding(5, 0), 0);
}

TEST(SfcObjectSizes, EachKindStoresItsSizeAndOffset) {
    DCP_CStep step;
    // The 2 is the end-of-block size, which a step counts: 6 + 2 = 8 needs no padding, while 5 + 2
    // = 7 takes one byte, kept in m_ucPad.
    EXPECT_EQ(step.ComputeSize(6, 2, 0, "P", 4), 8);  // "P" is the P1 action
    EXPECT_EQ(step.m_lSizeP1, 8);
    EXPECT_EQ(step.ComputeSize(5, 2, 0, "N", 4), 8);
    EXPECT_EQ(step.m_ucPad, 1);
    // SetOffset stores the running offset for the named action and returns the offset behind its
    // code, 20 + 8 = 28. An action without code, or an unknown qualifier such as "X", returns the
    // offset unchanged.
    EXPECT_EQ(step.SetOffset(20, "P1"), 28);
    EXPECT_EQ(step.SetOffset(28, "P0"), 28);  // no P0 code: offset 0
    EXPECT_EQ(step.m_lOffsetP0, 0);
    EXPECT_EQ(step.SetOffset(28, "X"), 28);

    DCP_CTransition transition;
    EXPECT_EQ(transition.ComputeSize(6, 2, 0, "", 4), 8);  // the end-of-block size is not counted
    EXPECT_EQ(transition.SetOffset(40, ""), 48);
    EXPECT_EQ(transition.m_lOffset, 40);
    EXPECT_EQ(transition.GetDescSize(8, 2), 8);
    EXPECT_EQ(step.GetDescSize(8, 2), 16);

    DCP_CSfcObject plain;
    EXPECT_EQ(plain.SetOffset(16, "P1"), 16);
    EXPECT_EQ(plain.m_lCodeOffset, 0);
}

TEST(SfcObjectNames, NameListsKeepNonEmptyNamesInUpperCase) {
    DCP_CSfcObject e;
    e.SetName("step1");
    EXPECT_EQ(e.m_strName, "STEP1");
    e.SetSuccessors({"", "t1", ""});
    ASSERT_TRUE(e.m_pSuccessors);
    EXPECT_EQ(*e.m_pSuccessors, std::vector<std::string>{"T1"});
    // A list whose names are all empty leaves the pointer null instead of pointing to an empty
    // vector, so a reader has to test the pointer before using the list.
    e.SetPredecessors({"", ""});
    EXPECT_FALSE(e.m_pPredecessors);
}

TEST(SfcObjectBlocks, BlocksComeInTheOrderP1P0NAndOneForAnElementWithoutCode) {
    auto step = DCP_NewSfcElement(DCP_KIND_STEP);
    // The three lists are assigned in another order than the one expected below, so the block
    // order can only come from DCP_BuildCodeBlocks.
    step->m_pCodeN = std::make_unique<GCOB_CiList>();
    step->m_pCodeP1 = std::make_unique<GCOB_CiList>();
    step->m_pCodeP0 = std::make_unique<GCOB_CiList>();
    auto empty = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    EXPECT_FALSE(DCP_NewSfcElement(4));
    const GCOB_BlockList blocks = DCP_BuildCodeBlocks({step.get(), empty.get()});
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].m_strQualifier, "P1");
    EXPECT_EQ(blocks[1].m_strQualifier, "P0");
    EXPECT_EQ(blocks[2].m_strQualifier, "N");
    EXPECT_EQ(blocks[2].m_pCode, step->m_pCodeN.get());
    EXPECT_EQ(blocks[3].m_pCode, nullptr);
    EXPECT_TRUE(blocks[3].IsSfc());
    EXPECT_FALSE(blocks[3].IsStep());
}

TEST_F(SfcObjectTest, DescriptionsAreTwoByteValuesAndTheirPadding) {
    OpenObject();
    dri_Crwof writer(ctx.Out().GetFile());
    DCP_CStep step;
    // 70000 does not fit in two bytes. WriteDesc keeps the low 16 bits, 70000 - 65536 = 4464, and
    // reports nothing.
    step.m_lOffsetP1 = 32, step.m_lSizeP1 = 8, step.m_lOffsetN = 70000;
    DCP_CTransition transition;
    transition.m_lOffset = 40, transition.m_lSize = 8;
    DCP_CSfcObject plain;
    plain.m_lCodeOffset = 16, plain.m_lCodeSize = 28;
    // The return value is the padding written, not the size of the description: six values of two
    // bytes make 12, and 4 more reach 16. A transition has two values, 4 bytes, and also needs 4
    // to reach 8.
    EXPECT_EQ(step.WriteDesc(writer, 8, 2), 4);
    EXPECT_EQ(transition.WriteDesc(writer, 8, 2), 4);
    EXPECT_EQ(plain.WriteDesc(writer, 4, 2), 0);
    EXPECT_TRUE(step.m_bWritten);
    const std::vector<CodegenRecord> expected = {
        Short(32), Short(8), Short(70000 & 0xFFFF), Short(0), Short(0), Short(0),
        Short(40), Short(8),
        Short(16), Short(28), Short(0), Short(0), Short(0), Short(0),
    };
    EXPECT_EQ(CloseAndRead(), expected);
}

}  // namespace
