// The block catalogue on the fixture project: what a showing lists and in
// which order, the generation-3 filter, instances, the parameter lists of
// a confirmed block and the per-showing refresh.
#include <gtest/gtest.h>

#include <map>

#include "platform/text/Text.h"
#include "selectors/Tuvy/Tuvy_CCatalogue.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace catalogue_test {

using namespace seltest;

// Drives the catalogue directly, without the dialog, on a project that each test fills before
// calling Show.
class TuvyCatalogueTest : public SelectorTest {
protected:
    // The catalogue as Tuvy_Init leaves it, then one showing's reads for
    // POU `pou` of Resource1.
    void Show(Tuvy_CCatalogue& c, int32_t pou, int32_t pouType, int enEno = 1) {
        // MakeOperator fixes the EN and ENO rows when a block is built, so the flag is set before
        // anything is loaded.
        c.m_bEnEno = enEno;
        c.InitServer(server_.get());
        c.LoadStandardPart();
        c.RefreshForShowing();
        // The two reads below take no arguments and work from these references, so they must be
        // set first. LoadForShowing comes last because it lists according to what those reads
        // found, such as the target and the functions-only flag.
        c.m_lRefConfig = 1;
        c.m_lRefResource = 1;
        c.m_lRefPOU = pou;
        c.m_iPOUType = static_cast<int16_t>(pouType);
        c.ReadResourceContext();
        c.ReadTarget();
        c.LoadForShowing();
    }
    // Keeps the row order, so the result serves for order checks as well as for membership.
    static std::vector<std::string> Names(const std::vector<Tuvy_ListRow>& rows) {
        std::vector<std::string> names;
        for (const auto& row : rows) names.push_back(row.name);
        return names;
    }
    // Compares exactly, unlike the catalogue's own lookups; names must be given in the spelling
    // the catalogue lists, such as "NEG" and not "Neg".
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Returns the rows in list order, which lets a test check where EN and ENO stand.
    static std::vector<std::string> ParameterNames(Tuvy_CObBlock& block) {
        std::vector<std::string> names;
        for (const auto& row : *block.GetParameterList()) names.push_back(row->m_Name);
        return names;
    }
};

