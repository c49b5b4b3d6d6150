// The project content window on the sample, driven as a user does: its
// Programs folder takes new programs (Insert > Program and its own context
// menu), a program added in the link view shows at once, a double click on
// the selected program opens it without starting a rename, "I/O Wiring" and
// "Binding list" open their windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/content/tests/ContentFixture.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace content_open_insert_test {

using project_content_test::Strings;
using zamtest::WaitFor;

class ContentOpenInsertTest : public project_content_test::ProjectContentTest {
protected:
    // The item of a section title (Programs, I/O Wiring...) of a resource,
    // or of a title of the project (resource empty).
    QTreeWidgetItem* TitleItem(const std::string& resource, int section) const {
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            Zam_CProjectElement* element = CZamIOConfigView::ElementOf(*it);
            if (!element || element->GetType() != ZAM_TYPE_TITLE ||
                element->GetSectionNumber() != section)
                continue;
            Zam_CResource* owner = element->GetResource();
            if (resource.empty() ? owner == nullptr : owner && owner->GetName() == resource)
                return *it;
        }
        return nullptr;
    }
    // Res1's wiring window, opened by a double click on its I/O Wiring title.
    void OpenRes1Wiring() {
        QTreeWidgetItem* io = TitleItem("Res1", ZAM_SECTION_PARAMETERS);
        ASSERT_NE(io, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(io));
        DoubleClick(io);
        Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
        ASSERT_TRUE(WaitFor([&] { return wiring.GetFrame() && wiring.GetFrame()->isVisible(); }, 5000));
    }
    // A right click on the item; `inMenu` runs on the menu while it is open
    // (it must close it).
    void RightClick(QTreeWidgetItem* item, const std::function<void(QMenu*)>& inMenu) {
        tree_->scrollToItem(item);
        QApplication::processEvents();
        const QPoint at = tree_->visualItemRect(item).center();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            seen = menu != nullptr;
            if (menu) inMenu(menu);
        });
        QTest::mousePress(tree_->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree_->viewport(), &event);
        QTest::mouseRelease(tree_->viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "no context menu";
    }
    // The double click of a person: a click, the second press as a double
    // click, the release.
    void DoubleClick(QTreeWidgetItem* item) {
        const QPoint at = tree_->visualItemRect(item).center();
        QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree_->viewport(), Qt::LeftButton, {}, at);
    }
    void ReActivate() {
        QApplication::processEvents();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        tree_->setFocus();
        QApplication::processEvents();
    }
    static QStringList Texts(const QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    }
    static QAction* ActionNamed(const QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    static void Grab(QWidget* widget, const char* name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        widget->grab().save(QString::fromStdString((folder / name).string()));
    }
    // The main window with the open menus drawn where they are.
    void GrabWithMenus(const char* name, std::initializer_list<QMenu*> menus) const {
        QPixmap shot = frame_->grab();
        {
            QPainter painter(&shot);
            for (QMenu* menu : menus)
                if (menu && menu->isVisible())
                    painter.drawPixmap(frame_->mapFromGlobal(menu->pos()), menu->grab());
        }
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        shot.save(QString::fromStdString((folder / name).string()));
    }
    Zam_CProjectElement* Res1() const {
        return app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE);
    }
    // Alt+I, P: the Insert menu and its Program submenu, open (null when
    // either did not open).
    std::pair<QMenu*, QMenu*> OpenInsertProgram() {
        QTest::keyClick(frame_, Qt::Key_I, Qt::AltModifier);
        auto* insert = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!insert) return {};
        QTest::keyClick(insert, Qt::Key_P);
        auto* program = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (program == insert) program = nullptr;
        return {insert, program};
    }
};

