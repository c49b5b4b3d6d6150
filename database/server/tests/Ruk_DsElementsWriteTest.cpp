// Writes of configurations, resources, links, groups and POUs: the rows
// written together, the hooks told, the compile state cleared, the checks
// handed back.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "platform/paths/Paths.h"

namespace {

// The key stays at its default, so DsAddResource takes the row for a new resource and writes the
// key it was given back into m_RefResource. Configuration 1 already holds Resource1 with number 1;
// a caller that wants the checks to stay quiet passes another name and another number.
Ruk_CTResource NewResource(const std::string& name, int32_t number) {
    Ruk_CTResource row;
    row.m_RefConfiguration = 1;
    row.m_Name = name;
    row.m_ResourceNb = number;
    return row;
}

// The kind picks the table of the POU's second row: 1 goes with Programs, 2 with Functions, 3 with
// Function blocks. The key stays unset: DsAddPOUs adds a POU without a key and rewrites one that
// has it, so calling it again with the same row does not make a second POU.
Ruk_CTPOU NewPOU(const std::string& name, int32_t kind) {
    Ruk_CTPOU row;
    row.m_Name = name;
    row.m_RefResource = 1;
    row.m_RefPOUtype = kind;
    return row;
}

}  // namespace

using Ruk_DsWriteTest = Ruk_DsElementsTest;

