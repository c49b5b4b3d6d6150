#pragma once
// The editor's small dialogs: description, go to line, jump label, layout,
// paste special, rung comment and tab size. Each exchanges its value with
// its controls; the caller applies the result.
#include <QDialog>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class Vek_CDlgDescriptor : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 156, IDC_TEXT = 534 };
    explicit Vek_CDlgDescriptor(QWidget* parent = nullptr);
    QString m_strDescription;
    int m_bReadOnly = 0;

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_pEdit;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};

// A dialog of one integer in an edit (go to line, tab size).
class Vek_CDlgNumber : public QDialog {
    Q_OBJECT
public:
    Vek_CDlgNumber(const QString& caption, const QString& label, int editId, QWidget* parent);
    int m_nValue = 0;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pEdit;
};

class Vek_CDlgGotoLine : public Vek_CDlgNumber {
    Q_OBJECT
public:
    enum { IDD = 151, IDC_LINE = 543 };
    explicit Vek_CDlgGotoLine(QWidget* parent = nullptr);
    int& m_nLine = m_nValue;
};

class Vek_CDlgJump : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 159, IDC_LABEL = 535, IDC_LABELS = 536 };
    explicit Vek_CDlgJump(const QStringList& labels, QWidget* parent = nullptr);
    QString m_strLabel;

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_labels;
    QLineEdit* m_pEdit;
    QListWidget* m_pList;
};

class Vek_CDlgPasteSpecial : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 155 };
    enum Where { kBefore = 0, kAfter = 1, kParallel = 2 };
    explicit Vek_CDlgPasteSpecial(QWidget* parent = nullptr);
    int m_nWhere = kBefore;

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_pGroup;
};

class Vek_CDlgRungComment : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 153, IDC_COMMENT = 507, kMaxLength = 255 };
    explicit Vek_CDlgRungComment(QWidget* parent = nullptr);
    QString m_strComment;

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pEdit;
};

class Vek_CDlgSettings : public Vek_CDlgNumber {
    Q_OBJECT
public:
    enum { IDD = 158, IDC_TAB = 531 };
    explicit Vek_CDlgSettings(QWidget* parent = nullptr);
    int& m_nTabSize = m_nValue;
};

// What the layout dialog needs of the program around it.
struct Vek_SLayoutContext {
    int viewKind = 0;  // 1 LD view, 2 FBD view, other: text views
    bool activeDocumentReadOnly = false;
    bool testMode = false;
    bool fullScreen = false;
    int packedCellSize = 80;  // "LD"/"XYRatio" of the profile (low 16 bits: cell width)
    int clientWidth = 0;      // of the active view
    // LD view: X factor x cell height base x program width in cells.
    long ldWidthProduct = 0;
    // FBD view: the diagram's width in diagram units.
    double fbdWidth = 0;
};

class Vek_CDlgLayout : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 154,
        IDC_LANGUAGE_BAR = 510, IDC_STANDARD_BAR = 508, IDC_OPTION_BAR = 509, IDC_STATUS_BAR = 511,
        IDC_DEBUG_BAR = 542, IDC_GRID = 514, IDC_DOCUMENT = 512,
        IDC_NAME = 515, IDC_ALIAS = 516, IDC_NAME_ALIAS = 517, IDC_CONTACTS_LABEL = 527,
        IDC_ZOOM_200 = 519, IDC_ZOOM_100 = 520, IDC_ZOOM_50 = 521, IDC_ZOOM_OTHER = 522,
        IDC_ZOOM_VALUE = 523, IDC_ZOOM_LABEL = 518, IDC_RATIO = 525, IDC_RATIO_LABEL = 524, IDC_ADJUST = 526,
    };
    enum { kZoomOther = 3 };

    explicit Vek_CDlgLayout(const Vek_SLayoutContext& context, QWidget* parent = nullptr);

    int m_bLanguageBar = 0, m_bStandardBar = 0, m_bOptionBar = 0, m_bStatusBar = 0, m_bDebugBar = 0;
    int m_bGrid = 0;
    int m_nNaming = -1;
    int m_nZoom = -1;
    int m_nOtherZoom = 0;
    int m_nRatio = 1;

    // Moves data and controls; `save` reads the controls. false when a
    // value is out of range (the dialog stays).
    bool UpdateData(bool save);
    // The control of an id (for tests and callers).
    QWidget* Control(int id) const;
    void OnAdjust();

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddControl(int id, QWidget* widget);
    void Enable(std::initializer_list<int> ids, bool on);

    Vek_SLayoutContext m_context;
    std::vector<std::pair<int, QWidget*>> m_controls;
    QButtonGroup* m_pNaming;
    QButtonGroup* m_pZoom;
};
