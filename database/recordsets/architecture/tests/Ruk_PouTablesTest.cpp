// The POU record sets: reads, one-row writes, the reserved-word look-up and
// what deleting a POU or a target's POU entry does to the rest of the
// project.
#include <gtest/gtest.h>

#include <functional>

#include "database/recordsets/architecture/tests/Ruk_ArchFixture.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTReservedWords.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"

namespace {

// Exercises the POU record sets in three ways: reads into lists, writes of single rows, and
// deletes that follow a POU into symbols, parameters and target lists. The results are largely
// checked with direct SQL through the fixture database, so that a record set does not vouch for
// its own writes. Successful calls, and calls that merely find no row, have to leave the message
// list empty. A closed database has to add one message per call.
class PouTables : public ::testing::Test {
protected:
    Ruk_ArchDatabase t;
    // Bound to the database inside `t`. Members are initialised in the order of declaration, so
    // `t` has to stay above this line.
    dao::Database& db = t.Db();
    // Returns a reference to the collected entries and not a copy, so each call shows the current
    // state, also after a Clear.
    const std::vector<plat::usermsg::CollectingMessages::Entry>& Messages() { return t.Messages().Entries(); }

    int64_t TypeOfSymbol(int id) {
        return t.Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(id));
    }
    int64_t TypeOfParameter(int id) {
        return t.Scalar("SELECT [RefDefType] FROM [Functions and FB Parameters] WHERE [RefParameter] = " +
                        std::to_string(id));
    }
    // POUs are looked up by key in the table itself, so a row that a cascade removed counts as
    // gone whatever a record set says.
    bool PouExists(int id) {
        return t.Scalar("SELECT COUNT(*) FROM [POUs] WHERE [RefPOUs] = " + std::to_string(id)) == 1;
    }
};

