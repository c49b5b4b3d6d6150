#pragma once
// The windows an editor program installs for its libraries: message boxes, the
// password dialog of protected elements (the typed text is checked against
// the stored form and not kept) and the POU-open list.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "controls/Zoph/Zoph.h"
#include "platform/usermsg/UserMessages.h"

class Bosk_CMessageSink : public plat::usermsg::IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
    // Queued to the application's thread, which shows it when it gets there.
    void Post(const std::string& text, const std::string& caption, uint32_t flags) override;
};

class Bosk_CPasswordDialog : public QDialog {
    Q_OBJECT
public:
    Bosk_CPasswordDialog(QWidget* parent, const std::string& element, std::string stored);
    QLineEdit* GetEdit() const { return m_pEdit; }

protected:
    void accept() override;

private:
    std::string m_strStored;
    QLineEdit* m_pEdit;
    QLabel* m_pWrong;
};

class Bosk_CPasswordPrompt : public Zoph_IPasswordPrompt {
public:
    int DoModal(intptr_t parentWindow, const std::string& elementName,
                const std::string& storedPassword) override;
};

class Bosk_COpenPOUPrompt : public Zoph_IOpenPOUPrompt {
public:
    int Choose(const std::vector<Zoph_SOpenChoice>& choices, bool testMode) override;
};

// The message sink, the password dialog and the POU-open list an editor
// program installs for its libraries, for the life of the object.
class Bosk_CProgramPrompts {
public:
    Bosk_CProgramPrompts();
    ~Bosk_CProgramPrompts();
    Bosk_CProgramPrompts(const Bosk_CProgramPrompts&) = delete;
    Bosk_CProgramPrompts& operator=(const Bosk_CProgramPrompts&) = delete;

private:
    Bosk_CMessageSink m_messages;
    Bosk_CPasswordPrompt m_passwords;
    Bosk_COpenPOUPrompt m_open;
};
