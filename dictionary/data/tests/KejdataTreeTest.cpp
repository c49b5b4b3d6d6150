// The tree over the sample: the rows each node shows and what a selection does.
#include "dictionary/data/tests/KejdataTestSupport.h"

namespace kejtest {
namespace {

using Strings = std::vector<std::string>;

class KejdataTreeTest : public SampleTest {
protected:
    // Adds a global `name` to Res1 and saves: true when the save was refused
    // with a message.
    bool SaveIsRefused(const std::string& name) {
        Tree();
        Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
        KejdataCObList values;
        list.CreateEmptyValue(values);
        list.SetDefaultValue(values);
        values.Column(2)->m_strText = name;
        list.CreateRowInfo(&values, 0, 1);
        install_.Messages().Clear();
        return tree_->SaveChangesInDataBase() != 0 && !install_.Messages().Entries().empty();
    }
};

TEST_F(KejdataTreeTest, EachVariablesNodeShowsItsOwnRows) {
    Tree();
    struct Case {
        std::string node, resource, cls;
        Strings names;
    };
    // The program's node shows its local and the resource's globals, the
    // globals node only the globals, All variables every row of the resource.
    const std::vector<Case> cases = {
        {"Counter", "Res1", "", {"Count", "MaxCount", "Wrapped", "Increment"}},
        {"Global variables", "Res1", "Global variables", {"Count", "MaxCount", "Wrapped"}},
        {"All variables", "Res1", "All variables",
         {"Count", "MaxCount", "Wrapped", "Increment", "Pump", "Level", "Pump", "Level", "Start", "Lamp"}},
        {"Blinker", "Res2", "", {"Lamp", "Period", "BlinkTimer"}},
    };
    for (const auto& c : cases) {
        Kejdata_CList& list = Select(c.node, c.resource, c.cls);
        Strings names = Names(list);
        std::sort(names.begin(), names.end());
        Strings expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.node;
    }
}

TEST_F(KejdataTreeTest, ValuesOfARowShowTypesBooleansAndChoices) {
    Tree();
    Kejdata_CList& list = Select("Counter");
    Ruk_CRowInfo* wrapped = Row(list, "Wrapped");
    ASSERT_NE(wrapped, nullptr);
    auto values = list.GetRowData(wrapped);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->Column(2)->m_strText, "Wrapped");
    EXPECT_EQ(values->Column(4)->m_strText, "BOOL");
    EXPECT_EQ(values->Column(6)->m_strText, "FALSE");
    EXPECT_EQ(values->Column(10)->m_strText, "Global");
    // Retain is a boolean column: the host's texts.
    EXPECT_EQ(values->Column(12)->m_strText, "No");
    // Increment is local to the program.
    auto increment = list.GetRowData(Row(list, "Increment"));
    ASSERT_NE(increment, nullptr);
    EXPECT_EQ(increment->Column(4)->m_strText, "DINT");
    EXPECT_EQ(increment->Column(10)->m_strText, "Counter");
    // A row of no list gives an empty value list.
    Ruk_CRowInfo stranger;
    EXPECT_TRUE(list.GetRowData(&stranger)->IsEmpty());
}

TEST_F(KejdataTreeTest, SelectingTellsTheViewsAndEmptiesTheStacks) {
    Tree();
    // The tree is announced, then its tab, both posted.
    ASSERT_GE(document_.notes.size(), 2u);
    EXPECT_EQ(document_.notes[0].message, KEJDATA_MSG_TREE_INIT);
    EXPECT_EQ(document_.notes[1].message, KEJDATA_MSG_TREE_SHOW_TAB);
    EXPECT_TRUE(document_.notes[0].posted && document_.notes[1].posted);
    document_.notes.clear();
    Kejdata_CList& list = Select("Counter");
    const auto messages = document_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], KEJDATA_MSG_SET_SERVER);
    EXPECT_EQ(messages[1], KEJDATA_MSG_INIT_LIST);
    EXPECT_EQ(document_.notes[1].lParam, &list);
    // On the variables tab the list never asks before a drop.
    EXPECT_EQ(host_.lastCancelDrop, 1);
}

