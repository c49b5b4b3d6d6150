// Enter password (733) on the sample: the entry names the protected element
// above the selection and is enabled only while its password is wanted; from
// the resource tree's menu it asks for the password and unlocks the program.
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "platform/testsupport/TypeText.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "workbench/archview/tests/SampleAppFixture.h"
#include "workbench/shell/Zam_CAppDialogs.h"

namespace enter_password_test {

constexpr int kEnterPassword = 733;

// The workbench's own password dialog (a workbench started headless has
// none of its dialogs).
class EnterPasswordTest : public zamtest::SampleAppTest {
protected:
    void SetUp() override {
        SampleAppTest::SetUp();
        Zam_InstallModelDialogs();
    }
    void TearDown() override {
        Zam_RemoveModelDialogs();
        SampleAppTest::TearDown();
    }
};

TEST_F(EnterPasswordTest, TheTreeMenuAsksForTheProgramsPasswordAndUnlocksIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* view = document_->GetLinkView();
    ASSERT_NE(view, nullptr);
    auto* box = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res1_));
    ASSERT_NE(box, nullptr);
    QAction* entry = frame_->GetCommandAction(kEnterPassword);

    // Nothing protected: nothing to enter.
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*view, *box, counter_));
    frame_->UpdateCommandStates();
    EXPECT_FALSE(entry->isEnabled());

    counter_->SetPassword("pou", 0);
    counter_->SetEnteredStoredPassword("", 0);
    ASSERT_EQ(counter_->IsLockedByPassword(), 1);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->text().toStdString(), "Enter Password of Counter");

    // Right click on the program, the menu's entry by the keys, a wrong
    // password and then the right one typed into the dialog.
    const QPoint at = LabelPoint(*view, *box, counter_);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QMenu* menu = view->GetLastMenu();
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toInt() == kEnterPassword) item = action;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    std::vector<std::string> labels;
    int answers = 0;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (answers < 20) QTimer::singleShot(100, answer);
            ++answers;
            return;
        }
        labels.push_back(dialog->labelText().toStdString());
        auto* line = dialog->findChild<QLineEdit*>();
        if (labels.size() == 1) {
            testsupport::TypeText(line, "nope");
            QTimer::singleShot(100, answer);
        } else {
            Screenshot("enter-password-dialog.png", dialog);
            testsupport::TypeText(line, "pou");
        }
        QTest::keyClick(line, Qt::Key_Return);
    };
    QTimer::singleShot(100, answer);
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter_->IsLockedByPassword() == 0; }, 5000));
    EXPECT_EQ(labels, (std::vector<std::string>{"Password of Counter:", "Wrong password. Password of Counter:"}));
    // Entered, it is not asked for again.
    frame_->UpdateCommandStates();
    EXPECT_FALSE(entry->isEnabled());
}

// Opening a program locked by its password asks for the password; a
// cancelled question opens nothing, and a modified project is saved all
// the same.
TEST_F(EnterPasswordTest, OpeningAProgramLockedByItsPasswordAsksForIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    counter_->SetPassword("pou", 0);
    counter_->SetEnteredStoredPassword("", 0);
    ASSERT_EQ(counter_->IsLockedByPassword(), 1);
    ASSERT_FALSE(counter_->IsReadOnly(1));
    document_->SetModifiedFlag(1);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    EXPECT_EQ(document_->OpenElement(counter_, document_->GetLinkView()), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(counter_->IsLockedByPassword(), 1);
    EXPECT_FALSE(document_->IsModified());
}

}  // namespace enter_password_test
