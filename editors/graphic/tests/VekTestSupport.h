#pragma once
// The editor driven in the test's own process: a private installation (the
// workbench tests' copy of the generated one), the recording hooks module,
// collected messages, and an application opened on a POU of the sample.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/folders/SharedObjects.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/testsupport/TestEnv.h"

namespace vektest {

// The program's own opener of FBD POUs while it lives (the tests' editor
// opens none by default).
struct FbdOpener {
    FbdOpener() { EDFB_InstallOpener(); }
    ~FbdOpener() { Vek_CDocTemplate::SetFbdOpener(nullptr); }
    FbdOpener(const FbdOpener&) = delete;
    FbdOpener& operator=(const FbdOpener&) = delete;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install_ = std::make_unique<zamtest::Installation>();
        auto& env = install_->Env();
        // The build's shared state is this test process's own, so that
        // tests running side by side never see each other's builds.
        env.Set("VELMORA_TOV_SHARED_NAME", SharedName());
        hooks_ = env.Path("hooks.log");
        env.Set("VELMORA_VOK_HOOKS", "VekHooksRecorder");
        env.Set("VELMORA_VOK_RECORD", hooks_);
        VokReloadHooksModule();
        plat::usermsg::SetSink(&messages_);
    }
    void TearDown() override {
        app_.reset();
        QeshDisconnect();
        plat::usermsg::SetSink(nullptr);
        VokReloadHooksModule();
        install_.reset();
        plat::folders::RemoveRuntimeObject(SharedName());
    }
    static std::string SharedName() { return plat::testsupport::TestEnv::ObjectName("tov"); }
    std::string Sample(const std::string& relative) const { return install_->SampleProject() + "/" + relative; }
    std::string Counter() const { return Sample("Config1/Res1/Counter.stf"); }
    // Runs SQL on the sample's database before the editor opens it.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // A function block in IL (language 3, kind 3) of Res1 with its source
    // as the editor writes it; its path.
    std::string AddIlFunctionBlock() {
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (103, 'Toggle', 1, 3, 3, 4, 2);"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);");
        const std::string toggle = Sample("Config1/Res1/Toggle.stf");
        zamtest::WriteText(toggle, "FUNCTION_BLOCK Toggle\r\n#info= IL\r\nLD Trigger\r\nXOR Q\r\nST Q\r\n"
                                   "#end_info\r\nEND_FUNCTION_BLOCK");
        return toggle;
    }
    // A new program Main of Res1 in `language` (4 LD, 5 FBD) as the
    // workbench creates it, with the BOOL locals Start and Lamp, in place of
    // the sample's own Main; the simulator's kernel takes the older
    // bindings. Its path; its source is the empty `info` block.
    std::string AddNewMain(int language, const std::string& info) {
        Sql("UPDATE Project SET LegacyBindings = 1;"
            "DELETE FROM POUs WHERE RefPOUs = 122; DELETE FROM Programs WHERE RefPOUs = 122;"
            "DELETE FROM Symbols WHERE RefResourcePOU = 122;"
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (103, 'Main', 1, 1, " + std::to_string(language) + ", 4, 2);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 0, 0);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, InitialValue, \"Order\", CRCInitValueType, CRCInitValueDim) VALUES "
            "('Start', 1, 103, 2, 1, 3, 3, 'FALSE', 1, -1374664096, 1),"
            "('Lamp', 1, 103, 2, 1, 3, 3, 'FALSE', 2, -1374664096, 1);");
        const std::string main = Sample("Config1/Res1/Main.stf");
        zamtest::WriteText(main, "PROGRAM Main\r\n#info= " + info + "\r\n#end_info\r\nEND_PROGRAM\r\n");
        return main;
    }
    bool Start(const std::string& path) {
        app_ = std::make_unique<Vek_CApp>();
        return app_->InitInstance({path});
    }
    Vek_CMainFrame* Frame() const { return app_->GetMainFrame(); }
    // Shows the main window as the active one, so that its menu shortcuts
    // take keys.
    void ShowActive() {
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    Vek_CDocIL* ActiveDocument() const { return dynamic_cast<Vek_CDocIL*>(Frame()->GetActiveDocument()); }
    Vek_CViewIL* ActiveView() const { return qobject_cast<Vek_CViewIL*>(Frame()->GetActiveView()); }
    std::string Hooks() const { return zamtest::ReadText(hooks_); }
    // A picture of the main window (or of `window`) in the build's artifacts.
    void Screenshot(const std::string& name, QWidget* window = nullptr) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        (window ? window : Frame())->grab().save(QString::fromStdString((folder / name).string()));
    }

    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Vek_CApp> app_;
    plat::usermsg::CollectingMessages messages_;
    std::string hooks_;
};

}  // namespace vektest
