#pragma once
// The SFC editor program driven in the test's own process: a fixture copy
// of the sample project with the chart "Fill" of Res1, the hooks recorder,
// and the editor started on a POU.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <memory>

#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/folders/SharedObjects.h"
#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/testsupport/TestEnv.h"

namespace {

namespace um = plat::usermsg;

// The golden chart "Fill": S1, T1 and S2 with their actions and condition.
std::string FillSource() { return zamtest::ReadText(LYRSFC_TEST_DATA "/Fill.stf"); }

// An edit of the chart as the chart view makes it: a new step placed below
// the chart, recorded in the undo list. Fill holds S1, T1 and S2, so the
// step is named S3.
[[maybe_unused]] void AddStep(Lyrsf_CDoc* doc) {
    auto* step = new Lyrsf_CStep(0);
    step->SetPosition(48, 300);
    Lyrsf_CEltList added{step};
    doc->GetContext().InsertElements(added, 1);
}

class LyrsfcTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install_ = std::make_unique<zamtest::Installation>();
        auto& env = install_->Env();
        // The build's shared state is this test process's own, so that
        // builds of tests running side by side are never seen here.
        env.Set("VELMORA_TOV_SHARED_NAME", SharedName());
        hooks_ = env.Path("hooks.log");
        env.Set("VELMORA_VOK_HOOKS", "VekHooksRecorder");
        env.Set("VELMORA_VOK_RECORD", hooks_);
        VokReloadHooksModule();
        um::SetSink(&messages_);
    }
    void TearDown() override {
        app_.reset();
        QeshDisconnect();
        um::SetSink(nullptr);
        VokReloadHooksModule();
        install_.reset();
        plat::folders::RemoveRuntimeObject(SharedName());
    }
    static std::string SharedName() { return plat::testsupport::TestEnv::ObjectName("lyrsfc"); }
    std::string Sample(const std::string& relative) const { return install_->SampleProject() + "/" + relative; }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The SFC program "Fill" (language 1) of Res1, in place of the
    // sample's own Fill; its source path.
    std::string AddFill() {
        Sql("DELETE FROM POUs WHERE RefPOUs = 120; DELETE FROM Programs WHERE RefPOUs = 120;"
            "DELETE FROM Symbols WHERE RefResourcePOU = 120;"
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
            "RefLocalization, \"Order\", Comment) VALUES (110, 'Fill', 1, 1, 'Fill', 1, 4, 2, 'Fills the tank');"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (110, 1, 0);");
        const std::string path = Sample("Config1/Res1/Fill.stf");
        zamtest::WriteText(path, FillSource());
        return path;
    }
    // A second SFC program "Drain" of Res1, a copy of Fill; its source path.
    std::string AddDrain() {
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, RefLocalization, "
            "\"Order\") VALUES (111, 'Drain', 1, 1, 'Drain', 1, 4, 3);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (111, 2, 0);");
        std::string drain = FillSource();
        drain.replace(drain.find("PROGRAM Fill"), 12, "PROGRAM Drain");
        const std::string path = Sample("Config1/Res1/Drain.stf");
        zamtest::WriteText(path, drain);
        return path;
    }
    // The editor started on Fill and shown, then Drain opened in it: both
    // windows (Drain's active) and Drain's document.
    struct FillAndDrain {
        QMdiSubWindow* fill = nullptr;
        QMdiSubWindow* drain = nullptr;
        Lyrsf_CDoc* drainDocument = nullptr;
    };
    FillAndDrain StartOnFillAndDrain() {
        FillAndDrain opened;
        const std::string fill = AddFill();
        const std::string drain = AddDrain();
        if (!Start({fill})) return opened;
        Frame()->show();
        opened.fill = Frame()->GetMdiArea()->activeSubWindow();
        opened.drainDocument = app_->OpenDocumentFile(drain);
        opened.drain = Frame()->GetMdiArea()->activeSubWindow();
        return opened;
    }
    // Fill's locals Pump (BOOL) and Level (INT).
    void AddFillLocals() {
        Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, InitialValue, \"Order\") VALUES ('Pump', 1, 110, 2, 1, 3, 3, '', 1);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, InitialValue, \"Order\") VALUES ('Level', 1, 110, 2, 3, 3, 3, '', 2);");
    }
    // Build Project on the sample project: the packed counts, the lines.
    uint32_t BuildProject(std::string& text) {
        struct Lines : Tov_IBuildObserver {
            void OnOutputLine(const Tov_OutputLine& line) override { text += line.text + "\n"; }
            void OnBuildEnd(uint32_t, uint32_t) override {}
            std::string text;
        } lines;
        const uint32_t counts = Tov_BuildProject(&lines, install_->SampleProject().c_str(), 0);
        text = lines.text;
        return counts;
    }
    // Build Program (Alt+F3) on the shown frame; the output bar's lines once
    // the build's total came: the POU's own count ("FILL:...") comes
    // first, the build's total last.
    CTraceList* BuildProgramFromTheKeyboard() {
        Frame()->show();
        QTest::keyClick(Frame(), Qt::Key_F3, Qt::AltModifier);
        CTraceList* list = Frame()->GetOutputBar()->GetTraceList();
        const auto ended = [list] {
            return list->count() > 0 && list->item(list->count() - 1)->text().contains("error(s)") &&
                   !list->item(list->count() - 1)->text().startsWith("FILL:");
        };
        for (QDeadlineTimer deadline(60000); !ended() && !deadline.hasExpired();) QTest::qWait(20);
        EXPECT_TRUE(ended());
        return list;
    }
    bool Start(const std::vector<std::string>& arguments) {
        app_ = std::make_unique<Lyrsf_CApp>();
        return app_->InitInstance(arguments);
    }
    Lyrsf_CMainFrame* Frame() const { return app_->GetMainFrame(); }
    Lyrsf_CDoc* Document() const { return Frame()->GetActiveDocument(); }
    std::string Hooks() const { return zamtest::ReadText(hooks_); }
    bool Shown(const std::string& part) const {
        for (const auto& e : messages_.Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Frame()->grab().save(QString::fromStdString((folder / name).string()));
    }

    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Lyrsf_CApp> app_;
    um::CollectingMessages messages_;
    std::string hooks_;
};

}  // namespace
