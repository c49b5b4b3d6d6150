#pragma once
// Zam_CDlgSaveProjectAs: asks the name and the parent folder of a copy of
// the open project. OK is taken only for a usable project name whose
// folder does not exist yet; GetDestination then gives the copy's folder.
#include <QDialog>
#include <string>

class ERR_CError;
class QLineEdit;

class Zam_CDlgSaveProjectAs : public QDialog {
    Q_OBJECT
public:
    // `folder` is where the copy goes unless the user browses elsewhere;
    // `messages` gives the texts of the name checker (or none).
    Zam_CDlgSaveProjectAs(const std::string& folder, ERR_CError* messages, QWidget* parent = nullptr);

    // The copy's folder, after OK.
    const std::string& GetDestination() const { return m_Destination; }

    void accept() override;

protected:
    // The folder browser of the Browse button; empty when cancelled. Tests
    // replace it.
    virtual QString ChooseFolder(const QString& start);

private:
    ERR_CError* m_pMessages;
    QLineEdit* m_pName;
    QLineEdit* m_pFolder;
    std::string m_Destination;
};
