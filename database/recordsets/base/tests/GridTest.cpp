// The record-set base: the read cycle and its messages, parameters, query
// definitions, single-row writes, the delete cycle and grid cells.
#include <gtest/gtest.h>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestMessages.h"

namespace {

// A record set over table "Libraries" (three columns) that counts its hooks
// and can make each of them fail.
class LibRows : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(LibRows)
    explicit LibRows(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr)
        : Ruk_CGrid(db, server) {}

    // These bindings say which column fills which member, both when a record is read and when
    // CopyMembersFrom copies a row. With extraColumn set, one more column is asked of the source,
    // which lets a test bind a column that is missing or cannot be computed.
    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Long("[RefLibrary]", m_RefLibrary);
        fx.Text("[Name]", m_Name);
        fx.Text("[FullPath]", m_FullPath);
        if (!extraColumn.empty()) fx.Long(extraColumn, m_Extra);
        BindParameters(fx, 3, true);
    }
    // The same record set object is filled again for the next record, so the list gets a new row
    // holding a copy of the members as they are now. The result list must be set by the time a
    // record gets here.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override {
        ++work;
        auto row = std::make_unique<LibRows>();
        row->CopyMembersFrom(*this);
        qp.m_pResultList->AddTail(std::move(row));
    }
    // Deletes nothing itself; it counts the calls and notes the `keep` value of the latest one.
    void DeleteTheDependingRecord(Ruk_CQueryParameter&, int keep) override {
        ++depending;
        lastKeep = keep;
    }
    // The base hook still runs for its effects, but its answer is dropped, so the test alone
    // decides through `before` whether this step passes.
    int BeforeRecordSetOpen(Ruk_CQueryParameter& qp) override {
        Ruk_CGrid::BeforeRecordSetOpen(qp);
        return before;
    }
    // Answers 0 when there is no result list, which ends a GetInfo read before WorkOnTheRecord
    // would use the list. Clearing needList lifts this for a call that wants only the columns.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override {
        ++afterOpen;
        return qp.m_pResultList || !needList ? afterOpenResult : 0;
    }
    int AfterLastRecord(Ruk_CQueryParameter&) override {
        ++afterLast;
        return afterLastResult;
    }

    int32_t m_RefLibrary = 0;
    std::string m_Name;
    std::string m_FullPath;
    int32_t m_Extra = 0;

    // DoFieldExchange does not bind the members from here on, so a row built in WorkOnTheRecord
    // starts with their defaults, among them an empty extraColumn, and binds just the three table
    // columns.
    std::string extraColumn;
    // The answers of the three hooks: 1 lets the cycle go on, 0 makes it fail at that step.
    int before = 1, afterOpenResult = 1, afterLastResult = 1;
    bool needList = true;
    // lastKeep starts at -1 because 0 and 1 are both values that a delete can pass; -1 means that
    // DeleteTheDependingRecord has not run.
    int work = 0, depending = 0, afterOpen = 0, afterLast = 0, lastKeep = -1;
};

// Keeps the order of the list, so comparing the result checks the order and the number of the rows
// as well as their names.
std::vector<std::string> NamesOf(const Ruk_CObList& list) {
    std::vector<std::string> names;
    for (auto* r : list.OfType<LibRows>()) names.push_back(r->m_Name);
    return names;
}

// Gives every test a database of its own with three libraries, numbered 1 to 3 in the order of the
// insert. The tests rely on these keys and on the next added record getting number 4.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db().Execute(
            "INSERT INTO Libraries (Name, FullPath) VALUES ('Alpha', '/a'), ('Beta', '/b'), ('Gamma', '/g')");
        // Two stored queries, one with a lower bound and one with both bounds. They sort by key so
        // that the tests can compare whole lists of names.
        db().LoadQueries(dao::ParseQueryFile(
            "-- @query Libraries from\n-- @params From\n"
            "SELECT * FROM Libraries WHERE RefLibrary >= :From ORDER BY RefLibrary;\n"
            "-- @query Libraries between\n-- @params From, Upto\n"
            "SELECT * FROM Libraries WHERE RefLibrary BETWEEN :From AND :Upto ORDER BY RefLibrary;\n",
            "test"));
    }
    dao::Database& db() { return t.Db(); }
    std::vector<std::string> Messages() { return ruk_test::MessageTexts(t.Messages()); }

    Ruk_TestDatabase t;
    Ruk_TestDataServer server;
};

}  // namespace

TEST_F(GridFixture, ReadCycleAppendsOneRowPerRecordInOrder) {
    LibRows rs(&db(), &server);
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE), 1);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(list.GetAt<LibRows>(2)->m_RefLibrary, 3);
    EXPECT_EQ(list.GetAt<LibRows>(2)->m_FullPath, "/g");
    EXPECT_EQ(rs.afterOpen, 1);
    EXPECT_EQ(rs.afterLast, 1);
    // The read closes the record set itself, and the same object can then be used for the next
    // read.
    EXPECT_FALSE(rs.IsOpen());
    // Source kind 2 (an attached library table) reads a table the same way.
    Ruk_CObList again;
    ASSERT_EQ(rs.GetInfoFromSource(&again, "Libraries", RUK_SOURCE_LIBRARY_TABLE), 1);
    EXPECT_EQ(again.GetCount(), 3u);
    EXPECT_TRUE(Messages().empty());
}

