// The I/O wiring window offscreen: the device tree of the fixture resource,
// a variable dropped on a channel, keys for freeing, deleting, undo, redo
// and save, and the questions of a modified or conflicting window.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "controls/Pog/Pog.h"
#include "controls/Quillist/CListCtrlEx.h"
#include "dictionary/list/Kejlist_Transfer.h"
#include "iowiring/Hux_CChannelsMap.h"
#include "iowiring/Hux_CDeviceSelect.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_CIOParameters.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/Hux_CResourceOpenDlg.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/Hux_Toolbars.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace wiring_window_test {

using Texts = std::vector<std::string>;

class WiringWindowTest : public hux_test::WiringTest {
protected:
    // The texts of the tree's nodes below `parent`, depth first, with the
    // parameters and filters (`all`: everything).
    static void Collect(const Hux_CView& tree, const QModelIndex& parent, const std::string& indent,
                        Texts& out, bool all) {
        const QAbstractItemModel& items = *tree.model();
        for (int row = 0; row < items.rowCount(parent); ++row) {
            const QModelIndex index = items.index(row, 0, parent);
            if (!all && !hux_test::IsDeviceOrChannelNode(tree, index)) continue;
            out.push_back(indent + index.data().toString().toStdString());
            Collect(tree, index, indent + "  ", out, all);
        }
    }
    static Texts Tree(Hux_CMdiChildWnd& frame, bool all = false) {
        Texts out;
        Collect(*frame.DeviceTree(), {}, "", out, all);
        return out;
    }

    // Drops the variable on the node of a channel, as a drag from the list ends.
    static void Drop(Hux_CMdiChildWnd& frame, int32_t index, int32_t part, int32_t channel, int32_t variable) {
        Hux_CView& tree = *frame.DeviceTree();
        const QModelIndex node = tree.FindNode(index, part, channel);
        ASSERT_TRUE(node.isValid());
        tree.scrollTo(node);
        QCoreApplication::processEvents();
        const QPoint at = tree.visualRect(node).center();
        QMimeData data;
        data.setData(HUX_VARIABLE_MIME, QByteArray::number(variable));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
    }

    static void Select(Hux_CMdiChildWnd& frame, int32_t index, int32_t part, int32_t channel) {
        const QModelIndex node = frame.DeviceTree()->FindNode(index, part, channel);
        ASSERT_TRUE(node.isValid());
        frame.DeviceTree()->setCurrentIndex(node);
        frame.DeviceTree()->setFocus();
    }

    // Channels addressed prefix + 0, 1, ... on the given physical channels.
    static std::vector<Hux_CChannel*> MakeChannels(const std::string& prefix, const std::vector<int32_t>& physical,
                                                   std::vector<std::unique_ptr<Hux_CChannel>>& owned) {
        std::vector<Hux_CChannel*> channels;
        for (size_t i = 0; i < physical.size(); ++i) {
            owned.push_back(std::make_unique<Hux_CChannel>());
            owned.back()->Address = prefix + std::to_string(i);
            owned.back()->PhysicalOrder = physical[i];
            channels.push_back(owned.back().get());
        }
        return channels;
    }

    static void Screenshot(QWidget& window, const std::string& name) {
        const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        window.grab().save(QString::fromStdString((folder / name).string()));
    }
};

TEST_F(WiringWindowTest, TheTreeShowsDevicesInOrderWithPartsAndArrayElements) {
    auto frame = OpenWindow();
    EXPECT_EQ(frame->windowTitle().toStdString(), "P1(* Project 1 configuration, 1 resource*) - I/O Wiring - 1: Resource1(* *) ");
    EXPECT_EQ(frame->Document().ResourceName, "Resource1");
    const Texts tree = Tree(*frame);
    ASSERT_GE(tree.size(), 15u);
    const Texts di8(tree.begin(), tree.begin() + 9);
    EXPECT_EQ(di8, (Texts{"3: pkg: drv: DI8(* eight inputs*) ", "  %IX3.0", "  %IX3.1", "  %IX3.2", "  %IX3.3",
                          "  %IX3.4=T[1]@MAIN", "  %IX3.5=T[2]@MAIN", "  %IX3.6=T[3]@MAIN", "  %IX3.7"}));
    EXPECT_EQ(tree[9], "2: pkg: drv: BOARD(* board*) ");
    EXPECT_EQ(tree[10], "  BI4(* four bytes*) ");
    const Texts second(tree.end() - 3, tree.end());
    EXPECT_EQ(second, (Texts{"  BI2(* two bytes*) ", "    %IB2.1.0", "    %IB2.1.1"}));
    // Start and Stop can be wired, T already is.
    std::vector<std::string> names;
    for (int i = 0; i < frame->VariableList()->topLevelItemCount(); ++i)
        names.push_back(frame->VariableList()->topLevelItem(i)->text(0).toStdString());
    EXPECT_NE(std::find(names.begin(), names.end(), "Start"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "T@MAIN"), names.end());
    Screenshot(*frame, "iowiring-window.png");
}

// In a narrow window the tree's texts stay whole ("%IX3.4=T[1]@MAIN", not
// "%IX3.4=T[…"): the tree scrolls sideways instead of cutting them. Kept as
// artifacts/iowiring-narrow-tree.png.
TEST_F(WiringWindowTest, ANarrowTreeScrollsSidewaysAndCutsNoText) {
    auto frame = OpenWindow();
    frame->resize(360, 420);
    frame->show();
    QCoreApplication::processEvents();
    Hux_CView& tree = *frame->DeviceTree();
    tree.expandAll();
    QCoreApplication::processEvents();
    // The width the widest text needs (the view's own measure).
    const int needed = static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0);
    ASSERT_GT(needed, tree.viewport()->width());
    EXPECT_GE(tree.columnWidth(0), needed);
    Screenshot(*frame, "iowiring-narrow-tree.png");
}

TEST_F(WiringWindowTest, DropFreeUndoRedoAndSaveByKeysThenReopen) {
    const int32_t level = AddVariable("Level", 15, 1, 1);  // a BYTE input
    auto frame = OpenWindow();
    Drop(*frame, 3, -1, 0, stop_);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0=Stop");
    EXPECT_TRUE(frame->Document().IsModified());
    EXPECT_EQ(frame->windowTitle().toStdString(), "P1(* Project 1 configuration, 1 resource*) - I/O Wiring - 1: Resource1(* *)  *");
    // A BOOL does not go on a BYTE channel; a BYTE does.
    Drop(*frame, 2, 1, 1, start_);
    EXPECT_EQ(Tree(*frame).back(), "    %IB2.1.1");
    Drop(*frame, 2, 1, 1, level);
    EXPECT_EQ(Tree(*frame).back(), "    %IB2.1.1=Level");

    // Delete on a channel frees it; undo and redo take it back and forth.
    Select(*frame, 3, -1, 4);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Delete);
    EXPECT_EQ(Tree(*frame)[5], "  %IX3.4");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[5], "  %IX3.4=T[1]@MAIN");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[5], "  %IX3.4");

    QTest::keyClick(frame->DeviceTree(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kUndo));
    EXPECT_EQ(Wiring(stop_), "%IX3.0");
    EXPECT_EQ(Wiring(level), "%IB2.1.1");
    EXPECT_EQ(Wiring(start_), "");
    EXPECT_EQ(Wiring(array_), "");
    EXPECT_EQ(HookCalls().size(), 1u);
    Screenshot(*frame, "iowiring-window-saved.png");

    frame.reset();
    auto reopened = OpenWindow();
    const Texts tree = Tree(*reopened);
    EXPECT_EQ(tree[1], "  %IX3.0=Stop");
    EXPECT_EQ(tree[5], "  %IX3.4");
    EXPECT_EQ(tree.back(), "    %IB2.1.1=Level");
}

