// On-line change on a simulator started by hand as the sample's target, all
// through the workbench's commands: Config1 is connected to the TCP/IP
// network, its connection naming the loopback port where the simulator
// program listens behind the communication server program. Build Project,
// Debug > Download (the program's own download window), Debug Target, the
// running Count watched in the spy list; out of debugging, one line of
// Counter changed, Build Project again and Debug > On-line Change: Download
// (the program's own on-line change window); Debug Target again: Counter
// runs its new code on the target and Count goes on from where it was. The
// window is kept as artifacts/online-change-on-target.png of the build
// folder, the on-line change window as
// artifacts/online-change-on-target-dialog.png. A change whose new code
// divides by zero stops Res1 on the target: the output bar says so, kept
// as artifacts/output-bar-online-change-stopped.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/forms/WibForms.h"
#include "platform/testsupport/ChildProcesses.h"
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

namespace target_online_change_road_test {

using build_test::WaitUntil;

// A program of the build's bin folder, its output in a file.
plat::testsupport::ChildProgram Spawn(const std::string& name, std::vector<std::string> arguments,
                                      const std::string& log) {
    return plat::testsupport::StartProgram(std::string(VELMORA_OUT_DIR) + "/bin/" + name,
                                           std::move(arguments), log);
}

class TargetOnlineChangeRoadTest : public build_test::SampleWorkbench {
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
                text = simulator_.Output();
                return std::regex_search(text, m, listening);
            },
            20000))
            << text;
        address_ = m[1];
        // Res1 and Res2 with TIC code only; Config1 connected to ETCP, its
        // connection naming the simulator's address. Counter adds a thousand
        // each cycle (its increment), and MaxCount is out of reach, so that
        // Count only grows while the test looks at it.
        zamsheet::Execute(
            install_.SampleDatabase(),
            build_test::TicCodeOverTcpAt(address_) +
                "UPDATE Symbols SET InitialValue = '2000000000' WHERE Name = 'MaxCount';"
                "UPDATE Symbols SET InitialValue = '1000' WHERE Name = 'Increment';");
        // The simulator's kernel takes the bindings in their legacy form:
        // the installation gives it to every project.
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "LegacyBindingsDefault", "1");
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

    // The person at whatever modal window opens until `stop`: in the
    // download window "Select All" then "Download", in the on-line change
    // window "Download and Update" then its run button (once: when the
    // window stays open after a failed run, "Cancel"), in a message box its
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
        } else if (modal && modal->windowTitle().startsWith("Online change")) {
            if (!online_shot_) {
                zamsheet::Screenshot(*modal, "online-change-on-target-dialog");
                online_shot_ = true;
            }
            if (online_runs_ > 0) {
                if (QPushButton* cancel = button("Cancel"))
                    QTest::mouseClick(cancel, Qt::LeftButton);
                if (!stop) QTimer::singleShot(50, [this, &stop] { AnswerWindows(stop); });
                return;
            }
            for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
                if (radio->text().remove('&').contains("Download and Update") && radio->isEnabled())
                    QTest::mouseClick(radio, Qt::LeftButton);
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->isDefault() && b->isEnabled()) {
                    ++online_runs_;
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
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

    // A variable of Counter (a DINT), before the first build.
    void AddCounterVariable(const std::string& name, const std::string& initialValue) {
        zamsheet::Execute(
            install_.SampleDatabase(),
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope,"
            " RefDefType, RefAttribute, RefDirection, InitialValue, \"Order\","
            " CRCInitValueType, CRCInitValueDim)"
            " SELECT '" +
                name +
                "', RefVarInstance, RefResourcePOU, RefScope,"
                " RefDefType, RefAttribute, RefDirection, '" +
                initialValue +
                "', 9, CRCInitValueType, CRCInitValueDim FROM Symbols WHERE Name = 'Count';");
    }
    // Build, download, Debug Target with Count watched counting, out of
    // debugging; Counter's line changed to `changed`, built and changed on
    // line with Res1 chosen. Count's last value seen before the change.
    void ChangeCounterOnLineTo(const std::string& changed, int64_t& before);
    void CountsOnAfterChangingCounterTo(const std::string& changed);

    plat::testsupport::ChildProgram relay_, simulator_;
    std::string address_;
    std::vector<std::string> messages_shown_;
    bool online_shot_ = false;
    int online_runs_ = 0;
};

void TargetOnlineChangeRoadTest::ChangeCounterOnLineTo(const std::string& changed,
                                                       int64_t& before) {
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
        << simulator_.Output();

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

    // Debugging ends (a build needs the workbench out of it); the target
    // runs on.
    before = SpiedCount();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 10000));

    // One line of Counter changed, as its editor saves it. Built again.
    const std::string counter = install_.SampleProject() + "/Config1/Res1/Counter.stf";
    std::string source = zamtest::ReadText(counter);
    const std::string line = "Count := Count + Increment;";
    ASSERT_NE(source.find(line), std::string::npos) << source;
    source.replace(source.find(line), line.size(), changed);
    std::ofstream(counter, std::ios::binary | std::ios::trunc) << source;
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    ASSERT_EQ(frame_->m_nBuildErrors.load(), 0) << ::testing::PrintToString(OutputLines());

    // Debug > On-line Change: Download on Res1, chosen by a click on its box.
    frame_->GetBuildBar()->ClearOutput();
    ASSERT_NO_FATAL_FAILURE(ClickResourceBox("Res1"));
    ASSERT_NO_FATAL_FAILURE(RunAnswered(zam_buildcmd::ZAM_CMD_ONLINE_CHANGE));
    EXPECT_TRUE(online_shot_) << "no on-line change window";
}

