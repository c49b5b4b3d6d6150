// The dictionary window in the workbench on the sample: Ctrl+D opens it, a
// click on a node of the tree fills the list, keys copy rows and edit and
// save a value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include <sqlite3.h>

#include "controls/Pog/Pog.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "dictionary/list/Kejlist_CListCtrl.h"
#include "platform/codepage/CodePage.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/requests/Zam_CHookMenu.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace dic_window_test {

using Strings = std::vector<std::string>;

class DicWindowTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
    }
    void Start(const std::vector<std::string>& arguments = {}) {
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(true);
        ASSERT_EQ(app_->InitInstance(arguments), 1);
        frame_ = app_->GetMainFrame();
        frame_->resize(1280, 800);
        frame_->show();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        frame_->UpdateCommandStates();
    }
    // Clicks the caption of that resource's box in the architecture view;
    // the document, with the resource selected.
    Zam_CDocArchitecture* ClickResourceBox(const std::string& name) {
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        Zam_CViewArchitecture* view = document ? document->GetActiveView() : nullptr;
        Zam_CProjectElement* resource = app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE);
        Zam_CBoxItem* box = nullptr;
        if (view && resource)
            for (Zam_CGraphItem* item : view->GetItems())
                if (item && item->GetElement() == resource) box = dynamic_cast<Zam_CBoxItem*>(item);
        EXPECT_NE(box, nullptr) << name;
        if (!box) return nullptr;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ViewToClient(box->CaptionRect().center()));
        EXPECT_EQ(document->GetSelectedElement(), resource);
        return document;
    }
    // Ctrl+D, then the posted notifications of the tree.
    DIC_CChildFrame* OpenByKey() {
        QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
        QTest::qWait(50);
        return Zam_GetDictionaryFrame(*app_);
    }
    // Ctrl+D opens the dictionary on the global variables of that resource,
    // listed at once.
    void ExpectCtrlDOpensOnTheGlobalVariablesOf(const std::string& resource,
                                                const char* screenshot) {
        DIC_CChildFrame* dic = OpenByKey();
        ASSERT_NE(dic, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dic->GetListView().GetTitleBar()->text() == "Global variables"; }, 2000))
            << dic->GetListView().GetTitleBar()->text().toStdString();
        QTreeWidgetItem* current = dic->GetTreeView().GetTreeWidget(1)->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->text(0).toStdString(), "Global variables");
        ASSERT_NE(current->parent(), nullptr);
        EXPECT_EQ(current->parent()->text(0).toStdString().rfind(resource, 0), 0u)
            << current->parent()->text(0).toStdString();
        EXPECT_FALSE(dic->GetListView().GetList().GetDataRows().empty());
        Screenshot(screenshot);
    }
    // Clicks the node of that name in the variables tab.
    void ClickNode(DIC_CChildFrame& dic, const std::string& name) {
        QTreeWidget* tree = dic.GetTreeView().GetTreeWidget(1);
        QTreeWidgetItem* found = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !found; ++it)
            if ((*it)->text(0).toStdString() == name) found = *it;
        ASSERT_NE(found, nullptr) << name;
        tree->scrollToItem(found);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
        QTest::qWait(20);
    }
    // Answers the next modal window as `answer` says, looking for it every
    // 20 ms until it comes up.
    void AnswerModal(std::function<void(QWidget*)> answer) {
        QObject::disconnect(&modalAnswer_, nullptr, nullptr, nullptr);
        modalAnswer_.setInterval(20);
        QObject::connect(&modalAnswer_, &QTimer::timeout, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            modalAnswer_.stop();
            answer(modal);
        });
        modalAnswer_.start();
    }
    bool ModalAnswered() const { return !modalAnswer_.isActive(); }
    // Makes the item of that name current on the types tab.
    static bool SelectType(DIC_CChildFrame& dic, const std::string& name) {
        QTreeWidget* types = dic.GetTreeView().GetTreeWidget(3);
        for (QTreeWidgetItemIterator it(types); *it; ++it)
            if ((*it)->text(0).toStdString() == name) {
                types->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    // The dictionary on the node Counter, its list in row mode with the focus.
    DIC_CChildFrame* OpenCounterInRowMode() {
        DIC_CChildFrame* dic = OpenByKey();
        if (!dic) return nullptr;
        ClickNode(*dic, "Counter");
        dic->GetListView().GetList().SetLineMode(1);
        dic->GetListView().GetList().setFocus();
        return dic;
    }
    // The same in grid mode.
    DIC_CChildFrame* OpenCounterInGridMode() {
        DIC_CChildFrame* dic = OpenCounterInRowMode();
        if (dic) dic->GetListView().GetList().SetLineMode(0);
        return dic;
    }
    // The same with the row Count alone selected.
    DIC_CChildFrame* OpenCounterOnCount() {
        DIC_CChildFrame* dic = OpenCounterInRowMode();
        if (!dic) return nullptr;
        Kejlist_CListCtrl& list = dic->GetListView().GetList();
        list.DeselectAll();
        list.SelectItem(Shown(list, "Count"));
        return dic;
    }
    // Types `text` over the cell of `row` in `column` as a person does (F2,
    // all selected, the keys); the cell's editor, not yet closed, or null.
    static QWidget* TypeIntoCell(Kejlist_CListCtrl& list, const std::string& row, int column, const QString& text) {
        list.setCurrentIndex(list.IndexOf(Shown(list, row), column));
        QTest::keyClick(&list, Qt::Key_F2);
        if (!list.IsEditing()) return nullptr;
        QWidget* editor = QApplication::focusWidget();
        if (!editor) return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::TypeText(editor, text);
        return editor;
    }
    static CDicRowObj* Shown(Kejlist_CListCtrl& list, const std::string& name) {
        for (CDicRowObj* row : list.GetDataRows())
            if (row->GetCellText(0) == name) return row;
        return nullptr;
    }
    void Screenshot(const char* name) {
        QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
        frame_->grab().save(QString(VELMORA_OUT_DIR "/artifacts/") + name);
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
    QTimer modalAnswer_;
};

// While the workbench's project commands are locked (here a read-only run)
// the list's editing commands are off and their keys change nothing.
TEST_F(DicWindowTest, TheListsEditingCommandsAreOffWhileTheWorkbenchIsLocked) {
    Start();
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const std::vector<int> edits = {57634, 57635, 57637, 816, 705, 706, 709, 722, 710, 711, 725};
    EXPECT_TRUE(dic->IsCommandEnabled(705));
    app_->GetCommandLineInfo()->m_bReadOnly = 1;
    for (int id : edits) EXPECT_FALSE(dic->IsCommandEnabled(id)) << id;
    const size_t rows = list.GetDataRows().size();
    for (int key : {Qt::Key_L, Qt::Key_I, Qt::Key_U}) QTest::keyClick(&list, Qt::Key(key), Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_Delete);
    QTest::qWait(20);
    EXPECT_EQ(list.GetDataRows().size(), rows);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    app_->GetCommandLineInfo()->m_bReadOnly = 0;
    EXPECT_TRUE(dic->IsCommandEnabled(705));
}

// A list shown while the workbench runs read-only takes no typing: F2 on a
// cell opens no editor, the list and the document stay as they were.
TEST_F(DicWindowTest, AListShownInAReadOnlyRunOpensNoCellEditor) {
    Start();
    app_->GetCommandLineInfo()->m_bReadOnly = 1;
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().comment;
    ASSERT_GE(column, 0);
    const std::string before = Shown(list, "Count")->GetCellText(column);
    list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), column));
    QTest::keyClick(&list, Qt::Key_F2);
    if (list.IsEditing()) {
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        testsupport::TypeText(editor, QStringLiteral("changed"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
    }
    Screenshot("dictionary-read-only-run.png");
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(Shown(list, "Count")->GetCellText(column), before);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    app_->GetCommandLineInfo()->m_bReadOnly = 0;
}

// Opened while a resource is selected, the dictionary shows that resource's
// global variables at once, without a click in its tree.
TEST_F(DicWindowTest, CtrlDOpensOnTheGlobalVariablesOfTheSelectedResource) {
    Start();
    ASSERT_NE(ClickResourceBox("Res2"), nullptr);
    ExpectCtrlDOpensOnTheGlobalVariablesOf("Res2", "dictionary-opens-on-selected-resource.png");
}

// A resource selected in the Project Tree dock, with nothing selected in the
// views, is the selection the dictionary opens on too.
// The dictionary opened by Ctrl+D and closed by its Exit (Ctrl+Q) gives
// back the window the user was in, active, and the project tree at the
// width it had.
TEST_F(DicWindowTest, ClosingTheDictionaryGivesBackTheWindowAndTheTreeWidthOfBefore) {
    Start();
    QMdiSubWindow* before = frame_->GetMdiArea()->activeSubWindow();
    ASSERT_NE(before, nullptr);
    CSizingControlBar* tree = frame_->GetProjectContentBar();
    tree->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isVisible(); }, 2000));
    frame_->resizeDocks({tree}, {260}, Qt::Horizontal);
    QTest::qWait(20);
    const int width = tree->width();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree->isVisible(); }, 2000));
    QTest::keyClick(frame_, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), before)
        << (frame_->GetMdiArea()->activeSubWindow() ? frame_->GetMdiArea()->activeSubWindow()->windowTitle().toStdString()
                                                    : std::string("none"));
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->width(), width);
    Screenshot("dictionary-closed-gives-back-the-window-and-the-tree.png");
}

