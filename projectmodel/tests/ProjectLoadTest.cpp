// Loading a project's model from its database, the queries on the loaded
// tree, and the reload of parts of it after the database changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/LinearGrowth.h"
#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"

namespace {

using zam_test::ChildrenOfType;
using zam_test::Names;

class ProjectLoadTest : public zam_test::ModelFixture {
protected:
    Zam_CConfiguration* Config(const std::string& name) { return Project()->FindConfig(name); }
    // The type passed to the look-up is what makes the cast valid, and a miss stays null. Tests
    // look a resource up again after a refresh, because the old object has been replaced.
    Zam_CResource* Resource(const std::string& name) {
        return static_cast<Zam_CResource*>(Project()->FindElement(name, ZAM_TYPE_RESOURCE));
    }
};

TEST_F(ProjectLoadTest, TemplateProjectLoads) {
    const std::string folder = MakeProject("Demo");
    Zam_CProject* project = Open(folder);
    ASSERT_NE(project, nullptr);

    // The three section titles come first, then the configuration.
    const auto& children = project->GetChildren();
    // The assertion guards the access to children[3] below.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(Names(ChildrenOfType(project, ZAM_TYPE_TITLE)),
              (std::vector<std::string>{"Link architecture", "Hardware architecture", "Binding list"}));
    auto* config = dynamic_cast<Zam_CConfiguration*>(children[3]);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetName(), "Config1");
    EXPECT_EQ(config->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(config->GetTargetRef(), 1);
    // A configuration keeps a folder name relative to the project, while the resource below holds
    // the full path.
    EXPECT_EQ(config->GetFolderName(), "Config1");

    Zam_CResource* resource = Resource("Resource1");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetParent(), config);
    EXPECT_EQ(resource->GetResourceNumber(), 1);
    EXPECT_EQ(resource->GetFolderName(), folder + "/Config1/Resource1");
    EXPECT_NE(resource->FindTitleType(ZAM_SECTION_PROGRAMS), nullptr);

    EXPECT_EQ(project->GetLastResourceNumber(), 1);
    EXPECT_EQ(project->GetConfigurationCounter(), 1);
    EXPECT_EQ(project->GetAbsoluteDirectory(), folder);
    EXPECT_EQ(project->GetRefFirstConfig(), 1);
    EXPECT_EQ(project->GetNbConfiguration(), 1);
    EXPECT_NE(project->GetGraphFile(), nullptr);
    EXPECT_NE(project->GetStepDebug(), nullptr);
    EXPECT_FALSE(project->GetPOUTypes().IsEmpty());
    EXPECT_FALSE(project->GetTargets().IsEmpty());
    EXPECT_EQ(project->IsAResourceSimulate(), 1);  // the template's resource runs on the simulator

    // A view added later hears of every element, configurations first.
    zam_test::RecordingObserver view;
    // Adding a view replays the loaded elements to it. The configuration is the first entry,
    // although the titles stand before it in the child list.
    project->AddView(&view);
    ASSERT_FALSE(view.entries.empty());
    EXPECT_EQ(view.entries.front().element, config);
    EXPECT_EQ(view.Elements(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE),
              (std::vector<Zam_CProjectElement*>{resource}));
}

