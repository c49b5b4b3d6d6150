// Variable groups: their rows through add, update, reorder and delete, and
// the correction of a refused name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"

namespace usermsg = plat::usermsg;
using zam_test::ModelFixture;

namespace {

// Keeps an opened project and its resource at hand, and compares the groups in the model with the
// rows in the database.
class VariableGroupTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        project_ = Open(MakeProject("Prj"));
        ASSERT_NE(project_, nullptr);
        resource_ = dynamic_cast<Zam_CResource*>(project_->FindElement("Resource1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
    }
    // Name and order of the resource's group rows, by order.
    std::vector<std::string> StoredGroups() {
        Ruk_CObList rows;
        Server()->DsGetGroups(rows, resource_->GetReference());
        std::vector<std::string> out;
        for (Ruk_CTGroup* row : rows.OfType<Ruk_CTGroup>())
            out.push_back(row->m_Name + "@" + std::to_string(row->m_Order));
        return out;
    }
    // Adds, names and saves in one go. The save is where a clashing name is caught, so the
    // returned group may carry a corrected name or not be stored at all.
    Zam_CVariableGroup* NewGroup(const std::string& name) {
        Zam_CVariableGroup* group = project_->AddGroup(resource_);
        EXPECT_NE(group, nullptr);
        group->Modify(&name, nullptr);
        group->SaveElement(project_, false, false);
        return group;
    }
    Zam_CProject* project_ = nullptr;
    Zam_CResource* resource_ = nullptr;
};

TEST_F(VariableGroupTest, AddUpdateReorderAndDelete) {
    Zam_CVariableGroup* a = NewGroup("Alpha");
    Zam_CVariableGroup* b = NewGroup("Beta");
    EXPECT_EQ(a->IsStored(), 1);
    EXPECT_NE(a->GetReference(), 0);
    EXPECT_EQ(a->IsModified(), 0);
    EXPECT_EQ(StoredGroups().size(), 2u);

    const std::string renamed = "Gamma";
    b->Modify(&renamed, nullptr);
    // Name and position are both marked, and the single save below must write them in one row:
    // "Gamma" with order 2.
    b->SetPositionModified(1);
    b->SaveElement(project_, false, false);
    const std::vector<std::string> groups = StoredGroups();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Gamma@2"), groups.end());
    EXPECT_EQ(b->GetOrder(), 2);

    a->Delete();
    a->SaveElement(project_, false, false);
    // The remaining group keeps order 2: deleting the first does not renumber it.
    EXPECT_EQ(StoredGroups(), std::vector<std::string>{"Gamma@2"});
}

TEST_F(VariableGroupTest, DuplicateNameGoesThroughTheNameErrorDialog) {
    NewGroup("Alpha");
    // The answers must be queued before the group is made, as its save uses them. "ALPHA" clashes
    // with "Alpha" regardless of case, "Bad Name" is refused, and "Delta" is accepted, so two
    // dialogs are shown.
    workbench_.answers.push_back({usermsg::IDOK, "Bad Name", 0});  // refused by the name check
    workbench_.answers.push_back({usermsg::IDOK, "Delta", 0});
    Zam_CVariableGroup* clash = NewGroup("ALPHA");
    ASSERT_EQ(workbench_.shownMessages.size(), 2u);
    EXPECT_EQ(clash->GetName(), "Delta");
    EXPECT_EQ(clash->IsStored(), 1);
    const std::vector<std::string> groups = StoredGroups();
    // The rfind call with position 0 tests for a prefix. The "@" in it keeps a longer name such as
    // "Delta2" from counting.
    EXPECT_EQ(std::count_if(groups.begin(), groups.end(), [](const std::string& g) { return g.rfind("Delta@", 0) == 0; }), 1);

    // Nobody answers: the refused group is not added and stays to be saved.
    Zam_CVariableGroup* refused = NewGroup("alpha");
    EXPECT_EQ(refused->IsStored(), 0);
    EXPECT_EQ(StoredGroups().size(), 2u);
    EXPECT_FALSE(Messages().Entries().empty());
}

}  // namespace
