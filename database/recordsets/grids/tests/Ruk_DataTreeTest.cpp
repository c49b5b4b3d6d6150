// The dictionary tree: template shape, expansion from the project's
// tables, removed classes, node names and the node look-ups.
#include <gtest/gtest.h>

#include "database/recordsets/grids/tests/Ruk_GridsFixture.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"

namespace {

// One row of the [Data Tree] table without its bitmap, which Fill adds. In these tests source type
// 3 goes with rows that carry their own name and no source, while types 1 and 2 go with rows that
// name a list to expand.
struct Template {
    const char* key;
    const char* name;
    const char* className;
    const char* sourceName;
    int sourceType;
    const char* listSource;
    const char* paramName;
    const char* referenceColumn;
    const char* grid;
    const char* gridParam1;
    const char* gridParam2;
};

class DataTreeTest : public ::testing::Test {
protected:
    // Declared before `server`, which is constructed from it; members are initialised in the order
    // of declaration.
    Ruk_GridsDatabase db;
    Ruk_GridsServer server{db.Db()};
    // Filled by Build and read after the tree object is gone, so the nodes must stand on their
    // own.
    Ruk_CObList nodes;

    void Fill(std::initializer_list<Template> templates) {
        // The bitmap is the position of the row in the template, counted from 0, so a test can
        // tell from a node which row it came from.
        int bitmap = 0;
        for (const auto& t : templates) {
            db.Db().Execute(
                "INSERT INTO [Data Tree] VALUES (:k, :n, :c, :s, :t, :l, :p, :r, :g, :g1, :g2, :b)",
                {{"k", t.key},
                 {"n", t.name},
                 {"c", t.className},
                 {"s", t.sourceName},
                 {"t", t.sourceType},
                 {"l", t.listSource},
                 {"p", t.paramName},
                 {"r", t.referenceColumn},
                 {"g", t.grid},
                 {"g1", t.gridParam1},
                 {"g2", t.gridParam2},
                 {"b", bitmap++}});
        }
    }
    int Build() {
        Ruk_CDataTree tree(&db.Db(), &server);
        return tree.GetInfoFromSource(&nodes, "Data Tree", RUK_SOURCE_LIBRARY_TABLE);
    }
    // Names of the direct children in their stored order, so that one comparison checks both which
    // nodes are there and how they are sorted.
    std::vector<std::string> Children(const Ruk_CNodeTree* node) {
        std::vector<std::string> names;
        for (auto* c : node->m_Children) names.push_back(c->m_strName);
        return names;
    }
    // Gives the first match in list order. The parent's name is needed where a name repeats, as
    // "Global variables" does under the resources. Null when there is no match, so a name that may
    // be missing has to be asserted before use.
    const Ruk_CNodeTree* Find(const std::string& name, const std::string& parent = "") {
        for (auto* n : nodes.OfType<Ruk_CNodeTree>())
            if (n->m_strName == name &&
                (parent.empty() || (n->m_pParent && n->m_pParent->m_strName == parent)))
                return n;
        return nullptr;
    }
};

TEST_F(DataTreeTest, TemplateKeysShapeTheTree) {
    // The length of a key gives the depth and its leading characters the parent: "111" hangs under
    // "11", which hangs under "1".
    Fill({{"1", "Root", "Root", "", 3, "", "", "", "", "", ""},
          {"11", "A", "A", "", 3, "", "", "", "", "", ""},
          {"12", "functions", "B", "", 3, "", "", "", "", "", ""},
          {"111", "Leaf", "Leaf", "", 3, "", "", "", "", "", ""},
          {"2", "Other root", "X", "", 3, "", "", "", "", "", ""}});
    ASSERT_EQ(Build(), 1);
    // Five rows give four nodes: the row with key "2" would be a second root and is left out.
    ASSERT_EQ(nodes.GetCount(), 4u);
    const Ruk_CNodeTree* root = nodes.GetAt<Ruk_CNodeTree>(0);
    EXPECT_EQ(root->m_strName, Ruk_GetString(RUK_STR_NODE_ROOT));
    EXPECT_EQ(root->m_pParent, nullptr);
    // "functions" is given in lower case and still comes out as the translated node name.
    EXPECT_EQ(Children(root),
              (std::vector<std::string>{"A", Ruk_GetString(RUK_STR_NODE_FUNCTIONS)}));
    EXPECT_EQ(Children(Find("A")), (std::vector<std::string>{"Leaf"}));
    EXPECT_EQ(Find("Leaf")->m_strKey, "111");
    // "Leaf" is the fourth row of the template, and Fill counts from 0.
    EXPECT_EQ(Find("Leaf")->m_lBitmap, 3);
    EXPECT_EQ(root->GetParamValue(), 1);
}

TEST_F(DataTreeTest, NodesComeFromTheProjectAndHideProjectAndConfigurations) {
    // Each nested list names in its parameter column the class above it that it depends on:
    // Configurations names Project, Resources names Configurations, Programs and Group name
    // Resources. The two upper levels are there to be expanded and then removed from the finished
    // tree.
    Fill({{"1", "Root", "Root", "", 3, "", "", "", "", "", ""},
          {"11", "Variables", "Variables", "", 3, "", "", "", "", "", ""},
          {"110", "Any Group", "Any", "", 3, "", "", "", "", "", ""},
          {"111", "", "Project", "Project", 2, "Project", "", "RefProject", "", "", ""},
          {"1111", "", "Configurations", "Configurations", 1, "DsConfigurations", "Project",
           "RefConfiguration", "", "", ""},
          {"11111", "", "Resources", "Resources", 1, "Tree resources", "Configurations",
           "RefResource", "", "", ""},
          {"111111", "Global variables", "Global variables", "", 3, "", "", "",
           "Global variable for a resource", "Resources", ""},
          {"111112", "", "Programs", "Programs", 1, "Tree programs", "Resources", "RefPOUs",
           "Local variables for a POU", "POUs", ""},
          {"111113", "", "Group", "Group", 1, "Tree groups", "Resources", "RefGroup",
           "Variables for a group", "Resources", "Group"},
          {"13", "Types", "Types", "", 3, "", "", "", "", "", ""},
          {"131", "", "Structures", "Structure types", 1, "Structure types", "", "RefDefType",
           "Fields for a structure", "Structures", ""}});
    ASSERT_EQ(Build(), 1);
    for (auto* n : nodes.OfType<Ruk_CNodeTree>()) {
        EXPECT_NE(n->m_strClass, "Project");
        EXPECT_NE(n->m_strClass, "Configurations");
    }
    // The resources hang under the tab, after what was there already.
    const Ruk_CNodeTree* tab = Find("Variables");
    ASSERT_NE(tab, nullptr);
    // Resources of different configurations become siblings here, since the configuration level
    // between them is gone: ResA belongs to configuration 1 and ResC to configuration 2.
    EXPECT_EQ(Children(tab),
              (std::vector<std::string>{"Any Group", "ResA", "ResB", "ResC", "ResD"}));
    const Ruk_CNodeTree* resA = Find("ResA");
    EXPECT_EQ(resA->m_pParent, tab);
    EXPECT_EQ(resA->m_lReference, 10);
    EXPECT_EQ(resA->m_lResourceReference, 10);
    // The removed levels live on as context of the nodes below them, which is the one place left
    // to learn the project and configuration of a resource.
    EXPECT_EQ(resA->m_lContextReference1, 1);  // the project
    EXPECT_EQ(resA->m_lContextReference2, 1);  // the configuration
    EXPECT_EQ(resA->m_strContextName, "ConfA");
    EXPECT_EQ(Find("ResC")->m_lContextReference2, 2);
    // The order follows the template keys 111111, 111112 and 111113, and each list is expanded in
    // its own place: Main comes from Programs, G1 and G2 from Group.
    EXPECT_EQ(Children(resA), (std::vector<std::string>{"Global variables", "Main", "G1", "G2"}));
    EXPECT_EQ(Children(Find("ResB")), (std::vector<std::string>{"Global variables"}));

    // Grid parameters and look-ups.
    const Ruk_CNodeTree* globals = Find("Global variables", "ResA");
    EXPECT_EQ(globals->m_strGridSource, "Global variable for a resource");
    // The node has no list of its own; its grid parameter "Resources" is answered by the resource
    // above it, 10.
    EXPECT_EQ(globals->GetParamValue(), 10);
    EXPECT_EQ(globals->m_lContextReference2, 1);
    const Ruk_CNodeTree* main = Find("Main");
    // No template row has the class or source name "POUs", and the value is Main's own reference,
    // 100.
    EXPECT_EQ(main->GetParamValue(), 100);
    EXPECT_EQ(main->GetFatherInstance("Resources"), 10);
    // The search begins at the node itself, so Main answers for its own class; a class that is not
    // on the way up, or an empty one, gives 0.
    EXPECT_EQ(main->GetFatherInstance("Programs"), 100);
    EXPECT_EQ(main->GetFatherInstance("Nothing"), 0);
    EXPECT_EQ(main->GetFatherInstance(""), 0);
    const Ruk_CNodeTree* g2 = Find("G2");
    EXPECT_EQ(g2->m_lReference, 2);
    // The value is the resource, 10, and not the group's own reference, 2, because the first grid
    // parameter of the group row is "Resources".
    EXPECT_EQ(g2->GetParamValue(), 10);
    const Ruk_CNodeTree* rec = Find("Rec");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_lReference, 21);
    EXPECT_EQ(rec->m_lTypeAccess, 1);
    EXPECT_EQ(rec->GetParamValue(), 21);  // no ancestor lists structures: its own reference

