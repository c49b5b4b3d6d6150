// The block catalogue on the fixture project: what a showing lists and in
// which order, the generation-3 filter, instances, the parameter lists of
// a confirmed block and the per-showing refresh.
#include <gtest/gtest.h>

#include "platform/text/Text.h"
#include "selectors/Tuvy/Tuvy_CCatalogue.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace catalogue_test {

using namespace seltest;

class TuvyCatalogueTest : public SelectorTest {
protected:
    // The catalogue as Tuvy_Init leaves it, then one showing's reads for
    // POU `pou` of Resource1.
    void Show(Tuvy_CCatalogue& c, int32_t pou, int32_t pouType, int enEno = 1) {
        c.m_bEnEno = enEno;
        c.InitServer(server_.get());
        c.LoadStandardPart();
        c.RefreshForShowing();
        c.m_lRefConfig = 1;
        c.m_lRefResource = 1;
        c.m_lRefPOU = pou;
        c.m_iPOUType = static_cast<int16_t>(pouType);
        c.ReadResourceContext();
        c.ReadTarget();
        c.LoadForShowing();
    }
    static std::vector<std::string> Names(const std::vector<Tuvy_ListRow>& rows) {
        std::vector<std::string> names;
        for (const auto& row : rows) names.push_back(row.name);
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static std::vector<std::string> ParameterNames(Tuvy_CObBlock& block) {
        std::vector<std::string> names;
        for (const auto& row : *block.GetParameterList()) names.push_back(row->m_Name);
        return names;
    }
};

TEST_F(TuvyCatalogueTest, ShowingListsOperatorsStandardAndProjectBlocksSortedCaseBlind) {
    const int32_t main = AddPOU("Main", kProgram);
    AddPOU("aScale", kFunction);
    AddPOU("Zlimit", kFunction);
    AddPOU("bMotor", kFunctionBlock);
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    const auto rows = c.ListRows("");
    const auto names = Names(rows);
    for (const char* op : {"+", "AND", "OR", "XOR", "ANY_TO_BOOL", "NEG"}) EXPECT_TRUE(Has(names, op)) << op;
    for (const char* block : {"aScale", "Zlimit", "bMotor"}) EXPECT_TRUE(Has(names, block)) << block;
    bool standardFunction = false, standardBlock = false;
    for (const auto& row : rows) {
        standardFunction |= row.type == "SFU";
        standardBlock |= row.type == "SFB";
        if (row.name == "aScale") {
            EXPECT_EQ(row.type, "IFU");
        }
        if (row.name == "bMotor") {
            EXPECT_EQ(row.type, "IFB");
        }
    }
    EXPECT_TRUE(standardFunction);
    EXPECT_TRUE(standardBlock);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(plat::text::CompareNoCase(names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
    // Project blocks are grouped under their resource.
    EXPECT_EQ(Names(c.ListRows("Res:Resource1")), (std::vector<std::string>{"aScale", "bMotor", "Zlimit"}));
    EXPECT_EQ(Names(c.ListRows("(User Defined)")), (std::vector<std::string>{"aScale", "bMotor", "Zlimit"}));
    const auto groups = c.GroupTexts();
    EXPECT_EQ(groups[0], "(All)");
    EXPECT_TRUE(Has(groups, "Arithmetic"));
    EXPECT_TRUE(Has(groups, "Res:Resource1"));
}

TEST_F(TuvyCatalogueTest, GenerationThreeTargetDropsWhatItLacks) {
    const int32_t main = AddPOU("Main", kProgram);
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    c.m_bGeneration3 = 1;
    std::vector<std::string> names;
    for (const auto& row : c.ListRows(""))
        if (row.type == "OPE") names.push_back(row.name);
    EXPECT_TRUE(Has(names, "+"));
    EXPECT_TRUE(Has(names, "NEG"));
    EXPECT_FALSE(Has(names, "NOT"));
    EXPECT_FALSE(Has(names, "ANY_TO_BOOL"));
    for (const auto& row : c.ListRows(""))
        if (row.block->GetLocalization() == 5 && row.block->GetPOUType() == 2) {
            EXPECT_TRUE(Ruk_CDataServer::DsIsVmo3FunctionStd(row.name)) << row.name;
        }
}

TEST_F(TuvyCatalogueTest, FunctionPouWithoutInternalStateListsFunctionsOnly) {
    const int32_t f = AddPOU("Calc", kFunction);
    AddPOU("bMotor", kFunctionBlock);
    Sql("UPDATE [Resource properties] SET FunctionInternalStateEnable = 0 WHERE RefResource = 1");
    Tuvy_CCatalogue c;
    Show(c, f, kFunction);
    ASSERT_TRUE(c.m_bFunctionsOnly);
    for (const auto& row : c.ListRows("")) EXPECT_NE(row.type.substr(1), "FB") << row.name;
}

TEST_F(TuvyCatalogueTest, InstancesFromSymbolsThenParameters) {
    const int32_t fb = AddPOU("Motor", kFunctionBlock);
    const int32_t user = AddPOU("Cell", kFunctionBlock);
    AddVariable(1, kGlobal, "b1", fb, 2);
    AddParameter(user, "B2", 4, 1, fb, 2);
    Tuvy_CCatalogue c;
    Show(c, user, kFunctionBlock);
    Tuvy_CObBlock* motor = c.FindBlock("Motor");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->GetInstanceList(), (std::vector<std::string>{"b1", "B2"}));
    short index = -1;
    EXPECT_EQ(c.FindInstanceBlock("b2", index), motor);
    EXPECT_EQ(index, 1);
}

TEST_F(TuvyCatalogueTest, ParameterListsWithEnAndEno) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t f = AddPOU("F1", kFunction);
    AddParameter(f, "IN1", 1, 1, kDINT);
    AddParameter(f, "IN2", 1, 2, kDINT);
    AddParameter(f, "OUT", 3, 3, kDINT);
    const int32_t boolFb = AddPOU("BoolFb", kFunctionBlock);
    AddParameter(boolFb, "I", 1, 1, kBOOL);
    AddParameter(boolFb, "Q", 3, 2, kBOOL);
    const int32_t arrayFb = AddPOU("ArrayFb", kFunctionBlock);
    AddParameterDimension(AddParameter(arrayFb, "BITS", 1, 1, kBOOL), 0, 7);
    AddParameter(arrayFb, "Q", 3, 2, kBOOL);
    const int32_t outOnly = AddPOU("OutOnly", kFunctionBlock);
    AddParameter(outOnly, "OUT", 3, 1, kDINT);
    const int32_t boolOut = AddPOU("BoolOut", kFunctionBlock);
    AddParameter(boolOut, "OUT", 3, 1, kBOOL);
    AddParameter(boolOut, "HIDDEN", 2, 2, kDINT);
    AddPOU("Empty", kFunctionBlock);

    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    struct Case {
        const char* block;
        std::vector<std::string> names;
        int32_t inputs, outputs;
    };
    const Case cases[] = {
        {"F1", {"EN", "IN1", "IN2", "ENO", "OUT"}, 2, 1},
        {"BoolFb", {"I", "Q"}, 1, 1},
        {"ArrayFb", {"EN", "BITS", "Q"}, 1, 1},
        {"OutOnly", {"EN", "ENO", "OUT"}, 0, 1},
        {"BoolOut", {"EN", "OUT"}, 0, 1},
        {"Empty", {"EN", "ENO"}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.block);
        Tuvy_CObBlock* block = c.FindBlock(k.block);
        ASSERT_NE(block, nullptr);
        c.BuildParameterList(*block);
        EXPECT_EQ(ParameterNames(*block), k.names);
        EXPECT_EQ(block->GetNbInputParameter(), k.inputs);
        EXPECT_EQ(block->GetNbOutputParameter(), k.outputs);
    }
    // Without the EN/ENO flag nothing is added.
    c.m_bEnEno = 0;
    Tuvy_CObBlock* f1 = c.FindBlock("F1");
    f1->GetParameterList()->clear();
    c.BuildParameterList(*f1);
    EXPECT_EQ(ParameterNames(*f1), (std::vector<std::string>{"IN1", "IN2", "OUT"}));
}

TEST_F(TuvyCatalogueTest, HiddenValuesCarryOverByOrder) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t fb = AddPOU("Tuned", kFunctionBlock);
    AddParameter(fb, "GAIN", 2, 4, kREAL, 1, "1.0");
    AddParameter(fb, "BIAS", 2, 5, kREAL, 1, "0.0");
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    Tuvy_CObBlock* block = c.FindBlock("Tuned");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetParamArray()->size(), 2u);
    Tuvy_CObBlock start;
    auto* value = new Tuvy_CObParameter;
    value->AssignOrder(5);
    value->AssignInitValue("2.5");
    start.AddParam(value, 0);
    auto* unknown = new Tuvy_CObParameter;
    unknown->AssignOrder(9);
    unknown->AssignInitValue("9");
    start.AddParam(unknown, 1);
    Tuvy_CCatalogue::CarryOverValues(&start, *block);
    std::string gain, bias;
    (*block->GetParamArray())[0]->GetInitValue(gain);
    (*block->GetParamArray())[1]->GetInitValue(bias);
    EXPECT_EQ(gain, "1.0");
    EXPECT_EQ(bias, "2.5");
}

