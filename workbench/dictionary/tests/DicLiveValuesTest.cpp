// The dictionary list while the workbench simulates the sample: the live
// value of Count changes in its column, Return on it opens the debugger's
// write dialog, Spy Selection puts it into the main frame's spy list, and
// only the rows on screen are watched as the list scrolls; Debug FB opens
// the block of an instance row in its editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>

#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "debugger/forms/WibForms_CWriteForms.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "debugger/reader/Wib_IReadVarWindow.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "dictionary/list/Kejlist_CListCtrl.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "workbench/debugmode/tests/FrameRoadFixture.h"
#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace dic_live_values_test {

// Records the write dialogs asked for and shows each in the debugger's own
// form, which a person looks at (its name line kept, a screenshot left) and
// closes with Escape.
class RecordingWriteDialogs : public Wib_IReadVarDialogs {
public:
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) override {
        asked.push_back(dialog);
        QTimer::singleShot(100, [this] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form) return;
            if (auto* name = form->findChild<QLabel*>(QStringLiteral("5308"))) shownName = name->text().toStdString();
            QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
            form->grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-write-dialog.png");
            QTest::keyClick(form, Qt::Key_Escape);
        });
        return m_forms.AskWrite(dialog);
    }
    std::vector<Wib_SWriteDialog> asked;
    std::string shownName;

private:
    WibForms_CWriteForms m_forms;
};

class Host : public Kejdata_IHost {
public:
    Ruk_CDataServer* GetDataServer() override { return server; }
    Ruk_CDataServer* server = nullptr;
};

class DicLiveValuesTest : public zam_frame_road::FrameRoadFixture {
protected:
    void TearDown() override {
        Wib_SetReadVarDialogs(nullptr);
        Kejdata_SetHost(nullptr);
        Kejlist_CBaseListCtrl::SetDebug(0);
        FrameRoadFixture::TearDown();
    }
    // The document's tree read, its Counter node's variables in the list.
    static void ShowCounter(Dic_CDoc& document) {
        document.InitTree();
        Ruk_CNodeTree* counter = nullptr;
        for (auto* node : document.GetTree().GetNodes().OfType<Ruk_CNodeTree>())
            if (node->m_strName == "Counter") counter = node;
        ASSERT_NE(counter, nullptr);
        document.GetTree().ChangeSel(counter, KEJDATA_TAB_VARIABLES, 1);
    }
};

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (done()) return true;
        QTest::qWait(50);
    }
    return done();
}

