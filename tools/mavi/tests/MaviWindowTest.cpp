// The window form offscreen: "Select" > "Database and text file" opened
// with the mouse, the project database and the definition file chosen in
// the two file dialogs, the import run with its progress dialog and its
// clean end told in a message box; Escape makes the exit code 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "tools/mavi/Mavi_CMainFrame.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
    static int argc = 1;
    static char name[] = "mavi-window-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void Screenshot(QWidget& window, const std::string& name) {
    const fs::path folder = fs::path(MAVI_OUT_DIR) / "artifacts";
    fs::create_directories(folder);
    window.grab().save(QString::fromStdString((folder / name).string()));
}

// What a person does in a file dialog: the path typed into the name field,
// then Return once the dialog has taken it in; true when Return was pressed.
bool ChooseInFileDialog(QFileDialog& chooser, const std::string& file) {
    auto* edit = chooser.findChild<QLineEdit*>("fileNameEdit");
    EXPECT_NE(edit, nullptr);
    if (!edit) return false;
    if (edit->text().toStdString() != file) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromStdString(file));
        return false;
    }
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

class MaviWindowTest : public ruk_test::ServerProjectTest {};

TEST_F(MaviWindowTest, SelectCommandImportsTheChosenFileIntoTheChosenProject) {
    App();
    const std::string defs = env_.Path("defs");
    fs::create_directories(defs);
    for (const char* name : {"fixture.mvb", "target.txt"})
        fs::copy_file(std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/" + name, defs + "/" + name);
    Mavi_CDialogMessages dialogs;
    plat::usermsg::ScopedSink sink(&dialogs);
    Mavi_CMainFrame frame;
    frame.resize(640, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle().toStdString(), "Plc Import Utility");
    // The menus carry the program's own texts.
    std::vector<std::string> menuTexts;
    for (QAction* menu : frame.menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) menuTexts.push_back(item->text().toStdString());
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"Database and text file", "&A propos de mavi..."}));
    Screenshot(frame, "mavi-window.png");

    // What a person does in each modal window, as it comes up.
    std::vector<std::string> seen;
    QWidget* handled = nullptr;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == handled) return;
        const std::string name = modal->objectName().toStdString();
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            const bool database = name == "MaviDatabaseDialog";
            const std::string file = database ? project_ + "/PrjLibrary.mdb" : defs + "/fixture.mvb";
            const bool typed = chooser->findChild<QLineEdit*>("fileNameEdit")->text().toStdString() == file;
            // (A first Return may only close the name field's completion.)
            if (typed && (seen.empty() || seen.back() != name)) {
                seen.push_back(name);
                Screenshot(*chooser, database ? "mavi-database-dialog.png" : "mavi-file-dialog.png");
            }
            ChooseInFileDialog(*chooser, file);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            handled = modal;
            seen.push_back(box->text().toStdString());
            Screenshot(*box, "mavi-finished.png");
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    person.start(50);
    QMenuBar* bar = frame.menuBar();
    QAction* selectMenu = bar->actions().front();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(selectMenu).center());
    QMenu* menu = selectMenu->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(frame.SelectAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 20000));
    person.stop();
    EXPECT_EQ(seen, (std::vector<std::string>{"MaviDatabaseDialog", "MaviDefinitionDialog",
                                              "The importation is finished."}));
    EXPECT_EQ(frame.ExitCode(), 1);
    dao::Database db;
    db.Open(project_ + "/PrjLibrary.mdb");
    EXPECT_EQ(ruk_test::QueryRowTexts(db, "SELECT Name FROM Target WHERE Name = 'TESTPLC'", "|"),
              std::vector<std::string>{"TESTPLC"});

    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_EQ(frame.ExitCode(), 0);
}

// "&?" > "&A propos de mavi..." opened with the mouse shows the about box
// under its own caption with the program's version; Return closes it.
TEST_F(MaviWindowTest, TheAboutCommandShowsTheAboutBox) {
    App();
    Mavi_CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    std::string caption, text;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !caption.empty()) return;
        caption = box->windowTitle().toStdString();
        text = box->text().toStdString();
        Screenshot(*box, "mavi-about.png");
        QTest::keyClick(box, Qt::Key_Return);
    });
    person.start(50);
    QMenuBar* bar = frame.menuBar();
    QAction* helpMenu = bar->actions().back();
    EXPECT_EQ(helpMenu->text().toStdString(), "&?");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(helpMenu).center());
    QMenu* menu = helpMenu->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caption.empty(); }, 5000));
    person.stop();
    EXPECT_EQ(caption, "A propos de mavi");
    EXPECT_EQ(text, "mavi version 1.0");
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
}

