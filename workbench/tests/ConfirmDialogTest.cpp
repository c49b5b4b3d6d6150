// The questions with "to all" answers: every button's result, the close box
// and Escape, and the texts shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/shell/Zam_CDlgOkOkAll.h"
#include "workbench/shell/Zam_CDlgYesYesAllNoNoAll.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// Runs `act` on the dialog as soon as its modal loop runs.
void WhenShown(QDialog& dialog, std::function<void(QDialog&)> act) {
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
}

void Press(QDialog& dialog, int button) {
    auto* b = dialog.findChild<QPushButton*>(QString::number(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

void PressEscape(QDialog& dialog) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
}

template <class Dialog>
int Ask(int button, std::string* shownTitle = nullptr, std::string* shownText = nullptr) {
    Dialog dialog;
    WhenShown(dialog, [&](QDialog& d) {
        if (shownTitle) *shownTitle = d.windowTitle().toStdString();
        if (shownText) *shownText = d.findChild<QLabel*>(QStringLiteral("5300"))->text().toStdString();
        if (button == 0)
            d.close();
        else if (button == -1)
            PressEscape(d);
        else
            Press(d, button);
    });
    return dialog.DoModalWith("Debug", "Stop resource Res1?");
}

TEST(ConfirmDialogs, EveryButtonGivesItsResult) {
    zamtest::EnsureApplication();
    struct Case {
        int button;  // 0: close box, -1: Escape
        int result;
    };
    for (const Case& c : {Case{1, 1}, Case{699, 699}, Case{0, 2}, Case{-1, 2}})
        EXPECT_EQ(Ask<Zam_CDlgOkOkAll>(c.button), c.result) << "OK/OK to all, button " << c.button;
    for (const Case& c : {Case{6, 6}, Case{5302, 5302}, Case{7, 7}, Case{5301, 5301}, Case{0, 2}, Case{-1, 2}})
        EXPECT_EQ(Ask<Zam_CDlgYesYesAllNoNoAll>(c.button), c.result) << "Yes/No, button " << c.button;
}

TEST(ConfirmDialogs, OkToAllHasNoCloseBox) {
    zamtest::EnsureApplication();
    Zam_CDlgOkOkAll dialog;
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
}

TEST(ConfirmDialogs, ShowTitleAndText) {
    zamtest::EnsureApplication();
    std::string title, text;
    EXPECT_EQ(Ask<Zam_CDlgYesYesAllNoNoAll>(5302, &title, &text), 5302);
    EXPECT_EQ(title, "Debug");
    EXPECT_EQ(text, "Stop resource Res1?");
    title.clear(), text.clear();
    EXPECT_EQ(Ask<Zam_CDlgOkOkAll>(1, &title, &text), 1);
    EXPECT_EQ(title, "Debug");
    EXPECT_EQ(text, "Stop resource Res1?");
}

// A password prompt names its element, a database text: byte E9 shows as
// "é"; a wrong password asks again under the same name.
TEST(PasswordPrompts, NameTheElementInTheCodePage) {
    zamtest::EnsureApplication();
    std::vector<QString> labels;
    QObject scope;  // the answers end with the test
    std::function<void()> answer = [&] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!input) return QTimer::singleShot(10, &scope, answer);
        labels.push_back(input->labelText());
        if (labels.size() == 1) {
            input->setTextValue("wrong");
            input->accept();
            QTimer::singleShot(10, &scope, answer);
        } else {
            input->reject();
        }
    };
    QTimer::singleShot(10, &scope, answer);
    Zam_CQtElementPasswordPrompt prompt;
    EXPECT_EQ(prompt.DoModal(0, "Caf\xE9", "POU", [](const std::string&) { return false; }),
              plat::usermsg::IDCANCEL);
    EXPECT_EQ(labels, (std::vector<QString>{QString::fromUtf8("Password of Café:"),
                                            QString::fromUtf8("Wrong password. Password of Café:")}));
}

}  // namespace

// The database update dialog: its caption, the labels of the two versions
// and the progress or error text in dark red.
TEST(DatabasePatchDialog, ShowsItsCaptionLabelsAndTheErrorInDarkRed) {
    zamtest::EnsureApplication();
    Zam_CDBPatchQtView view(nullptr);
    view.SetItemText(2329, "5.1");
    view.SetItemText(2331, "6.0");
    view.SetItemText(2335, "WARNING : Error during update process. The project can't be open.");
    QDialog& dialog = view.Dialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Database patcher");
    std::vector<std::string> texts;
    for (auto* label : dialog.findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    for (const char* label : {"Project database version :", "Product database manager :", "5.1", "6.0"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("2335"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    auto* other = dialog.findChild<QLabel*>(QStringLiteral("2333"));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    dialog.show();
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    dialog.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/database-patcher.png"));
}

// The update runs on the caller's thread right after "Update in progress..."
// is set, with no event loop in between: the text and the disabled Update
// button are drawn at once, so that the user reads them during the update.
TEST(DatabasePatchDialog, TheProgressTextIsDrawnBeforeTheUpdateRuns) {
    zamtest::EnsureApplication();
    Zam_CDBPatchQtView view(nullptr);
    QDialog& dialog = view.Dialog();
    dialog.show();
    QApplication::processEvents();
    struct Paints : QObject {
        std::map<QObject*, int> counts;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++counts[watched];
            return false;
        }
    } paints;
    auto* progress = dialog.findChild<QLabel*>(QStringLiteral("2335"));
    auto* update = dialog.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(update, nullptr);
    progress->installEventFilter(&paints);
    update->installEventFilter(&paints);
    view.SetItemText(2335, "Update in progress...");
    view.EnableUpdate(false);
    EXPECT_GE(paints.counts[progress], 1);
    EXPECT_GE(paints.counts[update], 1);
    EXPECT_GT(progress->height(), 0);
    EXPECT_GE(progress->width(), progress->fontMetrics().horizontalAdvance(progress->text()) / 2);
    dialog.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/database-patcher-in-progress.png"));
}
