// The debug mode on the whole road: the installation's sample project built
// by the build library, the data server program and the simulator target.
// The main frame enters simulation: it builds the simulator's load files,
// creates and initialises the debugger, which the project's step debugger
// reaches through the adapter; the resources' states reach the model; the
// frame's commands start them; leaving debugging ends everything cleanly.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_SimulationFiles.h"
#include "workbench/debugmode/tests/FrameRoadFixture.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/forms/WibForms.h"
#include "workbench/dialogs/Zam_CDiagnosticSheet.h"
#include "workbench/dialogs/Zam_CPropTiming.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"

namespace debug_mode_road_test {

using namespace wib_road_test;

class DebugModeRoadTest : public zam_frame_road::FrameRoadFixture {
protected:
    // Connected to the simulated Sample in debug mode with every resource
    // started: `debug` is the frame's debugger.
    void StartDebugging(Wib_CDebug*& debug) {
        ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
        ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
        ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
        debug = frame->GetDebugger();
        ASSERT_NE(debug, nullptr);
    }
    // The program's own windows for the debugger's dialogs, while it lives.
    struct InstalledForms {
        InstalledForms() { WibForms_Install(); }
        ~InstalledForms() { WibForms_Uninstall(); }
    };
    // Locks the variable `name` of Res1 (seen from the program `pou`) from
    // the spy list as a person does it: Return on its row opens its write
    // dialog, and Lock with the edit left empty locks the value it has. The
    // debugger's forms are to be installed; the frame is shown. `locked`
    // gets the target's name of the one variable it then holds locked.
    void LockFromSpyList(const std::string& pou, const std::string& name, const char* screenshot,
                         std::string* locked = nullptr) {
        Yim_CTextDebugList* spy = frame->GetSpyList();
        Zam_CResource* res1 = Resource("Res1");
        ASSERT_NE(res1, nullptr);
        _s_spy record;
        record.strProjectPath = project_;
        record.strConfName = "Config1";
        record.strResName = "Res1";
        record.strPouName = pou;
        record.lResRef = res1->GetReference();
        record.lConfRef = res1->GetConfiguration()->GetReference();
        record.strVarName = name;
        ASSERT_EQ(spy->InitAndAddVariable(record, 0), 1) << name;
        bool lockClicked = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form) return;
            look.stop();
            for (QPushButton* button : form->findChildren<QPushButton*>())
                if (button->text() == "Lock" && button->isVisible()) {
                    zamsheet::Screenshot(*form, screenshot);
                    QTest::mouseClick(button, Qt::LeftButton);
                    lockClicked = true;
                    return;
                }
            QTest::keyClick(form, Qt::Key_Escape);
        });
        look.start(20);
        frame->show();
        frame->ShowSpyList(true);
        zamsheet::Settle();
        QTreeWidget* rows = spy->GetList();
        ASSERT_GT(rows->topLevelItemCount(), 0);
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        QTest::keyClick(rows, Qt::Key_Return);
        look.stop();
        ASSERT_TRUE(lockClicked) << spy->GetText(spy->GetCount() - 1, Yim_CTextDebugList::kColumnValue);
        // The target holds that lock only.
        Wib_CStringList lockedNow;
        ASSERT_EQ(frame->GetDebugger()->GetIOLockVarList("Config1", "Res1", &lockedNow, 0), 20);
        ASSERT_EQ(lockedNow.size(), 1u) << "locked from the spy list " << BarLines();
        if (locked) *locked = lockedNow.front();
    }
    // A breakpoint of the editors on the first step of Counter.
    void AddCounterBreakpoint() { ASSERT_NO_FATAL_FAILURE(AddFirstStepBreakpoint("Counter")); }
    // With the breakpoint on Counter, the stand-in editor recording to
    // `record` (its process in `editor`), the simulation entered and the
    // frame shown.
    void SimulateWithAnEditorAndACounterBreakpoint(const std::string& record, pid_t& editor) {
        ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());
        editor = zam_standin::StartOpenEditor(record, 60000);
        ASSERT_GT(editor, 0);
        ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
        ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
        frame->show();
    }
    // The same on the first step of the program `name` of Res1.
    void AddFirstStepBreakpoint(const std::string& name) {
        Zam_CStepDebug* stepDebug = structure.GetProject()->GetStepDebug();
        Zam_CStepFile steps;
        ASSERT_EQ(steps.Read(stepDebug->GetStepFilePath("Config1", "Res1", name)), 1);
        ASSERT_GT(steps.GetCount(), 1);
        Zam_SBreakPoint breakpoint;
        breakpoint.lConfigRef = stepDebug->GetConfigRef("Config1");
        breakpoint.lResourceRef = stepDebug->GetResourceRef(breakpoint.lConfigRef, "Res1");
        breakpoint.lPOURef =
            stepDebug->GetPOURef(breakpoint.lConfigRef, breakpoint.lResourceRef, name);
        breakpoint.lNumber1 = steps.GetEntry(1)->lNumber1;
        breakpoint.lNumber2 = steps.GetEntry(1)->lNumber2;
        ASSERT_EQ(stepDebug->AddBreakpoint(breakpoint, 0), ZAM_BKP_SET);
    }
    // The 32-bit word `index` of a message the stand-in editor recorded in
    // hexadecimal.
    static int32_t WordOf(const std::string& hex, size_t index) {
        uint32_t value = 0;
        for (size_t b = 0; b < 4; ++b)
            value |= static_cast<uint32_t>(std::stoul(hex.substr(8 * index + 2 * b, 2), nullptr, 16))
                     << (8 * b);
        return static_cast<int32_t>(value);
    }
    // The record's lines that begin with `prefix`.
    static std::vector<std::string> LinesOf(const std::string& record, const char* prefix) {
        std::vector<std::string> found;
        for (const std::string& line : zam_standin::RecordLines(record))
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    // The last step message (7) the editor was sent for Res1, in
    // hexadecimal: state, resource number, program, stepping information.
    static std::string LastStepMessageOfRes1(const std::string& record) {
        std::string hex;
        for (const std::string& line : LinesOf(record, "message 7 ")) {
            const std::string data = line.substr(std::string("message 7 ").size());
            if (data.size() == 2u * 672 && WordOf(data, 1) == 1) hex = data;
        }
        return hex;
    }
    // The architecture document with the box of `name` selected, as the
    // user leaves it before a debug command.
    void SelectResourceBox(const std::string& name) {
        window_ = std::make_unique<QMainWindow>();
        auto* area = new QMdiArea(window_.get());
        window_->setCentralWidget(area);
        documents_ = std::make_unique<Zam_CMultiDocTemplate>(
            Zam_CMultiDocTemplate::kHardwareResource, Zam_CMultiDocTemplate::kLinkResource,
            [this] { return std::make_unique<Zam_CDocArchitecture>(&structure, "pc1.anna"); },
            [area] { return area; });
        ASSERT_NE(documents_->OpenNewDocument(true), nullptr);
        Zam_CDocArchitecture& document = *documents_->GetArchitectureDocument();
        client.document = &document;
        view_ = std::make_unique<Zam_CViewArchitecture>(document, ZAM_VIEW_LINK);
        document.OnViewActivated(view_.get());
        auto* box = new Zam_CDlgResource(Resource(name), view_.get());
        view_->AddItem(box);
        document.SelectItem(box);
        ASSERT_EQ(frame->GetActiveElement(), Resource(name));
    }
    void TearDown() override {
        view_.reset();
        client.document = nullptr;
        documents_.reset();
        window_.reset();
        zam_frame_road::FrameRoadFixture::TearDown();
    }
    // Refreshes the targets' status until the resource shows `state` (at
    // most 5 s).
    bool WaitForState(Zam_CResource* resource, int state) {
        for (int i = 0; i < 100 && resource->GetDebugState() != state; ++i) {
            ::usleep(50000);
            frame->RefreshTargetStatus();
        }
        return resource->GetDebugState() == state;
    }
    // The same until the resource shows one of its running states.
    // The target takes a mode between cycles: the state read at once may
    // still be the old one; the status refresh shows the new one.
    template <class Taken>
    bool WaitForState(Taken taken) {
        for (int i = 0; i < 100 && !taken(); ++i) {
            ::usleep(50000);
            frame->RefreshTargetStatus();
        }
        return taken();
    }
    bool WaitForRunning(Zam_CResource* resource) {
        return WaitForState([&] { return Zam_DebugStateText(resource->GetDebugState()).rfind("RUN", 0) == 0; });
    }
    bool WaitForStop(Zam_CResource* resource) {
        return WaitForState([&] { return resource->GetDebugState() == ZAM_DEBUG_STOP; });
    }
    // The lines the debugger put in the output bar.
    std::string BarLines() {
        QCoreApplication::processEvents();
        std::vector<std::string> lines;
        Zam_CBuildBar* bar = frame->GetBuildBar();
        for (int row = 0; bar && row < bar->GetLineCount(); ++row)
            lines.push_back(bar->GetLineText(row));
        return testing::PrintToString(lines);
    }
    // The breakpoints the target lists for Res1 (read through the adapter).
    int32_t TargetBreakpoints() {
        Zam_TargetBreakpoint listed[8] = {};
        int32_t count = -1, next = -1;
        structure.GetProject()->GetStepDebug()->GetDebug()->GetBreakPointList(
            "Config1", "Res1", 0, 0, 8, listed, &count, &next);
        return count;
    }

    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Zam_CMultiDocTemplate> documents_;
    std::unique_ptr<Zam_CViewArchitecture> view_;
};