TEST_F(ProjectLoadTest, SeededDatabaseLoadsEveryKindOfElement) {
    const std::string folder = MakeProject("Seeded");
    // The rows must be in place before Open, which builds the tree from them. Configuration 1 and
    // its resource 1 come from the template; ConfB gets ResFour and ResNine, ConfC gets ResTwo.
    // The father of a nested block or program stands in its own table, apart from the POUs row:
    // Child points to 1001, InnerFB to 1005, and Orphan to 999, which does not exist.
    Sql(folder,
        "INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [SingleTextLine], [Comment],"
        " [RefTarget], [Password], [VSCStatus], [IsEnhanced], [IsVelmora3], [UseBitmap], [SupportIEC61850]) VALUES"
        " (2, 1, 'ConfB', '', '', 1, '', 'U', 0, 0, 0, 0), (3, 1, 'ConfC', '', '', 1, '', 'L', 0, 0, 0, 0);"
        "INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [Address], [ResourceNb],"
        " [SingleTextLine], [Comment], [LastModifDate], [NumVersionCompil], [GenerateDebugInfo], [Password],"
        " [ReadOnly], [UseProjectPassword], [UserName], [VSCStatus]) VALUES"
        " (4, 2, 'ResFour', '', 4, '', '', 0, 0, 0, '', 0, 0, '', 'N'),"
        " (9, 2, 'ResNine', '', 9, '', '', 0, 0, 0, '', 0, 0, '', 'N'),"
        " (2, 3, 'ResTwo', '', 2, '', '', 0, 0, 0, '', 0, 0, '', 'N');"
        // Programs of Resource1: a chart, a chart nested in it, one whose
        // father is missing, and a plain program.
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],"
        " [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon], [Password],"
        " [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName], [RefPOUGroup]) VALUES"
        " (1001, 'Main', 1, 1, '', '', 1, 0, 1, 0, 0, '', 0, 0, 'N', 0, '', 0),"
        " (1002, 'Child', 1, 1, '', '', 1, 0, 0, 0, 0, '', 0, 0, 'N', 0, '', 0),"
        " (1003, 'Orphan', 1, 1, '', '', 1, 0, 0, 0, 0, '', 0, 0, 'N', 0, '', 0),"
        " (1004, 'Plain', 1, 1, '', '', 2, 0, 2, 0, 0, '', 0, 0, 'N', 0, '', 0),"
        " (1005, 'OuterFB', 1, 3, '', '', 1, 0, 1, 0, 0, '', 0, 0, 'N', 0, '', 0),"
        " (1006, 'InnerFB', 1, 3, '', '', 1, 0, 0, 0, 0, '', 0, 0, 'N', 0, '', 0);"
        "INSERT INTO [Function blocks] ([s_GUID], [RefPOUs], [IdentifierNb], [Help], [Keyword], [InitInstance],"
        " [CRC], [strCRC], [RefFather], [Order], [SFCFactor], [SymbMonExtraBytes]) VALUES"
        " ('', 1005, 0, '', '', 0, 0, '', 0, 0, 32, 128), ('', 1006, 0, '', '', 0, 0, '', 1005, 3, 64, 256);"
        "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES"
        " (1001, 1, 0), (1002, 5, 1001), (1003, 1, 999), (1004, 2, 0);"
        "INSERT INTO [Network] ([RefNet], [Name], [SingleTextLine], [Help], [LocalNet], [DistributedNet],"
        " [Comment], [UsedForBinding]) VALUES (5, 'ETHERNET', '', '', 0, 1, '', 1);"
        "INSERT INTO [Zam Network] ([RefZamNetwork], [RefNet]) VALUES (7, 5);"
        "INSERT INTO [Connections] ([RefConnection], [RefZamNetwork], [RefConfiguration]) VALUES (11, 7, 1), (12, 7, 2);"
        "INSERT INTO [Resource links] ([RefResourceLink], [RefStartResource], [RefDesResource], [RefNet],"
        " [FirstConfig]) VALUES (21, 1, 9, 5, 'Config1');");
    Zam_CProject* project = Open(folder);
    ASSERT_NE(project, nullptr);

    // Configurations in database order; the counter names the next one.
    EXPECT_EQ(Names(ChildrenOfType(project, ZAM_TYPE_CONFIGURATION)),
              (std::vector<std::string>{"Config1", "ConfB", "ConfC"}));
    // The letters U and L in the rows become these two states.
    EXPECT_EQ(Config("ConfB")->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    EXPECT_EQ(Config("ConfC")->GetVSCStatus(), ZAM_VSC_LOCALLY_MODIFIED);
    EXPECT_EQ(project->GetConfigurationCounter(), 3);
    // The highest number in use, not the last one read: ResTwo in the last configuration has 2.
    EXPECT_EQ(project->GetLastResourceNumber(), 9);
    EXPECT_EQ(Resource("ResTwo")->GetParent(), Config("ConfC"));

    // The nested chart hangs under its father; the orphan is reported and
    // left out; the others stay in the section.
    Zam_CResource* resource1 = Resource("Resource1");
    Zam_CProjectElement* programs = resource1->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    // Child was read for this section as well, but it has left it for its father.
    EXPECT_EQ(Names(ChildrenOfType(programs, ZAM_TYPE_PROGRAM)), (std::vector<std::string>{"Main", "Plain"}));
    Zam_CProjectElement* main = resource1->FindElement("Main", ZAM_TYPE_PROGRAM);
    auto* child = static_cast<Zam_CProgram*>(resource1->FindElement("Child", ZAM_TYPE_PROGRAM));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), main);
    // The 5 comes from the Programs row; the POUs row of Child has 0. The place among the father's
    // children follows the table that names the father.
    EXPECT_EQ(child->GetOrderingNumber(), 5);
    EXPECT_EQ(ChildrenOfType(main, ZAM_TYPE_PROGRAM), (std::vector<Zam_CProjectElement*>{child}));
    EXPECT_EQ(resource1->FindElement("Orphan", ZAM_TYPE_PROGRAM), nullptr);
    // A nested function block the same way, with its block settings.
    Zam_CProjectElement* blocks = resource1->FindTitleType(ZAM_SECTION_FUNCTION_BLOCKS);
    EXPECT_EQ(Names(ChildrenOfType(blocks, ZAM_TYPE_PROGRAM)), (std::vector<std::string>{"OuterFB"}));
    auto* inner = static_cast<Zam_CProgram*>(resource1->FindElement("InnerFB", ZAM_TYPE_PROGRAM));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), resource1->FindElement("OuterFB", ZAM_TYPE_PROGRAM));
    // Order 3 is from the Function blocks row, as the POUs row of InnerFB has 0. The next two
    // values come from that row too.
    EXPECT_EQ(inner->GetOrderingNumber(), 3);
    EXPECT_EQ(inner->GetSfcTokensLimit(), 64);
    EXPECT_EQ(inner->GetSymbMonExtraBytes(), 256);
    // A single entry also shows that none of the other seeded rows led to a complaint.
    ASSERT_EQ(Messages().Entries().size(), 1u);
    EXPECT_EQ(Messages().Entries()[0].text, "The parent (ref : 999) of the Orphan program doesn't exist!");
    // Configuration, resource and program names are all compared without regard to case. A right
    // program name under the wrong resource finds nothing.
    EXPECT_EQ(project->SearchPou("config1", "RESOURCE1", "child"), child);
    EXPECT_EQ(project->SearchPou("Config1", "ResNine", "Child"), nullptr);

    // The network with its two connections, and the link under both ends.
    auto networks = ChildrenOfType(project, ZAM_TYPE_NETWORK);
    ASSERT_EQ(networks.size(), 1u);
    auto* network = static_cast<Zam_CNetwork*>(networks[0]);
    // The node takes its reference from the Zam Network row, 7, and keeps the 5 of the Network row
    // as a second number.
    EXPECT_EQ(network->GetReference(), 7);
    EXPECT_EQ(network->GetNetworkRef(), 5);
    auto connections = ChildrenOfType(network, ZAM_TYPE_CONNECTION);
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0]->GetReference(), 11);
    // The same object hangs under the network and under its configuration: the pointers are
    // compared, not the references.
    EXPECT_EQ(ChildrenOfType(Config("Config1"), ZAM_TYPE_CONNECTION),
              (std::vector<Zam_CProjectElement*>{connections[0]}));
    EXPECT_EQ(ChildrenOfType(Config("ConfB"), ZAM_TYPE_CONNECTION),
              (std::vector<Zam_CProjectElement*>{connections[1]}));
    auto links = ChildrenOfType(resource1, ZAM_TYPE_RESOURCE_LINK);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->GetReference(), 21);
    // Resource 9 must hold the very same link object as resource 1, not a second one with equal
    // data.
    EXPECT_EQ(ChildrenOfType(Resource("ResNine"), ZAM_TYPE_RESOURCE_LINK), links);
    EXPECT_EQ(static_cast<Zam_CResourceLink*>(links[0])->GetStartResource(), resource1);

    // Queries over the loaded tree, with generation-3 configurations.
    struct Case {
        int gen3[3];  // Config1, ConfB, ConfC
        const char* numbersAll;
        const char* numbersClassic;
        const char* firstConfig;
    } cases[] = {
        {{0, 0, 0}, "1,4,9,2", "1,4,9,2", "Config1"},
        {{1, 0, 1}, "1,4,9,2", "4,9", "ConfB"},
        {{1, 1, 1}, "1,4,9,2", "", "Config1"},
    };
    for (const Case& c : cases) {
        Config("Config1")->SetVelmora3(c.gen3[0]);
        Config("ConfB")->SetVelmora3(c.gen3[1]);
        Config("ConfC")->SetVelmora3(c.gen3[2]);
        std::string all, classic;
        // With 1 the list takes in all resources. With 0 it leaves out those under generation-3
        // configurations, so flags 1, 0, 1 leave 4,9.
        project->GetResNbList(all, 1);
        project->GetResNbList(classic, 0);
        EXPECT_EQ(all, c.numbersAll);
        EXPECT_EQ(classic, c.numbersClassic);
        ASSERT_NE(project->FindConfig(), nullptr);
        // The look-up without a name prefers the first configuration that is not generation 3,
        // which is ConfB for 1, 0, 1. If all three are, it falls back to the first one.
        EXPECT_EQ(project->FindConfig()->GetName(), c.firstConfig);
    }
    // Deleted configurations are skipped by the look-ups but still counted.
    Config("Config1")->SetState(ZAM_STATE_DELETED);
    EXPECT_EQ(project->FindConfig("config1"), nullptr);
    // The braces give the argument an exact integer type, which selects the look-up by number.
    EXPECT_EQ(project->FindConfig(int32_t{2})->GetName(), "ConfB");
    EXPECT_EQ(project->GetRefFirstConfig(), 2);
    EXPECT_EQ(project->GetNbConfiguration(), 3);
}