// With the Programs folder of Res1 selected, Insert > Program adds the
// program to Res1 (whatever the views select), the folder shows it at once,
// selected, and F2 names it; the folder's own context menu offers the same.
TEST_F(ContentOpenInsertTest, TheProgramsFolderTakesNewProgramsFromTheInsertMenuAndItsContextMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    QTreeWidgetItem* programs = TitleItem("Res1", ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(programs));
    const int before = programs->childCount();
    frame_->UpdateCommandStates();
    for (int id : {836, 837, 838, 839, 840})
        EXPECT_TRUE(frame_->GetCommandAction(id)->isEnabled()) << id;

    // Insert > Program > LD, with the keys.
    const auto [insert, program] = OpenInsertProgram();
    ASSERT_NE(program, nullptr);
    GrabWithMenus("content-insert-program-menu.png", {insert, program});
    QTest::keyClick(program, Qt::Key_L);
    // The offscreen platform leaves no window active once a menu closed
    // (which ends the label edit the insert began).
    ReActivate();
    ASSERT_EQ(programs->childCount(), before + 1);
    auto* added = dynamic_cast<Zam_CProgram*>(CZamIOConfigView::ElementOf(programs->child(before)));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetResource(), Res1());
    EXPECT_EQ(added->GetLanguage(), 4);
    EXPECT_EQ(tree_->currentItem(), programs->child(before));
    QLineEdit* editor = BeginEdit();
    ASSERT_NE(editor, nullptr);
    Screenshot("content-program-inserted.png");
    TypeLabel(editor, "Motor");
    EXPECT_EQ(added->GetName(), "Motor");
    EXPECT_EQ(programs->child(before)->text(0).toStdString(), "Motor");

    // The folder's context menu: Find, and Add Program with the target's
    // languages.
    QStringList entries, languages;
    RightClick(programs, [&](QMenu* menu) {
        entries = Texts(menu);
        QAction* add = ActionNamed(menu, QStringLiteral("Add Program"));
        if (!add || !add->menu()) {
            menu->close();
            return;
        }
        languages = Texts(add->menu());
        menu->setActiveAction(add);
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* submenu = add->menu();
        QAction* st = ActionNamed(submenu, QStringLiteral("ST"));
        if (!st) {
            menu->close();
            return;
        }
        submenu->setActiveAction(st);
        GrabWithMenus("content-programs-context-menu.png", {menu, submenu});
        QTest::keyClick(submenu, Qt::Key_Return);
    });
    EXPECT_EQ(entries, (QStringList{"Find Programs", "Add Program"}));
    EXPECT_TRUE(languages.contains(QStringLiteral("ST"))) << languages.join(',').toStdString();
    ASSERT_EQ(programs->childCount(), before + 2);
    auto* second =
        dynamic_cast<Zam_CProgram*>(CZamIOConfigView::ElementOf(programs->child(before + 1)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetLanguage(), 2);
    EXPECT_EQ(second->GetResource(), Res1());
    EXPECT_EQ(tree_->currentItem(), programs->child(before + 1));
}

// Insert > Program > SFC on Res1's Function blocks folder, and on its
// Programs folder, named and never opened: Build Project builds both charts
// as they were made.
TEST_F(ContentOpenInsertTest, NewSfcChartsOfABlockAndOfAProgramBuildUnopened) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const auto& [section, name] : {std::pair{ZAM_SECTION_FUNCTION_BLOCKS, "Fresh"},
                                        std::pair{ZAM_SECTION_PROGRAMS, "Chart"}}) {
        QTreeWidgetItem* folder = TitleItem("Res1", section);
        ASSERT_NE(folder, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(folder));
        const int before = folder->childCount();
        QMenu* program = OpenInsertProgram().second;
        ASSERT_NE(program, nullptr);
        // Two entries share the S: the first is marked, Return takes it.
        QTest::keyClick(program, Qt::Key_S);
        QTest::keyClick(program, Qt::Key_Return);
        ReActivate();
        ASSERT_EQ(folder->childCount(), before + 1) << name;
        QLineEdit* editor = BeginEdit();
        ASSERT_NE(editor, nullptr);
        TypeLabel(editor, name);
        ASSERT_NE(Program(name), nullptr) << name;
        EXPECT_EQ(Program(name)->GetLanguage(), 1) << name;
    }
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_TRUE(WaitFor([&] { return done.count() > 0; }, 240000));
    WaitFor([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    Strings lines;
    Zam_CBuildBar* bar = frame_->GetBuildBar();
    for (int row = 0; row < bar->GetLineCount(); ++row) lines.push_back(bar->GetLineText(row));
    Screenshot("content-new-sfc-block-built.png");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RES1:0 error(s), 0 warning(s)"), lines.end())
        << ::testing::PrintToString(lines);
}

// With Res1 selected in the link view and Counter clicked in the Project
// Tree, the Edit menu's commands name the program the tree shows, and the
// Delete key in the tree deletes that program, not the resource.
TEST_F(ContentOpenInsertTest, EditCommandsAndTheDeleteKeyTakeWhatTheProjectTreeShowsSelected) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    Zam_CViewArchitecture* view = document->GetLinkView();
    ASSERT_NE(view, nullptr);
    auto* box = dynamic_cast<Zam_CDlg1499Resource*>(view->FindBox(Res1()));
    ASSERT_NE(box, nullptr);
    document->SelectItem(box);
    ASSERT_EQ(document->GetSelectedElement(), Res1());
    QTreeWidgetItem* counter = ItemNamed("Counter");
    ASSERT_NE(counter, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(counter));
    tree_->setFocus();
    QApplication::processEvents();
    frame_->UpdateCommandStates();
    QStringList edit;
    for (int id : {57635, 57634, 816}) edit << frame_->GetCommandAction(id)->text();
    EXPECT_EQ(edit.join('|').toStdString(), "Cu&t Program\tCtrl+X|&Copy Program\tCtrl+C|&Delete Program\tDEL")
        << edit.join('|').toStdString();
    Zam_CProgram* program = Program("Counter");
    QTest::keyClick(tree_, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsDeletedState());
    EXPECT_EQ(content_->FindItem(program), nullptr);
    EXPECT_FALSE(Res1()->IsDeletedState());
    Screenshot("content-delete-key-deletes-the-tree-selection.png");
}