TEST_F(TuvyCatalogueTest, RefreshKeepsOnlyTheStandardPart) {
    const int32_t main = AddPOU("Main", kProgram);
    AddPOU("Calc", kFunction);
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    const size_t before = c.Blocks().size();
    ASSERT_NE(c.FindBlock("Calc"), nullptr);
    c.RefreshForShowing();
    EXPECT_EQ(c.FindBlock("Calc"), nullptr);
    EXPECT_NE(c.FindBlock("+"), nullptr);
    c.LoadForShowing();
    EXPECT_EQ(c.Blocks().size(), before);
}

TEST_F(TuvyCatalogueTest, DictionaryInitTwiceKeepsOneCopyOfEachType) {
    AddType("Recipe", 5);
    const int32_t array = AddType("Table", 4, kDINT);
    AddArrayBounds(array, 1, 4, 1);
    Tuvy_CInterface selector;
    selector.Tuvy_InitDictionary(server_.get(), 1, 0);
    selector.Tuvy_InitDictionary(server_.get(), 1, 0);
    Tuvy_CCatalogue& c = selector.Dialog()->Catalogue();
    int recipes = 0;
    for (const auto& block : c.Blocks()) recipes += std::string(block->GetName()) == "Recipe";
    EXPECT_EQ(recipes, 1);
    EXPECT_EQ(c.FindBlock("Recipe")->BlockType(), "ITS");
    EXPECT_EQ(c.FindBlock("Table")->BlockType(), "ITA");
    const auto types = Names(c.ListRows("(Data Types)"));
    EXPECT_TRUE(Has(types, "Recipe"));
    EXPECT_TRUE(Has(types, "DINT"));
    for (const auto& row : c.ListRows("(Data Types)")) EXPECT_EQ(row.type[0] == 'S' || row.type[0] == 'I', true);
    c.m_bGeneration3 = 1;
    EXPECT_FALSE(Has(Names(c.ListRows("(Data Types)")), "Recipe"));
}

}  // namespace catalogue_test

