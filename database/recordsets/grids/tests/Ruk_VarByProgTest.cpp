// The variables grid: columns, choices and cells of a read, and the
// write-back with its dimension rows, hooks, recompile marks and
// all-or-nothing behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/base/testing/Ruk_TestMessages.h"
#include "database/recordsets/grids/Ruk_CVarByProg.h"
#include "database/recordsets/grids/tests/Ruk_GridsFixture.h"
#include "platform/testsupport/LinearGrowth.h"

namespace var_by_prog_test {

// Cells and columns by the grid's published layout.
using V = Ruk_CVarByProg;

using Grid = Ruk_GridRead<V::kName>;

// The helpers build a new grid object for each read and each write, so whatever passes from a read
// to a write travels in the rows. The server refers to the database and must be declared after it.
class VarByProgTest : public ::testing::Test {
protected:
    Ruk_GridsDatabase db;
    Ruk_GridsServer server{db.Db()};

    // The resource is needed twice: the constructor takes it for the grid object, and the stored
    // query takes it as the parameter that selects the variables.
    void ReadGlobals(Grid& grid, int32_t resource = 10) {
        Ruk_CVarByProg rs(&db.Db(), resource, &server);
        grid.Read(rs, db.Db(), "Global variable for a resource", "Resources", resource);
    }
    // Key 100 is the program Main of resource 10; its locals are Loc1 and LocB.
    void ReadLocals(Grid& grid) {
        Ruk_CVarByProg rs(&db.Db(), 10, &server);
        grid.Read(rs, db.Db(), "Local variables for a POU", "POUs", 100);
    }
    std::string Write(Grid& grid) {
        Ruk_CVarByProg rs(&db.Db(), 10, &server);
        std::string marks = "stale";
        // The answer 0 is expected here for failed writes too: the tests of a refused order update
        // and of a bad dimension text also go through this helper. It therefore says nothing about
        // success, and the tests look at the database, the rows and the messages instead.
        EXPECT_EQ(rs.ListInfo(nullptr, grid.rows, 10, marks, &server, 0), 0);
        return marks;
    }
    // A new row of every cell as the dictionary makes it.
    static std::unique_ptr<Ruk_CRowInfo> NewRow(const std::string& name, const std::string& type,
                                                const std::string& dimension,
                                                const std::string& scope) {
        auto row = std::make_unique<Ruk_CRowInfo>();
        for (int i = 0; i < V::kCellCount; ++i) row->AddCell(std::make_unique<Ruk_CFieldValue>());
        // The blanks around the name check that the writer trims it: "  NewV " must be stored as
        // "NewV". An empty name becomes three blanks, which has to count as no name.
        row->GetCell(V::kName)->m_strValue = "  " + name + " ";
        row->GetCell(V::kType)->m_strValue = type;
        row->GetCell(V::kDimension)->m_strValue = dimension;
        row->GetCell(V::kScope)->m_strValue = scope;
        row->GetCell(V::kAttribute)->m_strValue = "Free";
        row->GetCell(V::kDirection)->m_strValue = "Internal";
        // The order is stored as given, so 7 shows up again in the record of a new variable.
        row->GetCell(V::kOrder)->m_lValue = 7;
        row->m_cEditState = RUK_ROW_WRITE_NEW;
        // This flag makes the writer work out the checksums of type and element count. Without it,
        // the values in the two hidden checksum cells would be stored as they are.
        row->m_bNewRow = 1;
        return row;
    }
};

TEST_F(VarByProgTest, ColumnsDescribeTheGrid) {
    Grid grid;
    ReadGlobals(grid);
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), 20u);
    struct Expect {
        int index;
        std::string title;
        int visible;
        int check;
        uint8_t kind;
    };
    // Type, group, attribute, scope and direction show texts but are of the long kind, since their
    // cells carry the identifier of a choice. The check kinds differ by column; the name has 6 and
    // the dimension 1 on this target.
    const Expect expected[] = {
        {V::kRef, "RefSymbols", 0, 0, RUK_KIND_LONG},
        {V::kName, "Name", 1, 6, RUK_KIND_TEXT},
        {V::kAlias, "Alias", 1, 9, RUK_KIND_TEXT},
        {V::kType, "Type", 1, 0, RUK_KIND_LONG},
        {V::kStringSize, "()", 1, 7, RUK_KIND_LONG},
        {V::kInitialValue, "Initial value", 1, 8, RUK_KIND_TEXT},
        {V::kDimension, "Dimension", 1, 1, RUK_KIND_TEXT},
        {V::kGroup, "Group", 1, 0, RUK_KIND_LONG},
        {V::kAttribute, "Attribute", 1, 0, RUK_KIND_LONG},
        {V::kScope, "Scope", 1, 0, RUK_KIND_LONG},
        {V::kDirection, "Direction", 1, 0, RUK_KIND_LONG},
        {V::kRetain, "Retain", 1, 0, RUK_KIND_BOOL},
        {V::kWiring, "Wiring", 1, 0, RUK_KIND_TEXT},
        {V::kAddress, "Address", 1, 4, RUK_KIND_TEXT},
        {V::kComment, "Comment", 1, 8, RUK_KIND_TEXT},
        {V::kOrder, "Order", 0, 0, RUK_KIND_LONG},
        {V::kCrcType, "CRCInitValueType", 0, 0, RUK_KIND_LONG},
    };
    for (const auto& e : expected) {
        const Ruk_CFieldInfo* c = grid.Column(e.index);
        EXPECT_EQ(c->m_strTitle, e.title) << e.index;
        EXPECT_EQ(c->m_bVisible, e.visible) << e.index;
        EXPECT_EQ(c->m_lCheckKind, e.check) << e.index;
        EXPECT_EQ(c->m_cValueKind, e.kind) << e.index;
    }
    EXPECT_EQ(grid.Column(V::kDimension)->m_lSize, 0);
    EXPECT_EQ(grid.Column(V::kName)->m_lSize, 255);
    // Choices, translated where they are keywords.
    EXPECT_EQ(grid.Column(V::kAttribute)->GetParameterName(2), Ruk_GetString(RUK_STR_WRITE));
    EXPECT_EQ(grid.Column(V::kDirection)->GetParameterName(3), Ruk_GetString(RUK_STR_INTERNAL));
    // The scope column offers the programs of the resource by name, so that a variable can be made
    // local to one of them; the type column offers blocks beside the data types.
    EXPECT_NE(grid.Column(V::kScope)->GetParameter("Main"), nullptr);
    EXPECT_NE(grid.Column(V::kGroup)->GetParameter("G2"), nullptr);
    EXPECT_NE(grid.Column(V::kType)->GetParameter("FB1"), nullptr);
    // Each column lists its cells, one per row.
    EXPECT_EQ(grid.Column(V::kName)->m_Cells.size(), grid.rows.GetCount());

    // A generation-3 resource checks names and dimensions its own way.
    Grid v3;
    // Resource 12 belongs to the configuration on target 8, which the fixture marks as generation
    // 3. It has no variables, yet the read succeeds and describes the columns. The name check
    // changes from 6 to 11 and the dimension check from 1 to 15.
    ReadGlobals(v3, 12);
    ASSERT_EQ(v3.result, 1);
    EXPECT_EQ(v3.Column(V::kName)->m_lCheckKind, 11);
    EXPECT_EQ(v3.Column(V::kDimension)->m_lCheckKind, 15);
}