    // Read-only: the entered attributes of the node's resource and POU.
    server.pouStatus[100] = 2;
    EXPECT_EQ(main->IsReadOnly(&server), 1);
    EXPECT_EQ(resA->IsReadOnly(&server), 0);
    EXPECT_EQ(tab->IsReadOnly(&server), 0);
    EXPECT_EQ(main->IsReadOnly(nullptr), 0);
    // The project status is changed after the checks on Main because it reaches further than one
    // POU: with 5 the resource stays open, with 0 even the global variables, which have no POU,
    // are read-only.
    server.projectStatus = 5;
    EXPECT_EQ(resA->IsReadOnly(&server), 0);
    server.projectStatus = 0;
    EXPECT_EQ(globals->IsReadOnly(&server), 1);
}

TEST_F(DataTreeTest, AFailingListGivesNoNodesAndBuildingGoesOn) {
    Fill({{"1", "Root", "Root", "", 3, "", "", "", "", "", ""},
          {"11", "", "Broken", "Whatever", 1, "No such query", "", "RefX", "", "", ""},
          {"12", "Types", "Types", "", 3, "", "", "", "", "", ""}});
    // The list is meant to fail, so error messages are switched off before the tree is built.
    server.allowErrorMessages = 0;
    ASSERT_EQ(Build(), 1);
    // The failed row leaves no placeholder, and its sibling with the later key is still built.
    EXPECT_EQ(Children(nodes.GetAt<Ruk_CNodeTree>(0)), (std::vector<std::string>{"Types"}));
}

