// Undo and redo of architecture commands: groups of commands, the two
// independent pairs of lists, deletes, renames, moves and the kinds that are
// not kept.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "platform/paths/Paths.h"

using zam_test::ModelFixture;

namespace {

// Every test starts from a newly made and opened project, with its first configuration and
// resource looked up. A fatal assertion in SetUp keeps the test body from running, so the bodies
// use both pointers without checking them again.
class UndoRedoTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ASSERT_NE(Open(MakeProject("UndoPrj")), nullptr);
        configuration_ = Project()->FindConfig("Config1");
        ASSERT_NE(configuration_, nullptr);
        // The cast is unchecked and relies on the type passed to FindElement. A failed lookup
        // stays null through it and is caught by the next line.
        resource_ = static_cast<Zam_CResource*>(Project()->FindElement("Resource1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
    }
    // Both pointers are borrowed from the open project and nothing here deletes them. Later checks
    // compare them by identity.
    Zam_CConfiguration* configuration_ = nullptr;
    Zam_CResource* resource_ = nullptr;
};

// The first argument of AddCommand, Undo and Redo picks the pair of lists: 1 for the link pair, 0
// for the hardware pair. The test fills both pairs and checks that stepping through one leaves the
// other as it was.
TEST_F(UndoRedoTest, GroupUndoesAndRedoesAsOneStepOnItsOwnLists) {
    Zam_CProject* project = Project();
    Zam_CVariableGroup* group = project->AddGroup(resource_);
    Zam_CProgram* program = project->AddProgram(2, resource_, nullptr, 0, 0);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(program, nullptr);

    // The group markers are commands on the list like the others, so this group takes four
    // entries: begin, two adds, end. The counts of 4 further down include them.
    project->AddCommand(1, ZAM_CMD_GROUP_BEGIN, {}, 0, 0, nullptr);
    // AddGroup has already made the element. The command is what lets undo and redo reach it.
    project->AddCommand(1, ZAM_CMD_ADD, {group}, 0, 0, nullptr);
    project->AddCommand(1, ZAM_CMD_ADD, {program}, 0, 0, nullptr);
    project->AddCommand(1, ZAM_CMD_GROUP_END, {}, 0, 0, nullptr);
    // A command of the hardware view before and after the group.
    Zam_CConfiguration* added = project->AddConfig(nullptr);
    project->AddCommand(0, ZAM_CMD_ADD, {added}, 0, 0, nullptr);

    // The link list holds four entries and the answer is still 1: this is a yes or no, not a
    // count. GetUndoCount gives the number.
    EXPECT_EQ(project->CanUndoLink(), 1);
    EXPECT_EQ(project->CanUndoHard(), 1);
    // The second argument 1 keeps the undone commands for redo. The result is 0 here and also on
    // an empty list, so it cannot tell whether something was undone; the element states must show
    // that.
    EXPECT_EQ(project->Undo(1, 1), 0);  // the whole group at once
    // Undoing an add marks the element deleted and does not free it. That is why the pointers can
    // still be read here and why redo can show the same objects again.
    EXPECT_TRUE(group->IsDeletedState());
    EXPECT_TRUE(program->IsDeletedState());
    EXPECT_FALSE(added->IsDeletedState());  // the hardware lists are untouched
    EXPECT_EQ(project->CanRedoLink(), 1);
    EXPECT_EQ(project->CanRedoHard(), 0);
    EXPECT_EQ(project->GetLinkUndo().GetRedoCount(), 4);

    EXPECT_EQ(project->Redo(1), 0);
    EXPECT_EQ(group->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(program->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(project->GetLinkUndo().GetUndoCount(), 4);
    // The redo put the commands back in their recorded order.
    EXPECT_EQ(project->GetLinkUndo().GetUndoList().front()->GetKind(), ZAM_CMD_GROUP_BEGIN);
    EXPECT_EQ(project->GetLinkUndo().GetUndoList().back()->GetKind(), ZAM_CMD_GROUP_END);

    EXPECT_EQ(project->Undo(0, 1), 0);
    EXPECT_TRUE(added->IsDeletedState());
    EXPECT_EQ(group->GetState(), ZAM_STATE_SHOWN);

    // Empty lists answer 0 and change nothing.
    Zam_CUndoRedo empty;
    EXPECT_EQ(empty.Undo(1), 0);
    EXPECT_EQ(empty.Redo(), 0);
}

// No test line calls Delete on the resource: recording a delete command also carries it out.
TEST_F(UndoRedoTest, DeleteIsDoneAtOnceAndUndoneWithItsDescendants) {
    Zam_CProject* project = Project();
    Zam_CVariableGroup* group = project->AddGroup(resource_);
    ASSERT_NE(group, nullptr);
    project->AddCommand(0, ZAM_CMD_DELETE, {resource_}, 0, 0, nullptr);
    EXPECT_EQ(resource_->GetState(), ZAM_STATE_DELETED);
    // Only the resource was named in the command. The group below it gets a state of its own,
    // which keeps an element that went with its parent apart from one deleted directly.
    EXPECT_EQ(group->GetState(), ZAM_STATE_DELETED_WITH_ANCESTOR);

    // Undoing brings back the whole branch, the resource and the group that went with it.
    project->Undo(0, 1);
    EXPECT_EQ(resource_->GetState(), ZAM_STATE_SHOWN);  // re-added and announced by AddAll
    EXPECT_EQ(group->GetState(), ZAM_STATE_SHOWN);
    project->Redo(0);
    EXPECT_EQ(resource_->GetState(), ZAM_STATE_DELETED);

    // Without keep the command is dropped: nothing to redo.
    project->Undo(0, 0);
    EXPECT_EQ(resource_->GetState(), ZAM_STATE_SHOWN);
    EXPECT_EQ(project->CanRedoHard(), 0);
    EXPECT_EQ(project->CanUndoHard(), 0);
}

TEST_F(UndoRedoTest, RenameSwapsBackAndForthKeepingTheVersionStatus) {
    Zam_CProject* project = Project();
    const std::string name = "Renamed";
    const std::string text = "new text";
    // A known status before the command and again after it. The rename may change the word, so
    // without the second call the checks after undo and redo would not show what those two steps
    // do to it.
    resource_->SetVSCStatusWord(ZAM_VSC_UNCHANGED);
    // Name and comment travel as addresses inside integers, so both strings must be alive during
    // the call. They have to be std::string objects, not literals, because the command reads them
    // through those addresses.
    project->AddCommand(0, ZAM_CMD_RENAME, {resource_}, reinterpret_cast<intptr_t>(&name),
                        reinterpret_cast<intptr_t>(&text), nullptr);
    EXPECT_EQ(resource_->GetName(), "Renamed");
    resource_->SetVSCStatusWord(ZAM_VSC_UNCHANGED);

    project->Undo(0, 1);
    EXPECT_EQ(resource_->GetName(), "Resource1");
    // The resource began with an empty comment. Name and comment are exchanged together, so undo
    // must restore the empty text as well as the old name.
    EXPECT_EQ(resource_->GetSingleLineComment(), "");
    EXPECT_EQ(resource_->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    project->Redo(0);
    EXPECT_EQ(resource_->GetName(), "Renamed");
    EXPECT_EQ(resource_->GetSingleLineComment(), "new text");
    // A second round shows that each step stores the values it replaces. A command that kept only
    // one set of texts would pass the first round and could fail here.
    project->Undo(0, 1);
    project->Redo(0);
    EXPECT_EQ(resource_->GetName(), "Renamed");
    EXPECT_EQ(resource_->GetVSCStatus(), ZAM_VSC_UNCHANGED);
}

// A description is changed when recorded; undo gives the former text back
// (the version status stays as the workbench puts it back), redo the new.
TEST_F(UndoRedoTest, DescriptionSwapsBackAndForth) {
    Zam_CProject* project = Project();
    std::string former = "the first words";
    // A former text that is not empty lets the check after undo tell a restored description from
    // one that was merely cleared.
    resource_->ModifyDescriptor(&former);
    const std::string text = "described again";
    resource_->SetVSCStatusWord(ZAM_VSC_UNCHANGED);
    // Only the first parameter is used, again as the address of a string; the second stays 0.
    project->AddCommand(0, ZAM_CMD_DESCRIPTOR, {resource_}, reinterpret_cast<intptr_t>(&text), 0, nullptr);
    EXPECT_EQ(resource_->GetDescription(), text);
    resource_->SetVSCStatusWord(ZAM_VSC_UNCHANGED);

    project->Undo(0, 1);
    EXPECT_EQ(resource_->GetDescription(), former);
    EXPECT_EQ(resource_->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    project->Redo(0);
    EXPECT_EQ(resource_->GetDescription(), text);
    project->Undo(0, 1);
    EXPECT_EQ(resource_->GetDescription(), former);
}

TEST_F(UndoRedoTest, ResourceNumberChangeIsNotKept) {
    Zam_CProject* project = Project();
    // The number goes in as a plain value, not as an address. It takes effect at once, yet neither
    // hardware list gains an entry, so the change cannot be undone.
    project->AddCommand(0, ZAM_CMD_RESOURCE_NUMBER, {resource_}, 7, 0, nullptr);
    EXPECT_EQ(resource_->GetResourceNumber(), 7);
    EXPECT_EQ(project->CanUndoHard(), 0);
    EXPECT_EQ(project->CanRedoHard(), 0);
}

TEST_F(UndoRedoTest, ProgramMoveGoesBackToItsPlace) {
    Zam_CProject* project = Project();
    Zam_CProgram* a = project->AddProgram(2, resource_, nullptr, 0, 0);
    Zam_CProgram* b = project->AddProgram(2, resource_, nullptr, 0, 0);
    Zam_CProgram* c = project->AddProgram(2, resource_, nullptr, 0, 0);
    ASSERT_TRUE(a && b && c);
    Zam_CProjectElement* title = resource_->FindTitleType(ZAM_SECTION_PROGRAMS);
    // Reads the tree anew on each call, so it shows the order after the latest move. Children of
    // the section that are not programs are skipped by the cast.
    auto order = [&] {
        std::vector<Zam_CProjectElement*> out;
        for (Zam_CNode* node : title->GetChildren())
            if (auto* p = dynamic_cast<Zam_CProgram*>(node)) out.push_back(p);
        return out;
    };
    // New programs are appended, which gives the order that the moves below start from.
    ASSERT_EQ(order(), (std::vector<Zam_CProjectElement*>{a, b, c}));

    // a moves behind c.
    project->AddCommand(1, ZAM_CMD_MOVE_PROGRAM, {a}, reinterpret_cast<intptr_t>(title),
                        reinterpret_cast<intptr_t>(c), nullptr);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{b, c, a}));
    project->Undo(1, 1);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{a, b, c}));
    project->Redo(1);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{b, c, a}));
    project->Undo(1, 1);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{a, b, c}));

    // c moves to the front; undo puts it back last.
    project->AddCommand(1, ZAM_CMD_MOVE_PROGRAM, {c}, reinterpret_cast<intptr_t>(title), 0, nullptr);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{c, a, b}));
    project->Undo(1, 1);
    EXPECT_EQ(order(), (std::vector<Zam_CProjectElement*>{a, b, c}));
}

