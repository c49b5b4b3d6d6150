#pragma once
// Support of the property-sheet tests: a person's clicks and keys on a
// sheet, its pictures and the messages it showed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

namespace zamsheet {

using plat::usermsg::CollectingMessages;

inline void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

inline void Screenshot(QWidget& widget, const std::string& name) {
    Settle();
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

inline void ClickTab(Zam_CPropertySheet& sheet, int index) {
    QTabBar* bar = sheet.findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle();
}

inline void ClickOk(Zam_CPropertySheet& sheet) {
    QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
    Settle();
}

inline void Type(QWidget& sheet, const char* edit, const std::string& text) {
    auto* line = sheet.findChild<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr) << edit;
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClicks(line, QString::fromStdString(text));
}

// Clicks a check box on its box, as a person does (a wide box does not
// take clicks right of its text).
inline void ClickBox(QWidget* box) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Replaces the text of an edit as a person does: select all, then type.
inline void Retype(QWidget& sheet, const char* edit, const std::string& text) {
    auto* line = sheet.findChild<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr) << edit;
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::fromStdString(text));
}

// Drives the next modal dialog once it shows (the click that opens it
// returns only after it closed); a dialog `drive` left open is cancelled.
inline void WhenModalShown(std::function<void(QDialog&)> drive) {
    QTimer::singleShot(0, [drive] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog was shown";
            return;
        }
        Settle();
        drive(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// One whole number that `sql` selects from `database` (-1 when none).
inline int64_t Query(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

inline std::vector<std::string> Titles(const Zam_CPropertySheet& sheet) {
    std::vector<std::string> titles;
    for (int i = 0; i < sheet.GetPageCount(); ++i) titles.push_back(sheet.GetPageTitle(i));
    return titles;
}

inline std::vector<std::string> Texts(const CollectingMessages& messages) {
    std::vector<std::string> texts;
    for (const auto& entry : messages.Entries())
        if (entry.text.rfind("The parent (ref", 0) != 0) texts.push_back(entry.text);
    return texts;
}

}  // namespace zamsheet