// The published layout is what a read builds: each column stands at its
// cell position, and in every row the cell at that position holds the field
// of the variable the layout names.
TEST_F(VarByProgTest, PublishedLayoutNamesWhatEachCellHolds) {
    Grid grid;
    ReadGlobals(grid);
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), static_cast<size_t>(V::kCellCount));
    // Without rows the inner loop would compare nothing and the test would pass unnoticed.
    ASSERT_GT(grid.rows.GetCount(), 0u);
    for (int cell = 0; cell < V::kCellCount; ++cell) {
        // The layout names a field of the symbols table for each cell, with null for the
        // dimension: that text is put together from the rows of the dimension table and has no
        // field to compare with.
        const char* field = Ruk_CVarByProg::kCellFields[static_cast<size_t>(cell)];
        SCOPED_TRACE(field ? field : "dimension");
        const Ruk_CFieldInfo* column = grid.Column(cell);
        if (!field) {
            EXPECT_EQ(cell, V::kDimension);
            EXPECT_EQ(column->m_strTitle, Ruk_GetString(RUK_STR_DIMENSION));
            continue;
        }
        // A hidden column keeps its field's name as title.
        if (!column->m_bVisible) {
            EXPECT_EQ(column->m_strTitle, field);
        }
        // Choice cells hold the identifier of a choice, not the field.
        if (cell == V::kType || cell == V::kGroup || cell == V::kScope) continue;
        for (auto* row : grid.rows.OfType<Ruk_CRowInfo>()) {
            const Ruk_CFieldValue* value = row->GetCell(cell);
            // The hidden key cell of the row selects the record, so the comparison does not depend
            // on the order of the rows.
            const std::string where = " FROM [Symbols] WHERE [RefSymbols] = " +
                                      std::to_string(row->GetCell(V::kRef)->m_lValue);
            const std::string columnSql = std::string("[") + field + "]";
            switch (column->m_cValueKind) {
                case RUK_KIND_TEXT:
                    // A NULL field must be read as an empty text, or as 0 in the other two kinds;
                    // IFNULL gives the expected side the same form.
                    EXPECT_EQ(value->m_strValue,
                              db.Texts("SELECT IFNULL(" + columnSql + ", '')" + where));
                    break;
                case RUK_KIND_BOOL:
                    // The comparison with 0 turns a stored flag into 0 or 1, the form the cell
                    // uses.
                    EXPECT_EQ(value->m_iValue,
                              db.Scalar("SELECT IFNULL(" + columnSql + ", 0) <> 0" + where));
                    break;
                default:
                    EXPECT_EQ(value->m_lValue,
                              db.Scalar("SELECT IFNULL(" + columnSql + ", 0)" + where));
                    break;
            }
        }
    }
}

