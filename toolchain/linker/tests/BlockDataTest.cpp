// Function block and function data: block types with their instances,
// nested C block instances inside IEC block instances, and the C functions
// numbered in a first and a second pass.
#include "toolchain/linker/tests/LinkTestTables.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

namespace block_data_test {

using namespace link_tables;

// Each test creates variables through the link data, which records an instance for each block
// variable, then sets m_ulAddress by hand on the variables it finds by name and owner.
// SetInstanceAddresses must come after that, since it carries those addresses into the m_lOffset
// of the records.
class BlockDataTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        // TON needs this block record before any variable of type TY_TON is created: a block type
        // without a record makes the creation fail, as the GONE test below shows.
        Put(blocks, OBJ_B, ORG_STD, "TON", 1)->SetValueC(3);
    }
    static std::vector<std::string> InstanceNames(const Dlk_CBlockType& record) {
        std::vector<std::string> names;
        // A global variable has an empty owner, so T1 reads "T1@" and a local of MAIN reads
        // "T2@MAIN". The names keep the order of m_instances, so comparing the lists checks the
        // order too.
        for (const auto& i : record.m_instances) names.push_back(i->m_strName + "@" + i->m_strOwner);
        return names;
    }
};

TEST_F(BlockDataTest, AStandardBlockUsedThreeTimesHasOneTypeWithThreeInstances) {
    // T1 and T2 can both have number 1 because they are in different tables; T2 and T3 share one
    // and need different numbers.
    Var(globals, "T1", 1, STO_G, TY_TON, 0, 0, OBJ_O);
    Var(main, "T2", 1, STO_L, TY_TON, 0, 0, OBJ_O);
    Var(main, "T3", 2, STO_L, TY_TON, 0, 0, OBJ_O);
    EXPECT_EQ(link._CreateGlobalVar(globals), 0);
    EXPECT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    ASSERT_EQ(link.StandardBlockTypes().size(), 1u);
    const Dlk_CBlockType& ton = *link.StandardBlockTypes().at("TON");
    EXPECT_EQ(ton.m_lNumber, 3);
    EXPECT_EQ(InstanceNames(ton), (std::vector<std::string>{"T1@", "T2@MAIN", "T3@MAIN"}));
    link.FindVariable("T1", "")->m_ulAddress = 0x100;
    link.FindVariable("T2", "MAIN")->m_ulAddress = 0x110;
    link.FindVariable("T3", "MAIN")->m_ulAddress = 0x120;
    // The instances were recorded before the variables had addresses, so the offsets are right
    // only after this call. Index 2 is T3, the last one created, hence 0x120.
    link.SetInstanceAddresses({});
    EXPECT_EQ(ton.m_instances[2]->m_lOffset, 0x120);
    EXPECT_TRUE(link.AddedInstanceBlockTypes().empty());
}

// Each instance variable finds its record at once: four times the instances
// of one block type take about four times as long to place, not sixteen.
TEST_F(BlockDataTest, InstanceAddressesAreSetInTimeLinearInTheInstances) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            cls_gclb0tsy pou;
            // Each run gets its own link data, so instances of a smaller run do not add to a
            // larger one. The tables the fixture filled are only lent to it.
            Dlk_CLinkData data;
            data.SetTypeTable(&types);
            data.SetBlockTable(&blocks);
            data.SetFbTypeTable(&blocks);
            for (int i = 0; i < count; ++i)
                Var(pou, "T" + std::to_string(i), i + 1, STO_L, TY_TON, 0, 0, OBJ_O);
            EXPECT_EQ(data._CreateLocalVarList(pou, "MAIN"), 0);
            for (int i = 0; i < count; ++i)
                data.FindVariable("T" + std::to_string(i), "MAIN")->m_ulAddress = 0x100 + 8 * i;
            // Only the placing is timed; creating the variables and finding them by name stay
            // outside the measurement.
            const double seconds =
                plat::testsupport::SecondsOf([&] { data.SetInstanceAddresses({}); });
            const Dlk_CBlockType& ton = *data.StandardBlockTypes().at("TON");
            // Shows that the timed call did its work to the last instance: with a count of 4000
            // that one lies at 0x100 + 8 * 3999 = 0x7DF8.
            EXPECT_EQ(ton.m_instances.back()->m_lOffset, 0x100 + 8 * (count - 1));
            return seconds;
        },
        4000);
}

