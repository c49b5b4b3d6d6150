// Dictionary line checks: variables, parameters, structure fields and array
// types, with the look-ups they make through the database server.
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/datacontrol/tests/DcrTestSupport.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"

namespace {

// Look-up tables, type lists, resource properties and POUs of one resource.
class LineServer : public Ruk_TestDataServer {
public:
    // Copied into the resource row on each request, so a test can change it between two lines. At
    // 0 the rules for function scope apply, and at 1 they are switched off.
    int32_t functionInternalState = 0;
    // Starts at a value that no node in these tests carries, so a later 42 proves that the type
    // list was asked for with the resource found in the tree.
    int32_t lastTypeResource = -1;

    // Answers by table name and records the complete request as one text, such as
    // "Direction/RefDirection/2/1". Tests can then compare table, column, option and translate
    // flag in a single step. An unknown table adds no choices and returns 0.
    int DsGetParameterFields(Ruk_CFieldInfo& column, const std::string& table, const std::string& referenceColumn,
                             int16_t option, int translate) override {
        ++calls["DsGetParameterFields"];
        fieldCalls.push_back(table + "/" + referenceColumn + "/" + std::to_string(option) + "/" +
                             std::to_string(translate));
        if (table == "Direction") return Fill(column, {{"Input", 1}, {"Output", 2}, {"Internal", 3}}, "");
        if (table == "Parameter direction") return Fill(column, {{"In", 1}, {"Out", 2}, {"InOut", 3}}, "");
        if (table == "Attributes") return Fill(column, {{"Read", 1}, {"Write", 2}, {"Free", 3}}, "");
        if (table == "Sorted definition type") return Fill(column, DataTypes(), "Definition type");
        return 0;
    }
    // Puts data types and function blocks into one column. Their source texts differ, and the
    // block identifiers 21 and 22 continue after the data types, so no identifier occurs twice.
    int DsGetParameterType(Ruk_CFieldInfo& column, int32_t resource) override {
        ++calls["DsGetParameterType"];
        lastTypeResource = resource;
        Fill(column, DataTypes(), "Definition type");
        Fill(column, {{"TON", 21}, {"MyFB", 22}}, "Function blocks for a project");
        return 1;
    }
    // Gives the same single row for any resource number. Ownership of the row passes to the list.
    int DsGetResourceProperties(Ruk_CObList& list, int32_t) override {
        ++calls["DsGetResourceProperties"];
        auto row = std::make_unique<Ruk_CTResourceProperties>();
        row->m_FunctionInternalStateEnable = functionInternalState;
        list.AddTail(std::move(row));
        return 1;
    }
    // Supplies one POU of each type. The scope tests show that type 2, Calc, is the one treated as
    // a function, while lines scoped to Main and Timer pass.
    int DsGetPOUs(Ruk_CObList& list, int32_t, int32_t) override {
        ++calls["DsGetPOUs"];
        const std::pair<const char*, int32_t> pous[] = {{"Main", 1}, {"Calc", 2}, {"Timer", 3}};
        for (const auto& [name, type] : pous) {
            auto row = std::make_unique<Ruk_CTPOU>();
            row->m_Name = name;
            row->m_RefPOUtype = type;
            list.AddTail(std::move(row));
        }
        return 1;
    }

