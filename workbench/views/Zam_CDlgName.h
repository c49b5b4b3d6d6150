#pragma once
// Zam_CDlgName: the name dialog of the rename commands (name and one-line
// comment). OK is taken only when the name is not empty and the checkers
// accept the name and the comment; otherwise the refusal is shown and the
// dialog stays open.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

class Zam_CDlgName : public QDialog {
    Q_OBJECT
public:
    // A checker gives the message of a refused text, empty for a text it
    // accepts.
    using NameCheck = std::function<std::string(const std::string& text)>;

    Zam_CDlgName(const std::string& title, const std::string& name, const std::string& comment, NameCheck check,
                 QWidget* parent = nullptr);

    std::string GetName() const;
    std::string GetComment() const;
    void SetName(const std::string& name);
    void SetComment(const std::string& comment);

    void SetCommentCheck(NameCheck check) { m_CommentCheck = std::move(check); }
    // Renaming the project itself: `folder` is its folder, a new name must
    // not name an existing sibling folder, and an unchanged name needs a
    // changed comment.
    void SetProject(const std::string& folder, const std::string& name, const std::string& comment);
    // A text shown once the rename is accepted with a changed name.
    void SetNoticeOnNewName(const std::string& text) { m_NewNameNotice = text; }
    // Hides the comment label and edit (only the name is asked).
    void HideComment();

    void accept() override;

private:
    bool Refuse(const std::string& message, QLineEdit* field);
    static void FitToText(QLineEdit* field);

    QLineEdit* m_pName;
    QLineEdit* m_pComment;
    QLabel* m_pCommentLabel;
    NameCheck m_Check;
    NameCheck m_CommentCheck;
    bool m_bProject = false;
    std::string m_ProjectFolder;
    std::string m_ProjectName;
    std::string m_ProjectComment;
    std::string m_InitialName;
    std::string m_NewNameNotice;
};
