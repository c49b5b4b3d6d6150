/*
 * Checks how Zam_CGraphFile writes the layout of a project tree to project.gpm and reads it back.
 * Small element classes implement the graph interfaces and keep the layout in plain fields that
 * the tests can set and compare. In the file, a header such as "Resource:3" names an element and
 * the line after it holds its values; a resource has a further line for its tree titles. LoadGraph
 * finds the element by the header, decodes the values into it and then places resources that the
 * file does not name. The project needs its folder name before a load or save, since the file lies
 * in that folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"

namespace {

class Element : public Zam_CProjectElement {
public:
    Element(Zam_CNode* parent, uint16_t type, const std::string& name, int32_t reference = 0)
        : Zam_CProjectElement(parent, reference, name, "", "", type) {
        // Hooks the node into the tree while it is still being built: the derived part, such as a
        // Configuration's layout, does not exist yet at this point. A null parent makes a root.
        if (parent) parent->AddChildren(this);
    }
};

class Configuration : public Element, public Zam_IGraphConfiguration {
public:
    Configuration(Zam_CNode* parent, const std::string& name) : Element(parent, ZAM_TYPE_CONFIGURATION, name) {}
    // Hands out a reference, so loading writes straight into the field the tests compare.
    Zam_SGraphConfiguration& GetGraphLayout() override { return layout; }
    Zam_SGraphConfiguration layout;
};

class Resource : public Element, public Zam_IGraphResource {
public:
    Resource(Zam_CNode* parent, int32_t number)
        : Element(parent, ZAM_TYPE_RESOURCE, "R" + std::to_string(number)), number(number),
          record({10.0f, 20.0f}, this) {}
    int32_t GetResourceNumber() const override { return number; }
    Zam_CGraphResource& GetGraphResource() override { return record; }
    void RefreshPosition(Zam_CGraphResource* r) override { refreshed = r; }
    // A title does not add itself to its parent as Element does, so it is added here.
    Zam_CTreeTitle* AddTitle(uint16_t section) {
        auto* title = new Zam_CTreeTitle(this, "T", section);
        AddChildren(title);
        return title;
    }
    int32_t number;
    // Starts at x 10, y 20 with the default size 230 by 220, which is why the untouched Resource:4
    // is written as "1;20.00;10.00;230.00;220.00;230.00;220.00".
    Zam_CGraphResource record;
    // Stays null until the record calls back, which lets the tests tell a save that refreshes from
    // one that does not.
    Zam_CGraphResource* refreshed = nullptr;
};

class Network : public Element, public Zam_IGraphNetwork {
public:
    Network(Zam_CNode* parent, int32_t reference) : Element(parent, ZAM_TYPE_NETWORK, "N", reference) {}
    Zam_SGraphNetwork& GetGraphLayout() override { return layout; }
    Zam_SGraphNetwork layout;
};

class Connection : public Element, public Zam_IGraphConnection {
public:
    Connection(Zam_CNode* parent, int32_t reference) : Element(parent, ZAM_TYPE_CONNECTION, "C", reference) {}
    float& GetGraphPosition() override { return position; }
    float position = 0.0f;
};

// The common tree: one configuration holding two resources and a connection, with a network
// directly under the project. The order of creation is the order of the entries in kGolden.
struct Model {
    explicit Model(const std::string& folder) : project(nullptr, ZAM_TYPE_PROJECT, "Prj") {
        project.SetFolderName(folder);
        conf = new Configuration(&project, "Conf");
        res = new Resource(conf, 3);
        t1 = res->AddTitle(0);
        t2 = res->AddTitle(1);
        // Stands between the titles on purpose: the expansion line must still count t1, t2 and t3
        // as its fields one to three and pass over other children.
        new Element(res, ZAM_TYPE_PROGRAM, "P");
        t3 = res->AddTitle(2);
        bare = new Resource(conf, 4);
        connection = new Connection(conf, 12);
        network = new Network(&project, 7);
    }
    // The root is held by value; the pointers below refer to nodes in its tree.
    Element project;
    Configuration* conf;
    Resource* res;
    Resource* bare;
    Zam_CTreeTitle *t1, *t2, *t3;
    Connection* connection;
    Network* network;
};

// Lines end in CR LF. A configuration has x;y;layout1;layout2;width;height, a resource display;y;x
// and four sizes, with y before x. Its second line has one flag per title with a trailing
// semicolon, and stays empty for Resource:4, which has no titles. Numbers with a fraction get two
// decimals, a connection's position six.
const char kGolden[] =
    "Configuration:Conf\r\n"
    "12.50;-3.00;2;5;300.25;150.00\r\n"
    "Resource:3\r\n"
    "0;40.00;15.50;230.00;220.00;100.00;99.99\r\n"
    "1;0;1;\r\n"
    "Resource:4\r\n"
    "1;20.00;10.00;230.00;220.00;230.00;220.00\r\n"
    "\r\n"
    "Connect:12\r\n"
    "0.125000\r\n"
    "Network:7\r\n"
    "33.30;4\r\n";

void Fill(Model& m) {
    // The last member is `expanded`. With 1 the file gets 300.25 by 150.00; with 0 it would get
    // the reduced size 80 by 40.
    m.conf->layout = {12.5f, -3.0f, 2, 5, 300.25f, 150.0f, 80.0f, 40.0f, 1};
    m.res->record.Save(0, 40.0f, 15.5f, 230.0f, 220.0f, 100.0f, 99.99f, 0);
    // t2 stays collapsed, which gives the line "1;0;1;".
    m.t1->SetExpanded(1);
    m.t3->SetExpanded(1);
    m.connection->position = 0.125f;
    m.network->layout = {33.3f, 4};
}

TEST(GraphFile, WritesTheLayoutFileByteExactly) {
    plat::testsupport::TestEnv env;
    Model m(env.Root());
    Fill(m);
    // Deleted elements are left out.
    auto* gone = new Configuration(&m.project, "Gone");
    // Both deleted states are tried, one on a configuration and one on a resource of a live
    // configuration. A line for either would break the comparison with kGolden.
    gone->SetState(ZAM_STATE_DELETED);
    auto* goneRes = new Resource(m.conf, 9);
    goneRes->SetState(ZAM_STATE_DELETED_WITH_ANCESTOR);
    Zam_CGraphFile(&m.project).SaveGraph();
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("project.gpm")), kGolden);
}

TEST(GraphFile, ReducedConfigurationWritesItsReducedSize) {
    plat::testsupport::TestEnv env;
    Model m(env.Root());
    Fill(m);
    m.conf->layout.expanded = 0;
    Zam_CGraphFile file(&m.project);
    // Only the last two fields change against kGolden, and the coded line carries no line end.
    EXPECT_EQ(file.CodeGraphConf(m.conf), "12.50;-3.00;2;5;80.00;40.00");
}

TEST(GraphFile, RoundTripsPositionsAndExpansion) {
    plat::testsupport::TestEnv env;
    {
        // This model is gone before the second one loads, so the values checked below can come
        // only from the file.
        Model m(env.Root());
        Fill(m);
        Zam_CGraphFile(&m.project).SaveGraph();
    }
    Model m(env.Root());
    Zam_CGraphFile(&m.project).LoadGraph();
    EXPECT_FLOAT_EQ(m.conf->layout.x, 12.5f);
    EXPECT_FLOAT_EQ(m.conf->layout.y, -3.0f);
    EXPECT_EQ(m.conf->layout.layout1, 2);
    EXPECT_EQ(m.conf->layout.layout2, 5);
    EXPECT_FLOAT_EQ(m.conf->layout.expandedWidth, 300.25f);
    EXPECT_FLOAT_EQ(m.conf->layout.expandedHeight, 150.0f);
    int display;
    float v[6];
    m.res->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(display, 0);
    const float expected[6] = {40.0f, 15.5f, 230.0f, 220.0f, 100.0f, 99.99f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
    // Loading fills the record without calling back to the resource.
    EXPECT_EQ(m.res->refreshed, nullptr);
    EXPECT_EQ(m.t1->IsExpanded(), 1);
    EXPECT_EQ(m.t2->IsExpanded(), 0);
    EXPECT_EQ(m.t3->IsExpanded(), 1);
    EXPECT_FLOAT_EQ(m.connection->position, 0.125f);
    EXPECT_FLOAT_EQ(m.network->layout.position, 33.3f);
    EXPECT_EQ(m.network->layout.line, 4);
    // Saving what was read gives the same bytes.
    Zam_CGraphFile(&m.project).SaveGraph();
    // The file has no field for `expanded`, so a loaded model does not get it back. It is set by
    // hand, because kGolden holds the expanded size.
    m.conf->layout.expanded = 1;
    Zam_CGraphFile(&m.project).SaveGraph();
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("project.gpm")), kGolden);
}

TEST(GraphFile, ANetworksOwnNameIsAThirdFieldThatOlderFilesDoNotHave) {
    plat::testsupport::TestEnv env;
    {
        Element project(nullptr, ZAM_TYPE_PROJECT, "Prj");
        project.SetFolderName(env.Root());
        auto* network = new Zam_CNetwork(&project);
        project.AddChildren(network);
        network->SetOwnName("Network2");
        network->GetGraphLayout().position = 40.0f;
        Zam_CGraphFile(&project).SaveGraph();
    }
    const std::string written = plat::testsupport::TestEnv::ReadFile(env.Path("project.gpm"));
    EXPECT_NE(written.find("Network:1\r\n40.00;0;Network2\r\n"), std::string::npos) << written;
    // The same position must be read from both forms. Where the third field is missing, the name
    // is empty.
    for (const auto& [line, name] : {std::pair<std::string, std::string>{"40.00;0;Network2", "Network2"},
                                     {"40.00;0", ""}}) {
        env.WriteFile("project.gpm", "Network:1\r\n" + line + "\r\n");
        Element project(nullptr, ZAM_TYPE_PROJECT, "Prj");
        project.SetFolderName(env.Root());
        auto* network = new Zam_CNetwork(&project);
        project.AddChildren(network);
        Zam_CGraphFile(&project).LoadGraph();
        EXPECT_EQ(network->GetName(), name) << line;
        EXPECT_FLOAT_EQ(network->GetGraphLayout().position, 40.0f) << line;
    }
}

TEST(GraphFile, DecodesOddLines) {
    plat::testsupport::TestEnv env;
    Model m(env.Root());
    Zam_CGraphFile file(&m.project);
    int display;
    float v[6];

    // Seven fields count: the last size becomes 4, and 77 and 88 are dropped.
    file.DecodeGraphRes(m.res, "1;5;6;1;2;3;4;77;88");  // extra fields ignored
    m.res->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(display, 1);
    EXPECT_FLOAT_EQ(v[0], 5.0f);
    EXPECT_FLOAT_EQ(v[5], 4.0f);

    // -5, "nan" and "x" each become 0 without shifting the fields after them, so the 2 still lands
    // in v[3]. Fields that are missing read as 0. Raising a negative place to 0 belongs to
    // resource lines: a configuration keeps its y of -3.00 in the round trip.
    file.DecodeGraphRes(m.res, "1;-5;nan;x;2");  // negative / non-number positions, missing fields
    m.res->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    EXPECT_FLOAT_EQ(v[3], 2.0f);
    EXPECT_FLOAT_EQ(v[4], 0.0f);

    // Set to values the line does not contain, so it shows that a four-field line leaves the
    // expanded size alone.
    m.conf->layout.expandedWidth = 9.0f;
    m.conf->layout.expandedHeight = 8.0f;
    file.DecodeGraphConf(m.conf, "1.5;2.5;3;4");  // older four-field line
    EXPECT_FLOAT_EQ(m.conf->layout.x, 1.5f);
    EXPECT_EQ(m.conf->layout.layout2, 4);
    EXPECT_FLOAT_EQ(m.conf->layout.expandedWidth, 9.0f);
    EXPECT_FLOAT_EQ(m.conf->layout.expandedHeight, 8.0f);

    // An empty line is decoded as well: x goes from 1.5 to 0 and does not keep its value.
    file.DecodeGraphConf(m.conf, "");
    EXPECT_FLOAT_EQ(m.conf->layout.x, 0.0f);

    // Expanded beforehand, so the "0" below has to collapse it. The third title has no field and
    // ends up collapsed.
    m.t1->SetExpanded(1);
    file.DecodeTreeExpand(m.bare, "");  // no titles: nothing happens
    file.DecodeTreeExpand(m.res, "0;1");
    EXPECT_EQ(m.t1->IsExpanded(), 0);
    EXPECT_EQ(m.t2->IsExpanded(), 1);
    EXPECT_EQ(m.t3->IsExpanded(), 0);

    // A very large position is kept as a float, while a line number that is no number becomes 0.
    file.DecodeGraphNetwork(m.network, "99999999999999;abc");
    EXPECT_FLOAT_EQ(m.network->layout.position, 99999999999999.0f);
    EXPECT_EQ(m.network->layout.line, 0);
}

TEST(GraphFile, ReadsByExactNameAndSkipsUnknownElements) {
    plat::testsupport::TestEnv env;
    Model m(env.Root());
    // Differs from "Conf" in case alone. A lookup that ignored case would give both configurations
    // the same values.
    auto* upper = new Configuration(&m.project, "CONF");
    env.WriteFile("project.gpm",
                  "Configuration:CONF\r\n1;1;1;1;1;1\r\n"
                  "Configuration:Conf\r\n2;2;2;2;2;2\r\n"
                  "Resource:99\r\n"
                  "Network:7\r\n5.5;6\r\n"        // taken: the unknown resource took no line
                  "Network:8\r\n1;1\r\n"          // unknown network; its line is passed over
                  "Connect:500\r\n0.5\r\n"        // unknown reference: no connection under the network
                  "Resource:3\n"                  // last lines may lack CR and the expansion line
                  "0;1;2;3;4;5;6");
    Zam_CGraphFile(&m.project).LoadGraph();
    EXPECT_FLOAT_EQ(upper->layout.x, 1.0f);
    EXPECT_FLOAT_EQ(m.conf->layout.x, 2.0f);
    EXPECT_FLOAT_EQ(m.network->layout.position, 5.5f);
    EXPECT_EQ(m.network->layout.line, 6);
    // The model's one connection lies under the configuration, so reference 500 has no network
    // connection to fall back on and its 0.5 is dropped.
    EXPECT_FLOAT_EQ(m.connection->position, 0.0f);
    int display;
    float v[6];
    m.res->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(display, 0);
    EXPECT_FLOAT_EQ(v[5], 6.0f);
}

TEST(GraphFile, UnknownConnectionFallsBackToTheFirstNetworkConnection) {
    plat::testsupport::TestEnv env;
    Model m(env.Root());
    // The reference 40 does not match 500 either; this connection gets 2.25 because it is the
    // first one under a network. Connect:12 still finds its own connection under the
    // configuration.
    auto* onNetwork = new Connection(m.network, 40);
    env.WriteFile("project.gpm", "Connect:500\r\n2.25\r\nConnect:12\r\n1.5\r\n");
    Zam_CGraphFile(&m.project).LoadGraph();
    EXPECT_FLOAT_EQ(onNetwork->position, 2.25f);
    EXPECT_FLOAT_EQ(m.connection->position, 1.5f);
}

// Each line of the file finds its element without walking the model:
// reading grows with the elements, not with lines times elements.
TEST(GraphFile, ReadingGrowsWithTheElements) {
    struct Large {
        Large(const std::string& folder, int configurations) : project(nullptr, ZAM_TYPE_PROJECT, "Prj") {
            project.SetFolderName(folder);
            for (int c = 0; c < configurations; ++c) {
                auto* conf = new Configuration(&project, "Conf" + std::to_string(c));
                // Numbers never repeat: configuration 0 gets resources 1 and 2, configuration 1
                // gets 3 and 4. `last` ends on the final resource, the one a search from the front
                // would reach latest.
                last = new Resource(conf, 2 * c + 1);
                last = new Resource(conf, 2 * c + 2);
                connection = new Connection(conf, 100000 + c);
            }
            for (int n = 0; n < configurations; ++n) network = new Network(&project, n + 1);
        }
        Element project;
        Resource* last = nullptr;
        Connection* connection = nullptr;
        Network* network = nullptr;
    };
    // Makes the saved x differ from one measurement to the next, so the check proves that the file
    // of this very run was read.
    int round = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int configurations) {
            plat::testsupport::TestEnv env;
            {
                Large written(env.Root(), configurations);
                written.last->record.Save(0, 7.0f, 9.0f + static_cast<float>(round), 230.0f, 220.0f, 230.0f, 220.0f, 0);
                written.connection->position = 0.5f;
                written.network->layout = {4.5f, 2};
                Zam_CGraphFile(&written.project).SaveGraph();
            }
            Large read(env.Root(), configurations);
            // Only the loading is timed; building the two models and saving stay outside.
            const double seconds = plat::testsupport::SecondsOf([&] { Zam_CGraphFile(&read.project).LoadGraph(); });
            int display;
            float v[6];
            read.last->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
            EXPECT_FLOAT_EQ(v[1], 9.0f + static_cast<float>(round++));
            EXPECT_FLOAT_EQ(read.connection->position, 0.5f);
            EXPECT_FLOAT_EQ(read.network->layout.position, 4.5f);
            return seconds;
        },
        1000);
}

// The boxes of resources the file does not name: one clear of the others
// keeps its place, one over a box (placed or moved before it) goes to the
// right of all the configuration's boxes, at the first placed box's height;
// the file then keeps the places.
TEST(GraphFile, BoxesTheFileDoesNotPlaceGoRightOfTheOthersWhenTheyLieOverOne) {
    plat::testsupport::TestEnv env;
    Element project(nullptr, ZAM_TYPE_PROJECT, "Prj");
    project.SetFolderName(env.Root());
    auto* conf = new Configuration(&project, "Conf");
    // Takes x before y like the table below, whereas Save wants y before x.
    const auto resource = [&](int number, float x, float y, float width, float height) {
        auto* r = new Resource(conf, number);
        r->record.Save(1, y, x, width, height, width, height, 0);
        return r;
    };
    resource(1, 0, 30, 100, 100);
    resource(2, 150, 0, 100, 100);
    env.WriteFile("project.gpm",
                  "Resource:1\r\n1;30.00;0.00;100.00;100.00;100.00;100.00\r\n\r\n"
                  "Resource:2\r\n1;0.00;150.00;100.00;100.00;100.00;100.00\r\n\r\n");
    // The boxes are handled in this order and each one shifts the right edge for those after it.
    // It starts at 150 + 100 = 250. The first case moves there and ends at 350, the second stays
    // and ends at 1080, the third moves to 1080 and ends at 1090, and the fifth moves to 1090 and
    // ends at 1690, where the last one goes. The height 30 is that of resource 1.
    const struct {
        float x, y, width, height;
        float placedX, placedY;
    } cases[] = {
        {50, 50, 100, 100, 250, 30},       // over the first box: to the right, at its height
        {1000, 1000, 80, 80, 1000, 1000},  // clear of all: stays
        {300, 40, 10, 10, 1080, 30},       // over the box moved before it
        {250, 130, 20, 20, 250, 130},      // touches the moved box's edges only: stays
        {500, 500, 600, 600, 1090, 30},    // over the box that stayed at 1000;1000
        {-500, -500, 10, 10, -500, -500},  // clear, at negative places
        {60, 40, -20, 10, 1690, 30},       // a negative width, inside the first box
    };
    std::vector<Resource*> added;
    for (const auto& c : cases) added.push_back(resource(10 + static_cast<int>(added.size()), c.x, c.y, c.width, c.height));
    Zam_CGraphFile(&project).LoadGraph();
    const auto place = [](Resource* r) {
        int display;
        float v[6];
        r->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
        // Read gives y first; the pair is turned round to x, y for the table.
        return std::make_pair(v[1], v[0]);
    };
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(place(added[i]), std::make_pair(cases[i].placedX, cases[i].placedY)) << i;
    const std::string file = plat::testsupport::TestEnv::ReadFile(env.Path("project.gpm"));
    // Resource 12 is the third case (10 + 2). The test never calls SaveGraph, so LoadGraph itself
    // has written the new places back.
    EXPECT_NE(file.find("Resource:12\r\n1;30.00;1080.00;10.00;10.00;10.00;10.00\r\n"), std::string::npos) << file;
}

// Each box the file does not place is compared with the boxes near it only:
// placing them grows with the boxes, not with their square.
TEST(GraphFile, PlacingTheBoxesTheFileDoesNotNameGrowsWithTheBoxes) {
    plat::testsupport::ExpectLinearGrowth(
        [](int boxes) {
            plat::testsupport::TestEnv env;
            Element project(nullptr, ZAM_TYPE_PROJECT, "Prj");
            project.SetFolderName(env.Root());
            auto* conf = new Configuration(&project, "Conf");
            new Resource(conf, 1);
            env.WriteFile("project.gpm", "Resource:1\r\n1;20.00;10.00;230.00;220.00;230.00;220.00\r\n\r\n");
            // A grid of boxes clear of each other, every fourth over the
            // placed box.
            std::vector<Resource*> added;
            for (int i = 0; i < boxes; ++i) {
                auto* r = new Resource(conf, i + 2);
                // Every fourth box keeps its starting place at 10;20, exactly over resource 1. The
                // rest form rows of 64 from y 1000 down, 300 apart with a width of 230, so 70
                // stays free between neighbours.
                if (i % 4) r->record.Save(1, 1000.0f + 300.0f * static_cast<float>(i / 64),
                                          300.0f * static_cast<float>(i % 64), 230, 220, 230, 220, 0);
                added.push_back(r);
            }
            const double seconds = plat::testsupport::SecondsOf([&] { Zam_CGraphFile(&project).LoadGraph(); });
            int display;
            float v[6];
            const auto x = [&](size_t i) {
                added[i]->record.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
                return v[1];
            };
            // 10 + 230, the right edge of resource 1, the only box placed so far.
            EXPECT_FLOAT_EQ(x(0), 240.0f);   // right of the placed box
            EXPECT_FLOAT_EQ(x(1), 300.0f);   // clear: stays
            // Boxes 1 to 3 stayed at 300, 600 and 900, so the right edge is now 900 + 230 = 1130.
            EXPECT_FLOAT_EQ(x(4), 1130.0f);  // right of the boxes before it
            return seconds;
        },
        1000);
}

TEST(GraphFile, MissingFileOrFolderChangesNothing) {
    plat::testsupport::TestEnv env;
    // The folder "absent" is never created, so there is neither a file to read nor a place to
    // write one. Fill's values must survive the load.
    Model m(env.Path("absent"));
    Fill(m);
    Zam_CGraphFile file(&m.project);
    file.LoadGraph();
    EXPECT_FLOAT_EQ(m.conf->layout.x, 12.5f);
    file.SaveGraph();  // the folder does not exist: nothing is written
    EXPECT_FALSE(plat::testsupport::TestEnv::ReadFile(env.Path("absent/project.gpm")).size());
}

TEST(GraphRecords, ResourceAndLinkRecords) {
    Zam_CGraphResource a({1.0f, 2.0f}, nullptr);
    int display;
    float v[6];
    a.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(display, 1);
    EXPECT_FLOAT_EQ(v[0], 2.0f);  // y first
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FLOAT_EQ(v[2], 230.0f);
    EXPECT_FLOAT_EQ(v[3], 220.0f);

    Element project(nullptr, ZAM_TYPE_PROJECT, "P");
    Resource* res = new Resource(&project, 1);
    // The final 1 asks for the callback to RefreshPosition; the other saves in these tests pass 0.
    res->record.Save(0, 7, 8, 1, 2, 3, 4, 1);
    EXPECT_EQ(res->refreshed, &res->record);
    a = res->record;
    // Assigning a record copies its values but not its resource: `a` keeps its own null and does
    // not come to point at `res`.
    EXPECT_EQ(a.GetResource(), nullptr);
    a.Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(display, 0);
    EXPECT_FLOAT_EQ(v[5], 4.0f);

    Zam_CGraphLink link;
    link.Save({{1, 1}});
    link.Save({{2, 2}, {3, 3}});
    // Each saved point goes to the front, and a second Save adds to the list: {1,1}, then {2,2}
    // before it, then {3,3} before both.
    std::list<Zam_CGraphLink::Point> expected{{3, 3}, {2, 2}, {1, 1}};
    EXPECT_EQ(link.GetPoints(), expected);
}

}  // namespace