TEST_F(ProjectLoadTest, GroupsAreInsertedByOrder) {
    ASSERT_NE(Open(MakeProject("Groups")), nullptr);
    struct Case {
        std::vector<int32_t> orders;
        std::vector<int32_t> expected;
    } cases[] = {
        {{0, 3, 1}, {0, 1, 3}},
        {{2, 0}, {0, 2}},
        {{5, 5, 1}, {1, 5, 5}},
    };
    for (const Case& c : cases) {
        // Each case gets a configuration and resource of its own, so groups of an earlier case
        // cannot mix in.
        auto* config = Project()->AddConfig(nullptr);
        Zam_CResource* resource = Project()->AddResource(Zam_SPoint{-1, -1}, config);
        auto* title = static_cast<Zam_CTreeTitle*>(resource->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS));
        ASSERT_NE(title, nullptr);
        int32_t reference = 100;
        for (int32_t order : c.orders) {
            Ruk_CTGroup row;
            row.m_RefGroup = ++reference;
            row.m_Name = "G" + std::to_string(reference);
            row.m_Order = order;
            // Groups are handed over one at a time in the given order, and each is placed on
            // arrival: for 0, 3, 1 the last one has to slip in between the first two.
            Project()->LoadVariableGroup(title, &row, 0);
        }
        std::vector<int32_t> orders;
        for (Zam_CProjectElement* group : ChildrenOfType(title, ZAM_TYPE_VARIABLE_GROUP))
            orders.push_back(group->GetOrderingNumber());
        // Only the order numbers are compared, so two groups that both have 5 may stand either way
        // round.
        EXPECT_EQ(orders, c.expected);
    }
}