    std::vector<std::string> fieldCalls;

private:
    // Identifiers follow the position in the list, starting at 1. They are the same type
    // references that the typed-value test uses: INT is seventh, and type 7 has the limit 32767.
    // Inserting a name in the middle would move all later types to the wrong range check.
    static std::vector<std::pair<std::string, int32_t>> DataTypes() {
        std::vector<std::pair<std::string, int32_t>> types;
        const char* names[] = {"BOOL", "SINT", "DINT", "REAL",  "TIME", "STRING", "INT",   "LINT",  "USINT",
                               "UINT", "UDINT", "ULINT", "DATE", "LREAL", "BYTE", "WORD", "DWORD", "LWORD"};
        // The bound must equal the number of names above, since the array is indexed without any
        // other check.
        for (int32_t i = 0; i < 18; ++i) types.emplace_back(names[i], i + 1);
        types.emplace_back("MyStruct", 19);
        types.emplace_back("MyArray", 20);
        return types;
    }
    // Appends to the column and does not clear it, which lets DsGetParameterType call it twice for
    // one list.
    static int Fill(Ruk_CFieldInfo& column, const std::vector<std::pair<std::string, int32_t>>& entries,
                    const std::string& source) {
        for (const auto& [name, id] : entries) {
            auto choice = std::make_unique<Ruk_CParameter>();
            choice->m_strName = name;
            choice->m_lIdentifier = id;
            // INT, for example, has identifier 7 and reference 1007. A check that read the wrong
            // field would find no matching type, direction or attribute, and the tables below
            // would fail.
            choice->m_lReference = id + 1000;  // references are not the choice identifiers
            choice->m_strSource = source;
            column.m_Choices.AddTail(std::move(choice));
        }
        return 1;
    }
};

// A variables line as the variables grid lays it out.
struct Var {
    // The defaults together form a line that passes with 0, so a test changes only the fields its
    // rule is about. Changing a default affects every row built on it.
    std::string name = "V1";
    std::string type = "INT";
    int32_t size = 0;
    std::string init;
    std::string dimension;
    std::string attribute = "Free";
    std::string scope = "Global";
    std::string direction = "Internal";
    int32_t retain = 0;
    std::string wiring;
};

// The three cell builders each set a different member: the text, the long value or the int value.
// A column read through the wrong member would see only a default, so each column must use the
// builder that matches how it is read.
std::unique_ptr<Ruk_CFieldValue> Text(const std::string& text) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_strValue = text;
    return cell;
}
std::unique_ptr<Ruk_CFieldValue> Number(int32_t value) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_lValue = value;
    return cell;
}
// Used for the retain column, which is kept in m_iValue and not in the m_lValue that sizes use.
std::unique_ptr<Ruk_CFieldValue> Flag(int32_t value) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_iValue = value;
    return cell;
}

// Cells are found by position, so the order of these calls is the layout itself. Counting from 1,
// the type is cell 4, the size 5, the attribute 9, the scope 10, the direction 11 and the wiring
// 13. Adding or dropping a filler cell would shift every column after it.
Ruk_CRowInfo VariablesRow(const Var& v) {
    Ruk_CRowInfo row;
    row.AddCell(Number(5));
    row.AddCell(Text(v.name));
    row.AddCell(Text("alias"));
    row.AddCell(Text(v.type));
    row.AddCell(Number(v.size));
    row.AddCell(Text(v.init));
    row.AddCell(Text(v.dimension));
    row.AddCell(Text("group"));
    row.AddCell(Text(v.attribute));
    row.AddCell(Text(v.scope));
    row.AddCell(Text(v.direction));
    row.AddCell(Flag(v.retain));
    row.AddCell(Text(v.wiring));
    row.AddCell(Text("user address"));
    row.AddCell(Text("comment"));
    row.AddCell(Number(3));
    return row;
}

// Parameters (name 3, type 5, string size 10), structure fields (name 2,
// type 3, size 4) and array types (name 2, element type 3, size 4,
// dimension 5).
Ruk_CRowInfo ParameterRow(const std::string& name, const std::string& type, int32_t size) {
    Ruk_CRowInfo row;
    row.AddCell(Number(1));
    row.AddCell(Number(2));
    row.AddCell(Text(name));
    row.AddCell(Text("In"));
    row.AddCell(Text(type));
    // Fills columns 6 to 9, so that the size lands in column 10.
    for (int i = 6; i <= 9; ++i) row.AddCell(Text("x"));
    row.AddCell(Number(size));
    row.AddCell(Text("x"));
    row.AddCell(Text("x"));
    return row;
}
// Serves both structure fields and array types, because name, type and size sit in the same
// columns. Only the array rows below supply a dimension.
Ruk_CRowInfo TypeRow(const std::string& name, const std::string& type, int32_t size, const std::string& dimension) {
    Ruk_CRowInfo row;
    row.AddCell(Number(1));
    row.AddCell(Text(name));
    row.AddCell(Text(type));
    row.AddCell(Number(size));
    row.AddCell(Text(dimension));
    row.AddCell(Text("comment"));
    row.AddCell(Number(1));
    return row;
}

