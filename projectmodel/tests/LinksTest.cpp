// Resource links, networks and connections: when an undo brings them back,
// how each is written to the database, and the change of a network's kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/tests/ModelFixture.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;

namespace {


// Exercises links between resources and connections between networks and configurations, first
// purely in memory, then against the database of an opened template project. Both kinds of element
// hang under two parents at once, so the tests look them up from either end with ChildrenOf, which
// picks out the children of one class. The database tests either attach new elements to both ends,
// call Create and SaveElement and compare the rows through SQL, or store rows first and let the
// model load them. The fixture replaces the network tables and refills the model's lists before
// each test, and its view records what the project announces.
template <class T>
std::vector<T*> ChildrenOf(const Zam_CNode& node) {
    std::vector<T*> out;
    for (Zam_CNode* child : node.GetChildren())
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
    return out;
}

// ---------------------------------------------------------------------------
// Bringing links and connections back (no database).

TEST(LinkStatesTest, AddAndAddChildFollowTheEnds) {
    Zam_CConfiguration configuration(nullptr, 1, "Config1", "", "", "");
    auto* start = new Zam_CResource(&configuration, "R1", Zam_SPoint{});
    auto* destination = new Zam_CResource(&configuration, "R2", Zam_SPoint{});
    configuration.AddChildren(start);
    configuration.AddChildren(destination);
    auto* link = new Zam_CResourceLink(start, destination, 4);
    // A link is a child of both its resources, so it has to be added to each of them.
    start->AddChildren(link);
    destination->AddChildren(link);
    Zam_CNetwork network(nullptr);
    auto* connection = new Zam_CConnection(&network, &configuration, 0);
    network.AddChildren(connection);
    configuration.AddChildren(connection);

    // One row sets the states of the element and its two ends, makes one call and names the state
    // expected afterwards.
    struct Case {
        Zam_CProjectElement* element;
        bool addChild;  // AddChild instead of Add
        int16_t state;
        int16_t firstEnd;
        int16_t secondEnd;
        int16_t expected;
    };
    Zam_CProjectElement* first = start;
    Zam_CProjectElement* second = destination;
    // A link returns only if neither end is at 2 or 3: with ends 2 and 1, Add leaves it deleted.
    // AddChild revives only what was deleted with its ancestor, so a link or connection that was
    // itself deleted stays deleted even with both ends at 1. A connection is less strict than a
    // link: ends 3 and 3 still bring it back, while a second end at 2 does not.
    const Case cases[] = {
        {link, false, ZAM_STATE_PROPERTIES_CHANGED, 1, 1, ZAM_STATE_PENDING_ALL_VIEWS},
        {link, false, ZAM_STATE_SHOWN, 1, 1, ZAM_STATE_SHOWN},
        {link, false, ZAM_STATE_DELETED, 2, 1, ZAM_STATE_DELETED},
        {link, false, ZAM_STATE_DELETED, 1, 3, ZAM_STATE_DELETED},
        {link, true, ZAM_STATE_DELETED_WITH_ANCESTOR, 1, 1, ZAM_STATE_PENDING_ALL_VIEWS},
        {link, true, ZAM_STATE_DELETED, 1, 1, ZAM_STATE_DELETED},
        {link, true, ZAM_STATE_DELETED_WITH_ANCESTOR, 3, 1, ZAM_STATE_DELETED_WITH_ANCESTOR},
        {connection, true, ZAM_STATE_DELETED_WITH_ANCESTOR, 3, 3, ZAM_STATE_PENDING_ALL_VIEWS},
        {connection, true, ZAM_STATE_DELETED_WITH_ANCESTOR, 1, 2, ZAM_STATE_DELETED_WITH_ANCESTOR},
        {connection, true, ZAM_STATE_DELETED, 1, 1, ZAM_STATE_DELETED},
    };
    // The same link and connection serve all rows, so each row sets every state it depends on and
    // the order of the rows does not matter.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The ends of a link are the two resources, those of a connection the network and the
        // configuration.
        const bool isLink = c.element == link;
        (isLink ? first : static_cast<Zam_CProjectElement*>(&network))->SetState(c.firstEnd);
        (isLink ? second : static_cast<Zam_CProjectElement*>(&configuration))->SetState(c.secondEnd);
        // Set after the ends, so that the call starts from exactly this state.
        c.element->SetState(c.state);
        if (c.addChild)
            c.element->AddChild();
        else
            c.element->Add();
        EXPECT_EQ(c.element->GetState(), c.expected) << "case " << i;
    }

