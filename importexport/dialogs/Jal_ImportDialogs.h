#pragma once
// The two questions of a text import as dialogs: whether an element that
// exists may be overwritten, and what to do with an element whose library
// is not attached to the project.
#include <QDialog>
#include <string>
#include <vector>

#include "importexport/import/Jal_CTextImport.h"

class QComboBox;
class QPushButton;

// YES, Yes to All, Update All or Cancel; the result is the button's id.
class Jal_COverwriteDlg : public QDialog {
public:
    enum Answer { kYes = 6, kYesToAll = 3850, kUpdateAll = 3851, kCancel = 2 };
    explicit Jal_COverwriteDlg(const std::string& question, QWidget* parent = nullptr);
    // Escape and closing the window answer Cancel.
    void reject() override { done(kCancel); }
};

// Ignore, Ignore all, Replace (by the library in the combo box) or Cancel;
// the result is the button's id.
class Jal_CLibraryTypeDlg : public QDialog {
public:
    enum Answer { kIgnore = 4022, kIgnoreAll = 4023, kReplace = 4024, kCancel = 2 };
    Jal_CLibraryTypeDlg(const std::string& question, const std::vector<std::string>& libraries,
                        QWidget* parent = nullptr);
    // The text of the combo box when Replace was pressed.
    const std::string& Chosen() const { return m_strChosen; }
    void reject() override { done(kCancel); }

private:
    QComboBox* m_pLibraries;
    std::string m_strChosen;
};

// The questions of an import asked with the dialogs above (errors and
// OK/Cancel questions stay message boxes).
class Jal_CDialogQuestions : public Jal_CMessageBoxQuestions {
public:
    explicit Jal_CDialogQuestions(QWidget* parent = nullptr) : m_pParent(parent) {}
    Overwrite ConfirmOverwrite(const std::string& question) override;
    Library ChooseLibrary(const std::string& question, const std::vector<std::string>& libraries,
                          std::string& chosen) override;

private:
    QWidget* m_pParent;
};