TEST_F(PouTables, ReadsCopyEveryColumn) {
    Ruk_CTPOU rs(&db);
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 10, "Resources", "DsPOUs", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(list.GetCount(), 3u);
    // The checks rely on the order of the query: POU 103 comes first and Main last of the three.
    const auto* timer = list.GetAt<Ruk_CTPOU>(0);
    EXPECT_EQ(timer->m_RefPOUs, 103);
    EXPECT_EQ(timer->m_RefPOUGroup, 0);  // NULL
    const auto* main = list.GetAt<Ruk_CTPOU>(2);
    EXPECT_EQ(main->m_Name, "Main");
    EXPECT_EQ(main->m_RefResource, 10);
    EXPECT_EQ(main->m_RefPOUtype, 1);
    EXPECT_EQ(main->m_RefLanguage, 2);
    EXPECT_EQ(main->m_RefLocalization, 4);
    EXPECT_EQ(main->m_Order, 2);
    EXPECT_EQ(main->m_GroupName, "g");
    EXPECT_EQ(main->m_RefPOUGroup, 5);
    EXPECT_EQ(main->m_VSCStatus, "N");

    Ruk_CTLanguage languages(&db);
    Ruk_CObList names;
    // A table source is read as a whole by its name, without a key to filter by.
    ASSERT_EQ(languages.GetInfoFromSource(&names, "Languages", RUK_SOURCE_TABLE), 1);
    ASSERT_EQ(names.GetCount(), 2u);
    EXPECT_EQ(names.GetAt<Ruk_CTLanguage>(1)->m_Name, "ST");

    Ruk_CTPOUType types(&db);
    Ruk_CObList typeRows;
    ASSERT_EQ(types.GetInfoFromSource(&typeRows, "POU type in Zam", RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(typeRows.GetAt<Ruk_CTPOUType>(2)->m_Name, "Function block");

    Ruk_CTPrograms programs(&db);
    Ruk_CObList programRows;
    ASSERT_EQ(programs.GetInfoFromSource(&programRows, 100, "POUs", "Select a program", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(programRows.GetCount(), 1u);
    EXPECT_EQ(programRows.GetAt<Ruk_CTPrograms>(0)->m_Order, 1);

    // The reserved words answer look-ups only.
    Ruk_CTReservedWords words(&db);
    Ruk_CObList none;
    ASSERT_EQ(words.GetInfoFromSource(&none, "Reserved words", RUK_SOURCE_TABLE), 1);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PouTables, PouAddPutAndStatus) {
    Ruk_CTPOU rs(&db);
    Ruk_CTPOU row;
    row.m_RefPOUs = 100;  // not used by an add
    row.m_Name = "NewProg";
    row.m_RefResource = 12;
    row.m_RefPOUtype = 1;
    row.m_Is1499 = 1;
    row.m_GroupName = "grp";
    ASSERT_EQ(rs.AddPOUs(&db, row), 1);
    // The preset 100 is ignored and the next key after 110 is handed back in the row. Main, which
    // owns key 100, keeps its name.
    EXPECT_EQ(row.m_RefPOUs, 111);
    EXPECT_EQ(t.Text("SELECT [Name] FROM [POUs] WHERE [RefPOUs] = 100"), "Main");

    row.m_Comment = "changed";
    row.m_Encrypted = 1;
    // The row now holds key 111, so the write meets the record just added. Columns that were not
    // changed in between, such as the group name, are still in the row and must be stored as
    // before.
    ASSERT_EQ(rs.PutPOUs(&db, row), 1);
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 111, "POUs", "Select a POU", RUK_SOURCE_QUERY), 1);
    const auto* stored = list.GetAt<Ruk_CTPOU>(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_Comment, "changed");
    EXPECT_EQ(stored->m_Encrypted, 1);
    EXPECT_EQ(stored->m_Is1499, 1);
    EXPECT_EQ(stored->m_GroupName, "grp");

    EXPECT_EQ(rs.UpdateVSCStatus(&db, 111, "U"), 1);
    EXPECT_EQ(t.Text("SELECT [VSCStatus] FROM [POUs] WHERE [RefPOUs] = 111"), "U");
    // No POU has key 999. Both writes report 0, and since a missing row is no database failure, no
    // message follows.
    row.m_RefPOUs = 999;
    EXPECT_EQ(rs.PutPOUs(&db, row), 0);
    EXPECT_EQ(rs.UpdateVSCStatus(&db, 999, "U"), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PouTables, ProgramsAndTargetLists) {
    Ruk_CTPrograms programs(&db);
    Ruk_CTPrograms program;
    // A program row takes the key of its POU from the caller. Unlike AddPOUs, the add makes up no
    // key of its own.
    program.m_RefPOUs = 101;
    program.m_Order = 4;
    program.m_RefFather = 100;
    ASSERT_EQ(programs.AddProgram(&db, program), 1);
    EXPECT_EQ(t.Scalar("SELECT [RefFather] FROM [Programs] WHERE [RefPOUs] = 101"), 100);
    program.m_Order = 6;
    program.m_RefFather = 0;
    ASSERT_EQ(programs.PutPrograms(&db, program), 1);
    EXPECT_EQ(t.Scalar("SELECT [Order] FROM [Programs] WHERE [RefPOUs] = 101"), 6);
    EXPECT_EQ(t.Scalar("SELECT [RefFather] FROM [Programs] WHERE [RefPOUs] = 101"), 0);
    // PutPrograms does not add a missing row: POU 555 has no program record, so the result is 0.
    program.m_RefPOUs = 555;
    EXPECT_EQ(programs.PutPrograms(&db, program), 0);

    Ruk_CTTargetPOUList lists(&db);
    Ruk_CTTargetPOUList entry;
    entry.m_RefTarget = 9;
    entry.m_RefPOU = 101;
    ASSERT_EQ(lists.AddTargetPOUList(&db, entry), 1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [TargetPOUList] WHERE [RefTarget] = 9 AND [RefPOU] = 101"), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PouTables, WritesReportDatabaseFailures) {
    // With the database closed each of the writes below has to fail, which is the state this test
    // is about.
    db.Close();
    Ruk_CTPOU pou;
    Ruk_CTPrograms program;
    Ruk_CTTargetPOUList entry;
    // The calls are stored and run later in the loop. They capture by reference, and each object
    // serves both as the record set and as the row to write.
    const std::vector<std::function<int()>> writes = {
        [&] { return pou.PutPOUs(&db, pou); },
        [&] { return pou.AddPOUs(&db, pou); },
        [&] { return pou.UpdateVSCStatus(&db, 1, "L"); },
        [&] { return program.PutPrograms(&db, program); },
        [&] { return program.AddProgram(&db, program); },
        [&] { return entry.AddTargetPOUList(&db, entry); },
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        // Messages add up over the calls. Without clearing, the second write would already find
        // two entries where one is expected.
        t.Messages().Clear();
        EXPECT_EQ(writes[i](), 0);
        EXPECT_EQ(Messages().size(), 1u);
    }
}

TEST_F(PouTables, ReservedWordLookUpComparesTheWholeName) {
    Ruk_CTReservedWords words(&db);
    // Case is ignored, but the whole name has to match: neither the beginning "O'" nor the longer
    // "IFF" is found. Quotes belong to the name: if the sixth entry were pasted into the SQL text
    // as it stands, its condition would hold for every row.
    const struct {
        const char* name;
        int found;
    } cases[] = {
        {"IF", 1}, {"if", 1}, {"O'Brien", 1}, {"O'", 0}, {"IFF", 0}, {"x' OR '1'='1", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(words.IsReservedWord(c.name) != 0, c.found != 0) << c.name;
    EXPECT_TRUE(Messages().empty());

    db.Close();
    // A failed look-up gives 0, the same as a word that is not reserved. The message is what tells
    // the two apart.
    EXPECT_EQ(words.IsReservedWord("IF"), 0);
    EXPECT_EQ(Messages().size(), 1u);
}

// Deleting a POU row (keep-main-record argument 0) through "Select a POU".
int DeletePou(dao::Database& db, int32_t pou, Ruk_IDataServerServices* server = nullptr) {
    // The server may be null and is passed on as it is. The tests below delete POUs without one.
    Ruk_CTPOU rs(&db, server);
    return rs.DeleteInfoFromSource(pou, "POUs", "Select a POU", RUK_SOURCE_QUERY, 0);
}

TEST_F(PouTables, DeletedBlockHandsItsInstancesToTheStandardNamesake) {
    // Block 110 shares its name with the standard block 102, so its instance, symbol 200, moves
    // over from type 110 to 102.
    ASSERT_EQ(DeletePou(db, 110), 1);
    EXPECT_FALSE(PouExists(110));
    // The project instance now uses the standard "TON" and keeps its columns.
    EXPECT_EQ(TypeOfSymbol(200), 102);
    // Only the type may change. Replacing the whole row would lose the dimension flag, the hook
    // value 7 and the initial value.
    EXPECT_EQ(t.Scalar("SELECT [HasDimension] FROM [Symbols] WHERE [RefSymbols] = 200"), 1);
    EXPECT_EQ(t.Scalar("SELECT [Hook] FROM [Symbols] WHERE [RefSymbols] = 200"), 7);
    EXPECT_EQ(t.Text("SELECT [InitialValue] FROM [Symbols] WHERE [RefSymbols] = 200"), "init");
    // Library rows, ordinary variables and typed parameters are left alone;
    // block parameters are cleared, never re-pointed.
    EXPECT_EQ(TypeOfSymbol(201), 110);
    EXPECT_EQ(TypeOfSymbol(203), 110);
    EXPECT_EQ(TypeOfParameter(300), 0);
    EXPECT_EQ(TypeOfParameter(301), 110);
    EXPECT_EQ(TypeOfParameter(302), 110);
    // Still four symbols: instances are given a new type, not deleted or added a second time.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols]"), 4);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PouTables, DeletedBlockWithoutNamesakeLeavesUntypedInstances) {
    ASSERT_EQ(DeletePou(db, 103), 1);
    // No standard block has the name of POU 103, so its instance stays in the table with type 0
    // instead of a key that no longer exists.
    EXPECT_EQ(TypeOfSymbol(202), 0);
    EXPECT_TRUE(PouExists(110));
}

TEST_F(PouTables, KeepingMainRecordsKeepsPousAndTheirUses) {
    Ruk_CTPOU rs(&db);
    // The last argument 1 keeps the main records. The call still reports 1, and symbol 200 and
    // parameter 300 go on using block 110.
    ASSERT_EQ(rs.DeleteInfoFromSource(11, "Resources", "DsPOUs", RUK_SOURCE_QUERY, 1), 1);
    EXPECT_TRUE(PouExists(110));
    EXPECT_EQ(TypeOfSymbol(200), 110);
    EXPECT_EQ(TypeOfParameter(300), 110);

    // Without the argument the rows go.
    ASSERT_EQ(rs.DeleteInfoFromSource(10, "Resources", "DsPOUs", RUK_SOURCE_QUERY, 0), 1);
    // Resource 10 owns these three POUs and loses all of them, while 110 of resource 11 is
    // untouched.
    EXPECT_FALSE(PouExists(100));
    EXPECT_FALSE(PouExists(101));
    EXPECT_FALSE(PouExists(103));
    EXPECT_TRUE(PouExists(110));
}

TEST_F(PouTables, PouOfferedByNoTargetAnyMoreIsDeleted) {
    Ruk_TestDataServer server;
    Ruk_CTTargetPOUList rs(&db, &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db;
    // 105 is still offered by target 7 when its entry of target 8 goes.
    rs.m_RefTarget = 8;
    // The call reads target and POU from the record set's own members, so the test sets them by
    // hand to stand for the entry being deleted.
    rs.m_RefPOU = 105;
    rs.DeleteTheDependingRecord(qp, 0);
    EXPECT_TRUE(PouExists(105));
    // 103 is offered by target 8 alone.
    rs.m_RefPOU = 103;
    rs.DeleteTheDependingRecord(qp, 0);
    // The test did not delete the entry of target 8 beforehand, so the decision has to rest on
    // whether another target offers the POU.
    EXPECT_FALSE(PouExists(103));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PouTables, TargetEntriesDeletedWithTheirOrphanPous) {
    // Walking the whole list: 102 and 103 lose their only target, 105 goes
    // with its last entry.
    Ruk_CTTargetPOUList rs(&db);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db;
    // No parameter is named, so the delete walks the list from end to end.
    qp.m_strSource = "TargetPOUList";
    ASSERT_EQ(rs.DeleteInfo(qp, 0), 1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [TargetPOUList]"), 0);
    EXPECT_FALSE(PouExists(102));
    EXPECT_FALSE(PouExists(103));
    EXPECT_FALSE(PouExists(105));
    // POU 100 outlives the walk: an empty target list does not by itself turn every POU into an
    // orphan.
    EXPECT_TRUE(PouExists(100));
}

}  // namespace
