// The defined-words, array-type and structure-field grids, and the
// dimension texts.
#include <gtest/gtest.h>

#include "database/recordsets/grids/tests/Ruk_GridsFixture.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CFieldStructure.h"
#include "database/recordsets/grids/Ruk_CQArrayType.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/grids/Ruk_CQDimension.h"

namespace type_grids_test {

using Grid = Ruk_GridRead<1>;

// A grid row of `cells` empty cells to write.
std::unique_ptr<Ruk_CRowInfo> NewRow(int cells, uint8_t state = RUK_ROW_WRITE_NEW) {
    // The write-back methods address cells by index, so `cells` has to match the width of the grid
    // under test: 5 for defined words, 8 for array types, 7 for structure fields. The default
    // state marks the row as new; the key in cell 0 is left for the write to fill in.
    auto row = std::make_unique<Ruk_CRowInfo>();
    for (int i = 0; i < cells; ++i) row->AddCell(std::make_unique<Ruk_CFieldValue>());
    row->m_cEditState = state;
    return row;
}

// Google Test builds this object anew for each test, so rows written by one test are not seen by
// the next. The server keeps a reference to the database, which is why `db` must be declared
// before it.
class TypeGridsTest : public ::testing::Test {
protected:
    Ruk_GridsDatabase db;
    Ruk_GridsServer server{db.Db()};
};

TEST_F(TypeGridsTest, DefinedWordsGrid) {
    Ruk_CQDefinedWords reader(&db.Db());
    Grid grid;
    grid.Read(reader, db.Db(), "Defined words");
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), 5u);
    EXPECT_EQ(grid.Column(1)->m_strTitle, "Word");
    EXPECT_EQ(grid.Column(1)->m_lCheckKind, 6);
    EXPECT_EQ(grid.Column(2)->m_strTitle, "Equivalent");
    EXPECT_EQ(grid.Column(2)->m_lCheckKind, 9);
    // The hidden columns carry what the write-back needs: cell 0 the key of the word, cell 4 its
    // order.
    EXPECT_EQ(grid.Column(0)->m_bVisible, 0);
    EXPECT_EQ(grid.Column(4)->m_bVisible, 0);
    ASSERT_EQ(grid.rows.GetCount(), 2u);
    EXPECT_EQ(grid.Row("MAXV")->GetFieldStringValue(2), "100");
    EXPECT_EQ(grid.Row("MAXV")->GetFieldStringValue(3), "upper");

    // A word without a name is written as it is; a deleted word goes; a
    // moved word gets its order.
    Ruk_CRowInfo* added = grid.rows.AddTail(NewRow(5));
    added->GetCell(2)->m_strValue = "42";
    grid.Row("MINV")->m_cEditState = RUK_ROW_DELETE;
    Ruk_CRowInfo* maxv = grid.Row("MAXV");
    // A move takes two steps: the new order goes into the order cell, and the flag tells the
    // writer to store it. The edit state stays unchanged, because no other cell is to be written.
    maxv->GetCell(4)->m_lValue = 8;
    maxv->m_bOrderChanged = 1;

    Ruk_CQDefinedWords writer(&db.Db());
    // The answer is 1 because rows were inserted and deleted; the call further down that merely
    // reorders answers 0.
    EXPECT_EQ(writer.ListInfoDefinedWords(grid.rows, 0), 1);
    const int32_t key = added->GetCell(0)->m_lValue;
    // The fixture uses keys 1 and 2, so a key above 2 shows that the write made a new one and put
    // it back into the row.
    ASSERT_GT(key, 2);
    EXPECT_EQ(added->m_cEditState, RUK_ROW_UNCHANGED);
    // The brackets make the empty name visible. A NULL name would turn the whole concatenation
    // into NULL, so this also shows that an empty text was stored.
    EXPECT_EQ(db.Texts("SELECT '[' || Name || ']' || Define FROM Defines WHERE RefDefine = " +
                       std::to_string(key)),
              "[]42");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Defines WHERE RefDefine = 2"), 0);
    EXPECT_EQ(db.Scalar("SELECT [Order] FROM Defines WHERE RefDefine = 1"), 8);
    EXPECT_EQ(maxv->m_bOrderChanged, 0);

    // Reordering alone writes no row.
    maxv->GetCell(4)->m_lValue = 3;
    maxv->m_bOrderChanged = 1;
    // The deleted row is still in the list after the write. Resetting its state leaves the second
    // call with nothing but the move to do.
    grid.Row("MINV")->m_cEditState = RUK_ROW_UNCHANGED;
    EXPECT_EQ(writer.ListInfoDefinedWords(grid.rows, 0), 0);
    EXPECT_EQ(db.Scalar("SELECT [Order] FROM Defines WHERE RefDefine = 1"), 3);
    // The fixture's two words, less MINV, plus the nameless one.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Defines"), 2);
}

