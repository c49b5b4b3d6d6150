// The variable data server on the fixture project: the cache and its
// modification stamp, the entries and their expansion (bits, arrays with
// their own or a named type's dimensions, structures, instances), the
// categories, and the configuration scope.
#include <gtest/gtest.h>

#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace gwi_server_test {

using namespace seltest;

// Fills a fixture project with rows and checks the entries, expansions, filters and caching that
// the variable data server derives from them. Tests add POUs, types and variables, then obtain a
// server through PouScope or the configuration call, which reads the project when its cache does
// not fit. Tree looks up an expandable entry by key, Open fills in its children and ChildNames
// lists them for comparison. Servers are shared static state that outlives a test body, so
// TearDown drops them before the project itself is torn down.
class GwiDataServerTest : public SelectorTest {
protected:
    void TearDown() override {
        // This comes before the base class takes the project down. The next test asks for the same
        // project, configuration and resource, so a server kept here could answer it with entries
        // of this one.
        Gwi_CDataServer::DeleteAllDataServers();
        SelectorTest::TearDown();
    }
    Gwi_CDataServer& PouScope(int32_t pou, const std::string& name) {
        // Only the POU varies; project, configuration and resource are the same for the whole
        // file. The reference is to a cached server, so two calls for one POU can return the same
        // object, and entry pointers should be looked up again after a call that read the data
        // anew.
        return Gwi_CDataServer::GetPOUDataServer(server_.get(), "P1", 1, "Config1", 1, "Resource1", pou, name);
    }
    Gwi_CTree& Tree(Gwi_CDataServer& s, const std::string& key) {
        // Null stands for two cases here: no entry has the key, or the entry found is not a tree.
        // EXPECT is used because ASSERT leaves with a bare return, which a function returning a
        // reference cannot have.
        auto* tree = dynamic_cast<Gwi_CTree*>(s.FindVariable(key));
        EXPECT_NE(tree, nullptr) << key;
        return *tree;
    }
    // Opens a tree the way its row does.
    void Open(Gwi_CDataServer& s, Gwi_CTree& tree) {
        // The kind of the tree decides which expansion applies. An array with its own dimensions
        // also hands over its dimension text and library reference; the other kinds are expanded
        // from the type reference alone.
        switch (tree.GetKind()) {
            case GWI_TREE_DIMENSION:
                s.ExpandArrayDimension(server_.get(), tree, tree.GetTypeReference(), tree.GetLibraryReference(),
                                       tree.GetOwnDimension());
                break;
            case GWI_TREE_INSTANCE: s.ExpandInstance(server_.get(), tree, tree.GetTypeReference(), 0); break;
            case GWI_TREE_STRUCTURE: s.ExpandStructure(server_.get(), tree, tree.GetTypeReference(), 0); break;
            case GWI_TREE_ARRAY_TYPE: s.ExpandArrayType(server_.get(), tree, tree.GetTypeReference(), 0); break;
            // Bit trees land here, and so would a kind that has no case above.
            default: s.ExpandBits(server_.get(), tree, tree.GetTypeReference(), 0); break;
        }
    }
    static std::vector<std::string> ChildNames(const Gwi_CTree& tree) {
        std::vector<std::string> names;
        // Names keep the order of the children, so comparing the result checks the order as well
        // as the content.
        for (auto* child : tree.GetChildren()) names.push_back(child->GetName());
        return names;
    }
};