// Binds the text columns in an order that depends on the record's key,
// and keeps what each record read.
class ShiftingRows : public LibRows {
public:
    using LibRows::LibRows;
    // The key is bound first, so the parity tests below already see the key of the record being
    // read. Record 2 binds FullPath before Name; records 1 and 3 bind Name first and then
    // FullPath, there written without brackets.
    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Long("[RefLibrary]", m_RefLibrary);
        if (m_RefLibrary % 2 == 0) fx.Text("[FullPath]", m_FullPath);
        fx.Text("[Name]", m_Name);
        if (m_RefLibrary % 2 != 0) fx.Text("FullPath", m_FullPath);
    }
    // Keeps the values as text at once, since the next record overwrites the members, and leaves
    // the result list alone.
    void WorkOnTheRecord(Ruk_CQueryParameter&) override {
        read.push_back(std::to_string(m_RefLibrary) + " " + m_Name + " " + m_FullPath);
    }
    std::vector<std::string> read;
};

TEST_F(GridFixture, EachRecordReadsItsColumnsWhateverTheOrderTheyAreBoundIn) {
    db().Execute("CREATE VIEW Reordered AS SELECT FullPath, Name, RefLibrary FROM Libraries");
    // Each record's key, read first, decides the order of its text columns.
    const std::vector<std::string> expected{"1 Alpha /a", "2 Beta /b", "3 Gamma /g"};
    ShiftingRows rs(&db());
    // The view stands between two reads of the table, so a column position remembered from one
    // source and used on the next would give wrong values at either change.
    for (const char* source : {"Libraries", "Reordered", "Libraries"}) {
        SCOPED_TRACE(source);
        rs.read.clear();
        // The key of the last record read, 3, would otherwise still be here and choose the odd
        // binding order; 0 makes every source start from the even one.
        rs.m_RefLibrary = 0;
        Ruk_CObList list;
        ASSERT_EQ(rs.GetInfoFromSource(&list, source, RUK_SOURCE_TABLE), 1);
        EXPECT_EQ(rs.read, expected);
    }
    EXPECT_TRUE(Messages().empty());
}

// A source without records is a success, not a failure: the call answers 1, the list stays empty
// and AfterLastRecord still runs once.
TEST_F(GridFixture, EmptySourceCallsOnlyTheLastRecordHook) {
    db().Execute("DELETE FROM Libraries");
    LibRows rs(&db());
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 1, "From", "Libraries from", RUK_SOURCE_QUERY), 1);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(rs.work, 0);
    EXPECT_EQ(rs.afterLast, 1);
}

TEST_F(GridFixture, MissingSourceShowsTheDatabaseErrorThen1012) {
    for (uint8_t kind : {RUK_SOURCE_TABLE, RUK_SOURCE_QUERY}) {
        t.Messages().Clear();
        LibRows rs(&db(), &server);
        Ruk_CObList list;
        EXPECT_EQ(rs.GetInfoFromSource(&list, 1, "From", "Nothing here", kind), 0);
        const auto msgs = Messages();
        // One failure shows two boxes in a fixed order: the database's own error, which names the
        // source, and then the summary of the read.
        ASSERT_EQ(msgs.size(), 2u);
        EXPECT_NE(msgs[0].find("Nothing here"), std::string::npos);
        EXPECT_EQ(msgs[1], "Ruk_CGrid::GetInfoFromSource (source: 'Nothing here') : impossible to get the information");
        // MessageTexts keeps only the texts, so the flags of the box are read from the collected
        // entries themselves.
        EXPECT_EQ(t.Messages().Entries()[1].flags, plat::usermsg::MB_OK);
    }
    // The server can switch the messages off; the result stays 0.
    t.Messages().Clear();
    server.allowErrorMessages = 0;
    LibRows quiet(&db(), &server);
    Ruk_CObList list;
    EXPECT_EQ(quiet.GetInfoFromSource(&list, "Nothing here", RUK_SOURCE_TABLE), 0);
    EXPECT_EQ(quiet.GetInfoFromSource(&list, "Name", "RefLibrary", "Nothing here", RUK_SOURCE_TABLE), 0);
    EXPECT_TRUE(Messages().empty());
    // Without a data server the messages always show; the look-up form names itself.
    LibRows plain(&db());
    EXPECT_EQ(plain.GetInfoFromSource(&list, "Name", "RefLibrary", "Nothing here", RUK_SOURCE_TABLE), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1],
              "Ruk_CGrid::GetInfoFromSource1 (source: 'Nothing here') : impossible to get the information");
}

