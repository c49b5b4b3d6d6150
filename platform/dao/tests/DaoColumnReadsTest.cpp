// Straight reads of a statement's columns and the sort order of values:
// both must give what a record set and SQLite's own ORDER BY give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dao/ColumnReads.h"
#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace column_reads_test {

// One table whose number column holds every kind of value SQLite stores.
class DaoColumnReads : public ::testing::Test {
protected:
    void SetUp() override {
        db_.Create(env_.Path("reads.db"));
        db_.Execute(
            "CREATE TABLE Mixed (RefMixed INTEGER PRIMARY KEY, Owner INTEGER, Amount INTEGER, Label TEXT);"
            "INSERT INTO Mixed VALUES (1, 7, NULL, 'null amount'), (2, 7, 12, NULL), (3, 7, '12', 'text 12'),"
            " (4, 7, 2.5, 'real'), (5, 7, 'abc', 'text'), (6, 7, -3, 'negative'), (7, 8, 1, 'other owner'),"
            " (8, 7, 'ABC', 'upper text'), (9, 7, 12.0, 'real 12'), (10, 7, '', 'empty text');");
    }

    // Every column of the rows of `sql` as a record set reads them.
    std::vector<std::vector<dao::Value>> ThroughRecordset(const std::string& sql, const dao::Parameters& params) {
        dao::QueryDef def(&db_);
        def.Create(sql);
        dao::Recordset rs(&db_);
        rs.OpenQueryDef(def, params);
        std::vector<std::vector<dao::Value>> rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            rows.emplace_back();
            for (int i = 0; i < rs.GetFieldCount(); ++i) rows.back().push_back(rs.GetFieldValue(i));
        }
        return rows;
    }

    plat::testsupport::TestEnv env_;
    dao::Database db_;
};

TEST_F(DaoColumnReads, ColumnsReadAsTheRecordSetReadsThem) {
    const std::string sql = "SELECT RefMixed, Amount, Label, Owner FROM Mixed WHERE Owner = :Owner ORDER BY RefMixed";
    const dao::Parameters params{{"Owner", dao::Value(7)}};
    // Asked for in another order, in another case, one twice.
    std::vector<std::vector<dao::Value>> read;
    ASSERT_TRUE(dao::ReadColumns(db_, sql, params, {"label", "AMOUNT", "RefMixed", "Amount"},
                                 [&](const dao::Value* v) { read.push_back({v[0], v[1], v[2], v[3]}); }));
    std::vector<std::vector<dao::Value>> expected;
    for (const auto& row : ThroughRecordset(sql, params)) expected.push_back({row[2], row[1], row[0], row[1]});
    ASSERT_EQ(read.size(), 9u);
    EXPECT_EQ(read, expected);
    // The kinds as stored: null, integer (text '12' turned number by the
    // column), real, text.
    EXPECT_TRUE(read[0][1].IsNull());
    EXPECT_TRUE(read[2][1].IsInteger());
    EXPECT_TRUE(read[3][1].IsReal());
    EXPECT_TRUE(read[4][1].IsText());
    EXPECT_TRUE(read[1][0].IsNull());

    // No rows: nothing taken, and true.
    int taken = 0;
    EXPECT_TRUE(dao::ReadColumns(db_, sql, {{"Owner", dao::Value(99)}}, {"Label"},
                                 [&](const dao::Value*) { ++taken; }));
    EXPECT_EQ(taken, 0);
}

TEST_F(DaoColumnReads, AMissingColumnTakesNoRowAndAFailingStatementThrows) {
    int taken = 0;
    auto count = [&](const dao::Value*) { ++taken; };
    EXPECT_FALSE(dao::ReadColumns(db_, "SELECT RefMixed FROM Mixed", {}, {"RefMixed", "Nowhere"}, count));
    EXPECT_EQ(taken, 0);
    EXPECT_THROW(dao::ReadColumns(db_, "SELECT RefMixed FROM Missing", {}, {"RefMixed"}, count), dao::Exception);
    EXPECT_THROW(dao::ReadColumns(db_, "SELECT RefMixed FROM Mixed WHERE Owner = :Owner", {}, {"RefMixed"}, count),
                 dao::Exception);
}

// A stable sort with CompareAsSorted puts rows where SQLite's ORDER BY of the
// same column puts them, ties in the order the rows came.
TEST_F(DaoColumnReads, CompareAsSortedIsTheOrderOfAnOrderBy) {
    db_.Execute(
        "INSERT INTO Mixed VALUES (11, 7, 12, 'tie of 2'), (12, 7, NULL, 'second null'), (13, 7, 9223372036854775807, 'big'),"
        " (14, 7, 9.3e18, 'bigger real'), (15, 7, -1e300, 'tiny'), (16, 7, 'abd', 'after abc');");
    struct Row {
        dao::Value amount;
        int32_t key;
    };
    std::vector<Row> rows;
    ASSERT_TRUE(dao::ReadColumns(db_, "SELECT RefMixed, Amount FROM Mixed ORDER BY RefMixed", {},
                                 {"Amount", "RefMixed"},
                                 [&](const dao::Value* v) { rows.push_back({v[0], v[1].AsLong()}); }));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return dao::CompareAsSorted(a.amount, b.amount) < 0; });
    std::vector<int32_t> sorted;
    for (const Row& r : rows) sorted.push_back(r.key);
    std::vector<int32_t> bySqlite;
    ASSERT_TRUE(dao::ReadColumns(db_, "SELECT RefMixed FROM Mixed ORDER BY Amount, RefMixed", {}, {"RefMixed"},
                                 [&](const dao::Value* v) { bySqlite.push_back(v[0].AsLong()); }));
    EXPECT_EQ(sorted, bySqlite);

    struct Case {
        dao::Value a, b;
        int sign;
    };
    const Case cases[] = {
        {dao::Value(), dao::Value(), 0},
        {dao::Value(), dao::Value(int32_t{-5}), -1},
        {dao::Value(int32_t{2}), dao::Value(2.0), 0},
        {dao::Value(int32_t{2}), dao::Value(2.5), -1},
        {dao::Value(int64_t{9007199254740993}), dao::Value(9007199254740992.0), 1},
        {dao::Value(1e300), dao::Value("0"), -1},
        {dao::Value("B"), dao::Value("a"), -1},
        {dao::Value("a"), dao::Value("a"), 0},
        {dao::Value("\xc3\xa9"), dao::Value("z"), 1},
    };
    for (const Case& c : cases) {
        const int forward = dao::CompareAsSorted(c.a, c.b), backward = dao::CompareAsSorted(c.b, c.a);
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.a.AsText() << " / " << c.b.AsText();
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.a.AsText() << " / " << c.b.AsText();
    }
}

}  // namespace column_reads_test
