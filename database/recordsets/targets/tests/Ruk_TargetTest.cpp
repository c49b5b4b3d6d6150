// The target record set: defaults, reads with their feature sets, adds and
// updates.
#include <gtest/gtest.h>

#include "database/recordsets/targets/tests/Ruk_TargetsFixture.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"

namespace {

using F = Ruk_CTTargetFeatures;

// The returned pointers come from the caller's list, which must stay alive while the rows are
// used; the record set itself is gone on return. The check is an EXPECT because the ASSERT macros
// of GoogleTest can't be used in a function that returns a value.
std::vector<Ruk_CTTarget*> ReadTargets(dao::Database& db, Ruk_CObList& list) {
    Ruk_CTTarget rs(&db);
    EXPECT_EQ(rs.GetInfoFromSource(&list, "Target", RUK_SOURCE_TABLE), 1);
    return list.OfType<Ruk_CTTarget>();
}

TEST(TargetRecordSet, NewRowHoldsTheDefaults) {
    Ruk_CTTarget row;
    EXPECT_EQ(row.m_RefTarget, 0);
    EXPECT_EQ(row.m_ByteOrder, 1);
    EXPECT_EQ(row.m_AlignNumber, 4);
    EXPECT_EQ(row.m_UINT16Size, 2);
    EXPECT_EQ(row.m_FirstVa, 1024);
    EXPECT_EQ(row.m_OKReal, 1);
    EXPECT_EQ(row.m_OKString, 1);
    EXPECT_EQ(row.m_SM, 4096);
    EXPECT_EQ(row.m_SysVarCycleDate, 264);
    EXPECT_EQ(row.m_SysVarCCExec, 293);
    EXPECT_EQ(row.m_SysVarResName, 4);
    EXPECT_EQ(row.m_SysVarWNGCMD, 315);
    EXPECT_EQ(row.m_MaxParam, 128);
    EXPECT_EQ(row.m_IsVelmora3, 0);
    // The text and the feature set are separate members: a new row has an empty text and yet every
    // feature on.
    EXPECT_EQ(row.m_Features, "");
    EXPECT_TRUE(row.m_TargetFeatures == F());
}

// Names come in upper case; the feature set follows the generation and the
// text, whatever the record read before.
TEST(TargetRecordSet, ReadGivesUpperCaseNamesAndFeatureSets) {
    Ruk_TargetsFixtureDb t;
    // These two follow the fixture's three targets. Row 4 is read straight after a generation-3
    // row, and row 5 has a feature text without being generation 3.
    t.Db().Execute(
        "INSERT INTO [Target] ([RefTarget], [Name], [IsVelmora3], [Features]) VALUES "
        "(4, 'plain', 0, ''), (5, 'Text', 0, 'FeatureOptCode=Yes,FeatureLInt=No')");
    Ruk_CObList list;
    auto rows = ReadTargets(t.Db(), list);
    // An ASSERT, as the lines below index the rows up to 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->m_Name, "SIMULATOR");
    EXPECT_EQ(rows[1]->m_Name, "MIXEDCASE");

    F all;
    F none;
    none.SetAllDisabled();
    F lrealOnly = none;
    lrealOnly.SetFeatureLReal(1);
    F optOnly = none;
    optOnly.SetFeatureOptCode(1);
    EXPECT_TRUE(rows[0]->m_TargetFeatures == all);        // not generation 3, no text
    EXPECT_TRUE(rows[1]->m_TargetFeatures == none);       // generation 3, no text
    EXPECT_TRUE(rows[2]->m_TargetFeatures == lrealOnly);  // generation 3 with text
    // If the set were not reset for each record, this row would still show the LReal-only set of
    // the row before it.
    EXPECT_TRUE(rows[3]->m_TargetFeatures == all);        // read after a generation-3 row
    // The text counts for this generation as well, and features it doesn't name are off: only
    // OptCode=Yes leaves a flag on.
    EXPECT_TRUE(rows[4]->m_TargetFeatures == optOnly);
    EXPECT_EQ(rows[1]->m_MaxParam, 64);
}

TEST(TargetRecordSet, AddWritesEveryColumnAndTheFeatureSet) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTTarget row;
    row.m_RefTarget = 77;  // not used: the database numbers the record
    row.m_Name = "NewTarget";
    row.m_CodeType = "TIC";
    row.m_Model = 3;
    row.m_OKReal = 0;
    row.m_T5 = 55;
    row.m_G4 = 44;
    row.m_UserData = 1;
    row.m_EolChar = "\r\n";
    row.m_SysVarWNGCMD = 999;
    row.m_StrictAlignt = 1;
    row.m_IsVelmora3 = 1;
    row.m_Features = "ignored";
    row.m_TargetFeatures.SetFeatureLInt(0);

