// Symbol tables built from the database for a resource and for a POU:
// globals with their physical twins, array descriptors, block structures,
// instances and locals.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

namespace ddi_symbol_tables_test {

using namespace gclb;

// Keys of elementary types as the database rows store them. The tests expect kDint to come out as
// T_DINT and kReal as T_REAL in the built symbols.
constexpr int32_t kBool = 1, kDint = 3, kReal = 4;
// POU type and language keys. The SQL text further down writes the same 3 and 2 as literals, so a
// change here does not reach those inserts.
constexpr int32_t kProgram = 1, kBlock = 3, kSt = 2;
// Directions of variables, not of parameters. The parameter rows count differently: there 1 is an
// input, 3 an output or a function's result and 4 a local, so the same 3 is internal for a
// variable and an output for a parameter.
constexpr int32_t kInput = 1, kOutput = 2, kInternal = 3;

class DDI_SymbolTablesTest : public DDI_Fixture {
protected:
    // The rows go in before the project is opened, so that every load sees them. Directions 1, 3
    // and 4 give MyFb one input, one output and one local, the counts that the first test checks.
    void SetUp() override {
        block = project.AddPou(1, "MyFb", kBlock, kSt, 1);
        project.AddParameter(block, "In1", kBool, 1, 1);
        project.AddParameter(block, "Out1", kDint, 3, 2);
        const int32_t local = project.AddParameter(block, "Arr", kDint, 4, 3);
        // The arguments after the parameter's key are low bound, high bound and position of the
        // dimension, so Arr runs from 0 to 3 in its first dimension.
        project.AddParameterDimension(local, 0, 3, 1);
        prog = project.AddPou(1, "Prog", kProgram, kSt, 2);
    }
    // Opens the project and declares its types and project-wide blocks.
    int32_t Prepare() {
        // A project that does not open gives -1, which fails the callers' check for 0 just as an
        // error code of a later build step does.
        if (!Open()) return -1;
        ddi.LoadTypes();
        if (int32_t result = ddi.BuildTypeTable(types)) return result;
        // The token type has to be in the type table before blocks are built: the structure of a
        // chart block begins with a field whose type is _SFC_TOKEN_INFO.
        types.DeclareSfcTokenInfo();
        ddi.LoadProjectBlocks();
        // POU 0 and resource 0 stand for the project level. Blocks such as TON are declared by
        // this build, and the resource and POU builds then work on the same tables.
        DDI_CDbInterface::SymbolBuild build = Build(0, 0, "");
        return ddi.BuildSymbolTables(build);
    }
    // The request points at the fixture's own tables, so successive builds add to one another. It
    // is returned by value, and a test can still set strict, collect, the library or other tables
    // before it passes it on.
    DDI_CDbInterface::SymbolBuild Build(int32_t pou, int32_t resource, const std::string& source) {
        return SimulatorBuild(types, symbols, blocks, pou, resource, source);
    }
    // Needs a successful Prepare() first. The result is handed back unchecked because several
    // tests expect an error code here. Both loads come before the build, which declares from what
    // they have read.
    int32_t BuildResource() {
        ddi.LoadResourceBlocks(1);
        ddi.LoadGlobalVariables(1);
        return ddi.BuildSymbolTables(Build(0, 1, "RESOURCE1"));
    }

    // Another interface on the project, with this test's messages.
    bool OpenAnother(DDI_CDbInterface& other) {
        // Messages of the second interface land in the same sink as those of ddi, so Lines() and
        // sink.lines cover both. A test that wants the second one's alone has to clear the sink
        // first.
        other.SetMessageService(&errors);
        other.SetOutputSink(&sink);
        int32_t libraries = 0, status = 0;
        // OpenProject reports success with 1, not 0 as the build steps do.
        return other.OpenProject(project_, &sink, libraries, status) == 1;
    }
    // The tables of another interface's builds.
    struct OtherTables {
        // The three tables share the caller's layout through its pointer, so the layout must
        // outlive them. A new object means empty tables, which keeps one measured run from seeing
        // the symbols of another.
        explicit OtherTables(const gclb::TargetLayout* layout)
            : types(layout, nullptr), symbols(layout, nullptr), blocks(layout, nullptr) {}
        DDI_CDbInterface::SymbolBuild Build(int32_t pou, int32_t resource, const std::string& source) {
            return SimulatorBuild(types, symbols, blocks, pou, resource, source);
        }
        cls_gctr0typ types;
        cls_gctr0tsy symbols;
        cls_gctr0typ blocks;
    };