TEST_F(TuvyCatalogueTest, ShowingListsOperatorsStandardAndProjectBlocksSortedCaseBlind) {
    // Main is the POU being edited. As a program it is absent from the group lists expected below.
    const int32_t main = AddPOU("Main", kProgram);
    AddPOU("aScale", kFunction);
    AddPOU("Zlimit", kFunction);
    AddPOU("bMotor", kFunctionBlock);
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    const auto rows = c.ListRows("");
    const auto names = Names(rows);
    // "NEG" is the spelling of the operators file; the table in Tuvy_Operators.cpp has "Neg" and
    // matches it case-blind.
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
    // Checks neighbouring pairs, and equal names may stand side by side. The mixed case matters: a
    // plain byte order would put "Zlimit" before "aScale", since 'Z' is 90 and 'a' is 97.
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

TEST_F(TuvyCatalogueTest, LibraryAndTargetBlocksJoinTheShowingSortedCaseBlind) {
    const int32_t main = AddPOU("Main", kProgram);
    AddPOU("mixer", kFunctionBlock);
    // The returned text is the library's name as it appears in parentheses in the type column.
    const std::string library = AttachLibrary("Libs/Motors", "Valve", "scaleIt");
    AddTargetBlock("tgtRead", kFunction);
    AddTargetBlock("Pid", kFunctionBlock);
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    // Stops here if the target was not resolved, since the checks on "tgtRead" and "Pid" below
    // depend on it.
    ASSERT_EQ(c.m_lRefTarget, 1);
    const auto rows = c.ListRows("");
    std::map<std::string, const Tuvy_ListRow*> byName;
    // The map points into `rows`, which must therefore stay alive and unchanged until the last
    // check.
    for (const auto& row : rows) byName[row.name] = &row;
    for (const char* name : {"+", "mixer", "Valve", "scaleIt", "tgtRead", "Pid"})
        ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_EQ(byName["mixer"]->type, "IFB");
    EXPECT_EQ(byName["mixer"]->library, 0);
    // Library rows carry their library in the type column and are marked.
    EXPECT_EQ(byName["Valve"]->type, "IFB (" + library + ")");
    EXPECT_EQ(byName["scaleIt"]->type, "IFU (" + library + ")");
    EXPECT_EQ(byName["Valve"]->library, 1);
    EXPECT_EQ(byName["scaleIt"]->library, 1);
    EXPECT_EQ(byName["tgtRead"]->type, "CFU");
    EXPECT_EQ(byName["Pid"]->type, "CFB");
    EXPECT_EQ(byName["Pid"]->library, 0);
    const auto names = Names(rows);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(plat::text::CompareNoCase(names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
    // The library's blocks are grouped under the library's folder name.
    EXPECT_EQ(Names(c.ListRows("Lib:Motors")), (std::vector<std::string>{"scaleIt", "Valve"}));
    EXPECT_TRUE(Has(c.GroupTexts(), "Lib:Motors"));
    // Only the project's own functions and blocks are user defined.
    const auto user = Names(c.ListRows("(User Defined)"));
    EXPECT_TRUE(Has(user, "mixer"));
    EXPECT_FALSE(Has(user, "Pid"));
    EXPECT_FALSE(Has(user, "tgtRead"));
}

TEST_F(TuvyCatalogueTest, GenerationThreeTargetDropsWhatItLacks) {
    const int32_t main = AddPOU("Main", kProgram);
    AddTargetBlock("Pid", kFunctionBlock);
    // Differs from "Pid" by the extra argument 5 as well as by its kind; it is the one expected to
    // vanish from the list at the end.
    AddTargetBlock("ROUND_IT", kFunction, 5);
    MakeTargetGenerationThree();
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    // Without this flag the filter does not run, and the absence checks below would fail for an
    // unrelated reason.
    ASSERT_EQ(c.m_bGeneration3, 1);
    std::vector<std::string> names;
    // Narrowed to operators so that a function or block of the same name cannot satisfy or spoil
    // the checks.
    for (const auto& row : c.ListRows(""))
        if (row.type == "OPE") names.push_back(row.name);
    EXPECT_TRUE(Has(names, "+"));
    EXPECT_TRUE(Has(names, "NEG"));
    EXPECT_FALSE(Has(names, "NOT"));
    EXPECT_FALSE(Has(names, "ANY_TO_BOOL"));
    // Compares the listing with the server's own answer instead of a fixed list of names.
    // Functions (POU type 2) and function blocks (type 3) have separate queries, hence the two
    // loops.
    for (const auto& row : c.ListRows(""))
        if (row.block->GetLocalization() == 5 && row.block->GetPOUType() == 2) {
            EXPECT_TRUE(Ruk_CDataServer::DsIsVmo3FunctionStd(row.name)) << row.name;
        }
    for (const auto& row : c.ListRows(""))
        if (row.block->GetLocalization() == 5 && row.block->GetPOUType() == 3) {
            EXPECT_TRUE(server_->DsIsVmo3FunctionBlockStd(row.name)) << row.name;
        }
    // A target block is checked only when it claims to be a standard one.
    const auto all = Names(c.ListRows(""));
    EXPECT_TRUE(Has(all, "Pid"));
    EXPECT_FALSE(Has(all, "ROUND_IT"));
}

TEST_F(TuvyCatalogueTest, FunctionPouWithoutInternalStateListsFunctionsOnly) {
    const int32_t f = AddPOU("Calc", kFunction);
    AddPOU("bMotor", kFunctionBlock);
    // Has to run before Show, whose ReadResourceContext picks the setting up.
    Sql("UPDATE [Resource properties] SET FunctionInternalStateEnable = 0 WHERE RefResource = 1");
    Tuvy_CCatalogue c;
    Show(c, f, kFunction);
    ASSERT_TRUE(c.m_bFunctionsOnly);
    // Dropping the first letter covers every origin at once: "SFB", "IFB" and "CFB" all become
    // "FB". Operators pass, as "OPE" becomes "PE".
    for (const auto& row : c.ListRows("")) EXPECT_NE(row.type.substr(1), "FB") << row.name;
}

TEST_F(TuvyCatalogueTest, InstancesFromSymbolsThenParameters) {
    const int32_t fb = AddPOU("Motor", kFunctionBlock);
    const int32_t user = AddPOU("Cell", kFunctionBlock);
    // Two sources of instances: a global variable of type Motor, and a parameter of the POU being
    // edited whose type is Motor.
    AddVariable(1, kGlobal, "b1", fb, 2);
    AddParameter(user, "B2", 4, 1, fb, 2);
    Tuvy_CCatalogue c;
    Show(c, user, kFunctionBlock);
    Tuvy_CObBlock* motor = c.FindBlock("Motor");
    ASSERT_NE(motor, nullptr);
    // The order is part of the contract, because the index returned by FindInstanceBlock is a
    // position in this list: "b2" matches "B2" at 1.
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
    // Gives BITS the bounds 0 to 7. An array of BOOL does not count as a boolean input, so this
    // block still gets EN where BoolFb does not.
    AddParameterDimension(AddParameter(arrayFb, "BITS", 1, 1, kBOOL), 0, 7);
    AddParameter(arrayFb, "Q", 3, 2, kBOOL);
    const int32_t outOnly = AddPOU("OutOnly", kFunctionBlock);
    AddParameter(outOnly, "OUT", 3, 1, kDINT);
    const int32_t boolOut = AddPOU("BoolOut", kFunctionBlock);
    AddParameter(boolOut, "OUT", 3, 1, kBOOL);
    // A hidden parameter: it appears in neither the list nor the counts expected for BoolOut.
    AddParameter(boolOut, "HIDDEN", 2, 2, kDINT);
    AddPOU("Empty", kFunctionBlock);

    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    struct Case {
        const char* block;
        std::vector<std::string> names;
        int32_t inputs, outputs;
    };
    // A scalar BOOL input keeps EN out, and a BOOL output keeps ENO out. A block with no inputs
    // gets EN, and one with no outputs gets ENO. The counts leave both out: F1 has five rows but 2
    // inputs and 1 output, unlike SetOperatorCounts, which includes them for operators.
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
    // The build above left its rows in the list, so it is emptied before building again. The
    // result shows that the EN/ENO flag is read at each build for project blocks, with no reload
    // needed.
    f1->GetParameterList()->clear();
    c.BuildParameterList(*f1);
    EXPECT_EQ(ParameterNames(*f1), (std::vector<std::string>{"IN1", "IN2", "OUT"}));
}

TEST_F(TuvyCatalogueTest, HiddenValuesCarryOverByOrder) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t fb = AddPOU("Tuned", kFunctionBlock);
    // The two hidden parameters have orders 4 and 5 and stand at positions 0 and 1, so order and
    // position cannot be confused.
    AddParameter(fb, "GAIN", 2, 4, kREAL, 1, "1.0");
    AddParameter(fb, "BIAS", 2, 5, kREAL, 1, "0.0");
    Tuvy_CCatalogue c;
    Show(c, main, kProgram);
    Tuvy_CObBlock* block = c.FindBlock("Tuned");
    ASSERT_NE(block, nullptr);
    // Guards the indexing at the end of the test.
    ASSERT_EQ(block->GetParamArray()->size(), 2u);
    Tuvy_CObBlock start;
    auto* value = new Tuvy_CObParameter;
    value->AssignOrder(5);
    value->AssignInitValue("2.5");
    // Order 5 is put at position 0 on purpose: matching by position would change GAIN, while
    // matching by order changes BIAS.
    start.AddParam(value, 0);
    auto* unknown = new Tuvy_CObParameter;
    // No parameter of the block has order 9, so this value must be dropped without disturbing the
    // others.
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
    // The size of a complete showing, compared at the end to prove that a reload neither loses nor
    // doubles blocks.
    const size_t before = c.Blocks().size();
    ASSERT_NE(c.FindBlock("Calc"), nullptr);
    c.RefreshForShowing();
    EXPECT_EQ(c.FindBlock("Calc"), nullptr);
    EXPECT_NE(c.FindBlock("+"), nullptr);
    // The references and flags set by Show are still in place, so loading alone restores the
    // project blocks.
    c.LoadForShowing();
    EXPECT_EQ(c.Blocks().size(), before);
}

TEST_F(TuvyCatalogueTest, DictionaryInitTwiceKeepsOneCopyOfEachType) {
    AddType("Recipe", 5);
    const int32_t array = AddType("Table", 4, kDINT);
    AddArrayBounds(array, 1, 4, 1);
    Tuvy_CInterface selector;
    selector.Tuvy_InitDictionary(server_.get(), 1, 0);
    // The second call repeats the first exactly; types loaded earlier must be replaced, not added
    // to.
    selector.Tuvy_InitDictionary(server_.get(), 1, 0);
    Tuvy_CCatalogue& c = selector.Dialog()->Catalogue();
    int recipes = 0;
    for (const auto& block : c.Blocks()) recipes += std::string(block->GetName()) == "Recipe";
    EXPECT_EQ(recipes, 1);
    // A project structure is listed as ITS and a project array as ITA.
    EXPECT_EQ(c.FindBlock("Recipe")->BlockType(), "ITS");
    EXPECT_EQ(c.FindBlock("Table")->BlockType(), "ITA");
    const auto types = Names(c.ListRows("(Data Types)"));
    EXPECT_TRUE(Has(types, "Recipe"));
    EXPECT_TRUE(Has(types, "DINT"));
    for (const auto& row : c.ListRows("(Data Types)")) EXPECT_EQ(row.type[0] == 'S' || row.type[0] == 'I', true);
    // Set after loading and with no reload, so ListRows itself applies the generation filter to
    // the data types.
    c.m_bGeneration3 = 1;
    EXPECT_FALSE(Has(Names(c.ListRows("(Data Types)")), "Recipe"));
}

}  // namespace catalogue_test

namespace catalogue_test {

// IEC 61499 mode lists only IEC 61499 function blocks; a composite block
// lists only those it already instantiates, with their parameter instances.
TEST_F(TuvyCatalogueTest, Iec61499ModeAdmitsOnlyItsBlocks) {
    // Net, E_CTU and E_SPLIT share the extra arguments that make them IEC 61499 blocks; "Classic"
    // lacks them and must be left out in both passes.
    const int32_t network = AddPOU("Net", kFunctionBlock, 1, 5, 1);
    const int32_t e1 = AddPOU("E_CTU", kFunctionBlock, 1, 5, 1);
    AddPOU("E_SPLIT", kFunctionBlock, 1, 5, 1);
    AddPOU("Classic", kFunctionBlock);
    // Makes E_CTU a block that Net already instantiates. This decides the composite pass, where
    // E_SPLIT, without an instance, disappears.
    AddParameter(network, "counter", 4, 1, e1, 2);
    for (int composite : {0, 1}) {
        SCOPED_TRACE(composite);
        // A new selector for each pass, so nothing loaded for the first mode can show up in the
        // second.
        Tuvy_CInterface selector;
        selector.Tuvy_Init1499(server_.get(), 0, composite);
        Tuvy_CCatalogue& c = selector.Dialog()->Catalogue();
        // Here the test sets the references itself, again before ReadResourceContext; the target
        // is not read.
        c.m_lRefConfig = 1;
        c.m_lRefResource = 1;
        c.m_lRefPOU = network;
        c.ReadResourceContext();
        c.LoadForShowing();
        const auto names = Names(c.ListRows(""));
        EXPECT_FALSE(Has(names, "Classic"));
        EXPECT_FALSE(Has(names, "+"));
        EXPECT_TRUE(Has(names, "E_CTU"));
        // Expected in the basic pass (0) and absent in the composite pass (1).
        EXPECT_EQ(Has(names, "E_SPLIT"), composite == 0);
        EXPECT_EQ(c.FindBlock("E_CTU")->GetInstanceList(), (std::vector<std::string>{"counter"}));
        for (const auto& row : c.ListRows("")) EXPECT_NE(row.type, "SFU") << row.name;
    }
}

}  // namespace catalogue_test

namespace catalogue_test {

// "(Data Types)" holds the project's own types; a library's type is filed
// under its "Lib:" group (and "(All)") only.
TEST_F(TuvyCatalogueTest, DataTypesGroupHoldsOnlyTheProjectTypes) {
    AddType("Recipe", 5);
    const std::string folder = install_.MakeLibrary("Libs/Kitchen");
    {
        // A second server writes the type straight into the library's database and disconnects at
        // the end of this scope, before the project's server links the library.
        auto library = Server(0);
        ASSERT_EQ(library->DsConnect(folder, 1, 0, nullptr, nullptr, 1), 1);
        library->GetDatabase()->Execute(
            "INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1, RefLibrary) VALUES ('Oven', 5, 0, 0)");
        library->DsDisconnect(0);
    }
    ASSERT_EQ(server_->DsAddLibrary(folder + "/PrjLibrary.mdb"), RUK_LIB_LINKED);
    Tuvy_CInterface selector;
    selector.Tuvy_InitDictionary(server_.get(), 1, 0);
    Tuvy_CCatalogue& c = selector.Dialog()->Catalogue();
    // Oven must be loaded before its group is checked; the assertion also protects the dereference
    // on the next line.
    ASSERT_NE(c.FindBlock("Oven"), nullptr);
    EXPECT_EQ(c.FindBlock("Oven")->GetGroupName(), "Lib:Kitchen");
    const auto types = Names(c.ListRows("(Data Types)"));
    EXPECT_TRUE(Has(types, "Recipe"));
    EXPECT_FALSE(Has(types, "Oven"));
    // The exact list shows that the group is named after the last folder of the path, "Kitchen",
    // and that the project's Recipe does not leak into it.
    EXPECT_EQ(Names(c.ListRows("Lib:Kitchen")), (std::vector<std::string>{"Oven"}));
    EXPECT_TRUE(Has(Names(c.ListRows("(All)")), "Oven"));
}

}  // namespace catalogue_test
