#pragma once
// The workbench on the installed sample project for the build tests: the
// real application and main frame (started hidden), its messages collected,
// the build hooks module of the tests loaded by the user hooks library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_Worker.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "platform/testsupport/WaitUntil.h"

namespace build_test {

using Lines = std::vector<std::string>;

inline void ReloadHooks() {
    static std::unique_ptr<plat::modules::Module> vok = plat::modules::Module::Load("Vok");
    ASSERT_TRUE(vok);
    vok->Entry<void (*)()>("VokReloadHooksModule")();
}

// The statements that give Res1 and Res2 TIC code only and connect every
// configuration to the TCP/IP network (ETCP), its connection naming
// `address` ("host:port").
inline std::string TicCodeOverTcpAt(const std::string& address) {
    return "INSERT INTO \"Code for resource\" (\"RefResource\", \"RefTypeCode\") VALUES (1, 1), (2, 1);"
           "UPDATE \"Resource properties\" SET \"SimulationCode\" = 0;"
           "INSERT INTO NetworkList (RefTarget, RefNet) SELECT c.RefTarget, n.RefNet"
           " FROM Configurations c, Network n WHERE n.Name = 'ETCP' AND NOT EXISTS"
           " (SELECT 1 FROM NetworkList l WHERE l.RefTarget = c.RefTarget AND l.RefNet = n.RefNet);"
           "INSERT INTO \"Zam Network\" (RefNet) SELECT RefNet FROM Network WHERE Name = 'ETCP';"
           "INSERT INTO Connections (RefZamNetwork, RefConfiguration)"
           " SELECT z.RefZamNetwork, c.RefConfiguration FROM \"Zam Network\" z, Configurations c;"
           "INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value)"
           " SELECT k.RefConnection, p.RefConnectPara, '" +
           address +
           "' FROM Connections k, \"Zam Network\" z, ConnectPara p"
           " WHERE z.RefZamNetwork = k.RefZamNetwork AND p.RefNet = z.RefNet AND p.Name = 'ADDRESS';";
}

// Processes events until `done` or `ms` have passed; gives `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    return testsupport::WaitUntil(done, ms);
}

class SampleWorkbench : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        // The build reads its browse setting once per process: this
        // installation's is read at its first build.
        Tov_ForgetBrowseRefreshSetting();
        auto& env = install_.Env();
        env.Set("VELMORA_VOK_HOOKS", std::string("ZamBuildHooks"));
        env.Set("ZAM_BUILD_HOOKS_LOG", env.Path("hooks.log"));
        env.Set("ZAM_BUILD_HOOKS_VETO", std::nullopt);
        ASSERT_NO_FATAL_FAILURE(ReloadHooks());
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(false);
        ASSERT_EQ(app_->InitInstance({}), 1);
        document_ = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        ASSERT_NE(document_, nullptr);
        frame_ = app_->GetMainFrame();
    }

    void TearDown() override {
        Tov_SetDispatchHook(nullptr);
        WaitUntil([] { return zam_build::RunningThreads() == 0 && !Tov_IsThreadRunning(); }, 60000);
        if (app_) app_->ExitInstance();
        Tov_ForgetBrowseRefreshSetting();
        install_.Env().Set("VELMORA_VOK_HOOKS", std::nullopt);
        ReloadHooks();
    }

    Lines Hooks() {
        Lines lines;
        std::ifstream in(install_.Env().Path("hooks.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    Lines OutputLines() {
        Lines lines;
        Zam_CBuildBar* bar = frame_->GetBuildBar();
        for (int row = 0; row < bar->GetLineCount(); ++row) lines.push_back(bar->GetLineText(row));
        return lines;
    }

    // Build > Build Project as the menu runs it, waited for to its end.
    void BuildProjectToItsEnd() {
        QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
        WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    }

    std::string Database() { return app_->GetProjectStructure()->GetMDBFullName(); }

    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE));
    }
    // A click on the caption of the resource's box in an architecture view
    // of the frame selects it.
    void ClickResourceBox(const std::string& name) {
        for (Zam_CViewArchitecture* view : frame_->findChildren<Zam_CViewArchitecture*>()) {
            for (Zam_CGraphItem* item : view->GetItems()) {
                auto* box = dynamic_cast<Zam_CDlg1499Resource*>(item);
                if (!box || box->GetElement() != Resource(name) || !view->isVisible()) continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->ViewToClient(box->CaptionRect().topLeft() + QPoint(4, 4)));
                ASSERT_EQ(frame_->GetActiveElement(), Resource(name));
                return;
            }
        }
        FAIL() << "no box of " << name << " is shown";
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CDocArchitecture* document_ = nullptr;
    Zam_CMainFrame* frame_ = nullptr;
};

}  // namespace build_test