// The dictionary tree of one resource: configuration, resource (reference
// 42), and below it a node of each grid.
class DcrLineTest : public DcrTest {
protected:
    // Links the nodes by parent pointers and then attaches the server. Attaching already triggers
    // look-ups, so fieldCalls is filled before a test body starts.
    DcrLineTest() {
        configuration.m_strClass = "Configurations";
        resource.m_strClass = "Resources";
        // The number that the line checks must find by climbing from a grid node and then pass on
        // to the server.
        resource.m_lReference = 42;
        resource.m_pParent = &configuration;
        variables = Child("Global variables", "Variables");
        parameters = Child("Parameters of a function and FB", "Parameters");
        fields = Child("Fields for a structure", "Fields");
        arrays = Child("Array types", "Arrays");
        ctr->SetDataServer(&server);
    }
    // The new node points up to the resource, but the resource is not told about it. The caller
    // owns the node, and a test may set another parent afterwards.
    std::unique_ptr<Ruk_CNodeTree> Child(const std::string& grid, const std::string& nodeClass) {
        auto node = std::make_unique<Ruk_CNodeTree>();
        node->m_strGridSource = grid;
        node->m_strClass = nodeClass;
        node->m_pParent = &resource;
        return node;
    }
    // Runs one variables line in mode 0, the mode that really checks. The value and name arguments
    // are both results, so callers fill them with marker texts beforehand when they want to see
    // what the call changed.
    int Check(const Var& v, std::string& value, std::string& name) {
        const Ruk_CRowInfo row = VariablesRow(v);
        return ctr->ControlLine(&row, value, variables.get(), 0, name);
    }

    LineServer server;
    // Declared before the child nodes and therefore destroyed after them, so the children's parent
    // pointers stay valid for as long as the children exist.
    Ruk_CNodeTree configuration, resource;
    std::unique_ptr<Ruk_CNodeTree> variables, parameters, fields, arrays;
};

// Needs no call of its own, because the fixture's constructor has already attached the server. The
// comparison also fixes the order of the three reads and shows that the sorted type list is not
// requested at this point.
TEST_F(DcrLineTest, SetDataServerReadsTheThreeLookUpLists) {
    EXPECT_EQ(server.fieldCalls, (std::vector<std::string>{"Direction/RefDirection/2/1",
                                                            "Parameter direction/RefParDirection/2/1",
                                                            "Attributes/RefAttribute/2/1"}));
}

struct VarCase {
    const char* what;
    Var line;
    int rc;
    std::string value;  // the value text afterwards
};

