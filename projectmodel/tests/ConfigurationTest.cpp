// Configurations: the save of their row and folder, the correction of a
// refused name, the target change, the rebuild of their connections and the
// resources they accept.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/base/testing/Ruk_TestMessages.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "projectmodel/tests/ModelFixture.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;

namespace {


// Holds one OnProjectMessage call as the view received it. The element is a plain pointer that is
// not owned and may outlive its target, so the tests only count entries by message and do not
// follow the pointer.
struct Announcement {
    int message;
    uint32_t wParam;
    Zam_CProjectElement* element;
};

// A view that keeps each announcement in order of arrival. Preparing a test also announces things,
// so the tests clear the list just before the step they examine, and the counts then cover that
// step alone.
class RecordingView : public Zam_IProjectObserver {
public:
    void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) override {
        messages.push_back({message, wParam, element});
    }
    void OnProjectText(int message, uint32_t, const std::string& text) override {
        // Texts of other messages are dropped, so a test can compare the whole list with the
        // reports it expects.
        if (message == ZAM_MSG_ELEMENT_REPORT) texts.push_back(text);
    }
    int Count(int message) const {
        int n = 0;
        // The comparison gives 0 or 1, so the sum is the number of matching announcements.
        for (const Announcement& a : messages) n += a.message == message;
        return n;
    }
    std::vector<Announcement> messages;
    std::vector<std::string> texts;
};

// The main window: records what it is told and answers the "Name error"
// dialog from a script (IDABORT once the script is used up).
class ScriptedWorkbench : public Zam_IWorkbench {
public:
    void OnElementRenamed(Zam_CProjectElement* element, const std::string& formerName) override {
        // The former name is copied into the pair and stays readable after the element is renamed
        // again.
        renamed.emplace_back(element, formerName);
    }
    void OnElementRemoved(Zam_CProjectElement* element) override { removed.push_back(element); }
    // Plays one scripted answer per dialog, front to back. The dialog's message is noted before
    // the script is looked at, so shownMessages also counts dialogs that end in IDABORT. A pair
    // with an empty name leaves the dialog's name as it was, as with {IDCANCEL, ""}.
    int ShowNameError(Zam_CDlgNameError& dialog) override {
        shownMessages.push_back(dialog.m_strMessage);
        // This check must come before front(), which is undefined on an empty deque. It also gives
        // a save with no script a definite end to the correction.
        if (answers.empty()) return usermsg::IDABORT;
        // The binding works on a copy of the pair, so the name is still valid after pop_front
        // destroys the entry.
        auto [answer, name] = answers.front();
        answers.pop_front();
        if (!name.empty()) dialog.m_strName = name;
        return answer;
    }
    std::vector<std::pair<Zam_CProjectElement*, std::string>> renamed;
    std::vector<Zam_CProjectElement*> removed;
    std::deque<std::pair<int, std::string>> answers;
    std::vector<std::string> shownMessages;
};

// Answers every target change with a fixed status and records the calls.
class FixedTargetChanger : public Zam_ITargetChanger {
public:
    // The status plays the database's answer. In the tests 1 accepts the change, 2 leaves the
    // target alone without a message, and 3 leaves it alone and has a failure reported.
    explicit FixedTargetChanger(int16_t status) : status_(status) {}
    int16_t ModifyTargetWithUserConfirmation(Ruk_CDataServer*, int32_t configuration, int32_t target) override {
        // Each call becomes one line of text, so order and arguments can be compared at once:
        // configuration 1 and target 7 give "confirm 1 7".
        calls.push_back("confirm " + std::to_string(configuration) + " " + std::to_string(target));
        return status_;
    }
    int16_t ModifyTarget(Ruk_CDataServer*, int32_t configuration, int32_t target, int a, int b) override {
        // The two flags follow the references: configuration 1, target 7, flags 1 and 0 give
        // "modify 1 7 1 0".
        calls.push_back("modify " + std::to_string(configuration) + " " + std::to_string(target) + " " +
                        std::to_string(a) + " " + std::to_string(b));
        return status_;
    }
    std::vector<std::string> calls;

private:
    int16_t status_;
};

