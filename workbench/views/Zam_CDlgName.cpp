/*
 * Asks for a name and a comment and decides in accept whether the dialog may close. The checks run
 * in a fixed order: empty name, name checker, comment checker, then the project's own rules if
 * SetProject was called. The first refusal is shown by Refuse, which puts the focus on the field
 * at fault and leaves the dialog open. SetProject, HideComment and the setters for the comment
 * check and the notice take effect when accept runs, so they belong before OK.
 */
#include "workbench/views/Zam_CDlgName.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_QtText.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;


// An empty `check` is allowed: accept then takes any name that is not empty. The name passed here
// is kept as the one later compared to tell whether it changed.
Zam_CDlgName::Zam_CDlgName(const std::string& title, const std::string& name, const std::string& comment,
                           NameCheck check, QWidget* parent)
    : QDialog(parent), m_Check(std::move(check)), m_InitialName(name) {
    setObjectName("ZamDlgName");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pName = new QLineEdit(zam_qttext::Db(name), this);
    plat::codepage::Guard(m_pName);
    m_pName->setObjectName("ZamName");
    m_pName->setMaxLength(128);
    // The comment's length is left to its checker, which names the fault
    // rather than cutting the text silently.
    m_pComment = new QLineEdit(zam_qttext::Db(comment), this);
    plat::codepage::Guard(m_pComment);
    m_pComment->setObjectName("ZamComment");
    FitToText(m_pName);
    FitToText(m_pComment);
    m_pCommentLabel = new QLabel("Comment", this);
    form->addRow("Name", m_pName);
    form->addRow(m_pCommentLabel, m_pComment);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &Zam_CDlgName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string Zam_CDlgName::GetName() const { return zam_qttext::DbBytes(m_pName->text().trimmed()); }
std::string Zam_CDlgName::GetComment() const { return zam_qttext::DbBytes(m_pComment->text()); }
void Zam_CDlgName::SetName(const std::string& name) { m_pName->setText(zam_qttext::Db(name)); }
void Zam_CDlgName::SetComment(const std::string& comment) {
    m_pComment->setText(zam_qttext::Db(comment));
    FitToText(m_pComment);
}

void Zam_CDlgName::FitToText(QLineEdit* field) {
    // Wide enough for its text (up to a width that still fits a screen),
    // and the text's start in view.
    constexpr int kMargin = 24, kWidest = 560;
    // A text 100 pixels wide asks for 124; one of 600 is held at 560 and scrolls.
    const int wanted = field->fontMetrics().horizontalAdvance(field->text()) + kMargin;
    // The present minimum is kept as a lower bound, so a shorter text set later does not shrink
    // the field.
    field->setMinimumWidth(std::min(std::max(wanted, field->minimumWidth()), kWidest));
    field->setCursorPosition(0);
}

void Zam_CDlgName::SetProject(const std::string& folder, const std::string& name, const std::string& comment) {
    m_bProject = true;
    m_ProjectFolder = folder;
    m_ProjectName = name;
    m_ProjectComment = comment;
}

// Hiding the edit also switches off the comment checker, because accept tests isHidden before
// calling it.
void Zam_CDlgName::HideComment() {
    m_pCommentLabel->hide();
    m_pComment->hide();
}

// Answers true when there was a message to show, so accept can return on it; an empty message
// means the text was accepted.
bool Zam_CDlgName::Refuse(const std::string& message, QLineEdit* field) {
    if (message.empty()) return false;
    usermsg::MessageBox(message, Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
    return true;
}

void Zam_CDlgName::accept() {
    // GetName trims, so a name of blanks alone is refused as empty.
    const std::string name = GetName();
    if (name.empty()) {
        Refuse(Zam_GetDocString(ZAM_IDS_DLG_NAME_EMPTY), m_pName);
        return;
    }
    if (Refuse(m_Check ? m_Check(name) : std::string(), m_pName)) return;
    if (m_CommentCheck && !m_pComment->isHidden() && Refuse(m_CommentCheck(GetComment()), m_pComment)) return;
    if (m_bProject) {
        std::filesystem::path folder(m_ProjectFolder);
        // Strips trailing separators, since the parent of "/Prj/Sample/" would be the folder
        // itself. "/Prj/Sample" gives "/Prj", where the sibling is looked up. The test for a
        // relative path ends the loop at a root.
        while (!folder.empty() && !folder.has_filename() && folder.has_relative_path())
            folder = folder.parent_path();
        std::error_code error;
        const bool taken = name != m_ProjectName
                               ? std::filesystem::exists(folder.parent_path() / name, error)
                               : GetComment() == m_ProjectComment;
        if (taken) {
            Refuse(Zam_GetDocString(ZAM_IDS_PROJECT_EXISTS), m_pName);
            return;
        }
    }
    // Comes after the last check, so a refused name does not bring up the notice.
    if (!m_NewNameNotice.empty() && name != m_InitialName)
        usermsg::MessageBox(m_NewNameNotice, Zam_DocCaption(), usermsg::MB_OK);
    QDialog::accept();
}