// Opened and closed while the workbench simulates, the dictionary opens
// off line once the simulation has ended: no Locked or value columns, its
// cells editable and Duplicate offered on a row.
TEST_F(DicWindowTest, OpenedAgainAfterTheSimulationItShowedTheDictionaryIsOffLine) {
    Start();
    app_->SetDebugState(1);
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    auto titles = [](DIC_CChildFrame& d) { return d.GetListView().GetList().GetColumnTitles(); };
    auto has = [](const std::vector<std::string>& all, const char* title) {
        return std::find(all.begin(), all.end(), title) != all.end();
    };
    ASSERT_TRUE(has(titles(*dic), "Locked"));
    QTest::keyClick(frame_, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 2000));
    // The simulation ends as the main frame ends it, the dictionary closed.
    app_->SetDebugState(0);
    Zam_DictionaryDebugModeChanged(false);
    dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    EXPECT_FALSE(has(titles(*dic), "Locked")) << ::testing::PrintToString(titles(*dic));
    EXPECT_FALSE(has(titles(*dic), "Logical Value"));
    EXPECT_EQ(Kejlist_CBaseListCtrl::IsDicBaseDebug(), 0);
    EXPECT_TRUE(list.CanDuplicate());
    EXPECT_TRUE(list.CanRenumberAddress());
    Screenshot("dictionary-off-line-after-the-simulation.png");
}

// The display formats of the dictionary ("Zam.ini") are the spy list's
// too once the workbench debugs: when the debugging starts with the
// dictionary open, and when the dictionary opens while it debugs.
TEST_F(DicWindowTest, TheSpyListTakesTheDictionarysDisplayFormatsWhileDebugging) {
    Start();
    plat::profile::WriteString(app_->GetProfileFile(), "DicWindow", "DINT", "16");
    plat::profile::WriteString(app_->GetProfileFile(), "DicWindow", "REAL", "5");
    Yim_CTextDebugList* spy = frame_->GetSpyList();
    ASSERT_NE(spy, nullptr);
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(spy->GetIntegerFormat(), 10);
    app_->SetDebugState(1);
    Zam_DictionaryDebugModeChanged(true);
    EXPECT_EQ(spy->GetIntegerFormat(), 16);
    EXPECT_EQ(spy->GetRealFormat(), 5);

    // Closed, the formats changed behind it, opened again while debugging.
    QTest::keyClick(frame_, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 2000));
    plat::profile::WriteString(app_->GetProfileFile(), "DicWindow", "DINT", "10");
    plat::profile::WriteString(app_->GetProfileFile(), "DicWindow", "REAL", "2");
    ASSERT_NE(OpenCounterOnCount(), nullptr);
    EXPECT_EQ(spy->GetIntegerFormat(), 10);
    EXPECT_EQ(spy->GetRealFormat(), 2);
    app_->SetDebugState(0);
    Zam_DictionaryDebugModeChanged(false);
}

// Debugging entered while the dictionary is the active window puts the
// main tool bar away; back to editing it is shown as it was.
TEST_F(DicWindowTest, TheMainToolBarStepsAsideWhileTheDictionaryDebugs) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ASSERT_EQ(frame_->GetMdiArea()->activeSubWindow(), dic);
    QWidget* bar = frame_->GetMainToolBar();
    bar->show();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(frame_->OnDebugModeChange(1, 0), 1);
    Screenshot("dictionary-debugging-bars.png");
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EQ(frame_->OnDebugModeChange(0, 0), 1);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(DicWindowTest, OpensOnTheResourceSelectedInTheProjectTree) {
    Start();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    document->DeselectItem();
    frame_->GetProjectContentBar()->show();
    QTreeWidget* tree = frame_->GetProjectContent()->GetProgramsTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isVisible(); }, 2000));
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("Res2"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    tree->scrollToItem(found.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(found.front()).center());
    ASSERT_TRUE(found.front()->isSelected());
    ASSERT_EQ(document->GetSelectedElement(), nullptr);
    ExpectCtrlDOpensOnTheGlobalVariablesOf("Res2", "dictionary-opens-on-project-tree-resource.png");
}

// Variables > Import closes an open dictionary while the exchange tool
// writes the database; once the tool has ended the dictionary opens again
// and shows what it wrote.
TEST_F(DicWindowTest, AfterAVariablesImportTheDictionaryShowsTheImportedValues) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    // A stand-in for the tool: it writes a comment into the database and ends.
    const std::string tools = install_.Env().Path("tools");
    std::filesystem::create_directories(tools);
    {
        std::ofstream script(tools + "/Ferrun");
        script << "#!/bin/sh\nsqlite3 \"${1%%,*}\" \"UPDATE Symbols SET SingleTextLine = 'imported "
                  "comment' "
                  "WHERE Name = 'Count'\"\n";
    }
    std::filesystem::permissions(tools + "/Ferrun", std::filesystem::perms::owner_all);
    install_.Env().Set("VELMORA_QESH_EDITOR_DIR", tools);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->OnCommand(985));
    ASSERT_NE(document->m_hVariableExchange, 0);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->m_hVariableExchange == 0; }, 15000));
    dic = Zam_GetDictionaryFrame(*app_);
    ASSERT_NE(dic, nullptr);
    // Its tree is filled by posted notifications.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !dic->GetTreeView()
                        .GetTreeWidget(1)
                        ->findItems("Counter", Qt::MatchExactly | Qt::MatchRecursive)
                        .isEmpty();
        },
        5000));
    ClickNode(*dic, "Counter");
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    CDicRowObj* count = Shown(list, "Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetCellText(list.GetColumns().comment), "imported comment");
    Screenshot("dictionary-after-variables-import.png");
}

// Another program changed the variables and asks the workbench (User 25)
// to refresh the open dictionary: its list shows the database's rows again,
// and an edit not yet saved is written first, not lost.
TEST_F(DicWindowTest, ARefreshRequestReadsTheOpenDictionaryAgainAndKeepsItsEdits) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int comment = list.GetColumns().comment;
    ASSERT_GE(comment, 0);
    ASSERT_NE(Shown(list, "MaxCount"), nullptr);
    // An edit typed in the window, not yet saved.
    list.setCurrentIndex(list.IndexOf(Shown(list, "MaxCount"), comment));
    QTest::keyClick(&list, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    testsupport::TypeText(editor, QStringLiteral("typed here"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_TRUE(dic->GetDocument().IsModified());
    // The other program's change.
    const std::string database = app_->GetProjectDatabasePath();
    ASSERT_EQ(std::system(("sqlite3 \"" + database +
                           "\" \"UPDATE Symbols SET SingleTextLine = 'changed elsewhere' WHERE Name = 'Count'\"")
                              .c_str()),
              0);
    int32_t result = 0;
    ASSERT_TRUE(frame_->OnServicesRequest(1049, 0, 0, result));
    EXPECT_EQ(result, 1);
    QTest::qWait(50);
    ASSERT_NE(Shown(list, "Count"), nullptr);
    EXPECT_EQ(Shown(list, "Count")->GetCellText(comment), "changed elsewhere");
    ASSERT_NE(Shown(list, "MaxCount"), nullptr);
    EXPECT_EQ(Shown(list, "MaxCount")->GetCellText(comment), "typed here");
    EXPECT_FALSE(dic->GetDocument().IsModified());
}

TEST_F(DicWindowTest, CtrlDOpensTheDictionaryAndANodeListsItsVariables) {
    Start();
    EXPECT_TRUE(frame_->GetCommandAction(792)->isEnabled());
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), dic);
    EXPECT_EQ(dic->windowTitle().toStdString(), "Sample (* " + app_->GetOpenProject()->GetSingleLineComment() +
                                                     " *) - Dictionary - Variables");
    // The Types tab names its scope.
    dic->GetTreeView().GetTabs()->setCurrentIndex(2);
    EXPECT_NE(dic->windowTitle().toStdString().find(" - Dictionary - Types"), std::string::npos);
    dic->GetTreeView().GetTabs()->setCurrentIndex(0);
    // A second Ctrl+D comes back to the same window.
    EXPECT_EQ(OpenByKey(), dic);
    ClickNode(*dic, "Counter");
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    EXPECT_EQ(dic->GetListView().GetTitleBar()->text().toStdString(), "Counter");
    Strings names;
    for (CDicRowObj* row : list.GetDataRows()) names.push_back(row->GetCellText(0));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Count", "Increment", "MaxCount", "Wrapped"}));
    const int type = list.GetColumns().type;
    const std::pair<const char*, const char*> types[] = {
        {"Count", "DINT"}, {"MaxCount", "DINT"}, {"Wrapped", "BOOL"}, {"Increment", "DINT"}};
    for (const auto& [name, typeName] : types) {
        ASSERT_NE(Shown(list, name), nullptr) << name;
        EXPECT_EQ(Shown(list, name)->GetCellText(type), typeName) << name;
    }
    EXPECT_EQ(Shown(list, "Wrapped")->GetCellText(list.GetColumns().retain), "No");
    Screenshot("dictionary-window-counter.png");

    // The globals node shows the globals only.
    ClickNode(*dic, "Global variables");
    names.clear();
    for (CDicRowObj* row : list.GetDataRows()) names.push_back(row->GetCellText(0));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Count", "MaxCount", "Wrapped"}));
}

// Started for one resource, the workbench's dictionary shows that resource
// alone: its programs are in the tree, the other resource's are not.
TEST_F(DicWindowTest, InSingleResourceModeTheTreeHoldsTheCurrentResourceAlone) {
    ASSERT_NO_FATAL_FAILURE(Start({"/res", install_.SampleProject(), "2"}));
    ASSERT_TRUE(app_->IsSingleResource());
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    Strings nodes;
    for (QTreeWidgetItemIterator it(dic->GetTreeView().GetTreeWidget(1)); *it; ++it)
        nodes.push_back((*it)->text(0).toStdString());
    Screenshot("dictionary-single-resource.png");
    auto has = [&](const std::string& name) { return std::find(nodes.begin(), nodes.end(), name) != nodes.end(); };
    EXPECT_TRUE(has("Blinker"));
    EXPECT_FALSE(has("Counter"));
    EXPECT_TRUE(std::none_of(nodes.begin(), nodes.end(), [](const std::string& n) { return n.rfind("Res1", 0) == 0; }));
    // Read again from the database (the Save's reload), it stays so.
    dic->GetDocument().GetTree().RefreshFromDataBase();
    QTest::qWait(20);
    nodes.clear();
    for (QTreeWidgetItemIterator it(dic->GetTreeView().GetTreeWidget(1)); *it; ++it)
        nodes.push_back((*it)->text(0).toStdString());
    EXPECT_TRUE(has("Blinker"));
    EXPECT_FALSE(has("Counter"));
}

