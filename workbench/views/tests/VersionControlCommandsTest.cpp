// Check-in and history of the sample project through the document's
// commands, with the version-control module over RCS: the dialogs are
// driven with keys and the mouse, the repository is read back through the
// module, and a version got from the history is written back into the
// project database.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "controls/Zoph/Zoph.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/dialogs/Zam_CDlgViewDifferences.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/dialogs/Zam_HistoryLog.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/views/tests/HooksLog.h"
#include "workbench/views/tests/SampleDocument.h"

namespace quenxml_lookups {
// The remembered answer to "add the missing library?" (0: not asked yet).
int& MissingLibraryAnswer();
}  // namespace quenxml_lookups

namespace version_control_commands_test {

namespace fs = std::filesystem;
using zamsheet::Screenshot;
using zamsheet::Settle;
using zamsheet::WhenModalShown;

enum : int { kCheckInProject = 990, kCheckInResource = 992, kCheckInPou = 993, kHistoryPou = 997,
             kCheckIn = 7048, kHistory = 7049 };

class VersionControlCommandsTest : public zamtest::SampleDocumentTest {
protected:
    void SetUp() override {
        if (!Zam_CiroIsEnabled("")) GTEST_SKIP() << "version control (module Ciro with rcs) is not available";
        zamtest::SampleDocumentTest::SetUp();
        ASSERT_TRUE(Zam_IsVersionControlEnabled(true));
        working_ = Project().GetProjectFolder() + "/VSC";
        repository_ = working_ + "/repository";
    }
    void TearDown() override {
        if (template_.GetArchitectureDocument() && view_) Doc().DeselectItem();
        view_.reset();
        if (Zam_CDlgProgress* progress = Zam_GetProgressDialog()) delete progress;
    }
    void SelectProgram(const std::string& resourceName, const std::string& programName) {
        view_ = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_HARDWARE);
        Doc().OnViewActivated(view_.get());
        Zam_CResource* resource = Resource(resourceName);
        ASSERT_NE(resource, nullptr);
        auto* program = dynamic_cast<Zam_CProgram*>(resource->FindElement(programName, ZAM_TYPE_PROGRAM));
        ASSERT_NE(program, nullptr);
        auto* box = new zamtest::SelectionBox(view_.get(), ZAM_ITEM_RESOURCE, resource);
        box->tree = program;
        view_->AddItem(box);
        Doc().SelectItem(box);
    }
    // Runs `command`, typing `comment` into the check-in dialog it opens.
    void CheckInTyped(int command, const std::string& comment, const char* screenshot = nullptr) {
        ASSERT_TRUE(Doc().IsCommandEnabled(command));
        bool shown = false;
        WhenModalShown([&](QDialog& dialog) {
            shown = true;
            auto* edit = dialog.findChild<QLineEdit*>("comment");
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QString::fromStdString(comment));
            if (screenshot) Screenshot(dialog, screenshot);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_TRUE(Doc().OnCommand(command));
        Settle();
        EXPECT_TRUE(shown);
    }
    std::string Log(const std::string& document) {
        std::string log;
        Zam_CiroViewHistory(repository_, document, log, working_);
        return log;
    }
    bool Tagged(const std::string& file, const std::string& tag) {
        std::string status;
        Zam_CiroGetFileStatus(repository_, file, tag, status, working_);
        return !status.empty();
    }
    std::vector<std::string> ProgressLines() {
        Zam_CDlgProgress* progress = Zam_GetProgressDialog();
        return progress ? progress->GetOutputLines() : std::vector<std::string>{};
    }
    static void ClickRow(QTreeWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
        Settle();
    }
    // Presses the history dialog's "diff" for the selected revision; the
    // differences window it shows, then the history closed with Escape.
    static Zam_CDlgViewDifferences* ShowDifferences(QDialog& dialog, QTreeWidget* list) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("diff"), Qt::LeftButton);
        Settle();
        Zam_CDlgViewDifferences* view = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<Zam_CDlgViewDifferences*>(top); shown && shown->isVisible()) view = shown;
        QTest::keyClick(list, Qt::Key_Escape);
        return view;
    }
    // Checks the element in with `comment` typed into the check-in dialog
    // (no view: a later get opens the project again).
    void CheckInElement(Zam_CProjectElement* element, int kind, const QString& comment = {}) {
        WhenModalShown([comment](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("comment");
            ASSERT_NE(edit, nullptr);
            if (!comment.isEmpty()) QTest::keyClicks(edit, comment);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        ASSERT_EQ(Doc().CheckIn(element, kind), 1);
        Settle();
    }
    // Checks the configuration in with the check-in dialog's empty comment.
    void CheckInConfiguration(Zam_CConfiguration* config) { CheckInElement(config, ZAM_TYPE_CONFIGURATION); }
    // Gets the element's one revision from its history, going on without
    // the whole project.
    void GetOnlyRevision(Zam_CProjectElement* element, int kind = ZAM_TYPE_CONFIGURATION) {
        messages_.ScriptAnswers({plat::usermsg::IDOK});
        bool got = false;
        WhenModalShown([&](QDialog& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>("revisions");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->topLevelItemCount(), 1);
            ClickRow(list, 0);
            got = true;
            QTest::mouseClick(dialog.findChild<QPushButton*>("get"), Qt::LeftButton);
        });
        EXPECT_EQ(Doc().GetFromHistory(element, kind), 1);
        Settle();
        ASSERT_TRUE(got);
    }

    std::unique_ptr<Zam_CViewArchitecture> view_;
    std::string working_, repository_;
};