// A program added in the link view's resource box shows in the content
// window at once, not after a save; its undo and redo too.
TEST_F(ContentOpenInsertTest, AProgramAddedInTheLinkViewShowsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CDocArchitecture* document = content_->GetDocument();
    ASSERT_NE(document, nullptr);
    Zam_CGraphItem* box = document->FindElementBox(Res1());
    ASSERT_NE(box, nullptr);
    document->SelectItem(box);
    QTreeWidgetItem* programs = TitleItem("Res1", ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    const int before = programs->childCount();
    // The link view has the keys, not the content window.
    if (QWidget* view = box->GetView()) view->setFocus();
    QApplication::processEvents();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->GetCommandAction(836)->isEnabled());
    frame_->GetCommandAction(836)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(programs->childCount(), before + 1);
    auto* added = dynamic_cast<Zam_CProgram*>(CZamIOConfigView::ElementOf(programs->child(before)));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(document->GetProject()->FindElement(added->GetName(), ZAM_TYPE_PROGRAM) ==
                 nullptr);
    EXPECT_EQ(added->GetResource(), Res1());
    Screenshot("content-program-added-in-link-view.png");

    // Undo takes it away at once, Redo brings it back.
    QTest::keyClick(frame_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(content_->FindItem(added), nullptr);
    EXPECT_EQ(programs->childCount(), before);
    QTest::keyClick(frame_, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_NE(content_->FindItem(added), nullptr);
    EXPECT_EQ(programs->childCount(), before + 1);
}

// A double click on the program already selected opens it and starts no
// rename, also when its editor is slow to show (here the text editor of the
// settings, with no language editor installed).
TEST_F(ContentOpenInsertTest, ADoubleClickOnTheSelectedProgramOpensItWithoutARename) {
    const std::string record = install_.Env().Path("text-editor.args");
    const std::string editor = install_.Env().Path("text-editor");
    zamtest::WriteText(editor, "#!/bin/sh\necho \"$@\" >> '" + record + "'\n");
    ::chmod(editor.c_str(), 0700);
    plat::profile::WriteString(install_.BinFolder() + "/Zam.ini", "Tools", "TextEditor", editor);
    ASSERT_NO_FATAL_FAILURE(Start());
    install_.Env().Set("VELMORA_QESH_EDITOR_DIR", install_.Env().Path("no-editors"));
    QTreeWidgetItem* item = ItemNamed("Counter");
    ASSERT_NE(item, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(item));
    // Later, the double click on the selected program.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    DoubleClick(item);
    EXPECT_TRUE(WaitFor([&] { return !zamtest::ReadText(record).empty(); }, 5000));
    EXPECT_NE(zamtest::ReadText(record).find("Counter"), std::string::npos)
        << zamtest::ReadText(record);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(tree_->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(Program("Counter")->GetName(), "Counter");
    Screenshot("content-double-click-opens.png");

    // A slow second click still renames.
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(item).center());
    QLineEdit* label = LabelEditor();
    ASSERT_NE(label, nullptr);
    QTest::keyClick(label, Qt::Key_Escape);
}

// "I/O Wiring" opens the resource's wiring window on a double click and on
// "Open I/O Wiring" of its context menu; "Binding list" opens the binding
// list on a double click.
TEST_F(ContentOpenInsertTest, IOWiringAndBindingListOpenTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    QTreeWidgetItem* io = TitleItem("Res2", ZAM_SECTION_PARAMETERS);
    ASSERT_NE(io, nullptr);
    ASSERT_EQ(io->text(0).toStdString(), "I/O Wiring");
    ASSERT_NO_FATAL_FAILURE(Click(io));
    DoubleClick(io);
    ASSERT_TRUE(WaitFor([&] { return wiring.GetFrame() != nullptr; }, 5000));
    EXPECT_EQ(wiring.GetFrame()->Document().ResourceName, "Res2");
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), wiring.GetFrame());
    Screenshot("content-io-wiring-double-click.png");
    wiring.CloseAllDocuments();
    ASSERT_EQ(wiring.GetFrame(), nullptr);

    QTreeWidgetItem* io1 = TitleItem("Res1", ZAM_SECTION_PARAMETERS);
    ASSERT_NE(io1, nullptr);
    QStringList entries;
    bool enabled = false;
    RightClick(io1, [&](QMenu* menu) {
        entries = Texts(menu);
        QAction* open = ActionNamed(menu, QStringLiteral("Open I/O Wiring"));
        if (!open) {
            menu->close();
            return;
        }
        enabled = open->isEnabled();
        menu->setActiveAction(open);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_EQ(entries, (QStringList{"Open I/O Wiring", "Find I/O Wiring"}));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(WaitFor([&] { return wiring.GetFrame() != nullptr; }, 5000));
    EXPECT_EQ(wiring.GetFrame()->Document().ResourceName, "Res1");
    wiring.CloseAllDocuments();

    // The binding list is a dialog of its own, closed here once seen.
    QTreeWidgetItem* bindings = TitleItem("", ZAM_SECTION_BINDING_LIST);
    ASSERT_NE(bindings, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(bindings));
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !title.isEmpty()) return;
        title = dialog->windowTitle();
        Grab(dialog, "content-binding-list.png");
        dialog->reject();
    });
    poll.start(20);
    DoubleClick(bindings);
    EXPECT_TRUE(WaitFor([&] { return !title.isEmpty(); }, 5000));
    poll.stop();
    EXPECT_EQ(title, QStringLiteral("Binding List"));
}

