#pragma once
// The properties of one action block or condition: name, comment, type
// (ST, IL, LD, Boo, SFC Child) and, for steps, the qualifier. The dialog
// checks the entries; the block list applies an accepted dialog.
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class Lyrsf_CDoc;

class Lyrsf_CPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    // `kind` 1 step, 2 transition.
    Lyrsf_CPropertiesDlg(QWidget* parent, Lyrsf_CDoc* doc, int kind);
    void SetCaption(const std::string& caption) { m_strCaption = caption; }
    void SetInitialType(const std::string& type) { m_strInitialType = type; }
    void SetInitialQualifier(const std::string& q) { m_strInitialQualifier = q; }
    // The name the block had; also the name shown.
    void SetName(const std::string& name) { m_strStartName = m_strName = name; }
    void SetComment(const std::string& comment) { m_strComment = comment; }
    void SetILAllowed(bool allowed) { m_bILAllowed = allowed; }
    void SetNewBlock(bool isNew) { m_bNewBlock = isNew; }
    const std::string& GetType() const { return m_strType; }
    const std::string& GetQualifier() const { return m_strQualifier; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetComment() const { return m_strComment; }
    bool IsAccepted() const { return m_bAccepted; }

    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* CommentEdit() const { return m_pCommentEdit; }
    QComboBox* TypeCombo() const { return m_pTypeCombo; }
    QComboBox* QualifierCombo() const { return m_pQualifierCombo; }

    // Opens the dialog with the fields written to the controls (Fill alone
    // sets them up without running the dialog).
    int exec() override;
    void Fill();
    void accept() override;
    // A taken name (upper-case compare over every action of the chart)
    // gets the first free number appended; false when it was taken.
    bool MakeNameUnique(std::string& name) const;
    // Help: the help topic of action blocks.
    void ShowHelp();

private:
    void ReadControls();
    void OnTypeChange();
    void AdjustQualifiers(const std::string& type);
    static void SelectText(QComboBox* combo, const std::string& text);

    Lyrsf_CDoc* m_pDoc;
    int m_nKind;
    std::string m_strCaption, m_strInitialType, m_strInitialQualifier, m_strStartName;
    std::string m_strType, m_strQualifier, m_strName, m_strComment;
    bool m_bAccepted = false;
    bool m_bNewBlock = false;
    bool m_bILAllowed = true;
    bool m_bFilled = false;
    QLineEdit* m_pName;
    QLineEdit* m_pCommentEdit;
    QComboBox* m_pTypeCombo;
    QComboBox* m_pQualifierCombo;
};
