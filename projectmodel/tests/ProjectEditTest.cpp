// Changing a project's architecture in the model: adding configurations,
// resources, programs, groups, titles, networks, connections and links, and
// deleting elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <string>
#include <vector>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CVariableGroup.h"

namespace {

using zam_test::ChildrenOfType;
using zam_test::Names;

// Each test starts from a freshly made project with one configuration and one resource, and checks
// the model's return values against the messages that view_ records.
class ProjectEditTest : public zam_test::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        project_ = Open(MakeProject("Edit"));
        ASSERT_NE(project_, nullptr);
        config1_ = project_->FindConfig("Config1");
        // The cast is valid because the search is limited to resources. A null result stays null
        // through it and is caught by the assertion below.
        resource1_ = static_cast<Zam_CResource*>(project_->FindElement("Resource1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(config1_, nullptr);
        ASSERT_NE(resource1_, nullptr);
        // The observer joins after the project is open, so messages sent while opening are not in
        // its record.
        first_.push_back(&view_);
    }
    void TearDown() override {
        // The list holds a plain pointer to view_, a member of this class. Emptying it first keeps
        // whatever the base teardown does from reaching the observer through it.
        first_.clear();
        ModelFixture::TearDown();
    }
    static void Position(Zam_CResource* resource, float& x, float& y) {
        int display = 0;
        float s1, s2, s3, s4;
        // Read delivers y before x, so the arguments must stay in this order. The display and the
        // four sizes are needed for the call only and are dropped.
        resource->GetGraphResource().Read(display, y, x, s1, s2, s3, s4);
    }

    Zam_CProject* project_ = nullptr;
    Zam_CConfiguration* config1_ = nullptr;
    Zam_CResource* resource1_ = nullptr;
    zam_test::RecordingObserver view_;
};

TEST_F(ProjectEditTest, AddConfigNamesFromTheCounterAndTakesThePoint) {
    // Without a point a box goes right of the others (20 units apart), at
    // the height of the topmost, where nothing stands.
    const Zam_SGraphConfiguration& first = config1_->GetGraphLayout();
    // A box counts as at least 160 wide, whichever of its two widths applies. With x at 10 and a
    // width of 100 the right edge is 170, and the next box starts at 190.
    const float right = first.x + std::max(first.expanded ? first.expandedWidth : first.reducedWidth, 160.0f);
    Zam_CConfiguration* second = project_->AddConfig(nullptr);
    EXPECT_EQ(second->GetName(), "Config2");
    EXPECT_EQ(second->GetGraphLayout().x, right + 20.0f);
    EXPECT_EQ(second->GetGraphLayout().y, first.y);
    EXPECT_EQ(second->IsStored(), 0);
    EXPECT_EQ(second->GetParent(), project_);

    const Zam_SPoint unset{-1, -1};
    // A point of -1, -1 acts like no point at all. The second box takes up 160 units plus the gap
    // of 20, so in the example above the third starts at 190 + 160 + 20 = 370.
    EXPECT_EQ(project_->AddConfig(&unset)->GetGraphLayout().x, right + 20.0f + 160.0f + 20.0f);
    const Zam_SPoint point{40, 70};
    Zam_CConfiguration* fourth = project_->AddConfig(&point);
    // The third configuration was not kept in a variable but has used up its number, so this one
    // is the fourth. Giving a point changes the place and not the numbering.
    EXPECT_EQ(fourth->GetName(), "Config4");
    EXPECT_EQ(fourth->GetGraphLayout().x, 40.0f);
    EXPECT_EQ(fourth->GetGraphLayout().y, 70.0f);
    EXPECT_EQ(view_.Elements(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_CONFIGURATION).back(), fourth);
}

TEST_F(ProjectEditTest, AddResourceNumbersNamesAndPlaces) {
    // The name takes the counter plus one and not the first gap: with 7 as last number the result
    // is "Resource8", although no resource 5 to 7 exists. Unlike configurations, resources without
    // a point do not move aside, and the first two rows both land on 15, 15.
    struct Case {
        int gen3;
        int32_t last;
        Zam_SPoint point;
        const char* name;
        float x, y;
    } cases[] = {
        {0, 3, {-1, -1}, "Resource4", 15, 15},
        {1, 3, {-1, -1}, "Res4", 15, 15},
        {0, 7, {30, 50}, "Resource8", 30, 50},
    };
    for (const Case& c : cases) {
        config1_->SetVelmora3(c.gen3);
        project_->SetLastResourceNumber(c.last);
        // No configuration is passed, and the resource goes to Config1, the only one here. The
        // counter is set anew for each row, so the rows do not depend on one another.
        Zam_CResource* resource = project_->AddResource(c.point, nullptr);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetName(), c.name);
        EXPECT_EQ(resource->GetResourceNumber(), c.last + 1);
        EXPECT_EQ(project_->GetLastResourceNumber(), c.last + 1);
        EXPECT_EQ(resource->GetParent(), config1_);
        float x = 0, y = 0;
        Position(resource, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_NE(resource->FindTitleType(ZAM_SECTION_PROGRAMS), nullptr);
    }
    config1_->SetVelmora3(0);

    // A placeholder of a resource the target reports: no titles, counted as
    // in the database, placed by its index.
    Zam_CResource* placeholder = project_->AddUndefinedResource(2, "config1", "Remote", 42);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetResourceNumber(), 42);
    EXPECT_EQ(placeholder->IsStored(), 1);
    EXPECT_EQ(placeholder->FindTitleType(ZAM_SECTION_PROGRAMS), nullptr);
    float x = 0, y = 0;
    Position(placeholder, x, y);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(project_->AddUndefinedResource(0, "NoSuchConfig", "R", 1), nullptr);
}