// The wiring window closed as a user closes it, opened again from the tree
// and closed again: each time the project tree comes back with the window
// that becomes active.
TEST_F(ContentOpenInsertTest, TheProjectTreeComesBackEachTimeTheWiringWindowIsClosed) {
    ASSERT_NO_FATAL_FAILURE(Start());
    QWidget* bar = frame_->GetProjectContentBar();
    ASSERT_TRUE(bar->isVisible());
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        QTreeWidgetItem* io = TitleItem("Res1", ZAM_SECTION_PARAMETERS);
        ASSERT_NE(io, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(io));
        DoubleClick(io);
        ASSERT_TRUE(
            WaitFor([&] { return wiring.GetFrame() && wiring.GetFrame()->isVisible(); }, 5000));
        ASSERT_TRUE(WaitFor([&] { return !bar->isVisible(); }, 5000));
        // The close button of the maximized window: the frame closes.
        ASSERT_TRUE(wiring.GetFrame()->close());
        EXPECT_TRUE(WaitFor([&] { return bar->isVisible(); }, 5000));
        EXPECT_TRUE(frame_->statusBar()->isVisible());
        Screenshot("content-tree-after-wiring-closed.png");
    }
}

// While the wiring window is active its menus stand in the menu bar in
// place of the workbench's (one menu bar, not two), its own Ctrl keys
// come before the workbench's, and the workbench's menus come back when
// it closes.
TEST_F(ContentOpenInsertTest, TheWiringWindowsMenusTakeTheMenuBarWhileItIsActive) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto shownTitles = [this] {
        QStringList titles;
        for (QAction* top : frame_->menuBar()->actions()) titles << top->text();
        return titles;
    };
    const QStringList own = shownTitles();
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    ASSERT_NO_FATAL_FAILURE(OpenRes1Wiring());
    Hux_CMdiChildWnd* window = wiring.GetFrame();
    EXPECT_EQ(shownTitles(), QStringList({"&File", "&Edit", "&Options", "&Window", "&Help"}));
    auto* inner = window->findChild<QMenuBar*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->isVisible());
    // Alt+E opens the wiring window's Edit menu from the menu bar.
    QTest::keyClick(frame_, Qt::Key_E, Qt::AltModifier);
    auto* edit = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(ActionNamed(edit, QStringLiteral("&Add Device \t Ctrl+A")), nullptr);
    GrabWithMenus("content-wiring-menus-in-the-menu-bar.png", {edit});
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(frame_, Qt::Key_Escape);
    // Ctrl+D in the wiring window moves a device down; it does not open
    // the dictionary, the workbench's Ctrl+D.
    QSignalSpy dictionary(frame_->GetCommandAction(ZAM_CMD_DICTIONARY), &QAction::triggered);
    QWidget* tree = window->widget()->findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dictionary.count(), 0);
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(WaitFor([&] { return shownTitles() == own; }, 5000));
    // The workbench's keys are its own again.
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dictionary.count(), 1);
}

