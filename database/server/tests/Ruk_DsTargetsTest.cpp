// Targets and code tables, and the target-dependent data steps that can be
// seen on their own.
#include <string>
#include <vector>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"

namespace {

// Checks the server's calls on targets, codes, resource parameters and library instances by
// writing rows with plain SQL, making one call and reading the tables back. The expectations lean
// on rows the base fixture provides: target 1 named like the simulator, codes 1 and 2,
// configuration 1 and resource 1. In these calls a return of 1 means the work ran, while what was
// found comes back in an output argument or a row list. Steps that are not public on the server
// are reached through Ruk_CDataServerInternal, built afresh around the same server for each call.
class Ruk_DsTargetsTest : public Ruk_DsElementsTest {
protected:
    // Returns the highest key in the table after running the statement, which is the new row's key
    // only while new rows get keys above the existing ones. A statement that sets a lower key
    // itself would hand back another row.
    int32_t Insert(const std::string& sql, const std::string& table, const std::string& key) {
        Sql(sql);
        return static_cast<int32_t>(Scalar("SELECT MAX([" + key + "]) FROM [" + table + "]"));
    }
    // The condition cannot be left out, since WHERE is already in the text; pass "1 = 1" to count
    // the whole table.
    int64_t Count(const std::string& table, const std::string& where) {
        return Scalar("SELECT COUNT(*) FROM [" + table + "] WHERE " + where);
    }
    void AddResourceCode(int32_t resource, int32_t code) {
        Sql("INSERT INTO [Code for resource] ([RefResource], [RefTypeCode]) VALUES (" + std::to_string(resource) +
            ", " + std::to_string(code) + ")");
    }
    // Gives the codes in ascending order as one text, so codes 2 and 1 read "1,2". GROUP_CONCAT
    // over no rows yields NULL, which IFNULL turns into "" so that a resource without codes can be
    // compared too.
    std::string ResourceCodes(int32_t resource) {
        return Text("SELECT IFNULL(GROUP_CONCAT([RefTypeCode]), '') FROM (SELECT [RefTypeCode] FROM "
                    "[Code for resource] WHERE [RefResource] = " +
                    std::to_string(resource) + " ORDER BY [RefTypeCode])");
    }
};

TEST_F(Ruk_DsTargetsTest, TargetExistsByNameWithoutRegardToCase) {
    int32_t target = -1;
    EXPECT_EQ(Server().DsIsTargetExisting("simulator", target), 1);
    EXPECT_EQ(target, 1);
    // An unknown name is still a successful call: the return stays 1 and only the key, set to 0,
    // says that nothing matched.
    EXPECT_EQ(Server().DsIsTargetExisting("nothing", target), 1);
    EXPECT_EQ(target, 0);
    // Two of the same name: the last one read wins.
    const int32_t second = Insert("INSERT INTO [Target] ([Name]) VALUES ('Simulator')", "Target", "RefTarget");
    Server().DsIsTargetExisting("SIMULATOR", target);
    EXPECT_EQ(target, second);
    EXPECT_EQ(Server().DsIsRefTargetExisting(second), 1);
    // The key after the highest one cannot exist. Unlike the lookup by name, this call gives its
    // answer in the return value itself.
    EXPECT_EQ(Server().DsIsRefTargetExisting(second + 1), 0);
    // Accented letters of the database's code page in either case.
    const int32_t accented = Insert("INSERT INTO [Target] ([Name]) VALUES ('Contr\xF4leur')", "Target", "RefTarget");
    // The stored name has byte F4 where this one has D4, so a comparison that folds only A to Z
    // would miss it. Both escapes end where they should because the letter after them is no hex
    // digit.
    Server().DsIsTargetExisting("CONTR\xD4LEUR", target);
    EXPECT_EQ(target, accented);

    Server().DsDisconnect(0);
    // Preset to -1 so that the 0 below proves the failed call wrote the key, rather than leaving
    // the one found before.
    target = -1;
    EXPECT_EQ(Server().DsIsTargetExisting("SIMULATOR", target), 0);
    EXPECT_EQ(target, 0);
}

TEST_F(Ruk_DsTargetsTest, AddAndPutTarget) {
    Ruk_CTTarget row;
    row.m_Name = "NEWTARGET";
    ASSERT_EQ(Server().DsAddTarget(row), 1);
    // Adding writes the new key back into the row. The put below relies on it to find the record,
    // so the same object has to be used for both.
    EXPECT_GT(row.m_RefTarget, 1);
    row.m_SM = 8192;
    EXPECT_EQ(Server().DsPutTarget(row), 1);
    Ruk_CObList rows;
    ASSERT_EQ(Server().DsGetATarget(rows, row.m_RefTarget), 1);
    ASSERT_NE(rows.GetAt<Ruk_CTTarget>(0), nullptr);
    EXPECT_EQ(rows.GetAt<Ruk_CTTarget>(0)->m_SM, 8192);
}

TEST_F(Ruk_DsTargetsTest, CodeForTargetTableAddsKnownNamesWithoutLookingForExistingRows) {
    // The first name differs from the stored "TIC code" only in case and must still match code 1;
    // the second matches no code and is skipped without failing the call.
    const std::vector<std::string> names{"tic CODE", "no such code"};
    Sql("DELETE FROM [Code for target] WHERE [RefTarget] = 1");  // the simulator's own TIC code
    EXPECT_EQ(Server().DsUpdateCodeForTargetTable(names, 1), 1);
    EXPECT_EQ(Count("Code for target", "[RefTarget] = 1"), 1);
    EXPECT_EQ(Count("Code for target", "[RefTarget] = 1 AND [RefTypeCode] = 1"), 1);
    EXPECT_EQ(Server().DsUpdateCodeForTargetTable(names, 1), 1);
    // The same call again adds a second link to code 1, so the count goes from 1 to 2. A caller
    // that wants no duplicates has to delete the target's codes first.
    EXPECT_EQ(Count("Code for target", "[RefTarget] = 1"), 2);
    EXPECT_EQ(Server().DsDeleteCodeForTarget(1), 1);
    EXPECT_EQ(Count("Code for target", "[RefTarget] = 1"), 0);
}

TEST_F(Ruk_DsTargetsTest, CodeForResourceTableComparesNamesWithCase) {
    const int32_t lower = Insert("INSERT INTO [Code] ([Name]) VALUES ('abc')", "Code", "RefTypeCode");
    AddResourceCode(1, 1);
    AddResourceCode(1, lower);
    // "ABC" does not match the stored "abc", so the resource loses that link and only code 1 is
    // left. The table for targets, by contrast, matches names without regard to case.
    EXPECT_EQ(Server().DsUpdateCodeForResourceTable({"TIC code", "ABC"}, 1), 1);
    EXPECT_EQ(ResourceCodes(1), "1");
}

TEST_F(Ruk_DsTargetsTest, UpdateCodeForResourceReplacesAllOrNothing) {
    AddResourceCode(1, 1);
    Ruk_CObList rows;
    for (int32_t code : {2}) {
        auto row = std::make_unique<Ruk_CTCodeForResource>();
        row->m_RefResource = 1;
        row->m_RefTypeCode = code;
        // The list takes over the row here; the pointer is empty afterwards.
        rows.AddTail(std::move(row));
    }
    EXPECT_EQ(Server().DsUpdateCodeForResource(rows, 1), 1);
    EXPECT_EQ(ResourceCodes(1), "2");
    EXPECT_EQ(rows.GetCount(), 1u);  // the rows stay the caller's

    // A failed add keeps the codes as they were.
    Sql("CREATE TRIGGER [fail_code] BEFORE INSERT ON [Code for resource] BEGIN SELECT RAISE(ABORT, 'x'); END");
    Server().m_bAllowErrorMessage = 0;
    // The trigger makes each insert fail, so the "2" found below can only be the old row. Removing
    // the old codes and adding the new ones must therefore succeed or be undone together.
    EXPECT_EQ(Server().DsUpdateCodeForResource(rows, 1), 0);
    EXPECT_EQ(ResourceCodes(1), "2");
    Sql("DROP TRIGGER [fail_code]");

    Ruk_CObList none;
    // An empty list is a valid request that clears the resource's codes, not a call with nothing
    // to do.
    EXPECT_EQ(Server().DsUpdateCodeForResource(none, 1), 1);
    EXPECT_EQ(ResourceCodes(1), "");
}

TEST_F(Ruk_DsTargetsTest, CodeReadsAndSingleCodeDelete) {
    AddResourceCode(1, 1);
    AddResourceCode(1, 2);
    Ruk_CObList named;
    // This read gives rows that carry the code's name, whereas DsCodeForResource further down
    // gives the bare links with the code's key.
    ASSERT_EQ(Server().DsGetCodeForResource(named, 1), 1);
    ASSERT_EQ(named.GetCount(), 2u);
    EXPECT_EQ(named.GetAt<Ruk_CQGetTypeCodeResource>(0)->m_Name, "TIC code");
    EXPECT_EQ(Server().DsDeleteCodeForResource(1, 1), 1);
    Ruk_CObList links;
    ASSERT_EQ(Server().DsCodeForResource(links, 1), 1);
    ASSERT_EQ(links.GetCount(), 1u);
    EXPECT_EQ(links.GetAt<Ruk_CTCodeForResource>(0)->m_RefTypeCode, 2);
}

TEST_F(Ruk_DsTargetsTest, TargetPOUListReadsAndDeletes) {
    const int32_t pou = Insert("INSERT INTO [POUs] ([Name], [RefResource], [RefPOUtype]) VALUES ('CB', 0, 3)", "POUs",
                               "RefPOUs");
    Sql("INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, " + std::to_string(pou) + ")");
    Ruk_CObList rows;
    // A POU that is not in the target's list gives success with no rows, so callers must look at
    // the list and not at the return value.
    EXPECT_EQ(Server().DsGetATargetPOUList(rows, 1, pou + 1), 1);
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_EQ(Server().DsGetATargetPOUList(rows, 1, pou), 1);
    EXPECT_EQ(rows.GetCount(), 1u);
    // The POU comes first and the target second here, the reverse of the read above. Both are
    // plain integers, so the compiler will not notice a swap.
    EXPECT_EQ(Server().DsDeleteAPOUFromATarget(pou, 1), 1);
    EXPECT_EQ(Count("TargetPOUList", "1 = 1"), 0);
}

TEST_F(Ruk_DsTargetsTest, DeletedTargetTakesItsOwnData) {
    const int32_t target = Insert("INSERT INTO [Target] ([Name]) VALUES ('GONE')", "Target", "RefTarget");
    const std::string t = std::to_string(target);
    Sql("INSERT INTO [Code for target] ([RefTarget], [RefTypeCode]) VALUES (" + t + ", 1)");
    Sql("INSERT INTO [I/O device] ([Name], [RefTarget]) VALUES ('D', " + t + ")");
    const int32_t para = Insert("INSERT INTO [ResPara] ([Name], [RefTarget]) VALUES ('P', " + t + ")", "ResPara",
                                "RefPara");
    // This row does not name the target. It hangs on it only through the parameter, so the delete
    // has to find it by way of ResPara, before or together with the parameter rows.
    Sql("INSERT INTO [Instance of ResPara] ([RefResource], [RefPara], [Value]) VALUES (1, " + std::to_string(para) +
        ", 'v')");
    Sql("DELETE FROM [Code for target] WHERE [RefTarget] = 1");  // the simulator's own TIC code
    // Gives target 1 exactly one known code, so that the count of 1 at the end shows the delete
    // was limited to the target asked for.
    Sql("INSERT INTO [Code for target] ([RefTarget], [RefTypeCode]) VALUES (1, 2)");
    EXPECT_EQ(Server().DsDeleteTarget(target), 1);
    EXPECT_EQ(Count("Target", "[RefTarget] = " + t), 0);
    EXPECT_EQ(Count("Code for target", "[RefTarget] = " + t), 0);
    EXPECT_EQ(Count("I/O device", "[RefTarget] = " + t), 0);
    EXPECT_EQ(Count("ResPara", "[RefTarget] = " + t), 0);
    EXPECT_EQ(Count("Instance of ResPara", "1 = 1"), 0);
    EXPECT_EQ(Count("Code for target", "[RefTarget] = 1"), 1);  // other targets keep theirs
}

TEST_F(Ruk_DsTargetsTest, ConfigurationsFollowTheirTarget) {
    const int32_t target = Insert("INSERT INTO [Target] ([Name]) VALUES ('NEW')", "Target", "RefTarget");
    EXPECT_EQ(Server().DsUpdateConfigWithTarget(1, target), 1);
    EXPECT_EQ(Scalar("SELECT [RefTarget] FROM [Configurations] WHERE [RefConfiguration] = 1"), target);
    Ruk_CObList resources;
    // The test writes no resource row itself: the one resource is expected under the new target
    // because its configuration now points there.
    ASSERT_EQ(Server().DsGetResourcesForTarget(resources, target), 1);
    EXPECT_EQ(resources.GetCount(), 1u);
}

TEST_F(Ruk_DsTargetsTest, ResourceParameterValuesFollowTheTarget) {
    const int32_t target = Insert("INSERT INTO [Target] ([Name]) VALUES ('NEW')", "Target", "RefTarget");
    const int32_t para = Insert("INSERT INTO [ResPara] ([Name], [RefTarget], [Default]) VALUES ('P', " +
                                    std::to_string(target) + ", '7')",
                                "ResPara", "RefPara");
    // Parameter 999 does not belong to the new target, whose only parameter is P, so this value is
    // the leftover that a change of target has to clear.
    Sql("INSERT INTO [Instance of ResPara] ([RefResource], [RefPara], [Value]) VALUES (1, 999, 'old')");
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._ManageInstanceOfResPara(target, target, 1), 1);  // same target: untouched
    EXPECT_EQ(Count("Instance of ResPara", "[RefPara] = 999"), 1);
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._ManageInstanceOfResPara(1, target, 1), 1);
    EXPECT_EQ(Count("Instance of ResPara", "[RefPara] = 999"), 0);
    // P had no value for the resource before; the change creates one from the parameter's default,
    // '7'.
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of ResPara] WHERE [RefPara] = " + std::to_string(para)), "7");
}

