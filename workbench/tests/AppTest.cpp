// The application object on the generated installation: start-up with its
// command-line table, the window title, the last project written at exit and
// reopened at the next start, registration with the services module, the
// workbench settings and the diagram colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Qesh/Qesh.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CDlgResourceSelection.h"
#include "workbench/shell/Zam_CSettings.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace {

// Every test gets its own installation and message collector. As fixture members they outlive the
// applications made in the test body, which keep a pointer to the collector.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }

    // Starts an application with `arguments`; its start-up result in `started`.
    std::unique_ptr<CZamApp> Start(const std::vector<std::string>& arguments, int& started) {
        // Headless with a hidden window: messages are collected in messages_ for the test to
        // compare instead of waiting for a person.
        auto app = std::make_unique<CZamApp>();
        app->SetHeadless(&messages_);
        app->SetShowWindow(false);
        started = app->InitInstance(arguments);
        // The application is returned even when InitInstance refused to start, so that a test can
        // still look at its command-line info and call ExitInstance.
        return app;
    }

    // Messages of the application itself (the project model may report
    // what it finds in the project it loads).
    size_t AppMessages() const {
        size_t count = 0;
        for (const auto& entry : messages_.Entries()) {
            // rfind with position 0 matches only at the beginning of the text. Anything else is
            // reported as a failure on the spot, so calling this fails the test on an unexpected
            // message and prints its text, whatever the caller does with the count.
            if (entry.text.rfind("The parent (ref", 0) == 0) continue;
            ADD_FAILURE() << entry.text;
            ++count;
        }
        return count;
    }

    std::string LastProject() {
        return plat::profile::GetString(install_.TamberlIni(), "Settings", "Project", "");
    }

    // Tests that start several applications share this installation, so what one records in the
    // profile at exit is there for the next start.
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
};

TEST_F(AppTest, StartsOnTheSampleWithTheTrademarkAndReopensTheLastProject) {
    // A first start of an installation opens the project of [Settings]
    // Project; the installation names the sample.
    plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
    int started = 0;
    auto app = Start({}, started);
    ASSERT_EQ(started, 1);
    ASSERT_NE(app->GetOpenProject(), nullptr);
    EXPECT_TRUE(plat::text::EqualsNoCase(app->GetOpenProject()->GetName(), "Sample"));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_NE(app->GetMainFrame()->windowTitle().toStdString().find("Velmora"), std::string::npos);
    EXPECT_EQ(app->GetTrademark(), "Velmora");
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(app->GetRecentFiles().front(), install_.SampleProject());
    EXPECT_EQ(app->GetCommandLineInfo()->m_bSingleResource, 0);
    // The status bar says which project was opened and where its name came from.
    EXPECT_EQ(app->GetMainFrame()->statusBar()->currentMessage().toStdString(),
              "Opened " + install_.SampleProject() + ", the last project named in " + install_.TamberlIni());

    // Another project was recorded meanwhile; closing records the open one.
    plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", "elsewhere");
    app->ExitInstance();
    app.reset();
    EXPECT_EQ(LastProject(), install_.SampleProject());

    // The first start read the database's path from the profile, while the exit above wrote the
    // project folder. This start therefore covers the second form of the same setting.
    auto again = Start({}, started);
    ASSERT_EQ(started, 1);
    ASSERT_NE(again->GetOpenProject(), nullptr);
    EXPECT_EQ(again->GetOpenProject()->GetProjectFolder(), install_.SampleProject());
    // The collector was not cleared between the two starts, so this covers the messages of both.
    EXPECT_EQ(AppMessages(), 0u);
}

TEST_F(AppTest, StartedWorkbenchLetsTheBuildLibraryCleanGeneration3Resources) {
    // The project model's clean of a generation-3 resource goes to the build
    // library's worker only through the entry the workbench installs.
    int started = 0;
    auto app = Start({}, started);
    ASSERT_EQ(started, 1);
    EXPECT_NE(Zam_GetCleanResourceVmo3Hook(), nullptr);
    app->ExitInstance();
}