TEST_F(DcrLineTest, VariablesLines) {
    // Starts from the passing default line and applies one change to it. The auto parameter is
    // needed because each lambda in the table has its own type.
    auto var = [](auto change) {
        Var v;
        change(v);
        return v;
    };
    // The value column shows how far a line got. Size faults 75 and 34 return before the initial
    // value is handled, so the marker text survives, while later refusals such as 35 or 112 come
    // after the value was written. Values are completed before they are judged: "5s" becomes
    // "T#5s" and passes, and the eight letters of "abcdefgh" are quoted and then refused with 25
    // for size 5. Function block lines never write the value, whatever the result.
    const VarCase cases[] = {
        {"plain INT", var([](Var&) {}), 0, ""},
        {"STRING without size", var([](Var& v) { v.type = "STRING"; }), 75, "<untouched>"},
        {"INT with size", var([](Var& v) { v.size = 10; }), 34, "<untouched>"},
        {"STRING quoted", var([](Var& v) { v.type = "STRING", v.size = 5, v.init = "abc"; }), 0, "'abc'"},
        {"STRING too long", var([](Var& v) { v.type = "STRING", v.size = 5, v.init = "abcdefgh"; }), 25,
         "'abcdefgh'"},
        {"STRING bad escape", var([](Var& v) { v.type = "STRING", v.size = 5, v.init = "'a$xb'"; }), 31, "'a$xb'"},
        {"STRING escapes", var([](Var& v) { v.type = "STRING", v.size = 9, v.init = "a$'$41$N"; }), 0, "'a$'$41$N'"},
        {"STRING lone quote", var([](Var& v) { v.type = "STRING", v.size = 5, v.init = "'"; }), 31, "'"},
        {"TIME completed", var([](Var& v) { v.type = "TIME", v.init = "5s"; }), 0, "T#5s"},
        {"TIME from #", var([](Var& v) { v.type = "TIME", v.init = "#1h"; }), 0, "T#1h"},
        {"TIME small t", var([](Var& v) { v.type = "TIME", v.init = "t5s"; }), 0, "T#5s"},
        {"TIME kept", var([](Var& v) { v.type = "TIME", v.init = " T#2s "; }), 0, "T#2s"},
        {"TIME long prefix", var([](Var& v) { v.type = "TIME", v.init = "Time#5s"; }), 30, "Time#5s"},
        {"DATE completed", var([](Var& v) { v.type = "DATE", v.init = "2001-01-31"; }), 0, "D#2001-01-31"},
        {"DATE bad", var([](Var& v) { v.type = "DATE", v.init = "2001-02-30"; }), 118, "D#2001-02-30"},
        {"BOOL upper", var([](Var& v) { v.type = "BOOL", v.init = "true"; }), 0, "TRUE"},
        {"REAL normal", var([](Var& v) { v.type = "REAL", v.init = "5"; }), 0, "5.0"},
        {"INT range", var([](Var& v) { v.init = "40000"; }), 112, "40000"},
        {"input BOOL wired", var([](Var& v) {
             // A BOOL input fits %IX. The next two rows keep the variable and change only the
             // address, first to an output and then to a word, and both get 35. The attribute is
             // Read because Write on an input is refused with 36.
             v.type = "BOOL", v.direction = "Input", v.attribute = "Read", v.wiring = "%IX1.1";
         }), 0, ""},
        {"input wired as output", var([](Var& v) {
             v.type = "BOOL", v.direction = "Input", v.attribute = "Read", v.wiring = "%QX1.1";
         }), 35, ""},
        {"input wired as word", var([](Var& v) {
             v.type = "BOOL", v.direction = "Input", v.attribute = "Read", v.wiring = "%IW1";
         }), 35, ""},
        {"internal wired", var([](Var& v) { v.wiring = "%IW1"; }), 35, ""},
        {"output DINT wired", var([](Var& v) {
             // A DINT output matches a %QD address, so direction and width both agree.
             v.type = "DINT", v.direction = "Output", v.attribute = "Write", v.wiring = "%QD2";
         }), 0, ""},
        {"output read", var([](Var& v) { v.direction = "Output", v.attribute = "Read"; }), 37, ""},
        {"output free", var([](Var& v) { v.direction = "Output", v.attribute = "Free"; }), 0, ""},
        {"input write", var([](Var& v) { v.direction = "Input", v.attribute = "Write"; }), 36, ""},
        {"input with value", var([](Var& v) { v.direction = "Input", v.attribute = "Read", v.init = "1"; }), 38, "1"},
        {"retained output", var([](Var& v) { v.direction = "Output", v.attribute = "Write", v.retain = 1; }), 32, ""},
        {"retained with value", var([](Var& v) { v.retain = 1, v.init = "3"; }), 33, "3"},
        {"retained", var([](Var& v) { v.retain = 1; }), 0, ""},
        {"named as its type", var([](Var& v) { v.name = "mystruct", v.type = "MyStruct"; }), 102, ""},
        {"unknown type", var([](Var& v) { v.type = "Nothing", v.init = "anything"; }), 0, "anything"},
        {"unknown type with size", var([](Var& v) { v.type = "Nothing", v.size = 3; }), 34, "<untouched>"},
        // function block instances
        {"FB instance", var([](Var& v) { v.name = "T1", v.type = "TON"; }), 0, "<untouched>"},
        {"FB with size", var([](Var& v) { v.type = "TON", v.size = 2; }), 34, "<untouched>"},
        {"FB input", var([](Var& v) { v.type = "TON", v.direction = "Input", v.attribute = "Read"; }), 41,
         "<untouched>"},
        {"FB wired", var([](Var& v) { v.type = "TON", v.wiring = "%IX1"; }), 35, "<untouched>"},
        {"FB array", var([](Var& v) { v.type = "TON", v.dimension = "[1..2]"; }), 43, "<untouched>"},
        {"FB write", var([](Var& v) { v.type = "TON", v.attribute = "Write"; }), 44, "<untouched>"},
        {"FB named as type", var([](Var& v) { v.name = "myfb", v.type = "MyFB"; }), 102, "<untouched>"},
    };
    for (const auto& c : cases) {
        // Both texts start with markers: the first shows whether the value was written, and the
        // second shows that an old name never survives the call.
        std::string value = "<untouched>", name = "stale";
        EXPECT_EQ(Check(c.line, value, name), c.rc) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        // Only a refused wiring of a data-type variable names the variable.
        const bool named = c.rc == 35 && c.line.type != "TON";
        // A wired function block also returns 35 but names nothing, which is why TON lines are
        // left out of the condition above.
        EXPECT_EQ(name, named ? c.line.name : "") << c.what;
    }
    // All lines go through the same node, so the last recorded resource stands for the climb from
    // the variables node to resource 42.
    EXPECT_EQ(server.lastTypeResource, 42);
    EXPECT_TRUE(boxes.Entries().empty());
}