    // Database keys of the two POUs of SetUp. They serve as owner of local variables, as the type
    // of an instance and as the POU of a build.
    int32_t block = 0, prog = 0;
    // Declared ahead of the tables, which get its address when they are constructed. Members are
    // built in this order and destroyed in reverse, so the layout exists for as long as the tables
    // do.
    gclb::TargetLayout layout;
    cls_gctr0typ types{&layout, nullptr};
    cls_gctr0tsy symbols{&layout, nullptr};
    cls_gctr0typ blocks{&layout, nullptr};
};

TEST_F(DDI_SymbolTablesTest, AResourceHoldsItsGlobalsTwinsDescriptorsAndBlocks) {
    // The arguments are name, owner, scope, type and direction. Scope 1 with owner 1 is a global
    // of resource 1; scope 2 with a POU's key is a local of that POU.
    project.AddVariable("Counter", 1, 1, kDint, kInput);
    const int32_t table = project.AddVariable("Table", 1, 1, kDint, kInternal, 1, 1);
    project.AddVariableDimension(table, 1, 10, 1);
    const int32_t grid = project.AddVariable("Grid", 1, 1, kReal, kOutput, 1, 1);
    // Gives the bounds 0..1, 0..2 and 0..3 in this order. The different high bounds let the test
    // see that a dimension has kept its place.
    for (int32_t d = 1; d <= 3; ++d) project.AddVariableDimension(grid, 0, d, d);
    // For an instance the type argument is the key of the block's POU, and the 2 marks the
    // variable as an instance instead of one of an elementary type.
    project.AddVariable("Timer1", 1, 1, block, kInternal, 2);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    // Any message at all fails the test and shows its text, even though both builds returned 0.
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;

    cls_gclb0smb* counter = symbols.FindByName("COUNTER");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetAttribute(), ATT_INPUT);
    EXPECT_EQ(counter->GetStorage(), STO_G);
    EXPECT_EQ(counter->GetType(), T_DINT);
    cls_gclb0smb* twin = symbols.FindByName("__PHY_COUNTER");
    ASSERT_NE(twin, nullptr);
    // The twin takes the number directly after its variable, so the two are declared as a pair
    // with nothing in between.
    EXPECT_EQ(twin->GetNumber(), counter->GetNumber() + 1);
    EXPECT_EQ(symbols.FindByName("__PHY_TABLE"), nullptr);  // internal: no twin

    cls_gclb0smb* gridSymbol = symbols.FindByName("GRID");
    ASSERT_NE(gridSymbol, nullptr);
    EXPECT_EQ(gridSymbol->GetObject(), OBJ_A);
    EXPECT_EQ(gridSymbol->GetCount(), 3);
    // The twin of an array is an array of the same number of dimensions.
    EXPECT_EQ(symbols.FindByName("__PHY_GRID")->GetCount(), 3);
    // Array descriptors are kept in a table of their own. For a global the name is "__" and the
    // variable's name in capitals.
    cls_gclb0smb* gridDescriptor = ddi.DescriptorTable().FindByName("__GRID");
    ASSERT_NE(gridDescriptor, nullptr);
    EXPECT_EQ(gridDescriptor->GetCount(), 3);
    // Dimensions are counted from 0 here, so 2 is the third one, which was entered as 0..3.
    EXPECT_EQ(gridDescriptor->GetHighBound(2), 3);
    ASSERT_NE(ddi.GetDescriptorUsers(gridDescriptor->GetNumber()), nullptr);
    // One descriptor serves two users, which fits GRID and its twin __PHY_GRID. An internal array
    // such as TABLE has a descriptor too, though it has no twin.
    EXPECT_EQ(ddi.GetDescriptorUsers(gridDescriptor->GetNumber())->size(), 2u);
    EXPECT_EQ(ddi.DescriptorTable().FindByName("__TABLE")->GetHighBound(0), 10);

    // The block: symbol, copy, instance structure and "__" symbol.
    cls_gclb0smb* fb = symbols.FindByName("MYFB");
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->GetObject(), OBJ_B);
    EXPECT_EQ(fb->GetInputCount(), 1);
    EXPECT_EQ(fb->GetOutputCount(), 1);
    EXPECT_EQ(fb->GetLocalCount(), 1);
    // Parameters carry the block's name as a prefix, so inputs of the same name in two blocks do
    // not meet in the table.
    EXPECT_EQ(fb->GetInput(0)->GetName(), "MYFB.IN1");
    cls_gclb0smb* structure = types.FindByName("MYFB");
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->GetObject(), OBJ_S);
    // In1, Out1 and Arr each give one field: inputs, outputs and locals all lie in the instance
    // structure.
    EXPECT_EQ(structure->GetFieldCount(), 3);
    // The block's symbol and its structure share a name but live in different tables. The symbol
    // points to the structure itself and has the same size.
    EXPECT_EQ(fb->GetTypeSymbol(), structure);
    EXPECT_EQ(fb->GetSize(), structure->GetSize());
    EXPECT_GT(structure->GetSize(), 0);
    EXPECT_NE(ddi.DescriptorTable().FindByName("__MYFB.ARR"), nullptr);
    EXPECT_NE(symbols.FindByName("__MYFB"), nullptr);
    EXPECT_NE(blocks.FindByName("MYFB"), nullptr);
    cls_gclb0smb* timer = symbols.FindByName("TIMER1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetObject(), OBJ_O);
    // The instance refers to the very symbol found under MYFB, not to the copy in the blocks
    // table.
    EXPECT_EQ(timer->GetBlockType(), fb);
    EXPECT_EQ(timer->GetInputCount(), 1);
    // The standard blocks of the project are declared at project level.
    ASSERT_NE(symbols.FindByName("TON"), nullptr);
    EXPECT_EQ(symbols.FindByName("TON")->GetOrigin(), ORG_STD);
    // The type table notes where the instance types of the project's blocks
    // and of the resource's blocks lie.
    const auto inRange = [&](size_t which, const std::string& name) {
        const cls_gclb0tsy::TypeRange range = types.GetTypeRange(which);
        // The range is half open: the start belongs to it, the end does not. A position may hold
        // no symbol, hence the check before the name is read.
        for (int32_t k = range.start; k < range.end; ++k)
            if (types.GetAt(k) && types.GetAt(k)->GetName() == name) return true;
        return false;
    };
    EXPECT_TRUE(inRange(cls_gclb0tsy::PROJECT_BLOCK_TYPES, "TON"));
    // The ranges must not overlap: TON was declared by the project build and MYFB by the resource
    // build, and each is looked for in the other's range as well.
    EXPECT_FALSE(inRange(cls_gclb0tsy::PROJECT_BLOCK_TYPES, "MYFB"));
    EXPECT_TRUE(inRange(cls_gclb0tsy::RESOURCE_BLOCK_TYPES, "MYFB"));
    EXPECT_FALSE(inRange(cls_gclb0tsy::RESOURCE_BLOCK_TYPES, "TON"));
}

