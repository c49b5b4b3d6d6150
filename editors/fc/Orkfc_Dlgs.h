#pragma once
#include <functional>
// The flow-chart editor's small dialogs: the target of a connector, the
// POU's description, a rung comment and a jump label of LD code, going to
// an item, and choosing a sub-program. Each is filled before exec() and
// read after OK through its members.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/fc/model/Orkfc_Items.h"

class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QDialogButtonBox;
class Ruk_CDataServer;

// "%02d: " and the item's name.
std::string Orkfc_ItemListText(const Orkfc_CItem& item);

// "Connect to": the items a connector may lead to, by kind.
class Orkfc_CDlgConnectTo : public QDialog {
    Q_OBJECT
public:
    explicit Orkfc_CDlgConnectTo(const OrkfcItemList& items, QWidget* parent = nullptr);
    // The chosen item's number; 0 for none (or a group node).
    int32_t m_nNumber = 0;
    QTreeWidget* GetTree() const { return m_pTree; }
    QLabel* GetText() const { return m_pText; }

private:
    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pText = nullptr;
};

// "Description": the POU's comment; shown only when read-only.
class Orkfc_CDlgDescriptor : public QDialog {
    Q_OBJECT
public:
    Orkfc_CDlgDescriptor(const std::string& text, bool readOnly, QWidget* parent = nullptr);
    std::string GetText() const;
    QPlainTextEdit* GetEdit() const { return m_pEdit; }
    QDialogButtonBox* GetButtons() const { return m_pButtons; }

private:
    QPlainTextEdit* m_pEdit = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
};

// "Rung Comment": at most 255 characters.
class Orkfc_CDlgRungComment : public QDialog {
    Q_OBJECT
public:
    explicit Orkfc_CDlgRungComment(const std::string& text, QWidget* parent = nullptr);
    std::string GetText() const;
    QLineEdit* GetEdit() const { return m_pEdit; }

private:
    QLineEdit* m_pEdit = nullptr;
};

// "Jump Label": a label typed or chosen from the labels of the code.
class Orkfc_CDlgJump : public QDialog {
    Q_OBJECT
public:
    Orkfc_CDlgJump(const std::vector<std::string>& labels, QWidget* parent = nullptr);
    std::string GetLabel() const;
    QListWidget* GetList() const { return m_pList; }
    QLineEdit* GetEdit() const { return m_pEdit; }

private:
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pEdit = nullptr;
};

// "Goto": actions, tests, sub-programs, I/O actions, BEGIN and END.
class Orkfc_CGotoDlg : public QDialog {
    Q_OBJECT
public:
    explicit Orkfc_CGotoDlg(const OrkfcItemList& items, QWidget* parent = nullptr);
    // The chosen line's text.
    std::string m_strChosen;
    // The number before the first ":" of the chosen text (0 without one).
    int32_t GetChosenNumber() const;
    QListWidget* GetList() const { return m_pList; }

private:
    QListWidget* m_pList = nullptr;
    QLabel* m_pText = nullptr;
};

// "Layout": the bars shown and the flow-chart view's grid and zoom.
class Orkfc_CDlgLayout : public QDialog {
    Q_OBJECT
public:
    explicit Orkfc_CDlgLayout(QWidget* parent = nullptr);
    // Puts the members into the controls (also after "Adjust").
    void UpdateControls();
    // Takes the controls' values into the members (on OK).
    void ReadControls();
    void accept() override;

    int m_bStandardBar = 0;
    int m_bLevel2Bar = 0;
    int m_bToolsBar = 0;
    int m_bStatusBar = 0;
    int m_bOptionBar = 0;
    int m_bGrid = 0;
    // 0 "200%", 1 "100%", 2 "50%", 3 "Other:" with m_nZoom; -1 none.
    int m_nZoomChoice = -1;
    int m_nZoom = 0;
    // The zoom of a choice (the value limited to 50..300 for "Other:").
    static int ZoomOfChoice(int choice, int value);
    // The choice of a zoom (200 → 0, 100 → 1, 50 → 2, else 3).
    static int ChoiceOfZoom(int zoom);

    // The LD code's settings: grid, contact and coil display (0 name, 1
    // alias, 2 both), zoom choice and value as for the chart, cell ratio.
    int m_bLdGrid = 0;
    int m_nLdMode = 2;
    int m_nLdZoomChoice = -1;
    int m_nLdZoom = 0;
    int m_nRatio = 2;
    // Which controls the active view takes: the chart's, the LD code's, or
    // (text code) neither; with no view all stay enabled.
    enum class Target { none, chart, ladder, text };
    void SetTarget(Target target);
    // "Adjust" (526): the LD view's client width and its program's width
    // in cells; false when there is no LD program to fit.
    std::function<bool(int32_t& clientWidth, int32_t& cells)> m_ldSize;
    void OnAdjust();

private:
    class QCheckBox* m_checks[6] = {};
    class QRadioButton* m_choices[4] = {};
    QLineEdit* m_pZoomEdit = nullptr;
    class QCheckBox* m_pLdGrid = nullptr;
    class QRadioButton* m_modes[3] = {};
    class QRadioButton* m_ldChoices[4] = {};
    QLineEdit* m_pLdZoomEdit = nullptr;
    QLineEdit* m_pRatioEdit = nullptr;
    class QPushButton* m_pAdjust = nullptr;
};

// "Select a sub-program": the flow-chart programs under the POU.
class Orkfc_CSelectSubProgDlg : public QDialog {
    Q_OBJECT
public:
    explicit Orkfc_CSelectSubProgDlg(const std::string& name, QWidget* parent = nullptr);
    // Fills the tree with the FC programs of the resource whose father is
    // the POU; the one named as the current name is selected.
    void Setup(Ruk_CDataServer* server, int32_t resource, int32_t pou);
    std::string m_strName;
    QTreeWidget* GetTree() const { return m_pTree; }

private:
    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pText = nullptr;
};