// Started for one resource, the workbench shows the globals that a binding
// ties to another resource grey, and F2 opens no editor on them; the other
// globals stay editable. Started for the whole project, the same global is
// edited as any other.
TEST_F(DicWindowTest, InSingleResourceModeTheBoundVariablesAreGreyAndKeptFromEditing) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
    const char* sql =
        "INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource) VALUES (1, 2, 1);"
        "INSERT INTO [Exchange data] (RefSymbolSrc, RefSymbolDest, RefResourceLink) VALUES ("
        "(SELECT RefSymbols FROM Symbols WHERE Name = 'Lamp' AND RefResourcePOU = 2 AND RefScope = 1),"
        "(SELECT RefSymbols FROM Symbols WHERE Name = 'Count' AND RefResourcePOU = 1 AND RefScope = 1), 1);";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // F2 on the comment cell of that global: whether an editor opens.
    auto editorOpensOn = [](Kejlist_CListCtrl& list, CDicRowObj* row) {
        list.setCurrentIndex(list.IndexOf(row, list.GetColumns().comment));
        QTest::keyClick(&list, Qt::Key_F2);
        const bool editing = list.IsEditing();
        if (QComboBox* box = list.findChild<QComboBox*>(); editing && box) QTest::keyClick(box, Qt::Key_Escape);
        if (QLineEdit* edit = list.findChild<QLineEdit*>(); editing && edit) QTest::keyClick(edit, Qt::Key_Escape);
        QTest::qWait(20);
        return editing;
    };
    const struct {
        std::vector<std::string> arguments;
        bool lampBound;
    } cases[] = {{{"/res", install_.SampleProject(), "2"}, true}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lampBound ? "single resource" : "whole project");
        if (app_) app_->ExitInstance();
        ASSERT_NO_FATAL_FAILURE(Start(c.arguments));
        if (!c.lampBound) ASSERT_NE(ClickResourceBox("Res2"), nullptr);
        DIC_CChildFrame* dic = OpenByKey();
        ASSERT_NE(dic, nullptr);
        if (c.lampBound) ClickNode(*dic, "Global variables");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dic->GetListView().GetTitleBar()->text() == "Global variables"; }, 2000));
        Kejlist_CListCtrl& list = dic->GetListView().GetList();
        list.SetLineMode(0);
        list.setFocus();
        CDicRowObj* lamp = Shown(list, "Lamp");
        CDicRowObj* period = Shown(list, "Period");
        ASSERT_TRUE(lamp && period);
        if (c.lampBound) Screenshot("dictionary-single-resource-bound-variable.png");
        EXPECT_EQ(lamp->GetVarBinded(), c.lampBound ? 1 : 0);
        EXPECT_EQ(lamp->GetCell(list.GetColumns().comment)->GetBkColor() == 0xC0C0C0u, c.lampBound);
        EXPECT_EQ(lamp->GetCell(0)->GetBkColor() == 0xC0C0C0u, c.lampBound);
        EXPECT_EQ(editorOpensOn(list, lamp), !c.lampBound);
        EXPECT_NE(period->GetCell(0)->GetBkColor(), 0xC0C0C0u);
        EXPECT_TRUE(editorOpensOn(list, period));
        EXPECT_FALSE(dic->GetDocument().IsModified());
    }
}

TEST_F(DicWindowTest, KeysCopyRowsAndEditAndSaveAValue) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    // Wrapped selected, Ctrl+C: the variables tab's format.
    list.SelectItem(Shown(list, "Wrapped"));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-PRO_COPY_CBFORMAT_TABVAR"));
    // Grid mode: type a new initial value into Count's cell and save with Ctrl+S.
    list.SetLineMode(0);
    CDicRowObj* count = Shown(list, "Count");
    const int column = list.GetColumns().initialValue;
    list.setCurrentIndex(list.IndexOf(count, column));
    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "42");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(Shown(list, "Count")->GetCellText(column), "42");
    EXPECT_TRUE(dic->GetDocument().IsModified());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    Screenshot("dictionary-window-edited.png");
    // Closed and opened again: the saved value is read from the database.
    dic->close();
    QTest::qWait(20);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ClickNode(*dic, "Counter");
    EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), "42");
}

// A cell's text typed with é and € is saved as their bytes and read back;
// "Ω", which the code page has not, is refused on the status bar.
TEST_F(DicWindowTest, ACommentTypedIntoACellIsSavedInTheCodePage) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().comment;
    ASSERT_GE(column, 0);
    QWidget* editor = TypeIntoCell(list, "Count", column, QString::fromUtf8("(* café € Ω*)"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(frame_->GetStatusText(0), plat::codepage::RefusalMessage(U'Ω'));
    Screenshot("dictionary-window-refused.png");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    EXPECT_EQ(ruk_test::QueryText(app_->GetProjectDatabasePath(), "SELECT SingleTextLine FROM Symbols WHERE Name = 'Count'"),
              "(* caf\xE9 \x80 *)");
    dic->close();
    QTest::qWait(20);
    dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ClickNode(*dic, "Counter");
    Kejlist_CListCtrl& again = dic->GetListView().GetList();
    EXPECT_EQ(again.model()->data(again.IndexOf(Shown(again, "Count"), column)).toString(),
              QString::fromUtf8("(* café € *)"));
}

// Saving the dictionary's own changes (Ctrl+S, the project itself not
// modified) says "Saving..." on the status bar, as the project's save does.
TEST_F(DicWindowTest, SavingTheDictionarysChangesSaysSoOnTheStatusBar) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    QWidget* editor = TypeIntoCell(list, "Count", list.GetColumns().comment, QStringLiteral("saved here"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_TRUE(dic->GetDocument().IsModified());
    ASSERT_FALSE(app_->GetArchitectureDocument()->IsModified());
    frame_->SetStatusText(0, "Ready");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    EXPECT_EQ(frame_->GetStatusText(0), "Saving...");
    // Not hidden under the message the start left on the status bar.
    EXPECT_EQ(frame_->statusBar()->currentMessage(), QString());
    Screenshot("dictionary-window-saving.png");
}

// The title shows the project's comment, a database text, as it reads:
// stored bytes E9 and 80 are "é" and "€", not replacement marks.
TEST_F(DicWindowTest, TheTitleShowsTheProjectsCommentInTheCodePage) {
    Start();
    const std::string comment = "caf\xE9 \x80";
    app_->GetOpenProject()->Modify(nullptr, &comment);
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(dic->windowTitle(), QString::fromUtf8("Sample (* café € *) - Dictionary - Variables"));
}

TEST_F(DicWindowTest, UndoAndRedoByKeysGoBackAndForthUntilTheSave) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().initialValue;
    auto value = [&] { return Shown(list, "Count")->GetCellText(column); };
    // Two edits as the in-place editor ends them.
    for (const char* text : {"5", "6"})
        ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column), text, Qt::EditRole));
    EXPECT_EQ(value(), "6");
    list.setFocus();
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Z, "5"}, {Qt::Key_Z, "0"}, {Qt::Key_Y, "5"}, {Qt::Key_Y, "6"}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(&list, key, Qt::ControlModifier);
        EXPECT_EQ(value(), expected);
    }
    // The save empties both stacks.
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(dic->IsCommandEnabled(57643));
    EXPECT_FALSE(dic->IsCommandEnabled(57644));
    EXPECT_EQ(value(), "6");
}

// An edit of a row whose initial value was stored with another type's
// checksums writes that value again with its type's own; one Ctrl+Z takes
// back the edit and that together, Ctrl+Y makes both again.
TEST_F(DicWindowTest, OneUndoTakesBackAnEditOfARowWhoseInitialValueIsWrittenAgain) {
    Start();
    app_->GetDataServer()->GetDatabase()->Execute("UPDATE Symbols SET CRCInitValueType = 12345 WHERE Name = 'Count'");
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int comment = list.GetColumns().comment;
    ASSERT_GE(comment, 0);
    auto shown = [&] { return Shown(list, "Count")->GetCellText(comment); };
    const std::string before = shown();
    QWidget* editor = TypeIntoCell(list, "Count", comment, QStringLiteral("typed"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_EQ(shown(), "typed");
    // The stored checksum of the value's type (hidden cell 19) was written again.
    const auto storedType = [&] { return Shown(list, "Count")->GetRowInfo()->m_Cells[19]->m_lValue; };
    ASSERT_NE(storedType(), 12345);
    list.setFocus();
    QTest::qWait(300);  // the workbench's idle update of the commands
    QTest::keyClick(&list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(storedType(), 12345);
    EXPECT_FALSE(dic->IsCommandEnabled(57643));
    QTest::qWait(300);
    QTest::keyClick(&list, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown(), "typed");
    Screenshot("dictionary-one-undo-for-an-edit-and-its-rewrite.png");
}

TEST_F(DicWindowTest, ClosingAModifiedDictionaryAsksAsTheSettingsSayAndGivesThePreviousWindowItsPlace) {
    Start();
    namespace um = plat::usermsg;
    // The child active before the dictionary, in a place of its own.
    QMdiSubWindow* previous = frame_->GetMdiArea()->activeSubWindow();
    ASSERT_NE(previous, nullptr);
    const QRect place(20, 30, 400, 260);
    previous->showNormal();
    previous->setGeometry(place);
    struct Case {
        int confirm;
        std::vector<int> answers;
        bool closes;
        size_t questions;
        const char* stored;  // Count's initial value read back from the database
    } cases[] = {
        {1, {um::IDCANCEL}, false, 1, nullptr},
        {1, {um::IDNO}, true, 1, "0"},
        {1, {um::IDYES}, true, 1, "13"},
        {0, {}, true, 0, "14"},
    };
    int edit = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "confirm " << c.confirm << " answers " << c.answers.size());
        app_->GetWorkbenchSettings().m_bConfirmSave = c.confirm;
        DIC_CChildFrame* dic = OpenCounterInRowMode();
        ASSERT_NE(dic, nullptr);
        Kejlist_CListCtrl& list = dic->GetListView().GetList();
        const int column = list.GetColumns().initialValue;
        ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column),
                                          QString::number(++edit), Qt::EditRole));
        ASSERT_TRUE(dic->GetDocument().IsModified());
        messages_.Clear();
        messages_.ScriptAnswers(c.answers);
        dic->close();
        QTest::qWait(20);
        ASSERT_EQ(messages_.Entries().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(messages_.Entries()[0].text, "Save current modifications?");
        }
        if (!c.closes) {
            EXPECT_EQ(Zam_GetDictionaryFrame(*app_), dic);
            EXPECT_TRUE(dic->GetDocument().IsModified());
            EXPECT_EQ(Shown(list, "Count")->GetCellText(column), std::to_string(edit));
            // The edit is given up before the next case.
            messages_.ScriptAnswers({um::IDNO});
            dic->close();
            QTest::qWait(20);
            ASSERT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
            continue;
        }
        ASSERT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
        EXPECT_FALSE(previous->isMaximized());
        EXPECT_EQ(previous->geometry(), place);
        dic = OpenCounterInRowMode();
        ASSERT_NE(dic, nullptr);
        EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), c.stored);
        dic->close();
        QTest::qWait(20);
    }
    // Saving the project with pending dictionary edits asks once and saves them.
    app_->GetWorkbenchSettings().m_bConfirmSave = 1;
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().initialValue;
    ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column), "77", Qt::EditRole));
    messages_.Clear();
    messages_.ScriptAnswers({um::IDYES});
    EXPECT_EQ(app_->SaveAllModified(nullptr, 1, 0), 1);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    dic->GetDocument().GetTree().RefreshFromDataBase();
    QTest::qWait(20);
    ClickNode(*dic, "Counter");
    EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), "77");
    // While the dictionary is active the project-level commands are off;
    // Exit closes the dictionary, not the workbench.
    for (int id : {718, 764, 789, 861, 862, 879, 880, 886, 888, 889, 927, 969}) EXPECT_EQ(app_->QueryCommand(id), 0) << id;
    EXPECT_EQ(app_->QueryCommand(57665), 1);
    app_->OnCommand(57665);
    QTest::qWait(20);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    EXPECT_NE(app_->GetMainFrame(), nullptr);
}