TEST_F(DDI_SymbolTablesTest, APouHoldsItsLocalsAndTheirDescriptors) {
    project.AddVariable("Shared", 1, 1, kDint);
    project.AddVariable("Shared", prog, 2, kReal);  // a local may hide a global
    const int32_t local = project.AddVariable("LocArr", prog, 2, kDint, kInternal, 1, 1);
    project.AddVariableDimension(local, 0, 4, 1);
    // Set before the project is opened and loaded. Symbols are still found by their names in
    // capitals; the spelling of the database is then in the second name, as LocArr shows below.
    ddi.SetCaseSensitiveSymbols(1);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    ddi.LoadLocalVariables(prog);
    // This build comes on top of the resource's in the same tables, which is what puts the local
    // Shared in conflict with the global one.
    ASSERT_EQ(ddi.BuildSymbolTables(Build(prog, 1, "PROG")), 0);
    cls_gclb0smb* array = symbols.FindByName("LOCARR");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetStorage(), STO_L);
    EXPECT_EQ(array->GetSecondName(), "LocArr");
    // The descriptor of a local array has the POU's name between two double underscores, so
    // equally named arrays of two POUs keep separate descriptors.
    EXPECT_NE(ddi.DescriptorTable().FindByName("__PROG__LOCARR"), nullptr);
    // The global is a DINT and the local a REAL, so the type tells which of the two the name now
    // finds.
    EXPECT_EQ(symbols.FindByName("SHARED")->GetType(), T_REAL);
    EXPECT_TRUE(sink.lines.empty());
}

// The locals of the resource's POUs read at once: each POU gets its own,
// array dimensions included, and none of the other POU's.
TEST_F(DDI_SymbolTablesTest, TheLocalsOfAResourceReadAtOnceGoToTheirOwnPous) {
    // Belongs to the other POU of the list. It must not turn up when the tables for Prog are
    // built.
    project.AddVariable("InBlock", block, 2, kDint);
    const int32_t local = project.AddVariable("LocArr", prog, 2, kDint, kInternal, 1, 1);
    project.AddVariableDimension(local, 0, 4, 1);
    project.AddVariable("InProg", prog, 2, kReal);
    ddi.SetCaseSensitiveSymbols(1);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    // One load fetches the locals of both POUs. The build below then has to pick Prog's rows by
    // the POU key in its request.
    ddi.LoadLocalVariablesOfResource(1, {block, prog});
    ASSERT_EQ(ddi.BuildSymbolTables(Build(prog, 1, "PROG")), 0);
    cls_gclb0smb* array = symbols.FindByName("LOCARR");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetStorage(), STO_L);
    EXPECT_NE(ddi.DescriptorTable().FindByName("__PROG__LOCARR"), nullptr);
    ASSERT_NE(symbols.FindByName("INPROG"), nullptr);
    EXPECT_EQ(symbols.FindByName("INPROG")->GetType(), T_REAL);
    // INBLOCK was loaded together with Prog's locals, so its absence shows that the build has
    // separated them by owner.
    EXPECT_EQ(symbols.FindByName("INBLOCK"), nullptr);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(DDI_SymbolTablesTest, TwoGlobalsOfOneNameEndTheDeclaration) {
    project.AddVariable("Twice", 1, 1, kDint);
    project.AddVariable("Twice", 1, 1, kDint);
    ASSERT_EQ(Prepare(), 0);
    // The clash appears only when the globals are declared, so Prepare() still succeeds. Two
    // messages follow, one for the name and one for the failed load, and the latter's code is
    // returned.
    EXPECT_EQ(BuildResource(), ddi_msg::LOAD_FAILED);
    EXPECT_EQ(Lines(ddi_msg::DUPLICATE_NAME).size(), 1u);
    EXPECT_EQ(Lines(ddi_msg::LOAD_FAILED).size(), 1u);
}