TEST_F(ProjectEditTest, AddProgramChoosesParentAndName) {
    Zam_CProjectElement* programs = resource1_->FindTitleType(ZAM_SECTION_PROGRAMS);
    Zam_CProjectElement* blocks = resource1_->FindTitleType(ZAM_SECTION_FUNCTION_BLOCKS);
    ASSERT_NE(programs, nullptr);
    ASSERT_NE(blocks, nullptr);
    // These two come first because the table needs them: they serve as selected elements, and the
    // chart occupies "UntitledSFC", so the first two rows get the numbers 1 and 2.
    Zam_CProgram* chart = project_->AddProgram(1, resource1_, nullptr, 0, 0);
    Zam_CProgram* text = project_->AddProgram(2, resource1_, nullptr, 0, 0);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(chart->GetName(), "UntitledSFC");
    EXPECT_EQ(chart->GetParent(), programs);
    EXPECT_EQ(chart->IsStored(), 0);

    // Without a selection the program goes to the Programs title. The kind becomes the language,
    // except for an IEC 61499 block of kind 5 under the function blocks: it gets language 1 as a
    // basic block and keeps 5 only when composite is set. An unknown kind such as 9 still creates
    // an element, but with an empty name.
    struct Case {
        int32_t kind;
        Zam_CProjectElement* selected;
        int iec;
        int composite;
        int gen3;
        const char* name;
        Zam_CProjectElement* parent;
        int32_t language;
    } cases[] = {
        {1, chart, 0, 0, 0, "UntitledSFC1", chart, 1},       // nested under the selected chart
        {1, text, 0, 0, 0, "UntitledSFC2", programs, 1},     // into the selected program's section
        {2, blocks, 0, 0, 1, "Unt_ST", blocks, 2},           // into the selected section
        {0, nullptr, 0, 0, 0, "UntitledProgramGroup", programs, 0},
        {3, nullptr, 1, 0, 0, "UntitledIL", programs, 3},
        {4, nullptr, 0, 0, 1, "Unt_LD", programs, 4},
        {7, nullptr, 0, 0, 0, "UntitledFC", programs, 7},
        {2, nullptr, 1, 0, 0, "UntitledIEC61499Composite", programs, 2},
        {5, blocks, 1, 0, 0, "UntitledBasicIEC61499", blocks, 1},
        {5, blocks, 1, 1, 0, "UntitledCompositeIEC61499", blocks, 5},
        {5, nullptr, 1, 0, 0, "UntitledIEC61499", programs, 5},
        {9, nullptr, 0, 0, 0, "", programs, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third generation setting shortens the prefix to "Unt_". It belongs to the
        // configuration, so it is set for every row and put back after the loop.
        config1_->SetVelmora3(c.gen3);
        Zam_CProgram* program = project_->AddProgram(c.kind, resource1_, c.selected, c.iec, c.composite);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), c.name);
        EXPECT_EQ(program->GetParent(), c.parent);
        EXPECT_EQ(program->GetLanguage(), c.language);
        // Kind 0 is a folder for programs, marked by group -1, the value for which no source file
        // is written.
        EXPECT_EQ(program->GetPOUGroup(), c.kind == 0 ? -1 : 0);
    }
    config1_->SetVelmora3(0);
    // A chart added to a section announces the section as changed.
    EXPECT_FALSE(view_.Elements(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_PROGRAM).empty());
    // The message carries the program type, but the element it hands over is the section title. A
    // receiver must not cast it to a program on the strength of that type.
    EXPECT_EQ(view_.Elements(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_PROGRAM).front(), programs);
}