// Opening a project again closes the dictionary with it: the workbench asks
// once, and the dictionary's pending edits follow that answer.
// The project's Save (Ctrl+S of the architecture) writes the dictionary
// window's pending edit too, even when the architecture has nothing to save;
// so does Save As.
TEST_F(DicWindowTest, TheProjectsSaveWritesTheDictionarysPendingEdit) {
    Start();
    auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(architecture, nullptr);
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    const int column = dic->GetListView().GetList().GetColumns().initialValue;
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column), "31", Qt::EditRole));
    ASSERT_TRUE(dic->GetDocument().IsModified());
    ASSERT_FALSE(architecture->IsModified());
    ASSERT_TRUE(architecture->OnCommand(863));
    EXPECT_FALSE(dic->GetDocument().IsModified());
    // Save As does so too before its dialog (cancelled here).
    ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column), "32", Qt::EditRole));
    ASSERT_TRUE(dic->GetDocument().IsModified());
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    ASSERT_TRUE(architecture->OnCommand(864));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dic->GetDocument().IsModified());
    // Closed without a question and opened again: the value was stored.
    messages_.Clear();
    dic->close();
    QTest::qWait(20);
    EXPECT_TRUE(messages_.Entries().empty());
    ASSERT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), "32");
}

TEST_F(DicWindowTest, ClosingTheProjectKeepsTheDictionarysEditsOnlyWhenTheUserSaysYes) {
    Start();
    namespace um = plat::usermsg;
    app_->GetWorkbenchSettings().m_bConfirmSave = 1;
    struct Case {
        int answer;
        const char* typed;
        const char* stored;  // Count's initial value read back once the project is open again
    } cases[] = {
        {um::IDNO, "21", "0"},
        {um::IDYES, "22", "22"},
        {um::IDNO, "23", "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << c.typed);
        DIC_CChildFrame* dic = OpenCounterInRowMode();
        ASSERT_NE(dic, nullptr);
        Kejlist_CListCtrl& list = dic->GetListView().GetList();
        const int column = list.GetColumns().initialValue;
        ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), column), c.typed, Qt::EditRole));
        ASSERT_TRUE(dic->GetDocument().IsModified());
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        app_->OpenDocumentFile(install_.SampleDatabase());
        QTest::qWait(20);
        ASSERT_FALSE(messages_.Entries().empty());
        EXPECT_EQ(messages_.Entries()[0].text, "Save current modifications?");
        ASSERT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        dic = OpenCounterInRowMode();
        ASSERT_NE(dic, nullptr);
        EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), c.stored);
        EXPECT_FALSE(dic->GetDocument().IsModified());
        dic->close();
        QTest::qWait(20);
    }
}

TEST_F(DicWindowTest, CtrlFInTheListOpensTheDictionarysFindAndReplace) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    list.SelectItem(Shown(list, "Count"));
    // The key reaches the window's find from the list and from the tree.
    QWidget* const targets[] = {dic->GetTreeView().GetTreeWidget(1), &list};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target == &list ? "list" : "tree");
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(20);
        auto* find = dic->findChild<QDialog*>(QStringLiteral("DictionaryFindReplace"));
        ASSERT_NE(find, nullptr);
        EXPECT_TRUE(find->isVisible());
        EXPECT_EQ(find->findChild<QLineEdit*>(QStringLiteral("find"))->text().toStdString(), "Count");
        find->close();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    }
}

// Under version control the title carries the project's state after its
// name; without it, none.
TEST_F(DicWindowTest, TheTitleCarriesTheProjectsVersionStateUnderVersionControl) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(architecture, nullptr);
    Zam_CProject* project = app_->GetOpenProject();
    const std::string plain = dic->GetDocument().GetTitle();
    ASSERT_NE(plain.find(" *) - Dictionary - "), std::string::npos) << plain;
    architecture->SetVersionControlEnabled(true);
    project->SetVSCStatus(ZAM_VSC_UNCHANGED, 0, 0);
    dic->GetDocument().UpdateTitle(1);
    EXPECT_NE(dic->GetDocument().GetTitle().find(" *) - Up to date - Dictionary - "), std::string::npos)
        << dic->GetDocument().GetTitle();
    project->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 0);
    dic->GetDocument().UpdateTitle(1);
    EXPECT_NE(dic->GetDocument().GetTitle().find(" *) - Locally modified - Dictionary - "), std::string::npos)
        << dic->GetDocument().GetTitle();
    architecture->SetVersionControlEnabled(false);
    dic->GetDocument().UpdateTitle(1);
    EXPECT_EQ(dic->GetDocument().GetTitle(), plain);
}

TEST_F(DicWindowTest, UndoAndRedoGiveTheTouchedElementsTheirVersionStatesBack) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* pou = project->FindElement("Counter", ZAM_TYPE_PROGRAM);
    Zam_CProjectElement* resource = project->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_NE(pou, nullptr);
    ASSERT_NE(resource, nullptr);
    // Both under version control and up to date.
    for (Zam_CProjectElement* element : {pou, resource}) element->SetVSCStatus(ZAM_VSC_UNCHANGED, 0, 0);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    list.SetLineMode(0);
    ASSERT_TRUE(list.model()->setData(list.IndexOf(Shown(list, "Count"), list.GetColumns().initialValue), "3",
                                      Qt::EditRole));
    // The change of the POU's variables marks the POU locally modified.
    EXPECT_EQ(pou->GetVSCStatus(), ZAM_VSC_LOCALLY_MODIFIED);
    const std::pair<Qt::Key, uint16_t> steps[] = {{Qt::Key_Z, ZAM_VSC_UNCHANGED}, {Qt::Key_Y, ZAM_VSC_LOCALLY_MODIFIED},
                                                  {Qt::Key_Z, ZAM_VSC_UNCHANGED}};
    list.setFocus();
    for (const auto& [key, status] : steps) {
        QTest::keyClick(&list, key, Qt::ControlModifier);
        EXPECT_EQ(pou->GetVSCStatus(), status) << (key == Qt::Key_Z ? "undo" : "redo");
    }
    EXPECT_EQ(resource->GetVSCStatus(), ZAM_VSC_UNCHANGED);
}

// Has the user hooks library load the hooks module named (empty: none).
void UseHooks(zamtest::Installation& install, const std::string& module) {
    install.Env().Set("VELMORA_VOK_HOOKS", module.empty() ? std::optional<std::string>() : module);
    install.Env().Set("ZAM_DIC_HOOKS_LOG", install.Env().Path("dic-hooks.log"));
    static std::unique_ptr<plat::modules::Module> vok = plat::modules::Module::Load("Vok");
    ASSERT_TRUE(vok);
    vok->Entry<void (*)()>("VokReloadHooksModule")();
}

TEST_F(DicWindowTest, PastedRowsAreSavedWhenTheHooksAgreeAndTheHooksLearnTheCopies) {
    ASSERT_NO_FATAL_FAILURE(UseHooks(install_, "ZamDicHooks"));
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    CDicRowObj* count = Shown(list, "Count");
    const int32_t source = count->GetRowInfo()->GetCell(0)->m_lValue;
    // A comment of two lines travels whole.
    count->GetRowInfo()->GetCell(14)->m_strValue = "first\r\nsecond";
    list.SelectItem(count);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
    CDicRowObj* copy = Shown(list, "CopyOfCount");
    ASSERT_NE(copy, nullptr);
    // The paste was saved: the copy has its own reference in the database.
    const int32_t copied = copy->GetRowInfo()->GetCell(0)->m_lValue;
    EXPECT_GT(copied, 0);
    EXPECT_NE(copied, source);
    EXPECT_EQ(copy->GetRowInfo()->GetCell(14)->m_strValue, "first\r\nsecond");
    const std::string database = app_->GetProjectDatabasePath();
    std::ifstream log(install_.Env().Path("dic-hooks.log"));
    Strings lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    EXPECT_EQ(lines, (Strings{"BeforePaste|" + database + "|" + std::to_string(source) + "|Res1",
                              "AfterCopy|" + database + "|" + std::to_string(source) + "|" + std::to_string(copied) +
                                  "|Res1/CopyOfCount"}));
    UseHooks(install_, "");
}

