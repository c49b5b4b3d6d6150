// Type lists, dimension texts and the helpers of array types.
#include <gtest/gtest.h>

#include <string>

#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

std::string Names(const Ruk_CObList& types) {
    std::string out;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) out += row->m_Name + ",";
    return out;
}

}  // namespace

TEST_F(Ruk_DsTypesTest, FeaturesOfATargetHideTheTypesItLacks) {
    Ruk_CObList all;
    ASSERT_EQ(Server().DsGetTypes(all, nullptr), 1);
    EXPECT_NE(Names(all).find(",LREAL,"), std::string::npos);

    Ruk_CTTargetFeatures features;
    features.SetFeature(Ruk_CTTargetFeatures::RankLReal, 0);
    Ruk_CObList filtered;
    filtered.AddTail(std::make_unique<Ruk_CTDefinitionType>());  // rows already there stay
    ASSERT_EQ(Server().DsGetTypes(filtered, &features), 1);
    EXPECT_EQ(filtered.GetCount(), all.GetCount());
    EXPECT_EQ(Names(filtered).find(",LREAL,"), std::string::npos);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Definition type\" WHERE Name = 'LREAL'"), 1);  // only the list
}

TEST_F(Ruk_DsTypesTest, DimensionTextsOfVariablesAndParameters) {
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) "
        "VALUES (50, 'Table', 1, 1, 1, 3), (51, 'Single', 1, 1, 1, 3)");
    Sql("INSERT INTO Dimension (RefSymbols, Start, \"End\", \"Order\") VALUES (50, 1, 10, 1), (50, 0, 3, 2)");
    std::string text = "stale";
    EXPECT_EQ(Server().DsGetStringDimensionForASymbol(50, text), 1);
    EXPECT_EQ(text, "[1..10,0..3]");
    EXPECT_EQ(Server().DsGetStringDimensionForASymbol(51, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._CalculSymbolDimensionCRC(50), 40);
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._CalculSymbolDimensionCRC(51), 1);

    ASSERT_EQ(Server().DsPutFFBParameterDimensionFromString("[2..5]", 77), 1);
    EXPECT_EQ(Server().DsGetStringDimensionForAParameter(77, 0, text), 1);
    EXPECT_EQ(text, "[2..5]");
    // A text without a range stores nothing.
    EXPECT_EQ(Server().DsPutFFBParameterDimensionFromString("", 78), 0);
    EXPECT_EQ(Server().DsPutArrayDimensionFromString("10", 5), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"FFB parameters dimension\" WHERE RefParameter = 78"), 0);
}

TEST_F(Ruk_DsTypesTest, RunOfDimensionsOfAnArray) {
    Ruk_CObList dimensions;
    for (auto [type, order] : {std::pair{20, 1}, {21, 1}, {21, 2}, {22, 1}}) {
        auto row = std::make_unique<Ruk_CTArrayDimension>();
        row->m_RefDefType = type;
        row->m_Order = order;
        dimensions.AddTail(std::move(row));
    }
    Ruk_CTDefinitionType array;
    array.m_RefDefType = 21;
    array.m_RefDataType = RUK_DATATYPE_ARRAY;
    const Ruk_CTArrayDimension* first = nullptr;
    EXPECT_EQ(Ruk_CDataServerInternal::_GetNbDimAndDimOfArrayInLib(array, 0, dimensions, &first), 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_RefDefType, 21);
    EXPECT_EQ(first->m_Order, 1);
    array.m_RefDataType = RUK_DATATYPE_STRUCTURE;
    EXPECT_EQ(Ruk_CDataServerInternal::_GetNbDimAndDimOfArrayInLib(array, 0, dimensions, &first), 0);
    EXPECT_EQ(Ruk_CDataServer::IsElementaryType(2), 1);
    EXPECT_EQ(Ruk_CDataServer::IsElementaryType(4), 0);
}

TEST_F(Ruk_DsTypesTest, ASavedVariableMarksItsPOUOrTheWholeProject) {
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) "
        "VALUES (101, 'Main', 1, 1, 2, 1), (102, 'Other', 1, 1, 2, 1)");
    Touch("Config1/Resource1/Compile_Main.ics");
    Touch("Config1/Resource1/Compile_Other.ics");
    Ruk_CTSymbols local;
    local.m_Name = "count";
    local.m_RefVarInstance = 1;
    local.m_RefScope = RUK_SCOPE_LOCAL;
    local.m_RefResourcePOU = 101;
    local.m_RefDefType = 3;
    ASSERT_EQ(Server().DsAddSymbols(local, 1), 1);
    EXPECT_GT(local.m_RefSymbols, 0);
    EXPECT_FALSE(Exists("Config1/Resource1/Compile_Main.ics"));
    EXPECT_TRUE(Exists("Config1/Resource1/Compile_Other.ics"));
    EXPECT_GT(Scalar("SELECT LastModifDate FROM Resources WHERE RefResource = 1"), 0);

    Ruk_CTSymbols global = local;
    global.m_RefSymbols = 0;
    global.m_Name = "total";
    global.m_RefScope = RUK_SCOPE_GLOBAL;
    global.m_RefResourcePOU = 1;
    ASSERT_EQ(Server().DsAddSymbols(global, 1), 1);
    EXPECT_FALSE(Exists("Config1/Resource1/Compile_Other.ics"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name IN ('count', 'total')"), 2);
}