TEST_F(DDI_SymbolTablesTest, AVariableOfElevenDimensionsIsRefused) {
    const int32_t big = project.AddVariable("Big", 1, 1, kDint, kInternal, 1, 1);
    // One dimension more than the ten that are accepted. The bounds are small so that the number
    // of dimensions is what is tested, not the size of the array.
    for (int32_t d = 1; d <= 11; ++d) project.AddVariableDimension(big, 0, 1, d);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(BuildResource(), ddi_msg::LOAD_FAILED);
    ASSERT_EQ(Lines(ddi_msg::TOO_MANY_DIMENSIONS).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::TOO_MANY_DIMENSIONS)[0].find("BIG"), std::string::npos);
    // The variable stays in the table with its first ten dimensions, although the build as a whole
    // has failed.
    EXPECT_EQ(symbols.FindByName("BIG")->GetCount(), 10);
}

TEST_F(DDI_SymbolTablesTest, ABlockWithAMissingParameterTypeIsError34) {
    const int32_t broken = project.AddPou(1, "Broken", kBlock, kSt, 3);
    // 9999 is the key of no type. The block belongs to resource 1, so the project build in
    // Prepare() does not meet it and the error comes from BuildResource().
    project.AddParameter(broken, "Odd", 9999, 1, 1);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(BuildResource(), ddi_msg::BLOCKS_UNRESOLVED);
    ASSERT_EQ(Lines(ddi_msg::BLOCKS_UNRESOLVED).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::BLOCKS_UNRESOLVED)[0].find("BROKEN"), std::string::npos);
    // An unresolved block has its own code and message and is not reported as a failed load as
    // well.
    EXPECT_TRUE(Lines(ddi_msg::LOAD_FAILED).empty());
    // Nothing of the block may remain: neither its symbol nor a half-built structure.
    EXPECT_EQ(symbols.FindByName("BROKEN"), nullptr);
    EXPECT_EQ(types.FindByName("BROKEN"), nullptr);
}

TEST_F(DDI_SymbolTablesTest, FunctionsSfcBlocksAndBlockParametersOfTooManyDimensions) {
    const int32_t function = project.AddPou(1, "MakeArr", 2, kSt, 4);
    project.AddParameter(function, "Count", kDint, 1, 1);
    // The result of a function is a parameter with the function's own name and direction 3. Here
    // it is an array 0..4.
    const int32_t result = project.AddParameter(function, "MakeArr", kDint, 3, 2);
    project.AddParameterDimension(result, 0, 4, 1);
    // The language 1 in place of kSt makes this block a chart; its POU type is that of any other
    // function block.
    const int32_t chart = project.AddPou(1, "Chart", kBlock, 1, 5);
    project.AddParameter(chart, "Go", kBool, 1, 1);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    cls_gclb0smb* makeArr = symbols.FindByName("MAKEARR");
    ASSERT_NE(makeArr, nullptr);
    EXPECT_EQ(makeArr->GetObject(), OBJ_F);
    // The result is not counted among the parameters, so Count alone gives 1.
    EXPECT_EQ(makeArr->GetCount(), 1);
    EXPECT_EQ(makeArr->get_par(0)->GetName(), "MAKEARR.COUNT");
    cls_gclb0smb* descriptor = ddi.DescriptorTable().FindByName("__MAKEARR__MAKEARR");
    ASSERT_NE(descriptor, nullptr);
    // A function that returns an array has the array's descriptor as its type symbol. The
    // descriptor's name repeats MAKEARR, once for the function and once for its result.
    EXPECT_EQ(makeArr->GetTypeSymbol(), descriptor);
    EXPECT_EQ(descriptor->GetHighBound(0), 4);
    // A chart block starts with its token data.
    cls_gclb0smb* structure = types.FindByName("CHART");
    ASSERT_NE(structure, nullptr);
    // One declared input gives two fields, because the token data is put in front of Go. All
    // fields behind it are moved back by its size.
    ASSERT_EQ(structure->GetFieldCount(), 2);
    EXPECT_EQ(structure->GetField(0)->GetName(), "CHART.__SfcTokenData");
    EXPECT_EQ(structure->GetField(0)->GetTypeSymbol(), types.FindByName("_SFC_TOKEN_INFO"));
    // The token field is at the same time the block's first local, and both places refer to one
    // symbol.
    EXPECT_EQ(symbols.FindByName("CHART")->GetLocal(0), structure->GetField(0));
    EXPECT_EQ(symbols.FindByName("CHART")->GetType(), T_FATHER);

    // A block parameter of eleven dimensions is refused, naming it.
    const int32_t wide = project.AddPou(1, "Wide", kBlock, kSt, 6);
    const int32_t parameter = project.AddParameter(wide, "Cube", kDint, 4, 1);
    for (int32_t d = 1; d <= 11; ++d) project.AddParameterDimension(parameter, 0, 1, d);
    // ddi has read its blocks before Wide was added, so a second interface opens the project and
    // reads it afresh.
    DDI_CDbInterface again;
    again.SetMessageService(&errors);
    again.SetOutputSink(&sink);
    int32_t libraries = 0, status = 0;
    ASSERT_EQ(again.OpenProject(project_, &sink, libraries, status), 1);
    again.LoadTypes();
    cls_gctr0typ types2{&layout, nullptr};
    cls_gctr0tsy symbols2{&layout, nullptr};
    cls_gctr0typ blocks2{&layout, nullptr};
    ASSERT_EQ(again.BuildTypeTable(types2), 0);
    again.LoadProjectBlocks();
    again.LoadResourceBlocks(1);
    DDI_CDbInterface::SymbolBuild b = Build(0, 1, "RESOURCE1");
    // Build() has filled in the fixture's tables. All three pointers have to be replaced, or the
    // second interface would declare into tables that already hold the first one's blocks.
    b.types = &types2, b.symbols = &symbols2, b.blocks = &blocks2;
    // Drops what was reported before, so that the count below covers this build alone.
    sink.lines.clear();
    EXPECT_EQ(again.BuildSymbolTables(b), ddi_msg::LOAD_FAILED);
    ASSERT_EQ(Lines(ddi_msg::TOO_MANY_DIMENSIONS).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::TOO_MANY_DIMENSIONS)[0].find("WIDE.CUBE"), std::string::npos);
    // Unlike a variable with too many dimensions, which stays with ten of them, a block with such
    // a parameter is not declared at all.
    EXPECT_EQ(symbols2.FindByName("WIDE"), nullptr);
}