TEST_F(GwiDataServerTest, CacheRereadsOnlyAfterTheResourceChanged) {
    const int32_t main = AddPOU("Main", kProgram);
    AddVariable(main, kLocal, "speed", kDINT);
    // A fixed stamp makes the steps predictable: the first call reads at 1000, and the second
    // finds 1000 again and keeps everything.
    Sql("UPDATE Resources SET LastModifDate = 1000 WHERE RefResource = 1");
    Gwi_CDataServer& first = PouScope(main, "Main");
    EXPECT_EQ(first.IsReloaded(), 1);
    Gwi_CContainedItem* speed = first.FindVariable("speed");
    ASSERT_NE(speed, nullptr);
    Gwi_CDataServer& second = PouScope(main, "Main");
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.IsReloaded(), 0);
    EXPECT_EQ(second.FindVariable("speed"), speed);  // nothing deleted
    // The changed stamp, 1001 after 1000, is what makes the next PouScope call read again. The
    // pointer in speed is not used after that call, since a reread may replace the entries.
    Sql("UPDATE Resources SET LastModifDate = 1001 WHERE RefResource = 1");
    AddVariable(main, kLocal, "torque", kDINT);
    Gwi_CDataServer& third = PouScope(main, "Main");
    EXPECT_EQ(third.IsReloaded(), 1);
    EXPECT_NE(third.FindVariable("torque"), nullptr);
}

TEST_F(GwiDataServerTest, SystemVariablesTypesAndCategories) {
    const int32_t main = AddPOU("Main", kProgram);
    AddVariable(main, kLocal, "Flag", kBOOL);
    AddVariable(1, kGlobal, "Level", kREAL);
    AddVariable(1, kGlobal, "odd", 9999);
    Gwi_CDataServer& s = PouScope(main, "Main");
    ASSERT_EQ(s.SystemVariables().size(), 15u);
    EXPECT_EQ(s.SystemVariables().front()->GetName(), "__SYSVA_RESNAME");
    EXPECT_EQ(s.SystemVariables().front()->GetTypeName(), "STRING");
    EXPECT_EQ(s.SystemVariables().back()->GetName(), "__SYSVA_WNGNUM");
    // Level belongs to the resource, not to Main, yet the program's server finds it by its bare
    // name.
    EXPECT_EQ(s.FindVariable("Level")->GetTypeName(), "REAL");
    EXPECT_EQ(s.FindVariable("odd")->GetTypeName(), "????");
    EXPECT_STREQ(s.FindVariable("odd")->GetRuntimeClass(), "Gwi_CVariable");
    EXPECT_EQ(s.GetDefaultType(), "All Types");
    std::vector<Gwi_CContainedItem*> entries;
    s.GetVariables(entries, 0, 0, "Parameters", "All Groups", "All Directions");
    EXPECT_TRUE(entries.empty());
    s.GetVariables(entries, 0, 0, "BOOL", "All Groups", "All Directions");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetName(), "Flag");
    // Emptied so that the count below is that of the next call alone. Of Flag, Level and odd only
    // Flag is local, and the system variables do not count as locals either.
    entries.clear();
    s.GetVariables(entries, 1, 0, "All Types", "All Groups", "All Directions");
    ASSERT_EQ(entries.size(), 1u);  // locals only
    // The lookup ignores case and writes the stored spelling back into its argument, so "level"
    // goes in and "Level" comes out.
    std::string name = "level";
    EXPECT_EQ(s.FindVariableName(name), 1);
    EXPECT_EQ(name, "Level");
    std::vector<std::string> types;
    s.GetTypeList(types);
    EXPECT_EQ(types.front(), "All Types");
    EXPECT_EQ(types[1], "BOOL");  // a program has no parameters
    EXPECT_EQ(types.back(), "FB instances");
}

// A function block has the "Parameters" category and starts with it, where the program in the test
// before started with "All Types" and found that category empty.
TEST_F(GwiDataServerTest, FunctionBlockParametersComeFirst) {
    const int32_t fb = AddPOU("Valve", kFunctionBlock);
    AddParameter(fb, "OPEN", 1, 1, kBOOL);
    Gwi_CDataServer& s = PouScope(fb, "Valve");
    EXPECT_EQ(s.GetDefaultType(), "Parameters");
    std::vector<Gwi_CContainedItem*> entries;
    s.GetVariables(entries, 0, 0, "Parameters", "All Groups", "All Directions");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0]->IsParameterScope());
}

