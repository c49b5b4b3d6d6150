// Unlocking a password-protected program through the main frame: its
// resource first, the password dialog's answer, a resource used by another
// user, SFC children sharing what was entered, and a second unlock asked
// while the dialog is open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "controls/Zoph/Zoph.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IDocument.h"
#include "workbench/debugmode/tests/FrameRoadFixture.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// The password dialog: types the scripted passwords, one per question
// (none left: Cancel), and keeps the names asked.
class ScriptedPrompt : public Zoph_IElementPasswordPrompt {
public:
    // A rejected text is followed by the next one in the same dialog, so asked gets one name per
    // dialog, not per attempt. With nothing typed the dialog is cancelled at once.
    int DoModal(intptr_t, const std::string& elementName, const std::string&,
                const std::function<bool(const std::string&)>& enter) override {
        asked.push_back(elementName);
        // The flag is cleared before the nested call, so a dialog opened from within it would not
        // call nested again.
        if (std::exchange(duringDialog, false) && nested) nested();
        while (!typed.empty()) {
            const std::string text = typed.front();
            // Taken off the list before it is tried, so a text is used once even when it is
            // rejected, and what is left serves the next dialog.
            typed.erase(typed.begin());
            if (enter(text)) return plat::usermsg::IDOK;
        }
        return plat::usermsg::IDCANCEL;
    }
    std::vector<std::string> typed;
    std::vector<std::string> asked;
    bool duringDialog = false;
    std::function<void()> nested;
};

struct UserDocument : Zam_IDocument {
    // Tests change this after a lock was taken to act as a second user on the same project.
    std::string user = "alice";
    int IsProcessReadOnly(int) override { return 0; }
    int IsReadOnly() override { return 0; }
    std::string GetUsername() override { return user; }
};

class UnlockProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        structure_.SetDocument(&document_);
        client_.structure = &structure_;
        frame_ = std::make_unique<Zam_CMainFrame>();
        frame_->SetClient(&client_);
        // The prompt is set through a free function and not held by the frame, so TearDown has to
        // take it back before prompt_ is destroyed.
        Zoph_SetElementPasswordPrompt(&prompt_);
        resource_ = dynamic_cast<Zam_CResource*>(
            structure_.GetProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
    }
    // The frame goes while the client and structure it was given still exist.
    void TearDown() override {
        Zoph_SetElementPasswordPrompt(nullptr);
        frame_.reset();
        structure_.SetDocument(nullptr);
    }
    // A program of Res1's programs section read with its own password.
    Zam_CProgram* AddProgram(Zam_CNode* parent, int32_t reference, const std::string& name,
                             int32_t language, const std::string& password) {
        // The password is handed over in its stored form with nothing entered for it, so a program
        // with a password starts out locked.
        auto* program = new Zam_CProgram(parent, reference, name, "", "", language, 0,
                                         Zam_PasswordStoredForm(password), 0, 0, 0, 0, 0);
        parent->AddChildren(program);
        return program;
    }
    Zam_CNode* ProgramsTitle() { return resource_->FindTitleType(ZAM_SECTION_PROGRAMS); }

    // Members are initialized in the order of declaration, so the application exists before the
    // members below are built; the comma expression only supplies a value for the bool.
    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    // Declared after messages_ and so destroyed before it, which keeps the collector alive as long
    // as the sink points to it.
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    UserDocument document_;
    zam_frame_road::ProjectClient client_;
    ScriptedPrompt prompt_;
    std::unique_ptr<Zam_CMainFrame> frame_;
    Zam_CResource* resource_ = nullptr;
};