// A function's parameter named like a block (MyFb) is declared under the
// function's name and leaves the resource and its POUs alone.
TEST_F(DDI_SymbolTablesTest, AFunctionParameterNamedLikeABlockStopsNothing) {
    const int32_t function = project.AddPou(1, "Flip", 2, kSt, 4);
    project.AddParameter(function, "MyFb", kBool, 1, 1);
    project.AddParameter(function, "Flip", kBool, 3, 2);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    // The text after << is evaluated only when the check fails, that is when there is a first line
    // to read.
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    ASSERT_NE(symbols.FindByName("FLIP"), nullptr);
    EXPECT_EQ(symbols.FindByName("FLIP")->get_par(0)->GetName(), "FLIP.MYFB");
    EXPECT_EQ(symbols.FindByName("MYFB")->GetObject(), OBJ_B);
    // The POU is built as well, since its build uses the tables that now hold both the block MYFB
    // and the parameter FLIP.MYFB.
    ddi.LoadLocalVariables(prog);
    ASSERT_EQ(ddi.BuildSymbolTables(Build(prog, 1, "PROG")), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A parameter whose direction is none of the eight is named (message 1) and
// left out, of a block as of a function; the rest is declared.
TEST_F(DDI_SymbolTablesTest, AParameterOfAnUnknownDirectionIsLeftOutWithMessage1) {
    const int32_t odd = project.AddPou(1, "Odd", kBlock, kSt, 4);
    project.AddParameter(odd, "Go", kBool, 1, 1);
    // Direction 9 lies above the valid values and the 0 of Y further down lies below them, so both
    // ends are tried.
    project.AddParameter(odd, "Stray", kDint, 9, 2);
    const int32_t twice = project.AddPou(1, "Twice", 2, kSt, 5);
    project.AddParameter(twice, "X", kDint, 1, 1);
    project.AddParameter(twice, "Y", kDint, 0, 2);
    project.AddParameter(twice, "Twice", kDint, 3, 3);
    ASSERT_EQ(Prepare(), 0);
    // A left-out parameter is reported but does not fail the build, which still returns 0.
    ASSERT_EQ(BuildResource(), 0);
    const auto lines = Lines(ddi_msg::BAD_DIRECTION);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("STRAY"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Y"), std::string::npos) << lines[1];
    cls_gclb0smb* block = symbols.FindByName("ODD");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetInputCount(), 1);
    // Only Go is left: the stray parameter takes no room in the instance structure either.
    EXPECT_EQ(types.FindByName("ODD")->GetFieldCount(), 1);
    EXPECT_EQ(types.FindByName("ODD.STRAY"), nullptr);
    ASSERT_NE(symbols.FindByName("TWICE"), nullptr);
    // X is the one that counts: Y is left out and the result is not counted.
    EXPECT_EQ(symbols.FindByName("TWICE")->GetCount(), 1);
}

// The array type of a string array holds the strings' length, as the array
// does: a function's input and result, a block's member.
TEST_F(DDI_SymbolTablesTest, DescriptorsOfStringArraysKeepTheStringLength) {
    constexpr int32_t kString = 6;
    const int32_t function = project.AddPou(1, "Names", 2, kSt, 4, 0, "", 0, 4, kString);
    const int32_t list = project.AddParameter(function, "List", kString, 1, 1);
    project.AddParameterDimension(list, 1, 4, 1);
    const int32_t result = project.AddParameter(function, "Names", kString, 3, 2);
    project.AddParameterDimension(result, 0, 2, 1);
    const int32_t texts = project.AddPou(1, "Texts", kBlock, kSt, 5);
    const int32_t lines = project.AddParameter(texts, "Lines", kString, 4, 1);
    project.AddParameterDimension(lines, 1, 3, 1);
    // Sets the lengths 20 for List and 10 for Lines. The function's result keeps the length it was
    // created with.
    project.Run("UPDATE \"Functions and FB Parameters\" SET StringSize = 20 WHERE RefParameter = " +
                DDI_Sql::N(list) + "; UPDATE \"Functions and FB Parameters\" SET StringSize = 10 WHERE "
                "RefParameter = " + DDI_Sql::N(lines));
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    struct Case {
        const char* descriptor;
        int32_t length;  // stored with the string's three header units
    };
    // With the three header units, 20 gives 23 and 10 gives 13. The result's 258 is 255 and 3. The
    // name of a parameter's descriptor has a dot, that of a result a double underscore.
    for (const Case& c : {Case{"__NAMES.LIST", 23}, Case{"__NAMES__NAMES", 258}, Case{"__TEXTS.LINES", 13}}) {
        const cls_gclb0smb* d = ddi.DescriptorTable().FindByName(c.descriptor);
        ASSERT_NE(d, nullptr) << c.descriptor;
        EXPECT_EQ(d->GetLength(), c.length) << c.descriptor;
    }
    // The descriptor must agree with the array it describes. A function's parameter is found among
    // the symbols, a block's member in the type table.
    EXPECT_EQ(ddi.DescriptorTable().FindByName("__NAMES.LIST")->GetLength(),
              symbols.FindByName("NAMES.LIST")->GetLength());
    EXPECT_EQ(ddi.DescriptorTable().FindByName("__TEXTS.LINES")->GetLength(),
              types.FindByName("TEXTS.LINES")->GetLength());
}

TEST_F(DDI_SymbolTablesTest, ALibraryBlockNamedLikeTheResourcesOwnIsLeftOutWithWarning15) {
    const int32_t library = AddLibrary("Libs/L1");
    const int32_t same = Library(0).AddPou(1, "MyFb", kBlock, kSt, 1, 0, "", 0, 4);
    // The library's MyFb has an input of another name, so the first input tells later which of the
    // two blocks was kept.
    Library(0).AddParameter(same, "Other", kDint, 1, 1);
    const int32_t extra = Library(0).AddPou(1, "Extra", kBlock, kSt, 2, 0, "", 0, 4);
    Library(0).AddParameter(extra, "X", kReal, 1, 1);
    // The last argument is the library's key: the POU key of Extra counts in that library's
    // database, not in the project's.
    project.AddVariable("Inst", 1, 1, extra, kInternal, 2, 0, library);
    ASSERT_EQ(Prepare(), 0);
    std::set<std::string> used;
    ddi.LoadResourceBlocks(1);
    ddi.LoadGlobalVariables(1);
    DDI_CDbInterface::SymbolBuild collect = Build(0, 1, "RESOURCE1");
    // Has the build note library blocks in the set, which must live until the build is over. The
    // steps of BuildResource() are written out here because this pointer has to be set between
    // them.
    collect.collect = &used;
    ASSERT_EQ(ddi.BuildSymbolTables(collect), 0);
    // Extra is noted, being the type of Inst. The hidden MYFB of the library is not.
    EXPECT_EQ(used, std::set<std::string>{"EXTRA"});
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_BLOCK_HIDDEN).size(), 1u);
    EXPECT_EQ(symbols.FindByName("MYFB")->GetInput(0)->GetName(), "MYFB.IN1");  // the resource's own
    cls_gclb0smb* libraryBlock = symbols.FindByName("EXTRA");
    ASSERT_NE(libraryBlock, nullptr);
    EXPECT_EQ(libraryBlock->GetOrigin(), ORG_PRJ);
    cls_gclb0smb* instance = symbols.FindByName("INST");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetBlockType(), libraryBlock);
}