// After a duplicate the hooks learn each new name (with "@" and its scope)
// and the reference it got, in the order of the numbers.
TEST_F(DicWindowTest, DuplicatedRowsAreToldToTheHooksUnderTheirNewNames) {
    ASSERT_NO_FATAL_FAILURE(UseHooks(install_, "ZamDicHooks"));
    Start();
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int32_t source = Shown(list, "Count")->GetRowInfo()->GetCell(0)->m_lValue;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        if (edits.size() != 2) return;
        QTest::keyClicks(edits[0], QStringLiteral("1"));
        QTest::keyClicks(edits[1], QStringLiteral("3"));
        QTest::keyClick(edits[1], Qt::Key_Return);
    });
    QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
    std::string sources, copies, text = "Res1";
    for (const char* name : {"Count1", "Count2", "Count3"}) {
        CDicRowObj* copy = Shown(list, name);
        ASSERT_NE(copy, nullptr) << name;
        const int32_t reference = copy->GetRowInfo()->GetCell(0)->m_lValue;
        EXPECT_GT(reference, 0) << name;
        sources += (sources.empty() ? "" : ",") + std::to_string(source);
        copies += (copies.empty() ? "" : ",") + std::to_string(reference);
        text += std::string("/") + name + "@Global";  // the scope of Count
    }
    Screenshot("dictionary-duplicate-hooks.png");
    const std::string database = app_->GetProjectDatabasePath();
    std::ifstream log(install_.Env().Path("dic-hooks.log"));
    Strings lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    EXPECT_EQ(lines, (Strings{"BeforePaste|" + database + "|" + std::to_string(source) + "|Res1",
                              "AfterCopy|" + database + "|" + sources + "|" + copies + "|" + text}));
    UseHooks(install_, "");
}

// The hooks module's dictionary entries stand in the Tools menu while the
// dictionary is active, run with the list's selection and resource, and are
// in the list's right-button menu; they leave the Tools menu with the window.
TEST_F(DicWindowTest, HookEntriesOfTheDictionaryStandInToolsWhileItIsActiveAndRunWithTheSelection) {
    ASSERT_NO_FATAL_FAILURE(UseHooks(install_, "ZamDicHooks"));
    Start();
    auto* tools = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Tools"));
    ASSERT_NE(tools, nullptr);
    auto entries = [](QMenu& menu) {
        Strings texts;
        for (QAction* action : menu.actions())
            if (action->text().startsWith(QStringLiteral("Dic Hook")))
                texts.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)"));
        return texts;
    };
    EXPECT_EQ(entries(*tools), Strings{});
    QMdiSubWindow* other = frame_->GetMdiArea()->activeSubWindow();
    ASSERT_NE(other, nullptr);
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    // The entries' states are those of the moment the menu opens.
    auto open = [&] {
        tools->popup(frame_->mapToGlobal(QPoint(100, 30)));
        return QTest::qWaitForWindowExposed(tools);
    };
    list.DeselectAll();
    ASSERT_TRUE(open());
    EXPECT_EQ(entries(*tools), (Strings{"Dic Hook 50", "Dic Hook 51 (disabled)"}));
    tools->hide();

    // With a row selected the entry needing a selection opens up; a click on
    // it in the opened menu runs it.
    list.SelectItem(Shown(list, "Count"));
    ASSERT_TRUE(open());
    EXPECT_EQ(entries(*tools), (Strings{"Dic Hook 50", "Dic Hook 51"}));
    QAction* run = nullptr;
    for (QAction* action : tools->actions())
        if (action->text() == QStringLiteral("Dic Hook 51")) run = action;
    ASSERT_NE(run, nullptr);
    Screenshot("dic-hook-window.png");
    tools->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/dic-hook-tools.png"));
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(run).center());
    QTRY_VERIFY_WITH_TIMEOUT(!tools->isVisible(), 2000);

    // The right-button menu offers the same entries; a null menu gets none.
    QMenu popup;
    std::unique_ptr<Zam_CHookMenuDic> hooks = dic->GetListView().MakeHookMenu(&popup);
    ASSERT_NE(hooks, nullptr);
    EXPECT_EQ(entries(popup), (Strings{"Dic Hook 50", "Dic Hook 51"}));
    hooks.reset();
    EXPECT_EQ(entries(popup), Strings{});
    EXPECT_EQ(dic->GetListView().MakeHookMenu(nullptr), nullptr);

    // Another window active: the entries leave; back to the dictionary:
    // they return once.
    frame_->GetMdiArea()->setActiveSubWindow(other);
    EXPECT_EQ(entries(*tools), Strings{});
    frame_->GetMdiArea()->setActiveSubWindow(dic);
    EXPECT_EQ(entries(*tools).size(), 2u);

    dic->close();
    QTRY_VERIFY_WITH_TIMEOUT(Zam_GetDictionaryFrame(*app_) == nullptr, 2000);
    EXPECT_EQ(entries(*tools), Strings{});

    const std::string database = app_->GetProjectDatabasePath();
    std::ifstream log(install_.Env().Path("dic-hooks.log"));
    Strings lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    // Res1 is resource number 1 of the sample.
    EXPECT_EQ(lines, (Strings{"MenuExecute|" + database + "|2|51|Count|1"}));
    UseHooks(install_, "");
}

// The items of a tab of the tree pane, in order.
Strings TreeItems(DIC_CChildFrame& dic, int tab) {
    Strings names;
    for (QTreeWidgetItemIterator it(dic.GetTreeView().GetTreeWidget(tab)); *it; ++it)
        names.push_back((*it)->text(0).toStdString());
    return names;
}

// A program added in the workbench while the dictionary is open is in its
// tree once the dictionary is active again.
TEST_F(DicWindowTest, AProgramAddedWhileTheDictionaryIsOpenIsListedWhenItIsActiveAgain) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    QMdiArea* area = frame_->GetMdiArea();
    auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(architecture, nullptr);
    Zam_CProject* project = app_->GetOpenProject();
    auto* resource = dynamic_cast<Zam_CResource*>(project->FindResourceNb(1));
    ASSERT_NE(resource, nullptr);
    Zam_CProjectElement* programs = resource->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    Zam_CProgram* added = project->AddProgram(2 /* ST */, resource, programs, 0, 0);
    ASSERT_NE(added, nullptr);
    architecture->SetModifiedFlag(1);
    const std::string name = added->GetName();
    const Strings before = TreeItems(*dic, 1);
    ASSERT_EQ(std::find(before.begin(), before.end(), name), before.end()) << name;
    // The workbench's window in front, then the dictionary's again.
    for (QMdiSubWindow* window : area->subWindowList())
        if (window != dic) area->setActiveSubWindow(window);
    ASSERT_NE(area->activeSubWindow(), dic);
    area->setActiveSubWindow(dic);
    QTest::qWait(50);
    const Strings after = TreeItems(*dic, 1);
    EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
    EXPECT_FALSE(architecture->IsModified());
    Screenshot("dic-tree-added-program.png");
}

TEST_F(DicWindowTest, TheTreePaneNamesTheSelectedNodesPlaceAndItsKeysAddRenameAndDeleteStructures) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    Kejtree_CTabCtrl* tabs = dic->GetTreeView().GetTabs();
    // The configuration, resource and POU the selected node lies in.
    const struct {
        const char* node;
        Strings place;
    } places[] = {{"Counter", {"Config1", "Res1", "Counter"}}, {"Res2", {"Config1", "Res2", ""}}};
    for (const auto& p : places) {
        ClickNode(*dic, p.node);
        std::string configuration, resource, pou;
        ASSERT_EQ(tabs->GetSelectedTreeItemInfo(configuration, resource, pou), 1) << p.node;
        EXPECT_EQ((Strings{configuration, resource, pou}), p.place) << p.node;
        EXPECT_FALSE(dic->IsCommandEnabled(701)) << p.node;
    }

    // On the types tab, the folder of the structures: Ctrl+A adds one whose
    // name is edited at once.
    tabs->setCurrentIndex(2);
    QTreeWidget* types = dic->GetTreeView().GetTreeWidget(3);
    auto select = [&](const std::string& name) { return SelectType(*dic, name); };
    ASSERT_TRUE(select("Structures"));
    types->setFocus();
    ASSERT_TRUE(dic->IsCommandEnabled(701));
    auto type = [&](const char* text) {
        if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 2000)) {
            ADD_FAILURE() << "no name editor for " << text;
            return;
        }
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The name is taken when the editor closes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != editor; }, 2000)) << text;
    };
    QTest::keyClick(types, Qt::Key_A, Qt::ControlModifier);
    type("Pair");
    Screenshot("dic-tree-structure.png");
    // Written to the database: read back, the tree holds it.
    auto reread = [&] {
        dic->GetDocument().GetTree().RefreshFromDataBase();
        QTest::qWait(50);
        tabs->setCurrentIndex(2);
        return TreeItems(*dic, 3);
    };
    Strings items = reread();
    EXPECT_NE(std::find(items.begin(), items.end(), "Pair"), items.end());
    // Ctrl+R renames it.
    ASSERT_TRUE(select("Pair"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_R, Qt::ControlModifier);
    type("Couple");
    items = reread();
    EXPECT_EQ(std::find(items.begin(), items.end(), "Pair"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "Couple"), items.end());
    // Delete Structure takes it away.
    ASSERT_TRUE(select("Couple"));
    ASSERT_TRUE(dic->OnCommand(948));
    items = reread();
    EXPECT_EQ(std::find(items.begin(), items.end(), "Couple"), items.end());
}

