// Requests of other programs relayed by the services module, served on a
// workbench started on the sample project: POU look-ups and editor
// requests, document state, target replacement, version-control marks,
// workbench modes and the picture behind the architecture views.
#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "controls/Kejtree/Kejtree_CTabCtrl.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/list/Kejlist_CListCtrl.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CDisplayBpm.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace services_requests_test {

// The services module: the request's texts, and what the requests ask of it.
class FakePort : public Zam_IServicesPort {
public:
    std::string GetFileName() override { return fileName; }
    std::string GetParam() override { return param; }
    std::string GetParam2() override { return param2; }
    void FireCompleteEvent() override { ++completed; }
    bool SplitFileName(const std::string& path, std::string& folder, std::string& configuration,
                       std::string& resource, std::string& pou) override {
        std::string rest = path.substr(0, path.size() - 4);  // ".stf"
        std::string* parts[] = {&pou, &resource, &configuration};
        for (std::string* part : parts) {
            const size_t at = rest.find_last_of("\\/");
            if (at == std::string::npos) return false;
            *part = rest.substr(at + 1);
            rest.erase(at);
        }
        folder = rest;
        return true;
    }
    int32_t Edit(int32_t language, const std::string& path, const char* password) override {
        calls.push_back("edit " + std::to_string(language) + " " + path +
                        (password ? " password" : ""));
        return 1;
    }
    int32_t EditFB(int32_t language, const std::string& path, const std::string&,
                   const std::string& instance) override {
        calls.push_back("edit fb " + std::to_string(language) + " " + path + " " + instance);
        return 1;
    }
    int32_t EditPosition(const std::string& editorName, const std::string& path,
                         const int32_t (&p)[5]) override {
        std::string line = "edit at " + editorName + " " + path;
        for (int32_t v : p) line += " " + std::to_string(v);
        calls.push_back(line);
        return 1;
    }
    std::string ConvertLangToEditorName(int32_t language) override {
        return language == 2 ? "ST" : "?";
    }
    bool GetProjectEnteredAttributes(std::string& stored) override {
        stored = enteredPassword;
        return !stored.empty();
    }
    void SetEditMode(int32_t mode) override {
        calls.push_back("edit mode " + std::to_string(mode));
    }
    void LeaveTestMode() override { calls.push_back("leave test mode"); }

    std::string fileName, param, param2, enteredPassword;
    int completed = 0;
    std::vector<std::string> calls;
};

class ServicesRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(false);
        ASSERT_EQ(app_->InitInstance({install_.SampleProject()}), 1);
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        requests_ = std::make_unique<Zam_CServicesRequests>(*app_, *app_->GetMainFrame(), port_);
        folder_ = app_->GetOpenProject()->GetProjectFolder();
        Zam_CServicesRequests::SetWaitFunction([this](int ms) { waited_ += ms; });
    }
    void TearDown() override {
        Zam_CServicesRequests::SetWaitFunction(nullptr);
        requests_.reset();
        if (app_) app_->ExitInstance();
    }
    int32_t Serve(uint32_t message, int64_t wParam = 0, int64_t lParam = 0) {
        int32_t result = -99;
        EXPECT_TRUE(requests_->Serve(message, wParam, lParam, result));
        return result;
    }
    // Runs the editor stand-in with `arguments` after its record file and
    // gives its record lines once it is done (the workbench serves the
    // request from its event loop).
    std::vector<std::string> AskAsEditor(const std::string& mode, const std::vector<std::string>& arguments) {
        const std::string record = install_.Env().Path("vek-ask.log");
        std::filesystem::remove(record);
        std::vector<std::string> command{zam_standin::StandInProgram(), mode, record};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const pid_t editor = zam_standin::Spawn(command);
        EXPECT_GT(editor, 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> lines = zam_standin::RecordLines(record);
                return !lines.empty() && (lines.back() == "done" || lines.back() == "unregistered");
            },
            15000));
        ::waitpid(editor, nullptr, 0);
        return zam_standin::RecordLines(record);
    }
    // The dictionary that an editor's request opens on the program Counter
    // of Res1; null when it does not open.
    DIC_CChildFrame* OpenDictionaryOnCounter() {
        auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
        if (!res1) return nullptr;
        port_.fileName = folder_ + "\\" + std::to_string(res1->GetResourceNumber()) + "\\8\\Counter";
        if (Serve(ZAM_MSG_OPEN_DICTIONARY, 1) != 1) return nullptr;
        return Zam_GetDictionaryFrame(*app_);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& entry : messages_.Entries()) texts.push_back(entry.text);
        return texts;
    }

    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    std::unique_ptr<CZamApp> app_;
    FakePort port_;
    std::unique_ptr<Zam_CServicesRequests> requests_;
    std::string folder_;
    int waited_ = 0;
};

TEST_F(ServicesRequestsTest, PouLanguageAndEditRequests) {
    const std::string counter = folder_ + "\\Config1\\Res1\\Counter";
    const struct {
        const char* name;
        std::string fileName;
        int64_t wParam, lParam;
        int32_t result;
        std::string call;  // "" none
    } cases[] = {
        {"plain", counter, 0, 0, 1, "edit 2 " + counter},
        {"position", counter + "\\4,5,6,7,8", 0, 1, 1, "edit at ST " + counter + " 4 5 6 7 8"},
        {"four numbers", counter + "\\4,5,6,7", 0, 1, 0, ""},
        {"instance outside debugging", counter + "\\Main.inner", 1, 0, 0, ""},
        {"another project", "/elsewhere/Config1/Res1/Counter", 0, 0, 0, ""},
        {"unknown POU", folder_ + "\\Config1\\Res1\\Nothing", 0, 0, 0, ""},
        {"no part to cut", "Counter", 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port_.calls.clear();
        port_.completed = 0;
        port_.fileName = c.fileName;
        EXPECT_EQ(Serve(ZAM_MSG_EDIT_POU, c.wParam, c.lParam), c.result);
        EXPECT_EQ(port_.calls,
                  c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        EXPECT_EQ(port_.completed, 1);
    }

    port_.fileName = counter;
    EXPECT_EQ(Serve(ZAM_MSG_POU_LANGUAGE), 2);
    port_.fileName = folder_ + "/Config1/Res2/Counter";
    EXPECT_EQ(Serve(ZAM_MSG_POU_LANGUAGE), -1);
}

TEST_F(ServicesRequestsTest, ATargetThatIsNeverListedShowsTheErrorAfterNineChecks) {
    port_.fileName = folder_ + "\\Config1";
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_REPLACED, 1, 777), 1);
    EXPECT_EQ(waited_, 8 * 1000);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Erreur"});
    // Another project, or while debugging: nothing is checked.
    waited_ = 0;
    port_.fileName = "/elsewhere/Config1";
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_REPLACED, 1, 777), 0);
    app_->SetDebugState(1);
    port_.fileName = folder_ + "\\Config1";
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_REPLACED, 1, 777), 0);
    app_->SetDebugState(0);
    EXPECT_EQ(waited_, 0);
}