    // A link and a connection leave both ends when destroyed.
    configuration.RemoveChildren(start);
    // The resource was taken out of the configuration first. Its link goes with it, so neither
    // pointer may be used from here on.
    delete start;
    EXPECT_TRUE(ChildrenOf<Zam_CResourceLink>(*destination).empty());
    // Deleted without a RemoveChildren on either parent: the two checks below show that the
    // destructor detaches it from both.
    delete connection;
    EXPECT_TRUE(ChildrenOf<Zam_CConnection>(network).empty());
    EXPECT_TRUE(ChildrenOf<Zam_CConnection>(configuration).empty());
}

// ---------------------------------------------------------------------------
// Saving and changing networks (template project "prjmonoresource").

class LinksTest : public zam_test::StructureFixture {
protected:
    // The tables are changed after the project was opened, so the lists already in memory have to
    // be emptied and read again, or the tests would work with the template's networks. A failed
    // opening ends SetUp at once, before the project is touched.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenTemplate(views_));
        // Kinds 1 and 2 offered by the simulator target, 3 not.
        // Only the networks of the test, not the one the installation's
        // simulator target offers.
        for (const char* table : {"[NetworkList]", "[Net parameters]", "[Network]"})
            Sql(std::string("DELETE FROM ") + table);
        Sql("INSERT INTO [Network] ([RefNet], [Name]) VALUES (1, 'NET_A'), (2, 'NET_B'), (3, 'NET_C')");
        Sql("INSERT INTO [NetworkList] ([RefTarget], [RefNet]) VALUES (1, 1), (1, 2)");
        // Emptied before the refill, so that the list holds just the three kinds inserted above.
        Project().GetNetworks().RemoveAll();
        Server().DsGetNetwork(Project().GetNetworks());
        // The same for target 1, whose list then holds kinds 1 and 2.
        Config1().GetTargetNetworks().RemoveAll();
        Server().DsGetNetworkForTarget(Config1().GetTargetNetworks(), 1);
        install_.Messages().Clear();
    }

    // Joins the rows of a one-column query with semicolons, so two rows 9600 and 502 give
    // "9600;502" and one string comparison checks both values and order.
    std::string Text(const std::string& sql) {
        return ruk_test::QueryColumn(*Server().GetDatabase(), sql, ";");
    }
    // The leading "0" turns an empty result into 0, where std::stoi would throw; "17" becomes
    // "017" and still reads as 17. Of several rows only the first counts, since parsing stops at
    // the semicolon.
    int32_t Number(const std::string& sql) { return std::stoi("0" + Text(sql)); }
    // A second resource of Config1, stored and in the model.
    Zam_CResource* AddSecondResource() {
        // The row comes first because the database assigns its key; the key is then read back by
        // name and given to the model object, so that both agree.
        Sql("INSERT INTO [Resources] ([Name], [RefConfiguration], [ResourceNb]) VALUES ('Resource2', 1, 2)");
        const int32_t second = Number("SELECT [RefResource] FROM [Resources] WHERE [Name] = 'Resource2'");
        auto* resource =
            new Zam_CResource(&Config1(), second, "Resource2", "", "", "", 2, Zam_SPoint{}, "", "", 0, 0, 0);
        Config1().AddChildren(resource);
        return resource;
    }
    // Returns a network that is in the project but not yet saved, so a test can add parameters
    // before its first SaveElement. The kind is a [RefNet] value from [Network].
    Zam_CNetwork* NewNetwork(int32_t kind) {
        auto* network = new Zam_CNetwork(&Project());
        Project().AddChildren(network);
        network->Create();
        network->SetNetworkRef(kind);
        return network;
    }

    // Keeps only the messages about connections, so a test can compare the whole list without the
    // announcements for networks or resources. Texts are all kept.
    class TextView : public Zam_IProjectObserver {
    public:
        void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement*) override {
            if (wParam == ZAM_TYPE_CONNECTION) messages.push_back(message);
        }
        void OnProjectText(int, uint32_t, const std::string& text) override { texts.push_back(text); }
        std::vector<int> messages;
        std::vector<std::string> texts;
    };

    // The structure holds the address of views_, which points to view_. Both outlive it because
    // the base fixture's TearDown destroys the structure before any member goes.
    TextView view_;
    std::vector<Zam_IProjectObserver*> views_{&view_};
};