// A structure name still being edited is taken when the workbench asks
// whether the dictionary is modified, and when the window closes; the list's
// title bar follows each rename of the structure it shows.
TEST_F(DicWindowTest, AStructureNameBeingEditedIsTakenBeforeTheCloseAndTheTitleBarFollowsIt) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    auto types = [&] {
        dic->GetTreeView().GetTabs()->setCurrentIndex(2);
        return dic->GetTreeView().GetTreeWidget(3);
    };
    auto select = [&](const std::string& name) { return dic->GetTreeView().SelectNode(name); };
    // Types the name into the tree's editor; Return only when asked.
    auto type = [&](const char* text, bool finish) -> QWidget* {
        if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 2000))
            return nullptr;
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        if (finish) QTest::keyClick(editor, Qt::Key_Return);
        return editor;
    };
    auto titleBar = [&] { return dic->GetListView().GetTitleBar()->text().toStdString(); };

    QTreeWidget* tree = types();
    ASSERT_TRUE(select("Structures"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(type("Pair", true), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleBar() == "Pair"; }, 2000)) << titleBar();

    // Ctrl+R, the new name typed but not confirmed: asking whether the
    // dictionary is modified takes it, and the title bar shows it.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_R, Qt::ControlModifier);
    QPointer<QWidget> editor = type("Couple", false);
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(titleBar(), "Pair");
    EXPECT_EQ(dic->GetDocument().IsModified(), 0);
    EXPECT_EQ(titleBar(), "Couple");
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 2000));
    Screenshot("dic-structure-renamed.png");

    // Again, and the window closed by Exit: the name is written first.
    ASSERT_TRUE(select("Couple"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_R, Qt::ControlModifier);
    ASSERT_NE(type("Twin", false), nullptr);
    ASSERT_TRUE(dic->OnCommand(57665));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 2000));
    dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    types();
    const Strings items = TreeItems(*dic, 3);
    EXPECT_NE(std::find(items.begin(), items.end(), "Twin"), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "Couple"), items.end());
}

// Later updates of the views show the application's scope: the tree goes to
// the scope's tab and node, and the modified mark is cleared (the changes
// saved) only when the kind of scope changes.
TEST_F(DicWindowTest, AnUpdateOfTheViewsShowsTheApplicationsScopeInTheSameWindow) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    const struct {
        int kind;
        const char* resource;
        const char* item;
        int tab;  // the current tab's index afterwards
        int modified;
        const char* scopeName;
    } cases[] = {
        {1, "", "", 0, 1, "Variables"},
        {3, "", "", 2, 0, "Types"},
        {3, "", "", 2, 1, "Types"},
        {1, "Res1 (Config1)", "Counter", 0, 0, "Variables"},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.kind) + " " + c.item;
        app_->m_nDictionaryScopeKind = c.kind;
        app_->m_strDictionaryScopeResource = c.resource;
        app_->m_strDictionaryScopeItem = c.item;
        dic->GetDocument().SetModifiedFlag(1);
        dic->GetDocument().UpdateAllViews();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetTreeView().GetTabs()->currentIndex() == c.tab; }, 2000))
            << label;
        EXPECT_EQ(dic->GetDocument().GetModifiedFlag(), c.modified) << label;
        EXPECT_TRUE(dic->windowTitle().endsWith(QString(" - Dictionary - ") + c.scopeName))
            << label << " " << dic->windowTitle().toStdString();
        EXPECT_EQ(Zam_GetDictionaryFrame(*app_), dic) << label;
    }
    // The item of the last scope is the node the list shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Counter"; }, 2000))
        << dic->GetListView().GetTitleBar()->text().toStdString();
    EXPECT_NE(Shown(dic->GetListView().GetList(), "Increment"), nullptr);
    Screenshot("dic-scope-refreshed.png");
}

// An edited value is not lost when the list goes to another node, whether
// the user clicks one or a later update shows a scope of another kind: the
// change is saved first.
TEST_F(DicWindowTest, AnEditIsSavedBeforeTheListShowsAnotherNode) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().initialValue;
    const struct {
        const char* value;
        bool otherScope;  // else another node clicked
    } cases[] = {{"5", false}, {"7", true}};
    for (const auto& c : cases) {
        list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), column));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_TRUE(list.IsEditing()) << c.value;
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, c.value);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dic->GetDocument().GetModifiedFlag() == 1; }, 2000)) << c.value;
        if (c.otherScope) {
            app_->m_nDictionaryScopeKind = DIC_SCOPE_TYPES;
            dic->GetDocument().UpdateAllViews();
            EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetTreeView().GetTabs()->currentIndex() == 2; }, 2000));
            app_->m_nDictionaryScopeKind = DIC_SCOPE_VARIABLES;
            dic->GetDocument().UpdateAllViews();
            QTest::qWait(20);
        } else {
            ClickNode(*dic, "Global variables");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetDocument().GetModifiedFlag() == 0; }, 2000)) << c.value;
        ClickNode(*dic, "Counter");
        ASSERT_NE(Shown(list, "Count"), nullptr) << c.value;
        EXPECT_EQ(Shown(list, "Count")->GetCellText(column), c.value);
    }
    // When the save fails the tree keeps the node the list shows.
    Kejtree_CTabCtrl* tabs = dic->GetTreeView().GetTabs();
    auto asked = tabs->OnSelectionChanging;
    tabs->OnSelectionChanging = [] { return false; };
    ClickNode(*dic, "Global variables");
    EXPECT_EQ(dic->GetTreeView().GetTreeWidget(1)->currentItem()->text(0).toStdString(), "Counter");
    EXPECT_EQ(dic->GetDocument().GetTree().GetCurSel()->m_strName, "Counter");
    EXPECT_EQ(dic->GetListView().GetTitleBar()->text().toStdString(), "Counter");
    tabs->OnSelectionChanging = asked;
    // The database holds the last value: a new window reads it.
    dic->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 2000));
    dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ClickNode(*dic, "Counter");
    EXPECT_EQ(Shown(dic->GetListView().GetList(), "Count")->GetCellText(column), "7");
}

// The services module's entered attributes, as a test sets them: one status
// for one resource.
int32_t g_enteredResource = 0, g_enteredStatus = 0;
int32_t EnteredResource(int32_t library, int32_t resource, char*, int32_t, char*, int32_t, int32_t* status) {
    if (library != 0 || resource != g_enteredResource) return 0;
    *status = g_enteredStatus;
    return 1;
}

// An entry of the enhanced hooks that changes the project waits while the
// user has only read access to the list's resource, or it is locked.
TEST_F(DicWindowTest, ProjectChangingHookEntriesWaitWhileTheListsResourceIsNotWritable) {
    ASSERT_NO_FATAL_FAILURE(UseHooks(install_, "ZamDicHooks"));
    install_.Env().Set("ZAM_DIC_HOOKS_ENHANCED", std::string("1"));
    Start();
    DIC_CChildFrame* dic = OpenCounterInRowMode();
    ASSERT_NE(dic, nullptr);
    const int32_t resource = dic->GetListView().GetList().GetResourceRef();
    ASSERT_GT(resource, 0);
    dic->GetListView().GetList().DeselectAll();
    Zam_QeshEnteredAttributes entries;
    entries.getResource = &EnteredResource;
    Zam_SetQeshEnteredAttributes(&entries);
    struct Case {
        int32_t resource, status;
        bool enabled;
    };
    // 1 and 5 give write access, 2 read access only, 3 and 4 lock; another
    // resource's status, or none, does not count.
    const Case cases[] = {{resource, 1, true},  {resource, 2, false}, {resource, 3, false},
                          {resource, 4, false}, {resource, 5, true},  {resource + 1, 2, true},
                          {0, 0, true}};
    for (const Case& c : cases) {
        g_enteredResource = c.resource;
        g_enteredStatus = c.status;
        QMenu popup;
        std::unique_ptr<Zam_CHookMenuDic> hooks = dic->GetListView().MakeHookMenu(&popup);
        ASSERT_NE(hooks, nullptr);
        std::map<std::string, bool> states;
        for (QAction* action : popup.actions())
            if (action->text().startsWith(QStringLiteral("Dic Hook")))
                states[action->text().toStdString()] = action->isEnabled();
        EXPECT_EQ(states, (std::map<std::string, bool>{{"Dic Hook 25", c.enabled}, {"Dic Hook 50", true},
                                                       {"Dic Hook 51", false}}))
            << "resource " << c.resource << " status " << c.status;
    }
    Zam_SetQeshEnteredAttributes(nullptr);
    install_.Env().Set("ZAM_DIC_HOOKS_ENHANCED", std::optional<std::string>());
    UseHooks(install_, "");
}

// The about box from the dictionary names the dictionary as the program that
// asks; from the workbench, the workbench.
// Print in the dictionary: the print module on the project folder, with
// the history, and its dialog (nothing is marked: the dialog's choice).
TEST_F(DicWindowTest, PrintOpensThePrintModuleOnTheProject) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    EXPECT_EQ(app_->QueryCommand(57607), 1);
    app_->OnCommand(57607);
    Pog_SetCallLog(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Pog_CPrnInterface|" + install_.SampleProject(), "ActivateHistory",
                                             "PrnShowDialog"}));
}

TEST_F(DicWindowTest, AboutFromTheDictionaryTellsTheAboutModuleItIsTheDictionary) {
    namespace fs = std::filesystem;
    const std::string folder = install_.Env().Path("about");
    fs::create_directories(folder);
    fs::create_symlink(fs::path(VELMORA_OUT_DIR) / "bin" / "libZamDicHooks.so", fs::path(folder) / "libCebabout.so");
    const char* before = std::getenv("VELMORA_MODULE_PATH");
    install_.Env().Set("VELMORA_MODULE_PATH", before && *before ? folder + ":" + before : folder);
    install_.Env().Set("ZAM_DIC_HOOKS_LOG", install_.Env().Path("dic-hooks.log"));
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    // Debug FB is disabled outside debugging.
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(776));
    EXPECT_EQ(app_->QueryCommand(921), 1);
    app_->OnCommand(921);
    dic->close();
    QTest::qWait(20);
    app_->OnCommand(57664);
    std::ifstream log(install_.Env().Path("dic-hooks.log"));
    Strings lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    EXPECT_EQ(lines, (Strings{"About|DIC|1", "About|Zam|1"}));
}