// A normal view as wide as the area was while the project tree was hidden
// (the wiring window hides it) fits the area again when it becomes active
// after the tree came back, and after the wiring window closed.
TEST_F(ContentOpenInsertTest, NormalViewsFitTheAreaAgainWhenTheyBecomeActive) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The workbench as it first opens on a small screen.
    frame_->resize(936, 690);
    QApplication::processEvents();
    QMdiArea* area = frame_->GetMdiArea();
    const auto outside = [area] {
        QStringList off;
        const QRect inside = area->viewport()->rect();
        for (QMdiSubWindow* window : area->subWindowList())
            if (window->isVisible() && !window->isMaximized() &&
                (window->width() > inside.width() || window->height() > inside.height()))
                off << window->windowTitle() + QStringLiteral(" %1x%2 in %3x%4")
                                                      .arg(window->width())
                                                      .arg(window->height())
                                                      .arg(inside.width())
                                                      .arg(inside.height());
        return off.join(QStringLiteral("; ")).toStdString();
    };
    const QList<QMdiSubWindow*> views = area->subWindowList();
    ASSERT_GE(views.size(), 2);
    for (QMdiSubWindow* view : views) view->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(outside(), "");
    // The tree hidden: the area is wider, and a view takes all of it.
    CSizingControlBar* bar = frame_->GetProjectContentBar();
    bar->hide();
    QApplication::processEvents();
    views.back()->setGeometry(area->viewport()->rect());
    bar->show();
    QApplication::processEvents();
    ASSERT_NE(outside(), "");
    // A click on its title makes it the active view.
    area->setActiveSubWindow(views.front());
    QTest::mouseClick(views.back(), Qt::LeftButton, {}, QPoint(views.back()->width() / 2, 8));
    ASSERT_TRUE(WaitFor([&] { return area->activeSubWindow() == views.back(); }, 5000));
    EXPECT_EQ(outside(), "");
    // The same after the wiring window, maximized, opened and closed.
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    ASSERT_NO_FATAL_FAILURE(OpenRes1Wiring());
    ASSERT_TRUE(wiring.GetFrame()->close());
    ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(outside(), "");
    Screenshot("content-normal-views-after-wiring.png");
}

// A project tree closed by its own button comes back with View > Show
// Project Tree View, whose check mark follows it.
TEST_F(ContentOpenInsertTest, ViewShowProjectTreeViewBringsTheClosedTreeBack) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CSizingControlBar* bar = frame_->GetProjectContentBar();
    ASSERT_TRUE(bar->isVisible());
    auto* closeButton =
        bar->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !bar->isVisible(); }, 5000));
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        QTest::keyClick(frame_, Qt::Key_V, Qt::AltModifier);
        auto* view = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(view, nullptr);
        QAction* entry = ActionNamed(view, QStringLiteral("Show &Project Tree View"));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_EQ(entry->isChecked(), !shown);
        if (shown) GrabWithMenus("content-view-show-project-tree.png", {view});
        QTest::keyClick(view, Qt::Key_P);
        ReActivate();
        EXPECT_TRUE(WaitFor([&] { return bar->isVisible() == shown; }, 5000));
    }
}

}  // namespace content_open_insert_test
