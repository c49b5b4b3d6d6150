// Variable groups: each variable filed by kind and type, the groups joined
// in memory order into the main, constants-and-temporaries and "__MO_" lists.
#include "toolchain/linker/Dlk_ManageVar.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <deque>

namespace manage_var_test {

class ManageVarTest : public ::testing::Test {
protected:
    Dlk_CVariable* Var(const std::string& name, int16_t type, const std::string& typeName = "") {
        Dlk_CVariable& v = store.emplace_back();
        v.m_strName = name;
        v.m_sTypeCode = type;
        v.m_strTypeName = typeName;
        return &v;
    }
    static std::vector<std::string> Names(const Dlk_VariableList& list) {
        std::vector<std::string> n;
        for (const Dlk_CVariable* v : list) n.push_back(v->m_strName);
        return n;
    }
    std::deque<Dlk_CVariable> store;
    Dlk_CManageVar groups;
};

TEST_F(ManageVarTest, TheMainListFollowsTheMemoryOrderOfTheGroups) {
    Dlk_CVariable* retainBool = Var("KEPT", DLK_TYPE_BOOL);
    retainBool->m_lRetain = 1;
    Dlk_CVariable* io = Var("IN1", DLK_TYPE_BOOL);
    io->m_lGroupNumber = 1;
    Dlk_CVariable* constant = Var("LIMIT", DLK_TYPE_DINT);
    constant->m_lConstant = 1;
    Dlk_CVariable* temp = Var("__MO_TMP", DLK_TYPE_BOOL);
    temp->m_lTemporary = 1;
    for (Dlk_CVariable* v : {Var("T1", DLK_TYPE_INSTANCE, "TON"), Var("FLAG", DLK_TYPE_BOOL), Var("N", DLK_TYPE_DINT),
                             Var("B", DLK_TYPE_SINT), retainBool, io, Var("S1", DLK_TYPE_STEP), Var("TR1", DLK_TYPE_TRANS),
                             Var("A", DLK_TYPE_ARRAY, "ONE"), Var("B2", DLK_TYPE_ARRAY, "ONE"),
                             Var("C", DLK_TYPE_ARRAY, "TWO"), Var("__MO_X", DLK_TYPE_INT), Var("P", DLK_TYPE_TYPVA),
                             constant, temp, Var("R", DLK_TYPE_REAL)})
        EXPECT_TRUE(groups.TestVar(v));
    EXPECT_FALSE(groups.TestVar(Var("ODD", 0)));
    Dlk_VariableList main, constTemp, mo;
    groups.BuildGroupList(main, nullptr, DLK_LIST_MAIN);
    groups.BuildGroupList(constTemp, nullptr, DLK_LIST_CONST_TEMP);
    groups.BuildGroupList(mo, nullptr, DLK_LIST_MO);
    // Arrays of one type: the latest first; type names in the order of their first.
    EXPECT_EQ(Names(main), (std::vector<std::string>{"S1", "TR1", "IN1", "KEPT", "FLAG", "B", "R", "N", "B2", "A", "C",
                                                     "T1", "P"}));
    // A temporary "__MO_" variable is a temporary.
    EXPECT_EQ(Names(constTemp), (std::vector<std::string>{"LIMIT", "__MO_TMP"}));
    EXPECT_EQ(Names(mo), (std::vector<std::string>{"__MO_X"}));
    EXPECT_EQ(groups.GetStepCount(), 1);
    EXPECT_EQ(groups.GetTransitionCount(), 1);
    EXPECT_EQ(groups.InstanceMap().at("T1").size(), 1u);
    EXPECT_EQ(groups.ConstantMap().at("LIMIT").size(), 1u);
}

// Arrays and structures of many types are regrouped in a time that grows
// with their number, in the order of the small case above.
TEST_F(ManageVarTest, ArraysOfManyTypesAreRegroupedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            Dlk_CManageVar many;
            std::deque<Dlk_CVariable> arrays;
            for (int k = 0; k < count; ++k) {
                Dlk_CVariable& v = arrays.emplace_back();
                v.m_strName = "A" + std::to_string(k);
                v.m_sTypeCode = DLK_TYPE_ARRAY;
                // Two arrays of each type: the second comes first.
                v.m_strTypeName = "T" + std::to_string(k / 2);
                many.TestVar(&v);
            }
            Dlk_VariableList main;
            const double seconds =
                plat::testsupport::SecondsOf([&] { many.BuildGroupList(main, nullptr, DLK_LIST_MAIN); });
            EXPECT_EQ(main.size(), static_cast<size_t>(count));
            if (count >= 2) {
                EXPECT_EQ(main[0]->m_strName, "A1");
                EXPECT_EQ(main[1]->m_strName, "A0");
            }
            return seconds;
        },
        4000);
}

TEST_F(ManageVarTest, TheEndFollowsLastVaAlignedAndAResourceWithoutSfcHasNoStepArea) {
    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    Dlk_CVariable* flag = Var("FLAG", DLK_TYPE_BOOL);
    flag->m_ulSize = 1;
    Dlk_CVariable* n = Var("N", DLK_TYPE_DINT);
    n->m_ulSize = 4;
    groups.TestVar(flag);
    groups.TestVar(n);
    Dlk_VariableList main;
    groups.BuildGroupList(main, nullptr, DLK_LIST_MAIN);
    layout.SetMainList(&main);
    ASSERT_EQ(layout.LayoutAll(), 0);
    // The layout's end: 2048 (Offset0, no reserve) plus the SM room of 1024.
    ASSERT_EQ(layout.GetBlockEnds().back().m_ulValue, 3072u);
    Dlk_CVariable lastVa;
    const Dlk_AreaAddresses areas = groups.FinishAreas(layout, model, main, lastVa);
    EXPECT_EQ(areas.firstVariable, 1024u);
    EXPECT_EQ(areas.firstStep, 0u);
    EXPECT_EQ(areas.firstTransition, 0u);
    EXPECT_EQ(lastVa.m_ulAddress, 3072u);
    EXPECT_EQ(main.back(), &lastVa);
    EXPECT_EQ(areas.end, 3076u);
    EXPECT_EQ(layout.GetBlockEnds().back().m_ulValue, 3076u);
}

}  // namespace manage_var_test
