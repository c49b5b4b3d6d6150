// The chart's debug display in test mode: the variables registered with
// the reader, the active steps and breakpoint marks following what the
// reader reports, the breakpoint requests sent to the workbench, and the
// lists emptied when test mode ends.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDebugDisplay.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Yim/Yim_SpyFile.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

namespace um = plat::usermsg;

using Request = std::tuple<uint32_t, int32_t, std::string>;

class LyrsfcDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install_ = std::make_unique<zamtest::Installation>();
        auto& env = install_->Env();
        env.Set("VELMORA_VOK_HOOKS", "VekHooksRecorder");
        env.Set("VELMORA_VOK_RECORD", env.Path("hooks.log"));
        VokReloadHooksModule();
        um::SetSink(&messages_);
        Lyrsf_CDebugDisplay::SetSender([this](uint32_t message, int32_t code, const std::string& text) {
            sent_.emplace_back(message, code, text);
            return 1;
        });
        // The SFC program "Fill" of Config1/Res1: S1, T1 and S2, in place
        // of the sample's own Fill.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "DELETE FROM POUs WHERE RefPOUs = 120; DELETE FROM Programs WHERE RefPOUs = 120;"
                               "DELETE FROM Symbols WHERE RefResourcePOU = 120;"
                               "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, "
                               "RefLanguage, RefLocalization, \"Order\", Comment) VALUES (110, 'Fill', 1, 1, "
                               "'Fill', 1, 4, 2, '');"
                               "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (110, 1, 0);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        const std::string path = install_->SampleProject() + "/Config1/Res1/Fill.stf";
        zamtest::WriteText(path, zamtest::ReadText(LYRSFC_TEST_DATA "/Fill.stf"));
        app_ = std::make_unique<Lyrsf_CApp>();
        ASSERT_TRUE(app_->InitInstance({path}));
        view_ = app_->GetMainFrame()->GetActiveChartView();
        ASSERT_NE(view_, nullptr);
        display_ = Lyrsf_CDebugDisplay::Of(view_);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        app_.reset();
        Lyrsf_CDebugDisplay::SetSender(nullptr);
        QeshDisconnect();
        um::SetSink(nullptr);
        VokReloadHooksModule();
        install_.reset();
    }
    Lyrsf_CDoc* Doc() const { return view_->GetDocument(); }
    Lyrsf_CElt* Named(const std::string& name) const {
        for (Lyrsf_CElt* e : Doc()->GetElements())
            if (e->GetName() == name) return e;
        return nullptr;
    }
    void Select(const std::string& name) { Doc()->GetContext().SelectList({Named(name)}); }
    void EnterTestMode() { ASSERT_EQ(app_->GetMainFrame()->SetTestMode(1, 1), 1); }

    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Lyrsf_CApp> app_;
    um::CollectingMessages messages_;
    Lyrsf_CView* view_ = nullptr;
    Lyrsf_CDebugDisplay* display_ = nullptr;
    std::vector<Request> sent_;
};

