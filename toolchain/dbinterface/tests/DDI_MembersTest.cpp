// Members added to a block after it was declared, and new instance symbols
// that take their block's size and parameters.
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "shared/compilestate/AutoInstancation.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

struct DDI_MembersTest : CoreFixture {
    cls_gclb0tsy blocks{&layout, &ctx};
};

TEST_F(DDI_MembersTest, AMemberFollowsTheOwnersParametersAndLocals) {
    cls_gclb0smb* owner = Make(blocks, OBJ_B, "BLK", 0);
    cls_gclb0smb* layoutType = Make(types, OBJ_S, "BLK", 0);
    owner->SetTypeSymbol(layoutType);
    owner->SetInputCount(2);
    owner->SetOutputCount(1);
    owner->SetLocalCount(3);
    cls_gclb0smb* text = Make(types, OBJ_V, "STRING", T_STRING);
    cls_gclb0smb* texts = Make(types, OBJ_A, "__TEXTS", T_STRING);
    INC_AutoInstancation map;
    map.AddKey("Blk");
    // Numbers run on from the table's own, wherever its array ends.
    const int32_t first = types.GetCount() + 4;
    types.SetNextNumber(first);

    cls_gclb0smb* a = DDI_CDbInterface::CreateInstanceMember(OBJ_V, "Blk", "__Mem", text, 0, types, blocks, &map);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "BLK.__Mem");
    EXPECT_EQ(a->GetCode(), OBJ_V | 0x418100u);
    EXPECT_EQ(a->GetLength(), 255);
    EXPECT_EQ(layoutType->GetField(6), a);
    EXPECT_EQ(layoutType->GetFieldCount(), 7);
    EXPECT_EQ(owner->GetLocal(3), a);
    EXPECT_EQ(owner->GetLocalCount(), 4);

    cls_gclb0smb* b = DDI_CDbInterface::CreateInstanceMember(OBJ_V, "BLK", "__List", texts, 0, types, blocks, &map);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetLength(), 1) << "no string length applied to an array";
    EXPECT_EQ(a->GetNumber(), first);
    EXPECT_EQ(b->GetNumber(), first + 1);
    std::vector<INC_CAinItem> items;
    EXPECT_EQ(map.GetItemCount("Blk", items), 2);
    EXPECT_EQ(items[0].first, "VAR");
    EXPECT_EQ(items[0].second, "STRING");
    EXPECT_EQ(items[0].third, "__Mem");

    // No owner, or an owner without structure: nothing.
    EXPECT_EQ(DDI_CDbInterface::CreateInstanceMember(OBJ_V, "NONE", "X", text, 0, types, blocks, nullptr), nullptr);
    owner->SetTypeSymbol(nullptr);
    EXPECT_EQ(DDI_CDbInterface::CreateInstanceMember(OBJ_V, "BLK", "X", text, 0, types, blocks, nullptr), nullptr);
    EXPECT_EQ(owner->GetLocalCount(), 5);
}

TEST_F(DDI_MembersTest, AnInstanceMemberTakesItsBlocksSizeParametersAndLayout) {
    // The block TON (inputs IN, PT; output Q; one local) laid out as the
    // structure TON of 12 units, from C code with an index.
    cls_gclb0smb* tonLayout = Make(types, OBJ_S, "TON", 0);
    cls_gclb0smb* ton = Make(blocks, OBJ_B, "TON", ORG_C);
    ton->SetTypeSymbol(tonLayout);
    ton->SetSize(12);
    ton->SetIndex(3);
    cls_gclb0smb* in = Make(types, OBJ_V, "TON.IN", T_BOOL);
    cls_gclb0smb* pt = Make(types, OBJ_V, "TON.PT", T_TIME);
    cls_gclb0smb* q = Make(types, OBJ_V, "TON.Q", T_BOOL);
    cls_gclb0smb* et = Make(types, OBJ_V, "TON.ET", T_TIME);
    ton->SetInputCount(2);
    ton->SetInput(0, in);
    ton->SetInput(1, pt);
    ton->SetOutputCount(1);
    ton->SetOutput(0, q);
    ton->SetLocalCount(1);
    ton->SetLocal(0, et);
    cls_gclb0smb* ownerLayout = Make(types, OBJ_S, "FB1", 0);
    cls_gclb0smb* owner = Make(blocks, OBJ_B, "FB1", 0);
    owner->SetTypeSymbol(ownerLayout);
    INC_AutoInstancation map;
    map.AddKey("FB1");

    cls_gclb0smb* m = DDI_CDbInterface::CreateInstanceMember(OBJ_O, "fb1", "__LCFBTON0001", ton, 0, types, blocks, &map);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetName(), "FB1.__LCFBTON0001");
    EXPECT_EQ(m->GetCode(), OBJ_O | 0x418100u);
    EXPECT_EQ(m->GetBlockType(), ton);
    EXPECT_EQ(m->GetTypeSymbol(), tonLayout) << "the member links to the block's layout";
    EXPECT_EQ(m->GetSize(), 12);
    ASSERT_EQ(m->GetInputCount(), 2);
    EXPECT_EQ(m->GetInput(1), pt);
    ASSERT_EQ(m->GetOutputCount(), 1);
    EXPECT_EQ(m->GetOutput(0), q);
    ASSERT_EQ(m->GetLocalCount(), 1);
    EXPECT_EQ(m->GetLocal(0), et);
    EXPECT_EQ(owner->GetValueA(), 1) << "a C block inside";
    EXPECT_EQ(owner->GetValueB(), 1) << "a block with an index inside";
    EXPECT_EQ(ownerLayout->GetField(0), m);
    std::vector<INC_CAinItem> items;
    ASSERT_EQ(map.GetItemCount("FB1", items), 1);
    EXPECT_EQ(items[0].first, "FB");
    EXPECT_EQ(items[0].second, "TON");
}

}  // namespace
