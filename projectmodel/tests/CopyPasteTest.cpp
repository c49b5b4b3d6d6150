// Copy, cut and paste of programs, variable groups and resources: names of
// the copies, the undo steps a paste records, the content a pasted resource
// receives from the data server, and a failed paste that changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CCopyPaste.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"

namespace fs = std::filesystem;
using zam_test::ModelFixture;
using zam_test::ReadAll;

namespace {

// SetUp only creates the project on disk, and each test calls Load itself. That leaves room to
// change the database before the open, as the trigger in the last test needs. The element pointers
// are set by Load and belong to the model: once a save removes a deleted element, they must not be
// used.
class CopyPasteTest : public ModelFixture {
protected:
    void SetUp() override {
        // This override replaces the base class's SetUp, so that one has to be called explicitly,
        // before the project is made.
        ModelFixture::SetUp();
        folder_ = MakeProject("CopyPrj");
    }
    // Opens the project (after any change made to its database first).
    void Load() {
        ASSERT_NE(Open(folder_), nullptr);
        configuration_ = Project()->FindConfig("Config1");
        ASSERT_NE(configuration_, nullptr);
        resource_ = Resource("Resource1");
        ASSERT_NE(resource_, nullptr);
    }
    Zam_CResource* Resource(const std::string& name) {
        auto* found = static_cast<Zam_CResource*>(Project()->FindElement(name, ZAM_TYPE_RESOURCE));
        // A deleted element can stay in the model until the next save, as undo needs it, so a
        // match in that state counts as not found.
        return found && !found->IsDeletedState() ? found : nullptr;
    }
    // Resource1 with a group and an ST program, saved.
    Zam_CProgram* FillResource() {
        // The group and the program are renamed after they are added, because adding gives them a
        // name of its own choice. The save at the end puts their rows and the file Main.stf on
        // disk, which the copies are later made from.
        Zam_CVariableGroup* group = Project()->AddGroup(resource_);
        const std::string groupName = "Inputs";
        group->Modify(&groupName, nullptr);
        Zam_CProgram* program = Project()->AddProgram(2, resource_, nullptr, 0, 0);
        const std::string name = "Main";
        program->Modify(&name, nullptr);
        Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
        return program;
    }
    std::vector<std::string> ProgramNames(Zam_CResource* resource) {
        std::vector<std::string> out;
        std::vector<Zam_CNode*> nodes;
        // Programs do not hang directly below the resource but under section titles, so the
        // flattened tree is searched. Its order is kept, which lets tests compare the names as a
        // list.
        resource->GetEqualizedHierarchy(&nodes);
        for (Zam_CNode* node : nodes)
            if (auto* program = dynamic_cast<Zam_CProgram*>(node); program && !program->IsDeletedState())
                out.push_back(program->GetName());
        return out;
    }
    // Rows of a table of the open project database that meet the filter.
    int32_t Count(const std::string& table, const std::string& filter = "") {
        // Counts in the database and not in the model, so unsaved changes do not show.
        dao::Recordset rows(Server()->GetDatabase());
        rows.OpenTable(table, filter);
        return rows.GetRecordCount();
    }

