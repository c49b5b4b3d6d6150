// The Export and Import windows driven offscreen as a user would: the
// container chosen with a click, a run started with Export or Import, the
// column list's prerequisites, and a screenshot of each window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/registry/Registry.h"
#include "tools/ferrun/Ferrun_Forms.h"
#include "tools/ferrun/Ferrun_Project.h"
#include "tools/ferrun/tests/FerrunFixture.h"

namespace ferrun {
namespace {

using testing::ReadAll;

void Shot(QWidget& w, const char* name) {
    auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    w.grab().save(QString::fromStdString((folder / name).string()));
}

// A click on a check box or option button where its box is drawn.
void Tick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

// A person who answers the first message box that comes up, once.
std::unique_ptr<QTimer> AnswerFirstMessage(std::function<void(QMessageBox&)> answer) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(50);
    QObject::connect(timer.get(), &QTimer::timeout, [answer = std::move(answer), done = false]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || done) return;
        done = true;
        answer(*box);
    });
    timer->start();
    return timer;
}

// The same for the first file chooser.
std::unique_ptr<QTimer> AnswerFirstFileDialog(std::function<void(QFileDialog&)> answer) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(50);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        t->stop();
        answer(*dialog);
    });
    timer->start();
    return timer;
}

// The column numbers checked in the Export form's column list.
std::vector<int> CheckedColumns(QListWidget& list) {
    std::vector<int> on;
    for (int e = 0; e < list.count(); ++e)
        if (list.item(e)->checkState() == Qt::Checked) on.push_back(e + 1);
    return on;
}

class FerrunForms : public testing::ProjectFixture {
protected:
    void SetUp() override {
        // The application lives to the end of the process, as Qt wants.
        if (!qApp) {
            static int argc = 1;
            static char name[] = "Ferrun_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        ProjectFixture::SetUp();
    }
    // The Import window of the basic layout, shown, its log not opened.
    std::unique_ptr<ImportForm> ShownImportForm() {
        std::string error;
        auto form = std::make_unique<ImportForm>(dbPath_, basic_, nullptr, error);
        EXPECT_TRUE(error.empty()) << error;
        form->SetShowLog(false);
        form->show();
        if (!error.empty() || !QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }
    template <typename T>
    T* Find(QWidget& form, const char* name) {
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ColumnTable basic_{false};
};

// Both windows open in the middle of the screen, whatever place the window
// system would have given them.
TEST_F(FerrunForms, BothWindowsOpenCentredOnTheScreen) {
    std::string error;
    ExportForm exportForm(dbPath_, basic_, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    exportForm.move(0, 0);
    exportForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&exportForm));
    std::unique_ptr<ImportForm> importForm = ShownImportForm();
    ASSERT_NE(importForm, nullptr);
    for (QWidget* form : {static_cast<QWidget*>(&exportForm), static_cast<QWidget*>(importForm.get())}) {
        SCOPED_TRACE(form->metaObject()->className());
        const QPoint middle = form->screen()->availableGeometry().center();
        const QPoint centre = form->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - middle.x()), 2) << centre.x() << " " << middle.x();
        EXPECT_LE(std::abs(centre.y() - middle.y()), 2) << centre.y() << " " << middle.y();
    }
}