TEST_F(DebugModeRoadTest, SimulationShowsTheResourcesRunningAndEndsCleanly) {
    Zam_CStepDebug* stepDebug = structure.GetProject()->GetStepDebug();
    ASSERT_NE(stepDebug, nullptr);

    // The services module announces the debugger, then the mode.
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_NE(frame->GetDebugger(), nullptr);
    ASSERT_NE(stepDebug->GetDebug(), nullptr);
    EXPECT_EQ(stepDebug->GetDebug()->GetSimulateMode(), 1);
    ASSERT_NE(frame->GetEditorDebugger(), nullptr);
    // The build's result stays readable in debug mode.
    frame->GetBuildBar()->AddLine(0, "0::0002-0003::SAMPLE:0 error(s), 0 warning(s)");
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    EXPECT_TRUE(frame->IsDebugging());
    EXPECT_TRUE(frame->IsSimulating());
    EXPECT_EQ(frame->GetBuildBar()->GetLineText(0), "SAMPLE:0 error(s), 0 warning(s)");

    // The load files the simulator read are the resources' build outputs.
    EXPECT_EQ(loaded, (std::vector<Sim_Status>{SIM_STATUS_OK, SIM_STATUS_OK}));
    const std::string folder = project_ + "/Config1/Res1";
    std::vector<char> joined;
    for (const std::string& file : DownloadOrder(folder, "Res1")) {
        const std::vector<char> bytes = ReadAll(folder + "/" + file);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(ReadAll(zam_simfiles::LoadFilePath(project_, 1, zam_simfiles::Suffix::Code)), joined);
    EXPECT_EQ(ReadAll(zam_simfiles::LoadFilePath(project_, 1, zam_simfiles::Suffix::Configuration)),
              ReadAll(folder + "/Res1_Conf.xws"));

    // Loaded, not started: every resource has a state now.
    for (const char* name : {"Res1", "Res2"}) {
        ASSERT_NE(Resource(name), nullptr) << name;
        EXPECT_NE(Resource(name)->GetDebugState(), ZAM_DEBUG_NONE) << name;
    }
    // Start all Resources through the frame's command.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_START_ALL_RESOURCES));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    for (const char* name : {"Res1", "Res2"})
        EXPECT_EQ(Zam_DebugStateText(Resource(name)->GetDebugState()).rfind("RUN", 0), 0u)
            << name << " " << Resource(name)->GetDebugState() << " " << Lines();

    // Leaving: the states go back to none, the debugger and the simulator end.
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    EXPECT_FALSE(frame->IsDebugging());
    for (const char* name : {"Res1", "Res2"})
        EXPECT_EQ(Resource(name)->GetDebugState(), ZAM_DEBUG_NONE) << name;
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_EQ(frame->GetDebugger(), nullptr);
    EXPECT_EQ(stepDebug->GetDebug(), nullptr);
    EXPECT_EQ(frame->GetEditorDebugger(), nullptr);
    EXPECT_EQ(programs.calls, (std::vector<std::string>{"start server", "start simulator",
                                                        "stop server", "quit simulator"}));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
}

// Answers every question dialog of the frame while alive: "Yes to all" or
// "OK", keeping the texts asked.
class DialogAnswers {
public:
    DialogAnswers() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto* label = modal->findChild<QLabel*>(QStringLiteral("5300"));
            for (const char* button : {"5302", "1"}) {
                if (auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button))) {
                    asked.push_back(label ? label->text().toStdString() : std::string());
                    b->click();
                    return;
                }
            }
        });
        m_timer.start();
    }
    std::vector<std::string> asked;