TEST_F(LyrsfcDebugTest, ActiveStepsFollowTheReaderAndLeavingTestModeEmptiesThem) {
    EXPECT_FALSE(display_->IsRunning());
    // The step tool taken before debugging gives way to the select tool.
    QTest::keyClick(view_, Qt::Key_F3);
    ASSERT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolStep);
    EnterTestMode();
    ASSERT_TRUE(display_->IsRunning());
    EXPECT_EQ(view_->GetCurrentToolKind(), Lyrsf_CView::kToolSelect);
    EXPECT_EQ(display_->GetConfigurationName(), "Config1");
    EXPECT_EQ(display_->GetResourceName(), "Res1");
    // Plain variables: activity and breakpoint state of each step, the
    // breakpoint state of the transition.
    std::vector<std::string> names = display_->GetRegisteredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"S1.S@Fill", "S1.X@Fill", "S2.S@Fill", "S2.X@Fill", "T1.S@Fill"}));

    Lyrsf_CElt* s1 = Named("S1");
    Lyrsf_CElt* s2 = Named("S2");
    ASSERT_TRUE(s1 && s2);
    // The reader hands names without the resource part; "TRUE" in any case
    // is active, any other text inactive.
    display_->OnValueChanged("S1.X", "TRUE");
    display_->OnValueChanged("S2.x", "true");
    display_->OnValueChanged("S2.X", "TRUE");  // already active: listed once
    EXPECT_EQ(display_->GetActiveList(), (Lyrsf_CEltList{s1, s2}));
    EXPECT_TRUE(Doc()->GetContext().IsActive(s1));
    display_->OnValueChanged("S1.X", "1");
    EXPECT_EQ(display_->GetActiveList(), (Lyrsf_CEltList{s2}));
    // Names of no element and the transition's activity change nothing.
    display_->OnValueChanged("S9.X", "TRUE");
    display_->OnValueChanged("T1.X", "TRUE");
    EXPECT_EQ(display_->GetActiveList(), (Lyrsf_CEltList{s2}));

    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    app_->GetMainFrame()->show();
    QApplication::processEvents();
    app_->GetMainFrame()->grab().save(QString::fromStdString((folder / "lyrsfc_debug_active.png").string()));

    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
    EXPECT_FALSE(display_->IsRunning());
    EXPECT_TRUE(display_->GetActiveList().empty());
    EXPECT_FALSE(Doc()->GetContext().IsActive(s2));
    // Outside test mode the reader's late reports are not taken.
    display_->OnValueChanged("S1.X", "TRUE");
    EXPECT_TRUE(display_->GetActiveList().empty());
}

TEST_F(LyrsfcDebugTest, BreakpointRequestsAndTheMarksTheReaderReports) {
    Select("S1");
    // Without a reader nothing is sent.
    EXPECT_FALSE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdSetActivation));
    EXPECT_TRUE(sent_.empty());

    EnterTestMode();
    Lyrsf_CElt* s1 = Named("S1");
    Lyrsf_CElt* t1 = Named("T1");
    ASSERT_TRUE(s1 && t1);
    // The frame's commands go to the active chart's display.
    Lyrsf_CMainFrame* frame = app_->GetMainFrame();
    EXPECT_TRUE(frame->IsCommandEnabled(Lyrsf_CDebugDisplay::kCmdSetActivation));
    EXPECT_FALSE(frame->IsCommandEnabled(Lyrsf_CDebugDisplay::kCmdRemove));
    EXPECT_FALSE(frame->IsCommandEnabled(Lyrsf_CDebugDisplay::kCmdRemoveAll));
    frame->RouteCommand(Lyrsf_CDebugDisplay::kCmdSetActivation);
    frame->RouteCommand(Lyrsf_CDebugDisplay::kCmdSetDeactivation);
    EXPECT_EQ(sent_, (std::vector<Request>{{1048, 1, "Config1/Res1/S1@Fill"}, {1048, 2, "Config1/Res1/S1@Fill"}}));
    // The request alone marks nothing.
    EXPECT_EQ(s1->GetMark(), 0);
    EXPECT_TRUE(display_->GetBreakpointList().empty());

    // The reader's report sets the mark; a second state keeps it.
    display_->OnValueChanged("S1.S", "1");
    EXPECT_EQ(s1->GetMark(), 1);
    EXPECT_EQ(display_->GetBreakpointList(), (Lyrsf_CEltList{s1}));
    EXPECT_TRUE(Doc()->GetContext().HasBreakpoint(s1));
    display_->OnValueChanged("S1.S", "2");
    EXPECT_EQ(s1->GetMark(), 1);
    EXPECT_EQ(display_->GetBreakpointCount(), 1);
    EXPECT_FALSE(display_->IsCommandEnabled(Lyrsf_CDebugDisplay::kCmdSetActivation));
    EXPECT_TRUE(display_->IsCommandEnabled(Lyrsf_CDebugDisplay::kCmdRemove));
    // A marked step asks no second breakpoint.
    EXPECT_FALSE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdSetActivation));

    // The transition: its own commands and mark 4.
    Select("T1");
    sent_.clear();
    ASSERT_TRUE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdSetTransition));
    ASSERT_TRUE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdClearTransition));
    EXPECT_FALSE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdRemove));
    display_->OnValueChanged("T1.S", "4");
    EXPECT_EQ(t1->GetMark(), 4);
    ASSERT_TRUE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdRemove));
    ASSERT_TRUE(display_->OnCommand(Lyrsf_CDebugDisplay::kCmdRemoveAll));
    EXPECT_EQ(sent_, (std::vector<Request>{{1048, 4, "Config1/Res1/T1@Fill"},
                                           {1048, 8, "Config1/Res1/T1@Fill"},
                                           {1048, 16, "Config1/Res1/T1@Fill"},
                                           {1048, 32, "Config1/Res1"}}));
    // The debug menu of a transition.
    QMenu menu;
    ASSERT_TRUE(display_->BuildContextMenu(menu));
    QStringList texts;
    for (QAction* a : menu.actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Set breakpoint", "Clear &transtion", "&Remove Breakpoint",
                                  "Remove &all breakpoints"}));
    // A state that gives no mark takes it away.
    display_->OnValueChanged("T1.S", "0");
    display_->OnValueChanged("S1.S", "7");
    EXPECT_EQ(t1->GetMark(), 0);
    EXPECT_EQ(s1->GetMark(), 0);
    EXPECT_TRUE(display_->GetBreakpointList().empty());
    EXPECT_EQ(display_->GetBreakpointCount(), 0);
    // Two elements selected: no menu.
    Doc()->GetContext().SelectList({s1, t1});
    QMenu none;
    EXPECT_FALSE(display_->BuildContextMenu(none));
}

