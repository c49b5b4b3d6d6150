// The parameters grid of functions and function blocks: columns, locks, the
// write-back (initial values kept, short names cut, dimensions) and the
// event parameter names.
#include <gtest/gtest.h>

#include "database/recordsets/grids/tests/Ruk_GridsFixture.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"

namespace {

// Cell positions in a row of the parameters grid. They must follow the order of the columns, which
// BlockGridColumnsAndRows checks against the titles; kName is also the cell by which Grid finds a
// row.
enum Cell : int {
    kRef = 0,
    kPOU,
    kName,
    kShortName,
    kType,
    kDirection,
    kExtend,
    kMaxExtend,
    kComment,
    kStringSize,
    kDimension,
    kOrder,
    kLibrary
};

using Grid = Ruk_GridRead<kName>;

class FbParamTest : public ::testing::Test {
protected:
    Ruk_GridsDatabase db;
    Ruk_GridsServer server{db.Db()};

    // Uses a new record set for each read, so a status changed on the server between two reads
    // shows in the second grid. `kind` is "FB" for a block and "Functions1" for a function.
    void Read(Grid& grid, const std::string& kind, int32_t pou) {
        Ruk_CFbParam rs(&db.Db(), kind, 10, &server);
        grid.Read(rs, db.Db(), "Parameters of a function and FB", "POUs", pou);
    }
    // The row `name` of the grid with `text` typed into `cell`, to be written.
    Ruk_CRowInfo* Edit(Grid& grid, const char* name, int cell, const std::string& text) {
        // The row must exist in the grid, as the pointer is used without a test.
        Ruk_CRowInfo* row = grid.Row(name);
        row->GetCell(cell)->m_strValue = text;
        row->m_cEditState = RUK_ROW_WRITE;
        return row;
    }
    // Writes to block 102, whatever was read into the grid. In these tests the result is 1 when
    // rows were written or deleted, and 0 when just an order changed or a step failed.
    int32_t Write(Grid& grid) {
        Ruk_CFbParam rs(&db.Db(), "FB", 10, &server);
        return rs.ListInfoParameters(grid.rows, 102, "FB1", 10, 0);
    }
};

TEST_F(FbParamTest, BlockGridColumnsAndRows) {
    Grid grid;
    Read(grid, "FB", 102);
    ASSERT_EQ(grid.result, 1);
    ASSERT_EQ(grid.columns.GetCount(), 13u);
    const std::vector<std::string> titles = {
        "RefParameter", "RefPOUs", "Name", "Short name", "Type",  "Direction", "Extend",
        "Max Ext.",     "Comment", "()",   "Dimension",  "Order", "RefLibrary"};
    // The hidden columns still matter to the write-back: the key of a new parameter comes back in
    // kRef, and a reorder is taken from kOrder.
    const std::vector<int> visible = {0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(grid.Column(i)->m_strTitle, titles[static_cast<size_t>(i)]);
        EXPECT_EQ(grid.Column(i)->m_bVisible, visible[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(grid.Column(kName)->m_lCheckKind, 6);
    EXPECT_EQ(grid.Column(kShortName)->m_lCheckKind, 9);
    EXPECT_EQ(grid.Column(kDimension)->m_lCheckKind, 1);
    EXPECT_EQ(grid.Column(kDirection)->m_bHasChoices, 1);
    EXPECT_NE(grid.Column(kType)->GetParameter("TON"), nullptr);  // blocks offered

    const Ruk_CRowInfo* in = grid.Row("IN");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->m_lRowState, 0);
    EXPECT_EQ(in->GetFieldStringValue(kType), "BOOL");
    EXPECT_EQ(in->GetFieldStringValue(kDirection), Ruk_GetString(RUK_STR_INPUT));
    // The dimension is kept in a table of its own and appears here as one text, the same form in
    // which it is typed.
    EXPECT_EQ(grid.Row("Vec")->GetFieldStringValue(kDimension), "[0..9]");

    // The local event input: every editable cell read-only.
    const Ruk_CRowInfo* event = grid.Row("LocalEventInput_E1");
    ASSERT_NE(event, nullptr);
    // A row state of 2 marks the event input, against 0 for the ordinary parameter IN above and 1
    // for the rows of a locked POU.
    EXPECT_EQ(event->m_lRowState, 2);
    EXPECT_EQ(event->IsAllFieldsReadOnly(), 1);
    // The type cell shows the fixed part of the parameter's name, "LocalEventInput_E1" up to the
    // underscore.
    EXPECT_EQ(event->GetFieldStringValue(kType), "LocalEventInput");
}

TEST_F(FbParamTest, FunctionGridFixesDirectionsAndTheResult) {
    Grid grid;
    Read(grid, "Functions1", 101);
    ASSERT_EQ(grid.result, 1);
    EXPECT_EQ(grid.Column(kDirection)->m_bHasChoices, 0);
    EXPECT_EQ(grid.Column(kType)->GetParameter("FB1"), nullptr);  // no blocks for a function
    // The row with the function's own name is its result. Its name and dimension are fixed, while
    // for an ordinary input the name stays editable and just the direction is locked.
    const Ruk_CRowInfo* result = grid.Row("Fun");
    const Ruk_CRowInfo* input = grid.Row("A");
    ASSERT_TRUE(result && input);
    EXPECT_EQ(result->GetCell(kName)->m_bEditable, 0);
    EXPECT_EQ(result->GetCell(kDimension)->m_bEditable, 0);
    EXPECT_EQ(input->GetCell(kName)->m_bEditable, 1);
    EXPECT_EQ(input->GetCell(kDirection)->m_bEditable, 0);

    Grid v3;
    // The same block read for resource 12 gets other check kinds for name and dimension, and the
    // dimension column is hidden, so the column layout depends on the resource as well as on the
    // POU.
    Ruk_CFbParam rs(&db.Db(), "FB", 12, &server);
    ASSERT_EQ(v3.Read(rs, db.Db(), "Parameters of a function and FB", "POUs", 102), 1);
    EXPECT_EQ(v3.Column(kName)->m_lCheckKind, 11);
    EXPECT_EQ(v3.Column(kDimension)->m_bVisible, 0);
    EXPECT_EQ(v3.Column(kDimension)->m_lCheckKind, 15);
}

TEST_F(FbParamTest, ALockedPOULocksItsParameters) {
    server.pouStatus[102] = 2;
    Grid grid;
    Read(grid, "FB", 102);
    EXPECT_EQ(grid.Row("IN")->m_lRowState, 1);
    // With status 5 the POU is open again. The first grid keeps its state; a second read is needed
    // to see the change.
    server.pouStatus[102] = 5;
    Grid open;
    Read(open, "FB", 102);
    EXPECT_EQ(open.Row("IN")->m_lRowState, 0);
}

TEST_F(FbParamTest, WriteBackKeepsInitialValuesAndStoresTheRest) {
    Grid grid;
    Read(grid, "FB", 102);
    // An edited parameter keeps the initial value the grid does not show.
    Edit(grid, "IN", kComment, "new comment");
    // Q is parameter 601 and Vec is 603. Together with the edit of IN, this one write-back covers
    // an edit, a delete, a reorder and an insert.
    grid.Row("Q")->m_cEditState = RUK_ROW_DELETE;
    Ruk_CRowInfo* vec = grid.Row("Vec");
    vec->GetCell(kOrder)->m_lValue = 9;
    // The order flag is set without an edit state, so Vec is stored through the order alone.
    vec->m_bOrderChanged = 1;
    // A new parameter: trimmed name, short name cut to four characters, a
    // block type, a dimension.
    auto added = std::make_unique<Ruk_CRowInfo>();
    // The cells are filled through GetCell below, so they have to be there first, one for each
    // column.
    for (int i = 0; i < 13; ++i) added->AddCell(std::make_unique<Ruk_CFieldValue>());
    added->GetCell(kName)->m_strValue = " NewP ";
    added->GetCell(kShortName)->m_strValue = "ABCDEF";
    added->GetCell(kType)->m_strValue = "TON";
    // The direction is typed as the translated word, and the write-back has to turn it into a
    // reference, 4 in the row read below.
    added->GetCell(kDirection)->m_strValue = Ruk_GetString(RUK_STR_LOCAL);
    added->GetCell(kDimension)->m_strValue = "[1..3]";
    added->GetCell(kOrder)->m_lValue = 5;
    added->m_cEditState = RUK_ROW_WRITE_NEW;
    // The list takes over the row; the pointer it returns is kept to read the key that the
    // write-back fills in.
    Ruk_CRowInfo* newRow = grid.rows.AddTail(std::move(added));
    // Drops what the read may have reported, so that the count of messages below belongs to the
    // write-back.
    db.Messages().Clear();

    // Three rows are written or deleted and the result is still 1, so it is not a count.
    EXPECT_EQ(Write(grid), 1);

    EXPECT_EQ(
        db.Texts("SELECT SingleTextLine || '|' || InitValue FROM [Functions and FB Parameters] "
                 "WHERE RefParameter = 600"),
        "new comment|TRUE");
    EXPECT_EQ(
        db.Scalar("SELECT COUNT(*) FROM [Functions and FB Parameters] WHERE RefParameter = 601"),
        0);
    EXPECT_EQ(
        db.Scalar("SELECT [Order] FROM [Functions and FB Parameters] WHERE RefParameter = 603"), 9);
    // The new row starts without a key; the write-back puts the stored one into its cells, and the
    // queries below depend on it.
    const int32_t key = newRow->GetCell(kRef)->m_lValue;
    ASSERT_GT(key, 0);
    EXPECT_EQ(newRow->GetCell(kPOU)->m_lValue, 102);
    // Fields in order: trimmed name, short name cut to four, block 102, type 110 with instance 2
    // for the block TON, direction 4, order 5. The closing dot makes the empty initial value
    // visible.
    EXPECT_EQ(
        db.Texts("SELECT Name || ',' || ShortName || ',' || RefPOUs || ',' || RefDefType || ',' || "
                 "RefParamInstance || ',' || RefParDirection || ',' || [Order] || ',' || InitValue "
                 "|| '.' "
                 "FROM [Functions and FB Parameters] WHERE RefParameter = " +
                 std::to_string(key)),
        "NewP,ABCD,102,110,2,4,5,.");
    // "[1..3]" becomes a single row with start 1 and end 3, numbered 1 as the first dimension.
    EXPECT_EQ(
        db.Texts("SELECT Start || '..' || [End] || '@' || [Order] FROM [FFB parameters dimension] "
                 "WHERE RefParameter = " +
                 std::to_string(key)),
        "1..3@1");
    ASSERT_EQ(db.Messages().Entries().size(), 1u);
    EXPECT_EQ(db.Messages().Entries()[0].text,
              "Short name of 'NewP' parameter of 'FB1' truncated to 4 characters.");

    // A reorder alone writes nothing else and reports no written row.
    grid.Row("Q")->m_cEditState = RUK_ROW_UNCHANGED;
    vec->GetCell(kOrder)->m_lValue = 4;
    vec->m_bOrderChanged = 1;
    EXPECT_EQ(Write(grid), 0);
    EXPECT_EQ(
        db.Scalar("SELECT [Order] FROM [Functions and FB Parameters] WHERE RefParameter = 603"), 4);
}

TEST_F(FbParamTest, AShortNameIsCutToFourCodePageCharacters) {
    // A database text has one byte per character: "IN" and three degree
    // signs are five characters.
    Grid grid;
    Read(grid, "FB", 102);
    Edit(grid, "IN", kShortName, "IN\xB0\xB0\xB0");
    db.Messages().Clear();
    EXPECT_EQ(Write(grid), 1);
    // Four of the five bytes stay, so the last degree sign is lost.
    EXPECT_EQ(db.Texts("SELECT ShortName FROM [Functions and FB Parameters] WHERE RefParameter = 600"),
              "IN\xB0\xB0");
    ASSERT_EQ(db.Messages().Entries().size(), 1u);
    EXPECT_EQ(db.Messages().Entries()[0].text,
              "Short name of 'IN' parameter of 'FB1' truncated to 4 characters.");
}

TEST_F(FbParamTest, DeletingAParameterTakesItsDimensions) {
    Grid grid;
    Read(grid, "FB", 102);
    // Vec is the parameter with a dimension, "[0..9]", so there is a dependent row that must go
    // with it.
    grid.Row("Vec")->m_cEditState = RUK_ROW_DELETE;
    EXPECT_EQ(Write(grid), 1);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM [FFB parameters dimension] WHERE RefParameter = 603"),
              0);
}

TEST_F(FbParamTest, AFailedStepLeavesTheDatabaseAsItWas) {
    Grid grid;
    Read(grid, "FB", 102);
    Ruk_CRowInfo* in = grid.Row("IN");
    in->GetCell(kName)->m_strValue = "IN2";
    in->m_cEditState = RUK_ROW_WRITE;
    // Renaming IN would succeed by itself. The order update of Q is made to fail in the same
    // write-back, and that has to undo the rename too.
    grid.Row("Q")->m_bOrderChanged = 1;
    server.failOrderUpdate = 1;
    EXPECT_EQ(Write(grid), 0);
    EXPECT_EQ(db.Texts("SELECT Name FROM [Functions and FB Parameters] WHERE RefParameter = 600"),
              "IN");
    // The row is still marked to be written, so the edit is not lost and can be stored by a later
    // write-back.
    EXPECT_EQ(in->m_cEditState, RUK_ROW_WRITE);
}

TEST(FbParamNames, EventParameterNames) {
    EXPECT_STREQ(Ruk_CFbParam::GetLocalEventInput(), "LocalEventInput");
    EXPECT_EQ(Ruk_CFbParam::GetLocalEventInputLength(), 15);
    EXPECT_STREQ(Ruk_CFbParam::GetLocalEventInputParamName("E1"), "LocalEventInput_E1");
    const std::string longName(600, 'x');
    // The result is limited to 499 characters: "LocalEventInput_" takes 16, which leaves room for
    // 483 of the 600.
    EXPECT_EQ(std::string(Ruk_CFbParam::GetLocalEventInputParamName(longName)).size(), 499u);

    struct Case {
        std::string name;
        int localEvent;
        int init;
    };
    // The two tests treat case differently: "localeventinput" is refused, while "init0" is
    // accepted like "INIT". "INIT1" shows that not every digit is allowed after the word.
    const Case cases[] = {
        {"LocalEventInput", 1, 0},
        {"LocalEventInput_E1", 1, 0},
        {"localeventinput", 0, 0},
        {"INIT", 0, 1},
        {"init0", 0, 1},
        {"INIT1", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ruk_CFbParam::IsLocalEventInputParamName(c.name), c.localEvent) << c.name;
        EXPECT_EQ(Ruk_CFbParam::IsINITEventParamName(c.name), c.init) << c.name;
    }
}

}  // namespace