TEST(DicDialogTexts, StartAddressesAndRangesAreReadAsTheDialogsAcceptThem) {
    const struct {
        const char* text;
        bool accepted;
        uint32_t address;
    } addresses[] = {{"", true, 0},        {"1F", true, 0x1F},   {"ffff", true, 0xFFFF}, {"10000", false, 0},
                     {"000000001", true, 1}, {"0000000001", false, 0}, {"1G", false, 0}, {"-1", false, 0}};
    for (const auto& c : addresses) {
        uint32_t address = 77;
        EXPECT_EQ(Dic_ParseStartAddress(c.text, address), c.accepted) << c.text;
        if (c.accepted) EXPECT_EQ(address, c.address) << c.text;
    }
    using R = Dic_RangeCheck;
    const struct {
        const char *from, *to;
        Dic_RangeCheck check;
    } ranges[] = {{"1", "3", R::kAccepted},           {"3", "3", R::kAccepted},
                  {"4", "3", R::kToBelowFrom},        {"", "3", R::kFromMissing},
                  {"-1", "3", R::kFromMissing},       {"0", "2147483647", R::kAccepted},
                  {"0", "2147483648", R::kToMissing}, {"1x", "3", R::kFromMissing},
                  {"1", "", R::kToMissing},           {"-2", "", R::kFromMissing}};
    for (const auto& c : ranges) {
        int32_t first = -5, last = -5;
        EXPECT_EQ(Dic_ParseRange(c.from, c.to, first, last), c.check) << c.from << ".." << c.to;
        if (c.check == R::kAccepted)
            EXPECT_EQ(std::to_string(first) + ".." + std::to_string(last),
                      std::string(c.from) + ".." + c.to);
    }
}

// A wrong range in the Duplicate dialog is typed again: a missing or negative
// value is answered by "Both values must be entered" with that field's text
// selected, "to" below "from" beeps on "to"; the dialog opens on "from".
TEST_F(DicWindowTest, TheDuplicateDialogAsksForBothValuesAndSelectsTheFieldToTypeAgain) {
    Start();
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    struct Step {
        const char *from, *to;
        int messages;  // messages collected after the OK
        int selected;  // 0 "from", 1 "to": the field focused with its text selected
    };
    const Step steps[] = {{"-1", "2", 1, 0}, {"1", "", 2, 1}, {"3", "2", 2, 1}};
    std::vector<std::string> failures;
    bool openedOnFrom = false, done = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        if (edits.size() != 2) return dialog->reject();
        openedOnFrom = dialog->focusWidget() == edits[0] && edits[0]->selectedText() == "0";
        messages_.Clear();
        for (const Step& step : steps) {
            for (int i = 0; i < 2; ++i) {
                edits[i]->setFocus();
                edits[i]->selectAll();
                QTest::keyClick(edits[i], Qt::Key_Backspace);
                QTest::keyClicks(edits[i], QString::fromLatin1(i ? step.to : step.from));
            }
            QTest::keyClick(edits[1], Qt::Key_Return);
            const std::string label = std::string(step.from) + ".." + step.to;
            if (!dialog->isVisible()) failures.push_back(label + ": the dialog closed");
            if (static_cast<int>(messages_.Entries().size()) != step.messages)
                failures.push_back(label + ": " + std::to_string(messages_.Entries().size()) +
                                   " messages");
            else if (step.messages &&
                     messages_.Entries().back().text != "Both values must be entered")
                failures.push_back(label + ": " + messages_.Entries().back().text);
            QLineEdit* again = edits[step.selected];
            if (dialog->focusWidget() != again || again->selectedText() != again->text() ||
                again->text().isEmpty() != (*(step.selected ? step.to : step.from) == 0))
                failures.push_back(label + ": the field to type again is not focused and selected");
        }
        dialog->grab().save(QString(VELMORA_OUT_DIR "/artifacts/dictionary-duplicate-range.png"));
        edits[1]->selectAll();
        QTest::keyClicks(edits[1], QStringLiteral("4"));
        QTest::keyClick(edits[1], Qt::Key_Return);
        done = !dialog->isVisible();
    });
    QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(openedOnFrom);
    EXPECT_EQ(failures, Strings{});
    EXPECT_TRUE(done);
    Strings names;
    for (CDicRowObj* row : list.GetDataRows()) names.push_back(row->GetCellText(0));
    EXPECT_EQ(Strings(names.begin(), names.begin() + 3), (Strings{"Count", "Count3", "Count4"}));
}

TEST_F(DicWindowTest, CtrlUDuplicatesTheFormatsAreKeptAndFindGoesToTheNextMatch) {
    Start();
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    // The dialog takes 1 to 2 and its OK.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        if (edits.size() != 2) return;
        edits[0]->setText(QStringLiteral("1"));
        edits[1]->setText(QStringLiteral("2"));
        answered = true;
        QTest::keyClick(edits[1], Qt::Key_Return);
    });
    QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(answered);
    Strings names;
    for (CDicRowObj* row : list.GetDataRows()) names.push_back(row->GetCellText(0));
    EXPECT_EQ(Strings(names.begin(), names.begin() + 3), (Strings{"Count", "Count1", "Count2"}));
    Screenshot("dictionary-duplicated.png");

    // Hexadecimal integers and three digits after the point: kept for the
    // next window.
    EXPECT_TRUE(dic->OnCommand(778));
    EXPECT_TRUE(dic->OnCommand(782));
    EXPECT_EQ(dic->GetListView().GetIntFormat(), 16);
    EXPECT_EQ(dic->GetListView().GetRealFormat(), 3);
    EXPECT_EQ(plat::profile::GetString(app_->GetProfileFile(), "DicWindow", "DINT", ""), "16");
    EXPECT_EQ(plat::profile::GetString(app_->GetProfileFile(), "DicWindow", "REAL", ""), "3");
    EXPECT_TRUE(dic->OnCommand(779));
    EXPECT_EQ(dic->GetListView().GetRealFormat(), 0);
    Dic_CViewList again(dic->GetDocument(), app_.get());
    EXPECT_EQ(again.GetIntFormat(), 16);
    EXPECT_EQ(again.GetRealFormat(), 0);

    // The main frame's Find / Replace in POUs, while the dictionary is
    // active, searches the POUs from the tree's node (the POU Counter) for
    // the current cell's text.
    list.setFocus();
    list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), 0));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->GetCommandAction(7122)->isEnabled());
    frame_->GetCommandAction(7122)->trigger();
    Zam_CDlgFindReplace& pouFind = Zam_GetFindReplaceDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pouFind.isVisible(); }, 5000));
    EXPECT_EQ(pouFind.findChild<QComboBox*>("scope")->currentText().toStdString(), "Current POU (Counter)");
    EXPECT_EQ(pouFind.findChild<QLineEdit*>("find")->text().toStdString(), "Count");
    EXPECT_EQ(dic->findChild<QDialog*>(QStringLiteral("DictionaryFindReplace")), nullptr);
    Screenshot("dictionary-find-in-pous.png");
    pouFind.close();
    // The window's own Find / Replace starts from the current cell's text;
    // Find Next goes to MaxCount.
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    list.setFocus();
    list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), 0));
    ASSERT_TRUE(dic->OnCommand(725));
    auto* dialog = dic->findChild<QDialog*>(QStringLiteral("DictionaryFindReplace"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("find"));
    EXPECT_EQ(find->text().toStdString(), "Count");
    find->setText(QStringLiteral("maxcount"));
    QPushButton* next = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Find Next")) next = button;
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(list.RowOf(list.currentIndex()), Shown(list, "MaxCount"));
    dialog->close();

    // The right-button menu: the row commands, enabled as the window's.
    std::unique_ptr<QMenu> menu = dic->MakeContextMenu();
    std::vector<std::pair<int, bool>> entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) entries.emplace_back(action->data().toInt(), action->isEnabled());
    const std::vector<int> ids = {57643, 57644, 57635, 57634, 57637, 816, 705, 706, 1001, 719, 776};
    ASSERT_EQ(entries.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(entries[i].first, ids[i]);
        EXPECT_EQ(entries[i].second, dic->IsCommandEnabled(ids[i])) << ids[i];
    }
    EXPECT_FALSE(entries[9].second);   // no spying outside debugging
    EXPECT_FALSE(entries[10].second);  // nor block debugging
    // The mode entry names the mode it switches to.
    for (const int rowMode : {1, 0}) {
        list.SetLineMode(rowMode);
        QString text;
        for (QAction* action : dic->MakeContextMenu()->actions())
            if (action->data().toInt() == 1001) text = action->text();
        EXPECT_EQ(text.toStdString(), rowMode ? "Switch to Grid Mode" : "Switch to Row Mode");
    }

    // Ctrl+T hides the tree pane and shows it again at its width (the find
    // dialog took the focus away from the main frame).
    const int treeWidth = dic->GetTreeView().width();
    ASSERT_TRUE(dic->IsTreeShown());
    QApplication::setActiveWindow(frame_);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(dic->IsTreeShown());
    QTest::keyClick(&list, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(dic->IsTreeShown());
    EXPECT_EQ(dic->GetTreeView().width(), treeWidth);
}