TEST_F(ServicesRequestsTest, DocumentStateAndLocks) {
    EXPECT_EQ(Serve(ZAM_MSG_IS_DOCUMENT_MODIFIED, 1), 0);
    app_->GetArchitectureDocument()->SetModifiedFlag(1);
    EXPECT_EQ(Serve(ZAM_MSG_IS_DOCUMENT_MODIFIED, 1), 1);
    EXPECT_EQ(Serve(ZAM_MSG_IS_DOCUMENT_MODIFIED, 2), 0);
    app_->IncrementLockCount();
    EXPECT_EQ(Serve(ZAM_MSG_IS_DOCUMENT_MODIFIED, 1), -1);
    EXPECT_EQ(Serve(ZAM_MSG_IS_DOCUMENT_MODIFIED, 2), -1);
    app_->DecrementLockCount();
    EXPECT_EQ(Serve(ZAM_MSG_SAVE_DOCUMENT, 1), 0);
    EXPECT_EQ(port_.completed, 1);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 0);
    int32_t result = 0;
    EXPECT_FALSE(requests_->Serve(9999, 0, 0, result));
}

TEST_F(ServicesRequestsTest, VersionControlMarksChangeOnlyCheckedInElements) {
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* counter = project->FindElement(101, ZAM_TYPE_PROGRAM);
    ASSERT_NE(counter, nullptr);
    counter->SetVSCStatus(2, 0, 0);
    EXPECT_EQ(Serve(ZAM_MSG_POU_VSC_MODIFIED, 101), 0);
    EXPECT_EQ(counter->GetVSCStatus(), 1);
    // Not checked in (any more): unchanged.
    EXPECT_EQ(Serve(ZAM_MSG_POU_VSC_MODIFIED, 101), 0);
    EXPECT_EQ(counter->GetVSCStatus(), 1);
    EXPECT_EQ(Serve(ZAM_MSG_POU_VSC_MODIFIED, 555), 0);
}

TEST_F(ServicesRequestsTest, OpenRequestsForTheOpenProjectInItsModeChangeNothing) {
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CCommandLineInfo& info = *app_->GetCommandLineInfo();
    info.m_bReadOnly = 1;
    port_.fileName = folder_;
    port_.enteredPassword = "Z1stored";
    EXPECT_EQ(Serve(ZAM_MSG_OPEN_PROJECT, 2, 0), 1);
    EXPECT_EQ(app_->GetOpenProject(), project);
    EXPECT_EQ(port_.completed, 1);
    // The password entered earlier is not kept once the request is done.
    EXPECT_EQ(info.m_strStoredPassword, "");
    // A single resource named by too short a path.
    port_.fileName = "";
    EXPECT_EQ(Serve(ZAM_MSG_OPEN_PROJECT, 1, 0), 0);
    EXPECT_EQ(port_.completed, 2);
    info.m_bReadOnly = 0;
}

// A request that opens the project again while it is debugged or simulated
// ends the test mode first; in editing there is none to end.
TEST_F(ServicesRequestsTest, AReopenWhileDebuggingLeavesTheTestModeFirst) {
    for (const int debugState : {1, 0}) {
        SCOPED_TRACE(debugState);
        app_->SetDebugState(debugState);
        port_.calls.clear();
        const int completed = port_.completed;
        port_.fileName = folder_;
        EXPECT_EQ(Serve(ZAM_MSG_OPEN_PROJECT, 0, 0), 1);
        QTRY_COMPARE(port_.completed, completed + 1);
        app_->SetDebugState(0);
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        EXPECT_EQ(std::count(port_.calls.begin(), port_.calls.end(), "leave test mode"), debugState);
    }
}

TEST_F(ServicesRequestsTest, ProjectPropertiesOpensTheProjectsSheetOutsideSingleResourceMode) {
    Zam_CMainFrame* frame = app_->GetMainFrame();
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->IsCommandEnabled(765));
    std::string title;
    QTimer::singleShot(300, [&title] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle().toStdString();
            dialog->reject();
        }
    });
    frame->RouteCommand(765);
    EXPECT_EQ(title, "Project Properties");
    app_->GetCommandLineInfo()->m_bSingleResource = 1;
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandEnabled(765));
    app_->GetCommandLineInfo()->m_bSingleResource = 0;
}

TEST_F(ServicesRequestsTest, TargetSizeValueAndLibraryMove) {
    auto targets = app_->GetOpenProject()->GetTargets().OfType<Ruk_CTTarget>();
    ASSERT_FALSE(targets.empty());
    const std::string name = targets.front()->m_Name;
    const int32_t sm = targets.front()->m_SM;
    port_.fileName = name;
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_SM_VALUE, 0, -1), sm);
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_SM_VALUE, 0, sm + 16), sm + 16);
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_SM_VALUE, 0, -1), sm + 16);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 1);
    // Target names are compared with case.
    port_.fileName = "no such target";
    EXPECT_EQ(Serve(ZAM_MSG_TARGET_SM_VALUE, 0, -1), -1);

    app_->m_bDependenciesDialogOpen = 1;
    port_.fileName = "/libs/Old";
    port_.param = "/libs/New.MDB";
    EXPECT_EQ(Serve(ZAM_MSG_MOVE_LIBRARY), 7);
    app_->m_bDependenciesDialogOpen = 0;
    // No resource of that number.
    EXPECT_EQ(Serve(ZAM_MSG_APP_QUERY, 0, 99), 0);
}