private:
    QTimer m_timer;
};

TEST_F(DebugModeRoadTest, BreakpointsExecutionModesAndStepsOnTheSelectedResource) {
    ASSERT_NO_FATAL_FAILURE(SelectResourceBox("Res1"));

    Zam_CStepDebug* stepDebug = structure.GetProject()->GetStepDebug();
    ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());

    // Outside debugging every resource command is disabled.
    for (int command = 0; command <= 5; ++command)
        EXPECT_EQ(frame->IsResourceCommandAllowed(command), 0);

    // Debugging starts: the breakpoint is offered to the target and set.
    DialogAnswers answers;
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    EXPECT_NE(std::find(answers.asked.begin(), answers.asked.end(),
                        "Resource Config1:Res1 has breakpoints set in editor.\nDo you want to set "
                        "them on the target?"),
              answers.asked.end())
        << testing::PrintToString(answers.asked);
    ASSERT_EQ(stepDebug->GetCount(), 1);
    const int status = stepDebug->GetAt(0)->nStatus;
    EXPECT_EQ(status, ZAM_BKP_SET) << Lines();
    EXPECT_EQ(TargetBreakpoints(), 1) << Lines();

    // Started, the Counter halts there; without the breakpoint, real time
    // runs it on.
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_BREAK)) << res1->GetDebugState();
    // An SFC editor's breakpoint request, as the services module brings it
    // (message 1048: the code with the whole text), reaches the target: on
    // the activation of the sample chart Fill's step S2, then removed.
    EXPECT_EQ(frame->OnSfcBreakpointMessage(1, "Config1/Res1/S2@Fill"), 1) << Lines();
    EXPECT_EQ(frame->OnSfcBreakpointMessage(16, "Config1/Res1/S2@Fill"), 1) << Lines();
    EXPECT_EQ(frame->OnSfcBreakpointMessage(1, "Config1/Res1/S9@Fill"), 0);
    ASSERT_EQ(stepDebug->RemoveBreakpoint(*stepDebug->GetAt(0)), 1);
    EXPECT_EQ(TargetBreakpoints(), 0) << Lines();
    frame->GetEditorDebugger()->ExecuteResourceCommand(ZAM_RESCMD_REAL_TIME, res1);
    ASSERT_EQ(Zam_DebugStateText(res1->GetDebugState()).rfind("RUN", 0), 0u)
        << res1->GetDebugState();
    // The box's menu offers Start and Stop as the tool bar does.
    {
        auto* box = dynamic_cast<Zam_CDlgResource*>(view_->GetItems().back());
        ASSERT_NE(box, nullptr);
        std::unique_ptr<QMenu> menu = box->MakeBoxMenu();
        frame->UpdateCommandStates();
        int seen = 0;
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            if (id != ZAM_CMD_START_RESOURCE && id != ZAM_CMD_STOP_RESOURCE) continue;
            ++seen;
            EXPECT_EQ(action->isEnabled(), frame->IsCommandEnabled(id)) << id;
        }
        EXPECT_EQ(seen, 2);
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->IsCommandEnabled(ZAM_CMD_STOP_RESOURCE));
    }
    // Running: only cycle-to-cycle mode is allowed.
    const std::vector<int> running = {0, 1, 0, 0, 0, 0};
    for (int command = 0; command <= 5; ++command)
        EXPECT_EQ(frame->IsResourceCommandAllowed(command), running[command]) << command;

    // Stop Resource answered with No leaves it running.
    messages.ScriptAnswers({plat::usermsg::IDNO});
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_STOP_RESOURCE));
    EXPECT_EQ(Zam_DebugStateText(res1->GetDebugState()).rfind("RUN", 0), 0u);

    // Cycle-to-cycle (Yes): the resource stops between cycles.
    messages.ScriptAnswers({plat::usermsg::IDYES});
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_CYCLE_TO_CYCLE_MODE));
    EXPECT_TRUE(WaitForStop(res1)) << res1->GetDebugState() << Lines();
    const std::vector<int> stopped = {1, 0, 1, 1, 1, 0};
    for (int command = 0; command <= 5; ++command)
        EXPECT_EQ(frame->IsResourceCommandAllowed(command), stopped[command]) << command;
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_EXECUTE_ONE_CYCLE));
    EXPECT_EQ(res1->GetDebugState(), ZAM_DEBUG_STOP);

    // Real time again, asked by an editor.
    // The target takes the mode between cycles: a loaded machine may show
    // the stop a little longer.
    frame->GetEditorDebugger()->ExecuteResourceCommand(ZAM_RESCMD_REAL_TIME, res1);
    EXPECT_TRUE(WaitForRunning(res1)) << res1->GetDebugState();

    // Stepping states as the target reports them.
    struct StateCase {
        int state;
        std::vector<int> allowed;  // commands 0 to 5
    };
    for (const StateCase& c : {StateCase{ZAM_DEBUG_STEPPING, {1, 1, 1, 1, 1, 1}},
                               StateCase{ZAM_DEBUG_STEPPING_ERROR_FIRST, {0, 1, 0, 0, 0, 1}}}) {
        res1->SetDebugState(c.state);
        for (int command = 0; command <= 5; ++command)
            EXPECT_EQ(frame->IsResourceCommandAllowed(command), c.allowed[command])
                << c.state << " " << command;
    }
    EXPECT_EQ(frame->IsResourceCommandAllowed(6), 0);

    // Simulation: nothing is asked when debugging ends.
    answers.asked.clear();
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_TRUE(answers.asked.empty()) << testing::PrintToString(answers.asked);
}