TEST_F(DDI_SymbolTablesTest, StrictDeclarationsAndLibraryInputs) {
    project.AddVariable("In", prog, 2, kDint, kInput);
    const int32_t kept = project.AddVariable("Kept", prog, 2, kDint);
    // Retain is set in the row itself, before the project is opened. In breaks the rule on
    // directions and Kept the one on retain, so each strict check has a variable of its own.
    project.Run("UPDATE Symbols SET IsRetain = 1 WHERE RefSymbols = " + DDI_Sql::N(kept));
    const int32_t library = AddLibrary("Libs/L1");
    const int32_t libraryPou = Library(0).AddPou(1, "LibProg", kBlock, kSt, 1, 0, "", 0, 4);
    Library(0).AddVariable("Pin", libraryPou, 2, kDint, kInput);
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(BuildResource(), 0);
    ddi.LoadLocalVariables(prog);
    DDI_CDbInterface::SymbolBuild strict = Build(prog, 1, "PROG");
    strict.strict = 1;
    // Both breaches are reported in one build. The code returned is that of the retain check.
    EXPECT_EQ(ddi.BuildSymbolTables(strict), ddi_msg::STRICT_RETAIN);
    EXPECT_EQ(Lines(ddi_msg::STRICT_NOT_INTERNAL).size(), 1u);
    EXPECT_EQ(Lines(ddi_msg::STRICT_RETAIN).size(), 1u);
    EXPECT_NE(symbols.FindByName("KEPT"), nullptr);  // still declared

    // Variables of a library's POU are loaded with two keys, since the POU's key is valid only
    // within its library.
    ddi.LoadLibraryPouVariables(library, libraryPou);
    DDI_CDbInterface::SymbolBuild fromLibrary = Build(libraryPou, 1, "LIBPROG");
    // Tells the build which library the POU comes from; the message below names it as L1 behind
    // the POU.
    fromLibrary.libraryIndex = library;
    EXPECT_EQ(ddi.BuildSymbolTables(fromLibrary), ddi_msg::LIBRARY_IO_VARIABLE);
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_IO_VARIABLE).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::LIBRARY_IO_VARIABLE)[0].find("LIBPROG ( -> L1 ): "), std::string::npos);
    // The input is declared with its physical twin even though the build returns an error for it.
    EXPECT_NE(symbols.FindByName("__PHY_PIN"), nullptr);
}