// A POU's check-in keeps its document and its source text under the tag of
// its version; its history lists that check-in; with the option to check in
// only modified elements an unchanged POU is left alone.
TEST_F(VersionControlCommandsTest, PouCheckInKeepsDocumentAndSourceUnderItsTagAndTheHistoryListsIt) {
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    Zam_CProjectElement* program = Doc().GetSelectedElement();
    const std::string base = "Config1.Res1.Main";
    CheckInTyped(kCheckInPou, "first version", "vcs-check-in-pou");
    ASSERT_TRUE(fs::exists(repository_ + "/" + base + ".xml,v"));
    ASSERT_TRUE(fs::exists(repository_ + "/" + base + ".stf,v"));
    const std::string log = Log(base + ".xml");
    EXPECT_NE(log.find("Comment: 0; WBVersion: "), std::string::npos) << log;
    EXPECT_NE(log.find("; PW: ; type: O|first version ;"), std::string::npos) << log;
    EXPECT_NE(Log(base + ".stf").find("PW:  ; type: O:1-1|first version ;"), std::string::npos);
    EXPECT_TRUE(Tagged(base + ".xml", "O1-1"));
    EXPECT_TRUE(Tagged(base + ".stf", "O1-1"));
    EXPECT_EQ(program->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    const std::vector<std::string> lines = ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Checked-in " + base + " into source control.");

    // The history of the POU, opened by its command, lists the check-in;
    // Diff compares it with the source changed since.
    const std::string source = Project().GetProjectFolder() + "/Config1/Res1/Main.stf";
    {
        std::ofstream out(source, std::ios::app | std::ios::binary);
        out << "\r\n(* changed after the check-in *)\r\n";
    }
    ASSERT_TRUE(Doc().IsCommandEnabled(kHistoryPou));
    bool listed = false;
    Zam_CDlgViewDifferences* view = nullptr;
    WhenModalShown([&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("revisions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1.1");
        EXPECT_EQ(list->topLevelItem(0)->text(4), "POU");
        ClickRow(list, 0);
        EXPECT_TRUE(dialog.findChild<QPushButton*>("get")->isEnabled());
        listed = true;
        Screenshot(dialog, "vcs-history-pou");
        view = ShowDifferences(dialog, list);
    });
    EXPECT_TRUE(Doc().OnCommand(kHistoryPou));
    EXPECT_TRUE(listed);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->findChild<QPushButton*>("switchStf"), Qt::LeftButton);
    ASSERT_FALSE(view->Lines().empty());
    EXPECT_EQ(view->Lines().back().m_status, structLineData::kOnlyFirst) << "the line added to the current source";
    EXPECT_EQ(view->Lines().back().m_text1, "(* changed after the check-in *)");
    Screenshot(*view, "vcs-history-diff-current");
    view->close();
    Settle();

    // Up to date and "check in only modified": no dialog, nothing new.
    plat::profile::WriteString(Project().GetProjectFolder() + "/Ciro.ini", "VSCOptions", "AlwaysCheckinOnlyModified", "1");
    bool asked = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    guard.start(50);
    EXPECT_EQ(Doc().CheckIn(program, ZAM_TYPE_PROGRAM), 1);
    guard.stop();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Log(base + ".xml").find("revision 1.2"), std::string::npos);
}