// Alt+F8, Alt+F10 and Alt+F9 in the workbench's window step, run one cycle
// and step into on the selected resource while debugging; outside debugging
// they do nothing.
TEST_F(DebugModeRoadTest, AltKeysStepRunOneCycleAndStepIntoOnTheSelectedResource) {
    ASSERT_NO_FATAL_FAILURE(SelectResourceBox("Res1"));
    ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());
    Zam_CResource* res1 = Resource("Res1");
    // The window shown and in front, as the user has it.
    const auto bringUp = [this] {
        frame->hide();
        frame->show();
        QApplication::setActiveWindow(frame.get());
        return QTest::qWaitForWindowActive(frame.get());
    };

    DialogAnswers answers;
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_BREAK)) << res1->GetDebugState();
    ASSERT_TRUE(bringUp());
    // Each key moves the halted resource on, as the target reports it: a
    // step leaves the breakpoint for the next step, one cycle runs to the
    // next cycle's first step, a step into goes on from there.
    const auto step = [this] {
        Wib_STEPPING_INFO info;
        const uint16_t state = frame->GetDebugger()->GetState("Config1", "Res1", &info);
        return std::pair<int, int32_t>(state, info.values[4]);
    };
    const struct {
        Qt::Key key;
        int32_t step;
    } keys[] = {{Qt::Key_F8, 2}, {Qt::Key_F10, 1}, {Qt::Key_F9, 2}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        const auto before = step();
        QTest::keyClick(frame.get(), key.key, Qt::AltModifier);
        EXPECT_TRUE(WaitForState([&] { return step() != before; })) << before.first << " " << before.second;
        EXPECT_EQ(step(), std::make_pair(int{ZAM_DEBUG_STEPPING}, key.step));
    }
    zamsheet::Screenshot(*frame, "debug-alt-keys-step.png");
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);

    // Outside debugging the keys do nothing.
    ASSERT_TRUE(bringUp());
    const int idle = res1->GetDebugState();
    for (const auto& key : keys) QTest::keyClick(frame.get(), key.key, Qt::AltModifier);
    EXPECT_EQ(res1->GetDebugState(), idle);
}

TEST_F(DebugModeRoadTest, AStepReachedOpensItsProgramAndTellsTheEditorsOnce) {
    ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());
    const std::string record = env_.Path("vek.log");
    const pid_t editor = zam_standin::StartOpenEditor(record, 60000);
    ASSERT_GT(editor, 0);
    const auto lines = [&record](const char* prefix) { return LinesOf(record, prefix); };

    DialogAnswers answers;
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    // The Counter halts at its breakpoint; a refresh shows where.
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_BREAK)) << res1->GetDebugState();
    // One step: the resource reports where it stands.
    frame->GetEditorDebugger()->ExecuteResourceCommand(ZAM_RESCMD_STEP, res1);
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_STEPPING)) << res1->GetDebugState();
    auto* counter = dynamic_cast<Zam_CProgram*>(
        structure.GetProject()->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    const std::string opened = "open 0 " + project_ + "/Config1/Res1/Counter.stf";
    // Opened at the hit, and brought to the step.
    for (int i = 0; i < 100 && lines("open").size() < 2; ++i) ::usleep(20000);
    EXPECT_EQ(lines("open"), (std::vector<std::string>{opened, opened}));

    // Res1's last step message: state, resource number, program, and the
    // stepping information naming the breakpoint's entry of the step file.
    // (A 32-bit word of a message recorded in hexadecimal.)
    for (const std::string& line : lines("message 7 "))
        ASSERT_EQ(line.size() - std::string("message 7 ").size(), 2u * 672);
    const std::string hex = LastStepMessageOfRes1(record);
    const auto word = [&](size_t index) { return WordOf(hex, index); };
    ASSERT_FALSE(hex.empty()) << testing::PrintToString(zam_standin::RecordLines(record));
    EXPECT_EQ(word(0), ZAM_DEBUG_STEPPING);
    EXPECT_EQ(word(1), 1);
    EXPECT_EQ(word(2), counter->GetReference());
    EXPECT_EQ(word(3), counter->GetPOUNumber());
    EXPECT_EQ(word(7), 2);  // StepID: the entry after the breakpoint's

    // The same step again: no editor, no message.
    const size_t before = zam_standin::RecordLines(record).size();
    frame->RefreshTargetStatus();
    ::usleep(200000);
    EXPECT_EQ(zam_standin::RecordLines(record).size(), before);

    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    ZAM_QESH(QeshCloseAllEditors, 0);
    ::waitpid(editor, nullptr, 0);
    EXPECT_EQ(zam_standin::RecordLines(record).back(), "closed");
}

// A hit at a breakpoint, before any step: the program opens in its editor
// and the editors are told where it halted (the breakpoint's entry of the
// step file), so the line shows at once. The editor stays in front: the
// workbench does not come up over it.
TEST_F(DebugModeRoadTest, AHitOpensItsProgramAtItsPlaceAndLeavesTheEditorInFront) {
    const std::string record = env_.Path("vek.log");
    pid_t editor = -1;
    DialogAnswers answers;
    ASSERT_NO_FATAL_FAILURE(SimulateWithAnEditorAndACounterBreakpoint(record, editor));
    // What stands for the editor's window: the window the user works in.
    QWidget front;
    front.setWindowTitle(QStringLiteral("Counter - editor"));
    front.show();
    front.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &front);

    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_BREAK)) << res1->GetDebugState();
    auto* counter = dynamic_cast<Zam_CProgram*>(structure.GetProject()->FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    std::string hex;
    for (int i = 0; i < 100 && (hex = LastStepMessageOfRes1(record)).empty(); ++i) ::usleep(20000);
    ASSERT_FALSE(hex.empty()) << testing::PrintToString(zam_standin::RecordLines(record));
    EXPECT_EQ(LinesOf(record, "open"),
              std::vector<std::string>{"open 0 " + project_ + "/Config1/Res1/Counter.stf"});
    EXPECT_EQ(WordOf(hex, 0), ZAM_DEBUG_BREAK);
    EXPECT_EQ(WordOf(hex, 2), counter->GetReference());
    EXPECT_EQ(WordOf(hex, 3), counter->GetPOUNumber());
    EXPECT_EQ(WordOf(hex, 7), 1);  // StepID: the breakpoint's entry
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &front);
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "debug-hit-workbench-behind.png").string()));

    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    ZAM_QESH(QeshCloseAllEditors, 0);
    ::waitpid(editor, nullptr, 0);
}

