// The row dialog and the pop-ups driven offscreen by keys and the mouse,
// opened by the dictionary data list on the sample project.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "dictionary/data/tests/KejdataTestSupport.h"
#include "dictionary/db/Kejdb_Dialogs.h"

namespace kejtest {
namespace {

// Runs `act` on the next modal dialog once it is shown.
void OnDialog(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) shown = QApplication::activePopupWidget();
        auto* dialog = qobject_cast<QDialog*>(shown);
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

void Screenshot(QWidget& window, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window.grab().toImage().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
}

using Strings = std::vector<std::string>;

class KejdbDialogTest : public SampleTest {
protected:
    void SetUp() override {
        SampleTest::SetUp();
        Kejdata_SetDialogs(&Kejdb_Dialogs());
    }
};

TEST_F(KejdbDialogTest, AVariableIsAddedByTypingIntoTheRowDialog) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    bool ran = false;
    OnDialog([&](QDialog* dialog) {
        auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
        ASSERT_NE(row, nullptr);
        ran = true;
        QComboBox* name = row->Control(0);
        QComboBox* type = row->Control(2);
        QComboBox* initial = row->Control(4);
        QComboBox* dimension = row->Control(5);
        ASSERT_TRUE(name && type && initial && dimension);
        EXPECT_EQ(name->objectName(), "2000");
        // An empty name: OK waits for one.
        EXPECT_FALSE(row->OkButton()->isEnabled());
        QTest::keyClicks(name->lineEdit(), "Speed");
        EXPECT_TRUE(row->OkButton()->isEnabled());
        // The type list offers "..." beside it; BOOL is the default type.
        ASSERT_NE(row->SelectTypeButton(), nullptr);
        EXPECT_EQ(type->currentText(), "BOOL");
        type->setFocus();
        QTest::keyClicks(type, "DINT");
        EXPECT_EQ(type->currentText(), "DINT");
        // A dimension takes the initial value away; clearing it gives it back.
        EXPECT_TRUE(initial->isEnabled());
        QTest::keyClicks(dimension->lineEdit(), "1..4");
        EXPECT_FALSE(initial->isEnabled());
        dimension->lineEdit()->selectAll();
        QTest::keyClick(dimension->lineEdit(), Qt::Key_Delete);
        EXPECT_TRUE(initial->isEnabled());
        QTest::keyClicks(initial->lineEdit(), "7");
        Screenshot(*row, "kejdb-row-dialog");
        QTest::mouseClick(row->OkButton(), Qt::LeftButton);
        EXPECT_FALSE(row->isVisible());
    });
    ASSERT_EQ(list.AddLine(1), 1);
    EXPECT_TRUE(ran);
    Ruk_CRowInfo* speed = Row(list, "Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(list.CellText(*speed, 4), "DINT");
    EXPECT_EQ(list.CellText(*speed, 6), "7");
    EXPECT_EQ(Names(list), (Strings{"Count", "Speed", "MaxCount", "Wrapped"}));
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(Query("SELECT InitialValue FROM Symbols WHERE Name = 'Speed'"), "7");
}

TEST_F(KejdbDialogTest, EscapeCancelsAndAnInvalidNameKeepsTheDialogOpen) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    OnDialog([&](QDialog* dialog) {
        auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
        ASSERT_NE(row, nullptr);
        QTest::keyClicks(row->Control(0)->lineEdit(), "1bad");
        QTest::mouseClick(row->OkButton(), Qt::LeftButton);
        // The name check refused it: still open, its message shown.
        EXPECT_TRUE(row->isVisible());
        EXPECT_FALSE(install_.Messages().Entries().empty());
        QTest::keyClick(row, Qt::Key_Escape);
        EXPECT_FALSE(row->isVisible());
    });
    list.AddLine(0);
    EXPECT_EQ(Names(list), (Strings{"Count", "MaxCount", "Wrapped"}));
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 0u);
}

TEST(KejdbPopupPlace, APopupStaysOnTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    struct Case {
        Kejdata_SRect cell;
        QPoint at;
    };
    const std::vector<Case> cases = {
        {{100, 100, 180, 120}, {100, 120}},   // under the cell, at its left edge
        {{900, 100, 980, 120}, {780, 120}},   // near the right edge: right edges meet
        {{100, 750, 180, 770}, {100, 650}},   // near the bottom: above the cell
        {{-50, 10, 20, 30}, {0, 30}},         // never at a negative coordinate
    };
    for (const auto& c : cases) EXPECT_EQ(Kejdb_CPopup::Place(c.cell, size, screen), c.at) << c.cell.left;
}

TEST_F(KejdbDialogTest, TheTypePopupClosesOnAClickOutsideAndStoresTheDimension) {
    Tree();
    Kejdata_CList& list = Select("Counter");
    QWidget window;
    window.resize(600, 400);
    window.show();
    // Typing a dimension without brackets stores it with them; OK by Return.
    OnDialog([&](QDialog* dialog) {
        auto* popup = qobject_cast<DIC_CDlgType*>(dialog);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->windowFlags() & Qt::Popup);
        EXPECT_EQ(popup->TypeList()->currentText(), "DINT");
        QTest::keyClicks(popup->Dimension(), "1..10");
        Screenshot(*popup, "kejdb-type-popup");
        QTest::keyClick(popup->Dimension(), Qt::Key_Return);
    });
    list.ModifyLine(&window, Row(list, "Increment"), 1, Kejdata_SRect{10, 10, 90, 30}, 2);
    EXPECT_EQ(list.CellText(*Row(list, "Increment"), 7), "[1..10]");
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
    // A press outside both the pop-up and the window cancels.
    OnDialog([&](QDialog* dialog) {
        QTest::keyClicks(static_cast<DIC_CDlgType*>(dialog)->Dimension(), "5");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(-5000, -5000), QPointF(-5000, -5000), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
        EXPECT_FALSE(dialog->isVisible());
    });
    list.ModifyLine(&window, Row(list, "Increment"), 1, Kejdata_SRect{10, 10, 90, 30}, 2);
    EXPECT_EQ(list.CellText(*Row(list, "Increment"), 7), "[1..10]");
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
}

}  // namespace
}  // namespace kejtest