TEST_F(FerrunForms, ExportWindowWritesTheChosenCsv) {
    ColumnTable columns(false);
    std::string error;
    ExportForm form(dbPath_, columns, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Start state: variables, every column.
    QListWidget* list = Find<QListWidget>(form, "List1");
    for (int e = 0; e < columns.Count(); ++e) EXPECT_EQ(list->item(e)->checkState(), Qt::Checked);
    Tick(Find<QCheckBox>(form, "chkDefinedWords"));
    Tick(Find<QRadioButton>(form, "Option2"));
    ASSERT_TRUE(Find<QRadioButton>(form, "Option2")->isChecked());
    form.SetFileName(env_.Path("window.csv"));
    QSignalSpy ended(&form, &ExportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdExport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(ReadAll(env_.Path("window.csv")), ReadAll(std::string(FERRUN_TEST_DATA) + "/basic-export.csv"));
    EXPECT_EQ(Find<QPushButton>(form, "CmdCancel")->text(), "Закрыть");
    Shot(form, "ferrun-export.png");
}

// A name typed without an extension in the file chooser gets the one of
// the chosen container; the form shows no folder as if it were the file,
// and after the run it says how many rows went where.
TEST_F(FerrunForms, ExportWindowAddsTheExtensionAndSaysWhatItWrote) {
    ColumnTable columns(false);
    std::string error;
    ExportForm form(dbPath_, columns, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(Find<QLabel>(form, "ExportFile")->text().toStdString(),
              "Файл ещё не выбран: его запросят кнопки Обзор или Экспорт");
    Tick(Find<QRadioButton>(form, "Option1"));
    ASSERT_TRUE(Find<QRadioButton>(form, "Option1")->isChecked());
    // The user types "dictionary" in the chooser and presses Enter.
    auto typist = AnswerFirstFileDialog([](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, "dictionary");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QSignalSpy ended(&form, &ExportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdExport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    const std::string written = folder_ + "/dictionary.xlsx";
    EXPECT_EQ(form.FileName(), written);
    EXPECT_TRUE(std::filesystem::exists(written));
    QLabel* done = Find<QLabel>(form, "ExportDone");
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(done->text().toStdString(), "Экспорт выполнен: записей 5, файл " + written);
    Shot(form, "ferrun-export-done.png");
}

// The export file and template choosers open in the project folder at the
// start, and in the folder of the export file once there is one.
TEST_F(FerrunForms, ExportChoosersOpenInTheProjectFolderOrTheFilesFolder) {
    std::string error;
    ExportForm form(dbPath_, basic_, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The folder the chooser that a click on `button` opens shows; the
    // person then cancels it.
    auto folderOf = [&](const char* button) {
        QString shown;
        auto looker = AnswerFirstFileDialog([&](QFileDialog& dialog) {
            shown = dialog.directory().absolutePath();
            dialog.reject();
        });
        QTest::mouseClick(Find<QPushButton>(form, button), Qt::LeftButton);
        return shown.toStdString();
    };
    const std::string project = std::filesystem::canonical(folder_).string();
    for (const char* button : {"CmdSetFile", "CmdSaveTemplate", "CmdLoadTemplate"})
        EXPECT_EQ(folderOf(button), project) << button;
    const std::string sub = folder_ + "/out";
    std::filesystem::create_directories(sub);
    env_.WriteFile("prj/out/dictionary.csv", "Config,\r\n");
    form.SetFileName(sub + "/dictionary.csv");
    for (const char* button : {"CmdSetFile", "CmdSaveTemplate", "CmdLoadTemplate"})
        EXPECT_EQ(folderOf(button), std::filesystem::canonical(sub).string()) << button;
}

TEST_F(FerrunForms, ExportColumnListKeepsPrerequisites) {
    ColumnTable columns(true);
    std::string error;
    ExportForm form(dbPath_, columns, nullptr, error);
    form.show();
    QListWidget* list = form.ColumnList();
    auto checked = [&] { return CheckedColumns(*list); };
    // Default keeps the columns that later columns need.
    QTest::mouseClick(Find<QPushButton>(form, "CmdUnSelect"), Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<int>{1, 2, 3, 21, 25, 27, 29, 33, 36, 38, 41, 46}));
    // Clearing one of the I/O columns clears the five.
    for (int e = columns.Count() - 1; e >= 3; --e) list->item(e)->setCheckState(Qt::Unchecked);
    list->item(18)->setCheckState(Qt::Checked);
    EXPECT_EQ(checked(), (std::vector<int>{1, 2, 3, 16, 17, 18, 19, 20}));
    list->item(18)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(checked(), (std::vector<int>{1, 2, 3}));
    // A template keeps its selection as it is.
    form.SetFileName(env_.Path("x.csv"));
    ASSERT_TRUE(form.SaveTemplate(env_.Path("template.dat")));
    list->item(5)->setCheckState(Qt::Checked);
    ASSERT_TRUE(form.LoadTemplate(env_.Path("template.dat")));
    EXPECT_EQ(checked(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(form.FileName(), env_.Path("x.csv"));
}

// The column list opens on its first column: the arrow keys go on from
// there, and Space toggles the column the list shows as current.
TEST_F(FerrunForms, ExportColumnListOpensOnItsFirstColumn) {
    std::string error;
    ExportForm form(dbPath_, basic_, nullptr, error);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QListWidget* list = form.ColumnList();
    EXPECT_EQ(list->currentRow(), 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1) << "Down from the first column goes to the second";
    Shot(form, "ferrun-export-start.png");
}

// The data-area boxes choose their columns through the list's reactions:
// with variables cleared the columns that later columns need stay; with
// defined words alone come the columns of a defined-word row (and, in the
// advanced layout, AlarmEnable, which a cleared column made stay).
TEST_F(FerrunForms, ExportDataAreasChooseTheirColumns) {
    for (bool advanced : {false, true}) {
        ColumnTable columns(advanced);
        std::string error;
        ExportForm form(dbPath_, columns, nullptr, error);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto checked = [&] { return CheckedColumns(*form.ColumnList()); };
        Tick(Find<QCheckBox>(form, "chkVariables"));
        EXPECT_EQ(checked(), advanced ? (std::vector<int>{1, 2, 3, 21, 25, 27, 29, 33, 36, 38, 41, 46})
                                      : (std::vector<int>{1, 2, 3}))
            << advanced;
        Tick(Find<QCheckBox>(form, "chkDefinedWords"));
        EXPECT_EQ(checked(), advanced ? (std::vector<int>{1, 2, 3, 7, 15, 21}) : (std::vector<int>{1, 2, 3, 7, 15}))
            << advanced;
    }
}

TEST_F(FerrunForms, ImportWindowImportsAndLogs) {
    std::unique_ptr<ImportForm> window = ShownImportForm();
    ASSERT_TRUE(window);
    ImportForm& form = *window;
    std::string csv = env_.WriteFile("in.csv", "Config,Resource,Name,Comment,\r\nC1,R1,Added1,hello,\r\n");
    form.SetFileName(csv);
    Tick(Find<QRadioButton>(form, "OptCsv"));
    ASSERT_TRUE(Find<QRadioButton>(form, "OptCsv")->isChecked());
    QSignalSpy ended(&form, &ImportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    std::string log = ReadAll(form.LogFileName());
    EXPECT_NE(log.find("C1.R1.Added1"), std::string::npos) << log;
    EXPECT_NE(log.find("Добавлено        1"), std::string::npos) << log;
    // The log's place and the summary, wrapped below the buttons, leave the
    // option groups their room: each shows its choices whole.
    QLabel* summary = Find<QLabel>(form, "ImportSummary");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->isVisible(); }, 5000));
    QApplication::processEvents();
    for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
        SCOPED_TRACE(group->title().toStdString());
        EXPECT_GE(group->height(), group->sizeHint().height());
        for (QAbstractButton* choice : group->findChildren<QAbstractButton*>())
            EXPECT_GE(choice->height(), choice->sizeHint().height()) << choice->text().toStdString();
    }
    EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
    Shot(form, "ferrun-import.png");
}

// Each run starts its progress afresh: "1 of 0 records" and the bar at 1
// of 100 until the file is read, not what the run before ended on.
TEST_F(FerrunForms, EachImportRunStartsItsProgressAfresh) {
    std::unique_ptr<ImportForm> window = ShownImportForm();
    ASSERT_TRUE(window);
    ImportForm& form = *window;
    form.SetFileName(env_.WriteFile("in.csv", "Config,Resource,Name,Comment,\r\nC1,R1,Added1,hello,\r\n"));
    Tick(Find<QRadioButton>(form, "OptCsv"));
    QLabel* text = Find<QLabel>(form, "Label2");
    QProgressBar* bar = form.findChild<QProgressBar*>();
    ASSERT_TRUE(text && bar);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QSignalSpy ended(&form, &ImportForm::RunEnded);
        QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
        // What the window shows before the run tells it anything.
        EXPECT_EQ(text->text(), QString::fromStdString(Msg(206, {"1", "0"})));
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 1);
        ASSERT_TRUE(ended.wait(20000));
    }
}

// Where the desktop has no opener for the log, or it fails, the tool shows
// the log itself, its 8-bit texts as they read; the form says where it is.
TEST_F(FerrunForms, ImportLogIsShownInTheToolWhenTheDesktopCannotOpenIt) {
    const char* openers[] = {"/nonexistent/xdg-open", "false"};
    for (const char* opener : openers) {
        SCOPED_TRACE(opener);
        std::unique_ptr<ImportForm> window = ShownImportForm();
        ASSERT_TRUE(window);
        ImportForm& form = *window;
        form.SetShowLog(true);
        form.SetLogOpener(opener);
        // Rows enough for a log longer than its window.
        std::string rows;
        for (int i = 0; i < 60; ++i) rows += "C1,R1,Tank" + std::to_string(i) + ",x,\r\n";
        std::string csv =
            env_.WriteFile("in.csv",
                           "Config,Resource,Name,Comment,\r\nC1,R1,Level1,\"\xD6lstand \xB0"
                           "C\",\r\nC9,R1,\xD6l,x,\r\n" + rows);
        form.SetFileName(csv);
        Tick(Find<QRadioButton>(form, "OptCsv"));
        QSignalSpy ended(&form, &ImportForm::RunEnded);
        QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
        ASSERT_TRUE(ended.wait(20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.LogWindow() && form.LogWindow()->isVisible(); }, 10000));
        QLabel* where = Find<QLabel>(form, "LogWhere");
        EXPECT_TRUE(where->isVisible());
        EXPECT_EQ(where->text().toStdString(), "Журнал импорта: " + form.LogFileName());
        auto* text = form.LogWindow()->findChild<QPlainTextEdit*>("ImportLogText");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8("C9.R1.\u00D6l")))
            << text->toPlainText().toStdString();
        EXPECT_TRUE(text->toPlainText().contains("C1.R1.Level1"));
        EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8("Добавлено        61")))
            << text->toPlainText().toStdString();
        // The window opens on the log's end, where the summary is; Ctrl+Home
        // and Ctrl+End move through it.
        QApplication::processEvents();
        QScrollBar* bar = text->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        int summary = text->document()->blockCount() - 1;
        while (summary > 0 && text->document()->findBlockByNumber(summary).text().trimmed().isEmpty()) --summary;
        const auto lastShown = [text] {
            return text->cursorForPosition(QPoint(2, text->viewport()->height() - 2)).blockNumber();
        };
        EXPECT_GE(lastShown(), summary);
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_LT(lastShown(), summary);
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        EXPECT_GE(lastShown(), summary);
        if (opener == openers[0]) {
            Shot(form, "ferrun-import-log-where.png");
            Shot(*form.LogWindow(), "ferrun-import-log-window.png");
        }
        CreateProject();
    }
}

