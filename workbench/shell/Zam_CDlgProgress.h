#pragma once
// The progress dialog of long operations: the current operation's text, a
// bar for the current operation and one for the whole, an estimate of the
// time left, an output list that can be shown or hidden, and an optional log
// file that receives every line with its date and time. At most one exists
// in the process (Zam_OpenProgressDialog creates it; closing it deletes it).
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class Zam_CDlgProgress : public QDialog {
    Q_OBJECT
public:
    // Control ids of the dialog's template (object names "7084", ...).
    enum {
        IDC_OPERATION_TEXT = 7084,
        IDC_CURRENT_BAR = 7068,
        IDC_OVERALL_BAR = 7069,
        IDC_TIME_LEFT = 7070,
        IDC_OUTPUT_LIST = 7085,
        IDC_SHOW_OUTPUT = 7082,
        IDC_HIDE_OUTPUT = 7083,
        IDC_CLOSE = 7088,
    };

    Zam_CDlgProgress(const std::string& title, const std::string& logPath, QWidget* parent);
    ~Zam_CDlgProgress() override;

    void SetRange(int low, int high);
    void SetSubRange(int low, int high);
    // 0: the current operation steps; 1: the whole steps.
    void StepIt(int which);
    void Complete();
    void SetOperationText(const std::string& text);
    void Reset();
    void UpdateLayout();
    // Appends one line to the list and, when a log file is set, to the log.
    void AddLine(const std::string& text);

    // The dialog's messages (each gives 1).
    int OnOutputLine(int kind, const std::string& text);  // 0x480
    // The same for a library handed this dialog as its progress window
    // (the import and export library's "jal:" lines).
    Q_INVOKABLE void outputLine(const QString& line) { OnOutputLine(0, line.toStdString()); }
    // The title, reset, overall range and end messages, by name, for a
    // library handed this dialog (the import wizard around its import).
    Q_INVOKABLE void setTitleMsg(const QString& title) { OnSetTitleMsg(title.toStdString()); }
    Q_INVOKABLE void resetMsg() { OnResetMsg(); }
    Q_INVOKABLE void setOverallRangeMsg(int upper) { OnSetOverallRangeMsg(upper); }
    Q_INVOKABLE void completeMsg() { OnCompleteMsg(); }
    int OnStepMsg(int which);                              // 1625
    int OnSetCurrentRangeMsg(int upper);                   // 1626
    int OnExtendCurrentRangeMsg(int extra);                // 1627
    int OnSetOverallRangeMsg(int upper);                   // 1628
    int OnResetMsg();                                      // 1629
    int OnSetTitleMsg(const std::string& title);           // 1630
    int OnSetOwnerMsg(QWidget* owner);                     // 1631
    int OnCompleteMsg();                                   // 1632
    void OnToggleOutput();

    void SetTitleText(const std::string& title) { m_strTitle = title; }
    void SetLogPath(const std::string& path) { m_strLogPath = path; }
    void SetTimeLeftDisplay(int on) { m_bTimeLeft = on; }
    void SetPositions(int current, int overall) { m_nCurrentPos = current, m_nOverallPos = overall; }
    void SetUppers(int current, int overall) { m_nCurrentUpper = current, m_nOverallUpper = overall; }

    // Read access for callers and tests.
    int IsFinished() const { return m_bFinished; }
    int IsOutputShown() const { return m_bOutputShown; }
    int GetCurrentPos() const { return m_nCurrentPos; }
    int GetCurrentUpper() const { return m_nCurrentUpper; }
    int GetOverallPos() const { return m_nOverallPos; }
    int GetOverallUpper() const { return m_nOverallUpper; }
    std::string GetOperationText() const;
    std::string GetTimeLeftText() const;
    bool IsTimeLeftVisible() const;
    std::vector<std::string> GetOutputLines() const;
    const std::string& GetLogPath() const { return m_strLogPath; }
    QWidget* GetOwnerWindow() const { return m_pOwner; }

    // The clock of the time-left estimate: local seconds since midnight.
    // Tests replace it (nullptr: the real clock).
    static void SetClock(std::function<int32_t()> clock);

signals:
    // A version-control line for the owner window (the owner's 0x480 with
    // kind 3): "vsc:" and the text.
    void OwnerOutputLine(QWidget* owner, int kind, const QString& text);

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The operation text's lines all shown at its width.
    void FitOperationText();
    void RefreshControls();
    // Gives one bar (the current or the overall one) a new range with its
    // position at the start, and shows it.
    void RestartBar(int& lower, int& upper, int& position, int newLower, int newUpper);

    std::string m_strTitle;
    std::string m_strLogPath;
    int m_bOutputShown = 0;
    int m_bFinished = 1;
    int m_bTimeLeft = 1;
    QPointer<QWidget> m_pOwner;
    int m_nCurrentUpper = 1;
    int m_nOverallUpper = 1;
    int m_nCurrentLower = 0;
    int m_nOverallLower = 0;
    int m_nCurrentPos = 0;
    int m_nOverallPos = 0;
    int32_t m_tLastStep = 0;

    QLabel* m_pOperationText = nullptr;
    QProgressBar* m_pCurrentBar = nullptr;
    QProgressBar* m_pOverallBar = nullptr;
    QLabel* m_pTimeLeft = nullptr;
    QListWidget* m_pOutput = nullptr;
    QPushButton* m_pShow = nullptr;
    QPushButton* m_pHide = nullptr;
    QPushButton* m_pClose = nullptr;
};

// Creates the dialog on first use and shows it; on every call sets the title
// and the log path, resets both bars (overall range 0..overallSteps) and the
// list. Gives the dialog.
Zam_CDlgProgress* Zam_OpenProgressDialog(const std::string& title, const std::string& logPath, int overallSteps,
                                         QWidget* parent);
// The dialog of the process, nullptr while none exists.
Zam_CDlgProgress* Zam_GetProgressDialog();