// A library moved to another folder, both named by their folders: the
// project's dependency follows it.
TEST_F(ServicesRequestsTest, ALibraryNamedByItsFolderMovesToTheNewFolder) {
    const std::string templates = app_->GetProjectStructure()->GetInstallValue(RUK_FOLDER_TEMPLATES);
    const std::string from = install_.Root() + "/Libs/A", to = install_.Root() + "/Libs/B";
    for (const std::string& folder : {from, to}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(templates + "/libmonoresource/PrjLibrary.mdb", folder + "/PrjLibrary.mdb");
    }
    ASSERT_EQ(app_->GetProjectStructure()->AddDependency(from + "/PrjLibrary.mdb"), 1);
    port_.fileName = from;
    port_.param = to;
    EXPECT_EQ(Serve(ZAM_MSG_MOVE_LIBRARY), RUK_LIB_LINKED);
    EXPECT_EQ(app_->GetDataServer()->DsGetLibraryStatus(to + "/PrjLibrary.mdb"), RUK_LIB_LINKED);
}

// A request to open the project again (or to reload it) that comes while
// the binding list runs ends the binding list, and the project opens again
// once the list's run has returned.
TEST_F(ServicesRequestsTest, AReopenAskedWhileTheBindingListRunsEndsTheListFirst) {
    for (const uint32_t request : {uint32_t(ZAM_MSG_OPEN_PROJECT), uint32_t(ZAM_MSG_RELOAD_PROJECT)}) {
        SCOPED_TRACE(request);
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        ASSERT_NE(document, nullptr);
        auto* view = dynamic_cast<Zam_CViewArchiLink*>(document->GetLinkView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->GetBindingEditor().IsLoaded());
        QPointer<Zam_CViewArchiLink> before(view);
        bool served = false, stoppedHere = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (served || !QApplication::activeModalWidget()) return;
            served = true;
            port_.fileName = folder_;
            Serve(request, 0, 0);
        });
        poll.start(10);
        // A list that the request leaves running is ended here.
        QTimer::singleShot(5000, view, [&] {
            stoppedHere = true;
            view->StopBindingEditor();
        });
        view->OnCommand(ZAM_CMD_INTERNAL_BINDING_LIST);
        poll.stop();
        EXPECT_TRUE(served);
        EXPECT_FALSE(stoppedHere);
        QTRY_VERIFY(before.isNull() && app_->GetArchitectureDocument());
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), folder_);
    }
}

TEST_F(ServicesRequestsTest, APasswordChangeReopensTheProjectWithoutShowingThePassword) {
    auto* block = static_cast<Zam_SPasswordBlock*>(std::calloc(1, sizeof(Zam_SPasswordBlock)));
    ASSERT_NE(block, nullptr);
    std::strcpy(block->szNewPassword, "Secret-42");
    EXPECT_EQ(requests_->OnPasswordChanged(block), 1);
    Zam_CProject* project = app_->GetOpenProject();
    ASSERT_NE(project, nullptr);
    // The project opened again with the new password entered (in its
    // stored form) and nothing shown carries the password.
    EXPECT_EQ(project->IsEnteredPasswordValid(0), 1);
    for (const std::string& text : Texts())
        EXPECT_EQ(text.find("Secret-42"), std::string::npos) << text;
}

TEST_F(ServicesRequestsTest, WorkbenchModes) {
    const struct {
        int readOnly, single;
        int64_t flags;
        int readOnlyAfter, singleAfter;
    } cases[] = {
        {0, 0, 2, 1, 0}, {0, 0, 1, 0, 1}, {0, 0, 3, 1, 0}, {1, 0, 2, 1, 0},
        {1, 0, 1, 0, 1}, {0, 1, 1, 0, 1}, {0, 1, 2, 1, 0}, {0, 1, 0, 0, 0},
    };
    Zam_CCommandLineInfo& info = *app_->GetCommandLineInfo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        info.m_bReadOnly = c.readOnly, info.m_bSingleResource = c.single;
        requests_->ApplyWorkbenchMode(c.flags);
        EXPECT_EQ(info.m_bReadOnly, c.readOnlyAfter);
        EXPECT_EQ(info.m_bSingleResource, c.singleAfter);
        EXPECT_EQ(app_->GetMainFrame()->IsReadOnly(), c.readOnlyAfter != 0);
    }
    info.m_bReadOnly = 0, info.m_bSingleResource = 0;
    app_->GetMainFrame()->SetReadOnly(false);
}

TEST_F(ServicesRequestsTest, TargetChangesOfAProjectDatabaseAndOfTheOpenProject) {
    Zam_CProject* project = app_->GetOpenProject();
    // A target change loads the configuration again.
    auto targetOfConfig1 = [project] {
        Zam_CConfiguration* config1 = project->FindConfig("Config1");
        return config1 ? config1->GetTargetRef() : -1;
    };
    const int32_t first = targetOfConfig1();
    ASSERT_NE(first, -1);
    // A second target, as the target definition tool would add it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/PrjLibrary.mdb").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TEMP TABLE t AS SELECT * FROM Target LIMIT 1;"
                           "UPDATE t SET RefTarget = RefTarget + 1000, Name = 'SECOND';"
                           "INSERT INTO Target SELECT * FROM t;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string other = "SECOND";
    int32_t otherRef = 0;
    {
        Ruk_CObList targets;
        app_->GetOpenProject()->GetDataServer()->DsGetTarget(targets);
        for (Ruk_CTTarget* target : targets.OfType<Ruk_CTTarget>())
            if (target->m_Name == other) otherRef = target->m_RefTarget;
    }
    ASSERT_NE(otherRef, 0);
    std::string lower = other;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // The name is taken in upper case; a second request finds nothing to do.
    port_.fileName = folder_;
    port_.param = lower;
    EXPECT_EQ(Serve(ZAM_MSG_CHANGE_TARGET), 1);
    EXPECT_EQ(targetOfConfig1(), otherRef);
    EXPECT_EQ(Serve(ZAM_MSG_CHANGE_TARGET_IMPORT), 2);
    port_.param = "NO SUCH TARGET";
    EXPECT_EQ(Serve(ZAM_MSG_CHANGE_TARGET), 0);
    port_.fileName = folder_ + "/missing";
    EXPECT_EQ(Serve(ZAM_MSG_CHANGE_TARGET), 0);

    // The open project: a target that never appears is read ten times.
    app_->m_strExchangeTarget = "NO SUCH TARGET";
    EXPECT_EQ(Serve(ZAM_MSG_CHANGE_TARGET_OF_OPEN_PROJECT), 1);
    EXPECT_EQ(waited_, 9 * 500);
    EXPECT_EQ(app_->m_bTargetMissing, 1);
    EXPECT_EQ(targetOfConfig1(), otherRef);
    // Only the data server's own message about the missing database.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts().front().find("/missing/PrjLibrary.mdb"), std::string::npos) << Texts().front();
}