// Stop Simulation after a hit: the editor showed the halt once. A status
// refresh that still comes between the end of the mode and the end of the
// debugger (a late notice, an editor's request) finds Res1 still halted,
// but no step is shown any more: the editor is not opened again, and so
// not raised over the workbench.
TEST_F(DebugModeRoadTest, StopSimulationAfterAHitOpensNoEditorAgain) {
    const std::string record = env_.Path("vek.log");
    pid_t editor = -1;
    DialogAnswers answers;
    ASSERT_NO_FATAL_FAILURE(SimulateWithAnEditorAndACounterBreakpoint(record, editor));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitForState(res1, ZAM_DEBUG_BREAK)) << res1->GetDebugState();
    for (int i = 0; i < 100 && LinesOf(record, "open").empty(); ++i) ::usleep(20000);
    const std::vector<std::string> opened{"open 0 " + project_ + "/Config1/Res1/Counter.stf"};
    ASSERT_EQ(LinesOf(record, "open"), opened);

    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    frame->RefreshTargetStatus();
    ::usleep(200000);
    EXPECT_EQ(LinesOf(record, "open"), opened);
    EXPECT_EQ(res1->GetDebugState(), ZAM_DEBUG_NONE);
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "stop-simulation-no-editor-raised.png").string()));

    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    ZAM_QESH(QeshCloseAllEditors, 0);
    ::waitpid(editor, nullptr, 0);
}

// Res1 with Stepper, an IL program compiled for stepping, run after
// Counter and before the charts. By name Stepper comes after the charts
// Fill and Filling and the diagram Main, so the rank of its line in the
// symbols file is not its POU number.
class ChartsAndIlRoadTest : public DebugModeRoadTest {
protected:
    void ChangeSample() override {
        project.Run(
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage,"
            " RefLocalization, \"Order\", GenerateDebugInfo)"
            " VALUES (103, 'Stepper', 1, 1, 'Counts its cycles', 3, 4, 2, 1);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 1, 0);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute,"
            " RefDirection, InitialValue, \"Order\", CRCInitValueType, CRCInitValueDim)"
            " SELECT 'Steps', RefVarInstance, 103, RefScope, RefDefType, RefAttribute, RefDirection, '0', 1,"
            " CRCInitValueType, CRCInitValueDim FROM Symbols WHERE Name = 'Increment'");
        std::ofstream(project_ + "/Config1/Res1/Stepper.stf", std::ios::binary)
            << "PROGRAM Stepper\r\n#info= IL\r\nLD Steps\r\nADD 1\r\nST Steps\r\n#end_info\r\nEND_PROGRAM";
    }
    // Refreshes until Res1 halts at a breakpoint of the POU `pou`; `position`
    // is where in it (the entry of its step file).
    bool WaitForHaltIn(uint16_t pou, uint32_t& position) {
        Zam_CResource* res1 = Resource("Res1");
        return WaitForState([&] {
            std::vector<Qip_SCallStackFrame> frames;
            int32_t count = -1, next = -1;
            int more = -1;
            frame->GetDebugger()->GetCallStack("Config1", "Res1", 0, 4, &frames, &count, &next, &more);
            position = frames.empty() ? 0 : frames.back().info.ulValue[1];
            return res1->GetDebugState() == ZAM_DEBUG_BREAK && !frames.empty() &&
                   frames.back().info.usValue == pou;
        });
    }
};

TEST_F(ChartsAndIlRoadTest, BreakpointsOfTwoProgramsBesideTheChartsHaltOnTheirPousInRealTime) {
    Zam_CStepDebug* stepDebug = structure.GetProject()->GetStepDebug();
    ASSERT_NO_FATAL_FAILURE(AddFirstStepBreakpoint("Counter"));
    ASSERT_NO_FATAL_FAILURE(AddFirstStepBreakpoint("Stepper"));
    DialogAnswers answers;
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);

    // The POU number each program takes from the symbols file is the one
    // of its code module, and the breakpoints are set on it.
    uint16_t counterPou = 0, stepperPou = 0;
    ASSERT_FALSE(ProgramPoints("COUNTER", counterPou).empty());
    ASSERT_FALSE(ProgramPoints("STEPPER", stepperPou).empty());
    auto* stepper = dynamic_cast<Zam_CProgram*>(structure.GetProject()->FindElement("Stepper", ZAM_TYPE_PROGRAM));
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->GetPOUNumber(), stepperPou);
    ASSERT_EQ(stepDebug->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stepDebug->GetAt(i)->nStatus, ZAM_BKP_SET) << i << Lines();
        EXPECT_EQ(stepDebug->GetAt(i)->lIndex, 1) << i;
    }
    EXPECT_EQ(stepDebug->GetAt(0)->lPOUNumber, counterPou);
    EXPECT_EQ(stepDebug->GetAt(1)->lPOUNumber, stepperPou);
    Zam_TargetBreakpoint listed[8] = {};
    int32_t count = -1, next = -1;
    stepDebug->GetDebug()->GetBreakPointList("Config1", "Res1", 0, 0, 8, listed, &count, &next);
    ASSERT_EQ(count, 2) << Lines();
    std::set<std::pair<uint16_t, uint32_t>> set;
    for (int i = 0; i < count; ++i) set.insert({listed[i].PouNum, listed[i].Position});
    EXPECT_EQ(set, (std::set<std::pair<uint16_t, uint32_t>>{{counterPou, 1}, {stepperPou, 1}}));

    // Started, Res1 halts in Counter; in real time on, it halts in Stepper
    // within the same cycle, then in Counter again. The editors are shown
    // the program where it halts.
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    auto* counter = dynamic_cast<Zam_CProgram*>(structure.GetProject()->FindElement("Counter", ZAM_TYPE_PROGRAM));
    const std::pair<uint16_t, Zam_CProgram*> halts[] = {
        {counterPou, counter}, {stepperPou, stepper}, {counterPou, counter}};
    for (size_t i = 0; i < std::size(halts); ++i) {
        if (i > 0) frame->GetEditorDebugger()->ExecuteResourceCommand(ZAM_RESCMD_REAL_TIME, res1);
        uint32_t position = 0;
        ASSERT_TRUE(WaitForHaltIn(halts[i].first, position)) << i << ": " << res1->GetDebugState();
        EXPECT_EQ(position, 1u) << i;
        Zam_SteppingInfo step{};
        step.PouNum = halts[i].first;
        step.StepID = static_cast<int32_t>(position);
        std::string name;
        int32_t number1 = 0, number2 = 0;
        Zam_CProgram* program = nullptr;
        EXPECT_EQ(stepDebug->GetInfoOnStep(step, "Config1", "Res1", name, number1, number2, nullptr, &program), 1);
        EXPECT_EQ(program, halts[i].second) << i;
    }

    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
}