// Delete is the device tree's key: typed in the variable list it frees no
// channel and deletes no device of the tree's selection.
TEST_F(WiringWindowTest, DeleteInTheVariableListLeavesTheTreeAlone) {
    auto frame = OpenWindow();
    frame->show();
    Drop(*frame, 3, -1, 0, stop_);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(frame->Document().IsModified());
    for (const auto& [part, channel] : {std::pair{-1, 0}, std::pair{-1, -1}}) {
        Select(*frame, 3, part, channel);
        QTreeWidget* list = frame->VariableList();
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        list->setFocus();
        install_.Messages().Clear();
        install_.Messages().ScriptAnswers({plat::usermsg::IDYES});  // a question would delete
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_TRUE(install_.Messages().Entries().empty()) << channel;
        EXPECT_EQ(Tree(*frame)[1], "  %IX3.0=Stop") << channel;
        EXPECT_FALSE(frame->Document().IsModified()) << channel;
    }
    Screenshot(*frame, "iowiring-delete-in-the-variable-list.png");
}

// Delete on the third element of the wired array T[1..3] frees the whole
// array, and the selection stays on the element it was on.
TEST_F(WiringWindowTest, DeleteOnALaterElementOfAWiredArrayFreesTheWholeArray) {
    auto frame = OpenWindow();
    Select(*frame, 3, -1, 6);
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kFreeChannel));
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Delete);
    const Texts tree = Tree(*frame);
    EXPECT_EQ(Texts(tree.begin() + 5, tree.begin() + 8), (Texts{"  %IX3.4", "  %IX3.5", "  %IX3.6"}));
    EXPECT_EQ(frame->DeviceTree()->Selected().Channel, 6);
    EXPECT_TRUE(frame->Document().IsModified());
    Screenshot(*frame, "iowiring-array-freed-from-its-last-element.png");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[7], "  %IX3.6=T[3]@MAIN");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Wiring(array_), "%IX3.4");
}

// Only a save that wrote tells version control, with the resource's
// reference (Resource1 is resource 1).
TEST_F(WiringWindowTest, DeletingAndClosingAskAndAFailedSaveKeepsTheWindowOpen) {
    auto frame = OpenWindow();
    std::vector<int32_t> notices;
    frame->OnResourceSaved = [&notices](int32_t resource) { notices.push_back(resource); };
    Select(*frame, 2, -1, -1);
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Delete);
    EXPECT_FALSE(frame->Document().IsModified());
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Delete);
    EXPECT_EQ(install_.Messages().Entries().back().text, HUX_STR_DELETE_DEVICE);
    EXPECT_EQ(Tree(*frame)[0], "3: pkg: drv: DI8(* eight inputs*) ");
    EXPECT_EQ(Tree(*frame).size(), 9u);

    // The save fails: answering Yes to the close question keeps the window.
    Sql("CREATE TRIGGER hux_refuse BEFORE DELETE ON [Instance of device] BEGIN SELECT RAISE(ABORT, 'no'); END");
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES, plat::usermsg::IDOK});
    EXPECT_EQ(frame->Document().SaveModified(true), 0);
    EXPECT_TRUE(frame->Document().IsModified());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(board_)), 1);
    // Without the workbench's request, closing asks nothing.
    EXPECT_EQ(frame->Document().SaveModified(false), 1);

    Sql("DROP TRIGGER hux_refuse");
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(frame->Document().SaveModified(true), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(board_)), 0);
    EXPECT_EQ(notices, std::vector<int32_t>{1});
}

TEST_F(WiringWindowTest, ConflictsAreUnwiredOnlyWhenThePersonAgrees) {
    ASSERT_EQ(server_->DsWireVariable(stop_, Symbol("_IO_IX3_5")), 1);
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    auto declined = OpenWindow();
    EXPECT_FALSE(declined->Document().IsModified());
    declined.reset();
    EXPECT_EQ(Wiring(stop_), "%IX3.5");

    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    auto agreed = OpenWindow();
    EXPECT_TRUE(agreed->Document().IsModified());
    EXPECT_EQ(Wiring(stop_), "%IX3.5");
    ASSERT_EQ(agreed->Save(), 1);
    EXPECT_EQ(Wiring(stop_), "");
}

// Records what the window asks of the help module.
class RecordingHelp : public Hux_IHelp {
public:
    void ShowHelpContent(QWidget*, int32_t topic) override { calls.push_back("content " + std::to_string(topic)); }
    void ShowHelpSearch(QWidget*, int32_t code) override { calls.push_back("search " + std::to_string(code)); }
    void ShowSpecificHelp(QWidget*, const std::string& help, const std::string& comment) override {
        calls.push_back("specific " + help + "|" + comment);
    }
    Texts calls;
};

TEST_F(WiringWindowTest, HelpGivesTheDeviceCommentOrElseItsHelpAndTheDebugTopic) {
    Sql("UPDATE [I/O device] SET [Comment] = 'eight digital inputs', [Help] = 'di8.htm' WHERE [RefDevice] = 50");
    Sql("UPDATE [I/O device] SET [Comment] = '', [Help] = 'board.htm' WHERE [RefDevice] = 60");
    Sql("UPDATE [I/O device] SET [Comment] = '', [Help] = 'bi2.htm' WHERE [RefDevice] = 62");
    RecordingHelp help;
    Hux_SetHelp(&help);
    auto frame = OpenWindow();
    Select(*frame, 3, -1, -1);
    frame->OnDeviceHelp();
    Select(*frame, 2, -1, -1);
    frame->OnDeviceHelp();
    // A part gives its own help, not its board's (the Device help button).
    Select(*frame, 2, 1, -1);
    QToolBar* bar = frame->Toolbar(HUX_TOOLBAR_EDIT);
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && action->data().toInt() == Hux_CMdiChildWnd::kDeviceHelp)
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    Screenshot(*frame, "iowiring-part-help.png");
    frame->OnHelpContents();
    frame->SetDebugging(true);
    frame->OnHelpContents();
    frame->OnHelpSearch();
    Hux_SetHelp(nullptr);
    EXPECT_EQ(help.calls, (Texts{"specific |eight digital inputs", "specific board.htm|", "specific bi2.htm|", "content 10", "content 12",
                                 "search 4"}));
}