TEST_F(GridFixture, FailingHooksNameTheirStep) {
    struct Case {
        int before, afterOpen, afterLast;
        const char* message;
        size_t rowsLeft;
    } cases[] = {
        {0, 1, 1, "Ruk_CGrid::GetInfo: BeforeRecordSetOpen is FALSE", 0},
        {1, 0, 1, "Ruk_CGrid::GetInfo: AfterRecordSetOpen is FALSE", 0},
        {1, 1, 0, "Ruk_CGrid::GetInfo: AfterLastRecord is FALSE", 3},  // rows already appended stay
    };
    // The first two hooks are asked before any record is read, so their failure leaves the list
    // empty. AfterLastRecord is asked when Alpha, Beta and Gamma are already in it, and a failure
    // there does not take them out again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        t.Messages().Clear();
        LibRows rs(&db());
        rs.before = c.before;
        rs.afterOpenResult = c.afterOpen;
        rs.afterLastResult = c.afterLast;
        Ruk_CObList list;
        EXPECT_EQ(rs.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE), 0);
        // The step that failed comes first and the general message of the read second; only the
        // first one differs between the cases.
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[0], c.message);
        EXPECT_EQ(list.GetCount(), c.rowsLeft);
        // A failed read must close the record set just as a good one does.
        EXPECT_FALSE(rs.IsOpen());
    }
    // A bound column the source lacks is a database error of the read.
    t.Messages().Clear();
    LibRows rs(&db());
    rs.extraColumn = "[NoSuchColumn]";
    Ruk_CObList list;
    EXPECT_EQ(rs.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("[NoSuchColumn]"), std::string::npos);
}

TEST_F(GridFixture, ParameterSlotsBindOnlyTheNamedOnes) {
    Ruk_CQueryParameter qp;
    struct {
        const char *n1, *n2, *n3;
        int count;
    } counts[] = {{"", "", "", 0}, {"A", "", "", 1}, {"A", "B", "", 2}, {"", "", "C", 1}, {"A", "", "C", 2},
                  {"A", "B", "C", 3}};
    for (const auto& c : counts) {
        qp.m_strParamName1 = c.n1;
        qp.m_strParamName2 = c.n2;
        qp.m_strParamName3 = c.n3;
        qp.m_strParamText1 = "text";  // neither counts
        qp.m_bParamIsText1 = 1;
        // Only the names decide, wherever they stand: a name in the third slot alone gives 1, and
        // names in the first and third give 2, so an empty slot does not end the count.
        EXPECT_EQ(qp.GetParameterNb(), c.count);
    }
    // Second slot empty, third named: the first and third are bound.
    LibRows rs(&db());
    Ruk_CObList list;
    Ruk_CQueryParameter p;
    p.m_pDatabase = &db();
    p.m_pResultList = &list;
    p.m_strSource = "Libraries between";
    p.m_cSourceKind = RUK_SOURCE_QUERY;
    p.m_strParamName1 = "From";
    p.m_lParamValue1 = 2;
    p.m_strParamName2 = "";
    // The 99 sits in a slot without a name, so there is nothing to bind it to. The query gets From
    // = 2 and Upto = 3, which select Beta and Gamma.
    p.m_lParamValue2 = 99;
    p.m_strParamName3 = "Upto";
    p.m_lParamValue3 = 3;
    ASSERT_EQ(rs.GetInfo(p), 1);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Beta", "Gamma"}));
    // The two-parameter overload.
    Ruk_CObList two;
    ASSERT_EQ(rs.GetInfoFromSource(&two, 1, "From", 2, "Upto", "Libraries between", RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(NamesOf(two), (std::vector<std::string>{"Alpha", "Beta"}));
    // A missing parameter is the database's error.
    Ruk_CObList none;
    // The query names two parameters and this overload passes none. The refusal is expected as the
    // first message, because the reads before it in this test succeed quietly.
    EXPECT_EQ(rs.GetInfoFromSource(&none, "Libraries between", RUK_SOURCE_QUERY), 0);
    EXPECT_NE(Messages().front().find("Too few parameters"), std::string::npos);
}

TEST_F(GridFixture, DynamicQueriesRunOnTheCallersDefinition) {
    dao::QueryDef def(&db());
    def.Create("SELECT * FROM Libraries WHERE Name = :Library_Name OR RefLibrary = :Ref");
    LibRows rs(&db());
    Ruk_CObList list;
    // A text parameter (the first-parameter-is-text flag), with its name
    // written with a blank.
    dao::QueryDef text(&db());
    text.Create("SELECT * FROM Libraries WHERE Name = :Library_Name");
    // Searching for 'beta' finds Beta, so the comparison in this column ignores case, and the name
    // 'Library Name' reaches the parameter :Library_Name.
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, text, std::string("beta"), "Library Name"), 1);
    EXPECT_EQ(NamesOf(list), std::vector<std::string>{"Beta"});
    EXPECT_TRUE(text.IsOpen());  // the caller's definition stays open
    // WorkOnTheRecord appends to the list, so it is emptied before the next read to leave only
    // that read's rows.
    list.RemoveAll();
    // Parameters are matched by name: Ref comes first here although it stands second in the
    // statement. Library_Name gets 0, which is the name of no library, so only RefLibrary = 3
    // selects a record, Gamma.
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, def, 3, "Ref", 0, "Library Name"), 1);
    EXPECT_EQ(NamesOf(list), std::vector<std::string>{"Gamma"});
    list.RemoveAll();
    dao::QueryDef all(&db());
    all.Create("SELECT * FROM Libraries");
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, all), 1);
    EXPECT_EQ(list.GetCount(), 3u);
    // Failures name the dynamic read.
    rs.afterLastResult = 0;
    // The statement has no parameter called Unused. The read still gets as far as AfterLastRecord,
    // so a name that the query does not use is no error by itself.
    EXPECT_EQ(rs.GetInfoFromDynamicQuery(&list, all, 1, "Unused"), 0);
    EXPECT_EQ(Messages().back(), "Ruk_CGrid::GetInfoFromDynamicQuery: AfterLastRecord is FALSE");
    EXPECT_TRUE(all.IsOpen());
}