// The SFC number of an SFC block is the number of its POU, found by name at
// once: four times the POUs and instances take about four times as long.
TEST_F(BlockDataTest, SfcBlockInstancesFindTheirPouInLinearTime) {
    Put(types, OBJ_S, 0, "CHART", TY_NEXT, 8);
    Put(blocks, OBJ_B, ORG_PRJ, "CHART", 2)->SetIndex(0);
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            std::vector<Drb_CResourcePou> pous;
            for (int i = 0; i < count; ++i) {
                Drb_CResourcePou p;
                p.m_strName = "P" + std::to_string(i);
                p.m_lNumber = i + 1;
                pous.push_back(p);
            }
            // The wanted POU is the last one, so a search from the front for each instance would
            // cost count times count steps and fail the growth check. The spelling differs from
            // the block's "CHART", so the match must ignore case.
            pous.back().m_strName = "Chart";
            cls_gclb0tsy pou;
            for (int i = 0; i < count; ++i)
                Var(pou, "C" + std::to_string(i), i + 1, STO_L, TY_NEXT, 0, 0, OBJ_O);
            Dlk_CLinkData data;
            data.SetTypeTable(&types);
            data.SetBlockTable(&blocks);
            data.SetFbTypeTable(&blocks);
            // Set before the variables are created, because the POU is looked up during that call.
            data.SetResourcePous(&pous);
            int32_t result = -1;
            const double seconds =
                plat::testsupport::SecondsOf([&] { result = data._CreateLocalVarList(pou, "MAIN"); });
            EXPECT_EQ(result, 0);
            const Dlk_CBlockType& chart = *data.IecAndCBlockTypes().at("CHART");
            // The POU at index count - 1 was numbered count, so 2000 POUs give 2000 here.
            EXPECT_EQ(chart.m_lSecondNumber, count);
            EXPECT_EQ(chart.m_instances.size(), static_cast<size_t>(count));
            return seconds;
        },
        2000);
}

TEST_F(BlockDataTest, AnInstanceOfAMissingBlockFailsWithMessageSeven) {
    // The type is known but no block of that name is put in the block table, so the creation gets
    // past the type and fails on the block.
    Put(types, OBJ_S, 0, "GONE", TY_NEXT, 8);
    Var(main, "G1", 1, STO_L, TY_NEXT, 0, 0, OBJ_O);
    EXPECT_EQ(link._CreateLocalVarList(main, "MAIN"), 1);
    EXPECT_EQ(link.GetErrorCount(), 1);
}

TEST_F(BlockDataTest, InstancesOfTwoPousNamedAlikeTakeTheirOwnAddresses) {
    Put(types, OBJ_S, 0, "MOTOR", TY_NEXT, 8);
    Put(blocks, OBJ_B, ORG_PRJ, "MOTOR", 2);
    Var(main, "M", 1, STO_L, TY_NEXT, 0, 0, OBJ_O);
    Var(other, "M", 1, STO_L, TY_NEXT, 0, 0, OBJ_O);
    EXPECT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    EXPECT_EQ(link._CreateLocalVarList(other, "OTHER"), 0);
    // Addresses are given in the reverse of the creation order, so records matched by order or by
    // name alone would get the wrong one; the owner has to decide.
    link.FindVariable("M", "OTHER")->m_ulAddress = 0x80;
    link.FindVariable("M", "MAIN")->m_ulAddress = 0x40;
    link.SetInstanceAddresses({});
    const Dlk_CBlockType& motor = *link.IecAndCBlockTypes().at("MOTOR");
    EXPECT_EQ(motor.m_lFlag, 1);
    ASSERT_EQ(InstanceNames(motor), (std::vector<std::string>{"M@MAIN", "M@OTHER"}));
    EXPECT_EQ(motor.m_instances[0]->m_lOffset, 0x40);
    EXPECT_EQ(motor.m_instances[1]->m_lOffset, 0x80);
}

