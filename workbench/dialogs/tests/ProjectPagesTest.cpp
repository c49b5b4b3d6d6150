// The pages of the project's sheet and the SFC function block's settings
// page, in the workbench started on the installed sample and driven by
// mouse and keys: the tokens limit with its warnings, the version-control
// repository with the folder chooser and the status clearing, and the HMI
// display projects with their creation and the screen builder's command
// lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dialogs/Zam_CPropVelscopeProject.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/launch/tests/LaunchFixture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"

namespace project_pages_test {

namespace fs = std::filesystem;
using namespace zamsheet;
using namespace plat::usermsg;

// Fixture for tests that work on one property sheet at a time. Open puts a sheet in sheet_, and
// Click and Edit then look up widgets in it by object name, so Open has to run before either of
// them. Expectations are read back from the project, the document, the collected messages or the
// database.
class ProjectPagesTest : public zamlaunch_test::SampleAppFixture {
protected:
    // Outer has RefFather 0 and stands alone, while Inner has RefFather 140 and so lies inside
    // Outer. SFCFactor is the value the tests read back as the tokens limit: 100 for Outer and 64
    // for Inner.
    void SetUp() override {
        // Two SFC function blocks in Res1: Outer, limit 100, holds Inner.
        Execute(
            install_.SampleDatabase(),
            "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], "
            "[RefLanguage], [RefLocalization], [Order]) VALUES (140, 'Outer', 1, 3, '', 1, 4, 1), "
            "(141, 'Inner', 1, 3, '', 1, 4, 0);"
            "INSERT INTO [Function blocks] ([s_GUID], [RefPOUs], [IdentifierNb], [Help], "
            "[Keyword], "
            "[InitInstance], [CRC], [strCRC], [RefFather], [Order], [SFCFactor], "
            "[SymbMonExtraBytes]) VALUES "
            "('', 140, 0, '', '', 0, 0, '', 0, 1, 100, 0), ('', 141, 0, '', '', 0, 0, '', 140, 1, "
            "64, 0);");
        // The base set-up comes last because the tests look for Outer and Inner in the project it
        // opens, so the rows have to be in the database by then.
        SampleAppFixture::SetUp();
    }
    // The sheet was built on a raw pointer to an element of the open project, so it is destroyed
    // before the base class takes the application down.
    void TearDown() override {
        sheet_.reset();
        SampleAppFixture::TearDown();
    }

    // Dereferences without a check: a project must be open.
    Zam_CProject& Project() { return *app_->GetOpenProject(); }
    // The result is null when what was found is not a Zam_CProgram, so the tests assert on it
    // before using it.
    Zam_CProgram* Block(const char* name) {
        return dynamic_cast<Zam_CProgram*>(Project().FindElement(name, ZAM_TYPE_PROGRAM));
    }
    Zam_CDocArchitecture* Document() {
        return dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    }