TEST_F(ProjectLoadTest, RepositoryPathAfterLoad) {
    namespace fs = std::filesystem;
    // The first two rows differ in the kind of slash and must give the same path. The last two
    // store the same value and differ in whether the VSC folder exists, so the load has to look at
    // the disk.
    struct Case {
        const char* stored;
        bool vscFolder;
        const char* expectedUnderProject;  // "" for an empty path
    } cases[] = {
        {".\\VSC", true, "/VSC"},
        {"./VSC", true, "/VSC"},
        {"", true, "/VSC"},
        {"", false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        // A new project for each case, because the folder made for one would change the outcome of
        // the next.
        const std::string folder = MakeProject("Vsc" + std::to_string(n++));
        if (c.vscFolder) fs::create_directories(folder + "/VSC");
        Sql(folder, std::string("UPDATE [Project] SET [VSCPath] = '") + c.stored + "', [VSCName] = ''");
        Zam_CProject* project = Open(folder);
        ASSERT_NE(project, nullptr);
        const std::string expected = *c.expectedUnderProject ? folder + c.expectedUnderProject : std::string();
        // Where no path is expected, what remains is a slash and the repository name, since the
        // two are joined regardless.
        EXPECT_EQ(project->GetVSCRepositoryPath(0), expected + "/" + project->GetVSCRepositoryName());
        if (!*c.stored) {
            EXPECT_EQ(project->GetVSCRepositoryName(), "repository");
        }
    }
    // None of the cases may bother the user with a message, not even the one without a folder.
    EXPECT_TRUE(Messages().Entries().empty());
}

TEST_F(ProjectLoadTest, RefreshReloadsAResourceAndAConfiguration) {
    const std::string folder = MakeProject("Refresh");
    Zam_CProject* project = Open(folder);
    ASSERT_NE(project, nullptr);
    zam_test::RecordingObserver view;
    // The list belongs to the fixture, while the view is local to this test. It has to be emptied
    // again before the view goes away, as the last line does.
    first_.push_back(&view);

    // Another program renamed the resource and numbered it 6.
    Sql(folder, "UPDATE [Resources] SET [Name] = 'Renamed', [ResourceNb] = 6 WHERE [RefResource] = 1");
    // The row is read after the update, so it carries the new name and number, while the tree in
    // memory still has the old ones.
    Ruk_CObList rows;
    Server()->DsGetResources(rows, 1);
    auto* row = rows.GetAt<Ruk_CTResource>(0);
    ASSERT_NE(row, nullptr);
    // Kept for comparing addresses. After the refresh the old object is not followed again.
    Zam_CResource* old = Resource("Resource1");
    Zam_CResource* fresh = project->UpdateResourceFromRefresh(old, row);
    // The refresh builds a new resource from the row and puts it in the old one's place, so
    // callers must go on with the returned pointer.
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetName(), "Renamed");
    EXPECT_EQ(fresh->GetResourceNumber(), 6);
    EXPECT_EQ(fresh->GetParent(), Config("Config1"));
    EXPECT_EQ(Resource("Resource1"), nullptr);
    EXPECT_EQ(ChildrenOfType(Config("Config1"), ZAM_TYPE_RESOURCE), (std::vector<Zam_CProjectElement*>{fresh}));
    // The highest number is worked out anew: it was 1 before and follows the changed row to 6.
    EXPECT_EQ(project->GetLastResourceNumber(), 6);
    // The main window hears of both halves of the exchange: the old object leaves and the new one
    // arrives.
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_REMOVED), (std::vector<Zam_CProjectElement*>{old}));
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_ADDED), (std::vector<Zam_CProjectElement*>{fresh}));
    EXPECT_FALSE(view.Elements(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE).empty());
    // No undo steps may be left over after the exchange.
    EXPECT_TRUE(project->GetHardwareUndo().IsUndoEmpty());

    // The configuration is reloaded the same way.
    Ruk_CObList configs;
    Server()->DsGetConfigurations(configs, 1);
    Zam_CConfiguration* config =
        project->UpdateConfigFromRefresh(Config("Config1"), configs.GetAt<Ruk_CTConfiguration>(0));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(ChildrenOfType(project, ZAM_TYPE_CONFIGURATION), (std::vector<Zam_CProjectElement*>{config}));
    // The configuration is read together with what lies below it, so the renamed resource is found
    // in the new object.
    EXPECT_NE(config->FindElement("Renamed", ZAM_TYPE_RESOURCE), nullptr);
    first_.clear();
}