// The same SaveElement call inserts, updates or deletes the row, depending on what was done to the
// link before it.
TEST_F(LinksTest, ResourceLinkIsAddedRewrittenAndDeleted) {
    auto* r2 = AddSecondResource();
    const int32_t second = r2->GetReference();
    auto* r1 = ChildrenOf<Zam_CResource>(Config1()).front();
    auto* link = new Zam_CResourceLink(r1, r2, 0);
    r1->AddChildren(link);
    r2->AddChildren(link);
    link->Create();

    link->SaveElement(&Project(), true, true);
    ASSERT_EQ(link->IsStored(), 1);
    // Read after the save, when the link carries the key of its stored row.
    const std::string key = std::to_string(link->GetReference());
    EXPECT_EQ(Text("SELECT [RefStartResource] || '>' || [RefDesResource] FROM [Resource links] WHERE "
                   "[RefResourceLink] = " + key),
              std::to_string(r1->GetReference()) + ">" + std::to_string(second));

    // A rewrite keeps what the model does not hold.
    Sql("UPDATE [Resource links] SET [RefNet] = 2 WHERE [RefResourceLink] = " + key);
    // Marks the link for rewriting. The 2 in [RefNet] was set through SQL alone, so it survives
    // only if the save starts from the stored row.
    link->SetModified(1);
    link->SaveElement(&Project(), true, true);
    EXPECT_EQ(Text("SELECT [RefNet] FROM [Resource links] WHERE [RefResourceLink] = " + key), "2");
    EXPECT_EQ(link->IsModified(), 0);

    link->Delete();
    link->SaveElement(&Project(), true, true);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM [Resource links]"), "0");
}

// Rewriting modified links (a status change marks every link of a
// resource) looks each link's stored row up by its key: saving them grows
// with their number, not with its square.
TEST_F(LinksTest, RewritingManyLinksGrowsWithTheirNumber) {
    auto* r2 = AddSecondResource();
    auto* r1 = ChildrenOf<Zam_CResource>(Config1()).front();
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Each run starts with an empty table, so the count checked at the end covers its own
            // links only.
            Sql("DELETE FROM [Resource links]");
            std::vector<Zam_CResourceLink*> links;
            for (int i = 0; i < count; ++i) {
                auto* link = new Zam_CResourceLink(r1, r2, 0);
                r1->AddChildren(link);
                r2->AddChildren(link);
                link->Create();
                link->SaveElement(&Project(), true, true);
                links.push_back(link);
            }
            // Set behind the model's back: a row that was replaced instead of updated would lose
            // the 2 and be missing from the count below.
            Sql("UPDATE [Resource links] SET [RefNet] = 2");
            for (Zam_CResourceLink* link : links) link->SetModified(1);
            // Only the second save of each link is timed; creating, inserting and marking the
            // links stay outside.
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (Zam_CResourceLink* link : links) link->SaveElement(&Project(), true, true);
            });
            EXPECT_EQ(Number("SELECT COUNT(*) FROM [Resource links] WHERE [RefNet] = 2"), count);
            return seconds;
        },
        300);
}