// The same three lines are judged twice, first with the resource property at 0 and then at 1. This
// shows that the property is read again for each line and not kept from the time the server was
// attached.
TEST_F(DcrLineTest, FunctionScopeRulesFollowTheResourceProperty) {
    // The lambda is called on the spot, so the line can be filled in step by step and still be
    // const.
    const Var outputInFunction = [] {
        Var v;
        v.scope = "Calc", v.direction = "Output", v.attribute = "Write";
        return v;
    }();
    const Var blockInFunction = [] {
        Var v;
        v.scope = "Calc", v.type = "TON";
        return v;
    }();
    const Var retainedInFunction = [] {
        Var v;
        v.scope = "Calc", v.retain = 1;
        return v;
    }();
    std::string value, name;
    // An output, a function block instance and a retained variable break different rules but share
    // the code 121 when their scope is a function.
    EXPECT_EQ(Check(outputInFunction, value, name), 121);
    EXPECT_EQ(Check(blockInFunction, value, name), 121);
    EXPECT_EQ(Check(retainedInFunction, value, name), 121);
    // The same lines scoped to a program or a function block.
    for (const char* scope : {"Main", "Timer", "calc"}) {
        // Only the scope changes from the refused line. The name is compared with case, so "calc"
        // does not match the function Calc and the line passes.
        Var v = outputInFunction;
        v.scope = scope;
        EXPECT_EQ(Check(v, value, name), 0) << scope;
    }
    // With internal states of functions enabled the rules pass on.
    server.functionInternalState = 1;
    // The lines above have already read the POU list, so the count must start again for the last
    // check to mean anything.
    server.calls.clear();
    EXPECT_EQ(Check(outputInFunction, value, name), 0);
    EXPECT_EQ(Check(blockInFunction, value, name), 0);
    EXPECT_EQ(Check(retainedInFunction, value, name), 0);
    // With the property enabled, the scope is not even looked up, which saves reading the POU list
    // for each line.
    EXPECT_EQ(server.calls.count("DsGetPOUs"), 0u);
}

// The checker keeps the function scope in a member between calls. The refused line has to come
// first, because only then would a flag that is not reset make the second line fail with 121.
TEST_F(DcrLineTest, EachLineIsReadAfresh) {
    Var inFunction;
    inFunction.scope = "Calc", inFunction.direction = "Output", inFunction.attribute = "Write";
    Var inProgram = inFunction;
    inProgram.scope = "Main";
    std::string value, name;
    EXPECT_EQ(Check(inFunction, value, name), 121);
    EXPECT_EQ(Check(inProgram, value, name), 0);
    // Looks at the kept state itself, since a correct return code alone would not show that the
    // flag was cleared.
    EXPECT_EQ(ctr->GetCellChecker().m_bFunctionScope, 0);
}

TEST_F(DcrLineTest, ParameterFieldAndArrayTypeLines) {
    // The node in each row selects the rules, so similar cells give different results: a missing
    // dimension is refused with 76 under the arrays node, while fields are accepted without one.
    // Names are compared with their type regardless of case, so "Int" of type INT and "ton" of
    // type TON both return 102.
    const struct {
        const char* what;
        Ruk_CNodeTree* node;
        Ruk_CRowInfo row;
        int rc;
    } cases[] = {
        {"parameter", parameters.get(), ParameterRow("IN1", "INT", 0), 0},
        {"parameter STRING", parameters.get(), ParameterRow("S", "STRING", 0), 75},
        {"parameter INT size", parameters.get(), ParameterRow("S", "INT", 4), 34},
        {"parameter FB size", parameters.get(), ParameterRow("T", "TON", 4), 34},
        {"parameter FB", parameters.get(), ParameterRow("T", "TON", 0), 0},
        {"parameter as type", parameters.get(), ParameterRow("ton", "TON", 0), 102},
        {"field", fields.get(), TypeRow("F1", "STRING", 8, ""), 0},
        {"field STRING", fields.get(), TypeRow("F1", "STRING", 0, ""), 75},
        {"field INT size", fields.get(), TypeRow("F1", "INT", 2, ""), 34},
        {"field as type", fields.get(), TypeRow("Int", "INT", 0, ""), 102},
        {"array", arrays.get(), TypeRow("A1", "INT", 0, "[1..4]"), 0},
        {"array without dimension", arrays.get(), TypeRow("A1", "INT", 0, ""), 76},
        {"array STRING", arrays.get(), TypeRow("A1", "STRING", 0, "[1..4]"), 75},
        {"array as element type", arrays.get(), TypeRow("myarray", "MyArray", 0, "[1..4]"), 102},
    };
    for (const auto& c : cases) {
        std::string value = "<untouched>", name = "stale";
        // Mode 0 again, because any result would be meaningless in a mode that skips the checks.
        EXPECT_EQ(ctr->ControlLine(&c.row, value, c.node, 0, name), c.rc) << c.what;
        // A parameters line empties the value text; the others leave it.
        EXPECT_EQ(value, c.node == parameters.get() ? "" : "<untouched>") << c.what;
        EXPECT_EQ(name, "") << c.what;
    }
    EXPECT_EQ(server.lastTypeResource, 42);
}