TEST_F(AppTest, CommandLineTable) {
    const std::string sample = install_.SampleProject();
    const std::string missing = install_.ProjectsFolder() + "/Missing";
    // One row per command line: the arguments, then the expected start-up result, message and mode
    // flags. A row with `started` 0 skips the checks that need an open project.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int started;
        std::string message;  // the one message shown ("" none)
        int readOnly;
        int singleResource;
    } cases[] = {
        {"res_without_path", {"/res"}, 0, Zam_GetAppString(455), 0, 1},
        {"readonly", {"/readonly", sample}, 1, "", 1, 0},
        {"single_resource_by_number", {"/res", sample, "2"}, 1, "", 0, 1},
        {"plain_path", {sample}, 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.Clear();
        int started = -1;
        auto app = Start(c.arguments, started);
        EXPECT_EQ(started, c.started);
        if (c.message.empty()) {
            EXPECT_EQ(AppMessages(), 0u);
        } else {
            // Counted on the collector directly, because AppMessages would report the expected
            // message as a failure.
            ASSERT_EQ(messages_.Entries().size(), 1u);
            EXPECT_EQ(messages_.Entries()[0].text, c.message);
        }
        // Checked for the refused start as well: "/res" without a path ends with result 0, yet its
        // single-resource flag is already set.
        EXPECT_EQ(app->GetCommandLineInfo()->m_bReadOnly, c.readOnly);
        EXPECT_EQ(app->GetCommandLineInfo()->m_bSingleResource, c.singleResource);
        if (c.started) {
            EXPECT_NE(app->GetOpenProject(), nullptr);
            Zam_CBaseDocument* document = app->GetArchitectureDocument();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->IsSingleResourceMode(), c.singleResource);
            // Read-only: the project cannot be saved and nothing can be
            // inserted (the workbench is locked for project commands).
            EXPECT_EQ(document->IsReadOnly(), c.readOnly);
            EXPECT_EQ(app->GetMainFrame()->IsReadOnly(), c.readOnly != 0);
            EXPECT_EQ(app->IsWorkbenchLocked(), c.readOnly);
            EXPECT_EQ(app->IsBusy(0), c.readOnly);
            EXPECT_EQ(app->GetMainFrame()->IsCommandEnabled(ZAM_CMD_NEW), c.readOnly == 0);
            // Save is the document's: enabled only when its handler is.
            EXPECT_EQ(app->GetMainFrame()->IsCommandEnabled(ZAM_CMD_SAVE),
                      static_cast<Zam_CDocArchitecture*>(document)->IsCommandEnabled(ZAM_CMD_SAVE));
            // The comparison above would also hold if frame and document both wrongly enabled
            // Save, so the read-only row pins the value itself.
            if (c.readOnly) {
                EXPECT_FALSE(app->GetMainFrame()->IsCommandEnabled(ZAM_CMD_SAVE));
            }
            // -1 is no valid combination of the flags, so a call that leaves `modes` untouched
            // fails the check below.
            int32_t modes = -1, test = 0, simulate = 0;
            ZAM_QESH(QeshGetModes, &modes, &test, &simulate);
            // Bit 0 stands for read-only and bit 1 for single-resource mode: the "readonly" row
            // expects 1, "single_resource_by_number" 2 and "plain_path" 0.
            EXPECT_EQ(modes, (c.readOnly ? 1 : 0) | (c.singleResource ? 2 : 0));
        }
        app->ExitInstance();
    }
}

