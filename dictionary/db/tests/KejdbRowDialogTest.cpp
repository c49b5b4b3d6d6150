// The row dialog and the pop-ups driven offscreen by keys and the mouse,
// opened by the dictionary data list on the sample project.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <fstream>
#include <sstream>

#include "dictionary/data/tests/KejdataTestSupport.h"
#include "dictionary/db/Kejdb_Dialogs.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"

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
    // The program's rows, and a shown window standing for the list the
    // pop-ups open over.
    Kejdata_CList& CounterWithWindow() {
        Tree();
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 400);
        window_->show();
        return Select("Counter");
    }
    void TearDown() override {
        window_.reset();
        SampleTest::TearDown();
    }
    std::unique_ptr<QWidget> window_;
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

// What is typed into the row dialog is stored in the code page: é and € as
// their bytes, and "Ω", which has none, is refused where it is typed, with
// the message at the edit. The row dialog opened again on the saved row, by
// a tree that reads the database afresh, shows the text as it was typed.
// (A variable's name is an identifier: the name check refuses "é" in it.)
TEST_F(KejdbDialogTest, TypedTextsAreStoredInTheCodePageAndACharacterWithoutAByteIsRefused) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    // Runs `act` on the row dialog's comment box, then closes it with OK.
    const auto onComment = [](std::function<void(Kejdb_CDlgRow&, QComboBox&)> act) {
        OnDialog([act](QDialog* dialog) {
            auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
            ASSERT_NE(row, nullptr);
            QComboBox* comment = nullptr;
            for (int i = 0; i < row->ShownCount(); ++i)
                if (row->_GetFieldInfo(i)->m_strTitle == Kejdata_Host().GetString(KEJDATA_STR_COMMENT))
                    comment = row->Control(i);
            ASSERT_NE(comment, nullptr);
            act(*row, *comment);
            QTest::mouseClick(row->OkButton(), Qt::LeftButton);
            EXPECT_FALSE(row->isVisible());
        });
    };
    onComment([](Kejdb_CDlgRow& row, QComboBox& comment) {
        QTest::keyClicks(row.Control(0)->lineEdit(), "Motor");
        comment.setFocus();
        testsupport::TypeText(comment.lineEdit(), QString::fromUtf8("café Ω€"));
        EXPECT_EQ(QToolTip::text(), plat::codepage::QRefusalMessage(U'Ω'));
        EXPECT_EQ(comment.currentText(), QString::fromUtf8("café €"));
        Screenshot(row, "kejdb-row-dialog-refused");
    });
    ASSERT_EQ(list.AddLine(1), 1);
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(Query("SELECT hex(SingleTextLine) FROM Symbols WHERE Name = 'Motor'"), "636166E92080");

    Tree();
    Kejdata_CList& again = Select("Global variables", "Res1", "Global variables");
    ASSERT_NE(Row(again, "Motor"), nullptr);
    QString shown;
    onComment([&shown](Kejdb_CDlgRow&, QComboBox& comment) { shown = comment.currentText(); });
    again.ModifyLine(Row(again, "Motor"));
    EXPECT_EQ(shown, QString::fromUtf8("café €"));
    EXPECT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(Query("SELECT hex(SingleTextLine) FROM Symbols WHERE Name = 'Motor'"), "636166E92080");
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

TEST_F(KejdbDialogTest, AnInitialValueTypedBeforeADimensionSurvivesUnlessTheTypeChanges) {
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) "
               "VALUES (300, 'Motor', 1, 3, 2, 2)");
    ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0)");
    Tree();
    Kejdata_CList& list = Select("Counter");
    struct Case {
        std::string type;  // empty: keep DINT
        std::string initial;
    };
    for (const Case& c : {Case{"", "9"}, Case{"Motor", ""}}) {
        OnDialog([&](QDialog* dialog) {
            auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
            ASSERT_NE(row, nullptr);
            QComboBox* initial = row->Control(4);
            initial->lineEdit()->selectAll();
            QTest::keyClicks(initial->lineEdit(), "9");
            row->Control(5)->lineEdit()->clear();
            QTest::keyClicks(row->Control(5)->lineEdit(), "[1..4]");
            EXPECT_FALSE(initial->isEnabled());
            if (!c.type.empty()) {
                QComboBox* type = row->Control(2);
                type->setCurrentIndex(type->findText(QString::fromStdString(c.type)));
                // A function block is no elementary type: still no initial value.
                row->Control(5)->lineEdit()->clear();
                EXPECT_FALSE(initial->isEnabled());
            }
            QTest::mouseClick(row->OkButton(), Qt::LeftButton);
            EXPECT_FALSE(row->isVisible()) << (install_.Messages().Entries().empty() ? "" : install_.Messages().Entries().back().text);
        });
        list.ModifyLine(Row(list, "Increment"));
        EXPECT_EQ(list.CellText(*Row(list, "Increment"), 6), c.initial) << c.type;
    }
}