// `count` function blocks of a resource, named by the prefix and a number,
// each with one input, and a global instance of each (named "I" and the
// block's name).
void AddBlocksAndInstances(const DDI_Sql& project, int32_t resource, const std::string& prefix, int count) {
    // GLOB respects case and asks for a digit after the prefix. FBA therefore finds FBA0 and
    // FBA12, but neither the blocks of the prefix FBB nor the fixture's MyFb.
    const std::string blocks = "SELECT RefPOUs, Name FROM POUs WHERE RefResource = " + std::to_string(resource) +
                               " AND Name GLOB '" + prefix + "[0-9]*'";
    // One statement creates all the rows. The counter runs from 0 to count - 1, so 3000 blocks of
    // the prefix FBA are FBA0 to FBA2999. At least one row is made, so count has to be 1 or more.
    project.Run("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\", "
                "Password, UseResPassword) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(count - 1) + ") SELECT '" + prefix + "' || i, " + std::to_string(resource) +
                ", 3, 2, 4, 100 + i, '', 0 FROM n");
    // The selection reads the POU rows back to get their keys, so the inserts from here on have to
    // follow the one above.
    project.Run("INSERT INTO \"Function blocks\" (RefPOUs, \"Order\", RefFather) SELECT RefPOUs, 1, 0 FROM (" +
                blocks + ")");
    project.Run("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
                "\"Order\", RefParamInstance, RefLibrary) SELECT RefPOUs, 'In1', 1, 1, 1, 1, 0 FROM (" + blocks + ")");
    // The type of each instance is the key of its block's POU, and the 2 marks it as an instance.
    // FBA7 thus gets the global IFBA7.
    project.Run("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                "RefDirection, HasDimension, RefLibrary) SELECT 'I' || Name, 2, " + std::to_string(resource) +
                ", 1, RefPOUs, 3, 3, 0, 0 FROM (" + blocks + ")");
}

// The project's blocks of a target go to their target's list as they are
// loaded, and those that no target POU row names are dropped, in a time
// that grows with their number alone: four times the blocks take about
// four times as long.
TEST_F(DDI_SymbolTablesTest, TargetBlocksAreSplitOffInTimeLinearInTheirNumber) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Clears the rows of the run before, so that each run holds just its own number of
            // blocks. The dependent rows go before the POUs because they are found through the
            // POUs' names.
            project.Run("DELETE FROM TargetPOUList; "
                        "DELETE FROM \"Functions and FB Parameters\" WHERE RefPOUs IN (SELECT RefPOUs FROM POUs "
                        "WHERE Name GLOB 'CB[0-9]*'); DELETE FROM \"Function blocks\" WHERE RefPOUs IN (SELECT "
                        "RefPOUs FROM POUs WHERE Name GLOB 'CB[0-9]*'); DELETE FROM POUs WHERE Name GLOB 'CB[0-9]*'");
            const std::string blocks = "SELECT RefPOUs FROM POUs WHERE Name GLOB 'CB[0-9]*'";
            // Resource 0 makes these blocks of the project, so LoadProjectBlocks() reads them and
            // not LoadResourceBlocks().
            project.Run("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\", "
                        "Password, UseResPassword) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < " + std::to_string(count - 1) + ") SELECT 'CB' || i, 0, 3, 2, 2, 100 + i, '', 0 "
                        "FROM n");
            project.Run("INSERT INTO \"Function blocks\" (RefPOUs, \"Order\", RefFather) SELECT RefPOUs, 1, 0 FROM (" +
                        blocks + ")");
            project.Run("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
                        "\"Order\", RefParamInstance, RefLibrary) SELECT RefPOUs, 'In1', 1, 1, 1, 1, 0 FROM (" +
                        blocks + ")");
            // The even blocks belong to the simulator target.
            project.Run("INSERT INTO TargetPOUList (RefTarget, RefPOU) SELECT 1, RefPOUs FROM POUs WHERE Name GLOB "
                        "'CB[0-9]*' AND CAST(SUBSTR(Name, 3) AS INTEGER) % 2 = 0");
            DDI_CDbInterface fresh;
            // EXPECT and not ASSERT: a fatal check returns without a value, which a function that
            // returns the seconds cannot do.
            EXPECT_TRUE(OpenAnother(fresh));
            // Only the load is timed, as it does the splitting. The builds after it check the
            // outcome and do not count.
            const double seconds = plat::testsupport::SecondsOf([&] { fresh.LoadProjectBlocks(); });
            fresh.LoadTypes();
            OtherTables tables(&layout);
            EXPECT_EQ(fresh.BuildTypeTable(tables.types), 0);
            EXPECT_EQ(fresh.BuildSymbolTables(tables.Build(0, 0, "")), 0);
            const cls_gctr0tsy& s = tables.symbols;
            // After the project build a target's block is not there yet. CB0 appears with the
            // resource build below, which is made for the simulator.
            EXPECT_EQ(s.FindByName("CB0"), nullptr);
            EXPECT_NE(s.FindByName("TON"), nullptr);  // the other blocks stay
            fresh.LoadResourceBlocks(1);
            EXPECT_EQ(fresh.BuildSymbolTables(tables.Build(0, 1, "RESOURCE1")), 0);
            EXPECT_NE(s.FindByName("CB0"), nullptr);  // the simulator's
            EXPECT_EQ(s.FindByName("CB1"), nullptr);  // no target's
            return seconds;
        },
        5000);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
}