TEST_F(VarByProgTest, TypeChoicesFollowEachFeatureOfTheTarget) {
    const std::vector<std::string> lreal = {"LREAL"};
    const std::vector<std::string> lint = {"LINT", "ULINT", "LWORD"};
    const std::vector<std::string> unsignedTypes = {"USINT", "BYTE",  "INT",   "UINT",
                                                    "WORD",  "UDINT", "DWORD", "DATE"};
    struct Case {
        std::string disabled;  // the feature switched off ("" none)
        std::vector<std::string> missing;
    };
    // Three features take types away when switched off. The other three must leave the list alone,
    // so nothing is missing for them.
    const Case cases[] = {
        {"", {}},
        {"FeatureLReal", lreal},
        {"FeatureLInt", lint},
        {"FeatureUnsigned", unsignedTypes},
        {"FeaturePassword", {}},
        {"Feature6_1499", {}},
        {"FeatureOptCode", {}},
    };
    std::vector<std::string> all = {"BOOL", "DINT", "REAL", "STRING"};
    for (const auto* group : {&lreal, &lint, &unsignedTypes})
        all.insert(all.end(), group->begin(), group->end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disabled);
        std::string features;
        // Writes all six features out, with No for the one under test and Yes for the rest. For
        // the case "FeatureLInt" this gives "FeatureLReal=Yes,FeatureLInt=No,FeatureUnsigned=Yes"
        // and so on; the empty case matches no name and leaves all at Yes.
        for (const char* f : {"FeatureLReal", "FeatureLInt", "FeatureUnsigned", "FeaturePassword",
                              "Feature6_1499", "FeatureOptCode"})
            features +=
                std::string(features.empty() ? "" : ",") + f + (c.disabled == f ? "=No" : "=Yes");
        // Replaces the fixture's setting, which has LREAL switched off. The choices are built
        // during a read, so the grid is read again after each change.
        db.Db().Execute("UPDATE Target SET Features = :f WHERE RefTarget = 7", {{"f", features}});
        Grid grid;
        ReadGlobals(grid);
        ASSERT_EQ(grid.result, 1);
        const Ruk_CFieldInfo* types = grid.Column(V::kType);
        for (const auto& name : all) {
            const bool missing =
                std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end();
            // Checks both directions: a type of the disabled feature must be absent, and the
            // remaining types must still be offered.
            EXPECT_EQ(types->GetParameter(name) == nullptr, missing) << name;
        }
        // The blocks stay offered whatever the features.
        EXPECT_NE(types->GetParameter("TgtFB"), nullptr);
    }
}