// The skipped-row label counts the rows skipped in error and by the user as
// the run goes: a row of an unknown configuration, then a changed row the
// user skips in the overwrite question.
TEST_F(FerrunForms, ImportWindowCountsSkippedRows) {
    std::unique_ptr<ImportForm> window = ShownImportForm();
    ASSERT_TRUE(window);
    ImportForm& form = *window;
    QLabel* skipped = Find<QLabel>(form, "Label3");
    std::vector<std::string> shown;
    std::string csv = env_.WriteFile("skips.csv",
                                     "Config,Resource,Name,Comment,\r\n"
                                     "X9,R1,Lost,x,\r\n"
                                     "C1,R1,Speed,changed,\r\n"
                                     "C1,R1,Added1,hello,\r\n");
    form.SetFileName(csv);
    Tick(Find<QRadioButton>(form, "OptCsv"));
    QTimer asker;
    asker.setInterval(50);
    QObject::connect(&asker, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.push_back(skipped->text().toStdString());
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8("Пропуск")) return QTest::mouseClick(b, Qt::LeftButton);
    });
    asker.start();
    QSignalSpy ended(&form, &ImportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    asker.stop();
    // While the question is open the unknown configuration is counted.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Число пропущенных записей : 1");
    EXPECT_EQ(skipped->text().toStdString(), "Число пропущенных записей : 2");
    EXPECT_FALSE(skipped->isVisible());
    std::string log = ReadAll(form.LogFileName());
    EXPECT_NE(log.find("Пропуск пользов."), std::string::npos) << log;
}

