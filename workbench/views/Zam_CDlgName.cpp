#include "workbench/views/Zam_CDlgName.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/usermsg/UserMessages.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;

Zam_CDlgName::Zam_CDlgName(const std::string& title, const std::string& name, const std::string& comment,
                           NameCheck check, QWidget* parent)
    : QDialog(parent), m_Check(std::move(check)) {
    setObjectName("ZamDlgName");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pName = new QLineEdit(QString::fromStdString(name), this);
    m_pName->setObjectName("ZamName");
    m_pName->setMaxLength(128);
    m_pComment = new QLineEdit(QString::fromStdString(comment), this);
    m_pComment->setObjectName("ZamComment");
    m_pComment->setMaxLength(255);
    form->addRow("Name", m_pName);
    form->addRow("Comment", m_pComment);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &Zam_CDlgName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string Zam_CDlgName::GetName() const { return m_pName->text().trimmed().toStdString(); }
std::string Zam_CDlgName::GetComment() const { return m_pComment->text().toStdString(); }
void Zam_CDlgName::SetName(const std::string& name) { m_pName->setText(QString::fromStdString(name)); }
void Zam_CDlgName::SetComment(const std::string& comment) { m_pComment->setText(QString::fromStdString(comment)); }

void Zam_CDlgName::accept() {
    const std::string refused = m_Check ? m_Check(GetName()) : std::string();
    if (!refused.empty()) {
        usermsg::MessageBox(refused, Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    }
    QDialog::accept();
}
