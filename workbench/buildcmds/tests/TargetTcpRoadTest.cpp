// A simulator started by hand as the sample's target, reached through the
// workbench's commands: Config1 is connected to the TCP/IP network, its
// connection naming the loopback port where the simulator program listens
// behind the communication server program. Build Project, Debug > Download
// (the program's own download window), Debug Target: both resources run on
// the target and Count counts in the spy list. The window is kept as
// artifacts/debug-target-tcp.png of the build folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <regex>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/forms/WibForms.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/shell/Zam_CMainMenu.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace target_tcp_road_test {

using build_test::WaitUntil;

// A program of the build's bin folder, its output in a file.
struct Program {
    pid_t pid = -1;
    std::string log;
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

Program Spawn(const std::string& name, std::vector<std::string> arguments, const std::string& log) {
    Program p;
    p.log = log;
    const std::string program = std::string(VELMORA_OUT_DIR) + "/bin/" + name;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    p.pid = ::fork();
    if (p.pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return p;
}

class TargetTcpRoadTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        // The simulator as a target of both resources of Config1, on a free
        // loopback port; it draws its password and leaves it for the data
        // server in the user's runtime folder.
        relay_ = Spawn("VcomSrv", {}, install_.Env().Path("vcom.txt"));
        simulator_ =
            Spawn("VELMORA", {"-prjpath=" + install_.SampleProject(), "-s=1,2", "-tcp=127.0.0.1:0"},
                  install_.Env().Path("simulator.txt"));
        const std::regex listening("listening on (127\\.0\\.0\\.1:[0-9]+)");
        std::smatch m;
        std::string text;
        ASSERT_TRUE(WaitUntil(
            [&] {
                text = zamtest::ReadText(simulator_.log);
                return std::regex_search(text, m, listening);
            },
            20000))
            << text;
        address_ = m[1];
        // Res1 and Res2 with TIC code only; Config1 connected to ETCP, its
        // connection naming the simulator's address. MaxCount is out of
        // reach, so that Count only grows while the test looks at it.
        zamsheet::Execute(
            install_.SampleDatabase(),
            "INSERT INTO \"Code for resource\" (\"RefResource\", \"RefTypeCode\") VALUES (1, 1), "
            "(2, 1);"
            "UPDATE \"Resource properties\" SET \"SimulationCode\" = 0;"
            "UPDATE Project SET LegacyBindings = 1;"
            "UPDATE Symbols SET InitialValue = '2000000000' WHERE Name = 'MaxCount';"
            "INSERT INTO NetworkList (RefTarget, RefNet) SELECT c.RefTarget, n.RefNet"
            " FROM Configurations c, Network n WHERE n.Name = 'ETCP' AND NOT EXISTS"
            " (SELECT 1 FROM NetworkList l WHERE l.RefTarget = c.RefTarget AND l.RefNet = "
            "n.RefNet);"
            "INSERT INTO \"Zam Network\" (RefNet) SELECT RefNet FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO Connections (RefZamNetwork, RefConfiguration)"
            " SELECT z.RefZamNetwork, c.RefConfiguration FROM \"Zam Network\" z, Configurations c;"
            "INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value)"
            " SELECT k.RefConnection, p.RefConnectPara, '" +
                address_ +
                "' FROM Connections k, \"Zam Network\" z, ConnectPara p"
                " WHERE z.RefZamNetwork = k.RefZamNetwork AND p.RefNet = z.RefNet AND p.Name = "
                "'ADDRESS';");
        ASSERT_NO_FATAL_FAILURE(build_test::SampleWorkbench::SetUp());
        WibForms_Install();
    }
    void TearDown() override {
        if (frame_ && frame_->IsDebugging()) app_->OnCommand(ZAM_CMD_DEBUG_TARGET);
        if (frame_) WaitUntil([this] { return !frame_->IsDebugging(); }, 5000);
        WibForms_Uninstall();
        build_test::SampleWorkbench::TearDown();
        simulator_.Kill();
        relay_.Kill();
    }

    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(
            app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE));
    }
    // The person at whatever modal window opens until `stop`: in the
    // download window "Select All" then "Download", in a message box its
    // text noted and its default button.
    void AnswerWindows(const bool& stop) {
        QWidget* modal = QApplication::activeModalWidget();
        const auto button = [&](const QString& text) {
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text().remove('&') == text) return b;
            return static_cast<QPushButton*>(nullptr);
        };
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_shown_.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        } else if (modal && modal->windowTitle() == "Download") {
            if (QPushButton* all = button("Select All"); all && all->isEnabled())
                QTest::mouseClick(all, Qt::LeftButton);
            if (QPushButton* download = button("Download"))
                QTest::mouseClick(download, Qt::LeftButton);
        }
        if (!stop) QTimer::singleShot(50, [this, &stop] { AnswerWindows(stop); });
    }
    // Runs `command` as the menu does while a person answers its windows.
    void RunAnswered(int command) {
        bool done = false;
        AnswerWindows(done);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->IsCommandEnabled(command)) << command;
        ASSERT_TRUE(frame_->RouteCommand(command));
        done = true;
        WaitUntil([] { return false; }, 200);
    }
    // Count of Res1 as the spy list shows it (-1 when it shows no number).
    int64_t SpiedCount() {
        WaitUntil([] { return false; }, 50);
        Yim_CTextDebugList* spy = frame_->GetSpyList();
        for (size_t row = 0; row < spy->GetCount(); ++row)
            if (spy->GetText(row, Yim_CTextDebugList::kColumnName).find("Count") !=
                std::string::npos) {
                const std::string value = spy->GetText(row, Yim_CTextDebugList::kColumnValue);
                return !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos
                           ? std::stoll(value)
                           : -1;
            }
        return -1;
    }

    Program relay_, simulator_;
    std::string address_;
    std::vector<std::string> messages_shown_;
};