// Reading a resource's links again (after another program changed them)
// takes its links away and loads the stored ones in time of the links and
// resources: each end drops its links in one pass, and the resources are
// looked up once, not once per link.
TEST_F(LinksTest, ReadingAResourcesLinksAgainGrowsWithTheLinks) {
    auto* hub = ChildrenOf<Zam_CResource>(Config1()).front();
    std::vector<Zam_CResource*> others;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Clears away the resources of the previous run, each taken out of the configuration
            // before it is deleted.
            for (Zam_CResource* other : others) {
                Config1().RemoveChildren(other);
                delete other;  // and its links
            }
            others.clear();
            Sql("DELETE FROM [Resource links]");
            for (int i = 0; i < count; ++i) {
                // References from 100000 and numbers from 1000 keep clear of the template's
                // resource. These resources exist in the model only, not in [Resources].
                auto* other = new Zam_CResource(&Config1(), 100000 + i, "R" + std::to_string(i), "", "", "", 1000 + i,
                                                Zam_SPoint{}, "", "", 0, 0, 0);
                Config1().AddChildren(other);
                others.push_back(other);
            }
            // The recursive query yields 0 to count - 1 and inserts everything in one statement: a
            // count of 3 gives links from the hub to 100000, 100001 and 100002.
            Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(count - 1) + ") INSERT INTO [Resource links] ([RefStartResource], [RefDesResource]) " +
                "SELECT " + std::to_string(hub->GetReference()) + ", 100000 + i FROM n");
            // The first call loads the links, so the timed one has a full set to drop as well as
            // to load.
            hub->RefreshLinks(&Project());
            const double seconds = plat::testsupport::SecondsOf([&] { hub->RefreshLinks(&Project()); });
            // Exactly count links, not twice as many, shows that the second reading replaced the
            // first.
            EXPECT_EQ(ChildrenOf<Zam_CResourceLink>(*hub).size(), static_cast<size_t>(count));
            // The far end must have dropped its old link too, or it would hold two.
            EXPECT_EQ(ChildrenOf<Zam_CResourceLink>(*others.back()).size(), 1u);
            return seconds;
        },
        500);
    // The resources of the last run are still in the configuration, as the cleanup above runs only
    // at the start of a run.
    for (Zam_CResource* other : others) {
        Config1().RemoveChildren(other);
        delete other;
    }
}

TEST_F(LinksTest, NewNetworkAndConnectionCarryTheirNewReferences) {
    Sql("INSERT INTO [Net parameters] ([Name], [RefNet], [Number]) VALUES ('Speed', 1, 1), ('Port', 1, 2)");
    Sql("INSERT INTO [ConnectPara] ([Name], [RefNet], [Number]) VALUES ('Address', 1, 1)");
    // The database assigns the keys of the definitions, so they are looked up by name.
    const int32_t speed = Number("SELECT [RefNetParameters] FROM [Net parameters] WHERE [Name] = 'Speed'");
    const int32_t port = Number("SELECT [RefNetParameters] FROM [Net parameters] WHERE [Name] = 'Port'");
    const int32_t address = Number("SELECT [RefConnectPara] FROM [ConnectPara]");

    Zam_CNetwork* network = NewNetwork(1);
    for (auto [definition, value] : {std::pair{speed, "9600"}, std::pair{port, "502"}}) {
        // The row names its definition but not its network, which has no stored reference yet. The
        // save has to fill that in, and the query by [RefZamNetwork] below proves it.
        auto row = std::make_unique<Ruk_CTInstanceOfNetParameters>();
        row->m_RefNetParameters = definition;
        row->m_Value = value;
        network->GetParameters().AddTail(std::move(row));
    }
    network->SaveElement(&Project(), true, true);
    ASSERT_EQ(network->IsStored(), 1);
    const std::string net = std::to_string(network->GetReference());
    EXPECT_EQ(Text("SELECT [RefNet] FROM [Zam Network] WHERE [RefZamNetwork] = " + net), "1");
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Net parameters] WHERE [RefZamNetwork] = " + net +
                   " ORDER BY [RefNetParameters]"),
              "9600;502");

    // Index 0 is the speed, which was added first. The value is changed directly in the row, so
    // the network is marked modified by hand; the port must keep its 502.
    network->GetParameters().GetAt<Ruk_CTInstanceOfNetParameters>(0)->m_Value = "19200";
    network->SetModified(1);
    network->SaveElement(&Project(), true, true);
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Net parameters] WHERE [RefZamNetwork] = " + net +
                   " ORDER BY [RefNetParameters]"),
              "19200;502");

    // A connection marked invalid is written, then reported once more.
    auto* connection = new Zam_CConnection(network, &Config1(), 0);
    network->AddChildren(connection);
    Config1().AddChildren(connection);
    connection->Create();
    // As with the network, the row is added without the reference of its connection, which exists
    // only after the save.
    auto value = std::make_unique<Ruk_CTInstanceOfConnectPara>();
    value->m_RefConnectPara = address;
    value->m_Value = "12";
    connection->GetParameters().AddTail(std::move(value));
    connection->SetValid(0);
    // Drops earlier texts, so the comparison below sees just what this save reports.
    view_.texts.clear();
    connection->SaveElement(&Project(), true, true);
    ASSERT_EQ(connection->IsStored(), 1);
    const std::string key = std::to_string(connection->GetReference());
    EXPECT_EQ(Text("SELECT [RefZamNetwork] || ':' || [RefConfiguration] FROM [Connections] WHERE [RefConnection] = " +
                   key),
              net + ":1");
    // (the network's own connection parameters, the simulator's address among them, get their rows too)
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of ConnectPara] WHERE [RefConnection] = " + key +
                   " AND [RefConnectPara] = " + std::to_string(address)),
              "12");
    // Comparing the whole list also fails on a second report. NET_A is the name of kind 1 in
    // [Network].
    EXPECT_EQ(view_.texts, std::vector<std::string>{"Connection from configuration Config1 to network NET_A is invalid."});

    // Deleted elements take their rows with them.
    connection->Delete();
    connection->SaveElement(&Project(), true, true);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM [Connections]"), "0");
    network->Delete();
    network->SaveElement(&Project(), true, true);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM [Zam Network]"), "0");
}