// The password dialog of the tests: types `password` once, counting the
// questions.
struct TypingPasswordPrompt : Zoph_IElementPasswordPrompt {
    std::string password;
    std::string wrongFirst;  // typed before `password` when not empty
    int asked = 0;
    int wrongAccepted = 0;
    int DoModal(intptr_t, const std::string&, const std::string&,
                const std::function<bool(const std::string&)>& enter) override {
        ++asked;
        if (!wrongFirst.empty() && enter(wrongFirst)) ++wrongAccepted;
        return enter(password) ? plat::usermsg::IDOK : plat::usermsg::IDCANCEL;
    }
};

// A POU protected by the project's password: checked in scrambled, and
// Diff against the current state compares its clear source on both sides,
// the revision's after the user typed the password.
TEST_F(VersionControlCommandsTest, ADiffOfAPouProtectedByTheProjectsPasswordComparesItsClearSource) {
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    auto* program = dynamic_cast<Zam_CProtectedElement*>(Doc().GetSelectedElement());
    ASSERT_NE(program, nullptr);
    const std::string source = Project().GetProjectFolder() + "/Config1/Res1/Main.stf";
    std::vector<std::string> clear;
    {
        std::ifstream in(source, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) clear.push_back(line);
        }
    }
    ASSERT_FALSE(clear.empty());
    Project().SetPassword("secret", 1);
    ASSERT_TRUE(Project().SetEnteredPassword("secret", 0));
    // As the protection page leaves them: the resource and the POU use
    // the project's password, and the save scrambles the POU's source.
    if (auto* resource = dynamic_cast<Zam_CProtectedElement*>(Resource("Res1"))) {
        resource->UsesPasswordOfParent(0);
        resource->DeclareDirty(1);
    }
    program->UsesPasswordOfParent(0);
    program->DeclareDirty(1);
    ASSERT_TRUE(program->IsPasswordProtected());
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());
    CheckInTyped(kCheckInPou, "protected");
    const std::string base = "Config1.Res1.Main";
    ASSERT_TRUE(fs::exists(repository_ + "/" + base + ".xml,v"));
    std::string checkedIn;
    ASSERT_TRUE(Zam_CiroGetVersion(repository_, base + ".stf", "1.1", working_));
    {
        std::ifstream in(working_ + "/" + base + ".stf", std::ios::binary);
        checkedIn.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(checkedIn.find(clear.front()), std::string::npos) << "the source is kept scrambled";
    {
        // The repository keeps a check value of the password, never the key
        // the sources are scrambled with.
        std::ifstream in(repository_ + "/" + base + ".xml,v", std::ios::binary);
        const std::string archive((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(archive.find(program->GetPassword()), std::string::npos);
        EXPECT_NE(archive.find("PW: " + Zam_CheckInPasswordField(program->GetPassword())), std::string::npos);
    }

    // A wrong password is asked again; the right one opens the revision.
    TypingPasswordPrompt prompt;
    prompt.wrongFirst = "Secret";
    prompt.password = "secret";
    Zoph_SetElementPasswordPrompt(&prompt);
    struct Restore {
        ~Restore() { Zoph_SetElementPasswordPrompt(nullptr); }
    } restore;
    Zam_CDlgViewDifferences* view = nullptr;
    WhenModalShown([&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("revisions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        ClickRow(list, 0);
        view = ShowDifferences(dialog, list);
    });
    EXPECT_TRUE(Doc().OnCommand(kHistoryPou));
    ASSERT_NE(view, nullptr);
    EXPECT_GE(prompt.asked, 1) << "the revision's password was asked";
    EXPECT_EQ(prompt.wrongAccepted, 0);
    QTest::mouseClick(view->findChild<QPushButton*>("switchStf"), Qt::LeftButton);
    ASSERT_FALSE(view->Lines().empty());
    bool firstLineSeen = false;
    for (const structLineData& line : view->Lines()) {
        EXPECT_EQ(line.m_status, structLineData::kSame) << line.m_text1 << " | " << line.m_text2;
        firstLineSeen = firstLineSeen || line.m_text1 == clear.front();
    }
    EXPECT_TRUE(firstLineSeen) << "the clear source is compared";
    Screenshot(*view, "vcs-history-diff-protected");
    view->close();
    Settle();
}

// The history dialog has the hidden progress dialog, at the main window's
// lower right, as its parent; it is shown over the middle of the main
// window, whole on the screen.
TEST_F(VersionControlCommandsTest, HistoryDialogOpensOverTheMainWindow) {
    Zam_CMainFrame frame;
    const QRect area = frame.screen()->availableGeometry();
    frame.setGeometry(area.adjusted(20, 20, -20, -20));
    frame.show();
    Settle();
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    CheckInTyped(kCheckInPou, "placed");
    ASSERT_TRUE(Doc().IsCommandEnabled(kHistoryPou));
    QRect placed;
    WhenModalShown([&](QDialog& dialog) {
        placed = dialog.frameGeometry();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(Doc().OnCommand(kHistoryPou));
    Settle();
    ASSERT_FALSE(placed.isNull());
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                       << placed.height();
    // (a few pixels off when the dialog settles its size on showing)
    EXPECT_LE((placed.center() - frame.frameGeometry().center()).manhattanLength(), 16);
}

// The tool bar's two commands stand for the command of the selection's
// kind and are named after it.
TEST_F(VersionControlCommandsTest, CheckInAndHistoryOfTheBarNameTheKindOfTheSelection) {
    view_ = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_HARDWARE);
    Doc().OnViewActivated(view_.get());
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProjectElement* program = resource->FindElement("Main", ZAM_TYPE_PROGRAM);
    Zam_CProjectElement* config = resource->GetConfiguration();
    ASSERT_TRUE(program && config);
    struct {
        uint16_t item;  // 0: nothing selected
        Zam_CProjectElement* element;
        Zam_CProjectElement* tree;
        const char* checkIn;
        const char* history;
    } cases[] = {
        {0, nullptr, nullptr, "Check-in Project", "View Project History"},
        {ZAM_ITEM_RESOURCE, resource, program, "Check-in POU", "View POU History"},
        {ZAM_ITEM_RESOURCE, resource, nullptr, "Check-in Resource", "View Resource History"},
        {ZAM_ITEM_CONFIGURATION, config, resource, "Check-in Resource", "View Resource History"},
        {ZAM_ITEM_CONFIGURATION, config, nullptr, "Check-in Configuration", "View Configuration History"},
        {ZAM_ITEM_NETWORK, nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkIn);
        Doc().DeselectItem();
        if (c.item) {
            auto* box = new zamtest::SelectionBox(view_.get(), c.item, c.element);
            box->tree = c.tree;
            view_->AddItem(box);
            Doc().SelectItem(box);
        }
        EXPECT_EQ(Doc().GetCommandText(kCheckIn), c.checkIn);
        EXPECT_EQ(Doc().GetCommandText(kHistory), c.history);
        EXPECT_EQ(Doc().IsCommandEnabled(kHistory), *c.history != '\0');
    }
}

// The resource command takes the selection's resource; Escape in the
// check-in dialog cancels and says so.
TEST_F(VersionControlCommandsTest, CancelledCheckInLeavesTheRepositoryEmpty) {
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    ASSERT_TRUE(Doc().IsCommandEnabled(kCheckInResource));
    WhenModalShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Check In Resource");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(Doc().OnCommand(kCheckInResource));
    EXPECT_FALSE(fs::exists(repository_ + "/Config1.Res1.xml,v"));
}

// Each check-in of a changed resource is a new revision of its document,
// and the document is tagged with the resource's letter and that revision's
// label, dots as dashes: the fourth check-in is 1.4, tagged "R1-4", and
// leaves the resource up to date.
TEST_F(VersionControlCommandsTest, AResourcesFourthCheckInIsTaggedR1Dash4) {
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    const std::string document = "Config1.Res1.xml";
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        if (round > 1) {
            ASSERT_TRUE(Doc().RenameElementTo(resource, "Res1", "round " + std::to_string(round)));
            ASSERT_TRUE(Doc().OnFileSave());
        }
        CheckInTyped(kCheckInResource, "round " + std::to_string(round));
        EXPECT_TRUE(Tagged(document, "R1-" + std::to_string(round)));
        EXPECT_EQ(resource->GetVSCStatus(), ZAM_VSC_UNCHANGED);
    }
    EXPECT_NE(Log(document).find("revision 1.4"), std::string::npos);
    EXPECT_FALSE(Tagged(document, "R1-5"));
}

// A check-in that fails part-way puts the repository back as it was
// before it: the resource's document gets no new revision although it was
// checked in before the failing file, and the resource stays changed.
TEST_F(VersionControlCommandsTest, AFailedCheckInPutsTheRepositoryBack) {
    ASSERT_NO_FATAL_FAILURE(SelectProgram("Res1", "Main"));
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    CheckInTyped(kCheckInResource, "first");
    const std::string document = repository_ + "/Config1.Res1.xml,v";
    ASSERT_TRUE(fs::exists(document));
    // A file of the check-in other than the resource's document is broken.
    std::string broken;
    for (const fs::directory_entry& entry : fs::directory_iterator(repository_))
        if (entry.path().string() != document && entry.path().extension() == ".xml,v") broken = entry.path().string();
    if (broken.empty())
        for (const fs::directory_entry& entry : fs::directory_iterator(repository_))
            if (entry.path().string() != document) broken = entry.path().string();
    ASSERT_FALSE(broken.empty());
    { std::ofstream(broken, std::ios::trunc | std::ios::binary) << "not a revision file\n"; }
    auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(repository_)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    };
    const auto before = contents();

    ASSERT_TRUE(Doc().RenameElementTo(resource, "Res1", "changed"));
    ASSERT_TRUE(Doc().OnFileSave());
    const int status = resource->GetVSCStatus();
    ASSERT_NE(status, ZAM_VSC_UNCHANGED);
    CheckInTyped(kCheckInResource, "second");
    const std::vector<std::string> lines = ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Check in failed.");
    EXPECT_TRUE(contents() == before) << "the repository differs from the one before the check-in";
    EXPECT_EQ(Log("Config1.Res1.xml").find("revision 1.2"), std::string::npos);
    EXPECT_EQ(resource->GetVSCStatus(), status);
}

// Getting a configuration from its history puts back the picture checked
// in with it; the I/O configuration file, not part of that version, is not
// checked in, not fetched, and not lost.
TEST_F(VersionControlCommandsTest, AConfigurationFromHistoryPutsBackItsPicture) {
    auto* config = dynamic_cast<Zam_CConfiguration*>(Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION));
    ASSERT_NE(config, nullptr);
    ASSERT_FALSE(config->GetFolderName().empty());
    const std::string folder = Project().GetProjectFolder() + "/" + config->GetFolderName();
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string io = folder + "/Config1_IOConfig.xml";
    std::error_code error;
    fs::remove(io, error);
    write(folder + "/Config.bmp", "the picture checked in");
    ASSERT_NO_FATAL_FAILURE(CheckInConfiguration(config));
    ASSERT_TRUE(fs::exists(repository_ + "/Config.bmp,v"));
    ASSERT_FALSE(fs::exists(repository_ + "/Config1_IOConfig.xml,v"));

    write(folder + "/Config.bmp", "a picture changed since");
    write(io, "equipment written since");
    ASSERT_NO_FATAL_FAILURE(GetOnlyRevision(config));
    EXPECT_EQ(read(folder + "/Config.bmp"), "the picture checked in");
    EXPECT_FALSE(fs::exists(working_ + "/Config1_IOConfig.xml"));
    // The version holds no I/O configuration file: the folder keeps its own.
    EXPECT_EQ(read(io), "equipment written since");
}

// Once a version is picked, the user hooks are off until the project has
// been opened again: the reload's hooks are not asked, and they are on
// again afterwards.
TEST_F(VersionControlCommandsTest, UserHooksStayOffUntilTheReloadAfterAGetFromHistoryHasEnded) {
    auto* config = dynamic_cast<Zam_CConfiguration*>(Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION));
    ASSERT_NE(config, nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckInConfiguration(config));

    zamtest::HooksLog hooks(install_, "version-hooks.log");
    const auto lines = [&hooks] { return hooks.Lines(); };

    ASSERT_NO_FATAL_FAILURE(GetOnlyRevision(config));
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr) << "the project was opened again";
    EXPECT_EQ(lines(), (std::vector<std::string>{"Disable", "Enable"}));
    ProHookAfterPrjLoad("after");
    EXPECT_EQ(lines().back(), "AfterPrjLoad");
}