TEST_F(DebugModeRoadTest, EndingTheDebuggingOfRealTargetsOffersToRemoveTheirBreakpoints) {
    ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());
    DialogAnswers answers;
    ASSERT_EQ(frame->OnDebuggerConnect(1, 0), 1);
    // The code reaches the target by a download.
    ASSERT_EQ(frame->GetDebugger()->Download(), 1) << Lines();
    ASSERT_EQ(frame->OnDebugModeChange(1, 0), 1);
    EXPECT_FALSE(frame->IsSimulating());
    ASSERT_EQ(TargetBreakpoints(), 1) << Lines();

    answers.asked.clear();
    ASSERT_EQ(frame->OnDebugModeChange(0, 0), 1);
    EXPECT_EQ(answers.asked, std::vector<std::string>{
                                 "Resource Config1:Res1 has breakpoints set on the target.\n"
                                 "Do you want to remove them before stopping the debug mode?"});
    EXPECT_EQ(TargetBreakpoints(), 0) << Lines();
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_EQ(programs.calls, (std::vector<std::string>{"start server", "stop server"}));
}

TEST_F(DebugModeRoadTest,
       WithDemoKitNothingIsRefreshedUntilAskedAndRequestsDuringARefreshRunItOnceMore) {
    ASSERT_FALSE(structure.GetSettingsFile().empty());
    ASSERT_TRUE(
        plat::profile::WriteString(structure.GetSettingsFile(), "Settings", "DemoKit", "1"));
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    EXPECT_EQ(Resource("Res1")->GetDebugState(), ZAM_DEBUG_NONE);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_REFRESH_STATUS));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_REFRESH_STATUS));
    EXPECT_NE(Resource("Res1")->GetDebugState(), ZAM_DEBUG_NONE);

    // Two requests while a refresh runs lead to exactly one more refresh.
    client.refreshes = 0;
    client.onNextProject = [this] {
        frame->RefreshTargetStatus();
        frame->RefreshTargetStatus();
    };
    frame->RefreshTargetStatus();
    EXPECT_EQ(client.refreshes, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 2);

    // So do requests around an event loop that the refresh runs.
    client.refreshes = 0;
    client.onNextProject = [this] {
        frame->RefreshTargetStatus();
        QCoreApplication::processEvents();
        frame->RefreshTargetStatus();
    };
    frame->RefreshTargetStatus();
    EXPECT_EQ(client.refreshes, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 2);

    // Held by a download or an on-line change: the timer's and the
    // notifications' refreshes wait, and one runs when the hold ends.
    client.onNextProject = nullptr;
    frame->HoldTargetRefresh(true);
    frame->HoldTargetRefresh(true);
    frame->RefreshTargetStatus();
    frame->RefreshTargetStatus();
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 2);
    frame->HoldTargetRefresh(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 2);
    frame->HoldTargetRefresh(false);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 3);

    // Held by a running build until its end reaches the frame.
    frame->HoldTargetRefreshForBuild();
    frame->RefreshTargetStatus();
    QCoreApplication::processEvents();
    EXPECT_EQ(client.refreshes, 3);
    frame->OnBuildStateChange(uint32_t{TOV_STATE_FINISHED} << 16, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(client.refreshes, 4);
    EXPECT_FALSE(frame->IsTargetRefreshHeld());
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
}

TEST_F(DebugModeRoadTest, OnlineChangeUpdateAsksTheHooksAndStoredCodeIsSavedAndCleaned) {
    // The workbench's recording hooks module.
    const auto reloadHooks = [] {
        static const auto vok = plat::modules::Module::Load("Vok");
        ASSERT_TRUE(vok);
        vok->Entry<void (*)()>("VokReloadHooksModule")();
    };
    const std::string log = env_.Path("hooks.log");
    env_.Set("VELMORA_VOK_HOOKS", std::string("ZamBuildHooks"));
    env_.Set("ZAM_BUILD_HOOKS_LOG", log);
    ASSERT_NO_FATAL_FAILURE(reloadHooks());
    const auto hooks = [&log] {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::remove(log.c_str());
        return lines;
    };

    ASSERT_NO_FATAL_FAILURE(SelectResourceBox("Res1"));
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_EQ(Zam_DebugStateText(res1->GetDebugState()).rfind("RUN", 0), 0u);

    // Nothing waits on the target for an update: the hooks hear of the
    // failure.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_ONLINE_CHANGE_UPDATE));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_ONLINE_CHANGE_UPDATE));
    EXPECT_EQ(hooks(), (std::vector<std::string>{"BeforeOlc|1", "AfterOlc|1|-1"}));
    // A refusal ends the command there.
    env_.Set("ZAM_BUILD_HOOKS_VETO", std::string("olc"));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_ONLINE_CHANGE_UPDATE));
    EXPECT_EQ(hooks(), std::vector<std::string>{"BeforeOlc|1"});
    env_.Set("ZAM_BUILD_HOOKS_VETO", std::nullopt);

    // The running code saved on the target shows as stored ("RUN - CODE");
    // cleaning the configuration removes it.
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_SAVE_CODE_ON_TARGET));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_SAVE_CODE_ON_TARGET));
    frame->RefreshTargetStatus();
    EXPECT_EQ(Zam_DebugStateText(res1->GetDebugState()), "RUN - CODE") << BarLines();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_CLEAN_STORED_CODE));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_CLEAN_STORED_CODE));
    EXPECT_EQ(Zam_DebugStateText(res1->GetDebugState()), "RUN - NOCODE") << BarLines();

    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    env_.Set("VELMORA_VOK_HOOKS", std::nullopt);
    ASSERT_NO_FATAL_FAILURE(reloadHooks());
}