TEST_F(DicLiveValuesTest, CountChangesLiveAndGoesToTheWriteDialogAndTheSpyList) {
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    RecordingWriteDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    Host host;
    host.server = structure.GetDataServer();
    Kejdata_SetHost(&host);
    {
        Dic_CDoc document(host.server, DIC_SCOPE_VARIABLES, "", "");
        Dic_CViewList view(document, nullptr);
        view.SetMainFrame(frame.get());
        view.GetList().SetServer(host.server);
        view.resize(1200, 400);
        view.show();
        document.AttachViews(nullptr, &view);
        ASSERT_NO_FATAL_FAILURE(ShowCounter(document));
        view.DebugModeChanged(true, project_);

        Kejlist_CListCtrl& list = view.GetList();
        const Kejlist_SColumns& columns = list.GetColumns();
        EXPECT_EQ(list.GetColumnCount(), 17);  // the three live-value columns
        EXPECT_EQ(list.GetColumnInfo(columns.logicalValue)->m_strTitle, "Logical Value");
        CDicRowObj* count = nullptr;
        for (CDicRowObj* row : list.GetDataRows())
            if (row->GetCellText(0) == "Count") count = row;
        ASSERT_NE(count, nullptr);
        std::string first;
        ASSERT_TRUE(WaitFor(
            [&] {
                view.RefreshLiveValues();
                const std::string value = count->GetCellText(columns.logicalValue);
                if (first.empty()) first = value;
                return !first.empty() && !value.empty() && value != first;
            },
            5000))
            << count->GetCellText(columns.logicalValue);
        QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
        view.grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-live-values.png");

        // Return on the row: the write dialog of Count.
        list.setFocus();
        list.setCurrentIndex(list.IndexOf(count, 0));
        QTest::keyClick(&list, Qt::Key_Return);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        // Named as the dictionary spells it, not as the reader keys it.
        EXPECT_EQ(dialogs.asked[0].name, "Count");
        EXPECT_EQ(dialogs.shownName, "Count");

        // Spy selection: the spy list takes it.
        list.SetLineMode(1);
        list.SelectItem(count);
        list.SpySel();
        Yim_CTextDebugList* spy = frame->GetSpyList();
        ASSERT_EQ(spy->GetCount(), 1u);
        EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName), "Count");

        // Count locked from elsewhere: the list marks it once the debugger
        // reports it, and the main frame's filter shows it alone.
        Qip_VariablesList locker;
        locker.SetProject(project_);
        ASSERT_EQ(locker.AddVariable(1, plat::text::ToUpperAscii(count->m_strConfigName),
                                     plat::text::ToUpperAscii(count->m_strResName), "COUNT"),
                  0);
        ASSERT_EQ(locker.LockIo(1), 0);
        ASSERT_TRUE(WaitFor(
            [&] {
                view.FollowLocksAndFilter();
                return count->GetCellText(columns.locked) == "Yes";
            },
            5000));
        auto shownNames = [&list] {
            std::vector<std::string> names;
            for (CDicRowObj* row : list.GetDataRows()) names.push_back(row->GetCellText(0));
            return names;
        };
        frame->SetDisplayFilter(1);
        view.FollowLocksAndFilter();
        EXPECT_EQ(shownNames(), std::vector<std::string>{"Count"});
        frame->SetDisplayFilter(2);
        view.FollowLocksAndFilter();
        EXPECT_EQ(shownNames(), (std::vector<std::string>{"MaxCount", "Wrapped", "Increment"}));
        frame->SetDisplayFilter(0);
        view.FollowLocksAndFilter();
        EXPECT_EQ(shownNames().size(), 4u);
        EXPECT_EQ(locker.UnlockIo(1), 0);

        // Hexadecimal integers: MaxCount (100) is read again in the new form.
        CDicRowObj* maxCount = nullptr;
        for (CDicRowObj* row : list.GetDataRows())
            if (row->GetCellText(0) == "MaxCount") maxCount = row;
        ASSERT_NE(maxCount, nullptr);
        view.RefreshLiveValues();
        EXPECT_EQ(maxCount->GetCellText(columns.logicalValue), "100");
        view.SetFormats(16, 0);
        EXPECT_NE(maxCount->GetCellText(columns.logicalValue).find("64"), std::string::npos)
            << maxCount->GetCellText(columns.logicalValue);
        view.SetFormats(10, 0);

        auto shown = [&list](const std::string& name) -> CDicRowObj* {
            for (CDicRowObj* row : list.GetDataRows())
                if (row->GetCellText(0) == name) return row;
            return nullptr;
        };
        // Values come with the reader's notices alone. A boolean value reads
        // in its colour.
        CDicRowObj* wrapped = shown("Wrapped");
        ASSERT_NE(wrapped, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !wrapped->GetCellText(columns.logicalValue).empty(); }, 5000));
        const std::string wrappedValue = wrapped->GetCellText(columns.logicalValue);
        ASSERT_TRUE(wrappedValue == "TRUE" || wrappedValue == "FALSE") << wrappedValue;
        EXPECT_EQ(wrapped->GetCell(columns.logicalValue)->GetTextColor(),
                  wrappedValue == "TRUE" ? list.m_crDebugTrue : list.m_crDebugFalse);

        // Only the rows on screen are declared to the reader. A scroll
        // withdraws the rows that left the screen once the list has rested
        // for the timer delay (their cells emptied) and declares the rows
        // scrolled to.
        const std::string settings = project_ + "/DicScroll.ini";
        plat::profile::WriteString(settings, "Settings", "DICTimerDelay", "300");
        list.SetPaths(settings, project_);
        ASSERT_EQ(list.GetTimerDelay(), 300);
        const int rowHeight = list.visualRect(list.IndexOf(shown("Count"))).height();
        ASSERT_GT(rowHeight, 0);
        list.setFixedHeight(list.height() - list.viewport()->height() + 2 * rowHeight);
        ASSERT_TRUE(WaitFor([&] { return list.viewport()->height() <= 2 * rowHeight && !list.IsScrollTimerRunning(); },
                            5000));
        CDicRowObj* top = shown("Count");
        CDicRowObj* last = shown("Increment");
        ASSERT_TRUE(top && last);
        EXPECT_EQ(list.FindDebugVar(top), 1);
        EXPECT_EQ(list.FindDebugVar(last), 0);
        EXPECT_EQ(list.GetDeclaredCount(), 2u);
        Wib_CReadVar* reader = view.GetReader();
        ASSERT_NE(reader, nullptr);
        const std::string countKey = Wib_CReadVar::MakeKey(top->m_strConfigName, top->m_strResName, "COUNT");
        ASSERT_NE(reader->FindIdOfVar(countKey), -1);
        ASSERT_TRUE(WaitFor([&] { return !top->GetCellText(columns.logicalValue).empty(); }, 5000));

        list.setFocus();
        QTest::keyClick(&list, Qt::Key_End);
        // Scrolling: nothing changes before the list rests.
        EXPECT_EQ(list.IsScrollTimerRunning(), 1);
        EXPECT_EQ(list.IsReadAllowed(), 0);
        EXPECT_EQ(list.FindDebugVar(top), 1);
        EXPECT_NE(reader->FindIdOfVar(countKey), -1);
        ASSERT_TRUE(WaitFor([&] { return !list.IsScrollTimerRunning(); }, 5000));
        EXPECT_EQ(list.IsReadAllowed(), 1);
        EXPECT_EQ(list.FindDebugVar(top), 0);
        EXPECT_EQ(reader->FindIdOfVar(countKey), -1);
        EXPECT_EQ(top->GetCellText(columns.logicalValue), "");
        EXPECT_EQ(list.FindDebugVar(last), 1);
        EXPECT_EQ(list.GetDeclaredCount(), 2u);
        EXPECT_TRUE(WaitFor([&] { return !last->GetCellText(columns.logicalValue).empty(); }, 5000));
        view.grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-live-values-scrolled.png");

        view.DebugModeChanged(false, project_);
        EXPECT_EQ(list.GetColumnCount(), 14);
        document.AttachViews(nullptr, nullptr);
    }
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
}