// A variable with several dimension rows is written once, with the mapped
// block; an unmapped one is left alone.
TEST_F(Ruk_DsTargetsTest, LibraryInstancesFollowTheInstanceMap) {
    const int32_t mapped = Insert("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
                                  "[RefDefType], [RefLibrary], [HasDimension]) VALUES ('a', 2, 1, 1, 40, 0, 1)",
                                  "Symbols", "RefSymbols");
    // Two dimension rows for one variable mean that a read joining both tables returns the
    // variable twice.
    Sql("INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (" + std::to_string(mapped) +
        ", 0, 3, 1), (" + std::to_string(mapped) + ", 0, 4, 2)");
    // Type 41 gets no entry in the map, so this variable must come out with the type it went in
    // with.
    const int32_t unmapped = Insert("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
                                    "[RefDefType], [RefLibrary]) VALUES ('b', 2, 1, 1, 41, 0)",
                                    "Symbols", "RefSymbols");
    // Maps 40 to 50 under library 0, the library of both variables, and has to be done before the
    // variables are managed. The map must outlive this temporary wrapper, as the next line builds
    // a new one and still needs the entry.
    Ruk_CDataServerInternal(Server())._GetArrInstances(0).Set(40, 50);
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._ManageVariablesOfResource(1), 1);
    EXPECT_EQ(Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(mapped)), 50);
    EXPECT_EQ(Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(unmapped)), 41);
    // Entries belong to one library: 40 is known under 0 but not under 7, and 0 stands for no
    // mapping.
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._GetMappedInstance(7, 40), 0);
    Ruk_CDataServerInternal(Server())._ResetArrInstances();
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._GetMappedInstance(0, 40), 0);
}

TEST_F(Ruk_DsTargetsTest, ConversionNotUsedChangesNothing) {
    // Only the return value is checked here: 1, though the test has set up nothing for 12345.
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._UpdateConvInIOSymbols(12345), 1);
}

}  // namespace
