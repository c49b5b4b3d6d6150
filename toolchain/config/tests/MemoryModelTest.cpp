// The target memory model.
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Types.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryModelTest, AFreshModelHasTheDefaultTarget) {
    DDM_CMemoryModel m;
    const int32_t classes[] = {DDM_CLASS_SHORT, DDM_CLASS_LONG, DDM_CLASS_BYTE, DDM_CLASS_ADDRESS, DDM_CLASS_POINTER,
                               DDM_CLASS_LONGLONG};
    const int32_t bytes[] = {2, 4, 1, 2, 4, 8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.GetNbBytes(classes[i]), bytes[i]) << classes[i];
    EXPECT_EQ(m.GetNbBytes(5), 0);
    EXPECT_EQ(m.GetAlignShort(), 2);
    EXPECT_EQ(m.GetAlignLong(), 4);
    EXPECT_EQ(m.GetAlignLongLong(), 4);
    EXPECT_EQ(m.GetAlignByte(), 1);
    EXPECT_EQ(m.GetAlignClass8(), 4);
    EXPECT_EQ(m.GetAlignAddress(), 2);
    EXPECT_EQ(m.GetMaxAddress(), 0xFFFEu);
    EXPECT_EQ(m.GetNbAddressBits(), 16);
    EXPECT_EQ(m.GetNbBlocks(), 1u);
    EXPECT_EQ(m.CheckModel(), 0);
}

TEST(MemoryModelTest, AddressRangeAndBlocks) {
    struct Case {
        int32_t maxBlock;
        int32_t width;
        uint32_t maxAddress;
        int32_t bits;
        uint32_t blocks;
    };
    for (const Case& c : {Case{0, 32, 0xFFFFFFFFu, 32, 1}, Case{32768, 16, 0x7FFF, 15, 2}, Case{0, 16, 0xFFFF, 16, 1}}) {
        DDM_CMemoryModel m;
        m.m_lMaxBlockSize = c.maxBlock;
        m.SetAddressSize(c.width);
        EXPECT_EQ(m.GetMaxAddress(), c.maxAddress);
        EXPECT_EQ(m.GetNbAddressBits(), c.bits);
        EXPECT_EQ(m.GetNbBlocks(), c.blocks);
    }
    for (auto [value, bits] : {std::pair<uint32_t, int32_t>{0, 0}, {1, 1}, {0xFFFE, 16}, {0x80000000u, 32}})
        EXPECT_EQ(DDM_CMemoryModel::GetNbBits(value), bits) << value;
}

TEST(MemoryModelTest, AlignmentAndAllocation) {
    uint32_t offset = 7;
    EXPECT_TRUE(DDM_IsAligned(7, 0));
    EXPECT_EQ(DDM_AlignUp(offset, 0), 7u);
    offset = 8;
    EXPECT_EQ(DDM_AlignUp(offset, 4), 12u);
    offset = 5;
    EXPECT_EQ(DDM_AlignUp(offset, 4), 8u);

    DDM_CMemoryModel m;
    EXPECT_EQ(m.GetPadding(5, 4), 3);
    EXPECT_EQ(m.GetPadding(8, 4), 0);
    int32_t o = 5;
    EXPECT_EQ(m.AlignOffset(o, 4), 3);
    EXPECT_EQ(o, 8);
    o = 1;
    EXPECT_EQ(m.Allocate(o, DDM_CLASS_LONG), 4);
    EXPECT_EQ(o, 8);
    o = 3;
    EXPECT_EQ(m.Allocate(o, DDM_CLASS_POINTER), 3);
    EXPECT_EQ(o, 3);
    o = 1;
    EXPECT_EQ(m.Allocate(o, DDM_CLASS_ADDRESS), 2);
    EXPECT_EQ(o, 4);
    m.SetAddressSize(32);
    EXPECT_EQ(m.GetNbBytes(DDM_CLASS_ADDRESS), 4);
    o = 1;
    EXPECT_EQ(m.Allocate(o, DDM_CLASS_ADDRESS), 4);
    EXPECT_EQ(o, 8);
    m.SetAddressSize(16);
    EXPECT_EQ(m.GetNbBytes(DDM_CLASS_ADDRESS), 2);
}

TEST(MemoryModelTest, ModelChecks) {
    DDM_CMemoryModel badByte;
    badByte.m_lSizeByte = 2;
    badByte.m_cUnitFactor = 0;
    EXPECT_EQ(badByte.CheckModel(), 1);
    DDM_CMemoryModel shortInt;
    shortInt.m_lSizeShort = 1;
    EXPECT_EQ(shortInt.CheckModel(), 2);
    DDM_CMemoryModel wide;
    wide.m_cUnitFactor = 2;
    wide.m_lSizeShort = 1;
    wide.m_lSizeLong = 2;
    EXPECT_EQ(wide.CheckModel(), 0);
    EXPECT_EQ(wide.GetNbBytes(DDM_CLASS_SHORT), 2);
    EXPECT_EQ(wide.GetNbBytes(DDM_CLASS_LONG), 4);
    EXPECT_EQ(wide.GetNbBytes(DDM_CLASS_BYTE), 2);
}

TEST(MemoryModelTest, TheCompilerLayoutFollowsTheModel) {
    DDM_CMemoryModel m;
    m.m_lMaxAlign = 8;
    m.SetAddressSize(32);
    gclb::TargetLayout layout;
    DDM_SetCompilerLayout(m, true, layout);
    EXPECT_EQ(layout.size8, 1);
    EXPECT_EQ(layout.size16, 2);
    EXPECT_EQ(layout.size32, 4);
    EXPECT_EQ(layout.SizeOf(gclb::SizeKind::Bits64), 8);
    EXPECT_EQ(layout.sizePointer, 4);
    EXPECT_EQ(layout.sizeNil, 4);
    EXPECT_EQ(layout.align64, 8);
    EXPECT_EQ(layout.alignPointer, 4);
    EXPECT_EQ(layout.structAlignment, 8);
    EXPECT_TRUE(layout.packed);
    m.SetAddressSize(16);
    DDM_SetCompilerLayout(m, false, layout);
    EXPECT_EQ(layout.sizePointer, 2);
    EXPECT_EQ(layout.alignPointer, 2);
    EXPECT_FALSE(layout.packed);
}

TEST(MemoryModelTest, ByteSwaps) {
    EXPECT_EQ(DDM_CMemoryModel::Swap16(0x1234), 0x3412);
    EXPECT_EQ(DDM_CMemoryModel::Swap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(DDM_CMemoryModel::Swap64(0x0102030405060708ull), 0x0807060504030201ull);
}

}  // namespace