TEST_F(WiringWindowTest, ControlKeysFreeAllToggleAndMoveDevices) {
    auto frame = OpenWindow();
    // The first device does not move up, the last one not down.
    for (const auto& [index, up, down] : {std::tuple{3, false, true}, std::tuple{2, true, false}}) {
        Select(*frame, index, -1, -1);
        EXPECT_EQ(frame->IsCommandEnabled(Hux_CMdiChildWnd::kMoveUp), up) << index;
        EXPECT_EQ(frame->IsCommandEnabled(Hux_CMdiChildWnd::kMoveDown), down) << index;
    }
    // A complex device has no channels to free or map: its parts have them.
    Select(*frame, 2, -1, -1);
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kFreeAllChannels));
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kMapChannels));
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kRealVirtual));
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kDeleteDevice));
    Select(*frame, 3, -1, -1);
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kFreeAllChannels));
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kMapChannels));
    QTest::keyClick(frame->DeviceTree(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[5], "  %IX3.4");
    // Moves wait for the save of the other edits.
    QTest::keyClick(frame->DeviceTree(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[0], "3: pkg: drv: DI8(* eight inputs*) ");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->Virtual, 1);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(frame->Document().IsModified());
    EXPECT_EQ(Wiring(array_), "");
    EXPECT_EQ(Scalar("SELECT [Virtual] FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(di8_)), 1);

    QTest::keyClick(frame->DeviceTree(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[0], "2: pkg: drv: BOARD(* board*) ");
    // Ctrl+A opens the Device Selection dialog.
    std::string opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle().toStdString();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    QTest::keyClick(frame->DeviceTree(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(opened, "Device Selection");
    EXPECT_EQ(Scalar("SELECT [Order] FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(di8_)), 2);
    Screenshot(*frame, "iowiring-window-moved.png");
}

TEST_F(WiringWindowTest, OpenShowsAnotherResourceOnceTheEditsAreSavedOrLeftAsked) {
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (2, 1, 'Res2', 2)");
    Ruk_CTInstanceOfDevice row;
    row.m_RefDevice = 50;
    row.m_RefResource = 2;
    row.m_Index = 7;
    row.m_NbOfChannels = 2;
    ASSERT_EQ(server_->DsAddOrPutDevice(row, 0), 1);
    auto frame = OpenWindow();

    // The dialog opens only once a resource of a configuration is chosen.
    Hux_CResourceOpenDlg dialog(frame->Model(), "P1");
    QTreeWidgetItem* root = dialog.Configurations()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0).toStdString(), "P1");
    ASSERT_EQ(root->childCount(), 1);
    // The project and its configurations carry images of their own.
    EXPECT_EQ(dialog.Configurations()->iconSize(), QSize(24, 24));
    EXPECT_FALSE(root->icon(0).isNull());
    EXPECT_FALSE(root->child(0)->icon(0).isNull());
    EXPECT_NE(root->icon(0).cacheKey(), root->child(0)->icon(0).cacheKey());
    EXPECT_FALSE(dialog.OnOpen());
    dialog.Configurations()->setCurrentItem(root->child(0));
    ASSERT_EQ(dialog.Resources()->count(), 2);
    EXPECT_FALSE(dialog.OnOpen());
    dialog.Resources()->setCurrentRow(1);
    EXPECT_TRUE(dialog.OnOpen());
    EXPECT_EQ(dialog.Configuration(), "Config1");
    EXPECT_EQ(dialog.Resource(), "Res2");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Screenshot(dialog, "iowiring-open-resource.png");

    // A modified window asks: No keeps the resource and its edits.
    Select(*frame, 3, -1, 4);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Delete);
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
    EXPECT_EQ(frame->OpenResource("Config1", "Res2"), 0);
    EXPECT_EQ(install_.Messages().Entries().back().text, "Save current modifications?");
    EXPECT_TRUE(frame->Document().IsModified());
    EXPECT_EQ(frame->Document().ResourceName, "Resource1");
    EXPECT_EQ(Wiring(array_), "%IX3.4");
    // Yes saves, then shows the other resource with a journal of its own.
    ASSERT_EQ(frame->OpenResource("Config1", "Res2"), 1);
    EXPECT_EQ(Wiring(array_), "");
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kUndo));
    EXPECT_EQ(frame->Document().ResourceName, "Res2");
    EXPECT_EQ(frame->windowTitle().toStdString(), "P1(* Project 1 configuration, 1 resource*) - I/O Wiring - 2: Res2(* *) ");
    EXPECT_EQ(Tree(*frame), (Texts{"7: pkg: drv: DI8(* eight inputs*) ", "  %IX7.0", "  %IX7.1"}));
}

// The tree shows a device's parameters, each channel's filter as its type
// has it (gain and offset, or Direct or Reverse for BOOL, then the
// conversion), an image per node kind and the variable of a wired channel
// as its tool tip.
TEST_F(WiringWindowTest, TheTreeShowsParametersFiltersImagesAndToolTips) {
    auto frame = OpenWindow();
    const Texts all = Tree(*frame, true);
    const Texts head(all.begin(), all.begin() + 9);
    EXPECT_EQ(head,
              (Texts{"3: pkg: drv: DI8(* eight inputs*) ", "  Parameters",
                     "    Filter=10(* filter time*) ", "  %IX3.0", "    Direct",
                     "    Conversion=None", "  %IX3.1", "    Direct", "    Conversion=None"}));
    const Texts tail(all.end() - 9, all.end());
    EXPECT_EQ(tail, (Texts{"  BI2(* two bytes*) ", "    %IB2.1.0", "      Gain=1/1",
                           "      Offset=0", "      Conversion=None", "    %IB2.1.1",
                           "      Gain=1/1", "      Offset=0", "      Conversion=None"}));
    Hux_CView& tree = *frame->DeviceTree();
    auto image = [&](const QModelIndex& node) { return tree.TargetAt(node).Image; };
    const QModelIndex di8 = tree.FindNode(3, -1, -1);
    const QModelIndex wired = tree.FindNode(3, -1, 4);
    EXPECT_EQ(image(di8), HUX_NODE_SIMPLE);
    EXPECT_EQ(image(tree.model()->index(0, 0, di8)), HUX_NODE_PARAMETERS);
    EXPECT_EQ(image(tree.model()->index(0, 0, tree.model()->index(0, 0, di8))), HUX_NODE_PARAMETER);
    EXPECT_EQ(image(tree.FindNode(3, -1, 0)), HUX_NODE_FREE_CHANNEL);
    EXPECT_EQ(image(wired), HUX_NODE_WIRED_CHANNEL);
    EXPECT_EQ(image(tree.model()->index(0, 0, wired)), HUX_NODE_DIRECT);
    EXPECT_EQ(tree.TargetAt(tree.model()->index(1, 0, wired)).Kind(), HUX_NODE_FILTER);
    EXPECT_EQ(image(tree.FindNode(2, -1, -1)), HUX_NODE_COMPLEX);
    EXPECT_EQ(image(tree.FindNode(2, 0, -1)), HUX_NODE_SIMPLE);
    EXPECT_EQ(image(tree.model()->index(0, 0, tree.FindNode(2, 0, 0))), HUX_NODE_FILTER);
    for (const QModelIndex& node : {di8, wired})
        EXPECT_FALSE(node.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(wired.data(Qt::ToolTipRole).toString().toStdString(), "T[1]@MAIN(* *) ");
    EXPECT_FALSE(tree.FindNode(3, -1, 0).data(Qt::ToolTipRole).isValid());
    // Real/virtual changes the device's image.
    Select(*frame, 3, -1, -1);
    ASSERT_TRUE(frame->OnCommand(Hux_CMdiChildWnd::kRealVirtual));
    EXPECT_EQ(image(tree.FindNode(3, -1, -1)), HUX_NODE_SIMPLE_VIRTUAL);
    // The device commands stay off on a parameters node.
    frame->DeviceTree()->setCurrentIndex(tree.model()->index(0, 0, tree.FindNode(3, -1, -1)));
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kDeleteDevice));
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kFreeAllChannels));
    tree.expandAll();
    Screenshot(*frame, "iowiring-tree-nodes.png");
}

// The stored orders of the devices are renumbered 1, 2, ... in their shown
// order and saved as the window opens; orders already so are left alone.
TEST_F(WiringWindowTest, TheDeviceOrderIsRenumberedAndSavedAsTheWindowOpens) {
    const struct {
        int di8, board;
        Texts shown;
        std::string stored;
    } cases[] = {
        {5, 2, {"2", "3"}, "3|2,2|1"},
        {2, 1, {"2", "3"}, "3|2,2|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.di8);
        Sql("UPDATE [Instance of device] SET [Order] = " + std::to_string(c.di8) +
            " WHERE [Index] = 3");
        Sql("UPDATE [Instance of device] SET [Order] = " + std::to_string(c.board) +
            " WHERE [Index] = 2");
        auto frame = OpenWindow();
        Texts shown;
        for (int row = 0; row < frame->DeviceTree()->model()->rowCount(); ++row)
            shown.push_back(
                frame->DeviceTree()->model()->index(row, 0).data().toString().toStdString().substr(
                    0, 1));
        EXPECT_EQ(shown, c.shown);
        const Texts stored = Rows(
            "SELECT [Index], [Order] FROM [Instance of device] WHERE [Index] IN (2, 3) "
            "ORDER BY [Index] DESC");
        EXPECT_EQ(stored[0] + "," + stored[1], c.stored);
        EXPECT_FALSE(frame->Document().IsModified());
        EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kUndo));
    }
}