// A project made from the installation's template "prjmonoresource"
// (configuration "Config1" on the simulator target 1 with "Resource1"),
// opened through the project structure.
class ConfigurationTest : public zam_test::StructureFixture {
protected:
    void SetUp() override {
        // The workbench is registered before the project opens, so whatever the open reports to
        // the main window already reaches the recording one.
        Zam_SetWorkbench(&workbench_);
        // A fatal failure inside OpenTemplate returns only from that function. The wrapper makes
        // SetUp stop as well, before it uses a project that did not open.
        ASSERT_NO_FATAL_FAILURE(OpenTemplate(views_));
        // Puts the resource's folder on disk, so that a rename of the configuration has a
        // subfolder to carry along. An existing folder is no error here.
        fs::create_directories(folder_ + "/Config1/Resource1");
        // Messages of the open are dropped, because tests compare the complete list or expect it
        // to be empty.
        Messages().Clear();
    }
    void TearDown() override {
        // The structure goes while the workbench is still registered. The registrations are
        // cleared after it, because the workbench ends with this fixture and must not be reached
        // by a later test.
        structure_.reset();
        Zam_SetTargetChanger(nullptr);
        Zam_SetWorkbench(nullptr);
    }

    usermsg::CollectingMessages& Messages() { return install_.Messages(); }
    std::vector<std::string> MessageTexts() { return ruk_test::MessageTexts(Messages()); }

    std::string Text(const std::string& sql) {
        return ruk_test::QueryText(*Server().GetDatabase(), sql);
    }
    // Joins name, status and target into one string such as "Config1|N|1". In SQL a NULL in any
    // part makes the whole result NULL, so "Conf2||1" also shows that the status is an empty text
    // and not NULL.
    std::string RowOf(int32_t configuration) {
        return Text("SELECT [Name] || '|' || [VSCStatus] || '|' || [RefTarget] FROM [Configurations] "
                    "WHERE [RefConfiguration] = " +
                    std::to_string(configuration));
    }
    // Builds a configuration in the model only: it has no row until a test calls SaveElement. The
    // object is handed to the project's tree, and the tests never delete it themselves. Target 1
    // is the simulator that Config1 uses too.
    Zam_CConfiguration* NewConfiguration(const std::string& name) {
        auto* configuration = new Zam_CConfiguration(&Project(), 0, name, "line", "text", "");
        Project().AddChildren(configuration);
        configuration->Create();
        configuration->SetTargetRef(1);
        return configuration;
    }
    // Changes the name in memory and marks the element as modified. Row and folder follow at the
    // next SaveElement, which is also where the name is checked.
    void Rename(Zam_CConfiguration& configuration, const std::string& name) {
        configuration.Modify(&name, nullptr);
        configuration.SetModified(1);
    }
    // A network element of kind `network` and connections of Config1 to it,
    // written to the database; returns the network's reference.
    int32_t AddNetworkRow(int32_t network) {
        Ruk_CTZamNetwork row;
        row.m_RefNet = network;
        // The call writes the new row's reference back into the same object, and that reference is
        // returned below. EXPECT is used because a fatal ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_EQ(Server().DsAddOrUpdateZamNetwork(row), 1);
        return row.m_RefZamNetwork;
    }
    // Writes to the database alone. The model shows the connection only after LoadNetworks or
    // LoadConnections has read the rows.
    void AddConnectionRow(int32_t zamNetwork, int32_t configuration) {
        Ruk_CTConnections row;
        row.m_RefZamNetwork = zamNetwork;
        row.m_RefConfiguration = configuration;
        EXPECT_EQ(Server().DsAddOrUpdateConnections(row, 0), 1);
    }
    // Network kinds 1 "NET_A" (offered by the simulator target) and 2
    // "NET_B" (not offered), then the project's network rows read again.
    void AddNetworkKinds() {
        // Only the networks of the test, not the one the installation's
        // simulator target offers.
        for (const char* table : {"[NetworkList]", "[Net parameters]", "[Network]"})
            Sql(std::string("DELETE FROM ") + table);
        Sql("INSERT INTO [Network] ([RefNet], [Name]) VALUES (1, 'NET_A'), (2, 'NET_B')");
        // Only kind 1 is listed for target 1. That missing entry for kind 2 is what makes a
        // connection to NET_B invalid.
        Sql("INSERT INTO [NetworkList] ([RefTarget], [RefNet]) VALUES (1, 1)");
        // The lists in memory are emptied before they are read again, so no entry of the networks
        // just deleted can stay in them.
        Project().GetNetworks().RemoveAll();
        Server().DsGetNetwork(Project().GetNetworks());
        Config1().GetTargetNetworks().RemoveAll();
        Server().DsGetNetworkForTarget(Config1().GetTargetNetworks(), 1);
    }
    // Picks the connections out of a node's mixed children, in child order. It takes any node, so
    // the same connections can be counted from the configuration's side and from the network's.
    std::vector<Zam_CConnection*> Connections(Zam_CNode& node) {
        std::vector<Zam_CConnection*> out;
        for (Zam_CNode* child : node.GetChildren())
            if (auto* connection = dynamic_cast<Zam_CConnection*>(child)) out.push_back(connection);
        return out;
    }