TEST_F(GridFixture, FieldInfoOnlyOpensAndCloses) {
    LibRows rs(&db());
    // No result list is given below, and AfterRecordSetOpen would otherwise answer 0 for that and
    // fail the call.
    rs.needList = false;
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db();
    qp.m_strSource = "Libraries";
    ASSERT_EQ(rs.GetOnlyFieldInfo(qp), 1);
    EXPECT_EQ(rs.afterOpen, 1);
    EXPECT_EQ(rs.work, 0);
    EXPECT_EQ(rs.afterLast, 0);
    EXPECT_FALSE(rs.IsOpen());
    // The columns are learnt without a row read: a source whose first row
    // cannot be computed (the absolute value of the least integer) gives
    // them, though its rows cannot be read.
    db().Execute(
        "CREATE VIEW [Unreadable libraries] AS SELECT RefLibrary, Name, FullPath, "
        "abs(RefLibrary - 9223372036854775807 - 2) AS Broken FROM Libraries ORDER BY Name");
    // Sorting by name puts Alpha, key 1, first. There the sum is 1 - 9223372036854775807 - 2 =
    // -9223372036854775808, whose absolute value is one more than a signed 64-bit integer holds.
    // For key 2 it is -9223372036854775807, which still works, so the sort order matters.
    rs.extraColumn = "[Broken]";
    qp.m_strSource = "Unreadable libraries";
    ASSERT_EQ(rs.GetOnlyFieldInfo(qp), 1);
    // The counter adds up over the calls on this object, so 2 means one more opening since the
    // first call.
    EXPECT_EQ(rs.afterOpen, 2);
    EXPECT_EQ(rs.work, 0);
    Ruk_CObList rows;
    qp.m_pResultList = &rows;
    // The same source with a result list is now read row by row, and the first row fails when
    // Broken is computed.
    EXPECT_EQ(rs.GetInfo(qp), 0);
    EXPECT_NE(Messages().back().find("overflow"), std::string::npos) << Messages().back();
    // Without the extra column and the list, the next failure can come only from the missing
    // source.
    rs.extraColumn.clear();
    qp.m_pResultList = nullptr;
    qp.m_strSource = "Missing";
    EXPECT_EQ(rs.GetOnlyFieldInfo(qp), 0);
    // No database at all is reported, not a crash.
    qp.m_pDatabase = nullptr;
    EXPECT_EQ(rs.GetInfo(qp), 0);
}

TEST_F(GridFixture, WriteOneRowAddsThenEditsAndReadsTheKeyBack) {
    LibRows writer(&db());
    LibRows row;  // a row object made without a database
    row.m_Name = "Delta";
    row.m_FullPath = "/d";
    int32_t key = 0;
    // Keys start at 1, so the filter selects nothing and the call adds a record, which the
    // database numbers 4 after the three of the fixture.
    ASSERT_EQ(writer.WriteOneRow("Libraries", "RefLibrary = 0", &row, &key), 1);
    EXPECT_EQ(key, 4);
    EXPECT_EQ(row.m_RefLibrary, 4);  // read back into the row
    row.m_FullPath = "/delta";
    // The filter now selects record 4, so the same call edits it instead of adding another. The
    // key travels as the parameter :k and not as part of the text.
    ASSERT_EQ(writer.WriteOneRow("Libraries", "RefLibrary = :k", &row, &key, {{"k", row.m_RefLibrary}}), 1);
    EXPECT_EQ(key, 4);
    LibRows reader(&db());
    Ruk_CObList list;
    ASSERT_EQ(reader.GetInfoFromSource(&list, 4, "From", "Libraries from", RUK_SOURCE_QUERY), 1);
    // One record from key 4 upwards shows that the second write changed the added record and made
    // no new one.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt<LibRows>(0)->m_FullPath, "/delta");
    // A failure shows the database's description and gives 0; a direct
    // message shows even when the server forbids messages.
    server.allowErrorMessages = 0;
    LibRows failing(&db(), &server);
    EXPECT_EQ(failing.WriteOneRow("No table", "1", &row), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(failing.WriteOneRow("No table", "1", &row, nullptr, {}, true), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("No table"), std::string::npos);
}

TEST_F(GridFixture, RowWriteModesFindEditOrAdd) {
    using ruk_row::Mode;
    const struct {
        Mode mode;
        int32_t key;
        int result;
        bool found, added;
        int32_t outKey;
        int32_t rows;
    } cases[] = {
        {Mode::UpdateOnly, 9, 0, false, false, 0, 3},  // nothing to edit: nothing written
        {Mode::UpdateOnly, 2, 1, true, false, 2, 3},
        {Mode::AddOrUpdate, 2, 1, true, false, 2, 3},
        {Mode::AddOrUpdate, 9, 1, false, true, 4, 4},  // the database numbers it
        {Mode::AddOnly, 2, 1, false, true, 5, 5},
    };
    // The cases share one database and build on each other, so their order matters. Asking for key
    // 9 with AddOrUpdate finds nothing and adds record 4; AddOnly then adds record 5 even though
    // its filter names the existing record 2. The row counts go 3, 3, 3, 4, 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        dao::Recordset rs;
        const ruk_row::Outcome out = ruk_row::WriteRow(
            rs, &db(),
            {.table = "Libraries", .filter = ruk_row::KeyFilter("RefLibrary", c.key), .mode = c.mode,
             .keyColumn = "RefLibrary"},
            [](dao::Recordset& r, bool) { r.SetFieldValue("Name", "Written"); });
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.found, c.found);
        EXPECT_EQ(out.added, c.added);
        EXPECT_EQ(out.key, c.outKey);
        // WriteRow closes the record set that it was lent, whether or not it wrote something.
        EXPECT_FALSE(rs.IsOpen());
        dao::Recordset check(&db());
        check.OpenTable("Libraries");
        EXPECT_EQ(check.GetRecordCount(), c.rows);
        // A case that wrote nothing has key 0 and no record to look at.
        if (c.result != 1) continue;
        check.OpenTable("Libraries", ruk_row::KeyFilter("RefLibrary", out.key));
        EXPECT_EQ(check.GetFieldValue("Name").AsText(), "Written");
    }
    EXPECT_TRUE(Messages().empty());
}