TEST_F(TargetTcpRoadTest, DownloadAndDebugTargetReachTheSimulatorStartedAsATarget) {
    frame_->resize(1400, 900);
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    ASSERT_EQ(frame_->m_nBuildErrors.load(), 0) << ::testing::PrintToString(OutputLines());

    // Debug > Download: both resources go to the simulator over TCP/IP.
    zam_build::g_nDownloadResult = -1;
    ASSERT_NO_FATAL_FAILURE(RunAnswered(zam_buildcmd::ZAM_CMD_DOWNLOAD));
    ASSERT_TRUE(WaitUntil([] { return zam_build::g_nDownloadResult.load() != -1; }, 60000));
    ASSERT_EQ(zam_build::g_nDownloadResult.load(), 1)
        << ::testing::PrintToString(OutputLines()) << ::testing::PrintToString(messages_shown_)
        << "\n"
        << zamtest::ReadText(simulator_.log);

    // Debug Target: the workbench connects to the target, where both run.
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->GetDebugger(); }, 30000))
        << ::testing::PrintToString(OutputLines())
        << ::testing::PrintToString(messages_.Entries().size());
    EXPECT_FALSE(frame_->IsSimulating());
    const auto running = [this](const char* name) {
        frame_->RefreshTargetStatus();
        return Zam_DebugStateText(Resource(name)->GetDebugState()).rfind("RUN", 0) == 0;
    };
    ASSERT_TRUE(WaitUntil([&] { return running("Res1") && running("Res2"); }, 10000))
        << Zam_DebugStateText(Resource("Res1")->GetDebugState()) << "\n"
        << ::testing::PrintToString(OutputLines());

    // Count in the spy list, counting.
    Zam_CResource* res1 = Resource("Res1");
    _s_spy record;
    record.strProjectPath = install_.SampleProject();
    record.strConfName = "Config1";
    record.strResName = "Res1";
    record.strPouName = "Counter";
    record.lResRef = res1->GetReference();
    record.lConfRef = res1->GetConfiguration()->GetReference();
    record.strVarName = "Count";
    frame_->ShowSpyList(true);
    ASSERT_EQ(frame_->GetSpyList()->InitAndAddVariable(record, 0), 1);
    int64_t first = -1;
    ASSERT_TRUE(WaitUntil([&] { return (first = SpiedCount()) > 0; }, 10000)) << first;
    ASSERT_TRUE(WaitUntil([&] { return SpiedCount() > first; }, 10000)) << "Count does not count";

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame_->grab().save(
        QString::fromStdString((folder / "debug-target-tcp.png").string()), "PNG"));
}

}  // namespace target_tcp_road_test