// The project is checked in with all its documents (7048 without a
// selection is the project's check-in); a change saved afterwards is undone
// by getting that version from the project's history (7049).
TEST_F(VersionControlCommandsTest, ProjectGotFromHistoryPutsBackWhatWasCheckedIn) {
    EXPECT_TRUE(Doc().IsCommandEnabled(kCheckInProject));
    CheckInTyped(kCheckIn, "whole project", "vcs-check-in-project");
    for (const char* file : {"Project.xml", "Config1.xml", "Config1.Res1.xml", "Config1.Res1.Main.xml",
                             "Config1.Res1.Main.stf"}) {
        EXPECT_TRUE(fs::exists(repository_ + "/" + file + ",v")) << file;
        EXPECT_TRUE(Tagged(file, "P1-1")) << file;
    }
    EXPECT_NE(Log("Project.xml").find("type: P|whole project ;"), std::string::npos);

    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    const std::string comment = resource->GetSingleLineComment();
    ASSERT_TRUE(Doc().RenameElementTo(resource, "Res1", "changed after the check-in"));
    ASSERT_TRUE(Doc().OnFileSave());

    ASSERT_TRUE(Doc().IsCommandEnabled(kHistory));
    messages_.ScriptAnswers({plat::usermsg::IDNO});  // no backup copy
    bool got = false;
    WhenModalShown([&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("revisions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(4), "Project");
        ClickRow(list, 0);
        Screenshot(dialog, "vcs-history-project");
        got = true;
        QTest::mouseClick(dialog.findChild<QPushButton*>("get"), Qt::LeftButton);
    });
    EXPECT_TRUE(Doc().OnCommand(kHistory));
    Settle();
    ASSERT_TRUE(got);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_NE(messages_.Entries().front().text.find("Getting a version of a project replaces all current data"),
              std::string::npos);
    const std::vector<std::string> lines = ProgressLines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Error: An error occured while importing XML data"), lines.end())
        << testing::PrintToString(lines);
    // The project was opened again, with the resource as it was checked in.
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    Zam_CResource* back = Resource("Res1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSingleLineComment(), comment);
    EXPECT_EQ(Project().GetVSCStatus(), ZAM_VSC_UNCHANGED);
}

// A project got from the history brings back the password it had then,
// and the user who had the project open keeps it open.
TEST_F(VersionControlCommandsTest, ProjectGotFromHistoryBringsBackItsPassword) {
    Project().SetPassword("first", 1);
    ASSERT_TRUE(Project().SetEnteredPassword("first", 0));
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());
    CheckInTyped(kCheckIn, "with the first password");
    Project().SetPassword("second", 1);
    ASSERT_TRUE(Project().SetEnteredPassword("second", 0));
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());

    messages_.ScriptAnswers({plat::usermsg::IDNO});  // no backup copy
    WhenModalShown([&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("revisions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        ClickRow(list, 0);
        QTest::mouseClick(dialog.findChild<QPushButton*>("get"), Qt::LeftButton);
    });
    EXPECT_TRUE(Doc().OnCommand(kHistory));
    Settle();
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    EXPECT_EQ(Project().GetPassword(), Zam_PasswordStoredForm("first"));
    EXPECT_TRUE(Project().IsEnteredPasswordValid(0));
}

// The main window's view of the open project: the fixture's.
struct OpenProjectClient : Zam_IMainFrameClient {
    explicit OpenProjectClient(Zam_CProject& project) : project(project) {}
    Zam_CProject* GetOpenProject() override { return &project; }
    Zam_CProject& project;
};

// A configuration got from its history whose temporary memory differs from
// the target's now has the main window clean the project's build files.
TEST_F(VersionControlCommandsTest, AConfigurationWhoseTemporaryMemoryChangedHasTheProjectCleaned) {
    Zam_CMainFrame frame;
    OpenProjectClient client(Project());
    frame.SetClient(&client);
    auto* config = dynamic_cast<Zam_CConfiguration*>(Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION));
    ASSERT_NE(config, nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckInConfiguration(config));

    Ruk_CDataServer* server = structure_.GetDataServer();
    ASSERT_NE(server, nullptr);
    Ruk_CObList targets;
    server->DsGetTarget(targets);
    int32_t checkedIn = 0;
    for (Ruk_CTTarget* target : targets.OfType<Ruk_CTTarget>()) {
        checkedIn = target->m_SM;
        target->m_SM += 4096;
        server->DsPutTarget(*target);
    }
    ASSERT_NE(checkedIn, 0);
    const std::string built = Project().GetProjectFolder() + "/Build.err";
    { std::ofstream(built) << "a build's messages\n"; }

    ASSERT_NO_FATAL_FAILURE(GetOnlyRevision(config));
    const std::vector<std::string> lines = ProgressLines();
    const std::string said = "Memory size for temporary variables has changed from " +
                             std::to_string(checkedIn + 4096) + " to " + std::to_string(checkedIn) +
                             " bytes. Project will be cleaned.";
    EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << testing::PrintToString(lines);
    EXPECT_FALSE(fs::exists(built)) << "the project's build files were not cleaned";
}