// Single-resource mode named without a resource: the workbench asks which
// one, listing every resource sorted by name; the person's choice is
// opened, and Cancel leaves the workbench showing no project.
TEST_F(AppTest, SingleResourceWithoutAResourceAsksWhichOne) {
    const std::string sample = install_.SampleProject();
    struct Case {
        bool ok;
        int row;
    } cases[] = {{true, 1}, {false, 0}};
    // The first round picks the second row and confirms it; the other selects the first row and
    // then cancels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        messages_.Clear();
        std::vector<std::string> rows;
        std::string picked;
        // Plays the person at the dialog. Start does not return while the modal dialog is open, so
        // the answer has to come from a timer that the dialog's own event loop serves; it is
        // therefore started before the application.
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Zam_CDlgResourceSelection*>(QApplication::activeModalWidget());
            // The dialog is not up yet: the timer keeps running and looks again 20 ms later.
            if (!dialog) return;
            // Stopped before any input is sent, since handling the clicks may run events and a
            // further tick would answer a second time.
            person.stop();
            QListWidget& list = *dialog->GetList();
            for (int row = 0; row < list.count(); ++row) rows.push_back(list.item(row)->text().toStdString());
            // With too few rows the dialog is cancelled, so that Start returns and the row count
            // check below fails instead of the test hanging.
            if (list.count() <= c.row) return QTest::keyClick(dialog, Qt::Key_Escape);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(c.row)).center());
            // Cancelled with a row selected, which shows that a selection alone opens nothing.
            if (!c.ok) return QTest::keyClick(dialog, Qt::Key_Escape);
            // The name is copied while the dialog is still open; the pointer to the chosen
            // resource is not kept past the click on OK.
            picked = dialog->GetChosenResource() ? dialog->GetChosenResource()->GetName() : "";
            QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
        });
        person.start(20);
        int started = -1;
        auto app = Start({"/res", sample}, started);
        // Cancel is no failed start: the workbench is up in both rounds, only without a project in
        // the second.
        EXPECT_EQ(started, 1);
        EXPECT_EQ(AppMessages(), 0u);
        ASSERT_GE(rows.size(), 2u);
        // Rows are compared from their colon on, so "2:Alpha" comes before "1:Beta"; what stands
        // before the colon plays no part in the order.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.find(':')) < b.substr(b.find(':'));
        }));
        EXPECT_EQ(app->GetCommandLineInfo()->m_bSingleResource, 1);
        // The cast also checks the kind of document: an architecture document of another class
        // would give null here and fail the confirmed round.
        auto* document = dynamic_cast<Zam_CDocSingleRes*>(app->GetArchitectureDocument());
        if (c.ok) {
            ASSERT_NE(document, nullptr);
            ASSERT_NE(document->GetCurrentResource(), nullptr);
            EXPECT_EQ(document->GetCurrentResource()->GetName(), picked);
            EXPECT_FALSE(picked.empty());
        } else {
            EXPECT_EQ(app->GetArchitectureDocument(), nullptr);
            EXPECT_EQ(app->GetMainFrame()->windowTitle().toStdString(), "Velmora");
        }
        app->ExitInstance();
    }
}

TEST_F(AppTest, MissingProjectStartsWithoutAProjectAndAnUnknownSwitchIsRefused) {
    // The last project is not opened in place of the one asked for.
    plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
    const std::string missing = install_.ProjectsFolder() + "/Missing";
    int started = -1;
    auto app = Start({missing}, started);
    // A missing project is reported but does not stop the start; the workbench comes up empty,
    // with New enabled.
    EXPECT_EQ(started, 1);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "The project \"" + missing + "\" does not exist.");
    EXPECT_EQ(app->GetOpenProject(), nullptr);
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(app->GetMainFrame()->IsCommandEnabled(ZAM_CMD_NEW));
    app->ExitInstance();
    app.reset();

    messages_.Clear();
    // The valid project after the switch does not rescue the start. The first application was
    // already destroyed by the reset above, so the two never exist together.
    app = Start({"-bogus", install_.SampleProject()}, started);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Unknown switch \"-bogus\". \"Zam --help\" lists the switches.");
    app->ExitInstance();
}