TEST_F(DataTreeTest, AnEmptyTableFails) {
    // Fill is not called, so there is no root at all; that case fails with the same message as
    // several roots.
    EXPECT_EQ(Build(), 0);
    EXPECT_TRUE(nodes.IsEmpty());
    ASSERT_FALSE(db.Messages().Entries().empty());
    EXPECT_EQ(db.Messages().Entries().front().text,
              "Ruk_CDataTree::AfterLastRecord :Data tree table contents more than one root");
}

TEST(DataTreeNames, StaticNodeNamesAreTranslated) {
    struct Case {
        std::string name;
        int32_t text;
    };
    // The mixed spellings show that case does not matter in the look-up. A name that is not in the
    // list comes back unchanged, as "My node" does below.
    const Case cases[] = {{"Root", RUK_STR_NODE_ROOT},
                          {"any group", RUK_STR_NODE_ANY_GROUP},
                          {"FUNCTIONS", RUK_STR_NODE_FUNCTIONS},
                          {"Structures", RUK_STR_NODE_STRUCTURES},
                          {"Defined words", RUK_STR_DEFINED_WORD}};
    for (const auto& c : cases)
        EXPECT_EQ(Ruk_CDataTree::TranslateNodeName(c.name), Ruk_GetString(c.text)) << c.name;
    EXPECT_EQ(Ruk_CDataTree::TranslateNodeName("My node"), "My node");
}

}  // namespace
