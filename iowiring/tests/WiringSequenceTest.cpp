// One run through the wiring window offscreen, by keys, mouse and drops as
// a person works: add a device, drag a variable from the list onto one of
// its channels, change a filter, free all channels of a device, undo it
// all, redo it all, save and reopen. The project database then holds the
// rows written out below by hand, and the hook after a save ran once.
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "iowiring/Hux_CDeviceSelect.h"
#include "iowiring/Hux_CIOFilter.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/usermsg/UserMessages.h"

namespace wiring_sequence_test {

using Texts = std::vector<std::string>;

class WiringSequenceTest : public hux_test::WiringTest {
protected:

    static QModelIndex Node(Hux_CMdiChildWnd& frame, int32_t index, int32_t part, int32_t channel) {
        Hux_CView& tree = *frame.DeviceTree();
        const QModelIndex node = tree.FindNode(index, part, channel);
        tree.scrollTo(node);
        QCoreApplication::processEvents();
        return node;
    }
    static void Click(Hux_CMdiChildWnd& frame, int32_t index, int32_t part, int32_t channel) {
        const QModelIndex node = Node(frame, index, part, channel);
        ASSERT_TRUE(node.isValid());
        Hux_CView& tree = *frame.DeviceTree();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualRect(node).center());
        EXPECT_EQ(tree.currentIndex(), node);
    }
    static void Key(Hux_CMdiChildWnd& frame, Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(frame.DeviceTree(), key, Qt::ControlModifier);
    }

    // Every channel row of the resource: the name of the symbol it holds
    // (a free channel's own "_IO_..." symbol or the wired variable) and its
    // channel number, by name.
    Texts ChannelRows() {
        return Rows(
            "SELECT s.[Name], io.[Order] FROM [I/O Symbols] io JOIN [Symbols] s ON s.[RefSymbols] = io.[RefSymbols] "
            "JOIN [Instance of device] d ON d.[RefInstance] = io.[RefInstance] WHERE d.[RefResource] = 1 "
            "ORDER BY s.[Name] COLLATE BINARY");
    }
    Texts TreeTexts(Hux_CMdiChildWnd& frame) {
        Texts out;
        const QStandardItemModel& items = *frame.DeviceTree()->Items();
        std::vector<std::pair<QModelIndex, std::string>> pending;
        for (int row = items.rowCount() - 1; row >= 0; --row) pending.emplace_back(items.index(row, 0), "");
        while (!pending.empty()) {
            const auto [index, indent] = pending.back();
            pending.pop_back();
            if (!hux_test::IsDeviceOrChannelNode(*frame.DeviceTree(), index)) continue;
            out.push_back(indent + index.data().toString().toStdString());
            for (int row = items.rowCount(index) - 1; row >= 0; --row)
                pending.emplace_back(items.index(row, 0, index), indent + "  ");
        }
        return out;
    }
};

