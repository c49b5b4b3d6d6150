#pragma once
// The SFC editor's small dialogs: the pickers (Goto a step or transition,
// jump target, label), the name dialog, and the save question.
#include <QDialog>
#include <QStringList>
#include <string>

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

// The save question with the POU path as caption: 6 Yes, 7 No, 2 Cancel.
int Lyrsf_AskSaveModifications(const std::string& path);
