#pragma once
// Support of the property-sheet tests: a person's clicks and keys on a
// sheet, its pictures and the messages it showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <filesystem>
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
