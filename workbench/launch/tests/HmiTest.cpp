// The HMI viewer and the HMI data server of the sample's HMI project: the
// viewer's arguments as the java run time gets them, and a failed start
// reported and answered with failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <QCoreApplication>

#include "platform/paths/Paths.h"
#include "workbench/launch/Zam_ScreenBuilder.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/launch/tests/LaunchFixture.h"

namespace {

namespace fs = std::filesystem;

class HmiTest : public zamlaunch_test::SampleAppFixture {
protected:
    void SetUp() override {
        SampleAppFixture::SetUp();
        app_->SetHmiProjectName("Panel.had");
        hmi_ = install_.SampleProject() + "/Velscope/Panel";
        fs::create_directories(hmi_ + "/hgapp/Script");
        zamtest::WriteText(hmi_ + "/hgapp/Script/main.hsl", "");
        // A java run time that writes what it was given and where.
        java_ = install_.Env().Path("java");
        zamtest::WriteText(java_, "#!/bin/sh\npwd > \"$0.out\"\nfor a in \"$@\"; do echo \"$a\" >> \"$0.out\"; done\n");
        ::chmod(java_.c_str(), 0700);
    }
    void SetJava(const std::string& path) {
        plat::profile::WriteString(app_->GetProfileFile(), kProgramsSection, kHmiViewerKey, path);
    }

    std::string hmi_, java_;
};

TEST_F(HmiTest, ViewerGetsTheScriptTitleAndJar) {
    EXPECT_EQ(app_->GetHmiProjectName(), "Panel");
    EXPECT_EQ(app_->GetHmiApplicationFile(), hmi_ + "/Panel.HAD");
    SetJava(java_);
    ASSERT_EQ(app_->RunHmiViewer(1), 1) << FirstMessage();
    Zam_SProcessInfo& viewer = app_->GetHmiViewerProcess();
    ASSERT_TRUE(viewer.HoldsProcess());
    CZamApp::WaitForProcessEnd(viewer, 10000);
    EXPECT_EQ(zamtest::ReadText(java_ + ".out"),
              hmi_ + "/hgapp\n-DscriptName=MAIN.HSL\n-DscriptType=STR_ASCII\n-Dtitle=Velscope - MAIN\n"
                     "-Dwidth=1000\n-Dheight=1000\n-jar\n" +
                  app_->GetViewerJarPath() + "\n");
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();

    // Without force the viewer option decides.
    app_->GetWorkbenchSettings().m_bHmiViewerOn = 0;
    EXPECT_EQ(app_->RunHmiViewer(0), 0);
    EXPECT_FALSE(app_->GetHmiViewerProcess().HoldsProcess());
}

TEST_F(HmiTest, FailedStartsAreReportedAndAnswerFailure) {
    SetJava(install_.Env().Path("no-java"));
    EXPECT_EQ(app_->RunHmiViewer(1), 0);
    EXPECT_FALSE(app_->GetHmiViewerProcess().HoldsProcess());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(FirstMessage().find(kHmiViewerKey), std::string::npos);

    // The HMI data server is not installed: not in the settings' bin folder,
    // nor beside the workbench.
    install_.Env().Set("VELMORA_MODULE_DIR", install_.Env().Path("no-programs"));
    messages_.Clear();
    EXPECT_EQ(app_->StartHmiDataServer(), 0);
    EXPECT_FALSE(app_->GetHmiDataServerProcess().HoldsProcess());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(FirstMessage().rfind(std::string(kCantLoad), 0), 0u);
    EXPECT_NE(FirstMessage().find(kHmiDataServerProgram), std::string::npos);

    // Without an HMI project neither program is tried.
    messages_.Clear();
    app_->SetHmiProjectName("");
    EXPECT_EQ(app_->RunHmiViewer(1), 0);
    EXPECT_EQ(app_->StartHmiDataServer(), 0);
    EXPECT_TRUE(messages_.Entries().empty());
}

// The HMI data server and the target definition tool are programs of this
// system: without them in the settings' bin folder, those beside the
// workbench are started.
TEST_F(HmiTest, SystemProgramsBesideTheWorkbenchAreStarted) {
    const std::string programs = install_.Env().Path("programs");
    fs::create_directories(programs);
    for (const char* name : {kHmiDataServerProgram, kTargetDefinitionProgram}) {
        const std::string path = programs + "/" + name;
        zamtest::WriteText(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"$0.out\"; done\n");
        ::chmod(path.c_str(), 0700);
    }
    install_.Env().Set("VELMORA_MODULE_DIR", programs);
    ASSERT_EQ(app_->StartHmiDataServer(), 1) << FirstMessage();
    CZamApp::WaitForProcessEnd(app_->GetHmiDataServerProcess(), 10000);
    EXPECT_EQ(zamtest::ReadText(programs + "/qordts.out"),
              "-PrjPath=" + hmi_ + "/hds\n-QipPrjPath=" + install_.SampleProject() + "\n");

    // Project > Plc Definition runs the target definition tool on the project.
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->IsCommandEnabled(716));
    ASSERT_TRUE(document->OnCommand(716));
    // The stand-in writes its arguments once started: the file may be there
    // before its line is.
    EXPECT_TRUE(zamtest::WaitFor([&] {
        return zamtest::ReadText(programs + "/mavi.out") == install_.SampleProject() + "\n";
    }));
    EXPECT_EQ(zamtest::ReadText(programs + "/mavi.out"), install_.SampleProject() + "\n");
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
}

TEST_F(HmiTest, ViewerCommandAndScreenBuilderOnAnOutOfDateProject) {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    // The viewer command runs the viewer whatever the viewer option says.
    app_->GetWorkbenchSettings().m_bHmiViewerOn = 0;
    SetJava(java_);
    ASSERT_TRUE(document->IsCommandEnabled(7791));
    ASSERT_TRUE(document->OnCommand(7791));
    ASSERT_TRUE(app_->GetHmiViewerProcess().HoldsProcess());
    CZamApp::WaitForProcessEnd(app_->GetHmiViewerProcess(), 10000);
    EXPECT_TRUE(fs::exists(java_ + ".out"));

    // The sample was never compiled: the screen builder is not started and
    // the output bar says why.
    plat::profile::WriteString(app_->GetProfileFile(), kProgramsSection, kScreenBuilderKey, java_);
    fs::remove(java_ + ".out");
    ASSERT_TRUE(document->IsCommandEnabled(7138));
    ASSERT_TRUE(document->OnCommand(7138));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app_->GetScreenBuilderProcess().HoldsProcess());
    EXPECT_FALSE(fs::exists(java_ + ".out"));
    Zam_CBuildBar* bar = app_->GetOutputBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->GetLineCount(), 0);
    EXPECT_EQ(bar->GetLineText(bar->GetLineCount() - 1).rfind("Warning! Open Velscope project was cancelled", 0), 0u);
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
}

}  // namespace