TEST_F(VarByProgTest, RowsCarryTheVariablesAndTheirLocks) {
    // Makes the server double report the checksum of the initial value as wrong, which the row
    // must pass on as inconsistent.
    server.initValueCrcOk = 0;
    Grid grid;
    ReadGlobals(grid);
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.rows.GetCount(), 5u);

    const Ruk_CRowInfo* in1 = grid.Row("In1");
    ASSERT_NE(in1, nullptr);
    // Row state 0 is an unlocked row; the tests below meet 1 for rows locked by entered attributes
    // and 2 for event inputs. Scope reference 1 is global, 2 is local.
    EXPECT_EQ(in1->m_lRowState, 0);
    EXPECT_EQ(in1->m_lScopeRef, 1);
    EXPECT_EQ(in1->m_bInitValueConsistent, 0);
    EXPECT_EQ(in1->GetCell(V::kRef)->m_lValue, 500);
    EXPECT_EQ(in1->GetCell(V::kRef)->m_bHidden, 1);
    EXPECT_EQ(in1->GetCell(V::kType)->m_strValue, "BOOL");
    EXPECT_EQ(in1->GetCell(V::kType)->m_lValue, 1);
    EXPECT_EQ(in1->GetFieldStringValue(V::kDimension), "[1..10,1..2]");
    EXPECT_EQ(in1->GetFieldStringValue(V::kGroup), "G1");
    EXPECT_EQ(in1->GetFieldStringValue(V::kAttribute), "Read");
    EXPECT_EQ(in1->GetFieldStringValue(V::kScope), Ruk_GetString(RUK_STR_GLOBAL));
    EXPECT_EQ(in1->GetFieldStringValue(V::kDirection), "Input");
    EXPECT_EQ(in1->GetCell(V::kRetain)->m_iValue, 1);
    EXPECT_EQ(in1->GetFieldStringValue(V::kWiring), "%IX1.1");
    // The wiring is shown but cannot be typed into, whatever the state of the row.
    EXPECT_EQ(in1->GetCell(V::kWiring)->m_bEditable, 0);
    EXPECT_EQ(in1->GetCell(V::kHook)->m_lValue, 7);
    // The stored dimension checksum is the number of elements: the ranges 1..10 and 1..2 give 10 *
    // 2 = 20.
    EXPECT_EQ(in1->GetCell(V::kCrcDim)->m_lValue, 20);
    EXPECT_EQ(in1->GetCell(V::kCrcType)->m_lValue, 11);
    EXPECT_EQ(in1->GetCell(V::kCrcType)->m_bHidden, 1);
    // A variable with group 0 belongs to no group and shows the text "None" instead of an empty
    // cell.
    EXPECT_EQ(grid.Row("Out1")->GetFieldStringValue(V::kGroup), "None");

    // A local event input: read-only row, name, alias and direction locked.
    const Ruk_CRowInfo* event = grid.Row("LocalEventInputX");
    // Its stored direction is 1, a plain input like that of In1, so the lock cannot come from the
    // direction; it is the name that sets this row apart.
    EXPECT_EQ(event->m_lRowState, 2);
    for (int i : {V::kName, V::kAlias, V::kDirection, V::kType})
        EXPECT_EQ(event->GetCell(i)->m_bLocked, 1) << i;
    EXPECT_EQ(event->GetCell(V::kAddress)->m_bLocked, 0);
    // Direction 5: read-only row, but the name stays free.
    const Ruk_CRowInfo* ev = grid.Row("Ev");
    // Here it is the other way round: the name is ordinary and the direction 5 makes the row
    // read-only.
    EXPECT_EQ(ev->m_lRowState, 2);
    EXPECT_EQ(ev->GetCell(V::kName)->m_bLocked, 0);
    EXPECT_EQ(ev->GetCell(V::kStringSize)->m_bLocked, 1);
    // A block instance: instance marks, its block as type.
    const Ruk_CRowInfo* tm = grid.Row("Tm");
    // The type reference 102 is looked up among the blocks, not the data types, because the
    // variable is of instance kind 2.
    EXPECT_EQ(tm->GetFieldStringValue(V::kType), "FB1");
    for (int i : {V::kName, V::kAlias, V::kType, V::kGroup, V::kScope, V::kComment})
        EXPECT_EQ(tm->GetCell(i)->m_bInstance, 1) << i;
    EXPECT_EQ(in1->GetCell(V::kType)->m_bInstance, 0);
}

// The variable of a free I/O channel (kind 4) shows the channel's data
// type, not a block of the same key, and a write-back of it (its comment
// edited) keeps it the channel's.
TEST_F(VarByProgTest, AFreeChannelVariableShowsItsDataTypeAndStaysTheChannels) {
    // Type reference 1 with kind 4 must be read as the data type BOOL. The instance marks, which
    // the grid sets for blocks, have to stay off.
    db.Db().Execute(
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
        "[RefDefType], [RefAttribute], [RefDirection], [Wiring], [Order]) "
        "VALUES (530, '_IO_IX0_0_1', 4, 10, 1, 1, 1, 1, '%IX0.0.1', 6)");
    Grid grid;
    ReadGlobals(grid);
    Ruk_CRowInfo* channel = grid.Row("_IO_IX0_0_1");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetCell(V::kType)->m_strValue, "BOOL");
    for (int i : {V::kName, V::kType, V::kComment}) EXPECT_EQ(channel->GetCell(i)->m_bInstance, 0) << i;
    channel->GetCell(V::kComment)->m_strValue = "pump running";
    channel->m_cEditState = RUK_ROW_WRITE;
    Write(grid);
    // A write-back stores the whole row and chooses the kind anew from the type, which for a data
    // type would normally give 1. The 4 shows that the channel's kind survived the edit of the
    // comment.
    EXPECT_EQ(db.Texts("SELECT RefVarInstance || ',' || RefDefType || ',' || SingleTextLine FROM Symbols "
                       "WHERE RefSymbols = 530"),
              "4,1,pump running");
}

TEST_F(VarByProgTest, EnteredAttributesLockRows) {
    // A project status of 3 is enough to lock the global variables of the resource, giving row
    // state 1.
    server.projectStatus = 3;
    Grid globals;
    ReadGlobals(globals);
    EXPECT_EQ(globals.Row("Out1")->m_lRowState, 1);
    // The rows of one owner share one answer of the services.
    ASSERT_GT(globals.rows.GetCount(), 1u);
    EXPECT_EQ(server.calls["GetEnteredAttributes"], 1);

    server.projectStatus = 5;
    // Sets an answer for Main alone; the server double answers 1 for POUs that are not in the map.
    server.pouStatus[100] = 2;
    Grid locals;
    // The earlier read may have counted calls too, so the count is noted here and the difference
    // is checked afterwards.
    const int pouReads = server.calls["DsGetPOUs"];
    ReadLocals(locals);
    ASSERT_EQ(locals.rows.GetCount(), 2u);
    // The counter runs on from the first read: one question for the globals, one more for the two
    // locals of Main together.
    EXPECT_EQ(server.calls["GetEnteredAttributes"], 2);
    // The resource's functions (for the internal-state check) are read once.
    EXPECT_EQ(server.calls["DsGetPOUs"] - pouReads, 1);
    EXPECT_EQ(locals.Row("Loc1")->m_lRowState, 1);
    EXPECT_EQ(locals.Row("Loc1")->m_lScopeRef, 2);
    EXPECT_EQ(locals.Row("Loc1")->GetFieldStringValue(V::kScope), "Main");
}