    std::string folder_;
    Zam_CConfiguration* configuration_ = nullptr;
    Zam_CResource* resource_ = nullptr;
};

TEST_F(CopyPasteTest, PastedProgramsTakeFreeNamesAndTheirSource) {
    Load();
    Zam_CProgram* main = FillResource();
    const std::string source = resource_->GetFolderName() + "/Main.stf";
    ASSERT_TRUE(fs::exists(source));
    Project()->EditCopy({main});
    ASSERT_EQ(Project()->GetCopyPaste().GetBuffer().size(), 1u);
    // Programs are pasted onto the title of the resource's program section, which serves as the
    // target element.
    Zam_CProjectElement* title = resource_->FindTitleType(ZAM_SECTION_PROGRAMS);

    EXPECT_EQ(Project()->EditPaste({-1, -1}, resource_, title), 1);
    EXPECT_EQ(Project()->EditPaste({-1, -1}, resource_, title), 1);
    // The first copy gets the prefix alone. For the second paste "CopyOfMain" is taken, so a
    // number is added.
    EXPECT_EQ(ProgramNames(resource_), (std::vector<std::string>{"Main", "CopyOfMain", "CopyOfMain1"}));

    // Each paste is one undo step on the link lists.
    EXPECT_EQ(Project()->GetLinkUndo().GetUndoCount(), 6);
    // Six entries for two pastes are three each: the begin mark, the addition and the end mark.
    // One Undo takes back such a group as a whole, so only the second copy goes.
    Project()->Undo(1, 1);
    EXPECT_EQ(ProgramNames(resource_), (std::vector<std::string>{"Main", "CopyOfMain"}));
    // Brings the second copy back before the save, which is why two rows are expected below.
    Project()->Redo(1);

    // The save writes the copies' rows and sources from the source program.
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    EXPECT_EQ(Count("POUs", "RefResource = 1 AND Name LIKE 'CopyOfMain%'"), 2);
    const std::string copied = ReadAll(resource_->GetFolderName() + "/CopyOfMain1.stf");
    // rfind from position 0 tests only the start of the text. The source must not be copied
    // unchanged: its header has to carry the copy's name.
    EXPECT_EQ(copied.rfind("PROGRAM CopyOfMain1", 0), 0u) << copied;
}

TEST_F(CopyPasteTest, CutProgramPastesUnderItsNameAndUndoesInOneStep) {
    Load();
    Zam_CProgram* main = FillResource();
    Zam_CResource* second = Project()->AddResource({-1, -1}, configuration_);
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    ASSERT_NE(second, nullptr);

    Project()->EditCut({main});
    EXPECT_EQ(Project()->GetCopyPaste().IsCutPending(), 1);
    EXPECT_EQ(Project()->EditPaste({-1, -1}, second, second->FindTitleType(ZAM_SECTION_PROGRAMS)), 1);
    // The paste uses up the cut, so the same program cannot be moved twice.
    EXPECT_EQ(Project()->GetCopyPaste().IsCutPending(), 0);
    EXPECT_EQ(ProgramNames(second), (std::vector<std::string>{"Main"}));
    // The original is only marked as deleted and stays in memory, so the Undo below can show the
    // same object again.
    EXPECT_TRUE(main->IsDeletedState());

    const auto& undo = Project()->GetLinkUndo().GetUndoList();
    ASSERT_EQ(undo.size(), 4u);
    // Removal and addition sit between one pair of group marks. That makes the move a single step,
    // and one Undo both restores the original and takes the pasted program away.
    const uint16_t kinds[] = {ZAM_CMD_GROUP_BEGIN, ZAM_CMD_DELETE, ZAM_CMD_ADD, ZAM_CMD_GROUP_END};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(undo[i]->GetKind(), kinds[i]) << i;

    Project()->Undo(1, 1);
    EXPECT_EQ(main->GetState(), ZAM_STATE_SHOWN);
    EXPECT_TRUE(ProgramNames(second).empty());
}

TEST_F(CopyPasteTest, ProgramCopiedFromAResourceDeletedSincePastesWithoutIt) {
    Load();
    Zam_CProgram* main = FillResource();
    // The program is protected by its resource's password.
    resource_->SetPassword("secret", 0);
    // The program has no password of its own and relies on its resource. The copy therefore has to
    // keep the password itself, since the resource is gone by the time of the paste.
    main->UsesPasswordOfParent(0);
    Zam_CResource* second = Project()->AddResource({-1, -1}, configuration_);
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    // The copy is taken while the resource still exists. After the delete and the save below,
    // neither main nor resource_ may be used.
    Project()->EditCopy({main});
    // The copied program's resource goes, and the save takes it out of the
    // model with its section titles.
    Project()->Delete(resource_);
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    ASSERT_EQ(Resource("Resource1"), nullptr);

    EXPECT_EQ(Project()->EditPaste({-1, -1}, second, second->FindTitleType(ZAM_SECTION_PROGRAMS)), 1);
    // No program named "Main" is left in the project, so the copy needs no prefix.
    EXPECT_EQ(ProgramNames(second), (std::vector<std::string>{"Main"}));
    auto* pasted = static_cast<Zam_CProgram*>(second->FindElement("Main", ZAM_TYPE_PROGRAM));
    ASSERT_NE(pasted, nullptr);
    // It stays protected by the password it had.
    EXPECT_EQ(pasted->IsPasswordProtected(), 1);
    EXPECT_EQ(pasted->IsPasswordValid("secret"), 1);
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    EXPECT_EQ(Count("POUs", "Name = 'Main' AND RefResource = " + std::to_string(second->GetReference())), 1);
}

TEST_F(CopyPasteTest, GroupsCopyCutAndNeedAResource) {
    Load();
    FillResource();
    auto* group = static_cast<Zam_CVariableGroup*>(resource_->FindElement("Inputs", ZAM_TYPE_VARIABLE_GROUP));
    ASSERT_NE(group, nullptr);

    Project()->EditCopy({group});
    EXPECT_EQ(Project()->EditPaste({-1, -1}, nullptr, nullptr), 0);  // no resource: nothing
    // For a group the resource is enough, and no title has to be given.
    EXPECT_EQ(Project()->EditPaste({-1, -1}, resource_, nullptr), 1);
    EXPECT_NE(resource_->FindElement("CopyOfInputs", ZAM_TYPE_VARIABLE_GROUP), nullptr);
    EXPECT_EQ(Project()->CanUndoLink(), 1);

    Project()->EditCut({group});
    // The cut replaces the earlier copy in the buffer instead of joining it.
    ASSERT_EQ(Project()->GetCopyPaste().GetBuffer().size(), 1u);
    // A cut element keeps its name, while the copy above came out as "CopyOfInputs".
    EXPECT_EQ(Project()->GetCopyPaste().GetBuffer().front()->GetName(), "Inputs");
    Project()->RemoveCopy();
    EXPECT_TRUE(Project()->GetCopyPaste().IsEmpty());
}

TEST_F(CopyPasteTest, PastedResourceGetsAFreeNumberItsContentAndUndoes) {
    Load();
    FillResource();
    Project()->EditCopy({resource_});
    ASSERT_EQ(Project()->GetCopyPaste().GetBuffer().size(), 1u);
    // A resource gets its copy name when it is copied, not when it is pasted.
    EXPECT_EQ(Project()->GetCopyPaste().GetBuffer().front()->GetName(), "CopyOfResource1");

    // A resource is pasted into a configuration, which is passed as the target element. No
    // resource is given.
    ASSERT_EQ(Project()->EditPaste({-1, -1}, nullptr, configuration_), 1);
    Zam_CResource* pasted = Resource("CopyOfResource1");
    ASSERT_NE(pasted, nullptr);
    // Resource1 has number 1, so the next free one is 2.
    EXPECT_EQ(pasted->GetResourceNumber(), 2);
    EXPECT_NE(pasted->GetReference(), resource_->GetReference());
    EXPECT_EQ(ProgramNames(pasted), (std::vector<std::string>{"Main"}));
    EXPECT_NE(pasted->FindElement("Inputs", ZAM_TYPE_VARIABLE_GROUP), nullptr);
    EXPECT_TRUE(fs::exists(pasted->GetFolderName() + "/Main.stf"));
    const std::string reference = std::to_string(pasted->GetReference());
    // No SaveProject has run since the paste, so these rows show that pasting a resource writes
    // its content to the database at once.
    EXPECT_EQ(Count("Group", "RefResource = " + reference), 1);
    EXPECT_EQ(Count("POUs", "RefResource = " + reference), 1);
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_ADDED).back(), pasted);

    // A second paste takes the next number; its refused name is corrected
    // through the "Name error" dialog.
    workbench_.answers.push_back({plat::usermsg::IDOK, "Res3", 3});
    // The buffer still holds the name "CopyOfResource1", which the first paste has taken, so the
    // scripted answer supplies "Res3". The lambda runs only if the assertion fails, and then lists
    // the dialogs and message boxes that were shown.
    ASSERT_EQ(Project()->EditPaste({-1, -1}, nullptr, configuration_), 1) << [&] {
        std::string all;
        for (auto& m : workbench_.shownMessages) all += "dlg:" + m + "\n";
        for (auto& m : Messages().Entries()) all += "box:" + m.text + "\n";
        return all;
    }();
    Zam_CResource* again = Resource("Res3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetResourceNumber(), 3);
    EXPECT_EQ(ProgramNames(again), (std::vector<std::string>{"Main"}));

    // Undo takes it away on the hardware lists only; redo brings it back;
    // the save after an undo removes its rows.
    EXPECT_EQ(Project()->CanUndoLink(), 0);
    // The first argument picks the lists: 0 for the hardware lists that hold resources, 1 for the
    // link lists that hold programs and groups.
    Project()->Undo(0, 1);
    // The object is only marked, so again is still valid here and Redo can show it once more.
    EXPECT_EQ(again->GetState(), ZAM_STATE_DELETED);
    Project()->Redo(0);
    EXPECT_NE(Resource("Res3"), nullptr);
    Project()->Undo(0, 1);
    // The reference is read before the save, because the save takes the deleted resource out of
    // the model.
    const std::string againReference = std::to_string(again->GetReference());
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    EXPECT_EQ(Count("Resources", "RefResource = " + againReference), 0);
    EXPECT_EQ(Count("POUs", "RefResource = " + againReference), 0);
    // The first pasted resource must keep its row: the save removes only what the undo marked.
    EXPECT_EQ(Count("Resources", "RefResource = " + reference), 1);
}