// Changes the kind of a network that has two stored connections, once with success and once
// refused by the user.
TEST_F(LinksTest, ModifyNetworkRebuildsTheConnectionsOrLeavesThemAlone) {
    Ruk_CTZamNetwork row;
    row.m_RefNet = 1;
    // The call also puts the new key into the row; the connections and the lookup below use it.
    ASSERT_EQ(Server().DsAddOrUpdateZamNetwork(row), 1);
    for (int i = 0; i < 2; ++i) {
        Ruk_CTConnections connection;
        connection.m_RefZamNetwork = row.m_RefZamNetwork;
        connection.m_RefConfiguration = 1;
        ASSERT_EQ(Server().DsAddOrUpdateConnections(connection, 0), 1);
    }
    // Builds the network and its connections in the model from the rows just stored.
    Project().LoadNetworks();
    auto* network = dynamic_cast<Zam_CNetwork*>(Project().FindElement(row.m_RefZamNetwork, ZAM_TYPE_NETWORK));
    ASSERT_NE(network, nullptr);
    ASSERT_EQ(ChildrenOf<Zam_CConnection>(*network).size(), 2u);
    // Forgets what was announced while loading.
    view_.messages.clear();

    ASSERT_EQ(network->ModifyNetwork(&Server(), 2), 1);
    EXPECT_EQ(network->GetNetworkRef(), 2);
    EXPECT_EQ(network->IsModified(), 1);
    // Fetched again because the change replaces the connection objects; pointers taken before it
    // would be stale.
    const auto rebuilt = ChildrenOf<Zam_CConnection>(*network);
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(ChildrenOf<Zam_CConnection>(Config1()).size(), 2u);
    // The table holds exactly the two new references, so the old rows are gone and the new ones
    // are already stored, although the network itself is still marked modified.
    EXPECT_EQ(Text("SELECT [RefConnection] FROM [Connections] ORDER BY [RefConnection]"),
              std::to_string(rebuilt[0]->GetReference()) + ";" + std::to_string(rebuilt[1]->GetReference()));
    // Both old connections are announced as deleted before the first new one is announced as
    // added.
    EXPECT_EQ(view_.messages, (std::vector<int>{ZAM_MSG_ELEMENT_DELETED, ZAM_MSG_ELEMENT_DELETED,
                                                ZAM_MSG_ELEMENT_ADDED, ZAM_MSG_ELEMENT_ADDED}));

    // Kind 3 would lose the connections; the user says no.
    install_.Messages().ScriptAnswers({usermsg::IDNO});
    view_.messages.clear();
    // The first change left the flag at 1; it is reset so that the check below can tell whether a
    // refused change sets it.
    network->SetModified(0);
    EXPECT_EQ(network->ModifyNetwork(&Server(), 3), 0);
    EXPECT_EQ(network->GetNetworkRef(), 2);
    EXPECT_EQ(network->IsModified(), 0);
    // Compares pointers, so the connections must be the very same objects and not equal copies.
    EXPECT_EQ(ChildrenOf<Zam_CConnection>(*network), rebuilt);
    EXPECT_TRUE(view_.messages.empty());
}

}  // namespace