TEST_F(KejdbDialogTest, AWiringTheLineRefusesIsRemovedOnYes) {
    // An internal variable cannot be wired: the line check answers 35.
    ProjectSql("UPDATE Symbols SET Wiring = '%IX0.0' WHERE Name = 'Count'");
    Tree();
    Kejdata_CList& list = Select("Counter");
    for (int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        install_.Messages().Clear();
        install_.Messages().ScriptAnswers({answer});
        bool stayedOpen = false;
        OnDialog([&](QDialog* dialog) {
            auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(row->OkButton(), Qt::LeftButton);
            stayedOpen = row->isVisible();
        });
        list.ModifyLine(Row(list, "Count"));
        ASSERT_EQ(install_.Messages().Entries().size(), 1u);
        // The question names the variable and defaults to No.
        EXPECT_EQ(install_.Messages().Entries()[0].flags & plat::usermsg::MB_DEFMASK, plat::usermsg::MB_DEFBUTTON2);
        EXPECT_EQ(stayedOpen, answer == plat::usermsg::IDNO);
        EXPECT_EQ(list.CellText(*Row(list, "Count"), 13), answer == plat::usermsg::IDNO ? "%IX0.0" : "");
    }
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
    Kejdata_CList& list = CounterWithWindow();
    // TON is listed as the block of a library (as a library's POU would be).
    for (auto* field : list.GetHeader().OfType<Ruk_CFieldInfo>())
        for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>())
            if (choice->m_strName == "TON") choice->m_lRefLibrary = 7;
    // Typing a dimension without brackets stores it with them; OK by Return.
    OnDialog([&](QDialog* dialog) {
        auto* popup = qobject_cast<DIC_CDlgType*>(dialog);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->windowFlags() & Qt::Popup);
        EXPECT_EQ(popup->TypeList()->currentText(), "DINT");
        // A type from a library wears the library mark, the others none.
        QComboBox* types = popup->TypeList();
        int marked = 0;
        for (int i = 0; i < types->count(); ++i) {
            const bool fromLibrary = types->itemData(i).toInt() != 0;
            EXPECT_EQ(!types->itemIcon(i).isNull(), fromLibrary) << types->itemText(i).toStdString();
            marked += fromLibrary ? 1 : 0;
        }
        EXPECT_EQ(marked, 1);
        EXPECT_FALSE(types->itemIcon(types->findText("TON")).isNull());
        EXPECT_TRUE(types->itemIcon(types->findText("DINT")).isNull());
        // The generic types of the standard functions are no type of a
        // variable: none is offered.
        for (int i = 0; i < types->count(); ++i)
            EXPECT_FALSE(types->itemText(i).startsWith(QStringLiteral("ANY"))) << types->itemText(i).toStdString();
        QTest::keyClicks(popup->Dimension(), "1..10");
        Screenshot(*popup, "kejdb-type-popup");
        QTest::keyClick(popup->Dimension(), Qt::Key_Return);
    });
    list.ModifyLine(window_.get(), Row(list, "Increment"), 1, Kejdata_SRect{10, 10, 90, 30}, 2);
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
    list.ModifyLine(window_.get(), Row(list, "Increment"), 1, Kejdata_SRect{10, 10, 90, 30}, 2);
    EXPECT_EQ(list.CellText(*Row(list, "Increment"), 7), "[1..10]");
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
}

TEST_F(KejdbDialogTest, TheVariableHookEditsTheRowsTexts) {
    env_.Set("VELMORA_VOK_RECORD", env_.Path("hooks.txt"));
    install_.UseHooksModule(KEJDB_TEST_HOOKS_MODULE);
    Tree();
    Kejdata_CList& list = Select("Counter");
    bool ran = false;
    OnDialog([&](QDialog* dialog) {
        auto* row = qobject_cast<Kejdb_CDlgRow*>(dialog);
        ASSERT_NE(row, nullptr);
        ran = true;
        ASSERT_NE(row->HookButton(), nullptr);
        QTest::mouseClick(row->HookButton(), Qt::LeftButton);
        // The recording module writes "edited" as the comment.
        EXPECT_EQ(row->Control(13)->currentText(), "edited");
        // The clicked hook button keeps the focus, so Return would press it
        // again: OK is clicked.
        QTest::mouseClick(row->OkButton(), Qt::LeftButton);
    });
    list.ModifyLine(Row(list, "Increment"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(list.CellText(*Row(list, "Increment"), 15), "edited");
    std::ifstream in(env_.Path("hooks.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("ProHookEditVariable|Config1|Config1|0|Increment"), std::string::npos) << text.str();
    install_.UseHooksModule("");
}

TEST_F(KejdbDialogTest, TheAttributePopupEditsDirectionAndRetain) {
    // A retained variable has no initial value (the line check says so).
    ProjectSql("UPDATE Symbols SET InitialValue = '' WHERE Name = 'Increment'");
    Kejdata_CList& list = CounterWithWindow();
    OnDialog([&](QDialog* dialog) {
        auto* popup = qobject_cast<DIC_CDlgMem*>(dialog);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Attribute()->currentText(), "Free");
        EXPECT_EQ(popup->Direction()->currentText(), "Internal");
        EXPECT_FALSE(popup->Retain()->isChecked());
        QTest::keyClick(popup->Retain(), Qt::Key_Space);
        EXPECT_TRUE(popup->Retain()->isChecked());
        Screenshot(*popup, "kejdb-attribute-popup");
        QTest::keyClick(popup->Retain(), Qt::Key_Return);
    });
    list.ModifyLine(window_.get(), Row(list, "Increment"), 0, Kejdata_SRect{10, 10, 90, 30}, 10);
    EXPECT_EQ(list.CellText(*Row(list, "Increment"), 12), "Yes");
    EXPECT_EQ(Row(list, "Increment")->m_cEditState, RUK_ROW_WRITE);
    // A changed value passed its check: the row-changed notice asks for the
    // document to be marked modified (wParam 0).
    EXPECT_EQ(document_.notes.back().message, KEJDATA_MSG_REFRESH_ROW);
    EXPECT_EQ(document_.notes.back().wParam, 0);
}

}  // namespace
}  // namespace kejtest
