// The tree over the sample: the rows each node shows and what a selection does.
#include "dictionary/data/tests/KejdataTestSupport.h"

namespace kejtest {
namespace {

using Strings = std::vector<std::string>;

class KejdataTreeTest : public SampleTest {};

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
        {"All variables", "Res1", "All variables", {"Count", "MaxCount", "Wrapped", "Increment"}},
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