namespace catalogue_test {

// IEC 61499 mode lists only IEC 61499 function blocks; a composite block
// lists only those it already instantiates, with their parameter instances.
TEST_F(TuvyCatalogueTest, Iec61499ModeAdmitsOnlyItsBlocks) {
    const int32_t network = AddPOU("Net", kFunctionBlock, 1, 5, 1);
    const int32_t e1 = AddPOU("E_CTU", kFunctionBlock, 1, 5, 1);
    AddPOU("E_SPLIT", kFunctionBlock, 1, 5, 1);
    AddPOU("Classic", kFunctionBlock);
    AddParameter(network, "counter", 4, 1, e1, 2);
    for (int composite : {0, 1}) {
        SCOPED_TRACE(composite);
        Tuvy_CInterface selector;
        selector.Tuvy_Init1499(server_.get(), 0, composite);
        Tuvy_CCatalogue& c = selector.Dialog()->Catalogue();
        c.m_lRefConfig = 1;
        c.m_lRefResource = 1;
        c.m_lRefPOU = network;
        c.ReadResourceContext();
        c.LoadForShowing();
        const auto names = Names(c.ListRows(""));
        EXPECT_FALSE(Has(names, "Classic"));
        EXPECT_FALSE(Has(names, "+"));
        EXPECT_TRUE(Has(names, "E_CTU"));
        EXPECT_EQ(Has(names, "E_SPLIT"), composite == 0);
        EXPECT_EQ(c.FindBlock("E_CTU")->GetInstanceList(), (std::vector<std::string>{"counter"}));
        for (const auto& row : c.ListRows("")) EXPECT_NE(row.type, "SFU") << row.name;
    }
}

}  // namespace catalogue_test
