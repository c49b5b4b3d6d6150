// Access to a POU when it opens: a resource held by another computer or
// user, and the password dialog of a protected POU, whose typed text is
// checked against the stored form.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <QTimer>

#include "editors/graphic/Vek_CPrompts.h"
#include "editors/graphic/tests/VekPasswordTyping.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/crypto/PasswordHash.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

namespace um = plat::usermsg;

class VekAccessTest : public vektest::EditorTest {
protected:
    // Counter protected by the password "secret": the workbench keeps the
    // stored form in the row and protects the source under it. The stored
    // form.
    std::string ProtectCounter() {
        install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
        const std::string record = plat::crypto::MakePasswordRecord("secret");
        Sql("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 101");
        EXPECT_EQ(QzC_EncryptFile(Counter(), record.c_str()), 1);
        return record;
    }
};

TEST_F(VekAccessTest, ResourceHeldByAnotherComputerOrUserIsRefused) {
    // The test environment's computer and user: "testhost" and "tester".
    struct Case {
        const char* holder;
        bool opens;
    } cases[] = {
        {"", true},
        {"testhost.tester", true},
        {"otherhost.tester", false},
        {"TESTHOST.tester", false},  // the comparison is exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        Sql(std::string("UPDATE Resources SET UserName = '") + c.holder + "' WHERE RefResource = 1");
        messages_.Clear();
        EXPECT_EQ(Start(Counter()), c.opens);
        if (c.opens) {
            EXPECT_TRUE(messages_.Entries().empty());
        } else {
            ASSERT_EQ(messages_.Entries().size(), 1u);
            EXPECT_EQ(messages_.Entries()[0].text,
                      std::string("The editor can't open Counter.\n\nRes1 is locked by ") + c.holder + ".");
            EXPECT_EQ(messages_.Entries()[0].flags, um::MB_OK);
        }
        app_.reset();
        QeshDisconnect();
    }
}

TEST_F(VekAccessTest, ProjectEnteredWithReadAccessMakesEveryDocumentReadOnly) {
    ASSERT_GE(QeshGetNotifyFd(), 0);  // the session of this test
    ASSERT_EQ(QeshSetProjectEnteredAttributes("", 2), 1);
    ASSERT_TRUE(Start(Counter()));
    EXPECT_EQ(ActiveDocument()->GetTitle(),
              "1: Res1 - Counter (* Counts up to a limit *) (read only)");
    Vek_CViewIL* view = ActiveView();
    EXPECT_TRUE(view->isReadOnly());
    Frame()->show();
    view->setFocus();
    QTest::keyClicks(view, "X");
    EXPECT_FALSE(ActiveDocument()->IsModified());
    EXPECT_FALSE(Frame()->IsCommandEnabled(861));  // Build Program
    // Refused access to the project: the editor does not start.
    app_.reset();
    ASSERT_EQ(QeshSetProjectEnteredAttributes("", 3), 1);
    EXPECT_FALSE(Start(Counter()));
}

// On a read-only POU the keys of Save, Copy and Select All do what their
// commands do there: nothing. The file is not written again, nothing goes
// to the clipboard, nothing is selected.
TEST_F(VekAccessTest, SaveCopyAndSelectAllKeysDoNothingOnAReadOnlyPou) {
    ASSERT_GE(QeshGetNotifyFd(), 0);  // the session of this test
    ASSERT_EQ(QeshSetProjectEnteredAttributes("", 2), 1);
    const std::filesystem::file_time_type before = std::filesystem::last_write_time(Counter()) - std::chrono::hours(1);
    std::filesystem::last_write_time(Counter(), before);
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    ASSERT_TRUE(view->isReadOnly());
    Frame()->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(std::filesystem::last_write_time(Counter()), before);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(view->textCursor().hasSelection());
    // A word selected with the mouse is not copied either.
    QApplication::clipboard()->setText("kept");
    const QRect word = view->cursorRect(view->document()->find("Count"));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, word.center());
    ASSERT_TRUE(view->textCursor().hasSelection());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept");
}