TEST_F(WiringSequenceTest, AddDragFilterFreeUndoRedoSaveAndReopen) {
    // The hook on new devices would save each new device at once.
    env_.Set("HUX_TEST_HIDDEN_HOOK", "ProHookOnNewDevice");
    auto frame = OpenWindow();
    const Texts initialDi8{"3: pkg: drv: DI8(* eight inputs*) ", "  %IX3.0", "  %IX3.1", "  %IX3.2", "  %IX3.3",
                           "  %IX3.4=T[1]@MAIN", "  %IX3.5=T[2]@MAIN", "  %IX3.6=T[3]@MAIN", "  %IX3.7"};
    const Texts initialBoard{"2: pkg: drv: BOARD(* board*) ", "  BI4(* four bytes*) ", "    %IB2.0.0",
                             "    %IB2.0.1", "    %IB2.0.2", "    %IB2.0.3", "  BI2(* two bytes*) ",
                             "    %IB2.1.0", "    %IB2.1.1"};
    Texts initial = initialDi8;
    initial.insert(initial.end(), initialBoard.begin(), initialBoard.end());
    ASSERT_EQ(TreeTexts(*frame), initial);

    // 1. Ctrl+A: a DI8 of two channels at index 5.
    bool added = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Hux_CDeviceSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->DeviceList()->setCurrentIndex(dialog->DeviceList()->findText("pkg: drv: DI8(* eight inputs*) "));
        dialog->IndexEdit()->setValue(5);
        dialog->ChannelEdit()->setValue(2);
        added = dialog->CheckAndAccept();
        if (!added) dialog->reject();
    });
    Key(*frame, Qt::Key_A);
    ASSERT_TRUE(added);
    ASSERT_EQ(TreeTexts(*frame).size(), 21u);
    EXPECT_EQ(TreeTexts(*frame).back(), "  %IX5.1");

    // 2. Its first channel selected, the list offers the BOOL inputs; Stop
    // is dragged from the list onto the channel.
    Click(*frame, 5, -1, 0);
    Hux_CVarDataView& list = *frame->VariableList();
    QModelIndex stop;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        if (list.model()->index(row, 0).data().toString() == "Stop") stop = list.model()->index(row, 0);
    ASSERT_TRUE(stop.isValid());
    std::unique_ptr<QMimeData> dragged(list.model()->mimeData({stop}));
    ASSERT_TRUE(dragged);
    {
        Hux_CView& tree = *frame->DeviceTree();
        const QPoint at = tree.visualRect(Node(*frame, 5, -1, 0)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
    }
    EXPECT_EQ(TreeTexts(*frame)[19], "  %IX5.0=Stop");

    // 3. A double click on the first BYTE channel of BI4 opens its filter:
    // gain 3/2, offset 5.
    bool filtered = false;
    Click(*frame, 2, 0, 0);
    const QPoint filterAt = frame->DeviceTree()->visualRect(Node(*frame, 2, 0, 0)).center();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Hux_CIOFilter*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->GainEdit()->setText("3");
        dialog->DenominatorEdit()->setText("2");
        dialog->OffsetEdit()->setText("5");
        filtered = dialog->OnOk();
        if (!filtered) dialog->reject();
    });
    QTest::mouseDClick(frame->DeviceTree()->viewport(), Qt::LeftButton, Qt::NoModifier, filterAt);
    ASSERT_TRUE(filtered);
    const Hux_CChannel* filter = frame->Model().FindInstWithIndex(2)->FindPart(0)->FindChannel(0);
    EXPECT_EQ(filter->Gaina, 3);
    EXPECT_EQ(filter->Gainb, 2);
    EXPECT_EQ(filter->Offset, 5);

    // 4. Ctrl+R on DI8 frees all its channels: T goes back to the list.
    Click(*frame, 3, -1, -1);
    Key(*frame, Qt::Key_R);
    Texts freed = TreeTexts(*frame);
    EXPECT_EQ(Texts(freed.begin(), freed.begin() + 9),
              (Texts{"3: pkg: drv: DI8(* eight inputs*) ", "  %IX3.0", "  %IX3.1", "  %IX3.2", "  %IX3.3", "  %IX3.4",
                     "  %IX3.5", "  %IX3.6", "  %IX3.7"}));

    // 5. Ctrl+Z four times undoes it all: the tree of the fixture, and the
    // filter back to 1/1 + 0.
    Key(*frame, Qt::Key_Z, 4);
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kUndo));
    EXPECT_EQ(TreeTexts(*frame), initial);
    filter = frame->Model().FindInstWithIndex(2)->FindPart(0)->FindChannel(0);
    EXPECT_EQ(filter->Gaina, 1);
    EXPECT_EQ(filter->Gainb, 1);
    EXPECT_EQ(filter->Offset, 0);
    EXPECT_EQ(frame->Model().FindInstWithIndex(5), nullptr);

    // 6. Ctrl+Y four times does it all again.
    Key(*frame, Qt::Key_Y, 4);
    EXPECT_FALSE(frame->IsCommandEnabled(Hux_CMdiChildWnd::kRedo));
    Texts done{"3: pkg: drv: DI8(* eight inputs*) ", "  %IX3.0", "  %IX3.1", "  %IX3.2", "  %IX3.3", "  %IX3.4",
               "  %IX3.5", "  %IX3.6", "  %IX3.7"};
    done.insert(done.end(), initialBoard.begin(), initialBoard.end());
    for (const char* line : {"5: pkg: drv: DI8(* eight inputs*) ", "  %IX5.0=Stop", "  %IX5.1"}) done.push_back(line);
    EXPECT_EQ(TreeTexts(*frame), done);
    // Nothing is written before the save.
    EXPECT_EQ(Wiring(array_), "%IX3.4");
    EXPECT_TRUE(HookCalls().empty());

    // 7. Ctrl+S asks and saves.
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    Key(*frame, Qt::Key_S);
    EXPECT_EQ(install_.Messages().Entries().back().text, "Save current modifications?");
    EXPECT_FALSE(frame->Document().IsModified());
    frame.reset();

    // 8. What the database holds, and what the reopened window shows.
    EXPECT_EQ(Rows("SELECT [RefDevice], [Index], [NbOfChannels], [Virtual], [Order] FROM [Instance of device] "
                   "WHERE [RefResource] = 1 AND [RefDevice] IN (50, 60) ORDER BY [Index]"),
              (Texts{"60|2|0|0|2", "50|3|8|0|1", "50|5|2|0|3"}));
    EXPECT_EQ(ChannelRows(),
              (Texts{"Stop|0", "_IO_IB2_0_0|0", "_IO_IB2_0_1|1", "_IO_IB2_0_2|2", "_IO_IB2_0_3|3", "_IO_IB2_1_0|0",
                     "_IO_IB2_1_1|1", "_IO_IX3_0|0", "_IO_IX3_1|1", "_IO_IX3_2|2", "_IO_IX3_3|3", "_IO_IX3_4|4",
                     "_IO_IX3_5|5", "_IO_IX3_6|6", "_IO_IX3_7|7", "_IO_IX5_1|1"}));
    EXPECT_EQ(Rows("SELECT io.[Gaina], io.[Gainb], io.[Offset] FROM [I/O Symbols] io JOIN [Symbols] s "
                   "ON s.[RefSymbols] = io.[RefSymbols] WHERE s.[Name] = '_IO_IB2_0_0'"),
              Texts{"3|2|5"});
    EXPECT_EQ(Rows("SELECT [Name], [Wiring] FROM [Symbols] WHERE [Name] IN ('Start', 'Stop', 'T') ORDER BY [Name]"),
              (Texts{"Start|", "Stop|%IX5.0", "T|"}));
    EXPECT_EQ(HookCalls(), Texts{"ProHookAfterSaveIOs|" + project_ + "|1"});

    auto reopened = OpenWindow();
    EXPECT_EQ(TreeTexts(*reopened), done);
    Texts offered;
    for (int row = 0; row < reopened->VariableList()->topLevelItemCount(); ++row)
        offered.push_back(reopened->VariableList()->topLevelItem(row)->text(0).toStdString());
    // The first device's list: the unwired BOOL inputs of the resource, the
    // local T of MAIN among them again now that it has been freed.
    EXPECT_EQ(offered, (Texts{"Start", "T@MAIN"}));
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    reopened->grab().save(QString::fromStdString((folder / "iowiring-sequence.png").string()));
}

}  // namespace wiring_sequence_test