TEST_F(ProjectEditTest, NewProgramsTakeTheFirstFreeNameOfTheProjectAndSave) {
    Zam_CResource* resource2 = project_->AddResource({-1, -1}, config1_);
    ASSERT_NE(resource2, nullptr);
    Zam_CProgram* first = project_->AddProgram(2, resource1_, nullptr, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "UntitledST");
    const std::string renamed = "untitledst1";  // names compare without case
    first->Modify(&renamed, nullptr);  // its name is free again, "UntitledST1" is not
    const std::vector<std::pair<Zam_CResource*, std::string>> expected = {
        {resource1_, "UntitledST"}, {resource2, "UntitledST2"}, {resource2, "UntitledST3"}};
    // Names are unique across the project, not per resource. The rename freed "UntitledST", so the
    // first row gets it. For the second resource that name is taken again and "untitledst1" blocks
    // number 1, which leaves 2 and then 3.
    for (const auto& [resource, name] : expected) {
        Zam_CProgram* program = project_->AddProgram(2, resource, nullptr, 0, 0);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), name);
    }
    // Left unrenamed, they all save.
    EXPECT_EQ(project_->SaveProject(0, 0, 0, 0, 1, nullptr), 7);
}

TEST_F(ProjectEditTest, AddGroupTitleAndNetwork) {
    Zam_CVariableGroup* group = project_->AddGroup(resource1_);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "UntitledGroup");
    EXPECT_EQ(group->GetParent(), resource1_->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS));

    // A resource already has every title; a placeholder has none.
    EXPECT_EQ(project_->AddTitle(ZAM_SECTION_PROGRAMS, resource1_), nullptr);
    // Null means that the title exists already, so an ordinary resource cannot show a successful
    // call. The placeholder starts without titles and can.
    Zam_CResource* bare = project_->AddUndefinedResource(1, "Config1", "Bare", 50);
    Zam_CTreeTitle* programs = project_->AddTitle(ZAM_SECTION_PROGRAMS, bare);
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->GetName(), "Programs");
    // The Programs title has to be there first, because the function block title hangs below it
    // and not directly below the resource.
    Zam_CTreeTitle* blocks = project_->AddTitle(ZAM_SECTION_FUNCTION_BLOCKS, bare);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GetName(), "Function Block");
    EXPECT_EQ(blocks->GetParent(), programs);

    const Zam_SPoint point{3, 250};
    Zam_CNetwork* network = project_->AddNetwork(&point);
    // Of the point only the second coordinate is used, since a network's layout is checked by a
    // single position. Without a point the position is 100.
    EXPECT_EQ(network->GetGraphLayout().position, 250.0f);
    EXPECT_EQ(project_->AddNetwork(nullptr)->GetGraphLayout().position, 100.0f);
    // Named as configurations are, the first free number; a kind the project
    // does not know leaves the network its own name.
    EXPECT_EQ(network->GetName(), "Network1");
    // Number 2 went to the network created inside the check above, so this one is the third.
    Zam_CNetwork* third = project_->AddNetwork(nullptr);
    EXPECT_EQ(third->GetName(), "Network3");
    std::string shown;
    // No network kind has this reference. GetNetworkName then falls back on the element's own name
    // instead of returning an empty one.
    third->SetNetworkRef(424242);
    third->GetNetworkName(shown);
    EXPECT_EQ(shown, "Network3");
}