TEST_F(TypeGridsTest, ArrayTypesGrid) {
    Ruk_CQArrayType reader(&db.Db(), &server);
    Grid grid;
    grid.Read(reader, db.Db(), "Array types");
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), 8u);
    EXPECT_EQ(grid.Column(2)->m_strTitle, "Element Type");
    EXPECT_EQ(grid.Column(4)->m_strTitle, "Dimension");
    EXPECT_EQ(grid.Column(4)->m_lSize, 0);
    EXPECT_EQ(grid.Column(4)->m_lCheckKind, 1);
    // An array element can be an elementary type but not a block, so the standard block TON is
    // missing from the choices.
    EXPECT_EQ(grid.Column(2)->GetParameter("TON"), nullptr);
    ASSERT_EQ(grid.rows.GetCount(), 2u);  // the structure is no array
    const Ruk_CRowInfo* arr = grid.Row("Arr");
    EXPECT_EQ(arr->GetFieldStringValue(2), "BOOL");
    // A type cell holds both forms: the name as its text and the type's key as its number, here 1
    // for BOOL.
    EXPECT_EQ(arr->GetCell(2)->m_lValue, 1);
    EXPECT_EQ(arr->GetFieldStringValue(4), "[0..7]");
    EXPECT_EQ(arr->GetCell(1)->m_bEditable, 1);
    // A read-only type: only the key and the library stay editable.
    const Ruk_CRowInfo* ro = grid.Row("RoArr");
    // The expected value reads as (i == 0 || i == 7) ? 1 : 0, since || binds tighter than the
    // conditional. The fixture makes RoArr read-only through its type access of 3.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ro->GetCell(i)->m_bEditable, i == 0 || i == 7 ? 1 : 0) << i;

    // Writes: a new array with one range, one without, a deleted one.
    auto newArray = [&](const std::string& name, const std::string& element,
                        const std::string& dimension) {
        // The list owns the row. The returned pointer stays usable after the write, which is how
        // the new keys are read below.
        Ruk_CRowInfo* row = grid.rows.AddTail(NewRow(8));
        row->GetCell(1)->m_strValue = name;
        row->GetCell(2)->m_strValue = element;
        row->GetCell(4)->m_strValue = dimension;
        // Cell 6 is the order of the type in this grid, and it is stored as it stands.
        row->GetCell(6)->m_lValue = 4;
        return row;
    };
    // The element name is given in lower case on purpose: it must still be matched to DINT, key 3.
    Ruk_CRowInfo* a = newArray("NewA", "dint", "[0..7]");
    Ruk_CRowInfo* b = newArray("NoDim", "BOOL", "");
    grid.Row("Arr")->m_cEditState = RUK_ROW_DELETE;
    Ruk_CQArrayType writer(&db.Db(), &server);
    EXPECT_EQ(writer.ListInfoArray(grid.rows, 0), 1);

    const std::string ka = std::to_string(a->GetCell(0)->m_lValue);
    // Name, data type 4 for an array, element type 3 (DINT) and order 4 from cell 6.
    EXPECT_EQ(db.Texts("SELECT Name || ',' || RefDataType || ',' || RefDefType1 || ',' || [Order] "
                       "FROM [Definition type] WHERE RefDefType = " +
                       ka),
              "NewA,4,3,4");
    // The text "[0..7]" is taken apart into one range row; the order of the ranges counts from 1.
    EXPECT_EQ(
        db.Texts("SELECT Start || '..' || [End] || '@' || [Order] FROM [Array type dimension] "
                 "WHERE RefDefType = " +
                 ka),
        "0..7@1");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [Array type dimension] WHERE RefDefType = " +
                        std::to_string(b->GetCell(0)->m_lValue)),
              0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE RefDefType = 20"), 0);
    // Deleting a type must take its ranges along, or the range 0..7 would stay behind under a key
    // that no longer exists.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [Array type dimension] WHERE RefDefType = 20"), 0);
}