// Writes by key find each record with one statement that the connection
// keeps, whatever the number of records written.
TEST_F(GridFixture, KeyedWritesShareOneKeptStatement) {
    auto write = [this](int32_t key, const std::string& text) {
        return ruk_row::WriteRecord(&db(), "Libraries", "RefLibrary", key, ruk_row::Mode::AddOrUpdate,
                                    [&text](dao::Recordset& r, bool) { r.SetFieldValue("Name", text); });
    };
    // An edit and an add prepare what every later write takes again.
    ASSERT_EQ(write(1, "First").result, 1);
    // No record has key 99, so this one adds a record, which gets number 4 and not 99.
    ASSERT_EQ(write(99, "Added").result, 1);
    const size_t kept = db().CachedStatementCount();
    // Keys 2 and 3 edit records of the fixture and key 4 edits the one just added. Keys 5 to 40
    // find nothing and add one record each, and each new record gets exactly the number asked for,
    // as the highest key so far is one less. That makes 4 + 36 = 40 records.
    for (int32_t key = 2; key <= 40; ++key) {
        EXPECT_EQ(write(key, "Row" + std::to_string(key)).result, 1) << key;
    }
    // If the key were part of the statement's text, every new key would leave one more statement
    // in the cache and this count would grow.
    EXPECT_EQ(db().CachedStatementCount(), kept);
    dao::Recordset check(&db());
    check.OpenTable("Libraries", ruk_row::KeyFilter("RefLibrary", 2));
    EXPECT_EQ(check.GetFieldValue("Name").AsText(), "Row2");
    check.OpenTable("Libraries");
    EXPECT_EQ(check.GetRecordCount(), 40);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GridFixture, RowWriteReadsTheAddedRecordBack) {
    // Makes a callback that writes only the Name column. It holds the pointer and not a copy of
    // the text, which is enough for the string literals passed in this test.
    auto name = [](const char* text) { return [text](dao::Recordset& r, bool) { r.SetFieldValue("Name", text); }; };
    // The stored record goes into the members of a record set that asks.
    LibRows rs(&db(), &server);
    ruk_row::Outcome out =
        ruk_row::WriteRow(rs, &db(), {.table = "Libraries", .mode = ruk_row::Mode::AddOnly, .members = &rs}, name("D"));
    EXPECT_EQ(out.result, 1);
    // The values come from the stored record: the database chose the number 4, and nothing in the
    // test put it into this member.
    EXPECT_EQ(rs.m_RefLibrary, 4);
    EXPECT_EQ(rs.m_Name, "D");

    // A record that is gone before it is read back: a missing key is a
    // failure told quietly, or an error shown when the read back is strict.
    db().Execute(
        "CREATE TRIGGER Vanish AFTER INSERT ON Libraries WHEN NEW.Name = 'Gone' "
        "BEGIN DELETE FROM Libraries WHERE RefLibrary = NEW.RefLibrary; END");
    // All three cases add a record that the trigger removes at once. The second names no key
    // column, so there is no key to miss and the write counts as done. The others differ only in
    // strictReadBack, which turns the quiet 0 into a reported error.
    const struct {
        const char* keyColumn;
        bool strict;
        int result;
        size_t messages;
    } cases[] = {{"RefLibrary", false, 0, 0}, {"", false, 1, 0}, {"RefLibrary", true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyColumn);
        t.Messages().Clear();
        dao::Recordset plain;
        out = ruk_row::WriteRow(plain, &db(),
                                {.table = "Libraries",
                                 .mode = ruk_row::Mode::AddOnly,
                                 .keyColumn = c.keyColumn,
                                 .strictReadBack = c.strict},
                                name("Gone"));
        EXPECT_EQ(out.result, c.result);
        // A result of 0 does not by itself mean an error: the first case has result 0 with
        // `failed` unset, and only the strict case sets it.
        EXPECT_EQ(out.failed, c.messages != 0);
        EXPECT_EQ(Messages().size(), c.messages);
    }

    // Errors go through a reporting record set (which the server may
    // silence) or directly; no database at all is an error too, except for
    // the key shorthand, which then writes nothing quietly.
    server.allowErrorMessages = 0;
    t.Messages().Clear();
    // Silencing a message does not hide the failure from the caller: `failed` is set although the
    // server lets nothing be shown.
    EXPECT_TRUE(ruk_row::WriteRow(rs, &db(), {.table = "No table", .reporter = &rs}, name("x")).failed);
    EXPECT_TRUE(Messages().empty());
    // No reporter is named here, so the message appears in spite of the server's switch.
    EXPECT_TRUE(ruk_row::WriteRow(rs, nullptr, {.table = "Libraries"}, name("x")).failed);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "The database is not open.");
    const ruk_row::Outcome none =
        ruk_row::WriteRecord(nullptr, "Libraries", "RefLibrary", 1, ruk_row::Mode::AddOrUpdate, name("x"));
    EXPECT_FALSE(none.failed);
    EXPECT_EQ(none.result, 0);
    // Still the one message from the call before, so the key shorthand added none.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(GridFixture, DeleteCycleCascadesAndKeepsMainRecordsWhenAsked) {
    {
        LibRows keeper(&db());
        keeper.m_bKeepMainRecord = 1;
        // Starting from key 2, the query selects Beta and Gamma. The hook for depending records
        // runs for both, although the two main records stay.
        ASSERT_EQ(keeper.DeleteInfoFromSource(2, "From", "Libraries from", RUK_SOURCE_QUERY, 1), 1);
        EXPECT_EQ(keeper.depending, 2);
        EXPECT_EQ(keeper.lastKeep, 1);
    }
    LibRows counter(&db());
    Ruk_CObList list;
    counter.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE);
    EXPECT_EQ(list.GetCount(), 3u);  // kept
    {
        LibRows deleter(&db());
        // The same two records again, this time with m_bKeepMainRecord left alone, so they are
        // deleted and only Alpha remains.
        ASSERT_EQ(deleter.DeleteInfoFromSource(2, "From", "Libraries from", RUK_SOURCE_QUERY, 0), 1);
        EXPECT_EQ(deleter.depending, 2);
    }
    list.RemoveAll();
    counter.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE);
    EXPECT_EQ(NamesOf(list), std::vector<std::string>{"Alpha"});
    // A failing delete changes nothing and shows 1040.
    LibRows failing(&db());
    // AfterLastRecord stands at the end of the cycle, so its refusal comes late. That Alpha is
    // still counted at the end shows that the whole delete had no effect.
    failing.afterLastResult = 0;
    EXPECT_EQ(failing.DeleteInfoFromSource(1, "From", "Libraries from", RUK_SOURCE_QUERY, 0), 0);
    EXPECT_EQ(Messages().back(),
              "Ruk_CGrid::DeleteInfoFromSource (source: 'Libraries from'): impossible to delete information");
    list.RemoveAll();
    counter.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(GridFixture, TwelveAttachedLibrariesAreReadable) {
    for (int32_t ref = 1; ref <= 12; ++ref) {
        // Each library is a database file in a folder of its own, filled and closed before it is
        // attached. Its text carries its number, so reading from the wrong library would be
        // noticed.
        const std::string path = t.CreateAnother("lib" + std::to_string(ref));
        dao::Database lib;
        lib.Open(path);
        lib.Execute("INSERT INTO Libraries (Name) VALUES (:n)", {{"n", "inside " + std::to_string(ref)}});
        lib.Close();
        db().AttachLibrary(ref, path);
    }
    // The second round goes back to library 1 after library 12 has been read, so each library must
    // stay readable after all the others have been used.
    for (int round = 0; round < 2; ++round) {
        for (int32_t ref = 1; ref <= 12; ++ref) {
            char source[32];
            // The tables of an attached library are named by its number as eight hexadecimal
            // digits: library 10 is 0000000a_Libraries and library 12 is 0000000c_Libraries. With
            // the closing zero that takes 19 of the 32 characters.
            std::snprintf(source, sizeof source, "%08x_Libraries", static_cast<unsigned>(ref));
            LibRows rs(&db());
            Ruk_CObList list;
            ASSERT_EQ(rs.GetInfoFromSource(&list, source, RUK_SOURCE_LIBRARY_TABLE), 1) << source;
            EXPECT_EQ(NamesOf(list), std::vector<std::string>{"inside " + std::to_string(ref)});
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST(RukGridCells, WriteFieldValueAddsTheCellToItsColumn) {
    Ruk_CFieldInfo column;
    Ruk_CRowInfo row;
    // The row takes the new cell over through AddCell, while the column lists the same cell and
    // not a copy, which is why m_Cells[0] equals this pointer.
    Ruk_CFieldValue* a = row.AddCell(Ruk_CGrid::WriteFieldValue(column.m_Cells, std::string("text")));
    Ruk_CFieldValue* b = row.AddCell(Ruk_CGrid::WriteFieldValue(column.m_Cells, int32_t{42}));
    // The int32_t overload fills m_lValue. The integer that belongs in m_iValue has a function
    // under another name, since an overload could not tell two integers of the same type apart.
    Ruk_CFieldValue* c = row.AddCell(Ruk_CGrid::WriteFieldIntValue(column.m_Cells, 1));
    ASSERT_EQ(column.m_Cells.size(), 3u);
    EXPECT_EQ(column.m_Cells[0], a);
    EXPECT_EQ(a->m_strValue, "text");
    EXPECT_EQ(b->m_lValue, 42);
    EXPECT_EQ(b->m_iValue, 0);
    EXPECT_EQ(c->m_iValue, 1);
    EXPECT_EQ(c->m_lValue, 0);
    EXPECT_EQ(row.GetFieldStringValue(0), "text");
}

TEST(RukDataServerStatics, ElementaryReferencesAndOrderUpdates) {
    const char* names[] = {"BOOL", "SINT", "DINT", "REAL", "TIME", "STRING", "INT", "LINT", "USINT",
                           "UINT", "UDINT", "ULINT", "DATE", "LREAL", "BYTE", "WORD", "DWORD", "LWORD"};
    // A name's place in the array is its number less one, from BOOL = 1 to LWORD = 18, so moving a
    // name in the list breaks the test.
    for (int32_t i = 0; i < 18; ++i) {
        int32_t ref = -1;
        EXPECT_EQ(Ruk_IDataServerServices::GetElementaryReferenceFromName(names[i], ref), 1);
        EXPECT_EQ(ref, i + 1);
    }
    int32_t ref = -1;
    EXPECT_EQ(Ruk_IDataServerServices::GetElementaryReferenceFromName("bool", ref), 0);  // exact comparison
    // The output is set to 0 on failure too; the -1 put in before does not survive.
    EXPECT_EQ(ref, 0);
    std::string sql;
    Ruk_IDataServerServices::DsGetUpdateOrderRequest(sql, "Symbols", "RefSymbols", 12, "Order", 3);
    EXPECT_EQ(sql, "UPDATE [Symbols] SET [Order]=3 WHERE ([Symbols].[RefSymbols]=12);");
    // The statement runs as built.
    Ruk_TestDatabase t;
    t.Db().Execute("INSERT INTO Symbols (Name, \"Order\") VALUES ('a', 1)");
    // The row just inserted is the first in a new database and has key 1, so the WHERE clause
    // finds it. Order is an SQL keyword, and the statement runs because the name stands in
    // brackets.
    Ruk_IDataServerServices::DsGetUpdateOrderRequest(sql, "Symbols", "RefSymbols", 1, "Order", 7);
    EXPECT_EQ(t.Db().Execute(sql), 1);
    // A name cannot close its bracket.
    Ruk_IDataServerServices::DsGetUpdateOrderRequest(sql, "A]; DROP TABLE x; --", "K", 1, "O", 2);
    EXPECT_EQ(sql.find("A];"), std::string::npos);
}

TEST(RukStrings, NumberedTextsAndTheirFormat) {
    EXPECT_EQ(Ruk_GetString(RUK_STR_INIT_FILE_NOT_FOUND), "Unable to find initialisation file(s)");
    EXPECT_EQ(Ruk_FormatString(1013, {"Ruk_CDataServer::DsX", "pName"}), "Ruk_CDataServer::DsX: parameter pName is null");
    // %ld takes '1', %% gives a percent sign and %s takes 'a'. Nothing is left for %d, so the text
    // ends after the bar.
    EXPECT_EQ(Ruk_FormatText("%ld%%%s|%d", {"1", "a"}), "1%a|");  // missing arguments give empty texts
    // A letter that the formatter does not know and a percent sign at the end are copied as they
    // stand, and the argument goes unused.
    EXPECT_EQ(Ruk_FormatText("%x %", {"1"}), "%x %");
    // A numbered place takes its own argument and leaves the others in order.
    EXPECT_EQ(Ruk_FormatText("%2$s then %s %s", {"a", "b"}), "b then a b");
    // Place 3 lies beyond the single argument and gives an empty text, while place 1 gives '7'.
    EXPECT_EQ(Ruk_FormatText("%3$s|%1$ld", {"7"}), "|7");
    // A keyword refusal names the name and not the function that refused it.
    EXPECT_EQ(Ruk_FormatString(RUK_STR_NAME_IS_KEYWORD, {"Ruk_CDataServer::DsAddSymbols", "LIMIT"}),
              "The name LIMIT is a keyword or the name of a standard function or block");
    EXPECT_EQ(Ruk_FormatString(RUK_STR_VARIABLE_NAMES_A_POU, {"Ruk_CDataServer::DsAddSymbols", "Res1", "Main"}),
              "In the resource Res1, the variable Main has the name of a POU");
    EXPECT_EQ(Ruk_GetString(9999), "");
}

TEST_F(GridFixture, CopiesAreClosedRecordSetsWithTheSameMembers) {
    LibRows rs(&db(), &server);
    // OpenSource and ReadMembers do one step of the read cycle by hand, which leaves the record
    // set open on its first record, Alpha, while it is copied.
    rs.OpenSource("Libraries", RUK_SOURCE_TABLE);
    rs.ReadMembers();
    rs.m_bKeepMainRecord = 1;
    LibRows copy(rs);
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_EQ(copy.m_Name, "Alpha");
    EXPECT_EQ(copy.m_pDataServer, &server);
    EXPECT_EQ(copy.m_bKeepMainRecord, 1);
    EXPECT_EQ(copy.GetDatabase(), &db());
    // Assignment goes to an object that already exists and has neither database nor server, while
    // the copy above is built from the source.
    LibRows assigned;
    assigned = rs;
    EXPECT_EQ(assigned.m_FullPath, "/a");
    EXPECT_TRUE(rs.IsOpen());  // the source stays as it was
    EXPECT_EQ(rs.GetFieldValue("Name").AsText(), "Alpha");
}

namespace {

// A row of every column kind, bound in the order of the table below.
class GridCopyAllKinds : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(GridCopyAllKinds)
    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Long("[Number]", m_Number);
        fx.Bool("[Flag]", m_Flag);
        fx.Text("[Text]", m_Text);
        fx.Single("[Single]", m_Single);
        fx.Double("[Double]", m_Double);
        BindParameters(fx, 1);
    }
    void WorkOnTheRecord(Ruk_CQueryParameter&) override {}

    int32_t m_Number = 0;
    int32_t m_Flag = 0;
    std::string m_Text;
    float m_Single = 0;
    double m_Double = 0;
};

// The same kinds bound one place further on, and two columns more: each
// member takes the value of the other class's member at its place.
class GridCopyShiftedKinds : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(GridCopyShiftedKinds)
    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Text("[Number]", m_NumberText);
        fx.Long("[Flag]", m_FlagNumber);
        fx.Long("[Text]", m_TextNumber);
        fx.Double("[Single]", m_SingleDouble);
        fx.Single("[Double]", m_DoubleSingle);
        fx.Text("[Past]", m_PastText);
        // The 5 is the default that a read puts in place of a null. The copy must not use it, so
        // the test below expects 0 in this member.
        fx.Long("[Past2]", m_PastNumber, 5);
    }
    void WorkOnTheRecord(Ruk_CQueryParameter&) override {}

    // The starting values differ from every result expected of the first copy, so a member that
    // the copy passed over would be noticed.
    std::string m_NumberText = "x";
    int32_t m_FlagNumber = -1;
    int32_t m_TextNumber = -1;
    double m_SingleDouble = -1;
    float m_DoubleSingle = -1;
    std::string m_PastText = "x";
    int32_t m_PastNumber = -1;
};

}  // namespace