// Double clicks edit the node: a simple device's number of channels (after
// the question whether to unwire it), a BOOL channel's direct or reverse
// state; a complex device takes none. An array that does not fit on the
// free channels from the drop on is refused with a message.
TEST_F(WiringWindowTest, DoubleClicksChangeChannelsAndDirectReverseAndAnArrayMustFit) {
    auto frame = OpenWindow();
    Hux_CView& tree = *frame->DeviceTree();
    // A double click with the mouse; `modal` answers a dialog it opens.
    auto doubleClick = [&](const QModelIndex& node, std::function<void()> modal = {}) {
        tree.scrollTo(node);
        QCoreApplication::processEvents();
        const QPoint at = tree.visualRect(node).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        if (modal) QTimer::singleShot(0, modal);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    };
    // The complex device: no dialog.
    bool dialogShown = false;
    doubleClick(tree.FindNode(2, -1, -1), [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    QTest::qWait(10);
    EXPECT_FALSE(dialogShown);

    // DI8 from 8 to 4 channels: No keeps it, Yes frees its wired channels
    // and takes channels 4 to 7 away.
    for (const int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        install_.Messages().Clear();
        install_.Messages().ScriptAnswers({answer});
        bool asked = false;
        doubleClick(tree.FindNode(3, -1, -1), [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* select = qobject_cast<Hux_CDeviceSelect*>(dialog);
            if (!select) {
                if (dialog) dialog->reject();
                return;
            }
            asked = true;
            select->ChannelEdit()->selectAll();
            QTest::keyClicks(select->ChannelEdit(), QStringLiteral("4"));
            QTest::mouseClick(select->OkButton(), Qt::LeftButton);
            if (select->isVisible()) select->reject();
        });
        QTest::qWait(10);
        ASSERT_TRUE(asked) << answer;
        ASSERT_EQ(install_.Messages().Entries().size(), 1u);
        EXPECT_EQ(install_.Messages().Entries()[0].text,
                  "Do you really want to unwire this I/O device ?");
        EXPECT_EQ(Tree(*frame).size(), answer == plat::usermsg::IDNO ? 18u : 14u);
    }
    const Texts lowered = Tree(*frame);
    EXPECT_EQ(Texts(lowered.begin(), lowered.begin() + 6),
              (Texts{"3: pkg: drv: DI8(* eight inputs*) ", "  %IX3.0", "  %IX3.1", "  %IX3.2",
                     "  %IX3.3", "2: pkg: drv: BOARD(* board*) "}));
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->NbOfChannels, 4);

    // Direct, then Reverse, then Direct again, each an edit of its own.
    auto directNode = [&] { return tree.model()->index(0, 0, tree.FindNode(3, -1, 0)); };
    tree.expand(tree.FindNode(3, -1, 0));
    for (const char* expected : {"Reverse", "Direct"}) {
        doubleClick(directNode());
        EXPECT_EQ(directNode().data().toString().toStdString(), expected);
    }
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->FindChannel(0)->Gaina, 1);
    QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(directNode().data().toString().toStdString(), "Reverse");
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->FindChannel(0)->Gaina, -1);

    // T (three elements) does not fit on channels 2 and 3; on 0 it does.
    install_.Messages().Clear();
    Drop(*frame, 3, -1, 2, array_);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_EQ(install_.Messages().Entries()[0].text,
              "Not enough channels available to make this array connection.");
    EXPECT_EQ(Tree(*frame)[3], "  %IX3.2");
    Drop(*frame, 3, -1, 0, array_);
    const Texts wired = Tree(*frame);
    EXPECT_EQ(Texts(wired.begin() + 1, wired.begin() + 5),
              (Texts{"  %IX3.0=T[1]@MAIN", "  %IX3.1=T[2]@MAIN", "  %IX3.2=T[3]@MAIN", "  %IX3.3"}));
    EXPECT_EQ(tree.Selected().Channel, 3);
    Screenshot(*frame, "iowiring-tree-edited.png");
}

// An edit shows the tree again as the person left it: what was opened stays
// open, what was closed stays closed, and the selected filter node stays
// selected, so a second double click on the same line gives Direct back.
TEST_F(WiringWindowTest, AnEditKeepsTheOpenedNodesAndTheSelectedFilterNode) {
    auto frame = OpenWindow();
    Hux_CView& tree = *frame->DeviceTree();
    auto parameters = [&] { return tree.model()->index(0, 0, tree.FindNode(3, -1, -1)); };
    tree.expand(parameters());
    tree.expand(tree.FindNode(3, -1, 0));
    tree.collapse(tree.FindNode(2, -1, -1));
    QCoreApplication::processEvents();
    const QPoint at = tree.visualRect(tree.model()->index(0, 0, tree.FindNode(3, -1, 0))).center();
    for (const char* expected : {"Reverse", "Direct"}) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
        // (Else the next double click would land on another node.)
        ASSERT_EQ(tree.currentIndex().data().toString().toStdString(), expected);
        ASSERT_EQ(tree.currentIndex().parent(), tree.FindNode(3, -1, 0));
    }
    EXPECT_EQ(frame->Editor().UndoList().size(), 2u);
    EXPECT_TRUE(tree.isExpanded(tree.FindNode(3, -1, 0)));
    EXPECT_TRUE(tree.isExpanded(parameters()));
    EXPECT_FALSE(tree.isExpanded(tree.FindNode(2, -1, -1)));
    EXPECT_FALSE(tree.isExpanded(tree.FindNode(3, -1, 1)));
    Screenshot(*frame, "iowiring-tree-edit-keeps-view.png");
}

// Rows dragged from the dictionary are taken on a channel: the first that
// is an unwired variable of the resource is wired there; elsewhere the
// drop is refused.
TEST_F(WiringWindowTest, DictionaryRowsDroppedOnAChannelAreWired) {
    auto frame = OpenWindow();
    Hux_CView& tree = *frame->DeviceTree();
    auto dropRows = [&](const QModelIndex& node, const std::vector<kejlist::DragRecord>& records) {
        tree.scrollTo(node);
        QCoreApplication::processEvents();
        const QPoint at = tree.visualRect(node).center();
        QMimeData data;
        kejlist::SetFormatData(data, kejlist::kDragFormat, kejlist::EncodeDragRecords(records));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
        return true;
    };
    kejlist::DragRecord unknown, stop;
    unknown.varName = "Nowhere";
    unknown.rowReference = 99999;
    stop.varName = "Stop";
    stop.rowReference = 0;  // found by its name
    EXPECT_FALSE(dropRows(tree.FindNode(2, -1, -1), {stop}));
    ASSERT_TRUE(dropRows(tree.FindNode(3, -1, 1), {unknown, stop}));
    EXPECT_EQ(Tree(*frame)[2], "  %IX3.1=Stop");
    EXPECT_TRUE(frame->Document().IsModified());
    kejlist::DragRecord start;
    start.varName = "Start";
    start.rowReference = start_;
    ASSERT_TRUE(dropRows(tree.FindNode(3, -1, 0), {start}));
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0=Start");
    Screenshot(*frame, "iowiring-dictionary-rows-dropped.png");
}

// A workbench started on one resource opens no other from the wiring
// window: Open Device is disabled on the tool bar and in the File menu, and
// Ctrl+O opens no dialog.
TEST_F(WiringWindowTest, OpenDeviceIsDisabledInSingleResourceMode) {
    for (const bool single : {false, true}) {
        auto frame = OpenWindow(single);
        QAction* open = nullptr;
        for (QAction* action : frame->Toolbar(4512)->actions())
            if (action->data().toInt() == 4640) open = action;
        ASSERT_TRUE(open);
        EXPECT_EQ(open->isEnabled(), !single);
        QMenu* file = frame->MenuBar()->actions()[0]->menu();
        emit file->aboutToShow();
        for (QAction* action : file->actions())
            if (action->data().toInt() == 4640) EXPECT_EQ(action->isEnabled(), !single) << single;
        bool dialogShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->reject();
            }
        });
        frame->DeviceTree()->setFocus();
        QTest::keyClick(frame->DeviceTree(), Qt::Key_O, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_EQ(dialogShown, !single);
        if (single) Screenshot(*frame, "iowiring-single-resource.png");
    }
}