// An integer gets one child for each bit, numbered from 0: eight for a BYTE, b.0 to b.7, and 64
// for a LINT.
TEST_F(GwiDataServerTest, IntegersOpenIntoTheirBits) {
    const int32_t main = AddPOU("Main", kProgram);
    AddVariable(main, kLocal, "b", kBYTE);
    AddVariable(main, kLocal, "l", kLINT);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& b = Tree(s, "b");
    EXPECT_EQ(b.GetKind(), GWI_TREE_BITS);
    Open(s, b);
    EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"b.0", "b.1", "b.2", "b.3", "b.4", "b.5", "b.6", "b.7"}));
    Open(s, b);  // a second opening adds nothing
    EXPECT_EQ(b.GetChildren().size(), 8u);
    Gwi_CTree& l = Tree(s, "l");
    Open(s, l);
    EXPECT_EQ(l.GetChildren().size(), 64u);
}

TEST_F(GwiDataServerTest, NamedArrayTypeGivesElementsInRowOrder) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t matrix = AddType("Matrix", 4, kDINT);
    // The last argument is the position of the dimension, so the type is [1..2,1..3] with 2 * 3 =
    // 6 elements. In row order the last index moves fastest: child 2 is m[1,3] and child 3 is
    // m[2,1].
    AddArrayBounds(matrix, 1, 2, 1);
    AddArrayBounds(matrix, 1, 3, 2);
    AddVariable(main, kLocal, "m", matrix);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& m = Tree(s, "m");
    EXPECT_EQ(m.GetKind(), GWI_TREE_ARRAY_TYPE);
    EXPECT_EQ(m.GetTypeName(), "Matrix");
    std::vector<Gwi_CContainedItem*> arrays;
    s.GetVariables(arrays, 0, 0, "Arrays", "All Groups", "All Directions");
    ASSERT_EQ(arrays.size(), 1u);
    Open(s, m);
    EXPECT_EQ(ChildNames(m),
              (std::vector<std::string>{"m[1,1]", "m[1,2]", "m[1,3]", "m[2,1]", "m[2,2]", "m[2,3]"}));
    // The array itself shows the type name "Matrix", while its elements show the element type.
    EXPECT_EQ(m.GetChildren()[0]->GetTypeName(), "DINT");
}

// The bounds of a dimension text keep their sign: an array [-5..5] has
// eleven elements, from x[-5] to x[5].
TEST_F(GwiDataServerTest, OwnDimensionsWithSignedBounds) {
    const int32_t main = AddPOU("Main", kProgram);
    AddDimension(AddVariable(main, kLocal, "x", kDINT), -5, 5, 1);
    // Both bounds belong to the array, so 0..0 is one element, z[0], and not an empty array.
    AddDimension(AddVariable(main, kLocal, "z", kDINT), 0, 0, 1);
    const int32_t grid = AddVariable(main, kLocal, "g", kSINT);
    AddDimension(grid, 1, 2, 1);
    AddDimension(grid, 1, 3, 2);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& x = Tree(s, "x");
    EXPECT_EQ(x.GetKind(), GWI_TREE_DIMENSION);
    Open(s, x);
    ASSERT_EQ(x.GetChildren().size(), 11u);
    EXPECT_EQ(x.GetChildren().front()->GetName(), "x[-5]");
    EXPECT_EQ(x.GetChildren().back()->GetName(), "x[5]");
    Gwi_CTree& z = Tree(s, "z");
    Open(s, z);
    EXPECT_EQ(ChildNames(z), (std::vector<std::string>{"z[0]"}));
    // Own dimensions open one at a time, unlike those of a named type, which give all elements at
    // once. Here g first shows g[1] and g[2], and opening the second of them gives g[2,1] to
    // g[2,3].
    Gwi_CTree& g = Tree(s, "g");
    Open(s, g);
    ASSERT_EQ(ChildNames(g), (std::vector<std::string>{"g[1]", "g[2]"}));
    auto* row = dynamic_cast<Gwi_CTree*>(g.GetChildren()[1]);
    ASSERT_NE(row, nullptr);
    Open(s, *row);
    EXPECT_EQ(ChildNames(*row), (std::vector<std::string>{"g[2,1]", "g[2,2]", "g[2,3]"}));
    EXPECT_EQ(row->GetChildren()[0]->GetTypeName(), "SINT");

    int32_t lower = 0, upper = 0;
    // The first range is cut off the text together with the opening bracket and the comma, and the
    // rest is left for the next call. The minus signs stand right after the bracket and after the
    // two dots, so both places are covered.
    std::string text = "[-5..-2,3..4]";
    EXPECT_EQ(Gwi_CDataServer::_CutFirstRange(text, lower, upper), 1);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, -2);
    EXPECT_EQ(text, "3..4]");
    // A range without numbers gives 0 instead of made-up bounds.
    text = "[..]";
    EXPECT_EQ(Gwi_CDataServer::_CutFirstRange(text, lower, upper), 0);
}