// What a refresh reads again goes at once; what the user deleted elsewhere
// stays deleted, for undo and for the next save to remove.
TEST_F(ProjectLoadTest, RefreshLeavesTheUsersOtherDeletionsPending) {
    const std::string folder = MakeProject("RefreshKeeps");
    Zam_CProject* project = Open(folder);
    ASSERT_NE(project, nullptr);
    Zam_CResource* resource = Resource("Resource1");
    Zam_CVariableGroup* group = project->AddGroup(resource);
    const std::string name = "Inputs";
    group->Modify(&name, nullptr);
    Zam_CResource* second = project->AddResource({-1, -1}, Config("Config1"));
    // The group must have a row in the database first, or its removal by the later save could not
    // be seen.
    project->SaveProject(0, 0, 0, 1, 1, nullptr);
    // Asks the database and not the tree, because a deletion that is still pending shows in the
    // tree but leaves the row in place.
    auto groupRows = [&] {
        Ruk_CObList rows;
        Server()->DsGetGroups(rows, resource->GetReference());
        return rows.OfType<Ruk_CTGroup>().size();
    };
    ASSERT_EQ(groupRows(), 1u);

    project->AddCommand(1, ZAM_CMD_DELETE, {group}, 0, 0, nullptr);
    // A refresh between the delete and its undo. If it freed everything marked as deleted, the
    // undo would have no group left to bring back.
    project->RefreshNetworks();
    EXPECT_EQ(project->Undo(1, 1), 0);
    EXPECT_FALSE(group->IsDeletedState());
    // Deletes the group again, so that the resource refresh below also meets a pending deletion.
    project->Redo(1);

    Ruk_CObList rows;
    Server()->DsGetResources(rows, Config("Config1")->GetReference());
    // Picks the row by reference, since the configuration holds two resources. The pointer refers
    // to an entry of rows, so rows must stay alive until the refresh is done.
    Ruk_CTResource* row = nullptr;
    for (Ruk_CTResource* candidate : rows.OfType<Ruk_CTResource>())
        if (candidate->m_RefResource == second->GetReference()) row = candidate;
    ASSERT_NE(row, nullptr);
    // Refreshes the other resource. The group hangs under the first one, which is not read again.
    ASSERT_NE(project->UpdateResourceFromRefresh(second, row), nullptr);
    // The group is looked up afresh by name. The search finds deleted elements too, so its state
    // needs the separate check.
    Zam_CProjectElement* kept = resource->FindElement(name, ZAM_TYPE_VARIABLE_GROUP);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsDeletedState());
    project->SaveProject(0, 0, 0, 1, 1, nullptr);
    // The save is what turns the pending deletion into a removed row.
    EXPECT_EQ(groupRows(), 0u);
}

