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
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <chrono>
#include <thread>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "importexport/text/Jal_JobSettings.h"
#include "platform/dao/Dao.h"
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

    // The wizard's argument string, as the workbench writes it for the
    // sample: the import library unpacks into its own folder of the
    // user's temporary folder.
    std::string Arguments() {
        temporary_ = Jal_XmlImportFolder(project_);
        temporary_.resize(temporary_.rfind('/'));
        Kwup_SConnectionFields connection{"Config1", true, "", "HSD", "", "", "", "0"};
        return Kwup_WriteArguments(project_, temporary_, KWUP_SCHEMA_DIR,
                                   {{"Config1", {{"Res1", {"Counter", "Fill", "Filling", "Main"}}, {"Res2", {"Blinker"}}}}}, {connection});
    }
    // From the source page to the tree of the file uploaded from the
    // target, with what the pages showed on the way.
    void UploadToTheTree(QWizard& wizard, const std::string& shots = "") {
        ToTheTargetFiles(wizard);
        auto* list = wizard.findChild<QListWidget*>("KwupTargetFiles");
        ASSERT_NE(list, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0 && wizard.findChild<QAbstractButton*>("KwupRefresh")->isEnabled(),
                                 10000);
        for (int i = 0; i < list->count(); ++i) listed_.push_back(list->item(i)->text().toStdString());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        if (!shots.empty()) Screenshot(wizard, shots + "-target-files");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::LoadResource);
        QTRY_VERIFY_WITH_TIMEOUT(wizard.button(QWizard::NextButton)->isEnabled(), 10000);
        uploadLog_ = wizard.findChild<QPlainTextEdit*>("KwupUploadLog")->toPlainText().toStdString();
        if (!shots.empty()) Screenshot(wizard, shots + "-upload");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::XmlTree);
        if (!shots.empty()) Screenshot(wizard, shots + "-tree");
    }
    std::vector<std::string> Rows(const std::string& sql) {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb");
        return ruk_test::QueryRowTexts(db, sql, "|");
    }
    int32_t Start(int32_t* noImportRan) {
        const std::string arguments = Arguments();
        int32_t r1 = -1, r2 = -1, reselect = -1;
        return Kwup_Start(arguments.c_str(), 1, 0, &r1, &r2, &reselect, noImportRan, 0, "", nullptr);
    }

    std::unique_ptr<plat::modules::Module> jal_;
    std::string stored_, log_, temporary_, uploadLog_;
    std::vector<std::string> listed_;
    pid_t simulator_ = -1;
};

TEST_F(KwupUploadRoadTest, TheSimulatorsExchangeFileIsUploadedAndItsTreeShown) {
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    int treeItems = 0;
    WhenWizardShown([&](QWizard& wizard) {
        UploadToTheTree(wizard, "kwup-road");
        if (auto* tree = wizard.findChild<QTreeWidget*>("KwupTree")) treeItems = tree->topLevelItemCount();
        wizard.reject();
    });
    int32_t noImportRan = -1;
    Start(&noImportRan);
    EXPECT_EQ(listed_, std::vector<std::string>{"RES1.PXF"});
    EXPECT_EQ(treeItems, 1);
    EXPECT_NE(uploadLog_.find("100% completed"), std::string::npos) << uploadLog_;
    const std::string local = project_ + "/Config1/RES1.PXF";
    ASSERT_TRUE(fs::exists(local));
    EXPECT_EQ(sim_files::ReadAll(local), sim_files::ReadAll(stored_));
    EXPECT_EQ(noImportRan, 1);
    for (const auto& m : messages.Entries()) ADD_FAILURE() << "told: " << m.text;
}

// A batch of two POUs in which the first one's document is damaged: the
// second comes in, and the import still reports failure.
TEST_F(KwupUploadRoadTest, ABatchInWhichOnePouFailsReportsFailure) {
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    std::string log;
    WhenWizardShown([&](QWizard& wizard) {
        UploadToTheTree(wizard);
        auto* tree = wizard.findChild<QTreeWidget*>("KwupTree");
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* resource = tree->topLevelItem(0);
        ASSERT_EQ(resource->childCount(), 4);
        const auto box = [&](QTreeWidgetItem* item) {
            const QRect r = tree->visualItemRect(item);
            return QPoint(r.left() + 8, r.center().y());
        };
        // The resource unmarked marks its POUs; Fill and Filling unmarked.
        for (QTreeWidgetItem* item : {resource, resource->child(1), resource->child(2)}) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box(item));
            Settle();
        }
        ASSERT_EQ(resource->child(0)->text(0).toStdString(), "Counter");
        ASSERT_EQ(resource->child(0)->checkState(0), Qt::Checked);
        ASSERT_EQ(resource->child(3)->checkState(0), Qt::Checked);
        // Counter's unpacked document is damaged.
        bool damaged = false;
        for (const auto& entry : fs::directory_iterator(temporary_ + "/JalIMFiles"))
            if (entry.path().filename().string().ends_with(".Counter.xml")) {
                std::ofstream(entry.path(), std::ios::trunc) << "<pou";
                damaged = true;
            }
        ASSERT_TRUE(damaged);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
        auto* rename = wizard.findChild<QRadioButton*>("KwupRename");
        QTest::mouseClick(rename, Qt::LeftButton, {}, QPoint(8, rename->height() / 2));
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY_WITH_TIMEOUT(wizard.button(QWizard::FinishButton)->isEnabled(), 20000);
        log = wizard.findChild<QPlainTextEdit*>("KwupLog")->toPlainText().toStdString();
        Screenshot(wizard, "kwup-road-batch-failed");
        Click(wizard, QWizard::FinishButton);
    });
    int32_t noImportRan = -1;
    EXPECT_EQ(Start(&noImportRan), 0);
    EXPECT_EQ(noImportRan, 0);
    EXPECT_NE(log.find("Import failed."), std::string::npos) << log;
    EXPECT_EQ(log.find("Import completed successfully."), std::string::npos) << log;
    // The second POU of the batch came in under a copy name.
    EXPECT_EQ(Rows("SELECT Name FROM POUs WHERE RefResource = 1 AND Name LIKE 'CopyOf%' ORDER BY Name"),
              std::vector<std::string>{"CopyOfMain"});
    for (const auto& m : messages.Entries()) ADD_FAILURE() << "told: " << m.text;
}

}  // namespace kwup_upload_road_test
