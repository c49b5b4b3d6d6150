#pragma once
// "Show/Hide Guidelines Areas": which of the five guideline areas the FBD
// diagrams show, and whether their default widths come back.
#include <QDialog>

class QCheckBox;
class QPushButton;

class EDFB_CDlgAreaTitles : public QDialog {
    Q_OBJECT
public:
    explicit EDFB_CDlgAreaTitles(QWidget* parent = nullptr);

    // Areas in table order: 0 Inputs, 1 From, 2 Logics, 3 To, 4 Outputs.
    void SetShown(int area, bool shown);
    bool IsShown(int area) const;
    // "Restore Default Areas Sizes" was pressed.
    bool IsRestoreAsked() const { return m_bRestore; }
    QCheckBox* CheckBox(int area) const { return m_boxes[area]; }
    // 568 "Check All", 569 "Uncheck All", 570 "Restore Default Areas Sizes".
    QPushButton* Button(int id) const;

private:
    void SetAll(bool shown);

    QCheckBox* m_boxes[5] = {};
    QPushButton* m_pCheckAll = nullptr;
    QPushButton* m_pUncheckAll = nullptr;
    QPushButton* m_pRestore = nullptr;
    bool m_bRestore = false;
};
