#pragma once
// The windows the editor installs for its libraries: message boxes, the
// password dialog of protected elements (the typed text is checked against
// the stored form and not kept) and the POU-open list.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "platform/Zoph/Zoph.h"
#include "platform/usermsg/UserMessages.h"

class Vek_CMessageSink : public plat::usermsg::IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
};

class Vek_CPasswordDialog : public QDialog {
    Q_OBJECT
public:
    Vek_CPasswordDialog(QWidget* parent, const std::string& element, std::string stored);
    QLineEdit* GetEdit() const { return m_pEdit; }

protected:
    void accept() override;

private:
    std::string m_strStored;
    QLineEdit* m_pEdit;
    QLabel* m_pWrong;
};

class Vek_CPasswordPrompt : public Zoph_IPasswordPrompt {
public:
    int DoModal(intptr_t parentWindow, const std::string& elementName,
                const std::string& storedPassword) override;
};

class Vek_COpenPOUPrompt : public Zoph_IOpenPOUPrompt {
public:
    int Choose(const std::vector<Zoph_SOpenChoice>& choices, bool testMode) override;
};

// The message sink, the password dialog and the POU-open list an editor
// program installs for its libraries, for the life of the object.
class Vek_CProgramPrompts {
public:
    Vek_CProgramPrompts();
    ~Vek_CProgramPrompts();
    Vek_CProgramPrompts(const Vek_CProgramPrompts&) = delete;
    Vek_CProgramPrompts& operator=(const Vek_CProgramPrompts&) = delete;

private:
    Vek_CMessageSink m_messages;
    Vek_CPasswordPrompt m_passwords;
    Vek_COpenPOUPrompt m_open;
};