TEST_F(WiringWindowTest, ChannelsMapRefusesTwoOutputsOnOnePhysicalChannelAndSavesAnAcceptedMap) {
    hux_test::App();
    std::vector<std::unique_ptr<Hux_CChannel>> outputs;
    const std::vector<Hux_CChannel*> channels = MakeChannels("%QX1.", {0, 1, 2}, outputs);
    {
        Hux_CChannelsMap map(channels, "1: pkg: drv: DO3", HUX_DIRECTION_OUTPUT, false);
        map.SetPhysical(2, 0);
        EXPECT_FALSE(map.OnOk());
        EXPECT_EQ(install_.Messages().Entries().back().text, HUX_STR_ONE_OUTPUT);
        EXPECT_EQ(map.SelectedRow(), 2);
        map.OnReset();
        EXPECT_EQ(map.PhysicalOf(2), 2);
        EXPECT_TRUE(map.OnOk());  // nothing changed: no question
        EXPECT_FALSE(map.Changed());
    }
    {
        // Inputs may share a physical channel; No closes without a change.
        Hux_CChannelsMap map(channels, "", HUX_DIRECTION_INPUT, false);
        map.SetPhysical(2, 0);
        install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
        EXPECT_TRUE(map.OnOk());
        EXPECT_EQ(install_.Messages().Entries().back().text, HUX_STR_MAP_SAVE_QUESTION);
        EXPECT_FALSE(map.Changed());
        EXPECT_EQ(outputs[2]->PhysicalOrder, 2);
    }

    auto frame = OpenWindow();
    Select(*frame, 3, -1, -1);
    QTimer::singleShot(0, [] {
        auto* map = qobject_cast<Hux_CChannelsMap*>(QApplication::activeModalWidget());
        ASSERT_TRUE(map);
        map->SetPhysical(0, 1);
        map->SetPhysical(1, 0);
        if (!map->OnOk()) map->reject();
    });
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    ASSERT_EQ(frame->OnCommand(Hux_CMdiChildWnd::kMapChannels), 1);
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_EQ(ruk_test::QueryColumn(*server_->GetDatabase(),
                                    "SELECT [PhysicalOrder] FROM [I/O Symbols] WHERE [RefInstance] = " +
                                        std::to_string(di8_) + " ORDER BY [Order]",
                                    ","),
              "1,0,2,3,4,5,6,7");
}

// The physical cell is chosen in place from "CH 0" .. "CH n-1" in the list
// control; read only, no cell can be edited, Reset is off, and OK neither
// asks nor changes anything.
TEST_F(WiringWindowTest, ChannelsMapChoosesPhysicalChannelsInPlaceUnlessReadOnly) {
    hux_test::App();
    std::vector<std::unique_ptr<Hux_CChannel>> inputs;
    const std::vector<Hux_CChannel*> channels = MakeChannels("%IX1.", {3, 2, 1, 0}, inputs);
    const auto physical = [](const Hux_CChannelsMap& map) {
        std::vector<int32_t> numbers;
        for (int row = 0; row < 4; ++row) numbers.push_back(map.PhysicalOf(row));
        return numbers;
    };
    {
        Hux_CChannelsMap map(channels, "1: pkg: drv: DI4", HUX_DIRECTION_INPUT, false);
        EXPECT_EQ(map.CaptionText().toStdString(), "Map channels of 1: pkg: drv: DI4");
        EXPECT_EQ(map.List()->GetCellText(map.List()->GetTopRows()[1], 0), "%IX1.1");
        EXPECT_EQ(physical(map), (std::vector<int32_t>{3, 2, 1, 0}));
        map.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
        map.List()->EditCell(map.List()->GetTopRows()[1], 1);
        auto* box = map.List()->viewport()->findChild<QComboBox*>();
        ASSERT_TRUE(box);
        QStringList choices;
        for (int i = 0; i < box->count(); ++i) choices << box->itemText(i);
        EXPECT_EQ(choices, (QStringList{"CH 0", "CH 1", "CH 2", "CH 3"}));
        EXPECT_EQ(box->currentText(), "CH 2");
        box->setCurrentIndex(0);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();  // the list takes the choice once the key is handled
        EXPECT_EQ(physical(map), (std::vector<int32_t>{3, 0, 1, 0}));
        Screenshot(map, "iowiring-channels-map.png");
        map.OnReset();
        EXPECT_EQ(physical(map), (std::vector<int32_t>{0, 1, 2, 3}));
    }
    Hux_CChannelsMap map(channels, "", HUX_DIRECTION_OUTPUT, false, nullptr, true);
    EXPECT_EQ(map.CaptionText().toStdString(), "Map channels of ");
    EXPECT_FALSE(map.ResetButton()->isEnabled());
    EXPECT_FALSE(map.List()->model()->flags(map.List()->IndexOf(map.List()->GetTopRows()[0], 1)) &
                 Qt::ItemIsEditable);
    map.SetPhysical(0, 2);  // as a second output on CH 2: no check, no question
    EXPECT_TRUE(map.OnOk());
    EXPECT_TRUE(install_.Messages().Entries().empty());
    EXPECT_FALSE(map.Changed());
    EXPECT_EQ(inputs[0]->PhysicalOrder, 3);
}

TEST_F(WiringWindowTest, ParametersAreCheckedAgainstTheirFormatAndBecomeOneEdit) {
    Sql("UPDATE [OEM parameter] SET [RefFormat] = 1 WHERE [RefOemParameter] = 500");  // WORD
    auto frame = OpenWindow();
    Select(*frame, 3, -1, -1);
    int refusals = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Hux_CIOParameters*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "I/O Parameters - DI8");
        ASSERT_EQ(dialog->Table()->rowCount(), 1);
        EXPECT_EQ(dialog->Table()->item(0, 3)->text().toStdString(), "WORD");
        dialog->Table()->item(0, 1)->setText("abc");
        if (!dialog->OnOk()) ++refusals;
        dialog->Table()->setCurrentCell(0, 1);
        dialog->OnDefault();
        EXPECT_EQ(dialog->Table()->item(0, 1)->text().toStdString(), "10");
        dialog->Table()->item(0, 1)->setText("25");
        if (!dialog->OnOk()) dialog->reject();
    });
    ASSERT_EQ(frame->OnEditParameters(), 1);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(install_.Messages().Entries().back().text, std::string(HUX_STR_OEM_FORMAT_NOT_VALID) + ": Filter");
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->OemValues[0]->Value, "25");
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Model().FindInstWithIndex(3)->OemValues[0]->Value, "10");
}

// The window's settings come from the workbench's settings file and the
// tree's width and tool bar go back to it; without the workbench's save
// confirmation a save asks nothing.
TEST_F(WiringWindowTest, SettingsComeFromTheSettingsFileAndSavesFollowTheConfirmation) {
    hux_test::App();
    {
        // Without a settings file: the defaults.
        Hux_CMdiChildWnd frame(server_.get(), {project_, "P1", "Config1", "Resource1", "host.user"});
        frame.resize(900, 600);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        EXPECT_EQ(frame.Splitter()->sizes().value(0), 200);
        EXPECT_TRUE(frame.ShowToolbar());
        EXPECT_EQ(frame.IntegerBase(), 10);
        EXPECT_EQ(frame.RealFormat(), 1);
    }
    const std::string ini = project_ + "/Zam.ini";
    for (const auto& [key, value] : {std::pair{"TreeWidth", "150"}, {"ShowToolbar", "0"}, {"DINT", "16"}, {"REAL", "4"}})
        ASSERT_TRUE(plat::profile::WriteString(ini, "IOWiringWindow", key, value));
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    place.ConfirmSave = false;
    place.SettingsFile = ini;
    auto frame = std::make_unique<Hux_CMdiChildWnd>(server_.get(), place);
    frame->resize(900, 600);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->Splitter()->sizes().value(0), 150);
    Screenshot(*frame, "iowiring-tree-width.png");
    EXPECT_FALSE(frame->ShowToolbar());
    EXPECT_EQ(frame->IntegerBase(), 16);
    EXPECT_EQ(frame->RealFormat(), 4);
    EXPECT_TRUE(frame->OnCommand(Hux_CMdiChildWnd::kShowToolbar));
    EXPECT_TRUE(frame->ShowToolbar());

    EXPECT_EQ(frame->AskForSave(), plat::usermsg::IDYES);  // nothing to save
    Drop(*frame, 3, -1, 0, stop_);
    ASSERT_TRUE(frame->Document().IsModified());
    EXPECT_EQ(frame->AskForSave(), plat::usermsg::IDYES);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefSymbols] = " + std::to_string(stop_)), 1);

    // A larger window widens the variables, not the tree.
    frame->resize(1300, 700);
    QTRY_COMPARE(frame->Splitter()->width() > 1000, true);
    EXPECT_EQ(frame->Splitter()->sizes().value(0), 150);
    frame.reset();
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "TreeWidth"), "150");
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "ShowToolbar"), "1");
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "DINT"), "16");
}