// Resource links and connections find their ends without walking the
// programs: loading them grows with the links, not with links times POUs.
TEST_F(ProjectLoadTest, LinksFindTheirEndsWithoutWalkingThePrograms) {
    const std::string folder = MakeProject("Linked");
    std::string sql =
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],"
        " [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon], [Password],"
        " [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName], [RefPOUGroup]) VALUES";
    // Large enough for a walk to show in the time: 60 resources give 1770 links, and passing 12000
    // programs for each would take over 21 million steps per end.
    constexpr int kPrograms = 12000;
    for (int i = 1; i <= kPrograms; ++i)
        sql += std::string(i > 1 ? "," : "") + " (" + std::to_string(10000 + i) + ", 'P" + std::to_string(i) +
               "', 1, 1, '', '', 2, 0, " + std::to_string(i) + ", 0, 0, '', 0, 0, 'N', 0, '', 0)";
    // The resources have references 100 to 159 and numbers from 2 up, as the template's resource
    // already has number 1.
    sql += ";INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [Address], [ResourceNb],"
           " [SingleTextLine], [Comment], [LastModifDate], [NumVersionCompil], [GenerateDebugInfo], [Password],"
           " [ReadOnly], [UseProjectPassword], [UserName], [VSCStatus]) VALUES";
    constexpr int kResources = 60;
    for (int r = 0; r < kResources; ++r)
        sql += std::string(r ? "," : "") + " (" + std::to_string(100 + r) + ", 1, 'R" + std::to_string(r) +
               "', '', " + std::to_string(2 + r) + ", '', '', 0, 0, 0, '', 0, 0, '', 'N')";
    Sql(folder, sql + ";");
    Zam_CProject* project = Open(folder);
    ASSERT_NE(project, nullptr);

    std::vector<Ruk_CTResourceLinks> rows;
    // Starting b above a gives each pair once and no link from a resource to itself: 60 * 59 / 2 =
    // 1770 rows.
    for (int a = 0; a < kResources; ++a)
        for (int b = a + 1; b < kResources; ++b) {
            Ruk_CTResourceLinks row;
            row.m_RefResourceLink = static_cast<int32_t>(rows.size()) + 1;
            row.m_RefStartResource = 100 + a;
            row.m_RefDesResource = 100 + b;
            rows.push_back(row);
        }
    // The rows are ready before the clock starts, so just the loading of the links is measured.
    // The limit is wall-clock time, so a heavily loaded machine counts against it.
    const auto start = std::chrono::steady_clock::now();
    size_t loaded = 0;
    // Counts the links that were really made; otherwise a load that gave up early would pass as
    // fast.
    for (auto& row : rows) loaded += project->LoadLink(&row) != nullptr;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(loaded, rows.size());
    EXPECT_LT(elapsed, std::chrono::milliseconds(500))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms for " << rows.size()
        << " links";
    // The ends are the resources of the rows.
    Zam_CResource* last = Resource("R59");
    ASSERT_NE(last, nullptr);
    // R59 has the highest reference, so it is the far end of a link from each of the other 59 and
    // the start of none.
    EXPECT_EQ(ChildrenOfType(last, ZAM_TYPE_RESOURCE_LINK).size(), static_cast<size_t>(kResources - 1));
}