TEST_F(UndoRedoTest, ResourceMoveToAnotherConfigurationAndBack) {
    Zam_CProject* project = Project();
    Zam_CConfiguration* other = project->AddConfig(nullptr);
    // Saved before the move, because the test needs the resource's folder on disk.
    project->SaveProject(0, 0, 0, 1, 1, nullptr);
    // A copy of the path, since the resource reports a different folder once it has moved.
    const std::string oldFolder = resource_->GetFolderName();
    ASSERT_TRUE(plat::paths::IsDirectory(oldFolder));
    // A file inside the folder shows that the folder moves with its content, where a new empty
    // folder of the right name would not pass. The temporary stream closes at the end of its
    // statement, so the file is complete before the move.
    const std::string marker = oldFolder + "/notes.doc";
    { std::ofstream(marker) << "kept"; }

    // The move saves the project (which empties the lists) and is recorded
    // after it.
    project->AddCommand(0, ZAM_CMD_MOVE, {resource_}, reinterpret_cast<intptr_t>(other), 0, nullptr);
    EXPECT_EQ(resource_->GetParent(), other);
    EXPECT_EQ(resource_->GetFolderName(), project->GetProjectFolder() + "/" + other->GetName() + "/Resource1");
    EXPECT_TRUE(plat::paths::IsFile(resource_->GetFolderName() + "/notes.doc"));
    EXPECT_FALSE(plat::paths::Exists(oldFolder));
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_REMOVED).back(), resource_);
    // Exactly one entry: a command recorded before the save would have been emptied out with the
    // rest.
    EXPECT_EQ(project->GetHardwareUndo().GetUndoCount(), 1);

    project->Undo(0, 1);
    EXPECT_EQ(resource_->GetParent(), configuration_);
    project->Redo(0);
    EXPECT_EQ(resource_->GetParent(), other);
}