// The database dialog opens on the installation's projects folder; Escape
// pressed there, not on the main window, closes it and still makes the exit
// code 0.
TEST_F(MaviWindowTest, DatabaseDialogOpensOnTheProjectsFolderAndEscapeThereMakesTheExitCodeZero) {
    App();
    Mavi_CDialogMessages dialogs;
    plat::usermsg::ScopedSink sink(&dialogs);
    Mavi_CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    std::string folder;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || !folder.empty()) return;
        folder = fs::weakly_canonical(chooser->directory().absolutePath().toStdString()).string();
        Screenshot(*chooser, "mavi-database-dialog-projects.png");
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    person.start(50);
    frame.SelectAndImport();
    person.stop();
    EXPECT_EQ(folder, fs::weakly_canonical(env_.Path("Projects")).string());
    EXPECT_EQ(frame.ExitCode(), 0);
}

// The workbench's File > Import > Plc Definition starts the tool on the
// project folder alone: the definition file is chosen in the file dialog,
// and the import shows its progress in the "Importing" dialog (the file,
// the project folder, the percentage up to 100) until it ends; a clean end
// needs no message, the exit code tells it.
TEST_F(MaviWindowTest, AFileAskedForOnTheCommandLineIsImportedWithItsProgressShown) {
    App();
    const std::string defs = env_.Path("defs");
    fs::create_directories(defs);
    for (const char* name : {"fixture.mvb", "target.txt"})
        fs::copy_file(std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/" + name, defs + "/" + name);
    const std::string file = defs + "/fixture.mvb";
    Mavi_CDialogMessages dialogs;
    plat::usermsg::ScopedSink sink(&dialogs);
    // What the person sees of the progress, as it is shown.
    struct Seen : QObject {
        QString title, text;
        int highest = -1;
        bool eventFilter(QObject* object, QEvent* event) override {
            auto* dialog = qobject_cast<QProgressDialog*>(object);
            if (dialog && event->type() == QEvent::Show && title.isEmpty()) {
                title = dialog->windowTitle();
                text = dialog->labelText();
                auto* bar = dialog->findChild<QProgressBar*>();
                QObject::connect(bar, &QProgressBar::valueChanged, this, [this, dialog](int value) {
                    if (value <= highest) return;
                    highest = value;
                    if (value == 100) Screenshot(*dialog, "mavi-importing.png");
                });
            }
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            ChooseInFileDialog(*chooser, file);
    });
    person.start(50);
    EXPECT_EQ(Mavi_AskFileAndImport(project_), 1);
    person.stop();
    qApp->removeEventFilter(&seen);
    EXPECT_EQ(seen.title.toStdString(), "Importing");
    EXPECT_TRUE(seen.text.contains(QString::fromStdString(file))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QString::fromStdString(project_))) << seen.text.toStdString();
    EXPECT_EQ(seen.highest, 100);
    dao::Database db;
    db.Open(project_ + "/PrjLibrary.mdb");
    EXPECT_EQ(ruk_test::QueryRowTexts(db, "SELECT Name FROM Target WHERE Name = 'TESTPLC'", "|"),
              std::vector<std::string>{"TESTPLC"});
}

// Where the desktop has no text viewer, the log of an import that logged
// problems shows in the program's own window: the log's lines as written
// (its 8-bit text read in the code page), read-only, closed by Close.
TEST_F(MaviWindowTest, TheLogViewerShowsTheImportLogUntilClosed) {
    App();
    const std::string log = project_ + "/MAVI.LOG";
    {
        std::ofstream out(log, std::ios::binary);
        out << "No key character found (=, ]) in line :$$>Default.\n"
            << "Delete the old target SIMUL\xc9.\n";
    }
    std::unique_ptr<QDialog> viewer(Mavi_MakeLogViewer(log));
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    auto* text = viewer->findChild<QPlainTextEdit*>("MaviLogText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(),
              QString::fromUtf8("No key character found (=, ]) in line :$$>Default.\nDelete the old target SIMUL\u00c9.\n"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(viewer->windowTitle().startsWith("MAVI.LOG - ")) << viewer->windowTitle().toStdString();
    Screenshot(*viewer, "mavi-log-viewer.png");
    auto* close = viewer->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(viewer->isVisible());
}

}  // namespace