TEST_F(VarByProgTest, FunctionModeOffersTheFunctionsScope) {
    struct Case {
        bool resourceProperty;
        std::vector<std::string> scopes;
    };
    // In function mode the function itself is the one scope offered. The resource property adds
    // the global scope in front of it; the other POUs of the resource, such as Main, stay out in
    // both cases.
    const Case cases[] = {{false, {"Fun"}}, {true, {"Global", "Fun"}}};
    for (const auto& c : cases) {
        Ruk_CVarByProg rs(&db.Db(), 10, &server);
        // The mode and the property have to be set before the read, because the scope choices are
        // built while reading.
        rs.SetIfFunction(101, true);
        if (c.resourceProperty) rs.SetResPropEnableFunctionInternalState();
        Grid grid;
        grid.Read(rs, db.Db(), "Local variables for a POU", "POUs", 101);
        ASSERT_EQ(grid.result, 1);
        std::vector<std::string> names;
        for (auto* p : grid.Column(V::kScope)->m_Choices.OfType<Ruk_CParameter>())
            names.push_back(p->m_strName);
        // Comparing whole vectors checks the order and the absence of further scopes as well.
        EXPECT_EQ(names, c.scopes);
    }
}

// A row whose type-recompute flag is set stores the checksums of its type
// and element count as they are now, and shows them in its hidden cells, so
// that the list compares the next edit with what was stored; without the
// flag the checksums the row carries are stored as they stand.
TEST_F(VarByProgTest, TheTypeRecomputeFlagStoresTheChecksumsOfTheCurrentType) {
    server.crcOfTypeOrFB = 77;
    const struct {
        int32_t recompute;
        int32_t type, dim;
    } cases[] = {{1, 77, 4}, {0, 5, 6}};
    // With the flag set, 77 comes from the server double and 4 from the text "[0..3]", which has 3
    // - 0 + 1 elements. Without it, the 5 and 6 planted in the cells are stored, although they do
    // not fit the new dimension.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recompute);
        Grid grid;
        ReadGlobals(grid);
        ASSERT_EQ(grid.result, 1);
        Ruk_CRowInfo* in1 = grid.Row("In1");
        ASSERT_NE(in1, nullptr);
        in1->GetCell(V::kDimension)->m_strValue = "[0..3]";
        // The planted values differ from the fixture's 11 and 20 and from the recomputed 77 and 4,
        // so a result shows where it came from.
        in1->GetCell(V::kCrcType)->m_lValue = 5;
        in1->GetCell(V::kCrcDim)->m_lValue = 6;
        in1->m_cEditState = RUK_ROW_WRITE;
        // The row is still an edit of an existing variable; the flag decides about the checksums
        // alone and does not cause an insert.
        in1->m_bNewRow = c.recompute;
        Write(grid);
        EXPECT_EQ(db.Texts("SELECT CRCInitValueType || ',' || CRCInitValueDim FROM Symbols WHERE RefSymbols = 500"),
                  std::to_string(c.type) + "," + std::to_string(c.dim));
        EXPECT_EQ(in1->GetCell(V::kCrcType)->m_lValue, c.type);
        EXPECT_EQ(in1->GetCell(V::kCrcDim)->m_lValue, c.dim);
    }
}