// A question of a document being got from the history is put to the user
// in a message box with Yes and No, and the button clicked is the answer: a
// POU version that uses a library the project lacks asks to add it, and Yes
// adds it.
TEST_F(VersionControlCommandsTest, AQuestionOfAGetIsAskedOfTheUserAndAnsweredByTheButtonClicked) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProjectElement* program = resource->FindElement("Main", ZAM_TYPE_PROGRAM);
    ASSERT_NE(program, nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckInElement(program, ZAM_TYPE_PROGRAM, "first"));
    const std::string base = "Config1.Res1.Main";
    const std::string document = working_ + "/" + base + ".xml";
    // A later version, checked in where the library was known: a variable
    // of the POU names the library it comes from.
    const std::string libraryFolder = install_.Env().Path("Libs/Tools");
    fs::create_directories(libraryFolder);
    fs::copy_file(install_.ProjectsFolder() + "/Tpl/libmonoresource/PrjLibrary.mdb", libraryFolder + "/PrjLibrary.mdb");
    const std::string library = libraryFolder + "\\PrjLibrary.mdb";
    std::string text;
    {
        std::ifstream in(document, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find("libraryPath=\"\"");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    text.replace(at, std::string("libraryPath=\"\"").size(), "libraryPath=\"" + library + "\"");
    { std::ofstream(document, std::ios::binary | std::ios::trunc) << text; }
    std::string label;
    ASSERT_TRUE(Zam_CiroCheckIn(repository_, document, Zam_CheckInMessage("", "", "O", "with the library"), false,
                                label, working_));
    ASSERT_EQ(label, "1.2");
    ASSERT_TRUE(Zam_CiroAddTag(repository_, "O1-2", {document, working_ + "/" + base + ".stf"}, working_));
    auto listed = [&] {
        Ruk_CObList rows;
        structure_.GetDataServer()->DsGetLibraries(rows);
        for (Ruk_CTLibraries* row : rows.OfType<Ruk_CTLibraries>())
            if (row->m_FullPath == libraryFolder) return true;
        return false;
    };
    ASSERT_FALSE(listed());

    plat::usermsg::ScopedSink boxes(&Zam_GetQtMessageSink());
    quenxml_lookups::MissingLibraryAnswer() = 0;
    std::string asked;
    QStringList buttons;
    WhenModalShown([&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("revisions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1.2");
        ClickRow(list, 0);
        QTest::mouseClick(dialog.findChild<QPushButton*>("get"), Qt::LeftButton);
    });
    // The dialog's own warning first (OK goes on), then the question that
    // comes while the version is written back.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok);
            ok && box->text().startsWith("Warning: Getting a version a POU")) {
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
        if (!asked.empty()) return;
        asked = box->text().toStdString();
        for (QAbstractButton* button : box->buttons()) buttons << button->text().remove('&');
        Screenshot(*box, "vcs-get-question");
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (!yes) {
            ADD_FAILURE() << "a box without Yes: " << asked;
            box->reject();
            return;
        }
        QTest::mouseClick(yes, Qt::LeftButton);
    });
    watch.start(50);
    EXPECT_EQ(Doc().GetFromHistory(program, ZAM_TYPE_PROGRAM), 1);
    Settle();
    watch.stop();
    EXPECT_EQ(asked, "Library '" + library + "' was not found in project.\n Do you want to add it?");
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"No", "Yes"}));
    EXPECT_EQ(quenxml_lookups::MissingLibraryAnswer(), plat::usermsg::IDYES);
    EXPECT_TRUE(listed()) << "the library the user accepted is not in the project";
    quenxml_lookups::MissingLibraryAnswer() = 0;
}