TEST_F(UndoRedoTest, PositionSwapsOfResourceBoxAndConnection) {
    Zam_CProject* project = Project();
    Zam_CGraphResource& graph = resource_->GetGraphResource();
    int display = 0;
    float p1 = 0, p2 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    // The box is moved by hand before the command is recorded, so the command below has to be told
    // where it came from.
    graph.Save(1, 40.0f, 30.0f, 1, 2, 3, 4, 0);  // moved to y 40, x 30 from (y 20, x 10)
    // This kind takes the former place, x before y, while Save and Read have y before x. Passing
    // 10, 20 therefore gives p1 = 20 and p2 = 10 after undo. The current place, y 40 and x 30, is
    // kept for redo.
    project->AddCommand(0, ZAM_CMD_MOVE_RESOURCE_GRAPH, {resource_}, 10, 20, nullptr);
    project->Undo(0, 1);
    graph.Read(display, p1, p2, s1, s2, s3, s4);
    EXPECT_FLOAT_EQ(p1, 20.0f);
    EXPECT_FLOAT_EQ(p2, 10.0f);
    project->Redo(0);
    graph.Read(display, p1, p2, s1, s2, s3, s4);
    EXPECT_FLOAT_EQ(p1, 40.0f);
    EXPECT_FLOAT_EQ(p2, 30.0f);
    // The sizes are no part of the exchange and must come through both steps unchanged.
    EXPECT_FLOAT_EQ(s3, 3.0f);

    Zam_CNetwork* network = project->AddNetwork(nullptr);
    ASSERT_NE(network, nullptr);
    auto* connection = project->AddConnect(network, configuration_, 0);
    ASSERT_NE(connection, nullptr);
    // GetGraphPosition returns a reference, so this assignment sets the starting position in the
    // connection itself.
    connection->GetGraphPosition() = 5.0f;
    // Unlike the resource box, a connection is given its new position and the command applies it.
    // The old value 5 is picked up by the command, which is how undo can return to it.
    project->AddCommand(1, ZAM_CMD_MOVE_CONNECTION, {connection}, 12, 0, nullptr);
    EXPECT_FLOAT_EQ(connection->GetGraphPosition(), 12.0f);
    project->Undo(1, 1);
    EXPECT_FLOAT_EQ(connection->GetGraphPosition(), 5.0f);
    project->Redo(1);
    EXPECT_FLOAT_EQ(connection->GetGraphPosition(), 12.0f);
}