// Follows one resource from its add to its delete. The key that the add writes into the row ties
// the steps together: it finds the dependent rows, names the resource to delete and appears in
// both hook lines.
TEST_F(Ruk_DsWriteTest, AResourceComesWithItsRowsAndTheHooksAreTold) {
    // The state file has to exist beforehand, or the check that it is gone after the add would
    // hold even if the add cleared nothing.
    Touch("Compile.ic");
    // The blanks around the name are trimmed in the caller's own row too, and the hooks get the
    // trimmed name.
    Ruk_CTResource row = NewResource("  Resource2 ", 2);
    // The add has to overwrite both start values: -1 must become 0, the answer of a passed check,
    // and the configuration must become 1.
    int32_t check = -1, configuration = 0;
    std::string text = "old";
    ASSERT_EQ(Server().DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(configuration, 1);
    EXPECT_EQ(row.m_Name, "Resource2");
    const std::string key = std::to_string(row.m_RefResource);
    // Default properties, its network row and its date.
    EXPECT_EQ(Scalar("SELECT [NbStErrors] FROM [Resource properties] WHERE [RefResource] = " + key), 16);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [ResTGDNet] WHERE [RefResource] = " + key), 1);
    EXPECT_GT(Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = " + key), 0);
    EXPECT_FALSE(Compiled("Compile.ic"));

    EXPECT_EQ(Server().DsDeleteResources(row.m_RefResource, 0), 1);
    EXPECT_EQ(Server().IsDeletingResource(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Resources] WHERE [RefResource] = " + key), 0);

    const std::string db = Project() + "/PrjLibrary.mdb";
    // The fourth part tells an add (0) from a delete (1). The delete reports the name as well, so
    // it has to know it although the row is gone afterwards. Comparing the whole list also proves
    // the order and that no further hook was called.
    const std::vector<std::string> expected = {"ProHookSaveChangeResource|" + db + "|" + key + "|0|Resource2",
                                               "ProHookSaveChangeResource|" + db + "|" + key + "|1|Resource2"};
    EXPECT_EQ(HookCalls(), expected);
}

TEST_F(Ruk_DsWriteTest, AResourceIsWrittenWhollyOrNotAtAll) {
    // Without the properties table the resource row cannot be kept alone.
    Sql("DROP TABLE [Resource properties]");
    Ruk_CTResource row = NewResource("Resource9", 0);
    int32_t check = 0, configuration = 0;
    std::string text;
    EXPECT_EQ(Server().DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr), 0);
    // A failed add leaves the key at 0, so the same row still counts as new if it is handed in
    // again. The one resource that remains is the project's own Resource1, and no hook hears of a
    // write that was not kept.
    EXPECT_EQ(row.m_RefResource, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Resources]"), 1);
    EXPECT_FALSE(messages_.Entries().empty());
    EXPECT_TRUE(HookCalls().empty());
    // The checks ran all the same: number 0 is refused, 2 is free.
    EXPECT_EQ(check, 73);
    EXPECT_EQ(text, "Resource9");
    EXPECT_EQ(row.m_ResourceNb, 2);
}

// Each add clears the compile state of the whole project: one listing of
// the project folder finds both its state file and the configurations, in
// whatever case they are spelt.
TEST_F(Ruk_DsWriteTest, AnAddOfAResourceListsTheProjectFolderOnce) {
    Touch("COMPILE.IC");
    // This file lies two folders down, so clearing it takes a walk through Config1 and Resource1.
    Touch("Config1/Resource1/Compile.ics");
    const uint64_t before = plat::paths::FolderListings();
    // It has to be a constant expression, since the braces of uint64_t{3 * kAdds} refuse to
    // convert an int variable. With 5 adds the expected count is 15; one more look at the project
    // folder per add would make it 20.
    constexpr int kAdds = 5;
    for (int i = 0; i < kAdds; ++i) {
        // Numbers 10 to 14 are free and the names Listed0 to Listed4 differ, so no add is held up
        // by a check and each does the same work.
        Ruk_CTResource row = NewResource("Listed" + std::to_string(i), 10 + i);
        int32_t check = -1, configuration = 0;
        std::string text;
        ASSERT_EQ(
            Server().DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(check, 0);
    }
    EXPECT_FALSE(Compiled("COMPILE.IC"));
    EXPECT_FALSE(Compiled("Config1/Resource1/Compile.ics"));
    // The project folder, the one configuration folder and its one
    // resource folder, once each per add.
    EXPECT_EQ(plat::paths::FolderListings() - before, uint64_t{3 * kAdds});
}

TEST_F(Ruk_DsWriteTest, AResourceNumberInUseIsWrittenAndAFreeOneProposed) {
    // Number 1 belongs to Resource1. The check reports 74 with the new resource's name, yet the
    // add succeeds: the table keeps the 1 that was asked for, and only the caller's row changes to
    // the proposed 2. Taking the proposal needs a second write, which the put further down makes.
    Ruk_CTResource row = NewResource("Resource2", 1);
    int32_t check = 0, configuration = 0;
    std::string text;
    ASSERT_EQ(Server().DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(check, 74);
    EXPECT_EQ(text, "Resource2");
    EXPECT_EQ(row.m_ResourceNb, 2);
    EXPECT_EQ(Scalar("SELECT [ResourceNb] FROM [Resources] WHERE [Name] = 'Resource2'"), 1);

    // A put with neither mark flag leaves the compile state alone.
    Touch("Config1/Resource2/Compile.ics");
    row.m_ResourceNb = 2;
    ASSERT_EQ(Server().DsPutResource(row, check, text, configuration, nullptr, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(check, 0);
    EXPECT_TRUE(Compiled("Config1/Resource2/Compile.ics"));
    // The same put with the last argument but one set to 1 clears the state file in the resource's
    // folder.
    ASSERT_EQ(Server().DsPutResource(row, check, text, configuration, nullptr, nullptr, nullptr, 1, 0), 1);
    EXPECT_FALSE(Compiled("Config1/Resource2/Compile.ics"));
}

TEST_F(Ruk_DsWriteTest, ConfigurationsLinksAndGroups) {
    Ruk_CTConfiguration conf;
    conf.m_RefProject = 1;
    // The tab at the end is trimmed just as the blank in front is.
    conf.m_Name = " Config2\t";
    conf.m_RefTarget = 1;
    int32_t check = 0, resource = 0;
    std::string text;
    ASSERT_EQ(Server().DsAddConfiguration(conf, check, text), 1);
    EXPECT_EQ(conf.m_Name, "Config2");
    EXPECT_EQ(Server().DsDeleteConfiguration(conf.m_RefConfiguration, 0), 1);
    const std::string db = Project() + "/PrjLibrary.mdb";
    const std::string key = std::to_string(conf.m_RefConfiguration);
    const std::vector<std::string> expected = {"ProHookSaveChangeConfig|" + db + "|" + key + "|0|Config2",
                                               "ProHookSaveChangeConfig|" + db + "|" + key + "|1|Config2"};
    EXPECT_EQ(HookCalls(), expected);

    Ruk_CTResourceLinks link;
    link.m_RefStartResource = 1;
    link.m_RefDesResource = 1;
    ASSERT_EQ(Server().DsAddResourceLinks(link), 1);
    Ruk_CObList links;
    // No resource has the key 12345, and still the link comes back: the number handed in does not
    // narrow the list.
    EXPECT_EQ(Server().DsGetResourceLinks(links, 12345), 1);
    EXPECT_EQ(links.GetCount(), 1u);
    EXPECT_EQ(Server().DsDeleteResourceLinks(link.m_RefResourceLink, 1, 1), 1);

    Ruk_CTGroup group;
    group.m_RefResource = 1;
    group.m_Name = "Inputs";
    ASSERT_EQ(Server().DsAddGroups(group, check, text, resource), 1);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(resource, 1);
    // The copy brings the first group's key along, so the key is set back to 0 to make the twin a
    // new row. Its name differs from Inputs only in case; the check answers 63 with that name, but
    // the row is written all the same and has to be deleted again to leave one group.
    Ruk_CTGroup twin = group;
    twin.m_RefGroup = 0;
    twin.m_Name = "INPUTS";
    ASSERT_EQ(Server().DsAddGroups(twin, check, text, resource), 1);
    EXPECT_EQ(check, 63);
    EXPECT_EQ(text, "INPUTS");
    EXPECT_EQ(Server().DsDeleteGroup(twin.m_RefGroup, 1, 0), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Group]"), 1);
}

TEST_F(Ruk_DsWriteTest, AFunctionGetsItsReturnParameterAndARenameRenamesIt) {
    Touch("Config1/Resource1/Compile.ics");
    // Besides the state file of the resource there is one that carries the POU's name. Adding the
    // POU must remove both.
    Touch("Config1/Resource1/Compile_Sum.ics");
    Ruk_CTPOU pou = NewPOU("Sum", 2);
    Ruk_CTFunctions function;  // no return type: DINT
    int32_t check = -1, resource = 0;
    std::string text;
    // The last three arguments act on the return parameter: 0 lets it be written, 7 becomes its
    // RefLibrary and "S" its ShortName.
    ASSERT_EQ(Server().DsAddPOUs(pou, &function, check, text, resource, 0, 7, "S"), 1);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(text, "Sum");
    EXPECT_EQ(resource, 1);
    EXPECT_FALSE(Compiled("Config1/Resource1/Compile.ics"));
    EXPECT_FALSE(Exists("Config1/Resource1/Compile_Sum.ics"));
    const std::string key = std::to_string(pou.m_RefPOUs);
    // Direction 3 marks the return parameter. The condition goes by direction and POU key and not
    // by name, so the same text finds the row before and after the rename.
    const std::string returned = "FROM [Functions and FB Parameters] WHERE [RefParDirection] = 3 AND [RefPOUs] = " + key;
    EXPECT_EQ(Text("SELECT [Name] " + returned), "Sum");
    EXPECT_EQ(Text("SELECT [ShortName] " + returned), "S");
    EXPECT_EQ(Scalar("SELECT [RefDefType] " + returned), 3);
    EXPECT_EQ(Scalar("SELECT [RefLibrary] " + returned), 7);
    EXPECT_EQ(Scalar("SELECT [RefDefType] FROM [Functions] WHERE [RefPOUs] = " + key), 3);

    // Another capitalisation renames nothing; another name renames it.
    pou.m_Name = "SUM";
    ASSERT_EQ(Server().DsPutPOUs(pou, check, text, resource), 1);
    EXPECT_EQ(Text("SELECT [Name] " + returned), "Sum");
    // The POU was last stored as SUM while its parameter is still spelt Sum, so the rename has to
    // reach the parameter in spite of the different case. It matters because a result named
    // otherwise than its function breaks a parameter rule, which is why DsCheckPOUParameters is
    // asked right after.
    pou.m_Name = "Total";
    ASSERT_EQ(Server().DsPutPOUs(pou, check, text, resource), 1);
    EXPECT_EQ(Text("SELECT [Name] " + returned), "Total");
    EXPECT_EQ(Server().DsCheckPOUParameters(1, text), 0);

    // A STRING function returns 255 characters; the flag leaves it out.
    Ruk_CTPOU named = NewPOU("Name", 2);
    Ruk_CTFunctions stringFunction;
    stringFunction.m_RefDefType = 6;
    ASSERT_EQ(Server().DsAddPOUs(named, &stringFunction, check, text, resource, 0, 0, ""), 1);
    EXPECT_EQ(Scalar("SELECT [StringSize] FROM [Functions and FB Parameters] WHERE [RefPOUs] = " +
                     std::to_string(named.m_RefPOUs)),
              255);
    Ruk_CTPOU bare = NewPOU("Bare", 2);
    Ruk_CTFunctions bareFunction;
    // The sixth argument is now 1, which suppresses the return parameter; the add still succeeds,
    // and the count shows no parameter at all.
    ASSERT_EQ(Server().DsAddPOUs(bare, &bareFunction, check, text, resource, 1, 0, ""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Functions and FB Parameters] WHERE [RefPOUs] = " +
                     std::to_string(bare.m_RefPOUs)),
              0);
}

// Walks one POU through a change of kind and back, watching the tables Programs and Function
// blocks by its key, and then tries an add that must fail as a whole.
TEST_F(Ruk_DsWriteTest, ThePOUAndItsKindRowGoTogether) {
    Ruk_CTPOU pou = NewPOU("Main", 1);
    Ruk_CTPrograms program;
    int32_t check = 0, resource = 0;
    std::string text;
    ASSERT_EQ(Server().DsAddPOUs(pou, &program, check, text, resource, 0, 0, ""), 1);
    const std::string key = std::to_string(pou.m_RefPOUs);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Programs] WHERE [RefPOUs] = " + key), 1);

    // Without a kind row an update leaves the kind tables alone.
    pou.m_RefPOUtype = 3;
    // The POU has its key by now, so this add is an update, and a null kind row is accepted. For a
    // new POU the same null makes the add fail, as the POU Lost shows below.
    ASSERT_EQ(Server().DsAddPOUs(pou, nullptr, check, text, resource, 0, 0, ""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Programs] WHERE [RefPOUs] = " + key), 1);
    // With one, the program row goes and a block row comes.
    pou.m_RefPOUtype = 1;
    // The kind is first stored as 1 again, so that the add with a block row meets a real change
    // from program to function block.
    ASSERT_EQ(Server().DsPutPOUs(pou, check, text, resource), 1);
    pou.m_RefPOUtype = 3;
    Ruk_CTFunctionBlocks block;
    ASSERT_EQ(Server().DsAddPOUs(pou, &block, check, text, resource, 0, 0, ""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Programs] WHERE [RefPOUs] = " + key), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Function blocks] WHERE [RefPOUs] = " + key), 1);

    // A new POU whose kind row cannot be written is not kept.
    Ruk_CTPOU lost = NewPOU("Lost", 3);
    // Emptying the log first lets the count of 1 stand for the failed add alone. The message names
    // the step that failed, AddFunctionBlock, because kind 3 needs a row in Function blocks.
    messages_.Clear();
    EXPECT_EQ(Server().DsAddPOUs(lost, nullptr, check, text, resource, 0, 0, ""), 0);
    EXPECT_EQ(lost.m_RefPOUs, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [POUs] WHERE [Name] = 'Lost'"), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("Ruk_CDataServer::DsAddPOUs AddFunctionBlock"), std::string::npos);

    EXPECT_EQ(Server().DsDeletePOUs(pou.m_RefPOUs, 1, 0), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Function blocks] WHERE [RefPOUs] = " + key), 0);
}

// A block's checksum written on its own clears the compile state of the
// block's resource; written by the refresh that follows the linking of the
// libraries, it is stored all the same and clears nothing.
TEST_F(Ruk_DsWriteTest, ABlocksChecksumMarksItsResourceOutsideTheLibraryLink) {
    Ruk_CTFunctionBlocks block;
    {
        Ruk_CTPOU pou = NewPOU("Counter", 3);
        int32_t check = 0, resource = 0;
        std::string text;
        ASSERT_EQ(Server().DsAddPOUs(pou, &block, check, text, resource, 0, 0, ""), 1);
        // The checksum write goes by the key in the block row, so the row must carry the key that
        // the POU was given.
        block.m_RefPOUs = pou.m_RefPOUs;
    }
    const std::string key = std::to_string(block.m_RefPOUs);
    // The two checksums differ, so the value read back in the second round cannot be left over
    // from the first. The round with linking set comes with cleared = false: the checksum is
    // stored but the state file stays.
    const struct {
        int32_t linking;
        int32_t crc;
        bool cleared;
    } cases[] = {{1, 4321, false}, {0, 1234, true}};
    for (const auto& c : cases) {
        // Both files are made anew in each round, since a round may remove one. The file of
        // Resource2 is the control: the block belongs to resource 1, so the neighbour's state must
        // survive in both rounds.
        Touch("Config1/Resource1/Compile.ics");
        Touch("Config1/Resource2/Compile.ics");
        block.m_CRC = c.crc;
        block.m_strCRC = "Counter=" + std::to_string(c.crc);
        Server().m_bLinkingLibraries = c.linking;
        EXPECT_EQ(Server().DsUpdateFunctionBlocksWithCRC(block), 1);
        // The flag belongs to the server and outlives the call, so it is set back at once and
        // cannot colour the next round.
        Server().m_bLinkingLibraries = 0;
        EXPECT_EQ(Scalar("SELECT [CRC] FROM [Function blocks] WHERE [RefPOUs] = " + key), c.crc);
        EXPECT_EQ(Compiled("Config1/Resource1/Compile.ics"), !c.cleared) << c.linking;
        EXPECT_TRUE(Compiled("Config1/Resource2/Compile.ics")) << c.linking;
    }
}

TEST_F(Ruk_DsWriteTest, POUsOfATargetAndOrderOfRows) {
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (301, 'Conv', 0, 4), (302, 'CONV', 0, 4);"
        "INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, 301), (1, 302);");
    int32_t pou = -1;
    // Case is ignored, so "conv" fits both 301 and 302. The return value only says that the search
    // ran: it is 1 for "none" as well, and the key 0 is what tells that nothing was found.
    EXPECT_EQ(Server().DsIsPOUExisting("conv", 1, pou), 1);
    EXPECT_EQ(pou, 302);  // the last one read
    EXPECT_EQ(Server().DsIsPOUExisting("none", 1, pou), 1);
    EXPECT_EQ(pou, 0);

    Sql("INSERT INTO [Group] ([RefGroup], [RefResource], [Name], [Order]) VALUES (5, 1, 'G', 1)");
    // Key 0 is turned down without a message. The log holds one entry at the end, and that one
    // comes from the write to the table that does not exist.
    EXPECT_EQ(Server().DsUpdateOrder("Group", "RefGroup", 0, "Order", 9), 0);
    EXPECT_EQ(Server().DsUpdateOrder("Group", "RefGroup", 5, "Order", 9), 1);
    EXPECT_EQ(Scalar("SELECT [Order] FROM [Group] WHERE [RefGroup] = 5"), 9);
    EXPECT_EQ(Server().DsUpdateOrder("No table", "RefGroup", 5, "Order", 9), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this tests a prefix and
    // leaves the database's own wording after it open.
    EXPECT_EQ(messages_.Entries()[0].text.rfind("Ruk_CDataServer::DsUpdateOrder:\n\n", 0), 0u);
}

TEST(Ruk_DsPOULanguage, LanguagesAllowedByKindAndTarget) {
    // A case hands over either these features, with 1499 switched off, or null. The block in
    // language 1 with composite set shows the difference: null answers 1, these features answer 0.
    Ruk_CTTargetFeatures without1499;
    without1499.SetFeature6_1499(0);
    struct {
        int g3;
        int32_t kind, language;
        int composite, basic, third;
        bool noIec61499;
        int expected;
    } cases[] = {
        {0, 3, 3, 0, 0, 0, false, 0},  // a block in language 3 off generation 3
        {1, 3, 3, 0, 0, 0, false, 1},  // allowed on generation 3
        {1, 3, 1, 0, 0, 0, false, 0},
        {1, 1, 1, 1, 0, 0, false, 0},
        {0, 1, 9, 0, 0, 1, false, 1},  // a program: the language is not looked at
        {0, 1, 1, 0, 0, 1, true, 0},
        {0, 2, 2, 0, 0, 0, false, 1},
        {0, 2, 1, 0, 0, 0, false, 0},
        {0, 3, 1, 1, 0, 0, false, 1},
        {0, 3, 1, 1, 0, 0, true, 0},
        {0, 4, 2, 0, 0, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ruk_CDataServer::DsIsAvailablePOULanguage(c.g3, c.kind, c.language, c.composite, c.basic,
                                                            c.third, c.noIec61499 ? &without1499 : nullptr),
                  c.expected)
            << c.g3 << " " << c.kind << " " << c.language;
}

// A variable added by a list write is stored column for column as one added
// by itself: every column but the key and the name, and the types SQLite keeps.
TEST_F(Ruk_DsWriteTest, AListWriteStoresEveryColumnAsOneWriteDoes) {
    // Both rows come from the same lambda, so any difference in the tables is due to the way they
    // were written. Neighbouring columns mostly hold different values, which makes an exchange of
    // two columns visible.
    auto variable = [](const char* name) {
        auto row = std::make_unique<Ruk_CTSymbols>();
        row->m_Name = name;
        row->m_RefVarInstance = 1;
        row->m_RefResourcePOU = 1;
        row->m_RefScope = 1;
        row->m_SingleTextLine = "a comment";
        row->m_Alias = "Alias";
        row->m_RefDefType = 3;
        row->m_StringSize = 12;
        row->m_RefAttribute = 2;
        row->m_RefDirection = 1;
        row->m_RefGroup = 4;
        row->m_Wiring = "%QX1.2";
        row->m_UserAddress = "U7";
        row->m_IsRetain = 5;  // stored as 1
        row->m_InitialValue = "TRUE";
        row->m_Order = 9;
        row->m_HasDimension = 3;  // stored as 1
        row->m_RefLibrary = 6;
        row->m_Hook = 7;
        row->m_CRCInitValueType = 8;
        row->m_CRCInitValueDim = 10;
        return row;
    };
    auto one = variable("One");
    ASSERT_EQ(Server().DsAddSymbols(*one, 1), 1);
    Ruk_CObList rows;
    rows.AddTail(variable("Two"));
    ASSERT_EQ(Server().DsAddListOfSymbols(rows, 1), 1);
    // The list write puts the new key into the row inside the list. It must be larger than the
    // first row's key, which also rules out that the first row was overwritten.
    const int32_t two = rows.GetAt<Ruk_CTSymbols>(0)->m_RefSymbols;
    ASSERT_GT(two, one->m_RefSymbols);
    // quote() renders a value as an SQL literal, so text '9' and number 9 stay distinct. It also
    // turns NULL into a word; a bare NULL would make the whole concatenation NULL and hide the
    // other columns.
    const std::string columns =
        "SELECT quote(RefVarInstance) || quote(RefResourcePOU) || quote(RefScope) || quote(SingleTextLine) || "
        "quote(Alias) || quote(RefDefType) || quote(StringSize) || quote(RefAttribute) || quote(RefDirection) || "
        "quote(RefGroup) || quote(Wiring) || quote(UserAddress) || quote(IsRetain) || quote(InitialValue) || "
        "quote([Order]) || quote(HasDimension) || quote(RefLibrary) || quote(Hook) || quote(CRCInitValueType) || "
        "quote(CRCInitValueDim) FROM Symbols WHERE RefSymbols = ";
    const std::string stored = Text(columns + std::to_string(one->m_RefSymbols));
    EXPECT_EQ(Text(columns + std::to_string(two)), stored);
    // Two empty texts would be equal too. Finding the wiring in its quotes proves that a real row
    // was read and that the column holds text.
    EXPECT_NE(stored.find("'%QX1.2'"), std::string::npos) << stored;
    EXPECT_EQ(Text("SELECT Name FROM Symbols WHERE RefSymbols = " + std::to_string(two)), "Two");
}

TEST_F(Ruk_DsWriteTest, TheVariablesOfOneWriteAreKeptTogether) {
    // Builds new rows for the globals of resource 1, with the order counted from 1 in the sequence
    // of the names.
    auto variables = [](std::initializer_list<const char*> names) {
        Ruk_CObList rows;
        int32_t order = 0;
        for (const char* name : names) {
            auto* row = rows.AddTail(std::make_unique<Ruk_CTSymbols>());
            row->m_Name = name;
            row->m_RefVarInstance = 1;
            row->m_RefResourcePOU = 1;
            row->m_RefScope = 1;
            row->m_RefDefType = 1;
            row->m_Order = ++order;
        }
        return rows;
    };
    Touch("Compile.ic");
    Ruk_CObList rows = variables({"Level", "Speed", "Flow"});
    ASSERT_EQ(Server().DsAddListOfSymbols(rows, 1), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefResourcePOU] = 1 AND [RefScope] = 1"), 3);
    for (const auto* row : rows.OfType<Ruk_CTSymbols>())
        EXPECT_EQ(Text("SELECT [Name] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(row->m_RefSymbols)),
                  row->m_Name);
    EXPECT_FALSE(Compiled("Compile.ic"));
    EXPECT_GT(Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = 1"), 0);

    // A row the database refuses: none of the write is kept, the keys are
    // as they were and a message names the row.
    Sql("CREATE TRIGGER Refuse BEFORE INSERT ON [Symbols] WHEN NEW.[Name] = 'Bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Only the row in memory changes here; the stored value stays empty, and the test later
    // expects to find it empty again.
    rows.GetAt<Ruk_CTSymbols>(0)->m_InitialValue = "TRUE";  // an update of a kept row
    const int32_t kept = rows.GetAt<Ruk_CTSymbols>(0)->m_RefSymbols;
    Ruk_CObList more;
    // The copy carries the key, so this row is an update of Level. It comes first, then the insert
    // of Heat, then the refused Bad: an update and an insert have already gone through when the
    // write fails, and both must be undone.
    more.AddTail(std::make_unique<Ruk_CTSymbols>())->CopySymbolMembers(*rows.GetAt<Ruk_CTSymbols>(0));
    more.AddTail(variables({"Heat", "Bad"}));
    messages_.Clear();
    EXPECT_EQ(Server().DsAddListOfSymbols(more, 1), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] = 'Heat'"), 0);
    EXPECT_EQ(Text("SELECT [InitialValue] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(kept)), "");
    EXPECT_EQ(more.GetAt<Ruk_CTSymbols>(0)->m_RefSymbols, kept);
    // Heat had been inserted before the failure, so its key must return to 0; otherwise the caller
    // would hold a key that no row has.
    EXPECT_EQ(more.GetAt<Ruk_CTSymbols>(1)->m_RefSymbols, 0);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_NE(messages_.Entries().back().text.find("Bad"), std::string::npos);
}