TEST_F(DebugModeRoadTest, TheTargetsPasswordStatusAndUnreachableConfigurationsReachTheModel) {
    auto* configuration = dynamic_cast<Zam_CConfiguration*>(
        structure.GetProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION));
    ASSERT_NE(configuration, nullptr);
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);

    // The status the debugger keeps: |s| becomes the access state; 2 and 4
    // drop an entered password.
    struct Case {
        int status;
        int access;
        bool entryKept;
    };
    for (const Case& c : {Case{3, 3, true}, Case{-2, 2, false}, Case{4, 4, false},
                          Case{1, 1, true}}) {
        configuration->SetEnteredPassword("Z1stored");
        frame->GetDebugger()->SetConfigPasswordState(configuration->GetReference(), c.status);
        frame->RefreshTargetStatus();
        EXPECT_EQ(configuration->GetAccessState(), c.access) << c.status;
        EXPECT_EQ(!configuration->GetEnteredPassword().empty(), c.entryKept) << c.status;
    }

    // The debugger cannot reach the configuration: the alert until the
    // states are reset.
    Wib_GetDebugOutput().OnConfigurationError(1, "Config1");
    QCoreApplication::processEvents();
    EXPECT_EQ(configuration->GetStateFlag(), 0);
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    EXPECT_EQ(configuration->GetStateFlag(), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
}

TEST_F(DebugModeRoadTest,
       AMissingPouCodeFileFailsTheSimulationLoadWithAMessageAndStartsNoSimulator) {
    const std::string folder = project_ + "/Config1/Res2";
    const std::vector<std::string> order = DownloadOrder(folder, "Res2");
    ASSERT_FALSE(order.empty());
    std::filesystem::remove(folder + "/" + order.back());

    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_NE(messages.Entries()[0].text.find(order.back()), std::string::npos)
        << messages.Entries()[0].text;
    EXPECT_FALSE(std::filesystem::exists(
        zam_simfiles::LoadFilePath(project_, 2, zam_simfiles::Suffix::Code)));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(programs.calls, std::vector<std::string>{"start server"});
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
}

// The diagnosis of Res1 while it is simulated: its system variables at
// once and then every two seconds; a variable locked on the target is
// listed on the locked-variables page, and Unlock releases it there.
TEST_F(DebugModeRoadTest, TheDiagnosisFollowsTheResourceAndUnlocksItsLockedVariable) {
    ASSERT_NO_FATAL_FAILURE(SelectResourceBox("Res1"));
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandEnabled(ZAM_CMD_DIAGNOSIS));
    Wib_CDebug* debug = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartDebugging(debug));
    InstalledForms forms;
    // COUNT is locked from the spy list as a person does it.
    ASSERT_NO_FATAL_FAILURE(LockFromSpyList("Counter", "COUNT", "diagnosis-spy-list-lock"));
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_DIAGNOSIS));

    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<Zam_CDiagnosticSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle().toStdString(), "1:Res1 (Config1) - Diagnosis");
        // While it is open, the command is not offered again.
        frame->UpdateCommandStates();
        EXPECT_FALSE(frame->IsCommandEnabled(ZAM_CMD_DIAGNOSIS));
        ASSERT_TRUE(qip_server_process::WaitFor(
            [&] {
                QApplication::processEvents();
                return sheet->GetRefreshCount() >= 1;
            },
            1000));
        EXPECT_EQ(sheet->GetRefreshPeriod(), 2000);
        Zam_CControlGrid* grid = sheet->GetSystemVarPage()->GetGrid();
        ASSERT_GT(grid->GetRowCount(), 1);
        EXPECT_EQ(grid->GetCellText(1, 1).toStdString(), "__SYSVA_RESNAME");
        EXPECT_FALSE(grid->GetCellText(1, 2).isEmpty());
        // The next refresh two seconds later, not before.
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(qip_server_process::WaitFor(
            [&] {
                QApplication::processEvents();
                return sheet->GetRefreshCount() >= 2;
            },
            4000));
        EXPECT_GE(clock.elapsed(), 1500);

        // The timing page follows the running resource.
        EXPECT_EQ(sheet->GetTimingPage()->Shown("state"), "RUNNING");
        EXPECT_FALSE(sheet->GetTimingPage()->Shown("current").empty());
        zamsheet::Screenshot(*sheet, "diagnosis-timing");
        // The versions the simulator reports: the compiled ones with their
        // date and version number.
        zamsheet::ClickTab(*sheet, 4);
        Zam_CDiagVersions* versions = sheet->GetVersionsPage();
        const std::string compiled = versions->Text(0, 1);
        EXPECT_NE(compiled, "Not available");
        EXPECT_EQ(compiled.size(), std::string("hh:mm:ss dd-Mon-yyyy").size()) << compiled;
        EXPECT_FALSE(versions->Text(0, 0).empty());
        EXPECT_EQ(versions->Text(0, 2).size(), 8u) << versions->Text(0, 2);
        EXPECT_EQ(versions->Text(1, 2), versions->Text(0, 2)) << "the downloaded code runs";
        zamsheet::Screenshot(*sheet, "diagnosis-versions");

        zamsheet::ClickTab(*sheet, 2);
        QListWidget* list = sheet->GetLockedPage()->GetList();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), "COUNT");
        // Known in the project as an internal variable: unlocked as one.
        const Zam_CLockUnLockVar::Resolved count = sheet->GetLockedPage()->Resolve("COUNT");
        EXPECT_TRUE(count.ok && !count.io && count.display == "COUNT");
        EXPECT_FALSE(sheet->GetLockedPage()->Resolve("NO_SUCH_VARIABLE").ok);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        zamsheet::Screenshot(*sheet, "diagnosis-locked-variables");
        QTest::mouseClick(sheet->GetLockedPage()->GetUnlockButton(), Qt::LeftButton);
        zamsheet::Settle();
        EXPECT_EQ(list->count(), 0);
        EXPECT_FALSE(sheet->GetLockedPage()->GetUnlockButton()->isEnabled());
        Wib_CStringList names;
        EXPECT_EQ(debug->GetIOLockVarList("Config1", "Res1", &names, 0), 20);
        EXPECT_TRUE(names.empty()) << testing::PrintToString(names);
        zamsheet::ClickTab(*sheet, 1);
        zamsheet::Screenshot(*sheet, "diagnosis-system-variables");
        QTest::keyClick(sheet, Qt::Key_Escape);
        driven = true;
    });
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_DIAGNOSIS));
    EXPECT_TRUE(driven);
    // Closed, the diagnosis ended on the debugger's side; the command is
    // offered again.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->IsCommandEnabled(ZAM_CMD_DIAGNOSIS));

    // Debugging ends while the sheet is open: the frame closes it.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(qobject_cast<Zam_CDiagnosticSheet*>(QApplication::activeModalWidget()), nullptr);
        ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
        closed = true;
    });
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_DIAGNOSIS));
    EXPECT_TRUE(closed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandEnabled(ZAM_CMD_DIAGNOSIS));
}