// Uses a STRING without a size, which returns 75 in a normal check. A result of 0 therefore proves
// that the rules were skipped and not merely passed.
TEST_F(DcrLineTest, ModeOneAndMissingNodeCheckNothing) {
    Var bad;
    bad.type = "STRING";
    const Ruk_CRowInfo row = VariablesRow(bad);
    std::string value = "v", name = "n";
    EXPECT_EQ(ctr->ControlLine(&row, value, variables.get(), 1, name), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(value, "v");
    // Set again so that the second call has to empty the name by itself.
    name = "n";
    EXPECT_EQ(ctr->ControlLine(&row, value, nullptr, 0, name), 0);
    EXPECT_EQ(name, "");
    // The single box belongs to the null node. Mode 1 is a regular request and shows nothing.
    EXPECT_EQ(Shown(), std::vector<std::string>{"DCR_CCtrInterface::ControlLine pSelectNode == NULL"});
}

// The row ends after its second cell, so type, size and dimension are all missing. As a variables
// line it counts as an unknown type and passes, but as an array type it is refused with 76 for the
// absent dimension.
TEST_F(DcrLineTest, ShortRowsReadMissingCellsAsEmpty) {
    Ruk_CRowInfo row;
    row.AddCell(Number(1));
    row.AddCell(Text("V"));
    std::string value, name;
    EXPECT_EQ(ctr->ControlLine(&row, value, variables.get(), 0, name), 0);
    EXPECT_EQ(ctr->ControlLine(&row, value, arrays.get(), 0, name), 76);
}

// The search starts at the parent and stops at the first node of a resource class, so the nearest
// one wins. From the lowest node the climb meets reference 7 and never reaches 42, although that
// resource lies further up the same path.
TEST_F(DcrLineTest, ResourceNumberClimbsFromTheFather) {
    EXPECT_EQ(ctr->GetResourceNumber(variables.get()), 42);
    Ruk_CNodeTree resources1;
    resources1.m_strClass = "Resources1";
    resources1.m_lReference = 7;
    resources1.m_pParent = variables.get();
    auto below = Child("x", "Group");
    // Replaces the parent set by Child, which would otherwise lead straight to resource 42.
    below->m_pParent = &resources1;
    EXPECT_EQ(ctr->GetResourceNumber(below.get()), 7);
    EXPECT_TRUE(boxes.Entries().empty());

    // The node itself is not looked at.
    EXPECT_EQ(ctr->GetResourceNumber(&resource), 0);
    EXPECT_EQ(ctr->GetResourceNumber(nullptr), 0);
    // Parentheses select the constructor that repeats one text twice, one box for each failed
    // search above.
    EXPECT_EQ(Shown(), std::vector<std::string>(
                           2, "DCR_CCtrInterface::GetResourceNumber :class resources not found in data tree. "));
}

// Uses an object of its own, because the fixture's ctr already has a server and its lists loaded.
// With a server, this line would be refused with 75 for a STRING of size 0. Without a type list
// the type is unknown, and an unknown type without a size passes.
TEST_F(DcrLineTest, WithoutServerNothingIsFound) {
    DCR_CCtrInterface bare("");
    bare.SetDataServer(nullptr);
    Var v;
    v.direction = "Input";  // no direction list: read as 0
    v.type = "STRING";      // no type list: unknown type
    const Ruk_CRowInfo row = VariablesRow(v);
    std::string value, name;
    EXPECT_EQ(bare.ControlLine(&row, value, variables.get(), 0, name), 0);
}

}  // namespace