// Of blocks of one name in two libraries the first library's is kept, in a
// time that grows with the number of blocks alone.
TEST_F(DDI_SymbolTablesTest, TheFirstLibrarysBlocksAreKeptInTimeLinearInTheirNumber) {
    // The order of these two calls decides which library is the first, and so whose blocks have to
    // win.
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    // The blocks LB0, LB1, ... of a library, with one input of the name given.
    const auto fill = [](const DDI_Sql& library, int count, const std::string& input) {
        // The same blocks are written into both libraries; the input's name is the one difference.
        // Like the test above, a run first removes the rows of the run before, the POUs last.
        const std::string blocks = "SELECT RefPOUs FROM POUs WHERE Name GLOB 'LB[0-9]*'";
        library.Run("DELETE FROM \"Functions and FB Parameters\" WHERE RefPOUs IN (" + blocks + "); DELETE FROM "
                    "\"Function blocks\" WHERE RefPOUs IN (" + blocks + "); DELETE FROM POUs WHERE Name GLOB "
                    "'LB[0-9]*'");
        library.Run("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\", "
                    "Password, UseResPassword) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < " + std::to_string(count - 1) + ") SELECT 'LB' || i, 1, 3, 2, 4, 100 + i, '', 0 "
                    "FROM n");
        library.Run("INSERT INTO \"Function blocks\" (RefPOUs, \"Order\", RefFather) SELECT RefPOUs, 1, 0 FROM (" +
                    blocks + ")");
        library.Run("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
                    "\"Order\", RefParamInstance, RefLibrary) SELECT RefPOUs, '" + input + "', 1, 1, 1, 1, 0 FROM (" +
                    blocks + ")");
    };
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            fill(Library(0), count, "First");
            fill(Library(1), count, "Second");
            DDI_CDbInterface fresh;
            EXPECT_TRUE(OpenAnother(fresh));
            fresh.LoadTypes();
            OtherTables tables(&layout);
            EXPECT_EQ(fresh.BuildTypeTable(tables.types), 0);
            // Blocks of equal names are timed where the libraries are read. The build that follows
            // shows which library's block was kept.
            const double seconds = plat::testsupport::SecondsOf([&] { fresh.LoadProjectBlocks(); });
            fresh.LoadResourceBlocks(1);
            EXPECT_EQ(fresh.BuildSymbolTables(tables.Build(0, 1, "RESOURCE1")), 0);
            const std::string last = "LB" + std::to_string(count - 1);
            const cls_gclb0smb* block = tables.symbols.FindByName(last);
            // Looks at the last block: for 5000 blocks LB4999 must have the input LB4999.FIRST.
            // The null checks come first so that a missing block fails the test instead of ending
            // the program.
            EXPECT_TRUE(block && block->GetInput(0) && block->GetInput(0)->GetName() == last + ".FIRST") << last;
            return seconds;
        },
        5000);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
}

// The instances of a resource find their blocks in a time that does not
// grow with the resource: four times the blocks and instances take about
// four times as long to declare.
TEST_F(DDI_SymbolTablesTest, InstancesFindTheirBlocksInTimeLinearInTheResource) {
    // Resource 1 holds the smaller set, resource 2 the one four times as
    // large.
    const int small = 3000;
    // The inserts and the loads below address the new resource as 2, so it has to be the second
    // one in the project.
    ASSERT_GT(project.AddResource(1, "Resource2", 2), 0);
    AddBlocksAndInstances(project, 1, "FBA", small);
    AddBlocksAndInstances(project, 2, "FBB", 4 * small);
    ASSERT_EQ(Prepare(), 0);
    // The database reads are linear and weigh most: a quadratic look-up gave
    // about 9 times here, the index about 4.
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // The number of blocks tells which resource is meant, so the two sets must keep the
            // sizes that the measurement asks for. The 6 at the end lies between the linear factor
            // of 4 and the 9 of the quadratic look-up.
            const int32_t resource = count == small ? 1 : 2;
            int32_t result = -1;
            // Loads and build are timed together, with the result kept outside so that it can be
            // checked once the clock has stopped.
            const double seconds = plat::testsupport::SecondsOf([&] {
                ddi.LoadResourceBlocks(resource);
                ddi.LoadGlobalVariables(resource);
                result = ddi.BuildSymbolTables(Build(0, resource, "RESOURCE" + std::to_string(resource)));
            });
            EXPECT_EQ(result, 0) << resource;
            // The last instance of the set, IFBA2999 or IFBB11999, shows that the declaration has
            // gone through to the end.
            const std::string last = std::string(resource == 1 ? "IFBA" : "IFBB") + std::to_string(count - 1);
            const cls_gclb0smb* instance = symbols.FindByName(last);
            EXPECT_TRUE(instance && instance->GetObject() == OBJ_O) << last;
            return seconds;
        },
        small, 6);
    // A message from any of the builds fails the test, since a build cut short would also look
    // fast.
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
}

}  // namespace ddi_symbol_tables_test