// The edit tool bar: its buttons in order, each enabled as its command is;
// a click runs the command. Show ToolBar hides it; in debug mode the debug
// tool bar takes its place.
TEST_F(WiringWindowTest, TheToolBarsFollowTheCommandsTheModeAndShowToolBar) {
    auto frame = OpenWindow();
    QToolBar* edit = frame->Toolbar(4512);
    QToolBar* debug = frame->Toolbar(4513);
    ASSERT_TRUE(edit && debug);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(debug->isVisible());
    std::vector<int> ids;
    for (QAction* action : edit->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{4640, 4639, 4638, 0, 4615, 4616, 0, 4636, 4614, 0, 4634, 4635, 4633, 4624, 0,
                                     4617, 0, 4661, 4662}));
    const auto button = [&](int id) {
        for (QAction* action : edit->actions())
            if (!action->isSeparator() && action->data().toInt() == id) return action;
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_EQ(button(4614)->toolTip().toStdString(), "Redo Ctrl+Y");
    EXPECT_EQ(button(4634)->toolTip().toStdString(), "Free all I/O device channel  Ctrl+R");
    // Print: once the print hook answers 1, the print module on the
    // project with the resource's I/O wiring (project 1, Config1's
    // reference 1, resource number 1), the history and its dialog.
    ASSERT_TRUE(button(4638)->isEnabled());
    std::vector<std::string> printed;
    Pog_SetCallLog(&printed);
    QTest::mouseClick(edit->widgetForAction(button(4638)), Qt::LeftButton);
    EXPECT_EQ(printed, (std::vector<std::string>{"Pog_CPrnInterface|" + project_, "CheckIOWiring|1|1|1",
                                                 "ActivateHistory", "PrnShowDialog"}));
    printed.clear();
    env_.Set("HUX_TEST_PRINT", "0");
    QTest::mouseClick(edit->widgetForAction(button(4638)), Qt::LeftButton);
    EXPECT_TRUE(printed.empty());
    Pog_SetCallLog(nullptr);
    EXPECT_FALSE(button(4639)->isEnabled());
    EXPECT_FALSE(button(4636)->isEnabled());

    Drop(*frame, 3, -1, 0, stop_);
    EXPECT_TRUE(button(4639)->isEnabled());
    ASSERT_TRUE(button(4636)->isEnabled());
    QTest::mouseClick(edit->widgetForAction(button(4636)), Qt::LeftButton);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0");
    EXPECT_TRUE(button(4614)->isEnabled());
    // Delete device is for a selected device, not a channel.
    Select(*frame, 3, -1, 0);
    EXPECT_FALSE(button(4616)->isEnabled());
    Select(*frame, 2, -1, -1);
    EXPECT_TRUE(button(4616)->isEnabled());
    Screenshot(*frame, "iowiring-toolbar.png");

    EXPECT_TRUE(frame->OnCommand(Hux_CMdiChildWnd::kShowToolbar));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(frame->OnCommand(Hux_CMdiChildWnd::kShowToolbar));
    frame->SetDebugging(true);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(debug->isVisible());
    frame->SetDebugging(false);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(debug->isVisible());
}

// The menu bar: its menus and the Edit menu's items in order; a menu opened
// enables its items as their commands are and checks Show ToolBar.
TEST_F(WiringWindowTest, TheMenusListTheCommandsAndFollowTheirStates) {
    auto frame = OpenWindow();
    QMenuBar* bar = frame->MenuBar();
    ASSERT_TRUE(bar);
    std::vector<std::string> titles;
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Options", "&Window", "&Help"}));
    QMenu* edit = bar->actions()[1]->menu();
    QMenu* options = bar->actions()[2]->menu();
    std::vector<std::string> items;
    for (QAction* action : edit->actions()) items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Add Device \t Ctrl+A", "Delete device \t Del", "-", "Undo \t Ctrl+Z",
                                               "Redo \t Ctrl+Y", "-", "Free I/O device channel \t Del",
                                               "Free all I/O device channels  \t Ctrl+R", "-",
                                               "Real/Virtual I/O Device \t Ctrl+H", "-", "Map channels", "-",
                                               "Move device up \t Ctrl+U", "Move device down \t Ctrl+D"}));
    QAction* undo = edit->actions()[3];
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_FALSE(undo->isEnabled());
    Drop(*frame, 3, -1, 0, stop_);
    QMetaObject::invokeMethod(edit, "aboutToShow");
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0");

    QAction* showToolbar = options->actions()[0];
    QMetaObject::invokeMethod(options, "aboutToShow");
    EXPECT_TRUE(showToolbar->isChecked());
    // The display formats wait for debug mode.
    QMenu* numerical = options->actions()[2]->menu();
    ASSERT_TRUE(numerical);
    EXPECT_EQ(numerical->actions()[0]->menu()->actions()[1]->text().toStdString(), "Hexa-Decimal");
    showToolbar->trigger();
    EXPECT_FALSE(frame->Toolbar(4512)->isVisible());

    // The open File menu names its Save item after what it writes.
    QMenu* file = bar->actions()[0]->menu();
    QAction* save = file->actions()[1];
    EXPECT_EQ(save->text().toStdString(), "&Save \t Ctrl+S");
    QMetaObject::invokeMethod(file, "aboutToShow");
    EXPECT_EQ(save->text().toStdString(), "Save I/O");
}

// A list that has nothing to show for a channel says why: variables are
// Internal until their direction is changed, and only those of the
// channel's direction are listed.
TEST_F(WiringWindowTest, AnEmptyVariableListSaysThatNewVariablesAreInternal) {
    AddVariable("Level", 1, 1, 1);
    Sql("UPDATE [Symbols] SET [RefDirection] = 3");  // every variable Internal, as a new one is
    auto frame = OpenWindow();
    Hux_CVarDataView& list = *frame->VariableList();
    Select(*frame, 3, -1, 1);  // a BOOL input channel of DI8
    EXPECT_EQ(frame->Caption()->Text().toStdString(),
              "Unwired variables - Type: BOOL - Direction: Inputs");
    EXPECT_EQ(list.topLevelItemCount(), 0);
    const std::string text = list.EmptyText().toStdString();
    EXPECT_NE(text.find("new variables are Internal"), std::string::npos) << text;
    EXPECT_NE(text.find("direction is Input"), std::string::npos) << text;
    Screenshot(*frame, "iowiring-empty-list.png");
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
}

