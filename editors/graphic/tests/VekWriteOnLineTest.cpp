// Variables of a text program written on line from the editor: Enter on a
// variable, or Write Variable in the view's menu, opens the debugger's
// write dialog of that variable (listed in the spy list), and the value
// chosen reaches the simulator target.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/dialogs/Wib_WriteDialogs.h"
#include "debugger/forms/WibForms_CWriteForms.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/tests/VekRoadSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"

namespace write_on_line_test {

class StWriteOnLine : public vekroad::SimulatorRoad {
protected:
    // The caret into the first `word` of the view's text.
    void CaretInto(Vek_CViewIL& view, const char* word) {
        const int at = view.toPlainText().indexOf(QString::fromLatin1(word));
        ASSERT_GE(at, 0) << word;
        QTextCursor caret = view.textCursor();
        caret.setPosition(at + 1);
        view.setTextCursor(caret);
    }
};

// The program's own write form, shown and cancelled: the name it shows,
// and its picture in the build's artifacts.
class ShownWriteForm : public Wib_IReadVarDialogs {
public:
    explicit ShownWriteForm(std::function<void(QWidget*)> picture) : m_picture(std::move(picture)) {
        Wib_SetReadVarDialogs(this);
    }
    ~ShownWriteForm() override { Wib_SetReadVarDialogs(nullptr); }
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) override {
        QTimer::singleShot(0, [this] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form) return;
            if (auto* label = form->findChild<QLabel*>(QStringLiteral("5308"))) shownName = label->text().toStdString();
            m_picture(form);
            if (auto* cancel = form->findChild<QPushButton*>(QString::number(WIB_BTN_CANCEL)))
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        return m_forms.AskWrite(dialog);
    }
    std::string shownName;

private:
    WibForms_CWriteForms m_forms;
    std::function<void(QWidget*)> m_picture;
};

TEST_F(StWriteOnLine, EnterOrWriteVariableOnAVariableWritesAndLocksIt) {
    const std::string main = AddNewMain(2, "ST");
    zamtest::WriteText(main, "PROGRAM Main\r\nLamp := Start;\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Start(main));
    vekroad::BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    ShowActive();
    auto* view = Frame()->findChild<Vek_CViewIL*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsTestMode());
    view->setFocus();

    // Enter with the caret in Start: its BOOL dialog; TRUE reaches the
    // target and the program copies it into Lamp.
    // The write form names Start as it is declared, not as the target
    // knows it (START).
    {
        ShownWriteForm form([this](QWidget* w) { Screenshot("st-write-form-declared-name.png", w); });
        ASSERT_NO_FATAL_FAILURE(CaretInto(*view, "Start"));
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(form.shownName, "Start");
    }
    vekroad::WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    ASSERT_NO_FATAL_FAILURE(CaretInto(*view, "Start"));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].dialog, WIB_DLG_WRITE_BOOL);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    EXPECT_TRUE(Until([&] { return Bool("START") && Bool("LAMP"); }));
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    ASSERT_EQ(spy->GetCount(), 1u);
    EXPECT_FALSE(spy->isHidden());
    // The text stays as it was: Enter writes on line, it edits nothing.
    EXPECT_EQ(view->toPlainText().count(QLatin1Char('\n')), 0) << view->toPlainText().toStdString();

    // The view's menu (menu key, then W) on Lamp locks it at TRUE: Start
    // back at FALSE, the program no longer changes it.
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    ASSERT_NO_FATAL_FAILURE(CaretInto(*view, "Lamp"));
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            QTest::keyClick(menu, Qt::Key_W);
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(view, &key);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].name, "Lamp");
    EXPECT_EQ(spy->GetCount(), 2u);
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {0}));
    ASSERT_TRUE(Cycles(3));
    EXPECT_TRUE(Bool("LAMP"));
    Screenshot("st-write-on-line.png");
    Frame()->OnWorkbenchTestMode(false, false);
}

}  // namespace write_on_line_test