TEST_F(CopyPasteTest, CutResourceKeepsNameAndNumberInAnotherConfiguration) {
    Load();
    FillResource();
    Zam_CConfiguration* other = Project()->AddConfig(nullptr);
    Project()->SaveProject(0, 0, 0, 1, 1, nullptr);
    // Kept for the row check below, because the paste removes the source resource.
    const int32_t sourceReference = resource_->GetReference();

    Project()->EditCut({resource_});
    ASSERT_EQ(Project()->EditPaste({-1, -1}, nullptr, other), 1);
    Zam_CResource* pasted = Resource("Resource1");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetParent(), other);
    // The source gives up its number with the move, so the pasted resource keeps 1 instead of
    // taking 2.
    EXPECT_EQ(pasted->GetResourceNumber(), 1);
    EXPECT_EQ(Count("Resources", "RefResource = " + std::to_string(sourceReference)), 0);
    // One row in all: the resource was moved, not doubled, and this holds without a further
    // SaveProject.
    EXPECT_EQ(Count("Resources"), 1);
}

TEST_F(CopyPasteTest, FailedPasteLeavesDatabaseAndModelAsTheyWere) {
    // Every write of a group row for another resource than the first fails:
    // the content copy breaks after the resource row was added.
    Sql(folder_,
        "CREATE TRIGGER FailCopiedGroups BEFORE INSERT ON [Group] WHEN NEW.RefResource <> 1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Load();
    // The group saved here belongs to resource 1, which the trigger lets through. Only the group
    // copied for the new resource is refused.
    FillResource();
    // The figures are taken after the resource is filled and before the copy, so any difference
    // later comes from the failed paste.
    const int32_t resources = Count("Resources");
    const int32_t pous = Count("POUs");
    const int32_t last = Project()->GetLastResourceNumber();
    const size_t children = configuration_->GetChildren().size();

    Project()->EditCopy({resource_});
    EXPECT_EQ(Project()->EditPaste({-1, -1}, nullptr, configuration_), 0);
    // The new resource's row had already been added when the group failed, so an equal count shows
    // that it was taken back.
    EXPECT_EQ(Count("Resources"), resources);
    EXPECT_EQ(Count("POUs"), pous);
    // The number meant for the new resource must be given back too, or the next paste would leave
    // a gap.
    EXPECT_EQ(Project()->GetLastResourceNumber(), last);
    EXPECT_EQ(configuration_->GetChildren().size(), children);
    // A failed paste must not leave an undo step, which would refer to a resource that does not
    // exist.
    EXPECT_EQ(Project()->CanUndoHard(), 0);
    // The copy stays in the buffer: its source is still there.
    EXPECT_EQ(Project()->GetCopyPaste().GetBuffer().size(), 1u);
}

}  // namespace