// The breakpoint the reader reports on a step is drawn after its kind: a
// red disc for a break on activation, a red ring for one on deactivation,
// nothing once it is gone.
TEST_F(LyrsfcDebugTest, ActivationAndDeactivationBreakpointsHaveTheirOwnMarks) {
    EnterTestMode();
    Lyrsf_CMainFrame* frame = app_->GetMainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const auto drawn = [this](const char* state) {
        display_->OnValueChanged("S1.S", state);
        view_->repaint();
        return view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto red = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(200, 0, 0);
        return n;
    };
    // A mark stays until a state without one: each kind from none.
    const QImage none = drawn("0");
    const QImage deactivation = drawn("2");
    EXPECT_EQ(Named("S1")->GetMark(), 2);
    EXPECT_EQ(drawn("0"), none);
    const QImage activation = drawn("1");
    EXPECT_EQ(Named("S1")->GetMark(), 1);
    EXPECT_EQ(red(none), 0);
    EXPECT_GT(red(deactivation), 8);
    EXPECT_GT(red(activation), 2 * red(deactivation));
    EXPECT_NE(activation, deactivation);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    deactivation.save(
        QString::fromStdString((folder / "lyrsfc_breakpoint_deactivation.png").string()));
    activation.save(QString::fromStdString((folder / "lyrsfc_breakpoint_activation.png").string()));
}

TEST_F(LyrsfcDebugTest, PackedVariablesCarryActivityAndMarkInTheirBits) {
    display_->SetPacked(true);
    EnterTestMode();
    std::vector<std::string> names = display_->GetRegisteredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"S1@Fill", "S2@Fill", "T1@Fill"}));
    Lyrsf_CElt* s1 = Named("S1");
    Lyrsf_CElt* s2 = Named("S2");
    Lyrsf_CElt* t1 = Named("T1");
    // 129 = hex 81: active, breakpoint on activation; 65 = hex 41: active,
    // on deactivation; 128 on a transition: its breakpoint.
    display_->OnValueChanged("S1", "129");
    display_->OnValueChanged("S2", "65");
    display_->OnValueChanged("T1", "128");
    EXPECT_EQ(display_->GetActiveList(), (Lyrsf_CEltList{s1, s2}));
    EXPECT_EQ(s1->GetMark(), 1);
    EXPECT_EQ(s2->GetMark(), 2);
    EXPECT_EQ(t1->GetMark(), 4);
    // 2: inactive, no breakpoint.
    display_->OnValueChanged("S1", "2");
    EXPECT_EQ(display_->GetActiveList(), (Lyrsf_CEltList{s2}));
    EXPECT_EQ(s1->GetMark(), 0);
    EXPECT_EQ(display_->GetBreakpointCount(), 2);

    // Breakpoints left when the chart goes: asked, and Yes removes them all.
    messages_.Clear();
    sent_.clear();
    messages_.ScriptAnswers({um::IDYES});
    app_.reset();
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Do you want to remove breakpoints ?");
    EXPECT_EQ(messages_.Entries()[0].flags, um::MB_YESNO | um::MB_ICONQUESTION);
    EXPECT_EQ(sent_, (std::vector<Request>{{1048, 32, "Config1/Res1"}}));
}