TEST_F(ServicesRequestsTest, ProjectStatusOfADatabase) {
    port_.fileName = folder_;
    EXPECT_EQ(Serve(ZAM_MSG_PROJECT_STATUS), 1);
    port_.fileName = folder_ + "/PrjLibrary.mdb";
    EXPECT_EQ(Serve(ZAM_MSG_PROJECT_STATUS), 1);
    port_.fileName = folder_ + "/missing";
    EXPECT_EQ(Serve(ZAM_MSG_PROJECT_STATUS), -1);
}

TEST_F(ServicesRequestsTest, WorkbenchModeQueriesAndTheSkippedChange) {
    Zam_CMainFrame* frame = app_->GetMainFrame();
    EXPECT_EQ(Serve(ZAM_MSG_WORKBENCH_MODE_QUERY, 1), 1);
    frame->setEnabled(false);
    EXPECT_EQ(Serve(ZAM_MSG_WORKBENCH_MODE_QUERY, 1), 0);
    frame->setEnabled(true);
    app_->m_bSkipNextModeChange = 1;
    EXPECT_EQ(Serve(ZAM_MSG_WORKBENCH_MODE_CHANGE, 1), 0);
    EXPECT_EQ(app_->m_bSkipNextModeChange, 0);
    EXPECT_EQ(Serve(ZAM_MSG_WORKBENCH_MODE_CHANGE, 1), 1);
    // Taking over the services module's modes (none set): editable.
    EXPECT_EQ(Serve(ZAM_MSG_WORKBENCH_MODE_QUERY, 0), 1);
    EXPECT_EQ(app_->GetCommandLineInfo()->m_bReadOnly, 0);
    EXPECT_EQ(Serve(ZAM_MSG_SETTINGS_CHANGED), 1);
}

TEST_F(ServicesRequestsTest, AllResourcesFollowTheirDatabaseRows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/PrjLibrary.mdb").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE Resources SET SingleTextLine = 'refreshed'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    app_->GetMainFrame()->UpdateAllResourcesFromRefresh();
    int resources = 0;
    for (const char* name : {"Res1", "Res2"})
        if (Zam_CProjectElement* resource = app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE)) {
            ++resources;
            EXPECT_EQ(resource->GetSingleLineComment(), "refreshed") << name;
        }
    EXPECT_EQ(resources, 2);
}

TEST_F(ServicesRequestsTest, CommentsBuildsAndChecksAskedByTheEditors) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/PrjLibrary.mdb").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE POUs SET Comment = 'Counts the cycles' WHERE Name = 'Counter'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Zam_CProjectElement* counter = app_->GetOpenProject()->FindElement(101, ZAM_TYPE_PROGRAM);
    ASSERT_NE(counter, nullptr);
    port_.fileName = folder_ + "\\Config1\\Res1\\Counter";
    EXPECT_EQ(Serve(ZAM_MSG_POU_COMMENT), 1);
    EXPECT_EQ(counter->GetDescription(), "Counts the cycles");
    port_.fileName = folder_ + "\\Config1\\Res1\\Nothing";
    EXPECT_EQ(Serve(ZAM_MSG_POU_COMMENT), 1);

    // Unknown resource or POU: -1, and the caller is released each time.
    EXPECT_EQ(Serve(ZAM_MSG_BUILD_RESOURCE, 0, 999), -1);
    port_.param = "Nothing";
    EXPECT_EQ(Serve(ZAM_MSG_CHECK_PROGRAM, 0, 1), -1);
    port_.param = "";
    EXPECT_EQ(Serve(ZAM_MSG_CHECK_PROGRAM, 0, 1), -1);
    EXPECT_EQ(port_.completed, 3);

    // The target definition tool on the exchange text's file: its exit
    // codes 1 (clean) and 0 (warnings) are an import, 2 is a failure.
    EXPECT_EQ(Serve(ZAM_MSG_RUN_TARGET_DEFINITION_TOOL), 0);
    const std::string tool = install_.BinFolder() + "/mavi";
    app_->m_strExchangePath = install_.Root() + "/boards.mvb";
    for (const auto& [code, result] : std::vector<std::pair<int, int32_t>>{{1, 1}, {0, 1}, {2, 0}}) {
        {
            std::ofstream script(tool, std::ios::trunc);
            script << "#!/bin/sh\nexit " << code << "\n";
        }
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        messages_.Clear();
        EXPECT_EQ(Serve(ZAM_MSG_RUN_TARGET_DEFINITION_TOOL), result) << code;
        EXPECT_EQ(Texts().empty(), result == 1) << code << testing::PrintToString(Texts());
    }
}

