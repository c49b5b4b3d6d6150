// Debug > Download from the workbench window onto the sample project given
// a second kind of controller: the project is built for it, its network
// connection leads both resources to the simulator's kernel served over the
// local queues of this process, and the workbench's own data server
// downloads to it. A person opens the menu, presses "Select All" and
// "Download" in the program's own download window and closes any message
// box; a resource the target refuses leaves its reason in words in the
// output bar, kept as artifacts/output-bar-download-refused-<case>.png of
// the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/forms/WibForms.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
#include "simulator/server/Sim_QueueServer.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace target_download_road_test {

using build_test::WaitUntil;
using zamsheet::Execute;

struct Refusal {
    const char* name;
    bool legacyBindings;  // else the project needs bindings the kernel lacks
    bool damageCounter;   // one byte of Counter's code changed after the build
    const char* line;     // the output bar's line, after its time
    const char* message;  // the message box's text, or nothing
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

const Refusal kRefusals[] = {
    {"check-sum", true, true,
     "RES1:Error occurred during download of resource: The target refused a module whose check sum does not "
     "match its data.",
     ""},
    {"bindings", false, false,
     "RES1:Error occurred during download of resource: The target kernel does not support the new bindings. You "
     "must enable the Legacy bindings in the project properties in order to download.",
     "The target kernel does not support the new bindings.\nYou must enable the Legacy bindings in the project "
     "properties in order to download."},
};

class TargetDownloadRoadTest : public build_test::SampleWorkbench,
                               public ::testing::WithParamInterface<Refusal> {
protected:
    void SetUp() override {
        // Config1 on a second controller with TIC code, and no simulation code.
        Execute(install_.SampleDatabase(),
                std::string("INSERT INTO \"Target\" (\"RefTarget\", \"Name\", \"TargetDescription\", \"CodeType\", "
                            "\"Model\", \"SingleTextLine\", \"IsVelmora3\", \"Features\") VALUES (2, 'PLC2', "
                            "'Second controller', '', 1, 'Controller of the second kind', 0, 'FeatureLReal=Yes');"
                            "INSERT INTO \"Code for target\" (\"RefTarget\", \"RefTypeCode\") VALUES (2, 1);"
                            "UPDATE \"Configurations\" SET \"RefTarget\" = 2;"
                            "INSERT INTO \"Code for resource\" (\"RefResource\", \"RefTypeCode\") VALUES (1, 1), (2, 1);"
                            "UPDATE \"Resource properties\" SET \"SimulationCode\" = 0;"
                            "UPDATE \"Project\" SET \"LegacyBindings\" = ") +
                    (GetParam().legacyBindings ? "1" : "0") + ";");
        build_test::SampleWorkbench::SetUp();
        // The program's own windows for the debugger's dialogs.
        WibForms_Install();
    }
    void TearDown() override {
        WibForms_Uninstall();
        build_test::SampleWorkbench::TearDown();
    }

    // The person at whatever modal window is open: in the download window
    // "Select All" then "Download", in a message box its text noted and
    // "OK". Watches until `stop`.
    void AnswerWindows(const bool& stop) {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_shown_.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        } else if (modal && modal->windowTitle() == "Download") {
            const auto button = [&](const char* text) {
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == text) return b;
                return static_cast<QPushButton*>(nullptr);
            };
            if (QPushButton* all = button("Select All"); all && all->isEnabled()) QTest::mouseClick(all, Qt::LeftButton);
            if (QPushButton* download = button("Download")) QTest::mouseClick(download, Qt::LeftButton);
        }
        if (!stop) QTimer::singleShot(50, [this, &stop] { AnswerWindows(stop); });
    }

    std::vector<std::string> messages_shown_;
};

TEST_P(TargetDownloadRoadTest, ARefusedResourceShowsWhyInTheOutputBarAndTheDownloadFails) {
    const Refusal& refusal = GetParam();
    frame_->resize(1400, 850);
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    ASSERT_EQ(frame_->m_nBuildErrors.load(), 0) << ::testing::PrintToString(OutputLines());

    // The configuration's network connection: both resources through the
    // local queues of this process, where the simulator's kernel answers.
    const std::string project = install_.SampleProject();
    const auto module = qip_test_modules::Module(
        {{1, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, "CONFIG1", "RES1"},
         {2, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, "CONFIG1", "RES2"}},
        true);
    std::ofstream(project + "/NetworkConf.xtc", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    Sim_CTarget target(Sim_MakeImageCodeBuilder(project), project + "/Simulator");
    Sim_CQueueServer queues(target);
    target.AddResource(1);
    target.AddResource(2);
    std::string error;
    ASSERT_TRUE(queues.Start({1, 2}, &error)) << error;

    if (refusal.damageCounter) {
        const std::string counter = project + "/Config1/Res1/Res1_Pou_COUNTER.xtc";
        std::vector<char> bytes = sim_files::ReadAll(counter);
        ASSERT_GT(bytes.size(), 8u);
        bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
        std::ofstream(counter, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Debug > Download through the menu bar, with the mouse.
    frame_->UpdateCommandStates();
    QAction* download = frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_DOWNLOAD);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(download->isEnabled());
    QMenuBar* bar = frame_->menuBar();
    QMenu* debugMenu = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->menu()->actions().contains(download)) debugMenu = entry->menu();
    ASSERT_NE(debugMenu, nullptr);
    EXPECT_EQ(debugMenu->title().remove('&').toStdString(), "Debug");
    zam_build::g_nDownloadResult = -1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(debugMenu->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return debugMenu->isVisible(); }, 2000));
    bool walked = false;
    AnswerWindows(walked);
    QTest::mouseClick(debugMenu, Qt::LeftButton, {}, debugMenu->actionGeometry(download).center());
    walked = true;
    WaitUntil([] { return false; }, 200);

    // The line with its reason, no success, and the download reported failed.
    const auto lines = OutputLines();
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(refusal.line) != std::string::npos;
    });
    EXPECT_NE(found, lines.end()) << ::testing::PrintToString(lines);
    for (const std::string& line : lines) EXPECT_EQ(line.find("Download completed successfully"), std::string::npos);
    EXPECT_EQ(zam_build::g_nDownloadResult.load(), 0);
    EXPECT_EQ(messages_shown_, *refusal.message ? std::vector<std::string>{refusal.message}
                                                : std::vector<std::string>{});

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame_->GetBuildBar()->grab().save(
        QString::fromStdString((folder / ("output-bar-download-refused-" + std::string(refusal.name) + ".png")).string()),
        "PNG"));

    queues.Stop();
    target.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Refusals, TargetDownloadRoadTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace target_download_road_test