TEST_F(LyrsfcDebugTest, AnInstanceChartClosesWhenTestModeEnds) {
    Doc()->m_strInstance = "Main.Fill1@Res1";
    EnterTestMode();
    ASSERT_TRUE(display_->IsRunning());
    std::vector<std::string> names = display_->GetRegisteredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.front(), "Main.Fill1.__S1.S@Res1");
    QPointer<QWidget> window = view_->parentWidget();
    while (window && !qobject_cast<QMdiSubWindow*>(window.data())) window = window->parentWidget();
    ASSERT_TRUE(window && window->isVisibleTo(app_->GetMainFrame()));
    ASSERT_EQ(app_->GetMainFrame()->SetTestMode(0, 0), 1);
    // The window goes once the notice is handled.
    QApplication::processEvents();
    EXPECT_TRUE(!window || !window->isVisibleTo(app_->GetMainFrame()));
    EXPECT_EQ(app_->GetMainFrame()->GetActiveDocument(), nullptr);
}

}  // namespace

// Alt+F8, Alt+F9 and Alt+F10 in test mode ask the workbench for a single
// step, a step into and one cycle of the chart's resource (request 10:
// configuration, resource, button 0, 1 or 5) while it is stopped, halted at
// a breakpoint or at a step; running, or outside test mode, they ask
// nothing.
TEST_F(LyrsfcDebugTest, AltF8F9F10StepTheResourceWhileItIsHalted) {
    vekdbg::RecordingLink link;
    Vek_SetWorkbenchLink(&link);
    Lyrsf_CMainFrame* frame = app_->GetMainFrame();
    frame->show();
    QApplication::setActiveWindow(frame);
    const auto steps = [&](Qt::Key key) {
        link.requests.clear();
        view_->setFocus();
        QTest::keyClick(view_, key, Qt::AltModifier);
        std::vector<std::vector<int32_t>> sent;
        for (const vekdbg::Request& r : link.requests) {
            if (r.kind != 10) continue;
            std::vector<int32_t> fields(r.data.size() / sizeof(int32_t));
            std::memcpy(fields.data(), r.data.data(), fields.size() * sizeof(int32_t));
            sent.push_back(fields);
        }
        return sent;
    };
    const std::pair<Qt::Key, int32_t> keys[] = {{Qt::Key_F8, 0}, {Qt::Key_F9, 1}, {Qt::Key_F10, 5}};
    Doc()->SetStepDebugState(2);
    for (const auto& [key, button] : keys) EXPECT_TRUE(steps(key).empty()) << button;
    EnterTestMode();
    for (const auto& [key, button] : keys) {
        const std::vector<int32_t> step{Doc()->m_lRefConfiguration, Doc()->m_lRefResource, button};
        for (const auto& [state, stepped] : {std::pair{2, true}, std::pair{4, true}, std::pair{14, true},
                                             std::pair{1, false}, std::pair{0, false}}) {
            Doc()->SetStepDebugState(state);
            EXPECT_EQ(steps(key),
                      stepped ? std::vector<std::vector<int32_t>>{step} : std::vector<std::vector<int32_t>>{})
                << button << " " << state;
        }
    }
    Vek_SetWorkbenchLink(nullptr);
}

// Closing the editor while it debugs keeps the spied variables in the
// project's spy file for the next debugging.
TEST_F(LyrsfcDebugTest, ClosingWhileDebuggingKeepsTheSpiedVariables) {
    EnterTestMode();
    Yim_CTextDebugList* spy = app_->GetMainFrame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    const _s_spy pump{.strPouName = "Fill", .strProjectPath = install_->SampleProject(), .strConfName = "Config1",
                      .strResName = "Res1", .strVarName = "Pump"};
    ASSERT_EQ(spy->InitAndAddVariable(pump, 0), 1);
    app_->GetMainFrame()->close();
    const std::vector<yim::SpyVariable> kept = yim::ReadSpyFile(install_->SampleProject());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Pump");
}
