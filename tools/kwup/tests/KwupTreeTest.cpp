#include <gtest/gtest.h>

#include <string>

#include "tools/kwup/Kwup_Tree.h"

namespace {

// P > C1 > R1 > {A, B, Props}; P > C2 > R2 > X
class KwupTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        p = tree.Add(-1, "project", "P", "", "P.xml");
        c1 = tree.Add(p, "configuration", "C1", "", "C1.xml");
        r1 = tree.Add(c1, "resource", "R1", "", "R1.xml");
        a = tree.Add(r1, "pou", "A", "", "A.xml");
        b = tree.Add(r1, "pou", "B", "", "B.xml");
        props = tree.Add(r1, "resourceProperties", "R1", "", "R1p.xml");
        c2 = tree.Add(p, "configuration", "C2", "", "C2.xml");
        r2 = tree.Add(c2, "resource", "R2", "", "R2.xml");
        x = tree.Add(r2, "pou", "X", "", "X.xml");
        tree.Loaded();
    }
    // The marks in element order: "2" marked, "1" not, "4" included.
    std::string Marks() const {
        std::string marks;
        for (const auto& e : tree.Elements()) marks += std::to_string(e.mark);
        return marks;
    }
    Kwup_CElementTree tree;
    int p, c1, r1, a, b, props, c2, r2, x;
};

TEST_F(KwupTreeTest, MarksFollowTheClicks) {
    EXPECT_EQ(Marks(), "244444444");
    EXPECT_EQ(tree.Selected(), p);
    EXPECT_EQ(tree.Elements()[static_cast<size_t>(p)].subtreeSize, 9);
    EXPECT_EQ(tree.Chosen(), std::vector<int>{p});
    // Unmarking the project marks its first configuration only.
    tree.Toggle(p);
    EXPECT_EQ(Marks(), "124444111");
    EXPECT_EQ(tree.Selected(), c1);
    // Marking the other configuration unmarks the first and all below it.
    tree.Toggle(c2);
    EXPECT_EQ(Marks(), "111111244");
    EXPECT_EQ(tree.Selected(), c2);
    // Unmarking a configuration marks its resource; unmarking a resource
    // whose first child is a POU marks all its children.
    tree.Toggle(c1);
    tree.Toggle(c1);
    EXPECT_EQ(Marks(), "112444111");
    tree.Toggle(r1);
    EXPECT_EQ(Marks(), "111222111");
    EXPECT_EQ(tree.Selected(), a);
    EXPECT_EQ(tree.Chosen(), (std::vector<int>{a, b}));
    // A POU unmarked: the next marked POU beside it is the selection.
    tree.SetCurrentItem(a);
    tree.Toggle(a);
    EXPECT_EQ(tree.Selected(), b);
    EXPECT_EQ(tree.Chosen(), std::vector<int>{b});
    // An included element keeps its mark.
    tree.Toggle(c2);
    tree.Toggle(x);
    EXPECT_EQ(Marks(), "111111244");
    tree.UnselectAll();
    EXPECT_EQ(Marks(), "111111111");
    EXPECT_EQ(tree.Selected(), -1);
    EXPECT_TRUE(tree.Chosen().empty());
}

TEST(KwupNameOfDocumentTest, TheLastPartOfTheDocumentName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Config1.Res1.Counter.xml", "Counter"}, {"Counter.xml", "Counter"}, {"Counter", "Counter"}, {"", ""}};
    for (const auto& [file, name] : cases) EXPECT_EQ(Kwup_NameOfDocument(file), name) << file;
}

}  // namespace