// The variable list shows the unwired variables that fit the selection
// (direction and type) with their alias and comment, sorted by the clicked
// column without regard to case; the caption names the type and direction;
// widths and the sort column live in the project's "Hux.ini".
TEST_F(WiringWindowTest, TheVariableListFollowsTheSelectionAndSortsWithoutRegardToCase) {
    AddVariable("alpha", 1, 1, 1);
    AddVariable("bIn", 15, 1, 1);
    AddVariable("Count", 3, 1, 1);  // DINT: no channel of the fixture fits it
    Sql("UPDATE [Symbols] SET [Alias] = 'S1', [SingleTextLine] = 'stop key' WHERE [Name] = 'Stop'");
    Sql("UPDATE [Symbols] SET [Alias] = 'A9' WHERE [Name] = 'alpha'");
    const std::string hux = project_ + "/Hux.ini";
    ASSERT_TRUE(plat::profile::WriteString(hux, "ColWidth", "ColName", "5"));
    ASSERT_TRUE(plat::profile::WriteString(hux, "ColWidth", "ColAlias", "90"));
    const auto rows = [](Hux_CMdiChildWnd& frame) {
        Texts out;
        Hux_CVarDataView& list = *frame.VariableList();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out.push_back(list.topLevelItem(i)->text(0).toStdString() + "|" + list.topLevelItem(i)->text(1).toStdString() +
                          "|" + list.topLevelItem(i)->text(2).toStdString());
        return out;
    };
    const std::string boolInputs = "Unwired variables - Type: BOOL - Direction: Inputs";
    const std::string byteInputs = "Unwired variables - Type: BYTE - Direction: Inputs";
    auto frame = OpenWindow();
    Hux_CVarDataView& list = *frame->VariableList();
    EXPECT_EQ(list.headerItem()->text(1).toStdString(), "Alias");
    EXPECT_EQ(list.columnWidth(0), 15);
    EXPECT_EQ(list.columnWidth(1), 90);
    EXPECT_EQ(list.columnWidth(2), 150);
    // The first device, DI8 (BOOL inputs), starts selected.
    EXPECT_EQ(rows(*frame), (Texts{"alpha|A9|", "Start||", "Stop|S1|stop key"}));
    EXPECT_EQ(frame->Caption()->Text().toStdString(), boolInputs);
    Select(*frame, 2, 1, 0);  // a BYTE channel of BI2
    EXPECT_EQ(rows(*frame), (Texts{"bIn||"}));
    EXPECT_EQ(frame->Caption()->Text().toStdString(), byteInputs);
    // A complex device shows nothing; the caption stays.
    Select(*frame, 2, -1, -1);
    EXPECT_TRUE(rows(*frame).empty());
    EXPECT_EQ(frame->Caption()->Text().toStdString(), byteInputs);
    Select(*frame, 3, -1, 1);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(list.header()->sectionViewportPosition(1) + 10, list.header()->height() / 2));
    EXPECT_EQ(Hux_CVarDataView::SortColumn(), 1);
    EXPECT_EQ(rows(*frame), (Texts{"Start||", "alpha|A9|", "Stop|S1|stop key"}));
    // A variable wired leaves the list, freed it comes back in its place.
    Drop(*frame, 3, -1, 1, Symbol("alpha"));
    EXPECT_EQ(rows(*frame), (Texts{"Start||", "Stop|S1|stop key"}));
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(*frame), (Texts{"Start||", "alpha|A9|", "Stop|S1|stop key"}));
    // Return on a row wires it to the selected channel; on a wired channel
    // the variable there is freed first.
    Select(*frame, 3, -1, 2);
    const auto activate = [&](const QString& name) {
        QTreeWidgetItem* row = list.findItems(name, Qt::MatchExactly, 0).value(0);
        ASSERT_TRUE(row);
        list.setCurrentItem(row);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);
    };
    activate("alpha");
    EXPECT_EQ(Tree(*frame)[3], "  %IX3.2=alpha");
    EXPECT_EQ(rows(*frame), (Texts{"Start||", "Stop|S1|stop key"}));
    // The selection went on to the next channel.
    EXPECT_EQ(frame->DeviceTree()->Selected().Channel, 3);
    Select(*frame, 3, -1, 2);
    activate("Start");
    EXPECT_EQ(Tree(*frame)[3], "  %IX3.2=Start");
    EXPECT_EQ(rows(*frame), (Texts{"alpha|A9|", "Stop|S1|stop key"}));
    // Debug mode has a caption of its own.
    frame->SetDebugging(true);
    EXPECT_EQ(frame->Caption()->Text().toStdString(), "Spy IO variables");
    frame->SetDebugging(false);
    EXPECT_EQ(frame->Caption()->Text().toStdString(), boolInputs);
    Screenshot(*frame, "iowiring-variables.png");
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    frame.reset();
    EXPECT_EQ(plat::profile::GetString(hux, "DataView", "SortCol"), "1");
    EXPECT_EQ(plat::profile::GetString(hux, "ColWidth", "ColName"), "15");
    EXPECT_EQ(plat::profile::GetString(hux, "ColWidth", "ColAlias"), "90");
}

// Records the display formats given to the debug list's reader.
class FormatReader : public Hux_IVarReader {
public:
    explicit FormatReader(Texts& formats) : formats_(formats) {}
    int InitRead(Wib_IReadVarWindow*, const std::string&, Wib_IReadVarWindow*) override { return 1; }
    int AddVarInList(const std::string&, const std::string&, const std::string&, const std::string&, int32_t,
                     uint16_t) override {
        return 1;
    }
    int RemoveAllVar() override { return 1; }
    int GetVarChange(std::string&, std::string&, std::string&, std::string&) override { return 0; }
    int ForceVarValue(const std::string&, const std::string&, const std::string&, int, int, int, int, int,
                      const std::string&) override {
        return 1;
    }
    std::string ForceFailureText(const std::string&, const std::string&) const override {
        return {};
    }
    void PutFormatValue(uint16_t base, uint16_t decimals) override {
        formats_.push_back(std::to_string(base) + "/" + std::to_string(decimals));
    }

private:
    Texts& formats_;
};

// The DINT and REAL commands wait for debug mode; each gives the reader the
// base and REAL format, writes its key at once, and moves the check mark;
// the next entry into debug mode starts with them.
TEST_F(WiringWindowTest, DisplayFormatsReachTheReaderAndTheSettings) {
    hux_test::App();
    const std::string ini = project_ + "/Zam.ini";
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    place.SettingsFile = ini;
    Texts formats;
    auto frame = std::make_unique<Hux_CMdiChildWnd>(server_.get(), place);
    frame->MakeVarReader = [&formats] { return std::make_unique<FormatReader>(formats); };
    frame->show();
    using W = Hux_CMdiChildWnd;
    const int commands[] = {W::kDecimal, W::kHexa, W::kExp,     W::kFormat1, W::kFormat2,
                            W::kFormat3, W::kFormat4, W::kFormat5, W::kFormat6};
    for (const int command : commands) EXPECT_FALSE(frame->IsCommandEnabled(command)) << command;
    EXPECT_EQ(frame->OnCommand(W::kHexa), 0);
    frame->SetDebugging(true);
    EXPECT_EQ(formats, Texts{"10/1"});  // the defaults
    EXPECT_TRUE(frame->IsCommandChecked(W::kDecimal));
    EXPECT_TRUE(frame->IsCommandChecked(W::kFormat1));
    // Each command and what it gives the reader.
    const std::pair<int, const char*> cases[] = {{W::kHexa, "16/1"},    {W::kExp, "16/0"},     {W::kFormat6, "16/6"},
                                                 {W::kFormat5, "16/5"}, {W::kFormat4, "16/4"}, {W::kFormat3, "16/3"},
                                                 {W::kFormat2, "16/2"}, {W::kFormat1, "16/1"}, {W::kDecimal, "10/1"},
                                                 {W::kFormat4, "10/4"}};
    for (const auto& [command, given] : cases) {
        formats.clear();
        ASSERT_EQ(frame->OnCommand(command), 1) << command;
        EXPECT_EQ(formats, Texts{given}) << command;
        EXPECT_TRUE(frame->IsCommandChecked(command)) << command;
    }
    EXPECT_FALSE(frame->IsCommandChecked(W::kFormat1));
    EXPECT_FALSE(frame->IsCommandChecked(W::kHexa));
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "DINT"), "10");
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "REAL"), "4");
    // The debug tool bar's Hexa-Decimal button runs the command.
    QToolBar* debug = frame->Toolbar(4513);
    QAction* hexa = nullptr;
    for (QAction* action : debug->actions())
        if (action->data().toInt() == W::kHexa) hexa = action;
    ASSERT_TRUE(hexa);
    EXPECT_EQ(hexa->text().toStdString(), "Hexa-Decimal");
    hexa->trigger();
    EXPECT_EQ(frame->IntegerBase(), 16);
    EXPECT_TRUE(hexa->isChecked());
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "DINT"), "16");
    frame->SetDebugging(false);
    frame.reset();

    // A new window starts debug mode with the kept formats.
    formats.clear();
    frame = std::make_unique<Hux_CMdiChildWnd>(server_.get(), place);
    frame->MakeVarReader = [&formats] { return std::make_unique<FormatReader>(formats); };
    frame->SetDebugging(true);
    EXPECT_EQ(formats, Texts{"16/4"});
}

// A main window that keeps its bars' visibility and what it is told.
class RecordingMainWindow : public Hux_IMainWindow {
public:
    bool IsBarVisible(int bar) const override { return shown.count(bar) ? shown.at(bar) : false; }
    void ShowBar(int bar, bool show) override { shown[bar] = show; }
    bool RememberedMainToolbar() const override { return remembered; }
    void SetRememberedMainToolbar(bool on) override { remembered = on; }
    void SetWiringWindowActive(int on) override { active = on; }
    void OnWiringWindowActivated() override { ++notices; }

    std::map<int, bool> shown;
    bool remembered = false;
    int active = -1;
    int notices = 0;
};