// The architecture's scope commands show their scope in the open window: a
// pending edit of the list and the modified project are saved first, and
// the local variables of a program selected in a resource box come back to
// the Variables tab with that edit read from the database.
TEST_F(DicWindowTest, ScopeCommandsOfTheArchitectureShowTheirScopeInTheOpenWindow) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    const int column = list.GetColumns().initialValue;
    list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), column));
    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "9");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dic->GetDocument().GetModifiedFlag() == 1; }, 2000));
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(1);

    // Each command from the link architecture, by its key where it has one.
    const struct {
        int command;
        Qt::Key key;  // Qt::Key_unknown: the menu entry
        int tab;
        const char* scopeName;
    } cases[] = {
        {841, Qt::Key_3, 2, "Types"},
        {842, Qt::Key_2, 3, "Defined words"},
        {912, Qt::Key_unknown, 1, "Parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame_->RouteCommand(868));
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->GetCommandAction(c.command)->isEnabled());
        if (c.key != Qt::Key_unknown)
            QTest::keyClick(frame_, c.key, Qt::ControlModifier);
        else
            frame_->GetCommandAction(c.command)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetTreeView().GetTabs()->currentIndex() == c.tab; }, 2000));
        EXPECT_EQ(Zam_GetDictionaryFrame(*app_), dic);
        EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), dic);
        EXPECT_TRUE(dic->windowTitle().endsWith(QString(" - Dictionary - ") + c.scopeName))
            << dic->windowTitle().toStdString();
        EXPECT_EQ(dic->GetDocument().GetModifiedFlag(), 0);
        EXPECT_EQ(document->IsModified(), 0);
        // No node of the tab is selected: no rows of Counter are left.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.GetDataRows().empty(); }, 2000));
        EXPECT_EQ(dic->GetListView().GetTitleBar()->text().toStdString(), c.scopeName);
        if (c.command == 841) Screenshot("dic-types-from-architecture.png");
    }

    // Local Variables of the program Counter selected in Res1's box.
    auto* res1 = app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_NE(res1, nullptr);
    Zam_CProjectElement* counter = res1->FindElement("Counter", ZAM_TYPE_PROGRAM);
    ASSERT_NE(counter, nullptr);
    Zam_CGraphItem* box = document->GetLinkView()->FindBox(res1);
    ASSERT_NE(box, nullptr);
    document->SelectItem(box);
    ASSERT_EQ(box->SelectElement(counter), 1);
    ASSERT_TRUE(app_->OnCommand(753));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetTreeView().GetTabs()->currentIndex() == 0; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Counter"; }, 2000))
        << dic->GetListView().GetTitleBar()->text().toStdString();
    ASSERT_NE(Shown(list, "Increment"), nullptr);
    ASSERT_NE(Shown(list, "Count"), nullptr);
    EXPECT_EQ(Shown(list, "Count")->GetCellText(column), "9");
}

// The option bar shows the tree button that matches the tree pane while the
// dictionary is active, and the zoom box again for the architecture; the
// list takes the colours and the font of the workbench's settings.
TEST_F(DicWindowTest, TheOptionBarsTreeButtonFollowsTheTreePaneAndTheListTakesTheSettingsLook) {
    Start();
    Zam_CSettings& settings = app_->GetWorkbenchSettings();
    settings.m_DictionaryColours[0] = Zam_RGB(0, 0, 200);
    settings.m_DictionaryColours[2] = Zam_RGB(10, 20, 30);
    settings.m_strDictionaryFontFace = "DejaVu Sans";
    settings.m_dwDictionaryFontValue = 14;
    settings.m_bDictionaryFontFlag = 1;
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    EXPECT_EQ(list.m_crText, Zam_RGB(0, 0, 200));
    EXPECT_EQ(list.m_crReadOnlyText, Zam_RGB(150, 150, 150));
    EXPECT_EQ(list.m_crScope, Zam_RGB(10, 20, 30));
    EXPECT_EQ(list.font().family(), "DejaVu Sans");
    EXPECT_EQ(list.font().pointSize(), 14);
    EXPECT_TRUE(list.font().bold());

    QAction* show = frame_->GetCommandAction(Zam_COptionBar::kShowTreeCommand);
    QAction* hide = frame_->GetCommandAction(Zam_COptionBar::kHideTreeCommand);
    EXPECT_TRUE(hide->isVisible() && !show->isVisible());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_T, Qt::ControlModifier);
    ASSERT_FALSE(dic->IsTreeShown());
    EXPECT_TRUE(show->isVisible() && !hide->isVisible());
    // The architecture: no tree button; back to the dictionary: the button
    // of the hidden tree.
    ASSERT_TRUE(frame_->RouteCommand(869));
    EXPECT_FALSE(show->isVisible() || hide->isVisible());
    frame_->GetMdiArea()->setActiveSubWindow(dic);
    EXPECT_TRUE(show->isVisible() && !hide->isVisible());
}

// A variable whose type cell is changed to a structure just added on the
// types tab opens into that structure's fields at once; changed back to BOOL
// it is a simple variable again, without the fields.
TEST_F(DicWindowTest, AVariableGivenAnotherTypeOpensAsThatType) {
    Start();
    DIC_CChildFrame* dic = OpenByKey();
    ASSERT_NE(dic, nullptr);
    ClickNode(*dic, "Global variables");
    Kejtree_CTabCtrl* tabs = dic->GetTreeView().GetTabs();
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    list.SetLineMode(0);
    // Types that the list may have read before the new one is made.
    tabs->setCurrentIndex(2);
    QTest::qWait(20);
    QTreeWidget* types = dic->GetTreeView().GetTreeWidget(3);
    auto select = [&](const std::string& name) { return SelectType(*dic, name); };
    auto typeInto = [](const char* text) {
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr) << text;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
    };
    // A new line on "...": its name, then (column > 0) that cell.
    auto newLine = [&](const char* name) {
        list.setFocus();
        list.setCurrentIndex(list.IndexOf(list.GetSpecialRow(), 0));
        QTest::keyClick(&list, Qt::Key_Return);
        ASSERT_TRUE(list.IsEditing()) << name;
        typeInto(name);
    };
    auto editCell = [&](const char* name, int column, const char* text) {
        list.setFocus();
        list.setCurrentIndex(list.IndexOf(Shown(list, name), column));
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_TRUE(list.IsEditing()) << name << " " << text;
        typeInto(text);
    };
    ASSERT_TRUE(select("Structures"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 2000));
    typeInto("Pair");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dic->GetListView().GetTitleBar()->text() == "Pair"; }, 2000));
    newLine("x");
    newLine("n");
    editCell("n", list.GetColumns().type, "DINT");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(dic->GetDocument().IsModified());

    // Back on the variables: P of type Pair.
    tabs->setCurrentIndex(0);
    QTest::qWait(20);
    ClickNode(*dic, "Global variables");
    newLine("P");
    editCell("P", list.GetColumns().type, "Pair");
    CDicRowObj* p = Shown(list, "P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetCellText(list.GetColumns().type), "Pair");
    EXPECT_EQ(p->GetObjectType(), CDicRowObj::kStructure);
    list.Expand(p);
    ASSERT_EQ(p->GetChildList().size(), 2u);
    EXPECT_EQ(static_cast<CDicRowObj*>(p->GetChildList()[1])->GetCellText(0), "P.n");
    Screenshot("dic-new-structure-variable.png");
    editCell("P", list.GetColumns().type, "BOOL");
    p = Shown(list, "P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetObjectType(), CDicRowObj::kSimple);
    EXPECT_FALSE(p->HasChild());
    EXPECT_EQ(Shown(list, "P.n"), nullptr);
}

// A value refused with a message box leaves the dictionary in front: when
// the main window is active again after the box, the list has the focus and
// the dictionary is still the active window, not the architecture behind it.
TEST_F(DicWindowTest, TheDictionaryStaysInFrontAfterTheMessageOfARefusedValue) {
    Start();
    DIC_CChildFrame* dic = OpenCounterInGridMode();
    ASSERT_NE(dic, nullptr);
    QMdiArea* area = frame_->GetMdiArea();
    ASSERT_EQ(area->activeSubWindow(), dic);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    // The message as the workbench shows it, answered as a user would.
    plat::usermsg::ScopedThreadSink boxes(&Zam_GetQtMessageSink());
    QString shown;
    AnswerModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = box->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    list.setCurrentIndex(list.IndexOf(Shown(list, "Count"), list.GetColumns().initialValue));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "TRUE");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000));
    QTest::qWait(50);
    // The window manager gives the main window the focus back.
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    QTest::qWait(50);
    EXPECT_EQ(area->activeSubWindow(), dic) << shown.toStdString();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(dic->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
    Screenshot("dictionary-after-refused-value.png");
}

// In row mode Return on a variable opens the row dialog on it; Cancel
// closes it and leaves the variable as it was.
TEST_F(DicWindowTest, ReturnInRowModeOpensTheRowDialog) {
    Start();
    DIC_CChildFrame* dic = OpenCounterOnCount();
    ASSERT_NE(dic, nullptr);
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    QString title;
    AnswerModal([&](QWidget* modal) {
        title = modal->windowTitle();
        modal->grab().save(VELMORA_OUT_DIR "/artifacts/dictionary-row-dialog.png");
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ModalAnswered(); }, 3000)) << "no row dialog";
    modalAnswer_.stop();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_FALSE(dic->GetDocument().IsModified());
}

// With the dictionary open, the Security tab of a resource's sheet says
// that the dictionary must be closed and shows the protection read-only.
TEST_F(DicWindowTest, TheSecurityTabIsReadOnlyWhileTheDictionaryIsOpen) {
    Start();
    Zam_CDocArchitecture* document = ClickResourceBox("Res2");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(OpenByKey(), nullptr);
    messages_.Clear();
    bool seen = false;
    std::map<std::string, bool> enabled;
    AnswerModal([&](QWidget* sheet) {
        auto* tabs = sheet->findChild<QTabWidget*>();
        if (!tabs) return sheet->close();
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == "Security") QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QTest::qWait(20);
        for (const char* name : {"ZamSecurityOld", "ZamSecurityNew", "ZamSecurityConfirm"})
            if (auto* edit = sheet->findChild<QLineEdit*>(name)) {
                seen = true;
                enabled[name] = edit->isEnabled();
            }
        QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
        sheet->grab().save(VELMORA_OUT_DIR "/artifacts/security-tab-with-the-dictionary-open.png");
        if (auto* dialog = qobject_cast<QDialog*>(sheet)) dialog->reject();
    });
    document->OnCommand(910);  // Resource Properties
    ASSERT_TRUE(ModalAnswered());
    ASSERT_TRUE(seen);
    for (const auto& [name, on] : enabled) EXPECT_FALSE(on) << name;
    bool told = false;
    for (const auto& e : messages_.Entries())
        told = told || e.text.find("The dictionary must be closed prior to changing the security properties.") == 0;
    EXPECT_TRUE(told);
}

}  // namespace dic_window_test