TEST_F(AppTest, FailedRegistrationEndsTheStartWithAMessage) {
    char exe[4096] = {};
    // readlink writes no terminating zero; the zeroed array and the byte held back from the size
    // supply it.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string peer = plat::paths::DirName(exe) + "/QeshTestProgram";
    if (!plat::paths::IsFile(peer)) GTEST_SKIP() << "the services library's test program is not built";
    const std::string record = install_.Env().Path("peer.log");
    // A second process takes the name "Zam" first, so that the application's own registration has
    // to fail.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(peer.c_str(), peer.c_str(), "Zam", record.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    bool registered = false;
    // Waits for the other process to register, at most 100 rounds of 50 ms, about 5 s.
    for (int i = 0; i < 100 && !registered; ++i) {
        registered = ZAM_QESH(QeshIsProgramRegistered, "Zam") != 0;
        if (!registered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int started = -1;
    std::unique_ptr<CZamApp> app;
    // Started only once the name is taken; with the name still free the start could succeed and
    // would test nothing.
    if (registered) app = Start({}, started);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Asserted only after the other process is killed and reaped: a failing ASSERT leaves the test
    // at once, and that process would go on holding the name. Past this line `app` is set.
    ASSERT_TRUE(registered);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, Zam_GetAppString(ZAM_IDS_REGISTRATION_FAILED));
    // The mask singles out the icon bits, so the buttons chosen for the box do not matter.
    EXPECT_EQ(messages_.Entries()[0].flags & plat::usermsg::MB_ICONMASK, plat::usermsg::MB_ICONERROR);
    app->ExitInstance();
}

TEST(WorkbenchSettings, DefaultsWithoutTheOptionsModule) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    // Names a folder in the test's own environment that this test does not create, so the options
    // module is not found and the built-in defaults show.
    env.Set("VELMORA_MODULE_DIR", env.Path("none"));
    Zam_CSettings settings;
    ASSERT_EQ(settings.Load("", env.Path("user.INI"), env.Path("Default.INI"), nullptr, 1), 1);
    EXPECT_EQ(settings.HasOptionsModule(), 0);
    EXPECT_EQ(settings.m_dwRecentFileCount, 9u);
    EXPECT_EQ(settings.m_bHmiViewerOn, 1);
    EXPECT_EQ(settings.m_bHmiScreenBuildOn, 1);
    EXPECT_EQ(settings.m_bConfirmSave, 1);
    // Nobody can switch the reopening on without the module: it is on.
    EXPECT_EQ(settings.m_bReopenLastProject, 1);
    EXPECT_EQ(settings.m_Iec61499LinkColour, Zam_RGB(146, 192, 164));
    EXPECT_EQ(settings.m_strHmiProjectName, "");
    // A second load without the fresh flag keeps the options object.
    const OPT_COptionsDll* object = settings.GetOptionsObject();
    settings.Load("", env.Path("user.INI"), env.Path("Default.INI"), nullptr, 0);
    EXPECT_EQ(settings.GetOptionsObject(), object);
    // Without the module neither the dialog nor a direct change of an option is carried out; both
    // calls answer 0.
    EXPECT_EQ(settings.EditOptions(), 0);
    EXPECT_EQ(settings.SetOptionWithoutDialog(6, 1, 0), 0);
}

TEST(WorkbenchSettings, HmiProjectNameKeepsThePartBeforeHad) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    // Declared before the settings, which are given its data server, so that it is destroyed after
    // them.
    Zam_CProjectStructure structure;
    ASSERT_EQ(structure.Open(install.SampleDatabase(), 0, 0), 1);
    Zam_CSettings settings;
    settings.Load("", install.Env().Path("u.INI"), install.Env().Path("d.INI"), structure.GetDataServer(), 1);
    struct Case {
        // The extension is cut whatever its case, but ".HAD" stays whole because nothing stands
        // before it.
        const char* stored;
        const char* kept;
    } cases[] = {{"Panel.had", "Panel"}, {"Line.HaD", "Line"}, {".HAD", ".HAD"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        std::string name = c.stored;
        // The name is shortened in place, so the caller's string, the member and the value read
        // back must all agree.
        settings.StoreHmiProjectName(name);
        EXPECT_EQ(name, c.kept);
        EXPECT_EQ(settings.m_strHmiProjectName, c.kept);
        EXPECT_EQ(settings.ReadHmiProjectName(), c.kept);
    }
}

TEST(DiagramColours, SelectedAndNormalPairs) {
    zamtest::EnsureApplication();
    Zam_CColor colours;
    // Argument 1 picks the selected colours, white text on dark blue, and 0 the normal ones with
    // black text; the line colour takes no argument and is the same for both.
    EXPECT_EQ(colours.GetBackColor(1), Zam_RGB(0, 0, 128));
    EXPECT_EQ(colours.GetTextColor(1), Zam_RGB(255, 255, 255));
    EXPECT_EQ(colours.GetAltBackColor(1), Zam_RGB(180, 0, 0));
    EXPECT_EQ(colours.GetTextColor(0), Zam_RGB(0, 0, 0));
    EXPECT_EQ(colours.GetAltBackColor(0), Zam_RGB(255, 0, 0));
    EXPECT_EQ(colours.GetLineColor(), Zam_RGB(128, 128, 128));
}

}  // namespace