// A large array reads one page of elements at a time: another page takes
// the place of the one read (its entries and keys go), however many
// elements the array has.
TEST_F(GwiDataServerTest, ArraysReadAPageOfElementsAtATime) {
    const int32_t main = AddPOU("Main", kProgram);
    AddDimension(AddVariable(main, kLocal, "big", kDINT), 0, 999999, 1);
    // This one has 2000000000 + 2000000000 + 1 = 4000000001 elements, which no longer fits 32
    // bits. The names must still start at the lower bound.
    AddDimension(AddVariable(main, kLocal, "huge", kDINT), -2000000000, 2000000000, 1);
    const int32_t cube = AddType("Cube", 4, kDINT);
    for (int order = 1; order <= 3; ++order) AddArrayBounds(cube, -2000000000, 2000000000, order);
    AddVariable(main, kLocal, "c", cube);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& big = Tree(s, "big");
    Open(s, big);
    // The count covers the whole array although only the first 1000 elements have entries.
    EXPECT_EQ(big.GetElementCount(), 1000000);
    ASSERT_EQ(big.GetChildren().size(), 1000u);
    EXPECT_EQ(big.GetChildren().back()->GetName(), "big[999]");
    EXPECT_NE(s.FindVariable("big[999]"), nullptr);
    big.SetPageStart(999999);  // the last page, which is full
    // Opening again is what reads the page now set. Unlike the bits, which stay as they are at a
    // second opening, the children are replaced: the page holds big[999000] to big[999999] and not
    // just the one element asked for.
    Open(s, big);
    ASSERT_EQ(big.GetChildren().size(), 1000u);
    EXPECT_EQ(big.GetChildren().front()->GetName(), "big[999000]");
    EXPECT_EQ(big.GetChildren().back()->GetName(), "big[999999]");
    // An element outside the page read cannot be found by its key, so code that needs one has to
    // bring its page in first.
    EXPECT_EQ(s.FindVariable("big[999]"), nullptr);
    EXPECT_NE(s.FindVariable("big[999999]"), nullptr);

    Gwi_CTree& huge = Tree(s, "huge");
    Open(s, huge);
    EXPECT_EQ(huge.GetElementCount(), 4000000001);
    EXPECT_EQ(huge.GetChildren().size(), 1000u);
    EXPECT_EQ(huge.GetChildren().front()->GetName(), "huge[-2000000000]");

    Gwi_CTree& c = Tree(s, "c");
    Open(s, c);
    // Three dimensions of 4000000001 elements multiply to about 6.4e28, far beyond 64 bits. The
    // count stops at this ceiling instead of overflowing, and the first page can still be read.
    EXPECT_EQ(c.GetElementCount(), INT64_MAX / 2);  // more than can be counted
    ASSERT_EQ(c.GetChildren().size(), 1000u);
    EXPECT_EQ(c.GetChildren()[1]->GetName(), "c[-2000000000,-2000000000,-1999999999]");
}