    Ruk_CTTarget rs(&t.Db());
    ASSERT_EQ(rs.AddTarget(&t.Db(), row), 1);
    // The key comes back in the row, 77 giving way to the next number after the fixture's three.
    EXPECT_EQ(row.m_RefTarget, 4);
    EXPECT_EQ(row.m_Features, "ignored");  // the row's text is neither used nor changed

    Ruk_CObList list;
    Ruk_CTTarget reader(&t.Db());
    // Reads the one record with key 4 through the query, using a new record set so that nothing
    // held by the writer can stand in for stored values.
    ASSERT_EQ(reader.GetInfoFromSource(&list, 4, "Target", "Select a target", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    auto* back = list.GetAt<Ruk_CTTarget>(0);
    EXPECT_EQ(back->m_Name, "NEWTARGET");
    EXPECT_EQ(back->m_CodeType, "TIC");
    EXPECT_EQ(back->m_Model, 3);
    EXPECT_EQ(back->m_OKReal, 0);
    EXPECT_EQ(back->m_T5, 55);
    EXPECT_EQ(back->m_G4, 44);
    EXPECT_EQ(back->m_UserData, 1);
    EXPECT_EQ(back->m_EolChar, "\r\n");
    EXPECT_EQ(back->m_SysVarWNGCMD, 999);
    EXPECT_EQ(back->m_StrictAlignt, 1);
    EXPECT_EQ(back->m_MaxParam, 128);
    // The stored text was built from m_TargetFeatures, where only LInt was switched off. That is
    // why "ignored" never reached the column.
    EXPECT_EQ(
        back->m_Features,
        "FeatureLReal=Yes,FeatureLInt=No,FeatureUnsigned=Yes,FeaturePassword=Yes,Feature6_1499=Yes,"
        "FeatureOptCode=Yes");
    EXPECT_TRUE(back->m_TargetFeatures == row.m_TargetFeatures);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(TargetRecordSet, PutRewritesAnExistingTargetOnly) {
    Ruk_TargetsFixtureDb t;
    Ruk_CObList list;
    auto rows = ReadTargets(t.Db(), list);
    Ruk_CTTarget& row = *rows[0];
    row.m_TargetDescription = "described";
    // Clearing first leaves a single Yes in the expected text, so a flag written in the wrong
    // place would show.
    row.m_TargetFeatures.SetAllDisabled();
    row.m_TargetFeatures.SetFeaturePassword(1);

    Ruk_CTTarget rs(&t.Db());
    ASSERT_EQ(rs.PutTarget(&t.Db(), row), 1);
    // A plain recordset reads the columns as they are stored, without the conversions that
    // Ruk_CTTarget makes when it reads.
    dao::Recordset check(&t.Db());
    check.OpenTable("Target", "[RefTarget] = 1");
    EXPECT_EQ(check.GetFieldValue("TargetDescription").AsText(), "described");
    EXPECT_EQ(
        check.GetFieldValue("Features").AsText(),
        "FeatureLReal=No,FeatureLInt=No,FeatureUnsigned=No,FeaturePassword=Yes,Feature6_1499=No,"
        "FeatureOptCode=No");
    check.Close();

    // A key that no record has: nothing is written and no message shown.
    row.m_RefTarget = 99;
    EXPECT_EQ(rs.PutTarget(&t.Db(), row), 0);
    check.OpenTable("Target");
    // Still three: PutTarget doesn't fall back to adding when the key isn't found.
    EXPECT_EQ(check.GetRecordCount(), 3);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// Database failures are shown directly, even when the data server has
// switched messages off, and give 0.
TEST(TargetRecordSet, WriteFailuresAreShownAndGiveZero) {
    Ruk_TargetsFixtureDb t;
    Ruk_TestDataServer server;
    server.allowErrorMessages = 0;
    Ruk_CTTarget row;
    row.m_Name = "X";
    {
        // Without a database the add fails too, and this gives the first of the three messages
        // counted at the end.
        Ruk_CTTarget rs(nullptr, &server);
        EXPECT_EQ(rs.AddTarget(nullptr, row), 0);
        EXPECT_EQ(row.m_RefTarget, 0);
    }
    t.Db().Execute("DROP TABLE [Target]");
    Ruk_CTTarget rs(&t.Db(), &server);
    // A row that was not added holds no key, whatever it held before.
    row.m_RefTarget = 7;
    EXPECT_EQ(rs.AddTarget(&t.Db(), row), 0);
    EXPECT_EQ(row.m_RefTarget, 0);
    // An update that fails leaves the key alone, where a failed add sets it to 0. The row still
    // names its record.
    row.m_RefTarget = 1;
    EXPECT_EQ(rs.PutTarget(&t.Db(), row), 0);
    EXPECT_EQ(row.m_RefTarget, 1);
    // One for the add without a database, one for the add and one for the update after the table
    // was dropped.
    EXPECT_EQ(t.Messages().Entries().size(), 3u);
}

}  // namespace