TEST_F(ServicesRequestsTest, CompactionOfTheOpenProjectAnswersZeroWhenDoneAndOneWhenNot) {
    // Done: the project is read from its database again afterwards.
    EXPECT_EQ(Serve(ZAM_MSG_COMPACT_PROJECT), 0) << testing::PrintToString(Texts());
    Zam_CProject* project = app_->GetOpenProject();
    ASSERT_NE(project, nullptr);
    Ruk_CObList rows;
    EXPECT_EQ(project->GetDataServer()->DsGetProjects(rows), 1);
    EXPECT_FALSE(rows.IsEmpty());
    // The database open elsewhere refuses it.
    Zam_CProjectStructure other;
    ASSERT_EQ(other.Open(folder_ + "/PrjLibrary.mdb", 1, 0), 1);
    EXPECT_EQ(Serve(ZAM_MSG_COMPACT_PROJECT), 1);
}

// An editor's find request opens the find window on its POU's context.
TEST_F(ServicesRequestsTest, AFindRequestOpensTheFindWindowOnTheEditorsPou) {
    port_.fileName = folder_ + "\\Config1\\Res1\\Counter.stf";
    EXPECT_EQ(Serve(ZAM_MSG_FIND_REPLACE_REQUEST, 3), 1);
    Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
    EXPECT_TRUE(dialog.isVisible());
    auto* scope = dialog.findChild<QComboBox*>("scope");
    ASSERT_GE(scope->count(), 4);
    EXPECT_EQ(scope->itemText(1), "Current Configuration (Config1)");
    EXPECT_EQ(scope->itemText(2), "Current Resource (Res1)");
    EXPECT_EQ(scope->itemText(3), "Current POU (Counter)");
    EXPECT_EQ(scope->currentIndex(), 3);
    dialog.hide();
    EXPECT_EQ(Serve(ZAM_MSG_SHOW_FIND_REPLACE), 1);
    EXPECT_TRUE(dialog.isVisible());
    dialog.Open(nullptr, 0, "", 0, 0, 0);  // the project of this test goes
    dialog.hide();
}