TEST_F(VarByProgTest, WriteBackAddsEditsDeletesAndReorders) {
    server.crcOfTypeOrFB = 77;
    Grid grid;
    ReadGlobals(grid);
    ASSERT_EQ(grid.result, 1);

    // Edit: a new name and dimension; the stored checksums stay.
    Ruk_CRowInfo* in1 = grid.Row("In1");
    // Rows are looked up by the text of their name cell, so after this line In1 can no longer be
    // found under its old name. The pointer has to be taken first.
    in1->GetCell(V::kName)->m_strValue = "In1b";
    in1->GetCell(V::kDimension)->m_strValue = "[0..3]";
    in1->m_cEditState = RUK_ROW_WRITE;
    // Delete and reorder.
    grid.Row("Ev")->m_cEditState = RUK_ROW_DELETE;
    Ruk_CRowInfo* out1 = grid.Row("Out1");
    // A pure move: the edit state stays unchanged, and the flag alone makes the writer store the
    // order.
    out1->GetCell(V::kOrder)->m_lValue = 9;
    out1->m_bOrderChanged = 1;
    // New: a local array of Main with two ranges.
    Ruk_CRowInfo* added = grid.rows.AddTail(NewRow("NewV", "DINT", "[1..4,1..3]", "Main"));
    // A row without a name is passed over.
    Ruk_CRowInfo* unnamed = grid.rows.AddTail(NewRow("", "DINT", "", "Main"));

    Write(grid);

    EXPECT_EQ(db.Texts("SELECT Name FROM Symbols WHERE RefSymbols = 500"), "In1b");
    // The two old ranges 1..10 and 1..2 are gone and the single new one is there; a write that
    // merely added ranges would leave three rows.
    EXPECT_EQ(db.Texts("SELECT Start || '..' || [End] || '@' || [Order] FROM Dimension WHERE "
                       "RefSymbols = 500"),
              "0..3@1");
    // The variable now has 4 elements, but its recompute flag was not set, so the count of 20 from
    // the fixture remains.
    EXPECT_EQ(db.Scalar("SELECT CRCInitValueDim FROM Symbols WHERE RefSymbols = 500"), 20);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Symbols WHERE RefSymbols = 503"), 0);
    EXPECT_EQ(db.Scalar("SELECT [Order] FROM Symbols WHERE RefSymbols = 501"), 9);
    // The flag is cleared once the order is stored, so the next write does not repeat the update.
    EXPECT_EQ(out1->m_bOrderChanged, 0);

    const int32_t key = added->GetCell(V::kRef)->m_lValue;
    ASSERT_GT(key, 0);
    EXPECT_EQ(added->m_cEditState, RUK_ROW_UNCHANGED);
    EXPECT_EQ(in1->m_cEditState, RUK_ROW_UNCHANGED);
    const std::string k = std::to_string(key);
    // In turn: trimmed name, scope 2 for local, owner 100 (Main), type 3 (DINT), kind 1, has a
    // dimension, attribute 3 (Free), direction 3 (Internal), type checksum 77 from the server
    // double, 4 * 3 = 12 elements, order 7.
    EXPECT_EQ(db.Texts("SELECT Name || ',' || RefScope || ',' || RefResourcePOU || ',' || "
                       "RefDefType || ',' || "
                       "RefVarInstance || ',' || HasDimension || ',' || RefAttribute || ',' || "
                       "RefDirection || ',' || "
                       "CRCInitValueType || ',' || CRCInitValueDim || ',' || [Order] FROM Symbols "
                       "WHERE RefSymbols = " +
                       k),
              "NewV,2,100,3,1,1,3,3,77,12,7");
    EXPECT_EQ(db.Texts("SELECT Start || '..' || [End] FROM Dimension WHERE RefSymbols = " + k +
                       " ORDER BY [Order]"),
              "1..4|1..3");
    // A skipped row keeps its state, so it can still be written once it has been given a name.
    EXPECT_EQ(unnamed->m_cEditState, RUK_ROW_WRITE_NEW);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = ''"), 0);
    // The change hook hears of each written variable.
    EXPECT_EQ(server.changedVariables, (std::vector<std::string>{"In1b", "NewV"}));

    // Read back, the grid shows what was written.
    Grid again;
    ReadGlobals(again);
    EXPECT_EQ(again.Row("In1b")->GetFieldStringValue(V::kDimension), "[0..3]");
    EXPECT_EQ(again.Row("Ev"), nullptr);
}

TEST_F(VarByProgTest, WriteBackChoosesTypeGroupAndKind) {
    Grid grid;
    ReadGlobals(grid);
    Ruk_CRowInfo* out1 = grid.Row("Out1");
    struct Case {
        std::string type;
        std::string group;
        std::string values;  // RefDefType,RefVarInstance,RefGroup
    };
    // Blocks get kind 2, data types and arrays kind 1. An empty or unknown type is stored as
    // reference 0 with kind 1, and an empty or unknown group or "None" as group 0. The write still
    // goes through in these cases.
    const Case cases[] = {
        {"FB1", "G2", "102,2,2"},
        {"TON", "", "110,2,0"},
        {"Arr", "None", "20,1,0"},
        {"", "G1", "0,1,1"},
        {"NoSuchType", "NoSuchGroup", "0,1,0"},
    };
    for (const auto& c : cases) {
        out1->GetCell(V::kType)->m_strValue = c.type;
        out1->GetCell(V::kGroup)->m_strValue = c.group;
        // A successful write resets the state to unchanged, so the row must be marked again in
        // each round.
        out1->m_cEditState = RUK_ROW_WRITE;
        Write(grid);
        EXPECT_EQ(
            db.Texts("SELECT RefDefType || ',' || RefVarInstance || ',' || RefGroup FROM Symbols "
                     "WHERE RefSymbols = 501"),
            c.values)
            << c.type;
    }
}