TEST_F(UnlockProgramTest, TheResourceIsUnlockedFirstAndACancelUnlocksNothing) {
    resource_->SetPassword("res", 0);
    // With an empty entry standing against the password "res" the resource counts as locked, as
    // the next line checks.
    resource_->SetEnteredStoredPassword("", 0);
    ASSERT_EQ(resource_->IsLockedByPassword(), 1);
    Zam_CProgram* program = AddProgram(ProgramsTitle(), 900, "Secret", 2, "pou");
    ASSERT_EQ(program->IsLockedByPassword(), 1);

    // Cancel on the resource: the program is not even asked for.
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 0);
    // No password is scripted, so the first dialog is cancelled and the resource's name stays the
    // only one asked.
    EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Res1"});
    EXPECT_EQ(program->IsLockedByPassword(), 1);

    // A wrong resource password is asked again; the resource opens, then the
    // program after a wrong entry and Cancel stays locked.
    prompt_.asked.clear();
    // Both texts are used up by the resource's dialog: "wrong" is rejected and "res" accepted. The
    // program's dialog then finds none left and is cancelled.
    prompt_.typed = {"wrong", "res"};
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 0);
    EXPECT_EQ(prompt_.asked, (std::vector<std::string>{"Res1", "Secret"}));
    // The resource stays open although the whole call returned 0; the next call builds on this.
    EXPECT_EQ(resource_->IsLockedByPassword(), 0);
    EXPECT_EQ(program->IsLockedByPassword(), 1);

    prompt_.asked.clear();
    prompt_.typed = {"wrong", "pou"};
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 1);
    // The resource is open by now, so its name is not asked again, and the two attempts share one
    // dialog.
    EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Secret"});
    EXPECT_EQ(program->IsLockedByPassword(), 0);
    // Only a lower bound, so the frame may refresh the views more than once.
    EXPECT_GE(client_.refreshes, 1);

    // Unlocked: nothing is asked any more.
    prompt_.asked.clear();
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 1);
    EXPECT_TRUE(prompt_.asked.empty());
    // Neither wrong entries nor cancelling produced a user message in any of the calls above.
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(UnlockProgramTest, AResourceUsedByAnotherUserIsNamedAndNothingIsAsked) {
    Zam_CProgram* program = AddProgram(ProgramsTitle(), 900, "Secret", 2, "pou");
    // The lock is taken while the document's user is alice; changing the user to bob afterwards
    // makes it another user's lock.
    resource_->LockToUser();
    document_.user = "bob";
    ASSERT_EQ(resource_->IsLockedByUser(), 1);
    // The right password is ready, so the refusal cannot come from a wrong entry, and the empty
    // asked list shows that no dialog opened.
    prompt_.typed = {"pou"};
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 0);
    EXPECT_TRUE(prompt_.asked.empty());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Unable to unlock Res1 while it is used by alice.");
    EXPECT_EQ(program->IsLockedByPassword(), 1);
}

TEST_F(UnlockProgramTest, SfcChildrenOfTheSameParentShareTheEnteredPassword) {
    Zam_CProgram* chart = AddProgram(ProgramsTitle(), 900, "Chart", ZAM_LANGUAGE_SFC, "");
    Zam_CProgram* first = AddProgram(chart, 901, "Child1", ZAM_LANGUAGE_SFC, "sfc");
    Zam_CProgram* second = AddProgram(chart, 902, "Child2", ZAM_LANGUAGE_SFC, "sfc");
    // Has the same password and language as the children but another parent, so it shows that an
    // equal password alone does not unlock a program.
    Zam_CProgram* other = AddProgram(ProgramsTitle(), 903, "Other", ZAM_LANGUAGE_SFC, "sfc");
    // One text only: a second dialog would find none and show up in asked.
    prompt_.typed = {"sfc"};
    EXPECT_EQ(frame_->UnlockProtectedProgram(first), 1);
    EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Child1"});
    EXPECT_EQ(first->IsLockedByPassword(), 0);
    EXPECT_EQ(second->IsLockedByPassword(), 0);
    EXPECT_EQ(other->IsLockedByPassword(), 1);
}

TEST_F(UnlockProgramTest, AnUnlockAskedWhileTheDialogIsOpenIsRefused) {
    Zam_CProgram* program = AddProgram(ProgramsTitle(), 900, "Secret", 2, "pou");
    Zam_CProgram* another = AddProgram(ProgramsTitle(), 901, "Another", 2, "pou");
    // Starts at -1, a value that remains if the callback never runs, so the 0 below proves that
    // the inner call was made and refused.
    int nested = -1;
    prompt_.duringDialog = true;
    prompt_.nested = [&] { nested = frame_->UnlockProtectedProgram(another); };
    prompt_.typed = {"pou"};
    EXPECT_EQ(frame_->UnlockProtectedProgram(program), 1);
    EXPECT_EQ(nested, 0);
    // The inner call opened no dialog. Had it done so, it would have used up the only text and the
    // outer unlock would have been cancelled.
    EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Secret"});
    EXPECT_EQ(another->IsLockedByPassword(), 1);
}

}  // namespace