TEST_F(KejdataTreeTest, ASelectionPathFindsTheResourcesAllVariablesNode) {
    tree_ = std::make_unique<Kejdata_CTree>(server_.get(), KEJDATA_TAB_VARIABLES, "Res1 (Config1)", "All variables");
    ASSERT_NE(tree_->GetSel(), nullptr);
    EXPECT_EQ(tree_->GetSel()->m_strClass, "All variables");
    tree_ = std::make_unique<Kejdata_CTree>(server_.get(), KEJDATA_TAB_VARIABLES, "Res1 Config1", "All variables");
    EXPECT_EQ(tree_->GetSel(), nullptr);
}

}  // namespace
}  // namespace kejtest

namespace kejtest {
namespace {

TEST_F(KejdataTreeTest, AFunctionsNodeListsOnlyItsOwnVariables) {
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES "
               "(301, 'Scale', 1, 2, 2, 3)");
    ProjectSql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (301, 3)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('Tmp', 1, 301, 2, 3, 3, 3, 1)");
    ProjectSql("UPDATE [Resource properties] SET FunctionInternalStateEnable = 0 WHERE RefResource = 1");
    Tree();
    Kejdata_CList& list = Select("Scale");
    EXPECT_EQ(Names(list), (Strings{"Tmp"}));
    // Functions of the resource keep no state: the variable has neither
    // direction nor retain.
    auto values = list.GetRowData(Row(list, "Tmp"));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->Column(11)->m_bEnabled, 0);
    EXPECT_EQ(values->Column(12)->m_bEnabled, 0);
    // The program's node shows the globals too, with retain editable.
    Kejdata_CList& counter = Select("Counter");
    EXPECT_EQ(Names(counter).size(), 4u);
    EXPECT_EQ(counter.GetRowData(Row(counter, "Increment"))->Column(12)->m_bEnabled, 1);
}

TEST_F(KejdataTreeTest, AStructureNodeIsAddedBesideOrBelow) {
    Tree(KEJDATA_TAB_TYPES);
    Ruk_CNodeTree* structures = nullptr;
    for (auto* node : tree_->GetNodes().OfType<Ruk_CNodeTree>())
        if (node->m_strClass == "Structure list") structures = node;
    ASSERT_NE(structures, nullptr);
    Ruk_CNodeTree* added = tree_->AddStructure(structures);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_pParent, structures);
    EXPECT_EQ(added->m_strName, "new");
    EXPECT_EQ(added->m_strGridSource, "Fields for a structure");
    // On a structure itself (not a static node) the new one is its sibling.
    Ruk_CNodeTree* sibling = tree_->AddStructure(added);
    EXPECT_EQ(sibling->m_pParent, structures);
    tree_->DeleteStructure(sibling);
    EXPECT_EQ(std::count(structures->m_Children.begin(), structures->m_Children.end(), sibling), 0);
}

}  // namespace
}  // namespace kejtest

