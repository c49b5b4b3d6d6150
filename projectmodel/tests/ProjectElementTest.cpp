/*
 * Tests what elements of a project tree have in common: states, messages, walks, look-ups,
 * sorting, locks and naming. A recording root stands on top and collects the messages sent up to
 * it, while test elements below take locks, section, ordering and target from plain fields and
 * note save and remove calls in one shared list. The fixture empties that list and builds the same
 * small tree before each test. A test then starts a change or a walk at some node and compares
 * states, messages or the order of visits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_IDocument.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/tests/TreeRoots.h"

namespace {

// The element is a plain pointer kept for comparison, so it must not be followed once the element
// has been freed.
struct Message {
    int message;
    uint32_t wParam;
    Zam_CProjectElement* element;
};

// The root of the tree: hands out the document and records what the
// elements announce.
class RootNode : public zam_test::DocumentRoot {
public:
    // The default of -1 matches neither 0 nor 3, the process numbers the tests ask about, so
    // nothing is read-only until a test sets the field.
    int IsProcessReadOnly(int process) override { return process == readOnlyProcess ? 1 : 0; }
    // A message that arrives here for less than all views fails the running test at once.
    void SendMessageA(int message, uint32_t wParam, Zam_CProjectElement* element, int allViews) override {
        EXPECT_EQ(allViews, 1);
        messages.push_back({message, wParam, element});
    }
    int Count(int message) const {
        int n = 0;
        for (const Message& m : messages) n += m.message == message;
        return n;
    }
    std::vector<Message> messages;
    int readOnlyProcess = -1;
};

// An element whose locks, section, ordering and target the test sets.
class TestElement : public Zam_CProjectElement {
public:
    TestElement(Zam_CNode* parent, uint16_t type, const std::string& name, int32_t reference = 0)
        : Zam_CProjectElement(parent, reference, name, "", "", type) {
        // Attaching here makes the order of construction the order of the children. Without a
        // parent the element stays loose and the test has to put it into a tree itself.
        if (parent) parent->AddChildren(this);
    }
    // The flag can only add a lock. While it is 0 the base class still answers, and that is how a
    // lock on the resource reaches the programs below.
    int IsLockedByPassword() override { return lockedByPassword || Zam_CProjectElement::IsLockedByPassword(); }
    int IsLockedByUser() override { return lockedByUser || Zam_CProjectElement::IsLockedByUser(); }
    // A set flag answers for the element itself, whatever inherit says. Otherwise the base class
    // decides, so the state can still come from an element above.
    int IsReadOnly(int inherit) override { return readOnly ? 1 : Zam_CProjectElement::IsReadOnly(inherit); }
    int GetSectionNumber() const override { return section; }
    int32_t GetOrderingNumber() const override { return ordering; }
    int IsConfigurationVelmora3() override { return velmora3; }
    // Other elements pass the search on to the base class, so a search begun at the project gets
    // down to the resource.
    Zam_CProjectElement* FindResourceNb(int32_t number) override {
        if (GetType() == ZAM_TYPE_RESOURCE && number == resourceNumber) return this;
        return Zam_CProjectElement::FindResourceNb(number);
    }
    // Records the name and writes nothing. The project argument is ignored, which is why tests may
    // pass nullptr for it.
    void SaveElement(Zam_CProject*, bool, bool) override { saved.push_back(GetName()); }
    void RemoveElement(Zam_CProject*, bool, bool) override { saved.push_back("-" + GetName()); }

    int lockedByPassword = 0;
    int lockedByUser = 0;
    int readOnly = 0;
    int section = -1;
    int32_t ordering = 0;
    int velmora3 = 0;
    int32_t resourceNumber = -1;
    // One list for all elements, so it shows the order of calls across the whole tree. It outlives
    // a single test, hence the clearing in SetUp.
    static std::vector<std::string> saved;
};
std::vector<std::string> TestElement::saved;

// project / configuration / resource / titles (programs, functions, groups)
// with programs, a nested program and a variable group.
class ProjectTreeTest : public ::testing::Test {
protected:
    // A parent must exist before its children, because the constructor attaches at once. Sibling
    // order counts as well: Programs before Variable Groups and Main before Other is what the
    // expected lists and indexes rely on.
    void SetUp() override {
        TestElement::saved.clear();
        project = new TestElement(&root, ZAM_TYPE_PROJECT, "Plant", 1);
        config = new TestElement(project, ZAM_TYPE_CONFIGURATION, "Config1", 10);
        resource = new TestElement(config, ZAM_TYPE_RESOURCE, "Res1", 20);
        resource->resourceNumber = 7;
        programs = new TestElement(resource, ZAM_TYPE_TITLE, "Programs");
        programs->section = 1;
        groups = new TestElement(resource, ZAM_TYPE_TITLE, "Variable Groups");
        groups->section = 0;
        main = new TestElement(programs, ZAM_TYPE_PROGRAM, "Main", 30);
        nested = new TestElement(main, ZAM_TYPE_PROGRAM, "Step", 31);
        other = new TestElement(programs, ZAM_TYPE_PROGRAM, "Other", 32);
        group = new TestElement(groups, ZAM_TYPE_VARIABLE_GROUP, "Inputs", 40);
    }

    plat::testsupport::TestEnv env;
    // Declared after env and therefore destroyed before it.
    RootNode root;
    // Plain pointers into the tree, which the fixture does not delete. Once RemoveDeleteItem has
    // run, those to deleted elements must not be used.
    TestElement* project;
    TestElement* config;
    TestElement* resource;
    TestElement* programs;
    TestElement* groups;
    TestElement* main;
    TestElement* nested;
    TestElement* other;
    TestElement* group;
};

TEST(ProjectElementConstruction, FieldsAndCopy) {
    Zam_CProjectElement element(nullptr, 12, "Conf", "short", "long", ZAM_TYPE_CONFIGURATION);
    EXPECT_EQ(element.IsStored(), 1);
    EXPECT_EQ(element.GetState(), ZAM_STATE_CONSTRUCTED);
    EXPECT_EQ(element.GetVSCStatus(), ZAM_VSC_NONE);
    EXPECT_EQ(element.GetSourceElement(), nullptr);
    element.SetFolderName("Conf");
    element.SetSourcePath("x/y");
    element.SetSource(&element, 5);
    element.Load();
    element.ModifyExpand(1);

    // The copy takes texts, reference, state, expansion and source. Folder name and source path
    // were filled above so that their absence from the copy shows.
    Zam_CProjectElement copy(element);
    EXPECT_EQ(copy.GetName(), "Conf");
    EXPECT_EQ(copy.GetSingleLineComment(), "short");
    EXPECT_EQ(copy.GetDescription(), "long");
    EXPECT_EQ(copy.GetReference(), 12);
    EXPECT_EQ(copy.GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(copy.IsExpanded(), 1);
    EXPECT_EQ(copy.GetSourceElement(), &element);
    EXPECT_EQ(copy.GetSourceReference(), 5);
    EXPECT_EQ(copy.GetFolderName(), "");
    EXPECT_EQ(copy.GetSourcePath(), "");
    EXPECT_TRUE(copy.GetChildren().empty());
}

TEST(ProjectElementConstruction, NameFromStringTableAndClassNames) {
    // Id 1 carries a heading and a tooltip split by a newline, id 2 begins with the newline, and
    // 306 is the id a configuration uses for its class name.
    Zam_SetStringLoader([](uint32_t id) -> std::string {
        if (id == 1) return "Heading\nTooltip";
        if (id == 2) return "\nLeading";
        if (id == 306) return "Konfiguration";
        return "";
    });
    // The name ends at the newline, which drops the tooltip. A newline in first place does not
    // cut, since that would leave no name, so the whole text stays.
    EXPECT_EQ(Zam_CProjectElement(nullptr, 0, 1u, ZAM_TYPE_TITLE).GetName(), "Heading");
    EXPECT_EQ(Zam_CProjectElement(nullptr, 0, 2u, ZAM_TYPE_TITLE).GetName(), "\nLeading");
    EXPECT_EQ(Zam_CProjectElement(nullptr, 0, "", "", "", ZAM_TYPE_CONFIGURATION).GetClassNameA(), "Konfiguration");
    // The loader has to go before the table is checked, or type 1 would answer Konfiguration
    // instead of the built-in Configuration.
    Zam_SetStringLoader(nullptr);

    const struct {
        uint16_t type;
        const char* name;
    } cases[] = {{0, ""}, {1, "Configuration"}, {2, "Resource"}, {3, "Data Link"}, {4, ""},
                 {5, "Variable group"}, {6, "POU"}, {7, "Network"}, {8, "Connection"}};
    for (const auto& c : cases)
        EXPECT_EQ(Zam_CProjectElement(nullptr, 0, "", "", "", c.type).GetClassNameA(), c.name) << c.type;
}

TEST_F(ProjectTreeTest, DeleteMarksSubtreeOnceAndRemoveDeleteItemFreesIt) {
    main->Load();
    nested->Load();
    // The two states tell the element that was deleted itself from the one that went along with
    // its father.
    main->Delete();
    EXPECT_EQ(main->GetState(), ZAM_STATE_DELETED);
    EXPECT_EQ(nested->GetState(), ZAM_STATE_DELETED_WITH_ANCESTOR);
    ASSERT_EQ(root.Count(ZAM_MSG_ELEMENT_DELETED), 2);
    EXPECT_EQ(root.messages[0].element, nested);  // children first, then the element
    EXPECT_EQ(root.messages[1].element, main);
    EXPECT_EQ(root.messages[1].wParam, ZAM_TYPE_PROGRAM);

    root.messages.clear();
    // Neither a second delete nor one aimed at the child may announce anything again.
    main->Delete();
    nested->Delete();
    EXPECT_TRUE(root.messages.empty());

    EXPECT_EQ(programs->FindIndexChild(other), 1);  // the deleted program is not counted
    // Positions count from 1. Main gets 1 too, because no live program stands before it.
    EXPECT_EQ(programs->FindIndexChild(main), 1);
    EXPECT_EQ(programs->GetChild(), 1);

    // Saving walks see the deleted element as removed.
    project->RemoveEltInProject(nullptr, ZAM_TYPE_PROGRAM, true, true);
    project->SaveEltInProject(nullptr, ZAM_TYPE_PROGRAM, true, true);
    // Removal ran first, so both passes show in turn: Main and then its nested Step with a minus,
    // followed by Other, the one program left to save.
    EXPECT_EQ(TestElement::saved, (std::vector<std::string>{"-Main", "-Step", "Other"}));

    project->RemoveDeleteItem();
    // Step went together with Main, so neither main nor nested is used from here on.
    ASSERT_EQ(programs->GetChildren().size(), 1u);
    EXPECT_EQ(programs->GetChildren()[0], other);
}

TEST_F(ProjectTreeTest, AddAfterUndoReannouncesPendingElements) {
    main->Load();
    nested->Load();
    main->Delete();
    root.messages.clear();

    // Takes the deletion back for the whole subtree but leaves both programs pending; the
    // announcement comes with the next walk over their type.
    main->Add();
    EXPECT_EQ(main->GetState(), ZAM_STATE_PENDING_ALL_VIEWS);
    EXPECT_EQ(nested->GetState(), ZAM_STATE_PENDING_ALL_VIEWS);
    project->AddAllType(ZAM_TYPE_PROGRAM);
    // Other is a program as well, but it was never loaded or added, so it is not pending and the
    // count stays at 2.
    EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_ADDED), 2);
    EXPECT_EQ(main->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(nested->GetState(), ZAM_STATE_SHOWN);

    root.messages.clear();
    main->Add();  // already shown
    project->AddAllType(ZAM_TYPE_PROGRAM);
    EXPECT_TRUE(root.messages.empty());
}

TEST_F(ProjectTreeTest, CreateAndRefreshWalks) {
    auto* created = new TestElement(programs, ZAM_TYPE_PROGRAM, "New");
    // Marks the element as not yet stored, whereas the constructor alone leaves it counted as
    // stored. It is shown and announced at once, with no pending step.
    created->Create();
    EXPECT_EQ(created->IsStored(), 0);
    EXPECT_EQ(created->GetState(), ZAM_STATE_SHOWN);
    ASSERT_EQ(root.messages.size(), 1u);
    EXPECT_EQ(root.messages[0].message, ZAM_MSG_ELEMENT_ADDED);

    // This observer is handed to the walk itself and not registered anywhere, so it hears just
    // that refresh.
    struct Recorder : Zam_IProjectObserver {
        void OnProjectMessage(int message, uint32_t, Zam_CProjectElement* element) override {
            EXPECT_EQ(message, ZAM_MSG_ELEMENT_ADDED);
            seen.push_back(element);
        }
        std::vector<Zam_CProjectElement*> seen;
    } view;
    other->Delete();
    // Sets the elements pending for one view. The deleted program must keep its state, or the
    // refresh would bring it back.
    project->AddChildInView();
    EXPECT_EQ(other->GetState(), ZAM_STATE_DELETED);
    project->RefreshAllType(ZAM_TYPE_PROGRAM, &view);
    EXPECT_EQ(view.seen, (std::vector<Zam_CProjectElement*>{main, nested, created}));
    EXPECT_EQ(main->GetState(), ZAM_STATE_SHOWN);
    // Only programs were refreshed, so the configuration is still waiting.
    EXPECT_EQ(config->GetState(), ZAM_STATE_PENDING_ONE_VIEW);

    root.messages.clear();
    project->RefreshAllChild();
    // Nine fixture elements and the created one make ten, less the deleted Other. The project
    // announces itself too, and shown elements are announced as well as pending ones.
    EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_ADDED), 9);  // every element but the deleted one
}

TEST_F(ProjectTreeTest, RefreshAllLinksAnnouncesEachLinkOnceFromItsFirstEnd) {
    auto* resource2 = new TestElement(config, ZAM_TYPE_RESOURCE, "Res2");
    // The constructor hangs the link under the first resource. With Res2 holding it too, a plain
    // walk would meet it twice.
    auto* link = new TestElement(resource, ZAM_TYPE_RESOURCE_LINK, "Link");
    resource2->AddChildren(link);  // hangs under both ends
    project->RefreshAllLinks(project);
    ASSERT_EQ(root.messages.size(), 1u);
    EXPECT_EQ(root.messages[0].wParam, 3u);
    EXPECT_EQ(root.messages[0].element, link);
    // Leaves the link with a single holder before the fixture is torn down.
    resource2->RemoveChildren(link);
}

TEST_F(ProjectTreeTest, ModifySetsDirtyAndAnnounces) {
    const std::string name = "Renamed";
    const std::string comment = "comment";
    main->Modify(&name, &comment);
    EXPECT_EQ(main->GetName(), "Renamed");
    EXPECT_EQ(main->GetSingleLineComment(), "comment");
    EXPECT_EQ(main->IsModified(), 1);
    EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_RENAMED), 1);

    root.messages.clear();
    main->ModifyExpand(1);
    // Asks for the state already reached, so no second message may follow.
    main->ModifyExpand(1);
    ASSERT_EQ(root.Count(ZAM_MSG_ELEMENT_CHANGED), 1);
    EXPECT_EQ(root.messages[0].wParam, 4u);
}

TEST_F(ProjectTreeTest, VersionControlStatusPropagation) {
    // Not under version control: status stays 0 but the element is modified
    // and announced.
    main->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    EXPECT_EQ(main->GetVSCStatus(), ZAM_VSC_NONE);
    EXPECT_EQ(main->IsModified(), 1);
    EXPECT_EQ(root.Count(ZAM_MSG_ELEMENT_VSC_STATUS), 1);
    EXPECT_EQ(project->IsAnyChildUnderVSC(), 0);

    // Put the whole project under version control.
    project->SetVSCStatus(ZAM_VSC_UNCHANGED, 1, 0);
    for (TestElement* e : {project, config, resource, main, nested, other})
        EXPECT_EQ(e->GetVSCStatus(), ZAM_VSC_UNCHANGED) << e->GetName();
    EXPECT_EQ(group->GetVSCStatus(), ZAM_VSC_NONE);  // variable groups are not in the walk
    EXPECT_EQ(project->IsAnyChildUnderVSC(), 1);
    EXPECT_EQ(project->IsAnyChildVSCLocallyModified(), 0);

    // A change of a nested program climbs to the project.
    root.messages.clear();
    // Other lies on a side branch, so the change passes it by on its way up.
    nested->SetDirtyFlag(1);
    for (TestElement* e : {project, config, resource, main, nested})
        EXPECT_EQ(e->GetVSCStatus(), ZAM_VSC_LOCALLY_MODIFIED) << e->GetName();
    EXPECT_EQ(other->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    EXPECT_EQ(project->IsAnyChildVSCLocallyModified(), 1);
    ASSERT_FALSE(root.messages.empty());
    EXPECT_EQ(root.messages.back().element, nested);
    bool projectAnnounced = false;
    // Each message for the project overwrites the result, so the last one decides. With no such
    // message it stays false.
    for (const Message& m : root.messages)
        if (m.element == project) projectAnnounced = m.wParam == 0;
    EXPECT_TRUE(projectAnnounced);
}

TEST_F(ProjectTreeTest, ChildCountAndFollowingChildrenDirty) {
    // Titles and the variable group are left out of the count, and so is the element that is
    // asked.
    EXPECT_EQ(project->GetChildCount(), 5);  // config, resource, three programs
    EXPECT_EQ(resource->GetChildCount(), 3);
    EXPECT_EQ(main->GetChildCount(), 1);
    EXPECT_EQ(group->GetChildCount(), 0);

    // Starts at the given child and includes it. Main stands before Other, so its position stays
    // unmarked.
    programs->SetFollowingChildrenDirty(other, 1);
    EXPECT_EQ(main->IsPositionModified(), 0);
    EXPECT_EQ(other->IsPositionModified(), 1);
    // A null child means starting at the first one. With 0 as second argument the children become
    // modified without a position mark.
    programs->SetFollowingChildrenDirty(nullptr, 0);
    EXPECT_EQ(main->IsModified(), 1);
    EXPECT_EQ(main->IsPositionModified(), 0);
}

TEST_F(ProjectTreeTest, FindersAndSections) {
    EXPECT_EQ(project->FindElement(31, ZAM_TYPE_PROGRAM), nested);
    // Look-ups by name ignore case, but a given type must match as well.
    EXPECT_EQ(project->FindElement(std::string("STEP"), ZAM_TYPE_PROGRAM), nested);
    EXPECT_EQ(project->FindElement(std::string("step"), ZAM_TYPE_RESOURCE), nullptr);
    EXPECT_EQ(project->FindElement(std::string("inputs")), group);
    EXPECT_EQ(project->FindTitleType(0), groups);
    EXPECT_EQ(project->FindTitleType(5), nullptr);
    EXPECT_EQ(root.FindNode(ZAM_TYPE_PROGRAM, "Other"), other);
    EXPECT_EQ(root.FindNode(ZAM_TYPE_PROGRAM, "other"), nullptr);  // exact match only

    // The nested program is inside a program, so it is not counted.
    int n = 2;
    // The index is passed by reference and used up on the way: 2 becomes 1 at Main and 0 at Other.
    // Asking for 3 finds nothing, as there are just two such programs.
    EXPECT_EQ(project->FindElementByIndex(n, ZAM_TYPE_PROGRAM), other);
    EXPECT_EQ(n, 0);
    n = 3;
    EXPECT_EQ(project->FindElementByIndex(n, ZAM_TYPE_PROGRAM), nullptr);

    // With 1 as last argument the name decides, so Res9 fails although number 7 exists. With 0 the
    // number is enough.
    EXPECT_EQ(project->FindResourceA("res1", 7, 1), resource);
    EXPECT_EQ(project->FindResourceA("Res9", 7, 1), nullptr);
    EXPECT_EQ(project->FindResourceA("", 7, 0), resource);
    EXPECT_EQ(config->FindResourceA(std::string("RES1")), resource);

    std::vector<Zam_CProjectElement*> found;
    project->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &found);
    EXPECT_EQ(found, (std::vector<Zam_CProjectElement*>{main, nested, other}));
    project->FindAllElementsOfType(ZAM_TYPE_PROGRAM, nullptr);

    // The section comes from the title above, so Step gets 1 through Main. The resource lies above
    // the titles and gets -1.
    EXPECT_EQ(nested->GetTypeSection(), 1);
    EXPECT_EQ(group->GetTypeSection(), 0);
    EXPECT_EQ(resource->GetTypeSection(), -1);

    std::vector<Zam_CNode*> all;
    root.GetEqualizedHierarchy(&all);
    // The root and nine elements, fathers before children: root, Plant, Config1, Res1, Programs,
    // Main, then Step at index 6.
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(all[6], nested);

    struct StopAtMain : Zam_CProjectElement {
        StopAtMain() : Zam_CProjectElement(nullptr, 0, "", "", "", ZAM_TYPE_PROJECT) {}
        bool OnFindChild(unsigned code, Zam_CProjectElement* child) override {
            EXPECT_EQ(code, 9u);
            visited.push_back(child->GetName());
            return child->GetName() == "Main";
        }
        std::vector<std::string> visited;
    } visitor;
    project->FindChild(9, &visitor);
    // The hit ends the walk of its own level only: the programs after Main
    // are skipped, the sections after "Programs" are still searched.
    EXPECT_EQ(visitor.visited,
              (std::vector<std::string>{"Config1", "Res1", "Programs", "Main", "Variable Groups", "Inputs"}));

    auto* copy1 = new TestElement(programs, ZAM_TYPE_PROGRAM, "CopyOfMain");
    auto* copy2 = new TestElement(programs, ZAM_TYPE_PROGRAM, "CopyOfCopyOfMain");
    // Two copies form a chain that is followed to its end. An element without a source is its own
    // top.
    copy1->SetSource(main, 30);
    copy2->SetSource(copy1, 0);
    EXPECT_EQ(copy2->GetToplevelSource(), main);
    EXPECT_EQ(main->GetToplevelSource(), main);
    // Section titles appear in the path, while the project's name Plant does not.
    EXPECT_EQ(nested->GetAbsoluteDirectory(), "./Config1/Res1/Programs/Main/Step");
}

TEST_F(ProjectTreeTest, SaveWalkStopsBelowSavedTypeExceptPrograms) {
    auto* network = new TestElement(project, ZAM_TYPE_NETWORK, "Net");
    new TestElement(network, ZAM_TYPE_CONNECTION, "FromNet");
    new TestElement(config, ZAM_TYPE_CONNECTION, "FromConfig");
    auto* inner = new TestElement(config, ZAM_TYPE_CONFIGURATION, "Inner");  // not a real shape: shows the cut
    (void)inner;

    // FromNet is missing from the result because this walk does not enter the network. A
    // connection that hangs under both a network and a configuration is thus saved once.
    project->Save(ZAM_TYPE_CONNECTION, nullptr);
    project->Save(ZAM_TYPE_PROGRAM, nullptr);
    project->Save(ZAM_TYPE_CONFIGURATION, nullptr);
    // Step is saved although it lies inside Main, but Inner is not, since the walk ends at the
    // configuration it has just saved.
    EXPECT_EQ(TestElement::saved, (std::vector<std::string>{"FromConfig", "Main", "Step", "Other", "Config1"}));
    EXPECT_EQ(project->VerifyEltInProject(ZAM_TYPE_PROGRAM), 1);
}

TEST_F(ProjectTreeTest, AddChildSortByOrderingNumber) {
    auto make = [](int32_t order, const char* name) {
        // Built without a parent so that the constructor does not append it. The ordering must be
        // set before AddChildSort uses it.
        auto* p = new TestElement(nullptr, ZAM_TYPE_PROGRAM, name);
        p->ordering = order;
        return p;
    };
    main->AddChildSort(make(5, "Five"));    // next to the existing child (ordering 0)
    main->AddChildSort(make(2, "Two"));
    main->AddChildSort(make(9, "Nine"));
    main->AddChildSort(make(0, "Zero"));
    main->AddChildSort(make(5, "FiveToo"));  // after the child of the same order
    main->AddChildSort(make(12, "Twelve"));  // at the end
    std::vector<std::string> names;
    for (Zam_CNode* child : main->GetChildren()) names.push_back(static_cast<Zam_CProjectElement*>(child)->GetName());
    // Equal numbers do not fall the same way each time: Zero lands in front of Step, both with 0,
    // but FiveToo lands behind Five.
    EXPECT_EQ(names, (std::vector<std::string>{"Zero", "Step", "Two", "Five", "FiveToo", "Nine", "Twelve"}));
}

// Programs put among a father's children together land where one after the
// other would: children already in order and children out of order alike.
TEST(ProjectElementChildren, AddChildrenSortPlacesAsOneAfterTheOther) {
    struct Case {
        const char* what;
        std::vector<int32_t> existing, added;
    };
    const Case cases[] = {
        {"empty father", {}, {5, 2, 0, 9, 2, 0, 7}},
        {"children in order", {0, 3, 3, 8}, {3, 1, 0, 8, 12, 0, 3}},
        {"children out of order", {4, 0, 9, 2}, {3, 0, 9, 1, 10}},
        {"falling", {}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    const auto names = [](const Zam_CNode& father) {
        std::vector<std::string> out;
        for (const Zam_CNode* child : father.GetChildren())
            out.push_back(static_cast<const Zam_CProjectElement*>(child)->GetName());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fathers get twins with equal names and orders, so comparing names also shows where
        // ties were placed.
        TestElement oneByOne(nullptr, ZAM_TYPE_PROGRAM, "F1"), together(nullptr, ZAM_TYPE_PROGRAM, "F2");
        std::vector<Zam_CProjectElement*> added;
        // The constructor appends without looking at the order, which is what makes a father with
        // unsorted children possible.
        for (TestElement* father : {&oneByOne, &together})
            for (size_t i = 0; i < c.existing.size(); ++i)
                (new TestElement(father, ZAM_TYPE_PROGRAM, "e" + std::to_string(i)))->ordering = c.existing[i];
        for (size_t i = 0; i < c.added.size(); ++i) {
            auto* first = new TestElement(nullptr, ZAM_TYPE_PROGRAM, "a" + std::to_string(i));
            first->ordering = c.added[i];
            first->SetParent(&oneByOne);
            oneByOne.AddChildSort(first);
            auto* second = new TestElement(nullptr, ZAM_TYPE_PROGRAM, "a" + std::to_string(i));
            second->ordering = c.added[i];
            second->SetParent(&together);
            added.push_back(second);
        }
        together.AddChildrenSort(added);
        EXPECT_EQ(names(together), names(oneByOne));
    }
}

TEST_F(ProjectTreeTest, AccessibilityAndLocks) {
    EXPECT_EQ(main->GetAccessibilityStatus(0), ZAM_ACCESS_FREE);
    root.readOnlyProcess = 3;
    EXPECT_EQ(main->GetAccessibilityStatus(3), ZAM_ACCESS_READ_ONLY);

    resource->lockedByPassword = 1;  // inherited below the resource
    EXPECT_EQ(main->GetAccessibilityStatus(0), ZAM_ACCESS_LOCKED_BY_PASSWORD);
    resource->readOnly = 1;
    // Read-only outranks the password lock, which is still set.
    EXPECT_EQ(main->GetAccessibilityStatus(0), ZAM_ACCESS_READ_ONLY);
    EXPECT_EQ(main->IsReadOnly(1), 1);
    EXPECT_EQ(main->IsReadOnly(0), 0);
    EXPECT_EQ(main->IsResourceReadOnly(), 1);
    // This one looks downwards: the resource below is read-only, the configuration itself is not.
    EXPECT_EQ(config->IsAnyChildReadOnly(), 1);

    main->lockedByUser = 1;
    // A user lock outranks the rest, even for the read-only process 3. The ranking is user lock,
    // read-only, password, free.
    for (int process : {0, 3}) EXPECT_EQ(main->GetAccessibilityStatus(process), ZAM_ACCESS_LOCKED_BY_USER);
    // Both titles lie under the same locked resource. What sets Programs apart is the user-locked
    // Main below it.
    EXPECT_EQ(programs->IsCanChangeDisposition(), 0);
    EXPECT_EQ(groups->IsCanChangeDisposition(), 1);

    EXPECT_EQ(project->IsProjectReadOnly(), 0);
    project->lockedByPassword = 1;
    // The question climbs from the group to the project, whose password lock counts as read-only.
    // The root lies above the project and answers 0.
    EXPECT_EQ(group->IsProjectReadOnly(), 1);
    EXPECT_EQ(root.IsProjectReadOnly(), 0);

    // Dropping always ends at the root, which accepts nothing; locks refuse earlier.
    EXPECT_EQ(groups->IsCanDropElement(other, 1), 0);
    EXPECT_EQ(groups->IsCanDropElement(nullptr, 0), 0);
}

TEST_F(ProjectTreeTest, NameControlCodesAndShrinkName) {
    EXPECT_EQ(main->GetNameControlCode(1), 6);
    EXPECT_EQ(main->GetNameControlCode(0), 2);
    // The target is set on the configuration, and the elements below find it by climbing.
    config->velmora3 = 1;
    EXPECT_EQ(main->IsTargetVelmora3(), 1);
    const struct {
        TestElement* element;
        int with;
        int without;
    } codes[] = {{main, 12, 14}, {resource, 12, 14}, {group, 11, 13}, {config, 11, 13}};
    for (const auto& c : codes) {
        EXPECT_EQ(c.element->GetNameControlCode(1), c.with) << c.element->GetName();
        EXPECT_EQ(c.element->GetNameControlCode(0), c.without) << c.element->GetName();
    }
    EXPECT_EQ(project->GetNameControlCode(0), 2);  // above any configuration

    // Programs under a generation-3 target: at most 8 characters.
    const struct {
        const char* in;
        const char* out;
    } shrink[] = {
        {"CopyOfPump", "Pump"},        // too long; the remainder is valid
        {"Conveyor12", "Conveyor"},    // last characters dropped
        {"AB_CopyOfC", "AB_C"},        // occurrence cut from the middle
        {"$$$", "$$$"},                // nothing valid left: unchanged
        {"Pump", "Pump"},
    };
    // The name is changed in place, so each round works on its own string. AB_CopyOfC shows that
    // CopyOf is cut out before the name is shortened: cutting ten characters to eight first would
    // give AB_CopyO.
    for (const auto& s : shrink) {
        std::string name = s.in;
        main->ShrinkName(name);
        EXPECT_EQ(name, s.out) << s.in;
    }
    // Trailing underscores are dropped even without the length limit of the other target.
    config->velmora3 = 0;
    std::string name = "Tank__";
    main->ShrinkName(name);
    EXPECT_EQ(name, "Tank");
    EXPECT_TRUE(main->IsValidName("Tank", 0, nullptr));
    EXPECT_FALSE(main->IsValidName("1Tank", 0, nullptr));
}

}  // namespace