// The find window stays over the window the request names by its native
// id: the editor's of a find request, the one of a request to show it
// (which keeps the context it has); 0 leaves it without an owner (the
// desktop's). An id whose window is gone still opens it: on this platform,
// which knows no other program's windows, without an owner.
TEST_F(ServicesRequestsTest, TheFindWindowStaysOverTheWindowTheRequestNames) {
    QWidget editor, other;
    for (QWidget* window : {&editor, &other}) {
        window->resize(300, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    const auto id = [](QWidget& window) { return static_cast<int64_t>(window.winId()); };
    Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
    const auto owner = [&]() -> QWindow* { return dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr; };
    auto* scope = dialog.findChild<QComboBox*>("scope");
    port_.fileName = folder_ + "\\Config1\\Res1\\Counter.stf";
    EXPECT_EQ(Serve(ZAM_MSG_FIND_REPLACE_REQUEST, 3, id(editor)), 1);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(owner(), editor.windowHandle());
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    dialog.grab().save(QString::fromStdString((artifacts / "find-window-over-the-editor.png").string()), "PNG");
    // Shown over another window, open or hidden, on the same POU.
    for (bool hidden : {false, true}) {
        if (hidden) dialog.hide();
        EXPECT_EQ(Serve(ZAM_MSG_SHOW_FIND_REPLACE, hidden ? id(editor) : id(other)), 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(owner(), hidden ? editor.windowHandle() : other.windowHandle()) << hidden;
        EXPECT_EQ(scope->currentIndex(), 3);
        EXPECT_EQ(scope->itemText(3), "Current POU (Counter)");
    }
    EXPECT_EQ(Serve(ZAM_MSG_SHOW_FIND_REPLACE, 0), 1);
    EXPECT_EQ(owner(), nullptr);
    int64_t gone = 0;
    {
        QWidget closed;
        closed.show();
        gone = id(closed);
    }
    EXPECT_EQ(Serve(ZAM_MSG_SHOW_FIND_REPLACE, id(editor)), 1);
    EXPECT_EQ(Serve(ZAM_MSG_FIND_REPLACE_REQUEST, 3, gone), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(owner(), nullptr);
    dialog.Open(nullptr, 0, "", 0, 0, 0);  // the project of this test goes
    dialog.SetOwnerWindow(0);
    dialog.hide();
}

TEST_F(ServicesRequestsTest, DictionaryRequestsSetTheScope) {
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    const std::string r = "\\" + std::to_string(res1->GetResourceNumber()) + "\\";
    const struct {
        std::string path;
        int64_t form;
        int32_t result;
        int kind;
        std::string item, label;
    } cases[] = {
        {folder_ + r + "8\\Counter", 1, 1, 1, "Counter", "Res1 (Config1)"},
        {folder_ + r + "9\\Counter", 1, 1, 2, "Counter", "Res1 (Config1)"},
        {folder_ + r + "5\\x", 1, 1, 1, "All variables", "Res1 (Config1)"},
        // Types of the whole project: the resource number is not looked at.
        {folder_ + "\\999\\2\\x", 1, 1, 3, "", ""},
        {folder_ + r + "8\\Nothing", 1, 0, -1, "", ""},
        {folder_ + "\\999\\6\\x", 1, 0, -1, "", ""},
        {"/elsewhere" + r + "8\\Counter", 1, 0, -1, "", ""},
        // A POU's source path: a program's own variables; a path that names
        // no program or function of the resource, its global variables.
        {folder_ + "\\Config1\\Res1\\Counter::3", 0, 1, 1, "Counter", "Res1 (Config1)"},
        {folder_ + "\\Config1\\Res1\\Nothing", 0, 1, 1, "Global variables", "Res1 (Config1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        app_->m_nDictionaryScopeKind = -1;
        app_->m_strDictionaryScopeItem = app_->m_strDictionaryScopeResource = "";
        port_.fileName = c.path;
        EXPECT_EQ(Serve(ZAM_MSG_OPEN_DICTIONARY, c.form), c.result);
        EXPECT_EQ(app_->m_nDictionaryScopeKind, c.kind);
        EXPECT_EQ(app_->m_strDictionaryScopeItem, c.item);
        EXPECT_EQ(app_->m_strDictionaryScopeResource, c.label);
    }
}

// An editor asks for its resource's properties: the sheet "Resource
// Properties" opens on its second page once the answer is given; a path
// that names no resource of the project opens nothing.
TEST_F(ServicesRequestsTest, AResourcePropertiesRequestOpensTheResourcesSheetOnItsSecondPage) {
    std::string title;
    int page = -1;
    bool handled = false;
    QTimer::singleShot(200, [&] {
        auto* sheet = qobject_cast<Zam_CPropertySheet*>(QApplication::activeModalWidget());
        handled = true;
        if (!sheet) return;
        title = sheet->windowTitle().toStdString();
        page = sheet->GetActiveIndex();
        sheet->reject();
    });
    port_.fileName = folder_ + "\\Config1\\Res1\\Counter.stf";
    EXPECT_EQ(Serve(ZAM_MSG_RESOURCE_PROPERTIES), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(title, "Resource Properties");
    EXPECT_EQ(page, 1);
    EXPECT_EQ(dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument())->GetProperties(), nullptr);

    port_.fileName = folder_ + "\\Config1\\NoSuchResource\\Counter.stf";
    EXPECT_EQ(Serve(ZAM_MSG_RESOURCE_PROPERTIES), 1);
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A request opens the dictionary window on the scope it names, a later one
// shows its scope in the same window, and a path outside the open project
// is refused without touching the window or the scope.
TEST_F(ServicesRequestsTest, ADictionaryRequestOpensTheWindowOnItsScopeAndRefusesPathsOutsideTheProject) {
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    const std::string r = "\\" + std::to_string(res1->GetResourceNumber()) + "\\";
    port_.fileName = folder_ + r + "8\\Counter";
    ASSERT_EQ(Serve(ZAM_MSG_OPEN_DICTIONARY, 1), 1);
    DIC_CChildFrame* dic = Zam_GetDictionaryFrame(*app_);
    ASSERT_NE(dic, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Counter"; }, 2000))
        << dic->GetListView().GetTitleBar()->text().toStdString();
    bool increment = false;
    for (CDicRowObj* row : dic->GetListView().GetList().GetDataRows()) increment |= row->GetCellText(0) == "Increment";
    EXPECT_TRUE(increment);

    const struct {
        std::string path;
        int64_t form;
    } outside[] = {
        {"/elsewhere" + r + "2\\x", 1},
        {folder_ + "/../Other" + r + "2\\x", 1},
        {"/elsewhere\\Config1\\Res1\\Counter", 0},
        {folder_ + "/../Other\\Config1\\Res1\\Counter::3", 0},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.path);
        port_.fileName = c.path;
        EXPECT_EQ(Serve(ZAM_MSG_OPEN_DICTIONARY, c.form), 0);
        EXPECT_EQ(app_->m_nDictionaryScopeKind, 1);
        EXPECT_EQ(app_->m_strDictionaryScopeItem, "Counter");
        EXPECT_EQ(dic->GetTreeView().GetTabs()->currentIndex(), 0);
    }
    // Types of the project: the same window goes to its tab.
    port_.fileName = folder_ + "\\0\\2\\x";
    EXPECT_EQ(Serve(ZAM_MSG_OPEN_DICTIONARY, 1), 1);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), dic);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetTreeView().GetTabs()->currentIndex() == 2; }, 2000));
}

// Another program changed the project's rows (User 29 with 1): the open
// dictionary shows them again; a dictionary with edits of its own keeps
// them.
TEST_F(ServicesRequestsTest, ARefreshOfTheRowsReadsTheOpenDictionaryAgainUnlessItHoldsEdits) {
    DIC_CChildFrame* dic = OpenDictionaryOnCounter();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Counter"; }, 2000));
    const int comment = list.GetColumns().comment;
    ASSERT_GE(comment, 0);
    const auto shownComment = [&]() -> std::string {
        for (CDicRowObj* row : list.GetDataRows())
            if (row->GetCellText(0) == "Count") return row->GetCellText(comment);
        return "(no row)";
    };
    const std::string before = shownComment();
    const std::string database = app_->GetProjectDatabasePath();
    const struct {
        bool modified;
        std::string comment, shown;
    } cases[] = {
        {true, "changed while edited", before},
        {false, "changed elsewhere", "changed elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        dic->GetDocument().SetModifiedFlag(c.modified);
        ASSERT_EQ(std::system(("sqlite3 \"" + database + "\" \"UPDATE Symbols SET SingleTextLine = '" + c.comment +
                               "' WHERE Name = 'Count'\"")
                                  .c_str()),
                  0);
        port_.fileName = folder_ + "\\Config1\\Res1";
        EXPECT_EQ(Serve(ZAM_MSG_REFRESH_FROM_DATABASE, 1), 1);
        QTest::qWait(50);
        EXPECT_EQ(shownComment(), c.shown);
    }
    dic->GetDocument().SetModifiedFlag(false);
}

// An editor's Yes to "turn debug information on" (1767, 1): the POU named
// by its source path gets the flag as the Code Generation page's OK gives
// it, with its resource, and the saved project keeps it. POUs that are not
// the open project's are refused.
TEST_F(ServicesRequestsTest, ACodeSettingsRequestTurnsDebugInformationOnAndTheSavedProjectKeepsIt) {
    Zam_CProject* project = app_->GetOpenProject();
    auto* res1 = dynamic_cast<Zam_CResource*>(project->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    auto* counter = dynamic_cast<Zam_CProgram*>(res1->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    ASSERT_EQ(res1->GetGenerateDebugInfo(), 0);
    for (const std::string& path : {folder_ + "/Config1/Res1/Nothing.stf", std::string("/elsewhere/Config1/Res1/Counter.stf"),
                                    folder_ + "/Config1/Res9/Counter.stf", std::string()}) {
        SCOPED_TRACE(path);
        port_.fileName = path;
        EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 0);
        EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 0), 0);
    }
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 0);

    // While the workbench is busy (a build) the page could not change it.
    port_.fileName = folder_ + "/Config1/Res1/Counter.stf";
    auto& busy = Zam_GetPropertyEnvironment().isWorkbenchBusy;
    const auto wasBusy = busy;
    busy = [] { return 1; };
    EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 0);
    busy = wasBusy;
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);

    EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 1);
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(counter->IsModified(), 1);
    EXPECT_EQ(counter->GetState(), ZAM_STATE_PROPERTIES_CHANGED);
    EXPECT_EQ(res1->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(res1->GetState(), ZAM_STATE_PROPERTIES_CHANGED);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 1);
    // A second request finds it on: nothing more to do, still done.
    EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 1);
    EXPECT_EQ(port_.completed, 0);

    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    document->SaveProjectDocument(0);
    Ruk_CObList rows;
    ASSERT_TRUE(project->GetDataServer()->DsGetAPOU(rows, counter->GetReference(), 0));
    auto pous = rows.OfType<Ruk_CTPOU>();
    ASSERT_EQ(pous.size(), 1u);
    EXPECT_TRUE(pous.front()->m_GenerateDebugInfo);
}

