// The import questions as a person answers them: buttons, Escape, the
// library combo box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <functional>

#include "importexport/dialogs/Jal_ImportDialogs.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"

namespace import_dialogs_test {

QApplication& App() {
    static int argc = 1;
    static char name[] = "jal-dialogs-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void Screenshot(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

// Runs `act` on the modal dialog once it is shown.
void WhenShown(const std::function<void(QDialog&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        QApplication::processEvents();
        act(*dialog);
    });
}

void Click(QDialog& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(nullptr, b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST(ImportDialogs, OverwriteAnswers) {
    App();
    const std::string question = "Resource name 'R1' exists in the configuration! \n Do you want to update it?";
    using Q = Jal_IImportQuestions;
    struct Case {
        const char* button;  // null: Escape
        Q::Overwrite answer;
    };
    const Case cases[] = {{"JalYes", Q::kYes},
                          {"JalYesToAll", Q::kYesToAll},
                          {"JalUpdateAll", Q::kUpdateAll},
                          {"JalCancel", Q::kCancel},
                          {nullptr, Q::kCancel}};
    Jal_CDialogQuestions questions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        WhenShown([&](QDialog& dialog) {
            auto* text = dialog.findChild<QLabel*>("JalQuestion");
            ASSERT_NE(nullptr, text);
            EXPECT_EQ(question, text->text().toStdString());
            EXPECT_TRUE(dialog.findChild<QPushButton*>("JalYes")->isDefault());
            if (c.answer == Q::kYes) Screenshot(dialog, "import-overwrite");
            if (c.button) Click(dialog, c.button);
            else QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(c.answer, questions.ConfirmOverwrite(question));
    }
}

TEST(ImportDialogs, LibraryAnswers) {
    App();
    const std::string question = "The symbol 'X' needs the type or function block  'T' from the non attached "
                                 "library 'L'!";
    const std::vector<std::string> attached = {"/libs\\Alpha", "/libs\\Beta"};
    using Q = Jal_IImportQuestions;
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        Q::Library answer;
        std::string chosen;
    };
    const auto combo = [](QDialog& d) { return d.findChild<QComboBox*>("JalLibraries"); };
    const Case cases[] = {
        {"the second library replaces",
         [&](QDialog& d) {
             EXPECT_EQ(2, combo(d)->count());
             EXPECT_EQ("Library type error", d.windowTitle().toStdString());
             combo(d)->setCurrentIndex(1);
             Screenshot(d, "import-library");
             Click(d, "JalReplace");
         },
         Q::kReplace, "/libs\\Beta"},
        {"a typed library replaces",
         [&](QDialog& d) {
             combo(d)->lineEdit()->clear();
             QTest::keyClicks(combo(d)->lineEdit(), "/other\\Gamma");
             Click(d, "JalReplace");
         },
         Q::kReplace, "/other\\Gamma"},
        {"ignore", [&](QDialog& d) { Click(d, "JalIgnore"); }, Q::kIgnore, ""},
        {"ignore all", [&](QDialog& d) { Click(d, "JalIgnoreAll"); }, Q::kIgnoreAll, ""},
        {"cancel", [&](QDialog& d) { Click(d, "JalCancel"); }, Q::kLibraryCancel, ""},
        {"escape", [&](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, Q::kLibraryCancel, ""},
    };
    Jal_CDialogQuestions questions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WhenShown(c.act);
        std::string chosen = "unset";
        EXPECT_EQ(c.answer, questions.ChooseLibrary(question, attached, chosen));
        EXPECT_EQ(c.chosen, chosen);
    }
}

TEST(ImportDialogs, WithoutAttachedLibrariesReplaceIsDisabled) {
    App();
    Jal_CLibraryTypeDlg dialog("q", {});
    dialog.show();
    auto* replace = dialog.findChild<QPushButton*>("JalReplace");
    ASSERT_NE(nullptr, replace);
    EXPECT_FALSE(replace->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("JalIgnoreAll")->isEnabled());
    Screenshot(dialog, "import-library-none");
    Click(dialog, "JalIgnoreAll");
    EXPECT_EQ(Jal_CLibraryTypeDlg::kIgnoreAll, dialog.result());
}

// The library names are the database's 8-bit texts: they show as such, and
// a typed library name is taken as its bytes, a character the code page
// cannot hold refused with the message as it is typed. The question is a
// message, in UTF-8.
TEST(ImportDialogs, TheLibraryQuestionKeepsTheCodePage) {
    App();
    const std::string question = "The symbol 'Café' needs the type 'T' from the non attached library 'L€'!";
    // An offered name with a byte the code page leaves free and a no-break
    // space: taken as it is offered, it keeps its bytes.
    const std::string offered = "/libs\\D\xE9p\x81\xA0t";
    const struct Case {
        const char* what;
        const char* typed;  // UTF-8, typed as key events over the name shown
        std::string chosen;
    } cases[] = {
        {"the offered name", nullptr, offered},
        {"a typed name", "café €", "caf\xE9 \x80"},
        {"a typed name with a character refused", "caféΩ €", "caf\xE9 \x80"},
    };
    Jal_CDialogQuestions questions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString tip;
        WhenShown([&](QDialog& d) {
            EXPECT_EQ(QString::fromUtf8("The symbol 'Café' needs the type 'T' from the non attached library 'L€'!"),
                      d.findChild<QLabel*>("JalQuestion")->text());
            auto* combo = d.findChild<QComboBox*>("JalLibraries");
            EXPECT_EQ(plat::codepage::ToQString(offered), combo->currentText());
            EXPECT_EQ(QString::fromUtf8("/libs\\Dép"), combo->currentText().left(9));
            QToolTip::hideText();
            if (c.typed) {
                combo->lineEdit()->selectAll();
                testsupport::TypeText(combo->lineEdit(), QString::fromUtf8(c.typed));
                EXPECT_EQ(QString::fromUtf8("café €"), combo->currentText());
                tip = QToolTip::text();
            }
            Click(d, "JalReplace");
        });
        std::string chosen;
        EXPECT_EQ(Jal_IImportQuestions::kReplace, questions.ChooseLibrary(question, {offered}, chosen));
        EXPECT_EQ(c.chosen, chosen);
        if (c.typed && QString::fromUtf8(c.typed).contains(QChar(0x3A9)))
            EXPECT_EQ(plat::codepage::QRefusalMessage(U'Ω'), tip);
        else
            EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
    }
}

}  // namespace import_dialogs_test