TEST_F(UndoRedoTest, SnapshotsCarryVersionStatusAcrossUndo) {
    Zam_CProject* project = Project();
    Zam_CVariableGroup* group = project->AddGroup(resource_);
    resource_->SetVSCStatusWord(ZAM_VSC_UNCHANGED);
    std::vector<Zam_CProjectElement*> hierarchy{resource_};
    // The last argument lists the elements whose version status is remembered with the command.
    // Here that is the resource above the added group, with the status it has at this moment.
    project->AddCommand(1, ZAM_CMD_ADD, {group}, 0, 0, &hierarchy);
    resource_->SetVSCStatusWord(ZAM_VSC_LOCALLY_MODIFIED);
    // A reference to the list's own entry: the command stays owned by the list.
    const auto& command = project->GetLinkUndo().GetUndoList().back();
    ASSERT_EQ(command->GetSnapshots().size(), 1u);
    // The two statuses change places; nothing is lost. The resource gets back the unchanged status
    // from the snapshot, and the snapshot now holds the locally modified one, ready for a step the
    // other way.
    command->ExchangeSnapshotStatus();
    EXPECT_EQ(resource_->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    EXPECT_EQ(command->GetSnapshots().front()->GetVSCStatus(), ZAM_VSC_LOCALLY_MODIFIED);
}

TEST_F(UndoRedoTest, LinksDeletedAtOnceLeaveNoCommandOfThemBehind) {
    Zam_CProject* project = Project();
    Zam_CResource* second = project->AddResource({-1, -1}, configuration_);
    Zam_CResourceLink* link = project->AddLink(resource_, second);
    ASSERT_NE(link, nullptr);
    project->AddCommand(1, ZAM_CMD_ADD, {link}, 0, 0, nullptr);
    project->AddCommand(1, ZAM_CMD_DELETE, {link}, 0, 0, nullptr);
    project->Undo(1, 1);  // the delete waits on the redo list
    Zam_CVariableGroup* group = project->AddGroup(resource_);
    // The link pair now has the add of the link and, behind it, the add of the group on its undo
    // list.
    project->AddCommand(1, ZAM_CMD_ADD, {group}, 0, 0, nullptr);

    // The links are rebuilt from the database: the commands that name them
    // go with them, the others stay.
    project->DeleteAllLinks();
    EXPECT_EQ(project->GetLinkUndo().GetUndoCount(), 1);
    EXPECT_EQ(project->CanRedoLink(), 0);
    EXPECT_EQ(project->Undo(1, 1), 0);
    EXPECT_TRUE(group->IsDeletedState());
    // The group's command was the last one, so this call finds an empty list. It would reach a
    // leftover link command if there were one.
    EXPECT_EQ(project->Undo(1, 1), 0);
}

TEST_F(UndoRedoTest, ConnectionsReadAgainLeaveNoCommandOfThemBehind) {
    Zam_CProject* project = Project();
    Zam_CNetwork* network = project->AddNetwork(nullptr);
    Zam_CConnection* connection = project->AddConnect(network, configuration_, 0);
    ASSERT_NE(connection, nullptr);
    // The connection's commands go to the hardware pair here and to the link pair in the position
    // test: the caller chooses the pair, not the kind of element.
    project->AddCommand(0, ZAM_CMD_ADD, {connection}, 0, 0, nullptr);
    project->AddCommand(0, ZAM_CMD_MOVE_CONNECTION, {connection}, 3, 0, nullptr);
    // A target change reads the configuration's connections again.
    configuration_->LoadConnections(project->GetDataServer());
    EXPECT_EQ(project->CanUndoHard(), 0);
    EXPECT_EQ(project->Undo(0, 1), 0);
}

TEST_F(UndoRedoTest, SaveEmptiesAllLists) {
    Zam_CProject* project = Project();
    Zam_CVariableGroup* group = project->AddGroup(resource_);
    project->AddCommand(1, ZAM_CMD_ADD, {group}, 0, 0, nullptr);
    project->AddCommand(0, ZAM_CMD_RESOURCE_NUMBER, {resource_}, 1, 0, nullptr);
    Zam_CConfiguration* added = project->AddConfig(nullptr);
    project->AddCommand(0, ZAM_CMD_ADD, {added}, 0, 0, nullptr);
    // Now one list of each pair is filled: the link undo list with the group and the hardware redo
    // list with the configuration. The resource number left no entry.
    project->Undo(0, 1);
    project->SaveProject(0, 0, 0, 1, 1, nullptr);
    EXPECT_EQ(project->CanUndoHard() + project->CanUndoLink() + project->CanRedoHard() + project->CanRedoLink(), 0);
}

}  // namespace