// A resource got from its history whose number another resource has taken
// since asks for a new number in the resource number dialog, again while
// the number typed is taken, and is written back under the free one.
TEST_F(VersionControlCommandsTest, AResourceWhoseNumberWasTakenAsksANewOneUntilItIsFree) {
    Zam_CResource* resource = Resource("Res1");
    Zam_CResource* other = Resource("Res2");
    ASSERT_TRUE(resource && other);
    const int32_t number = resource->GetResourceNumber();
    ASSERT_NO_FATAL_FAILURE(CheckInElement(resource, ZAM_TYPE_RESOURCE));
    // Since then the other resource took the number.
    resource->SetResourceNumber(9);
    resource->DeclareDirty(1);
    other->SetResourceNumber(number);
    other->DeclareDirty(1);
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());

    std::vector<std::string> asked;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "ResourceNumber" || !dialog->isVisible()) return;
        asked.push_back(dialog->windowTitle().toStdString() + "|" +
                        dialog->findChild<QLabel*>("message")->text().toStdString());
        auto* edit = dialog->findChild<QLineEdit*>("number");
        ASSERT_NE(edit, nullptr);
        if (asked.size() == 1) Screenshot(*dialog, "vcs-get-resource-number");
        // First the number still taken, then a free one.
        edit->selectAll();
        QTest::keyClicks(edit, asked.size() == 1 ? QString::number(number) : QString("12"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    watch.start(50);
    ASSERT_NO_FATAL_FAILURE(GetOnlyRevision(resource, ZAM_TYPE_RESOURCE));
    watch.stop();
    const std::string question = "Name error|The resource number '" + std::to_string(number) +
                                 "' is already used please enter a new number for resource \"Res1\".";
    EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    ASSERT_NE(Resource("Res1"), nullptr);
    EXPECT_EQ(Resource("Res1")->GetResourceNumber(), 12);
    EXPECT_EQ(Resource("Res2")->GetResourceNumber(), number);
}

// The lines of check-in and get reach the output bar whole.
TEST(VersionControlOutput, LinesReachTheOutputBarWhole) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    plat::usermsg::CollectingMessages messages;
    auto app = zamtest::StartOnSample(install, messages);
    ASSERT_NE(app, nullptr);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    document->ShowOutputLine("Check in of Counter");
    Zam_CBuildBar* bar = app->GetMainFrame()->GetBuildBar();
    ASSERT_TRUE(zamtest::WaitFor([&] { return bar->GetLineCount() > 0; }));
    EXPECT_EQ(bar->GetLineText(bar->GetLineCount() - 1), "Check in of Counter");
    // A get from the history ends by opening the project again, which the
    // bar announces in a line of the workbench's own.
    ASSERT_EQ(document->ReloadProject(0, nullptr, nullptr, nullptr), 1);
    ASSERT_TRUE(zamtest::WaitFor([&] { return bar->GetLineCount() > 1; }));
    EXPECT_EQ(bar->GetLineText(1), "Reloading Project.");
    bar->show();
    Screenshot(*bar, "vcs-output-reloading");
    app->ExitInstance();
}

}  // namespace version_control_commands_test