TEST_F(BlockDataTest, ACBlockNestedTwoLevelsDeepSitsAtTheSumOfTheMemberOffsets) {
    // OUTER (input IN, locals X and MID) holds MID of MIDDLE (input IN2,
    // local CF), which holds CF of the C block CFB. Every field is a DINT
    // or an instance aligned on 4: MID lies at 8 in OUTER, CF at 4 in MIDDLE.
    cls_gclb0smb* dint = types.GetAt(TY_DINT);
    cls_gclb0smb* cfb = Put(blocks, OBJ_B, ORG_C, "CFB", 2);
    cls_gclb0smb* middle = Put(blocks, OBJ_B, ORG_PRJ, "MIDDLE", 3);
    cls_gclb0smb* outer = Put(blocks, OBJ_B, ORG_PRJ, "OUTER", 4);
    middle->SetValueA(1);
    outer->SetValueA(1);
    for (cls_gclb0smb* b : {cfb, middle, outer}) b->SetAlignment(4);
    // The number n is also the member's place in `fields`, by which `layout` fetches it again.
    // Without a block type the member is a plain DINT variable, with one it is an instance of that
    // block.
    const auto member = [&](cls_gclb0tsy& table, const std::string& name, int32_t n, cls_gclb0smb* blockType) {
        cls_gclb0smb* m = Put(table, blockType ? OBJ_O : OBJ_V, blockType ? 0 : T_DINT, name, n, 4);
        m->SetTypeSymbol(dint);
        m->SetAlignment(4);
        if (blockType) m->SetBlockType(blockType);
        return m;
    };
    cls_gclb0tsy fields;
    middle->SetInputCount(1);
    middle->SetInput(0, member(fields, "MIDDLE.IN2", 1, nullptr));
    middle->SetLocalCount(1);
    middle->SetLocal(0, member(fields, "MIDDLE.CF", 2, cfb));
    outer->SetInputCount(1);
    outer->SetInput(0, member(fields, "OUTER.IN", 3, nullptr));
    outer->SetLocalCount(2);
    outer->SetLocal(0, member(fields, "OUTER.X", 4, nullptr));
    outer->SetLocal(1, member(fields, "OUTER.MID", 5, middle));
    // Builds the structure type from the same member symbols the block lists as inputs and locals.
    // The size starts at 0 and is computed once all fields are added.
    const auto layout = [&](const std::string& name, int32_t number, std::vector<int32_t> members) {
        cls_gclb0smb* s = Put(types, OBJ_S, 0, name, number, 0);
        s->SetFieldCount(static_cast<int32_t>(members.size()));
        for (size_t k = 0; k < members.size(); ++k) s->AddField(static_cast<int32_t>(k), fields.GetAt(members[k]));
        s->ComputeSize();
        return s;
    };
    layout("MIDDLE", TY_NEXT, {1, 2});
    layout("OUTER", TY_NEXT + 1, {3, 4, 5});
    Var(main, "O1", 1, STO_L, TY_NEXT + 1, 0, 0, OBJ_O);
    EXPECT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    // Only O1 is given an address; the place of the nested CF must be derived from it: 0x100 + 8 +
    // 4 = 0x10C.
    link.FindVariable("O1", "MAIN")->m_ulAddress = 0x100;
    link.SetInstanceAddresses({});

    const Dlk_CBlockType& outerType = *link.IecAndCBlockTypes().at("OUTER");
    ASSERT_EQ(outerType.m_instances.size(), 1u);
    // The only child of O1's record is CF itself: MID adds no level of its own, and MIDDLE gets no
    // block type entry, as the last check confirms.
    ASSERT_EQ(outerType.m_instances[0]->m_children.size(), 1u);
    EXPECT_EQ(outerType.m_instances[0]->m_children[0]->m_lOffset, 0x100 + 8 + 4);
    const Dlk_CBlockType& cType = *link.IecAndCBlockTypes().at("CFB");
    EXPECT_EQ(cType.m_lFlag, 0);
    // A nested instance is named by its path from the variable, while its owner stays the POU that
    // declares O1.
    EXPECT_EQ(InstanceNames(cType), std::vector<std::string>{"O1.MID.CF@MAIN"});
    EXPECT_EQ(cType.m_instances[0]->m_lOffset, 0x100 + 8 + 4);
    EXPECT_EQ(link.IecAndCBlockTypes().count("MIDDLE"), 0u);
}

TEST_F(BlockDataTest, ACFunctionWithoutANumberInTheFirstPassGetsOneInTheSecond) {
    Put(blocks, OBJ_F, ORG_C, "CSUM", 2);
    Put(blocks, OBJ_F, ORG_C, "TO_VOLT", 3);  // a conversion function
    // Given in lower case while the block is "TO_VOLT": the names must match whatever their case,
    // which keeps the function out of the pending list.
    link.SetConversionFunctions({"to_volt"});
    EXPECT_EQ(link._CreateAllCFUList(), 0);
    EXPECT_TRUE(link.CFunctions().empty());
    ASSERT_EQ(link.PendingCFunctions().size(), 1u);
    EXPECT_EQ(link.PendingCFunctions()[0]->GetName(), "CSUM");
    // The second pass works on what the first left pending, so it must follow it. It empties that
    // list and gives CSUM the number 1.
    EXPECT_EQ(link._CompleteAllCFUList(), 0);
    EXPECT_TRUE(link.PendingCFunctions().empty());
    ASSERT_EQ(link.CFunctions().count("CSUM"), 1u);
    EXPECT_EQ(link.CFunctions().at("CSUM").m_lValue, 1);
}

}  // namespace block_data_test
