/*
 * Checks how section titles of the project tree answer for their section, pass state changes to
 * the elements below them, accept dropped elements and find them again in a tree control. Each
 * test builds a small tree under a TitleRoot, which keeps the messages it receives, and hangs
 * Items beneath it or its titles. The display tests also fill a FakeTree, because the control's
 * items are a structure separate from the model tree. A title is tied to its item with SetPosition
 * before it switches images.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/tests/TreeRoots.h"

namespace {

// Root of the tree that records the announcements of the elements.
class TitleRoot : public zam_test::OwningRoot {
public:
    void SendMessageA(int message, uint32_t, Zam_CProjectElement* element, int) override {
        messages.push_back({message, element});
    }
    // Both the message and the element have to match, so an announcement made for a child is not
    // counted for its title.
    int Count(int message, Zam_CProjectElement* element) const {
        int n = 0;
        for (const auto& m : messages) n += (m.first == message && m.second == element);
        return n;
    }
    std::vector<std::pair<int, Zam_CProjectElement*>> messages;
};

class Item : public Zam_CProjectElement, public Zam_IProgramInfo {
public:
    Item(Zam_CNode* parent, uint16_t type, const std::string& name, int32_t language = 0)
        : Zam_CProjectElement(parent, 0, name, "", "", type), language(language) {
        // The item enters itself in its parent's child list, so callers must not add it again. A
        // plain Zam_CTreeTitle does not, which is why tests follow its construction with
        // AddChildren.
        parent->AddChildren(this);
    }
    int IsLockedByUser() override { return locked; }
    int32_t GetLanguage() const override { return language; }
    int IsComposite61499() const override { return composite; }
    int IsBasic61499() const override { return 0; }
    int GetIEC61499Kind() const override { return composite; }
    const Ruk_CTTargetFeatures* GetTargetFeatures() const override { return nullptr; }
    int32_t language;
    int composite = 0;
    int locked = 0;
};

// A title whose lock can be set by the test. Like Item, it adds itself to its parent.
class LockableTitle : public Zam_CTreeTitle {
public:
    LockableTitle(Zam_CNode* parent, uint16_t section) : Zam_CTreeTitle(parent, "T", section) {
        parent->AddChildren(this);
    }
    int IsLockedByUser() override { return locked; }
    int locked = 0;
};

TEST(TreeTitle, AnswersBySection) {
    // Sections 1 to 3 belong to both views and are the only ones here with a class name. Sections
    // 0 and 4 appear in the architecture view only, 5 to 7 in the project view only.
    struct Case {
        uint16_t section;
        int architecture;
        int projectView;
        const char* className;
    } cases[] = {
        {0, 1, 0, ""}, {1, 1, 1, "Program"}, {2, 1, 1, "Function"}, {3, 1, 1, "Function Block"},
        {4, 1, 0, ""}, {5, 0, 1, ""},        {6, 0, 1, ""},         {7, 0, 1, ""},
    };
    for (const Case& c : cases) {
        TitleRoot root;
        Zam_CTreeTitle* title = new Zam_CTreeTitle(&root, "Heading", c.section);
        root.AddChildren(title);
        SCOPED_TRACE(c.section);
        EXPECT_EQ(title->GetType(), ZAM_TYPE_TITLE);
        EXPECT_EQ(title->GetReference(), 0);
        EXPECT_EQ(title->GetName(), "Heading");
        EXPECT_EQ(title->IsArchitectureViewTreeTitle(), c.architecture);
        EXPECT_EQ(title->IsProjectViewTreeTitle(), c.projectView);
        EXPECT_EQ(title->GetClassNameA(), c.className);
        EXPECT_EQ(title->GetAccessibilityStatus(0), 0);
        EXPECT_EQ(title->GetSectionNumber(), c.section);
        Item* program = new Item(title, ZAM_TYPE_PROGRAM, "P");
        // An element gets its section from the title above it: the same kind of program answers 1
        // below section 1 and 5 below section 5.
        EXPECT_EQ(program->GetTitle(), title);
        EXPECT_EQ(program->GetTypeSection(), c.section);
    }
}

TEST(TreeTitle, DirectoryIsTheParentsFolder) {
    TitleRoot root;
    Item* resource = new Item(&root, ZAM_TYPE_RESOURCE, "Res");
    auto* title = new Zam_CTreeTitle(resource, "Programs", 1);
    resource->AddChildren(title);
    // A title is only a heading and adds no folder of its own; the path is that of the element it
    // stands under.
    EXPECT_EQ(title->GetAbsoluteDirectory(), resource->GetAbsoluteDirectory());
    auto* lone = new Zam_CTreeTitle(&root, "Lone", 5);
    root.AddChildren(lone);
    // The parent here is the bare root, so the directory falls back to the current one.
    EXPECT_EQ(lone->GetAbsoluteDirectory(), ".");
}

TEST(TreeTitle, AddShowsOnlyFunctionTitlesButReannouncesChildren) {
    for (uint16_t section : {0, 1, 2, 3, 5}) {
        TitleRoot root;
        auto* title = new Zam_CTreeTitle(&root, "T", section);
        root.AddChildren(title);
        Item* child = new Item(title, ZAM_TYPE_PROGRAM, "P");
        // Set to a state that Add has to change, so the check on the child at the end cannot pass
        // by accident.
        child->SetState(ZAM_STATE_DELETED_WITH_ANCESTOR);
        title->Add();
        bool shows = section == 2 || section == 3;
        SCOPED_TRACE(section);
        // For section 1 the title stays as constructed and sends no message, yet its child still
        // becomes pending; for section 2 the title is shown and announced once as well.
        EXPECT_EQ(title->GetState(), shows ? ZAM_STATE_SHOWN : ZAM_STATE_CONSTRUCTED);
        EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_ADDED, title), shows ? 1 : 0);
        EXPECT_EQ(child->GetState(), ZAM_STATE_PENDING_ALL_VIEWS);
    }
}

TEST(TreeTitle, DeleteMarksChildrenButNotTitles) {
    TitleRoot root;
    auto* title = new Zam_CTreeTitle(&root, "Parameters", 4);
    root.AddChildren(title);
    title->SetState(ZAM_STATE_SHOWN);
    Item* group = new Item(title, ZAM_TYPE_VARIABLE_GROUP, "G");
    auto* sub = new Zam_CTreeTitle(title, "I/O Wiring", 4);
    title->AddChildren(sub);
    // Lies below the inner title, so it shows whether deletion passes through a title to what is
    // under it.
    Item* underSub = new Item(sub, ZAM_TYPE_VARIABLE_GROUP, "H");

    title->Delete();
    EXPECT_EQ(title->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_DELETED, title), 0);
    // Only the direct child that is not a title is marked. The inner title is passed over together
    // with everything below it, and the outer title keeps its own state.
    EXPECT_EQ(group->GetState(), ZAM_STATE_DELETED_WITH_ANCESTOR);
    EXPECT_EQ(sub->GetState(), ZAM_STATE_CONSTRUCTED);
    EXPECT_EQ(underSub->GetState(), ZAM_STATE_CONSTRUCTED);

    // A deleted title leaves its children alone.
    title->SetState(ZAM_STATE_DELETED);
    group->SetState(ZAM_STATE_SHOWN);
    title->Delete();
    EXPECT_EQ(group->GetState(), ZAM_STATE_SHOWN);
}

TEST(TreeTitle, DropRules) {
    // A locked title refuses even when check is 0, while a lock on the dragged element counts only
    // when check is set. Groups are accepted by any section tried here; programs depend on section
    // and language, so language 1 may go to section 1 but not to section 2.
    struct Case {
        uint16_t section;
        uint16_t draggedType;
        int32_t language;
        int titleLocked;
        int draggedLocked;
        int check;
        int expected;
    } cases[] = {
        {0, ZAM_TYPE_VARIABLE_GROUP, 0, 0, 0, 1, 1},  // groups go anywhere
        {6, ZAM_TYPE_VARIABLE_GROUP, 0, 0, 0, 1, 1},
        {1, ZAM_TYPE_VARIABLE_GROUP, 0, 1, 0, 0, 0},  // locked title
        {1, ZAM_TYPE_VARIABLE_GROUP, 0, 0, 1, 1, 0},  // locked dragged, checked
        {1, ZAM_TYPE_VARIABLE_GROUP, 0, 0, 1, 0, 1},  // locked dragged, not checked
        {1, ZAM_TYPE_RESOURCE, 0, 0, 0, 1, 0},        // neither group nor program
        {0, ZAM_TYPE_PROGRAM, 2, 0, 0, 1, 0},         // program onto groups
        {4, ZAM_TYPE_PROGRAM, 2, 0, 0, 1, 0},         // program onto parameters
        {1, ZAM_TYPE_PROGRAM, 1, 0, 0, 1, 1},         // program in SFC
        {2, ZAM_TYPE_PROGRAM, 1, 0, 0, 1, 0},         // SFC function refused
        {2, ZAM_TYPE_PROGRAM, 2, 0, 0, 1, 1},
        {3, ZAM_TYPE_PROGRAM, 3, 0, 0, 1, 0},         // language 3 block off generation 3
        {3, ZAM_TYPE_PROGRAM, 4, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        TitleRoot root;
        auto* title = new LockableTitle(&root, c.section);
        title->locked = c.titleLocked;
        // Placed below the root, not below the title, so the element comes from outside the
        // section it is dropped on.
        Item* dragged = new Item(&root, c.draggedType, "D", c.language);
        dragged->locked = c.draggedLocked;
        SCOPED_TRACE(testing::Message() << "section " << c.section << " type " << c.draggedType << " language "
                                        << c.language);
        EXPECT_EQ(title->IsCanDropElement(dragged, c.check), c.expected);
    }
}

TEST(TreeTitle, AddSFCProgramKeepsChartsTogether) {
    // For children 2, 1, 7, 3 the language 1 program b starts a run that c continues with language
    // 7. The new program goes behind c and before d, giving "abcpd". Because this placement is a
    // deliberate position, p and the children after it are flagged as moved; a plain append, as
    // for 2, 3, sets no flag.
    struct Case {
        std::vector<int32_t> languages;  // existing children; negative: deleted
        std::string expectedOrder;       // names; "p" is the new program
        bool flagsSet;
    } cases[] = {
        {{2, 1, 7, 3}, "abcpd", true},
        {{2, 1, 7}, "abcp", true},   // run reaches the end
        {{2, 3}, "abp", false},      // no chart program
        {{2, 1}, "abp", false},      // the chart program is the last child
        {{-1, 2, 7, 3}, "abcpd", true},  // a deleted chart does not start the run
        {{}, "p", false},
    };
    for (const Case& c : cases) {
        TitleRoot root;
        auto* title = new Zam_CTreeTitle(&root, "Programs", 1);
        root.AddChildren(title);
        std::vector<Item*> items;
        char name = 'a';
        for (int32_t language : c.languages) {
            // A negative entry becomes a language 1 program that is marked as deleted right after.
            Item* item = new Item(title, ZAM_TYPE_PROGRAM, std::string(1, name++), language < 0 ? 1 : language);
            if (language < 0) item->SetState(ZAM_STATE_DELETED);
            items.push_back(item);
        }
        auto* program = new Item(&root, ZAM_TYPE_PROGRAM, "p", 1);
        // Creating the item entered it in the root's list. It has to leave that list before the
        // title takes it, or it would be listed under two parents.
        root.RemoveChildren(program);
        title->AddSFCProgram(program);
        std::string order;
        bool after = false;
        for (Zam_CNode* child : title->GetChildren()) {
            // The cast is valid because this title's children are Items only.
            auto* element = static_cast<Zam_CProjectElement*>(child);
            order += element->GetName();
            if (element == program) after = true;
            SCOPED_TRACE(order);
            // Children ahead of the new program must stay unflagged in every case. For "abcpd"
            // that means 0 for a, b and c, then 1 for p and d.
            EXPECT_EQ(element->IsPositionModified(), (c.flagsSet && after) ? 1 : 0);
        }
        EXPECT_EQ(order, c.expectedOrder);
    }
}

// A tree control over a map of items.
class FakeTree : public Zam_ITreeControl {
public:
    struct Node {
        Zam_CProjectElement* data = nullptr;
        int image = 0;
        int selected = 0;
        bool readable = true;
        std::vector<Node*> children;
        Node* parent = nullptr;
    };
    // A null parent creates a top item. The nodes are held through unique_ptr, so the returned
    // pointers stay valid while the vector grows.
    Node* Add(Node* parent, Zam_CProjectElement* data, int image = 0) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->data = data;
        n->image = n->selected = image;
        n->parent = parent;
        if (parent) parent->children.push_back(n);
        return n;
    }
    // Inside this class Item is the handle type that comes with the control interface, not the
    // element class above, so it is cast back to Node.
    Item GetChildItem(Item item) override {
        auto* n = static_cast<Node*>(item);
        return n->children.empty() ? nullptr : n->children.front();
    }
    // Looks up the item among its parent's children. A top item and the last child both have no
    // next sibling and give null.
    Item GetNextSiblingItem(Item item) override {
        auto* n = static_cast<Node*>(item);
        if (!n->parent) return nullptr;
        auto& s = n->parent->children;
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == n) return s[i + 1];
        return nullptr;
    }
    Zam_CProjectElement* GetItemData(Item item) override { return static_cast<Node*>(item)->data; }
    bool GetItemImage(Item item, int& image) override {
        auto* n = static_cast<Node*>(item);
        image = n->image;
        // The image is filled in even when the read is reported as failed, so a caller has to go
        // by the return value.
        return n->readable;
    }
    void SetItemImage(Item item, int image, int selected) override {
        auto* n = static_cast<Node*>(item);
        n->image = image;
        n->selected = selected;
        // Counts each write, also one that sets the same image again, which lets a test detect
        // needless redraws.
        ++sets;
    }
    std::vector<std::unique_ptr<Node>> nodes;
    int sets = 0;
};

TEST(TreeTitle, ElementPositionSearchesBelowTitles) {
    TitleRoot root;
    auto* title = new Zam_CTreeTitle(&root, "Programs", 1);
    root.AddChildren(title);
    auto* subTitle = new Zam_CTreeTitle(title, "Sub", 1);
    title->AddChildren(subTitle);
    Item* a = new Item(&root, ZAM_TYPE_PROGRAM, "a");
    Item* b = new Item(&root, ZAM_TYPE_PROGRAM, "b");
    Item* missing = new Item(&root, ZAM_TYPE_PROGRAM, "m");

    FakeTree tree;
    auto* top = tree.Add(nullptr, title);
    auto* sub = tree.Add(top, subTitle);
    auto* itemA = tree.Add(sub, a);
    // The search has to go through the inner title and then below a program to reach this item. It
    // follows the control's items: in the model tree a and b both hang directly under the root.
    auto* itemB = tree.Add(itemA, b);  // nested below a
    EXPECT_EQ(Zam_CTreeTitle::GetElementPosition(&tree, top, a), itemA);
    EXPECT_EQ(Zam_CTreeTitle::GetElementPosition(&tree, top, b), itemB);
    EXPECT_EQ(Zam_CTreeTitle::GetElementPosition(&tree, top, missing), nullptr);
    // An item without children ends the search at once, although it carries the same inner title
    // under which a was found before.
    auto* empty = tree.Add(nullptr, subTitle);
    EXPECT_EQ(Zam_CTreeTitle::GetElementPosition(&tree, empty, a), nullptr);
}

TEST(TreeTitle, InPlaceStateSwitchesImageOnce) {
    // A plain program switches between 5 and 37, a step of 32, and a composite one between 140 and
    // 164, a step of 24. Rows whose image already fits the requested state expect no change.
    struct Case {
        int composite;
        int image;
        int inPlace;
        int expected;
    } cases[] = {
        {0, 5, 1, 37}, {0, 37, 1, 37}, {0, 37, 0, 5}, {0, 5, 0, 5},
        {1, 140, 1, 164}, {1, 164, 1, 164}, {1, 164, 0, 140}, {1, 140, 0, 140},
    };
    for (const Case& c : cases) {
        TitleRoot root;
        auto* title = new Zam_CTreeTitle(&root, "Programs", 1);
        root.AddChildren(title);
        Item* program = new Item(title, ZAM_TYPE_PROGRAM, "p");
        program->composite = c.composite;
        FakeTree tree;
        auto* top = tree.Add(nullptr, title);
        auto* item = tree.Add(top, program, c.image);
        // Gives the title the control and its own item, the starting point from which the
        // program's item is found.
        title->SetPosition(&tree, top);
        title->SetElementInPlaceState(program, c.inPlace);
        // The repeated call must do nothing. If the step were added blindly, image 5 would go to
        // 37 and then on to 69.
        title->SetElementInPlaceState(program, c.inPlace);
        SCOPED_TRACE(testing::Message() << c.image << " " << c.inPlace);
        EXPECT_EQ(item->image, c.expected);
        EXPECT_EQ(item->selected, c.expected);
        // One write if the image had to change and none if it already fitted, over both calls
        // together.
        EXPECT_EQ(tree.sets, c.expected == c.image ? 0 : 1);
    }
    // An IEC 61499 program of the programs section (no block, so neither
    // basic nor composite) has the IEC 61499 images too.
    {
        TitleRoot root;
        auto* title = new Zam_CTreeTitle(&root, "Programs", 1);
        root.AddChildren(title);
        // A real program object in place of Item. It uses the step of 24 as a composite does,
        // going from 128 to 152 and back.
        auto* program = new Zam_CProgram(title, "Dist", 5, 1, 0);
        title->AddChildren(program);
        FakeTree tree;
        auto* top = tree.Add(nullptr, title);
        auto* item = tree.Add(top, program, 128);
        title->SetPosition(&tree, top);
        title->SetElementInPlaceState(program, 1);
        EXPECT_EQ(item->image, 152);
        title->SetElementInPlaceState(program, 0);
        EXPECT_EQ(item->image, 128);
    }
    // An unreadable image or an unknown element changes nothing.
    TitleRoot root;
    auto* title = new Zam_CTreeTitle(&root, "Programs", 1);
    root.AddChildren(title);
    Item* program = new Item(title, ZAM_TYPE_PROGRAM, "p");
    FakeTree tree;
    auto* top = tree.Add(nullptr, title);
    auto* item = tree.Add(top, program, 5);
    // The image 5 is still delivered, but the read reports failure, so the title must not work out
    // a new image from it.
    item->readable = false;
    title->SetPosition(&tree, top);
    title->SetElementInPlaceState(program, 1);
    // The title itself is not among the items below its own position, so the search finds nothing
    // to redraw.
    title->SetElementInPlaceState(title, 1);
    EXPECT_EQ(tree.sets, 0);
}

}  // namespace