TEST_F(VarByProgTest, MarksTellWhatToRecompile) {
    struct Case {
        const char* what;
        bool local;
        std::string name;
        uint8_t state;
        std::string scope;      // new scope text ("" keeps the read one)
        std::string dimension;  // new dimension text ("-" keeps the read one)
        std::string marks;
    };
    // The marks name the smallest part affected. A change that stays inside Main marks that POU;
    // crossing the border between local and global, or giving a local a dimension, marks the
    // resource; a change to In1, which is bound to a variable of another resource, marks
    // everything. A move marks nothing.
    const Case cases[] = {
        {"local edited", true, "Loc1", RUK_ROW_WRITE, "", "-", "#POU:100\r\n"},
        {"local made global", true, "Loc1", RUK_ROW_WRITE, "Global", "-", "#Resource\r\n"},
        {"local given a dimension", true, "LocB", RUK_ROW_WRITE, "", "[0..1]", "#Resource\r\n"},
        {"local deleted", true, "LocB", RUK_ROW_DELETE, "", "-", "#POU:100\r\n"},
        {"global made local", false, "Out1", RUK_ROW_WRITE, "Main", "-", "#Resource\r\n"},
        {"global deleted", false, "Out1", RUK_ROW_DELETE, "", "-", "#Resource\r\n"},
        {"bound global edited", false, "In1", RUK_ROW_WRITE, "", "-", "#All\r\n"},
        {"bound global deleted", false, "In1", RUK_ROW_DELETE, "", "-", "#All\r\n"},
        {"reordered only", false, "Out1", RUK_ROW_UNCHANGED, "", "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases delete and move the same variables, so each one starts from a fresh database
        // of its own.
        Ruk_GridsDatabase fresh;
        Ruk_GridsServer freshServer(fresh.Db());
        Ruk_CVarByProg reader(&fresh.Db(), 10, &freshServer);
        Grid grid;
        ASSERT_EQ(
            grid.Read(reader, fresh.Db(),
                      c.local ? "Local variables for a POU" : "Global variable for a resource",
                      c.local ? "POUs" : "Resources", c.local ? 100 : 10),
            1);
        Ruk_CRowInfo* row = grid.Row(c.name);
        ASSERT_NE(row, nullptr);
        row->m_cEditState = c.state;
        // With an unchanged state this flag is the only work left for the writer, which proves
        // that a move alone gives empty marks.
        if (c.state == RUK_ROW_UNCHANGED) row->m_bOrderChanged = 1;
        // The scope is chosen by its text: "Global" or the name of a POU such as "Main". The
        // writer has to turn the text back into scope and owner.
        if (!c.scope.empty()) row->GetCell(V::kScope)->m_strValue = c.scope;
        if (c.dimension != "-") row->GetCell(V::kDimension)->m_strValue = c.dimension;

        Ruk_CVarByProg writer(&fresh.Db(), 10, &freshServer);
        std::string marks;
        writer.ListInfo(nullptr, grid.rows, 10, marks, &freshServer, 0);
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(VarByProgTest, WritingManyRowsOfAResourceWithManyBindingsGrowsLinearly) {
    // Each written row asks whether its variable is bound; rows and bindings
    // both grow, so a walk of the bindings per row shows at once.
    constexpr int kBindingsPerRow = 60;
    // At a count of 300 there are 300 added rows and 60 * 300 = 18000 added bindings. Walking the
    // bindings for each row would take some 5.4 million steps, and twice the count would take four
    // times as many.
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            // The database is built inside the measured function, so the rows of one size do not
            // add to those of the next.
            Ruk_GridsDatabase many;
            Ruk_GridsServer manyServer(many.Db());
            // Rows numbered 0 to n - 1 in one statement each.
            auto numbers = [](int n) {
                // Starts at 0 and goes on while i is below n - 1: n = 3 gives 0, 1, 2. The first
                // row is there whatever n is, so n has to be at least 1.
                return "WITH RECURSIVE N(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i < " +
                       std::to_string(n - 1) + ") ";
            };
            // Keys from 10000 and orders from 10 keep clear of the fixture's variables.
            many.Db().Execute(numbers(count) +
                              "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], "
                              "[RefScope], [RefDefType], [RefAttribute], [RefDirection], [Order]) "
                              "SELECT 10000 + i, 'V' || i, 1, 10, 1, 1, 3, 3, 10 + i FROM N;");
            // Bindings of other variables: none of the added rows is bound.
            many.Db().Execute(numbers(kBindingsPerRow * count) +
                              "INSERT INTO [Exchange data] ([RefDataLink], [RefSymbolSrc], [RefSymbolDest], "
                              "[RefResourceLink], [Order]) SELECT 10 + i, 1000000 + i, 5000000 + i, 1, 10 + i FROM N;");
            Ruk_CVarByProg reader(&many.Db(), 10, &manyServer);
            Grid grid;
            EXPECT_EQ(grid.Read(reader, many.Db(), "Global variable for a resource", "Resources", 10), 1);
            // Marks the fixture's own globals too, and among them In1, the one bound variable.
            for (auto* row : grid.rows.OfType<Ruk_CRowInfo>()) row->m_cEditState = RUK_ROW_WRITE;
            Ruk_CVarByProg writer(&many.Db(), 10, &manyServer);
            std::string marks;
            // Times the write-back alone; filling the tables and reading the grid are left out, so
            // their growth cannot blur the result.
            const double seconds = plat::testsupport::SecondsOf(
                [&] { writer.ListInfo(nullptr, grid.rows, 10, marks, &manyServer, 0); });
            EXPECT_EQ(marks, "#All\r\n");  // the fixture's bound In1 is among the rows
            return seconds;
        },
        300);
}

// Puts an edit, a deletion, an insertion with a range and a move into one write and lets the move
// fail. The other three must then be undone, because the write is one transaction from the
// caller's point of view.
TEST_F(VarByProgTest, AFailedStepLeavesTheDatabaseAsItWas) {
    Grid grid;
    ReadGlobals(grid);
    Ruk_CRowInfo* out1 = grid.Row("Out1");
    out1->GetCell(V::kName)->m_strValue = "Changed";
    out1->m_cEditState = RUK_ROW_WRITE;
    grid.Row("Ev")->m_cEditState = RUK_ROW_DELETE;
    Ruk_CRowInfo* added = grid.rows.AddTail(NewRow("NewV", "DINT", "[0..1]", "Global"));
    Ruk_CRowInfo* tm = grid.Row("Tm");
    tm->m_bOrderChanged = 1;
    // Set after the read and just before the write: the server double now answers 0 to the order
    // update that Tm asks for.
    server.failOrderUpdate = 1;

    Write(grid);

    EXPECT_EQ(db.Texts("SELECT Name FROM Symbols WHERE RefSymbols = 501"), "Out1");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Symbols WHERE RefSymbols = 503"), 1);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NewV'"), 0);
    // These are the two ranges of In1; the range 0..1 of the new variable must not stay behind
    // without its variable.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Dimension"), 2);
    // The rows still hold their edits, and no change was reported.
    EXPECT_EQ(out1->m_cEditState, RUK_ROW_WRITE);
    EXPECT_EQ(added->m_cEditState, RUK_ROW_WRITE_NEW);
    // The key cell has to be 0 again. A key kept from the undone insert would point at a record
    // that does not exist.
    EXPECT_EQ(added->GetCell(V::kRef)->m_lValue, 0);
    EXPECT_EQ(tm->m_bOrderChanged, 1);
    // The hook may be called only for changes that last, so neither the new name of Out1 nor NewV
    // may appear.
    EXPECT_TRUE(server.changedVariables.empty());
}