// Escape in the overwrite question answers as its Cancel button: the run
// stops and nothing of it is kept, the row before the question included.
TEST_F(FerrunForms, EscapeInTheOverwriteQuestionCancelsAsItsCancelButton) {
    struct Run {
        std::string summary;
        bool addedKept = false;
    };
    auto runWith = [&](bool escape) {
        CreateProject();
        Run run;
        std::unique_ptr<ImportForm> window = ShownImportForm();
        if (!window) return run;
        ImportForm& form = *window;
        form.SetFileName(env_.WriteFile("cancel.csv",
                                        "Config,Resource,Name,Comment,\r\n"
                                        "C1,R1,Added1,hello,\r\n"
                                        "C1,R1,Speed,changed,\r\n"
                                        "C1,R1,Added2,hello,\r\n"));
        Tick(Find<QRadioButton>(form, "OptCsv"));
        bool asked = false;
        QTimer asker;
        asker.setInterval(50);
        QObject::connect(&asker, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || asked) return;
            asked = true;
            if (escape) return QTest::keyClick(box, Qt::Key_Escape);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8("Отмена")) return QTest::mouseClick(b, Qt::LeftButton);
        });
        asker.start();
        QSignalSpy ended(&form, &ImportForm::RunEnded);
        QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
        EXPECT_TRUE(ended.wait(20000));
        asker.stop();
        EXPECT_TRUE(asked);
        run.summary = Find<QLabel>(form, "ImportSummary")->text().toStdString();
        dao::Database::CloseKeptConnections();
        dao::Database db;
        db.Open(dbPath_);
        {
            Rows added(db, "SELECT COUNT(*) FROM \"Symbols\" WHERE \"Name\" = 'Added1'");
            run.addedKept = !added.AtEnd() && added.Set().GetFieldValue(0).AsLong() != 0;
        }
        db.Close();
        dao::Database::CloseKeptConnections();
        return run;
    };
    const Run cancelled = runWith(false);
    const Run escaped = runWith(true);
    EXPECT_FALSE(cancelled.addedKept);
    EXPECT_FALSE(escaped.addedKept);
    EXPECT_FALSE(escaped.summary.empty());
    EXPECT_EQ(escaped.summary, cancelled.summary);
}

