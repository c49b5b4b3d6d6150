#pragma once
// The two windows of the exchange tool: the Export form (data areas,
// resource, columns, container, file, column templates) and the Import form
// (file, container, Append or Replace mode, data areas). Each opens the
// project database when it is made and runs its export or import on a
// worker thread; Close reads Cancel during a run and then cancels it.
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "tools/ferrun/Ferrun_Columns.h"
#include "tools/ferrun/Ferrun_Import.h"
#include "tools/ferrun/Ferrun_Project.h"
#include "tools/ferrun/Ferrun_Text.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ferrun {

class ExportForm : public QWidget {
    Q_OBJECT
public:
    // `error` is set (and the form unusable) when the database cannot be opened.
    ExportForm(const std::string& databasePath, const ColumnTable& columns, const PasswordAsker& ask,
               std::string& error);
    ~ExportForm() override;

    void SetFileName(const std::string& name);
    const std::string& FileName() const { return fileName_; }
    bool Running() const { return worker_.joinable(); }
    // Entry e of the column list stands for column e + 1.
    QListWidget* ColumnList() const { return list_; }
    // Column templates: mask line and file line.
    bool SaveTemplate(const std::string& path);
    bool LoadTemplate(const std::string& path);

signals:
    void RunEnded();

protected:
    // During a run the window stays: closing asks the run to stop.
    void closeEvent(QCloseEvent* event) override;
    // Opens centred on the screen.
    void showEvent(QShowEvent* event) override;

private:
    void OnItemChanged(QListWidgetItem* item);
    void CheckPrerequisites(int entry);
    void ApplyDataAreas();
    void SetChecked(int entry, bool on);
    void SwitchExtension(const char* from, const char* to);
    bool ChooseFile();
    void OnExport();
    void OnCancel();
    void StartRun(bool spreadsheet);
    void FinishRun();
    void SetRunning(bool on);

    Project project_;
    const ColumnTable& columns_;
    std::string fileName_;
    bool spreadsheetOn_ = SpreadsheetEnabled();
    bool reactions_ = true;
    QLabel* fileLabel_;
    QComboBox* resources_;
    QListWidget* list_;
    QCheckBox* variables_;
    QCheckBox* words_;
    QRadioButton* spreadsheet_;
    QRadioButton* csv_;
    QPushButton* browse_;
    QPushButton* saveTemplate_;
    QPushButton* loadTemplate_;
    QPushButton* selectAll_;
    QPushButton* unselect_;
    QPushButton* export_;
    QPushButton* close_;
    QPushButton* help_;
    QLabel* progressText_;
    QProgressBar* progress_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool centred_ = false;
    std::string runMessage_;
    std::vector<std::string> runWarnings_;
    std::string runDone_;
    QLabel* done_;
};

class ImportForm : public QWidget {
    Q_OBJECT
public:
    ImportForm(const std::string& databasePath, const ColumnTable& columns, const PasswordAsker& ask,
               std::string& error);
    ~ImportForm() override;

    void SetFileName(const std::string& name);
    const std::string& FileName() const { return fileName_; }
    bool Running() const { return worker_.joinable(); }
    const std::string& LogFileName() const { return logFileName_; }
    // Shows the log when a run ends; tests turn it off.
    void SetShowLog(bool on) { showLog_ = on; }
    // The desktop's program that opens the log ("xdg-open"); where it cannot
    // be started or fails, the log is shown in a window of the tool.
    void SetLogOpener(const QString& program) { logOpener_ = program; }
    // The window showing the log, once it is shown.
    QWidget* LogWindow() const;

signals:
    void RunEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnImport();
    void OnCancel();
    void OnMode();
    bool ChooseFile();
    bool ConfirmReplace(const std::vector<std::string>& notInFile, const std::vector<std::string>& bindings);
    void ShowSummary(const ImportSummary& summary);
    // Grows the window to the height its texts need at its width.
    void FitHeight();
    void StartRun();
    void FinishRun();
    void SetRunning(bool on);
    void ShowLog();
    void ShowLogWindow();

    Project project_;
    const ColumnTable& columns_;
    std::string fileName_;
    bool spreadsheetOn_ = SpreadsheetEnabled();
    std::string logFileName_;
    bool showLog_ = true;
    QString logOpener_ = "xdg-open";
    QDialog* logWindow_ = nullptr;
    QLabel* logWhere_;
    QLabel* summary_;
    QLabel* fileLabel_;
    QRadioButton* spreadsheet_;
    QRadioButton* csv_;
    QRadioButton* append_;
    QRadioButton* replace_;
    QCheckBox* variables_;
    QCheckBox* words_;
    QPushButton* browse_;
    QPushButton* import_;
    QPushButton* close_;
    QPushButton* help_;
    QLabel* progressText_;
    QLabel* skipped_;
    QProgressBar* progress_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool centred_ = false;
    std::string runMessage_;
};

}  // namespace ferrun
