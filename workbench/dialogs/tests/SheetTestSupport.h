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
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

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
    testsupport::TypeText(line, QString::fromStdString(text));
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
    testsupport::TypeText(line, QString::fromStdString(text));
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

// The first column of each row that `sql` selects from `database`, as text.
inline std::vector<std::string> QueryTexts(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> texts;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return texts;
}

// Takes away the kinds of network the installed project has (the one the
// simulator target offers), so that a test's own are the only ones.
inline constexpr const char* kOnlyTheTestsNetworks =
    "DELETE FROM NetworkList; DELETE FROM \"Net parameters\"; DELETE FROM ConnectPara; DELETE FROM \"Network\";";

inline void Execute(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// One whole number that `sql` selects from `database` (-1 when none).
inline int64_t Query(const std::string& database, const std::string& sql) {
    const std::vector<std::string> texts = QueryTexts(database, sql);
    return texts.empty() ? -1 : std::strtoll(texts.front().c_str(), nullptr, 10);
}

// Edits cell (row, column) of `grid` as a person does: a double click, the
// text typed over the old one, and Enter.
inline void EditCell(Zam_CControlGrid& grid, int row, int column, const std::string& text) {
    grid.scrollTo(grid.model()->index(row - 1, column - 1));
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, column - 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(grid.viewport()->isAncestorOf(editor)) << "no editor opened on the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromStdString(text));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

// The texts of one column of `grid`, rows from 1.
inline std::vector<std::string> ColumnTexts(const Zam_CControlGrid& grid, int column) {
    std::vector<std::string> texts;
    for (int row = 1; row <= grid.GetRowCount(); ++row) texts.push_back(grid.GetCellText(row, column).toStdString());
    return texts;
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

// The sample project opened from a fresh installation, with its resource
// Res1; the property environment is put back afterwards. A test may change
// the database with Execute before calling OpenSample.
class SampleSheetTest : public ::testing::Test {
protected:
    void OpenSample() {
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        Zam_GetPropertyEnvironment().isEditorOpen = [] { return 0; };
        resource_ = dynamic_cast<Zam_CResource*>(Project().FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
    }
    void TearDown() override { Zam_GetPropertyEnvironment() = saved_; }

    Zam_CProject& Project() { return *structure_.GetProject(); }

    // Opens the resource's sheet on `tab` and clicks `button` there, handing
    // the dialog it opens to `drive`.
    std::unique_ptr<Zam_CProperties> Click(int tab, const char* button, std::function<void(QDialog&)> drive,
                                           std::function<void(Zam_CProperties&)> prepare = {}) {
        auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, tab);
        sheet->show();
        Settle();
        if (prepare) prepare(*sheet);
        auto* push = sheet->findChild<QPushButton*>(button);
        EXPECT_TRUE(push && push->isEnabled()) << button;
        if (!push) return sheet;
        bool driven = false;
        WhenModalShown([&](QDialog& dialog) {
            driven = true;
            drive(dialog);
        });
        QTest::mouseClick(push, Qt::LeftButton);
        Settle();
        EXPECT_TRUE(driven);
        return sheet;
    }

    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    Zam_PropertyEnvironment saved_ = Zam_GetPropertyEnvironment();
    Zam_CResource* resource_ = nullptr;
};

}  // namespace zamsheet