    ScriptedWorkbench workbench_;
    RecordingView view_;
    // The list handed to OpenTemplate, which makes view_ an observer of the opened project.
    std::vector<Zam_IProjectObserver*> views_{&view_};
};

TEST_F(ConfigurationTest, NewConfigurationWritesItsRowFolderAndPicture) {
    const std::string picture = env_.Path("pictures/plant.bmp");
    fs::create_directories(fs::path(picture).parent_path());
    std::ofstream(picture) << "BMP-DATA";
    Zam_CConfiguration* configuration = NewConfiguration("Conf2");
    // This only notes the path. The save copies the file into the configuration's folder as
    // Config.bmp and then clears the path, as the checks below show.
    configuration->SetBitmapFile(picture);

    configuration->SaveElement(&Project(), true, true);

    ASSERT_EQ(configuration->IsStored(), 1);
    // Reference 1 belongs to Config1 from the template, so a new row must get a higher one.
    ASSERT_GT(configuration->GetReference(), 1);
    // Version-control status 0 is written empty on an addition.
    EXPECT_EQ(RowOf(configuration->GetReference()), "Conf2||1");
    EXPECT_EQ(configuration->GetFolderName(), "Conf2");
    EXPECT_TRUE(fs::is_directory(folder_ + "/Conf2/To Download"));
    std::ifstream copied(folder_ + "/Conf2/Config.bmp");
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string content((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "BMP-DATA");
    EXPECT_TRUE(configuration->GetBitmapFile().empty());
    EXPECT_TRUE(Messages().Entries().empty());
}

TEST_F(ConfigurationTest, UpdateRenamesTheFolderOnlyWhenTheNameChanged) {
    Zam_CConfiguration& configuration = Config1();
    // Two files in the project folder tell the cleanup apart: app.xtc counts as a build file and
    // goes with a rename, while notes.txt belongs to the user and must survive.
    std::ofstream(folder_ + "/app.xtc") << "build";
    std::ofstream(folder_ + "/notes.txt") << "user";

    // Same name: the row is written ("N" for status 0), nothing moves.
    configuration.SetModified(1);
    configuration.SaveElement(&Project(), true, true);
    EXPECT_EQ(RowOf(configuration.GetReference()), "Config1|N|1");
    EXPECT_TRUE(workbench_.renamed.empty());
    EXPECT_TRUE(fs::exists(folder_ + "/app.xtc"));
    EXPECT_TRUE(fs::is_directory(folder_ + "/Config1/To Download"));
    // The save clears the mark, so the next change has to set it again, as Rename does.
    EXPECT_EQ(configuration.IsModified(), 0);

    // New name: the folder moves, the resources follow, the main window is
    // told and the build files go.
    Rename(configuration, "Line2");
    configuration.SaveElement(&Project(), true, true);
    EXPECT_EQ(RowOf(configuration.GetReference()), "Line2|N|1");
    EXPECT_FALSE(fs::exists(folder_ + "/Config1"));
    EXPECT_TRUE(fs::is_directory(folder_ + "/Line2/Resource1"));
    EXPECT_TRUE(fs::is_directory(folder_ + "/Line2/To Download"));
    EXPECT_EQ(configuration.GetFolderName(), "Line2");
    // The list was not cleared after the first save, so a size of one also proves that the save
    // under the same name told the main window nothing.
    ASSERT_EQ(workbench_.renamed.size(), 1u);
    EXPECT_EQ(workbench_.renamed[0].first, &configuration);
    EXPECT_EQ(workbench_.renamed[0].second, "Config1");
    EXPECT_FALSE(fs::exists(folder_ + "/app.xtc"));
    EXPECT_TRUE(fs::exists(folder_ + "/notes.txt"));
    for (Zam_CNode* child : configuration.GetChildren()) {
        if (auto* r = dynamic_cast<Zam_CResource*>(child)) {
            // A resource gives its full path while a configuration gives only the folder's own
            // name, hence the different expectations.
            EXPECT_EQ(r->GetFolderName(), folder_ + "/Line2/Resource1");
        }
    }
}

TEST_F(ConfigurationTest, FailedFolderRenameKeepsTheOldName) {
    Zam_CConfiguration& configuration = Config1();
    // A plain file that already has the new name makes the folder rename fail on disk, although
    // the name itself is valid and unique among the configurations.
    std::ofstream(folder_ + "/Taken") << "an entry of that name";
    Rename(configuration, "Taken");
    view_.messages.clear();

    configuration.SaveElement(&Project(), true, true);

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The configuration can't be renamed!"});
    EXPECT_EQ(configuration.GetName(), "Config1");
    EXPECT_EQ(RowOf(configuration.GetReference()), "Config1|N|1");
    EXPECT_TRUE(fs::is_directory(folder_ + "/Config1/Resource1"));
    EXPECT_TRUE(workbench_.renamed.empty());
    // The list was cleared after Rename, so this announcement comes from the save. The views must
    // hear that the old name is back, or they would go on showing "Taken".
    EXPECT_EQ(view_.Count(ZAM_MSG_ELEMENT_RENAMED), 1);
}

TEST_F(ConfigurationTest, RefusedNameIsCorrectedThroughTheDialog) {
    Zam_CConfiguration* second = NewConfiguration("Conf2");
    second->SaveElement(&Project(), true, true);
    ASSERT_EQ(second->IsStored(), 1);

    // A duplicate: closed once, then an invalid name, then a free one.
    workbench_.answers = {{usermsg::IDCANCEL, ""}, {usermsg::IDOK, "9bad"}, {usermsg::IDOK, "Conf3"}};
    Rename(*second, "Config1");
    view_.messages.clear();
    second->SaveElement(&Project(), true, true);

    // The dialog opens for the duplicate "Config1", again because closing it leaves that name in
    // place, and a third time because "9bad" starts with a digit. "Conf3" ends the loop.
    EXPECT_EQ(workbench_.shownMessages.size(), 3u);
    EXPECT_EQ(second->GetName(), "Conf3");
    EXPECT_EQ(RowOf(second->GetReference()), "Conf3|N|1");
    EXPECT_TRUE(fs::is_directory(folder_ + "/Conf3/To Download"));
    EXPECT_FALSE(fs::exists(folder_ + "/Conf2"));
    // The views get one announcement for the final name, not one for each attempt.
    EXPECT_EQ(view_.Count(ZAM_MSG_ELEMENT_RENAMED), 1);
    EXPECT_TRUE(Messages().Entries().empty());

    // Nobody to answer: the name the database held before comes back, once
    // reported.
    Rename(*second, "Config1");
    // The script is used up, so the dialog answers IDABORT. The name to restore is "Conf3" from
    // the last save, not the original "Conf2".
    second->SaveElement(&Project(), true, true);
    EXPECT_EQ(second->GetName(), "Conf3");
    EXPECT_EQ(RowOf(second->GetReference()), "Conf3|N|1");
    // The list was empty after the first correction and has not been cleared since, so this entry
    // belongs to the second save.
    EXPECT_EQ(Messages().Entries().size(), 1u);

    // A new configuration whose name nobody corrects stays new, without row.
    Zam_CConfiguration* third = NewConfiguration("Config1");
    third->SaveElement(&Project(), true, true);
    EXPECT_EQ(third->IsStored(), 0);
    // The two rows are Config1 and Conf3.
    EXPECT_EQ(Text("SELECT COUNT(*) FROM [Configurations]"), "2");
}

TEST_F(ConfigurationTest, GenerationThreeConfigurationHoldsOneResource) {
    Zam_CConfiguration& configuration = Config1();
    Zam_CResource* resource = nullptr;
    for (Zam_CNode* child : configuration.GetChildren())
        if (auto* r = dynamic_cast<Zam_CResource*>(child)) resource = r;
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(configuration.IsCanInsertNewResource(), 1);
    configuration.SetVelmora3(1);
    // With the switch on, the resource from the template already fills the only place.
    EXPECT_EQ(configuration.IsCanInsertNewResource(), 0);
    // A resource marked as deleted no longer counts, although it is still among the children, so
    // the place is free again.
    resource->SetState(ZAM_STATE_DELETED);
    EXPECT_EQ(configuration.IsCanInsertNewResource(), 1);

    // A dropped resource also needs a valid name.
    Zam_CResource dragged(nullptr, "Dropped", Zam_SPoint{});
    // The place freed above is needed here, so that the name alone decides between this case and
    // the next one.
    EXPECT_EQ(configuration.IsCanDropElement(&dragged, 1), 1);
    Zam_CResource badName(nullptr, "9Dropped", Zam_SPoint{});
    EXPECT_EQ(configuration.IsCanDropElement(&badName, 1), 0);
    // The element's type is checked too: a configuration cannot be dropped into a configuration.
    EXPECT_EQ(configuration.IsCanDropElement(&configuration, 1), 0);
}

TEST_F(ConfigurationTest, LoadConnectionsReusesTheOldIndexes) {
    AddNetworkKinds();
    const int32_t zamNetwork = AddNetworkRow(1);
    for (int i = 0; i < 3; ++i) AddConnectionRow(zamNetwork, Config1().GetReference());
    // Builds the network and its connections from the rows, so the rows must be written before
    // this call.
    Project().LoadNetworks();
    auto* network = dynamic_cast<Zam_CNetwork*>(Project().FindElement(zamNetwork, ZAM_TYPE_NETWORK));
    ASSERT_NE(network, nullptr);
    auto old = Connections(Config1());
    ASSERT_EQ(old.size(), 3u);
    const float indexes[] = {5.0f, 7.0f, 9.0f};
    // GetGraphPosition returns a reference, so the assignment changes the connection itself. The
    // uneven values cannot be mistaken for freshly numbered ones.
    for (size_t i = 0; i < 3; ++i) old[i]->GetGraphPosition() = indexes[i];
    // This row exists only in the database until the rebuild, which must therefore find one
    // connection more than the model has.
    AddConnectionRow(zamNetwork, Config1().GetReference());
    view_.messages.clear();

    // The rebuild replaces the connection objects, so the pointers in old are not used after this
    // call.
    Config1().LoadConnections(&Server());

    auto now = Connections(Config1());
    ASSERT_EQ(now.size(), 4u);
    // The old indexes 5, 7 and 9 are handed out again in order. The fourth connection has no
    // former index and takes the last one, 9.
    const float expected[] = {5.0f, 7.0f, 9.0f, 9.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(now[i]->GetIndex(), expected[i]) << i;
        EXPECT_EQ(now[i]->GetNetworkEnd(), network);
        EXPECT_EQ(now[i]->GetState(), ZAM_STATE_SHOWN);
    }
    // The old connections must leave the network's side as well. If they stayed there, it would
    // hold seven.
    EXPECT_EQ(Connections(*network).size(), 4u);
    EXPECT_EQ(view_.Count(ZAM_MSG_ELEMENT_DELETED), 3);
    EXPECT_EQ(view_.Count(ZAM_MSG_ELEMENT_ADDED), 4);
}

TEST_F(ConfigurationTest, CheckConnectionsReportsNetworksTheTargetDoesNotOffer) {
    AddNetworkKinds();
    const int32_t offered = AddNetworkRow(1);
    const int32_t foreign = AddNetworkRow(2);
    AddConnectionRow(offered, Config1().GetReference());
    AddConnectionRow(foreign, Config1().GetReference());
    Project().LoadNetworks();
    view_.texts.clear();

    Config1().CheckConnections();

    // The whole list is compared, so this also proves that the offered network caused no report.
    EXPECT_EQ(view_.texts, std::vector<std::string>{"Connection from configuration Config1 to network NET_B is invalid."});
    for (Zam_CConnection* connection : Connections(Config1()))
        EXPECT_EQ(connection->IsValid(), connection->GetNetworkEnd()->GetReference() == offered ? 1 : 0);
}

TEST_F(ConfigurationTest, TargetChangeFollowsTheDatabaseAnswer) {
    AddNetworkKinds();
    // Target 7 is given only network 2 and target 1 only network 1, so the network list in the
    // model shows which target it was read for.
    Sql("INSERT INTO [Target] ([RefTarget], [Name], [SM]) VALUES (7, 'OTHER', 2048)");
    Sql("INSERT INTO [NetworkList] ([RefTarget], [RefNet]) VALUES (7, 2)");
    struct Case {
        int16_t status;
        // Chooses the method under test: 1 calls ModifyTargetSave, 0 calls ModifyTarget. With
        // status 3 the message differs accordingly, DsModifyTarget against DsCanModifyTarget.
        int save;
        int result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {2, 0, 0, {}},
        {3, 0, 0, {"DsCanModifyTarget failed!"}},
        {2, 1, 0, {}},
        {3, 1, 0, {"DsModifyTarget failed!"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own changer, so the check for exactly one call covers that case
        // alone.
        FixedTargetChanger changer(c.status);
        Zam_SetTargetChanger(&changer);
        Messages().Clear();
        const int result = c.save ? Config1().ModifyTargetSave(&Server(), 7, 1, 0) : Config1().ModifyTarget(&Server(), 7, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(MessageTexts(), c.messages);
        // A change that was not accepted must leave target, modified mark and network list as they
        // were. The next case relies on that, as they all share one configuration.
        EXPECT_EQ(Config1().GetTargetRef(), 1);
        EXPECT_EQ(Config1().IsModified(), 0);
        ASSERT_EQ(Config1().GetTargetNetworks().GetCount(), 1u);
        ASSERT_EQ(changer.calls.size(), 1u);
    }

    // Accepted: the model takes the new target and its networks.
    FixedTargetChanger accept(1);
    Zam_SetTargetChanger(&accept);
    EXPECT_EQ(Config1().ModifyTargetSave(&Server(), 7, 1, 0), 1);
    EXPECT_EQ(accept.calls, std::vector<std::string>{"modify 1 7 1 0"});
    EXPECT_EQ(Config1().GetTargetRef(), 7);
    // The target is changed in memory too, and the mark makes the next save write the
    // configuration's row.
    EXPECT_EQ(Config1().IsModified(), 1);
    auto* row = Config1().GetTargetNetworks().GetAt<Ruk_CQNetwork>(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_RefNet, 2);
    EXPECT_EQ(Zam_CConfiguration::GetTargetSmValue(&Project(), 7), 2048);

    // Already changed in the database: no question.
    EXPECT_EQ(Config1().ModifyTarget(&Server(), 1, 1), 1);
    // The single call is the one from the accepted change above: this time the changer was not
    // asked, yet the model took target 1.
    EXPECT_EQ(accept.calls.size(), 1u);
    EXPECT_EQ(Config1().GetTargetRef(), 1);
}

TEST_F(ConfigurationTest, RemoveDeletesFolderAndRow) {
    Zam_CConfiguration* configuration = NewConfiguration("Conf2");
    configuration->SaveElement(&Project(), true, true);
    // The reference is read before the removal, since the row is looked up by it afterwards.
    const int32_t reference = configuration->GetReference();
    // Delete comes before RemoveElement, which then takes away the folder and the row.
    configuration->Delete();

    configuration->RemoveElement(&Project(), true, true);

    EXPECT_FALSE(fs::exists(folder_ + "/Conf2"));
    EXPECT_TRUE(fs::is_directory(folder_ + "/Config1"));
    EXPECT_EQ(RowOf(reference), "<none>");
    EXPECT_EQ(workbench_.removed, std::vector<Zam_CProjectElement*>{configuration});
}

}  // namespace