// The key of the registry switch of the spreadsheet format, and its value
// taken away (the format is then on).
constexpr const char* kSwitchKey = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.1";
void ClearSpreadsheetSwitch() {
    plat::registry::Key k;
    if (k.Open(plat::registry::Hive::LocalMachine, kSwitchKey, true) == plat::registry::kSuccess)
        k.DeleteValue("FerrunExcelEnable");
}

// The machine's registry switch of the spreadsheet format: 0 turns it off in
// both windows (the option cleared and disabled, CSV chosen, and still so
// after a run); no value, another number or a value of another type leave it on.
TEST_F(FerrunForms, RegistrySwitchTurnsTheSpreadsheetOff) {
    const std::string key = kSwitchKey;
    struct Case {
        const char* name;
        std::function<void()> set;
        bool on;
    };
    using plat::registry::Hive;
    const std::vector<Case> cases = {
        {"no value", [] {}, true},
        {"0", [&] { plat::registry::WriteDword(Hive::LocalMachine, key, "FerrunExcelEnable", 0); }, false},
        {"1", [&] { plat::registry::WriteDword(Hive::LocalMachine, key, "FerrunExcelEnable", 1); }, true},
        {"7", [&] { plat::registry::WriteDword(Hive::LocalMachine, key, "FerrunExcelEnable", 7); }, true},
        {"text 0", [&] { plat::registry::WriteString(Hive::LocalMachine, key, "FerrunExcelEnable", "0"); }, true},
    };
    ColumnTable columns(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSpreadsheetSwitch();
        c.set();
        std::string error;
        ExportForm exporter(dbPath_, columns, nullptr, error);
        ImportForm importer(dbPath_, columns, nullptr, error);
        ASSERT_TRUE(error.empty()) << error;
        importer.SetShowLog(false);
        for (QWidget* form : {static_cast<QWidget*>(&exporter), static_cast<QWidget*>(&importer)}) {
            auto* sheet = form->findChild<QRadioButton*>(form == &exporter ? "Option1" : "OptType0");
            auto* csv = form->findChild<QRadioButton*>(form == &exporter ? "Option2" : "OptCsv");
            ASSERT_NE(sheet, nullptr);
            ASSERT_NE(csv, nullptr);
            EXPECT_EQ(sheet->isEnabled(), c.on);
            EXPECT_EQ(sheet->isChecked(), c.on);
            EXPECT_EQ(csv->isChecked(), !c.on);
        }
        if (c.on) continue;
        // A run gives the options back as they were before it.
        importer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&importer));
        importer.SetFileName(env_.WriteFile("off.csv", "Config,Resource,Name,\r\n"));
        QSignalSpy ended(&importer, &ImportForm::RunEnded);
        QTest::mouseClick(Find<QPushButton>(importer, "CmdImport"), Qt::LeftButton);
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(Find<QRadioButton>(importer, "OptType0")->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(importer, "OptCsv")->isEnabled());
        Shot(importer, "ferrun-import-no-spreadsheet.png");
    }
}