    // The sheet of `element` shown on the tab titled `title`.
    Zam_CProperties& Open(Zam_CProjectElement* element, const std::string& title) {
        // The assignment destroys the previous sheet once the new one is built. References and
        // widget pointers taken from an earlier Open are dead from here on and have to be fetched
        // again.
        sheet_ = std::make_unique<Zam_CProperties>(element, "Properties", nullptr, 0);
        sheet_->show();
        Settle();
        const std::vector<std::string> titles = Titles(*sheet_);
        const auto at = std::find(titles.begin(), titles.end(), title);
        // A fatal ASSERT cannot be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(at, titles.end()) << title;
        ClickTab(*sheet_, static_cast<int>(at - titles.begin()));
        return *sheet_;
    }
    // A missing widget ends this helper but not the test that called it; the failure is recorded
    // under the widget's name.
    void Click(const char* name) {
        QWidget* button = sheet_->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    // A missing edit gives "(none)", so the comparison in the test fails with a readable value
    // instead of crashing on a null pointer.
    std::string Edit(const char* name) {
        auto* edit = sheet_->findChild<QLineEdit*>(name);
        return edit ? edit->text().toStdString() : "(none)";
    }

    std::unique_ptr<Zam_CProperties> sheet_;
};

// ---------------------------------------------------------------------------
// SFC function block settings

TEST_F(ProjectPagesTest, TokensLimitWarnsBelowTheDefaultOrTheEnclosingChartAndRefusesZero) {
    Zam_CProgram* outer = Block("Outer");
    Zam_CProgram* inner = Block("Inner");
    ASSERT_TRUE(outer && inner);
    // This is the SFCFactor inserted by SetUp, which shows that the limit was loaded from the
    // database and is not the default of 32.
    EXPECT_EQ(inner->GetSfcTokensLimit(), 64);

    Zam_CProperties& sheet = Open(inner, "Settings");
    EXPECT_EQ(Titles(sheet),
              (std::vector<std::string>{"General", "Settings", "Security", "Code Generation"}));
    // The only page applied without closing the sheet.
    EXPECT_TRUE(sheet.GetApplyButton()->isEnabled());
    EXPECT_EQ(Edit("ZamSfcTokensLimit"), "64");
    // Below the enclosing chart's 100: the warning names 100; Cancel keeps 64.
    Retype(sheet, "ZamSfcTokensLimit", "50");
    // The answer is queued before the click, since the warning comes up and is answered while the
    // click is still being handled.
    messages_.ScriptAnswers({IDCANCEL});
    QTest::mouseClick(sheet.GetApplyButton(), Qt::LeftButton);
    Settle();
    ASSERT_EQ(messages_.Entries().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this sentence; whatever follows it is not compared.
    EXPECT_EQ(messages_.Entries()[0].text.rfind(
                  "WARNING:The entered value is less than the parent's limits (100).", 0),
              0u)
        << messages_.Entries()[0].text;
    EXPECT_EQ(inner->GetSfcTokensLimit(), 64);
    EXPECT_EQ(Edit("ZamSfcTokensLimit"), "64");
    // Confirmed, Apply writes at once and marks the project modified.
    Document()->SetModifiedFlag(0);
    Retype(sheet, "ZamSfcTokensLimit", "50");
    messages_.ScriptAnswers({IDOK});
    QTest::mouseClick(sheet.GetApplyButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(inner->GetSfcTokensLimit(), 50);
    // The flag was cleared just before the value was typed, so it can have been set again only by
    // the confirmed change.
    EXPECT_TRUE(Document()->IsModified());
    Screenshot(sheet, "sfc-block-settings");
    sheet.reject();

    // Outside any chart the default 32 is the threshold.
    struct Case {
        const char* typed;
        std::vector<int> answers;
        int32_t stored;
        const char* message;  // "" for none
    } cases[] = {
        {"32", {}, 32, ""},
        {"31", {IDOK}, 31, "WARNING:The entered value is less than the default one (32)."},
        {"0",
         {},
         31,
         "Entered value is null while it must be as close as possible to the default limit "
         "(32).\nAsk your kernel "
         "supplier for more details."},
    };
    Open(outer, "Settings");
    // The cases share one sheet and build on each other, so their order matters. Outer goes from
    // 100 to 32 without a question, because 32 is not below the default, then to 31 after a
    // confirmed warning. The refused 0 leaves that 31 in the block and puts it back in the edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages_.Clear();
        messages_.ScriptAnswers(c.answers);
        Retype(*sheet_, "ZamSfcTokensLimit", c.typed);
        QTest::mouseClick(sheet_->GetApplyButton(), Qt::LeftButton);
        Settle();
        EXPECT_EQ(outer->GetSfcTokensLimit(), c.stored);
        EXPECT_EQ(Edit("ZamSfcTokensLimit"), std::to_string(c.stored));
        if (*c.message) {
            ASSERT_EQ(messages_.Entries().size(), 1u);
            EXPECT_EQ(messages_.Entries()[0].text.rfind(c.message, 0), 0u)
                << messages_.Entries()[0].text;
        } else {
            EXPECT_TRUE(messages_.Entries().empty());
        }
    }
    // The same value again changes nothing.
    Document()->SetModifiedFlag(0);
    // The edit still shows the 31 restored after the refused zero, which equals the stored limit,
    // so this Apply has nothing to write.
    QTest::mouseClick(sheet_->GetApplyButton(), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Document()->IsModified());
    // The arrows stop at 1 and 32767.
    Retype(*sheet_, "ZamSfcTokensLimit", "2");
    // Three steps are more than the range allows: 2 goes to 1 and stays there, where unchecked
    // steps would end at -1.
    for (int i = 0; i < 3; ++i) Click("ZamSfcTokensDown");
    EXPECT_EQ(Edit("ZamSfcTokensLimit"), "1");
    Retype(*sheet_, "ZamSfcTokensLimit", "32766");
    // Here the first step reaches 32767 and the other two have no effect.
    for (int i = 0; i < 3; ++i) Click("ZamSfcTokensUp");
    EXPECT_EQ(Edit("ZamSfcTokensLimit"), "32767");
    // OK with a refused value keeps the sheet open on the page.
    Retype(*sheet_, "ZamSfcTokensLimit", "0");
    ClickOk(*sheet_);
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(sheet_->GetPageTitle(sheet_->GetActiveIndex()), "Settings");
    EXPECT_EQ(outer->GetSfcTokensLimit(), 31);
}

// Apply writes without closing: disabled once the change is stored, enabled
// again by the next change typed or stepped.
TEST_F(ProjectPagesTest, ApplyIsEnabledByAnEditAndDisabledOnceTheChangeIsStored) {
    Zam_CProgram* outer = Block("Outer");
    ASSERT_NE(outer, nullptr);
    Zam_CProperties& sheet = Open(outer, "Settings");
    QPushButton* apply = sheet.GetApplyButton();
    Retype(sheet, "ZamSfcTokensLimit", "40");
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    Settle();
    EXPECT_EQ(outer->GetSfcTokensLimit(), 40);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(apply->isEnabled());
    Screenshot(sheet, "sfc-block-settings-applied");
    // A key typed, or an arrow, enables it again; the next Apply stores it.
    QLineEdit* limit = sheet.findChild<QLineEdit*>("ZamSfcTokensLimit");
    // End puts the cursor behind the stored 40, so the typed 1 makes 401 and does not replace the
    // text.
    QTest::keyClick(limit, Qt::Key_End);
    QTest::keyClick(limit, Qt::Key_1);
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    Settle();
    EXPECT_EQ(outer->GetSfcTokensLimit(), 401);
    EXPECT_FALSE(apply->isEnabled());
    Click("ZamSfcTokensUp");
    EXPECT_TRUE(apply->isEnabled());
    // Pressed on another tab, Apply still writes the Settings page.
    ClickTab(sheet, 0);
    QTest::mouseClick(apply, Qt::LeftButton);
    Settle();
    // The arrow had stepped 401 to 402 in the edit alone; the block gets the value from this
    // Apply, although the first tab is on top.
    EXPECT_EQ(outer->GetSfcTokensLimit(), 402);
    EXPECT_FALSE(apply->isEnabled());
    // Other sheets write on OK only: their Apply stays disabled.
    Zam_CProperties& resource = Open(Project().FindElement("Res1", ZAM_TYPE_RESOURCE), "Settings");
    EXPECT_FALSE(resource.GetApplyButton()->isEnabled());
    resource.reject();
}

// ---------------------------------------------------------------------------
// Version control

TEST_F(ProjectPagesTest, RepositoryDefaultsAreWrittenOnOkAndTheChooserIsUndoneByCancel) {
    const std::string folder = Project().GetProjectFolder();
    const std::string vsc = folder + "/VSC";
    std::error_code error;
    // With the folder gone, finding it again after OK proves that OK created it. The error_code
    // form reports a failure through its argument instead of throwing.
    fs::remove_all(vsc, error);
    Zam_CProperties& sheet = Open(&Project(), "Version Control");
    Retype(sheet, "ZamVscRepositoryPath", "");
    Retype(sheet, "ZamVscRepositoryName", "");
    Screenshot(sheet, "project-version-control");
    ClickOk(sheet);
    EXPECT_FALSE(sheet.isVisible());
    // Both edits were left empty, so these are the defaults: the VSC folder under the project
    // folder, and the name "repository".
    EXPECT_EQ(Project().GetVSCRepositoryPathRaw(), vsc);
    EXPECT_EQ(Project().GetVSCRepositoryName(), "repository");
    EXPECT_TRUE(fs::is_directory(vsc));

    // "..." writes the chosen folder at once; Cancel gives the old one back.
    const std::string other = install_.Env().Path("OtherRepository");
    fs::create_directories(other);
    Open(&Project(), "Version Control");
    EXPECT_EQ(Edit("ZamVscRepositoryPath"), vsc);
    bool chosen = false;
    // The handler is registered before the click because Click does not return until the modal
    // chooser has closed. That is also why it may capture local variables by reference. A failed
    // ASSERT leaves just the handler, chosen stays false, and the check after the click fails too.
    WhenModalShown([&](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        // This is the object name of the name edit in Qt's own file dialog; a native dialog has no
        // such child widget.
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QString::fromStdString(other));
        QTest::keyClick(name, Qt::Key_Return);
        Settle();
        chosen = !dialog.isVisible();
    });
    Click("ZamVscBrowse");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Edit("ZamVscRepositoryPath"), other);
    // The project already holds the new path though OK was not pressed, so Cancel has to put back
    // the old value and cannot simply close the sheet.
    EXPECT_EQ(Project().GetVSCRepositoryPathRaw(), other);
    QTest::mouseClick(sheet_->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    Settle();
    EXPECT_EQ(Project().GetVSCRepositoryPathRaw(), vsc);
    EXPECT_EQ(Project().GetVSCRepositoryName(), "repository");
}

TEST_F(ProjectPagesTest, ClearingTheStatusAsksThenClearsEveryElementAndSaves) {
    // The status is set on the project but has to reach Res1 as well; the assertion below checks
    // this, since otherwise the later clearing would prove nothing.
    Project().SetVSCStatus(ZAM_VSC_UNCHANGED, 1, 0);
    Zam_CProjectElement* res1 = Project().FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_NE(res1, nullptr);
    ASSERT_EQ(res1->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    const std::string vsc = Project().GetProjectFolder() + "/VSC";
    fs::create_directories(vsc);

    Open(&Project(), "Version Control");
    messages_.ScriptAnswers({IDNO});
    Click("ZamVscClearStatus");
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(
        messages_.Entries()[0].text.rfind("Warning: This only remove the VSC status icons.", 0),
        0u);
    EXPECT_EQ(res1->GetVSCStatus(), ZAM_VSC_UNCHANGED);

    messages_.ScriptAnswers({IDYES});
    Click("ZamVscClearStatus");
    EXPECT_EQ(Project().GetVSCStatus(), ZAM_VSC_NONE);
    EXPECT_EQ(res1->GetVSCStatus(), ZAM_VSC_NONE);
    // The clearing also saved, so the document is left unmodified and the row read next already
    // holds the cleared status.
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(QueryTexts(install_.SampleDatabase(),
                         "SELECT [VSCStatus] FROM [Resources] WHERE [Name] = 'Res1'"),
              std::vector<std::string>{"N"});
    // Clearing the status leaves the repository folder itself in place.
    EXPECT_TRUE(fs::is_directory(vsc));
}

// ---------------------------------------------------------------------------
// HMI display projects

class VelscopePageTest : public ProjectPagesTest {
protected:
    // Adds three folders of display projects under the project folder, with Panel as the recorded
    // one, and puts a shell script in the place of the screen builder. The base set-up runs first
    // because app_ and the project folder are needed here.
    void SetUp() override {
        ProjectPagesTest::SetUp();
        app_->GetWorkbenchSettings().m_bHmiScreenBuildOn = 1;
        velscope_ = Project().GetProjectFolder() + "/Velscope";
        for (const char* file :
             {"Panel/Panel.HAD", "Group/Nested/Nested.HAD", "Multi/B.HAD", "Multi/A.had"}) {
            fs::create_directories(fs::path(velscope_ + "/" + file).parent_path());
            zamtest::WriteText(velscope_ + "/" + file, "");
        }
        // The name is recorded without its extension, while the page lists the same project as
        // "Panel.HAD".
        app_->SetHmiProjectName("Panel");
        // A screen builder that writes where it ran and what it was given.
        const std::string bin = app_->GetViewerBinPath();
        fs::create_directories(bin);
        builder_ = bin + "/Drosk";
        log_ = install_.Env().Path("drosk.log");
        // Each run appends one line: the working directory, a bar, then the arguments joined by
        // spaces. The expected strings in the tests are built in this form, beginning with the
        // viewer's bin folder.
        zamtest::WriteText(builder_, "#!/bin/sh\necho \"$(pwd)|$*\" >> '" + log_ + "'\n");
        ::chmod(builder_.c_str(), 0700);
    }
    // Without the combo box the loop does not start and the list is empty, whereas Current
    // dereferences the combo unchecked and needs the page to exist.
    std::vector<std::string> Items() {
        auto* combo = sheet_->findChild<QComboBox*>("ZamVelscopeProjects");
        std::vector<std::string> items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
    std::string Current() {
        return sheet_->findChild<QComboBox*>("ZamVelscopeProjects")->currentText().toStdString();
    }
    // The builder's lines once it wrote `count` of them.
    std::vector<std::string> BuilderLines(size_t count) {
        // The builder is a separate process and may write late, so the log is read again from the
        // start up to 250 times, 20 ms apart, about five seconds in all. On timeout the lines
        // found so far are returned, and the caller's comparison shows what is missing.
        std::vector<std::string> lines;
        for (int i = 0; i < 250; ++i) {
            lines.clear();
            std::istringstream in(zamtest::ReadText(log_));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }
    // The new-project dialog, given each name in turn; the messages seen.
    void CreateThrough(const std::vector<std::string>& names) {
        // A refused name leaves the dialog open for the next one, so the last name in the list has
        // to be one that closes it. The handler is registered before the click below, which blocks
        // while the dialog is open.
        WhenModalShown([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "New Velscope project ");
            EXPECT_EQ(dialog.findChild<QLineEdit*>("ZamNewVelscopeFolder")->text().toStdString(),
                      velscope_);
            Screenshot(dialog, "velscope-new-project");
            for (const std::string& name : names) {
                Retype(dialog, "ZamNewVelscopeName", name);
                QTest::keyClick(dialog.findChild<QLineEdit*>("ZamNewVelscopeName"), Qt::Key_Return);
                Settle();
            }
            EXPECT_FALSE(dialog.isVisible());
        });
        Click("ZamVelscopeNew");
    }

    std::string velscope_, builder_, log_;
};

TEST_F(VelscopePageTest, ListsCreatesAndDeletesOnCancelWhatItCreated) {
    Open(&Project(), "Velscope Projects");
    // Sub-folders in name order; one without a file is looked into; a
    // folder with several files is listed once, with the first.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Nested.HAD", "A.had", "Panel.HAD"}));
    EXPECT_EQ(Current(), "Panel.HAD");

    // The first name is refused for its space and the second because Panel exists; Extra is
    // accepted, which accounts for exactly two messages.
    CreateThrough({"My Panel", "Panel", "Extra"});
    EXPECT_EQ(Texts(messages_),
              (std::vector<std::string>{"Invalid project name", "This project already exists!"}));
    EXPECT_EQ(Current(), "Extra.HAD");
    EXPECT_TRUE(fs::is_directory(velscope_ + "/Extra"));
    const std::string database = app_->GetProjectDatabasePath();
    // For a new project the builder gets -n with the folder, then the database path; the update in
    // the next test passes -u with the .HAD file and a closing semicolon.
    EXPECT_EQ(BuilderLines(1), std::vector<std::string>{app_->GetViewerBinPath() + "|-n" +
                                                        velscope_ + "/Extra;QORP|" + database});
    CreateThrough({"Second"});
    // What the builder may leave there read-only goes too.
    zamtest::WriteText(velscope_ + "/Second/Second.HAD", "");
    ::chmod((velscope_ + "/Second/Second.HAD").c_str(), 0400);
    ::chmod((velscope_ + "/Second").c_str(), 0500);
    Screenshot(*sheet_, "velscope-projects");
    // On POSIX, removing a file takes write permission on its folder, so the 0500 set on Second is
    // the real obstacle to this deletion, more than the 0400 on the file.
    sheet_->reject();
    Settle();
    EXPECT_FALSE(fs::exists(velscope_ + "/Extra"));
    EXPECT_FALSE(fs::exists(velscope_ + "/Second"));
    EXPECT_TRUE(fs::exists(velscope_ + "/Panel/Panel.HAD"));
    EXPECT_TRUE(fs::exists(velscope_ + "/Multi/A.had"));
    // Creating a project selected it in the list, but after the cancel the recorded name is still
    // the old one.
    EXPECT_EQ(app_->GetHmiProjectName(), "Panel");
}

TEST_F(VelscopePageTest, OkRecordsTheChosenProjectAndUpdatesItThroughTheScreenBuilder) {
    fs::create_directories(velscope_ + "/Other");
    zamtest::WriteText(velscope_ + "/Other/Other.HAD", "");
    Open(&Project(), "Velscope Projects");
    auto* combo = sheet_->findChild<QComboBox*>("ZamVelscopeProjects");
    // Chosen with the keys: the list is in name order, Other just before Panel.
    combo->setFocus();
    // The list now reads Nested, A, Other, Panel and starts on the recorded Panel, so one step up
    // lands on Other.
    QTest::keyClick(combo, Qt::Key_Up);
    Settle();
    ASSERT_EQ(Current(), "Other.HAD");
    ClickOk(*sheet_);
    EXPECT_EQ(app_->GetHmiProjectName(), "Other");
    EXPECT_EQ(QueryTexts(install_.SampleDatabase(), "SELECT [VelscopeProjectName] FROM [Project]"),
              std::vector<std::string>{"Other"});
    const std::string update = app_->GetViewerBinPath() + "|-u" + velscope_ +
                               "/Other/Other.HAD;QORP|" + app_->GetProjectDatabasePath() + ";";
    EXPECT_EQ(BuilderLines(1), std::vector<std::string>{update});
    // Unchanged, the project inside the project folder is updated again.
    Open(&Project(), "Velscope Projects");
    EXPECT_EQ(Current(), "Other.HAD");
    ClickOk(*sheet_);
    // The log is never emptied, so the second update shows up as a second identical line.
    EXPECT_EQ(BuilderLines(2), (std::vector<std::string>{update, update}));
    EXPECT_TRUE(messages_.Entries().empty());

    // Without the builder the user is told which program is missing.
    fs::remove(builder_);
    Open(&Project(), "Velscope Projects");
    // The earlier combo was destroyed together with its sheet when Open made a new one, so it is
    // looked up again.
    combo = sheet_->findChild<QComboBox*>("ZamVelscopeProjects");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_End);
    ASSERT_EQ(Current(), "Panel.HAD");
    ClickOk(*sheet_);
    // The choice is recorded even though the update could not be started; a missing builder stops
    // the update, not the selection.
    EXPECT_EQ(app_->GetHmiProjectName(), "Panel");
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find(builder_ + " is not a program"), std::string::npos)
        << messages_.Entries()[0].text;
}

// Without the screen builder a new display project cannot be made: the
// page says so, makes no folder and offers nothing new to attach, so OK
// records nothing and says nothing more.
TEST_F(VelscopePageTest, WithoutTheScreenBuilderANewProjectIsNeitherMadeNorOffered) {
    fs::remove(builder_);
    app_->SetHmiProjectName("");
    Open(&Project(), "Velscope Projects");
    // Taken before the attempt, so that the comparison afterwards shows that the failed creation
    // added no entry.
    const std::vector<std::string> listed = Items();
    CreateThrough({"TankHmi"});
    ASSERT_EQ(messages_.Entries().size(), 1u);
    const std::string said = messages_.Entries()[0].text;
    EXPECT_NE(said.find(builder_ + " is not a program, so the Velscope project is not built"),
              std::string::npos)
        << said;
    EXPECT_EQ(Items(), listed);
    EXPECT_EQ(sheet_->findChild<QComboBox*>("ZamVelscopeProjects")->currentIndex(), -1);
    EXPECT_FALSE(fs::exists(velscope_ + "/TankHmi"));
    Screenshot(*sheet_, "velscope-without-builder");
    ClickOk(*sheet_);
    EXPECT_EQ(app_->GetHmiProjectName(), "");
    // The messages were not cleared after the creation, so a count that is still one means OK
    // added none.
    EXPECT_EQ(messages_.Entries().size(), 1u);
}

// Without a recorded display project none is chosen, and OK records none.
TEST_F(VelscopePageTest, WithoutARecordedProjectNoneIsChosen) {
    app_->SetHmiProjectName("");
    Open(&Project(), "Velscope Projects");
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_EQ(sheet_->findChild<QComboBox*>("ZamVelscopeProjects")->currentIndex(), -1);
    ClickOk(*sheet_);
    EXPECT_EQ(app_->GetHmiProjectName(), "");
    EXPECT_TRUE(zamtest::ReadText(log_).empty());
}

TEST_F(VelscopePageTest, WithTheScreenBuildOptionOffThePageIsDisabledAndRecordsNothing) {
    // Switched off before the sheet is opened, as the test expects the page to come up already
    // disabled.
    app_->GetWorkbenchSettings().m_bHmiScreenBuildOn = 0;
    Open(&Project(), "Velscope Projects");
    auto* combo = sheet_->findChild<QComboBox*>("ZamVelscopeProjects");
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(sheet_->findChild<QPushButton*>("ZamVelscopeNew")->isEnabled());
    // A disabled combo box can still be changed from code. This selects Nested.HAD, so the
    // recorded Panel survives only if OK ignores the selection of a disabled page.
    combo->setCurrentIndex(0);
    ClickOk(*sheet_);
    EXPECT_EQ(app_->GetHmiProjectName(), "Panel");
    EXPECT_TRUE(zamtest::ReadText(log_).empty());
}

}  // namespace project_pages_test