// While debugging the project is not changed: an editor's Yes to debug
// information is kept (answer 2) and the option is turned on for that POU
// when debugging ends, which the output says; a second Yes keeps it once.
TEST_F(ServicesRequestsTest, DebugInformationAskedWhileDebuggingIsTurnedOnWhenDebuggingEnds) {
    Zam_CProject* project = app_->GetOpenProject();
    auto* counter = dynamic_cast<Zam_CProgram*>(
        project->FindElement("Res1", ZAM_TYPE_RESOURCE)->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    port_.fileName = folder_ + "/Config1/Res1/Counter.stf";
    app_->SetDebugState(1);
    EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 2);
    EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 2);
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);
    EXPECT_EQ(app_->GetMainFrame()->DebugInfoAfterDebugging(),
              std::vector<int32_t>{counter->GetReference()});

    app_->GetMainFrame()->OnDebugModeChange(0, 0);
    EXPECT_EQ(app_->GetDebugState(), 0);
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(counter->GetState(), ZAM_STATE_PROPERTIES_CHANGED);
    EXPECT_TRUE(app_->GetMainFrame()->DebugInfoAfterDebugging().empty());
    Zam_CBuildBar* bar = app_->GetOutputBar();
    ASSERT_NE(bar, nullptr);
    int told = 0;
    for (int row = 0; row < bar->GetLineCount(); ++row)
        if (bar->GetLineText(row) ==
            "Debug information turned on for Counter: the next build makes its breakpoints active")
            ++told;
    EXPECT_EQ(told, 1);
}

// End to end: an editor's Yes to "turn debug information on" goes through
// the services module to the running workbench, which turns the option on
// for the POU and answers done; a POU of no open project is refused.
TEST_F(ServicesRequestsTest, AnEditorsCodeSettingsRequestReachesTheWorkbenchThroughTheServicesModule) {
    auto* counter = dynamic_cast<Zam_CProgram*>(
        app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE)->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    const auto ask = [&](const std::string& source) { return AskAsEditor("--code-settings", {"1", source}); };
    EXPECT_EQ(ask("/elsewhere/Config1/Res1/Counter.stf"), (std::vector<std::string>{"code-settings 1 0", "done"}));
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);
    EXPECT_EQ(ask(folder_ + "/Config1/Res1/Counter.stf"), (std::vector<std::string>{"code-settings 1 1", "done"}));
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 1);
}

// End to end: an editor's Dictionary command (1039 with the request path
// of its POU) goes through the services module to the running workbench,
// which opens the dictionary on the POU's variables.
TEST_F(ServicesRequestsTest, AnEditorsDictionaryRequestOpensTheDictionaryOnItsPou) {
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    const std::string scope = folder_ + "\\" + std::to_string(res1->GetResourceNumber()) + "\\8\\Counter";
    EXPECT_EQ(AskAsEditor("--send", {std::to_string(ZAM_MSG_OPEN_DICTIONARY), "1", scope}),
              (std::vector<std::string>{"send 1039 1", "done"}));
    DIC_CChildFrame* dic = Zam_GetDictionaryFrame(*app_);
    ASSERT_NE(dic, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Counter"; }, 2000))
        << dic->GetListView().GetTitleBar()->text().toStdString();
}

// An editor that saves variables asks first whether the dictionary holds
// changes (1041, 2) and has them saved (1042, 2), both through the services
// module: the window's changes reach the database, and either request marks
// the window to be read again at the next activation.
TEST_F(ServicesRequestsTest, AnEditorsDictionaryQuestionsSaveTheWindowAndMarkItForReading) {
    const auto send = [&](int message, int wParam) {
        return AskAsEditor("--send", {std::to_string(message), std::to_string(wParam), "-"});
    };
    const auto sent = [](int message, int answer) {
        return std::vector<std::string>{"send " + std::to_string(message) + " " + std::to_string(answer), "done"};
    };
    // (The save's sender gets 1 once the request is complete.)
    // No window: nothing to save and nothing to read again.
    EXPECT_EQ(send(ZAM_MSG_SAVE_DOCUMENT, 2), sent(ZAM_MSG_SAVE_DOCUMENT, 1));
    EXPECT_EQ(app_->m_bDictionaryChangedOutside, 0);
    EXPECT_EQ(Zam_IsEditorOrDictionaryOpen(0), 0);

    DIC_CChildFrame* dic = OpenDictionaryOnCounter();
    ASSERT_NE(dic, nullptr);
    // Version control asks to close it as it asks to close the editors.
    EXPECT_EQ(Zam_IsEditorOrDictionaryOpen(0), 1);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FindRowWithName("Count") != nullptr; }, 2000));
    ASSERT_TRUE(list.model()->setData(list.IndexOf(list.FindRowWithName("Count"), list.GetColumns().comment),
                                      "(* typed *)", Qt::EditRole));
    ASSERT_TRUE(dic->GetDocument().IsModified());

    EXPECT_EQ(send(ZAM_MSG_IS_DOCUMENT_MODIFIED, 2), sent(ZAM_MSG_IS_DOCUMENT_MODIFIED, 1));
    EXPECT_EQ(app_->m_bDictionaryChangedOutside, 1);
    app_->m_bDictionaryChangedOutside = 0;
    EXPECT_EQ(send(ZAM_MSG_SAVE_DOCUMENT, 2), sent(ZAM_MSG_SAVE_DOCUMENT, 1));
    EXPECT_FALSE(dic->GetDocument().IsModified());
    EXPECT_EQ(app_->m_bDictionaryChangedOutside, 1);
    EXPECT_EQ(send(ZAM_MSG_IS_DOCUMENT_MODIFIED, 2), sent(ZAM_MSG_IS_DOCUMENT_MODIFIED, 0));
    // Read again from the database, the comment is the one typed.
    app_->CatchUpDictionary();
    EXPECT_EQ(app_->m_bDictionaryChangedOutside, 0);
    CDicRowObj* count = list.FindRowWithName("Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetCellText(list.GetColumns().comment), "(* typed *)");
}