// Res1 with the sample target's eight-input board DI8 at index 0, every
// channel free: each holds its implicit variable, "_IO_IX0_0" to
// "_IO_IX0_7", as the project database plugs an instance.
class IoDiagnosisRoadTest : public DebugModeRoadTest {
protected:
    void ChangeSample() override {
        constexpr int32_t kInstance = 10, kDi8 = 1, kRes1 = 1, kGlobalScope = 1, kBoolType = 1, kInput = 1,
                          kImplicitIo = 4;
        project.Run("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels, "
                    "Virtual, [Order]) VALUES (10, 1, 1, 0, 8, 0, 1)");
        for (int32_t channel = 0; channel < 8; ++channel) {
            const std::string name = "_IO_IX0_" + std::to_string(channel);
            project.AddVariable(name, kRes1, kGlobalScope, kBoolType, kInput, kImplicitIo);
            Wire(name, "%IX0." + std::to_string(channel), kInstance, kDi8, channel);
        }
    }
};

// A free channel's implicit variable locked on the target is an I/O
// variable named after its channel; Unlock releases it by the target's name.
TEST_F(IoDiagnosisRoadTest, ALockedFreeChannelIsNamedByItsChannelAndUnlocked) {
    ASSERT_NO_FATAL_FAILURE(SelectResourceBox("Res1"));
    Wib_CDebug* debug = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartDebugging(debug));
    InstalledForms forms;
    std::string raw;
    ASSERT_NO_FATAL_FAILURE(LockFromSpyList("Counter", "_IO_IX0_1", "diagnosis-spy-list-lock-io", &raw));

    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<Zam_CDiagnosticSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        zamsheet::ClickTab(*sheet, 2);
        Zam_CLockUnLockVar* page = sheet->GetLockedPage();
        const Zam_CLockUnLockVar::Resolved resolved = page->Resolve(raw);
        EXPECT_TRUE(resolved.ok && resolved.io) << raw;
        EXPECT_EQ(resolved.display, "%IX0.1") << raw;
        QListWidget* list = page->GetList();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), raw) << "an I/O variable shows the target's name";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        zamsheet::Screenshot(*sheet, "diagnosis-locked-io-channel");
        QTest::mouseClick(page->GetUnlockButton(), Qt::LeftButton);
        zamsheet::Settle();
        EXPECT_EQ(list->count(), 0);
        Wib_CStringList names;
        EXPECT_EQ(debug->GetIOLockVarList("Config1", "Res1", &names, 0), 20);
        EXPECT_TRUE(names.empty()) << testing::PrintToString(names);
        QTest::keyClick(sheet, Qt::Key_Escape);
        driven = true;
    });
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_DIAGNOSIS));
    EXPECT_TRUE(driven);
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
}

// The breakpoints page lists the editors' breakpoints of the resource under
// their program's name; without a debugger the refresh leaves the system
// variables empty.
TEST_F(DebugModeRoadTest, TheDiagnosisListsTheBreakpointsOfItsResource) {
    ASSERT_NO_FATAL_FAILURE(AddCounterBreakpoint());
    Zam_CDiagnosticSheet sheet("Config1", Resource("Res1"), "Diagnosis", [] { return nullptr; });
    sheet.show();
    zamsheet::Settle();
    sheet.OnRefreshTimer();
    EXPECT_EQ(sheet.GetRefreshCount(), 0);
    EXPECT_EQ(sheet.GetSystemVarPage()->GetGrid()->GetCellText(1, 1).toStdString(), "");
    zamsheet::ClickTab(sheet, 3);
    QListWidget* breakpoints = sheet.GetBreakpointsPage()->GetList();
    ASSERT_EQ(breakpoints->count(), 1);
    const std::string line = breakpoints->item(0)->text().toStdString();
    EXPECT_EQ(line.rfind("Counter: line ", 0), 0u) << line;
    EXPECT_EQ(line.find("**disabled**"), std::string::npos) << line;
    zamsheet::Screenshot(sheet, "diagnosis-breakpoints");
    sheet.reject();
}

}  // namespace debug_mode_road_test