// The registry switch is read again whenever a file is chosen: switched
// off while the window is open, the chooser offers CSV files only and the
// spreadsheet option goes grey; switched on again, it comes back.
TEST_F(FerrunForms, TheSpreadsheetSwitchIsReadAgainWhenAFileIsChosen) {
    using plat::registry::Hive;
    ClearSpreadsheetSwitch();
    std::string error;
    ExportForm exporter(dbPath_, basic_, nullptr, error);
    ImportForm importer(dbPath_, basic_, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    importer.SetShowLog(false);
    for (QWidget* form : {static_cast<QWidget*>(&exporter), static_cast<QWidget*>(&importer)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        auto* sheet = Find<QRadioButton>(*form, form == &exporter ? "Option1" : "OptType0");
        auto* csv = Find<QRadioButton>(*form, form == &exporter ? "Option2" : "OptCsv");
        ASSERT_TRUE(sheet->isEnabled());
        ASSERT_TRUE(sheet->isChecked());
        // The filters the chooser offers; the person then cancels it.
        auto filtersOfChooser = [&] {
            QStringList filters;
            auto looker = AnswerFirstFileDialog([&](QFileDialog& dialog) {
                filters = dialog.nameFilters();
                dialog.reject();
            });
            QTest::mouseClick(Find<QPushButton>(*form, "CmdSetFile"), Qt::LeftButton);
            return filters;
        };
        plat::registry::WriteDword(Hive::LocalMachine, kSwitchKey, "FerrunExcelEnable", 0);
        EXPECT_EQ(filtersOfChooser(), QStringList{QString::fromStdString(Str(211) + " (*.csv)")});
        EXPECT_FALSE(sheet->isEnabled());
        EXPECT_TRUE(csv->isChecked());
        Shot(*form, form == &exporter ? "ferrun-export-switched-off.png" : "ferrun-import-switched-off.png");
        ClearSpreadsheetSwitch();
        EXPECT_EQ(filtersOfChooser().size(), 3);
        EXPECT_TRUE(sheet->isEnabled());
        EXPECT_TRUE(csv->isChecked());
        form->hide();
    }
}

// Replace mode ticks both data areas and asks before a run, No preselected,
// naming the resources the file holds no variables of; No ends the run
// before anything is written.
TEST_F(FerrunForms, ReplaceModeAsksFirstAndNoChangesNothing) {
    ColumnTable columns(false);
    std::string error;
    ImportForm form(dbPath_, columns, nullptr, error);
    form.SetShowLog(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCheckBox* variables = Find<QCheckBox>(form, "chkVar");
    EXPECT_FALSE(variables->isEnabled());
    Tick(Find<QRadioButton>(form, "OptReplace"));
    EXPECT_TRUE(variables->isEnabled());
    EXPECT_TRUE(variables->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "chkDefinedWords")->isChecked());
    Tick(Find<QRadioButton>(form, "OptCsv"));
    form.SetFileName(env_.WriteFile("r.csv", "Config,Resource,Name,\r\n"));
    std::string question;
    bool noIsDefault = false;
    const auto asker = AnswerFirstMessage([&](QMessageBox& box) {
        question = box.text().toStdString();
        noIsDefault = box.defaultButton() == box.button(QMessageBox::No);
        QTest::keyClick(&box, Qt::Key_Return);  // the default: No
    });
    QSignalSpy ended(&form, &ImportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(question, ReplaceQuestion({"C1.R1", "C1.R2"}));
    EXPECT_TRUE(noIsDefault);
    EXPECT_FALSE(form.Running());
    EXPECT_FALSE(std::filesystem::exists(form.LogFileName()));
    Tick(Find<QRadioButton>(form, "OptAppend"));
    EXPECT_FALSE(variables->isEnabled());
    EXPECT_FALSE(variables->isChecked());
}

// Replace with defined words only: the data areas the user left unticked
// stay unticked once the run has ended, so the next run does not empty
// the variables the first one kept.
TEST_F(FerrunForms, ReplaceKeepsTheDataAreasTheUserChoseForTheNextRun) {
    std::unique_ptr<ImportForm> window = ShownImportForm();
    ASSERT_TRUE(window);
    ImportForm& form = *window;
    form.SetFileName(
        env_.WriteFile("words.csv", "Config,Resource,Name,InitValue,\r\n_DEFINED_,_WORDS_,MAXLEN,200,\r\n"));
    Tick(Find<QRadioButton>(form, "OptCsv"));
    Tick(Find<QRadioButton>(form, "OptReplace"));
    QCheckBox* variables = Find<QCheckBox>(form, "chkVar");
    QCheckBox* words = Find<QCheckBox>(form, "chkDefinedWords");
    Tick(variables);
    ASSERT_FALSE(variables->isChecked());
    ASSERT_TRUE(words->isChecked());
    for (int run = 0; run < 2; ++run) {
        const auto asker = AnswerFirstMessage(
            [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
        QSignalSpy ended(&form, &ImportForm::RunEnded);
        QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(variables->isChecked()) << "run " << run;
        EXPECT_TRUE(variables->isEnabled()) << "run " << run;
        EXPECT_TRUE(words->isChecked()) << "run " << run;
    }
    Shot(form, "ferrun-replace-keeps-data-areas.png");
    form.close();
    window.reset();
    dao::Database::CloseKeptConnections();
    dao::Database db;
    db.Open(dbPath_);
    Rows left(db, "SELECT count(*) AS n FROM \"Symbols\"");
    EXPECT_EQ(left["n"].AsLong(), 5);
    Rows word(db, "SELECT \"Define\" FROM \"Defines\" WHERE \"Name\" = 'MAXLEN'");
    ASSERT_FALSE(word.AtEnd());
    EXPECT_EQ(word["Define"].AsText(), "200");
}

// A Replace run from a file of resource R1 only: the confirmation says
// that R2 keeps no variable and names the bindings a variable of which the
// file does not hold, and after the run the form's summary, like the log's,
// counts the variables removed from each resource and names the bindings
// removed.
TEST_F(FerrunForms, ReplaceNamesTheResourcesTheFileDoesNotHoldAndCountsWhatItRemoved) {
    {
        // R1's Speed is bound to R2's Other, Main's Count (of R1) to Other too.
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("INSERT INTO \"Exchange data\" (\"RefSymbolSrc\", \"RefSymbolDest\") VALUES (1, 5), (4, 5)");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    std::unique_ptr<ImportForm> window = ShownImportForm();
    ASSERT_TRUE(window);
    ImportForm& form = *window;
    form.SetFileName(env_.WriteFile("r1.csv", "Config,Resource,Name,Comment,\r\nC1,R1,Speed,kept,\r\n"));
    Tick(Find<QRadioButton>(form, "OptCsv"));
    Tick(Find<QRadioButton>(form, "OptReplace"));
    std::string question;
    const auto asker = AnswerFirstMessage([&](QMessageBox& box) {
        question = box.text().toStdString();
        Shot(box, "ferrun-replace-confirmation.png");
        QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
    });
    QSignalSpy ended(&form, &ImportForm::RunEnded);
    QTest::mouseClick(Find<QPushButton>(form, "CmdImport"), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_NE(question.find("В файле нет ни одной переменной C1.R2:"), std::string::npos) << question;
    const std::string bindings = "C1.R1.Main.Count -> C1.R2.Other, C1.R1.Speed -> C1.R2.Other";
    EXPECT_NE(question.find(Msg(286, {bindings})), std::string::npos) << question;
    QLabel* summary = Find<QLabel>(form, "ImportSummary");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->isVisible(); }, 5000));
    const std::string text = summary->text().toStdString();
    EXPECT_NE(text.find("Добавлено 1"), std::string::npos) << text;
    EXPECT_NE(text.find(Str(279) + ": C1.R1 4, C1.R2 1"), std::string::npos) << text;
    const std::string log = ReadAll(form.LogFileName());
    EXPECT_NE(log.find("C1.R2            1"), std::string::npos) << log;
    EXPECT_NE(text.find(Str(285) + ": " + bindings), std::string::npos) << text;
    EXPECT_NE(log.find(Str(285) + "\r\nC1.R1.Main.Count -> C1.R2.Other\r\nC1.R1.Speed -> C1.R2.Other\r\n"),
              std::string::npos)
        << log;
    // The window has grown to show the summary's every line without
    // squeezing its options.
    EXPECT_TRUE(QTest::qWaitFor([&] { return summary->height() >= summary->heightForWidth(summary->width()); }, 2000))
        << summary->height() << " " << summary->heightForWidth(summary->width());
    for (QAbstractButton* option : form.findChildren<QAbstractButton*>())
        EXPECT_GE(option->height(), option->sizeHint().height()) << option->text().toStdString();
    Shot(form, "ferrun-replace-summary.png");
}

}  // namespace
}  // namespace ferrun