// The element a typed name means, by its ordinal in row order, and back.
TEST_F(GwiDataServerTest, ATypedElementNameGivesItsOrdinal) {
    const int32_t main = AddPOU("Main", kProgram);
    AddDimension(AddVariable(main, kLocal, "x", kDINT), -5, 5, 1);
    const int32_t matrix = AddType("Matrix", 4, kDINT);
    AddArrayBounds(matrix, 1, 2, 1);
    AddArrayBounds(matrix, 1, 3, 2);
    AddVariable(main, kLocal, "m", matrix);
    const int32_t grid = AddVariable(main, kLocal, "g", kSINT);
    AddDimension(grid, 1, 2, 1);
    AddDimension(grid, 1, 3, 2);
    const int32_t cube = AddType("Cube", 4, kDINT);
    for (int order = 1; order <= 3; ++order) AddArrayBounds(cube, -2000000000, 2000000000, order);
    AddVariable(main, kLocal, "c", cube);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& g = Tree(s, "g");
    // The trees are opened before they are asked for ordinals. The row g[2] used below exists only
    // once g has been opened.
    for (Gwi_CTree* tree : {&Tree(s, "x"), &Tree(s, "m"), &g, &Tree(s, "c")}) Open(s, *tree);
    auto* row = dynamic_cast<Gwi_CTree*>(g.GetChildren()[1]);
    ASSERT_NE(row, nullptr);
    Open(s, *row);
    // The ordinal counts from the first element: x[5] in [-5..5] is 5 + 5 = 10, and m[2,3] in
    // [1..2,1..3] is (2 - 1) * 3 + 2 = 5. An unfinished name means the first element it could lead
    // to, so "m[2" gives 3. For the row g[2] counting starts within the row, so g[2,3] is 2.
    const struct {
        Gwi_CTree* tree;
        const char* text;
        // -1 stands for no element: an index out of bounds, too many indices, another variable's
        // name, no number yet, or a number too large to hold.
        int64_t ordinal;
    } cases[] = {
        {&Tree(s, "x"), "x[-5]", 0},   {&Tree(s, "x"), "X[5]", 10},  {&Tree(s, "x"), "x[0", 5},
        {&Tree(s, "x"), "x[-", -1},    {&Tree(s, "x"), "x[6]", -1},  {&Tree(s, "x"), "x[1]]", -1},
        {&Tree(s, "x"), "x[1,2]", -1}, {&Tree(s, "x"), "y[1]", -1},  {&Tree(s, "x"), "x[a]", -1},
        {&Tree(s, "m"), "m[2,3]", 5},  {&Tree(s, "m"), "m[2", 3},    {&Tree(s, "m"), "m[2,", 3},
        {&Tree(s, "m"), "m[1,2]", 1},  {&Tree(s, "m"), "m[3,1]", -1}, {&Tree(s, "x"), "x[99999999999999999999]", -1},
        {row, "g[2,3]", 2},            {row, "g[2,4]", -1},
        // An element past the count kept has no ordinal.
        {&Tree(s, "c"), "c[-2000000000,-2000000000,-1999999999]", 1}, {&Tree(s, "c"), "c[2000000000,0,0]", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.ElementOrdinal(*c.tree, c.text), c.ordinal) << c.text;
        if (c.ordinal < 0) continue;
        std::string name = c.text;
        // An unfinished name such as "x[0" has an ordinal, but the way back gives the complete
        // x[0], so only closed names are compared.
        if (name.back() != ']') continue;
        // Case is ignored because "X[5]" is accepted as typed, while the name given back need not
        // have that spelling.
        EXPECT_TRUE(plat::text::EqualsNoCase(s.ElementName(*c.tree, c.ordinal), name)) << c.text;
    }
}

TEST_F(GwiDataServerTest, StructuresAndInstancesOpenIntoMembers) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t recipe = AddType("Recipe", 5);
    AddField(recipe, "a", kDINT, 1);
    AddField(recipe, "b", kBOOL, 2);
    AddVariable(main, kLocal, "r", recipe);
    const int32_t valve = AddPOU("Valve", kFunctionBlock);
    AddParameter(valve, "OPEN", 1, 1, kBOOL);
    AddParameter(valve, "POS", 3, 2, kINT);
    // The type of this variable is the function block itself, which makes it an instance. Opening
    // it gives a child for each of the block's parameters, in their order.
    AddVariable(1, kGlobal, "v1", valve, 2);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Gwi_CTree& r = Tree(s, "r");
    EXPECT_EQ(r.GetKind(), GWI_TREE_STRUCTURE);
    Open(s, r);
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"r.a", "r.b"}));
    Gwi_CTree& v = Tree(s, "v1");
    EXPECT_TRUE(v.IsInstance());
    EXPECT_EQ(v.GetTypeName(), "Valve");
    Open(s, v);
    EXPECT_EQ(ChildNames(v), (std::vector<std::string>{"v1.OPEN", "v1.POS"}));
    std::vector<Gwi_CContainedItem*> entries;
    // The 1 in this place leaves instances out, so v1 must not be among the entries even with all
    // types asked for.
    s.GetVariables(entries, 0, 1, "All Types", "All Groups", "All Directions");
    for (auto* entry : entries) EXPECT_FALSE(entry->IsInstance()) << entry->GetName();
}