// Target/Code Settings... of an editor (1767, 0): the request is answered
// at once and the POU's sheet then opens on its Code Generation page, where
// the user's tick and OK store the flag. The maximised workbench stays
// maximised.
TEST_F(ServicesRequestsTest, ACodeSettingsRequestOpensThePousSheetOnItsCodeGenerationPage) {
    Zam_CMainFrame* frame = app_->GetMainFrame();
    frame->showMaximized();
    auto* counter = dynamic_cast<Zam_CProgram*>(
        app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE)->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    port_.fileName = folder_ + "/Config1/Res1/Counter.stf";
    ASSERT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 0), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the sheet waits for the answer";
    std::string title, page;
    bool handled = false;
    QTimer::singleShot(100, [&] {
        auto* sheet = qobject_cast<Zam_CPropertySheet*>(QApplication::activeModalWidget());
        handled = true;
        if (!sheet) return;
        title = sheet->windowTitle().toStdString();
        page = sheet->GetPageTitle(sheet->GetActiveIndex());
        // While it is open a second request is refused.
        EXPECT_EQ(Serve(ZAM_MSG_CODE_SETTINGS, 1), 0);
        auto* box = sheet->findChild<QCheckBox*>("ZamCodeGenDebugInfo");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(artifacts);
        EXPECT_TRUE(sheet->grab().toImage().save(
            QString::fromStdString((artifacts / "code-settings-request.png").string()), "PNG"));
        QTest::mouseClick(sheet->GetOkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(title, "Program - Properties");
    EXPECT_EQ(page, "Code Generation");
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(app_->GetArchitectureDocument()->IsModified(), 1);
    // The sheet is gone: the next request opens one again.
    EXPECT_EQ(dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument())->GetProperties(), nullptr);
}

// A plant sketch of 240 x 160 as another program would name it.
std::string WritePlantPicture(const std::string& folder) {
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(40, 90, 160), 3));
    painter.drawRect(20, 40, 80, 90);
    painter.drawRect(140, 70, 70, 60);
    painter.drawLine(100, 100, 140, 100);
    painter.setBrush(QColor(230, 140, 40));
    painter.drawEllipse(QPoint(60, 20), 14, 14);
    painter.end();
    const std::string path = folder + "/Plant.bmp";
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

TEST_F(ServicesRequestsTest, BackgroundPictureBehindTheHardwareAndLinkViews) {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    Zam_CViewArchitecture* hardware = document->GetHardwareView();
    Zam_CViewArchitecture* link = document->GetLinkView();
    ASSERT_NE(hardware, nullptr);
    ASSERT_NE(link, nullptr);
    Zam_CMainFrame* frame = app_->GetMainFrame();
    frame->resize(1200, 760);
    frame->show();
    frame->GetMdiArea()->tileSubWindows();
    QApplication::processEvents();

    // Names that are no readable picture change nothing.
    for (const std::string& name :
         {folder_ + "/Missing.bmp", folder_ + "/PrjLibrary.mdb", folder_, std::string()}) {
        SCOPED_TRACE(name);
        port_.fileName = name;
        EXPECT_EQ(Serve(ZAM_MSG_BACKGROUND_BITMAP, 1), 0);
        EXPECT_EQ(hardware->GetPicture(), nullptr);
        EXPECT_EQ(link->GetPicture(), nullptr);
    }

    port_.fileName = WritePlantPicture(install_.Root());
    EXPECT_EQ(Serve(ZAM_MSG_BACKGROUND_BITMAP, 1), 1);
    for (Zam_CViewArchitecture* view : {hardware, link}) {
        ASSERT_NE(view->GetPicture(), nullptr);
        EXPECT_EQ(view->GetPicture()->GetBitmap().size(), QSize(240, 160));
        EXPECT_EQ(view->GetPicture()->GetDrawnRect().bottomLeft(),
                  view->viewport()->rect().bottomLeft());
    }
    // A later name that cannot be read keeps the pictures shown.
    Zam_CDisplayBpm* shown = hardware->GetPicture();
    port_.fileName = folder_ + "/Missing.bmp";
    EXPECT_EQ(Serve(ZAM_MSG_BACKGROUND_BITMAP, 1), 0);
    EXPECT_EQ(hardware->GetPicture(), shown);

    // The hardware frame as the user sees it.
    QApplication::processEvents();
    QWidget* hardwareFrame = hardware;
    for (QMdiSubWindow* sub : frame->GetMdiArea()->subWindowList())
        if (sub->isAncestorOf(hardware)) hardwareFrame = sub;
    const QImage picture = hardwareFrame->grab().toImage();
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(picture.save(
        QString::fromStdString((artifacts / "hardware-view-picture.png").string()), "PNG"));

    // Without wParam both go; the services module waits for none of these.
    EXPECT_EQ(Serve(ZAM_MSG_BACKGROUND_BITMAP, 0), 1);
    EXPECT_EQ(hardware->GetPicture(), nullptr);
    EXPECT_EQ(link->GetPicture(), nullptr);
    EXPECT_EQ(port_.completed, 0);
}

}  // namespace services_requests_test