// Nested charts find their father, leave the section and take their place
// among the father's charts in time of the programs: here every chart hangs
// under the one program that the section lists last, their orders rising or
// falling against the order they are read in.
TEST_F(ProjectLoadTest, NestedChartsArePlacedInTimeOfThePrograms) {
    // Goes up with each run across both directions, so no run meets the project folder of an
    // earlier one.
    int round = 0;
    for (const bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "falling" : "rising");
        // The function gets the number of charts and returns the seconds that loading took. How
        // those seconds grow with the number is what the helper judges.
        plat::testsupport::ExpectLinearGrowth(
            [&](int nested) {
                const std::string folder = MakeProject("Nested" + std::to_string(round++));
                // Main has order 1 in its POUs row and the charts have 0, which is what puts Main
                // behind them in the section.
                constexpr int kMain = 100000;
                std::string pous =
                    "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],"
                    " [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon], [Password],"
                    " [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName], [RefPOUGroup]) VALUES"
                    " (" + std::to_string(kMain) + ", 'Main', 1, 1, '', '', 1, 0, 1, 0, 0, '', 0, 0, 'N', 0, '', 0)";
                std::string programs = "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (" +
                                       std::to_string(kMain) + ", 1, 0)";
                for (int i = 1; i <= nested; ++i) {
                    const std::string ref = std::to_string(kMain + i);
                    pous += ", (" + ref + ", 'C" + std::to_string(i) +
                            "', 1, 1, '', '', 1, 0, 0, 0, 0, '', 0, 0, 'N', 0, '', 0)";
                    // Rising gives C1 order 1, C2 order 2 and so on. Falling turns it round: with
                    // three charts C1 gets 3, C2 gets 2 and C3 gets 1, so each chart read must go
                    // in front of the ones before.
                    programs += ", (" + ref + ", " + std::to_string(falling ? nested + 1 - i : i) + ", " +
                                std::to_string(kMain) + ")";
                }
                Sql(folder, pous + ";" + programs + ";");
                Zam_CProject* project = nullptr;
                // Only the opening is timed; making the project and filling its tables stay
                // outside.
                const double seconds = plat::testsupport::SecondsOf([&] { project = Open(folder); });
                EXPECT_NE(project, nullptr);
                // A plain return, because the fatal assertions of the test library need a function
                // that returns nothing and this one returns a number.
                if (!project) return seconds;
                Zam_CResource* resource = Resource("Resource1");
                Zam_CProjectElement* main = resource->FindElement("Main", ZAM_TYPE_PROGRAM);
                // All charts must have left the section, which is the step that could grow with
                // the square of their number.
                EXPECT_EQ(Names(ChildrenOfType(resource->FindTitleType(ZAM_SECTION_PROGRAMS), ZAM_TYPE_PROGRAM)),
                          (std::vector<std::string>{"Main"}));
                const auto children = Names(ChildrenOfType(main, ZAM_TYPE_PROGRAM));
                EXPECT_EQ(children.size(), static_cast<size_t>(nested));
                if (!children.empty()) {
                    const std::string first = "C1", last = "C" + std::to_string(nested);
                    // Checking both ends tells the two directions apart: the front is C1 when
                    // rising and the highest chart when falling.
                    EXPECT_EQ(children.front(), falling ? last : first);
                    EXPECT_EQ(children.back(), falling ? first : last);
                }
                return seconds;
            },
            2000);
    }
}

TEST(ProjectWithoutStructure, HoldsItsTitlesAndAnswersAlone) {
    // Declared before the project that is given its address, so it is destroyed after it.
    zam_test::RecordingObserver grid;
    // Without a structure there is no data server either. The constructor still makes the three
    // titles, and the queries answer with null, 0 or a relative path.
    Zam_CProject project(nullptr, 1, "Lonely", "", "", "", "", 0);
    EXPECT_EQ(project.GetDataServer(), nullptr);
    EXPECT_EQ(project.GetChildren().size(), 3u);
    EXPECT_EQ(project.GetAbsoluteDirectory(), "./Lonely");
    EXPECT_EQ(project.FindConfig(), nullptr);
    EXPECT_EQ(project.GetRefFirstConfig(), 0);
    project.AddViewLinkGrid(&grid);
    project.SendTextMessage(ZAM_MSG_ELEMENT_REPORT, 0, "line", 1);
    // The observer joins message number, second argument and text with bars, so 1029 is the number
    // of the report message.
    EXPECT_EQ(grid.texts, (std::vector<std::string>{"1029|0|line"}));
}

}  // namespace
