#pragma once
// Zam_CDlgName: the name dialog of the rename commands (name and one-line
// comment). OK is taken only when the checker accepts the name; otherwise
// the checker's message is shown and the dialog stays open.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

class Zam_CDlgName : public QDialog {
    Q_OBJECT
public:
    // The checker gives the message of a refused name, empty for a name it
    // accepts.
    using NameCheck = std::function<std::string(const std::string& name)>;

    Zam_CDlgName(const std::string& title, const std::string& name, const std::string& comment, NameCheck check,
                 QWidget* parent = nullptr);

    std::string GetName() const;
    std::string GetComment() const;
    void SetName(const std::string& name);
    void SetComment(const std::string& comment);

    void accept() override;

private:
    QLineEdit* m_pName;
    QLineEdit* m_pComment;
    NameCheck m_Check;
};
