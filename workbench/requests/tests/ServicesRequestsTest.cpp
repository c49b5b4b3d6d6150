// Requests of other programs relayed by the services module, served on a
// workbench started on the sample project: POU look-ups and editor
// requests, document state, target replacement, version-control marks and
// workbench modes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace services_requests_test {

// The services module: the request's texts, and what the requests ask of it.
class FakePort : public Zam_IServicesPort {
public:
    std::string GetFileName() override { return fileName; }
    std::string GetParam() override { return param; }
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

    std::string fileName, param, enteredPassword;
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

}  // namespace services_requests_test