TEST_F(ProjectEditTest, DuplicateLinksAndConnectionsAreRefused) {
    Zam_CResource* second = project_->AddResource(Zam_SPoint{-1, -1}, config1_);
    Zam_CResourceLink* link = project_->AddLink(resource1_, second);
    ASSERT_NE(link, nullptr);
    // A link is kept as a child of its target, the second argument. Code that looks for links
    // under the source will not find it there.
    EXPECT_EQ(ChildrenOfType(second, ZAM_TYPE_RESOURCE_LINK), (std::vector<Zam_CProjectElement*>{link}));
    EXPECT_EQ(project_->AddLink(resource1_, second), nullptr);
    // Links have a direction, so the reverse pair is a different link and is accepted.
    Zam_CResourceLink* back = project_->AddLink(second, resource1_);
    EXPECT_NE(back, nullptr);
    // A deleted link no longer counts.
    link->SetState(ZAM_STATE_DELETED);
    EXPECT_NE(project_->AddLink(resource1_, second), nullptr);

    Zam_CNetwork* network = project_->AddNetwork(nullptr);
    Zam_CConnection* connection = project_->AddConnect(network, config1_, 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(project_->AddConnect(network, config1_, 0), nullptr);
    // Connections have no direction, in contrast to links: swapping the two ends still names the
    // same one and is refused. It is stored under the configuration.
    EXPECT_EQ(project_->AddConnect(config1_, network, 0), nullptr);
    EXPECT_EQ(ChildrenOfType(config1_, ZAM_TYPE_CONNECTION), (std::vector<Zam_CProjectElement*>{connection}));
}

TEST_F(ProjectEditTest, DeleteAllLinksLeavesConnections) {
    Zam_CResource* second = project_->AddResource(Zam_SPoint{-1, -1}, config1_);
    Zam_CResourceLink* one = project_->AddLink(resource1_, second);
    Zam_CResourceLink* two = project_->AddLink(second, resource1_);
    Zam_CNetwork* network = project_->AddNetwork(nullptr);
    Zam_CConnection* connection = project_->AddConnect(network, config1_, 0);
    // Clearing the record removes the messages of the setup, so the comparison below sees only
    // what the deletion sends.
    view_.entries.clear();

    project_->DeleteAllLinks();
    EXPECT_TRUE(ChildrenOfType(resource1_, ZAM_TYPE_RESOURCE_LINK).empty());
    EXPECT_TRUE(ChildrenOfType(second, ZAM_TYPE_RESOURCE_LINK).empty());
    // Messages come in the order in which the links were added, although `one` is a child of the
    // second resource and `two` of the first. The elements are compared by pointer.
    EXPECT_EQ(view_.Elements(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE_LINK),
              (std::vector<Zam_CProjectElement*>{one, two}));
    EXPECT_EQ(ChildrenOfType(config1_, ZAM_TYPE_CONNECTION), (std::vector<Zam_CProjectElement*>{connection}));
    EXPECT_EQ(ChildrenOfType(project_, ZAM_TYPE_CONFIGURATION).size(), 1u);
}

// Rebuilding the links takes them all away in time of the links, also when
// one resource is an end of thousands of them.
TEST_F(ProjectEditTest, DeleteAllLinksGrowsWithTheLinks) {
    constexpr int kLinks = 8000;
    std::vector<Zam_CResource*> others;
    for (int i = 0; i < kLinks; ++i) others.push_back(project_->AddResource(Zam_SPoint{-1, -1}, config1_));
    const auto buildStart = std::chrono::steady_clock::now();
    // Every link has resource1_ as target, so all 8000 end up in one child list. Searching that
    // list from the front for each removal would take up to about 32 million steps, which is what
    // the time limit is meant to expose. The resources are created before the clock starts.
    for (Zam_CResource* other : others) ASSERT_NE(project_->AddLink(other, resource1_), nullptr);
    const auto build = std::chrono::steady_clock::now() - buildStart;
    view_.entries.clear();

    const auto start = std::chrono::steady_clock::now();
    project_->DeleteAllLinks();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ChildrenOfType(resource1_, ZAM_TYPE_RESOURCE_LINK).empty());
    EXPECT_TRUE(ChildrenOfType(others.back(), ZAM_TYPE_RESOURCE_LINK).empty());
    // Each link is still announced on its own: removing them in bulk must not merge or drop
    // messages, because observers learn of the deletion through them.
    EXPECT_EQ(view_.Elements(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE_LINK).size(), size_t{kLinks});
    // Taking a link away costs about what adding it did.
    EXPECT_LT(elapsed, 4 * build + std::chrono::milliseconds(200))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms, adding them "
        << std::chrono::duration_cast<std::chrono::milliseconds>(build).count() << " ms";
}

TEST_F(ProjectEditTest, DeleteMarksAndTellsTheMainWindow) {
    Zam_CResource* second = project_->AddResource(Zam_SPoint{-1, -1}, config1_);
    // Deleting sets the state and sends two messages, one to the main window and one to the
    // observers, each naming the resource once.
    project_->Delete(second);
    EXPECT_EQ(second->GetState(), ZAM_STATE_DELETED);
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_REMOVED), (std::vector<Zam_CProjectElement*>{second}));
    EXPECT_EQ(view_.Elements(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE), (std::vector<Zam_CProjectElement*>{second}));
    // Still a child until the next save.
    EXPECT_EQ(ChildrenOfType(config1_, ZAM_TYPE_RESOURCE).size(), 2u);
}

}  // namespace