TEST_F(VarByProgTest, ABadDimensionTextIsReportedAndWritesNoRange) {
    Grid grid;
    ReadGlobals(grid);
    Ruk_CRowInfo* in1 = grid.Row("In1");
    // The range is well formed but the brackets are missing, which makes the text as a whole
    // invalid.
    in1->GetCell(V::kDimension)->m_strValue = "1..4";
    in1->m_cEditState = RUK_ROW_WRITE;
    db.Messages().Clear();
    Write(grid);
    // The two ranges In1 had before are gone as well: a bad text leaves the variable without
    // ranges instead of keeping the old ones.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Dimension WHERE RefSymbols = 500"), 0);
    ASSERT_FALSE(db.Messages().Entries().empty());
    EXPECT_EQ(db.Messages().Entries().back().text, "ListInfo : Dimension not correct = 1..4");
}

// Three kinds of broken entry: a row without cells, a row with too few cells, and a list entry
// that is no row. One bad entry must not end the walk through the list, so all three have to be
// reported.
TEST_F(VarByProgTest, BrokenRowsAreReportedAndSkipped) {
    Ruk_CObList rows;
    auto empty = std::make_unique<Ruk_CRowInfo>();
    empty->m_cEditState = RUK_ROW_WRITE;
    rows.AddTail(std::move(empty));
    auto shortRow = std::make_unique<Ruk_CRowInfo>();
    shortRow->AddCell(std::make_unique<Ruk_CFieldValue>());
    // Cell 0 exists but the remaining cells do not. Even a deletion, which could do with the key,
    // is refused for such a row.
    shortRow->m_cEditState = RUK_ROW_DELETE;
    rows.AddTail(std::move(shortRow));
    // An object of another class in the list is treated like a missing row, hence the message
    // about a NULL row below.
    rows.AddTail(std::make_unique<Ruk_CParameter>());

    Ruk_CVarByProg rs(&db.Db(), 10, &server);
    std::string marks;
    rs.ListInfo(nullptr, rows, 10, marks, &server, 0);
    // The messages follow the order of the list, one for each broken entry.
    EXPECT_EQ(ruk_test::MessageTexts(db.Messages()),
              (std::vector<std::string>{"Ruk_CVarByProg::ListInfo :pRowInfo->m_pField = NULL",
                                        "Ruk_CVarByProg::ListInfo :pFieldValue = NULL",
                                        "Ruk_CVarByProg::ListInfo :pRowInfo = NULL"}));
    // The fixture's eight variables are all still there: the row marked for deletion removed
    // nothing, and the row marked for writing added nothing.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Symbols"), 8);
}

}  // namespace var_by_prog_test