// In configuration scope two programs' structured variables of one name
// both open: their members' keys carry the POU and resource.
TEST_F(GwiDataServerTest, ConfigurationScopeKeysAndMembersOfEquallyNamedVariables) {
    const int32_t recipe = AddType("Recipe", 5);
    AddField(recipe, "a", kDINT, 1);
    const int32_t p1 = AddPOU("P1", kProgram);
    const int32_t p2 = AddPOU("P2", kProgram);
    AddVariable(p1, kLocal, "s", recipe);
    AddVariable(p2, kLocal, "s", recipe);
    // Resource 0 with an empty name asks for all resources of the configuration.
    Gwi_CDataServer& c = Gwi_CDataServer::GetConfigDataServer(server_.get(), "P1", 1, "Config1", 0, "");
    EXPECT_EQ(c.IsReloaded(), 1);
    Gwi_CTree& first = Tree(c, "s@P1.Resource1");
    Gwi_CTree& second = Tree(c, "s@P2.Resource1");
    Open(c, first);
    Open(c, second);
    EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"s.a"}));
    EXPECT_EQ(ChildNames(second), (std::vector<std::string>{"s.a"}));
    EXPECT_TRUE(c.IsVariable("s.a@P2.Resource1"));
    std::vector<std::string> types;
    c.GetTypeList(types);
    // Two variables have this type, yet the list names it once.
    EXPECT_EQ(std::count(types.begin(), types.end(), "Recipe"), 1);
    // All resources again right after: the data stay.
    EXPECT_EQ(Gwi_CDataServer::GetConfigDataServer(server_.get(), "P1", 1, "Config1", 0, "").IsReloaded(), 0);
    // One resource, then all: both read again.
    EXPECT_EQ(Gwi_CDataServer::GetConfigDataServer(server_.get(), "P1", 1, "Config1", 1, "Resource1").IsReloaded(), 1);
    // The stamp has not changed, but the server last held one resource only. A different choice of
    // resources is therefore a reason to read again, in both directions.
    EXPECT_EQ(Gwi_CDataServer::GetConfigDataServer(server_.get(), "P1", 1, "Config1", 0, "").IsReloaded(), 1);
}

TEST_F(GwiDataServerTest, NewVariableJoinsWithoutAReread) {
    const int32_t main = AddPOU("Main", kProgram);
    Gwi_CDataServer& s = PouScope(main, "Main");
    Ruk_CTSymbols row;
    row.m_Name = "fresh";
    row.m_RefScope = 2;
    row.m_RefResourcePOU = main;
    row.m_RefDefType = kDINT;
    row.m_RefVarInstance = 1;
    row.m_RefDirection = 3;
    row.m_RefAttribute = 3;
    // The row is stored first; AddNewVariable then puts it into the entries already loaded. The
    // last two checks show that asking for the scope again neither rereads nor replaces the new
    // entry.
    ASSERT_EQ(server_->DsAddSymbols(row, 1), 1);
    s.AddNewVariable(row, server_.get());
    Gwi_CContainedItem* fresh = s.FindVariable("fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsLocalScope());
    EXPECT_EQ(PouScope(main, "Main").IsReloaded(), 0);
    EXPECT_EQ(s.FindVariable("fresh"), fresh);
}

}  // namespace gwi_server_test