// Download, Count watched; Counter's line changed to `changed` (a hundred
// each cycle), built and changed on line; Count goes on from where it was.
void TargetOnlineChangeRoadTest::CountsOnAfterChangingCounterTo(const std::string& changed) {
    int64_t before = -1;
    ASSERT_NO_FATAL_FAILURE(ChangeCounterOnLineTo(changed, before));
    ASSERT_GT(before, 0);
    const auto running = [this](const char* name) {
        frame_->RefreshTargetStatus();
        return Zam_DebugStateText(Resource(name)->GetDebugState()).rfind("RUN", 0) == 0;
    };
    const auto lines = OutputLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Download completed successfully") !=
                                       std::string::npos;
                            }))
        << ::testing::PrintToString(lines) << ::testing::PrintToString(messages_shown_);

    // Debug Target again, Count in the spy list.
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->GetDebugger(); }, 30000))
        << ::testing::PrintToString(OutputLines());
    ASSERT_TRUE(WaitUntil([&] { return running("Res1"); }, 10000))
        << ::testing::PrintToString(OutputLines())
        << Zam_DebugStateText(Resource("Res1")->GetDebugState()) << "\n"
        << simulator_.Output();
    // The spy list keeps its rows from one session to the next.
    ASSERT_TRUE(WaitUntil([&] { return SpiedCount() > 0; }, 10000));

    // Count kept its value: it goes on from where it was (a reset would
    // start it again from 0), now by 125 a cycle. The spy list reads it
    // every few cycles, on a loaded machine often every eight or ten: a step
    // of the old code is a multiple of 1000, one of the new code a multiple
    // of 125 that is not, unless exactly a multiple of eight cycles went by.
    std::vector<int64_t> seen{SpiedCount()};
    WaitUntil(
        [&] {
            const int64_t now = SpiedCount();
            if (now != seen.back()) seen.push_back(now);
            return seen.size() >= 5;
        },
        10000);
    ASSERT_GE(seen.size(), 5u) << ::testing::PrintToString(seen);
    EXPECT_GE(seen.front(), before) << "Count was reset";
    bool newSteps = false;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]) << ::testing::PrintToString(seen);
        EXPECT_EQ((seen[i] - seen[i - 1]) % 125, 0) << ::testing::PrintToString(seen);
        newSteps = newSteps || (seen[i] - seen[i - 1]) % 1000 != 0;
    }
    EXPECT_TRUE(newSteps) << "not the new code: " << ::testing::PrintToString(seen);
    EXPECT_TRUE(running("Res1"));

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame_->grab().save(
        QString::fromStdString((folder / "online-change-on-target.png").string()), "PNG"));
}

TEST_F(TargetOnlineChangeRoadTest, CounterChangedOnLineKeepsCountingFromWhereItWas) {
    CountsOnAfterChangingCounterTo("Count := Count + 125;");
}

// The new code needs a constant the running code has not (8): the change
// brings it with its value, and the division by it runs.
TEST_F(TargetOnlineChangeRoadTest, CounterChangedOnLineWithANewLiteralKeepsCounting) {
    CountsOnAfterChangingCounterTo("Count := Count + Increment / 8;");
}

// The new code divides by zero: the target takes the change, then Res1
// stops on its first cycle. The user is told so, with the target's reason,
// and not that the change completed; the hardware view shows Res1 in error.
TEST_F(TargetOnlineChangeRoadTest, CounterChangedOnLineToDivideByZeroIsToldItStopped) {
    AddCounterVariable("Zero", "0");
    int64_t before = -1;
    ASSERT_NO_FATAL_FAILURE(ChangeCounterOnLineTo("Count := Count / Zero;", before));
    const auto lines = OutputLines();
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_FALSE(has("completed successfully")) << ::testing::PrintToString(lines);
    const auto stopped = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("RES1 stopped after the update") != std::string::npos;
    });
    ASSERT_NE(stopped, lines.end()) << ::testing::PrintToString(lines) << "\n"
                                    << simulator_.Output();
    // The bar's line after its time stamp.
    EXPECT_TRUE(QString::fromStdString(*stopped).endsWith(
        "On-line change: RES1 stopped after the update: a division by zero in COUNTER.",
        Qt::CaseInsensitive))
        << *stopped;
    EXPECT_EQ(online_runs_, 1) << "the window was run again";
    // The simulator's log says why too.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return simulator_.Output().find("stopped: a division by zero in") != std::string::npos;
        },
        10000))
        << simulator_.Output();
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame_->GetBuildBar()->grab().save(
        QString::fromStdString((folder / "output-bar-online-change-stopped.png").string()), "PNG"));

    // Debug Target again: Res1 stands in error.
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->GetDebugger(); }, 30000))
        << ::testing::PrintToString(OutputLines());
    EXPECT_TRUE(WaitUntil(
        [&] {
            frame_->RefreshTargetStatus();
            return Zam_DebugStateText(Resource("Res1")->GetDebugState()) == "ERROR";
        },
        10000))
        << Zam_DebugStateText(Resource("Res1")->GetDebugState());
}

}  // namespace target_online_change_road_test
