// The upload from a target on the whole road: the sample project built,
// Res1 exported into the folder the simulator keeps for its configuration
// manager, the simulator program started on the project, and the wizard,
// with the installation's upload layer and import library, lists the
// target's files over the local queues, uploads the exchange file into the
// configuration's folder and shows its tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <chrono>
#include <thread>

#include "importexport/text/Jal_JobSettings.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "tools/kwup/Kwup_Arguments.h"
#include "tools/kwup/Kwup_CSheet.h"
#include "tools/kwup/tests/KwupWizardDriving.h"

namespace kwup_upload_road_test {

using namespace kwup_driving;
namespace usermsg = plat::usermsg;
using Text = const char*;
using ExportResourceFn = int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t,
                                     Text);

class KwupUploadRoadTest : public sim_built::BuiltProjectTest {
protected:
    void SetUp() override {
        App();
        // The sample as installed, in the test's project folder, built.
        const fs::path prj =
            fs::path(ruk_test::InstalledTemplate("prjmonoresource")).parent_path().parent_path().parent_path();
        fs::copy(prj / "Sample", project_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat",
                      fs::path(install_.Folder(10)) / "PyxOperators.dat", fs::copy_options::overwrite_existing);
        project.Run("UPDATE Project SET Name = 'P1', LegacyBindings = 1");
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        // The load files the workbench prepares before it starts the simulator.
        PrepareLoadFiles(project_ + "/Config1/Res1", "Res1", 1);
        PrepareLoadFiles(project_ + "/Config1/Res2", "Res2", 2);
        // What the target holds: Res1 as an exchange file, and a file
        // being received, which is not offered.
        jal_ = plat::modules::Module::Load("Jal");
        ASSERT_NE(jal_, nullptr);
        stored_ = project_ + "/Simulator/RES1.PXF";
        fs::create_directories(project_ + "/Simulator");
        ASSERT_EQ(jal_->Entry<ExportResourceFn>("Jal_ExportResource")(stored_.c_str(), project_.c_str(),
                                                                       KWUP_SCHEMA_DIR, "Config1.Res1", 1, 1, 0, 1,
                                                                       1, 0, nullptr),
                  1);
        std::ofstream(project_ + "/Simulator/RES2.PXF.part") << "half";
        StartSimulator();
    }
    void TearDown() override {
        if (simulator_ > 0) {
            ::kill(simulator_, SIGTERM);
            ::waitpid(simulator_, nullptr, 0);
        }
    }
    // The simulator program beside the test, on the project's resources;
    // ready once it says it serves them.
    void StartSimulator() {
        char exe[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        const std::string program = plat::paths::DirName(exe) + "/VELMORA";
        log_ = project_ + "/simulator.txt";
        std::vector<std::string> arguments{program, "-simul", "-prjpath=" + project_, "-s=1,2"};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        simulator_ = ::fork();
        if (simulator_ == 0) {
            const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ASSERT_GT(simulator_, 0);
        std::string output;
        for (int i = 0; i < 1000 && output.find("serving 2 resource(s)") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            output = plat::testsupport::TestEnv::ReadFile(log_);
        }
        ASSERT_NE(output.find("serving 2 resource(s)"), std::string::npos) << output;
        EXPECT_NE(output.find("resource 1 loaded"), std::string::npos) << output;
        EXPECT_NE(output.find("resource 2 loaded"), std::string::npos) << output;
    }

    std::unique_ptr<plat::modules::Module> jal_;
    std::string stored_, log_;
    pid_t simulator_ = -1;
};

TEST_F(KwupUploadRoadTest, TheSimulatorsExchangeFileIsUploadedAndItsTreeShown) {
    Kwup_SConnectionFields connection{"Config1", true, "", "HSD", "", "", "", "0"};
    // The import library unpacks into its own folder of the user's
    // temporary folder, as the workbench tells the wizard.
    std::string temporary = Jal_XmlImportFolder(project_);
    temporary.resize(temporary.rfind('/'));
    const std::string arguments = Kwup_WriteArguments(project_, temporary, KWUP_SCHEMA_DIR,
                                                      {{"Config1", {{"Res1", {"Counter"}}, {"Res2", {}}}}},
                                                      {connection});
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    std::vector<std::string> listed;
    std::string uploadLog;
    int reached = -1;
    int treeItems = 0;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        auto* list = wizard.findChild<QListWidget*>("KwupTargetFiles");
        ASSERT_NE(list, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0 && wizard.findChild<QAbstractButton*>("KwupRefresh")->isEnabled(),
                                 10000);
        for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        Screenshot(wizard, "kwup-road-target-files");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::LoadResource);
        QTRY_VERIFY_WITH_TIMEOUT(wizard.button(QWizard::NextButton)->isEnabled(), 10000);
        uploadLog = wizard.findChild<QPlainTextEdit*>("KwupUploadLog")->toPlainText().toStdString();
        Screenshot(wizard, "kwup-road-upload");
        Click(wizard, QWizard::NextButton);
        reached = wizard.currentId();
        if (auto* tree = wizard.findChild<QTreeWidget*>()) treeItems = tree->topLevelItemCount();
        Screenshot(wizard, "kwup-road-tree");
        wizard.reject();
    });
    int32_t r1 = -1, r2 = -1, reselect = -1, noImportRan = -1;
    Kwup_Start(arguments.c_str(), 1, 0, &r1, &r2, &reselect, &noImportRan, 0, "", nullptr);
    EXPECT_EQ(listed, std::vector<std::string>{"RES1.PXF"});
    EXPECT_EQ(reached, Kwup_CSheet::XmlTree);
    EXPECT_GT(treeItems, 0);
    EXPECT_NE(uploadLog.find("100% completed"), std::string::npos) << uploadLog;
    const std::string local = project_ + "/Config1/RES1.PXF";
    ASSERT_TRUE(fs::exists(local));
    EXPECT_EQ(sim_files::ReadAll(local), sim_files::ReadAll(stored_));
    EXPECT_EQ(noImportRan, 1);
    for (const auto& m : messages.Entries()) ADD_FAILURE() << "told: " << m.text;
}

}  // namespace kwup_upload_road_test