TEST_F(TypeGridsTest, StructureFieldsGrid) {
    Ruk_CFieldStructure reader(&db.Db(), &server);
    Grid grid;
    grid.Read(reader, db.Db(), "Fields for a structure", "Structures", 21);
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), 7u);
    ASSERT_EQ(grid.rows.GetCount(), 2u);
    EXPECT_EQ(grid.Row("f1")->GetFieldStringValue(2), "BOOL");
    EXPECT_EQ(grid.Row("f2")->GetFieldStringValue(2), "DINT");
    EXPECT_EQ(grid.Row("f1")->GetFieldStringValue(4), "first");
    EXPECT_EQ(grid.Row("f1")->IsFieldReadOnly(-1), 0);

    // The first fields of a new structure create it once and share it.
    Ruk_CObList rows;
    for (const char* name : {"x", "y"}) {
        Ruk_CRowInfo* row = rows.AddTail(NewRow(7));
        row->GetCell(1)->m_strValue = name;
        row->GetCell(2)->m_strValue = "REAL";
        // The order cells hold 0 and 1, but the new fields are expected at orders 1 and 2 below. A
        // moved field differs: its cell value 6 is stored as 6.
        row->GetCell(5)->m_lValue = name[0] == 'x' ? 0 : 1;
    }
    // Zero means that the structure does not exist yet. The argument is passed by reference and
    // receives the new key.
    int32_t structure = 0;
    Ruk_CFieldStructure writer(&db.Db(), &server);
    EXPECT_EQ(writer.ListInfoStructures(rows, structure, "NewS", 0), 1);
    ASSERT_GT(structure, 0);
    const std::string ks = std::to_string(structure);
    EXPECT_EQ(
        db.Texts("SELECT Name || ',' || RefDataType FROM [Definition type] WHERE RefDefType = " +
                 ks),
        "NewS,5");
    // Both fields stand under the same new key with REAL, type 4, as their type.
    EXPECT_EQ(
        db.Texts(
            "SELECT Name || ':' || RefDefType1 || '@' || [Order] FROM Fields WHERE RefDefType = " +
            ks + " ORDER BY [Order]"),
        "x:4@1|y:4@2");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE Name = 'NewS'"), 1);

    // A deleted field goes; a moved one takes the order cell as it is.
    Ruk_CRowInfo* f1 = grid.Row("f1");
    f1->m_cEditState = RUK_ROW_DELETE;
    Ruk_CRowInfo* f2 = grid.Row("f2");
    f2->GetCell(5)->m_lValue = 6;
    f2->m_bOrderChanged = 1;
    // The reference needs a variable even for an existing structure; its key must come back
    // unchanged.
    int32_t rec = 21;
    EXPECT_EQ(writer.ListInfoStructures(grid.rows, rec, "Rec", 0), 1);
    EXPECT_EQ(rec, 21);
    EXPECT_EQ(db.Texts("SELECT Name || '@' || [Order] FROM Fields WHERE RefDefType = 21"), "f2@6");
}

// One row needs a new structure, the other needs an order update that the server double refuses.
// The failure has to undo the structure and the field together, and the caller's reference must
// not point at a structure that was rolled back.
TEST_F(TypeGridsTest, AFailedStructureWriteKeepsTheStructureReference) {
    Ruk_CObList rows;
    Ruk_CRowInfo* row = rows.AddTail(NewRow(7));
    row->GetCell(1)->m_strValue = "x";
    // The second row is unchanged apart from its order flag, so it leads to the order update
    // alone. Key 1 is the fixture's field f1.
    Ruk_CRowInfo* moved = rows.AddTail(NewRow(7, RUK_ROW_UNCHANGED));
    moved->GetCell(0)->m_lValue = 1;
    moved->m_bOrderChanged = 1;
    server.failOrderUpdate = 1;
    int32_t structure = 0;
    Ruk_CFieldStructure writer(&db.Db(), &server);
    EXPECT_EQ(writer.ListInfoStructures(rows, structure, "Lost", 0), 0);
    EXPECT_EQ(structure, 0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE Name = 'Lost'"), 0);
    // State and key are as before the call, so the row still counts as new for a later write.
    EXPECT_EQ(row->m_cEditState, RUK_ROW_WRITE_NEW);
    EXPECT_EQ(row->GetCell(0)->m_lValue, 0);
}

TEST_F(TypeGridsTest, DimensionTexts) {
    Ruk_CQDimension dimension(&db.Db(), &server);
    EXPECT_EQ(dimension.GetDimension(500, "Dimension for a symbol"), "[1..10,1..2]");
    // The first position is built from the start of each range: 1..10 and 1..2 give [1,1].
    EXPECT_EQ(dimension.GetFirstPosition(500, "Dimension for a symbol"), "[1,1]");
    // A variable without ranges gives an empty text, not empty brackets.
    EXPECT_EQ(dimension.GetDimension(501, "Dimension for a symbol"), "");
    EXPECT_EQ(dimension.GetDimension(20, "Dimension for an array"), "[0..7]");

    server.allowErrorMessages = 1;
    // The log is emptied first, so the last entry checked below must come from the failing query.
    // The caller itself sees just an empty text, the same as for a variable without ranges.
    db.Messages().Clear();
    EXPECT_EQ(dimension.GetDimension(500, "No such query"), "");
    ASSERT_FALSE(db.Messages().Entries().empty());
    EXPECT_EQ(db.Messages().Entries().back().text,
              "Ruk_CQDimension::_GetDimension : impossible to get the data in the database");
}

}  // namespace type_grids_test