namespace kejtest {
namespace {

TEST_F(KejdataTreeTest, ASelectionInTheSameResourceKeepsTheRowsRead) {
    Tree();
    Select("Counter");
    Kejdata_CList& list = tree_->GetList();
    Ruk_CRowInfo* count = Row(list, "Count");
    auto selectWithoutForce = [&](const std::string& name, const std::string& resource, const std::string& cls) {
        Ruk_CNodeTree* node = nullptr;
        for (auto* n : tree_->GetNodes().OfType<Ruk_CNodeTree>())
            if (n->m_strName == name && (cls.empty() || n->m_strClass == cls))
                for (Ruk_CNodeTree* up = n; up; up = up->m_pParent)
                    if (up->m_strSourceName == "Resources" && up->m_strName == resource) node = n;
        ASSERT_NE(node, nullptr);
        tree_->ChangeSel(node, KEJDATA_TAB_VARIABLES, 0);
    };
    // The same resource: the rows stay (and so do edits not yet saved).
    selectWithoutForce("Global variables", "Res1", "Global variables");
    EXPECT_EQ(Row(list, "Count"), count);
    // Another resource reads its own rows.
    selectWithoutForce("Blinker", "Res2", "");
    EXPECT_EQ(Row(list, "Count"), nullptr);
    EXPECT_NE(Row(list, "Lamp"), nullptr);
}

TEST_F(KejdataTreeTest, ASaveErrorShowsTheMessageWithTheOffendingName) {
    ASSERT_TRUE(SaveIsRefused("Count"));
    const std::string& shown = install_.Messages().Entries().back().text;
    EXPECT_NE(shown.find("Count"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("%s"), std::string::npos) << shown;
}

// A message with two places names the resource and the name: two POUs
// "Counter" in Res1 refuse the save of its globals.
TEST_F(KejdataTreeTest, ASaveErrorFillsEveryPlaceOfItsMessage) {
    ASSERT_TRUE(server_->GetDatabase()->Execute(
        "INSERT INTO POUs (Name, RefResource, RefPOUtype) "
        "SELECT 'Counter', RefResource, RefPOUtype FROM POUs WHERE Name = 'Counter'"));
    ASSERT_TRUE(SaveIsRefused("Speed"));
    EXPECT_EQ(install_.Messages().Entries().back().text, "The resource Res1 already has a POU named Counter");
}

TEST_F(KejdataTreeTest, ARefreshFromTheDatabaseForgetsTheOldNodes) {
    tree_ = std::make_unique<Kejdata_CTree>(server_.get(), KEJDATA_TAB_VARIABLES, "Res1 (Config1)", "All variables");
    tree_->Init(&document_);
    ASSERT_NE(tree_->GetSel(), nullptr);
    tree_->RefreshFromDataBase();
    // Every selection is a node of the new tree (the selection path finds
    // the resource's All variables again); the other tabs have none.
    auto inTree = [&](Ruk_CNodeTree* node) {
        for (auto* n : tree_->GetNodes().OfType<Ruk_CNodeTree>())
            if (n == node) return true;
        return false;
    };
    EXPECT_TRUE(inTree(tree_->GetSel()));
    for (int32_t tab = 2; tab <= 4; ++tab) {
        tree_->GetTree(tab);
        EXPECT_EQ(tree_->GetSel(), nullptr) << tab;
    }
}

}  // namespace
}  // namespace kejtest

namespace kejtest {
namespace {

TEST_F(KejdataTreeTest, ATreeWithoutNodesSaysSoAndSelectsNothing) {
    Kejdata_CTree empty(nullptr, KEJDATA_TAB_VARIABLES, "Res1 (Config1)", "All variables");
    EXPECT_EQ(empty.GetSel(), nullptr);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_EQ(install_.Messages().Entries().front().text, "Kejdata_CTree _SearchSelectedTree pTree = NULL");
    install_.Messages().Clear();
    EXPECT_EQ(empty._SearchSelectedNodeTree(nullptr, "Res1", "Config1"), nullptr);
    EXPECT_EQ(install_.Messages().Entries().back().text, "Kejdata_CTree _SearchSelectedNodeTree pNodeTree = NULL");
}

TEST_F(KejdataTreeTest, TheCancelDropFlagFollowsTheTabAndTheNewNode) {
    Tree(KEJDATA_TAB_TYPES);
    Ruk_CNodeTree* structures = nullptr;
    for (auto* node : tree_->GetNodes().OfType<Ruk_CNodeTree>())
        if (node->m_strClass == "Structure list") structures = node;
    ASSERT_NE(structures, nullptr);
    Ruk_CNodeTree* added = tree_->AddStructure(structures);
    added->SetNewStatut(1);
    tree_->ChangeSel(added, KEJDATA_TAB_TYPES, 1);
    EXPECT_EQ(host_.lastCancelDrop, 1);
    added->SetNewStatut(0);
    tree_->ChangeSel(added, KEJDATA_TAB_TYPES, 1);
    EXPECT_EQ(host_.lastCancelDrop, 0);
}

}  // namespace
}  // namespace kejtest