TEST(RukGridCopy, CopiesEveryKindAndConvertsBetweenClassesAsTheDatabaseWould) {
    GridCopyAllKinds source;
    source.m_Number = -42;
    source.m_Flag = 7;  // a flag keeps the number it holds
    source.m_Text = "17";
    source.m_Single = 1.5f;
    source.m_Double = 2.25;
    source.m_strParamName1 = "Param";  // parameters are not copied

    GridCopyAllKinds same;
    same.CopyMembersFrom(source);
    EXPECT_EQ(same.m_Number, -42);
    EXPECT_EQ(same.m_Flag, 7);
    EXPECT_EQ(same.m_Text, "17");
    EXPECT_EQ(same.m_Single, 1.5f);
    EXPECT_EQ(same.m_Double, 2.25);
    EXPECT_EQ(same.m_strParamName1, "");

    // The copy reads the source's members as they are when it runs.
    source.m_Text = "changed";
    same.CopyMembersFrom(source);
    EXPECT_EQ(same.m_Text, "changed");
    // The text must read as a number again, because the next copy puts it into an integer member.
    source.m_Text = "17";

    GridCopyShiftedKinds other;
    // Members pair up by their place in DoFieldExchange and are converted on the way: the number
    // -42 becomes the text '-42', and the text '17' becomes the number 17.
    other.CopyMembersFrom(source);
    EXPECT_EQ(other.m_NumberText, "-42");
    EXPECT_EQ(other.m_FlagNumber, 7);
    EXPECT_EQ(other.m_TextNumber, 17);
    EXPECT_EQ(other.m_SingleDouble, 1.5);
    // 1.5 and 2.25 have exact binary forms in both widths, so going from float to double or back
    // loses nothing and plain equality holds.
    EXPECT_EQ(other.m_DoubleSingle, 2.25f);
    // Past the members of the source: null values, without the defaults of
    // a read.
    EXPECT_EQ(other.m_PastText, "");
    EXPECT_EQ(other.m_PastNumber, 0);

    // And back: texts that read as numbers become numbers, others 0.
    other.m_NumberText = "12";
    other.m_FlagNumber = 0;
    other.m_TextNumber = 99;
    GridCopyAllKinds back;
    // The target binds five columns, so the two further members of `other` have no partner and are
    // left out.
    back.CopyMembersFrom(other);
    EXPECT_EQ(back.m_Number, 12);
    EXPECT_EQ(back.m_Flag, 0);
    EXPECT_EQ(back.m_Text, "99");
    // `other` still holds the two fractions from the first copy, so they arrive here after one
    // trip through the other width each.
    EXPECT_EQ(back.m_Single, 1.5f);
    EXPECT_EQ(back.m_Double, 2.25);
}