// While the wiring window is active the main window's bars are hidden and
// its flag is up; another window taking over gets them back as they were.
// With the workbench's confirmation Save asks Yes/No first.
TEST_F(WiringWindowTest, TheMainWindowsBarsGiveWayWhileTheWindowIsActiveAndSaveAsks) {
    hux_test::App();
    using Main = Hux_IMainWindow;
    RecordingMainWindow main;
    main.shown = {{Main::kMainToolbar, true},       {Main::kStatusBar, true},      {Main::kOptionBar, false},
                  {Main::kVersionControlBar, true}, {Main::kContentWindow, true},  {Main::kDebugToolbar, false}};
    const std::map<int, bool> before = main.shown;
    QMdiArea area;
    area.resize(900, 600);
    auto* other = area.addSubWindow(new QWidget);
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    auto* frame = new Hux_CMdiChildWnd(server_.get(), place);
    frame->SetMainWindow(&main);
    area.addSubWindow(frame);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.setActiveSubWindow(frame);
    EXPECT_EQ(main.active, 1);
    EXPECT_EQ(main.notices, 1);
    for (const int bar : {Main::kMainToolbar, Main::kStatusBar, Main::kOptionBar, Main::kVersionControlBar,
                          Main::kContentWindow})
        EXPECT_FALSE(main.shown[bar]) << bar;
    EXPECT_TRUE(main.remembered);  // the main tool bar was shown
    Screenshot(area, "iowiring-active.png");
    area.setActiveSubWindow(other);
    EXPECT_EQ(main.active, 0);
    std::map<int, bool> after = main.shown;
    EXPECT_FALSE(after[Main::kWiringBar]);
    EXPECT_FALSE(after[Main::kWiringDebugBar]);
    after.erase(Main::kWiringBar);
    after.erase(Main::kWiringDebugBar);
    EXPECT_EQ(after, before);

    // Back from debugging in the active window, the tree has the focus.
    area.setActiveSubWindow(frame);
    frame->SetDebugging(true);
    frame->SetDebugging(false);
    EXPECT_EQ(QApplication::focusWidget(), frame->DeviceTree());

    // Save asks: No keeps the edit unsaved, Yes writes it.
    area.setActiveSubWindow(frame);
    Drop(*frame, 3, -1, 0, stop_);
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
    EXPECT_EQ(frame->OnCommand(Hux_CMdiChildWnd::kSave), 0);
    EXPECT_EQ(install_.Messages().Entries().back().text, "Save current modifications?");
    EXPECT_EQ(install_.Messages().Entries().back().flags & plat::usermsg::MB_TYPEMASK, plat::usermsg::MB_YESNO);
    EXPECT_TRUE(frame->Document().IsModified());
    EXPECT_EQ(Wiring(stop_), "");
    EXPECT_EQ(frame->OnCommand(Hux_CMdiChildWnd::kSave), 1);
    EXPECT_EQ(Wiring(stop_), "%IX3.0");
    // The workbench's close question brings the window forward first.
    Select(*frame, 3, -1, 0);
    EXPECT_EQ(frame->OnCommand(Hux_CMdiChildWnd::kFreeChannel), 1);
    area.setActiveSubWindow(other);
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDNO});
    EXPECT_EQ(frame->Document().SaveModified(true), 1);
    EXPECT_EQ(area.activeSubWindow(), frame);
    // Closed while active, the window gives the bars back.
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(main.active, 0);
    EXPECT_TRUE(main.shown[Main::kMainToolbar]);
    delete frame;
}

// A read-only wiring: every edit command is off, a drop wires nothing, a
// double click edits no filter, and the channels map opens read only.
TEST_F(WiringWindowTest, AReadOnlyWiringTakesNoEdit) {
    auto frame = OpenWindow();
    bool readOnly = true;
    frame->ReadOnly = [&readOnly] { return readOnly; };
    Select(*frame, 3, -1, 4);
    using W = Hux_CMdiChildWnd;
    for (const int command : {W::kFreeChannel, W::kAddDevice})
        EXPECT_FALSE(frame->IsCommandEnabled(command)) << command;
    EXPECT_TRUE(frame->IsCommandEnabled(W::kOpen));
    Drop(*frame, 3, -1, 0, stop_);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0");
    EXPECT_EQ(frame->OnEditFilter(), 0);
    Select(*frame, 2, -1, -1);
    for (const int command : {W::kDeleteDevice, W::kRealVirtual, W::kMoveUp, W::kMoveDown})
        EXPECT_FALSE(frame->IsCommandEnabled(command)) << command;
    Select(*frame, 3, -1, -1);
    EXPECT_FALSE(frame->IsCommandEnabled(W::kFreeAllChannels));
    bool mapReadOnly = false;
    QTimer::singleShot(0, [&] {
        auto* map = qobject_cast<Hux_CChannelsMap*>(QApplication::activeModalWidget());
        ASSERT_TRUE(map);
        mapReadOnly = !map->ResetButton()->isEnabled();
        map->reject();
    });
    EXPECT_EQ(frame->OnCommand(W::kMapChannels), 0);
    EXPECT_TRUE(mapReadOnly);
    EXPECT_FALSE(frame->Document().IsModified());
    // Editable again, the same drop wires.
    readOnly = false;
    Drop(*frame, 3, -1, 0, stop_);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0=Stop");
    // Read-only again, Return on a variable row frees no wired channel.
    readOnly = true;
    Select(*frame, 3, -1, 0);
    Hux_CVarDataView& list = *frame->VariableList();
    QTreeWidgetItem* start = list.findItems("Start", Qt::MatchExactly, 0).value(0);
    ASSERT_TRUE(start);
    list.setCurrentItem(start);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0=Stop");
    EXPECT_TRUE(frame->IsCommandEnabled(W::kOpen));
    readOnly = false;
    EXPECT_TRUE(frame->IsCommandEnabled(W::kUndo));
    QTest::keyClick(frame->DeviceTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[1], "  %IX3.0");
}

TEST_F(WiringWindowTest, AboutShowsTheAboutBoxOfTheAboutModule) {
    hux_test::App();
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    auto frame = std::make_unique<Hux_CMdiChildWnd>(server_.get(), place);
    frame->show();
    QString shown;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            box->close();
        }
    });
    closer.start();
    EXPECT_EQ(frame->OnCommand(Hux_CMdiChildWnd::kAbout), 1);
    closer.stop();
    EXPECT_FALSE(shown.isEmpty()) << "no about box was shown";
}

// Ctrl+F frees the selected channel and Ctrl+P prints, as the menu texts
// and tool tips promise.
TEST_F(WiringWindowTest, CtrlFFreesTheSelectedChannelAndCtrlPPrints) {
    auto frame = OpenWindow();
    Select(*frame, 3, -1, 4);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Tree(*frame)[5], "  %IX3.4");
    EXPECT_TRUE(frame->Document().IsModified());
    Screenshot(*frame, "iowiring-ctrl-f-freed.png");

    std::vector<std::string> printed;
    Pog_SetCallLog(&printed);
    QTest::keyClick(frame->DeviceTree(), Qt::Key_P, Qt::ControlModifier);
    Pog_SetCallLog(nullptr);
    EXPECT_EQ(printed, (std::vector<std::string>{"Pog_CPrnInterface|" + project_, "CheckIOWiring|1|1|1",
                                                 "ActivateHistory", "PrnShowDialog"}));
}

// Entering or leaving debug mode starts again on the first device: its
// channels are spied, or its commands are offered.
TEST_F(WiringWindowTest, ADebugModeChangeSelectsTheFirstDevice) {
    auto frame = OpenWindow();
    Select(*frame, 2, 1, 0);
    frame->SetDebugging(true);
    Hux_CNodeTarget selected = frame->DeviceTree()->Selected();
    EXPECT_EQ(std::tuple(selected.Index, selected.Part, selected.Channel), std::tuple(3, -1, -1));
    ASSERT_TRUE(frame->DebugList());
    EXPECT_EQ(frame->DebugList()->topLevelItemCount(), 8);
    Screenshot(*frame, "iowiring-debug-first-device.png");

    Select(*frame, 2, 1, 0);
    frame->SetDebugging(false);
    selected = frame->DeviceTree()->Selected();
    EXPECT_EQ(std::tuple(selected.Index, selected.Part, selected.Channel), std::tuple(3, -1, -1));
    EXPECT_TRUE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kDeleteDevice));
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kFreeChannel));
}

}  // namespace wiring_window_test