// The sample with a function block Ramp (ST) of Res1 and an instance Ramp1
// of it local to Counter, written after the build (the dictionary and the
// password module read them from the project database).
class DicDebugFBTest : public DicLiveValuesTest {
protected:
    void PrepareProject() override {
        DicLiveValuesTest::PrepareProject();
        constexpr int32_t kRes1 = 1, kCounter = 101, kBlock = 3, kSt = 2, kLocal = 2, kInternal = 3,
                          kInstance = 2;
        const int32_t ramp = project.AddPou(kRes1, "Ramp", kBlock, kSt, 2);
        project.AddVariable("Ramp1", kCounter, kLocal, ramp, kInternal, kInstance);
    }
};

TEST_F(DicDebugFBTest, DebugFBOpensTheInstancesBlockOnlyWhileDebuggingOnAnInstanceRow) {
    const std::string record = env_.Path("vek.log");
    const pid_t editor = zam_standin::StartOpenEditor(record, 60000);
    ASSERT_GT(editor, 0);
    auto opens = [&record] {
        std::vector<std::string> found;
        for (const std::string& line : zam_standin::RecordLines(record))
            if (line.rfind("open ", 0) == 0) found.push_back(line);
        return found;
    };
    Host host;
    host.server = structure.GetDataServer();
    Kejdata_SetHost(&host);
    {
        DIC_CChildFrame dic(nullptr, std::make_unique<Dic_CDoc>(host.server, DIC_SCOPE_VARIABLES, "", ""));
        Dic_CDoc& document = dic.GetDocument();
        Dic_CViewList& view = dic.GetListView();
        view.GetList().SetServer(host.server);
        dic.resize(1200, 400);
        dic.show();
        dic.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dic));
        ASSERT_NO_FATAL_FAILURE(ShowCounter(document));
        Kejlist_CListCtrl& list = view.GetList();
        auto row = [&list](const std::string& name) -> CDicRowObj* {
            for (CDicRowObj* r : list.GetDataRows())
                if (r->GetCellText(0) == name) return r;
            return nullptr;
        };
        // Debug FB as the main frame and the right-button menu offer it.
        auto enabled = [&] {
            frame->UpdateCommandStates();
            std::unique_ptr<QMenu> menu = dic.MakeContextMenu();
            QAction* entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == ZAM_CMD_DEBUG_FB) entry = action;
            EXPECT_NE(entry, nullptr);
            EXPECT_EQ(entry && entry->text() == QStringLiteral("Debug FB"), true);
            return std::make_pair(frame->IsCommandEnabled(ZAM_CMD_DEBUG_FB), entry && entry->isEnabled());
        };
        auto focusOn = [&](const std::string& name) {
            list.setFocus();
            ASSERT_NE(row(name), nullptr) << name;
            list.setCurrentIndex(list.IndexOf(row(name), 0));
            ASSERT_EQ(QApplication::focusWidget(), &list);
        };
        struct Case {
            const char* row;
            bool debugging, enabled;
        };
        const Case cases[] = {
            {"Ramp1", false, false},
            {"Count", true, false},
            {"Increment", true, false},
            {"Ramp1", true, true},
        };
        for (const Case& c : cases) {
            if (c.debugging && Kejlist_CBaseListCtrl::IsDicBaseDebug() == 0) {
                ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
                ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
                view.DebugModeChanged(true, project_);
            }
            ASSERT_NO_FATAL_FAILURE(focusOn(c.row));
            EXPECT_EQ(enabled(), std::make_pair(c.enabled, c.enabled)) << c.row << " " << c.debugging;
            // A disabled command asks nothing (the opens below come first).
            if (!c.enabled) frame->RouteCommand(ZAM_CMD_DEBUG_FB);
        }
        // The focus elsewhere: enabled while debugging, and nothing opens.
        dic.GetTreeView().setFocus();
        ASSERT_NE(QApplication::focusWidget(), &list);
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->IsCommandEnabled(ZAM_CMD_DEBUG_FB));
        EXPECT_TRUE(frame->RouteCommand(ZAM_CMD_DEBUG_FB));
        ASSERT_NO_FATAL_FAILURE(focusOn("Ramp1"));
        QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
        dic.grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-debug-fb.png");

        // On Ramp1: the menu entry, then the command, each ask the services
        // module to open Ramp's source for the instance Ramp1 of Counter;
        // nothing was asked before.
        const std::string source = project_ + "/Config1/Res1/Ramp.stf";
        const std::string opened = "open 1 " + source + " Ramp1@Counter " + source;
        std::unique_ptr<QMenu> menu = dic.MakeContextMenu();
        menu->grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-debug-fb-menu.png");
        for (QAction* action : menu->actions())
            if (action->data().toInt() == ZAM_CMD_DEBUG_FB) action->trigger();
        ASSERT_TRUE(WaitFor([&] { return opens().size() == 1; }, 5000)) << testing::PrintToString(opens());
        EXPECT_EQ(opens(), std::vector<std::string>{opened});
        EXPECT_TRUE(frame->RouteCommand(ZAM_CMD_DEBUG_FB));
        ASSERT_TRUE(WaitFor([&] { return opens().size() == 2; }, 5000)) << testing::PrintToString(opens());
        EXPECT_EQ(opens().back(), opened);

        view.DebugModeChanged(false, project_);
        ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
        frame->UpdateCommandStates();
        EXPECT_FALSE(frame->IsCommandEnabled(ZAM_CMD_DEBUG_FB));
        document.AttachViews(nullptr, nullptr);
    }
    ZAM_QESH(QeshCloseAllEditors, 0);
    ::waitpid(editor, nullptr, 0);
}

}  // namespace dic_live_values_test
