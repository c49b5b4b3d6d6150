#pragma once
#include <functional>
// The SFC editor's small dialogs: the pickers (Goto a step or transition,
// jump target, label), the name dialog, and the save question.
#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class Ruk_IDataServerServices;

// A list of names with an edit above it: typing selects the first name that
// begins with the text (case ignored), choosing a name copies it into the
// edit, a double click chooses and ends with OK. The chosen text is the
// edit's text, whether or not a name matches it.
class Lyrsf_CBddPicker : public QDialog {
    Q_OBJECT
public:
    enum EKind { kGoto, kJumpTo, kLabel };
    Lyrsf_CBddPicker(EKind kind, const QStringList& names, QWidget* parent = nullptr);
    const QString& GetChosenText() const { return m_strChosen; }
    QLineEdit* GetEdit() const { return m_pEdit; }
    QListWidget* GetList() const { return m_pList; }

private:
    void OnEditChanged(const QString& text);
    void OnSelectionChanged();

    QString m_strChosen;
    QLineEdit* m_pEdit;
    QListWidget* m_pList;
    bool m_bCopying = false;
};

// "Change Name": refuses an empty name ("The name is empty!") and a name
// the editor's name check refuses, with that check's message.
class Lyrsf_CBddName : public QDialog {
    Q_OBJECT
public:
    Lyrsf_CBddName(const QString& name, Ruk_IDataServerServices* server, QWidget* parent = nullptr);
    const QString& GetNewName() const { return m_strName; }
    QLineEdit* GetEdit() const { return m_pEdit; }
    void accept() override;

private:
    QString m_strName;
    QLineEdit* m_pEdit;
    Ruk_IDataServerServices* m_pServer;
};

// The IEC name test of a step's or transition's name (check code 2): 0
// when `name` passes, else the number of the message, its text in
// `message`.
int Lyrsf_CheckElementName(const std::string& name, Ruk_IDataServerServices* server, std::string& message);
// The text of a message number of that test.
std::string Lyrsf_NameCheckMessage(int number);

// The save question with the POU path as caption: 6 Yes, 7 No, 2 Cancel.
int Lyrsf_AskSaveModifications(const std::string& path);

class QCheckBox;
class QRadioButton;
class QButtonGroup;
class QSpinBox;
class QPushButton;

// "Layout": which bars show, and the chart's grid and zoom (the LD group
// serves the level-2 LD cells). The caller fills the values, the dialog
// enables the groups that apply, and after OK the caller applies them.
class Lyrsf_CDlgLayout : public QDialog {
    Q_OBJECT
public:
    struct Values {
        int debugBar = 0, chartGrid = 0, ldGrid = 0, xyRatio = 0, level2Bar = 0, mainBar = 0, optionBar = 0,
            sfcBar = 0, statusBar = 0, chartZoom = -1, ldZoom = -1, breakpointsBar = 0, chartOtherZoom = 0,
            ldOtherZoom = 0, contacts = -1;
    };
    struct Enables {
        bool testMode = false;
        bool level2BarExists = false;
        bool chartView = false;
        bool ldCell = false;
        // Adjust (526): the LD zoom that fits the block, 0 for none.
        std::function<int()> adjust;
    };
    Lyrsf_CDlgLayout(const Values& values, const Enables& enables, QWidget* parent = nullptr);
    // The values as the controls hold them.
    Values GetValues() const;
    QWidget* GetChartGroup() const { return m_pChartGroup; }
    QWidget* GetLDGroup() const { return m_pLDGroup; }
    QCheckBox* GetCheck(int id) const;
    QRadioButton* GetChartZoomRadio(int index) const;
    QSpinBox* GetChartOtherZoom() const { return m_pChartOther; }
    QSpinBox* GetLDOtherZoom() const { return m_pLDOther; }
    QRadioButton* GetLDZoomRadio(int index) const;
    QPushButton* GetAdjustButton() const { return m_pAdjust; }

    // The zoom a radio index (0 200 %, 1 100 %, 2 50 %, 3 other) stands
    // for, the other value clamped to 50..300.
    static int ZoomOf(int radio, int other);
    // The radio index of a zoom (3 for any other).
    static int RadioOf(int zoom);

private:
    std::vector<std::pair<int, QCheckBox*>> m_checks;
    QButtonGroup* m_pChartZoom;
    QButtonGroup* m_pLDZoom;
    QButtonGroup* m_pContacts;
    QSpinBox* m_pChartOther;
    QSpinBox* m_pLDOther;
    QSpinBox* m_pXYRatio;
    QGroupBox* m_pChartGroup;
    QGroupBox* m_pLDGroup;
    QPushButton* m_pAdjust;
};