// The workbench's read-only mode (its message 1092 with 0 after it changed
// its modes) and the access it gives an element (its message 1107 after an
// element was locked or unlocked) reach the document already open.
TEST_F(VekAccessTest, TheWorkbenchsReadOnlyModeAndAccessChangesReachTheOpenDocument) {
    ASSERT_GE(QeshGetNotifyFd(), 0);  // the session of this test
    ASSERT_TRUE(Start(Counter()));
    const std::string title = "1: Res1 - Counter (* Counts up to a limit *)";
    auto send = [this](uint32_t message) {
        QeshNotification n{};
        n.message = message;
        return Frame()->OnWorkbenchMessage(n);
    };
    auto expectReadOnly = [&](bool readOnly) {
        ASSERT_NE(ActiveView(), nullptr);
        EXPECT_EQ(ActiveView()->isReadOnly(), readOnly);
        EXPECT_EQ(ActiveDocument()->GetTitle(), readOnly ? title + " (read only)" : title);
    };
    ASSERT_NO_FATAL_FAILURE(expectReadOnly(false));
    ASSERT_EQ(QeshSetEditMode(1), 1);
    EXPECT_EQ(send(QESH_MSG_MODES), 1);
    ASSERT_NO_FATAL_FAILURE(expectReadOnly(true));
    ASSERT_EQ(QeshSetEditMode(0), 1);
    EXPECT_EQ(send(QESH_MSG_MODES), 1);
    ASSERT_NO_FATAL_FAILURE(expectReadOnly(false));
    // Counter (POU 101) with read access only, then without an entry.
    ASSERT_EQ(QeshSetPOUEnteredAttributes(0, 101, "", 2), 1);
    EXPECT_EQ(send(QESH_MSG_UPDATE_DOCUMENTS), 1);
    ASSERT_NO_FATAL_FAILURE(expectReadOnly(true));
    ASSERT_EQ(QeshFreePOUEnteredAttributes(0, 101), 1);
    EXPECT_EQ(send(QESH_MSG_UPDATE_DOCUMENTS), 1);
    ASSERT_NO_FATAL_FAILURE(expectReadOnly(false));
}

using vektest::PasswordTyping;

TEST_F(VekAccessTest, ProtectedPouAsksItsPasswordAndChecksTheStoredForm) {
    const std::string record = ProtectCounter();
    Vek_CPasswordPrompt prompt;
    Zoph_SetPasswordPrompt(&prompt);
    {
        // Cancelled: the open is given up without a further message.
        PasswordTyping typing({});
        EXPECT_FALSE(Start(Counter()));
        EXPECT_EQ(typing.dialogsSeen, 1);
        EXPECT_TRUE(messages_.Entries().empty());
        app_.reset();
        QeshDisconnect();
    }
    {
        // A wrong password keeps the dialog up; the right one opens.
        PasswordTyping typing({"Secret", "secret"});
        ASSERT_TRUE(Start(Counter()));
        EXPECT_EQ(typing.dialogsSeen, 1);
        EXPECT_EQ(typing.wrongShown, (std::vector<bool>{true, false}));
        ASSERT_NE(ActiveDocument(), nullptr);
        EXPECT_EQ(ActiveDocument()->m_strConfirmedKey, record);
        EXPECT_EQ(ActiveView()->toPlainText().left(27).toStdString(), "Count := Count + Increment;");
        // The access is recorded for the session: the next open asks nothing.
        char stored[256] = {};
        int32_t attribute = -1;
        EXPECT_EQ(QeshGetPOUEnteredAttributes(0, 101, stored, sizeof stored, &attribute), 1);
        EXPECT_EQ(attribute, 0);
    }
    Zoph_SetPasswordPrompt(nullptr);
}

// The workbench's update of the documents (message 1107) that comes while
// the password of a protected POU is being typed leaves the views as they
// are until the dialog closed and the POU opened; then it is made.
TEST_F(VekAccessTest, AnAccessChangeWhileAPasswordIsTypedReachesTheViewsOnceThePouOpened) {
    ASSERT_GE(QeshGetNotifyFd(), 0);  // the session of this test
    ProtectCounter();
    Vek_CPasswordPrompt prompt;
    Zoph_SetPasswordPrompt(&prompt);
    ASSERT_TRUE(Start(Sample("Config1/Res2/Blinker.stf")));
    Frame()->show();
    Vek_CViewIL* blinker = ActiveView();
    ASSERT_NE(blinker, nullptr);
    const int32_t blinkerPou = ActiveDocument()->GetPOURow()->m_RefPOUs;
    bool readOnlyWhileTyping = true;
    QTimer::singleShot(0, [&] {
        // Blinker is given read access only in the workbench while the
        // dialog is up.
        auto* dialog = qobject_cast<Vek_CPasswordDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QeshSetPOUEnteredAttributes(0, blinkerPou, "", 2);
        QeshNotification n{};
        n.message = QESH_MSG_UPDATE_DOCUMENTS;
        EXPECT_EQ(Frame()->OnWorkbenchMessage(n), 1);
        readOnlyWhileTyping = blinker->isReadOnly();
        Screenshot("vek-password-while-access-changes.png", dialog);
        QTest::keyClicks(dialog->GetEdit(), QStringLiteral("secret"));
        QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
    });
    ASSERT_NE(app_->OpenDocumentFile(Counter()), nullptr);
    EXPECT_FALSE(readOnlyWhileTyping);
    QApplication::processEvents();
    EXPECT_TRUE(blinker->isReadOnly());
    Zoph_SetPasswordPrompt(nullptr);
}

}  // namespace
